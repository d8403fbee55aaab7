#include "platform/SourceNames.h"

#include <QtTest>

using namespace quorin;

Q_DECLARE_METATYPE(quorin::SourceRoute)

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
        QTest::newRow("empty") << ""
                               << "";
    }

    void caption()
    {
        QFETCH(QString, filename);
        QFETCH(QString, caption);
        QCOMPARE(captionText(filename), caption);
    }
};

QTEST_GUILESS_MAIN(TestSourceNames)
#include "tst_sourcenames.moc"
