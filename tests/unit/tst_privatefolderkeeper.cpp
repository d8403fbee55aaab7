// The running instance's private folder and lock, removed behind its back by a clean-up.
#include "platform/handoff/PrivateFolderKeeper.h"
#include "platform/instance/InstanceLock.h"
#include "platform/instance/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using quorin::InstanceLock;
using quorin::PrivateFolderKeeper;
using quorin::RuntimeFolder;

// The test table keeps its cells by meta type, so the state has to be declared as one before a
// column or QFETCH can carry it.
Q_DECLARE_METATYPE(PrivateFolderKeeper::State)

namespace {

// Gives the path in the file system's own encoding. The mkdir and lstat calls below encode it the
// same way, so the keeper and the test speak of the same folder.
std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

// Each row walks one course: take folder and lock, check that nothing is wrong, cause the loss,
// check twice, put things back, check again, then compare what is on disk with what the keeper
// holds.
class TestPrivateFolderKeeper final : public QObject
{
    Q_OBJECT

private:
    // Replaced by init before each row. The assignment deletes the previous directory tree, so no
    // row meets what an earlier one left.
    std::unique_ptr<QTemporaryDir> m_base;
    QString m_parent;
    // init only names this folder and does not make it; the first open in the test has to.
    QString m_path;

    // The umask can only take bits away from 0700, so group and others get no access. A path that
    // already exists also gives false.
    bool makePrivate(const QString &path) { return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0; }

    // A later start: true when it hands over, that is when someone holds the lock of the folder.
    bool laterStartHandsOver()
    {
        // A folder that cannot be opened and a lock that was free both give false. The lock is
        // tried from the same process as the keeper's, so the answer needs a lock that two objects
        // of one process cannot share.
        RuntimeFolder folder;
        InstanceLock lock;
        std::string error;
        return folder.open(local(m_path), error) && lock.acquire(folder, error) == InstanceLock::Result::HeldElsewhere;
    }

private Q_SLOTS:
    void init()
    {
        m_base = std::make_unique<QTemporaryDir>();
        m_parent = m_base->filePath(QStringLiteral("run"));
        QVERIFY(makePrivate(m_parent));
        m_path = m_parent + QStringLiteral("/quorin");
    }

    void lossIsReportedOnceAndRepaired_data()
    {
        // Qt runs this function before init, so m_path is not yet known here. A report that names
        // the path carries %1 instead, and the test fills it in.
        QTest::addColumn<QString>("loss");
        QTest::addColumn<bool>("withLock");
        QTest::addColumn<PrivateFolderKeeper::State>("state"); // right after the loss is noticed
        QTest::addColumn<QString>("report"); // a part of the one report; empty: none

        using State = PrivateFolderKeeper::State;
        QTest::newRow("nothing") << QStringLiteral("nothing") << true << State::Usable << QString();
        QTest::newRow("folder removed") << QStringLiteral("folder") << true << State::Usable
                                        << QStringLiteral("running. It has been made again");
        QTest::newRow("folder removed, window without a lock")
            << QStringLiteral("folder") << false << State::Usable << QStringLiteral("It has been made again");
        // A lost lock file is put back in silence: the report stays empty although the check
        // counts as a restoring one.
        QTest::newRow("lock file removed") << QStringLiteral("lock file") << true << State::Usable << QString();
        QTest::newRow("folder removed, a later start took the lock")
            << QStringLiteral("taken") << true << State::TakenOver << QStringLiteral("another quorin window");
        QTest::newRow("lock file removed, a later start took the lock")
            << QStringLiteral("lock taken") << true << State::TakenOver
            << QStringLiteral("instance lock %1/quorin_lockfile.tmp was removed");
        QTest::newRow("parent folder removed") << QStringLiteral("parent") << true << State::Missing
                                               << QStringLiteral("cannot be made again: cannot create the folder %1");
        QTest::newRow("folder replaced by a link")
            << QStringLiteral("link") << true << State::Missing << QStringLiteral("it is a symbolic link");
    }

