/*
 * Shows dialogs built from templates as panes docked in a kit frame, with optional scroll bars,
 * and as a tip that fades in and out at the corner of the screen. CreateFloatPane makes a
 * CSizingFrame, whose Create reads style and caption from the template's root node, joins the
 * frame and then hosts a CSizingDlgFrame that owns the built pages. Size changes reach Fit, which
 * sizes the inner dialog, whose Resize lays out the pages again. The tip is driven by four timers
 * that start and stop one another.
 */
#include "FormBuilder/Panes.h"

#include <algorithm>

#include "FormBuilder/Wrappers.h"
#include "uikit/Application.h"
#include "uikit/Popup.h"
#include "uikit/TipWindow.h"

namespace AutoUI {

namespace {

// Prefers the first root of the template held by the build record; without a record, a template or
// roots it falls back to the lookup by id. The result can be null, and the callers here test for
// that.
CAutoUIBase* RootOf(unsigned templateId)
{
    BuildRecord* r = FindBuildRecord(templateId);
    return r && r->tmpl && !r->tmpl->roots.empty() ? r->tmpl->roots.front().get() : Root(templateId);
}

}  // namespace

// ---- the pane's inner dialog ----

CSizingDlgFrame::CSizingDlgFrame(CWnd*, unsigned templateId) : uikit::View(0), IDialog_imp(templateId)
{
    // This may run before Create has built the pages; UpdateLayout then finds m_pages null and
    // does nothing.
    SetPlacement([this](uikit::Size client) { Resize(client); });
}

CSizingDlgFrame::~CSizingDlgFrame()
{
    if (m_pages) DestroyPageList(*m_pages);
}

bool CSizingDlgFrame::Create(const CRect& rect, CWnd* parent)
{
    m_createRect = rect;
    uikit::View::Create(parent);
    uikit::View::MoveWindow(rect, true);
    m_client = {rect.Width(), rect.Height()};
    if (BuildRecord* r = FindBuildRecord(LayoutId())) r->settingFactory->OnInitDialog(this);
    // The pages are built between the setting factory's two calls, and a second Create keeps the
    // existing list.
    if (!m_pages) {
        m_pages = std::make_unique<PageList>();
        m_pages->templateId = LayoutId();
        BuildPages(*m_pages, GetClientRect(), this);
    }
    // Looked up afresh, so a record removed while the pages were being built gives null here
    // rather than a stale pointer.
    if (BuildRecord* r = FindBuildRecord(LayoutId())) r->settingFactory->OnInitDialogDone(this);
    return true;
}

int CSizingDlgFrame::ShowWindow(bool show)
{
    uikit::View::ShowWindow(show);
    return 1;
}

void CSizingDlgFrame::UpdateLayout(int hint)
{
    if (m_pages) RelayoutPages(*m_pages, GetClientRect(), hint);
}

std::vector<IDialog*> CSizingDlgFrame::GetChildDialogs()
{
    return m_pages ? GetPageDialogs(*m_pages) : std::vector<IDialog*>();
}

void CSizingDlgFrame::Resize(uikit::Size client)
{
    // A size with a zero or negative side is ignored, so the last usable layout stays.
    if (client.cx <= 0 || client.cy <= 0) return;
    m_client = client;
    UpdateLayout(0);
}

// The first matching bit wins in the order top, left, right, bottom, so a template with both top
// and left gets the top style. CSizingFrame::Create picks its dock side in the same order; the two
// must stay in step.
unsigned PaneBarStyle(unsigned bits)
{
    if (bits & DT_Dialog_TOP) return 0x56002840;
    if (bits & DT_Dialog_LEFT) return 0x56001440;
    if (bits & DT_Dialog_RIGHT) return 0x56004140;
    if (bits & DT_Dialog_BOTTON) return 0x56008240;
    return 0x0000E81F;
}

// ---- the pane ----

CSizingFrame::CSizingFrame(unsigned templateId, unsigned paneId) : m_templateId(templateId), m_paneId(paneId)
{
    SetDlgCtrlID(static_cast<int>(paneId));
    SetPlacement([this](uikit::Size client) { Fit(client); });
}

CSizingFrame::~CSizingFrame()
{
    // The pane leaves the frame while its child windows still exist. The inner dialog goes before
    // the scroller, which is its parent window when there is one.
    if (m_frame) m_frame->ClosePane(this);
    m_inner.reset();
    m_scroller.reset();
}

// Finds the farthest right and bottom edges of the laid out controls, containers and pages. The
// layout runs once in the client area and once in an empty rectangle, and the larger edge counts:
// 250 from the first run and 320 from the second give 320. Without a root the extent is zero.
uikit::Size CSizingFrame::ContentExtent(uikit::Size client) const
{
    CAutoUIBase* root = RootOf(m_templateId);
    if (!root) return {0, 0};
    int right = 0, bottom = 0;
    auto reach = [&](const CRect& r) {
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    };
    for (const CRect& area : {CRect{0, 0, client.cx, client.cy}, CRect{}}) {
        auto layout = RunLayout(root, FindScale(root), area);
        for (const auto& [node, r] : layout->controls) reach(r);
        for (const auto& [node, r] : layout->containers) reach(r);
        for (const auto& [node, r] : layout->pages) reach(r);
    }
    return {right, bottom};
}

// Take a client of 200x100, content of 300x80 and both directions scrolling. The first try is
// 300x100, so a horizontal range is set. If that bar leaves 200x83 visible, the second try gives
// 300x83. With the scroll position at 50,0 the dialog then lies from -50,0 to 250,83.
void CSizingFrame::Fit(uikit::Size client)
{
    // A pane without room (collapsed, or not laid out yet) keeps its inner dialog as it was: a
    // window of no size would squeeze every control to the toolkit's one pixel.
    if (!m_inner || client.cx <= 0 || client.cy <= 0) return;
    if (!m_scroller) {
        m_inner->uikit::View::MoveWindow(CRect{0, 0, client.cx, client.cy}, true);
        m_inner->Resize(client);
        return;
    }
    m_scroller->MoveWindow(CRect{0, 0, client.cx, client.cy}, true);
    const uikit::Size content = ContentExtent(client);
    // The bars take room of their own: the directions that do not scroll fill what is left.
    auto sizes = [&](uikit::Size visible) {
        return uikit::Size{m_scrollH ? std::max(visible.cx, content.cx) : visible.cx,
                           m_scrollV ? std::max(visible.cy, content.cy) : visible.cy};
    };
    uikit::Size inner = sizes(client);
    // A range of 0 is passed for a direction in which the dialog fits. The bars must be settled
    // before the visible size is read.
    m_scroller->SetScrollSizes(inner.cx > client.cx ? inner.cx : 0, inner.cy > client.cy ? inner.cy : 0);
    const uikit::Size visible = m_scroller->GetClientSize();
    if (visible.cx > 0 && visible.cy > 0) {
        inner = sizes(visible);
        m_scroller->SetScrollSizes(inner.cx > visible.cx ? inner.cx : 0, inner.cy > visible.cy ? inner.cy : 0);
    }
    const uikit::Point at = m_scroller->GetScrollPosition();
    m_inner->uikit::View::MoveWindow(CRect{-at.x, -at.y, inner.cx - at.x, inner.cy - at.y}, true);
    m_inner->Resize(inner);
}

bool CSizingFrame::Create(const CRect& rect, CWnd* parent)
{
    // Only a kit frame can dock the pane.
    m_frame = dynamic_cast<uikit::Frame*>(parent);
    if (!m_frame) return false;
    m_createRect = rect;
    CAutoUIBase* root = RootOf(m_templateId);
    const unsigned bits = root ? ParseStyleWords(root->GetStyle()) : 0;
    m_barStyle = PaneBarStyle(bits);
    m_options = (bits & DT_FLOAT_CLOSEBTN) ? 0x1F : 0x17;
    // With none of the four bits set, m_side keeps the value it already had.
    if (bits & DT_Dialog_TOP) m_side = uikit::DockSide::Top;
    else if (bits & DT_Dialog_LEFT) m_side = uikit::DockSide::Left;
    else if (bits & DT_Dialog_RIGHT) m_side = uikit::DockSide::Right;
    else if (bits & DT_Dialog_BOTTON) m_side = uikit::DockSide::Bottom;
    m_icon = root ? root->GetImageRes() : CString();
    const CString caption = root ? root->GetCaption() : CString();
    SetWindowText(caption);
    m_frame->AddPane(this, CString::Formatted(L"FormBuilderPane%u", m_paneId), caption, m_side,
                     uikit::Size{rect.Width(), rect.Height()});
    // The pane's picture before its caption (the frame shows it as a small icon).
    if (!m_icon.IsEmpty()) m_frame->SetPaneIcon(this, uikit::Picture::Load(m_icon));
    // Without a close button the pane is one only code shows and hides.
    if (!HasCloseButton()) m_frame->SetPaneFixed(this, true);
    m_scrollH = (bits & DT_HSCROLL) != 0;
    m_scrollV = (bits & DT_VSCROLL) != 0;
    CWnd* host = this;
    // The scroller has to exist before the inner dialog, which is created as its child.
    if (m_scrollH || m_scrollV) {
        m_scroller = std::make_unique<uikit::FormView>(0);
        m_scroller->Create(this);
        m_scroller->MoveWindow(CRect{0, 0, rect.Width(), rect.Height()}, false);
        host = m_scroller.get();
    }
    m_inner = std::make_unique<CSizingDlgFrame>(this, m_templateId);
    m_inner->Create(CRect{0, 0, rect.Width(), rect.Height()}, host);
    m_inner->ShowWindow(true);
    // Fit drops placement calls that come before m_inner exists, so the first fit is made here.
    Fit(uikit::Size{rect.Width(), rect.Height()});
    return true;
}

void CSizingFrame::UpdateLayout(int hint)
{
    if (m_inner) m_inner->UpdateLayout(hint);
}

int CSizingFrame::ShowControl(const CString& identity, int show)
{
    return m_inner ? m_inner->ShowControl(identity, show) : 0;
}

bool CSizingFrame::SetCaption(const CString& text)
{
    SetWindowText(text);
    return true;
}

int CSizingFrame::ShowWindow(bool show)
{
    uikit::View::ShowWindow(show);
    if (m_frame) m_frame->RecalcLayout();
    return 1;
}

// The caller owns the returned pane. If the parent is not a kit frame the result is null and the
// unique_ptr destroys the pane. Pane ids count up from 65536, and a failed call uses one up too.
// Without a root the rectangle is 0x0, so Fit does nothing until the pane is given room.
IDialog* CreateFloatPane(CWnd* parent, unsigned templateId)
{
    static unsigned nextPaneId = 0x10000;
    auto pane = std::make_unique<CSizingFrame>(templateId, nextPaneId++);
    CAutoUIBase* root = RootOf(templateId);
    CRect rect{0, 0, root ? DecimalValue(root->GetWidth()) : 0, root ? DecimalValue(root->GetHeight()) : 0};
    if (!pane->Create(rect, parent)) return nullptr;
    return pane.release();
}

// ---- the tip frame ----

CTipMsgFrame::CTipMsgFrame(CWnd* parent, unsigned templateId) : CDialogFrame(DT_Frame, parent, templateId)
{
    uikit::Dialog::SetCaption(false);
}

void CTipMsgFrame::Start(unsigned id, unsigned ms)
{
    SetTimer(id, ms, [this, id] { OnTipTimer(id); });
}

// The base class runs first, since the size is taken from the dialog afterwards. With a work area
// of 1920x1040 and a client of 300x200 the tip goes to 1620,840.
bool CTipMsgFrame::OnInitDialog()
{
    bool result = CDialogFrame::OnInitDialog();
    uikit::Rect work = uikit::GetDisplayRect();
    if (work.Width() <= 0) {
        const uikit::ScreenMetrics screen = uikit::GetScreenMetrics();
        work = uikit::Rect{0, 0, screen.width, screen.height};
    }
    const CRect client = GetClientRect();
    uikit::Dialog::MoveWindow(
        CRect{work.right - client.Width(), work.bottom - client.Height(), work.right, work.bottom}, false);
    SetAlpha(0);
    Start(kFadeIn, kTick);
    Start(kHover, kTick);
    return result;
}

void CTipMsgFrame::OnTipTimer(unsigned id)
{
    switch (id) {
    case kFadeIn:
        // The clamp lets the test for exactly 255 come true: with a step of 20, 240 goes to 255
        // and not to 260.
        m_opacity = std::min(255, m_opacity + kStep);
        SetAlpha(m_opacity);
        if (m_opacity == 255) {
            KillTimer(kFadeIn);
            Start(kShown, kShownMs);
        }
        break;
    case kShown:
        KillTimer(kShown);
        Start(kFadeOut, kTick);
        break;
    case kFadeOut:
        m_opacity = std::max(0, m_opacity - kStep);
        SetAlpha(m_opacity);
        if (m_opacity == 0) {
            KillTimer(kFadeOut);
            // From here on the pointer can no longer bring the tip back.
            KillTimer(kHover);
            PostMessage(0x0010);  // WM_CLOSE: the frame closes once the tick is over
        }
        break;
    case kHover: {
        const bool inside = GetWindowRect().Contains(uikit::GetCursorPos());
        // Acts only on entering and leaving. Entering stops the running stage and shows the tip
        // fully; leaving starts the shown time anew. Without m_hover, each tick outside would
        // restart that time and the tip might never fade.
        if (inside && !m_hover) {
            m_hover = true;
            KillTimer(kFadeIn);
            KillTimer(kShown);
            KillTimer(kFadeOut);
            if (m_opacity != 255) {
                m_opacity = 255;
                SetAlpha(255);
            }
        } else if (!inside && m_hover) {
            m_hover = false;
            Start(kShown, kShownMs);
        }
        break;
    }
    default: break;
    }
    // After the tip's own handling the tick is passed on as a WM_TIMER message (0x0113).
    uikit::Message timer{0x0113, id, 0, {}};
    RouteMessage(timer);
}

}  // namespace AutoUI

namespace GUI {

bool GUIDockingControlBar::OnBeforeShowPaneMenu(uikit::Menu& menu)
{
    static const struct {
        int command;
        const wchar_t* text;
    } kTexts[] = {{uikit::Frame::kPaneFloat, L"浮动"},
                  {uikit::Frame::kPaneDock, L"停靠"},
                  {uikit::Frame::kPaneAutoHide, L"自动隐藏"},
                  {uikit::Frame::kPaneHide, L"隐藏"},
                  {uikit::Frame::kPaneTabbedDocument, L"选项卡式文档"}};
    for (const auto& t : kTexts) {
        const uikit::Menu::Item* item = menu.FindItem(t.command);
        if (!item) continue;
        // ModifyMenu is given no state flags, so both states are read first and put back on the
        // item, which is looked up again after the change.
        const bool checked = item->checked;
        const bool enabled = item->enabled;
        menu.ModifyMenu(t.command, uikit::MF_BYCOMMAND | uikit::MF_STRING, t.command, t.text);
        uikit::Menu::Item* renamed = menu.FindItem(t.command);
        renamed->checked = checked;
        renamed->enabled = enabled;
    }
    return true;
}

}  // namespace GUI
