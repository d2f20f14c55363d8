#include "uikit/WindowInput.h"

#include <algorithm>
#include <unordered_map>

#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/popupwin.h>
#include <wx/window.h>

#include "UiState.h"
#include "WindowHooks.h"

namespace uikit {

// The end of a chain: the window's own message handler.
class WindowAccess {
public:
    static std::weak_ptr<Window*> Alive(Window& window) { return window.m_self; }
    static std::intptr_t OwnHandling(Window& window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
    {
        auto it = window.m_messageHandlers.find(message);
        if (it == window.m_messageHandlers.end() || !it->second) return 0;
        return it->second(wParam, lParam);
    }
};

// The process-wide map from a window to its first hook (and what the kit keeps with it), touched on
// the UI thread only.
struct HookChains {
    struct Record {
        WindowHook* first = nullptr;
        wxWindow* boundPeer = nullptr;  // the peer whose input goes through the chain
        Cursor cursor = Cursor::Arrow;
        bool hasCursor = false;
    };
    static std::unordered_map<const Window*, Record>& Map()
    {
        static auto* map = new std::unordered_map<const Window*, Record>();  // outlives every window
        return *map;
    }
    static Record* Find(const Window* window)
    {
        auto& map = Map();
        auto it = map.find(window);
        return it == map.end() ? nullptr : &it->second;
    }
    static void Tidy(const Window* window)
    {
        Record* r = Find(window);
        if (r && !r->first && !r->boundPeer && !r->hasCursor) Map().erase(window);
    }
    static void Detach(WindowHook* hook)
    {
        hook->m_window = nullptr;
        hook->m_next = nullptr;
    }
    static WindowHook* Next(WindowHook* hook) { return hook->m_next; }
};

namespace {

// The message being handled through a chain on this thread: the chain's end marks it as reached.
struct CurrentMessage {
    const Window* window = nullptr;
    unsigned message = 0;
    bool* reached = nullptr;
};
thread_local CurrentMessage g_currentMessage;

Window* g_captureWindow = nullptr;

unsigned VirtualKeyOf(const wxKeyEvent& e)
{
    const int code = e.GetKeyCode();
    switch (code) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return VK_RETURN;
    case WXK_ESCAPE: return VK_ESCAPE;
    case WXK_BACK: return VK_BACK;
    case WXK_TAB: return 0x09;
    case WXK_SPACE: return 0x20;
    case WXK_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN: return VK_NEXT;
    case WXK_END: return VK_END;
    case WXK_HOME: return VK_HOME;
    case WXK_LEFT: return 0x25;
    case WXK_UP: return VK_UP;
    case WXK_RIGHT: return 0x27;
    case WXK_DOWN: return VK_DOWN;
    case WXK_INSERT: return 0x2D;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return VK_DELETE;
    case WXK_SHIFT: return 0x10;
    case WXK_CONTROL: return 0x11;
    case WXK_ALT: return 0x12;
    default: break;
    }
    if (code >= WXK_F1 && code <= WXK_F12) return VK_F1 + static_cast<unsigned>(code - WXK_F1);
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return static_cast<unsigned>(code);
    if (code >= 'a' && code <= 'z') return static_cast<unsigned>(code - 'a' + 'A');
    return 0;
}

unsigned MouseKeys(const wxMouseState& e)
{
    return (e.LeftIsDown() ? MK_LBUTTON : 0) | (e.RightIsDown() ? MK_RBUTTON : 0) |
           (e.MiddleIsDown() ? MK_MBUTTON : 0) | (e.ShiftDown() ? MK_SHIFT : 0) | (e.ControlDown() ? MK_CONTROL : 0);
}

unsigned MouseMessageOf(const wxMouseEvent& e)
{
    const wxEventType t = e.GetEventType();
    if (t == wxEVT_MOTION) return WM_MOUSEMOVE;
    if (t == wxEVT_LEFT_DOWN) return WM_LBUTTONDOWN;
    if (t == wxEVT_LEFT_UP) return WM_LBUTTONUP;
    if (t == wxEVT_LEFT_DCLICK) return WM_LBUTTONDBLCLK;
    if (t == wxEVT_RIGHT_DOWN) return WM_RBUTTONDOWN;
    if (t == wxEVT_RIGHT_UP) return WM_RBUTTONUP;
    if (t == wxEVT_RIGHT_DCLICK) return WM_RBUTTONDBLCLK;
    if (t == wxEVT_MIDDLE_DOWN) return WM_MBUTTONDOWN;
    if (t == wxEVT_MIDDLE_UP) return WM_MBUTTONUP;
    if (t == wxEVT_MIDDLE_DCLICK) return WM_MBUTTONDBLCLK;
    if (t == wxEVT_MOUSEWHEEL) return WM_MOUSEWHEEL;
    if (t == wxEVT_LEAVE_WINDOW) return WM_MOUSELEAVE;
    return 0;
}

// The peer's input through the window's chain; what reaches the chain's end goes on to the toolkit.
void BindInput(Window* window, wxWindow* peer)
{
    HookChains::Record* record = HookChains::Find(window);
    if (!record || record->boundPeer == peer) return;
    record->boundPeer = peer;
    auto live = [window, peer] {
        HookChains::Record* r = HookChains::Find(window);
        return r && r->boundPeer == peer && r->first;
    };
    auto onMouse = [window, peer, live](wxMouseEvent& e) {
        const unsigned message = MouseMessageOf(e);
        if (!message || !live()) {
            e.Skip();
            return;
        }
        std::uintptr_t wParam = MouseKeys(e);
        std::intptr_t lParam = MakePointParam(Point{e.GetX(), e.GetY()});
        if (message == WM_MOUSEWHEEL) {
            const int delta = e.GetWheelDelta() ? e.GetWheelRotation() * 120 / e.GetWheelDelta() : 0;
            wParam |= static_cast<std::uintptr_t>(static_cast<std::uint16_t>(delta)) << 16;
            const wxPoint s = peer->ClientToScreen(e.GetPosition());
            lParam = MakePointParam(Point{s.x, s.y});
        } else if (message == WM_MOUSELEAVE) {
            wParam = 0;
            lParam = 0;
        }
        bool reached = false;
        hooks::Dispatch(window, message, wParam, lParam, &reached);
        if (reached) e.Skip();
    };
    for (const wxEventTypeTag<wxMouseEvent>& t :
         {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
          wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_MOUSEWHEEL,
          wxEVT_LEAVE_WINDOW})
        peer->Bind(t, onMouse);
    auto onKey = [window, live](wxKeyEvent& e) {
        const unsigned vk = VirtualKeyOf(e);
        if (!vk || !live()) {
            e.Skip();
            return;
        }
        bool reached = false;
        hooks::Dispatch(window, e.GetEventType() == wxEVT_KEY_DOWN ? WM_KEYDOWN : WM_KEYUP, vk, 1, &reached);
        if (reached) e.Skip();
    };
    peer->Bind(wxEVT_KEY_DOWN, onKey);
    peer->Bind(wxEVT_KEY_UP, onKey);
}

wxStockCursor StockCursorOf(Cursor cursor)
{
    switch (cursor) {
    case Cursor::Hand: return wxCURSOR_HAND;
    case Cursor::SplitHorizontal: return wxCURSOR_SIZEWE;
    case Cursor::SplitVertical: return wxCURSOR_SIZENS;
    default: return wxCURSOR_ARROW;
    }
}

void OnCaptureLost(wxMouseCaptureLostEvent&) { g_captureWindow = nullptr; }

}  // namespace

// ---- the chains ----

namespace hooks {

unsigned VirtualKeyOf(const wxKeyEvent& e) { return uikit::VirtualKeyOf(e); }

bool HasHooks(const Window* window)
{
    if (HookChains::Map().empty()) return false;
    const HookChains::Record* r = HookChains::Find(window);
    return r && r->first;
}

std::intptr_t Dispatch(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam, bool* reachedOwn)
{
    const CurrentMessage saved = g_currentMessage;
    g_currentMessage = CurrentMessage{window, message, reachedOwn};
    const HookChains::Record* r = HookChains::Find(window);
    std::intptr_t result = 0;
    if (r && r->first) {
        result = r->first->HandleMessage(message, wParam, lParam);
    } else {
        if (reachedOwn) *reachedOwn = true;
        result = WindowAccess::OwnHandling(*window, message, wParam, lParam);
    }
    g_currentMessage = saved;
    return result;
}

void WindowGone(Window* window)
{
    if (g_captureWindow == window) g_captureWindow = nullptr;
    ForgetButtonLook(window);
    HookChains::Record* r = HookChains::Find(window);
    if (!r) return;
    for (WindowHook* h = r->first; h;) {
        WindowHook* next = HookChains::Next(h);
        HookChains::Detach(h);
        h = next;
    }
    HookChains::Map().erase(window);
}

std::weak_ptr<Window*> AliveToken(Window& window) { return WindowAccess::Alive(window); }

void PeerAttached(Window* window, wxWindow* peer)
{
    HookChains::Record* r = HookChains::Find(window);
    if (!r) return;
    if (r->first) BindInput(window, peer);
    if (r->hasCursor) peer->SetCursor(wxCursor(StockCursorOf(r->cursor)));
}

}  // namespace hooks

WindowHook::~WindowHook() { Unhook(); }

void WindowHook::Hook(Window* window)
{
    Unhook();
    if (!window) return;
    HookChains::Record& r = HookChains::Map()[window];
    m_next = r.first;
    r.first = this;
    m_window = window;
    if (window->GetPeer()) BindInput(window, window->GetPeer());
}

void WindowHook::Unhook()
{
    if (!m_window) return;
    const Window* window = m_window;
    if (HookChains::Record* r = HookChains::Find(window)) {
        WindowHook** link = &r->first;
        while (*link && *link != this) link = &(*link)->m_next;
        if (*link) *link = m_next;
    }
    HookChains::Detach(this);
    HookChains::Tidy(window);
}

std::intptr_t WindowHook::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (m_next) return m_next->HandleMessage(message, wParam, lParam);
    if (!m_window) return 0;
    if (g_currentMessage.window == m_window && g_currentMessage.message == message && g_currentMessage.reached)
        *g_currentMessage.reached = true;
    return WindowAccess::OwnHandling(*m_window, message, wParam, lParam);
}

