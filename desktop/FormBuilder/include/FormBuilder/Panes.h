#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "FormBuilder/Frames.h"
#include "os/Export.h"
#include "uikit/FormView.h"
#include "uikit/Frame.h"

namespace AutoUI {

// The child dialog a docking pane holds: the layout's pages, relaid out at every size; Escape does
// nothing here.
class KVX_API CSizingDlgFrame : public uikit::View, public IDialog_imp {
public:
    CSizingDlgFrame(CWnd* bar, unsigned templateId);
    ~CSizingDlgFrame() override;
    void UpdateLayout(int hint) override;
    CWnd* GetWindow() override { return this; }
    bool Create(const CRect& rect, CWnd* parent) override;
    int ShowWindow(bool show) override;
    CRect GetClientRect() const override { return CRect{0, 0, m_client.cx, m_client.cy}; }
    std::vector<IDialog*> GetChildDialogs() override;
    void Resize(uikit::Size client);

private:
    uikit::Size m_client{0, 0};
    std::unique_ptr<PageList> m_pages;
};

}  // namespace AutoUI

namespace GUI {

// The docking bar of a "FloatDialog" layout: its pane menu (a right click on its caption) reads in
// Chinese, each command keeping the check mark and enabled state the frame gave it.
class KVX_API GUIDockingControlBar : public uikit::View, public uikit::PaneMenuOwner {
public:
    GUIDockingControlBar() : uikit::View(0) {}
    bool OnBeforeShowPaneMenu(uikit::Menu& menu) override;
    bool OnAfterShowPaneMenu(int) override { return true; }
};

}  // namespace GUI

namespace AutoUI {

// A layout of type "FloatDialog" docked in the caller's kit frame: side, close button and bar style
// from the root's style words; the pages live in the inner dialog.
class KVX_API CSizingFrame : public GUI::GUIDockingControlBar, public IDialog {
public:
    CSizingFrame(unsigned templateId, unsigned paneId);
    ~CSizingFrame() override;

    void UpdateLayout(int hint) override;
    int ShowControl(const CString& identity, int show) override;
    bool SetCaption(const CString& text) override;
    bool SetControlText(const CString&, const CString&) override { return false; }
    void EnableControl(const CString&, bool) override {}
    CWnd* GetWindow() override { return this; }
    bool Create(const CRect& rect, CWnd* parent) override;
    bool MoveWindow(const CRect&) override { return false; }
    int ShowWindow(bool show) override;
    CString GetIdentity() override { return CString(); }
    NodeHandle GetNodeHandle() override { return 0; }

    unsigned GetPaneId() const { return m_paneId; }
    uikit::DockSide GetSide() const { return m_side; }
    unsigned GetBarStyle() const { return m_barStyle; }
    unsigned GetBarOptions() const { return m_options; }
    bool HasCloseButton() const { return (m_options & 0x8) != 0; }
    const CString& GetIconPath() const { return m_icon; }
    CSizingDlgFrame* GetInner() const { return m_inner.get(); }
    // The scrolling host of the inner dialog when the root's style allows a direction
    // ("DT_HSCROLL", "DT_VSCROLL"), null otherwise.
    uikit::FormView* GetScroller() const { return m_scroller.get(); }
    // Where the pane's layout reaches, laid out into a client area of that size and at its least
    // (the union of every rectangle of both layouts, from (0, 0)).
    uikit::Size ContentExtent(uikit::Size client) const;

private:
    // The inner dialog fitted to the client area; with a scrolling host, as large as its content in
    // the directions that scroll, and placed at the host's scroll position.
    void Fit(uikit::Size client);
    unsigned m_templateId;
    unsigned m_paneId;
    CRect m_createRect{};
    uikit::DockSide m_side = uikit::DockSide::Left;
    unsigned m_barStyle = 0;
    unsigned m_options = 0;
    CString m_icon;
    uikit::Frame* m_frame = nullptr;
    bool m_scrollH = false;
    bool m_scrollV = false;
    std::unique_ptr<uikit::FormView> m_scroller;
    std::unique_ptr<CSizingDlgFrame> m_inner;
};

// The bar style of the root's style bits (top, left, right, bottom, or floating).
KVX_API unsigned PaneBarStyle(unsigned bits);

// A tip window: fades in at the bottom-right corner of the work area, stays 5 s fully opaque (as
// long as the pointer rests on it), fades out and closes.
class KVX_API CTipMsgFrame : public CDialogFrame {
public:
    enum Timers : unsigned { kFadeIn = 1, kShown = 2, kFadeOut = 3, kHover = 4 };
    static constexpr int kStep = 15;
    static constexpr unsigned kTick = 50;
    static constexpr unsigned kShownMs = 5000;

    CTipMsgFrame(CWnd* parent, unsigned templateId);
    int GetOpacity() const { return m_opacity; }
    // One tick of a timer (on screen they tick by themselves).
    void OnTipTimer(unsigned id);

protected:
    bool OnInitDialog() override;

private:
    void Start(unsigned id, unsigned ms);
    int m_opacity = 0;
    bool m_hover = false;
};

}  // namespace AutoUI
