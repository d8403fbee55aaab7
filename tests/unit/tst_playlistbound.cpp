#include "platform/sources/PlaylistBound.h"
#include "platform/sources/SourceNames.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

using namespace quorin;

namespace {

QByteArray lines(const QByteArray &header, const QByteArray &entry, int count)
{
    QByteArray text = header;
    for (int i = 0; i < count; ++i)
        text += entry + QByteArray::number(i) + '\n';
    return text;
}

// As `gzip` writes it.
QByteArray gzipped(const QByteArray &text)
{
    z_stream stream = {};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(text.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

// A playlist brings at most a thousand entries to the engine (a stream list twenty thousand
// segments), counted in its text as the engine would read it, inflated when it is gzip.
class TestPlaylistBound final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bound_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const QString entries = QStringLiteral("the playlist holds more than 1000 entries");
        const QByteArray m3u = "#EXTM3U\n#EXTINF:1,title\n";
        QTest::newRow("m3u of 1000") << lines(m3u, "http://127.0.0.1/", 1000) << "list.m3u" << QString();
        QTest::newRow("m3u of 1001") << lines(m3u, "http://127.0.0.1/", 1001) << "list.m3u" << entries;
        QTest::newRow("m3u of a million, any name") << lines("#EXTM3U\n", "a", 1000000) << "film.mp4" << entries;
        QTest::newRow("headerless .m3u") << lines({}, "/music/", 2000) << "LIST.M3U" << entries;
        QTest::newRow("headerless text of another name") << lines({}, "/music/", 2000) << "notes.txt" << QString();
        QTest::newRow("comments do not count") << lines(m3u, "#EXTINF:", 100000) + "one\n" << "list.m3u" << QString();
        QTest::newRow("gzip m3u of five million") << gzipped(lines("#EXTM3U\n", "a", 5000000)) << "list.m3u"
                                                  << entries;
        QTest::newRow("gzip m3u of ten") << gzipped(lines("#EXTM3U\n", "a", 10)) << "x" << QString();
        QTest::newRow("stream list of 5000 segments")
            << lines("#EXTM3U\n#EXT-X-TARGETDURATION:4\n", "segment", 5000) << "film.m3u8" << QString();
        QTest::newRow("stream list of 30000 segments")
            << lines("#EXTM3U\n#EXT-X-TARGETDURATION:4\n", "segment", 30000) << "film.m3u8"
            << QStringLiteral("the stream list holds more than 20000 segments");
        QTest::newRow("pls of 1001") << lines("[playlist]\n", "File1=a", 1001) << "x.pls" << entries;
        QTest::newRow("pls of 3") << lines("[Playlist]\n", "File1=a", 3) << "x.pls" << QString();
        QTest::newRow("xspf of 1001 on one line")
            << "<?xml version=\"1.0\"?><playlist><trackList>" + QByteArray("<track><location>a</location></track>").repeated(1001)
                   + "</trackList></playlist>"
            << "x.xspf" << entries;
        QTest::newRow("video bytes") << QByteArray("\x00\x00\x00\x18" "ftypmp42", 12) + QByteArray(100000, '\n') << "a.mp4"
                                     << QString();
        QTest::newRow("endless comment")
            << "#EXTM3U\n#" + QByteArray(int(maxPlaylistTextBytes) + 10, 'c') << "list.m3u"
            << QStringLiteral("the playlist is longer than 16 MiB");
        QTest::newRow("empty") << QByteArray() << "list.m3u" << QString();
    }

    void bound()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QBuffer buffer(&content);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(playlistRefusal(buffer, name), refusal);
    }

    // A local playlist is refused as any source is that must not go to the engine.
    void localPlaylistIsRefusedBeforeTheEngineSeesIt()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("big.m3u")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines("#EXTM3U\n", "/music/", 1000000));
        file.close();
        QCOMPARE(sourceRefusal(file.fileName(), SourceOrigin::Person), QStringLiteral("the playlist holds more than 1000 entries"));
        QCOMPARE(sourceRefusal(QUrl::fromLocalFile(file.fileName()).toString(), SourceOrigin::Outside),
            QStringLiteral("the playlist holds more than 1000 entries"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines("#EXTM3U\n", "/music/", 12));
        file.close();
        QCOMPARE(sourceRefusal(file.fileName(), SourceOrigin::Person), QString());
    }
};

QTEST_GUILESS_MAIN(TestPlaylistBound)
#include "tst_playlistbound.moc"
