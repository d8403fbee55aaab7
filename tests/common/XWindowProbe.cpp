/*
 * Looks at other programs' windows through an X connection of its own and sends them input.
 * Windows are found by walking the root's children, and the ids then serve to read properties,
 * measure pixels or aim clicks. Pixels are read from the root window, so whatever covers a window
 * is measured with it. Methods that send something end with a sync or flush, because Xlib
 * otherwise holds requests back. Those that do not test m_display need a probe that connected.
 */
#include "XWindowProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace quorin::test {

namespace {

// Xlib reports a window that vanished between listing and asking as an error; that is no failure.
int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

XWindowProbe::XWindowProbe()
    : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        return;
    // The handler holds for the whole process, not just this connection. Xlib's default one would
    // end the program when a window vanishes.
    XSetErrorHandler(ignoreXErrors);
    m_netWmName = XInternAtom(m_display, "_NET_WM_NAME", False);
    m_utf8String = XInternAtom(m_display, "UTF8_STRING", False);
    m_netWmPid = XInternAtom(m_display, "_NET_WM_PID", False);
}

XWindowProbe::~XWindowProbe()
{
    if (m_display)
        XCloseDisplay(m_display);
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME. The length of 4096 counts
// 32-bit units, so up to 16 KiB of title is read.
QString XWindowProbe::title(unsigned long window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    QString text;
    if (XGetWindowProperty(
            m_display, window, m_netWmName, 0, 4096, False, m_utf8String, &type, &format, &count, &remaining, &data)
            == Success
        && data && type == m_utf8String) {
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(count));
    } else {
        char *name = nullptr;
        if (XFetchName(m_display, window, &name) && name) {
            text = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    // Outside the branches, since Xlib can hand back a buffer even when the type did not match.
    if (data)
        XFree(data);
    return text;
}

QString XWindowProbe::windowClass(unsigned long window)
{
    XClassHint hint {};
    if (!m_display || !XGetClassHint(m_display, window, &hint))
        return {};
    const QString result = QString::fromLocal8Bit(hint.res_class);
    // Both strings belong to the caller, though only the class is used.
    XFree(hint.res_name);
    XFree(hint.res_class);
    return result;
}

QList<QSize> XWindowProbe::iconSizes(unsigned long window)
{
    QList<QSize> sizes;
    if (!m_display)
        return sizes;
    const Atom netWmIcon = XInternAtom(m_display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(
            m_display, window, netWmIcon, 0, 1 << 22, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
            == Success
        && data && format == 32) {
        // Xlib hands 32-bit items over as longs: width, height, then width × height pixels, repeated.
        const auto *items = reinterpret_cast<const unsigned long *>(data);
        // Icons of 16x16 and 32x32 take 258 and 1026 items: `at` goes from 0 to 258 to 1284, which
        // equals count and ends the loop. An entry that claims more pixels than remain ends it
        // too, so the read stays inside the buffer.
        for (unsigned long at = 0; at + 2 <= count;) {
            const unsigned long width = items[at];
            const unsigned long height = items[at + 1];
            if (width == 0 || height == 0 || width * height > count - at - 2)
                break;
            sizes << QSize(int(width), int(height));
            at += 2 + width * height;
        }
    }
    if (data)
        XFree(data);
    return sizes;
}

QList<XWindowProbe::Window> XWindowProbe::windows()
{
    QList<Window> result;
    if (!m_display)
        return result;
    ::Window root = DefaultRootWindow(m_display);
    ::Window rootReturn = 0;
    ::Window parent = 0;
    ::Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, root, &rootReturn, &parent, &children, &count))
        return result;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes {};
        // A window may be gone by now, in which case the call fails and it is skipped, as are
        // windows not viewable.
        if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Window window;
        window.id = children[i];
        window.title = title(children[i]);
        // Attributes are relative to the parent, which is the root here, so these are screen
        // coordinates.
        window.geometry = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(
                m_display, children[i], m_netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &remaining, &data)
                == Success
            && data && items == 1 && format == 32) {
            // A 32-bit property comes as an unsigned long, whatever the size of long. Without the
            // property, pid keeps its default.
            window.pid = qint64(*reinterpret_cast<unsigned long *>(data));
        }
        if (data)
            XFree(data);
        result << window;
    }
    if (children)
        XFree(children);
    return result;
}

QList<XWindowProbe::Window> XWindowProbe::windowsOf(qint64 pid)
{
    QList<Window> result;
    for (const Window &window : windows()) {
        if (window.pid == pid)
            result << window;
    }
    return result;
}

