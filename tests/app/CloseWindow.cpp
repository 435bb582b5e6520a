// x11_close_window TITLE SECONDS [wait|close|describe|describe-framed]
// x11_close_window --window-manager SECONDS
//
// Waits up to SECONDS for a top-level window titled TITLE on the X display,
// then, by default ("close"), asks it to close the way a window manager does
// when the user clicks its close button: a WM_DELETE_WINDOW client message.
// "wait" only waits; "describe" prints the window's name, class, client size
// and outer rectangle (with the window manager's frame, if there is one);
// "describe-framed" first waits, within the same SECONDS, for the window
// manager to have framed the window and for the frame to hold still.
// Exits 0 when the window was found, 2 when it never appeared, 1 on errors.
// With --window-manager it waits up to SECONDS for a window manager to run:
// exits 0 once one does, 2 when none came.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/ole/UniqueOwner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// What Xlib hands out, each freed by its own rule.
template <class T>
void FreeXData(T* data) noexcept {
    XFree(data);
}
template <class T>
using XData = UniqueAny<T*, FreeXData<T>>;
void CloseDisplay(Display* display) noexcept {
    XCloseDisplay(display);
}
using DisplayConnection = UniqueAny<Display*, CloseDisplay>;

std::string WindowName(Display* display, Window window) {
    // _NET_WM_NAME (UTF-8) first, as desktops show it; WM_NAME otherwise.
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    XData<unsigned char> data;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &items, &after,
                           data.Put()) == Success &&
        data)
        return std::string(reinterpret_cast<const char*>(data.Get()), items);
    XData<char> wmName;
    if (XFetchName(display, window, wmName.Put()) && wmName) return wmName.Get();
    return {};
}

Window Find(Display* display, Window window, const std::string& title) {
    if (WindowName(display, window) == title) return window;
    Window root = 0, parent = 0;
    XData<Window> children;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, children.Put(), &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) found = Find(display, children.Get()[i], title);
    return found;
}

// The outermost window below the root that holds window: the window
// manager's frame, or the window itself when it has none.
Window Outer(Display* display, Window window) {
    Window outer = window;
    for (;;) {
        Window root = 0, parent = 0;
        XData<Window> children;
        unsigned int count = 0;
        if (!XQueryTree(display, outer, &root, &parent, children.Put(), &count)) break;
        if (parent == root || parent == 0) break;
        outer = parent;
    }
    return outer;
}

struct Rectangle {
    int width = 0, height = 0, x = 0, y = 0;
    bool operator==(const Rectangle&) const = default;
};

Rectangle OuterRectangle(Display* display, Window window) {
    XWindowAttributes frame{};
    XGetWindowAttributes(display, Outer(display, window), &frame);
    return {frame.width + 2 * frame.border_width, frame.height + 2 * frame.border_width, frame.x, frame.y};
}

// Until the deadline: until the window has a frame and the frame has kept
// its place and size over a few looks in a row.
void WaitUntilFramed(Display* display, Window window, std::chrono::steady_clock::time_point deadline) {
    constexpr int kStillLooks = 4;
    int still = 0;
    Rectangle last;
    while (std::chrono::steady_clock::now() < deadline) {
        const bool framed = Outer(display, window) != window;
        const Rectangle now = OuterRectangle(display, window);
        still = framed && now == last ? still + 1 : 0;
        if (still >= kStillLooks) return;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Whether a window manager runs: it is the one client that redirects the
// root window's children (seen without asking for it ourselves, so that a
// window manager starting meanwhile is never refused).
bool WindowManagerRuns(Display* display) {
    XWindowAttributes root{};
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

int WaitForWindowManager(Display* display, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool runs = WindowManagerRuns(display);
    while (!runs && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        runs = WindowManagerRuns(display);
    }
    return runs ? 0 : 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE SECONDS [wait|close|describe]\n", argv[0]);
        return 1;
    }
    const std::string title = argv[1];
    const int seconds = std::atoi(argv[2]);
    const std::string mode = argc > 3 ? argv[3] : "close";
    const DisplayConnection connection(XOpenDisplay(nullptr));
    Display* const display = connection.Get();
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    if (title == "--window-manager") return WaitForWindowManager(display, seconds);
    Window window = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!window && std::chrono::steady_clock::now() < deadline) {
        window = Find(display, DefaultRootWindow(display), title);
        if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!window) return 2;
    if (mode == "describe-framed") WaitUntilFramed(display, window, deadline);
    if (mode == "describe" || mode == "describe-framed") {
        XClassHint hint{};
        if (XGetClassHint(display, window, &hint)) {
            const XData<char> name(hint.res_name), className(hint.res_class);
            std::printf("class=%s,%s\n", name.Get(), className.Get());
        }
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        std::printf("name=%s\nsize=%dx%d\n", WindowName(display, window).c_str(), attributes.width, attributes.height);
        // The outer rectangle: of the window manager's frame when it put one around the window.
        const Rectangle outer = OuterRectangle(display, window);
        std::printf("outer=%dx%d+%d+%d\n", outer.width, outer.height, outer.x, outer.y);
    } else if (mode == "close") {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
    return 0;
}
