#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "uikit/Menu.h"
#include "uikit/Window.h"

namespace uikit {

class ItemPainter;

enum class DockSide { Top, Left, Right, Bottom };

// A command's state as the frame answers it for a toolbar button (the design's CCmdUI).
struct CmdUI {
    int id = 0;
    bool enabled = true;
    bool checked = false;
};

// A plain panel that holds child windows stacked top to bottom (the design's views and panes).
// Children share the height, except rows given a fixed height (the design's static splitter rows).
class KVX_API View : public Window {
public:
    explicit View(int id = 0);
    // The child keeps this height and cannot be resized by the user; call before the view is on screen.
    void SetRowHeight(Window* child, int height);
    // The fixed height of the child's row; -1 when it shares the height.
    int GetRowHeight(const Window* child) const;
    // Children placed by code instead of stacked in rows: the handler runs with the client size on
    // every size change on screen (and whenever PlaceChildren is called, headless too).
    void SetPlacement(std::function<void(Size client)> place) { m_place = std::move(place); }
    void PlaceChildren(Size client);
    Size GetPlacedSize() const { return m_placed; }
    // The view draws itself (its ground, at each paint on screen) through the hook instead of the
    // toolkit's plain panel ground.
    using PaintHook = std::function<void(ItemPainter& painter, const Rect& client)>;
    void SetPaintHook(PaintHook hook);
    const PaintHook& GetPaintHook() const { return m_paintHook; }

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;

private:
    std::vector<std::pair<const Window*, int>> m_rowHeights;
    std::function<void(Size)> m_place;
    PaintHook m_paintHook;
    Size m_placed{0, 0};
};

// A pane window's say in its pane menu (Frame::ShowPaneMenu): it may change the menu before it
// shows (false: no menu) and keep the frame from carrying out the chosen command (false).
class KVX_API PaneMenuOwner {
public:
    virtual ~PaneMenuOwner() = default;
    virtual bool OnBeforeShowPaneMenu(Menu& menu)
    {
        (void)menu;
        return true;
    }
    virtual bool OnAfterShowPaneMenu(int command)
    {
        (void)command;
        return true;
    }
};

// The main frame: bars across the top (ribbon, menu bar, toolbars), a view in the middle, and
// docking panes around it. The frame owns none of them.
class KVX_API Frame : public Window {
public:
    explicit Frame(const CString& title = L"");
    ~Frame() override;

    // Builds the window on screen when the kit has a UI; without one the frame stays plain state.
    bool CreateFrame(Size size);
    void AddTopBar(Window* bar) { AddBar(bar, DockSide::Top); }
    // A bar docked on a side (toolbars); bars of one side sit one beside the other in order.
    void AddBar(Window* bar, DockSide side);
    DockSide GetBarSide(Window* bar) const;
    void SetView(Window* view);
    void AddPane(Window* pane, const CString& name, const CString& caption, DockSide side, Size best = {250, 300});
    // A pane only code shows and hides (ShowWindow, RecalcLayout): no close button, no floating or
    // moving, no docking menu. Call before the frame is on screen.
    void SetPaneFixed(Window* pane, bool fixed = true);
    // The small picture before a pane's caption; an empty picture takes it away. Null for no pane.
    void SetPaneIcon(Window* pane, const Picture& icon);
    const Picture* GetPaneIcon(const Window* pane) const;
    bool IsPaneFixed(const Window* pane) const;
    // What the user's click on a pane's close box does (on screen the box's own click): the pane is
    // hidden (its window's ShowWindow(false)) and the layout handler runs. ShowWindow(true) and
    // RecalcLayout bring it back.
    void ClosePane(Window* pane);
    // On screen: where the pane's close box is (screen pixels); empty without one.
    Rect GetPaneCloseBoxRect(Window* pane) const;
    // On screen: where the pane's caption is (screen pixels); empty when it has none on the frame.
    Rect GetPaneCaptionRect(Window* pane) const;

    // The pane menu, which a right click on a pane's caption shows: it floats the pane in a window of
    // its own (checked while it floats), docks it again (checked while docked), hides it; auto-hide
    // and tabbed document stand disabled, since the frame has neither. A fixed pane has no menu.
    static constexpr int kPaneFloat = -102;
    static constexpr int kPaneDock = -103;
    static constexpr int kPaneAutoHide = -104;
    static constexpr int kPaneHide = -105;
    static constexpr int kPaneTabbedDocument = -106;
    Menu MakePaneMenu(const Window* pane) const;
    // Shows the pane's menu at the screen point (the pane's PaneMenuOwner first) and carries out the
    // command chosen; the command, 0 when none was (or no menu shown).
    int ShowPaneMenu(Window* pane, Point screen);
    void RunPaneCommand(Window* pane, int command);
    bool IsPaneFloating(const Window* pane) const;

