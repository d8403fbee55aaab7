// A snapshot saved into the user's Pictures folder: its name, never over a file, never through a
// link.
#include "platform/snapshot/PictureSaving.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestPictureSaving final : public QObject
{
    Q_OBJECT

private:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void baseName_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<QString>("name");
        QTest::newRow("local file") << "/home/u/Videos/film.mkv" << qint64(754567) << "film 00-12-34.567";
        QTest::newRow("hours") << "/v/a.b.mp4" << qint64(3723004) << "a.b 01-02-03.004";
        QTest::newRow("address: its last path part") << "https://host/media/clip.mp4?x=1" << qint64(0)
                                                      << "clip 00-00-00.000";
        QTest::newRow("address: no password") << "http://alice:secret@host/" << qint64(1000) << "host 00-00-01.000";
        QTest::newRow("hidden name shown") << "/v/.secret.mp4" << qint64(0) << "secret 00-00-00.000";
        QTest::newRow("a NUL in an address") << "http://host/a%00b.mp4" << qint64(0) << "a_b 00-00-00.000";
        // 200 bytes at most, cut between whole characters: 66 of three bytes each.
        QTest::newRow("a long non-Latin name") << "/v/" + QString(150, QChar(0x6620)) + ".mkv" << qint64(0)
                                               << QString(66, QChar(0x6620)) + " 00-00-00.000";
    }

    void baseName()
    {
        QFETCH(QString, source);
        QFETCH(qint64, positionMs);
        QFETCH(QString, name);
        QCOMPARE(quorin::snapshotBaseName(source, positionMs), name);
    }

    void neverOverwritesNorFollowsALink()
    {
        QTemporaryDir pictures;
        QTemporaryDir elsewhere;
        // Planted: a link with the name the picture would take, to a file of the user's.
        const QString precious = elsewhere.filePath(QStringLiteral("precious"));
        write(precious, "keep me");
        QVERIFY(QFile::link(precious, pictures.filePath(QStringLiteral("film 00-00-01.000.png"))));
        QString error;
        const QString first = quorin::saveWithoutOverwriting("PNG one", pictures.path(), QStringLiteral("film 00-00-01.000"), error);
        QCOMPARE(first, pictures.filePath(QStringLiteral("film 00-00-01.000 (2).png")));
        QCOMPARE(read(precious), QByteArray("keep me"));
        QCOMPARE(read(first), QByteArray("PNG one"));

        const QString second = quorin::saveWithoutOverwriting("PNG two", pictures.path(), QStringLiteral("film 00-00-01.000"), error);
        QCOMPARE(second, pictures.filePath(QStringLiteral("film 00-00-01.000 (3).png")));
        QCOMPARE(read(first), QByteArray("PNG one"));
        QCOMPARE(read(second), QByteArray("PNG two"));
    }

    // A link standing for the folder itself is not written through: the picture would land
    // wherever it points.
    void aFolderThatIsALinkIsNotWrittenThrough()
    {
        QTemporaryDir pictures;
        QTemporaryDir elsewhere;
        const QString folder = pictures.filePath(QStringLiteral("quorin"));
        QVERIFY(QFile::link(elsewhere.path(), folder));
        QString error;
        QCOMPARE(quorin::saveWithoutOverwriting("PNG", folder, QStringLiteral("film"), error), QString());
        QVERIFY2(error.contains(QLatin1String("link")), qPrintable(error));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList());
    }

    void aFolderThatCannotTakeItSaysWhy()
    {
        QString error;
        QCOMPARE(quorin::saveWithoutOverwriting("PNG", QStringLiteral("/nonexistent/quorin"), QStringLiteral("x"), error),
            QString());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPictureSaving)
#include "tst_picturesaving.moc"
