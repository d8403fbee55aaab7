#include "thumbnails/ThumbnailEngine.h"
#include "LoopbackHttpServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QThread>
#include <QUrl>

#include <memory>
#include <vector>

#include <sys/stat.h>

using quorin::BackgroundTask;
using quorin::ThumbnailEngine;
using quorin::ThumbnailItem;
using quorin::test::fixture;
using quorin::test::isDark;

namespace {

constexpr int runTimeout = 60000;

// The colour of each tenth of "tenths.mp4", as the fixture build names them.
QList<QColor> tenthColours()
{
    QList<QColor> colours;
    const QStringList names = QStringLiteral(QUORIN_TENTH_COLOURS).split(QLatin1Char(','));
    for (const QString &name : names)
        colours.append(QColor::fromString(name));
    return colours;
}

int colourDistance(const QColor &a, const QColor &b)
{
    return qMax(qAbs(a.red() - b.red()), qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
}


// What the main thread receives, in the order it receives it.
struct Receiver {
    QObject context;
    std::vector<ThumbnailItem> items;

    ThumbnailEngine::ItemCallback callback()
    {
        return [this](const ThumbnailItem &item) { items.push_back(item); };
    }
    std::vector<ThumbnailItem> itemsOf(const std::shared_ptr<BackgroundTask> &task) const
    {
        std::vector<ThumbnailItem> own;
        for (const ThumbnailItem &item : items) {
            if (item.runId == task->id())
                own.push_back(item);
        }
        return own;
    }
};

void verifyPercentsInOrder(const std::vector<ThumbnailItem> &items)
{
    QCOMPARE(int(items.size()), 10);
    for (int pass = 0; pass < 10; ++pass)
        QCOMPARE(items[pass].percent, 10 * pass);
}

// Each picture is the square thumbnail of its own tenth: the colour of that tenth across the full
// width, dark bands above and below (the frame is 16:9).
// A container whose seek can land only after its position (`mayLandAfter`) may show the next
// tenth's colour instead, past the beginning: the keyframe after the position, within one keyframe
// interval. The
// engine's Matroska reader lands one keyframe early from a position past the last keyframe
// (`lastKeyframeEarly`: the last pass, at 9 s, after the keyframe at 8.5 s); over http it has landed
// one keyframe early elsewhere too (`mayLandEarly`).
void verifyTenthPictures(const std::vector<ThumbnailItem> &items, bool mayLandAfter = false,
    bool lastKeyframeEarly = false, bool mayLandEarly = false)
{
    const QList<QColor> colours = tenthColours();
    QCOMPARE(colours.size(), 10);
    for (int item = 0; item < 10; ++item) {
        const int pass = item;
        const QImage &picture = items[item].picture;
        QVERIFY2(!picture.isNull(), qPrintable(QStringLiteral("no picture for %1").arg(items[item].percent)));
        QCOMPARE(picture.size(), QSize(100, 100));
        const QColor centre = picture.pixelColor(50, 50);
        int nearest = 0;
        for (int k = 1; k < colours.size(); ++k) {
            if (colourDistance(centre, colours[k]) < colourDistance(centre, colours[nearest]))
                nearest = k;
        }
        int shown = pass;
        // The beginning is the beginning, whatever the container.
        if ((mayLandAfter && pass > 0 && nearest == pass + 1) || ((mayLandEarly || (lastKeyframeEarly && pass == 9)) && nearest == pass - 1))
            shown = nearest;
        QVERIFY2(nearest == shown && colourDistance(centre, colours[shown]) < 40,
                 qPrintable(QStringLiteral("item %1 shows %2, not %3")
                                .arg(items[item].percent)
                                .arg(centre.name(), colours[pass].name())));
        QVERIFY(colourDistance(picture.pixelColor(2, 50), colours[shown]) < 40);
        QVERIFY(isDark(picture.pixelColor(50, 3)));
        QVERIFY(isDark(picture.pixelColor(50, 96)));
    }
}

} // namespace

class TestThumbnailRun final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void videoGivesTenPicturesOfTheirOwnTenths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("overHttp");
        QTest::addColumn<ThumbnailEngine::Seeking>("seeking");
        QTest::addColumn<bool>("mayLandAfter");
        QTest::addColumn<bool>("lastKeyframeEarly");
        QTest::addColumn<bool>("mayLandEarly");
        QTest::addColumn<QString>("servedAs");
        const auto fast = ThumbnailEngine::Seeking::Fast;
        QTest::newRow("file") << "tenths.mp4" << false << fast << false << false << false << QString();
        QTest::newRow("address") << "tenths.mp4" << true << fast << false << false << false << QString();
        QTest::newRow("file, exact frames") << "tenths.mp4" << false << ThumbnailEngine::Seeking::Precise << false
                                            << false << false << QString();
        QTest::newRow("Matroska") << "tenths.mkv" << false << fast << false << true << false << QString();
        QTest::newRow("Matroska address") << "tenths.mkv" << true << fast << false << true << false << QString();
        QTest::newRow("WebM") << "tenths.webm" << false << fast << false << true << false << QString();
        QTest::newRow("AVI") << "tenths.avi" << false << fast << false << false << false << QString();
        QTest::newRow("MPEG-TS") << "tenths.ts" << false << fast << true << false << false << QString();
        QTest::newRow("Ogg") << "tenths.ogv" << false << fast << true << true << false << QString();
        // Films as people keep them: chapters, sound (one track or two), subtitles and B-frames.
        QTest::newRow("Matroska film") << "film.mkv" << false << fast << false << false << false << QString();
        // MPEG-TS known by its packets, not its name: recorders write .mpg, or no extension at all.
        QTest::newRow("MPEG-TS named .mpg") << "tenths.ts" << false << fast << true << false << false
                                           << "recording.mpg";
        // Over http the engine knows no length for MPEG-TS (it does not read the end), from a server
        // that answers ranges as most do: its passes go by the share of its bytes.
        QTest::newRow("MPEG-TS address") << "tenths.ts" << true << fast << true << false << false << "recording";
        // Recordings: 100 s, 10 s between keyframes, AC3 or MP2 sound (the latter named .mpg).
        QTest::newRow("MPEG-TS recording, AC3") << "recording-ac3.ts" << false << fast << true << false << false
                                               << QString();
        QTest::newRow("MPEG-TS recording, MP2, named .mpg") << "recording-mp2.mpg" << false << fast << true << false
                                                           << false << QString();
        QTest::newRow("MPEG-TS without an extension, # in its name") << "tenths.ts" << false << fast << true << false
                                                                    << false << "Episode #3";
        QTest::newRow("Matroska film, two sound tracks") << "film-two-sounds.mkv" << false << fast << false << false
                                                         << false << QString();
    }

    void videoGivesTenPicturesOfTheirOwnTenths()
    {
        QFETCH(QString, name);
        QFETCH(bool, overHttp);
        QFETCH(ThumbnailEngine::Seeking, seeking);
        QFETCH(bool, mayLandAfter);
        QFETCH(bool, lastKeyframeEarly);
        QFETCH(bool, mayLandEarly);
        QFETCH(QString, servedAs);
        quorin::test::LoopbackHttpServer server;
        QTemporaryDir folder;
        QString source = fixture(name);
        const QString calledAs = servedAs.isEmpty() ? name : servedAs;
        if (overHttp) {
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadOnly));
            server.serve(QLatin1Char('/') + calledAs, file.readAll(), "application/octet-stream", !servedAs.isEmpty());
            source = server.url(QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(calledAs)));
        } else if (!servedAs.isEmpty()) {
            QVERIFY(QFile::copy(source, folder.filePath(servedAs)));
            source = folder.filePath(servedAs);
        }
        ThumbnailEngine engine(seeking);
        QVERIFY(engine.player());
        Receiver receiver;
        const auto task = engine.startRun(source, &receiver.context, receiver.callback());
        QTRY_COMPARE_WITH_TIMEOUT(int(receiver.items.size()), 10, runTimeout);
        QVERIFY(task->waitUntilFinished(runTimeout));
        QCOMPARE(task->status(), BackgroundTask::Status::Completed);

        verifyPercentsInOrder(receiver.items);
        for (const ThumbnailItem &item : receiver.items) {
            QCOMPARE(item.runId, task->id());
            QVERIFY(item.hasVideo);
            QVERIFY2(item.pictureError.isEmpty(), qPrintable(item.pictureError));
        }
        verifyTenthPictures(receiver.items, mayLandAfter, lastKeyframeEarly, mayLandEarly);
    }

    // A film black for its first seconds, and a still picture at one picture a second: every item is
    // the picture of its own point, black ones included.
    void picturesLikeTheBeginningAreTheirPointsToo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("colours");
        QTest::newRow("black opening") << QStringLiteral("black-opening.mp4")
                                       << QStringList {QStringLiteral("black"), QStringLiteral("black"),
                                              QStringLiteral("black"), QStringLiteral("black"), QStringLiteral("blue"),
                                              QStringLiteral("blue"), QStringLiteral("yellow"), QStringLiteral("yellow"),
                                              QStringLiteral("cyan"), QStringLiteral("cyan")};
        QStringList navy;
        for (int k = 0; k < 10; ++k)
            navy << QStringLiteral("navy");
        QTest::newRow("still picture, one a second") << QStringLiteral("still-picture.mp4") << navy;
    }

    void picturesLikeTheBeginningAreTheirPointsToo()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, colours);
        ThumbnailEngine engine;
        Receiver receiver;
        const auto task = engine.startRun(fixture(name), &receiver.context, receiver.callback());
        QTRY_COMPARE_WITH_TIMEOUT(int(receiver.items.size()), 10, runTimeout);
        QVERIFY(task->waitUntilFinished(runTimeout));
        verifyPercentsInOrder(receiver.items);
        for (int item = 0; item < 10; ++item) {
            const QImage &picture = receiver.items[item].picture;
            QVERIFY2(!picture.isNull(), qPrintable(QStringLiteral("no picture for %1").arg(10 * item)));
            const QColor centre = picture.pixelColor(50, 50);
            QVERIFY2(colourDistance(centre, QColor(colours[item])) < 40,
                qPrintable(QStringLiteral("item %1 shows %2, not %3").arg(10 * item).arg(centre.name(), colours[item])));
        }
    }

    // A server that sends a file only from its beginning (no ranges, as a simple one): the first
    // item is the beginning, and every other one the picture of its own point or none, saying why.
    void aServerWithoutRangesGivesItsOwnPictureOrNone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Ogg") << QStringLiteral("tenths.ogv");
        QTest::newRow("AVI") << QStringLiteral("tenths.avi");
        QTest::newRow("MPEG-TS") << QStringLiteral("tenths.ts");
        QTest::newRow("Matroska film") << QStringLiteral("film.mkv");
    }

    void aServerWithoutRangesGivesItsOwnPictureOrNone()
    {
        QFETCH(QString, name);
        quorin::test::LoopbackHttpServer server;
        QFile file(fixture(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        server.serve(QStringLiteral("/film"), file.readAll(), "application/octet-stream");
        ThumbnailEngine engine;
        Receiver receiver;
        const auto task = engine.startRun(server.url(QStringLiteral("/film")), &receiver.context, receiver.callback());
        QTRY_COMPARE_WITH_TIMEOUT(int(receiver.items.size()), 10, runTimeout);
        QVERIFY(task->waitUntilFinished(runTimeout));
        const QList<QColor> colours = tenthColours();
        const bool tenths = name.startsWith(u"tenths");
        for (const ThumbnailItem &item : receiver.items) {
            QVERIFY(item.hasVideo);
            if (item.percent == 0)
                QVERIFY2(!item.picture.isNull(), "the beginning has a picture");
            if (item.picture.isNull()) {
                QVERIFY2(item.notPictured.startsWith(QStringLiteral("not pictured: ")),
                    qPrintable(QStringLiteral("item %1 says %2").arg(item.percent).arg(item.notPictured)));
                continue;
            }
            if (tenths) {
                const QColor centre = item.picture.pixelColor(50, 50);
                const int pass = item.percent / 10;
                const bool own = colourDistance(centre, colours[pass]) < 40
                    || (pass > 0 && pass < 9 && colourDistance(centre, colours[pass + 1]) < 40);
                QVERIFY2(own, qPrintable(QStringLiteral("item %1 shows %2").arg(item.percent).arg(centre.name())));
            }
        }
    }

    // An address may redirect the engine anywhere: one that leads it to a device, a FIFO or a
    // listening port gives items without pictures and says why once; the engine never opened it.
    void anAddressThatLeadsElsewhereIsNotOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("device") << QStringLiteral("device");
        QTest::newRow("FIFO") << QStringLiteral("FIFO");
        QTest::newRow("listening port") << QStringLiteral("udp");
    }

    void anAddressThatLeadsElsewhereIsNotOpened()
    {
        QFETCH(QString, kind);
        QTemporaryDir fifoFolder;
        QString target = QStringLiteral("/dev/zero");
        QByteArray location = "file:///dev/zero";
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
        const quint16 port = probe.localPort();
        probe.close();
        if (kind == QLatin1String("FIFO")) {
            target = QDir(fifoFolder.path()).filePath(QStringLiteral("film.mp4"));
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
            location = QUrl::fromLocalFile(target).toEncoded();
        } else if (kind == QLatin1String("udp")) {
            location = "udp://@:" + QByteArray::number(port);
        }
        quorin::test::LoopbackHttpServer server;
        server.redirect(QStringLiteral("/film.mp4"), location);
        ThumbnailEngine engine;
        Receiver receiver;
        const auto task = engine.startRun(server.url(QStringLiteral("/film.mp4")), &receiver.context, receiver.callback());
        QTRY_COMPARE_WITH_TIMEOUT(int(receiver.items.size()), 10, runTimeout);
        QVERIFY(task->waitUntilFinished(runTimeout));
        int said = 0;
        const QString scheme = QString::fromLatin1(location.left(location.indexOf(':')));
        for (const ThumbnailItem &item : receiver.items) {
            QVERIFY(item.picture.isNull());
            if (!item.pictureError.isEmpty()) {
                ++said;
                QCOMPARE(item.pictureError,
                    QStringLiteral("not pictured: the address led to a %1:// address, which only you may open").arg(scheme));
            }
        }
        QCOMPARE(said, 1);
        QVERIFY(!quorin::test::processHolds(target));
        QVERIFY(probe.bind(QHostAddress::Any, port)); // nobody listens there
    }

    void withoutVideoGivesTenItemsWithoutPictures_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("audio only") << fixture(QStringLiteral("audio.m4a"));
        QTest::newRow("empty source") << QString();
        QTest::newRow("missing file") << QStringLiteral("/no/such/file.mp4");
        QTest::newRow("a folder") << QStringLiteral(QUORIN_FIXTURE_DIR);
        QTest::newRow("empty file") << fixture(QStringLiteral("empty.mp4"));
        QTest::newRow("address nobody answers") << QStringLiteral("http://127.0.0.1:1/x.mp4");
    }

    void withoutVideoGivesTenItemsWithoutPictures()
    {
        QFETCH(QString, source);
        ThumbnailEngine engine;
        Receiver receiver;
        const auto task = engine.startRun(source, &receiver.context, receiver.callback());
        QTRY_COMPARE_WITH_TIMEOUT(int(receiver.items.size()), 10, runTimeout);
        QVERIFY(task->waitUntilFinished(runTimeout));
        QCOMPARE(task->status(), BackgroundTask::Status::Completed);

        verifyPercentsInOrder(receiver.items);
        for (const ThumbnailItem &item : receiver.items) {
            QCOMPARE(item.runId, task->id());
            QVERIFY(!item.hasVideo);
            QVERIFY(item.picture.isNull());
        }
    }

    // Cancelled on its first item, a run ends by itself and nothing more of it arrives, not even
    // what it queued while the main thread was busy with that first item.
    void cancelEndsTheRunAndItsItems()
    {
        ThumbnailEngine engine;
        Receiver receiver;
        std::shared_ptr<BackgroundTask> task;
        // Cancelled at once (the run still goes on when its first item comes), then busy while the
        // run may still queue what it had.
        task = engine.startRun(fixture(QStringLiteral("tenths.ts")), &receiver.context,
                               [&](const ThumbnailItem &item) {
                                   receiver.items.push_back(item);
                                   task->cancel();
                                   QThread::msleep(300);
                               });
        QTRY_VERIFY_WITH_TIMEOUT(!receiver.items.empty(), runTimeout);
        QVERIFY(task->waitUntilFinished(runTimeout));
        QCOMPARE(task->status(), BackgroundTask::Status::Cancelled);
        QTest::qWait(200);
        QCOMPARE(int(receiver.items.size()), 1);

        // The player is free again for the next run.
        Receiver next;
        engine.startRun(fixture(QStringLiteral("tenths.mp4")), &next.context, next.callback());
        QTRY_COMPARE_WITH_TIMEOUT(int(next.items.size()), 10, runTimeout);
        verifyTenthPictures(next.items);
    }

    // A run that has finished is not cancelled by a restart, but the items it left queued are not
    // the new run's: they stay out.
    void restartDropsTheItemsOfAFinishedRun()
    {
        ThumbnailEngine engine;
        Receiver receiver;
        const auto finished = engine.startRun(fixture(QStringLiteral("audio.m4a")), &receiver.context,
                                              receiver.callback());
        // Blocking, so that its ten items wait in the queue.
        QVERIFY(finished->waitUntilFinished(runTimeout));
        finished->cancel();
        const auto latest = engine.startRun(fixture(QStringLiteral("audio.m4a")), &receiver.context,
                                            receiver.callback());
        QTRY_COMPARE_WITH_TIMEOUT(int(receiver.itemsOf(latest).size()), 10, runTimeout);
        QVERIFY(latest->waitUntilFinished(runTimeout));
        QTest::qWait(200);
        QCOMPARE(int(receiver.items.size()), 10);
        QCOMPARE(finished->status(), BackgroundTask::Status::Completed);
    }

    // As the strip restarts: cancel the old run, start the new one at once. Only the new run's
    // items arrive, all ten with their own pictures; the old run's stop and clean-up do not touch it.
    void restartKeepsRunsApart_data()
    {
        QTest::addColumn<int>("oldItemsFirst");
        QTest::newRow("at once") << 0;
        QTest::newRow("after two items") << 2;
        QTest::newRow("twice over") << -1;
    }

    void restartKeepsRunsApart()
    {
        QFETCH(int, oldItemsFirst);
        ThumbnailEngine engine;
        Receiver receiver;
        const QString source = fixture(QStringLiteral("tenths.mp4"));
        const auto oldTask = engine.startRun(source, &receiver.context, receiver.callback());
        if (oldItemsFirst > 0)
            QTRY_VERIFY_WITH_TIMEOUT(int(receiver.items.size()) >= oldItemsFirst, runTimeout);
        oldTask->cancel();
        std::shared_ptr<BackgroundTask> middleTask;
        if (oldItemsFirst < 0) {
            middleTask = engine.startRun(source, &receiver.context, receiver.callback());
            middleTask->cancel();
        }
        const std::size_t before = receiver.items.size();
        const auto newTask = engine.startRun(source, &receiver.context, receiver.callback());

        QTRY_COMPARE_WITH_TIMEOUT(int(receiver.itemsOf(newTask).size()), 10, runTimeout);
        QVERIFY(engine.waitForRuns(runTimeout));
        QTest::qWait(200);
        QCOMPARE(receiver.items.size(), before + 10);
        const auto items = receiver.itemsOf(newTask);
        verifyPercentsInOrder(items);
        verifyTenthPictures(items);
        // An old run cancelled after its items came may have finished its passes already.
        QVERIFY(oldTask->status() == BackgroundTask::Status::Cancelled
            || (oldItemsFirst > 0 && oldTask->status() == BackgroundTask::Status::Completed));
        QCOMPARE(newTask->status(), BackgroundTask::Status::Completed);
    }

    // The window releases the engine while a run may still be going: the release waits for every
    // run it started, and nothing of them arrives afterwards.
    void releaseWaitsForRuns_data()
    {
        QTest::addColumn<int>("itemsFirst");
        QTest::newRow("right after the start") << 0;
        QTest::newRow("during the passes") << 1;
    }

    void releaseWaitsForRuns()
    {
        QFETCH(int, itemsFirst);
        auto engine = std::make_unique<ThumbnailEngine>();
        Receiver receiver;
        const QString source = fixture(QStringLiteral("tenths.mp4"));
        const auto older = engine->startRun(source, &receiver.context, receiver.callback());
        older->cancel();
        const auto latest = engine->startRun(source, &receiver.context, receiver.callback());
        if (itemsFirst > 0)
            QTRY_VERIFY_WITH_TIMEOUT(int(receiver.items.size()) >= itemsFirst, runTimeout);

        engine.reset();
        QVERIFY(older->hasEnded());
        QVERIFY(latest->hasEnded());
        const std::size_t delivered = receiver.items.size();
        QTest::qWait(200);
        QCOMPARE(receiver.items.size(), delivered);
    }
};

QUORIN_TEST_MAIN(TestThumbnailRun)
#include "tst_thumbnailrun.moc"
