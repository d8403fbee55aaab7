// The seek-bar preview's pictures without the window: its worker thread opens the media, jumps from
// keyframe to keyframe and hands each picture to the main thread, while the main thread changes
// its source or ends it mid-work.
#include "thumbnails/PreviewPictures.h"
#include "thumbnails/ThumbnailEngine.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using quorin::PreviewPictures;
using quorin::ThumbnailEngine;
using quorin::test::fixture;

class TestPreviewPictures final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
