#include "TestKit/XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>

namespace TestKit::xwindows {
namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

std::string TitleOf(Display* d, Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!title.empty()) return title;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Depth-first below `parent`, at most `depth` levels (a window manager's frames add one).
std::optional<Window> Find(Display* d, Window parent, const std::string& title, int depth)
{
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i)
        if (TitleOf(d, children[i]) == title) found = children[i];
    for (unsigned i = 0; i < count && !found && depth > 1; ++i) found = Find(d, children[i], title, depth - 1);
    if (children) XFree(children);
    return found;
}

}  // namespace

std::optional<unsigned long> FindTopLevel(const std::string& title)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return std::nullopt;
    const std::optional<Window> found = Find(d.get(), DefaultRootWindow(d.get()), title, 2);
    if (!found) return std::nullopt;
    return static_cast<unsigned long>(*found);
}

std::optional<std::pair<int, int>> SizeOf(unsigned long window)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return std::nullopt;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d.get(), window, &attributes)) return std::nullopt;
    return std::make_pair(attributes.width, attributes.height);
}

std::optional<std::pair<int, int>> PositionOf(unsigned long window)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(d.get(), window, DefaultRootWindow(d.get()), 0, 0, &x, &y, &child)) return std::nullopt;
    return std::make_pair(x, y);
}

bool Resize(unsigned long window, int width, int height)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return false;
    XResizeWindow(d.get(), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(d.get(), False);
    return true;
}

bool AskToClose(unsigned long window)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d.get(), window, False, NoEventMask, &event);
    XSync(d.get(), False);
    return true;
}

bool IsMapped(unsigned long window)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return false;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(d.get(), window, &attributes) && attributes.map_state == IsViewable;
}

bool Iconify(unsigned long window)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return false;
    const Atom wmState = XInternAtom(d.get(), "WM_STATE", False);
    const long state[2] = {IconicState, None};
    XChangeProperty(d.get(), window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
    XUnmapWindow(d.get(), window);
    XSync(d.get(), False);
    return true;
}

TrayOwner::TrayOwner()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    display_ = d;
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(d));
    const Atom selection = XInternAtom(d, name.c_str(), False);
    XSetSelectionOwner(d, selection, window_, CurrentTime);
    owns_ = XGetSelectionOwner(d, selection) == window_;
    // Tell the clients that watch for a tray manager, as one announces itself.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = DefaultRootWindow(d);
    event.xclient.message_type = XInternAtom(d, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = static_cast<long>(selection);
    event.xclient.data.l[2] = static_cast<long>(window_);
    XSendEvent(d, DefaultRootWindow(d), False, StructureNotifyMask, &event);
    XSync(d, False);
}

TrayOwner::~TrayOwner()
{
    if (!display_) return;
    auto* d = static_cast<Display*>(display_);
    XDestroyWindow(d, window_);
    XCloseDisplay(d);
}

}  // namespace TestKit::xwindows
