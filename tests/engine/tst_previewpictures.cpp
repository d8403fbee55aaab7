// The seek-bar preview's pictures without the window: its worker thread opens the media, jumps from
// keyframe to keyframe and hands each picture to the main thread, while the main thread changes
// its source or ends it mid-work.
#include "thumbnails/PreviewPictures.h"
#include "thumbnails/ThumbnailEngine.h"
#include "LoopbackHttpServer.h"
#include "TestSupport.h"

#include <QDir>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using quorin::PreviewPictures;
using quorin::ThumbnailEngine;
using quorin::test::fixture;

namespace {

// The tenth of "tenths.*" that a picture shows: its centre's nearest colour of the fixture's ten.
int tenthShown(const QImage &picture)
{
    const QStringList names = QStringLiteral(QUORIN_TENTH_COLOURS).split(QLatin1Char(','));
    const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    const auto distance = [&](int k) {
        const QColor colour = QColor::fromString(names[k]);
        return qMax(qAbs(colour.red() - centre.red()),
            qMax(qAbs(colour.green() - centre.green()), qAbs(colour.blue() - centre.blue())));
    };
    int nearest = 0;
    for (int k = 1; k < names.size(); ++k) {
        if (distance(k) < distance(nearest))
            nearest = k;
    }
    return distance(nearest) < 40 ? nearest : -1;
}

} // namespace

