// The screen's pixels read from the X server. The toolkit's screen DC under GTK 3 gives the picture
// of its first use in every later one; XGetImage reads what the screen shows now. The X library is
// the one the toolkit loaded (looked up by name, not linked).
#include "ScreenGrab.h"
#include "ToolkitCall.h"

#include <unistd.h>

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace uikit {

namespace {

int ShiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

unsigned char Channel(unsigned long pixel, unsigned long mask)
{
    if (!mask) return 0;
    const unsigned long value = (pixel & mask) >> ShiftOf(mask);
    const unsigned long top = mask >> ShiftOf(mask);
    return static_cast<unsigned char>(value * 255 / top);
}

}  // namespace

bool GrabScreenRgb(void* x11Display, int x, int y, int width, int height, std::vector<unsigned char>& rgb)
{
    using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
    using RootOf = ::Window (*)(Display*);
    using Extent = int (*)(Display*, int);
    using ScreenOf = int (*)(Display*);
    static auto getImage = ToolkitCall<GetImage>("XGetImage");
    static auto root = ToolkitCall<RootOf>("XDefaultRootWindow");
    static auto screen = ToolkitCall<ScreenOf>("XDefaultScreen");
    static auto screenWidth = ToolkitCall<Extent>("XDisplayWidth");
    static auto screenHeight = ToolkitCall<Extent>("XDisplayHeight");
    auto* display = static_cast<Display*>(x11Display);
    if (!display || !getImage || !root || !screen || !screenWidth || !screenHeight) return false;
    // An area past the screen's edge is an X error, which ends the program: refused here.
    const int number = screen(display);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > screenWidth(display, number) ||
        y + height > screenHeight(display, number))
        return false;
    XImage* image = getImage(display, root(display), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                             AllPlanes, ZPixmap);
    if (!image) return false;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    unsigned char* out = rgb.data();
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            *out++ = Channel(pixel, image->red_mask);
            *out++ = Channel(pixel, image->green_mask);
            *out++ = Channel(pixel, image->blue_mask);
        }
    XDestroyImage(image);
    return true;
}

bool MovePointer(void* x11Display, int x, int y)
{
    // The test extension's motion, as the toolkit's simulator makes it (libXtst, loaded by the toolkit).
    using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
    using Flush = int (*)(Display*);
    static auto fakeMotion = ToolkitCall<FakeMotion>("XTestFakeMotionEvent");
    static auto flush = ToolkitCall<Flush>("XFlush");
    auto* display = static_cast<Display*>(x11Display);
    if (!display || !fakeMotion || !flush) return false;
    fakeMotion(display, -1, x, y, CurrentTime);
    flush(display);
    return true;
}