int CountWindowHooks(const Window& window)
{
    const HookChains::Record* r = HookChains::Find(&window);
    int n = 0;
    for (WindowHook* h = r ? r->first : nullptr; h; h = HookChains::Next(h)) ++n;
    return n;
}

bool DeliverInput(Window& window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    bool reached = false;
    hooks::Dispatch(&window, message, wParam, lParam, &reached);
    return reached;
}

// ---- capture ----

Window* SetCapture(Window& window)
{
    Window* before = g_captureWindow;
    if (before && before != &window) ReleaseCapture();
    g_captureWindow = &window;
    if (wxWindow* peer = window.GetPeer(); peer && !peer->HasCapture()) {
        peer->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &OnCaptureLost);
        peer->Bind(wxEVT_MOUSE_CAPTURE_LOST, &OnCaptureLost);
        peer->CaptureMouse();
    }
    return before;
}

void ReleaseCapture()
{
    Window* window = g_captureWindow;
    g_captureWindow = nullptr;
    wxWindow* peer = window ? window->GetPeer() : nullptr;
    if (!peer) return;
    peer->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &OnCaptureLost);
    if (peer->HasCapture()) peer->ReleaseMouse();
}

Window* GetCapture() { return g_captureWindow; }

// ---- drag rectangle ----

