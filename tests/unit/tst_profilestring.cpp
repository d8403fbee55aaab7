/*
 * Writes small files into a temporary directory and compares what the profile reader returns for a
 * section and key with the expected text. Each table row carries the file's kind and bytes;
 * makeFile puts them on disk, and the test function then reads them through ReadShortcutUrlValue
 * or readProfileString. The first table covers parsing, encodings and files that must be refused,
 * the second the default value and the cut to a buffer size. The last test counts the process's
 * open descriptors before and after a series of reads.
 */
#include "platform/sources/ProfileString.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace quorin;

namespace {

// Missing, Directory and Fifo ignore the content given with them; the other three write it first.
enum class FileKind { Text, Missing, Directory, Fifo, OverLimit, AtLimit };

// The mark at the front tells the reader the byte order of the UTF-16 rows. The encoder does its
// work when the result is converted to QByteArray, which happens in the return while it is still
// alive.
QByteArray encoded(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// Puts a file of the given kind at `path`; the size cases pad a readable shortcut with zeros.
bool makeFile(const QString &path, FileKind kind, const QByteArray &content)
{
    switch (kind) {
    case FileKind::Missing:
        return true;
    case FileKind::Directory:
        return QDir().mkdir(path);
    case FileKind::Fifo:
        // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A
        // reader that opened it plainly would hang the test instead of failing it.
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case FileKind::Text:
    case FileKind::OverLimit:
    case FileKind::AtLimit: {
        QFile file(path);
        // A short write counts as a failure. Bytes still buffered when the function returns are
        // written out as the file object closes.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
        if (kind == FileKind::Text)
            return true;
        // AtLimit ends at exactly maxProfileFileBytes, OverLimit one byte later. This pads only
        // while the content is shorter than the limit, as the 38-byte shortcut is meant to be;
        // longer content would be cut.
        return file.resize(maxProfileFileBytes + (kind == FileKind::OverLimit ? 1 : 0));
    }
    }
    // Not reached for a named kind; it gives the function a result for a value outside the enum.
    return false;
}

// Only the difference between two calls has a meaning, since the count includes whatever the
// process holds for itself. The System filter adds entries that do not lead to a regular file,
// such as pipes and sockets. It relies on Linux's /proc.
int openDescriptorCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

// The macro has to stand outside any namespace, hence its place after the unnamed one closes.
Q_DECLARE_METATYPE(FileKind)

class TestProfileString final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty expected text stands for an empty value as well as for a missing key or a refused
    // file: ReadShortcutUrlValue does not tell them apart.
    void shortcutUrl_data()
    {
        QTest::addColumn<FileKind>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");

        const auto text = FileKind::Text;
        const QByteArray shortcut = "[InternetShortcut]\nURL=http://h/a.mp4\n";
        const QString url = QStringLiteral("http://h/a.mp4");
        // One letter that Latin-1 has and one it lacks, two and three bytes long in UTF-8, so that
        // decoding with the wrong character set shows in the result.
        const QString nonAscii = QStringLiteral("http://h/\u00e4\u4f8b.mp4");
        const QString nonAsciiShortcut
            = QStringLiteral("[InternetShortcut]\r\nURL=") + nonAscii + QStringLiteral("\r\n");

        QTest::newRow("plain") << text << shortcut << url;
        QTest::newRow("CRLF lines") << text << QByteArray("[InternetShortcut]\r\nURL=http://h/a.mp4\r\n") << url;
        QTest::newRow("lone CR lines") << text << QByteArray("[InternetShortcut]\rURL=http://h/a.mp4\r") << url;
        QTest::newRow("no final newline") << text << QByteArray("[InternetShortcut]\nURL=http://h/a.mp4") << url;
        QTest::newRow("other keys around") << text
                                           << QByteArray("[InternetShortcut]\nIDList=\nURL=http://h/a.mp4\n"
                                                         "IconIndex=0\n[Other]\nX=1\n")
                                           << url;
        QTest::newRow("blanks around key and value")
            << text << QByteArray("[InternetShortcut]\n  \tURL \t=  http://h/a.mp4 \t \n") << url;
        QTest::newRow("case of section and key") << text << QByteArray("[internetSHORTCUT]\nuRl=http://h/a.mp4") << url;
        QTest::newRow("blanks inside brackets")
            << text << QByteArray("[ InternetShortcut ]\nURL=http://h/a.mp4") << url;
        QTest::newRow("double quotes") << text << QByteArray("[InternetShortcut]\nURL=\"http://h/a.mp4\"") << url;
        QTest::newRow("single quotes") << text << QByteArray("[InternetShortcut]\nURL='http://h/a.mp4'") << url;
        // Trimming comes before the quotes are taken off and is not repeated. The blanks outside
        // the quotes go, the pair goes, and " a b " keeps its inner blanks.
        QTest::newRow("blanks inside quotes kept")
            << text << QByteArray("[InternetShortcut]\nURL= \" a b \" ") << QStringLiteral(" a b ");
        QTest::newRow("only one pair of quotes")
            << text << QByteArray("[InternetShortcut]\nURL=\"\"x\"\"") << QStringLiteral("\"x\"");
        QTest::newRow("unbalanced quote kept")
            << text << QByteArray("[InternetShortcut]\nURL=\"http://h/a.mp4") << QStringLiteral("\"http://h/a.mp4");
        QTest::newRow("mixed quotes kept")
            << text << QByteArray("[InternetShortcut]\nURL=\"x'") << QStringLiteral("\"x'");
        // One character is both the first and the last here. A pair needs at least two, or this
        // quote would be stripped as if it matched itself.
        QTest::newRow("lone quote kept") << text << QByteArray("[InternetShortcut]\nURL=\"") << QStringLiteral("\"");
        QTest::newRow("empty quotes") << text << QByteArray("[InternetShortcut]\nURL=\"\"") << QString();
        QTest::newRow("empty value") << text << QByteArray("[InternetShortcut]\nURL=\nOther=x") << QString();
        // The line is split at its first '='; later ones belong to the value.
        QTest::newRow("'=' inside the value")
            << text << QByteArray("[InternetShortcut]\nURL=http://h/?a=1&b==2") << QStringLiteral("http://h/?a=1&b==2");
        QTest::newRow("first key wins") << text << QByteArray("[InternetShortcut]\nURL=first\nURL=second")
                                        << QStringLiteral("first");
        // The search ends with the first section of that name, even when a later one of the same
        // name has the key.
        QTest::newRow("first section wins")
            << text << QByteArray("[InternetShortcut]\nX=1\n[InternetShortcut]\nURL=late") << QString();
        QTest::newRow("comment line ignored")
            << text << QByteArray("[InternetShortcut]\n;URL=bad\n  ; x\nURL=good") << QStringLiteral("good");
        QTest::newRow("key only in another section")
            << text << QByteArray("[Other]\nURL=http://h/a.mp4\n[InternetShortcut]\nIconFile=x") << QString();
        QTest::newRow("key before any section") << text << QByteArray("URL=x\n[InternetShortcut]\n") << QString();
        QTest::newRow("missing section") << text << QByteArray("[Shortcut]\nURL=x\n") << QString();
        // Keys are compared whole, so neither URLS nor UR will do, and a line without '=' sets no
        // key.
        QTest::newRow("missing key") << text << QByteArray("[InternetShortcut]\nURLS=x\nUR=y\nURL\n") << QString();
        QTest::newRow("unclosed header is no section") << text << QByteArray("[InternetShortcut\nURL=x\n") << QString();
        QTest::newRow("empty file") << text << QByteArray() << QString();
        // The explicit length of 8 is needed because the bytes hold zeros, which would end a plain
        // literal. FF FE comes second here, so it is no byte order mark.
        QTest::newRow("binary junk") << text << QByteArray("\x00\xff\xfe[\x80=\n\x00", 8) << QString();
        // The result is one character short of 2048, the same rule by which a buffer of 4 keeps 3
        // characters in the next table.
        QTest::newRow("3000 characters cut to 2047")
            << text << QByteArray("[InternetShortcut]\nURL=" + QByteArray(3000, 'a')) << QString(2047, u'a');
        QTest::newRow("UTF-8 without BOM") << text << nonAsciiShortcut.toUtf8() << nonAscii;
        QTest::newRow("UTF-8 with BOM") << text << "\xEF\xBB\xBF" + nonAsciiShortcut.toUtf8() << nonAscii;
        QTest::newRow("BOM before the header")
            << text << QByteArray("\xEF\xBB\xBF[InternetShortcut]\nURL=x") << QStringLiteral("x");
        QTest::newRow("UTF-16LE with BOM") << text << encoded(QStringConverter::Utf16LE, nonAsciiShortcut) << nonAscii;
        QTest::newRow("UTF-16BE with BOM") << text << encoded(QStringConverter::Utf16BE, nonAsciiShortcut) << nonAscii;
        // Half a surrogate pair in a malformed file never reaches the address.
        QTest::newRow("UTF-16LE with a lone surrogate")
            << text << QByteArray("\xFF\xFE[\0I\0n\0t\0e\0r\0n\0e\0t\0S\0h\0o\0r\0t\0c\0u\0t\0]\0\n\0U\0R\0L\0=\0a\0\x00\xD8" "b\0", 54)
            << QStringLiteral("a\uFFFDb");
        // A NUL would have the engine open the text before it while the caption names the text after
        // it: such a shortcut cannot be read.
        QTest::newRow("NUL inside the value")
            << text << QByteArray("[InternetShortcut]\nURL=/home/user/clip2.mp4\0/x/Holiday.mp4\n", 59) << QString();
        // The NUL comes after 3000 letters, well past the 2047 that would be kept. The whole value
        // is judged before it is cut, so the shortcut is still refused.
        QTest::newRow("NUL past the part kept")
            << text << QByteArray("[InternetShortcut]\nURL=" + QByteArray(3000, 'a') + QByteArray(1, '\0') + "b")
            << QString();
        QTest::newRow("NUL in a UTF-16 value")
            << text << encoded(QStringConverter::Utf16LE, QStringLiteral("[InternetShortcut]\nURL=a") + QChar::Null + u'b')
            << QString();
        // A NUL spoils only the value it stands in; here it belongs to X, and URL is read as
        // usual.
        QTest::newRow("NUL in another key") << text << QByteArray("[InternetShortcut]\nX=\0\nURL=a\n", 29) << QStringLiteral("a");
        QTest::newRow("missing file") << FileKind::Missing << QByteArray() << QString();
        QTest::newRow("directory") << FileKind::Directory << QByteArray() << QString();
        QTest::newRow("FIFO does not block") << FileKind::Fifo << QByteArray() << QString();
        QTest::newRow("over the size limit") << FileKind::OverLimit << shortcut << QString();
        // The shortcut ends in a newline, so the padding zeros begin a line of their own. Without
        // that newline they would run on from the address, and the NUL rule above would empty it.
        QTest::newRow("at the size limit") << FileKind::AtLimit << shortcut << url;
    }

    void shortcutUrl()
    {
        QFETCH(FileKind, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("link.url"));
        QVERIFY(makeFile(path, kind, content));
        QCOMPARE(ReadShortcutUrlValue(path), expected);
    }

    // The buffer size counts UTF-16 units and includes one for an end mark: 4 turns "defaults"
    // into "def", 1 leaves no room for text, and zero or less gives an empty result.
    void defaultAndBuffer_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<int>("bufferChars");
        QTest::addColumn<QString>("expected");

        const QString smile = QStringLiteral("\U0001F600");
        const QByteArray section = "[S]\n";
        QTest::newRow("found value") << section + "k=v" << QStringLiteral("d") << 2048 << QStringLiteral("v");
        // A key that is present with nothing after '=' counts as found, so the default is not
        // used.
        QTest::newRow("found empty value beats default") << section + "k=" << QStringLiteral("d") << 2048 << QString();
        QTest::newRow("missing key gives default") << section << QStringLiteral("d") << 2048 << QStringLiteral("d");
        QTest::newRow("default cut to buffer") << section << QStringLiteral("defaults") << 4 << QStringLiteral("def");
        QTest::newRow("value cut to buffer") << section + "k=value" << QString() << 3 << QStringLiteral("va");
        QTest::newRow("one-character buffer") << section + "k=v" << QString() << 1 << QString();
        QTest::newRow("no buffer") << section + "k=v" << QStringLiteral("d") << 0 << QString();
        QTest::newRow("negative buffer") << section + "k=v" << QStringLiteral("d") << -5 << QString();
        // The value is three units long, "a" and the two halves of the pair. A buffer of 3 keeps
        // two units, which would leave half a pair, so that half is dropped too. The next row's
        // buffer of 4 keeps all three.
        QTest::newRow("surrogate pair not split")
            << section + "k=a" + smile.toUtf8() << QString() << 3 << QStringLiteral("a");
        QTest::newRow("surrogate pair that fits")
            << section + "k=a" + smile.toUtf8() << QString() << 4 << QStringLiteral("a") + smile;
    }