class TestPreviewPictures final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every container shows at each rest the keyframe at or before it: the tenth of that point (a
    // tenth starts with its keyframe). A container whose seek lands only after the point shows the
    // next tenth's keyframe instead; past its last keyframe, the last one. The engine's Ogg
    // reader lands one keyframe early from a point past the last keyframe (8.5 s here).
    void everyContainerShowsTheKeyframeOfEachRest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("mayLandAfter");
        QTest::addColumn<bool>("lastKeyframeEarly");
        QTest::addColumn<qint64>("tenthMs"); // how long each colour lasts
        QTest::newRow("MP4") << "tenths.mp4" << false << false << 1000LL;
        QTest::newRow("Matroska") << "tenths.mkv" << false << false << 1000LL;
        QTest::newRow("WebM") << "tenths.webm" << false << false << 1000LL;
        QTest::newRow("AVI") << "tenths.avi" << false << false << 1000LL;
        QTest::newRow("MPEG-TS") << "tenths.ts" << true << false << 1000LL;
        QTest::newRow("Ogg") << "tenths.ogv" << false << true << 1000LL;
        // A film as people keep it: chapters, sound, subtitles and B-frames in Matroska.
        QTest::newRow("Matroska film") << "film.mkv" << false << false << 12000LL;
    }

    void everyContainerShowsTheKeyframeOfEachRest()
    {
        QFETCH(QString, name);
        QFETCH(bool, mayLandAfter);
        QFETCH(bool, lastKeyframeEarly);
        QFETCH(qint64, tenthMs);
        ThumbnailEngine engine;
        QTemporaryDir folder;
        PreviewPictures pictures(engine, folder.path());
        QSignalSpy ready(&pictures, &PreviewPictures::pictureReady);
        pictures.setSource(fixture(name));
        pictures.prepare();
        // Forward, within the same tenth's part, back to the start, past the last keyframe, and back.
        const QList<qint64> rests {1200, 4300, 4700, 700, 9300, 2200, 6000};
        for (const qint64 rest : rests) {
            const qint64 ms = rest * tenthMs / 1000;
            const int before = int(ready.count());
            pictures.request(ms);
            QTRY_VERIFY_WITH_TIMEOUT(ready.count() > before, 15000);
            QCOMPARE(ready.last().at(0).toLongLong(), ms);
            const int tenth = int((ms + tenthMs / 2) / tenthMs);
            const int shown = tenthShown(ready.last().at(1).value<QImage>());
            const bool after = mayLandAfter && tenth < 9 && shown == tenth + 1;
            const bool early = lastKeyframeEarly && rest > 8500 && shown == tenth - 1;
            QVERIFY2(shown == tenth || after || early,
                qPrintable(QStringLiteral("%1 ms shows tenth %2, not %3").arg(ms).arg(shown).arg(tenth)));
        }
        QVERIFY(!pictures.isUnavailable());
    }

    // The same stream in MP4 and remuxed into Matroska, with and without sound: each point shows the
    // colour of its second, that of the keyframe at or before it (a keyframe every 0.2 s, one on
    // each whole second), on a keyframe, just after one and between two. The engine's Matroska
    // reader, asked to land on a keyframe, landed at the start of its cluster (2.6 s for 5.0 s) or a
    // keyframe early (4.8 s for 5.0 s with sound, whose priming ffmpeg shifts Matroska's times by).
    void matroskaShowsTheKeyframeOfEachPointAsMp4Does_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("MP4") << "seconds.mp4";
        QTest::newRow("Matroska") << "seconds.mkv";
        QTest::newRow("MP4 with sound") << "seconds-sound.mp4";
        QTest::newRow("Matroska with sound") << "seconds-sound.mkv";
    }

    void matroskaShowsTheKeyframeOfEachPointAsMp4Does()
    {
        QFETCH(QString, name);
        ThumbnailEngine engine;
        QTemporaryDir folder;
        PreviewPictures pictures(engine, folder.path());
        QSignalSpy ready(&pictures, &PreviewPictures::pictureReady);
        pictures.setSource(fixture(name));
        pictures.prepare();
        QStringList wrong;
        for (const qint64 ms : {5000, 5040, 5100, 5200, 2000, 6000, 7400, 3000}) {
            const int before = int(ready.count());
            pictures.request(ms);
            QTRY_VERIFY_WITH_TIMEOUT(ready.count() > before, 15000);
            QCOMPARE(ready.last().at(0).toLongLong(), ms);
            const int shown = tenthShown(ready.last().at(1).value<QImage>());
            if (shown != ms / 1000)
                wrong << QStringLiteral("%1 ms shows second %2").arg(ms).arg(shown);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    void picturesOfTheRequestedPoints()
    {
        ThumbnailEngine engine;
        QTemporaryDir folder;
        PreviewPictures pictures(engine, folder.path());
        QSignalSpy ready(&pictures, &PreviewPictures::pictureReady);
        pictures.setSource(fixture(QStringLiteral("tenths.mp4")));
        pictures.prepare();
        pictures.request(1000);
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 30000);
        QCOMPARE(ready.at(0).at(0).toLongLong(), 1000);
        QVERIFY(!ready.at(0).at(1).value<QImage>().isNull());
        QVERIFY(!pictures.kept(1000).isNull());

        // A request overtaken by a new source: only the new source's picture arrives.
        pictures.request(5000);
        pictures.setSource(fixture(QStringLiteral("video.mp4")));
        QVERIFY(pictures.kept(1000).isNull());
        pictures.request(2000);
        QTRY_VERIFY_WITH_TIMEOUT(ready.count() >= 2 && ready.last().at(0).toLongLong() == 2000, 30000);
        QVERIFY(!pictures.isUnavailable());
    }

    // An address that redirects the engine to a device shows no picture, and the engine lets go of it.
    void anAddressThatLeadsToADeviceHasNoPicture()
    {
        quorin::test::LoopbackHttpServer server;
        server.redirect(QStringLiteral("/film.mp4"), "file:///dev/zero");
        ThumbnailEngine engine;
        QTemporaryDir folder;
        PreviewPictures pictures(engine, folder.path());
        QSignalSpy unavailable(&pictures, &PreviewPictures::unavailable);
        pictures.setSource(server.url(QStringLiteral("/film.mp4")));
        pictures.request(1000);
        QTRY_COMPARE_WITH_TIMEOUT(unavailable.count(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!quorin::test::processHolds(QStringLiteral("/dev/zero")), 5000);
    }

    void soundAloneHasNoPicture()
    {
        ThumbnailEngine engine;
        QTemporaryDir folder;
        PreviewPictures pictures(engine, folder.path());
        QSignalSpy unavailable(&pictures, &PreviewPictures::unavailable);
        pictures.setSource(fixture(QStringLiteral("audio.m4a")));
        pictures.request(1000);
        QTRY_COMPARE_WITH_TIMEOUT(unavailable.count(), 1, 30000);
        QVERIFY(pictures.isUnavailable());
    }

    // Ended while its worker opens the media and jumps: the worker is done before the object goes.
    void endsWhileItWorks()
    {
        ThumbnailEngine engine;
        QTemporaryDir folder;
        for (int wait : {0, 20, 100}) {
            auto pictures = std::make_unique<PreviewPictures>(engine, folder.path());
            pictures->setSource(fixture(QStringLiteral("tenths.mp4")));
            pictures->request(3000);
            QTest::qWait(wait);
            pictures.reset();
        }
    }
};

QUORIN_TEST_MAIN(TestPreviewPictures)
#include "tst_previewpictures.moc"
