#include "platform/tags/TagNesting.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorin {

namespace {

constexpr int tooDeep = deepestTagNesting + 1;
constexpr size_t headerBytes = 10;
constexpr uint64_t largestTag = 64 * 1024 * 1024;
// Frames undone from unsynchronisation are copies: the copies along one path stay under this.
constexpr size_t largestCopies = 128 * 1024 * 1024;
constexpr uint64_t signatureWindow = 1024 * 1024;
constexpr int mostChunks = 10000;

uint8_t byteAt(std::string_view data, size_t at)
{
    return static_cast<uint8_t>(data[at]);
}

uint32_t bigEndian(std::string_view data, size_t at, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count && at + i < data.size(); ++i)
        value = value << 8 | byteAt(data, at + i);
    return value;
}

// A sync-safe number, or, as TagLib takes it when a byte has its top bit set, a plain one.
uint32_t syncSafe(std::string_view data, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && at + i < data.size(); ++i) {
        if (byteAt(data, at + i) & 0x80)
            return bigEndian(data, at, 4);
        value = value << 7 | byteAt(data, at + i);
    }
    return value;
}

bool isFrameIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isFrameIdAt(std::string_view data, uint64_t at)
{
    if (at + 4 > data.size())
        return false;
    for (size_t i = 0; i < 4; ++i) {
        if (!isFrameIdChar(data[at + i]))
            return false;
    }
    return true;
}

std::string withoutUnsynchronisation(std::string_view data)
{
    std::string decoded;
    decoded.reserve(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        decoded += data[i];
        if (byteAt(data, i) == 0xFF && i + 1 < data.size() && data[i + 1] == '\0')
            ++i;
    }
    return decoded;
}

// Where a chapter frame's own fields end and its embedded frames begin; past `content` for none.
// A missing terminator leaves the position where it was, as TagLib reads it.
size_t embeddedFramesStart(std::string_view content, bool chapter)
{
    const auto afterString = [&content](size_t from) {
        const size_t end = content.find('\0', from);
        return end == std::string_view::npos ? from : end + 1;
    };
    if (chapter)
        return content.size() < 18 ? content.size() + 1 : afterString(0) + 16;
    if (content.size() < 6)
        return content.size() + 1;
    size_t position = afterString(0);
    if (position + 2 > content.size())
        return content.size() + 1;
    const unsigned entries = byteAt(content, position + 1);
    position += 2;
    for (unsigned i = 0; i < entries; ++i)
        position = afterString(position);
    return position;
}

// One frame as TagLib's frame factory takes it from `rest` (the frame and all after it).
struct Frame {
    bool valid = false;
    uint32_t size = 0; // without the header: what the next frame is found after
    bool container = false;
    bool chapter = false; // CHAP, else CTOC
    bool compressed = false;
    std::string_view content; // a container's fields, as TagLib hands them to the frame
    std::unique_ptr<std::string> decoded; // holds `content` when it was undone from unsynchronisation
};

