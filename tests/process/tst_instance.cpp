// The real programs, each test with its own runtime folder: the lock, the hand-off and the start
// decision as the user meets them.
#include "InstanceProcesses.h"
#include "TestSupport.h"

#include "platform/instance/Guid.h"
#include "platform/instance/Handoff.h"
#include "platform/instance/InstanceLock.h"
#include "platform/instance/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using quorin::test::InstanceProcesses;
using quorin::test::XWindowProbe;

class TestInstance final : public QObject, private InstanceProcesses
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_x.isConnected(), "needs an X server (DISPLAY)");
        QVERIFY(QFile::exists(entryProgram()));
        QVERIFY(QFile::exists(windowProgram()));
    }

    void init() { setUpSandbox(); }
    void cleanup() { tearDownSandbox(); }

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
        QTest::qWait(700); // longer than a receiver tick
        QCOMPARE(m_x.mainWindowOf(running->processId()).title, QStringLiteral("no title"));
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
        QTest::newRow("relative path of nothing") << QStringLiteral("missing.mp4") << QStringLiteral("missing.mp4");
        QTest::newRow("address") << QStringLiteral("http://127.0.0.1:9/a b.mp4")
                                 << QStringLiteral("http://127.0.0.1:9/a b.mp4");
        QTest::newRow("text with a line break") << QStringLiteral("ü\n") << QStringLiteral("ü\n");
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

    // A hand-off file that outlived an earlier run is taken up by the next running instance, after
    // its own argument, which it therefore replaces.
    void leftOverHandoffIsTakenAtStart()
    {
        quorin::RuntimeFolder runtimeFolder;
        std::string error;
        QVERIFY(runtimeFolder.open(QFile::encodeName(folder()).toStdString(), error));
        quorin::Guid guid;
        QVERIFY(quorin::Guid::create(guid, error));
        const QString leftOver = copyOfVideo(m_work->path(), QStringLiteral("left over.mp4"));
        QVERIFY(quorin::handoff::write(runtimeFolder, guid, QFile::encodeName(leftOver).toStdString(), error));

        QProcess *running = start(entryProgram(), {copyOfVideo(m_work->path(), QStringLiteral("own argument.mp4"))});
        const XWindowProbe::Window window = waitForWindow(running);
        QVERIFY(window.id != 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), QStringLiteral("left over.mp4"), 5000);
        QCOMPARE(handoffFiles(), QStringList());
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

    void unsafeFolderEndsTheStart_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");
        QTest::newRow("others may enter") << QStringLiteral("mode") << QStringLiteral("other users have access");
        QTest::newRow("another user's folder") << QStringLiteral("owner") << QStringLiteral("belongs to user 65534");
        QTest::newRow("a link") << QStringLiteral("link") << QStringLiteral("symbolic link");
    }

    void unsafeFolderEndsTheStart()
    {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        const QByteArray path = QFile::encodeName(folder());
        QString inspected = folder();
        if (setup == QLatin1String("mode")) {
            QCOMPARE(::mkdir(path.constData(), 0755), 0);
            QCOMPARE(::chmod(path.constData(), 0755), 0);
        } else if (setup == QLatin1String("owner")) {
            if (::geteuid() != 0)
                QSKIP("needs root to give a folder away");
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        } else {
            inspected = m_work->filePath(QStringLiteral("target"));
            QCOMPARE(::mkdir(QFile::encodeName(inspected).constData(), 0700), 0);
            QVERIFY(QFile::link(inspected, folder()));
        }

        for (const QStringList &arguments : {QStringList(), QStringList {QStringLiteral("/m/a.mp4")}}) {
            QString errorOutput;
            QCOMPARE(runToEnd(arguments, {}, &errorOutput), 1);
            QVERIFY2(errorOutput.contains(reason) && errorOutput.contains(folder()), qPrintable(errorOutput));
            QVERIFY(QDir(inspected)
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                        .isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