XWindowProbe::Window XWindowProbe::mainWindowOf(qint64 pid)
{
    Window best;
    for (const Window &window : windowsOf(pid)) {
        const auto area = [](const Window &w) { return qint64(w.geometry.width()) * w.geometry.height(); };
        // Strictly larger, so the first of two equal windows stays. A process without windows
        // gives a default Window.
        if (area(window) > area(best))
            best = window;
    }
    return best;
}

void XWindowProbe::watchTitle(unsigned long window)
{
    XSelectInput(m_display, window, PropertyChangeMask);
    XSync(m_display, False);
    // Throws away changes already queued, so that counting starts from here.
    takeTitleChanges();
}

// Counts how often the title was written since the last call, the same text again included. The
// window is not compared, so several watched windows add up, and other queued events are dropped.
int XWindowProbe::takeTitleChanges()
{
    int changes = 0;
    XSync(m_display, False);
    while (XPending(m_display) > 0) {
        XEvent event {};
        XNextEvent(m_display, &event);
        if (event.type == PropertyNotify && event.xproperty.atom == m_netWmName
            && event.xproperty.state == PropertyNewValue)
            ++changes;
    }
    return changes;
}

double XWindowProbe::litFraction(unsigned long window)
{
    XWindowAttributes attributes {};
    // The position is relative to the parent but used on the root below, so `window` must be a
    // direct child of the root.
    if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.width <= 0 || attributes.height <= 0)
        return 0;
    // Read from the root: the video is drawn by the engine into a child window of its own.
    XImage *image = XGetImage(m_display, DefaultRootWindow(m_display), attributes.x, attributes.y,
        unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    qint64 lit = 0;
    for (int y = 0; y < image->height; y += 2) {
        for (int x = 0; x < image->width; x += 2) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Takes pixels as 0xRRGGBB. The threshold of 40 on the brightest channel is the one
            // screenColours() uses.
            const unsigned long r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (qMax(r, qMax(g, b)) >= 40)
                ++lit;
        }
    }
    // Matches the steps of two above: a width of 5 visits columns 0, 2 and 4, and (5 + 1) / 2 is
    // 3.
    const qint64 sampled = qint64((image->width + 1) / 2) * ((image->height + 1) / 2);
    XDestroyImage(image);
    return sampled ? double(lit) / double(sampled) : 0;
}

// Finds the smallest rectangle around the lit pixels, looking at every pixel because the edges
// must be exact. `area` is in screen coordinates, the result relative to its corner: with an area
// at 100,50, a lit pixel at 110,60 counts as 10,10.
QRect XWindowProbe::litRect(const QRect &area)
{
    if (area.isEmpty())
        return {};
    XImage *image = XGetImage(m_display, DefaultRootWindow(m_display), area.x(), area.y(), unsigned(area.width()),
        unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    // The bounds start inside out so that the first lit pixel sets all four; right still at -1
    // means there was none.
    int left = image->width, top = image->height, right = -1, bottom = -1;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned long r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (qMax(r, qMax(g, b)) < 40)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    XDestroyImage(image);
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Asks as a window manager does when its close button is pressed, so the program may still refuse
// or show a question.
void XWindowProbe::requestClose(unsigned long window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XFlush(m_display);
}

bool XWindowProbe::isDialog(unsigned long window)
{
    const Atom windowType = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    bool found = false;
    if (XGetWindowProperty(
            m_display, window, windowType, 0, 16, False, XA_ATOM, &type, &format, &count, &remaining, &data)
            == Success
        && data && format == 32) {
        const auto *types = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || types[i] == dialog;
    }
    if (data)
        XFree(data);
    return found;
}

void XWindowProbe::click(unsigned long window, QPoint at, unsigned int button)
{
    ::Window child = 0;
    int x = 0;
    int y = 0;
    // XTest moves the pointer in screen coordinates, so the point inside the window is translated
    // first. The press then lands on whichever window is uppermost there.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), at.x(), at.y(), &x, &y, &child);
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    XSync(m_display, False);
}

void XWindowProbe::moveTo(unsigned long window, QPoint at)
{
    ::Window child = 0;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), at.x(), at.y(), &x, &y, &child);
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    // Returns once the server has handled the motion; the target program may not have reacted yet.
    XSync(m_display, False);
}

void XWindowProbe::pressKey(unsigned long keysym)
{
    // A keysym is reduced to its key and no modifier is pressed, so a capital letter arrives as
    // the plain key. The key goes to the window that has the focus.
    const KeyCode code = XKeysymToKeycode(m_display, KeySym(keysym));
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XSync(m_display, False);
}

} // namespace quorin::test
