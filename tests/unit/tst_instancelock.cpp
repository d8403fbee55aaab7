/*
 * Exercises the single-instance machinery against real files, folders and locks in a temporary
 * directory. The first tests cover pure text work: turning command-line arguments into sources,
 * quoting a startup message, and forming GUIDs and message file names. The later ones open a
 * RuntimeFolder first and then write a handoff file or take an InstanceLock in it, since both work
 * on an opened folder. Qt Test calls init() before each test and each data row, which gives them
 * separate folder paths under one shared base directory. Lock conflicts are produced inside one
 * process, with several InstanceLock objects, threads or duplicated descriptors instead of several
 * programs.
 */
#include "platform/instance/FileUri.h"
#include "platform/instance/Guid.h"
#include "platform/instance/StartupNotification.h"
#include "platform/instance/Handoff.h"
#include "platform/instance/InstanceLock.h"
#include "platform/instance/InstanceStart.h"
#include "platform/instance/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorin;

namespace {

// Uses the file system's own encoding, so the code under test gets the same bytes that QFile uses
// for this path.
std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// lstat() does not follow links, so a symbolic link counts as existing even when its target is
// missing. Any lstat() failure, not just a missing entry, gives false.
bool exists(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row and reads its row with QFETCH. QVERIFY and QCOMPARE return from the slot when they
// fail, so cleanup has to sit in destructors or scope guards.
class TestInstanceLock final : public QObject
{
    Q_OBJECT

private:
    // Shared by all the tests and removed with the object at the end. Entries made directly in it,
    // such as "work" or "run", stay for later tests and rows, so their names must not clash.
    QTemporaryDir m_base;
    QString m_path; // a fresh folder per test

private Q_SLOTS:
    // What a launcher's "%u" becomes before anything else sees it.
    void commandLineSource_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("percent-encoded path") << QByteArray("file:///home/u/magenta%206s.mp4")
                                              << QByteArray("/home/u/magenta 6s.mp4");
        // The escapes mix capital and small hex digits on purpose: both must decode. C3 BC and E2
        // 82 AC are valid UTF-8, so the result is a plain path.
        QTest::newRow("UTF-8 escapes") << QByteArray("file:///m/%C3%BC%e2%82%ac.mkv") << QByteArray("/m/\xC3\xBC\xE2\x82\xAC.mkv");
        // Bytes that are no text travel as a URI, losslessly, which the engine opens as the same file.
        QTest::newRow("URI of bytes that are not UTF-8") << QByteArray("file:///m/caf%e9.mp4")
                                                         << QByteArray("file:///m/caf%E9.mp4");
        // A lone E9 byte is not valid UTF-8, so even a plain path turns into a URI here. Once it
        // is a URI, the space must be escaped too, which gives "caf%E9%201.mp4".
        QTest::newRow("a Latin-1 path") << QByteArray("/m/caf\xE9 1.mp4") << QByteArray("file:///m/caf%E9%201.mp4");
        QTest::newRow("localhost") << QByteArray("file://localhost/m/a.mp4") << QByteArray("/m/a.mp4");
        QTest::newRow("scheme in capitals") << QByteArray("FILE:///m/a.mp4") << QByteArray("/m/a.mp4");
        QTest::newRow("no authority") << QByteArray("file:/m/a.mp4") << QByteArray("/m/a.mp4");
        QTest::newRow("a shortcut") << QByteArray("file:///m/my%20link.url") << QByteArray("/m/my link.url");
        QTest::newRow("query and fragment cut") << QByteArray("file:///m/a.mp4?x=1#t=3") << QByteArray("/m/a.mp4");
        // Cutting at ? and # has to come before decoding: "a%23b%3F.mp4" decodes to "a#b?.mp4",
        // and a cut made afterwards would leave just "a".
        QTest::newRow("encoded # and ? stay") << QByteArray("file:///m/a%23b%3F.mp4") << QByteArray("/m/a#b?.mp4");
        // Not local paths: left as they are.
        QTest::newRow("another host") << QByteArray("file://server/m/a.mp4") << QByteArray("file://server/m/a.mp4");
        // The host has to be compared as a whole. A mere prefix test for "localhost" would take
        // this for a local file.
        QTest::newRow("host beginning with localhost")
            << QByteArray("file://localhost.example/a") << QByteArray("file://localhost.example/a");
        // A path handed to the system ends at its first NUL, so a decoded "a\0b.mp4" would name
        // the file "a". The argument stays undecoded instead.
        QTest::newRow("a NUL byte") << QByteArray("file:///m/a%00b.mp4") << QByteArray("file:///m/a%00b.mp4");
        QTest::newRow("a broken escape") << QByteArray("file:///m/100%.mp4") << QByteArray("file:///m/100%.mp4");
        QTest::newRow("relative") << QByteArray("file:a.mp4") << QByteArray("file:a.mp4");
        QTest::newRow("nothing after the host") << QByteArray("file://") << QByteArray("file://");
        QTest::newRow("an address") << QByteArray("http://h/a%20b.mp4") << QByteArray("http://h/a%20b.mp4");
        // Percent signs are decoded only behind a file scheme. In a plain path "%20" is three
        // ordinary characters of the file's name.
        QTest::newRow("a plain path") << QByteArray("/m/a%20b.mp4") << QByteArray("/m/a%20b.mp4");
        QTest::newRow("a file named file:x") << QByteArray("file:x") << QByteArray("file:x");
    }

    void commandLineSource()
    {
        QFETCH(QByteArray, argument);
        QFETCH(QByteArray, source);
        QCOMPARE(QByteArray::fromStdString(quorin::sourceFromCommandLine(argument.toStdString())), source);
    }

    // The running instance's own source, given as a relative name, is absolute from the start
    // (in the folder the program was started in): the steps through its folder need its folder.
    void commandLineSourceIsAbsolute_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<QByteArray>("source"); // "CWD" stands for the working directory
        QTest::newRow("a name") << QByteArray("Show S01E3.mkv") << QByteArray("CWD/Show S01E3.mkv");
        QTest::newRow("./ before it") << QByteArray("./a.mkv") << QByteArray("CWD/a.mkv");
        QTest::newRow("in a subfolder") << QByteArray("Show/a.mkv") << QByteArray("CWD/Show/a.mkv");
        QTest::newRow("absolute") << QByteArray("/m/a.mkv") << QByteArray("/m/a.mkv");
        QTest::newRow("a file:// URI") << QByteArray("file:///m/a%20b.mkv") << QByteArray("/m/a b.mkv");
        QTest::newRow("an address") << QByteArray("http://h/a.mkv") << QByteArray("http://h/a.mkv");
        // An empty argument still counts as a given source: hasSource() must be true for this row
        // as well, while source() stays empty and does not become the working directory.
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
    }

