// What the window benchmarks share: waiting on the event loop, and the real pointer (XTest).
#pragma once

#include "window/TForm2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace quorin::bench {

// Waits on the event loop until `done`, at most `ms` ms.
inline bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qSleep(2);
    }
    return true;
}

inline void moveTo(Display *display, QPoint global)
{
    XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
    XSync(display, False);
}

inline void click(Display *display, QPoint global)
{
    XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

// What a window benchmark starts from: the connection for the real pointer, and the window playing
// FILE (the first argument) steadily, three seconds in. When it does not come to that, `failure` is
// the exit status and standard error says why.
struct PlayingWindow {
    PlayingWindow(int argc, char *argv[])
    {
        if (argc < 2) {
            std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
            failure = 2;
            return;
        }
        display = XOpenDisplay(nullptr);
        if (!display) {
            failure = 2;
            return;
        }
        form = std::make_unique<TForm2>(QStringList {QStringLiteral("quorin"), QString::fromLocal8Bit(argv[1])});
        form->show();
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        if (!waitFor([&] { return player->IsPlay() && player->GetVideoPosInMs() > 3000; }, 20000)) {
            std::fprintf(stderr, "the clip does not play\n");
            failure = 1;
        }
    }
    ~PlayingWindow()
    {
        form.reset();
        if (display)
            XCloseDisplay(display);
    }
    Q_DISABLE_COPY_MOVE(PlayingWindow)

    int failure = 0;
    Display *display = nullptr;
    std::unique_ptr<TForm2> form;
};

} // namespace quorin::bench
