/*
 * Tests the receiving end of the hand-off folder, where another start leaves a source as a small
 * file. HandoffInbox decodes such files and empties the folder in one pass, HandoffQueue takes a
 * limited number at a time in an order of its own, HandoffWatcher names the files that arrive, and
 * DistinctFailures keeps a repeated failure from being told twice. Every test gets a fresh private
 * folder from init(). The age of a file matters to the code under test, so the helpers set
 * modification times outright and do not sleep.
 */
#include "platform/handoff/DistinctFailures.h"
#include "platform/handoff/HandoffInbox.h"
#include "platform/handoff/HandoffQueue.h"
#include "platform/handoff/HandoffWatcher.h"
#include "platform/instance/Guid.h"
#include "platform/instance/Handoff.h"
#include "platform/instance/RuntimeFolder.h"
#include "platform/instance/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorin;

namespace {

// U+FEFF in UTF-8, three bytes. The lengths in the 1 MiB rows and in the half-written rows below
// count on that.
const QByteArray bom("\xEF\xBB\xBF");

// One entry of the hand-off folder before a tick.
struct Entry {
    // Link puts the content into a file outside the folder and plants a link to it. ForeignFile is
    // a regular file given to another user. Directory and Fifo make no use of the content.
    enum Kind { File, Directory, Link, ForeignFile, Fifo };
    Kind kind = File;
    QString name;
    QByteArray content;
    // Written a moment ago, as by a writer that may still be at it; otherwise ten seconds ago.
    bool justWritten = false;
};

// Leaves justWritten at false, so takeAll() sets the file back by ten seconds and it counts as
// finished.
Entry file(const QString &name, const QByteArray &content)
{
    return {Entry::File, name, content};
}

Entry justWrittenFile(const QString &name, const QByteArray &content)
{
    return {Entry::File, name, content, true};
}

// Makes a file look written `seconds` ago.
bool age(const QString &path, int seconds = 10)
{
    // The first element is the time of last access, the second that of last modification; both are
    // set to the same moment.
    struct timespec times[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    // Returns false on failure, and callers check it: a file that stayed new would be treated as
    // still being written.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

// Enough for the QList<Entry> column too, since Qt derives the list's type from that of its
// element.
Q_DECLARE_METATYPE(Entry)

class TestHandoffInbox final : public QObject
{
    Q_OBJECT

private:
    // Replaced by init(), which removes the previous folder with all that a test left in it.
    std::unique_ptr<QTemporaryDir> m_base;
    QString m_folder;

    // A hand-off of "/m/<stamp>" written `stamp` seconds after the epoch's first day.
    void writeStamped(const QString &name, int stamp)
    {
        const QString path = m_folder + QLatin1Char('/') + name;
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The stamp is both the content and the time, so the source that comes back tells which
        // file was taken.
        out.write(bom + "/m/" + QByteArray::number(stamp));
        // Closed before the time is set, since data written out afterwards would move the
        // modification time to the present.
        out.close();
        // Stamp 9 gives 86409 seconds after the epoch. Such files are long at rest, and one second
        // between stamps is enough to order them.
        const struct timespec times[2] = {{86400 + stamp, 0}, {86400 + stamp, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    QStringList entryNames() const
    {
        // Hidden and System are needed to see the ".part" files and the named pipes; without them
        // a row could pass although something was left behind.
        QStringList names
            = QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

private Q_SLOTS:
    // QtTest calls this before each test function and each of its data rows.
    void init()
    {
        m_base = std::make_unique<QTemporaryDir>();
        m_folder = m_base->filePath(QStringLiteral("quorin"));
        // Mode 0700 because a folder open to others is refused, as unsafeFolderIsNotRead() shows.
        QCOMPARE(::mkdir(QFile::encodeName(m_folder).constData(), 0700), 0);
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("source");
        QTest::newRow("mark and text") << bom + QByteArray("/media/ä.mp4") << true << QStringLiteral("/media/ä.mp4");
        QTest::newRow("no mark") << QByteArray("/media/ä.mp4") << true << QStringLiteral("/media/ä.mp4");
        // No bytes at all are valid and mean the empty source, not an error.
        QTest::newRow("empty") << QByteArray() << true << QString();
        QTest::newRow("mark only") << bom << true << QString();
        // Spaces and line breaks can be part of a file name, so nothing is trimmed.
        QTest::newRow("line breaks kept") << bom + QByteArray(" a.mp4\r\n") << true << QStringLiteral(" a.mp4\r\n");
        // One mark at most is removed; the second stays in the source as the character U+FEFF.
        QTest::newRow("second mark is text") << bom + bom + QByteArray("x") << true << QStringLiteral("\uFEFFx");
        // The literal is split after \xFF because a hex escape takes in all hex digits that
        // follow, and 'b' is one.
        QTest::newRow("invalid byte") << bom
                + QByteArray("a\xFF"
                             "b") << false
                                      << QString();
        // 0xC3 opens a sequence of two bytes and the second is not there.
        QTest::newRow("cut sequence at end") << QByteArray("a\xC3") << false << QString();
        // A slash, 0x2F, spread over two bytes. UTF-8 allows only the shortest form, so this must
        // not pass for a path separator.
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false << QString();
        // The bytes of U+D800. Surrogates belong to UTF-16 and are not valid in UTF-8, alone or
        // otherwise.
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << false << QString();
        QTest::newRow("lone low surrogate") << bom + QByteArray("/m/a\xED\xB0\x80.mp4") << false << QString();
        // One file under another's name: the engine would stop at the NUL, the caption would not.
        QTest::newRow("NUL inside") << bom + QByteArray("/m/video.mp4\0/elsewhere/harmless.mp4", 36) << false
                                    << QString();
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QString, source);
        // A value that no row expects, so a decode that reports success without storing anything
        // is noticed, even in the rows with an empty source.
        QString decoded = QStringLiteral("unchanged");
        QCOMPARE(HandoffInbox::decode(bytes, decoded), valid);
        if (valid)
            QCOMPARE(decoded, source);
        // The file's outcome: its source, or an error and nothing else.
        const HandoffResult result = HandoffInbox::fromBytes(bytes);
        QCOMPARE(result.ok(), valid);
        // A failed file yields no partial source, so a caller cannot open the readable beginning
        // of a bad one.
        QCOMPARE(result.source, valid ? source : QString());
    }

    void codecRoundTrip()
    {
        const QString source = QStringLiteral("http://127.0.0.1:8080/日本語 ファイル.mp4?a=1&b=2");
        QString decoded;
        // The writing side uses std::string and the reading side Qt types; the source has to cross
        // from one to the other unchanged, with its Japanese letters, its space and its query.
        QVERIFY(HandoffInbox::decode(QByteArray::fromStdString(handoff::encode(source.toStdString())), decoded));
        QCOMPARE(decoded, source);
    }

    void takeAll_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QStringList>("sources"); // taken, in any order
        QTest::addColumn<QStringList>("failing"); // names reported as failing
        QTest::addColumn<QStringList>("remaining"); // names left in the folder afterwards

        // The names have the form a second start gives its files, with a GUID in braces.
        const QString a = QStringLiteral("quorin_msg_{AAAAAAAA-0000-4000-8000-000000000001}.txt");
        const QString b = QStringLiteral("quorin_msg_{BBBBBBBB-0000-4000-8000-000000000002}.txt");
        const QString c = QStringLiteral("quorin_msg_{CCCCCCCC-0000-4000-8000-000000000003}.txt");

        QTest::newRow("three files") << QList<Entry> {file(a, bom + "/m/a.mp4"), file(b, bom + "/m/b.mp4"),
            file(c, bom + "/m/c.mp4")}
                                     << QStringList {QStringLiteral("/m/a.mp4"), QStringLiteral("/m/b.mp4"),
                                            QStringLiteral("/m/c.mp4")}
                                     << QStringList() << QStringList();
        // The failing file lies between two good ones by name, so a failure must not end the pass.
        QTest::newRow("invalid UTF-8 stays, the others are handled")
            << QList<Entry> {file(a, bom + "/m/a.mp4"), file(b, bom + "bad \xFF\xFE"), file(c, bom + "/m/c.mp4")}
            << QStringList {QStringLiteral("/m/a.mp4"), QStringLiteral("/m/c.mp4")} << QStringList {b}
            << QStringList {b};
        QTest::newRow("name in other case")
            << QList<Entry> {file(QStringLiteral("QUORIN_MSG_{X}.TXT"), bom + "/m/x.mp4")}
            << QStringList {QStringLiteral("/m/x.mp4")} << QStringList() << QStringList();
        // The ".part" file is set back by only ten seconds, well under the minute after which
        // abandonedPartFilesAreRemoved() expects one to be deleted, so it stays.
        QTest::newRow("other names are left alone")
            << QList<Entry> {file(QStringLiteral("quorin_lockfile.tmp"), {}),
                   file(QStringLiteral(".") + a + QStringLiteral(".part"), bom + "half"),
                   file(QStringLiteral("quorin_msg_x.txt.bak"), bom + "x"),
                   file(QStringLiteral("notes.txt"), bom + "x")}
            << QStringList() << QStringList()
            << QStringList {QStringLiteral(".") + a + QStringLiteral(".part"), QStringLiteral("notes.txt"),
                   QStringLiteral("quorin_lockfile.tmp"), QStringLiteral("quorin_msg_x.txt.bak")};
        // Passed over without a report: nothing appears among the failures, and the directory
        // stays.
        QTest::newRow("directory with a hand-off name")
            << QList<Entry> {{Entry::Directory, a, {}}, file(b, bom + "/m/b.mp4")}
            << QStringList {QStringLiteral("/m/b.mp4")} << QStringList() << QStringList {a};
        // The link itself has a proper name and its target a proper source, so only the fact that
        // it is a link keeps the source from being taken.
        QTest::newRow("link to a file elsewhere") << QList<Entry> {{Entry::Link, a, bom + "/m/planted.mp4"}}
                                                  << QStringList() << QStringList() << QStringList {a};
        QTest::newRow("another user's file")
            << QList<Entry> {{Entry::ForeignFile, a, bom + "/m/planted.mp4"}, file(b, bom + "/m/b.mp4")}
            << QStringList {QStringLiteral("/m/b.mp4")} << QStringList() << QStringList {a};
        // Nobody opens the other end of the pipe, so a blocking open would wait for ever and b
        // would not be reached.
        QTest::newRow("named pipe does not stall the tick")
            << QList<Entry> {{Entry::Fifo, a, {}}, file(b, bom + "/m/b.mp4")}
            << QStringList {QStringLiteral("/m/b.mp4")} << QStringList() << QStringList {a};
        // The three bytes of the mark count towards the size: 3 + 1048576 is three bytes over the
        // limit.
        QTest::newRow("larger than 1 MiB fails and stays")
            << QList<Entry> {file(a, bom + QByteArray(1024 * 1024, 'x')), file(b, bom + "/m/b.mp4")}
            << QStringList {QStringLiteral("/m/b.mp4")} << QStringList {a} << QStringList {a};
        // 3 + (1048576 - 3) bytes is the limit exactly, which still passes. Together with the row
        // above this pins down the size counted: the whole file, mark included.
        QTest::newRow("exactly 1 MiB is read")
            << QList<Entry> {file(a, bom + QByteArray(1024 * 1024 - 3, 'x'))}
            << QStringList {QString(1024 * 1024 - 3, QLatin1Char('x'))} << QStringList() << QStringList();
        // Ten seconds old, so it is taken as finished and its emptiness as its content. The same
        // file when new has to wait, as a row below shows.
        QTest::newRow("empty file") << QList<Entry> {file(a, {})} << QStringList {QString()} << QStringList()
                                    << QStringList();
        QTest::newRow("mark only") << QList<Entry> {file(a, bom)} << QStringList {QString()} << QStringList()
                                   << QStringList();
        // A writer that writes in place has made its file and not yet written it all.
        QTest::newRow("empty file, just written, waits")
            << QList<Entry> {justWrittenFile(a, {}), file(b, bom + "/m/b.mp4")} << QStringList {QStringLiteral("/m/b.mp4")}
            << QStringList() << QStringList {a};
        QTest::newRow("mark only, just written, waits")
            << QList<Entry> {justWrittenFile(a, bom)} << QStringList() << QStringList() << QStringList {a};
        // The first two bytes of the mark are not valid UTF-8 by themselves, but in a new file the
        // rest may still be on its way, so this is not yet a failure.
        QTest::newRow("part of the mark, just written, waits")
            << QList<Entry> {justWrittenFile(a, bom.first(2))} << QStringList() << QStringList() << QStringList {a};
        // The same two bytes ten seconds old: nothing more is expected, so the file fails and
        // stays.
        QTest::newRow("part of the mark, written long ago, fails")
            << QList<Entry> {file(a, bom.first(2))} << QStringList() << QStringList {a} << QStringList {a};
        // Being new holds back only a file without a source so far; one that has a source is not
        // delayed.
        QTest::newRow("a source, just written, is taken at once")
            << QList<Entry> {justWrittenFile(a, bom + "/m/a.mp4")} << QStringList {QStringLiteral("/m/a.mp4")}
            << QStringList() << QStringList();
        QTest::newRow("no mark, trailing line break kept")
            << QList<Entry> {file(a, "/m/a.mp4\n")} << QStringList {QStringLiteral("/m/a.mp4\n")} << QStringList()
            << QStringList();
    }

    void takeAll()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QStringList, sources);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, remaining);

        // Lies beside the hand-off folder, not in it, and is written only by a row with a link.
        const QString outside = m_base->filePath(QStringLiteral("outside.txt"));
        for (const Entry &entry : entries) {
            const QString path = m_folder + QLatin1Char('/') + entry.name;
            const QByteArray local = QFile::encodeName(path);
            switch (entry.kind) {
            case Entry::Directory:
                QVERIFY(QDir().mkdir(path));
                break;
            case Entry::Fifo:
                QCOMPARE(::mkfifo(local.constData(), 0600), 0);
                break;
            case Entry::Link: {
                QFile target(outside);
                QVERIFY(target.open(QIODevice::WriteOnly));
                target.write(entry.content);
                target.close();
                QVERIFY(QFile::link(outside, path));
                break;
            }
            case Entry::File:
            case Entry::ForeignFile: {
                // Asked before anything is written. Only root may change the owner of a file, so
                // without root this row is skipped and the others still run.
                if (entry.kind == Entry::ForeignFile && ::geteuid() != 0)
                    QSKIP("needs root to give a file away");
                QFile out(path);
                QVERIFY(out.open(QIODevice::WriteOnly));
                QCOMPARE(out.write(entry.content), entry.content.size());
                out.close();
                // Done after the file is closed, so that the write cannot set the time to the
                // present again.
                if (!entry.justWritten)
                    QVERIFY(age(path));
                // Any user other than root will do, since root is who runs this row.
                if (entry.kind == Entry::ForeignFile)
                    QCOMPARE(::chown(local.constData(), 65534, 65534), 0);
                break;
            }
            }
        }

        QStringList taken;
        QStringList failed;
        // The results hold only what was taken or what failed. Entries that were passed over or
        // left waiting do not appear, and the check of the remaining names covers them.
        for (const HandoffResult &result : HandoffInbox::takeAll(m_folder)) {
            if (result.ok()) {
                taken << result.source;
            } else {
                QVERIFY2(!result.error.isEmpty(), qPrintable(result.path));
                // The path of a failure is the full path of the file inside the folder that was
                // asked for.
                QCOMPARE(QFileInfo(result.path).path(), m_folder);
                failed << QFileInfo(result.path).fileName();
            }
        }
        // The sources are compared in sorted order because the order of taking is tested on
        // HandoffQueue. The failures need no sorting, as no row has more than one.
        taken.sort();
        sources.sort();
        QCOMPARE(taken, sources);
        QCOMPARE(failed, failing);
        remaining.sort();
        QCOMPARE(entryNames(), remaining);
        // For the row with the link: the target must be neither emptied nor deleted by way of the
        // link.
        if (QFile::exists(outside)) {
            QFile target(outside);
            QVERIFY(target.open(QIODevice::ReadOnly));
            QCOMPARE(target.readAll(), bom + "/m/planted.mp4");
        }
    }

    // A second start killed between writing and renaming leaves its hidden file; the receiver
    // removes it once nobody has touched it for a minute, and leaves one being written alone.
    void abandonedPartFilesAreRemoved()
    {
        // Three hidden files that differ in one respect at a time: the first is old and has the
        // hand-off name, the second has the name but is new, the third is old but has another
        // name.
        const QString abandoned = QStringLiteral(".quorin_msg_{AAAAAAAA-0000-4000-8000-000000000001}.txt.part");
        const QString writing = QStringLiteral(".quorin_msg_{BBBBBBBB-0000-4000-8000-000000000002}.txt.part");
        const QString other = QStringLiteral(".other.part");
        for (const QString &name : {abandoned, writing, other}) {
            QFile out(m_folder + QLatin1Char('/') + name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("\xEF\xBB\xBF/m/half");
        }
        // Twice the minute that has to pass, so the exact limit does not matter here.
        const struct timespec twoMinutesAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        for (const QString &name : {abandoned, other})
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(m_folder + QLatin1Char('/') + name).constData(),
                                 twoMinutesAgo, 0),
                     0);
        // Clearing away is not a hand-off and gives no result, not even a failure.
        QCOMPARE(HandoffInbox::takeAll(m_folder).size(), 0);
        // In the order entryNames() sorts them, ".other" before ".quorin".
        QCOMPARE(entryNames(), (QStringList {other, writing}));
    }

    // A failing file is tried again at the next tick and fails again, the same way.
    void failingFileIsRetried()
    {
        QFile out(m_folder + QStringLiteral("/quorin_msg_bad.txt"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("\xFF");
        out.close();
        // Set back so that the file counts as finished and its bad byte is judged as final
        // content.
        QVERIFY(age(out.fileName()));
        const QList<HandoffResult> first = HandoffInbox::takeAll(m_folder);
        const QList<HandoffResult> second = HandoffInbox::takeAll(m_folder);
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        // The same text each time is what lets DistinctFailures recognise the failure as one it
        // has already reported.
        QCOMPARE(second.first().error, first.first().error);
        QVERIFY(out.exists());
    }

    void unsafeFolderIsNotRead_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("open to others") << QStringLiteral("mode");
        QTest::newRow("a link") << QStringLiteral("link");
        QTest::newRow("missing") << QStringLiteral("missing");
    }

    void unsafeFolderIsNotRead()
    {
        QFETCH(QString, setup);
        // Holds a source that would be taken at once from a good folder, so its survival at the
        // end shows that the folder was not read.
        QFile out(m_folder + QStringLiteral("/quorin_msg_a.txt"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("/m/a.mp4");
        out.close();
        QString folder = m_folder;
        if (setup == QLatin1String("mode")) {
            // Others may now list the folder and enter it, though they still cannot write to it;
            // that is already enough to refuse it.
            QCOMPARE(::chmod(QFile::encodeName(m_folder).constData(), 0755), 0);
        } else if (setup == QLatin1String("link")) {
            // The link leads to the good folder with its proper mode, so the refusal is due to the
            // link alone.
            folder = m_base->filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(m_folder, folder));
        } else {
            folder = m_base->filePath(QStringLiteral("missing"));
        }
        const QList<HandoffResult> results = HandoffInbox::takeAll(folder);
        // One failure for the folder as a whole, with the folder as its path and not any file in
        // it.
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().path, folder);
        QVERIFY(!results.first().ok());
        QVERIFY(out.exists());
    }

    void eachFailureIsReportedOnce()
    {
        // Fields in order: the path, the source, the error and a number that plays no part here. A
        // result with an error text counts as failed.
        const HandoffResult badA {QStringLiteral("/f/a"), {}, QStringLiteral("does not hold valid UTF-8 text"), 0};
        const HandoffResult badB {QStringLiteral("/f/b"), {}, QStringLiteral("is larger than 1 MiB"), 0};
        const HandoffResult badAOtherwise {QStringLiteral("/f/a"), {}, QStringLiteral("cannot be deleted"), 0};
        const HandoffResult good {QStringLiteral("/f/c"), QStringLiteral("/m/c.mp4"), {}, 0};
        // Joins path and error, as in "/f/b:is larger than 1 MiB", so that the same file with
        // another error compares as different.
        const auto paths = [](const QList<HandoffResult> &results) {
            QStringList list;
            for (const HandoffResult &result : results)
                list << result.path + QLatin1Char(':') + result.error;
            return list;
        };
        DistinctFailures failures;
        // The good result is not passed on; the list to report holds failures only.
        QCOMPARE(paths(failures.toReport({badA, good})), paths({badA}));
        QCOMPARE(paths(failures.toReport({badA})), QStringList());
        // badA is still failing and known, so only the new badB is told.
        QCOMPARE(paths(failures.toReport({badA, badB})), paths({badB}));
        // The file is the same but the reason is another, which counts as news; badB is unchanged
        // and stays quiet.
        QCOMPARE(paths(failures.toReport({badAOtherwise, badB})), paths({badAOtherwise}));
        // A round without failures clears the memory, which the last check depends on.
        QCOMPARE(paths(failures.toReport({})), QStringList());
        // Gone and back: worth telling again.
        QCOMPARE(paths(failures.toReport({badA})), paths({badA}));
    }

    void watcherSignalsAnArrivingFile()
    {
        HandoffWatcher watcher(m_folder);
        QVERIFY(watcher.isWatching());
        // Set up before any file is made, since the spy records only signals sent after it exists.
        QSignalSpy appeared(&watcher, &HandoffWatcher::handoffsAppeared);

        // Other files of the folder are no news.
        QFile other(m_folder + QStringLiteral("/quorin_lockfile.tmp"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        // Runs the event loop, so that a signal sent by mistake would have time to arrive before
        // the count is checked.
        QTest::qWait(50);
        QCOMPARE(appeared.count(), 0);

        // The file is made by the same handoff::write() that a second start would use, so the
        // watcher is tested against the way real files appear.
        RuntimeFolder folder;
        std::string error;
        QVERIFY(folder.open(QFile::encodeName(m_folder).toStdString(), error));
        Guid guid;
        QVERIFY(Guid::create(guid, error));
        QVERIFY(handoff::write(folder, guid, "/m/a.mp4", error));
        QVERIFY(appeared.wait(2000));
        // The signal carries bare file names, not paths, and here just the finished one: the name
        // a writer uses before renaming must not show up.
        QCOMPARE(appeared.at(0).at(0).value<QList<QByteArray>>(),
                 QList<QByteArray> {QByteArray::fromStdString(handoff::fileName(guid))});
    }

    // The queue lists the folder once and then learns of new files from the watcher only: each file
    // costs the same however many wait. Oldest first; during a flood the newest gets through first,
    // and what waited behind it never plays over it.
    void queueTakesTheNewestFirstDuringAFlood()
    {
        for (int i = 0; i < 10; ++i)
            writeStamped(QStringLiteral("quorin_msg_%1.txt").arg(i), i);
        // The queue works on an open folder and gets the path as well; UniqueFd closes the
        // descriptor at the end of the test.
        const UniqueFd folderFd(::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        HandoffQueue queue;
        // Takes up to the given number and marks the results that a newer one has superseded. Such
        // results are still taken and deleted, but are not to be played.
        const auto take = [&](int limit) {
            QStringList taken;
            bool more = false;
            for (const HandoffResult &result : queue.take(folderFd.get(), m_folder, limit, &more))
                taken << result.source + (result.superseded ? QStringLiteral(" (overtaken)") : QString());
            return taken;
        };

        // Ten wait and three may go, which makes it a flood: the newest, 9, gets through first,
        // and the remaining two places go to the oldest, 0 and 1, already behind it.
        QCOMPARE(take(3), QStringList({"/m/9", "/m/0 (overtaken)", "/m/1 (overtaken)"}));
        // 10 - 3 = 7, the stamps 2 to 8. The limit holds for one take, and the rest stay for the
        // next.
        QCOMPARE(queue.waiting(), 7);
        // Not seen by the queue until the watcher names it: the folder is not listed at every tick.
        writeStamped(QStringLiteral("quorin_msg_new.txt"), 20);
        // Again the newest of those waiting comes first, but 8 is older than the 9 already taken,
        // so it is overtaken like the others.
        QCOMPARE(take(3), QStringList({"/m/8 (overtaken)", "/m/2 (overtaken)", "/m/3 (overtaken)"}));
        // Named twice on purpose: two events for one file must not lead to it being taken twice.
        queue.arrived({QByteArray("quorin_msg_new.txt"), QByteArray("quorin_msg_new.txt")});
        // 20 is newer than anything taken so far and is to be played. 4 and 5 fill the other two
        // places, which leaves 6 and 7.
        QCOMPARE(take(3), QStringList({"/m/20", "/m/4 (overtaken)", "/m/5 (overtaken)"}));
        // A few: oldest first, each played.
        QCOMPARE(take(3), QStringList({"/m/6 (overtaken)", "/m/7 (overtaken)"}));
        // The newer file is written first, so the expected order follows the modification times
        // and not the order of creation. arrived() names neither file, yet with nothing left
        // waiting the take has to find both.
        writeStamped(QStringLiteral("quorin_msg_b.txt"), 32);
        writeStamped(QStringLiteral("quorin_msg_a.txt"), 31);
        // Two files fit within the limit of three, so there is no flood, and both are newer than
        // 20, so neither is overtaken.
        QCOMPARE(take(3), QStringList({"/m/31", "/m/32"}));
        // Everything taken so far has been deleted, the overtaken files included.
        QCOMPARE(entryNames(), QStringList());
        // Events lost: the next take lists the folder again.
        writeStamped(QStringLiteral("quorin_msg_c.txt"), 40);
        writeStamped(QStringLiteral("quorin_msg_d.txt"), 41);
        // Only d is named, as if the event for c had been lost. After relist() both must come, and
        // d just once although it is known from two sides.
        queue.arrived({QByteArray("quorin_msg_d.txt")});
        queue.relist();
        QCOMPARE(take(3), QStringList({"/m/40", "/m/41"}));
    }

    // A file caught between its writer's create and its write is left where it is; once written
    // (the watcher names it again at its writer's close) it is taken with its source. One that stays
    // empty is taken as the empty source it holds once it has rested.
    void aFileStillBeingWrittenIsTakenOnceWritten()
    {
        const QString name = QStringLiteral("quorin_msg_{writing}.txt");
        const QString stays = QStringLiteral("quorin_msg_{empty}.txt");
        // Kept open and empty over the first take, the state of a writer that has made its file
        // and not yet written to it.
        QFile out(m_folder + QLatin1Char('/') + name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QFile empty(m_folder + QLatin1Char('/') + stays);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        const UniqueFd folderFd(::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        HandoffQueue queue;
        // Both files are empty and new, so neither counts as a result yet, not even as a failure.
        QCOMPARE(queue.take(folderFd.get(), m_folder, 32).size(), 0);
        QCOMPARE(entryNames(), QStringList({stays, name}));

        // 3 bytes of mark and 8 of "/m/a.mp4", 11 in all.
        QCOMPARE(out.write(bom + "/m/a.mp4"), qint64(bom.size() + 8));
        out.close();
        // Plays the part of the watcher, which would name the file when its writer closes it.
        queue.arrived({QFile::encodeName(name)});
        const QList<HandoffResult> written = queue.take(folderFd.get(), m_folder, 32);
        // The other file is still empty and new, so it goes on waiting and does not hold this one
        // back.
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first().source, QStringLiteral("/m/a.mp4"));

        // Two seconds without a change must be enough for an empty file to count as finished.
        QVERIFY(age(empty.fileName(), 2));
        // No event names the file this time, as nobody writes to it any more; the take has to come
        // back to it by itself.
        const QList<HandoffResult> rested = queue.take(folderFd.get(), m_folder, 32);
        QCOMPARE(rested.size(), 1);
        // The empty source is a success, not an error.
        QVERIFY(rested.first().ok());
        QCOMPARE(rested.first().source, QString());
        QCOMPARE(entryNames(), QStringList());
    }

    // A start that could not write its file leaves an empty one named for the failure: taken as a
    // failure that names the cause, and removed.
    void aStartsFailureIsTaken()
    {
        RuntimeFolder folder;
        std::string error;
        QVERIFY(folder.open(QFile::encodeName(m_folder).toStdString(), error));
        Guid guid;
        QVERIFY(Guid::create(guid, error));
        // ENOSPC is the error of a full disk, on which an empty file can often still be made; the
        // cause therefore travels in the name and not in the content.
        QVERIFY(handoff::writeFailure(folder, guid, ENOSPC));
        const QList<HandoffResult> results = HandoffInbox::takeAll(m_folder);
        QCOMPARE(results.size(), 1);
        QVERIFY(!results.first().ok());
        // The system's own text for the error must be part of the message, so that the user learns
        // why the other start failed.
        QVERIFY2(results.first().error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                 qPrintable(results.first().error));
        // Unlike a file with bad content, this one is removed once taken, so the same failure does
        // not come back at the next tick.
        QCOMPARE(entryNames(), QStringList());
    }
};

// The event loop of a QCoreApplication is enough for the watcher's signals.
QTEST_GUILESS_MAIN(TestHandoffInbox)
#include "tst_handoffinbox.moc"
