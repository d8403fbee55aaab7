#pragma once

#include <QByteArray>
#include <QList>

namespace quorin::test {

// ID3v2 tags written by hand, as a hostile file would be: chapter frames (CHAP, CTOC) holding
// each other as deep as asked, with sizes that may lie.
class Id3v2 final
{
public:
    explicit Id3v2(int version)
        : m_version(version)
    {
    }

    // A frame of `body`; `size` in its header unless -1; the second flag byte `flags`.
    QByteArray frame(const QByteArray &id, const QByteArray &body, qint64 size = -1, char flags = 0) const
    {
        const quint32 declared = quint32(size < 0 ? body.size() : size);
        if (m_version < 3)
            return id.left(3) + bigEndian(declared).right(3) + body;
        return id + (m_version == 3 ? bigEndian(declared) : syncSafe(declared)) + QByteArray(1, '\0')
            + QByteArray(1, flags) + body;
    }

    QByteArray title(const QByteArray &text) const { return frame(m_version < 3 ? "TT2" : "TIT2", '\0' + text); }

    // `levels` chapters (or tables of contents), each inside the one before, the innermost holding
    // `inner`. Written from the outside in, so that 20,000 levels take no time.
    QByteArray nested(int levels, const QByteArray &inner, const QByteArray &id = "CHAP", char flags = 0) const
    {
        const QByteArray fields = id == "CTOC" ? QByteArray("toc\0\x03\x01" "ch\0", 9) : QByteArray("ch\0", 3) + QByteArray(16, '\0');
        QList<quint32> sizes(levels);
        quint32 body = quint32(inner.size());
        for (int i = levels - 1; i >= 0; --i) {
            body += quint32(fields.size());
            sizes[i] = body;
            body += 10;
        }
        QByteArray out;
        out.reserve(qsizetype(body));
        for (int i = 0; i < levels; ++i)
            out += frame(id, {}, sizes[i], flags) + fields;
        return out + inner;
    }

    // An ID3v2.4 extended header of six bytes, no flags set.
    static QByteArray extendedHeader() { return QByteArray("\0\0\0\x06\x01\0", 6); }

    // The tag: "ID3", the version, `flags`, the size (that of `frames` unless given), the frames.
    QByteArray tag(const QByteArray &frames, qint64 size = -1, char flags = 0) const
    {
        return "ID3" + QByteArray(1, char(m_version)) + QByteArray(1, '\0') + QByteArray(1, flags)
            + syncSafe(quint32(size < 0 ? frames.size() : size)) + frames;
    }

    // `bytes` as unsynchronisation writes them: a zero after every 0xFF.
    static QByteArray unsynchronised(const QByteArray &bytes)
    {
        QByteArray out;
        for (const char c : bytes) {
            out += c;
            if (c == '\xFF')
                out += '\0';
        }
        return out;
    }

private:
    static QByteArray bigEndian(quint32 value)
    {
        const char bytes[] {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    }
    static QByteArray syncSafe(quint32 value)
    {
        const char bytes[] {char(value >> 21 & 0x7F), char(value >> 14 & 0x7F), char(value >> 7 & 0x7F), char(value & 0x7F)};
        return QByteArray(bytes, 4);
    }

    int m_version;
};

} // namespace quorin::test
