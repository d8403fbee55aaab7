// The player control with addresses that the engine cannot play by itself: a stand-in for yt-dlp
// on PATH answers, and the engine plays what it found, all on loopback.
#include "LoopbackHttpServer.h"
#include "TestSupport.h"
#include "YtDlpStandIn.h"
#include "engine/FmxPasLibVlcPlayer.h"
#include "platform/web/WebStream.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <unistd.h>

using quorin::test::currentMrl;
using quorin::test::PathOverride;
using quorin::test::readFixture;
using quorin::test::YtDlpStandIn;

namespace {

const QByteArray pageWithoutVideo = "<html><head><title>Page</title></head><body>Nothing to play.</body></html>";

// The control in a shown top-level window, as the program embeds it, and every end it reported.
struct PlayerWindow {
    QWidget window;
    TFmxPasLibVlcPlayer *player = nullptr;
    QList<bool> ends; // the `handedOn` of each end

    PlayerWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        player = new TFmxPasLibVlcPlayer(&window);
        layout->addWidget(player);
        window.resize(320, 240);
        QObject::connect(
            player, &TFmxPasLibVlcPlayer::mediaPlayerEndReached, player, [this](bool handedOn) { ends << handedOn; });
    }

    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// yt-dlp's answer for a site that keeps picture and sound apart.
QByteArray apartAnswer(const QString &video, const QString &audio, const QString &page)
{
    const QByteArray headers = "\"http_headers\":{\"Referer\":\"" + page.toUtf8() + "\",\"User-Agent\":\"Agent/1\"}";
    return "{\"title\":\"Clip title\",\"requested_formats\":[{\"url\":\"" + video.toUtf8()
        + "\",\"vcodec\":\"avc1\",\"acodec\":\"none\"," + headers + "},{\"url\":\"" + audio.toUtf8()
        + "\",\"vcodec\":\"none\",\"acodec\":\"mp4a\"," + headers + "}]}";
}

// Standard error, as the engine writes it, kept in a file while the object lives.
class CapturedStandardError final
{
public:
    CapturedStandardError()
        : m_saved(::dup(STDERR_FILENO))
    {
        if (m_file.open())
            ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CapturedStandardError() { restore(); }
    Q_DISABLE_COPY_MOVE(CapturedStandardError)

    QByteArray text()
    {
        std::fflush(stderr);
        return readAll();
    }

    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

private:
    QByteArray readAll()
    {
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

class TestWebPage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_http.serve(QStringLiteral("/page.html"), pageWithoutVideo, "text/html");
        // The picture alone (the clip has no sound) and the sound alone.
        m_http.serve(QStringLiteral("/tenths.mp4"), readFixture(QStringLiteral("tenths.mp4")), "video/mp4");
        m_http.serve(QStringLiteral("/audio.m4a"), readFixture(QStringLiteral("audio.m4a")), "audio/mp4");
        m_http.serve(QStringLiteral("/video.mp4"), readFixture(QStringLiteral("video.mp4")), "video/mp4");
        m_http.serve(QStringLiteral("/list.m3u"),
            "#EXTM3U\n" + m_http.url(QStringLiteral("/video.mp4")).toUtf8() + "\n", "audio/x-mpegurl");
    }

    // Play and PlayYoutube alike: the page does not play, yt-dlp finds picture and sound apart, and
    // the engine plays them as one, asking for them as the site expects.
    void pageThatDoesNotPlayGoesToYtDlp_data()
    {
        QTest::addColumn<bool>("throughPlayYoutube");
        QTest::newRow("Play") << false;
        QTest::newRow("PlayYoutube") << true;
    }

    void pageThatDoesNotPlayGoesToYtDlp()
    {
        QFETCH(bool, throughPlayYoutube);
        const QString page = m_http.url(QStringLiteral("/page.html"));
        const QString video = m_http.url(QStringLiteral("/tenths.mp4"));
        YtDlpStandIn standIn("cat \"$HERE/answer.json\"");
        QVERIFY(standIn.writeFile(
            QStringLiteral("answer.json"), apartAnswer(video, m_http.url(QStringLiteral("/audio.m4a")), page)));
        const PathOverride path(PathOverride::prepended(standIn.folder()));

        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        QSignalSpy resolved(p, &TFmxPasLibVlcPlayer::webStreamResolved);
        if (throughPlayYoutube)
            p->PlayYoutube(page, {}, {}, 1000, 10000);
        else
            p->Play(page);
        QTRY_COMPARE_WITH_TIMEOUT(resolved.count(), 1, 15000);
        QCOMPARE(resolved.at(0).at(0).toString(), video);
        QCOMPARE(resolved.at(0).at(1).toString(), QStringLiteral("Clip title"));
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), 10000);
        QCOMPARE(currentMrl(p->PlayerHandle()), video);
        QCOMPARE(p->PlayingMrl(), video);
        QCOMPARE(p->ResolvedFrom(), page);
        QCOMPARE(p->ResolvedTitle(), QStringLiteral("Clip title"));
        // Only the sound stream can bring a sound track ("disable" counts as one).
        QTRY_VERIFY_WITH_TIMEOUT(libvlc_audio_get_track_count(p->PlayerHandle()) >= 2, quorin::test::engineWaitMs);
        QVERIFY(libvlc_video_get_track_count(p->PlayerHandle()) >= 2);
        QVERIFY(m_http.requestCount(QStringLiteral("/audio.m4a")) >= 1);
        const QByteArray request = m_http.lastRequest(QStringLiteral("/tenths.mp4"));
        QVERIFY2(request.contains("\r\nReferer: " + page.toUtf8() + "\r\n"), request.constData());
        QVERIFY2(request.contains("\r\nUser-Agent: Agent/1\r\n"), request.constData());

