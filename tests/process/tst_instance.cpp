// The real programs, each test with its own runtime folder: the lock, the hand-off and the start
// decision as the user meets them.
#include "FakeDesktopService.h"
#include "InstanceProcesses.h"
#include "LoopbackHttpServer.h"
#include "PrivateSessionBus.h"
#include "StartupMessages.h"
#include "TestSupport.h"
#include "YtDlpStandIn.h"

#include "platform/instance/Guid.h"
#include "platform/instance/Handoff.h"
#include "platform/instance/InstanceLock.h"
#include "platform/instance/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QUrl>
#include <QtTest>

#include <X11/keysym.h>
#include <csignal>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using quorin::test::InstanceProcesses;
using quorin::test::XWindowProbe;

class TestInstance final : public QObject, private InstanceProcesses
{
    Q_OBJECT

    // A small file system of its own under the test's working folder, unmounted when the test ends;
    // empty (the test skipped) where it cannot be mounted.
    QString mountSmallFolder(const QString &options)
    {
        if (::geteuid() != 0) {
            QTest::qSkip("needs root to mount a small file system", __FILE__, __LINE__);
            return {};
        }
        const QString small = m_work->filePath(QStringLiteral("small"));
        if (!QDir().mkdir(small)
            || QProcess::execute(QStringLiteral("mount"),
                   {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options, QStringLiteral("tmpfs"), small})
                != 0) {
            QTest::qSkip("cannot mount a tmpfs here", __FILE__, __LINE__);
            return {};
        }
        m_mounted << small;
        return small;
    }
    QStringList m_mounted;

private Q_SLOTS:
    // Whether the process ignores `signal`, as the kernel says.
    static bool signalIgnored(pid_t pid, int signal)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigIgn:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1U;
        }
        return false;
    }

    void initTestCase()
    {
        QVERIFY2(m_x.isConnected(), "needs an X server (DISPLAY)");
        QVERIFY(QFile::exists(entryProgram()));
        QVERIFY(QFile::exists(windowProgram()));
    }

    void init() { setUpSandbox(); }
    void cleanup()
    {
        tearDownSandbox();
        for (const QString &mounted : std::exchange(m_mounted, {}))
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mounted});
    }

    void killedInstanceDoesNotBlockTheNextStart()
    {
        QProcess *first = start(entryProgram(), {});
        QVERIFY(waitForWindow(first).id != 0);
        first->kill(); // SIGKILL: no clean-up of its own
        QVERIFY(first->waitForFinished(5000));
        QVERIFY(folderEntries().contains(QStringLiteral("quorin_lockfile.tmp")));

        QProcess *next = start(entryProgram(), {});
        const XWindowProbe::Window window = waitForWindow(next);
        QVERIFY(window.id != 0);
        QCOMPARE(window.title, QStringLiteral("no title"));
        QCOMPARE(next->state(), QProcess::Running);
    }

    void secondStartWithoutArgumentEndsSilently()
    {
        QProcess *running = start(entryProgram(), {});
        QVERIFY(waitForWindow(running).id != 0);
        QString errorOutput;
        QCOMPARE(runToEnd({}, {}, &errorOutput), 0);
        QCOMPARE(errorOutput, QString());
        QCOMPARE(folderEntries(), QStringList {QStringLiteral("quorin_lockfile.tmp")});
        QCOMPARE(m_x.mainWindowOf(running->processId()).title, QStringLiteral("no title"));
        // A start after it hands over a file: the receiver took whatever the first had left before
        // this plays, and nothing of it was said.
        QCOMPARE(runToEnd({copyOfVideo(m_work->path(), QStringLiteral("after.mp4"))}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.mainWindowOf(running->processId()).title, QStringLiteral("after.mp4"), 5000);
        QCOMPARE(dialogsOf(running), 0);
        QCOMPARE(running->state(), QProcess::Running);
    }

    // The running instance works in "/", the second one next to the file: only an absolute path
    // can play there.
    void relativePathArrivesAbsoluteAndPlays()
    {
        QProcess *running = start(entryProgram(), {}, QStringLiteral("/"));
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        // Black until the first frame: only the control panel (about a sixth of the window) is lit.
        QVERIFY(m_x.litFraction(window.id) < 0.25);
        copyOfVideo(m_work->path(), QStringLiteral("handed over.mp4"));

        QCOMPARE(runToEnd({QStringLiteral("handed over.mp4")}, m_work->path()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), QStringLiteral("handed over.mp4"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x.litFraction(window.id) > 0.5, 10000);
        QCOMPARE(handoffFiles(), QStringList());
    }

    // What a second start leaves while another process holds the lock (nobody takes it up here).
    void handoffFileAsWritten_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected"); // %1: the second start's working directory
        QTest::newRow("relative path of an existing file")
            << QStringLiteral("clip.mp4") << QStringLiteral("%1/clip.mp4");
        QTest::newRow("relative path of nothing") << QStringLiteral("missing.mp4") << QStringLiteral("%1/missing.mp4");
        QTest::newRow("address") << QStringLiteral("http://127.0.0.1:9/a b.mp4")
                                 << QStringLiteral("http://127.0.0.1:9/a b.mp4");
        QTest::newRow("text with a line break") << QStringLiteral("ü\n") << QStringLiteral("%1/ü\n");
    }

    void handoffFileAsWritten()
    {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        quorin::RuntimeFolder runtimeFolder;
        quorin::InstanceLock lock;
        std::string error;
        QVERIFY(runtimeFolder.open(QFile::encodeName(folder()).toStdString(), error));
        QCOMPARE(lock.acquire(runtimeFolder, error), quorin::InstanceLock::Result::Acquired);
        QFile(m_work->filePath(QStringLiteral("clip.mp4"))).open(QIODevice::WriteOnly);

        QCOMPARE(runToEnd({argument, QStringLiteral("ignored second argument")}), 0);
        const QStringList files = handoffFiles();
        QCOMPARE(files.size(), 1);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^quorin_msg_\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}\\.txt$"))
                .match(files.first())
                .hasMatch(),
            qPrintable(files.first()));
        QCOMPARE(files.first().size(), 53);
        QCOMPARE(folderEntries().size(), 2); // with the lock file; no temporary left behind
        QFile written(folder() + QLatin1Char('/') + files.first());
        QVERIFY(written.open(QIODevice::ReadOnly));
        if (expected.contains(QLatin1String("%1")))
            expected = expected.arg(m_work->path());
        QCOMPARE(written.readAll(), QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
        QCOMPARE(int(written.permissions() & (QFile::ReadGroup | QFile::ReadOther)), 0);
    }

    // A hand-off file that outlived an earlier run (its instance was killed) is taken up by the next
    // running instance; it plays when that start brought nothing, and never over its own source.
    void leftOverHandoffIsTakenAtStart_data()
    {
        QTest::addColumn<bool>("ownSource");
        QTest::newRow("a start with a source of its own") << true;
        QTest::newRow("a start without one") << false;
    }

    void leftOverHandoffIsTakenAtStart()
    {
        QFETCH(bool, ownSource);
        quorin::RuntimeFolder runtimeFolder;
        std::string error;
        QVERIFY(runtimeFolder.open(QFile::encodeName(folder()).toStdString(), error));
        quorin::Guid guid;
        QVERIFY(quorin::Guid::create(guid, error));
        const QString leftOver = copyOfVideo(m_work->path(), QStringLiteral("left over.mp4"));
        QVERIFY(quorin::handoff::write(runtimeFolder, guid, QFile::encodeName(leftOver).toStdString(), error));
        QTest::qWait(50);

        const QStringList arguments = ownSource
            ? QStringList {copyOfVideo(m_work->path(), QStringLiteral("own argument.mp4"))}
            : QStringList();
        QProcess *running = start(entryProgram(), arguments);
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        QTRY_COMPARE_WITH_TIMEOUT(handoffFiles(), QStringList(), 5000);
        const QString expected = ownSource ? QStringLiteral("own argument.mp4") : QStringLiteral("left over.mp4");
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), expected, 5000);
        QTest::qWait(1200); // more than two receiver ticks
        QCOMPARE(m_x.title(window.id), expected);
    }

    void windowProgramAloneTakesTheLock()
    {
        QProcess *window = start(windowProgram(), {});
        QVERIFY(waitForWindow(window).id != 0);
        QCOMPARE(runToEnd({}), 0);
        QProcess *secondWindow = start(windowProgram(), {});
        QVERIFY(secondWindow->waitForFinished(10000));
        QCOMPARE(secondWindow->exitCode(), 0);
        QCOMPARE(window->state(), QProcess::Running);
    }

    // A second start whose hand-off cannot be written (a full disk) says so and fails, and leaves
    // nothing half-written behind; the source is never lost without a word, and the running
    // window, the one the user sees, says it too.
    void handoffThatCannotBeWrittenFails()
    {
        const QString small = mountSmallFolder(QStringLiteral("size=64k,mode=0700"));
        if (small.isEmpty())
            return;
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), small);
        QProcess *running = start(entryProgram(), {});
        QVERIFY(waitForWindow(running).id != 0);
        QFile filler(small + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        filler.close();

        QString errorOutput;
        QCOMPARE(runToEnd({QStringLiteral("/m/lost.mp4")}, {}, &errorOutput), 1);
        QVERIFY2(errorOutput.contains(QLatin1String("cannot hand the source over")), qPrintable(errorOutput));
        QTRY_COMPARE_WITH_TIMEOUT(dialogsOf(running), 1, 5000);
        QTRY_COMPARE(QDir(small + QStringLiteral("/quorin"))
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList {QStringLiteral("quorin_lockfile.tmp")});
        // Room again, and a start hands over a file: the ticks that took it said nothing more.
        QVERIFY(QFile::remove(small + QStringLiteral("/filler")));
        QCOMPARE(runToEnd({copyOfVideo(m_work->path(), QStringLiteral("after.mp4"))}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.mainWindowOf(running->processId()).title, QStringLiteral("after.mp4"), 5000);
        QCOMPARE(dialogsOf(running), 1);
    }

    // A runtime folder whose disk is full sends the private folder to the temporary folder: the
    // window says so, since a start made once there is room again will not find it.
    void fullRuntimeFolderIsSaidInTheWindow()
    {
        const QString small = mountSmallFolder(QStringLiteral("size=64k,nr_inodes=8,mode=0700"));
        if (small.isEmpty())
            return;
        for (int i = 0; QFile(small + QStringLiteral("/%1").arg(i)).open(QIODevice::WriteOnly); ++i)
            QVERIFY(i < 100);
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), small);
        m_environment.insert(QStringLiteral("TMPDIR"), m_work->path());
        QProcess *running = start(entryProgram(), {copyOfVideo(m_work->path(), QStringLiteral("full.mp4"))});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), QStringLiteral("full.mp4"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(dialogsOf(running), 1, 5000);
        QTest::qWait(1200);
        QCOMPARE(dialogsOf(running), 1);
        QVERIFY(QFileInfo(m_work->filePath(QStringLiteral("quorin-%1").arg(::getuid()))).isDir());
        QString errors;
        QTRY_VERIFY((errors += QString::fromLocal8Bit(running->readAllStandardError()))
                        .contains(QLatin1String("No space left on device")));
    }

    // A desktop launcher passes files as file:// URIs ("%u"): the program plays the file it names,
    // whichever start receives it, and the caption is the file's name.
    void launcherUriPlaysTheFile_data()
    {
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("first start") << false << QStringLiteral("file://");
        QTest::newRow("second start") << true << QStringLiteral("file://");
        QTest::newRow("second start, localhost") << true << QStringLiteral("file://localhost");
    }

    void launcherUriPlaysTheFile()
    {
        QFETCH(bool, handedOver);
        QFETCH(QString, prefix);
        const QString video = copyOfVideo(m_work->path(), QStringLiteral("magenta 6s ü.mp4"));
        const QString uri = prefix + QUrl::fromLocalFile(video).toString(QUrl::FullyEncoded).mid(7);
        QVERIFY2(uri.endsWith(QLatin1String("/magenta%206s%20%C3%BC.mp4")), qPrintable(uri));

        QProcess *running = start(entryProgram(), handedOver ? QStringList() : QStringList {uri});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        if (handedOver)
            QCOMPARE(runToEnd({uri}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), QStringLiteral("magenta 6s ü.mp4"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x.litFraction(window.id) > 0.5, 10000);
    }

    // A file name that is no valid UTF-8 (Latin-1 here) is handed over as a URI, losslessly, and the
    // running window plays that very file.
    void latin1NameIsHandedOverAndPlays()
    {
        QByteArray name("caf\xE9 au lait.mp4");
        const QByteArray path = QFile::encodeName(m_work->path()) + '/' + name;
        QCOMPARE(::symlink(QFile::encodeName(quorin::test::fixture(QStringLiteral("video.mp4"))).constData(),
                           path.constData()),
                 0);
        QProcess *running = start(entryProgram(), {});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        // The argument's bytes as they are: through the shell, since Qt passes arguments as text.
        QProcess *second = start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf 'caf\\351 au lait.mp4')\""), entryProgram()});
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_x.title(window.id).endsWith(QLatin1String("/caf%E9%20au%20lait.mp4")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x.litFraction(window.id) > 0.5, 10000);
        QCOMPARE(handoffFiles(), QStringList());
    }

    // A shortcut opened from a file manager arrives as a URI too: its address plays.
    void shortcutGivenAsUriPlaysItsAddress()
    {
        const QString target = QUrl::fromLocalFile(copyOfVideo(m_work->path(), QStringLiteral("target.mp4")))
                                   .toString(QUrl::FullyEncoded);
        const QString shortcut = m_work->filePath(QStringLiteral("my link.url"));
        QFile file(shortcut);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[InternetShortcut]\r\nURL=" + target.toUtf8() + "\r\n");
        file.close();

        QProcess *running = start(entryProgram(), {});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        QCOMPARE(runToEnd({QUrl::fromLocalFile(shortcut).toString(QUrl::FullyEncoded)}), 0);
        // An address is captioned by the text after its last colon.
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), target.mid(target.lastIndexOf(QLatin1Char(':')) + 1), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x.litFraction(window.id) > 0.5, 10000);
    }

    // A private folder that fails the safety check is never used; the user still gets a window
    // that plays what was asked and says what is wrong, and every start opens its own.
    void unusableFolderGivesAWindowOfItsOwn_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");
        QTest::newRow("others may write") << QStringLiteral("mode") << QStringLiteral("other users have access");
        QTest::newRow("another user's folder") << QStringLiteral("owner") << QStringLiteral("belongs to user 65534");
        QTest::newRow("a link") << QStringLiteral("link") << QStringLiteral("symbolic link");
        // A FIFO held every start in its open before; a directory or a link ended it with no window.
        QTest::newRow("a FIFO as the lock file") << QStringLiteral("lock fifo") << QStringLiteral("lock file quorin_lockfile.tmp is a FIFO");
        QTest::newRow("a directory as the lock file") << QStringLiteral("lock directory") << QStringLiteral("is a directory");
        QTest::newRow("a link as the lock file") << QStringLiteral("lock link") << QStringLiteral("is a symbolic link");
    }

    void unusableFolderGivesAWindowOfItsOwn()
    {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        const QByteArray path = QFile::encodeName(folder());
        QString inspected = folder();
        if (setup == QLatin1String("mode")) {
            QCOMPARE(::mkdir(path.constData(), 0777), 0);
            QCOMPARE(::chmod(path.constData(), 0777), 0);
        } else if (setup == QLatin1String("owner")) {
            if (::geteuid() != 0)
                QSKIP("needs root to give a folder away");
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        } else if (setup.startsWith(QLatin1String("lock "))) {
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            const QByteArray lock = path + "/quorin_lockfile.tmp";
            if (setup == QLatin1String("lock fifo"))
                QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
            else if (setup == QLatin1String("lock directory"))
                QCOMPARE(::mkdir(lock.constData(), 0700), 0);
            else
                QCOMPARE(::symlink(QFile::encodeName(m_work->filePath(QStringLiteral("elsewhere"))).constData(), lock.constData()), 0);
        } else {
            inspected = m_work->filePath(QStringLiteral("target"));
            QCOMPARE(::mkdir(QFile::encodeName(inspected).constData(), 0700), 0);
            QVERIFY(QFile::link(inspected, folder()));
        }
        const auto entries = [&inspected] {
            return QDir(inspected).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList untouched = entries();

        QProcess *first = start(entryProgram(), {copyOfVideo(m_work->path(), QStringLiteral("first.mp4"))});
        const XWindowProbe::Window window = waitForWindow(first);
        QVERIFY(window.id != 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), QStringLiteral("first.mp4"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x.litFraction(window.id) > 0.5, 10000);
        // One notice, not modal: the window goes on playing beside it.
        QTRY_COMPARE_WITH_TIMEOUT(dialogsOf(first), 1, 5000);
        QTest::qWait(1200); // the receiver's ticks and the folder checks come and go
        QCOMPARE(dialogsOf(first), 1);
        const QString errorOutput = QString::fromLocal8Bit(first->readAllStandardError());
        QVERIFY2(errorOutput.contains(reason) && errorOutput.contains(folder()), qPrintable(errorOutput));

        // The strip's snapshots go to a place of the window's own.
        m_x.click(window.id, QPoint(window.geometry.width() / 2, window.geometry.height() / 3), 3);
        for (int i = 0; i < 4; ++i) // Full Screen, Top, Show, Thumbnail: the separator is skipped
            m_x.pressKey(XK_Down);
        m_x.pressKey(XK_Return);
        QTest::qWait(2500);
        QCOMPARE(entries(), untouched);

        QProcess *second = start(entryProgram(), {copyOfVideo(m_work->path(), QStringLiteral("second.mp4"))});
        const XWindowProbe::Window secondWindow = waitForWindow(second);
        QVERIFY(secondWindow.id != 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(secondWindow.id), QStringLiteral("second.mp4"), 5000);
        QCOMPARE(m_x.title(window.id), QStringLiteral("first.mp4"));
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(entries(), untouched);
    }

    // A launcher shows a busy pointer until the started program's window maps; a start that hands
    // its source over (or has nothing to do) maps none and ends the sequence itself.
    void startupSequenceEnds_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("asSecond");
        const QStringList source {QStringLiteral("/nonexistent/clip.mp4")};
        QTest::newRow("second start, X11 launcher") << "DESKTOP_STARTUP_ID" << source << true;
        QTest::newRow("second start, Wayland launcher") << "XDG_ACTIVATION_TOKEN" << source << true;
        QTest::newRow("second start without argument") << "DESKTOP_STARTUP_ID" << QStringList() << true;
        QTest::newRow("first start: its window") << "DESKTOP_STARTUP_ID" << QStringList() << false;
    }

    void startupSequenceEnds()
    {
        QFETCH(QString, variable);
        QFETCH(QStringList, arguments);
        QFETCH(bool, asSecond);
        if (asSecond)
            QVERIFY(waitForWindow(start(entryProgram(), {})).id != 0);
        quorin::test::StartupMessages launcher;
        QVERIFY(launcher.isListening());
        const QString id = QStringLiteral("launcher-%1_TIME42").arg(QRandomGenerator::global()->generate());
        m_environment.insert(variable, id);
        if (asSecond)
            QCOMPARE(runToEnd(arguments), 0);
        else
            QVERIFY(waitForWindow(start(entryProgram(), arguments)).id != 0);
        QStringList messages;
        QTRY_VERIFY_WITH_TIMEOUT((messages += launcher.take()).size() >= 1, 5000);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^remove: ID=\"?%1\"?$").arg(id)).match(messages.first()).hasMatch(),
                 qPrintable(messages.first()));
    }

    // Without a session bus the desktop's media controls cannot reach the window: it says so once
    // and plays as ever.
    // A window killed outright while yt-dlp looks into a page leaves neither yt-dlp nor what it
    // started running.
    void killedWindowLeavesNoYtDlp()
    {
        quorin::test::YtDlpStandIn standIn("sleep 300 & echo $! > \"$HERE/child\"; wait");
        QVERIFY(standIn.isValid());
        m_environment.insert(QStringLiteral("PATH"), standIn.folder() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        quorin::test::LoopbackHttpServer http;
        http.serve(QStringLiteral("/page.html"), "<html><body><p>Nothing to play by itself.</p></body></html>",
                   "text/html");
        QProcess *window = start(windowProgram(), {http.url(QStringLiteral("/page.html"))});
        QVERIFY(waitForWindow(window).id != 0);
        const auto child = [&standIn] {
            QFile file(standIn.path(QStringLiteral("child")));
            return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(child() > 0, 20000);
        const qint64 ytDlp = standIn.starts().value(0);
        QVERIFY(quorin::test::processExists(ytDlp) && quorin::test::processExists(child()));

        ::kill(pid_t(window->processId()), SIGKILL);
        QVERIFY(window->waitForFinished(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!quorin::test::processExists(ytDlp), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!quorin::test::processExists(child()), 5000);
    }

    // A logout, a kill or a closed terminal (SIGTERM, SIGHUP, SIGINT) close the window as the user
    // does: the keep-awake request is released and the lock file removed.
    void endSignalClosesTheWindow_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void endSignalClosesTheWindow()
    {
        QFETCH(int, signal);
        quorin::test::PrivateSessionBus bus;
        QVERIFY(bus.start());
        quorin::test::FakeDesktopService screenSaver(bus.address(), quorin::test::FakeDesktopService::Kind::ScreenSaver);
        QVERIFY(screenSaver.start());
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("end-signal"));
        const auto disconnect = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("end-signal")); });
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        QProcess *running = start(entryProgram(), {copyOfVideo(m_work->path(), QStringLiteral("awake.mp4"))});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        QTRY_VERIFY_WITH_TIMEOUT(screenSaver.calls(connection).join(u'\n').startsWith(QLatin1String("Inhibit(")), 10000);
        QVERIFY(folderEntries().contains(QStringLiteral("quorin_lockfile.tmp")));

        ::kill(pid_t(running->processId()), signal);
        QVERIFY(running->waitForFinished(10000));
        QCOMPARE(running->exitStatus(), QProcess::NormalExit);
        QTRY_COMPARE(screenSaver.calls(connection).size(), 2);
        QVERIFY2(screenSaver.calls(connection).last().startsWith(QLatin1String("UnInhibit(")),
                 qPrintable(screenSaver.calls(connection).join(u'\n')));
        QCOMPARE(folderEntries(), QStringList());
    }

    // Started under nohup, the window outlives its terminal: the hang-up its starter ignored stays
    // ignored, and the other end signals still close it.
    void startedUnderNohupTheWindowOutlivesItsTerminal()
    {
        QProcess *running = start(QStringLiteral("nohup"),
            {entryProgram(), copyOfVideo(m_work->path(), QStringLiteral("nohup.mp4"))});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        const auto pid = pid_t(running->processId());
        QVERIFY(signalIgnored(pid, SIGHUP));
        QVERIFY(!signalIgnored(pid, SIGTERM));
        ::kill(pid, SIGTERM);
        QVERIFY(running->waitForFinished(10000));
        QCOMPARE(running->exitStatus(), QProcess::NormalExit);
        QCOMPARE(folderEntries(), QStringList());
    }

    // A password given on the command line leaves the window's command line, which every user of
    // the machine can read, once the window holds it.
    void aPasswordLeavesTheCommandLine()
    {
        QProcess *running = start(entryProgram(), {QStringLiteral("http://alice:s3cret@127.0.0.1:9/clip.mp4")});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(running->processId()));
        QVERIFY(commandLine.open(QIODevice::ReadOnly));
        const QByteArray seen = commandLine.readAll();
        QVERIFY2(!seen.contains("s3cret") && !seen.contains("alice"), seen.constData());
        QVERIFY2(seen.contains("@127.0.0.1:9/clip.mp4"), seen.constData());
        ::kill(pid_t(running->processId()), SIGTERM);
        QVERIFY(running->waitForFinished(10000));
    }

    // The engine's most talkative log, as people paste it into a report, keeps the lines that carried
    // an address's secrets and none of the secrets, whichever way the address came in: not the
    // password, not the base64 of "user:password" that the requests' Authorization carries (at any
    // offset), not the cookie the server set.
    void engineLogKeepsNoSecret_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("argument") << QStringLiteral("argument");
        QTest::newRow("hand-off") << QStringLiteral("hand-off");
        QTest::newRow("MPRIS OpenUri") << QStringLiteral("mpris");
        QTest::newRow("shortcut") << QStringLiteral("shortcut");
        QTest::newRow("yt-dlp page") << QStringLiteral("page");
        QTest::newRow("a redirect to it") << QStringLiteral("redirect");
        QTest::newRow("a playlist's entry") << QStringLiteral("playlist");
    }

    void engineLogKeepsNoSecret()
    {
        QFETCH(QString, way);
        const QByteArray user = "alice";
        const QByteArray password = "s3cret!PW";
        const QByteArray cookie = "session=C00KIEs3ss";
        quorin::test::LoopbackHttpServer http;
        http.serve(QStringLiteral("/clip.mp4"), quorin::test::readFixture(QStringLiteral("video.mp4")), "video/mp4");
        http.requireLogin(QStringLiteral("/clip.mp4"), user + ':' + password, cookie);
        const QString withSecret = QStringLiteral("http://alice:s3cret!PW@127.0.0.1:%1").arg(http.port());
        const QString address = withSecret + QStringLiteral("/clip.mp4");
        m_environment.insert(QStringLiteral("VLC_VERBOSE"), QStringLiteral("2"));
        quorin::test::YtDlpStandIn standIn("cat \"$HERE/answer.json\"");
        QVERIFY(standIn.isValid());
        m_environment.insert(QStringLiteral("PATH"), standIn.folder() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        quorin::test::PrivateSessionBus bus;
        QVERIFY(bus.start());
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());

        QString given = address;
        if (way == QLatin1String("page")) {
            http.serve(QStringLiteral("/page.html"), "<html><body><p>A film.</p></body></html>", "text/html");
            given = withSecret + QStringLiteral("/page.html");
            QVERIFY(standIn.writeFile(QStringLiteral("answer.json"),
                "{\"title\":\"Clip\",\"url\":\"" + address.toUtf8() + "\",\"http_headers\":{\"Referer\":\""
                    + given.toUtf8() + "\",\"Cookie\":\"" + cookie + "\"}}"));
        } else if (way == QLatin1String("redirect")) {
            http.redirect(QStringLiteral("/go"), address.toUtf8());
            given = http.url(QStringLiteral("/go"));
        } else if (way == QLatin1String("playlist")) {
            http.serve(QStringLiteral("/list.m3u"), "#EXTM3U\n" + address.toUtf8() + "\n", "audio/x-mpegurl");
            given = http.url(QStringLiteral("/list.m3u"));
        } else if (way == QLatin1String("shortcut")) {
            given = m_work->filePath(QStringLiteral("film.url"));
            QFile file(given);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[InternetShortcut]\r\nURL=" + address.toUtf8() + "\r\n");
        }
        const bool atStart = way != QLatin1String("hand-off") && way != QLatin1String("mpris");
        QProcess *running = start(entryProgram(), atStart ? QStringList {given} : QStringList());
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        if (way == QLatin1String("hand-off")) {
            QCOMPARE(runToEnd({given}), 0);
        } else if (way == QLatin1String("mpris")) {
            QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("secret-log"));
            const auto disconnect = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("secret-log")); });
            // The window takes its name on the bus without holding up its start.
            QTRY_COMPARE_WITH_TIMEOUT(connection
                                          .call(QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.quorin"),
                                              QStringLiteral("/org/mpris/MediaPlayer2"),
                                              QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("OpenUri"))
                                              << given)
                                          .type(),
                QDBusMessage::ReplyMessage, 10000);
        }
        // The engine logged in with the address's secret: the film plays.
        QTRY_VERIFY_WITH_TIMEOUT(m_x.litFraction(window.id) > 0.5, quorin::test::engineWaitMs);
        QVERIFY(http.lastRequest(QStringLiteral("/clip.mp4")).contains("Authorization: Basic " + (user + ':' + password).toBase64()));
        ::kill(pid_t(running->processId()), SIGTERM);
        QVERIFY(running->waitForFinished(10000));
        const QByteArray errors = running->readAllStandardError();
        const auto lines = [&errors](const QByteArray &part) { return QString::number(errors.count(part)); };
        QCOMPARE(quorin::test::secretFormIn(errors, user, password), QString());
        QVERIFY2(!errors.contains(cookie) && !errors.contains(user), errors.right(3000).constData());
        // The lines that carried them are there, with the placeholder.
        QVERIFY2(errors.contains("Authorization: Basic <hidden>\r\n"), qPrintable(lines("Authorization")));
        QVERIFY2(errors.contains("Set-Cookie: <hidden>\r\n"), qPrintable(lines("Cookie")));
        QVERIFY(errors.contains("http://127.0.0.1:" + QByteArray::number(http.port()) + "/clip.mp4"));
    }

    // Without a sound card the engine complains for every buffer it plays: a terminal start says
    // each complaint once and how often it came; VLC_VERBOSE still shows all it says.
    void engineComplaintsAreSaidOnce_data()
    {
        QTest::addColumn<QString>("verbosity");
        QTest::newRow("a terminal start") << QString();
        QTest::newRow("VLC_VERBOSE=0") << QStringLiteral("0");
    }

    void engineComplaintsAreSaidOnce()
    {
        QFETCH(QString, verbosity);
        const QString soundless = m_work->filePath(QStringLiteral("no-card.conf"));
        QFile config(soundless);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("pcm.!default {\n    type hw\n    card 99\n}\n");
        config.close();
        m_environment.insert(QStringLiteral("ALSA_CONFIG_PATH"), soundless);
        m_environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + m_work->filePath(QStringLiteral("no-pulse")));
        m_environment.insert(QStringLiteral("VLC_VERBOSE"), verbosity);
        QProcess *running = start(entryProgram(), {copyOfVideo(m_work->path(), QStringLiteral("soundless.mp4"))});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_x.litFraction(window.id) > 0.5, quorin::test::engineWaitMs);
        QByteArray errors;
        const QByteArray complaint = "main decoder error: failed to create audio output";
        if (verbosity.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT((errors += running->readAllStandardError()).contains(complaint + " (seen 10 times)"),
                quorin::test::engineWaitMs);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT((errors += running->readAllStandardError()).count(complaint) >= 10,
                quorin::test::engineWaitMs);
        }
        ::kill(pid_t(running->processId()), SIGTERM);
        QVERIFY(running->waitForFinished(10000));
        errors += running->readAllStandardError();
        QHash<QByteArray, int> times;
        for (const QByteArray &line : errors.split('\n'))
            ++times[line];
        const QByteArray said = complaint + '\n';
        if (verbosity.isEmpty()) {
            for (auto it = times.cbegin(); it != times.cend(); ++it)
                QVERIFY2(it.key().isEmpty() || it.value() == 1, it.key().constData());
            QVERIFY2(errors.contains(complaint + " (seen "), errors.constData());
            QVERIFY(errors.contains(" times in all)\n"));
        } else {
            QVERIFY(times.value(complaint) >= 10);
            QVERIFY(!errors.contains(" (seen "));
        }
    }

    // --help and --version answer in the terminal, from either program, and open no window; nothing
    // is written into the runtime folder, so a running window is not disturbed.
    void textOptionsPrintAndEnd_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("printed");
        for (const QString &program : {entryProgram(), windowProgram()}) {
            const QString name = QFileInfo(program).fileName();
            QTest::addRow("%s --help", qPrintable(name)) << program << QStringLiteral("--help") << QStringLiteral("Usage: quorin [FILE-OR-ADDRESS]\n");
            QTest::addRow("%s -h", qPrintable(name)) << program << QStringLiteral("-h") << QStringLiteral("Usage: quorin [FILE-OR-ADDRESS]\n");
            QTest::addRow("%s --version", qPrintable(name)) << program << QStringLiteral("--version") << QStringLiteral("quorin " QUORIN_VERSION "\n");
        }
    }

    void textOptionsPrintAndEnd()
    {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QFETCH(QString, printed);
        QProcess *process = start(program, {option});
        QVERIFY(process->waitForFinished(10000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        const QString output = QString::fromUtf8(process->readAllStandardOutput());
        QVERIFY2(output.startsWith(printed), qPrintable(output));
        QCOMPARE(QString::fromUtf8(process->readAllStandardError()), QString());
        QCOMPARE(folderEntries(), QStringList());
    }

    // A file whose name looks like an option: after "--" any name plays, and a name that merely
    // begins with a dash plays without it. A second start hands it over the same way.
    void fileNamedLikeAnOptionPlays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("separator");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("-- --help") << QStringLiteral("--help") << true << false;
        QTest::newRow("-- -reverse") << QStringLiteral("-reverse") << true << false;
        QTest::newRow("-- --version, handed over") << QStringLiteral("--version") << true << true;
        QTest::newRow("-clip.mp4") << QStringLiteral("-clip.mp4") << false << false;
    }

    void fileNamedLikeAnOptionPlays()
    {
        QFETCH(QString, name);
        QFETCH(bool, separator);
        QFETCH(bool, handedOver);
        copyOfVideo(m_work->path(), name);
        const QStringList arguments = separator ? QStringList {QStringLiteral("--"), name} : QStringList {name};
        QProcess *running = start(entryProgram(), handedOver ? QStringList() : arguments, m_work->path());
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        if (handedOver)
            QCOMPARE(runToEnd(arguments, m_work->path()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), name, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x.litFraction(window.id) > 0.5, 10000);
    }

    void playsWithoutSessionBus()
    {
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                             QStringLiteral("unix:path=") + m_work->filePath(QStringLiteral("no-bus")));
        const QString video = copyOfVideo(m_work->path(), QStringLiteral("no bus.mp4"));
        QProcess *running = start(entryProgram(), {video});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), QStringLiteral("no bus.mp4"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x.litFraction(window.id) > 0.5, 10000);
        QString errors;
        QTRY_VERIFY((errors += QString::fromLocal8Bit(running->readAllStandardError()))
                        .contains(QLatin1String("no session bus")));
        QCOMPARE(errors.count(QLatin1String("media controls")), 1);
        QCOMPARE(running->state(), QProcess::Running);
    }

    // A damaged file keeps the engine's stop from ever returning (its colour converter spins on a
    // picture 0 lines high): the window closes all the same, the process ends a few seconds later
    // without its lock, and the next start takes over.
    void closeEndsThoughTheEngineNeverStops()
    {
        const QString film = m_work->filePath(QStringLiteral("endless stop.avi"));
        QVERIFY(QFile::copy(quorin::test::fixture(QStringLiteral("endless-stop.avi")), film));
        QProcess *running = start(entryProgram(), {film});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), QStringLiteral("endless stop.avi"), 10000);
        // The converter at work: the window takes a core while nothing moves on screen.
        const qint64 pid = running->processId();
        const qint64 before = cpuTicks(pid);
        QTRY_VERIFY_WITH_TIMEOUT(cpuTicks(pid) - before > ::sysconf(_SC_CLK_TCK), 10000);

        m_x.requestClose(window.id);
        QVERIFY(running->waitForFinished(15000));
        QCOMPARE(running->exitStatus(), QProcess::NormalExit);
        QCOMPARE(running->exitCode(), 0);
        QVERIFY(QString::fromLocal8Bit(running->readAllStandardError()).contains(QLatin1String("did not stop")));
        QCOMPARE(folderEntries(), QStringList());

        QProcess *next = start(entryProgram(), {});
        const XWindowProbe::Window nextWindow = waitForWindow(next);
        QVERIFY(nextWindow.id != 0);
        QCOMPARE(nextWindow.title, QStringLiteral("no title"));
    }

private:
    // The processor time a process has taken, in clock ticks.
    static qint64 cpuTicks(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // "pid (name) state ppid ...": user time and system time are the 12th and 13th fields after the name.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : 0;
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
