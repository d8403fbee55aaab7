// The window as the desktop's media controls meet it: a D-Bus client of its own, on a session bus of
// the test's own, calls the window's MPRIS player and listens to what it announces.
#include "LoopbackHttpServer.h"
#include "MprisClient.h"
#include "PrivateSessionBus.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "window/TForm2.h"
#include "window/controls/AudioView.h"
#include "window/controls/TComboTrackBar.h"
#include "window/controls/TSwitch.h"

#include <QComboBox>
#include <QImage>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

using quorin::test::fixture;
using quorin::test::MprisClient;
using quorin::test::MprisListener;
using quorin::test::Heartbeat;
using quorin::test::mprisPath;
using quorin::test::mprisPlayer;
using quorin::test::mprisRoot;
using quorin::test::mprisService;
using quorin::test::openWindow;

namespace {

// The MIME types that the desktop entry lists.
QStringList desktopEntryMimeTypes()
{
    // The path comes from the build. If the file can't be opened or has no MimeType line, the list
    // is empty, and the caller's check for video/x-matroska fails instead of two empty lists being
    // found equal.
    QFile entry(QStringLiteral(QUORIN_DESKTOP_ENTRY));
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : entry.readAll().split('\n')) {
        // Nine is the length of "MimeType=". Such lists usually end in a semicolon, and skipping
        // empty parts keeps that from adding an empty type: "MimeType=video/mp4;audio/mp4;" gives
        // two.
        if (line.startsWith("MimeType="))
            return QString::fromUtf8(line.mid(9)).split(u';', Qt::SkipEmptyParts);
    }
    return {};
}

} // namespace

class TestMpris final : public QObject
{
    Q_OBJECT

private:
    // The first member is destroyed last, so the bus outlasts the client connected to it.
    quorin::test::PrivateSessionBus m_bus;
    // A placeholder until initTestCase replaces it, since the bus has no address before it is
    // started.
    MprisClient m_mpris {QDBusConnection(QString())};
    QTemporaryDir m_files;
    // Path of a copy whose name has a space and a ü, which a URI must escape. Nothing else is put
    // in its folder, so it also serves as the file without neighbours.
    QString m_namedVideo;

