// The single instance under load and faults, with the real programs: many starts at once, races of
// cold starts, a running instance killed in the middle of its work, and its private folder removed
// while it runs.
#include "InstanceProcesses.h"
#include "TestSupport.h"

#include "platform/instance/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QtTest>

#include <X11/keysym.h>

#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using quorin::test::InstanceProcesses;
using quorin::test::XWindowProbe;

namespace {

const QString lockFile = QStringLiteral("quorin_lockfile.tmp");
const QString snapshotFile = QStringLiteral("snapshot.png");
const QString lossReport = QStringLiteral("was removed while quorin was running");

// Sees a file being written in a folder, however briefly it stays there.
class FolderWrites final
{
public:
    explicit FolderWrites(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~FolderWrites() { ::close(m_fd); }
    Q_DISABLE_COPY_MOVE(FolderWrites)

    bool isWatching() const { return m_fd >= 0; }

    // True when a file was written there since this began watching: the kernel keeps the events,
    // so nothing written before the call is missed.
    bool anyWritten()
    {
        alignas(inotify_event) char buffer[8192];
        bool found = false;
        ssize_t got = 0;
        while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t offset = 0; offset < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
                found = found || event->len > 0;
                offset += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return found;
    }

private:

    int m_fd;
};

} // namespace

class TestInstanceLoad final : public QObject, private InstanceProcesses
{
    Q_OBJECT

private:
    // A name of its own for the fixture video, as a link (fifty copies would only cost time).
    QString videoNamed(const QString &name)
    {
        const QString path = m_work->filePath(name);
        QFile::link(quorin::test::fixture(QStringLiteral("video.mp4")), path);
        return path;
    }

    // Shows the thumbnail strip the way a user does: the video's context menu, its "Thumbnail" entry.
    void showStrip(const XWindowProbe::Window &window)
    {
        m_x.click(window.id, QPoint(window.geometry.width() / 2, window.geometry.height() / 3), 3);
        // Full Screen, Top, Show, Thumbnail: the separator is skipped.
        for (int i = 0; i < 4; ++i)
            m_x.pressKey(XK_Down);
        m_x.pressKey(XK_Return);
    }

    int lossReportsIn(QProcess *process)
    {
        return int(QString::fromLocal8Bit(process->readAllStandardError()).count(lossReport));
    }

