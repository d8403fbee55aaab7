/*
 * Exercises the classes around the engine piece by piece: the instance and its options, media made
 * from a source, the door that judges what the engine may open by itself, the digest of the
 * engine's log, and the reading of http answers. Where a test has a twin ending in _data, the twin
 * fills rows and Qt runs the test once for each row. The door's refusal counters belong to the
 * whole process and are never reset here, so tests compare them with a value taken just before.
 * One test starts this same program again under an audit library to run a single function there,
 * and that function skips itself in an ordinary run.
 */
#include "engine/EngineLogDigest.h"
#include "engine/FmxPasLibVlcPlayer.h"
#include "engine/EngineLog.h"
#include "engine/PasLibVlc.h"
#include "engine/PasLibVlcMedia.h"
#include "engine/guard/EngineDoor.h"
#include "engine/guard/PlayerDoor.h"
#include "engine/guard/PlayerSourceGuard.h"
#include "LoopbackHttpServer.h"
#include "TagBuilder.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>
#include <thread>
#include <vector>

namespace {

// An engine object as the door reads it: its head, then its parent (measured on libvlc 3).
struct FakeObject {
    const char *kind = "";
    // The members from here to `instance` keep their default values in the tests; they are there
    // to put `parent` at the offset where the door reads it. On a 64-bit build the two pointers
    // fill bytes 0 to 15, `flags` 16 to 19, `forced` 20, padding follows to 23, `instance` takes
    // 24 to 31 and `parent` starts at 32. Reordering or retyping one of them moves the parent.
    char *header = nullptr;
    int flags = 0;
    bool forced = false;
    void *instance = nullptr;
    // The link the door climbs from an opening towards its player; null ends the climb.
    const FakeObject *parent = nullptr;
};

// Asks the engine for the address it holds, so that a test sees how the wrapper understood a
// source rather than what it was given. Empty when no media was made.
QString mediaMrl(const TPasLibVlcMedia &media)
{
    if (!media.MD())
        return {};
    char *text = libvlc_media_get_mrl(media.MD());
    const QString mrl = QString::fromUtf8(text);
    // The engine allocated the text, so it goes back through the engine's own function, and not
    // before the QString has copied it.
    libvlc_free(text);
    return mrl;
}

// A name of letters alone, different for every n: the digest takes numbers for the same message.
QByteArray letters(int n)
{
    QByteArray name;
    // The body runs before the test, so that 0 gives a letter too and not an empty name.
    do {
        // Base 26 with the lowest digit first: 0 gives "a", 25 gives "z", 26 gives "ab" and 27
        // gives "bb".
        name += char('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return name;
}

} // namespace

// The slots share one process, and with it the door's state: media left alive by one test would
// widen what the door admits in the next, so each test lets its media go before it returns.
class TestEngineWrappers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionsSkipEmptyAndRepeated()
    {
        TPasLibVlc vlc;
        vlc.AddOption(QStringLiteral("--quiet"));
        vlc.AddOption(QString());
        vlc.AddOption(QStringLiteral("--vout=dummy"));
        vlc.AddOption(QStringLiteral("--quiet"));
        // The first --quiet keeps its place and the later one is dropped. The standard arguments
        // are not part of this list.
        QCOMPARE(vlc.Options(), QStringList({QStringLiteral("--quiet"), QStringLiteral("--vout=dummy")}));
    }

    void handleStartsOnceAndIsKept()
    {
        TPasLibVlc vlc;
        // An option that repeats a standard argument is left out rather than passed twice.
        vlc.AddOption(TPasLibVlc::standardArguments().constFirst());
        // The engine is created by this call and not by the constructor, so options have to be
        // added before it.
        libvlc_instance_t *first = vlc.Handle();
        QVERIFY(first);
        QCOMPARE(vlc.Handle(), first);
    }

    void handleIsNullWhenTheEngineCannotStart()
    {
        TPasLibVlc vlc;
        vlc.AddOption(QStringLiteral("--an-option-the-engine-does-not-know"));
        QCOMPARE(vlc.Handle(), nullptr);
        // Asked a second time, a failed start still gives null, so callers may test Handle() at
        // any point.
        QCOMPARE(vlc.Handle(), nullptr);

        // An engine that did not start and no engine at all end alike, in a null MD(), so code
        // that uses a medium has one thing to check.
        const TPasLibVlcMedia media(&vlc, quorin::test::fixture(QStringLiteral("video.mp4")));
        QCOMPARE(media.MD(), nullptr);
        const TPasLibVlcMedia noEngine(nullptr, quorin::test::fixture(QStringLiteral("video.mp4")));
        QCOMPARE(noEngine.MD(), nullptr);
    }

    void mediaKind_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expectedMrl");

        const QString video = quorin::test::fixture(QStringLiteral("video.mp4"));
        // Fully encoded, because the engine gives its address with reserved characters escaped; a
        // fixture folder with a blank in its path would not match otherwise.
        QTest::newRow("existing file is a path") << video << QUrl::fromLocalFile(video).toString(QUrl::FullyEncoded);
        QTest::newRow("address is a location") << QStringLiteral("http://127.0.0.1:9/x.mp4")
                                               << QStringLiteral("http://127.0.0.1:9/x.mp4");
        // The file's absence must not turn a path into an address: the engine still gets a proper
        // file address and can report the missing file itself.
        QTest::newRow("missing file is a path") << QStringLiteral("/no/such/file.mp4")
                                                << QStringLiteral("file:///no/such/file.mp4");
        QTest::newRow("a folder is a path") << QStringLiteral(QUORIN_FIXTURE_DIR)
                                            << QUrl::fromLocalFile(QStringLiteral(QUORIN_FIXTURE_DIR)).toString();
        // Already an address, so it has to come back unchanged, though it names the same missing
        // file as the path above.
        QTest::newRow("file address is a location") << QStringLiteral("file:///no/such/file.mp4")
                                                    << QStringLiteral("file:///no/such/file.mp4");
    }

