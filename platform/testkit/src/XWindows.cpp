#include "TestKit/XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace TestKit::xwindows {
namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A window's property of 32-bit items (atoms, windows, cardinals) as Xlib hands them, in longs; at most
// `most` items. Empty when the window has no such property.
std::vector<unsigned long> ItemsOf(Display* d, Window w, const char* name, Atom type, long most)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, most, False, type, &actual, &format, &count, &after,
                           &data) != Success ||
        !data)
        return {};
    std::vector<unsigned long> items;
    if (format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    XFree(data);
    return items;
}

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
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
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

// The widths of the frame a window manager put round the window (_NET_FRAME_EXTENTS); none without one.
struct FrameSides {
    int left = 0, right = 0, top = 0, bottom = 0;
};

FrameSides FrameSidesOf(Display* d, Window w)
{
    const std::vector<unsigned long> values = ItemsOf(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (values.size() != 4) return FrameSides{};
    auto side = [&values](int i) { return static_cast<int>(static_cast<long>(values[static_cast<size_t>(i)])); };
    return FrameSides{side(0), side(1), side(2), side(3)};
}

bool IsMaximised(Display* d, Window w)
{
    const Atom vert = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horz = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const std::vector<unsigned long> atoms = ItemsOf(d, w, "_NET_WM_STATE", XA_ATOM, 32);
    return std::any_of(atoms.begin(), atoms.end(), [&](unsigned long atom) { return atom == vert || atom == horz; });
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

// The program's full path from $PATH, empty when it is not there.
std::string ProgramOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    for (std::string dirs = path ? path : "/usr/bin"; !dirs.empty();) {
        const size_t colon = dirs.find(':');
        const std::string candidate = dirs.substr(0, colon) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        dirs = colon == std::string::npos ? std::string() : dirs.substr(colon + 1);
    }
    return {};
}

// ICCCM: a window manager owns the screen's WM_S<n> selection while it runs.
bool ManagerOwnsScreen(Display* d)
{
    const std::string name = "WM_S" + std::to_string(DefaultScreen(d));
    return XGetSelectionOwner(d, XInternAtom(d, name.c_str(), False)) != None;
}

// The window manager's own session: no session manager, no autostart, fonts and themes of its defaults.
constexpr const char* kWindowManager = "openbox";
constexpr int kManagerStartRounds = 100;  // of 100 ms: 10 s for the manager to take the screen
constexpr int kManagerPollMs = 100;
constexpr int kRestoreWaitRounds = 250;  // of 20 ms: 5 s for the manager to restore a maximised window, and to size it
constexpr useconds_t kRestoreWaitStepUs = 20000;

constexpr int kStillGrabMs = 50;  // between two pictures of a window waited on until it is still

// The picture of the window's area as the screen shows it (clipped to the screen), its place and size
// first, so a move counts as a change; false while the window is not shown (or gone: the X error of
// asking after it is ignored by the caller's handler).
bool GrabShown(Display* d, Window window, std::vector<char>& picture)
{
    const Window root = DefaultRootWindow(d);
    int x = 0, y = 0, width = DisplayWidth(d, DefaultScreen(d)), height = DisplayHeight(d, DefaultScreen(d));
    if (window != root) {
        XWindowAttributes attributes{};
        Window child = 0;
        if (!XGetWindowAttributes(d, window, &attributes) || attributes.map_state != IsViewable ||
            !XTranslateCoordinates(d, window, root, 0, 0, &x, &y, &child))
            return false;
        const int right = std::min(x + attributes.width, width), bottom = std::min(y + attributes.height, height);
        x = std::max(x, 0);
        y = std::max(y, 0);
        width = right - x;
        height = bottom - y;
        if (width <= 0 || height <= 0) return false;
    }
    XImage* image =
        XGetImage(d, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return false;
    const int place[4] = {x, y, width, height};
    picture.assign(reinterpret_cast<const char*>(place), reinterpret_cast<const char*>(place + 4));
    picture.insert(picture.end(), image->data, image->data + static_cast<size_t>(image->bytes_per_line) * height);
    XDestroyImage(image);
    return true;
}

}  // namespace

bool WaitUntilStill(unsigned long window, int seconds, const std::function<void()>& act, int quietMs)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return false;
    const Window target = window ? static_cast<Window>(window) : DefaultRootWindow(d.get());
    // A window that goes meanwhile is an X error, which would end the program.
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    using Clock = std::chrono::steady_clock;
    std::vector<char> before, last, now;
    bool changed = true;
    if (act) {
        changed = !GrabShown(d.get(), target, before);
        act();
    }
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    Clock::time_point since = Clock::now();
    bool still = false;
    bool shown = false;
    while (!still && Clock::now() < end) {
        const Clock::time_point at = Clock::now();
        const bool ok = GrabShown(d.get(), target, now);
        if (ok && !changed && now != before) changed = true;
        if (!ok || !shown || now != last) {
            since = at;
            last.swap(now);
            shown = ok;
        } else {
            still = changed && at - since >= std::chrono::milliseconds(quietMs);
        }
        if (!still) std::this_thread::sleep_for(std::chrono::milliseconds(kStillGrabMs));
    }
    XSync(d.get(), False);
    XSetErrorHandler(previous);
    return still;
}

