#include "engine/EngineLog.h"
#include "engine/PasLibVlc.h"
#include "engine/PasLibVlcMedia.h"
#include "engine/guard/EngineDoor.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

QString mediaMrl(const TPasLibVlcMedia &media)
{
    if (!media.MD())
        return {};
    char *text = libvlc_media_get_mrl(media.MD());
    const QString mrl = QString::fromUtf8(text);
    libvlc_free(text);
    return mrl;
}

} // namespace

class TestEngineWrappers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionsSkipEmptyAndRepeated()
    {
        TPasLibVlc vlc;
        vlc.AddOption(QStringLiteral("--quiet"));
        vlc.AddOption(QString());
        vlc.AddOption(QStringLiteral("--vout=dummy"));
        vlc.AddOption(QStringLiteral("--quiet"));
        QCOMPARE(vlc.Options(), QStringList({QStringLiteral("--quiet"), QStringLiteral("--vout=dummy")}));
    }

    void handleStartsOnceAndIsKept()
    {
        TPasLibVlc vlc;
        // An option that repeats a standard argument is left out rather than passed twice.
        vlc.AddOption(TPasLibVlc::standardArguments().constFirst());
        libvlc_instance_t *first = vlc.Handle();
        QVERIFY(first);
        QCOMPARE(vlc.Handle(), first);
    }

    void handleIsNullWhenTheEngineCannotStart()
    {
        TPasLibVlc vlc;
        vlc.AddOption(QStringLiteral("--an-option-the-engine-does-not-know"));
        QCOMPARE(vlc.Handle(), nullptr);
        QCOMPARE(vlc.Handle(), nullptr);

        const TPasLibVlcMedia media(&vlc, quorin::test::fixture(QStringLiteral("video.mp4")));
        QCOMPARE(media.MD(), nullptr);
        const TPasLibVlcMedia noEngine(nullptr, quorin::test::fixture(QStringLiteral("video.mp4")));
        QCOMPARE(noEngine.MD(), nullptr);
    }

    void mediaKind_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expectedMrl");

        const QString video = quorin::test::fixture(QStringLiteral("video.mp4"));
        QTest::newRow("existing file is a path") << video << QUrl::fromLocalFile(video).toString(QUrl::FullyEncoded);
        QTest::newRow("address is a location") << QStringLiteral("http://127.0.0.1:9/x.mp4")
                                               << QStringLiteral("http://127.0.0.1:9/x.mp4");
        QTest::newRow("missing file is a path") << QStringLiteral("/no/such/file.mp4")
                                                << QStringLiteral("file:///no/such/file.mp4");
        QTest::newRow("a folder is a path") << QStringLiteral(QUORIN_FIXTURE_DIR)
                                            << QUrl::fromLocalFile(QStringLiteral(QUORIN_FIXTURE_DIR)).toString();
        QTest::newRow("file address is a location") << QStringLiteral("file:///no/such/file.mp4")
                                                    << QStringLiteral("file:///no/such/file.mp4");
    }

    void mediaKind()
    {
        QFETCH(QString, source);
        QFETCH(QString, expectedMrl);
        TPasLibVlc vlc;
        const TPasLibVlcMedia media(&vlc, source);
        QVERIFY(media.MD());
        QCOMPARE(mediaMrl(media), expectedMrl);
    }

    // The engine's loader reaches the door in a program that links the engine, and what the engine
    // may open by itself is http(s) and the kinds of the media held, for as long as they are held.
    void doorAdmitsWhatTheMediaHeldNeed_data()
    {
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QString>("capability");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("admitted");
        const QString video = quorin::test::fixture(QStringLiteral("video.mp4"));
        const QStringList web {QStringLiteral("http://127.0.0.1:9/x.mp4")};
        QTest::newRow("http with nothing held") << QStringList() << "access" << "http" << true;
        QTest::newRow("HTTPS in capitals") << QStringList() << "access" << "HTTPS" << true;
        QTest::newRow("fd with nothing held") << QStringList() << "access" << "fd" << false;
        QTest::newRow("a redirect to a file from http") << web << "access" << "file" << false;
        QTest::newRow("a redirect to fd from http") << web << "access" << "fd" << false;
        QTest::newRow("a redirect to udp from http") << web << "access" << "udp" << false;
        QTest::newRow("a capture by an access demuxer") << web << "access_demux" << "pulse" << false;
        QTest::newRow("a nameless access") << web << "access" << "" << false;
        QTest::newRow("a local file's own access") << QStringList {video} << "access" << "file" << true;
        QTest::newRow("a path without a file") << QStringList {QStringLiteral("/no/such.mp4")} << "access" << "file" << true;
        QTest::newRow("a person's udp source") << QStringList {QStringLiteral("udp://@:1234")} << "access" << "UDP" << true;
        QTest::newRow("a decoder, whatever is held") << web << "video decoder" << "avcodec" << true;
    }

    void doorAdmitsWhatTheMediaHeldNeed()
    {
        QFETCH(QStringList, held);
        QFETCH(QString, capability);
        QFETCH(QString, name);
        QFETCH(bool, admitted);
        QVERIFY(quorin::EngineDoor::isInPlace());
        TPasLibVlc vlc;
        {
            std::vector<std::unique_ptr<const TPasLibVlcMedia>> media;
            for (const QString &source : std::as_const(held))
                media.push_back(std::make_unique<const TPasLibVlcMedia>(&vlc, source));
            const unsigned long long refusals = quorin::EngineDoor::refusals();
            QCOMPARE(quorin::EngineDoor::admits(capability.toStdString(), name.toStdString()), admitted);
            QCOMPARE(quorin::EngineDoor::refusals(), refusals + (admitted ? 0 : 1));
        }
        // Let go, the media's kinds are closed again (http(s) stays open).
        if (name.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 && name.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
            && capability.startsWith(QLatin1String("access")))
            QVERIFY(!quorin::EngineDoor::admits(capability.toStdString(), name.toStdString()));
    }

    // An http answer as the engine's log quotes it: whether the server lets the engine read from
    // any byte, or sends the file only from its start.
    void httpAnswerAllowsRanges_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("ranges");
        QTest::newRow("206") << QByteArray("HTTP/1.1 206 Partial Content\nContent-Range: bytes 0-9/10\n") << true;
        QTest::newRow("416") << QByteArray("HTTP/1.1 416 Range Not Satisfiable\n") << true;
        QTest::newRow("200 with Accept-Ranges") << QByteArray("HTTP/1.1 200 OK\r\naccept-ranges:  Bytes\r\n") << true;
        QTest::newRow("200 with units listed") << QByteArray("HTTP/1.1 200 OK\nAccept-Ranges: none, bytes\n") << true;
        QTest::newRow("a plain 200") << QByteArray("HTTP/1.0 200 OK\nServer: SimpleHTTP/0.6\nContent-Length: 5\n") << false;
        QTest::newRow("200 with Accept-Ranges: none") << QByteArray("HTTP/1.1 200 OK\nAccept-Ranges: none\n") << false;
        QTest::newRow("a header that only names it") << QByteArray("HTTP/1.1 200 OK\nX-Note: Accept-Ranges: bytes\n") << false;
        QTest::newRow("206 in a header") << QByteArray("HTTP/1.1 200 OK\nX-Code: 206\n") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }

    void httpAnswerAllowsRanges()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, ranges);
        QCOMPARE(quorin::httpAnswerAllowsRanges(response), ranges);
    }

    void httpAnswerIsSegmentList_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("list");
        QTest::newRow("HLS") << QByteArray("HTTP/1.1 200 OK\nContent-Type: application/vnd.apple.mpegurl\n") << true;
        QTest::newRow("HLS, old name") << QByteArray("HTTP/1.1 200 OK\ncontent-type: Audio/X-MpegURL\n") << true;
        QTest::newRow("DASH") << QByteArray("HTTP/1.1 200 OK\nContent-Type: application/dash+xml\n") << true;
        QTest::newRow("a film") << QByteArray("HTTP/1.1 200 OK\nContent-Type: video/x-matroska\n") << false;
        QTest::newRow("no type") << QByteArray("HTTP/1.0 200 OK\nContent-Length: 5\n") << false;
    }

    void httpAnswerIsSegmentList()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, list);
        QCOMPARE(quorin::httpAnswerIsSegmentList(response), list);
    }

    void pathWithUnicodeAndBlanks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ton été #1.mp4"));
        QVERIFY(QFile::copy(quorin::test::fixture(QStringLiteral("video.mp4")), path));
        TPasLibVlc vlc;
        const TPasLibVlcMedia media(&vlc, path);
        QCOMPARE(QUrl(mediaMrl(media)).toLocalFile(), path);
    }
};

QUORIN_TEST_MAIN(TestEngineWrappers)
#include "tst_enginewrappers.moc"