    void mediaKind()
    {
        QFETCH(QString, source);
        QFETCH(QString, expectedMrl);
        TPasLibVlc vlc;
        const TPasLibVlcMedia media(&vlc, source);
        QVERIFY(media.MD());
        QCOMPARE(mediaMrl(media), expectedMrl);
    }

    // The engine's loader reaches the door in a program that links the engine, and what the engine
    // may open by itself is http(s) and the kinds of the media held, for as long as they are held.
    void doorAdmitsWhatTheMediaHeldNeed_data()
    {
        // The sources in `held` are made into media that live while the door is asked;
        // `capability` and `name` are what the engine's loader would ask for.
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QString>("capability");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("admitted");
        const QString video = quorin::test::fixture(QStringLiteral("video.mp4"));
        const QStringList web {QStringLiteral("http://127.0.0.1:9/x.mp4")};
        QTest::newRow("http with nothing held") << QStringList() << "access" << "http" << true;
        QTest::newRow("HTTPS in capitals") << QStringList() << "access" << "HTTPS" << true;
        QTest::newRow("fd with nothing held") << QStringList() << "access" << "fd" << false;
        // Holding an http source opens nothing beyond http(s), so a server cannot lead the engine
        // on to local files, descriptors or other protocols.
        QTest::newRow("a redirect to a file from http") << web << "access" << "file" << false;
        QTest::newRow("a redirect to fd from http") << web << "access" << "fd" << false;
        QTest::newRow("a redirect to udp from http") << web << "access" << "udp" << false;
        QTest::newRow("a capture by an access demuxer") << web << "access_demux" << "pulse" << false;
        QTest::newRow("a nameless access") << web << "access" << "" << false;
        QTest::newRow("a local file's own access") << QStringList {video} << "access" << "file" << true;
        QTest::newRow("a path without a file") << QStringList {QStringLiteral("/no/such.mp4")} << "access" << "file" << true;
        // The source says "udp" and the loader asks for "UDP": kinds are compared without regard
        // to case.
        QTest::newRow("a person's udp source") << QStringList {QStringLiteral("udp://@:1234")} << "access" << "UDP" << true;
        // The door judges access capabilities; a decoder passes although no held source has a kind
        // of that name.
        QTest::newRow("a decoder, whatever is held") << web << "video decoder" << "avcodec" << true;
    }

