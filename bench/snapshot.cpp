// The snapshot as a user meets it: the window plays the clip, Snapshot is chosen five times, a
// second and a bit apart, and the clock runs from each choice to the picture's file in the Pictures
// folder. Prints one line per snapshot:
//   snapshot MS
//   bench_snapshot FILE
#include "engine/VideoPlatform.h"
#include "window/TForm2.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

// Last: Xlib's macros would break the Qt headers.
#include "WindowDriver.h"

using quorin::bench::waitFor;

int main(int argc, char *argv[])
{
    quorin::prepareVideoPlatform();
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const quorin::bench::PlayingWindow window(argc, argv);
    if (window.failure)
        return window.failure;
    TForm2 &form = *window.form;
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/quorin"));
    const auto files = [&folder] { return folder.entryList({QStringLiteral("*.png")}, QDir::Files).size(); };
    for (int press = 0; press < 5; ++press) {
        // Some way into the interval between two keyframes, which made a decoded snapshot slower.
        QTest::qWait(1000 + 370 * press);
        const qsizetype before = files();
        QElapsedTimer clock;
        clock.start();
        form.SnapshotItem->trigger();
        if (!waitFor([&] { return files() > before; }, 10000)) {
            std::fprintf(stderr, "no snapshot came\n");
            return 1;
        }
        std::printf("snapshot %.1f\n", double(clock.nsecsElapsed()) / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