Frame readFrame(std::string_view rest, int version, bool tagUnsynchronised)
{
    Frame frame;
    if (rest.size() < headerBytes)
        return frame;
    frame.size = version == 3 ? bigEndian(rest, 4, 4) : syncSafe(rest, 4);
    // TagLib takes an ID3v2.4 size written as a plain number when only that one leads to a frame.
    if (version >= 4 && frame.size > 127 && !isFrameIdAt(rest, uint64_t(frame.size) + headerBytes)) {
        const uint32_t plain = bigEndian(rest, 4, 4);
        if (isFrameIdAt(rest, uint64_t(plain) + headerBytes))
            frame.size = plain;
    }
    const uint8_t flags = byteAt(rest, 9);
    const bool lengthGiven = version >= 4 ? (flags & 0x01) != 0 : false;
    frame.compressed = version >= 4 ? (flags & 0x08) != 0 : (flags & 0x80) != 0;
    const bool encrypted = version >= 4 ? (flags & 0x04) != 0 : (flags & 0x40) != 0;
    const bool unsynchronised = version >= 4 && (tagUnsynchronised || (flags & 0x02) != 0);
    if (frame.size <= (lengthGiven ? 4U : 0U) || frame.size > rest.size())
        return frame;
    const std::string_view id = rest.substr(0, 4);
    // A frame of ID3v2.2 in an ID3v2.3 tag (iTunes) is read as one: never a chapter.
    for (size_t i = 0; i < (version == 3 && id[3] == '\0' ? 3U : 4U); ++i) {
        if (!isFrameIdChar(id[i]))
            return frame;
    }
    frame.valid = true;
    frame.chapter = id == "CHAP";
    frame.container = !encrypted && (frame.chapter || id == "CTOC");
    if (!frame.container)
        return frame;
    std::string_view data = rest;
    if (unsynchronised) {
        std::string whole(rest.substr(0, headerBytes));
        whole += withoutUnsynchronisation(rest.substr(headerBytes, frame.size));
        frame.decoded = std::make_unique<std::string>(std::move(whole));
        data = *frame.decoded;
    }
    size_t offset = headerBytes;
    uint64_t length = frame.size;
    if (frame.compressed || lengthGiven) {
        length = syncSafe(data, headerBytes);
        offset += 4;
    }
    frame.content = offset > data.size() ? std::string_view() : data.substr(offset, length);
    return frame;
}

struct Level {
    std::string_view data; // what frames are read from, to its end
    size_t position = 0;
    size_t framesEnd = 0; // no frame starts within a header's length of it
    bool chapter = false; // embedded frames need no padding check
    std::unique_ptr<std::string> owned;
};

} // namespace

int id3v2Nesting(std::string_view tag)
{
    if (tag.size() < headerBytes || tag.substr(0, 3) != "ID3")
        return 0;
    for (size_t i = 6; i < headerBytes; ++i) {
        if (byteAt(tag, i) & 0x80)
            return 0; // TagLib reads such a tag as empty
    }
    const int version = byteAt(tag, 3);
    // ID3v2.2 frame names have three letters: there are no chapters.
    if (version < 3)
        return 0;
    const uint8_t flags = byteAt(tag, 5);
    const bool unsynchronised = (flags & 0x80) != 0;
    std::vector<Level> path;
    Level top;
    top.data = tag.substr(headerBytes, syncSafe(tag, 6));
    if (unsynchronised && version <= 3) {
        top.owned = std::make_unique<std::string>(withoutUnsynchronisation(top.data));
        top.data = *top.owned;
    }
    top.framesEnd = top.data.size();
    if (flags & 0x40) {
        const uint32_t extended = syncSafe(top.data, 0);
        if (extended <= top.data.size()) {
            top.position = extended;
            top.framesEnd -= extended;
        }
    }
    if ((flags & 0x10) && top.framesEnd >= headerBytes)
        top.framesEnd -= headerBytes;
    size_t copies = top.owned ? top.owned->size() : 0;
    path.push_back(std::move(top));
    int deepest = 0;
    while (!path.empty()) {
        Level &level = path.back();
        const bool more = level.position + headerBytes < level.framesEnd
            && (level.chapter || level.data[level.position] != '\0');
        Frame frame = more ? readFrame(level.data.substr(level.position), version, unsynchronised) : Frame();
        if (!frame.valid) {
            copies -= level.owned ? level.owned->size() : 0;
            path.pop_back();
            continue;
        }
        level.position += size_t(frame.size) + headerBytes;
        if (!frame.container)
            continue;
        // TagLib inflates a compressed frame and reads on: what it holds is not looked into here.
        if (frame.compressed || int(path.size()) > deepestTagNesting)
            return tooDeep;
        deepest = std::max(deepest, int(path.size()));
        copies += frame.decoded ? frame.decoded->size() : 0;
        if (copies > largestCopies)
            return tooDeep;
        Level inner;
        inner.data = frame.content;
        inner.position = embeddedFramesStart(frame.content, frame.chapter);
        inner.chapter = true;
        inner.framesEnd = frame.content.size();
        inner.owned = std::move(frame.decoded);
        path.push_back(std::move(inner));
    }
    return deepest;
}

