// The screen's pixels read from the X server. The toolkit's screen DC under GTK 3 gives the picture
// of its first use in every later one; XGetImage reads what the screen shows now. The X library is
// the one the toolkit loaded (looked up by name, not linked).
#include "ScreenGrab.h"
#include "ToolkitCall.h"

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

}  // namespace uikit