    void commandLineSourceIsAbsolute()
    {
        QFETCH(QByteArray, argument);
        QFETCH(QByteArray, source);
        QTemporaryDir folder;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        // Declared after the temporary folder and so destroyed before it: the process has left the
        // folder by the time it is deleted, also when a check below returns early.
        const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
        QByteArray program("quorin");
        // Built like the argv of main(): writable strings and a null pointer after the last one,
        // which the count of 2 leaves out. Both byte arrays outlive the CommandLine object.
        char *argv[] = {program.data(), argument.data(), nullptr};
        const CommandLine commandLine(2, argv);
        QVERIFY(commandLine.hasSource());
        // The expected folder is read back with currentPath() instead of folder.path(), because
        // the two can differ in spelling when the temporary path leads through a symbolic link.
        QCOMPARE(QByteArray::fromStdString(commandLine.source()), source.replace("CWD", QFile::encodeName(QDir::currentPath())));
    }

    void startupRemoveMessageQuotes()
    {
        QCOMPARE(quorin::startupRemoveMessage("app-1_TIME2"), std::string("remove: ID=\"app-1_TIME2\""));
        // Inside the quoted value a quote and a backslash each get a backslash before them, so a
        // \"b\" cannot end the value early and \\c is not read as an escape.
        QCOMPARE(quorin::startupRemoveMessage("a \"b\" \\c"), std::string("remove: ID=\"a \\\"b\\\" \\\\c\""));
    }

    // Only makes up a name (f1, f2 and so on) and creates nothing. Tests rely on the path being
    // absent: RuntimeFolder::open() makes the folder itself, and folderCheck() puts its own entry
    // there first.
    void init()
    {
        static int counter = 0;
        m_path = m_base.filePath(QStringLiteral("f%1").arg(++counter));
    }