bool WindowManagerRuns()
{
    DisplayPtr d(XOpenDisplay(nullptr));
    return d && ManagerOwnsScreen(d.get());
}

bool HoldWindowManager(int milliseconds)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d || !ManagerOwnsScreen(d.get())) return false;
    const Window root = DefaultRootWindow(d.get());
    std::vector<unsigned long> pid = ItemsOf(d.get(), root, "_OPENBOX_PID", XA_CARDINAL, 1);
    if (pid.empty()) {
        const std::vector<unsigned long> check = ItemsOf(d.get(), root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
        if (!check.empty()) pid = ItemsOf(d.get(), check[0], "_NET_WM_PID", XA_CARDINAL, 1);
    }
    if (pid.empty() || pid[0] == 0) return false;
    const auto manager = static_cast<pid_t>(pid[0]);
    // The one who continues it is nobody's child (started twice over) and goes on whatever becomes of the
    // caller: a manager left stopped would outlive the display.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::fork() != 0) ::_exit(0);
        ::poll(nullptr, 0, milliseconds);
        ::kill(manager, SIGCONT);
        ::_exit(0);
    }
    if (child < 0) return false;
    ::waitpid(child, nullptr, 0);
    return ::kill(manager, SIGSTOP) == 0;
}

std::string EnsureWindowManager()
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return "no X display ($DISPLAY)";
    if (ManagerOwnsScreen(d.get())) return {};
    const std::string manager = ProgramOnPath(kWindowManager);
    if (manager.empty()) return std::string(kWindowManager) + " is not installed (scripts/packages.txt)";
    // Started twice over (the grandchild is nobody's child) and in a session of its own with no descriptor
    // of ours: it lives as long as the display, not the test program, and ctest waiting for the test's
    // output never waits for it. A second program starting one at the same moment loses the selection and
    // that manager leaves by itself.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        if (::fork() != 0) ::_exit(0);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        ::execl(manager.c_str(), kWindowManager, "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (child < 0) return "could not start " + manager;
    ::waitpid(child, nullptr, 0);
    for (int i = 0; i < kManagerStartRounds; ++i) {
        if (ManagerOwnsScreen(d.get())) return {};
        ::poll(nullptr, 0, kManagerPollMs);
    }
    return manager + " did not take the screen within 10 s";
}

std::optional<unsigned long> FindTopLevel(const std::string& title)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return std::nullopt;
    const std::optional<Window> found = Find(d.get(), DefaultRootWindow(d.get()), title, 2);
    if (!found) return std::nullopt;
    return static_cast<unsigned long>(*found);
}

std::string TitleOf(unsigned long window)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    return d ? TitleOf(d.get(), window) : std::string();
}