    void lossIsReportedOnceAndRepaired()
    {
        QFETCH(QString, loss);
        QFETCH(bool, withLock);
        QFETCH(PrivateFolderKeeper::State, state);
        QFETCH(QString, report);

        RuntimeFolder folder;
        InstanceLock lock;
        std::string error;
        QVERIFY(folder.open(local(m_path), error));
        QCOMPARE(lock.acquire(folder, error), InstanceLock::Result::Acquired);
        // The folder moves into the keeper, but the lock stays here and is only pointed to. It is
        // declared before the keeper and so outlives it.
        PrivateFolderKeeper keeper(std::move(folder));
        if (withLock)
            keeper.setLock(&lock);
        // A clean start: whatever is reported from here on comes from the loss caused below.
        QCOMPARE(keeper.check().report, QString());

        InstanceLock later; // a start that came while the folder was gone
        RuntimeFolder laterFolder;
        if (loss == QLatin1String("folder") || loss == QLatin1String("taken"))
            QVERIFY(QDir(m_path).removeRecursively());
        else if (loss == QLatin1String("lock file") || loss == QLatin1String("lock taken"))
            QVERIFY(QFile::remove(m_path + QStringLiteral("/quorin_lockfile.tmp")));
        else if (loss == QLatin1String("parent"))
            QVERIFY(QDir(m_parent).removeRecursively());
        else if (loss == QLatin1String("link")) {
            QVERIFY(QDir(m_path).removeRecursively());
            // The target is itself a private folder, made with mode 0700 like the parent, so the
            // refusal is down to the link and not to loose permissions.
            QVERIFY(makePrivate(m_base->filePath(QStringLiteral("elsewhere"))));
            QVERIFY(QFile::link(m_base->filePath(QStringLiteral("elsewhere")), m_path));
        }
        // Matches both "taken" and "lock taken". It has to come before the keeper's next check,
        // which would otherwise make the folder or the lock file again and leave the later start
        // nothing to take.
        if (loss.contains(QLatin1String("taken"))) {
            QVERIFY(laterFolder.open(local(m_path), error));
            QCOMPARE(later.acquire(laterFolder, error), InstanceLock::Result::Acquired);
        }

        const PrivateFolderKeeper::Check noticed = keeper.check();
        QCOMPARE(noticed.state, state);
        if (report.isEmpty())
            QCOMPARE(noticed.report, QString());
        else
            QVERIFY2(noticed.report.contains(report.contains(QLatin1String("%1")) ? report.arg(m_path) : report),
                qPrintable(noticed.report));
        // Usable alone does not mean restored: the "nothing" row is usable with nothing to put
        // back. TakenOver and Missing have not been repaired yet.
        QCOMPARE(noticed.restored, state == PrivateFolderKeeper::State::Usable && loss != QLatin1String("nothing"));
        // While it lasts, the loss is not reported again.
        QCOMPARE(keeper.check().report, QString());
        QCOMPARE(keeper.check().state, state);

        // Back in place: the next check takes the folder and the lock up again, without a word.
        if (loss == QLatin1String("parent"))
            QVERIFY(makePrivate(m_parent));
        else if (loss == QLatin1String("link"))
            QVERIFY(QFile::remove(m_path));
        // Runs in all rows, also where this lock was never taken. Where it was, the check below
        // could not leave TakenOver while it is held.
        later.release();
        const PrivateFolderKeeper::Check repaired = keeper.check();
        QCOMPARE(repaired.state, PrivateFolderKeeper::State::Usable);
        QCOMPARE(repaired.report, QString());
        // The reverse of the first check: rows that were usable then have been repaired already,
        // so only the TakenOver and Missing rows restore something now.
        QCOMPARE(repaired.restored, state != PrivateFolderKeeper::State::Usable);

        // lstat does not follow a link, so a link still standing at the path would be judged as a
        // link.
        struct stat status = {};
        QCOMPARE(::lstat(QFile::encodeName(m_path).constData(), &status), 0);
        QVERIFY(!quorin::folderStatusProblem(status, ::getuid()));
        // An open descriptor keeps a removed folder alive. Equal inode numbers show that the
        // keeper's descriptor has moved on to the folder that now stands at the path.
        struct stat kept = {};
        QCOMPARE(::fstat(keeper.fd(), &kept), 0);
        QCOMPARE(kept.st_ino, status.st_ino);
        // Without a lock given to the keeper, the remade folder holds none, and a later start gets
        // the lock instead of handing over.
        QCOMPARE(laterStartHandsOver(), withLock);
        if (withLock)
            QVERIFY(lock.namesLockedFile());
    }
};

// Runs with a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestPrivateFolderKeeper)
#include "tst_privatefolderkeeper.moc"
