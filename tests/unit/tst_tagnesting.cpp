#include "platform/tags/AudioTags.h"
#include "platform/tags/TagNesting.h"

#include "TagBuilder.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace quorin;
using quorin::test::Id3v2;
using quorin::test::writeFile;

namespace {


std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

} // namespace

// The scan that decides whether TagLib may read a file's ID3v2 tag: it must see every nesting
// TagLib would follow, and never stall or read past what the file holds.
class TestTagNesting final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nesting_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<int>("depth");
        const Id3v2 v4(4);
        const Id3v2 v3(3);
        QTest::newRow("no tag") << QByteArray("RIFF....WAVE") << 0;
        QTest::newRow("plain tag") << v4.tag(v4.title("Song")) << 0;
        QTest::newRow("nested 3") << v4.tag(v4.nested(3, v4.title("Song"))) << 3;
        QTest::newRow("nested 64") << v4.tag(v4.nested(64, v4.title("Song"))) << 64;
        QTest::newRow("nested 65") << v4.tag(v4.nested(65, v4.title("Song"))) << 65;
        QTest::newRow("nested 100") << v4.tag(v4.nested(100, v4.title("Song"))) << 65;
        QTest::newRow("table of contents nested 100") << v4.tag(v4.nested(100, v4.title("Song"), "CTOC")) << 65;
        QTest::newRow("ID3v2.3 nested 100") << v3.tag(v3.nested(100, v3.title("Song"))) << 65;
        QTest::newRow("ID3v2.2 CHA frames") << Id3v2(2).tag(Id3v2(2).frame("CHA", QByteArray(40, 'x'))) << 0;
        QTest::newRow("deep after plain frames") << v4.tag(v4.title("a") + v4.title("b") + v4.nested(100, {})) << 65;
        QTest::newRow("beside each other, not nested")
            << v4.tag(v4.nested(1, v4.title("a")) + v4.nested(1, v4.title("b")) + v4.nested(2, {})) << 2;
        // TagLib reads no frame whose size runs past what the tag holds, nor anything inside it.
        QTest::newRow("truncated") << v4.tag(v4.nested(100, v4.title("Song"))).left(2500) << 0;
        QTest::newRow("tag size past the end") << v4.tag(v4.nested(3, {}), 1 << 27) << 3;
        QTest::newRow("frame size past the end") << v4.tag(v4.frame("CHAP", QByteArray(40, '\0'), 100000)) << 0;
        QTest::newRow("tag size not sync-safe") << v4.tag(v4.nested(100, {})).replace(6, 1, "\x80") << 0;
        QTest::newRow("extended header") << v4.tag(v4.extendedHeader() + v4.nested(100, {}), -1, char(0x40)) << 65;
        QTest::newRow("ID3v2.3 whole tag unsynchronised")
            << v3.tag(Id3v2::unsynchronised(v3.nested(100, v3.frame("TIT2", "\x00\xFF\xE0"))), -1, char(0x80)) << 65;
        QTest::newRow("ID3v2.4 frames unsynchronised") << v4.tag(v4.nested(100, {}, "CHAP", 0x02)) << 65;
        QTest::newRow("compressed chapter") << v4.tag(v4.frame("CHAP", QByteArray(40, 'x'), -1, 0x09)) << 65;
        QTest::newRow("zeros") << QByteArray("ID3\x04\x00\x00\x00\x00\x10\x00", 10) + QByteArray(2048, '\0') << 0;
    }

    void nesting()
    {
        QFETCH(QByteArray, tag);
        QFETCH(int, depth);
        QCOMPARE(id3v2Nesting(view(tag)), depth);
    }

    // Where TagLib finds a tag in a file: at its start, after junk before an MP3's first frame, in a
    // WAV's chunk. A tag it may read still reads as it did.
    void filesWhereTagLibLooks()
    {
        QTemporaryDir dir;
        const Id3v2 v4(4);
        const QByteArray deep = v4.tag(v4.nested(20000, v4.title("Deep")));
        QFile soundFile(quorin::test::fixture(QStringLiteral("tags-none.mp3")));
        QVERIFY(soundFile.open(QIODevice::ReadOnly));
        const QByteArray sound = soundFile.readAll();
        QVERIFY(!sound.isEmpty());
        const auto path = [&dir](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
        QVERIFY(writeFile(path("start.mp3"), deep + sound));
        QVERIFY(writeFile(path("junk.mp3"), QByteArray(3000, 'j') + deep + sound));
        QByteArray wav = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0" + QByteArray(16, '\1');
        wav += "id3 " + QByteArray(4, '\0') + deep;
        qToLittleEndian<quint32>(quint32(deep.size()), wav.data() + wav.size() - deep.size() - 4);
        QVERIFY(writeFile(path("chunk.wav"), wav));
        QVERIFY(writeFile(path("shallow.mp3"), v4.tag(v4.nested(3, {}) + v4.title("Shallow")) + sound));
        for (const char *name : {"start.mp3", "junk.mp3", "chunk.wav"})
            QVERIFY2(tagsNestTooDeep(QFile::encodeName(path(name)).constData()), name);
        QVERIFY(!tagsNestTooDeep(QFile::encodeName(path("shallow.mp3")).constData()));
        // Sparse: a tag of 100 MiB with a frame after its header, and "ID3" met by chance in a film.
        for (const auto &[name, afterHeader] : {std::pair {"huge.mp3", QByteArray("TIT2")}, std::pair {"film.mp4", QByteArray("\x8f\x01zz")}}) {
            QFile huge(path(name));
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(100 * 1024 * 1024));
            QVERIFY(huge.seek(name == std::string_view("huge.mp3") ? 0 : 5000));
            huge.write(QByteArray("ID3\x04\0\0\x3f\x7f\x7f\x7f", 10) + afterHeader);
        }
        QVERIFY(tagsNestTooDeep(QFile::encodeName(path("huge.mp3")).constData()));
        QVERIFY(!tagsNestTooDeep(QFile::encodeName(path("film.mp4")).constData()));
        QVERIFY(!tagsNestTooDeep("/dev/zero"));
        QVERIFY(!tagsNestTooDeep(QFile::encodeName(path("missing.mp3")).constData()));

        // Our own reader: the deep file is not handed to TagLib, and says so; the shallow one reads.
        const AudioTags refused = readAudioTags(path("start.mp3"));
        QVERIFY(refused.tagsRefused);
        QCOMPARE(refused.title, QString());
        const AudioTags shallow = readAudioTags(path("shallow.mp3"));
        QVERIFY(!shallow.tagsRefused);
        QCOMPARE(shallow.title, QStringLiteral("Shallow"));
    }
};

QUORIN_TEST_MAIN(TestTagNesting)
#include "tst_tagnesting.moc"
