#pragma once

#include <cstdint>
#include <memory>

#include "os/Export.h"
#include "uikit/Types.h"
#include "uikit/Window.h"

// The user's mouse and keys as window messages: the hook chain a window's messages pass through,
// mouse capture, the drag rectangle of a drag and the window's cursor. Plain state without a
// display; on screen the peer's input is delivered through the chain.
namespace uikit {

// Mouse and key messages (a hooked window on screen gets them from its peer).
constexpr unsigned WM_SETCURSOR = 0x0020;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_MBUTTONUP = 0x0208;
constexpr unsigned WM_MBUTTONDBLCLK = 0x0209;
constexpr unsigned WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_MOUSEHOVER = 0x02A1;
constexpr unsigned WM_MOUSELEAVE = 0x02A3;
// Keys and buttons held with a mouse message (its wParam).
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;

// A mouse message's lParam: the client point, x in the low word and y in the high word, signed.
constexpr std::intptr_t MakePointParam(Point p)
{
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(p.x) & 0xFFFF) |
                                      ((static_cast<std::uint32_t>(p.y) & 0xFFFF) << 16));
}
constexpr Point PointOfParam(std::intptr_t lParam)
{
    return Point{static_cast<std::int16_t>(lParam & 0xFFFF), static_cast<std::int16_t>((lParam >> 16) & 0xFFFF)};
}

// One hook in a window's message chain. Every message the window gets (SendMessage, and on screen
// the user's mouse and keys on the window itself) meets the newest hook first; a hook passes it on
// with WindowHook::HandleMessage, down to the window's own handling at the end of the chain (its
// message handler, and on screen the toolkit's). A hook that answers without passing it on
// swallows it. Destroying a window unhooks its hooks; destroying a hook unhooks it.
class KVX_API WindowHook {
public:
    WindowHook() = default;
    virtual ~WindowHook();
    WindowHook(const WindowHook&) = delete;
    WindowHook& operator=(const WindowHook&) = delete;

    // Becomes the first hook of the window's chain (null: leaves the chain it is in).
    void Hook(Window* window);
    void Unhook();
    Window* GetHookedWindow() const { return m_window; }
    bool IsHooked() const { return m_window != nullptr; }

    // By default the message goes on down the chain.
    virtual std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

private:
    friend struct HookChains;
    Window* m_window = nullptr;
    WindowHook* m_next = nullptr;
};

// The number of hooks on the window (0: none; the window's own handling alone).
KVX_API int CountWindowHooks(const Window& window);
// Delivers a message of the user's input to the window as the kit does on screen: through its hook
// chain; true when the message reached the window's own handling (no hook swallowed it).
KVX_API bool DeliverInput(Window& window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

// Mouse capture: while a window holds it, every mouse message of the program goes to it (on screen
// the toolkit's pointer grab). SetCapture answers the window that held it before.
KVX_API Window* SetCapture(Window& window);
KVX_API void ReleaseCapture();
KVX_API Window* GetCapture();

// The feedback of a drag (the design's drag rectangle drawn inverted on the parent's whole-window
// device context): a solid grey block over a window, at a rectangle of that window's client
// coordinates. Showing it again moves it (the former place is erased). Plain state headless; on
// screen a borderless pop-up above the window.
class KVX_API DragRectangle {
public:
    DragRectangle() = default;
    ~DragRectangle();
    DragRectangle(const DragRectangle&) = delete;
    DragRectangle& operator=(const DragRectangle&) = delete;

    void Show(Window& over, const Rect& rect);
    void Hide();
    bool IsShown() const { return m_shown; }
    const Rect& GetRect() const { return m_rect; }

private:
    Rect m_rect;
    bool m_shown = false;
    std::shared_ptr<wxWindow*> m_popup;  // emptied when the toolkit destroys it with its parent
};

// The cursor a window shows while the pointer is over it. The split cursors are the design's
// split-bar cursors (30980 for a bar that moves left and right, 30981 for one that moves up and
// down).
enum class Cursor { Arrow = 0, Hand = 32649, SplitHorizontal = 30980, SplitVertical = 30981 };
KVX_API void SetWindowCursor(Window& window, Cursor cursor);
KVX_API Cursor GetWindowCursor(const Window& window);

}  // namespace uikit