std::vector<unsigned long> StackingOrder()
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return {};
    return ItemsOf(d.get(), DefaultRootWindow(d.get()), "_NET_CLIENT_LIST_STACKING", XA_WINDOW, 1024);
}

std::optional<unsigned long> ActiveWindow()
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return std::nullopt;
    const std::vector<unsigned long> active =
        ItemsOf(d.get(), DefaultRootWindow(d.get()), "_NET_ACTIVE_WINDOW", XA_WINDOW, 1);
    if (active.empty() || !active.front()) return std::nullopt;
    return active.front();
}

std::optional<std::pair<int, int>> SizeOf(unsigned long window)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return std::nullopt;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d.get(), window, &attributes)) return std::nullopt;
    return std::make_pair(attributes.width, attributes.height);
}

std::optional<std::pair<int, int>> FramedSizeOf(unsigned long window)
{
    std::optional<std::pair<int, int>> size = SizeOf(window);
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!size || !d) return size;
    const FrameSides sides = FrameSidesOf(d.get(), window);
    return std::make_pair(size->first + sides.left + sides.right, size->second + sides.top + sides.bottom);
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
    if (ManagerOwnsScreen(d.get())) {
        // A maximised window keeps its place under a window manager: the user restores it first.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(d.get(), "_NET_WM_STATE", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 0;  // remove
        event.xclient.data.l[1] = static_cast<long>(XInternAtom(d.get(), "_NET_WM_STATE_MAXIMIZED_VERT", False));
        event.xclient.data.l[2] = static_cast<long>(XInternAtom(d.get(), "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        event.xclient.data.l[3] = 1;  // as an application asks
        XSendEvent(d.get(), DefaultRootWindow(d.get()), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XSync(d.get(), False);
        for (int i = 0; i < kRestoreWaitRounds && IsMaximised(d.get(), window); ++i) usleep(kRestoreWaitStepUs);
    }
    // The manager may put the restored frame's extents (a maximised frame has narrower ones) on the
    // window only after its state, or after the window took the size: until the framed size is the one
    // asked, the window is sized again whenever the extents it was sized by have changed.
    FrameSides sides{};
    auto sizeBy = [&](const FrameSides& by) {
        sides = by;
        XResizeWindow(d.get(), window, static_cast<unsigned>(std::max(1, width - by.left - by.right)),
                      static_cast<unsigned>(std::max(1, height - by.top - by.bottom)));
        XSync(d.get(), False);
    };
    sizeBy(FrameSidesOf(d.get(), window));
    for (int i = 0; i < kRestoreWaitRounds; ++i) {
        const FrameSides now = FrameSidesOf(d.get(), window);
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(d.get(), window, &attributes)) break;
        if (attributes.width + now.left + now.right == width && attributes.height + now.top + now.bottom == height)
            break;
        if (now.left != sides.left || now.right != sides.right || now.top != sides.top || now.bottom != sides.bottom)
            sizeBy(now);
        usleep(kRestoreWaitStepUs);
    }
    return true;
}

bool Move(unsigned long window, int x, int y)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return false;
    XMoveWindow(d.get(), window, x, y);
    XSync(d.get(), False);
    return true;
}

bool TellFrameTopGrown(unsigned long window, int pixels)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return false;
    const Atom extents = XInternAtom(d.get(), "_NET_FRAME_EXTENTS", False);
    if (ItemsOf(d.get(), window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4).size() != 4) return false;
    const FrameSides told = FrameSidesOf(d.get(), window);
    const long sides[4] = {told.left, told.right, told.top + pixels, told.bottom};
    XChangeProperty(d.get(), window, extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(sides), 4);
    XSync(d.get(), False);
    return true;
}

