// Starts a program and times it until one of its windows shows a run of solid ink from MIN_RUN
// to four times MIN_RUN pixels wide (a file's first line written in block characters), with
// light paper on both sides, then reports the milliseconds and the program's peak resident
// memory, and ends it.
// Run under an X server: firstline_watch TIMEOUT_S MIN_RUN PROGRAM [ARGUMENTS...]
// Prints "<ms> <peak KiB>", or "timeout <peak KiB>".

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

long ProcessId(Display* display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success && data && count == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

// The viewable top-level windows of the process.
std::vector<Window> WindowsOf(Display* display, long pid)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (ProcessId(display, children[i]) == pid && XGetWindowAttributes(display, children[i], &attributes)
            && attributes.map_state == IsViewable)
            found.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

bool IsInk(unsigned long pixel)
{
    return ((pixel >> 16) & 0xFF) < 64 && ((pixel >> 8) & 0xFF) < 64 && (pixel & 0xFF) < 64;
}

bool IsPaper(unsigned long pixel)
{
    return ((pixel >> 16) & 0xFF) >= 0xC0 && ((pixel >> 8) & 0xFF) >= 0xC0 && (pixel & 0xFF) >= 0xC0;
}

bool ShowsInkRun(Display* display, Window window, int minRun)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    // A run with light paper close by on both sides (a glyph's edge may be grey): a window not
    // yet painted is a black rectangle, which may stand on a grey background.
    const auto paperNear = [image](int from, int to, int y) {
        for (int x = std::max(from, 0); x < std::min(to, image->width); ++x) {
            if (IsPaper(XGetPixel(image, x, y)))
                return true;
        }
        return false;
    };
    bool found = false;
    for (int y = 0; y < image->height && !found; ++y) {
        for (int x = 0, start = 0; x <= image->width && !found; ++x) {
            if (x < image->width && IsInk(XGetPixel(image, x, y)))
                continue;
            const int run = x - start;
            found = run >= minRun && run <= 4 * minRun && paperNear(start - 3, start, y) && paperNear(x, x + 3, y);
            start = x + 1;
        }
    }
    XDestroyImage(image);
    return found;
}

long PeakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: firstline_watch TIMEOUT_S MIN_RUN PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const auto timeout = std::chrono::seconds(std::atoi(argv[1]));
    const int minRun = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    long shownMs = -1;
    while (Clock::now() - start < timeout && waitpid(pid, nullptr, WNOHANG) == 0) {
        bool shown = false;
        for (const Window window : WindowsOf(display, pid))
            shown = shown || ShowsInkRun(display, window, minRun);
        if (shown) {
            shownMs = long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Whatever the program still does once the line shows (indexing, styling) counts too.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const long peak = PeakKiB(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    if (shownMs < 0)
        std::printf("timeout %ld\n", peak);
    else
        std::printf("%ld %ld\n", shownMs, peak);
    return 0;
}
