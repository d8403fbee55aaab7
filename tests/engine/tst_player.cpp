#include "engine/FmxPasLibVlcPlayer.h"
#include "LoopbackHttpServer.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <functional>
#include <memory>

#include <sys/stat.h>

using quorin::test::fixture;
using quorin::test::readFixture;

namespace {

// Counts the control's reports as they arrive, and those that arrive elsewhere than on the main
// thread: the engine reports on threads of its own (a stop on the caller's), and the control hands
// every report to the main thread itself.
struct EventLog {
    // Atomic because the slots run on whichever thread emits. An end goes to `resolveEnd` when the
    // signal carries true and to `end` when it carries false, so a single end raises just one of
    // the two.
    std::atomic<int> opening{0}, length{0}, end{0}, resolveEnd{0}, playing{0}, paused{0}, stopped{0};
    std::atomic<int> offMainThread{0};

    // Must run before the first Play, or the counts would miss the opening. The slots keep a
    // pointer to this log, so it has to stay at its address while the player can emit.
    void attach(TFmxPasLibVlcPlayer *player)
    {
        // Holds nothing but `this`, so the slots below can take a copy of it that outlives
        // attach().
        auto note = [this](std::atomic<int> &counter) {
            ++counter;
            if (QThread::currentThread() != qApp->thread())
                ++offMainThread;
        };
        // Direct, so that the slot runs on the emitting thread. With the default connection type,
        // a signal emitted on another thread would be queued to the player's own thread, and
        // `offMainThread` would stay 0 whatever the control did.
        QObject::connect(player, &TFmxPasLibVlcPlayer::mediaPlayerOpening, player, [=, this] { note(opening); },
                         Qt::DirectConnection);
        QObject::connect(player, &TFmxPasLibVlcPlayer::mediaPlayerLengthChanged, player,
                         [=, this](qint64) { note(length); }, Qt::DirectConnection);
        QObject::connect(player, &TFmxPasLibVlcPlayer::mediaPlayerEndReached, player,
                         [=, this](bool resolved) { note(resolved ? resolveEnd : end); }, Qt::DirectConnection);
        QObject::connect(player, &TFmxPasLibVlcPlayer::mediaPlayerPlaying, player, [=, this] { note(playing); },
                         Qt::DirectConnection);
        QObject::connect(player, &TFmxPasLibVlcPlayer::mediaPlayerPaused, player, [=, this] { note(paused); },
                         Qt::DirectConnection);
        QObject::connect(player, &TFmxPasLibVlcPlayer::mediaPlayerStopped, player, [=, this] { note(stopped); },
                         Qt::DirectConnection);
    }
};

// The control in a shown top-level window, as the program embeds it.
struct PlayerWindow {
    QWidget window;
    // Owned by `window` through Qt's parent link and deleted along with it; it must not be deleted
    // separately.
    TFmxPasLibVlcPlayer *player = nullptr;
    EventLog events;

    PlayerWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        player = new TFmxPasLibVlcPlayer(&window);
        layout->addWidget(player);
        window.resize(320, 240);
        events.attach(player);
    }

    // Returns false if the window is not exposed in time. Callers wrap it in QVERIFY, which ends
    // only the function it stands in, so the check belongs in the test itself.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// Waits for the engine to reach `state` without handling any event: the control's reports of it stay
// queued until the test lets them through.
bool reachesStateWithoutEvents(TFmxPasLibVlcPlayer *player, TFmxPasLibVlcPlayerState state)
{
    QElapsedTimer clock;
    clock.start();
    // QTRY_VERIFY would not do here, because it handles events between its tries and would deliver
    // the very report that has to wait. msleep blocks the main thread, while the engine goes on
    // working on its own threads.
    while (player->GetState() != state && clock.elapsed() < quorin::test::engineWaitMs)
        QThread::msleep(5);
    // Asks once more, so a state reached during the last sleep still counts; a timeout gives
    // false.
    return player->GetState() == state;
}

// Waits until `done`, looking all the while at what the process holds: empty when it came without
// the process ever holding one of `paths` or a second descriptor of `socket`, else what it held.
QString waitHoldingNone(const std::function<bool()> &done, const QStringList &paths, int socket)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < quorin::test::engineWaitMs) {
        for (const QString &path : paths) {
            if (quorin::test::processHolds(path))
                return path;
        }
        if (socket >= 0 && quorin::test::descriptorsOfSameObject(socket) != 1)
            return QStringLiteral("a copy of descriptor %1").arg(socket);
        if (done())
            return {};
        QTest::qWait(5);
    }
    return QStringLiteral("(still waiting)");
}

} // namespace

