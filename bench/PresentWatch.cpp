// The outside watch of presented frames: an Xlib client with a DAMAGE object on the program's window.
#include "PresentWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace corvx {

struct PresentWatch::Connection {
    ::Display* display = nullptr;
    int damageEvent = 0;
    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The process id a window names in _NET_WM_PID (0 when it names none).
pid_t WindowPid(::Display* display, Window window, Atom pidAtom) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (format == 32 && count == 1) pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// The viewable window among the root's children that belongs to `pid` (0 when none is yet).
Window FindWindow(::Display* display, pid_t pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (WindowPid(display, children[i], pidAtom) == pid &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// The window watched goes with its process, and requests about it then fail: nothing to stop for.
int IgnoreError(::Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

std::unique_ptr<PresentWatch> PresentWatch::Open(std::string& error) {
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    // A server still working through the last case's flood of frames may refuse a connection for a
    // moment: asked again for up to ten seconds before giving up.
    for (int attempt = 0; !connection->display && std::getenv("DISPLAY") && attempt < 40; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        connection->display = XOpenDisplay(nullptr);
    }
    if (!connection->display) {
        error = "no X display to watch (DISPLAY is not set or cannot be opened)";
        return nullptr;
    }
    int damageError = 0;
    if (!XDamageQueryExtension(connection->display, &connection->damageEvent, &damageError)) {
        error = "the X server has no DAMAGE extension";
        return nullptr;
    }
    XSetErrorHandler(IgnoreError);
    return std::unique_ptr<PresentWatch>(new PresentWatch(std::move(connection)));
}

PresentWatch::PresentWatch(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

PresentWatch::~PresentWatch() = default;

bool PresentWatch::Watch(pid_t pid, const std::function<bool()>& done) {
    ::Display* display = connection_->display;
    Window window = 0;
    while (!window) {
        if (done()) return false;
        window = FindWindow(display, pid);
        if (!window) poll(nullptr, 0, 5);
    }
    // A report for every rectangle drawn into the window; the last of a request's rectangles says no
    // more follow.
    const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
    pollfd socket{ConnectionNumber(display), POLLIN, 0};
    while (!done()) {
        if (!XPending(display)) poll(&socket, 1, 50);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != connection_->damageEvent + XDamageNotify) continue;
            if (!reinterpret_cast<const XDamageNotifyEvent&>(event).more) times_.push_back(Now());
        }
        XFlush(display);
    }
    // The window may be gone with its process, and the damage object with it.
    XDamageDestroy(display, damage);
    XSync(display, False);
    return true;
}

FramePace PaceOf(const std::vector<double>& times, double from, double until) {
    FramePace pace;
    const auto first = std::lower_bound(times.begin(), times.end(), from);
    const auto end = std::lower_bound(first, times.end(), until);
    if (first == end) return pace;
    pace.frames = static_cast<int>(end - first);
    for (auto at = first + 1; at < end; ++at)
        pace.slowestMs = std::max(pace.slowestMs, (*at - at[-1]) * 1000);
    if (pace.frames > 1) pace.fps = (pace.frames - 1) / (end[-1] - *first);
    return pace;
}

}  // namespace corvx
