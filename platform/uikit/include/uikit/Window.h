#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/ImageList.h"
#include "uikit/Layout.h"
#include "uikit/Types.h"

class wxWindow;

namespace os::bus {
class BusWindow;
}

namespace uikit {

// Base of every window of the kit. The state (id, text, enabled, visible, children, handlers) is
// plain C++ that code and tests read and drive; a wx peer exists only while the window is on
// screen, and it shows that state and reports input back into it.
class KVX_API Window {
public:
    explicit Window(int id = 0);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Makes this a child of parent; when the parent is on screen the child's peer is made too.
    void Create(Window* parent);

    int GetDlgCtrlID() const { return m_id; }
    void SetDlgCtrlID(int id) { m_id = id; }
    CString GetWindowText() const { return m_text; }
    void SetWindowText(const CString& text);
    bool IsWindowEnabled() const { return m_enabled; }
    void EnableWindow(bool enable = true);
    bool IsWindowVisible() const { return m_visible; }
    void ShowWindow(bool show);
    // The window's opacity, 0 (transparent) to 255 (opaque): plain state, applied to a top-level
    // window on screen where the window system can (a compositor); headless it is only kept.
    void SetAlpha(int alpha);
    int GetAlpha() const { return m_alpha; }
    // Minimised (iconified) top-level windows; the state is plain, a window manager may ignore the
    // request on screen.
    bool IsIconic() const { return m_iconic; }
    // The user's minimise (the design's WM_SYSCOMMAND SC_MINIMIZE; on screen the title bar's button
    // reaches it too): the minimise hook runs first; when it answers true it has put the window away
    // itself (hidden it into the tray), otherwise the window is iconified.
    void Minimize();
    // A hook that answers false when no tray can take the window (TrayIcon::IsAvailable), so the
    // window iconifies and can come back.
    void SetMinimizeHook(std::function<bool()> hook) { m_minimizeHook = std::move(hook); }
    // Shown, restored when minimised and raised to the front (the design's ShowWindow(SW_SHOW) and
    // SetForegroundWindow). On the bus, other programs ask for it with os::bus::ShowAndActivate,
    // also while the window is hidden.
    virtual void ShowAndActivate();
    // Shown without taking the activation from the window that has it (the design's
    // SW_SHOWNOACTIVATE): a top-level window on screen is mapped without the focus; headless only the
    // state changes. IsShownWithoutActivating tells how the window was last shown.
    void ShowWithoutActivating();
    bool IsShownWithoutActivating() const { return m_visible && m_noActivate; }

    // Placement in pixels: a top-level window in screen coordinates, a child in its parent's client
    // coordinates. GetWindowRect gives the screen rectangle while the window is on screen, otherwise
    // the rectangle it was last moved to.
    Rect GetWindowRect() const;
    // A screen point in the window's client coordinates (its client area's corner is 0,0: inside any
    // frame or border the window system draws). Without a window on screen the client area is taken
    // to begin at the window's rectangle.
    Point ScreenToClient(Point screen) const;
    void MoveWindow(const Rect& rect, bool repaint = true);
    // A top-level window's icons, the design's SetIcon: the small one in the title bar, the big one where
    // the desktop switches windows; kept until the window is on screen. An empty picture takes it away.
    void SetIcon(const Picture& icon, bool big);
    const Picture& GetIcon(bool big) const { return big ? m_bigIcon : m_smallIcon; }
    // Paints what is invalid now instead of at the next idle time.
    void UpdateWindow();
    // Invalidates the whole window and paints it now (nothing to do headless).
    void RedrawWindow();
    // The colours the window paints its text and background with (the design's answer to the
    // colour request of a dialog and its controls); unset windows keep the theme's.
    void SetColours(Colour text, Colour background);

    // The window's font: a design face (mapped through PaintKit's font table), the character height
    // in pixels, the weight (700 and up draw bold) and italic; the design's character set is
    // accepted and ignored. Windows that set none use the kit's face at 12 pixels.
    void SetFont(const CString& face, int pixelHeight, int weight = 400, bool italic = false, int charSet = 0);
    const WindowFont& GetFont() const { return m_font; }
    // Text measured in the window's font by PaintKit's measurer, unhinted, so the figures are the
    // same with and without a display. GetAverageCharWidth is the mean width of the Latin letters.
    Size GetTextExtent(const CString& text) const;
    int GetAverageCharWidth() const;

    // The keyboard focus; GetFocus is the window that last took it (null when it is gone).
    void SetFocus();
    static Window* GetFocus();

    Window* GetParent() const { return m_parent; }
    // Children in their stacking order: each stands above those before it (made later, or brought to
    // the top).
    const std::vector<Window*>& GetChildren() const { return m_children; }
    // Puts the window above its siblings, without moving, sizing or activating it.
    void BringToTop();
    // First descendant with the id, depth first; null when none.
    Window* GetDlgItem(int id) const;