    // A window playing `video`, reachable on the bus.
    std::unique_ptr<TForm2> playingWindow(const QString &video = fixture(QStringLiteral("video30s.mp4")))
    {
        // Returns null when the window, the playback or the bus name doesn't come up in time, so
        // each caller has to check the result. The QTRY macros can't be used here because they
        // leave with a bare return, which doesn't fit a function with a result.
        auto form = openWindow({video});
        if (!form)
            return nullptr;
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        // A position beyond 300 ms shows that the clock is running and not just that the state
        // says playing.
        if (!QTest::qWaitFor([&] { return p->IsPlay() && p->GetVideoPosInMs() > 300; }, quorin::test::engineWaitMs))
            return nullptr;
        // The name appears on the bus independently of the playback, and calls made before that
        // would find nobody.
        if (!QTest::qWaitFor([&] { return m_mpris.registered(mprisService); }, 3000))
            return nullptr;
        return form;
    }

private:
    // A refused source left nothing behind: a pause asked over the bus after it is reported by the
    // engine after anything the refused call had set going, and nothing opened meanwhile.
    void expectNothingOpenedBehind(TForm2 &form, const int &openings)
    {
        QCOMPARE(m_mpris.call(mprisPlayer, QStringLiteral("Pause")).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(form.FmxPasLibVlcPlayer1->IsPause(), quorin::test::engineWaitMs);
        QCOMPARE(openings, 0);
        QCOMPARE(form.filename, fixture(QStringLiteral("video.mp4")));
        QCOMPARE(form.windowTitle(), QStringLiteral("video.mp4"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The window joins the session bus; here that is a bus of the test's own.
        QVERIFY(m_bus.start());
        // Has to be set before the first window opens, or the window would look for the user's own
        // session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
        // A separately named connection, so the client is a bus member apart from the window
        // although both live in this process.
        m_mpris = MprisClient(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("client")));
        QVERIFY(m_mpris.bus().isConnected());
        QVERIFY(m_files.isValid());
        m_namedVideo = m_files.filePath(QStringLiteral("clip ü 1.mp4"));
        QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), m_namedVideo));
    }

    void nameAndIdentityWhileTheWindowRuns()
    {
        // Shows that the name really comes with the window and that no earlier window still holds
        // it.
        QVERIFY(!m_mpris.registered(mprisService));
        auto form = openWindow();
        QVERIFY(form);
        QTRY_VERIFY(m_mpris.registered(mprisService));

        QCOMPARE(m_mpris.property(mprisRoot, QStringLiteral("Identity")), QVariant(QStringLiteral("quorin")));
        QCOMPARE(
            m_mpris.property(mprisRoot, QStringLiteral("DesktopEntry")), QVariant(QStringLiteral("io.github.quorin")));
        QCOMPARE(m_mpris.property(mprisRoot, QStringLiteral("CanQuit")), QVariant(true));
        QCOMPARE(m_mpris.property(mprisRoot, QStringLiteral("CanRaise")), QVariant(true));
        QCOMPARE(m_mpris.property(mprisRoot, QStringLiteral("HasTrackList")), QVariant(false));
        QCOMPARE(m_mpris.property(mprisRoot, QStringLiteral("SupportedUriSchemes")).toStringList(),
            (QStringList {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")}));
        const QStringList mimeTypes = desktopEntryMimeTypes();
        // Checks one known type first, so that an unreadable desktop entry can't pass as an empty
        // list equal to another empty list.
        QVERIFY(mimeTypes.contains(QStringLiteral("video/x-matroska")));
        QCOMPARE(m_mpris.property(mprisRoot, QStringLiteral("SupportedMimeTypes")).toStringList(), mimeTypes);

        // Nothing opened yet.
        QCOMPARE(m_mpris.player(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Stopped")));
        // With nothing opened the metadata is an empty map, not an error.
        QCOMPARE(m_mpris.player(QStringLiteral("Metadata")), QVariant(QVariantMap()));
        QCOMPARE(m_mpris.player(QStringLiteral("CanPlay")), QVariant(false));
        QCOMPARE(m_mpris.player(QStringLiteral("CanSeek")), QVariant(false));
        QCOMPARE(m_mpris.player(QStringLiteral("CanControl")), QVariant(true));
        QCOMPARE(m_mpris.player(QStringLiteral("Rate")), QVariant(1.0));
        // The limits are the ends of the speed list, x0.5 and x4.
        QCOMPARE(m_mpris.player(QStringLiteral("MinimumRate")), QVariant(0.5));
        QCOMPARE(m_mpris.player(QStringLiteral("MaximumRate")), QVariant(4.0));
        QCOMPARE(m_mpris.player(QStringLiteral("Volume")), QVariant(1.0));
        // A media key with nothing to play does nothing.
        QCOMPARE(m_mpris.call(mprisPlayer, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        // The call was answered normally but must not have made the engine create a player.
        QCOMPARE(form->FmxPasLibVlcPlayer1->PlayerHandle(), nullptr);

        // Destroys the window; the name has to leave the bus with it, or panels would keep showing
        // a player that is gone.
        form.reset();
        QTRY_VERIFY(!m_mpris.registered(mprisService));
    }

    // A folder of episodes: Next and Previous move through it in a file manager's order, as the
    // Edit menu's entries do, and the panels hear when an end is reached.
    void nextAndPreviousMoveThroughTheFolder()
    {
        QTemporaryDir folder;
        for (const char *name : {"Episode 1.mp4", "Episode 2.mp4", "Episode 10.mp4"})
            QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), folder.filePath(QString::fromUtf8(name))));
        QFile notes(folder.filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Extras")));
        const auto playing = [&folder](TForm2 &form, const char *name) {
            return form.FmxPasLibVlcPlayer1->IsPlay()
                && quorin::test::currentMrl(form.FmxPasLibVlcPlayer1->PlayerHandle())
                == QUrl::fromLocalFile(folder.filePath(QString::fromUtf8(name))).toString(QUrl::FullyEncoded);
        };

        MprisListener listener(m_mpris.bus());
        auto form = playingWindow(folder.filePath(QStringLiteral("Episode 2.mp4")));
        QVERIFY(form);
        // The folder is listed off the main thread: the entries follow once it is read.
        QTRY_VERIFY(form->NextInFolder->isEnabled() && form->PreviousInFolder->isEnabled());
        QTRY_COMPARE(m_mpris.player(QStringLiteral("CanGoNext")), QVariant(true));
        QTRY_COMPARE(m_mpris.player(QStringLiteral("CanGoPrevious")), QVariant(true));

        // The menu entry: from Episode 2 to Episode 10, the last.
        form->NextInFolder->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(playing(*form, "Episode 10.mp4"), quorin::test::engineWaitMs);
        QVERIFY(!form->NextInFolder->isEnabled());
        QTRY_COMPARE(m_mpris.player(QStringLiteral("CanGoNext")), QVariant(false));
        QTRY_VERIFY(listener.announced(QStringLiteral("CanGoNext")).contains(QVariant(false)));
        QCOMPARE(form->windowTitle(), QStringLiteral("Episode 10.mp4"));

        // The media keys: back twice, to the first, where Previous goes no further.
        QCOMPARE(m_mpris.call(mprisPlayer, QStringLiteral("Previous")).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(playing(*form, "Episode 2.mp4"), quorin::test::engineWaitMs);
        QCOMPARE(m_mpris.call(mprisPlayer, QStringLiteral("Previous")).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(playing(*form, "Episode 1.mp4"), quorin::test::engineWaitMs);
        QTRY_COMPARE(m_mpris.player(QStringLiteral("CanGoPrevious")), QVariant(false));
        QVERIFY(!form->PreviousInFolder->isEnabled());
        // The window has answered the call by then: a step it took would have changed the source.
        QCOMPARE(m_mpris.call(mprisPlayer, QStringLiteral("Previous")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(form->filename, folder.filePath(QStringLiteral("Episode 1.mp4")));
        QVERIFY(playing(*form, "Episode 1.mp4"));

        // A file added meanwhile counts: the folder's watch lists it again.
        QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), folder.filePath(QStringLiteral("Episode 0.mp4"))));
        QTRY_VERIFY(form->PreviousInFolder->isEnabled());
        form->PreviousInFolder->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(playing(*form, "Episode 0.mp4"), quorin::test::engineWaitMs);

        // An address has no folder.
        form->filename = QStringLiteral("http://127.0.0.1:9/none.mp4");
        form->PlayFilename();
        QTRY_VERIFY(!form->NextInFolder->isEnabled() && !form->PreviousInFolder->isEnabled());
    }

    // A tagged song: the panels show its title, artist, album and a picture of its cover that the
    // window wrote into a folder of its own, never the user's home; a film: its own title tag.
    void metadataTellsTheWholeStory()
    {
        auto song = playingWindow(fixture(QStringLiteral("tags-cover.mp3")));
        QVERIFY(song);
        const auto metadata = [this] { return m_mpris.player(QStringLiteral("Metadata")).toMap(); };
        QTRY_VERIFY_WITH_TIMEOUT(metadata().contains(QStringLiteral("mpris:artUrl")), quorin::test::engineWaitMs);
        QCOMPARE(metadata().value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Café at Dawn"));
        QCOMPARE(metadata().value(QStringLiteral("xesam:artist")).toStringList(), QStringList {QStringLiteral("The Mornings")});
        QCOMPARE(metadata().value(QStringLiteral("xesam:album")).toString(), QStringLiteral("First Light"));
        const QString art = QUrl(metadata().value(QStringLiteral("mpris:artUrl")).toString()).toLocalFile();
        QVERIFY2(!art.startsWith(QDir::homePath() + QLatin1Char('/')), qPrintable(art));
        const QImage cover(art);
        QVERIFY2(!cover.isNull(), qPrintable(art));
        const QColor centre = cover.pixelColor(cover.rect().center());
        QVERIFY2(qAbs(centre.red() - 0xff) < 8 && qAbs(centre.green() - 0xa5) < 8 && centre.blue() < 8,
            qPrintable(centre.name())); // the cover's orange
        song.reset();
        QVERIFY(!QFile::exists(art)); // gone with the window

        auto film = playingWindow(fixture(QStringLiteral("chapters.mkv")));
        QVERIFY(film);
        QTRY_COMPARE_WITH_TIMEOUT(metadata().value(QStringLiteral("xesam:title")).toString(),
            QStringLiteral("Three Parts"), quorin::test::engineWaitMs);
        QVERIFY(!metadata().contains(QStringLiteral("mpris:artUrl")));
    }

    // LoopStatus follows the Repeat switch, whichever way it is turned, and turns it: "Track" on,
    // "None" off; "Playlist" is no loop of this player's and changes nothing.
    void loopStatusIsTheRepeatSwitch()
    {
        MprisListener listener(m_mpris.bus());
        auto form = playingWindow();
        QVERIFY(form);
        QCOMPARE(m_mpris.player(QStringLiteral("LoopStatus")), QVariant(QStringLiteral("None")));
        QVERIFY(m_mpris.setPlayer(QStringLiteral("LoopStatus"), QStringLiteral("Track")));
        QTRY_VERIFY(form->MenuItem25->isChecked());
        QVERIFY(form->Switch1->IsChecked());
        QCOMPARE(m_mpris.player(QStringLiteral("LoopStatus")), QVariant(QStringLiteral("Track")));
        QTRY_VERIFY(listener.announced(QStringLiteral("LoopStatus")).contains(QStringLiteral("Track")));

        QVERIFY(m_mpris.setPlayer(QStringLiteral("LoopStatus"), QStringLiteral("Playlist")));
        QCOMPARE(m_mpris.player(QStringLiteral("LoopStatus")), QVariant(QStringLiteral("Track")));

        form->Action8->Execute(); // the pop-up's Repeat entry
        QVERIFY(!form->MenuItem25->isChecked());
        QTRY_VERIFY(listener.announced(QStringLiteral("LoopStatus")).contains(QStringLiteral("None")));
        QCOMPARE(m_mpris.player(QStringLiteral("LoopStatus")), QVariant(QStringLiteral("None")));
    }

    void playPausePausesThePlayer()
    {
        MprisListener listener(m_mpris.bus());
        auto form = playingWindow();
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        // The window's state is read over the bus first, so the changes checked further down start
        // from a known "Playing".
        QCOMPARE(m_mpris.player(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Playing")));
        QCOMPARE(m_mpris.player(QStringLiteral("CanSeek")), QVariant(true));
        // The bus keeps the window's messages in order: what it announced before that answer is in.
        listener.changes.clear();

        QCOMPARE(m_mpris.call(mprisPlayer, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(p->IsPause());
        QCOMPARE(m_mpris.player(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Paused")));
        QTRY_VERIFY(listener.announced(QStringLiteral("PlaybackStatus")).contains(QStringLiteral("Paused")));
        // Taken once the pause has happened; comparing it again after 800 ms shows that the clock
        // really stopped.
        const qint64 pausedAt = p->GetVideoPosInMs();
        QTest::qWait(800); // the time stands still
        QCOMPARE(p->GetVideoPosInMs(), pausedAt);
        // MPRIS counts in microseconds and the player in milliseconds, so 2500 ms has to read
        // 2500000.
        QCOMPARE(m_mpris.player(QStringLiteral("Position")).toLongLong(), pausedAt * 1000);

        QCOMPARE(m_mpris.call(mprisPlayer, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(p->IsPlay());
        // The whole list is compared: exactly one change each way, in this order. A repeated or
        // passing state would fail here.
        QTRY_COMPARE(listener.announced(QStringLiteral("PlaybackStatus")),
            (QVariantList {QStringLiteral("Paused"), QStringLiteral("Playing")}));
        // The state alone could say playing while the picture stands still, so the position has to
        // move on as well.
        QTRY_VERIFY(p->GetVideoPosInMs() > pausedAt + 300);
    }

    // Each row brings the player into the state `from`, calls one method over the bus and names
    // the status that must follow. Several rows call a method that has nothing to do and must
    // leave the status as it is.
    void transport_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("status");
        QTest::newRow("Pause while playing") << "Playing"
                                             << "Pause"
                                             << "Paused";
        // Unlike PlayPause, Pause is no toggle: a second one must not resume.
        QTest::newRow("Pause while paused") << "Paused"
                                            << "Pause"
                                            << "Paused";
        QTest::newRow("Play while paused resumes") << "Paused"
                                                   << "Play"
                                                   << "Playing";
        QTest::newRow("Play while playing goes on") << "Playing"
                                                    << "Play"
                                                    << "Playing";
        // After a stop the media has to be opened again, which is why the test doesn't compare the
        // track ids in this case.
        QTest::newRow("Play after a stop plays again") << "Stopped"
                                                       << "Play"
                                                       << "Playing";
        QTest::newRow("PlayPause after a stop plays again") << "Stopped"
                                                            << "PlayPause"
                                                            << "Playing";
        QTest::newRow("Stop while playing") << "Playing"
                                            << "Stop"
                                            << "Stopped";
        // As the Reset entry: a paused player stops too.
        QTest::newRow("Stop while paused") << "Paused"
                                           << "Stop"
                                           << "Stopped";
        // Having no neighbour must not stop the playback or start the same file over.
        QTest::newRow("Next: there is none") << "Playing"
                                             << "Next"
                                             << "Playing";
        QTest::newRow("Previous: there is none") << "Playing"
                                                 << "Previous"
                                                 << "Playing";
    }

    void transport()
    {
        QFETCH(QString, from);
        QFETCH(QString, method);
        QFETCH(QString, status);
        // Alone in its folder: there is no next or previous file.
        const bool step = method == u"Next" || method == u"Previous";
        auto form = step ? playingWindow(m_namedVideo) : playingWindow();
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        // The starting state is reached through the window's own handlers, so the bus call further
        // down is the only one under test.
        if (from == u"Paused") {
            form->MenuItem7Click();
            QTRY_VERIFY(p->IsPause());
        } else if (from == u"Stopped") {
            form->Action10Execute();
            QTRY_COMPARE(p->GetState(), plvPlayer_Stopped);
        }
        // Waits until the bus tells the same state. Otherwise a late change from the preparation
        // could be taken for the result of the call.
        QTRY_COMPARE(m_mpris.player(QStringLiteral("PlaybackStatus")), QVariant(from));
        // Plays well past the start so that a file opened anew would show: its position would fall
        // back towards 0, below `before`.
        if (from == u"Playing")
            QTRY_VERIFY_WITH_TIMEOUT(p->GetVideoPosInMs() > 1500, quorin::test::engineWaitMs);
        const qint64 before = p->GetVideoPosInMs();
        // Every opening gets a new track id, so an unchanged id means that the same media went on.
        const QVariant track
            = m_mpris.player(QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:trackid"));

        QCOMPARE(m_mpris.call(mprisPlayer, method).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(m_mpris.player(QStringLiteral("PlaybackStatus")), QVariant(status));
        QTest::qWait(300); // nothing more follows
        // Looked at a second time after the wait, since the right status might have been only a
        // passing one.
        QCOMPARE(m_mpris.player(QStringLiteral("PlaybackStatus")), QVariant(status));
        // The bus tells a status as text; this is the engine state that must lie behind it, so
        // that the two can't drift apart.
        const TFmxPasLibVlcPlayerState engine = status == u"Playing" ? plvPlayer_Playing
            : status == u"Paused"                                    ? plvPlayer_Paused
                                                                     : plvPlayer_Stopped;
        QCOMPARE(p->GetState(), engine);
        // The same media goes on: not opened anew (after a stop, playing opens it again).
        if (from != u"Stopped")
            QCOMPARE(m_mpris.player(QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:trackid")), track);
        if (from == u"Playing" && status == u"Playing")
            QVERIFY(p->GetVideoPosInMs() >= before);
    }

    // The start and the expected position are in milliseconds, the D-Bus argument in microseconds.
    // In the first row 2000 ms and 10000000 us, which is 10000 ms, make 12000 ms.
    void seeking_data()
    {
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<QString>("how");
        QTest::addColumn<qlonglong>("argumentUs");
        QTest::addColumn<qint64>("expectedMs"); // -1: the position goes on from the start unmoved
        QTest::newRow("Seek 10 s forward") << 2000LL << "Seek" << 10000000LL << 12000LL;
        QTest::newRow("Seek 10 s back") << 15000LL << "Seek" << -10000000LL << 5000LL;
        // 3 s less 10 s is 7 s before the start, and the seek is cut to 0 instead of being
        // refused.
        QTest::newRow("Seek back past the start lands on it") << 3000LL << "Seek" << -10000000LL << 0LL;
        // 25 s and 10 s make 35 s, beyond the 30 s of the video. This end isn't cut like the
        // start: the seek is dropped.
        QTest::newRow("Seek past the end does nothing") << 25000LL << "Seek" << 10000000LL << -1LL;
        // Added to the current position, this argument would overflow 64 bits and might come out
        // negative, that is, as a seek to the start. It has to count as past the end.
        QTest::newRow("Seek by the most there is") << 2000LL << "Seek" << std::numeric_limits<qlonglong>::max() << -1LL;
        QTest::newRow("SetPosition") << 2000LL << "SetPosition" << 20000000LL << 20000LL;
        QTest::newRow("SetPosition past the end") << 2000LL << "SetPosition" << 31000000LL << -1LL;
        // An absolute position below 0 is refused, while a relative seek that lands there is cut
        // to 0.
        QTest::newRow("SetPosition below 0") << 2000LL << "SetPosition" << -1LL << -1LL;
        // The word in front of the method name only tells the test to send a track id that isn't
        // the current one. A panel's late request must not move the media opened since.
        QTest::newRow("SetPosition for another track") << 2000LL << "stale SetPosition" << 20000000LL << -1LL;
        // The program's own seeks are announced as well.
        QTest::newRow("forward button") << 2000LL << "forward" << 0LL << 12000LL;
        // The test moves the bar to 5000, which has to land at 15000 ms, halfway through the 30 s
        // video.
        QTest::newRow("seek bar") << 2000LL << "seek bar" << 0LL << 15000LL;
    }

    void seeking()
    {
        QFETCH(qint64, startMs);
        QFETCH(QString, how);
        QFETCH(qlonglong, argumentUs);
        QFETCH(qint64, expectedMs);
        MprisListener listener(m_mpris.bus());
        auto form = playingWindow();
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        p->SetVideoPosInMs(startMs);
        QTRY_VERIFY_WITH_TIMEOUT(p->GetVideoPosInMs() >= startMs && p->GetVideoPosInMs() < startMs + 1000, 3000);
        QTRY_COMPARE(listener.seeks.size(), 1);
        listener.seeks.clear();
        QTRY_VERIFY(form->userTracking);

        const QString track = m_mpris.player(QStringLiteral("Metadata"))
                                  .toMap()
                                  .value(QStringLiteral("mpris:trackid"))
                                  .value<QDBusObjectPath>()
                                  .path();
        QVERIFY(track.startsWith(QLatin1String("/io/github/quorin/track/")));
        const qint64 before = p->GetVideoPosInMs();
        QElapsedTimer since;
        since.start();
        if (how == u"Seek") {
            QCOMPARE(m_mpris.call(mprisPlayer, how, {argumentUs}).type(), QDBusMessage::ReplyMessage);
        } else if (how.endsWith(u"SetPosition")) {
            const QString id = how.startsWith(u"stale") ? QStringLiteral("/io/github/quorin/track/0") : track;
            QCOMPARE(m_mpris
                         .call(mprisPlayer, QStringLiteral("SetPosition"),
                             {QVariant::fromValue(QDBusObjectPath(id)), argumentUs})
                         .type(),
                QDBusMessage::ReplyMessage);
        } else if (how == u"forward") {
            form->SpeedButton4->click();
        } else {
            form->TrackBar1->setSliderDown(true);
            form->TrackBar1->setValue(5000);
            form->TrackBar1->setSliderDown(false);
        }

        if (expectedMs < 0) {
            QTest::qWait(700);
            QVERIFY(p->IsPlay());
            // No jump: no further than playing for as long as the wait really took (a busy machine
            // makes it longer), and a second of the engine's clock.
            const qint64 now = p->GetVideoPosInMs();
            QVERIFY2(now >= before && now < before + since.elapsed() + 1000, qPrintable(QString::number(now)));
            QCOMPARE(listener.seeks, QList<qlonglong>());
            return;
        }
        // Where the seek lands, give or take the time the call took and the play since.
        QTRY_VERIFY_WITH_TIMEOUT(p->GetVideoPosInMs() >= expectedMs && p->GetVideoPosInMs() < expectedMs + 1500, 3000);
        QTRY_COMPARE(listener.seeks.size(), 1);
        QVERIFY2(std::abs(listener.seeks.constFirst() - expectedMs * 1000) <= 1000000,
            qPrintable(QString::number(listener.seeks.constFirst())));
        QVERIFY(!form->SleepTimer);
    }

    // A film that its server sends only whole, from its start: CanSeek says no, and SetPosition
    // leaves it playing where it was.
    void aSourceThatCannotSeekIsNotSought()
    {
        quorin::test::LoopbackHttpServer http;
        http.serve(QStringLiteral("/film.mkv"), quorin::test::readFixture(QStringLiteral("noise40s.mkv")), "video/x-matroska");
        MprisListener listener(m_mpris.bus());
        auto form = playingWindow(http.url(QStringLiteral("/film.mkv")));
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(p->GetVideoPosInMs() > 5000, quorin::test::engineWaitMs);
        QTRY_COMPARE(m_mpris.player(QStringLiteral("CanSeek")), QVariant(false));
        const QDBusObjectPath track = m_mpris.player(QStringLiteral("Metadata"))
                                          .toMap()
                                          .value(QStringLiteral("mpris:trackid"))
                                          .value<QDBusObjectPath>();
        const qint64 before = p->GetVideoPosInMs();
        QCOMPARE(m_mpris.call(mprisPlayer, QStringLiteral("SetPosition"), {QVariant::fromValue(track), 30000000LL}).type(),
            QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && p->GetVideoPosInMs() > before + 1000, quorin::test::engineWaitMs);
        QVERIFY2(p->GetVideoPosInMs() < before + 8000, qPrintable(QString::number(p->GetVideoPosInMs())));
        QCOMPARE(listener.seeks, QList<qlonglong>());
    }

    void openUri_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("opens");
        const QString encoded = QUrl::fromLocalFile(m_namedVideo).toString(QUrl::FullyEncoded);
        // Makes sure that the address really is escaped, the space as %20 and the ü as its two
        // UTF-8 bytes; without that, the first row would show nothing.
        QVERIFY(encoded.endsWith(QLatin1String("/clip%20%C3%BC%201.mp4")));
        const QString path = encoded.mid(int(qstrlen("file://")));
        QTest::newRow("file URI, a space and a ü percent-encoded") << encoded << true;
        // An empty host and localhost both mean this machine, so both have to open the file. Any
        // other host must be refused, even though the path exists here.
        QTest::newRow("file://localhost") << QStringLiteral("file://localhost") + path << true;
        QTest::newRow("a file of another host") << QStringLiteral("file://elsewhere") + path << false;
        QTest::newRow("a scheme not opened") << QStringLiteral("smb://server/share/clip.mp4") << false;
        // The file exists, but the method takes a URI, so a bare path gets an error.
        QTest::newRow("a path, no URI") << m_namedVideo << false;
        QTest::newRow("a broken escape") << QStringLiteral("file:///tmp/clip%zz.mp4") << false;
        // A decoded NUL would end the path early wherever it is handled as a C string, and so name
        // another file.
        QTest::newRow("an escaped NUL") << QStringLiteral("file:///tmp/clip%00.mp4") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void openUri()
    {
        QFETCH(QString, uri);
        QFETCH(bool, opens);
        MprisListener listener(m_mpris.bus());
        auto form = playingWindow(fixture(QStringLiteral("video.mp4")));
        QVERIFY(form);
        QTRY_COMPARE(m_mpris.player(QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:length")),
            QVariant(qlonglong(6000000)));
        const QVariantMap before = m_mpris.player(QStringLiteral("Metadata")).toMap();
        QCOMPARE(before.value(QStringLiteral("xesam:title")), QVariant(QStringLiteral("video.mp4")));
        QCOMPARE(QUrl(before.value(QStringLiteral("xesam:url")).toString()).toLocalFile(),
            fixture(QStringLiteral("video.mp4")));
        listener.changes.clear();

        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        int openings = 0;
        connect(p, &TFmxPasLibVlcPlayer::mediaPlayerOpening, form.get(), [&openings] { ++openings; });
        const QDBusMessage reply = m_mpris.call(mprisPlayer, QStringLiteral("OpenUri"), {uri});
        if (!opens) {
            QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
            QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
            QVERIFY(p->IsPlay());
            QCOMPARE(m_mpris.player(QStringLiteral("Metadata")).toMap(), before);
            expectNothingOpenedBehind(*form, openings);
            return;
        }
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("clip ü 1.mp4"), quorin::test::engineWaitMs);
        QCOMPARE(form->filename, m_namedVideo);
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QTRY_COMPARE(quorin::test::currentMrl(p->PlayerHandle()),
            QUrl::fromLocalFile(m_namedVideo).toString(QUrl::FullyEncoded));

        QTRY_VERIFY(m_mpris.player(QStringLiteral("Metadata")).toMap().contains(QStringLiteral("mpris:length")));
        const QVariantMap after = m_mpris.player(QStringLiteral("Metadata")).toMap();
        QCOMPARE(after.value(QStringLiteral("xesam:title")), QVariant(form->windowTitle()));
        QCOMPARE(QUrl(after.value(QStringLiteral("xesam:url")).toString()).toLocalFile(), m_namedVideo);
        QCOMPARE(after.value(QStringLiteral("mpris:length")), QVariant(qlonglong(6000000)));
        QVERIFY(after.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path()
            != before.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path());
        QTRY_VERIFY(listener.announced(QStringLiteral("Metadata")).contains(after));
    }

    // A password given in an address stays in the process: not in any property the controls read or
    // hear of, not in the caption.
    void passwordStaysInside()
    {
        quorin::test::LoopbackHttpServer http;
        http.serve(QStringLiteral("/clip.mp4"), quorin::test::readFixture(QStringLiteral("video.mp4")), "video/mp4");
        const QString address = http.url(QStringLiteral("/clip.mp4"));
        MprisListener listener(m_mpris.bus());
        auto form = playingWindow(fixture(QStringLiteral("video.mp4")));
        QVERIFY(form);
        // The name and password go in front of the host, the part of an address that must not be
        // shown.
        const QString withPassword = QString(address).replace(QLatin1String("http://"), QLatin1String("http://alice:secret@"));
        QCOMPARE(m_mpris.call(mprisPlayer, QStringLiteral("OpenUri"), {withPassword}).type(), QDBusMessage::ReplyMessage);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        // The engine does get the full address, since it needs the password to sign in; only what
        // leaves the process is cut.
        QTRY_COMPARE_WITH_TIMEOUT(quorin::test::currentMrl(p->PlayerHandle()), withPassword, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY(m_mpris.player(QStringLiteral("Metadata")).toMap().contains(QStringLiteral("mpris:length")));
        const QVariantMap metadata = m_mpris.player(QStringLiteral("Metadata")).toMap();
        // The user name goes together with the password, which leaves exactly the address without
        // either.
        QCOMPARE(metadata.value(QStringLiteral("xesam:url")), QVariant(address));
        QVERIFY(!form->windowTitle().contains(QLatin1String("secret")));
        QVERIFY(!form->windowTitle().contains(QLatin1String("alice")));
        // GetAll covers every property of the player interface in one call, so one added later is
        // checked as well.
        const QDBusMessage all = m_mpris.call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
            {mprisPlayer});
        QCOMPARE(all.type(), QDBusMessage::ReplyMessage);
        // Values from the bus can be nested in D-Bus wrappers that hide their content. They are
        // unwrapped and printed to one text, so a search finds the words at any depth.
        const auto leaks = [](const QVariant &value) {
            const QVariant unwrapped = quorin::test::plainDBusValue(value);
            QString text;
            QDebug(&text) << unwrapped;
            return text.contains(QLatin1String("secret")) || text.contains(QLatin1String("alice"));
        };
        QVERIFY(!leaks(all.arguments().value(0)));
        // Goes through what was announced since the listener was made, because a value sent once
        // has left the process even if the property reads differently now.
        for (const QVariantMap &change : std::as_const(listener.changes))
            QVERIFY(!leaks(change));
    }

    // Any peer on the session bus may call OpenUri: a local file it names plays, but the panels
    // read no tags of it, only its file name (the peer gave that); the same file opened by the
    // person shows its tags.
    void aBusPeerReadsNoTagsOfALocalFile()
    {
        const QString song = m_files.filePath(QStringLiteral("song.mp3"));
        QFile::remove(song);
        QVERIFY(QFile::copy(fixture(QStringLiteral("tags-cover.mp3")), song));
        auto form = playingWindow(fixture(QStringLiteral("video.mp4")));
        QVERIFY(form);
        const auto metadata = [this] { return m_mpris.player(QStringLiteral("Metadata")).toMap(); };
        QSignalSpy tagsShown(form->AudioView1, &AudioView::tagsShown);
        const QString uri = QUrl::fromLocalFile(song).toString(QUrl::FullyEncoded);
        QCOMPARE(m_mpris.call(mprisPlayer, QStringLiteral("OpenUri"), {uri}).type(), QDBusMessage::ReplyMessage);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        QTRY_COMPARE_WITH_TIMEOUT(form->filename, song, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(metadata().contains(QStringLiteral("mpris:length")), quorin::test::engineWaitMs);
        // The window's panel shows the tags to the person; the bus hears none of them.
        QTRY_VERIFY_WITH_TIMEOUT(!tagsShown.isEmpty(), quorin::test::engineWaitMs);
        QCOMPARE(tagsShown.constLast().value(1).toString(), QStringLiteral("The Mornings"));
        const QVariantMap told = metadata();
        QCOMPARE(told.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("song.mp3"));
        for (const char *tag : {"xesam:artist", "xesam:album", "xesam:trackNumber", "mpris:artUrl"})
            QVERIFY2(!told.contains(QLatin1String(tag)), tag);

        form->filename = song;
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(metadata().contains(QStringLiteral("mpris:artUrl")), quorin::test::engineWaitMs);
        QCOMPARE(metadata().value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Café at Dawn"));
    }

    // A burst of ten thousand OpenUri calls from another peer: each is answered, the window keeps
    // answering meanwhile, and it ends on the last one named.
    void aBurstOfOpenUriEndsOnTheLast()
    {
        auto form = playingWindow(fixture(QStringLiteral("video.mp4")));
        QVERIFY(form);
        const QString first = QUrl::fromLocalFile(fixture(QStringLiteral("tenths.mp4"))).toString(QUrl::FullyEncoded);
        const QString last = QUrl::fromLocalFile(m_namedVideo).toString(QUrl::FullyEncoded);
        constexpr int calls = 10000;
        std::atomic<int> answered {0};
        std::atomic<int> failed {0};
        std::atomic<bool> done {false};
        const QString address = m_bus.address();
        const Heartbeat heartbeat;
        std::thread peer([&] {
            QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("burst"));
            {
                QList<QDBusPendingCall> pending;
                pending.reserve(calls);
                for (int i = 0; i < calls; ++i) {
                    QDBusMessage call = QDBusMessage::createMethodCall(mprisService, mprisPath, mprisPlayer, QStringLiteral("OpenUri"));
                    call << (i == calls - 1 ? last : first);
                    pending << bus.asyncCall(call, 60000);
                }
                for (QDBusPendingCall &call : pending) {
                    call.waitForFinished();
                    ++(call.isError() ? failed : answered);
                }
            }
            QDBusConnection::disconnectFromBus(QStringLiteral("burst"));
            done = true;
        });
        const bool finished = QTest::qWaitFor([&done] { return done.load(); }, 60000);
        peer.join();
        QVERIFY(finished);
        QCOMPARE(answered.load(), calls);
        QCOMPARE(failed.load(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(form->filename, m_namedVideo, quorin::test::engineWaitMs);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        QTRY_COMPARE_WITH_TIMEOUT(quorin::test::currentMrl(p->PlayerHandle()), last, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QVERIFY2(heartbeat.stall().isEmpty(), heartbeat.stall().constData());
        QCOMPARE(m_mpris.player(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Playing")));
    }

    // An address of 17 million characters gets an error; the window plays on, its caption untouched.
    void hugeUriIsRefused()
    {
        auto form = playingWindow(fixture(QStringLiteral("video.mp4")));
        QVERIFY(form);
        QTRY_COMPARE(form->windowTitle(), QStringLiteral("video.mp4"));
        const QString huge = QStringLiteral("http://127.0.0.1/") + QString(17 * 1000 * 1000, u'a');
        int openings = 0;
        connect(form->FmxPasLibVlcPlayer1, &TFmxPasLibVlcPlayer::mediaPlayerOpening, form.get(), [&openings] { ++openings; });
        const QDBusMessage reply = m_mpris.call(mprisPlayer, QStringLiteral("OpenUri"), {huge});
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        QVERIFY2(reply.errorMessage().contains(QLatin1String("1 MiB")), qPrintable(reply.errorMessage()));
        QVERIFY(form->FmxPasLibVlcPlayer1->IsPlay());
        // The window still answers.
        QCOMPARE(m_mpris.player(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Playing")));
        expectNothingOpenedBehind(*form, openings);
    }

    void rate_data()
    {
        QTest::addColumn<double>("rate");
        // The entries count from 0: x0.5, x1, x1.5, x2, x4. An ignored rate leaves entry 1.
        QTest::addColumn<int>("entry"); // the speed list's entry afterwards; it starts at x1
        QTest::newRow("x2") << 2.0 << 3;
        QTest::newRow("x0.5, the minimum") << 0.5 << 0;
        QTest::newRow("x4, the maximum") << 4.0 << 4;
        // 3.0 is 1.0 away from x2 and from x4 alike, so this row settles which is taken: the
        // higher one. By ratio x4 is the nearer, 1.33 against 1.5.
        QTest::newRow("3.0 takes the nearest entry, x4") << 3.0 << 4;
        QTest::newRow("1.3 takes the nearest entry, x1.5") << 1.3 << 2;
        // Rates outside the limits are dropped and not cut to the nearest limit, unlike the
        // volume.
        QTest::newRow("above the maximum: ignored") << 8.0 << 1;
        QTest::newRow("below the minimum: ignored") << 0.25 << 1;
        QTest::newRow("negative: ignored") << -1.0 << 1;
        // Every comparison with NaN is false, so a plain check against the two limits may let it
        // through.
        QTest::newRow("no number: ignored") << double(NAN) << 1;
        QTest::newRow("0 pauses") << 0.0 << 1;
    }

    void rate()
    {
        QFETCH(double, rate);
        QFETCH(int, entry);
        MprisListener listener(m_mpris.bus());
        auto form = playingWindow(fixture(QStringLiteral("video.mp4")));
        QVERIFY(form);
        QCOMPARE(form->ComboBox1->currentIndex(), 1);
        QVERIFY(m_mpris.setPlayer(QStringLiteral("Rate"), rate));
        // Compared without waiting: by the time the property has been set, the list has to show
        // the entry.
        QCOMPARE(form->ComboBox1->currentIndex(), entry);
        // Drops the "x" from the entry, so "x1.5" gives 1.5. The player counts in percent and must
        // then report 150.
        const double shown = form->ComboBox1->currentText().mid(1).toDouble();
        QTRY_COMPARE(form->FmxPasLibVlcPlayer1->GetPlayRate(), qRound(shown * 100));
        // The property tells the speed really used and not the one asked for: after 3.0 it reads
        // 4.0.
        QCOMPARE(m_mpris.player(QStringLiteral("Rate")), QVariant(shown));
        // One announcement with the speed taken. Rows that stay at x1 change nothing, so none is
        // expected there.
        if (entry != 1)
            QTRY_COMPARE(listener.announced(QStringLiteral("Rate")), QVariantList {shown});
        // A rate of 0 pauses but leaves the chosen speed alone, so playing on resumes at x1.
        if (rate == 0.0)
            QTRY_VERIFY(form->FmxPasLibVlcPlayer1->IsPause());
        else
            QVERIFY(form->FmxPasLibVlcPlayer1->IsPlay());
    }

    void volume_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<int>("shown"); // the volume control's number; it starts at 100
        QTest::newRow("half") << 0.5 << 50;
        QTest::newRow("silence") << 0.0 << 0;
        // 0.625 times 100 is exactly 62.5, which goes to the even 62; ordinary rounding up would
        // give 63.
        QTest::newRow("a fraction, halves to even") << 0.625 << 62;
        QTest::newRow("below 0 is silence") << -0.5 << 0;
        // Values beyond either end are cut to it, so 1.5 gives 100 and -0.5 gives 0. Only NaN,
        // which has no nearest end, is ignored.
        QTest::newRow("above 1 is the control's top") << 1.5 << 100;
        QTest::newRow("no number: ignored") << double(NAN) << 100;
    }

    void volume()
    {
        QFETCH(double, volume);
        QFETCH(int, shown);
        MprisListener listener(m_mpris.bus());
        auto form = playingWindow(fixture(QStringLiteral("video.mp4")));
        QVERIFY(form);
        QVERIFY(m_mpris.setPlayer(QStringLiteral("Volume"), volume));
        QCOMPARE(form->ComboTrackBar1->Value(), double(shown));
        QTRY_COMPARE(form->FmxPasLibVlcPlayer1->GetAudioVolume(), shown);
        // Reads back what the control holds: 0.625 was set, 62 is shown, and the property says
        // 0.62.
        QCOMPARE(m_mpris.player(QStringLiteral("Volume")), QVariant(shown / 100.0));
        // The control starts at 100, so rows that end there change nothing and no announcement is
        // expected.
        if (shown != 100)
            QTRY_COMPARE(listener.announced(QStringLiteral("Volume")), QVariantList {shown / 100.0});
        // And the other way: the user's change is announced.
        form->ComboTrackBar1->setValue(30);
        // Looks for the value anywhere in the list, since the change made over the bus may stand
        // before it.
        QTRY_VERIFY(listener.announced(QStringLiteral("Volume")).contains(QVariant(0.3)));
    }

    void raiseAndQuit()
    {
        auto form = openWindow();
        QVERIFY(form);
        QTRY_VERIFY(m_mpris.registered(mprisService));
        // Hidden first, so that Raise has to show the window again and not merely bring it to the
        // front.
        form->hide();
        QCOMPARE(m_mpris.call(mprisRoot, QStringLiteral("Raise")).type(), QDBusMessage::ReplyMessage);
        QVERIFY(form->isVisible());
        // The window becomes active only when the window system says so, some time after it was
        // shown.
        QTRY_VERIFY(form->isActiveWindow());

        QCOMPARE(m_mpris.call(mprisRoot, QStringLiteral("Quit")).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(!form->isVisible());
    }

    // Another player of ours holds the plain name: this window takes one of its process's own. When
    // that is taken as well, the window has none and plays as ever.
    void nameTaken_data()
    {
        QTest::addColumn<bool>("ownNameTakenToo");
        QTest::newRow("plain name taken") << false;
        QTest::newRow("both names taken") << true;
    }

    void nameTaken()
    {
        QFETCH(bool, ownNameTakenToo);
        // The window runs in this very process, so the test can work out the name it will fall
        // back on: the plain name, ".instance" and the process id.
        const QString ownName
            = mprisService + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
        // A third bus member, apart from the client and the window, so that the owner of each name
        // can be told by its address.
        QDBusConnection other = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("other"));
        // Connections stay in Qt's list under their name until they are dropped there. The guard
        // does this on every way out, failed checks included, so the names are free for the next
        // row.
        const auto disconnect = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("other")); });
        // Has to happen before the window opens, or the window would get the plain name first.
        QVERIFY(other.registerService(mprisService));
        if (ownNameTakenToo) {
            QVERIFY(other.registerService(ownName));
            // Expects the warning as well as hiding it: Qt Test fails a test whose ignored message
            // never came.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("gave no name to this window")));
        }

        auto form = openWindow({fixture(QStringLiteral("video.mp4"))});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        QTRY_COMPARE(form->windowTitle(), QStringLiteral("video.mp4"));
        if (ownNameTakenToo) {
            // Time for the window to try for its names; looked at too early, the owner would be
            // unchanged in any case.
            QTest::qWait(500);
            QCOMPARE(m_mpris.bus().interface()->serviceOwner(ownName).value(), other.baseService());
        } else {
            QTRY_VERIFY(m_mpris.registered(ownName));
            // Asks under the fallback name, which shows that the player really answers there and
            // hasn't just reserved it.
            QCOMPARE(m_mpris.property(mprisPlayer, QStringLiteral("PlaybackStatus"), ownName),
                QVariant(QStringLiteral("Playing")));
            form.reset();
            QTRY_VERIFY(!m_mpris.registered(ownName));
        }
        // In both rows the plain name must still belong to its first owner: the window may neither
        // take it over nor release it on closing.
        QCOMPARE(m_mpris.bus().interface()->serviceOwner(mprisService).value(), other.baseService());
    }
};

QUORIN_TEST_MAIN(TestMpris)
#include "tst_mpris.moc"
