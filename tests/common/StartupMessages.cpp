/*
 * Listens on the X root window and joins the 20-byte pieces of each startup message into its full
 * text. Pieces are gathered by sending window, so senders that interleave do not mix, and a
 * message still incomplete when take() returns is continued by the next call.
 */
#include "StartupMessages.h"

#include <X11/Xlib.h>

namespace quorin::test {

StartupMessages::StartupMessages()
    : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        return;
    m_begin = XInternAtom(m_display, "_NET_STARTUP_INFO_BEGIN", False);
    m_more = XInternAtom(m_display, "_NET_STARTUP_INFO", False);
    // The messages go to the root window with this mask.
    XSelectInput(m_display, DefaultRootWindow(m_display), PropertyChangeMask);
    // Makes sure the server has the selection before the constructor returns, so that nothing sent
    // afterwards is missed.
    XSync(m_display, False);
}

StartupMessages::~StartupMessages()
{
    if (m_display)
        XCloseDisplay(m_display);
}

QStringList StartupMessages::take()
{
    if (!m_display)
        return {};
    // Brings in the events the server has already sent before the queue is counted.
    XSync(m_display, False);
    while (XPending(m_display) > 0) {
        XEvent event {};
        XNextEvent(m_display, &event);
        if (event.type != ClientMessage || event.xclient.format != 8)
            continue;
        const unsigned long type = event.xclient.message_type;
        if (type != m_begin && type != m_more)
            continue;
        QByteArray &text = m_partial[event.xclient.window];
        if (type == m_begin)
            text.clear();
        const QByteArray chunk(event.xclient.data.b, 20);
        // A zero byte ends the message: a text of 45 bytes comes as 20, 20 and 5 before the zero.
        const qsizetype end = chunk.indexOf('\0');
        text += chunk.left(end < 0 ? 20 : end);
        if (end >= 0)
            m_complete << QString::fromUtf8(m_partial.take(event.xclient.window));
    }
    return std::exchange(m_complete, {});
}

} // namespace quorin::test
