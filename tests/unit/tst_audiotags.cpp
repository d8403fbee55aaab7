/*
 * Runs readAudioTags() and coverBesideFile() on sound and broken input and compares the result
 * with what each data row expects. Every test sets up a temporary folder of its own and copies or
 * writes its files there, so the fixtures stay as they are. Pictures are judged after decoding,
 * through verifyPicture(), and a refused input must come back with no text and no picture. Where
 * descriptors are counted, the count is taken right before and right after the call under test, so
 * setting up must be finished by then.
 */
#include "platform/tags/AudioTags.h"

#include "TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

using namespace quorin;

using quorin::test::writeFile;
namespace {

// How folderCover() makes an entry in the song's folder. The enumerator fixes the content or the
// type of the entry but not its name, so the same picture can stand under names that count as
// covers and names that do not.
enum class Planted { Purple, Teal, EmptyFile, LinkToDevZero, LinkToPurpleElsewhere, Fifo, Oversized };

// Entries are created in list order, so a row can plant the less preferred name first and show
// that the choice does not depend on which file came first.
struct PlantedFile {
    QString name;
    Planted kind;
};
using PlantedFiles = QList<PlantedFile>;

// Counts what this process holds open, for a comparison before and after a call. The number itself
// means little, as the listing may hold a descriptor of its own while it runs; that adds the same
// to both counts and drops out.
int openDescriptorCount()
{
    // The entries are links named after the descriptors. QDir::Files alone would leave out those
    // leading to pipes, sockets and devices, which QDir::System adds; a leaked FIFO or /dev/zero
    // has to show up here.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// A file that cannot be opened reads as an empty array, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}


// What the window will show: the decoded picture's size and the colour at its centre. JPEG is
// lossy, so colours are compared with some room.
void verifyPicture(const AudioPicture &picture, QSize size, const QColor &colour)
{
    // The format is detected from the bytes, not from picture.mimeType, so the declared type needs
    // its own check in the caller.
    const QImage image = QImage::fromData(picture.data);
    QVERIFY2(!image.isNull(), qPrintable(QStringLiteral("%1 bytes do not decode").arg(picture.data.size())));
    QCOMPARE(image.size(), size);
    // Half of each side, rounded down: a 40 by 30 picture is sampled at (20, 15). The sizes were
    // compared first, so this pixel lies inside the image.
    const QColor centre = image.pixelColor(size.width() / 2, size.height() / 2);
    // Per channel, out of 255. For blue (0, 0, 255) the centre may have up to 16 of red and of
    // green and must have at least 239 of blue.
    const int tolerance = 16;
    QVERIFY2(qAbs(centre.red() - colour.red()) <= tolerance && qAbs(centre.green() - colour.green()) <= tolerance
            && qAbs(centre.blue() - colour.blue()) <= tolerance,
        qPrintable(centre.name() + QStringLiteral(" instead of ") + colour.name()));
}

// The check macros return from this function only, so a caller carries on after a failure here,
// with the test already marked as failed.
void verifyNoTags(const AudioTags &tags)
{
    // A null and an empty QString compare equal, so either one counts as no title.
    QCOMPARE(tags.title, QString());
    QCOMPARE(tags.artist, QString());
    QCOMPARE(tags.album, QString());
    QVERIFY(tags.picture.isEmpty());
}

} // namespace

// Lets QTest::addColumn() and QFETCH carry the list in a QVariant. The macro specialises a
// template of Qt's and has to stand outside any namespace.
Q_DECLARE_METATYPE(PlantedFiles)

class TestAudioTags final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tagsAndEmbeddedPicture_data()
    {
        // These names and types must match the QFETCH lines of tagsAndEmbeddedPicture(), which
        // look the columns up by name at run time.
        QTest::addColumn<QString>("fixtureName");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QColor>("pictureColour");

