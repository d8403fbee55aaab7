/*
 * Builds, recognises and writes the small files through which one start passes a source, or the
 * news of a failure, to another. A writer first makes the source absolute where needed, then
 * creates a hidden file, fills it, stamps its time, closes it and renames it, in that order. The
 * name filters tell finished, unfinished and failure files apart by name alone, without opening
 * them. No state is kept between calls; the folder's descriptor and the GUID come from the caller.
 */
#include "platform/instance/Handoff.h"

#include "platform/instance/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace quorin::handoff {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// "http:", "file:", "rtsp:"...: a scheme of two characters or more and its colon (RFC 3986), so
// that an address is never taken for a file name.
bool hasScheme(std::string_view text)
{
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (text.empty() || !letter(text.front()))
        return false;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        // A single letter before the colon is no scheme: "a:b" is treated as a file name, "ab:c"
        // as an address.
        if (c == ':')
            return i >= 2;
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

std::string currentDirectory()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means that the buffer is too small, so it is doubled. On any other error the
        // result is empty, which leaves a relative name unchanged later on.
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

} // namespace

std::string fileName(const Guid &guid)
{
    return std::string(namePrefix) + guid.registryText() + std::string(nameSuffix);
}

std::string encode(std::string_view source)
{
    std::string bytes(byteOrderMark);
    bytes += source;
    return bytes;
}

bool matchesName(std::string_view name)
{
    // The length check comes first: it keeps the subtraction below from wrapping around, and
    // prefix and suffix from sharing characters.
    return name.size() >= namePrefix.size() + nameSuffix.size()
        && equalsIgnoringCase(name.substr(0, namePrefix.size()), namePrefix)
        && equalsIgnoringCase(name.substr(name.size() - nameSuffix.size()), nameSuffix);
}

bool matchesPartName(std::string_view name)
{
    // The dot and ".part" must match exactly; only the name between them is compared without
    // regard to case.
    constexpr std::string_view part = ".part";
    return name.size() > 1 + part.size() && name.front() == '.' && name.ends_with(part)
        && matchesName(name.substr(1, name.size() - 1 - part.size()));
}

std::string sourceFromArgument(std::string_view argument, const std::string &workingDirectory)
{
    if (argument.empty() || argument.front() == '/' || workingDirectory.empty() || hasScheme(argument))
        return std::string(argument);
    // The running instance works elsewhere: a relative name means a file of this start's folder,
    // whether or not it is there yet.
    std::string relative(argument);
    // Leading "./" pairs are dropped, so "././a.mkv" in "/media" becomes "/media/a.mkv". A bare
    // "./" keeps its two characters, and "../" is not resolved.
    while (relative.size() > 2 && relative.compare(0, 2, "./") == 0)
        relative.erase(0, 2);
    return (workingDirectory == "/" ? std::string() : workingDirectory) + "/" + relative;
}

std::string sourceFromArgument(std::string_view argument)
{
    return sourceFromArgument(argument, currentDirectory());
}

bool matchesFailureName(std::string_view name)
{
    return name.size() > failurePrefix.size() + nameSuffix.size() && name.starts_with(failurePrefix)
        && name.ends_with(nameSuffix);
}

int failureError(std::string_view name)
{
    if (!matchesFailureName(name))
        return 0;
    name.remove_suffix(nameSuffix.size());
    // The prefix itself ends in an underscore, so one is found even without a GUID. After the last
    // one stands the number: "..._28.txt" gives 28.
    const size_t underscore = name.rfind('_');
    int code = 0;
    for (char c : name.substr(underscore + 1)) {
        // Checked before the multiplication, so the value cannot exceed 100000 * 10 + 9 and never
        // overflows an int.
        if (c < '0' || c > '9' || code > 100000)
            return 0;
        code = code * 10 + (c - '0');
    }
    return code;
}

bool writeFailure(const RuntimeFolder &folder, const Guid &guid, int error)
{
    const std::string name = std::string(failurePrefix) + guid.registryText() + "_" + std::to_string(error)
        + std::string(nameSuffix);
    // Creating the name is the whole message, so nothing is written. With O_EXCL a name that is
    // already taken counts as failure.
    return UniqueFd(::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600))
        .isValid();
}

bool write(const RuntimeFolder &folder, const Guid &guid, std::string_view source, std::string &error, int *code)
{
    const std::string finalName = fileName(guid);
    const std::string hiddenName = "." + finalName + ".part";
    UniqueFd fd(::openat(folder.fd(), hiddenName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.isValid()) {
        if (code)
            *code = errno;
        error = "cannot create " + folder.filePath(hiddenName) + ": " + std::strerror(errno);
        return false;
    }
    const bool written = writeAll(fd.get(), encode(source));
    // Saved at once, since the calls below, up to the close, may change errno.
    const int writeError = errno;
    // The file's time says when the source was given, to the nanosecond (the file system's own
    // clock is coarser): the receiver plays hand-offs oldest first by it.
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Access and modification time both get this value. It is set after the last write, which
    // would move the modification time again, and before the rename, so that the final name never
    // shows up with another time.
    const timespec times[2] = {now, now};
    ::futimens(fd.get(), times);
    // Closed by hand because some file systems report a failed write only here. release() gives
    // the descriptor up, so that it is not closed a second time.
    const bool closed = ::close(fd.release()) == 0;
    if (!written || !closed) {
        // If the write went through, it was the close that failed, and errno still holds its
        // cause.
        const int cause = written ? errno : writeError;
        if (code)
            *code = cause;
        error = "cannot write " + folder.filePath(hiddenName) + ": " + std::strerror(cause);
        ::unlinkat(folder.fd(), hiddenName.c_str(), 0);
        return false;
    }
    // Both names lie in the same folder, so the rename is a single step that replaces a file
    // already bearing the final name. On failure the hidden file is removed.
    if (::renameat(folder.fd(), hiddenName.c_str(), folder.fd(), finalName.c_str()) != 0) {
        if (code)
            *code = errno;
        error = "cannot rename " + folder.filePath(hiddenName) + ": " + std::strerror(errno);
        ::unlinkat(folder.fd(), hiddenName.c_str(), 0);
        return false;
    }
    return true;
}

} // namespace quorin::handoff
