/*
 * Records the creation and mapping of the root window's children over an X connection of its own.
 * Events wait in that connection's queue until madeByOthersThan() drains them into m_windows,
 * which keeps windows that have since been destroyed.
 */
#include "TopLevelWatch.h"

#include <X11/Xlib.h>

namespace quorin::test {

namespace {

// The part of a window's id that names the connection that made it: every X server here hands
// each client 21 bits of ids of its own (Xorg and Xvfb alike).
constexpr unsigned long clientBits = ~0x1FFFFFUL;

} // namespace

TopLevelWatch::TopLevelWatch()
    : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        return;
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    // Waits until the server has taken the selection, so that no window made after the constructor
    // is missed.
    XSync(m_display, False);
}

TopLevelWatch::~TopLevelWatch()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void TopLevelWatch::drain()
{
    XSync(m_display, False);
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == CreateNotify) {
            const XCreateWindowEvent &made = event.xcreatewindow;
            // Size and flags are those at creation; a later resize is not followed.
            m_windows.append({made.window, QSize(made.width, made.height), made.override_redirect != 0, false});
        } else if (event.type == MapNotify) {
            for (Window &window : m_windows) {
                if (window.id == event.xmap.window)
                    window.mapped = true;
            }
        }
    }
}

QList<TopLevelWatch::Window> TopLevelWatch::madeByOthersThan(unsigned long own)
{
    if (!m_display)
        return {};
    drain();
    QList<Window> others;
    for (const Window &window : m_windows) {
        // 0x2400003 and 0x2400010 both reduce to 0x2400000, one connection; 0x2600001 gives
        // 0x2600000, another.
        if ((window.id & clientBits) != (own & clientBits))
            others.append(window);
    }
    return others;
}

QString TopLevelWatch::describe(const QList<Window> &windows)
{
    QStringList lines;
    for (const Window &window : windows) {
        lines << QStringLiteral("0x%1 %2x%3%4%5")
                     .arg(window.id, 0, 16)
                     .arg(window.size.width())
                     .arg(window.size.height())
                     .arg(window.overrideRedirect ? QStringLiteral(" override-redirect") : QString())
                     .arg(window.mapped ? QStringLiteral(" mapped") : QString());
    }
    // For instance "0x2600001 200x100 override-redirect mapped".
    return lines.join(u"; ");
}

} // namespace quorin::test