DragRectangle::~DragRectangle() { Hide(); }

void DragRectangle::Show(Window& over, const Rect& rect)
{
    m_rect = rect;
    m_shown = true;
    wxWindow* peer = over.GetPeer();
    if (!peer || !State().hasUi) return;
    wxWindow* popup = m_popup ? *m_popup : nullptr;
    if (popup && popup->GetParent() != peer) {
        Hide();
        m_shown = true;
        popup = nullptr;
    }
    if (!popup) {
        popup = new wxPopupWindow(peer, wxBORDER_NONE);
        popup->SetBackgroundColour(wxColour(128, 128, 128));
        m_popup = std::make_shared<wxWindow*>(popup);
        popup->Bind(wxEVT_DESTROY, [token = m_popup, popup](wxWindowDestroyEvent& e) {
            e.Skip();
            if (e.GetEventObject() == popup) *token = nullptr;
        });
    }
    const wxPoint at = peer->ClientToScreen(wxPoint(rect.left, rect.top));
    popup->SetSize(at.x, at.y, std::max(1, rect.Width()), std::max(1, rect.Height()));
    popup->Show();
    popup->Refresh();
    popup->Update();
}

void DragRectangle::Hide()
{
    m_shown = false;
    if (m_popup && *m_popup) (*m_popup)->Destroy();
    m_popup.reset();
}

// ---- cursors ----

void SetWindowCursor(Window& window, Cursor cursor)
{
    HookChains::Record& r = HookChains::Map()[&window];
    r.cursor = cursor;
    r.hasCursor = cursor != Cursor::Arrow;
    if (wxWindow* peer = window.GetPeer()) peer->SetCursor(wxCursor(StockCursorOf(cursor)));
    HookChains::Tidy(&window);
}

Cursor GetWindowCursor(const Window& window)
{
    const HookChains::Record* r = HookChains::Find(&window);
    return r && r->hasCursor ? r->cursor : Cursor::Arrow;
}

}  // namespace uikit
