// The thumbnail strip as a user meets it: the window plays the clip, "Thumbnail" is chosen from the
// Panel menu with the real pointer (XTest), and the clock runs from that click to the tenth
// picture in the strip. Prints one line:
//   strip MS lost N lost-without M
// where N is the pictures the playing clip lost (the engine's own count) while the strip was made,
// and M the same count over a stretch of the same length right after, without a strip.
//   bench_window_strip FILE
#include "engine/VideoPlatform.h"
#include "window/TForm2.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>
#include <fstream>
#include <string>

// Last: Xlib's macros would break the Qt headers.
#include "WindowDriver.h"

using quorin::bench::click;
using quorin::bench::waitFor;

namespace {

int lostPictures(libvlc_media_player_t *player)
{
    libvlc_media_t *media = libvlc_media_player_get_media(player);
    libvlc_media_stats_t stats = {};
    const bool known = media && libvlc_media_get_stats(media, &stats);
    if (media)
        libvlc_media_release(media);
    return known ? stats.i_lost_pictures : -1;
}

int stripPictures(const QListWidget *list)
{
    int pictures = 0;
    for (int i = 0; i < list->count(); ++i)
        pictures += list->item(i)->icon().isNull() ? 0 : 1;
    return pictures;
}

// A line of /proc/self/status in MB ("VmRSS", "VmHWM"); -1 where it cannot be read.
double statusMb(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ':', 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return -1;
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

    // The Panel menu, then its Thumbnail entry, as a hand on the mouse would.
    QMenuBar *bar = form.menuBar();
    click(display, bar->mapToGlobal(bar->actionGeometry(form.MenuItem24->menuAction()).center()));
    if (!waitFor([&] { return form.MenuItem24->isVisible(); }, 5000)) {
        std::fprintf(stderr, "the Panel menu did not open\n");
        return 1;
    }
    QTest::qWait(200);
    const QPoint entry = form.MenuItem24->mapToGlobal(form.MenuItem24->actionGeometry(form.MenuItem8).center());
    const int lostBefore = lostPictures(player->PlayerHandle());
    const double playingMb = statusMb("VmRSS");
    QElapsedTimer clock;
    clock.start();
    click(display, entry);
    const bool complete = waitFor([&] { return stripPictures(form.ListView1) == 10; }, 60000);
    const double stripMs = double(clock.nsecsElapsed()) / 1e6;
    const int lostDuring = lostPictures(player->PlayerHandle()) - lostBefore;
    if (!complete || !player->IsPlay()) {
        std::fprintf(stderr, "the strip got %d pictures; the clip %s\n", stripPictures(form.ListView1),
            player->IsPlay() ? "plays" : "stopped");
        return 1;
    }
    // The same stretch of playback without a strip.
    const int lostStart = lostPictures(player->PlayerHandle());
    QTest::qWait(int(stripMs));
    const int lostWithout = lostPictures(player->PlayerHandle()) - lostStart;
    std::printf("strip %.1f lost %d lost-without %d memory-playing %.1f memory-peak %.1f memory-after %.1f\n", stripMs,
        lostDuring, lostWithout, playingMb, statusMb("VmHWM"), statusMb("VmRSS"));
    return 0;
}