    // The design's window messages within one process. Send runs the handler now; Post queues
    // it for the UI thread (dropped when the window is gone by then). No handler gives 0.
    using MessageHandler = std::function<intptr_t(uintptr_t wParam, intptr_t lParam)>;
    void SetMessageHandler(unsigned message, MessageHandler handler);
    intptr_t SendMessage(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);
    void PostMessage(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);

    // Makes the window findable by its text on the message bus, so other programs can send it
    // WM_COPYDATA (os/MessageBus.h): the handler of os::WM_COPYDATA gets lParam = the address of
    // the COPYDATASTRUCT, valid only during the call, and its result is the reply. With a UI the
    // handler runs on the UI thread; without one, on the bus thread. The text and the visibility
    // the bus sees follow SetWindowText and ShowWindow; hidden windows get nothing but the
    // show-and-activate request, which runs ShowAndActivate there. Call on the UI thread. False
    // when the bus cannot be reached.
    bool JoinMessageBus();
    void LeaveMessageBus();

    // Commands (clicks, menu choices) go to the window's handlers for the id, then to its parent.
    void SetCommandHandler(int firstId, int lastId, std::function<void(int id)> handler);
    void SetCommandHandler(int id, std::function<void(int id)> handler)
    {
        SetCommandHandler(id, id, std::move(handler));
    }
    // True when some window handled the command.
    virtual bool OnCommand(int id);

    // Timers: on screen they tick by themselves; FireTimer runs one tick (tests, headless).
    void SetTimer(unsigned id, unsigned elapseMs, std::function<void()> onTick);
    void KillTimer(unsigned id);
    bool HasTimer(unsigned id) const;
    unsigned GetTimerInterval(unsigned id) const;
    void FireTimer(unsigned id);

    // Lays the children out by the line on screen, from their contents (uikit/Layout.h): the window's
    // least size is the line's, and a dialog takes its size from it. Headless the line is only kept.
    void SetLayout(Line line);
    const Line* GetLayout() const { return m_line.get(); }
    // After controls of the line were shown or hidden: laid out again at the window's size (a dialog that
    // should take the size they now need calls FitToContents instead).
    void LayOutAgain();

    // The peer, null while the window is not on screen.
    wxWindow* GetPeer() const { return m_peer; }
    // The kit window whose peer this is, null for a toolkit window no kit window made.
    static Window* FromPeer(const wxWindow* peer);

protected:
    // Makes the peer under the parent's peer and returns it (null: the window draws nothing).
    virtual wxWindow* BuildPeer(wxWindow* parentPeer);
    // Shows the plain state in the peer; called after a state change while on screen.
    virtual void SyncPeer();
    // A child is about to go (its peer still exists): windows that place children forget it.
    virtual void OnChildDestroyed(Window* child) { (void)child; }
    // Gives the peer the placement and colours set while it did not exist.
    void ApplyLook();
    // Gives a top-level peer the icons set by SetIcon.
    void ApplyIcons();
    // Gives the peer the font set by SetFont (nothing while none was set).
    void ApplyFont();
    // Builds the peer of this window (when its parent is on screen) and of its children.
    void Realize(wxWindow* parentPeer);
    void AttachPeer(wxWindow* peer);
    // Gives the peer the sizer of the layout set by SetLayout (a child window; top-level windows lay
    // themselves out).
    void ApplyLayout();
    // SetLayout gave a window on screen a new line: a child lays itself out by it.
    virtual void OnLayoutSet();
    void DetachPeer();

    int m_id;
    CString m_text;
    bool m_enabled = true;
    bool m_visible = true;
    int m_alpha = 255;
    bool m_iconic = false;
    bool m_noActivate = false;
    Rect m_rect;
    bool m_placed = false;
    Colour m_textColour = 0;
    Colour m_backColour = 0;
    bool m_coloured = false;
    WindowFont m_font;
    bool m_fontSet = false;
    Picture m_bigIcon;
    Picture m_smallIcon;
    std::shared_ptr<const Line> m_line;

private:
    friend class WindowAccess;
    struct Timer;
    Window* m_parent = nullptr;
    std::vector<Window*> m_children;
    wxWindow* m_peer = nullptr;
    std::map<unsigned, MessageHandler> m_messageHandlers;
    struct CommandRange {
        int first;
        int last;
        std::function<void(int)> handler;
    };
    std::vector<CommandRange> m_commandHandlers;
    std::map<unsigned, std::unique_ptr<Timer>> m_timers;
    std::shared_ptr<Window*> m_self;  // lets posted messages find out the window is gone
    std::unique_ptr<os::bus::BusWindow> m_bus;
    std::function<bool()> m_minimizeHook;
    bool m_iconifying = false;  // our own iconify request is under way on screen
};

}  // namespace uikit