class TestPlayer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playsVideoAndReportsEachEventOnce()
    {
        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        QVERIFY(quorin::test::screenColours(p).litFraction < 0.02); // black before any frame

        p->Play(fixture(QStringLiteral("video.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(p->GetVideoPosInMs() > 500, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(p).litFraction > 0.6, quorin::test::engineWaitMs);
        QVERIFY(quorin::test::screenColours(p).distinctHues >= 3);
        QVERIFY(qAbs(p->GetVideoLenInMs() - 6000) < 200);
        QCOMPARE(p->GetVideoLenStr(QStringLiteral("hh:mm:ss")), QStringLiteral("00:00:06"));
        QCOMPARE(w.events.opening.load(), 1);
        QCOMPARE(w.events.playing.load(), 1);
        QVERIFY(w.events.length.load() >= 1);

        p->Pause();
        QTRY_VERIFY(p->IsPause());
        QTRY_COMPARE(w.events.paused.load(), 1);
        const qint64 pausedAt = p->GetVideoPosInMs();
        QTest::qWait(300); // the time a user leaves it paused: the pause itself is what is tested
        QCOMPARE(p->GetVideoPosInMs(), pausedAt);

        p->Resume();
        QTRY_VERIFY(p->IsPlay());
        QTRY_COMPARE(w.events.playing.load(), 2);

        p->Stop(1000);
        QVERIFY(!p->IsPlay());
        QTRY_COMPARE(w.events.stopped.load(), 1);

        p->Play(fixture(QStringLiteral("video.mp4")));
        QTRY_VERIFY(p->IsPlay());
        p->SetVideoPosInPercent(90);
        QTRY_VERIFY_WITH_TIMEOUT(p->GetState() == plvPlayer_Ended, quorin::test::engineWaitMs);
        QTRY_COMPARE(w.events.end.load(), 1);
        QCOMPARE(w.events.resolveEnd.load(), 0);
        QCOMPARE(w.events.opening.load(), 2);
        QCOMPARE(w.events.paused.load(), 1);
        QCOMPARE(w.events.offMainThread.load(), 0);
    }

    // The engine's report of an end reaches the window after the window may already have asked for
    // the next film (the folder's next file, a playlist's entry found by polling). That late end is
    // not the new film's: it must not stop or repeat it.
    void anEndThatArrivesAfterTheNextFilmStartedLetsItPlay()
    {
        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        p->Play(fixture(QStringLiteral("video.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        p->SetVideoPosInPercent(90);
        // No event is handled from here on until the next film is asked for: the end's report waits.
        QVERIFY(reachesStateWithoutEvents(p, plvPlayer_Ended));
        // Proves that the end is still queued; had it been delivered already, the rest would not
        // test a late end.
        QCOMPARE(w.events.end.load() + w.events.resolveEnd.load(), 0);
        p->Play(fixture(QStringLiteral("audio.m4a")));

        // The old film's end is still delivered, but marked as resolved: `resolveEnd` becomes 1
        // and `end` stays 0, so a listener that repeats or advances on a plain end does nothing.
        QTRY_VERIFY_WITH_TIMEOUT(w.events.resolveEnd.load() == 1, quorin::test::engineWaitMs);
        QCOMPARE(w.events.end.load(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        // Playing alone could also mean that the video was started again; the engine's current
        // address shows that it is the audio file.
        QCOMPARE(quorin::test::currentMrl(p->PlayerHandle()), QUrl::fromLocalFile(fixture(QStringLiteral("audio.m4a"))).toString());
    }

    // Likewise the report that a film plays can arrive after the window has asked for a file that
    // will not play: that file has not played, so a repeat does not reopen it without end.
    void aLatePlayingReportIsNotTheNextFilms()
    {
        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        p->Play(fixture(QStringLiteral("video.mp4")));
        QVERIFY(reachesStateWithoutEvents(p, plvPlayer_Playing));
        // The engine already plays, yet nothing has been delivered: the report is waiting in the
        // queue, as the test needs.
        QCOMPARE(w.events.playing.load(), 0);
        p->Play(fixture(QStringLiteral("empty.mp4")));

        // The video's playing report arrives only now, after the empty file was asked for. It is
        // still counted, but must not mark the empty file as played.
        QTRY_VERIFY_WITH_TIMEOUT(w.events.playing.load() == 1, quorin::test::engineWaitMs);
        // Either state will do, as the engine may finish with a file without content in both ways.
        QTRY_VERIFY_WITH_TIMEOUT(p->GetState() == plvPlayer_Ended || p->GetState() == plvPlayer_Error,
            quorin::test::engineWaitMs);
        QTest::qWait(200); // the engine's last reports of the file
        QVERIFY(!p->HasPlayedSinceStart());
    }

    // Before the first Play there is no engine player. Commands must not create one, and getters
    // give fixed answers: zero for position and length, and -1 for the rate, which no real
    // percentage can be mistaken for.
    void controlThatHasNotPlayedIgnoresCommands()
    {
        PlayerWindow w;
        TFmxPasLibVlcPlayer *p = w.player;
        p->Pause();
        p->Resume();
        p->Stop(1000);
        p->SetVideoPosInMs(1000);
        p->SetVideoPosInPercent(50);
        p->SetPlayRate(200);
        p->SetAudioVolume(50);
        p->EventsEnable();
        p->EventsDisable();
        QCOMPARE(p->PlayerHandle(), nullptr);
        QCOMPARE(p->GetState(), plvPlayer_NothingSpecial);
        QVERIFY(!p->IsPlay());
        QVERIFY(!p->IsPause());
        QCOMPARE(p->GetVideoPosInMs(), qint64(0));
        QCOMPARE(p->GetVideoLenInMs(), qint64(0));
        QCOMPARE(p->GetVideoPosInPercent(), 0.0f);
        QCOMPARE(p->GetPlayRate(), -1);
        QCOMPARE(p->GetVideoPosStr(QStringLiteral("hh:mm:ss")), QStringLiteral("00:00:00"));
    }

    void stopActsOnlyOnAPlayingPlayer()
    {
        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        p->Play(fixture(QStringLiteral("video.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        p->Pause();
        QTRY_VERIFY(p->IsPause());
        p->Stop(1000);
        QVERIFY(p->IsPause());

        // The engine reports in order: a stop it had taken would be reported before this play.
        p->Resume();
        QTRY_VERIFY(p->IsPlay());
        QCOMPARE(w.events.stopped.load(), 0);
        p->Stop(1000);
        QVERIFY(!p->IsPlay()); // returns only once the player no longer plays
    }

    void replacingPlayingMediaKeepsLaterCommandsForTheNewOne()
    {
        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        p->Play(fixture(QStringLiteral("video.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);

        // Asked for while the playing video may still be going down: they are for the new media.
        const QString tenths = fixture(QStringLiteral("tenths.mp4"));
        p->Play(tenths);
        // Play has returned, but neither the old video nor the new one counts as playing, so the
        // two commands below come before the new media runs and have to be kept for it.
        QVERIFY(!p->IsPlay());
        p->SetPlayRate(200);
        p->SetVideoPosInPercent(50);
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QCOMPARE(quorin::test::currentMrl(p->PlayerHandle()), QUrl::fromLocalFile(tenths).toString());
        // The fixture lasts 10 s, and its keyframe for the 5 s mark lies at 4.5 s. A jump to 50
        // percent that lands on that keyframe reads 45, hence the lower bound.
        QTRY_VERIFY_WITH_TIMEOUT(p->GetVideoPosInPercent() >= 45.0f, quorin::test::engineWaitMs);
        QCOMPARE(p->GetPlayRate(), 200);
        QCOMPARE(w.events.opening.load(), 2);
    }

    // Rates are percentages, 100 being normal speed. 0 and 1001 are ignored rather than clamped:
    // the rate stays at 200 instead of moving to the nearest limit.
    void rateReachesTheEngineWithinItsRange()
    {
        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        p->Play(fixture(QStringLiteral("video.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QCOMPARE(p->GetPlayRate(), 100);
        p->SetPlayRate(200);
        QCOMPARE(p->GetPlayRate(), 200);
        p->SetPlayRate(0);
        p->SetPlayRate(1001);
        QCOMPARE(p->GetPlayRate(), 200);
        p->SetPlayRate(50);
        QCOMPARE(p->GetPlayRate(), 50);
    }

    // Whether the media can seek, as the engine and the server say: a seek of one that cannot is
    // dropped (no seek asked of the engine), and the next media starts seekable again.
    void seekingFollowsWhatTheSourceAllows_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("ranges");
        QTest::addColumn<bool>("seekable");
        QTest::newRow("MPEG-TS, no byte ranges") << QStringLiteral("tenths.ts") << false << false;
        QTest::newRow("MP4, byte ranges") << QStringLiteral("video30s.mp4") << true << true;
    }

    void seekingFollowsWhatTheSourceAllows()
    {
        QFETCH(QString, file);
        QFETCH(bool, ranges);
        QFETCH(bool, seekable);
        quorin::test::LoopbackHttpServer server;
        if (ranges)
            server.serveWithRanges(QStringLiteral("/media"), readFixture(file), "application/octet-stream");
        else
            server.serve(QStringLiteral("/media"), readFixture(file), "application/octet-stream");
        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        QSignalSpy changes(p, &TFmxPasLibVlcPlayer::seekableChanged);
        QSignalSpy seeks(p, &TFmxPasLibVlcPlayer::seekRequested);
        p->Play(server.url(QStringLiteral("/media")));
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && p->GetVideoPosInMs() > 500, quorin::test::engineWaitMs);
        if (seekable) {
            QVERIFY(!p->CannotSeek());
            QVERIFY(changes.isEmpty());
            return;
        }
        QTRY_VERIFY(p->CannotSeek());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), false);
        p->SetVideoPosInMs(8000);
        p->SetVideoPosInPercent(80.0f);
        QVERIFY(seeks.isEmpty());
        p->Play(fixture(QStringLiteral("video.mp4")));
        QVERIFY(!p->CannotSeek());
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(1).at(0).toBool(), true);
    }

    void playYoutubeFollowsTheFirstSubItemWithoutBlocking()
    {
        // Declared before the window, so it is destroyed after it and still serves while the
        // player is being taken down.
        quorin::test::LoopbackHttpServer server;
        server.serve(QStringLiteral("/video.mp4"), readFixture(QStringLiteral("video.mp4")), "video/mp4");
        server.serve(QStringLiteral("/audio.m4a"), readFixture(QStringLiteral("audio.m4a")), "audio/mp4");
        server.serve(QStringLiteral("/list.m3u"),
                     "#EXTM3U\n" + server.url(QStringLiteral("/video.mp4")).toUtf8() + "\n"
                         + server.url(QStringLiteral("/audio.m4a")).toUtf8() + "\n",
                     "audio/x-mpegurl");

        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        QSignalSpy followed(p, &TFmxPasLibVlcPlayer::subItemStarted);
        // Declared before the timer whose slot refers to it, so it outlives that timer.
        int ticks = 0;
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, [&ticks] { ++ticks; });
        heartbeat.start(10);

        p->PlayYoutube(server.url(QStringLiteral("/list.m3u")), {}, {}, 1000, 10000);
        QVERIFY(p->IsResolving()); // returned at once; the wait goes on in the event loop
        QTRY_COMPARE_WITH_TIMEOUT(followed.count(), 1, 10000);
        // The 10 ms timer fires only while the event loop runs, so its ticks show that the wait
        // did not block the main thread.
        QVERIFY(ticks >= 2);
        QCOMPARE(followed.at(0).at(0).toString(), server.url(QStringLiteral("/video.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QCOMPARE(quorin::test::currentMrl(p->PlayerHandle()), server.url(QStringLiteral("/video.mp4")));
        // The end of the list itself counts as a resolved end; a listener waiting for the film's
        // end must not hear of it.
        QTRY_COMPARE(w.events.resolveEnd.load(), 1);
        QCOMPARE(w.events.end.load(), 0);
    }

    void aLaterCommandDropsThePendingResolve_data()
    {
        QTest::addColumn<bool>("playAgain");
        QTest::newRow("play") << true;
        QTest::newRow("stop") << false;
    }

    // Either command must cancel the wait at once. The long wait afterwards gives a resolve that
    // was not dropped time to start the list's video, which the spy would record.
    void aLaterCommandDropsThePendingResolve()
    {
        QFETCH(bool, playAgain);
        quorin::test::LoopbackHttpServer server;
        server.serve(QStringLiteral("/video.mp4"), readFixture(QStringLiteral("video.mp4")), "video/mp4");
        server.serve(QStringLiteral("/list.m3u"), "#EXTM3U\n" + server.url(QStringLiteral("/video.mp4")).toUtf8() + "\n",
                     "audio/x-mpegurl");

        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        QSignalSpy followed(p, &TFmxPasLibVlcPlayer::subItemStarted);
        p->PlayYoutube(server.url(QStringLiteral("/list.m3u")), {}, {}, 1000, 10000);
        const QString audio = fixture(QStringLiteral("audio.m4a"));
        if (playAgain)
            p->Play(audio);
        else
            p->Stop(1000);
        QVERIFY(!p->IsResolving());
        QTest::qWait(1500);
        QCOMPARE(followed.count(), 0);
        if (playAgain) {
            QCOMPARE(QUrl(quorin::test::currentMrl(p->PlayerHandle())).toLocalFile(), audio);
            QVERIFY(p->IsPlay());
        } else {
            // Stop does not replace the media, so the engine still holds the list's address and
            // not that of its entry.
            QCOMPARE(quorin::test::currentMrl(p->PlayerHandle()), server.url(QStringLiteral("/list.m3u")));
            QVERIFY(!p->IsPlay());
        }
    }

    // A stream without sub-items plays as it is: nothing is followed, and the address stays the
    // one asked for.
    void ordinaryStreamSimplyPlaysThroughPlayYoutube()
    {
        quorin::test::LoopbackHttpServer server;
        server.serve(QStringLiteral("/video.mp4"), readFixture(QStringLiteral("video.mp4")), "video/mp4");
        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        QSignalSpy followed(p, &TFmxPasLibVlcPlayer::subItemStarted);
        p->PlayYoutube(server.url(QStringLiteral("/video.mp4")), {}, {}, 1000, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(p).litFraction > 0.6, quorin::test::engineWaitMs);
        QCOMPARE(followed.count(), 0);
        QCOMPARE(quorin::test::currentMrl(p->PlayerHandle()), server.url(QStringLiteral("/video.mp4")));
    }

    void engineThatCannotStartMakesEveryCallANoOp()
    {
        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        // Has to come before the first Play. libVLC refuses to start with an option it does not
        // know, so no player comes into being.
        p->Engine().AddOption(QStringLiteral("--an-option-the-engine-does-not-know"));
        p->Play(fixture(QStringLiteral("video.mp4")));
        p->PlayYoutube(QStringLiteral("http://127.0.0.1:9/list.m3u"));
        // Without a player there is nothing to wait for, so the call must not leave a pending
        // resolve behind.
        QVERIFY(!p->IsResolving());
        p->Pause();
        p->Resume();
        p->SetVideoPosInMs(1000);
        p->SetPlayRate(200);
        p->SetAudioVolume(10);
        p->Stop(1000);
        QCOMPARE(p->PlayerHandle(), nullptr);
        QCOMPARE(p->GetState(), plvPlayer_NothingSpecial);
        QCOMPARE(p->GetVideoPosInMs(), qint64(0));
        QCOMPARE(p->GetPlayRate(), -1);
        QVERIFY(quorin::test::screenColours(p).litFraction < 0.02);
    }

    // Two players of the process at once: one plays a local film, the other an address that
    // redirects where an http source may not lead. Each is answered for its own source: the local
    // film admits nothing for the address, and the refusal is the second player's alone.
    void eachPlayerIsAnsweredForItsOwnSource_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("refusal");
        const QString file = QStringLiteral("the address led to a file:// address, which only you may open");
        QTest::newRow("302 to file:///dev/zero") << QByteArray("file:///dev/zero") << "/dev/zero" << file;
        QTest::newRow("302 to file:///dev/urandom") << QByteArray("file:///dev/urandom") << "/dev/urandom" << file;
        QTest::newRow("302 to a local film") << QByteArray("file://" + QFile::encodeName(fixture(QStringLiteral("tenths.mp4"))))
                                             << fixture(QStringLiteral("tenths.mp4")) << file;
        QTest::newRow("302 to fd:// of a listening socket")
            << QByteArray("fd://") << QString() << "the address led to a fd:// address, which only you may open";
    }

    void eachPlayerIsAnsweredForItsOwnSource()
    {
        QFETCH(QByteArray, location);
        QFETCH(QString, held);
        QFETCH(QString, refusal);
        QTcpServer listening;
        QVERIFY(listening.listen(QHostAddress::LocalHost));
        const int socket = int(listening.socketDescriptor());
        if (location == "fd://")
            location += QByteArray::number(socket);
        quorin::test::LoopbackHttpServer server;
        server.redirect(QStringLiteral("/elsewhere.mp4"), location);
        PlayerWindow local;
        PlayerWindow web;
        QVERIFY(local.show() && web.show());
        QSignalSpy localFailed(local.player, &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError);
        QSignalSpy webFailed(web.player, &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError);

        local.player->Play(fixture(QStringLiteral("video.mp4")));
        web.player->Play(server.url(QStringLiteral("/elsewhere.mp4")));
        const QString opened = waitHoldingNone([&] { return !webFailed.isEmpty() && local.player->IsPlay(); },
            held.isEmpty() ? QStringList() : QStringList {held}, socket);
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QCOMPARE(server.requestCount(QStringLiteral("/elsewhere.mp4")), 1);
        QCOMPARE(web.player->DoorRefusal(), refusal);
        QVERIFY(!web.player->IsPlay());
        QVERIFY(local.player->DoorRefusal().isEmpty());
        QVERIFY(localFailed.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(local.player->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);
    }

    // An adaptive stream's list saved on this machine names its segments as its writer chose: they
    // may be http(s) and regular files, never a device, a FIFO or a descriptor of the window's,
    // however the path is spelt. The player holds none of them at any time, and says why it stopped.
    void aLocalStreamListOpensNoDeviceAsASegment_data()
    {
        QTest::addColumn<QString>("segment");
        // Whether the door refuses it; a socket's /proc name the system itself does not open.
        QTest::addColumn<bool>("refused");
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << true;
        QTest::newRow("file:///dev/urandom") << QStringLiteral("file:///dev/urandom") << true;
        QTest::newRow("a FIFO") << QStringLiteral("FIFO") << true;
        QTest::newRow("/proc/self/fd of the X connection") << QStringLiteral("/proc/self/fd/X") << false;
        QTest::newRow("/proc/self/fd of a listening socket") << QStringLiteral("/proc/self/fd/SOCKET") << false;
    }

    void aLocalStreamListOpensNoDeviceAsASegment()
    {
        QFETCH(QString, segment);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("segment.ts"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QTcpServer listening;
        QVERIFY(listening.listen(QHostAddress::LocalHost));
        const int socket = int(listening.socketDescriptor());
        segment.replace(QLatin1String("FIFO"), fifo).replace(QLatin1String("SOCKET"), QString::number(socket));
        segment.replace(QLatin1String("/X"), QLatin1Char('/') + QString::number(quorin::test::xConnectionDescriptor()));
        const QString list = dir.filePath(QStringLiteral("saved.m3u8"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray entry = "#EXTINF:2.0,\n" + segment.toUtf8() + "\n";
        file.write("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n" + entry + entry
            + "#EXT-X-ENDLIST\n");
        file.close();

        PlayerWindow w;
        QVERIFY(w.show());
        QSignalSpy failed(w.player, &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError);
        w.player->Play(list);
        const QString opened = waitHoldingNone(
            [&] { return !failed.isEmpty() || w.events.end.load() > 0; },
            {QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), fifo}, socket);
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QCOMPARE(quorin::test::descriptorsOfSameObject(quorin::test::xConnectionDescriptor()), 1);
        if (refused) {
            QCOMPARE(w.player->DoorRefusal(),
                QStringLiteral("the source led to a device, a FIFO or a socket, which no source may open"));
        }
        QVERIFY(!w.player->IsPlay());
    }

    // Only http and https count, with the bare host or its www form; letter case, outer blanks and
    // a port do not matter. The whole host is compared, not its beginning: in the look-alike row
    // the name is merely a prefix of another domain, and in the user part row it stands before the
    // @, so the host is what follows.
    void youtubeHosts_data()
    {
        QTest::addColumn<QString>("mrl");
        QTest::addColumn<bool>("routed");
        QTest::newRow("www https") << QStringLiteral("https://www.youtube.com/watch?v=abc") << true;
        QTest::newRow("bare http") << QStringLiteral("http://youtube.com/watch?v=abc") << true;
        QTest::newRow("case and blanks") << QStringLiteral("  HTTPS://WWW.YouTube.COM/watch?v=abc ") << true;
        QTest::newRow("with port") << QStringLiteral("https://youtube.com:443/x") << true;
        QTest::newRow("mobile host") << QStringLiteral("https://m.youtube.com/watch?v=abc") << false;
        QTest::newRow("look-alike host") << QStringLiteral("https://youtube.com.example.net/x") << false;
        QTest::newRow("user part") << QStringLiteral("https://youtube.com@example.net/x") << false;
        QTest::newRow("other scheme") << QStringLiteral("ftp://youtube.com/x") << false;
        QTest::newRow("no scheme") << QStringLiteral("youtube.com/watch") << false;
        QTest::newRow("local file") << QStringLiteral("/home/u/youtube.com") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void youtubeHosts()
    {
        QFETCH(QString, mrl);
        QFETCH(bool, routed);
        QCOMPARE(TFmxPasLibVlcPlayer::isYoutubeAddress(mrl), routed);
    }
};

// A class with Q_OBJECT that is defined in a .cpp file needs its generated .moc included after the
// definition, as below; without it the meta-object would be missing at link time.
QUORIN_TEST_MAIN(TestPlayer)
#include "tst_player.moc"