bool TellRestoreBegun(unsigned long window)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d || !IsMaximised(d.get(), window)) return false;
    const Atom vert = XInternAtom(d.get(), "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horz = XInternAtom(d.get(), "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    std::vector<unsigned long> states = ItemsOf(d.get(), window, "_NET_WM_STATE", XA_ATOM, 32);
    states.erase(
        std::remove_if(states.begin(), states.end(), [&](unsigned long atom) { return atom == vert || atom == horz; }),
        states.end());
    std::vector<long> told(states.begin(), states.end());
    XChangeProperty(d.get(), window, XInternAtom(d.get(), "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(told.data()), static_cast<int>(told.size()));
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

std::vector<std::string> AtomsOf(unsigned long window, const std::string& property)
{
    std::vector<std::string> names;
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return names;
    for (unsigned long atom : ItemsOf(d.get(), window, property.c_str(), XA_ATOM, 64)) {
        char* name = XGetAtomName(d.get(), atom);
        if (!name) continue;
        names.emplace_back(name);
        XFree(name);
    }
    return names;
}

std::vector<std::string> AllowedActions(unsigned long window) { return AtomsOf(window, "_NET_WM_ALLOWED_ACTIONS"); }

std::optional<unsigned long> TransientFor(unsigned long window)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    Window owner = None;
    if (!d || !XGetTransientForHint(d.get(), window, &owner) || owner == None) return std::nullopt;
    return owner;
}

std::vector<std::pair<int, int>> IconSizesOf(unsigned long window)
{
    std::vector<std::pair<int, int>> sizes;
    DisplayPtr d(window ? XOpenDisplay(nullptr) : nullptr);
    if (!d) return sizes;
    // Two 32 x 32 and 16 x 16 pictures and their sizes are some 1300 values; the cap only bounds the read.
    constexpr long kMostValues = 1L << 20;
    const std::vector<unsigned long> items = ItemsOf(d.get(), window, "_NET_WM_ICON", XA_CARDINAL, kMostValues);
    // Each picture is its width, its height and width x height pixels.
    const unsigned long count = items.size();
    for (unsigned long i = 0; i + 2 <= count;) {
        const long width = static_cast<long>(items[i]);
        const long height = static_cast<long>(items[i + 1]);
        if (width <= 0 || height <= 0 || static_cast<unsigned long>(width * height) > count - i - 2) break;
        sizes.emplace_back(static_cast<int>(width), static_cast<int>(height));
        i += 2 + static_cast<unsigned long>(width * height);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

bool Iconify(unsigned long window)
{
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d) return false;
    const Atom wmState = XInternAtom(d.get(), "WM_STATE", False);
    const long state[2] = {IconicState, None};
    XChangeProperty(d.get(), window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XUnmapWindow(d.get(), window);
    XSync(d.get(), False);
    return true;
}

PrivateDisplay::PrivateDisplay()
{
    // The server's path is found before the fork: the child only execs.
    const std::string server = ProgramOnPath("Xvfb");
    if (server.empty()) return;
    // The server takes a free number itself and writes it once it accepts clients.
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    const std::string fd = std::to_string(ready[1]);
    const pid_t child = ::fork();
    if (child == 0) {
        ::fcntl(ready[1], F_SETFD, 0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execl(server.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    if (child < 0) {
        ::close(ready[0]);
        return;
    }
    pid_ = child;
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    for (int i = 0; i < 100 && number.find('\n') == std::string::npos; ++i) {
        if (::poll(&wait, 1, 100) <= 0) continue;
        char buffer[16];
        const ssize_t n = ::read(ready[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
    }
    ::close(ready[0]);
    if (number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
}

void PrivateDisplay::Use()
{
    if (!Ok() || used_) return;
    if (const char* now = std::getenv("DISPLAY")) {
        previous_ = now;
        hadPrevious_ = true;
    }
    ::setenv("DISPLAY", name_.c_str(), 1);
    used_ = true;
}

PrivateDisplay::~PrivateDisplay()
{
    if (used_) {
        if (hadPrevious_) ::setenv("DISPLAY", previous_.c_str(), 1);
        else ::unsetenv("DISPLAY");
    }
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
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
