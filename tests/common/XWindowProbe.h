#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

struct _XDisplay;

namespace quorin::test {

// What an X user sees of other processes' windows: the mapped top-level windows with their titles
// and owning processes. There is no window manager under Xvfb, so top-level windows are the root
// window's own children.
class XWindowProbe final
{
public:
    struct Window {
        unsigned long id = 0;
        QString title;
        qint64 pid = 0; // _NET_WM_PID, 0 when the window does not say
        QRect geometry;
    };

    XWindowProbe(); // connects to $DISPLAY
    ~XWindowProbe();
    XWindowProbe(const XWindowProbe &) = delete;
    XWindowProbe &operator=(const XWindowProbe &) = delete;

    bool isConnected() const { return m_display != nullptr; }
    QList<Window> windows();
    QList<Window> windowsOf(qint64 pid);
    // The largest mapped window of `pid`: the main window rather than a message box.
    Window mainWindowOf(qint64 pid);
    QString title(unsigned long window);
    // The class part of WM_CLASS, by which task bars match a window to its desktop entry.
    QString windowClass(unsigned long window);
    // Whether the window says it is a dialog (a message box, say) rather than a menu or a tip.
    bool isDialog(unsigned long window);
    // The sizes of the pictures in _NET_WM_ICON, the icon that task bars show.
    QList<QSize> iconSizes(unsigned long window);

    // Counts the changes of a window's title from now on (each setting of a new title is one).
    void watchTitle(unsigned long window);
    int takeTitleChanges();

    // Share of the window's on-screen pixels that are not near-black.
    double litFraction(unsigned long window);

    // The bounds of the pixels that are not near-black in `area` of the screen (root coordinates),
    // relative to the area's corner: where a picture shows in the video area.
    QRect litRect(const QRect &area);

    // Asks the window to close the way a window manager would (WM_DELETE_WINDOW).
    void requestClose(unsigned long window);

    // Real input, as the X server's own devices would send it (XTest): a click at a point of the
    // window, and a key (an X keysym) pressed and released wherever the keyboard goes now.
    void click(unsigned long window, QPoint at, unsigned int button = 1);
    // Moves the real pointer to `at` in `window`'s coordinates, as a hand on the mouse would.
    void moveTo(unsigned long window, QPoint at);
    void pressKey(unsigned long keysym);

private:
    _XDisplay *m_display = nullptr;
    unsigned long m_netWmName = 0;
    unsigned long m_utf8String = 0;
    unsigned long m_netWmPid = 0;
};

} // namespace quorin::test