namespace {

class ReadOnlyFile final
{
public:
    explicit ReadOnlyFile(const char *path)
        : m_fd(::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK))
    {
        struct stat status = {};
        if (m_fd >= 0 && ::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode))
            m_size = uint64_t(status.st_size);
    }
    ~ReadOnlyFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    uint64_t size() const { return m_size; }
    // Up to `length` bytes from `offset`, fewer at the end of the file.
    std::string read(uint64_t offset, uint64_t length) const
    {
        std::string bytes;
        if (offset >= m_size)
            return bytes;
        bytes.resize(size_t(std::min(length, m_size - offset)));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::pread(m_fd, bytes.data() + got, bytes.size() - got, off_t(offset + got));
            if (n <= 0)
                break;
            got += size_t(n);
        }
        bytes.resize(got);
        return bytes;
    }

private:
    int m_fd;
    uint64_t m_size = 0;
};

bool tagTooDeepAt(const ReadOnlyFile &file, uint64_t offset)
{
    const std::string header = file.read(offset, headerBytes);
    if (header.size() < headerBytes || header.compare(0, 3, "ID3") != 0)
        return false;
    for (size_t i = 6; i < headerBytes; ++i) {
        if (uint8_t(header[i]) & 0x80)
            return false; // TagLib reads such a tag as empty
    }
    const uint64_t size = std::min<uint64_t>(syncSafe(header, 6), file.size() - offset - headerBytes);
    // A tag this large is no real file's, but "ID3" and a size also occur by chance in a film's
    // bytes: it counts as too deep only when a frame follows its header.
    if (size > largestTag) {
        const std::string first = file.read(offset + headerBytes, 4);
        return isFrameIdAt(first, 0);
    }
    return id3v2Nesting(header + file.read(offset + headerBytes, size)) > deepestTagNesting;
}

// The first "ID3 " (or "id3 ") chunk of a RIFF (WAV) or AIFF file, where TagLib reads its tag;
// a file of more chunks than any real one counts as one with a tag too deep.
bool chunkTagTooDeep(const ReadOnlyFile &file, const std::string &start)
{
    const bool riff = start.compare(0, 4, "RIFF") == 0 && start.compare(8, 4, "WAVE") == 0;
    const bool aiff = start.compare(0, 4, "FORM") == 0 && start.compare(8, 3, "AIF") == 0;
    if (!riff && !aiff)
        return false;
    uint64_t offset = 12;
    for (int i = 0; i < mostChunks; ++i) {
        const std::string chunk = file.read(offset, 8);
        if (chunk.size() < 8)
            return false;
        for (const char c : chunk.substr(0, 4)) {
            if (c < ' ' || c > '~')
                return false;
        }
        const uint32_t size = riff ? uint32_t(uint8_t(chunk[4])) | uint32_t(uint8_t(chunk[5])) << 8
                | uint32_t(uint8_t(chunk[6])) << 16 | uint32_t(uint8_t(chunk[7])) << 24
                                   : bigEndian(chunk, 4, 4);
        if (chunk.compare(0, 4, "ID3 ") == 0 || chunk.compare(0, 4, "id3 ") == 0)
            return tagTooDeepAt(file, offset + 8);
        offset += 8 + uint64_t(size) + (size & 1);
    }
    return true;
}

} // namespace

bool tagsNestTooDeep(const char *path)
{
    const ReadOnlyFile file(path);
    if (file.size() < headerBytes)
        return false;
    if (tagTooDeepAt(file, 0))
        return true;
    // TagLib looks for an MPEG file's tag up to its first audio frame: the first "ID3" it meets.
    const std::string start = file.read(0, signatureWindow);
    const size_t signature = start.find("ID3", 1);
    if (signature != std::string::npos && tagTooDeepAt(file, signature))
        return true;
    return start.size() >= 12 && chunkTagTooDeep(file, start);
}

} // namespace quorin
