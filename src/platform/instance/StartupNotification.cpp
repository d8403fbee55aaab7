/*
 * Tells the desktop over X11 that a launch is finished, without linking to Xlib. The launch
 * identifier from the environment is quoted into a "remove" text, which is cut into client
 * messages and sent to the root window over a connection opened just for this. The identifier
 * variables are cleared at the end whether or not anything was sent.
 */
#include "platform/instance/StartupNotification.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace quorin {

namespace {

// The few Xlib calls needed, looked up at run time (see the header).
struct Xlib {
    void *library = nullptr;
    Display *(*openDisplay)(const char *) = nullptr;
    int (*closeDisplay)(Display *) = nullptr;
    Window (*defaultRootWindow)(Display *) = nullptr;
    Window (*createSimpleWindow)(Display *, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                 unsigned long) = nullptr;
    int (*destroyWindow)(Display *, Window) = nullptr;
    Atom (*internAtom)(Display *, const char *, Bool) = nullptr;
    Status (*sendEvent)(Display *, Window, Bool, long, XEvent *) = nullptr;
    int (*sync)(Display *, Bool) = nullptr;

    bool load()
    {
        library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        // Stops at the first missing symbol. The destructor still closes the library then, and the
        // pointers must not be called once it has.
        return bind(openDisplay, "XOpenDisplay") && bind(closeDisplay, "XCloseDisplay")
            && bind(defaultRootWindow, "XDefaultRootWindow") && bind(createSimpleWindow, "XCreateSimpleWindow")
            && bind(destroyWindow, "XDestroyWindow") && bind(internAtom, "XInternAtom")
            && bind(sendEvent, "XSendEvent") && bind(sync, "XSync");
    }
    ~Xlib()
    {
        if (library)
            ::dlclose(library);
    }

    template <typename Function> bool bind(Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(::dlsym(library, name));
        return function != nullptr;
    }
};

// The protocol's message: 20 bytes per client message, the first of type _NET_STARTUP_INFO_BEGIN,
// the text ending with its NUL.
void sendStartupMessage(const Xlib &x, Display *display, const std::string &message)
{
    const Window root = x.defaultRootWindow(display);
    // The messages name a window of the sender's; an unmapped one is enough.
    const Window sender = x.createSimpleWindow(display, root, -100, -100, 1, 1, 0, 0, 0);
    const Atom begin = x.internAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = x.internAtom(display, "_NET_STARTUP_INFO", False);
    // Counts the closing NUL. A ten-character identifier with nothing to escape gives 23
    // characters, so 24 bytes: one message of 20 and one of 4, whose unused bytes stay zero from
    // the memset.
    const size_t length = message.size() + 1;
    for (size_t offset = 0; offset < length; offset += 20) {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = sender;
        event.xclient.message_type = offset == 0 ? begin : more;
        // Format 8 marks the data as single bytes, so the server does not swap them for clients of
        // another byte order.
        event.xclient.format = 8;
        std::memcpy(event.xclient.data.b, message.c_str() + offset, std::min<size_t>(20, length - offset));
        // Sent to the root window, the event reaches the clients that have selected property
        // changes there.
        x.sendEvent(display, root, False, PropertyChangeMask, &event);
    }
    x.destroyWindow(display, sender);
    // Flushes the queued requests and waits until the server has processed them.
    x.sync(display, False);
}

} // namespace

std::string startupRemoveMessage(std::string_view id)
{
    std::string quoted = "\"";
    for (const char c : id) {
        // Quotes and backslashes get a backslash in front, so a"b is sent as a\"b and cannot end
        // the quoted value early.
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return "remove: ID=" + quoted + "\"";
}

void endStartupSequence()
{
    const char *id = std::getenv("DESKTOP_STARTUP_ID");
    // An empty variable counts as a missing one.
    if (!id || !*id)
        id = std::getenv("XDG_ACTIVATION_TOKEN");
    const char *displayName = std::getenv("DISPLAY");
    if (id && *id && displayName && *displayName) {
        // Outlives the display connection below, so the library is unloaded only after the
        // connection is closed.
        Xlib x;
        if (x.load()) {
            if (Display *display = x.openDisplay(displayName)) {
                sendStartupMessage(x, display, startupRemoveMessage(id));
                x.closeDisplay(display);
            }
        }
    }
    ::unsetenv("DESKTOP_STARTUP_ID");
    ::unsetenv("XDG_ACTIVATION_TOKEN");
}

} // namespace quorin
