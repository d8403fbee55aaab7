#include "platform/sources/PlaylistBound.h"

#include "platform/sources/RegularFile.h"
#include "platform/sources/SourceNames.h"

#include <QCoreApplication>
#include <QFile>

#include <zlib.h>

#include <utility>

namespace quorin {

namespace {

constexpr qint64 chunkBytes = 64 * 1024;

enum class Kind { None, M3u, StreamList, Pls, Xml };

QByteArrayView trimmedStart(QByteArrayView text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text = text.sliced(1);
    return text;
}

bool startsWithNoCase(QByteArrayView text, QByteArrayView start)
{
    return text.size() >= start.size() && qstrnicmp(text.data(), start.data(), start.size()) == 0;
}

// The kind the engine's playlist readers would take the text for, by its beginning (and an
// extension for M3U, which needs no header).
Kind kindOf(QByteArrayView beginning, const QString &name)
{
    const QByteArrayView text = trimmedStart(beginning);
    const QString extension = sourceExtension(name).toLower();
    const bool m3uName = extension == u".m3u" || extension == u".m3u8" || extension == u".vlc";
    if (startsWithNoCase(text, "#EXTM3U") || startsWithNoCase(text, "#EXTINF") || m3uName)
        return beginning.contains("#EXT-X-") ? Kind::StreamList : Kind::M3u;
    if (startsWithNoCase(text, "[playlist]"))
        return Kind::Pls;
    if (text.startsWith('<')) {
        for (const char *root : {"<playlist", "<asx", "<smil", "<?wpl", "<ASX"}) {
            if (beginning.contains(root))
                return Kind::Xml;
        }
    }
    return Kind::None;
}

// Counts a playlist's entries line by line as its text comes.
class EntryCounter final
{
public:
    explicit EntryCounter(Kind kind)
        : m_kind(kind)
    {
    }

    void add(QByteArrayView text)
    {
        m_line.append(text);
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = m_line.indexOf('\n', start);
            if (end < 0)
                break;
            countLine(QByteArrayView(m_line).sliced(start, end - start));
            start = end + 1;
        }
        m_line.remove(0, start);
        // One line longer than the whole bound is no playlist line anyone wrote.
        if (m_line.size() > maxPlaylistTextBytes)
            m_line.clear();
    }
    void finish()
    {
        countLine(m_line);
        m_line.clear();
    }
    qint64 entries() const { return m_entries; }

private:
    void countLine(QByteArrayView line)
    {
        line = line.trimmed();
        switch (m_kind) {
        case Kind::M3u:
        case Kind::StreamList:
            m_entries += !line.isEmpty() && !line.startsWith('#');
            break;
        case Kind::Pls:
            m_entries += startsWithNoCase(line, "file") && line.size() > 4 && line[4] >= '0' && line[4] <= '9';
            break;
        case Kind::Xml:
            for (const char *entry : {"<track", "<entry", "<media", "<Entry", "<ENTRY"}) {
                for (qsizetype at = line.indexOf(entry); at >= 0; at = line.indexOf(entry, at + 1))
                    ++m_entries;
            }
            break;
        case Kind::None:
            break;
        }
    }

    const Kind m_kind;
    QByteArray m_line;
    qint64 m_entries = 0;
};

// Reads the source's text, inflated when it is a gzip or zlib stream (the engine inflates either
// by itself, whatever the name), a chunk at a time.
class TextReader final
{
public:
    explicit TextReader(QIODevice &source)
        : m_source(source)
    {
    }
    ~TextReader()
    {
        if (m_inflating)
            inflateEnd(&m_stream);
    }
    Q_DISABLE_COPY_MOVE(TextReader)

    // The next chunk of text; empty at the end, or where the compressed data breaks off.
    QByteArray next()
    {
        if (!m_started) {
            m_started = true;
            m_input = m_source.read(chunkBytes);
            const auto byte = [this](int i) { return uint(uchar(m_input[i])); };
            const bool gzip = m_input.size() >= 2 && byte(0) == 0x1f && byte(1) == 0x8b;
            const bool zlib = m_input.size() >= 2 && (byte(0) & 0x0f) == 8 && ((byte(0) << 8) | byte(1)) % 31 == 0;
            if (gzip || zlib) {
                // 15 + 32: a zlib or a gzip header, whichever it is.
                m_inflating = inflateInit2(&m_stream, 15 + 32) == Z_OK;
                if (!m_inflating)
                    return {};
                m_stream.next_in = reinterpret_cast<Bytef *>(m_input.data());
                m_stream.avail_in = uInt(m_input.size());
            }
        }
        if (!m_inflating)
            return m_input.isEmpty() ? m_source.read(chunkBytes) : std::exchange(m_input, {});
        if (m_ended)
            return {};
        QByteArray text(chunkBytes, Qt::Uninitialized);
        m_stream.next_out = reinterpret_cast<Bytef *>(text.data());
        m_stream.avail_out = uInt(text.size());
        while (m_stream.avail_out > 0) {
            if (m_stream.avail_in == 0) {
                m_input = m_source.read(chunkBytes);
                if (m_input.isEmpty()) {
                    m_ended = true;
                    break;
                }
                m_stream.next_in = reinterpret_cast<Bytef *>(m_input.data());
                m_stream.avail_in = uInt(m_input.size());
            }
            // One stream is all the engine inflates; broken data ends the text there.
            if (inflate(&m_stream, Z_NO_FLUSH) != Z_OK) {
                m_ended = true;
                break;
            }
        }
        text.truncate(text.size() - qsizetype(m_stream.avail_out));
        return text;
    }

private:
    QIODevice &m_source;
    z_stream m_stream = {};
    QByteArray m_input;
    bool m_started = false;
    bool m_inflating = false;
    bool m_ended = false;
};

} // namespace

QString playlistRefusal(QIODevice &source, const QString &name)
{
    TextReader reader(source);
    QByteArray text = reader.next();
    if (text.isEmpty())
        return {};
    const Kind kind = kindOf(text, name);
    if (kind == Kind::None)
        return {};
    const qint64 bound = kind == Kind::StreamList ? maxStreamListSegments : maxPlaylistEntries;
    EntryCounter counter(kind);
    qint64 read = 0;
    while (!text.isEmpty()) {
        read += text.size();
        counter.add(text);
        if (counter.entries() > bound)
            break;
        if (read >= maxPlaylistTextBytes) {
            return QCoreApplication::translate("PlaylistBound", "the playlist is longer than %1 MiB")
                .arg(maxPlaylistTextBytes / 1024 / 1024);
        }
        text = reader.next();
    }
    counter.finish();
    if (counter.entries() <= bound)
        return {};
    if (kind == Kind::StreamList)
        return QCoreApplication::translate("PlaylistBound", "the stream list holds more than %1 segments").arg(bound);
    return QCoreApplication::translate("PlaylistBound", "the playlist holds more than %1 entries").arg(bound);
}

QString localPlaylistRefusal(const QByteArray &path)
{
    QFile file;
    if (!openRegularFile(file, QFile::decodeName(path)))
        return {};
    return playlistRefusal(file, QFile::decodeName(path));
}

} // namespace quorin