        QTest::newRow("MP3, PNG in ID3v2")
            << QStringLiteral("tags-cover.mp3") << QStringLiteral("a.mp3") << QStringLiteral("Café at Dawn")
            << QStringLiteral("The Mornings") << QStringLiteral("First Light") << QStringLiteral("image/png")
            << QSize(64, 64) << QColor(QStringLiteral("orange"));
        // Same fixture and expectations as the row above, so a failure here alone points to how
        // the path is encoded on its way to the file system.
        QTest::newRow("MP3 under a name that is not ASCII")
            << QStringLiteral("tags-cover.mp3") << QStringLiteral("Ünïcødé ♪ 1.mp3") << QStringLiteral("Café at Dawn")
            << QStringLiteral("The Mornings") << QStringLiteral("First Light") << QStringLiteral("image/png")
            << QSize(64, 64) << QColor(QStringLiteral("orange"));
        // QSize() is -1 by -1 and therefore invalid, which tells the test to expect no picture;
        // the colour is then not looked at.
        QTest::newRow("FLAC without a picture")
            << QStringLiteral("tags-plain.flac") << QStringLiteral("a.flac") << QStringLiteral("Plain Song")
            << QStringLiteral("Nobody Known") << QStringLiteral("Ünicode Street") << QString() << QSize() << QColor();
        // The front cover is the orange one. Taking simply the first picture of the file would
        // give the back cover and fail on its looks.
        QTest::newRow("FLAC, front cover after a back cover")
            << QStringLiteral("tags-covers.flac") << QStringLiteral("a.flac") << QStringLiteral("Two Sides")
            << QString() << QString() << QStringLiteral("image/png") << QSize(64, 64)
            << QColor(QStringLiteral("orange"));
        QTest::newRow("M4A, JPEG cover") << QStringLiteral("tags-cover.m4a") << QStringLiteral("a.m4a")
                                         << QStringLiteral("Blue Hour") << QStringLiteral("Evening Set")
                                         << QStringLiteral("Late") << QStringLiteral("image/jpeg") << QSize(40, 30)
                                         << QColor(QStringLiteral("blue"));
        // The suffix says MP3 and the bytes say M4A. The expectations equal those of the row
        // above, so the content has to decide which format is read.
        QTest::newRow("M4A saved as .mp3")
            << QStringLiteral("tags-cover.m4a") << QStringLiteral("a.mp3") << QStringLiteral("Blue Hour")
            << QStringLiteral("Evening Set") << QStringLiteral("Late") << QStringLiteral("image/jpeg") << QSize(40, 30)
            << QColor(QStringLiteral("blue"));
        QTest::newRow("Opus, picture in the comment")
            << QStringLiteral("tags-cover.opus") << QStringLiteral("a.opus") << QStringLiteral("Green Room")
            << QStringLiteral("Ogg Quartet") << QStringLiteral("Xiph Sessions") << QStringLiteral("image/png")
            << QSize(24, 24) << QColor(QStringLiteral("lime"));
        QTest::newRow("untagged MP3") << QStringLiteral("tags-none.mp3") << QStringLiteral("a.mp3") << QString()
                                      << QString() << QString() << QString() << QSize() << QColor();
    }

    // Read from a writable copy, which must come out of the reading byte for byte as it went in.
    void tagsAndEmbeddedPicture()
    {
        QFETCH(QString, fixtureName);
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(QString, album);
        QFETCH(QString, mimeType);
        QFETCH(QSize, pictureSize);
        QFETCH(QColor, pictureColour);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(fileName);
        QVERIFY(QFile::copy(test::fixture(fixtureName), path));
        // QFile::copy() takes over the permissions of the fixture, which may be read-only. On such
        // a file an attempt to write would fail and leave the bytes equal, so the comparison at
        // the end would prove nothing.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        const QByteArray before = fileBytes(path);

        const AudioTags tags = readAudioTags(path);
        QCOMPARE(tags.title, title);
        QCOMPARE(tags.artist, artist);
        QCOMPARE(tags.album, album);
        QCOMPARE(tags.picture.mimeType, mimeType);
        // A valid size stands for "this row has a picture".
        if (pictureSize.isValid())
            verifyPicture(tags.picture, pictureSize, pictureColour);
        else
            QVERIFY(tags.picture.isEmpty());
        QCOMPARE(fileBytes(path), before);
    }

