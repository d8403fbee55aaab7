// Window-level behaviour: the control panel, stay-on-top, full screen, Escape, and the pointer
// gestures on the video area (drag the window, double click to maximize, click to play or pause).
#include "window/controls/TComboTrackBar.h"
#include "window/controls/FullScreenBar.h"
#include "window/behaviour/FullScreenState.h"
#include "window/TForm2.h"
#include "window/behaviour/WheelNotches.h"

#include <QApplication>
#include <QListWidget>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

// Halves go to the even neighbour, as every conversion to whole units here does.
int roundHalfEven(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

void TForm2::Action2Execute()
{
    Panel1->setVisible(Panel1->isHidden());
    Action2->setChecked(!Panel1->isHidden());
}

void TForm2::Action6Execute()
{
    // Changed on the native window in place: recreating it would take the engine's video with it.
    const bool onTop = !(windowHandle() && windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, onTop);
    // Both "Top" entries say whether the window stays on top.
    Action6->setChecked(isStayOnTop());
}

bool TForm2::isStayOnTop() const
{
    return windowHandle() && windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

void TForm2::Action7Execute()
{
    mdown = false;
    if (isFullScreen()) {
        setFullScreen(false);
        return;
    }
    setFullScreen(true);
    if (!Panel1->isHidden())
        Action2Execute();
    if (!ListView1->isHidden())
        Action3Execute();
}

void TForm2::setFullScreen(bool on)
{
    if (on == isFullScreen())
        return;
    if (on) {
        m_fullScreen->beforeFullScreen = windowState() & ~Qt::WindowFullScreen;
        showFullScreen();
    } else {
        setWindowState(m_fullScreen->beforeFullScreen);
    }
    // The controls come over the video when the pointer moves, and only in full screen.
    FmxPasLibVlcPlayer1->setMouseTracking(on);
    FullScreenBar1->setActive(on);
}

void TForm2::FormKeyDown(int key)
{
    if (key == Qt::Key_Escape)
        setFullScreen(false);
}

void TForm2::FmxPasLibVlcPlayer1MouseDown(float x, float y)
{
    mpos = QPointF(x, y);
    mdown = true;
    mmove = false;
}

void TForm2::FmxPasLibVlcPlayer1MouseMove(float x, float y)
{
    if (!mdown)
        return;
    const float dx = x - static_cast<float>(mpos.x());
    const float dy = y - static_cast<float>(mpos.y());
    // A tremor of the hand is still a click; the drag starts past the desktop's drag distance and
    // then follows the pointer's whole travel from the press.
    if (!mmove && std::hypot(dx, dy) < static_cast<float>(QApplication::startDragDistance()))
        return;
    mmove = true;
    // A full-screen or maximized window fills its screen and the window manager keeps it there; a
    // window the program moved anyway would no longer be what the window manager shows, and
    // Escape or a double click would then miss. The drag still counts: no click follows it.
    if (windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized))
        return;
    move(pos().x() + roundHalfEven(dx), pos().y() + roundHalfEven(dy));
}

void TForm2::FmxPasLibVlcPlayer1MouseUp()
{
    mdown = false;
}

void TForm2::FmxPasLibVlcPlayer1Click()
{
    if (!Timer2->isActive())
        Timer2->start();
}

void TForm2::FmxPasLibVlcPlayer1DblClick()
{
    dclick = true;
    mdown = false;
    const Qt::WindowStates state = windowState();
    if (state.testFlag(Qt::WindowMinimized) || state.testFlag(Qt::WindowFullScreen))
        return;
    if (state.testFlag(Qt::WindowMaximized))
        showNormal();
    else
        showMaximized();
}

void TForm2::FmxPasLibVlcPlayer1MouseWheel(int angleDelta)
{
    constexpr int volumePerNotch = 5;
    const int notches = m_wheel->take(angleDelta);
    if (notches != 0)
        ComboTrackBar1->setValue(ComboTrackBar1->Value() + notches * volumePerNotch);
}

void TForm2::Timer2Timer()
{
    Timer2->stop();
    if (dclick || mmove)
        dclick = false;
    else
        Action9Execute();
}

int TForm2::singleClickWaitMs()
{
    // Never shorter than the desktop's double-click time, or a slow double click would also
    // play or pause.
    return qMax(300, QGuiApplication::styleHints()->mouseDoubleClickInterval());
}
