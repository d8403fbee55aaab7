// The next and previous files of a folder, as a file manager orders them.
#include "platform/sources/FolderOrder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using quorin::NaturalOrder;

// Covers the order of names and, built upon it, the search for the files before and after a given
// one.
class TestFolderOrder final : public QObject
{
    Q_OBJECT

private:
    // Makes an empty file; a name is all that the search for neighbours is given to go by here.
    static void touch(const QString &path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void naturalOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // By characters "10" would come before "2", since '1' is less than '2'; by value 2 comes
        // before 10.
        QTest::newRow("numbers by value") << "Episode 2.mkv"
                                          << "Episode 10.mkv";
        // A comparison of raw characters would put "Banana" first, as capitals come before small
        // letters in Unicode.
        QTest::newRow("case aside") << "apple.mp4"
                                    << "Banana.mp4";
        QTest::newRow("leading zeros") << "clip 02.mp4"
                                       << "clip 3.mp4";
        QTest::newRow("numbers inside") << "s1e9.mkv"
                                        << "s1e10.mkv";
        QTest::newRow("shorter first") << "part"
                                       << "part 1";
        // Equal apart from case, so the raw names decide and 'A' (65) comes before 'a' (97).
        // Without such a tie-break neither name would come first and their order could change from
        // one listing to the next.
        QTest::newRow("tie on the raw name") << "A.mp4"
                                             << "a.mp4";
        // Too large for a 64-bit integer, so numbers must be compared without converting them.
        QTest::newRow("huge numbers") << "x 99999999999999999999998"
                                      << "x 99999999999999999999999";
    }

    void naturalOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const NaturalOrder before;
        QVERIFY(before(first, second));
        // A strict order: if both directions held, sorting with it would be undefined.
        QVERIFY(!before(second, first));
        // The comparison of our own, which the C locale uses, agrees.
        const int own = NaturalOrder::compareNaturally(first, second);
        // A result of 0 is accepted where the names are equal apart from case, provided that the
        // raw names settle it.
        QVERIFY(own < 0 || (own == 0 && first < second));
    }

    // Films and songs, not what is kept beside them: subtitles, a disc's index files, pictures.
    void playableSuffixesAreFilmsAndSongs()
    {
        const QStringList suffixes = quorin::playableSuffixes();
        for (const char *expected : {"mp4", "mkv", "webm", "avi", "ts", "mp3", "flac", "opus", "m4a", "url"})
            QVERIFY2(suffixes.contains(QLatin1String(expected)), expected);
        for (const char *other : {"txt", "srt", "ass", "ssa", "sub", "idx", "vtt", "mpls", "clpi", "bdmv", "jpg", "nfo"})
            QVERIFY2(!suffixes.contains(QLatin1String(other)), other);
    }

    void neighbours_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        QTest::newRow("middle") << "Episode 2.mkv"
                                << "Episode 1.mkv"
                                << "Episode 10.mkv";
        // The ends do not wrap around: the first file has no previous one, and the last has no
        // next.
        QTest::newRow("first") << "Episode 1.mkv" << QString() << "Episode 2.mkv";
        QTest::newRow("last") << "Episode 10.mkv"
                              << "Episode 2.mkv" << QString();
        // The file is no longer in the folder, yet its name still has a place in the order: 3
        // falls between 2 and 10.
        QTest::newRow("removed since it opened") << "Episode 3.mkv"
                                                 << "Episode 2.mkv"
                                                 << "Episode 10.mkv";
    }

    void neighbours()
    {
        QFETCH(QString, current);
        QFETCH(QString, previous);
        QFETCH(QString, next);
        QTemporaryDir dir;
        for (const char *name : {"Episode 1.mkv", "Episode 2.mkv", "Episode 10.mkv", "notes.txt", ".hidden.mkv",
                 "Episode 1.ass", "Episode 2.srt", "Episode 3.ass"})
            touch(dir.filePath(QString::fromUtf8(name)));
        // This folder and the link below would both sort between 2 and 10. If either counted, it
        // would turn up as the next file after "Episode 2.mkv".
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Episode 5.mkv"))); // a folder, not a file
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("Episode 4.mkv"))));
        const quorin::FolderNeighbours found
            = quorin::folderNeighbours(dir.filePath(current), quorin::playableSuffixes());
        // Neighbours come back as full paths, and as an empty string where there is none.
        QCOMPARE(found.previous, previous.isEmpty() ? QString() : dir.filePath(previous));
        QCOMPARE(found.next, next.isEmpty() ? QString() : dir.filePath(next));
    }

    void addressesAndRelativeNamesHaveNone()
    {
        QCOMPARE(quorin::folderNeighbours(QStringLiteral("http://host/a.mp4"), quorin::playableSuffixes()).next,
            QString());
        // A relative name is not looked up in the current directory.
        QCOMPARE(quorin::folderNeighbours(QStringLiteral("a.mp4"), quorin::playableSuffixes()).next, QString());
    }
};

QTEST_GUILESS_MAIN(TestFolderOrder)
#include "tst_folderorder.moc"