    // A damaged tag can hold a title of any length; the panel shows its beginning.
    void longTitleIsCut()
    {
        // The frame is built by hand: four bytes of name, four of size, two of flags, then a zero
        // byte that marks the text as Latin-1, then the title. That makes 4 + 4 + 2 + 1 + 100000 =
        // 100011 bytes.
        const QByteArray title(100000, 'A');
        QByteArray frame = "TIT2" + QByteArray(4, 0) + QByteArray(2, 0) + '\0' + title;
        // The size leaves out the ten bytes of the frame's own header: 100011 - 10 = 100001,
        // stored as a plain big-endian number as ID3v2.3 has it. It is filled in afterwards
        // because it depends on the finished frame.
        qToBigEndian(quint32(frame.size() - 10), frame.data() + 4);
        const quint32 size = quint32(frame.size());
        // The length is given because the literal holds NUL bytes, at which the constructor would
        // otherwise stop.
        QByteArray tag("ID3\x03\x00\x00", 6);
        // Unlike the frame, the tag header stores its size in four bytes of seven bits each,
        // highest first. 100011 becomes 0, 6, 13, 43, since 6 * 16384 + 13 * 128 + 43 = 100011.
        for (int shift : {21, 14, 7, 0})
            tag += char((size >> shift) & 0x7f);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("long.mp3"));
        // Real audio follows the tag, so the title's length is the only unusual thing about this
        // file.
        QVERIFY(writeFile(path, tag + frame + fileBytes(test::fixture(QStringLiteral("tags-none.mp3")))));
        // Exactly 1024 of the 100000 letters must remain, neither an empty title nor the whole of
        // it.
        QCOMPARE(readAudioTags(path).title, QString::fromLatin1(title.left(1024)));
    }

    void badInputGivesNoTags_data()
    {
        // A word that badInputGivesNoTags() turns into a file, or, for "/dev/zero" and the empty
        // name, the very path to read.
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty file") << QStringLiteral("empty");
        QTest::newRow("text named .mp3") << QStringLiteral("text");
        QTest::newRow("ID3v2 header promising 256 MB") << QStringLiteral("id3");
        QTest::newRow("FLAC block running past the end") << QStringLiteral("flac");
        QTest::newRow("FIFO named .mp3 does not block") << QStringLiteral("fifo");
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero");
        QTest::newRow("link to /dev/zero named .mp3") << QStringLiteral("devlink");
        QTest::newRow("folder named .flac") << QStringLiteral("folder");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("empty name") << QString();
        QTest::newRow("NUL inside the name") << QStringLiteral("nul");
    }

    // Each gives a clear nothing, at once, and gives its descriptor back.
    void badInputGivesNoTags()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath(QStringLiteral("bad.mp3"));
        // Encoded before the branches below change the path, so it names bad.mp3; the FIFO branch
        // is its only user.
        const QByteArray encoded = QFile::encodeName(path);
        if (kind == QLatin1String("empty")) {
            QVERIFY(writeFile(path, {}));
        } else if (kind == QLatin1String("text")) {
            QVERIFY(writeFile(path, QByteArray("This is no song, only a note.\n").repeated(200)));
        } else if (kind == QLatin1String("id3")) {
            // Synch-safe size 0x7f7f7f7f: the largest tag ID3v2 can declare, over 200 bytes of file.
            QVERIFY(writeFile(path, QByteArray("ID3\x03\x00\x00\x7f\x7f\x7f\x7fTIT2", 14) + QByteArray(200, '\xff')));
        } else if (kind == QLatin1String("flac")) {
            // Renamed so that suffix and content agree and the damaged block is what the reading
            // meets. The byte 0x84 is the "last block" bit 0x80 plus type 4, a comment block; the
            // three bytes 0xff declare 16777215 bytes.
            path = dir.filePath(QStringLiteral("bad.flac"));
            // A last comment block of 16 MB where 100 bytes follow.
            QVERIFY(writeFile(path, QByteArray("fLaC\x84\xff\xff\xff", 8) + QByteArray(100, 'x')));
        } else if (kind == QLatin1String("fifo")) {
            // Opening a FIFO for reading normally waits until somebody opens it for writing.
            // Nobody does here, so a plain blocking open would hang the test.
            QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
        } else if (kind == QLatin1String("devlink")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("folder")) {
            path = dir.filePath(QStringLiteral("album.flac"));
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("nul")) {
            // A properly tagged file stands at the part of the path before the NUL. If the name
            // were cut there, as a C string is, the title and picture of that file would come back
            // and verifyNoTags() would fail.
            QVERIFY(writeFile(path, fileBytes(test::fixture(QStringLiteral("tags-cover.mp3")))));
            path += QChar::Null + QStringLiteral(".flac");
        } else if (kind != QLatin1String("missing")) {
            // Reached by "/dev/zero" and the empty name. "missing" is kept out of this branch and
            // leaves the path at bad.mp3, which was never created.
            path = kind;
        }

        // Taken after the files above are written and closed, so that the difference belongs to
        // readAudioTags() alone.
        const int descriptors = openDescriptorCount();
        verifyNoTags(readAudioTags(path));
        QCOMPARE(openDescriptorCount(), descriptors);
    }

    void folderCover_data()
    {
        QTest::addColumn<QColor>("colour"); // invalid: no cover
        QTest::addColumn<PlantedFiles>("planted");
        const QColor purple(QStringLiteral("purple"));
        const QColor teal(QStringLiteral("teal"));
        // A default QColor is invalid, which folderCover() reads as "expect no cover".
        const QColor none;
        const QString cover = QStringLiteral("cover.jpg");

        QTest::newRow("cover.jpg") << purple << PlantedFiles {{cover, Planted::Purple}};
        QTest::newRow("Folder.JPG in capitals")
            << purple << PlantedFiles {{QStringLiteral("Folder.JPG"), Planted::Purple}};
        QTest::newRow("COVER.PNG") << teal << PlantedFiles {{QStringLiteral("COVER.PNG"), Planted::Teal}};
        // The purple folder.jpg is planted first and teal is still expected, so the base name
        // decides before the order of creation does.
        QTest::newRow("cover before folder") << teal
                                             << PlantedFiles {{QStringLiteral("folder.jpg"), Planted::Purple},
                                                    {QStringLiteral("cover.png"), Planted::Teal}};
        QTest::newRow("link to a regular file elsewhere")
            << purple << PlantedFiles {{cover, Planted::LinkToPurpleElsewhere}};
        QTest::newRow("link to /dev/zero refused") << none << PlantedFiles {{cover, Planted::LinkToDevZero}};
        QTest::newRow("link to /dev/zero passed over for folder.jpg")
            << purple
            << PlantedFiles {{cover, Planted::LinkToDevZero}, {QStringLiteral("folder.jpg"), Planted::Purple}};
        // As with the tags, a blocking open would wait for a writer that never comes.
        QTest::newRow("FIFO does not block") << none << PlantedFiles {{cover, Planted::Fifo}};
        QTest::newRow("empty cover.jpg passed over for folder.png")
            << teal << PlantedFiles {{cover, Planted::EmptyFile}, {QStringLiteral("folder.png"), Planted::Teal}};
        QTest::newRow("over the size limit") << none << PlantedFiles {{cover, Planted::Oversized}};
        // A name that merely begins or ends like a cover's is not enough: "cover.jpg.part" and
        // "mycover.jpg" hold good pictures and must still be ignored.
        QTest::newRow("other names are not covers") << none
                                                    << PlantedFiles {{QStringLiteral("front.jpg"), Planted::Purple},
                                                           {QStringLiteral("cover.jpg.part"), Planted::Purple},
                                                           {QStringLiteral("mycover.jpg"), Planted::Purple}};
    }

    // The untagged file has no picture of its own, so the window falls back on the folder's.
    void folderCover()
    {
        QFETCH(QColor, colour);
        QFETCH(PlantedFiles, planted);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir folder(dir.path());
        // The song goes into "album"; "elsewhere" holds the picture that links point to, out of
        // reach of a search that looks beside the song only.
        QVERIFY(folder.mkdir(QStringLiteral("album")) && folder.mkdir(QStringLiteral("elsewhere")));
        const QString elsewhere = folder.filePath(QStringLiteral("elsewhere/art.jpg"));
        QVERIFY(QFile::copy(test::fixture(QStringLiteral("tags-purple.jpg")), elsewhere));
        // From here on folder.filePath() gives paths inside "album", which is why the path in
        // "elsewhere" was formed before.
        QVERIFY(folder.cd(QStringLiteral("album")));
        const QString audio = folder.filePath(QStringLiteral("song.mp3"));
        QVERIFY(QFile::copy(test::fixture(QStringLiteral("tags-none.mp3")), audio));

        for (const PlantedFile &file : std::as_const(planted)) {
            const QString path = folder.filePath(file.name);
            switch (file.kind) {
            case Planted::Purple:
                QVERIFY(QFile::copy(elsewhere, path));
                break;
            case Planted::Teal: {
                QImage image(20, 10, QImage::Format_RGB32);
                image.fill(QColor(QStringLiteral("teal")));
                // The format is named outright, so the content is PNG whatever the planted name
                // ends in.
                QVERIFY(image.save(path, "PNG"));
                break;
            }
            case Planted::EmptyFile:
                QVERIFY(writeFile(path, {}));
                break;
            case Planted::LinkToDevZero:
                QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
                break;
            case Planted::LinkToPurpleElsewhere:
                // A relative target is resolved from the folder that holds the link:
                // "album/../elsewhere/art.jpg" is the picture copied above.
                QVERIFY(QFile::link(QStringLiteral("../elsewhere/art.jpg"), path));
                break;
            case Planted::Fifo:
                QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                break;
            // The copy begins as a good picture and is then stretched to one byte over the limit,
            // so its size is the reason to refuse it and not a broken beginning.
            case Planted::Oversized: {
                QVERIFY(QFile::copy(elsewhere, path));
                QFile big(path);
                QVERIFY(big.resize(maxAudioPictureBytes + 1));
                break;
            }
            }
        }

        // Shows that the song brings no picture itself; what coverBesideFile() returns afterwards
        // can only come from the folder.
        QVERIFY(readAudioTags(audio).picture.isEmpty());
        const int descriptors = openDescriptorCount();
        const AudioPicture cover = quorin::coverBesideFile(audio);
        QCOMPARE(openDescriptorCount(), descriptors);
        if (colour.isValid()) {
            // 20 by 10 is the teal image made above, 32 by 32 the purple fixture. The size tells
            // the two apart as well as the colour does.
            const QSize size = colour == QColor(QStringLiteral("teal")) ? QSize(20, 10) : QSize(32, 32);
            verifyPicture(cover, size, colour);
        } else {
            QVERIFY(cover.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestAudioTags)
#include "tst_audiotags.moc"