    void doorAdmitsWhatTheMediaHeldNeed()
    {
        QFETCH(QStringList, held);
        QFETCH(QString, capability);
        QFETCH(QString, name);
        QFETCH(bool, admitted);
        // Without these two, the rows would only test admits() as a plain function, and say
        // nothing about whether the engine's own calls arrive there.
        QVERIFY(quorin::EngineDoor::isInPlace());
        QVERIFY(quorin::EngineDoor::answersEngineFolders());
        TPasLibVlc vlc;
        {
            // The media live in this inner block, so their hold on the door ends at its brace,
            // while `vlc`, declared outside, outlives them.
            std::vector<std::unique_ptr<const TPasLibVlcMedia>> media;
            for (const QString &source : std::as_const(held))
                media.push_back(std::make_unique<const TPasLibVlcMedia>(&vlc, source));
            const unsigned long long refusals = quorin::EngineDoor::refusals();
            QCOMPARE(quorin::EngineDoor::admits(capability.toStdString(), name.toStdString()), admitted);
            // An admitted opening leaves the count alone and a refused one adds exactly 1. The
            // count is read before admits() is called, since that call is what moves it.
            QCOMPARE(quorin::EngineDoor::refusals(), refusals + (admitted ? 0 : 1));
        }
        // Let go, the media's kinds are closed again (http(s) stays open).
        if (name.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 && name.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
            && capability.startsWith(QLatin1String("access")))
            QVERIFY(!quorin::EngineDoor::admits(capability.toStdString(), name.toStdString()));
    }

    // A terminal start says each of the engine's messages once, then how often it came.
    void digestSaysEachMessageOnce_data()
    {
        // `printed` is what take() returns over all the lines, joined; `rest` is what rest() gives
        // afterwards.
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QByteArray>("printed");
        QTest::addColumn<QByteArray>("rest");
        QByteArrayList twelve;
        for (int i = 0; i < 12; ++i)
            twelve << "alsa audio output error: cannot open ALSA device";
        // The 1st is printed as it came, the 2nd to 9th give nothing, the 10th gives the count,
        // and the 11th and 12th show only in the total of 12 from rest().
        QTest::newRow("a repeat, counted at its 10th time") << twelve
            << QByteArray("alsa audio output error: cannot open ALSA device\n"
                          "alsa audio output error: cannot open ALSA device (seen 10 times)\n")
            << QByteArray("alsa audio output error: cannot open ALSA device (seen 12 times in all)\n");
        // Messages that differ in their digits count as one, and the first wording, with its 48,
        // stands for all three.
        QTest::newRow("numbers alone differ")
            << QByteArrayList {"late by 48 ms", "late by 152 ms", "late by 7 ms"} << QByteArray("late by 48 ms\n")
            << QByteArray("late by 48 ms (seen 3 times in all)\n");
        // The totals follow the order of first appearance, not of size or alphabet; "c" came once
        // and so has no total.
        QTest::newRow("distinct messages, in their order")
            << QByteArrayList {"b", "a", "b", "c", "a", "b"} << QByteArray("b\na\nc\n")
            << QByteArray("b (seen 3 times in all)\na (seen 2 times in all)\n");
        QTest::newRow("nothing repeated, nothing more") << QByteArrayList {"x", "y"} << QByteArray("x\ny\n") << QByteArray();
        // The message keeps its line break when first printed, but the total joins it with a blank
        // so that it stays on one line.
        QTest::newRow("a multi-line message") << QByteArrayList {"could not be used:\nNo such file.", "could not be used:\nNo such file."}
                                              << QByteArray("could not be used:\nNo such file.\n")
                                              << QByteArray("could not be used: No such file. (seen 2 times in all)\n");
    }

