// The seek-bar preview as a user meets it: the window plays the clip, and the real pointer (XTest)
// comes down from the video onto the bar, slides along it for a moment as a hand does, and rests.
// The clock runs from the last motion to the preview showing the picture of that point. Prints a
// line per rest:
//   preview-first MS    the first rest, while the preview's media is still opening
//   preview MS          a rest on a point not seen before
//   preview-kept MS     a rest on a point seen before
//   bench_seek_preview FILE
#include "engine/MsTimeToStr.h"
#include "engine/VideoPlatform.h"
#include "window/TForm2.h"
#include "window/controls/SeekPreviewTip.h"

#include <QApplication>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cstdio>

// Last: Xlib's macros would break the Qt headers.
#include "WindowDriver.h"

using quorin::bench::moveTo;
using quorin::bench::waitFor;

namespace {

// Where on the bar `fraction` of its range lies, in global coordinates.
QPoint barPoint(const QSlider *bar, double fraction)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    const QRect groove = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, bar);
    const QRect handle = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
    const int x = groove.x() + handle.width() / 2
        + QStyle::sliderPositionFromValue(
            bar->minimum(), bar->maximum(), qRound(fraction * bar->maximum()), groove.width() - handle.width());
    return bar->mapToGlobal(QPoint(x, bar->height() / 2));
}

} // namespace

int main(int argc, char *argv[])
{
    quorin::prepareVideoPlatform();
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const quorin::bench::PlayingWindow window(argc, argv);
    if (window.failure)
        return window.failure;
    Display *display = window.display;
    TForm2 &form = *window.form;
    TFmxPasLibVlcPlayer *player = form.FmxPasLibVlcPlayer1;
    const QPoint video = player->mapToGlobal(QPoint(player->width() / 2, player->height() / 2));
    moveTo(display, video);
    QTest::qWait(300);

    // Points far enough apart to name different seconds; the last two were seen before.
    const double points[] = {0.10, 0.30, 0.50, 0.70, 0.90, 0.20, 0.40, 0.60, 0.80, 0.30, 0.70};
    const int firstRevisit = 9;
    SeekPreviewTip *tip = form.SeekPreview1;
    QSlider *bar = form.TrackBar1;
    const qint64 length = player->GetVideoLenInMs();
    for (int i = 0; i < int(std::size(points)); ++i) {
        // The middle of a second, so that the pixel the point falls on names that second.
        const qint64 second = qint64(points[i] * double(length)) / 1000 * 1000;
        const QPoint rest = barPoint(bar, double(second + 500) / double(length));
        const QString expected = MsTimeToStr(second, QStringLiteral("hh:mm:ss"));
        // Onto the bar (the first time from the video), then 60 px along it in 80 ms.
        for (int step = 4; step > 0; --step) {
            moveTo(display, rest - QPoint(15 * step, 0));
            QTest::qWait(20);
        }
        QElapsedTimer clock;
        clock.start();
        moveTo(display, rest);
        const bool shown = waitFor([&] { return tip->isVisible() && tip->time() == expected; }, 10000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!shown) {
            std::fprintf(stderr, "no preview at %.0f %% of the bar\n", points[i] * 100);
            return 1;
        }
        std::printf("%s %.1f\n", i == 0 ? "preview-first" : i >= firstRevisit ? "preview-kept" : "preview", ms);
        QTest::qWait(200);
    }
    if (!player->IsPlay()) {
        std::fprintf(stderr, "the clip stopped\n");
        return 1;
    }
    return 0;
}
