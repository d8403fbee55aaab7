// Watches what the screen shows while players start, for bench/run. Two figures:
//   screen_watch first-frame TIMEOUT-MS PROGRAM [ARGUMENTS...]
//     starts the program and prints the milliseconds until moving colour pictures are on screen
//     (a video frame, not the black video area or grey window decoration), then ends the program.
//   screen_watch handoff "RUNNING-COMMAND" SOURCE...
//     starts the running instance, waits for its window, then for each source runs the command
//     with it and prints, per source, the milliseconds from that second start's exit to the
//     running window's caption naming the source.
// Commands are split at blanks; the paths bench/run passes have none.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each program runs in a process group of its own so that ending it ends its children too.
pid_t spawnGroup(std::vector<std::string> argv)
{
    std::vector<char *> pointers;
    for (std::string &word : argv)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, pointers[0], nullptr, &attributes, pointers.data(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    return pid;
}

void endGroup(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(-pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::vector<std::string> words(const std::string &command)
{
    std::istringstream stream(command);
    std::vector<std::string> result;
    for (std::string word; stream >> word;)
        result.push_back(word);
    return result;
}

// A video frame of the test clip shows many hues at once; black areas, grey decoration and a
// one-colour logo do not. Looks at seven full-width rows of the screen.
bool colourPictureShown(Display *display)
{
    const Window root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    std::array<int, 12> hues{};
    int sampled = 0;
    for (int row = 1; row < 8; ++row) {
        XImage *image = XGetImage(display, root, 0, height * row / 8, unsigned(width), 1, AllPlanes, ZPixmap);
        if (!image)
            continue;
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, 0);
            const int r = int((pixel >> 16) & 0xff), g = int((pixel >> 8) & 0xff), b = int(pixel & 0xff);
            const int high = std::max({r, g, b}), low = std::min({r, g, b});
            ++sampled;
            if (high - low < 60)
                continue;
            int hue = 0;
            if (high == r)
                hue = 60 * (g - b) / (high - low);
            else if (high == g)
                hue = 120 + 60 * (b - r) / (high - low);
            else
                hue = 240 + 60 * (r - g) / (high - low);
            ++hues[size_t(((hue + 360) % 360) / 30)];
        }
        XDestroyImage(image);
    }
    const long buckets = std::count_if(hues.begin(), hues.end(), [&](int n) { return n * 100 >= sampled; });
    return buckets >= 4;
}

int firstFrame(int timeoutMs, std::vector<std::string> argv)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen_watch: cannot open the X display (DISPLAY)\n");
        return 2;
    }
    if (colourPictureShown(display)) {
        std::fprintf(stderr, "screen_watch: the screen already shows a picture\n");
        return 2;
    }
    const auto start = Clock::now();
    const pid_t pid = spawnGroup(std::move(argv));
    if (pid < 0)
        return 2;
    int status = 1;
    while (msSince(start) < timeoutMs) {
        if (colourPictureShown(display)) {
            std::printf("%.1f\n", msSince(start));
            status = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    endGroup(pid);
    // Let the server forget the window before the next start is measured.
    while (colourPictureShown(display))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XCloseDisplay(display);
    if (status != 0)
        std::fprintf(stderr, "screen_watch: no picture within %d ms\n", timeoutMs);
    return status;
}

std::string windowName(Display *display, Window window)
{
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &left, &data)
            == Success
        && data) {
        name.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
    }
    return name;
}

Window findWindowNamed(Display *display, const std::string &name)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            if (windowName(display, children[i]) == name)
                found = children[i];
        }
        XFree(children);
    }
    return found;
}

int handoff(const std::string &running, const std::vector<std::string> &sources)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen_watch: cannot open the X display (DISPLAY)\n");
        return 2;
    }
    const pid_t instance = spawnGroup(words(running));
    Window window = 0;
    const auto start = Clock::now();
    while (!window && msSince(start) < 20000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        window = findWindowNamed(display, "no title");
    }
    if (!window) {
        std::fprintf(stderr, "screen_watch: the running instance's window did not appear\n");
        endGroup(instance);
        return 1;
    }
    XSelectInput(display, window, PropertyChangeMask);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int status = 0;
    int round = 0;
    for (const std::string &source : sources) {
        const std::string caption = source.substr(source.rfind('/') + 1);
        std::vector<std::string> second = words(running);
        second.push_back(source);
        const pid_t pid = spawnGroup(second);
        int exitStatus = 0;
        waitpid(pid, &exitStatus, 0);
        const auto ended = Clock::now();
        bool seen = false;
        while (!seen && msSince(ended) < 5000) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
            }
            if (windowName(display, window) == caption) {
                seen = true;
                break;
            }
            // Property changes wake the wait; the timeout only bounds it.
            {
                fd_set readable;
                FD_ZERO(&readable);
                FD_SET(ConnectionNumber(display), &readable);
                timeval wait{0, 1000};
                select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &wait);
            }
        }
        if (!seen) {
            std::fprintf(stderr, "screen_watch: %s never reached the running window\n", caption.c_str());
            status = 1;
            break;
        }
        std::printf("%.1f\n", msSince(ended));
        std::fflush(stdout);
        // A different phase against the running instance's 500 ms poll each round.
        ++round;
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + (round * 137) % 500));
    }
    endGroup(instance);
    XCloseDisplay(display);
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "first-frame" && argc > 3)
        return firstFrame(std::atoi(argv[2]), std::vector<std::string>(argv + 3, argv + argc));
    if (mode == "handoff" && argc > 3)
        return handoff(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    std::fprintf(stderr, "usage: %s first-frame TIMEOUT-MS PROGRAM [ARGUMENTS...]\n"
                         "       %s handoff \"RUNNING-COMMAND\" SOURCE...\n", argv[0], argv[0]);
    return 2;
}