    void digestSaysEachMessageOnce()
    {
        QFETCH(QByteArrayList, lines);
        QFETCH(QByteArray, printed);
        QFETCH(QByteArray, rest);
        quorin::EngineLogDigest digest;
        QByteArray out;
        for (const QByteArray &line : std::as_const(lines))
            out += digest.take(line);
        QCOMPARE(out, printed);
        QCOMPARE(digest.rest(), rest);
        QCOMPARE(digest.rest(), QByteArray()); // said once
    }

    // However many different things the engine says, the digest keeps a bounded number and says so.
    void digestIsBounded()
    {
        quorin::EngineLogDigest digest;
        QByteArray out;
        for (int i = 0; i < quorin::EngineLogDigest::mostMessages + 100; ++i)
            out += digest.take("message " + letters(i));
        // The first mostMessages messages take a line each, the next one yields the notice that
        // the rest is left out, and the other 99 yield nothing.
        QCOMPARE(out.count('\n'), quorin::EngineLogDigest::mostMessages + 1);
        QVERIFY(out.endsWith("the rest is left out (VLC_VERBOSE=0 shows all it says)\n"));
    }

    // The engine logs from many threads at once: every repeat is counted, each count said once.
    void digestCountsAcrossThreads()
    {
        quorin::EngineLogDigest digest;
        // Each thread writes to its own element, so the digest is the only thing they share. The
        // vector has its full size before the first thread starts, which keeps the references to
        // its elements valid.
        std::vector<QByteArray> outs(4);
        std::vector<std::thread> threads;
        for (QByteArray &out : outs) {
            threads.emplace_back([&digest, &out] {
                for (int i = 0; i < 1000; ++i)
                    out += digest.take("main decoder error: failed to create audio output");
            });
        }
        // Joined before the outputs are read: until then a thread may still be appending to its
        // own.
        for (std::thread &thread : threads)
            thread.join();
        QByteArray all;
        for (const QByteArray &out : outs)
            all += out;
        // The line break in the searched text matters: it matches the plain first line alone, as
        // the counted lines go on with " (seen".
        QCOMPARE(all.count("failed to create audio output\n"), 1);
        for (const char *count : {"(seen 10 times)", "(seen 100 times)", "(seen 1000 times)"})
            QCOMPARE(all.count(count), 1);
        // Four threads of 1000 make 4000 calls, which pass 10, 100 and 1000: three counts and the
        // first line. The full 4000 is told by rest() alone.
        QCOMPARE(all.count('\n'), 4);
        QCOMPARE(digest.rest(), QByteArray("main decoder error: failed to create audio output (seen 4000 times in all)\n"));
    }

    // On an engine whose core binds its own calls (simulated by an rtld-audit library), the proof
    // at the first start finds the door not reached, says so once, and only local files that a
    // person opened are given to the engine: a local film plays; an address, a shortcut's file, a
    // playlist and a saved stream list are refused with the reason, and the address is never asked.
    void anEngineThatBindsItsOwnCallsIsGivenOnlyLocalFiles()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The dynamic linker reads LD_AUDIT when a program starts, so the simulated engine needs a
        // new process and cannot be switched on in this one.
        environment.insert(QStringLiteral("LD_AUDIT"), QStringLiteral(QUORIN_BOUND_CORE_AUDIT));
        environment.insert(QStringLiteral("QUORIN_TEST_UNDER_BOUND_CORE"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // The same executable, with a function's name as its argument: Qt Test then runs that
        // function and no other.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("underABoundCore")});
        QVERIFY(child.waitForFinished(120000));
        const QByteArray out = child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, (out + err).constData());
        // A skipped test also exits with 0, so the exit code alone would not show that the
        // function ran.
        QVERIFY2(out.contains("PASS   : TestEngineWrappers::underABoundCore()"), out.constData());
        // Exactly one, although the child asks the guard several times and plays several sources:
        // the notice is said once per process.
        QCOMPARE(err.count("this engine's core opens what a source leads it to without passing quorin's guard"), 1);
        QCOMPARE(err.count("this engine's core chooses its cache folder without asking quorin"), 1);
    }

