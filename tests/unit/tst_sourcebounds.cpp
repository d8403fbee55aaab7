/*
 * Feeds playlists and subtitle scripts to the functions that decide whether a source may go on,
 * and compares the refusal text they return; an empty text means accepted. The playlist and script
 * tables build their content in memory, the playlists with lines and, for some rows, gzipped. The
 * last two tests put real files in a temporary directory and go through besideSubtitleRefusal and
 * sourceRefusal, which find or open the files themselves. Many rows sit just below or just above a
 * limit.
 */
#include "platform/sources/PlaylistBound.h"
#include "platform/sources/SourceNames.h"
#include "platform/sources/SubtitleBound.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

using namespace quorin;

namespace {

// The index is added to each entry, so no two lines are alike: an entry "/music/" and a count of 2
// give /music/0 and /music/1, each ended by a newline.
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
    // The zeroed allocator fields make zlib use its own allocation functions; they have to be set
    // before deflateInit2 reads them.
    z_stream stream = {};
    // 15 is the largest window, and adding 16 asks for a gzip header and trailer in place of
    // zlib's own.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the most that this stream can produce for the text, so one deflate call
    // with Z_FINISH is enough and no loop is needed. It needs the initialised stream, hence its
    // place after deflateInit2.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(text.size()))), Qt::Uninitialized);
    // zlib takes a non-const pointer here but does not write through it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case; this cuts it to the bytes really written.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

// What a source from a file may bring to the engine. A playlist: at most a thousand entries (a
// stream list twenty thousand segments), counted in its text as the engine would read it, inflated
// when it is gzip. A subtitle script: lines, lines at once and what each asks of the renderer.
class TestSourceBounds final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bound_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const QString entries = QStringLiteral("the playlist holds more than 1000 entries");
        // Both lines begin with '#', so neither counts as an entry, and the rows below reach
        // exactly 1000 and 1001.
        const QByteArray m3u = "#EXTM3U\n#EXTINF:1,title\n";
        QTest::newRow("m3u of 1000") << lines(m3u, "http://127.0.0.1/", 1000) << "list.m3u" << QString();
        QTest::newRow("m3u of 1001") << lines(m3u, "http://127.0.0.1/", 1001) << "list.m3u" << entries;
        // With the #EXTM3U header the content decides, even under a film's name. Without it the
        // name does, in any case of letters: the next two rows hold the same 2000 lines, and only
        // LIST.M3U is refused.
        QTest::newRow("m3u of a million, any name") << lines("#EXTM3U\n", "a", 1000000) << "film.mp4" << entries;
        QTest::newRow("headerless .m3u") << lines({}, "/music/", 2000) << "LIST.M3U" << entries;
        QTest::newRow("headerless text of another name") << lines({}, "/music/", 2000) << "notes.txt" << QString();
        // A hundred thousand comment lines and one entry, so the count is 1.
        QTest::newRow("comments do not count") << lines(m3u, "#EXTINF:", 100000) + "one\n" << "list.m3u" << QString();
        // Inflated, this is far longer than 16 MiB, yet the refusal is about entries: counting
        // stops at the entry limit before the length limit is reached.
        QTest::newRow("gzip m3u of five million") << gzipped(lines("#EXTM3U\n", "a", 5000000)) << "list.m3u"
                                                  << entries;
        QTest::newRow("gzip m3u of ten") << gzipped(lines("#EXTM3U\n", "a", 10)) << "x" << QString();
        // The target duration line makes this a stream list, so the limit of 20000 applies and
        // 5000 segments pass where a plain playlist would be refused.
        QTest::newRow("stream list of 5000 segments")
            << lines("#EXTM3U\n#EXT-X-TARGETDURATION:4\n", "segment", 5000) << "film.m3u8" << QString();
        QTest::newRow("stream list of 30000 segments")
            << lines("#EXTM3U\n#EXT-X-TARGETDURATION:4\n", "segment", 30000) << "film.m3u8"
            << QStringLiteral("the stream list holds more than 20000 segments");
        // The lines share the key File1 and differ only in value (a0, a1 and so on), so the count
        // has to go by lines and not by the number in the key.
        QTest::newRow("pls of 1001") << lines("[playlist]\n", "File1=a", 1001) << "x.pls" << entries;
        QTest::newRow("pls of 3") << lines("[Playlist]\n", "File1=a", 3) << "x.pls" << QString();
        // Everything is on one line, so the tracks themselves have to be counted.
        QTest::newRow("xspf of 1001 on one line")
            << "<?xml version=\"1.0\"?><playlist><trackList>" + QByteArray("<track><location>a</location></track>").repeated(1001)
                   + "</trackList></playlist>"
            << "x.xspf" << entries;
        // The hundred thousand newlines would look like a long list if lines alone decided. The
        // length of 12 is given because the first bytes are zeros, which would end a plain
        // literal.
        QTest::newRow("video bytes") << QByteArray("\x00\x00\x00\x18" "ftypmp42", 12) + QByteArray(100000, '\n') << "a.mp4"
                                     << QString();
        // The second line is a comment without an end, so no entry is ever counted and only the
        // length limit can stop the reading.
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
        // The buffer works on the fetched array without copying it, so the array has to outlive
        // it.
        QBuffer buffer(&content);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(playlistRefusal(buffer, name), refusal);
    }

    void subtitleScript_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const QByteArray head = "[Script Info]\nScriptType: v4.00+\nPlayResX: 1280\nPlayResY: 720\n\n[V4+ Styles]\n"
                                "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                                "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                                "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n";
        const QByteArray style = "Style: Default,DejaVu Sans,40,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1\n";
        const QByteArray events = "\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
        // Fills the ten fields in the order of the Format line in events. Text comes last, so
        // commas in it do not start a new field.
        const auto dialogue = [](const char *from, const char *to, const QByteArray &text) {
            return QByteArray("Dialogue: 0,") + from + "," + to + ",Default,,0,0,0,," + text + "\n";
        };
        const QByteArray plain = head + style + events;
        QByteArray film = plain;
        // One line per second from minute 10: i = 125 gives 0:12:05.00 and the last, 2999, gives
        // 0:59:59.00. More than 3000 would write minute 60.
        for (int i = 0; i < 3000; ++i) {
            const QByteArray at = "0:" + QByteArray::number(10 + i / 60).rightJustified(2, '0') + ":"
                + QByteArray::number(i % 60).rightJustified(2, '0') + ".00";
            // Start and end are the same. The script has three times as many lines as may show at
            // once, but they never stand together, and their blur and font size are modest.
            film += dialogue(at.constData(), at.constData(), "{\\blur3\\fs60\\t(\\frz10)}, a line, with commas");
        }
        QByteArray atOnce = plain;
        // The lines share one span of time, so all 1001 overlap, one more than is allowed.
        for (int i = 0; i < 1001; ++i)
            atOnce += dialogue("0:00:00.00", "0:09:59.00", "line " + QByteArray::number(i));
        QByteArray inTurn = plain;
        // The 501 even lines run from second 0 to 1 and the 500 odd ones from 1 to 2. Each group
        // stays below 1000, but they meet at second 1: a line that ends there must not be counted
        // with those that begin, or the sum would be 1001.
        for (int i = 0; i < 1001; ++i)
            inTurn += dialogue(i % 2 ? "0:00:01.00" : "0:00:00.00", i % 2 ? "0:00:02.00" : "0:00:01.00", "line");
        QTest::newRow("a film's script") << film << "film.ass" << QString();
        QTest::newRow("1001 lines at once") << atOnce << "film.ass" << QStringLiteral("it shows more than 1000 lines at once");
        QTest::newRow("1001 lines, two at a time") << inTurn << "film.ass" << QString();
        QTest::newRow("a font of 20000") << plain + dialogue("0:00:00.00", "0:00:05.00", "{\\fs20000}W") << "x.ssa"
                                         << QStringLiteral("it asks for \\fs20000, more than the renderer may be given");
        // (The style's own font of 40 is forty pictures high there.)
        QTest::newRow("a picture 1 high")
            << QByteArray(plain).replace("PlayResY: 720", "PlayResY: 1") + dialogue("0:00:00.00", "0:00:05.00", "{\\fs100}W")
            << "x.ass" << QStringLiteral("it asks for \\fs40, more than the renderer may be given");
        // Two tags stand in one block, and the refusal has to name the one that is too large.
        QTest::newRow("a blur of 200") << plain + dialogue("0:00:00.00", "0:00:05.00", "{\\be1\\blur200}W") << "x.ass"
                                       << QStringLiteral("it asks for \\blur200, more than the renderer may be given");
        QTest::newRow("a border of 5000") << plain + dialogue("0:00:00.00", "0:00:05.00", "{\\bord5000}W") << "x.ass"
                                          << QStringLiteral("it asks for \\bord5000, more than the renderer may be given");
        QTest::newRow("a scale of 100000%") << plain + dialogue("0:00:00.00", "0:00:05.00", "{\\fscx100000}W") << "x.ass"
                                            << QStringLiteral("it asks for \\fscx100000, more than the renderer may be given");
        // The pattern ",40," occurs once in the style line, at the font size. The script has no
        // dialogue, so the style alone is refused, and its size is reported as if it had been
        // written as a tag.
        QTest::newRow("a style's font of 50000")
            << head + QByteArray(style).replace(",40,", ",50000,") + events << "x.ass"
            << QStringLiteral("it asks for \\fs50000, more than the renderer may be given");
        // The same font size is refused in the .ssa row above. Here it passes, because a SubRip
        // text is not judged as a script.
        QTest::newRow("SubRip is no script") << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n{\\fs20000}x\n") << "x.srt"
                                             << QString();
    }

    void subtitleScript()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QCOMPARE(subtitleTextRefusal(script, name), refusal);
    }

    // A script beside a film is judged as the engine would find it: a name that holds the film's.
    void besideTheFilm()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Names are taken relative to the temporary directory. False means that the file could not
        // be opened or was not written in full.
        const auto write = [&dir](const QString &name, const QByteArray &bytes) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write(QStringLiteral("Film.mp4"), "not a film"));
        // Its font size would be refused, but the name does not hold the film's, so the film is
        // still accepted in the next check.
        QVERIFY(write(QStringLiteral("other.ass"), "[Script Info]\nPlayResY: 720\n[Events]\nDialogue: 0,0:00:00.00,0:00:01.00,D,,0,0,0,,{\\fs90000}x\n"));
        QCOMPARE(besideSubtitleRefusal(dir.filePath(QStringLiteral("Film.mp4"))), QString());
        // Has to be there before the next write, since opening a file does not make its folder.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Subs")));
        // Found although it lies in a folder below the film and is spelled with a small f. The
        // refusal names the file without that folder.
        QVERIFY(write(QStringLiteral("Subs/film.en.ass"), "[Script Info]\nPlayResY: 720\n[Events]\nDialogue: 0,0:00:00.00,0:00:01.00,D,,0,0,0,,{\\fs90000}x\n"));
        QCOMPARE(besideSubtitleRefusal(dir.filePath(QStringLiteral("Film.mp4"))),
            QStringLiteral("film.en.ass: it asks for \\fs90000, more than the renderer may be given"));
        // One byte over the limit. Size counts for SubRip too, although its text is not judged.
        // The refused film.en.ass is still in place, but the answer names Film.srt alone: one
        // refusal comes back, not a list.
        QVERIFY(write(QStringLiteral("Film.srt"), QByteArray(int(maxSubtitleBytes) + 1, 'x')));
        QCOMPARE(besideSubtitleRefusal(dir.filePath(QStringLiteral("Film.mp4"))), QStringLiteral("Film.srt: it is larger than 16 MiB"));
    }

    // A local playlist is refused as any source is that must not go to the engine.
    void localPlaylistIsRefusedBeforeTheEngineSeesIt()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("big.m3u")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines("#EXTM3U\n", "/music/", 1000000));
        // Closing writes out what is still buffered; sourceRefusal opens the file by name and
        // would otherwise miss the end of it.
        file.close();
        QCOMPARE(sourceRefusal(file.fileName(), SourceOrigin::Person), QStringLiteral("the playlist holds more than 1000 entries"));
        // The same file as a file URL and from the other origin: neither the spelling nor the
        // origin changes the verdict.
        QCOMPARE(sourceRefusal(QUrl::fromLocalFile(file.fileName()).toString(), SourceOrigin::Outside),
            QStringLiteral("the playlist holds more than 1000 entries"));
        // The same name now holds 12 entries and is accepted, so the verdict follows what the file
        // holds at the time of the call.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines("#EXTM3U\n", "/music/", 12));
        file.close();
        QCOMPARE(sourceRefusal(file.fileName(), SourceOrigin::Person), QString());
    }
};

// No window is involved, so a core application will do.
QTEST_GUILESS_MAIN(TestSourceBounds)
#include "tst_sourcebounds.moc"