    // The values have leading zeros to show that each field is padded: 0x00EF becomes "00EF". The
    // first two bytes of data4 form the fourth group, 8C01, and the other six the last one,
    // DEADBEEF000F.
    void guidText()
    {
        Guid guid;
        guid.data1 = 0x0123ABCD;
        guid.data2 = 0x00EF;
        guid.data3 = 0x4A0B;
        guid.data4 = {0x8C, 0x01, 0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x0F};
        QCOMPARE(QString::fromStdString(guid.registryText()), QStringLiteral("{0123ABCD-00EF-4A0B-8C01-DEADBEEF000F}"));
        QCOMPARE(QString::fromStdString(handoff::fileName(guid)),
            QStringLiteral("quorin_msg_{0123ABCD-00EF-4A0B-8C01-DEADBEEF000F}.txt"));
        // 11 characters of "quorin_msg_", 38 of the GUID (32 digits, 4 hyphens, 2 braces) and 4 of
        // ".txt" make 53.
        QCOMPARE(handoff::fileName(guid).size(), size_t(53));
    }

    void freshGuidsDiffer()
    {
        // The fixed 4 and the [89AB] are the version and variant marks of a random (version 4)
        // UUID. All other digits are free, but letters must be capitals.
        const QRegularExpression form(
            QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}$"));
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            Guid guid;
            std::string error;
            QVERIFY(Guid::create(guid, error));
            const QString text = QString::fromStdString(guid.registryText());
            QVERIFY2(form.match(text).hasMatch(), qPrintable(text));
            seen.insert(text);
        }
        // The set drops duplicates, so a size of 200 means that no GUID came twice.
        QCOMPARE(seen.size(), 200);
    }

    void nameFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("written name") << QStringLiteral("quorin_msg_{0123ABCD-00EF-4A0B-8C01-DEADBEEF000F}.txt")
                                      << true;
        QTest::newRow("other case") << QStringLiteral("QUORIN_Msg_abc.TXT") << true;
        // The shortest name that matches: 11 characters of prefix directly followed by 4 of
        // suffix, 15 in all.
        QTest::newRow("empty middle") << QStringLiteral("quorin_msg_.txt") << true;
        QTest::newRow("hidden temporary") << QStringLiteral(".quorin_msg_{X}.txt.part") << false;
        QTest::newRow("other extension") << QStringLiteral("quorin_msg_x.txt.part") << false;
        QTest::newRow("prefix only") << QStringLiteral("quorin_msg_") << false;
        // With 14 characters this is shorter than prefix and suffix together. It ends in ".txt"
        // but has a dot where the prefix needs its second underscore.
        QTest::newRow("overlapping prefix and suffix") << QStringLiteral("quorin_msg.txt") << false;
        QTest::newRow("lock file") << QStringLiteral("quorin_lockfile.tmp") << false;
    }

    void nameFilter()
    {
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(handoff::matchesName(name.toStdString()), matches);
    }

    void sourceFromArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected"); // %1 stands for the working directory
        QTest::newRow("existing relative file") << QStringLiteral("clip one.mp4") << QStringLiteral("%1/clip one.mp4");
        QTest::newRow("dot slash") << QStringLiteral("./clip one.mp4") << QStringLiteral("%1/clip one.mp4");
        QTest::newRow("existing in a subfolder")
            << QStringLiteral("sub/inner.mp4") << QStringLiteral("%1/sub/inner.mp4");
        // Meant in this start's folder, not the running instance's, even before it exists.
        QTest::newRow("missing relative file") << QStringLiteral("nothing.mp4") << QStringLiteral("%1/nothing.mp4");
        QTest::newRow("address") << QStringLiteral("http://127.0.0.1/a.mp4")
                                 << QStringLiteral("http://127.0.0.1/a.mp4");
        QTest::newRow("other scheme") << QStringLiteral("rtsp://h/s") << QStringLiteral("rtsp://h/s");
        QTest::newRow("a colon later in a name") << QStringLiteral("a b:c.mp4") << QStringLiteral("%1/a b:c.mp4");
        QTest::newRow("absolute path") << QStringLiteral("/nowhere/a.mp4") << QStringLiteral("/nowhere/a.mp4");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("text with a line break") << QStringLiteral("a\nb") << QStringLiteral("%1/a\nb");
    }

    void sourceFromArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        QVERIFY(QDir(m_base.path()).mkpath(QStringLiteral("work/sub")));
        const QString work = m_base.filePath(QStringLiteral("work"));
        for (const QString &name : {QStringLiteral("clip one.mp4"), QStringLiteral("sub/inner.mp4")}) {
            // Opening for writing creates the empty file, and the destructor closes it. The "work"
            // folder is shared by all rows, and opening the files again for each row does no harm.
            QFile file(work + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Rows such as the addresses and the empty one have no %1, and QString::arg() would print
        // a warning for them, so only marked rows are filled in.
        if (expected.contains(QLatin1String("%1")))
            expected = expected.arg(work);
        QCOMPARE(QString::fromStdString(handoff::sourceFromArgument(argument.toStdString(), local(work))), expected);
    }

    void writeHandoff()
    {
        RuntimeFolder folder;
        std::string error;
        QVERIFY(folder.open(local(m_path), error));
        Guid guid;
        QVERIFY(Guid::create(guid, error));
        const QString source = QStringLiteral("/media/Ünïcode name.mp4");
        QVERIFY2(handoff::write(folder, guid, source.toStdString(), error), error.c_str());

        const QString written = m_path + QLatin1Char('/') + QString::fromStdString(handoff::fileName(guid));
        // Lists hidden and special entries too, so a temporary file left beside the finished
        // message would fail the comparison.
        QCOMPARE(QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList {QFileInfo(written).fileName()});
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is a UTF-8 byte order mark followed by the source and nothing else, not even a
        // line break. The name with an umlaut shows that the text is stored as UTF-8.
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF") + source.toUtf8());
        // The message can reveal what the user opens, so group and others must have neither read
        // nor write permission on it.
        QCOMPARE(
            int(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)), 0);
    }

    void defaultFolder_data()
    {
        QTest::addColumn<bool>("setRuntimeDir");
        QTest::addColumn<QString>("runtimeDir"); // %1: an existing folder
        // The fallback name carries the user id because a temporary directory is usually shared
        // between users; a folder inside the runtime dir does without it.
        QTest::addColumn<QString>("expected"); // %1 as above, %2: the user id
        QTest::newRow("runtime dir") << true << QStringLiteral("%1") << QStringLiteral("%1/quorin");
        QTest::newRow("runtime dir with slash") << true << QStringLiteral("%1/") << QStringLiteral("%1/quorin");
        QTest::newRow("unset") << false << QString() << QStringLiteral("%1/quorin-%2");
        QTest::newRow("empty") << true << QString() << QStringLiteral("%1/quorin-%2");
        QTest::newRow("relative") << true << QStringLiteral("run/user") << QStringLiteral("%1/quorin-%2");
        QTest::newRow("missing") << true << QStringLiteral("%1/missing") << QStringLiteral("%1/quorin-%2");
    }

    void defaultFolder()
    {
        QFETCH(bool, setRuntimeDir);
        QFETCH(QString, runtimeDir);
        QFETCH(QString, expected);
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedTmp = qgetenv("TMPDIR");
        // Environment variables belong to the whole process. The guard also runs when the
        // comparison fails and returns early, so the values set here do not reach later tests.
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
            qputenv("TMPDIR", savedTmp);
        });
        // Without a runtime dir the fallback lives in TMPDIR, pointed at the same place here.
        qputenv("TMPDIR", QFile::encodeName(m_base.path()));
        if (setRuntimeDir)
            qputenv("XDG_RUNTIME_DIR",
                QFile::encodeName(
                    runtimeDir.contains(QLatin1String("%1")) ? runtimeDir.arg(m_base.path()) : runtimeDir));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        // arg() fills the lowest marker first, so the base path takes %1 and the user id %2. A row
        // without %2 is left unchanged by the second call.
        QCOMPARE(QString::fromStdString(RuntimeFolder::defaultPath()), expected.arg(m_base.path()).arg(::getuid()));
    }

    // A runtime dir that cannot hold the folder (a read-only place, a folder the user cannot
    // write) is passed over like a missing one; a folder there that fails the checks is not.
    // A lock file left unreadable (mode 0000) by an unclean exit does not block the next start.
    void unreadableLeftOverLockIsTaken()
    {
        RuntimeFolder folder;
        std::string error;
        QVERIFY(folder.open(QFile::encodeName(m_base.filePath(QStringLiteral("q"))).toStdString(), error));
        const QByteArray lockPath = QFile::encodeName(m_base.filePath(QStringLiteral("q/quorin_lockfile.tmp")));
        // The mode given at creation applies to later opens, so this call still gets a writable
        // descriptor for a file with mode 0000.
        const int fd = ::open(lockPath.constData(), O_WRONLY | O_CREAT, 0000);
        QVERIFY(fd >= 0);
        ::close(fd);
        QCOMPARE(::chmod(lockPath.constData(), 0000), 0);
        InstanceLock lock;
        QCOMPARE(lock.acquire(folder, error), InstanceLock::Result::Acquired);
        InstanceLock second;
        // Taking over the file must also leave it working as a lock: a second attempt has to
        // report a holder, not an unusable file.
        QCOMPARE(second.acquire(folder, error), InstanceLock::Result::HeldElsewhere);
    }

    void runtimeDirThatCannotHoldTheFolder()
    {
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedTmp = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
            qputenv("TMPDIR", savedTmp);
        });
        qputenv("TMPDIR", QFile::encodeName(m_base.path()));
        qputenv("XDG_RUNTIME_DIR", "/proc"); // nobody, root included, makes a folder there
        RuntimeFolder folder;
        std::string error;
        // This overload picks the folder itself. Creating "quorin" in /proc fails, so it has to
        // end up in the fallback below TMPDIR.
        QVERIFY2(folder.open(error), error.c_str());
        QCOMPARE(QString::fromStdString(folder.path()), QStringLiteral("%1/quorin-%2").arg(m_base.path()).arg(::getuid()));

        const QString runtime = m_base.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(runtime + QStringLiteral("/quorin")));
        // Qt's permission flags use one hex digit each for owner, user, group and others, so
        // 0x7777 grants everything to everyone.
        QVERIFY(QFile::setPermissions(runtime + QStringLiteral("/quorin"), QFileDevice::Permissions(0x7777)));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        RuntimeFolder unsafe;
        // TMPDIR still points to the fallback folder that was just opened successfully. Failing
        // here therefore shows that a folder with bad permissions ends the search and is not
        // skipped.
        QVERIFY(!unsafe.open(error));
        QVERIFY2(error.find("other users have access") != std::string::npos, error.c_str());
    }

    void folderCheck_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("reason");
        // folderCheck() has no branch for "missing", so nothing is prepared and open() must create
        // the folder.
        QTest::newRow("missing: made 0700") << QStringLiteral("missing") << true << QString();
        QTest::newRow("existing 0700") << QStringLiteral("mode 700") << true << QString();
        QTest::newRow("group and others may enter")
            << QStringLiteral("mode 755") << false << QStringLiteral("other users have access");
        QTest::newRow("group may write") << QStringLiteral("mode 730") << false
                                         << QStringLiteral("other users have access");
        QTest::newRow("owner cannot write")
            << QStringLiteral("mode 500") << false << QStringLiteral("its owner cannot");
        QTest::newRow("another user's folder")
            << QStringLiteral("other owner") << false << QStringLiteral("belongs to user 65534");
        QTest::newRow("a link to a good folder") << QStringLiteral("link") << false << QStringLiteral("symbolic link");
        QTest::newRow("a file") << QStringLiteral("file") << false << QStringLiteral("not a directory");
    }

    void folderCheck()
    {
        QFETCH(QString, setup);
        QFETCH(bool, usable);
        QFETCH(QString, reason);
        const QByteArray path = QFile::encodeName(m_path);
        if (setup.startsWith(QLatin1String("mode "))) {
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            // mkdir() lets the umask take bits away, while chmod() sets the mode exactly. For
            // "mode 730", mid(5) gives "730", read in base 8 as 0730.
            QCOMPARE(::chmod(path.constData(), mode_t(setup.mid(5).toUInt(nullptr, 8))), 0);
        } else if (setup == QLatin1String("other owner")) {
            if (::geteuid() != 0)
                QSKIP("needs root to give a folder away");
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        } else if (setup == QLatin1String("link")) {
            // The target would pass every check by itself, so it can only be the link that gets
            // the path refused.
            const QByteArray target = path + "-target";
            QCOMPARE(::mkdir(target.constData(), 0700), 0);
            QCOMPARE(::symlink(target.constData(), path.constData()), 0);
        } else if (setup == QLatin1String("file")) {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        RuntimeFolder folder;
        std::string error;
        QCOMPARE(folder.open(path.toStdString(), error), usable);
        if (usable) {
            struct stat status = {};
            QCOMPARE(::lstat(path.constData(), &status), 0);
            // The mask drops the file type but keeps the setuid, setgid and sticky bits, so these
            // must be clear as well.
            QCOMPARE(int(status.st_mode & 07777), 0700);
            QVERIFY(folder.fd() >= 0);
            return;
        }
        QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());
        // The message has to name the folder as well as the reason, so that the user can tell
        // which one to repair.
        QVERIFY2(QString::fromStdString(error).contains(m_path), error.c_str());
        QVERIFY(!folder.isOpen());
    }

    void lockIsExclusiveAndReleased()
    {
        RuntimeFolder folder;
        std::string error;
        QVERIFY(folder.open(local(m_path), error));
        InstanceLock first;
        QCOMPARE(first.acquire(folder, error), InstanceLock::Result::Acquired);
        const QString lockPath = m_path + QStringLiteral("/quorin_lockfile.tmp");
        QVERIFY(exists(lockPath));
        // Strips read and write for the owner; what remains must be empty, so neither group nor
        // others nor any execute bit is allowed. Qt reports the current user's rights in separate
        // User flags, hence both pairs.
        QCOMPARE(QFileInfo(lockPath).permissions()
                & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
            QFile::Permissions());

        InstanceLock second;
        // Both objects live in one process and still exclude each other, so the lock has to belong
        // to the open file. POSIX record locks, which belong to the process, would let the second
        // one in.
        QCOMPARE(second.acquire(folder, error), InstanceLock::Result::HeldElsewhere);
        QVERIFY(!second.isHeld());

        QVERIFY(first.release(error));
        QVERIFY(!exists(lockPath));
        // An object whose attempt failed can be used again. The file is gone by now, so this
        // acquire() has to create a new one.
        QCOMPARE(second.acquire(folder, error), InstanceLock::Result::Acquired);
    }

    // The file's existence says nothing about a running instance; only the lock on it does. The
    // five old bytes must be gone after taking it over, so that no stale content is left in a held
    // file.
    void leftOverLockFileIsTakenOverEmpty()
    {
        RuntimeFolder folder;
        std::string error;
        QVERIFY(folder.open(local(m_path), error));
        QFile leftOver(m_path + QStringLiteral("/quorin_lockfile.tmp"));
        QVERIFY(leftOver.open(QIODevice::WriteOnly));
        leftOver.write("stale");
        leftOver.close();
        InstanceLock lock;
        QCOMPARE(lock.acquire(folder, error), InstanceLock::Result::Acquired);
        QCOMPARE(leftOver.size(), 0);
    }

    // A lock file that is no regular file of ours: the folder is unusable, whether it was there when
    // the folder was checked or put there afterwards, and nothing waits in an open.
    void lockFileOfTheWrongKindIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a link") << QStringLiteral("link") << QStringLiteral("is a symbolic link");
        QTest::newRow("a directory") << QStringLiteral("directory") << QStringLiteral("is a directory");
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("is a FIFO");
    }

    void lockFileOfTheWrongKindIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        RuntimeFolder folder;
        std::string error;
        // The folder is opened while it is still empty, so acquire() is the first to meet the
        // wrong entry. The second RuntimeFolder below finds it already there and must refuse at
        // open().
        QVERIFY(folder.open(local(m_path), error));
        const QString elsewhere = m_base.filePath(QStringLiteral("elsewhere"));
        const QByteArray lockPath = local(m_path + QStringLiteral("/quorin_lockfile.tmp")).c_str();
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(elsewhere, QString::fromLocal8Bit(lockPath)));
        else if (kind == QLatin1String("directory"))
            QCOMPARE(::mkdir(lockPath.constData(), 0700), 0);
        else
            QCOMPARE(::mkfifo(lockPath.constData(), 0600), 0);
        InstanceLock lock;
        // Opening a FIFO for only reading or only writing normally waits for the other end, so a
        // mistake in that row would show as a hang here and not as a failed comparison.
        QCOMPARE(lock.acquire(folder, error), InstanceLock::Result::Unusable);
        QVERIFY(!lock.isHeld());
        // Matters for the link row: an open that creates files and follows links would have made
        // the target.
        QVERIFY(!exists(elsewhere));

        RuntimeFolder again;
        QVERIFY(!again.open(local(m_path), error));
        QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());
    }

    // Someone deleted the running instance's file and a new start locked a new one: the old
    // instance's exit must not remove the new holder's file.
    void releaseKeepsASuccessorsFile()
    {
        RuntimeFolder folder;
        std::string error;
        QVERIFY(folder.open(local(m_path), error));
        InstanceLock old;
        QCOMPARE(old.acquire(folder, error), InstanceLock::Result::Acquired);
        const QString lockPath = m_path + QStringLiteral("/quorin_lockfile.tmp");
        // Removing the name does not end the old lock, which lives on in the open but now nameless
        // file. The successor creates a different file under the same name and can lock that one.
        QVERIFY(QFile::remove(lockPath));
        InstanceLock successor;
        QCOMPARE(successor.acquire(folder, error), InstanceLock::Result::Acquired);
        QVERIFY(old.release(error));
        QVERIFY(exists(lockPath));
        InstanceLock third;
        // The file's existence alone would not prove enough. A third start being turned away shows
        // that the successor's lock is still in force under that name.
        QCOMPARE(third.acquire(folder, error), InstanceLock::Result::HeldElsewhere);
    }

    // Starts and exits racing each other: an exit removes the file while a start has it open, so
    // that start must see it locked a file that is gone and try again.
    void neverTwoHoldersWhileOthersRelease()
    {
        RuntimeFolder folder;
        std::string error;
        QVERIFY(folder.open(local(m_path), error));
        std::atomic<int> holders = 0;
        std::atomic<int> overlaps = 0;
        std::atomic<int> acquired = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 2000; ++i) {
                    InstanceLock lock;
                    // Each attempt has its own error text: writing to the shared one from several
                    // threads would be a data race.
                    std::string ignored;
                    if (lock.acquire(folder, ignored) != InstanceLock::Result::Acquired)
                        continue;
                    ++acquired;
                    // Only a thread that believes it holds the lock counts itself in, so a new
                    // value of 2 or more means two holders at once. The short sleep below keeps
                    // the lock held long enough for such an overlap to be noticed.
                    if (++holders > 1)
                        ++overlaps;
                    std::this_thread::sleep_for(std::chrono::microseconds(20));
                    // Has to come before release(). The other way round, another thread could
                    // rightly take the lock in between and raise the count to 2, a false overlap.
                    --holders;
                    lock.release();
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        // Without this the test would also pass if no thread ever got the lock. The checks wait
        // until all threads are joined and run on the main thread.
        QVERIFY(acquired > 0);
        QCOMPARE(overlaps.load(), 0);
    }

    void adoptTakesOnlyTheHeldLock()
    {
        RuntimeFolder folder;
        std::string error;
        QVERIFY(folder.open(local(m_path), error));
        InstanceLock holder;
        QCOMPARE(holder.acquire(folder, error), InstanceLock::Result::Acquired);
        const QByteArray lockPath = QFile::encodeName(m_path + QStringLiteral("/quorin_lockfile.tmp"));

        // Another open of the same file does not hold the lock.
        const int otherOpen = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(otherOpen >= 0);
        InstanceLock adopter;
        QVERIFY(!adopter.adopt(folder, otherOpen));
        ::close(otherOpen);

        const QByteArray unrelatedPath = QFile::encodeName(m_base.filePath(QStringLiteral("unrelated")));
        const int unrelated = ::open(unrelatedPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(unrelated >= 0);
        QVERIFY(!adopter.adopt(folder, unrelated));
        ::close(unrelated);
        QVERIFY(!adopter.adopt(folder, -1));

        // What exec passes on: the same open file, which holds the lock.
        const int inherited = ::dup(holder.fd());
        QVERIFY(adopter.adopt(folder, inherited));
        // adopt() must set the flag again, or programs started later would inherit the descriptor
        // and keep the lock alive after this instance has ended.
        QVERIFY(::fcntl(inherited, F_GETFD) & FD_CLOEXEC);
        // The adopter counts as a full owner: its release() removes the lock file even though the
        // first holder object still exists. The refused descriptors were closed by the test, while
        // this one is left to the adopter.
        QVERIFY(adopter.release(error));
        QVERIFY(!exists(m_path + QStringLiteral("/quorin_lockfile.tmp")));
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
