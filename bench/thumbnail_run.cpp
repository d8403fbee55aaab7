// Runs one thumbnail run over a file and prints how long the ten items took, wall time.
//   bench_thumbnail_run [--precise] FILE [RUNS [SAVE-FOLDER]]
// The engine is started once, as the window does at creation; each run is timed from its start
// to the delivery of its tenth item.
#include "thumbnails/ThumbnailEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    const bool precise = arguments.removeAll(QStringLiteral("--precise")) > 0;
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: %s [--precise] FILE [RUNS [SAVE-FOLDER]]\n", qPrintable(arguments.constFirst()));
        return 2;
    }
    const QString source = arguments.at(1);
    const int runs = arguments.size() > 2 ? qMax(1, arguments.at(2).toInt()) : 1;
    // Where the pictures of the last run go, to look at them.
    const QString saveFolder = arguments.size() > 3 ? arguments.at(3) : QString();

    QElapsedTimer clock;
    clock.start();
    quorin::ThumbnailEngine engine(
        precise ? quorin::ThumbnailEngine::Seeking::Precise : quorin::ThumbnailEngine::Seeking::Fast);
    std::printf("engine start: %.1f ms\n", double(clock.nsecsElapsed()) / 1e6);
    if (!engine.player())
        return 1;

    QObject receiver;
    for (int run = 0; run < runs; ++run) {
        QEventLoop loop;
        int items = 0;
        int pictures = 0;
        bool video = false;
        clock.restart();
        const auto task
            = engine.startRun(source, &receiver, [&](const quorin::ThumbnailItem &item) {
                  ++items;
                  video = video || item.hasVideo;
                  if (!item.picture.isNull())
                      ++pictures;
                  if (!saveFolder.isEmpty())
                      item.picture.save(
                          QStringLiteral("%1/thumb_%2.png").arg(saveFolder).arg(item.percent, 2, 10, QLatin1Char('0')));
                  if (items == 10)
                      loop.quit();
              });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        task->waitUntilFinished(-1);
        std::printf("run %d: %d items, %d pictures, %.1f ms to the tenth item, %.1f ms until the run ended\n", run + 1,
            items, pictures, elapsed, double(clock.nsecsElapsed()) / 1e6);
        // A run of a video that did not get all ten pictures is a failure, not a quick run.
        if (items != 10 || (video && pictures != 10))
            return 1;
    }
    return 0;
}
