#include "TestSupport.h"
#include "platform/sources/LocalPath.h"
#include "platform/sources/SecretText.h"
#include "platform/sources/SourceNames.h"
#include "platform/system/OpenDescriptors.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using namespace quorin;

Q_DECLARE_METATYPE(quorin::SourceRoute)
Q_DECLARE_METATYPE(quorin::SourceOrigin)

namespace {

// What forbiddenDescriptor says of descriptor `fd` as it is open now.
QString judged(int fd, DescriptorAllowance allowance = {})
{
    for (const OpenDescriptor &descriptor : openDescriptors()) {
        if (descriptor.fd == fd)
            return forbiddenDescriptor(descriptor, allowance);
    }
    return QStringLiteral("not open");
}

int udpSocket(bool connected)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connected) {
        address.sin_port = htons(9);
        ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    } else {
        ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    return fd;
}

} // namespace

class TestSourceNames final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<bool>("http");
        QTest::addColumn<SourceRoute>("route");

        using R = SourceRoute;
        QTest::newRow("local file") << "/home/u/a.mp4"
                                    << ".mp4" << false << false << R::Play;
        QTest::newRow("shortcut") << "/home/u/link.url"
                                  << ".url" << true << false << R::ReadShortcut;
        QTest::newRow("shortcut in capitals") << "/home/u/LINK.URL"
                                              << ".URL" << true << false << R::ReadShortcut;
        QTest::newRow("shortcut mixed case, Windows path") << "C:\\Links\\a.Url"
                                                           << ".Url" << true << false << R::ReadShortcut;
        QTest::newRow(".url only inside the name") << "/home/u/a.url.mp4"
                                                   << ".mp4" << false << false << R::Play;
        QTest::newRow("folder named x.url") << "/home/u/x.url/y"
                                            << "" << false << false << R::Play;
        QTest::newRow("Windows folder named x.url") << "C:\\x.url\\y"
                                                    << "" << false << false << R::Play;
        QTest::newRow("colon after the full stop") << "a.url:stream"
                                                   << "" << false << false << R::Play;
        QTest::newRow("no full stop") << "README"
                                      << "" << false << false << R::Play;
        QTest::newRow("hidden file .url") << "/home/u/.url"
                                          << ".url" << true << false << R::ReadShortcut;
        QTest::newRow("address ending in .url") << "http://h/page.url"
                                                << ".url" << true << true << R::ReadShortcut;
        QTest::newRow("address in capitals") << "HTTP://H/A.MP4"
                                             << ".MP4" << false << true << R::PlayYoutube;
        QTest::newRow("https mixed case") << "hTtPs://h/watch"
                                          << "" << false << true << R::PlayYoutube;
        QTest::newRow("file name beginning with http") << "httpd-notes.mp4"
                                                       << ".mp4" << false << true << R::PlayYoutube;
        QTest::newRow("too short for http") << "htt"
                                            << "" << false << false << R::Play;
        QTest::newRow("file: address") << "file:///home/u/a.mp4"
                                       << ".mp4" << false << false << R::Play;
        QTest::newRow("file: address of a shortcut") << "file:///home/u/a.url"
                                                     << ".url" << true << false << R::ReadShortcut;
        QTest::newRow("rtsp with port") << "rtsp://cam:554"
                                        << "" << false << false << R::Play;
        QTest::newRow("empty") << ""
                               << "" << false << false << R::Nothing;
    }

    void routing()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(bool, shortcut);
        QFETCH(bool, http);
        QFETCH(SourceRoute, route);

        QCOMPARE(sourceExtension(name), extension);
        QCOMPARE(isShortcutName(name), shortcut);
        QCOMPARE(beginsWithHttp(name), http);
        QCOMPARE(sourceRoute(name), route);
    }

    // An address read from a shortcut is routed once more, without being read as a shortcut again.
    void shortcutTargetIsNotReadAgain()
    {
        QCOMPARE(playerRoute(QStringLiteral("http://h/page.url")), SourceRoute::PlayYoutube);
        QCOMPARE(playerRoute(QStringLiteral("file:///home/u/other.url")), SourceRoute::Play);
        QCOMPARE(playerRoute(QString()), SourceRoute::Nothing);
    }

    void caption_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("caption");

        QTest::newRow("Linux path") << "/home/u/Videos/clip.mp4"
                                    << "clip.mp4";
        QTest::newRow("relative path") << "Videos/clip.mp4"
                                       << "clip.mp4";
        QTest::newRow("colon in a Linux file name") << "/home/u/12:30 take.mp4"
                                                    << "12:30 take.mp4";
        QTest::newRow("colon but no scheme") << "my clip: part 2.mp4"
                                             << "my clip: part 2.mp4";
        QTest::newRow("Windows path") << "C:\\Videos\\clip.mp4"
                                      << "clip.mp4";
        QTest::newRow("Windows share") << "\\\\server\\share\\clip.mp4"
                                       << "clip.mp4";
        QTest::newRow("mixed separators") << "/home/u/a\\b/c\\clip.mp4"
                                          << "clip.mp4";
        QTest::newRow("folder with trailing slash") << "/home/u/dir/"
                                                    << "";
        QTest::newRow("no separator") << "clip.mp4"
                                      << "clip.mp4";
        QTest::newRow("address") << "http://host/a.mp4"
                                 << "//host/a.mp4";
        QTest::newRow("address with port") << "http://host:8080/a.mp4"
                                           << "8080/a.mp4";
        QTest::newRow("address in capitals") << "HTTPS://HOST/A"
                                             << "//HOST/A";
        QTest::newRow("address with colon in path") << "http://h/a:b/c.mp4"
                                                    << "b/c.mp4";
        QTest::newRow("file: address") << "file:///home/u/a.mp4"
                                       << "///home/u/a.mp4";
        QTest::newRow("rtsp address") << "rtsp://cam:554/live"
                                      << "554/live";
        QTest::newRow("scheme with + - .") << "a+b-c.d:rest"
                                           << "rest";
        QTest::newRow("scheme only") << "http:"
                                     << "";
        QTest::newRow("scheme must begin with a letter") << "1ab:x/y"
                                                         << "y";
        // The rule applies to the address without its user information: no password on screen.
        QTest::newRow("address with user and password") << "http://user:secret@host/film.mp4"
                                                        << "//host/film.mp4";
        QTest::newRow("address with password and port") << "http://alice:secret@host:8080/x"
                                                        << "8080/x";
        QTest::newRow("address with user alone") << "https://user@host"
                                                 << "//host";
        QTest::newRow("@ in the path is kept") << "http://host/a@b.mp4"
                                              << "//host/a@b.mp4";
        QTest::newRow("@ in the password") << "http://u:p@ss@host/f.mp4"
                                           << "//host/f.mp4";
        QTest::newRow("path that mentions http:") << "/home/u/http:x.mp4"
                                                  << "http:x.mp4";
        // A window system refuses a caption of millions of characters: the end of a long one is kept.
        QTest::newRow("1,024 characters kept whole") << "/v/" + QString(1020, u'a') + ".mp4" << QString(1020, u'a') + ".mp4";
        QTest::newRow("longer: its end after an ellipsis")
            << "http://h/" + QString(5000, u'b') + ".mp4" << QChar(0x2026) + QString(1019, u'b') + ".mp4";
        QTest::newRow("no half surrogate pair after the ellipsis")
            << "/v/" + QString::fromUtf8("\xF0\x9F\x8E\xAC").repeated(600)
            << QChar(0x2026) + QString::fromUtf8("\xF0\x9F\x8E\xAC").repeated(511);
        QTest::newRow("empty") << ""
                               << "";
    }

    void caption()
    {
        QFETCH(QString, filename);
        QFETCH(QString, caption);
        QCOMPARE(captionText(filename), caption);
    }

    // What an engine's line says of an address, without its user information.
    void userInformationLeavesNoText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the engine's error line")
            << "main input error: VLC is unable to open the MRL 'http://alice:secret@127.0.0.1:8/x'. Check the log."
            << "main input error: VLC is unable to open the MRL 'http://127.0.0.1:8/x'. Check the log.";
        QTest::newRow("two addresses") << "a=ftp://u:p@h/f b=https://x@y?q" << "a=ftp://h/f b=https://y?q";
        QTest::newRow("@ in the path stays") << "http://h/a@b and mailto:x@y" << "http://h/a@b and mailto:x@y";
        QTest::newRow("@ in the password") << "rtsp://u:p@ss@cam:554/live" << "rtsp://cam:554/live";
        QTest::newRow("an address inside an address") << "x://a://b@c/" << "x://a://c/";
        QTest::newRow("nothing to strip") << "cannot connect to 127.0.0.1:8" << "cannot connect to 127.0.0.1:8";
    }

    void userInformationLeavesNoText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(withoutUserInfoInText(text), shown);
        QVERIFY(!sourceForLog(text).contains(QLatin1String("secret")));
    }

    // What the engine says keeps its lines and none of an address's secrets: the headers that carry
    // credentials, user information with and without its scheme, and what was remembered of the
    // addresses it was given, as written, percent-decoded and in base64.
    void secretsLeaveText_data()
    {
        QTest::addColumn<QString>("remembered"); // an address given to the engine before
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a request's Authorization")
            << QString() << "outgoing request:\nGET /clip.mp4 HTTP/1.1\r\nAuthorization: Basic Zm9vOmJhcg==\r\nRange: bytes=0-\r\n"
            << "outgoing request:\nGET /clip.mp4 HTTP/1.1\r\nAuthorization: Basic <hidden>\r\nRange: bytes=0-\r\n";
        QTest::newRow("a proxy's, and a bare token")
            << QString() << "Proxy-Authorization: Bearer abc.def\r\nauthorization:xyz"
            << "Proxy-Authorization: Bearer <hidden>\r\nauthorization:<hidden>";
        QTest::newRow("cookies") << QString() << "Set-Cookie: session=C00KIE; Path=/\r\nCookie: session=C00KIE\r\n"
                                 << "Set-Cookie: <hidden>\r\nCookie: <hidden>\r\n";
        QTest::newRow("the words alone stay")
            << QString() << "Authentication header: Basic realm=\"r\"; no Cookie sent; Authorization:"
            << "Authentication header: Basic realm=\"r\"; no Cookie sent; Authorization:";
        QTest::newRow("a redirect's user information, then its user name alone")
            << QString() << "Location: http://bob:0therPW@127.0.0.1:8/clip.mp4\r\n\nhttp stream debug: user='bob'"
            << "Location: http://127.0.0.1:8/clip.mp4\r\n\nhttp stream debug: user='<hidden>'";
        QTest::newRow("a given address quoted without its scheme")
            << "http://alice:s3cret!PW@127.0.0.1:8/x" << "path `alice:s3cret!PW@127.0.0.1:8/x' user=alice pwd=s3cret!PW"
            << "path `127.0.0.1:8/x' user=<hidden> pwd=<hidden>";
        QTest::newRow("a password given percent-encoded") << "http://carol:pa%35%35word@h/x"
                                                          << "pass 'pa55word' or 'pa%35%35word'"
                                                          << "pass '<hidden>' or '<hidden>'";
        QTest::newRow("base64 at the first offset")
            << "http://alice:s3cret!PW@h/" << "credentials YWxpY2U6czNjcmV0IVBX." << "credentials <hidden>.";
        QTest::newRow("base64 at the second offset") // of "xalice:s3cret!PW"
            << "http://alice:s3cret!PW@h/" << "token eGFsaWNlOnMzY3JldCFQVw==" << "token eG<hidden>w==";
        QTest::newRow("a user name within a word stays")
            << "http://al:longpassword1@h/" << "all of al's files" << "all of <hidden>'s files";
        QTest::newRow("nothing secret") << QString() << "main input debug: `http://127.0.0.1:8/x' successfully opened"
                                        << "main input debug: `http://127.0.0.1:8/x' successfully opened";
    }

    void secretsLeaveText()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        rememberUserInfo(remembered);
        QCOMPARE(withoutSecrets(text), shown);
    }

    // The base64 of a password is found at each of its offsets, whatever precedes it.
    void base64OfAPasswordAtAnyOffset_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("0") << QByteArray("dave:");
        QTest::newRow("1") << QByteArray("dave2:");
        QTest::newRow("2") << QByteArray("dave23:");
    }

    void base64OfAPasswordAtAnyOffset()
    {
        QFETCH(QByteArray, before);
        rememberUserInfo(QStringLiteral("http://dave:Tr0ub4dor&3@h/"));
        const QByteArray encoded = (before + "Tr0ub4dor&3").toBase64();
        QVERIFY(!quorin::test::secretFormIn(encoded, before.chopped(1), "Tr0ub4dor&3").isEmpty());
        const QByteArray shown = withoutSecrets(QString::fromLatin1("x " + encoded)).toLatin1();
        QCOMPARE(quorin::test::secretFormIn(shown, before.chopped(1), "Tr0ub4dor&3"), QString());
        QVERIFY2(shown.contains("<hidden>"), shown.constData());
    }

    // What may go to the engine: the length bound and the device rule for everyone, http(s) and local
    // files alone from outside. A refusal's wording is the reason said on standard error.
    void refusals_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<SourceOrigin>("origin");
        QTest::addColumn<QString>("refusal"); // a word of the reason; empty when the source opens
        QVERIFY(m_dir.isValid());
        const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString film = m_dir.filePath(QStringLiteral("film.mp4"));
        QFile file(film);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString zeroLink = m_dir.filePath(QStringLiteral("zero.mp4"));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zeroLink));

        const auto person = SourceOrigin::Person;
        const auto outside = SourceOrigin::Outside;
        QTest::newRow("a film") << film << outside << QString();
        QTest::newRow("a film as file://localhost") << "file://localhost" + film << outside << QString();
        QTest::newRow("a folder") << m_dir.path() << outside << QString();
        QTest::newRow("nothing there") << m_dir.filePath("missing.mp4") << outside << QString();
        QTest::newRow("http") << "http://127.0.0.1:8/x.mp4" << outside << QString();
        QTest::newRow("HTTPS") << "HTTPS://127.0.0.1/x" << outside << QString();
        QTest::newRow("/dev/zero") << "/dev/zero" << person << "device";
        QTest::newRow("file:///dev/zero") << "file:///dev/zero" << person << "device";
        QTest::newRow("file://localhost/dev/zero") << "file://localhost/dev/zero" << outside << "device";
        QTest::newRow("FILE://LOCALHOST/dev/zero") << "FILE://LOCALHOST/dev/zero" << person << "device";
        QTest::newRow("escaped") << "file:///dev/%7Aero" << outside << "device";
        QTest::newRow("through .. and a link") << m_dir.path() + "/../" + QFileInfo(m_dir.path()).fileName() + "/zero.mp4"
                                               << outside << "device";
        QTest::newRow("a FIFO") << fifo << person << "FIFO";
        QTest::newRow("a file of another host") << "file://elsewhere" + film << person << "no file";
        QTest::newRow("a port on localhost") << "file://localhost:0/dev/zero" << outside << "no file";
        QTest::newRow("a NUL") << film + QChar::Null + "/x/Holiday.mp4" << person << "NUL";
        QTest::newRow("udp from outside") << "udp://@:12345" << outside << "udp";
        QTest::newRow("udp given by a person") << "udp://@:12345" << person << QString();
        QTest::newRow("screen from outside") << "screen://" << outside << "screen";
        QTest::newRow("fd from outside") << "fd://0" << outside << "fd";
        QTest::newRow("v4l2 from outside") << "v4l2://" << outside << "v4l2";
        QTest::newRow("rtsp from outside") << "rtsp://127.0.0.1/live" << outside << "rtsp";
        QTest::newRow("rtsp given by a person") << "rtsp://127.0.0.1/live" << person << QString();
        QTest::newRow("1 MiB") << "http://h/" + QString(maxSourceBytes - 9, u'a') << person << QString();
        QTest::newRow("1 MiB and a byte") << "http://h/" + QString(maxSourceBytes - 8, u'a') << person << "longer";
        QTest::newRow("1 MiB of UTF-8 in fewer characters") << "/v/" + QString(maxSourceBytes / 2, QChar(0xE4)) << person
                                                            << "longer";
    }

    void refusals()
    {
        QFETCH(QString, source);
        QFETCH(SourceOrigin, origin);
        QFETCH(QString, refusal);
        const QString said = sourceRefusal(source, origin);
        if (refusal.isEmpty())
            QCOMPARE(said, QString());
        else
            QVERIFY2(said.contains(refusal), qPrintable(said));
    }

    // The one reading of a local source, which the refusal rule, the folder's steps, the audio view
    // and a drop share: every spelling of this machine's file:// names the same file as its path.
    void localFiles_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("file"); // empty: no local file
        QTest::newRow("a path") << "/music/a b.mp3" << "/music/a b.mp3";
        QTest::newRow("a relative path") << "a.mp3" << "a.mp3";
        QTest::newRow("file:///") << "file:///music/a%20b.mp3" << "/music/a b.mp3";
        QTest::newRow("file://localhost/") << "file://localhost/music/a%20b.mp3" << "/music/a b.mp3";
        QTest::newRow("FILE://LOCALHOST/") << "FILE://LOCALHOST/music/a.mp3" << "/music/a.mp3";
        QTest::newRow("file:/") << "file:/music/a.mp3" << "/music/a.mp3";
        QTest::newRow("UTF-8 escapes") << "file://localhost/music/%C3%A4.mp3" << "/music/\u00e4.mp3";
        QTest::newRow("a query cut off") << "file:///music/a.mp3?x=1#t" << "/music/a.mp3";
        QTest::newRow("another host") << "file://elsewhere/music/a.mp3" << QString();
        QTest::newRow("a port on localhost") << "file://localhost:0/music/a.mp3" << QString();
        QTest::newRow("a bad escape") << "file:///music/%zz.mp3" << QString();
        QTest::newRow("an escaped NUL") << "file:///music/a%00.mp3" << QString();
        QTest::newRow("http") << "http://localhost/music/a.mp3" << QString();
    }

    void localFiles()
    {
        QFETCH(QString, source);
        QFETCH(QString, file);
        QCOMPARE(localFileOf(source), file);
        const auto path = localPathOf(source);
        QCOMPARE(path.has_value(), !file.isEmpty());
        if (path)
            QCOMPARE(*path, file.toUtf8());
    }

    // The engine may hold files, pipes and connections; a device, a FIFO or a socket that listens only
    // when a person asked for a scheme that needs one.
    void whatTheEngineMayHold()
    {
        QVERIFY(m_dir.isValid());
        const QString fifo = m_dir.filePath(QStringLiteral("held-fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int named = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
        int pipe[2] = {-1, -1};
        QVERIFY(::pipe2(pipe, O_CLOEXEC) == 0);
        const int bound = udpSocket(false);
        const int connected = udpSocket(true);
        QVERIFY(zero >= 0 && null >= 0 && named >= 0 && bound >= 0 && connected >= 0);

        QCOMPARE(judged(zero), QStringLiteral("the device /dev/zero"));
        QCOMPARE(judged(null), QString());
        QVERIFY(judged(named).startsWith(QLatin1String("the FIFO ")));
        QCOMPARE(judged(pipe[0]), QString());
        QCOMPARE(judged(bound), QStringLiteral("a socket that listens for others"));
        QCOMPARE(judged(connected), QString());
        const DescriptorAllowance capture = descriptorAllowance(QStringLiteral("udp://@:12345"), SourceOrigin::Person);
        QCOMPARE(judged(zero, capture), QString());
        QCOMPARE(judged(bound, capture), QString());
        for (const auto &[source, origin] : {std::pair {QStringLiteral("udp://@:12345"), SourceOrigin::Outside},
                 std::pair {QStringLiteral("http://h/x"), SourceOrigin::Person},
                 std::pair {QStringLiteral("FILE:///x"), SourceOrigin::Person},
                 std::pair {QStringLiteral("/x"), SourceOrigin::Person}}) {
            const DescriptorAllowance allowance = descriptorAllowance(source, origin);
            QVERIFY2(!allowance.devices && !allowance.listeningSockets, qPrintable(source));
        }
        for (const int fd : {zero, null, named, pipe[0], pipe[1], bound, connected})
            ::close(fd);
    }

    // Other threads open and close what may be held all the while (the engine's pipes and
    // connections, /dev/null): a descriptor closed, or its number given to something else, while it
    // is being looked at must never be judged as what it is not.
    void descriptorsThatComeAndGoAreJudgedAsWhatTheyAre()
    {
        std::atomic<bool> stop = false;
        // A copy of a connected socket is connected from its first moment.
        const int connected = udpSocket(true);
        const auto churn = [&stop, connected](int kind) {
            while (!stop) {
                int fds[2] = {-1, -1};
                if (kind == 0) {
                    fds[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                } else if (kind == 1) {
                    if (::pipe2(fds, O_CLOEXEC) != 0)
                        continue;
                } else {
                    fds[0] = ::fcntl(connected, F_DUPFD_CLOEXEC, 0);
                    fds[1] = ::open(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
                        O_RDONLY | O_CLOEXEC);
                }
                for (const int fd : fds) {
                    if (fd >= 0)
                        ::close(fd);
                }
            }
        };
        std::vector<std::thread> threads;
        for (int kind = 0; kind < 3; ++kind)
            threads.emplace_back(churn, kind);
        QString wrong;
        QElapsedTimer clock;
        clock.start();
        while (wrong.isEmpty() && clock.elapsed() < 1500) {
            for (const OpenDescriptor &descriptor : openDescriptors()) {
                wrong = forbiddenDescriptor(descriptor, {});
                if (!wrong.isEmpty())
                    break;
            }
        }
        stop = true;
        for (std::thread &thread : threads)
            thread.join();
        ::close(connected);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSourceNames)
#include "tst_sourcenames.moc"
