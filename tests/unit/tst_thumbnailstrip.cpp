#include "thumbnails/ErrorLog.h"
#include "thumbnails/SnapshotPicture.h"
#include "thumbnails/ThumbnailListItems.h"
#include "TestSupport.h"

#include <QDir>
#include <QListWidget>
#include <QBuffer>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using quorin::ThumbnailItem;

using quorin::test::isDark;
using quorin::test::readAll;
namespace {

QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}



} // namespace

class TestThumbnailStrip final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The frame keeps its aspect ratio inside the square; what it leaves free is dark.
    void letterboxKeepsTheAspectRatio_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("picture"); // where the frame lands in the 100 × 100 square

        QTest::newRow("16:9 engine snapshot") << QSize(100, 56) << QRect(0, 22, 100, 56);
        // 1080 × 100 / 1920 is 56.25, which becomes 56 rows; the 44 left over are split into 22
        // above and 22 below.
        QTest::newRow("16:9 full size") << QSize(1920, 1080) << QRect(0, 22, 100, 56);
        QTest::newRow("portrait") << QSize(56, 100) << QRect(22, 0, 56, 100);
        QTest::newRow("square") << QSize(100, 100) << QRect(0, 0, 100, 100);
        // Small frames are enlarged too: 40 × 20 grows by 2.5 to 100 × 50, leaving 25 dark rows on
        // either side.
        QTest::newRow("smaller than the square") << QSize(40, 20) << QRect(0, 25, 100, 50);
    }

    void letterboxKeepsTheAspectRatio()
    {
        QFETCH(QSize, frame);
        QFETCH(QRect, picture);
        const QImage square = quorin::letterboxed(filled(frame, Qt::green));
        QCOMPARE(square.size(), QSize(100, 100));
        const QRect inner = picture.adjusted(2, 2, -2, -2);
        for (const QPoint &p : {inner.topLeft(), inner.bottomRight(), inner.center()})
            QCOMPARE(square.pixelColor(p), QColor(Qt::green));
        const QRect outer = picture.adjusted(-2, -2, 2, 2);
        for (const QPoint &p : {QPoint(outer.left(), outer.center().y()), QPoint(outer.right(), outer.center().y()),
                                QPoint(outer.center().x(), outer.top()), QPoint(outer.center().x(), outer.bottom())}) {
            if (QRect(0, 0, 100, 100).contains(p))
                QVERIFY2(isDark(square.pixelColor(p), 16), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        }
    }

    void readSnapshot_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("error");

        QByteArray png;
        {
            // The scope closes the buffer before png is copied into the rows. PNG is lossless, so
            // the red can later be compared exactly.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            filled(QSize(100, 56), Qt::red).save(&buffer, "PNG");
        }
        QTest::newRow("snapshot") << png << true << false;
        QTest::newRow("no file") << QByteArray() << false << false;
        QTest::newRow("not a picture") << QByteArray("these are not the bytes of a picture") << false << true;
        // Half of a real PNG still starts with a valid signature, so this row fails while
        // decoding, unlike the plain text above.
        QTest::newRow("cut short") << png.left(png.size() / 2) << false << true;
    }

    void readSnapshot()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, picture);
        QFETCH(bool, error);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("snapshot.png"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QString message;
        const QImage image = quorin::readSnapshot(path, &message);
        // A null image alone does not mean an error: a file that is absent gives a null image and
        // no message, while one that cannot be decoded gives both a null image and a message.
        QCOMPARE(!image.isNull(), picture);
        QCOMPARE(!message.isEmpty(), error);
        if (picture) {
            QCOMPARE(image.size(), QSize(100, 100));
            QCOMPARE(image.pixelColor(50, 50), QColor(Qt::red));
        }
    }

    // What the strip shows of an item, and what ListView1Change reads back from it.
    void itemStep_data()
    {
        QTest::addColumn<bool>("hasVideo");
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<QString>("pictureError");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("tag");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<QByteArray>("log");

        QTest::newRow("video with picture") << true << true << QString() << "30" << qint64(30) << true << QByteArray();
        QTest::newRow("video, no snapshot came") << true << false << QString() << "30" << qint64(30) << false
                                                 << QByteArray();
        QTest::newRow("no video") << false << false << QString() << "30" << qint64(30) << false << QByteArray();
        // With a picture error the item is still added, but blank: no text, tag 0 and no icon. The
        // message goes to the log, where ü becomes the two UTF-8 bytes C3 BC.
        QTest::newRow("picture not decodable") << true << false << QStringLiteral("Cannot read ü") << QString()
                                               << qint64(0) << false << QByteArray("Cannot read \xc3\xbc\r\n");
    }

    void itemStep()
    {
        QFETCH(bool, hasVideo);
        QFETCH(bool, withPicture);
        QFETCH(QString, pictureError);
        QFETCH(QString, text);
        QFETCH(qint64, tag);
        QFETCH(bool, icon);
        QFETCH(QByteArray, log);

        QTemporaryDir folder;
        const QString logPath = QDir(folder.path()).filePath(QStringLiteral("log.txt"));
        QListWidget list;
        // An entry that is already there shows that the new item is appended at index 1 and does
        // not replace or precede it.
        list.addItem(QStringLiteral("0"));
        ThumbnailItem item;
        item.percent = 30;
        item.hasVideo = hasVideo;
        if (withPicture)
            item.picture = quorin::letterboxed(filled(QSize(160, 90), Qt::blue));
        item.pictureError = pictureError;

        QListWidgetItem *added = quorin::addThumbnailItem(&list, item, logPath);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.item(1), added);
        QCOMPARE(added->text(), text);
        QCOMPARE(quorin::thumbnailItemTag(added), tag);
        QCOMPARE(!added->icon().isNull(), icon);
        QCOMPARE(readAll(logPath), log);
        // The log may exist only if something was written; readAll alone would not notice an empty
        // file left behind.
        QCOMPARE(QFile::exists(logPath), !log.isEmpty());
    }

    // Zero is also the tag of an item whose picture failed, so a caller cannot tell the two apart
    // by tag.
    void tagOfNoItemIsZero() { QCOMPARE(quorin::thumbnailItemTag(nullptr), qint64(0)); }

    // "log.txt" in the current folder, created on the first message, one CR LF line per message,
    // UTF-8 without a byte-order mark.
    void errorLogAppendsLines()
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        quorin::appendErrorLog(QStringLiteral("first"));
        quorin::appendErrorLog(QStringLiteral("終了作業 ü"));
        quorin::appendErrorLog(QString());
        // A line that quotes what the engine said keeps no secret of an address.
        quorin::appendErrorLog(QStringLiteral("not pictured: http://alice:s3cret@h/x said Authorization: Basic YWxp"));
        const QByteArray bytes = readAll(QStringLiteral("log.txt"));
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(bytes, QByteArray("first\r\n\xe7\xb5\x82\xe4\xba\x86\xe4\xbd\x9c\xe6\xa5\xad \xc3\xbc\r\n\r\n"
                                   "not pictured: http://h/x said Authorization: Basic <hidden>\r\n"));
    }

    void errorLogThatCannotBeWrittenIsSkipped()
    {
        QTemporaryDir folder;
        // A folder where the file should be: the line goes elsewhere, nothing is thrown.
        quorin::appendErrorLog(QStringLiteral("lost"), folder.path());
        QVERIFY(QFileInfo(folder.path()).isDir());
    }

    // A log.txt that someone else planted in a shared working folder never receives a line.
    void errorLogWritesOnlyAFileOfOurOwn_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("a link to another file of the user's") << QStringLiteral("link");
        QTest::newRow("a link to nothing yet") << QStringLiteral("dangling");
        QTest::newRow("another user's file") << QStringLiteral("owner");
        QTest::newRow("a FIFO") << QStringLiteral("fifo");
    }

    void errorLogWritesOnlyAFileOfOurOwn()
    {
        QFETCH(QString, planted);
        QTemporaryDir folder;
        const QString logPath = QDir(folder.path()).filePath(QStringLiteral("log.txt"));
        const QString target = QDir(folder.path()).filePath(QStringLiteral("precious.txt"));
        QFile precious(target);
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("keep me");
        precious.close();
        // The POSIX calls below take the path as bytes in the file system's encoding, not as a
        // QString.
        const QByteArray path = QFile::encodeName(logPath);
        if (planted == QLatin1String("link")) {
            QVERIFY(QFile::link(target, logPath));
        } else if (planted == QLatin1String("dangling")) {
            // The link's target does not exist. Opening the link to append would create made.txt,
            // which is what the check further down looks for.
            QVERIFY(QFile::link(QDir(folder.path()).filePath(QStringLiteral("made.txt")), logPath));
        } else if (planted == QLatin1String("owner")) {
            // Only root may give a file away, and root is not held back by file permissions, so
            // the refusal has to come from looking at the owner.
            if (::geteuid() != 0)
                QSKIP("needs root to give a file away");
            QVERIFY(QFile::copy(target, logPath));
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        } else {
            // A plain write-only open of a FIFO waits for a reader. None exists here, so such an
            // open would hang the test.
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        }
        quorin::appendErrorLog(QStringLiteral("a line"), logPath);
        QCOMPARE(readAll(target), QByteArray("keep me"));
        QVERIFY(!QFile::exists(QDir(folder.path()).filePath(QStringLiteral("made.txt"))));
        // Read back only for this row: the links lead to files checked above, and reading a FIFO
        // could block.
        if (planted == QLatin1String("owner"))
            QCOMPARE(readAll(logPath), QByteArray("keep me"));
    }
};

// The Q_OBJECT class lives in a .cpp file, so its generated moc code has to be included after the
// class.
QUORIN_TEST_MAIN(TestThumbnailStrip)
#include "tst_thumbnailstrip.moc"
