#include "platform/sources/Mp4TextTracks.h"

#include "platform/sources/RegularFile.h"

#include <QFile>
#include <QIODevice>
#include <QList>
#include <QtEndian>

#include <optional>

namespace quorin {

namespace {

// More boxes than any real file has on the way to its tracks' headers.
constexpr int maxBoxes = 20000;
constexpr int maxTracks = 1000;

struct Box {
    quint32 type = 0;
    qint64 payload = 0; // where its content begins
    qint64 end = 0; // just past it
};

constexpr quint32 fourCc(const char (&text)[5])
{
    return quint32(quint8(text[0])) << 24 | quint32(quint8(text[1])) << 16 | quint32(quint8(text[2])) << 8
        | quint32(quint8(text[3]));
}

class BoxReader final
{
public:
    explicit BoxReader(QIODevice &file)
        : m_file(file)
    {
    }

    // The box at `at`, which must end by `limit`; none at the end or on a malformed header.
    std::optional<Box> boxAt(qint64 at, qint64 limit)
    {
        if (++m_boxes > maxBoxes || limit - at < 8 || !m_file.seek(at))
            return std::nullopt;
        uchar header[16];
        if (m_file.read(reinterpret_cast<char *>(header), 8) != 8)
            return std::nullopt;
        quint64 size = qFromBigEndian<quint32>(header);
        Box box;
        box.type = qFromBigEndian<quint32>(header + 4);
        box.payload = at + 8;
        if (size == 1) {
            if (m_file.read(reinterpret_cast<char *>(header + 8), 8) != 8)
                return std::nullopt;
            size = qFromBigEndian<quint64>(header + 8);
            box.payload = at + 16;
        } else if (size == 0) {
            size = quint64(limit - at); // to the end of what holds it
        }
        if (size < quint64(box.payload - at) || size > quint64(limit - at))
            return std::nullopt;
        box.end = at + qint64(size);
        return box;
    }

    // The first child of type `type` of the box from `from` to `end`.
    std::optional<Box> child(qint64 from, qint64 end, quint32 type)
    {
        for (qint64 at = from; at < end;) {
            const std::optional<Box> box = boxAt(at, end);
            if (!box)
                return std::nullopt;
            if (box->type == type)
                return box;
            at = box->end;
        }
        return std::nullopt;
    }

    QByteArray bytes(qint64 at, int count) { return m_file.seek(at) ? m_file.read(count) : QByteArray(); }

private:
    QIODevice &m_file;
    int m_boxes = 0;
};

struct Track {
    quint32 id = 0;
    bool enabled = false;
    bool subtitles = false;
    QList<quint32> chapterTracks; // the tracks that hold this one's chapter titles
};

std::optional<Track> readTrack(BoxReader &reader, const Box &trak)
{
    Track track;
    const std::optional<Box> header = reader.child(trak.payload, trak.end, fourCc("tkhd"));
    if (!header)
        return std::nullopt;
    // Version and flags, then (version 1) two 64-bit times or (version 0) two 32-bit ones.
    const QByteArray head = reader.bytes(header->payload, 24);
    if (head.size() < 24)
        return std::nullopt;
    const auto *data = reinterpret_cast<const uchar *>(head.constData());
    track.enabled = (data[3] & 0x01) != 0;
    track.id = qFromBigEndian<quint32>(data + (data[0] == 1 ? 20 : 12));
    if (const std::optional<Box> media = reader.child(trak.payload, trak.end, fourCc("mdia"))) {
        if (const std::optional<Box> handler = reader.child(media->payload, media->end, fourCc("hdlr"))) {
            const QByteArray kind = reader.bytes(handler->payload + 8, 4);
            track.subtitles = kind == "text" || kind == "sbtl" || kind == "subt";
        }
    }
    if (const std::optional<Box> references = reader.child(trak.payload, trak.end, fourCc("tref"))) {
        if (const std::optional<Box> chapters = reader.child(references->payload, references->end, fourCc("chap"))) {
            const qint64 count = qMin<qint64>((chapters->end - chapters->payload) / 4, maxTracks);
            const QByteArray ids = reader.bytes(chapters->payload, int(count * 4));
            for (qsizetype i = 0; i + 4 <= ids.size(); i += 4)
                track.chapterTracks << qFromBigEndian<quint32>(ids.constData() + i);
        }
    }
    return track;
}

} // namespace

int enabledSubtitleTrack(QIODevice &file)
{
    BoxReader reader(file);
    const qint64 size = file.size();
    // An MP4 or QuickTime file begins with one of these.
    const std::optional<Box> first = reader.boxAt(0, size);
    static const QList<quint32> firstTypes {
        fourCc("ftyp"), fourCc("moov"), fourCc("mdat"), fourCc("wide"), fourCc("free"), fourCc("skip")};
    if (!first || !firstTypes.contains(first->type))
        return -1;
    const std::optional<Box> movie = reader.child(0, size, fourCc("moov"));
    if (!movie)
        return -1;
    QList<Track> tracks;
    QList<quint32> chapterTracks;
    for (qint64 at = movie->payload; at < movie->end && tracks.size() < maxTracks;) {
        const std::optional<Box> box = reader.boxAt(at, movie->end);
        if (!box)
            break;
        at = box->end;
        if (box->type != fourCc("trak"))
            continue;
        if (const std::optional<Track> track = readTrack(reader, *box)) {
            tracks << *track;
            chapterTracks << track->chapterTracks;
        }
    }
    int place = 0;
    for (const Track &track : std::as_const(tracks)) {
        if (!track.subtitles || chapterTracks.contains(track.id))
            continue;
        if (track.enabled)
            return place;
        ++place;
    }
    return -1;
}

int enabledSubtitleTrack(const QString &path)
{
    QFile file;
    return openRegularFile(file, path) ? enabledSubtitleTrack(file) : -1;
}

} // namespace quorin
