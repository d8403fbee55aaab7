// Web pages in the window, opened as the command line and a hand-off open them: the real yt-dlp
// finds the video of a loopback page, a stand-in takes its place where the test must see what
// was started. Nothing leaves the loopback interface.
#include "LoopbackHttpServer.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "YtDlpStandIn.h"
#include "platform/sources/SourceNames.h"
#include "platform/web/WebStreamResolver.h"
#include "window/TForm2.h"

#include <QMessageBox>
#include <QSignalSpy>

#include <memory>

using quorin::test::currentMrl;
using quorin::test::fixture;
using quorin::test::Heartbeat;
using quorin::test::openWindow;
using quorin::test::PathOverride;
using quorin::test::processExists;
using quorin::test::readFixture;
using quorin::test::screenColours;
using quorin::test::tenItems;
using quorin::test::texts;
using quorin::test::YtDlpStandIn;

namespace {

// Counts the lines the program writes to standard error through Qt, and passes them on.
class StandardErrorLines final
{
public:
    StandardErrorLines() { s_previous = qInstallMessageHandler(&StandardErrorLines::note); }
    ~StandardErrorLines() { qInstallMessageHandler(s_previous); }
    Q_DISABLE_COPY_MOVE(StandardErrorLines)

    static QStringList ours() { return s_ours; }

private:
    static void note(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (text.startsWith(QLatin1String("quorin: ")))
            s_ours << text;
        s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_ours;
};

} // namespace

class TestWebVideo final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(
            !quorin::WebStreamResolver::program().isEmpty(), "the tests need yt-dlp (scripts/install-deps.sh --test)");
        m_http.serve(QStringLiteral("/page.html"),
            "<html><head><title>A clip</title></head><body><p>Watch:</p>"
            "<video src=\"clip.mp4\" controls></video></body></html>",
            "text/html");
        m_http.serve(QStringLiteral("/clip.mp4"), readFixture(QStringLiteral("video.mp4")), "video/mp4");
        m_http.serve(QStringLiteral("/headed.mp4"), readFixture(QStringLiteral("video.mp4")), "video/mp4");
        m_http.serve(QStringLiteral("/text.html"),
            "<html><head><title>Words</title></head><body><p>Nothing to watch.</p></body></html>", "text/html");
    }

    // The page goes the way a YouTube address goes once the engine gives up: yt-dlp finds the clip,
    // it plays on screen under the page's caption, and the strip pictures the clip.
    void aPageWithAVideoPlaysIt()
    {
        const QString page = m_http.url(QStringLiteral("/page.html"));
        const QString clip = m_http.url(QStringLiteral("/clip.mp4"));
        auto form = openWindow();
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        form->Action8Execute(); // repeat: the page's own end must not play it again
        QVERIFY(form->MenuItem25->isChecked());
        QSignalSpy resolved(player, &TFmxPasLibVlcPlayer::webStreamResolved);
        auto heartbeat = std::make_unique<Heartbeat>();

        form->filename = page;
        form->PlayFilename();
        QTRY_COMPARE_WITH_TIMEOUT(resolved.count(), 1, 40000);
        QCOMPARE(resolved.at(0).at(0).toString(), clip);
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), 10000);
        QCOMPARE(currentMrl(player->PlayerHandle()), clip);
        // Checked before the screen is read: reading it holds the main thread itself.
        QVERIFY2(heartbeat->stall().isEmpty(), heartbeat->stall().constData());
        QTRY_VERIFY_WITH_TIMEOUT(screenColours(player).distinctHues >= 3, quorin::test::engineWaitMs); // the test pattern
        QCOMPARE(form->windowTitle(), quorin::captionText(page));
        QCOMPARE(form->filename, page);
        QVERIFY2(player->ResolvedTitle().startsWith(QLatin1String("A clip")), qPrintable(player->ResolvedTitle()));
        // The engine asked for the page once, and yt-dlp once: the page was not played again.
        QCOMPARE(m_http.requestCount(QStringLiteral("/page.html")), 2);
        QVERIFY(form->findChildren<QMessageBox *>().isEmpty());

        form->Action8Execute();
        heartbeat = std::make_unique<Heartbeat>();
        form->Action3->Execute();
        QTRY_COMPARE_WITH_TIMEOUT(texts(form->ListView1), tenItems, 30000);
        for (int i = 0; i < form->ListView1->count(); ++i)
            QVERIFY2(!form->ListView1->item(i)->icon().isNull(), qPrintable(form->ListView1->item(i)->text()));
        QVERIFY2(heartbeat->stall().isEmpty(), heartbeat->stall().constData());
    }

    // A site that wants its headers (Referer, User-Agent) with the stream gets them from the strip
    // and the seek-bar preview too, not only from the playing video.
    void theStripAndThePreviewSendTheStreamsHeaders()
    {
        const QString clip = m_http.url(QStringLiteral("/headed.mp4"));
        YtDlpStandIn standIn("cat \"$HERE/answer.json\"");
        QVERIFY(standIn.writeFile(QStringLiteral("answer.json"),
            "{\"url\":\"" + clip.toUtf8()
                + "\",\"http_headers\":{\"Referer\":\"http://page.example/\",\"User-Agent\":\"Agent/1\"}}"));
        const PathOverride path(PathOverride::prepended(standIn.folder()));
        auto form = openWindow();
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        form->filename = m_http.url(QStringLiteral("/text.html"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->PlayingMrl() == clip, 40000);
        const auto sentHeaders = [this] {
            const QByteArray request = m_http.lastRequest(QStringLiteral("/headed.mp4"));
            return request.contains("\r\nReferer: http://page.example/") && request.contains("\r\nUser-Agent: Agent/1");
        };
        QVERIFY2(sentHeaders(), m_http.lastRequest(QStringLiteral("/headed.mp4")).constData());

        int before = m_http.requestCount(QStringLiteral("/headed.mp4"));
        form->Action3->Execute();
        QTRY_COMPARE_WITH_TIMEOUT(texts(form->ListView1), tenItems, 30000);
        QVERIFY(m_http.requestCount(QStringLiteral("/headed.mp4")) > before);
        QVERIFY2(sentHeaders(), m_http.lastRequest(QStringLiteral("/headed.mp4")).constData());

        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoLenInMs() > 0, 10000);
        before = m_http.requestCount(QStringLiteral("/headed.mp4"));
        form->TrackBar1MouseEnter();
        QTRY_VERIFY_WITH_TIMEOUT(m_http.requestCount(QStringLiteral("/headed.mp4")) > before, 10000);
        QVERIFY2(sentHeaders(), m_http.lastRequest(QStringLiteral("/headed.mp4")).constData());
    }

    // An address of a video file plays by itself: no yt-dlp is started, not even once it ended.
    void aVideoAddressNeverStartsYtDlp()
    {
        YtDlpStandIn standIn("exit 1");
        const PathOverride path(PathOverride::prepended(standIn.folder()));
        auto form = openWindow();
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        form->filename = m_http.url(QStringLiteral("/clip.mp4"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(screenColours(player).distinctHues >= 3, quorin::test::engineWaitMs);
        player->SetVideoPosInPercent(90);
        QTRY_COMPARE_WITH_TIMEOUT(player->GetState(), plvPlayer_Ended, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!player->IsResolving(), 12000); // the wait for sub-items saw the end
        QTest::qWait(300);
        QCOMPARE(standIn.starts(), QList<qint64>());
        QVERIFY(!player->IsResolvingWebStream());
        QVERIFY(player->ResolvedFrom().isEmpty());
    }

    // A page without a video, with yt-dlp missing or finding nothing: nothing plays, no message
    // box, one line on standard error, and the window goes on as ever. Repeat is on, and the page
    // is not played again: it never played.
    void aPageWithoutVideoPlaysNothing_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("userInfo");
        QTest::addColumn<QString>("line");
        QTest::newRow("yt-dlp missing") << false << QString() << QStringLiteral("is not installed");
        QTest::newRow("yt-dlp finds nothing")
            << true << QString() << QStringLiteral("yt-dlp found no video to play in ");
        // The line, yt-dlp's own words in it included, never shows the password.
        QTest::newRow("a password in the address")
            << true << QStringLiteral("user:s3cret@") << QStringLiteral("yt-dlp found no video to play in ");
    }

    void aPageWithoutVideoPlaysNothing()
    {
        QFETCH(bool, installed);
        QFETCH(QString, userInfo);
        QFETCH(QString, line);
        const QString shown = m_http.url(QStringLiteral("/text.html"));
        QString page = shown;
        page.insert(page.indexOf(QLatin1String("//")) + 2, userInfo);
        QTemporaryDir empty;
        const PathOverride path(installed ? qEnvironmentVariable("PATH") : empty.path());
        auto form = openWindow();
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        form->Action8Execute();
        const StandardErrorLines errors;
        const qsizetype linesBefore = StandardErrorLines::ours().size();
        const int requestsBefore = m_http.requestCount(QStringLiteral("/text.html"));
        const Heartbeat heartbeat;

        form->filename = page;
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(StandardErrorLines::ours().size() > linesBefore, 40000);
        QVERIFY(!player->IsResolvingWebStream());
        QTest::qWait(500);
        const QStringList lines = StandardErrorLines::ours().mid(linesBefore);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(line) && lines.first().contains(shown), qPrintable(lines.first()));
        QVERIFY2(!lines.first().contains(QLatin1String("s3cret")), qPrintable(lines.first()));
        // The engine's request, and yt-dlp's when it is there. Repeat is on, but a page that never
        // played is not opened again: it would end again at once, many times a second.
        QCOMPARE(m_http.requestCount(QStringLiteral("/text.html")) - requestsBefore, installed ? 2 : 1);
        QCOMPARE(player->PlayingMrl(), page);
        QCOMPARE(form->windowTitle(), quorin::captionText(page));
        QVERIFY(form->findChildren<QMessageBox *>().isEmpty());
        QVERIFY2(heartbeat.stall().isEmpty(), heartbeat.stall().constData());
        QVERIFY(screenColours(player).litFraction < 0.02); // black: nothing played

        const QString video = fixture(QStringLiteral("video.mp4"));
        form->filename = video;
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QCOMPARE(QUrl(currentMrl(player->PlayerHandle())).toLocalFile(), video);
    }

    // yt-dlp still at work (a stand-in that sleeps) ends when another source, Reset or the
    // window's close comes first; until then the page's end neither replays the page nor stops it.
    void aLaterCommandEndsTheWorkingYtDlp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("another source") << QStringLiteral("source");
        QTest::newRow("Reset") << QStringLiteral("reset");
        QTest::newRow("closing the window") << QStringLiteral("close");
    }

    void aLaterCommandEndsTheWorkingYtDlp()
    {
        QFETCH(QString, command);
        YtDlpStandIn standIn("exec sleep 60");
        const PathOverride path(PathOverride::prepended(standIn.folder()));
        const QString page = m_http.url(QStringLiteral("/text.html"));
        const int pageRequests = m_http.requestCount(QStringLiteral("/text.html"));
        auto form = openWindow();
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        form->Action8Execute(); // repeat on
        const Heartbeat heartbeat;

        form->filename = page;
        form->PlayFilename();
        QTRY_COMPARE_WITH_TIMEOUT(standIn.starts().size(), 1, 15000);
        const qint64 pid = standIn.starts().constFirst();
        QVERIFY(processExists(pid));
        QTest::qWait(1000);
        QCOMPARE(standIn.starts().size(), 1);
        QCOMPARE(m_http.requestCount(QStringLiteral("/text.html")), pageRequests + 1);
        QVERIFY(player->IsResolvingWebStream());
        QVERIFY(processExists(pid));

        if (command == QLatin1String("source")) {
            const QString video = fixture(QStringLiteral("video.mp4"));
            form->filename = video;
            form->PlayFilename();
            QTRY_VERIFY_WITH_TIMEOUT(!processExists(pid), quorin::test::engineWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
            QCOMPARE(QUrl(currentMrl(player->PlayerHandle())).toLocalFile(), video);
        } else if (command == QLatin1String("reset")) {
            form->Action10->Execute();
            QTRY_VERIFY_WITH_TIMEOUT(!processExists(pid), quorin::test::engineWaitMs);
            QVERIFY(!player->IsPlay());
        } else {
            form->close();
            form.reset();
            QVERIFY(!processExists(pid));
            return;
        }
        QVERIFY(!player->IsResolvingWebStream());
        QVERIFY2(heartbeat.stall().isEmpty(), heartbeat.stall().constData());
        QCOMPARE(standIn.starts().size(), 1);
    }

private:
    quorin::test::LoopbackHttpServer m_http;
};

QUORIN_TEST_MAIN(TestWebVideo)
#include "tst_webvideo.moc"