        // Asked once, about the page, for no picture taller than the screen (Xvfb's 1200 lines).
        QCOMPARE(standIn.starts().size(), 1);
        QCOMPARE(standIn.arguments().constLast(), page);
        QVERIFY(standIn.arguments().contains(quorin::webStreamFormat(1200)));
        // The page's end, if the engine reported one, was handed on: not the end of anything watched.
        QVERIFY(!w.ends.contains(false));
        QVERIFY(!p->IsResolvingWebStream());
    }

    // A stream that yt-dlp found but that does not play gets no second question.
    void theFoundStreamGetsNoSecondChance()
    {
        const QString missing = m_http.url(QStringLiteral("/missing.mp4"));
        YtDlpStandIn standIn("cat \"$HERE/answer.json\"");
        QVERIFY(standIn.writeFile(QStringLiteral("answer.json"), "{\"url\":\"" + missing.toUtf8() + "\"}"));
        const PathOverride path(PathOverride::prepended(standIn.folder()));

        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        QSignalSpy resolved(p, &TFmxPasLibVlcPlayer::webStreamResolved);
        QSignalSpy failed(p, &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError);
        p->Play(m_http.url(QStringLiteral("/page.html")));
        QTRY_COMPARE_WITH_TIMEOUT(resolved.count(), 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_http.requestCount(QStringLiteral("/missing.mp4")) >= 1, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(p->GetState() == plvPlayer_Error || p->GetState() == plvPlayer_Ended, quorin::test::engineWaitMs);
        QTest::qWait(500);
        QCOMPARE(standIn.starts().size(), 1);
        QVERIFY(!p->IsResolvingWebStream());
        QVERIFY(!p->IsPlay());
    }

    // The engine's own resolution comes first: a playlist's sub-item plays and yt-dlp is never asked.
    void subItemsComeFirst()
    {
        YtDlpStandIn standIn("exit 1");
        const PathOverride path(PathOverride::prepended(standIn.folder()));
        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        QSignalSpy followed(p, &TFmxPasLibVlcPlayer::subItemStarted);
        p->PlayYoutube(m_http.url(QStringLiteral("/list.m3u")), {}, {}, 1000, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(followed.count(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QCOMPARE(p->PlayingMrl(), m_http.url(QStringLiteral("/video.mp4")));
        QVERIFY(p->ResolvedFrom().isEmpty());
        QCOMPARE(standIn.starts().size(), 0);
        QCOMPARE(w.ends, QList<bool> {true});
    }

    // yt-dlp's stream is someone else's address: one that redirects to a device is stopped, and the
    // engine holds nothing of it.
    // yt-dlp's stream comes from a site: where it redirects the engine to a device, nothing is
    // opened, the player says why, and the page is not given to yt-dlp again.
    void aStreamThatLeadsToADeviceIsNotOpened()
    {
        m_http.redirect(QStringLiteral("/zero.mp4"), "file:///dev/zero");
        YtDlpStandIn standIn("cat \"$HERE/answer.json\"");
        QVERIFY(standIn.writeFile(QStringLiteral("answer.json"),
            "{\"url\":\"" + m_http.url(QStringLiteral("/zero.mp4")).toUtf8() + "\"}"));
        const PathOverride path(PathOverride::prepended(standIn.folder()));
        PlayerWindow w;
        QVERIFY(w.show());
        TFmxPasLibVlcPlayer *p = w.player;
        QSignalSpy resolved(p, &TFmxPasLibVlcPlayer::webStreamResolved);
        QSignalSpy failed(p, &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError);
        p->Play(m_http.url(QStringLiteral("/page.html")));
        QTRY_COMPARE_WITH_TIMEOUT(resolved.count(), 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_http.requestCount(QStringLiteral("/zero.mp4")) >= 1, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), quorin::test::engineWaitMs);
        QCOMPARE(p->DoorRefusal(), QStringLiteral("the address led to a file:// address, which only you may open"));
        QVERIFY(!p->IsPlay());
        QVERIFY(!quorin::test::processHolds(QStringLiteral("/dev/zero")));
        QVERIFY(!p->IsResolvingWebStream());
        QCOMPARE(standIn.starts().size(), 1);
    }

    // The engine's own lines keep no password: the address it could not open is printed without its
    // user information, at its default verbosity and at its most talkative (where it quotes the
    // address without its scheme: "path 'alice:secret@…'").
    void engineLinesKeepNoPassword_data()
    {
        QTest::addColumn<QByteArray>("verbosity");
        QTest::newRow("errors") << QByteArray("0");
        QTest::newRow("debug") << QByteArray("2");
    }

    void engineLinesKeepNoPassword()
    {
        QFETCH(QByteArray, verbosity);
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        YtDlpStandIn standIn("exit 1");
        const PathOverride path(PathOverride::prepended(standIn.folder()));
        const QByteArray verbosityBefore = qgetenv("VLC_VERBOSE");
        qputenv("VLC_VERBOSE", verbosity);
        CapturedStandardError standardError;
        {
            PlayerWindow w;
            QVERIFY(w.show());
            QSignalSpy failed(w.player, &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError);
            w.player->Play(QStringLiteral("http://alice:secret@127.0.0.1:%1/clip.mp4").arg(port));
            QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), quorin::test::engineWaitMs);
            QTest::qWait(200);
        }
        const QByteArray text = standardError.text();
        standardError.restore();
        qputenv("VLC_VERBOSE", verbosityBefore);
        QVERIFY2(text.contains("http://127.0.0.1:" + QByteArray::number(port) + "/clip.mp4"), text.constData());
        QVERIFY2(!text.contains("secret") && !text.contains("alice"), text.constData());
    }

private:
    quorin::test::LoopbackHttpServer m_http;
};

QUORIN_TEST_MAIN(TestWebPage)
#include "tst_webpage.moc"
