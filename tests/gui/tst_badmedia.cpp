#include "window/TForm2.h"
#include "FakeDesktopService.h"
#include "LoopbackHttpServer.h"
#include "PrivateSessionBus.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "window/controls/VideoNotice.h"

#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using quorin::test::currentMrl;
using quorin::test::fixture;
using quorin::test::Heartbeat;
using quorin::test::openWindow;
using quorin::test::tenItems;
using quorin::test::texts;
using quorin::test::fileMrl;
using quorin::test::writeFile;

namespace {



// What this process holds open of the given paths (the engine runs in it).
QStringList heldOf(const QStringList &paths)
{
    QStringList held;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &entry : descriptors.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(entry));
        if (paths.contains(target))
            held << target;
    }
    return held;
}

// Whether a UDP socket of this machine is bound to `port` (what "ss -lun" lists).
bool udpPortBound(quint16 port)
{
    const QByteArray local = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0') + ' ';
    for (const char *table : {"/proc/net/udp", "/proc/net/udp6"}) {
        QFile file(QString::fromLatin1(table));
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(local))
            return true;
    }
    return false;
}

QByteArray shortcutTo(const QByteArray &address)
{
    return "[InternetShortcut]\r\nURL=" + address + "\r\n";
}

} // namespace

// Sources that cannot play, opened through the window as the command line and a hand-off open
// them: the window stays responsive, the strip completes, and a good file plays afterwards.
class TestBadMedia final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QRandomGenerator bytes(20240611);
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        bytes.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / int(sizeof(quint32)));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("noise.mp4")), noise));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.mp4")));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("line\nbreak.mp4")), noise));
        // Large enough that the engine takes it for a stream of some kind, and reads it through.
        QByteArray moreNoise(3 * 1024 * 1024, Qt::Uninitialized);
        bytes.fillRange(reinterpret_cast<quint32 *>(moreNoise.data()), moreNoise.size() / int(sizeof(quint32)));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("broken.mkv")), moreNoise));

        // Each shortcut's address is the other shortcut.
        const QString outer = m_dir.filePath(QStringLiteral("outer.url"));
        const QString inner = m_dir.filePath(QStringLiteral("inner.url"));
        QVERIFY(writeFile(outer, "[InternetShortcut]\r\nURL=" + fileMrl(inner).toUtf8() + "\r\n"));
        QVERIFY(writeFile(inner, "[InternetShortcut]\r\nURL=" + fileMrl(outer).toUtf8() + "\r\n"));

        m_http.serve(QStringLiteral("/self.m3u"), "#EXTM3U\n" + m_http.url(QStringLiteral("/self.m3u")).toUtf8() + "\n",
                     "audio/x-mpegurl");

        // Connections are taken and held, and never answered.
        QVERIFY(m_silent.listen(QHostAddress::LocalHost));
        connect(&m_silent, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *connection = m_silent.nextPendingConnection()) {
                ++m_silentConnections;
                // Held open to the end of the process: a stream list's segment reader left behind
                // waiting on it would otherwise go on to close itself (the engine's adaptive reader
                // then frees with the wrong function, which the sanitizer reports).
                static_cast<void>(::dup(int(connection->socketDescriptor())));
            }
        });

        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_closedPort = closed.serverPort();

        // The keep-awake requests go to a screensaver of the test's own.
        QVERIFY(m_bus.start());
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
        m_screenSaver = std::make_unique<quorin::test::FakeDesktopService>(
            m_bus.address(), quorin::test::FakeDesktopService::Kind::ScreenSaver);
        QVERIFY(m_screenSaver->start());

        // What someone else's shortcut, playlist or server may point the engine at.
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
        m_udpPort = probe.localPort();
        probe.close();
        m_fifo = m_dir.filePath(QStringLiteral("fifo.mp4"));
        QVERIFY(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600) == 0);
        const QString dir = m_dir.path() + QLatin1Char('/');
        QVERIFY(writeFile(dir + "udp.url", shortcutTo("udp://@:" + QByteArray::number(m_udpPort))));
        QVERIFY(writeFile(dir + "screen.url", shortcutTo("screen://")));
        QVERIFY(writeFile(dir + "stdin.url", shortcutTo("fd://0")));
        QVERIFY(writeFile(dir + "localhost.url", shortcutTo("FILE://LOCALHOST/dev/zero")));
        QVERIFY(writeFile(dir + "Holiday.url",
            shortcutTo(fixture(QStringLiteral("video.mp4")).toUtf8() + QByteArray(1, '\0') + "/x/Holiday.mp4")));
        m_http.redirect(QStringLiteral("/zero.mp4"), "file:///dev/zero");
        m_http.redirect(QStringLiteral("/urandom.mp4"), "file:///dev/urandom");
        m_http.redirect(QStringLiteral("/udp.mp4"), "udp://@:" + QByteArray::number(m_udpPort));
        m_xConnection = quorin::test::xConnectionDescriptor();
        QVERIFY(m_xConnection >= 0);
        m_http.redirect(QStringLiteral("/fd.mp4"), "fd://" + QByteArray::number(m_xConnection));
        QVERIFY(writeFile(dir + "fd-redirect.url", shortcutTo(m_http.url(QStringLiteral("/fd.mp4")).toUtf8())));
        // (A bare path in an http playlist is taken as a path on that server.)
        m_http.serve(QStringLiteral("/zero.m3u"), "#EXTM3U\nfile:///dev/zero\n", "audio/x-mpegurl");
        m_http.serve(QStringLiteral("/fifo.m3u"), "#EXTM3U\n" + fileMrl(m_fifo).toUtf8() + "\n", "audio/x-mpegurl");
        QVERIFY(writeFile(dir + "redirect.url", shortcutTo(m_http.url(QStringLiteral("/zero.mp4")).toUtf8())));
        QByteArray million = "#EXTM3U\n";
        for (int i = 0; i < 1000000; ++i)
            million += "/music/" + QByteArray::number(i) + ".mp3\n";
        QVERIFY(writeFile(dir + "million.m3u", million));

        // Stream lists whose segment keeps the engine's input waiting, so that its stop waits too:
        // a FIFO nobody writes to, a server that takes the connection and never answers.
        const QByteArray streamList = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\n";
        QVERIFY(writeFile(dir + "fifo.m3u8", streamList + fileMrl(m_fifo).toUtf8() + "\n#EXT-X-ENDLIST\n"));
        m_http.serve(QStringLiteral("/silent.m3u8"),
            streamList + "http://127.0.0.1:" + QByteArray::number(m_silent.serverPort()) + "/segment.ts\n#EXT-X-ENDLIST\n",
            "application/vnd.apple.mpegurl");
    }

    // A thousand hand-off files that cannot be read: the window keeps answering, says so in one
    // report that counts them, sets them aside, and takes the next good hand-off as ever.
    void floodOfUnreadableHandoffsGivesOneReport()
    {
        QTemporaryDir runtime;
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        auto form = openWindow();
        qputenv("XDG_RUNTIME_DIR", before);
        QVERIFY(form);
        const QDir folder(runtime.filePath(QStringLiteral("quorin")));
        QVERIFY(folder.exists());
        const auto handoffs = [&folder] { return folder.entryList({QStringLiteral("quorin_msg_*")}, QDir::Files); };

        // The first dialog of a process sets up what all later ones share (the icon theme, a new
        // top-level window's fonts): 40-60 ms optimised, two to three times that under the
        // sanitizers. The window pays it for whichever dialog comes first; here it is paid before
        // the flood, so that the heartbeat judges how the flood is handled.
        {
            QMessageBox first(QMessageBox::Warning, QStringLiteral("quorin"), QStringLiteral("first"), QMessageBox::Ok);
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
        }

        // Other starts write their files from processes of their own: the window's thread only
        // receives them, and the heartbeat counts only what the window does.
        Heartbeat heartbeat;
        std::atomic<int> written {0};
        std::atomic<bool> allWritten {true};
        std::jthread writer([&] {
            for (int i = 0; i < 1000; ++i, ++written) {
                if (!writeFile(folder.filePath(QStringLiteral("quorin_msg_{bad-%1}.txt").arg(i)), "\xEF\xBB\xBF\xFF\xFE"))
                    allWritten = false;
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(written == 1000, 10000);
        QVERIFY(allWritten);
        QTRY_VERIFY_WITH_TIMEOUT(handoffs().isEmpty(), 10000);
        const QList<QMessageBox *> reports = form->findChildren<QMessageBox *>(QStringLiteral("handoffReport"));
        QCOMPARE(reports.size(), 1);
        QTRY_VERIFY2(reports.first()->text().startsWith(QLatin1String("1000 ")), qPrintable(reports.first()->text()));
        QVERIFY(reports.first()->isVisible() && !reports.first()->isModal());
        QCOMPARE(heartbeat.stall(), QByteArray());
        QCOMPARE(form->findChildren<QMessageBox *>().size(), 1);

        const QString video = fixture(QStringLiteral("video.mp4"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("quorin_msg_{good}.txt")), "\xEF\xBB\xBF" + video.toUtf8()));
        QTRY_COMPARE_WITH_TIMEOUT(form->filename, video, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
    }

    // A hundred thousand hand-off files that cannot be read wait when the window starts, and another
    // start hands over a good file: it plays while the flood is still being worked off.
    void handoffMadeDuringAFloodPlaysFirst()
    {
        QTemporaryDir runtime;
        const QDir folder(runtime.filePath(QStringLiteral("quorin")));
        QCOMPARE(::mkdir(QFile::encodeName(folder.path()).constData(), 0700), 0);
        constexpr int floodSize = 100000;
        for (int i = 0; i < floodSize; ++i) {
            const QByteArray name = QFile::encodeName(folder.filePath(QStringLiteral("quorin_msg_{bad-%1}.txt").arg(i)));
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, "\xEF\xBB\xBF\xFF\xFE", 5), ssize_t(5));
            ::close(fd);
        }
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // Made, not yet shown: the receiver works off nothing before the window's events run, so
        // the good hand-off lands while the whole flood still waits, however fast the machine.
        auto form = std::make_unique<TForm2>(QStringList{QStringLiteral("quorin")});
        qputenv("XDG_RUNTIME_DIR", before);
        const QString video = fixture(QStringLiteral("video.mp4"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("quorin_msg_{good}.txt")), "\xEF\xBB\xBF" + video.toUtf8()));
        // The flood's files still there when the good hand-off is taken, looked at between two of
        // the receiver's ticks (each waits for a timer, so this one runs in between).
        qsizetype left = -1;
        QTimer between;
        between.setInterval(0);
        QObject::connect(&between, &QTimer::timeout, [&] {
            if (form->filename != video)
                return;
            left = folder.entryList({QStringLiteral("quorin_msg_{bad-*")}, QDir::Files).size();
            between.stop();
        });
        between.start();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));

        QTRY_VERIFY_WITH_TIMEOUT(left >= 0, 60000);
        // Taken in one of the first ticks: far more of the flood waits than a tick takes.
        QVERIFY2(left > floodSize / 2, qPrintable(QStringLiteral("taken with %1 of the flood left").arg(left)));
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
    }

    void badSourceLeavesTheWindowWorking_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("outcome"); // what the engine reported first: ended, resolved, error, or opening
        const QString dir = m_dir.path() + QLatin1Char('/');
        QTest::newRow("zero bytes") << fixture(QStringLiteral("empty.mp4")) << QStringLiteral("error");
        QTest::newRow("truncated") << fixture(QStringLiteral("truncated.mp4")) << QStringLiteral("ended");
        QTest::newRow("random bytes") << dir + QStringLiteral("noise.mp4") << QStringLiteral("ended");
        QTest::newRow("directory") << dir + QStringLiteral("folder.mp4") << QStringLiteral("ended");
        QTest::newRow("missing") << dir + QStringLiteral("missing.mp4") << QStringLiteral("error");
        QTest::newRow("10 000 characters") << dir + QString(10000 - dir.size() - 4, u'n') + QStringLiteral(".mp4") << QStringLiteral("error");
        QTest::newRow("line break") << dir + QStringLiteral("line\nbreak.mp4") << QStringLiteral("ended");
        QTest::newRow("closed port") << QStringLiteral("http://127.0.0.1:%1/clip.mp4").arg(m_closedPort) << QStringLiteral("error");
        QTest::newRow("silent server") << QStringLiteral("http://127.0.0.1:%1/clip.mp4").arg(m_silent.serverPort()) << QStringLiteral("opening");
        QTest::newRow("playlist naming itself") << m_http.url(QStringLiteral("/self.m3u")) << QStringLiteral("resolved");
        QTest::newRow("shortcut to a shortcut") << dir + QStringLiteral("outer.url") << QStringLiteral("ended");
    }

    void badSourceLeavesTheWindowWorking()
    {
        QFETCH(QString, source);
        QFETCH(QString, outcome);
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        const Heartbeat heartbeat;

        // Handed over as another start hands a source to the running player, and given a moment
        // to fail; a silent server keeps it opening.
        QString reported;
        const auto note = [&reported](const QString &what) {
            if (reported.isEmpty())
                reported = what;
        };
        const QMetaObject::Connection ended = connect(player, &TFmxPasLibVlcPlayer::mediaPlayerEndReached, this,
            [&note](bool resolved) { note(resolved ? QStringLiteral("resolved") : QStringLiteral("ended")); });
        const QMetaObject::Connection failed = connect(player, &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError,
            this, [&note] { note(QStringLiteral("error")); });
        form->filename = source;
        form->PlayFilename();
        // The reports arrive a moment after the state they tell of; a silent server keeps it opening.
        static_cast<void>(QTest::qWaitFor([&reported] { return !reported.isEmpty(); }, 1500));
        disconnect(ended);
        disconnect(failed);
        if (reported.isEmpty() && player->GetState() == plvPlayer_Opening)
            reported = QStringLiteral("opening");
        QCOMPARE(reported, outcome);
        QVERIFY2(heartbeat.stall().isEmpty(), heartbeat.stall().constData());
        QVERIFY(!player->IsPlay());

        form->Action3->Execute();
        QVERIFY(form->ListView1->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(texts(form->ListView1), tenItems, 20000);
        QVERIFY2(heartbeat.stall().isEmpty(), heartbeat.stall().constData());

        const QString video = fixture(QStringLiteral("video.mp4"));
        form->filename = video;
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QCOMPARE(currentMrl(player->PlayerHandle()), fileMrl(video));
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);
        const qint64 position = player->GetVideoPosInMs();
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoPosInMs() > position, quorin::test::engineWaitMs);
        QTRY_COMPARE(form->windowTitle(), QStringLiteral("video.mp4"));
        QVERIFY2(heartbeat.stall().isEmpty(), heartbeat.stall().constData());
        // The test pattern, not the solid colour of the file before.
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(player).distinctHues >= 3, quorin::test::engineWaitMs);
    }

    // A source that cannot be played, handed over while a film plays: the film's picture, time and
    // length leave the screen, and a notice over the video says that the file did not play, and why.
    void failedSourceClearsTheFilmBefore_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notice");
        QTest::newRow("random bytes")
            << QStringLiteral("broken.mkv")
            << QStringLiteral("Could not play broken.mkv: no picture or sound was found in it.");
        QTest::newRow("missing") << QStringLiteral("does-not-exist.mkv")
                                 << QStringLiteral("Could not play does-not-exist.mkv: No such file or directory.");
    }

    void failedSourceClearsTheFilmBefore()
    {
        QFETCH(QString, name);
        QFETCH(QString, notice);
        const QString noTime = QStringLiteral("- -  :  - -");
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(player).litFraction > 0.9, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            form->Label1->text() != noTime && form->TrackBar1->value() > 0, quorin::test::engineWaitMs);
        QVERIFY(form->Label2->text() != noTime);

        form->filename = m_dir.filePath(name);
        form->PlayFilename();
        QTRY_COMPARE_WITH_TIMEOUT(form->Notice1->text(), notice, quorin::test::engineWaitMs);
        QVERIFY(form->Notice1->isVisible());
        QCOMPARE(form->windowTitle(), name);
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(player).litFraction < 0.05, quorin::test::engineWaitMs);
        QCOMPARE(form->Label1->text(), noTime);
        QCOMPARE(form->Label2->text(), noTime);
        QCOMPARE(form->TrackBar1->value(), 0);
        // The window plays on as ever.
        QVERIFY(!player->IsPlay());
        form->filename = fixture(QStringLiteral("tenths.mp4"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(player).litFraction > 0.9, quorin::test::engineWaitMs);
    }

    // A source that must not be opened, given as a start or a hand-off gives it: what it names is
    // never opened, or, where only the engine finds out (a redirect, a playlist's entry, a file
    // swapped for a link), the player is stopped, holds no device and lets the screen sleep.
    void sourcesThatMustNotOpen_data()
    {
        QTest::addColumn<QString>("source");
        // "refused": the playing file plays on; "closed": the engine was kept from what the address
        // led to, and the window says so; "stopped"; "settled"
        QTest::addColumn<QString>("outcome");
        const QString dir = m_dir.path() + QLatin1Char('/');
        QTest::newRow("shortcut to udp://@:PORT") << dir + "udp.url" << "refused";
        QTest::newRow("shortcut to screen://") << dir + "screen.url" << "refused";
        QTest::newRow("shortcut to fd://0") << dir + "stdin.url" << "refused";
        QTest::newRow("shortcut to FILE://LOCALHOST/dev/zero") << dir + "localhost.url" << "refused";
        QTest::newRow("shortcut whose address holds a NUL") << dir + "Holiday.url" << "refused";
        QTest::newRow("/dev/zero given directly") << QStringLiteral("/dev/zero") << "refused";
        QTest::newRow("a name of 2 MiB") << dir + QString(2 * 1024 * 1024, u'n') << "refused";
        QTest::newRow("a local playlist of a million entries") << dir + "million.m3u" << "refused";
        QTest::newRow("http 302 to file:///dev/zero") << m_http.url(QStringLiteral("/zero.mp4")) << "closed";
        QTest::newRow("shortcut to a 302 to /dev/zero") << dir + "redirect.url" << "closed";
        QTest::newRow("http 302 to file:///dev/urandom") << m_http.url(QStringLiteral("/urandom.mp4")) << "closed";
        QTest::newRow("http 302 to udp://@:PORT") << m_http.url(QStringLiteral("/udp.mp4")) << "closed";
        QTest::newRow("http 302 to fd:// of the X connection") << m_http.url(QStringLiteral("/fd.mp4")) << "closed";
        QTest::newRow("shortcut to a 302 to fd:// of the X connection") << dir + "fd-redirect.url" << "closed";
        QTest::newRow("http playlist whose entry is /dev/zero") << m_http.url(QStringLiteral("/zero.m3u")) << "stopped";
        QTest::newRow("http playlist whose entry is a FIFO") << m_http.url(QStringLiteral("/fifo.m3u")) << "stopped";
        QTest::newRow("a file swapped for a link to /dev/zero") << dir + "swapped.mp4" << "settled";
    }

    void sourcesThatMustNotOpen()
    {
        QFETCH(QString, source);
        QFETCH(QString, outcome);
        const QString swapped = m_dir.filePath(QStringLiteral("swapped.mp4"));
        QFile::remove(swapped);
        QVERIFY(QFile::copy(fixture(QStringLiteral("truncated.mp4")), swapped));
        const QString tenths = fixture(QStringLiteral("tenths.mp4"));
        auto form = openWindow({tenths});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        const auto lastScreenSaverCall = [this] {
            const QStringList calls = m_screenSaver->calls(QDBusConnection::sessionBus());
            return calls.isEmpty() ? QString() : calls.constLast();
        };
        QTRY_VERIFY(lastScreenSaverCall().startsWith(QLatin1String("Inhibit(")));
        const QStringList devices {QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), m_fifo};
        const Heartbeat heartbeat;

        form->filename = source;
        form->PlayFilename();
        // Swapped between the window's check and the engine's open.
        if (source == swapped)
            QVERIFY(QFile::remove(swapped) && QFile::link(QStringLiteral("/dev/zero"), swapped));

        if (outcome == QLatin1String("refused")) {
            // Given the time the engine would take to open it.
            QTest::qWait(1500);
            QVERIFY(player->IsPlay());
            QCOMPARE(currentMrl(player->PlayerHandle()), fileMrl(tenths));
            QCOMPARE(form->windowTitle(), QStringLiteral("tenths.mp4"));
            // Never the window's source, and said over the video.
            QCOMPARE(form->filename, tenths);
            QVERIFY2(form->Notice1->text().startsWith(QLatin1String("Not opened: ")), qPrintable(form->Notice1->text()));
            QVERIFY(!udpPortBound(m_udpPort));
            QCOMPARE(heldOf(devices), QStringList());
            return;
        }
        if (outcome == QLatin1String("closed")) {
            QTRY_VERIFY_WITH_TIMEOUT(form->Notice1->text().startsWith(QLatin1String("Not opened: the address led to a ")),
                quorin::test::engineWaitMs);
            QVERIFY(!player->IsPlay());
            QVERIFY(!udpPortBound(m_udpPort));
            // The window still answers, and its X connection is its own alone.
            QCOMPARE(quorin::test::descriptorsOfSameObject(m_xConnection), 1);
            QVERIFY2(heartbeat.stall().isEmpty(), heartbeat.stall().constData());
        }
        if (outcome == QLatin1String("stopped"))
            QTRY_COMPARE_WITH_TIMEOUT(player->GetState(), plvPlayer_Stopped, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!player->IsPlay() && player->GetState() != plvPlayer_Opening, quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(heldOf(devices), QStringList(), quorin::test::engineWaitMs);
        // A file swapped for a link is refused as the engine opens it: the watch ends once the
        // engine's report of that failure has come.
        QTRY_VERIFY(!player->IsWatchingDescriptors());
        QTRY_VERIFY(lastScreenSaverCall().startsWith(QLatin1String("UnInhibit(")));
        QCOMPARE(m_screenSaver->calls(QDBusConnection::sessionBus()).constLast(), lastScreenSaverCall());
        // Kept from where it led, an address is no page for yt-dlp.
        if (outcome == QLatin1String("closed"))
            QVERIFY(!player->IsResolvingWebStream());
    }

    // A source that keeps the engine's input waiting forever keeps its stop waiting too: the window
    // goes on answering meanwhile, the stop that does not return is left behind, the window says it
    // stopped, and the next film plays.
    void aStopThatNeverReturnsLeavesTheWindowWorking_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("personStops"); // else the descriptor watch stops it, or the door refuses it
        const QString dir = m_dir.path() + QLatin1Char('/');
        QTest::newRow("local stream list whose segment is a FIFO") << dir + "fifo.m3u8" << false;
        QTest::newRow("http stream list whose segment never answers, stopped")
            << m_http.url(QStringLiteral("/silent.m3u8")) << true;
    }

    void aStopThatNeverReturnsLeavesTheWindowWorking()
    {
        QFETCH(QString, source);
        QFETCH(bool, personStops);
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        int stopped = 0;
        connect(player, &TFmxPasLibVlcPlayer::mediaPlayerStopped, this, [&stopped] { ++stopped; });
        const int connectionsBefore = m_silentConnections;
        const Heartbeat heartbeat;

        form->filename = source;
        form->PlayFilename();
        if (personStops) {
            QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(m_silentConnections > connectionsBefore, quorin::test::engineWaitMs);
            form->Action10Execute();
            QVERIFY(!player->IsPlay());
            QTRY_VERIFY_WITH_TIMEOUT(stopped > 0, TFmxPasLibVlcPlayer::stopAbandonMs + quorin::test::engineWaitMs);
            QCOMPARE(player->GetState(), plvPlayer_Stopped);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!player->IsPlay() && player->GetState() != plvPlayer_Opening,
            TFmxPasLibVlcPlayer::stopAbandonMs + quorin::test::engineWaitMs);
        QVERIFY2(heartbeat.stall().isEmpty(), heartbeat.stall().constData());

        const QString video = fixture(QStringLiteral("video.mp4"));
        form->filename = video;
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QCOMPARE(currentMrl(player->PlayerHandle()), fileMrl(video));
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);
        QTRY_COMPARE(form->windowTitle(), QStringLiteral("video.mp4"));
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(player).distinctHues >= 3, quorin::test::engineWaitMs);
        QVERIFY2(heartbeat.stall().isEmpty(), heartbeat.stall().constData());
    }

private:
    QTemporaryDir m_dir;
    quorin::test::LoopbackHttpServer m_http;
    quorin::test::PrivateSessionBus m_bus;
    std::unique_ptr<quorin::test::FakeDesktopService> m_screenSaver;
    quint16 m_udpPort = 0;
    QString m_fifo;
    QTcpServer m_silent;
    int m_silentConnections = 0;
    quint16 m_closedPort = 0;
    int m_xConnection = -1;
};

QUORIN_TEST_MAIN(TestBadMedia)
#include "tst_badmedia.moc"