    // The slider beside a docked pane (the sash the user drags). Code may set any width, down to
    // one pixel; a drag never makes the pane narrower than its drag limit.
    void SetPaneWidth(Window* pane, int width);
    int GetPaneWidth(Window* pane) const;
    void SetPaneDragLimit(Window* pane, int minWidth);
    int GetPaneDragLimit(Window* pane) const;
    // What the user's drag of the slider to a pane width does: false, and no change, below the limit.
    bool DragPaneSlider(Window* pane, int width);
    // Panes docked on one side stand one above the other in a column (left and right panes): the height
    // of one moves the slider between it and its neighbour (the next shown pane of the column, the one
    // above for the last), which takes what the pane gives up or gives what it takes; the column keeps
    // its height. No change for a pane alone in its column or one that is hidden. Headless the two
    // heights change alike. GetPaneHeight is the pane window's height on screen, otherwise what code
    // set (at first its best height).
    void SetPaneHeight(Window* pane, int height);
    int GetPaneHeight(Window* pane) const;
    // The slider's rectangle in the frame's client coordinates (right of a left pane, full height).
    Rect GetSliderRect(Window* pane) const;
    int GetSliderWidth() const { return m_sliderWidth; }
    void SetSliderWidth(int width) { m_sliderWidth = width; }
    // Runs after the frame or its panes were laid out again on screen (a size change, a drag).
    void SetLayoutHandler(std::function<void()> handler) { m_layoutHandler = std::move(handler); }
    // Sees every key pressed anywhere in the frame (its panes and bars too) before the control with
    // the focus; true takes the key. Only the function keys F1-F12 (VK_F1...) reach it.
    // Runs with the frame's new size for every change of it: on screen after the window system resized
    // it (the user's drag, maximising), headless from SetFrameSize.
    void SetSizeHandler(std::function<void(Size)> handler) { m_sizeHandler = std::move(handler); }
    // The smallest size the user can drag the frame to ({0, 0}: none); SetFrameSize keeps to it too.
    void SetMinTrackSize(Size size);
    Size GetMinTrackSize() const { return m_minTrack; }
    void SetKeyHandler(std::function<bool(unsigned vk)> handler) { m_keyHandler = std::move(handler); }
    // A key pressed in the frame, as the window system delivers it (tests press keys headless).
    bool PressKey(unsigned vk) { return m_keyHandler && m_keyHandler(vk); }
    std::vector<Window*> GetTopBars() const { return m_topBars; }
    Window* GetView() const { return m_view; }
    // Lays the frame out again after bars changed.
    void RecalcLayout();

    // Maximised or not; asked before the frame is on screen, it comes up maximised. On screen the state
    // follows the window system (a user's restore ends it), an ask it has not carried out yet included.
    void SetMaximized(bool maximized);
    bool IsMaximized() const { return m_maximized; }
    Size GetFrameSize() const { return m_size; }
    void SetFrameSize(Size size);
    // Centred on the screen's work area (the design's CenterWindow), as far as it fits. Asked before the
    // frame is on screen, the window is made there and first shown there; on screen it moves now.
    void CentreOnScreen();
    bool IsCentredOnScreen() const { return m_centred; }

    // Asks OnClose and, when it agrees, closes the window. True when closed. A frame run modally
    // that closes without EndModal ends its run with kFrameClosed.
    bool Close();

    // Modal runs (RunModalFrame in Prompter.h): EndModal ends this frame's run with the result.
    static constexpr int kFrameClosed = -1;
    void EndModal(int result);
    bool IsModalRunning() const { return m_modalRunning; }
    bool IsModalEnded() const { return m_modalEnded; }
    int GetModalResult() const { return m_modalResult; }
    // Asks OnUpdateCommandUI for every button of the frame's toolbars and sets their states; a modal
    // run does it while its loop runs (on screen at every idle turn).
    void UpdateCommandUI();
    // The prompters run these.
    void BeginModal();
    void FinishModal();
    int RunModalOnScreen(Window* owner);
    // Writes what the frame shows to a PNG file (on screen only).
    bool SaveScreenshot(const CString& pngPath);

protected:
    // False keeps the frame open.
    virtual bool OnClose() { return true; }
    // The state of a toolbar button's command (enabled and unchecked when not answered).
    virtual void OnUpdateCommandUI(CmdUI& cmd) { (void)cmd; }
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void OnChildDestroyed(Window* child) override;

private:
    struct Pane {
        Window* window;
        CString name;
        CString caption;
        DockSide side;
        Size best;
        int width;
        int dragLimit;
        int dockedAtSet;  // the dock's width on screen right after code set the width
        bool fixed = false;
        int height = 0;
        Picture icon{};
        bool floating = false;
    };
    struct Impl;
    void PlaceAll();
    Pane* FindPane(const Window* pane);
    const Pane* FindPane(const Window* pane) const;
    void ApplyPaneWidth(Pane& pane);
    void ApplyPaneHeight(Pane& pane, int height);
    int DockWidth(Window* pane) const;
    std::vector<Window*> m_topBars;
    std::vector<DockSide> m_barSides;
    Window* m_view = nullptr;
    std::vector<Pane> m_panes;
    Size m_size{1024, 768};
    bool m_maximized = false;
    bool m_maximizeAsked = false;  // asked and not yet done by the window system
    bool m_centred = false;
    Size m_asked{0, 0};     // the size code last gave the window
    bool m_framed = false;  // the window manager's frame is round the window
    int m_sliderWidth = 6;
    std::function<void()> m_layoutHandler;
    std::function<bool(unsigned)> m_keyHandler;
    std::function<void(Size)> m_sizeHandler;
    Size m_minTrack{0, 0};
    bool m_modalRunning = false;
    bool m_modalEnded = false;
    int m_modalResult = kFrameClosed;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace uikit
