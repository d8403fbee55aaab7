// Which subtitle track an MP4 marks as shown, read from its boxes: well-formed files of each kind,
// and damaged ones, which give none and never read past their end.
#include "platform/sources/Mp4TextTracks.h"

#include <QBuffer>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray box(const char *type, const QByteArray &content)
{
    QByteArray size(4, '\0');
    qToBigEndian<quint32>(quint32(8 + content.size()), size.data());
    return size + QByteArray(type, 4) + content;
}

// A track: its header (version 0, the enabled flag, its id), its handler, and the tracks holding its
// chapter titles.
QByteArray trak(quint32 id, bool enabled, const char *handler, const QList<quint32> &chapters = {})
{
    QByteArray header(84, '\0');
    header[3] = enabled ? 0x03 : 0x02;
    qToBigEndian<quint32>(id, header.data() + 12);
    QByteArray hdlr(24, '\0');
    hdlr.replace(8, 4, handler);
    QByteArray content = box("tkhd", header) + box("mdia", box("hdlr", hdlr));
    if (!chapters.isEmpty()) {
        QByteArray ids;
        for (quint32 chapter : chapters) {
            QByteArray one(4, '\0');
            qToBigEndian<quint32>(chapter, one.data());
            ids += one;
        }
        content += box("tref", box("chap", ids));
    }
    return box("trak", content);
}

QByteArray mp4(const QByteArray &tracks)
{
    return box("ftyp", QByteArray("isom\0\0\0\0isom", 12)) + box("moov", box("mvhd", QByteArray(100, '\0')) + tracks)
        + box("mdat", QByteArray(64, 'x'));
}

} // namespace

class TestMp4TextTracks final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enabledSubtitleTrack_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("place");
        const QByteArray video = trak(1, true, "vide");
        QTest::newRow("the second of two marked") << mp4(video + trak(2, false, "sbtl") + trak(3, true, "sbtl")) << 1;
        QTest::newRow("the only one, QuickTime text") << mp4(video + trak(2, true, "text")) << 0;
        QTest::newRow("none marked") << mp4(video + trak(2, false, "sbtl") + trak(3, false, "subt")) << -1;
        QTest::newRow("no subtitles") << mp4(video + trak(2, true, "soun")) << -1;
        // Chapter titles are a text track too, but no subtitles: they neither count nor show.
        QTest::newRow("chapter titles before them")
            << mp4(trak(1, true, "vide", {2}) + trak(2, true, "text") + trak(3, true, "sbtl")) << 0;
        QTest::newRow("index at the end") << [&video] {
            const QByteArray file = mp4(video + trak(2, true, "sbtl"));
            const qsizetype moov = file.indexOf("moov") - 4;
            const qsizetype mdat = file.indexOf("mdat") - 4;
            return file.left(moov) + file.mid(mdat) + file.mid(moov, mdat - moov);
        }() << 0;
        QTest::newRow("64-bit box sizes") << [] {
            QByteArray large = QByteArray::fromHex("00000001") + "moov" + QByteArray(8, '\0');
            const QByteArray tracks = trak(1, true, "vide") + trak(2, true, "sbtl");
            qToBigEndian<quint64>(quint64(16 + tracks.size()), large.data() + 8);
            return box("ftyp", QByteArray(8, '\0')) + large + tracks;
        }() << 0;
        // Damaged or no MP4 at all: none, and the reading ends.
        QTest::newRow("empty") << QByteArray() << -1;
        QTest::newRow("Matroska") << QByteArray::fromHex("1a45dfa3") + QByteArray(200, '\0') << -1;
        QTest::newRow("cut in the index") << mp4(video + trak(2, true, "sbtl")).left(120) << -1;
        QTest::newRow("a box larger than the file") << [] {
            QByteArray file = mp4(trak(1, true, "sbtl"));
            qToBigEndian<quint32>(0x7fffffff, file.data() + file.indexOf("trak") - 4);
            return file;
        }() << -1;
        QTest::newRow("a box of size 4") << [] {
            QByteArray file = mp4(trak(1, true, "sbtl"));
            qToBigEndian<quint32>(4, file.data() + file.indexOf("mvhd") - 4);
            return file;
        }() << -1;
        QTest::newRow("a header cut short")
            << box("ftyp", QByteArray(8, '\0')) + box("moov", box("trak", box("tkhd", QByteArray(6, '\0')))) << -1;
    }

    void enabledSubtitleTrack()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, place);
        QBuffer buffer(&file);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(quorin::enabledSubtitleTrack(buffer), place);
    }

    // Many tracks end at their bound, and a device or a missing file is not read.
    void boundsAndOtherFiles()
    {
        QByteArray tracks;
        for (quint32 id = 1; id <= 1200; ++id)
            tracks += trak(id, false, "sbtl");
        tracks += trak(1201, true, "sbtl");
        QByteArray file = mp4(tracks);
        QBuffer buffer(&file);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(quorin::enabledSubtitleTrack(buffer), -1);
        QCOMPARE(quorin::enabledSubtitleTrack(QStringLiteral("/dev/zero")), -1);
        QCOMPARE(quorin::enabledSubtitleTrack(QStringLiteral("/nonexistent/a.mp4")), -1);
    }
};

QTEST_GUILESS_MAIN(TestMp4TextTracks)
#include "tst_mp4texttracks.moc"