namespace {

// The first `count` longs of the window's CARDINAL or WINDOW property, false when it has fewer.
bool LongsOf(Display* display, ::Window window, const char* name, Atom type, long* values, int count)
{
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    static auto internAtom = ToolkitCall<InternAtom>("XInternAtom");
    static auto getProperty = ToolkitCall<GetProperty>("XGetWindowProperty");
    static auto xfree = ToolkitCall<Free>("XFree");
    if (!internAtom || !getProperty || !xfree) return false;
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (getProperty(display, window, internAtom(display, name, False), 0, count, False, type, &actual, &format, &items,
                    &after, &data) != Success ||
        !data)
        return false;
    const bool whole = format == 32 && items >= static_cast<unsigned long>(count);
    // Format 32 comes as longs, whatever their width.
    if (whole)
        for (int i = 0; i < count; ++i) values[i] = reinterpret_cast<long*>(data)[i];
    xfree(data);
    return whole;
}

// The frame (the window manager's frame included) of a viewable top-level window, false otherwise.
bool FrameOf(Display* display, ::Window window, int& x, int& y, int& width, int& height)
{
    using RootOf = ::Window (*)(Display*);
    using Attributes = int (*)(Display*, ::Window, XWindowAttributes*);
    using Translate = int (*)(Display*, ::Window, ::Window, int, int, int*, int*, ::Window*);
    static auto root = ToolkitCall<RootOf>("XDefaultRootWindow");
    static auto attributes = ToolkitCall<Attributes>("XGetWindowAttributes");
    static auto translate = ToolkitCall<Translate>("XTranslateCoordinates");
    if (!root || !attributes || !translate) return false;
    XWindowAttributes seen{};
    ::Window child = 0;
    if (!attributes(display, window, &seen) || seen.map_state != IsViewable ||
        !translate(display, window, root(display), 0, 0, &x, &y, &child))
        return false;
    // The frame round it: left, right, top, bottom.
    long frame[4] = {0, 0, 0, 0};
    LongsOf(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, frame, 4);
    x -= static_cast<int>(frame[0]);
    y -= static_cast<int>(frame[2]);
    width = seen.width + static_cast<int>(frame[0] + frame[1]);
    height = seen.height + static_cast<int>(frame[2] + frame[3]);
    return true;
}

bool ActiveFrameOf(Display* display, int& x, int& y, int& width, int& height)
{
    using RootOf = ::Window (*)(Display*);
    using Attributes = int (*)(Display*, ::Window, XWindowAttributes*);
    static auto root = ToolkitCall<RootOf>("XDefaultRootWindow");
    static auto attributes = ToolkitCall<Attributes>("XGetWindowAttributes");
    if (!root || !attributes) return false;
    long active = 0, pid = 0;
    if (!LongsOf(display, root(display), "_NET_ACTIVE_WINDOW", XA_WINDOW, &active, 1) || !active) return false;
    auto window = static_cast<::Window>(active);
    if (LongsOf(display, window, "_NET_WM_PID", XA_CARDINAL, &pid, 1) && pid == ::getpid()) return false;
    if (!FrameOf(display, window, x, y, width, height)) return false;
    // A box the user answers in (a question over the project desk) stands for the window it belongs to:
    // the frame grows over the windows it is transient for, up to the program's main window, which
    // covers most of the screen and so is no window to stand clear of.
    XWindowAttributes screen{};
    if (!attributes(display, root(display), &screen)) return true;
    for (int depth = 0; depth < 8; ++depth) {
        long owner = 0;
        if (!LongsOf(display, window, "WM_TRANSIENT_FOR", XA_WINDOW, &owner, 1) || !owner) break;
        int ox = 0, oy = 0, ow = 0, oh = 0;
        if (!FrameOf(display, static_cast<::Window>(owner), ox, oy, ow, oh)) break;
        if (ow * 10 >= screen.width * 9 && oh * 10 >= screen.height * 8) break;
        const int right = std::max(x + width, ox + ow), bottom = std::max(y + height, oy + oh);
        x = std::min(x, ox);
        y = std::min(y, oy);
        width = right - x;
        height = bottom - y;
        window = static_cast<::Window>(owner);
    }
    return true;
}

}  // namespace

bool ActiveFrameOfAnotherProgram(void* x11Display, int& x, int& y, int& width, int& height)
{
    // The window may go while it is asked about (another program's): the X error that makes is trapped,
    // where the toolkit's handler would end this program.
    using TrapPush = void (*)();
    using TrapPop = int (*)();
    using Sync = int (*)(Display*, Bool);
    static auto trapPush = ToolkitCall<TrapPush>("gdk_error_trap_push");
    static auto trapPop = ToolkitCall<TrapPop>("gdk_error_trap_pop");
    static auto sync = ToolkitCall<Sync>("XSync");
    auto* display = static_cast<Display*>(x11Display);
    if (!display || !trapPush || !trapPop || !sync) return false;
    trapPush();
    const bool found = ActiveFrameOf(display, x, y, width, height);
    sync(display, False);
    return trapPop() == 0 && found;
}

}  // namespace uikit