    // Closes the window (and first the dialogs that would hold its close back): true when the
    // instance ended cleanly.
    bool closeCleanly(QProcess *process, const XWindowProbe::Window &window)
    {
        for (const XWindowProbe::Window &dialog : m_x.windowsOf(process->processId())) {
            if (m_x.isDialog(dialog.id))
                m_x.requestClose(dialog.id);
        }
        if (!QTest::qWaitFor([&] { return dialogsOf(process) == 0; }, 5000))
            return false;
        m_x.requestClose(window.id);
        if (!process->waitForFinished(10000))
            return false;
        if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
            return true;
        // In the sanitizer build, LeakSanitizer's own tracer may crash while it stops the ending
        // instance's threads, and the sanitizer then aborts: a fault of the tool, but one that
        // hides whether there was a leak to report. The test runs once more after the others
        // (see main()), and there the same fault fails it.
        const QByteArray errors = process->readAllStandardError();
        const bool toolFault = errors.contains("LeakSanitizer has encountered a fatal error")
            && !errors.contains("LeakSanitizer: detected memory leaks");
        if (toolFault && !s_secondRun) {
            QString test = QString::fromLatin1(QTest::currentTestFunction());
            if (QTest::currentDataTag())
                test += u':' + QString::fromLatin1(QTest::currentDataTag());
            qWarning("LeakSanitizer failed in itself as the instance ended; %s runs again", qPrintable(test));
            if (!s_toolFaulted.contains(test))
                s_toolFaulted << test;
            return true;
        }
        qWarning("the instance ended with code %d: %s", process->exitCode(), errors.right(2000).constData());
        return false;
    }

public:
    // The tests whose close the sanitizer's own fault left unjudged, to be run again.
    static inline QStringList s_toolFaulted;
    static inline bool s_secondRun = false;

private:

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_x.isConnected(), "needs an X server (DISPLAY)");
        QVERIFY(QFile::exists(entryProgram()));
    }

    void init() { setUpSandbox(); }
    void cleanup() { tearDownSandbox(); }

    void manySecondStartsAtOnce_data()
    {
        QTest::addColumn<int>("starts");
        QTest::newRow("twenty") << 20;
        QTest::newRow("fifty") << 50;
    }

    void manySecondStartsAtOnce()
    {
        QFETCH(int, starts);
        QProcess *running = start(entryProgram(), {});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);

        // The running instance is held still while the others hand over, so that what they wrote
        // can be counted before it is taken up.
        QCOMPARE(::kill(pid_t(running->processId()), SIGSTOP), 0);
        QStringList names;
        QList<QProcess *> seconds;
        for (int i = 0; i < starts; ++i) {
            names << QStringLiteral("source %1.mp4").arg(i, 2, 10, QLatin1Char('0'));
            seconds << start(entryProgram(), {videoNamed(names.last())});
        }
        for (QProcess *second : seconds) {
            QVERIFY(second->waitForFinished(10000));
            QCOMPARE(second->exitStatus(), QProcess::NormalExit);
            QCOMPARE(second->exitCode(), 0);
        }
        // One file for each, none twice.
        QSet<QString> handedOver;
        const QStringList files = handoffFiles();
        for (const QString &file : files) {
            QFile handoff(QDir(folder()).filePath(file));
            QVERIFY(handoff.open(QIODevice::ReadOnly));
            handedOver.insert(QFileInfo(QString::fromUtf8(handoff.readAll().mid(3))).fileName());
        }
        QCOMPARE(files.size(), starts);
        QCOMPARE(handedOver, QSet<QString>(names.cbegin(), names.cend()));

        QCOMPARE(::kill(pid_t(running->processId()), SIGCONT), 0);
        QTRY_VERIFY_WITH_TIMEOUT(handoffFiles().isEmpty(), 10000);
        // Each opens in place of the one before; one of them is what plays now.
        QTRY_VERIFY_WITH_TIMEOUT(names.contains(m_x.title(window.id)), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x.litFraction(window.id) > 0.5, 10000);
        QCOMPARE(folderEntries(), QStringList {lockFile});
        QCOMPARE(running->state(), QProcess::Running);
    }

    // Quick second starts one after another while the window is busy: whatever order the folder
    // lists them in, the newest is what plays in the end.
    void quickSecondStartsPlayTheNewestLast()
    {
        QProcess *running = start(entryProgram(), {});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        QCOMPARE(::kill(pid_t(running->processId()), SIGSTOP), 0);
        QString newest;
        for (int i = 0; i < 20; ++i) {
            // Names in falling order, so that neither name nor listing order can stand in for age.
            newest = QStringLiteral("source %1.mp4").arg(99 - i);
            QCOMPARE(runToEnd({videoNamed(newest)}), 0);
        }
        QCOMPARE(handoffFiles().size(), 20);
        QCOMPARE(::kill(pid_t(running->processId()), SIGCONT), 0);
        QTRY_VERIFY_WITH_TIMEOUT(handoffFiles().isEmpty(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), newest, 30000);
        QTest::qWait(1200);
        QCOMPARE(m_x.title(window.id), newest);
    }

    void coldStartsRace_data()
    {
        QTest::addColumn<bool>("withSources");
        QTest::newRow("nothing to hand over") << false;
        QTest::newRow("each with a source") << true;
    }

    // Five starts at once, none running before: one becomes the running instance, the others hand
    // over to it (or have nothing to hand over) and end with 0. Round after round.
    void coldStartsRace()
    {
        QFETCH(bool, withSources);
        for (int round = 0; round < 5; ++round) {
            QStringList names;
            QList<QProcess *> starts;
            for (int i = 0; i < 5; ++i) {
                QStringList arguments;
                if (withSources) {
                    names << QStringLiteral("round %1 start %2.mp4").arg(round).arg(i);
                    arguments << videoNamed(names.last());
                }
                starts << start(entryProgram(), arguments);
            }
            QTRY_VERIFY_WITH_TIMEOUT(std::count_if(starts.cbegin(), starts.cend(),
                                         [](QProcess *p) { return p->state() == QProcess::NotRunning; })
                    >= 4,
                10000);
            QList<QProcess *> runningOnes;
            for (QProcess *process : starts) {
                if (process->state() != QProcess::NotRunning) {
                    runningOnes << process;
                } else {
                    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
                    QCOMPARE(process->exitCode(), 0);
                }
            }
            QCOMPARE(runningOnes.size(), 1);
            const XWindowProbe::Window window = waitForWindow(runningOnes.first());
            QVERIFY(window.id != 0);
            if (withSources) {
                // Its own source first, then the four handed over: one of the five plays.
                QTRY_VERIFY_WITH_TIMEOUT(handoffFiles().isEmpty(), 10000);
                QTRY_VERIFY_WITH_TIMEOUT(names.contains(m_x.title(window.id)), 10000);
            }

            // Closing the window ends the instance cleanly: code 0 and the lock file gone.
            QVERIFY(closeCleanly(runningOnes.first(), window));
            QCOMPARE(folderEntries(), QStringList());
        }
    }


    // The kernel drops a killed instance's lock; what else a killed window left (a snapshot place of
    // its own with a picture in it) must neither block the next start nor stay, and a strip writes
    // nothing there: its pictures come straight from the engine. The kill comes while the strip
    // runs: a pass has opened the media and the tenth item has not come (a 1080p film with one key
    // frame, whose later pictures each decode from its start, keeps the run going meanwhile).
    void killedDuringThumbnailRun()
    {
        m_environment.insert(QStringLiteral("QUORIN_STRIP_TIMELINE"), QStringLiteral("1"));
        const QString slow = m_work->filePath(QStringLiteral("first.mp4"));
        QFile::link(quorin::test::fixture(QStringLiteral("slow-strip.mp4")), slow);
        QProcess *first = start(entryProgram(), {slow});
        const XWindowProbe::Window firstWindow = waitForWindow(first);
        QVERIFY(firstWindow.id != 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(firstWindow.id), QStringLiteral("first.mp4"), 10000);
        QString firstErrors = QString::fromLocal8Bit(first->readAllStandardError());
        showStrip(firstWindow);
        QTRY_VERIFY_WITH_TIMEOUT((firstErrors += QString::fromLocal8Bit(first->readAllStandardError()))
                                     .contains(QRegularExpression(QStringLiteral("pass [1-9]  open"))),
            10000);
        first->kill();
        QVERIFY(first->waitForFinished(5000));
        firstErrors += QString::fromLocal8Bit(first->readAllStandardError());
        QVERIFY2(!firstErrors.contains(QLatin1String("pass 9  item in the strip")), qPrintable(firstErrors));
        QCOMPARE(folderEntries(), QStringList {lockFile});

        // The worst a killed window can leave: its place, with a picture in it.
        const QString leftPlace = QStringLiteral("quorin-snapshots-killed");
        QVERIFY(QDir(folder()).mkdir(leftPlace));
        QVERIFY(QFile::setPermissions(QDir(folder()).filePath(leftPlace), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 128));
        QVERIFY(picture.save(QDir(folder()).filePath(leftPlace + QLatin1Char('/') + snapshotFile), "PNG"));
        QCOMPARE(folderEntries(), (QStringList {leftPlace, lockFile}));

        QProcess *next = start(entryProgram(), {videoNamed(QStringLiteral("next.mp4"))});
        const XWindowProbe::Window window = waitForWindow(next);
        QVERIFY(window.id != 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), QStringLiteral("next.mp4"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x.litFraction(window.id) > 0.5, 10000);
        // The window that holds the lock now clears the killed one's place away.
        QCOMPARE(folderEntries(), QStringList {lockFile});
        QCOMPARE(runToEnd({videoNamed(QStringLiteral("handed over.mp4"))}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), QStringLiteral("handed over.mp4"), 10000);

        // The next strip runs to its end, and writes nothing into the folder on the way.
        FolderWrites writes(folder());
        QVERIFY(writes.isWatching());
        QString nextErrors;
        showStrip(window);
        QTRY_VERIFY_WITH_TIMEOUT((nextErrors += QString::fromLocal8Bit(next->readAllStandardError()))
                                     .contains(QLatin1String("pass 9  item in the strip")),
            20000);
        QVERIFY(!writes.anyWritten());
        QCOMPARE(folderEntries(), QStringList {lockFile});
        QVERIFY(closeCleanly(next, window));
        QCOMPARE(folderEntries(), QStringList());
    }

    void removedFolderIsReportedOnceAndMadeAgain_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<int>("reports");
        QTest::newRow("the private folder") << QStringLiteral("folder") << 1;
        QTest::newRow("the lock file alone") << QStringLiteral("lock file") << 0;
        QTest::newRow("the whole runtime folder, back later") << QStringLiteral("runtime folder") << 1;
    }

    // A session clean-up removes the folder while the instance runs: it says so once, makes the
    // folder again with the lock in it, and later starts hand over to it as before.
    void removedFolderIsReportedOnceAndMadeAgain()
    {
        QFETCH(QString, removed);
        QFETCH(int, reports);
        QProcess *running = start(entryProgram(), {});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        QCOMPARE(folderEntries(), QStringList {lockFile});

        if (removed == QLatin1String("folder")) {
            QVERIFY(QDir(folder()).removeRecursively());
        } else if (removed == QLatin1String("lock file")) {
            QVERIFY(QFile::remove(QDir(folder()).filePath(lockFile)));
        } else {
            QVERIFY(QDir(runtimePath()).removeRecursively());
            // It cannot make its folder without the runtime folder: it says so, then waits for it.
            QTRY_COMPARE_WITH_TIMEOUT(dialogsOf(running), 1, 10000);
            QVERIFY(QDir().mkdir(runtimePath()));
            QCOMPARE(::chmod(QFile::encodeName(runtimePath()).constData(), 0700), 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(folderEntries(), QStringList {lockFile}, 10000);
        // Made as safe as at the start: a directory of ours, not a link, closed to everyone else.
        struct stat made = {};
        QCOMPARE(::lstat(QFile::encodeName(folder()).constData(), &made), 0);
        QVERIFY(!quorin::folderStatusProblem(made, ::getuid()));

        // Later starts hand over to the same instance, tick after tick, without a word more.
        for (const QString &name : {QStringLiteral("after.mp4"), QStringLiteral("again.mp4")}) {
            QCOMPARE(runToEnd({videoNamed(name)}), 0);
            QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), name, 10000);
        }
        QCOMPARE(dialogsOf(running), reports);
        QCOMPARE(lossReportsIn(running), reports);
        QVERIFY(closeCleanly(running, window));
        QCOMPARE(folderEntries(), QStringList());
    }

    // The folder is removed and a new start makes it and takes the lock before the running instance
    // notices (it is held still meanwhile): the new one receives from then on, the old one says so
    // once and takes over again when the new one ends.
    void removedFolderTakenByALaterStart()
    {
        QProcess *first = start(entryProgram(), {});
        const XWindowProbe::Window firstWindow = waitForWindow(first);
        QVERIFY(firstWindow.id != 0);
        QCOMPARE(::kill(pid_t(first->processId()), SIGSTOP), 0);
        QVERIFY(QDir(folder()).removeRecursively());
        QProcess *second = start(entryProgram(), {});
        const XWindowProbe::Window secondWindow = waitForWindow(second);
        QVERIFY(secondWindow.id != 0);
        QCOMPARE(::kill(pid_t(first->processId()), SIGCONT), 0);
        QTRY_COMPARE_WITH_TIMEOUT(dialogsOf(first), 1, 10000);

        QCOMPARE(runToEnd({videoNamed(QStringLiteral("to the second.mp4"))}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(secondWindow.id), QStringLiteral("to the second.mp4"), 10000);
        QCOMPARE(m_x.title(firstWindow.id), QStringLiteral("no title"));

        QVERIFY(closeCleanly(second, secondWindow));
        QTRY_COMPARE_WITH_TIMEOUT(folderEntries(), QStringList {lockFile}, 10000);
        QCOMPARE(runToEnd({videoNamed(QStringLiteral("to the first.mp4"))}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(firstWindow.id), QStringLiteral("to the first.mp4"), 10000);
        QCOMPARE(dialogsOf(first), 1);
        QCOMPARE(lossReportsIn(first), 1);
    }
};

// As tests/sanitized-run.sh does for a whole test: a close where LeakSanitizer failed in itself
// could have hidden a leak, so the tests where it did run once more, and a second fault fails.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestInstanceLoad test;
    const int status = QTest::qExec(&test, argc, argv);
    if (status != 0 || TestInstanceLoad::s_toolFaulted.isEmpty())
        return status;
    TestInstanceLoad::s_secondRun = true;
    return QTest::qExec(&test, QStringList {QCoreApplication::applicationFilePath()} + TestInstanceLoad::s_toolFaulted);
}
#include "tst_instanceload.moc"