    void defaultAndBuffer()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, defaultValue);
        QFETCH(int, bufferChars);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        QVERIFY(makeFile(path, FileKind::Text, content));
        // The file has [S] and k while the call asks for "s" and "K", so each row also depends on
        // names being matched without regard to case.
        QCOMPARE(
            readProfileString(path, QStringLiteral("s"), QStringLiteral("K"), defaultValue, bufferChars), expected);
    }

    void oddNamesGiveDefault_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        // This device never reaches an end, so reading until the end of the file would not return.
        QTest::newRow("device") << QStringLiteral("/dev/zero");
        // A C call would stop at the NUL and open /dev/null, which is not the file that was named.
        QTest::newRow("NUL inside the name") << QStringLiteral("/dev/null") + QChar::Null + QStringLiteral("x.url");
    }

    void oddNamesGiveDefault()
    {
        QFETCH(QString, name);
        QCOMPARE(readProfileString(name, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
            QStringLiteral("d"));
    }

    // Every way through the reader, read or refused, must give its descriptor back.
    void fileNotHeldOpen()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray shortcut = "[InternetShortcut]\nURL=x\n";
        const QList<FileKind> kinds {
            FileKind::Text, FileKind::Missing, FileKind::Directory, FileKind::Fifo, FileKind::OverLimit};
        QStringList paths;
        for (const FileKind kind : kinds) {
            // The size is taken before the new name is added, so the files are 0.url to 4.url and
            // do not collide.
            paths << dir.filePath(QString::number(paths.size()) + QStringLiteral(".url"));
            QVERIFY(makeFile(paths.back(), kind, shortcut));
        }
        // Counted once the files exist, so that nothing but the reads lies between the two counts.
        const int before = openDescriptorCount();
        for (const QString &path : std::as_const(paths))
            ReadShortcutUrlValue(path);
        QCOMPARE(openDescriptorCount(), before);
    }
};

// A core application is enough, as nothing here draws.
QTEST_GUILESS_MAIN(TestProfileString)
#include "tst_profilestring.moc"