    // Run by the test above, in a process of its own under the simulated engine.
    void underABoundCore()
    {
        if (qEnvironmentVariableIsEmpty("QUORIN_TEST_UNDER_BOUND_CORE"))
            QSKIP("run under a simulated engine by anEngineThatBindsItsOwnCallsIsGivenOnlyLocalFiles");
        // The reverse of what the door tests require in an ordinary run; if either were true here,
        // the simulation would not have taken hold and the refusals below would prove nothing.
        QVERIFY(!quorin::EngineDoor::isInPlace());
        QVERIFY(!quorin::EngineDoor::answersEngineFolders());
        quorin::test::LoopbackHttpServer server;
        // A redirect that leads to an endless device. It must never be served, which the request
        // count below confirms.
        server.redirect(QStringLiteral("/zero.mp4"), "file:///dev/zero");
        QTemporaryDir dir;
        // Named like a film but holding a playlist, so that a guard going by the name alone would
        // let it through.
        const QString list = dir.filePath(QStringLiteral("film.mp4"));
        QFile saved(list);
        QVERIFY(saved.open(QIODevice::WriteOnly) && saved.write("#EXTM3U\n/dev/zero\n") > 0);
        // Closed first, so that the guard reads the written bytes and not an empty file still
        // waiting in a buffer.
        saved.close();
        const QString video = quorin::test::fixture(QStringLiteral("video.mp4"));
        const QString unguarded = QStringLiteral(
            "this engine opens what a source leads it to without quorin's guard, so only local files you open are played");
        using quorin::SourceOrigin;
        QCOMPARE(quorin::PlayerSourceGuard::refusal(server.url(QStringLiteral("/zero.mp4")), SourceOrigin::Person), unguarded);
        // The same film is refused here and accepted as a file address below: what differs is who
        // asked for it, not the file. An empty refusal means that the source may be played.
        QCOMPARE(quorin::PlayerSourceGuard::refusal(video, SourceOrigin::Outside), unguarded);
        QCOMPARE(quorin::PlayerSourceGuard::refusal(list, SourceOrigin::Person), unguarded);
        QCOMPARE(quorin::PlayerSourceGuard::refusal(QUrl::fromLocalFile(video).toString(), SourceOrigin::Person), QString());

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *player = new TFmxPasLibVlcPlayer(&window);
        layout->addWidget(player);
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        player->Play(video);
        // The film has to be playing before the refused address is given; otherwise the wait for
        // !IsPlay() below would be met at once and show nothing.
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        player->Play(server.url(QStringLiteral("/zero.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(!player->IsPlay(), quorin::test::engineWaitMs);
        // Zero, not one: the refusal comes before any connection, not after the redirect has been
        // seen.
        QCOMPARE(server.requestCount(), 0);
        QVERIFY(!quorin::test::processHolds(QStringLiteral("/dev/zero")));

        // The engine's tag reader is known by itself: a song whose tag nests without end plays
        // with its tags unread, rather than taking the stack with it.
        QFile sound(quorin::test::fixture(QStringLiteral("tags-none.mp3")));
        QVERIFY(sound.open(QIODevice::ReadOnly));
        const quorin::test::Id3v2 v4(4);
        const QString deep = dir.filePath(QStringLiteral("deep.mp3"));
        QFile song(deep);
        // The tag stands before the sound, where an ID3v2 tag is looked for, with a title under
        // 20000 levels of nesting. The sound after it is intact, so the song can play once the tag
        // is passed over.
        const QByteArray bytes = v4.tag(v4.nested(20000, v4.title("Deep"))) + sound.readAll();
        QVERIFY(song.open(QIODevice::WriteOnly) && song.write(bytes) == bytes.size());
        song.close();
        const unsigned long long tagRefusals = quorin::EngineDoor::tagRefusals();
        player->Play(deep);
        // A position beyond 0 shows that the sound moves on, which the playing state alone would
        // not.
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);
        // Asks for growth and not for exactly one more, so the test does not depend on how often
        // the engine tries the tag.
        QVERIFY(quorin::EngineDoor::tagRefusals() > tagRefusals);
    }

    // What an opening may load is judged by the player its objects lead up to: that player's
    // source's kind (and a subtitle file's, once added), counted for that player alone; an opening
    // of no player is judged by what the process holds.
    void eachOpeningIsJudgedByItsPlayersSource_data()
    {
        // `source` is what the player under test was given, `subtitle` whether a subtitle file was
        // added to it, and `name` the access that an opening below it asks for.
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("subtitle");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("a local film's segment") << "/films/a.m3u8" << false << "file" << true;
        QTest::newRow("a local film's udp segment") << "/films/a.m3u8" << false << "udp" << false;
        QTest::newRow("an http film's redirect to a file") << "http://127.0.0.1:9/a.mp4" << false << "file" << false;
        // Adding a subtitle file opens "file" beside the source's own kind. The next row shows
        // that it opens nothing more: fd stays closed.
        QTest::newRow("an http film's subtitle file") << "http://127.0.0.1:9/a.mp4" << true << "file" << true;
        QTest::newRow("an http film's redirect to fd") << "http://127.0.0.1:9/a.mp4" << true << "FD" << false;
        QTest::newRow("a person's udp source") << "udp://@:1234" << false << "udp" << true;
        QTest::newRow("https, whatever the source") << "udp://@:1234" << false << "https" << true;
    }

    void eachOpeningIsJudgedByItsPlayersSource()
    {
        QFETCH(QString, source);
        QFETCH(bool, subtitle);
        QFETCH(QString, name);
        QFETCH(bool, admitted);
        FakeObject player {"generic"};
        FakeObject other {"generic"};
        // The chain is built from the top, as each object points at one declared before it. The
        // door goes from `segment` through `demux` and `input` to `player`.
        const FakeObject input {"input", nullptr, 0, false, nullptr, &player};
        const FakeObject demux {"demux", nullptr, 0, false, nullptr, &input};
        const FakeObject segment {"stream", nullptr, 0, false, nullptr, &demux};
        quorin::PlayerDoor door(&player);
        // A second player, admitted to files, lives at the same time: its admission must not help
        // the first one, nor the first one's refusals count against it.
        quorin::PlayerDoor otherDoor(&other);
        // doorKind() reduces the source to the kind of access it needs, so that "/films/a.m3u8"
        // opens "file" for this player.
        door.admitSource(TPasLibVlcMedia::doorKind(source));
        otherDoor.admitSource("file");
        if (subtitle)
            door.admitSubtitleFile();
        const unsigned long long processRefusals = quorin::EngineDoor::refusals();
        // The object passed last is where the climb to a player begins.
        QCOMPARE(quorin::EngineDoor::admits("access", name.toStdString(), &segment), admitted);
        const bool refused = !admitted;
        QCOMPARE(door.refusals(), refused ? 1ULL : 0ULL);
        // The refused name is kept in lower case, so the row that asks for "FD" reads back "fd".
        if (refused)
            QCOMPARE(QString::fromStdString(door.lastRefused()), name.toLower());
        QCOMPARE(otherDoor.refusals(), 0ULL);
        // A refusal charged to a player is not counted for the process as well.
        QCOMPARE(quorin::EngineDoor::refusals(), processRefusals);
        // An opening that leads to no player is the process's: it holds no file here.
        const FakeObject orphan {"stream", nullptr, 0, false, nullptr, nullptr};
        // Refused although the other player may open files at this moment: what a player is
        // admitted to is not lent to openings outside it.
        QVERIFY(!quorin::EngineDoor::admits("access", "file", &orphan));
        QCOMPARE(quorin::EngineDoor::refusals(), processRefusals + 1);
    }

    // An http answer as the engine's log quotes it: whether the server lets the engine read from
    // any byte, or sends the file only from its start.
    void httpAnswerAllowsRanges_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("ranges");
        QTest::newRow("206") << QByteArray("HTTP/1.1 206 Partial Content\nContent-Range: bytes 0-9/10\n") << true;
        // The range asked for lay outside the file, but the status shows that the server does
        // handle ranges.
        QTest::newRow("416") << QByteArray("HTTP/1.1 416 Range Not Satisfiable\n") << true;
        // Header names and units are matched without regard to case, extra blanks are skipped, and
        // lines may end in CR LF.
        QTest::newRow("200 with Accept-Ranges") << QByteArray("HTTP/1.1 200 OK\r\naccept-ranges:  Bytes\r\n") << true;
        QTest::newRow("200 with units listed") << QByteArray("HTTP/1.1 200 OK\nAccept-Ranges: none, bytes\n") << true;
        QTest::newRow("a plain 200") << QByteArray("HTTP/1.0 200 OK\nServer: SimpleHTTP/0.6\nContent-Length: 5\n") << false;
        QTest::newRow("200 with Accept-Ranges: none") << QByteArray("HTTP/1.1 200 OK\nAccept-Ranges: none\n") << false;
        // The name counts only at the start of a header line, not inside another header's value.
        QTest::newRow("a header that only names it") << QByteArray("HTTP/1.1 200 OK\nX-Note: Accept-Ranges: bytes\n") << false;
        // Likewise 206 counts only as the status in the first line.
        QTest::newRow("206 in a header") << QByteArray("HTTP/1.1 200 OK\nX-Code: 206\n") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }

    void httpAnswerAllowsRanges()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, ranges);
        QCOMPARE(quorin::httpAnswerAllowsRanges(response), ranges);
    }

    void httpAnswerIsSegmentList_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("list");
        QTest::newRow("HLS") << QByteArray("HTTP/1.1 200 OK\nContent-Type: application/vnd.apple.mpegurl\n") << true;
        // The type is matched without regard to case, under its audio name too.
        QTest::newRow("HLS, old name") << QByteArray("HTTP/1.1 200 OK\ncontent-type: Audio/X-MpegURL\n") << true;
        QTest::newRow("DASH") << QByteArray("HTTP/1.1 200 OK\nContent-Type: application/dash+xml\n") << true;
        QTest::newRow("a film") << QByteArray("HTTP/1.1 200 OK\nContent-Type: video/x-matroska\n") << false;
        // Without a Content-Type the answer is not taken for a list.
        QTest::newRow("no type") << QByteArray("HTTP/1.0 200 OK\nContent-Length: 5\n") << false;
    }

    void httpAnswerIsSegmentList()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, list);
        QCOMPARE(quorin::httpAnswerIsSegmentList(response), list);
    }

    void pathWithUnicodeAndBlanks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ton été #1.mp4"));
        QVERIFY(QFile::copy(quorin::test::fixture(QStringLiteral("video.mp4")), path));
        TPasLibVlc vlc;
        const TPasLibVlcMedia media(&vlc, path);
        // In an address "#" starts a fragment. Left unescaped, it would cut the path off after
        // "ton été ", so the way back to the full path shows that the blank, the accents and the
        // "#" were all encoded.
        QCOMPARE(QUrl(mediaMrl(media)).toLocalFile(), path);
    }
};

QUORIN_TEST_MAIN(TestEngineWrappers)
#include "tst_enginewrappers.moc"
