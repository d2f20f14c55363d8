
#include <algorithm>
#include <string>

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "LayOutNow.h"
#include "PictureWx.h"
#include "ToolkitCall.h"
#include "UiState.h"
#include "WidgetSheet.h"
#include "uikit/ListCtrl.h"
#include "uikit/Popup.h"

namespace uikit {

namespace {

// Measure-and-change steps the fitting of the tab row may take (the first drops the toolkit's
// minimum, the next set the padding: the row does not always grow pixel for pixel with it).
constexpr int kTabRowFitSteps = 6;

// The tab control's own style sheet. Returns the sheet, made and attached on first use.
void* LoadTabStyle(void* sheet, wxWindow* book, const std::string& css)
{
    using QueueResize = void (*)(void*);
    static auto queueResize = ToolkitCall<QueueResize>("gtk_widget_queue_resize");
    if (!queueResize || !book->GetHandle()) return sheet;
    sheet = LoadWidgetSheet(sheet, book->GetHandle(), css.c_str());
    // A new sheet restyles the tabs but lays them out only at some later size change.
    queueResize(book->GetHandle());
    return sheet;
}

// Where a toolkit widget's top-left corner lies in another's (GtkWidgets, of one top-level window), from
// the process's own layout: no look at the screen, so a window that moves meanwhile (the window manager
// framing or placing it) cannot put the two corners at two places of it. False before both are laid out.
bool PlaceIn(void* widget, void* in, wxPoint& at)
{
    using Translate = int (*)(void*, void*, int, int, int*, int*);
    using Realized = int (*)(void*);
    static auto translate = ToolkitCall<Translate>("gtk_widget_translate_coordinates");
    static auto realized = ToolkitCall<Realized>("gtk_widget_get_realized");
    if (!translate || !realized || !widget || !in || !realized(widget) || !realized(in)) return false;
    return translate(widget, in, 0, 0, &at.x, &at.y) != 0;
}

}  // namespace

TabWindow::TabWindow(int id) : Window(id) {}

void TabWindow::SetTabRowHeight(int height)
{
    m_rowHeight = std::max(0, height);
    m_rowFits = m_rowHeight > 0 ? kTabRowFitSteps : 0;
    m_rowPending = false;
    if (m_rowHeight == 0 && m_rowPadding >= 0) ApplyTabPadding(-1);
}

void TabWindow::ApplyTabPadding(int padding)
{
    m_rowPadding = padding;
    if (!m_book) return;
    std::string css;
    if (padding >= 0) {
        const int top = padding / 2;
        // The scroll arrows' own minimum would otherwise hold the row up whatever the tabs' padding.
        css = "tab { min-height: 0px; padding-top: " + std::to_string(top) +
              "px; padding-bottom: " + std::to_string(padding - top) + "px; } " +
              "arrow { min-height: 0px; padding-top: 0px; padding-bottom: 0px; }";
    }
    m_rowStyle = LoadTabStyle(m_rowStyle, m_book, css);
}

void TabWindow::FitTabRow()
{
    Rect margins;
    if (m_rowHeight <= 0 || m_rowFits <= 0 || !GetPageMargins(margins)) return;
    // A page at the control's very top has not been placed under the strip yet.
    if (margins.top <= 0) return;
    // A sheet loaded after the control was laid out waits for the toolkit's next allocation of it,
    // which nothing may bring (no size in the window changing): the row waiting for its new height
    // is laid out at once.
    if (m_rowPending && margins.top == m_rowTopBefore) {
        LayOutNow(m_book->GetHandle());
        return;
    }
    m_rowPending = false;
    // The row grows by what the tabs' padding grows, once the toolkit's minimum height is off.
    const int padding = m_rowPadding < 0 ? 0 : std::max(0, m_rowPadding + m_rowHeight - margins.top);
    if (padding == m_rowPadding) {
        m_rowFits = 0;
        return;
    }
    --m_rowFits;
    m_rowTopBefore = margins.top;
    m_rowPending = true;
    ApplyTabPadding(padding);
}

int TabWindow::AddTab(Window* page, const CString& label, int image, bool detachable)
{
    Tab tab{page, label, image};
    tab.detachable = detachable;
    m_tabs.push_back(tab);
    page->Create(this);
    if (m_active < 0) m_active = GetTabsNum() - 1;
    if (GetPeer()) SyncPeer();
    RecalcLayout();
    return GetTabsNum() - 1;
}

bool TabWindow::InStrip(int index) const
{
    if (index < 0 || index >= GetTabsNum()) return false;
    const Tab& tab = m_tabs[static_cast<size_t>(index)];
    return tab.visible && !tab.detached;
}

bool TabWindow::SetActiveTab(int index)
{
    if (!InStrip(index)) return false;
    if (index == m_active) return true;
    m_active = index;
    if (GetPeer()) SyncPeer();
    if (m_onChange) m_onChange(index);
    return true;
}

void TabWindow::MoveActiveOffStrip(int index)
{
    if (index != m_active) return;
    int next = -1;
    for (int i = index + 1; i < GetTabsNum() && next < 0; ++i)
        if (InStrip(i)) next = i;
    for (int i = index - 1; i >= 0 && next < 0; --i)
        if (InStrip(i)) next = i;
    if (next >= 0) {
        SetActiveTab(next);
    } else {
        m_active = -1;
        if (m_onChange) m_onChange(-1);
    }
}

void TabWindow::ShowTab(int index, bool show)
{
    if (index < 0 || index >= GetTabsNum()) return;
    Tab& tab = m_tabs[static_cast<size_t>(index)];
    if (tab.visible == show) return;
    tab.visible = show;
    if (!show) MoveActiveOffStrip(index);
    else if (m_active < 0 && InStrip(index)) SetActiveTab(index);
    if (GetPeer()) SyncPeer();
    RecalcLayout();
}

bool TabWindow::IsTabVisible(int index) const
{
    return index >= 0 && index < GetTabsNum() && m_tabs[static_cast<size_t>(index)].visible;
}

void TabWindow::SetTabDetachable(int index, bool detachable)
{
    if (index >= 0 && index < GetTabsNum()) m_tabs[static_cast<size_t>(index)].detachable = detachable;
}

bool TabWindow::IsTabDetachable(int index) const
{
    return index >= 0 && index < GetTabsNum() && m_tabs[static_cast<size_t>(index)].detachable;
}

bool TabWindow::IsTabDetached(int index) const
{
    return index >= 0 && index < GetTabsNum() && m_tabs[static_cast<size_t>(index)].detached;
}

bool TabWindow::DetachTab(int index)
{
    if (!InStrip(index) || !m_tabs[static_cast<size_t>(index)].detachable) return false;
    m_tabs[static_cast<size_t>(index)].detached = true;
    MoveActiveOffStrip(index);
    if (GetPeer()) {
        SyncPeer();
        FloatPeer(index);
    }
    RecalcLayout();
    return true;
}

bool TabWindow::DockTab(int index)
{
    if (!IsTabDetached(index)) return false;
    Tab& tab = m_tabs[static_cast<size_t>(index)];
    tab.detached = false;
    if (tab.floatFrame) DockPeer(index);
    if (!tab.visible) return true;
    if (GetPeer()) SyncPeer();
    SetActiveTab(index);
    RecalcLayout();
    return true;
}

void TabWindow::DoubleClickTab(int index) { DetachTab(index); }

void TabWindow::CloseFloatingFrame(int index)
{
    if (!IsTabDetached(index)) return;
    // On screen through the frame's own close, as the title bar's button does.
    if (wxWindow* frame = m_tabs[static_cast<size_t>(index)].floatFrame) frame->Close();
    else DockTab(index);
}

int TabWindow::TabFromStripIndex(int stripIndex) const
{
    int seen = 0;
    for (int i = 0; i < GetTabsNum(); ++i) {
        if (!InStrip(i)) continue;
        if (seen++ == stripIndex) return i;
    }
    return -1;
}

CString TabWindow::GetTabLabel(int index) const
{
    return index >= 0 && index < GetTabsNum() ? m_tabs[static_cast<size_t>(index)].label : CString();
}

Window* TabWindow::GetTabWnd(int index) const
{
    return index >= 0 && index < GetTabsNum() ? m_tabs[static_cast<size_t>(index)].page : nullptr;
}

Rect TabWindow::GetClientRect() const
{
    if (GetPeer()) {
        wxSize size = GetPeer()->GetClientSize();
        return Rect{0, 0, size.x, size.y};
    }
    Rect r = GetWindowRect();
    return Rect{0, 0, r.Width(), r.Height()};
}

bool TabWindow::GetPageMargins(Rect& margins) const
{
    if (!GetPeer() || !m_book) return false;
    // The page on view first: the toolkit lays out only that one again when the strip changes.
    std::vector<wxWindow*> pages{static_cast<wxNotebook*>(m_book)->GetCurrentPage()};
    for (const Tab& tab : m_tabs) pages.push_back(tab.page ? tab.page->GetPeer() : nullptr);
    for (wxWindow* page : pages) {
        if (!page || page->GetParent() != m_book || !page->IsShown()) continue;
        const wxSize size = page->GetSize();
        const wxSize client = GetPeer()->GetClientSize();
        if (size.x <= 1 || size.y <= 1 || client.x <= size.x || client.y <= size.y) continue;
        // The page's place inside the tab control is the toolkit's: measured in its layout (read on the
        // screen, the page's corner and the window's were two looks, and a window moved between them by
        // 18 pixels gave a strip of 20 for 38).
        wxPoint at;
        if (!PlaceIn(page->GetHandle(), GetPeer()->GetHandle(), at)) continue;
        margins = Rect{at.x, at.y, client.x - at.x - size.x, client.y - at.y - size.y};
        return margins.left >= 0 && margins.top >= 0 && margins.right >= 0 && margins.bottom >= 0;
    }
    return false;
}

void TabWindow::RecalcLayout()
{
    // On screen the tab control fills the window again (a window placed by its owner, outside any
    // sizer, is laid out only here).
    if (GetPeer()) {
        // Pages made after the strip (and a tab made active before them) join it now.
        SyncPeer();
        GetPeer()->Layout();
    }
    AdjustTabs();
}

wxWindow* TabWindow::BuildPeer(wxWindow* parentPeer)
{
    // The tab control fills a panel, so tool buttons (the panel's other children) can lie over its
    // strip; pages move into the tab control when they are added to it.
    auto* host = new wxPanel(parentPeer, wxID_ANY);
    auto* book = new wxNotebook(host, wxID_ANY);
    book->SetFont(KitFont());
    auto* fill = new wxBoxSizer(wxVERTICAL);
    fill->Add(book, 1, wxEXPAND);
    host->SetSizer(fill);
    m_book = book;
    // A row of a fixed height starts from tabs without padding: the toolkit lays a control out again
    // at once for a sheet it had from the start, not always for one attached later.
    if (m_rowHeight > 0) ApplyTabPadding(0);
    book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this, book](wxBookCtrlEvent& e) {
        // The first page added selects itself (from no page): that is no choice of the user's, and
        // the active tab set before the peer existed stays.
        if (e.GetEventObject() == book && !m_removingPage && e.GetOldSelection() != wxNOT_FOUND)
            SetActiveTab(TabFromStripIndex(e.GetSelection()));
    });
    book->Bind(wxEVT_LEFT_DCLICK, [this, book](wxMouseEvent& e) {
        e.Skip();
        int strip = book->HitTest(e.GetPosition());
        int index = TabFromStripIndex(strip);
        // Floated after the click's own handling, which still refers to the page.
        if (index >= 0) book->CallAfter([this, index] { DoubleClickTab(index); });
    });
    // The tabs are measured once the toolkit has laid them out (it does before the program idles).
    book->Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        e.Skip();
        if (m_rowFits > 0) FitTabRow();
    });
    host->Bind(wxEVT_SIZE, [this, host](wxSizeEvent& e) {
        e.Skip();
        host->CallAfter([this] { RecalcLayout(); });
    });
    return host;
}

void TabWindow::OnChildDestroyed(Window* child)
{
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].page != child) continue;
        auto* w = static_cast<wxNotebook*>(m_book);
        if (GetPeer() && w && child->GetPeer()) {
            int at = w->FindPage(child->GetPeer());
            if (at != wxNOT_FOUND) {
                m_removingPage = true;
                w->RemovePage(static_cast<size_t>(at));
                m_removingPage = false;
            }
        }
        if (m_tabs[i].floatFrame) {
            child->GetPeer()->Reparent(GetPeer());
            m_tabs[i].floatFrame->Destroy();
        }
        int gone = static_cast<int>(i);
        if (m_active == gone) {
            // The next tab in the strip takes its place, else the one before (no change is told:
            // the page is going, not chosen).
            int next = -1;
            for (int k = gone + 1; k < GetTabsNum() && next < 0; ++k)
                if (InStrip(k)) next = k;
            for (int k = gone - 1; k >= 0 && next < 0; --k)
                if (InStrip(k)) next = k;
            m_active = next;
        }
        m_tabs.erase(m_tabs.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_active > gone) --m_active;
        return;
    }
}

void TabWindow::FloatPeer(int index)
{
    Tab& tab = m_tabs[static_cast<size_t>(index)];
    wxWindow* page = tab.page->GetPeer();
    if (!page || tab.floatFrame) return;
    wxSize size = page->GetSize();
    if (size.x < 100 || size.y < 60) size = wxSize(400, 300);
    // Offset from where the page was docked, so both the strip and the page stay in sight.
    wxPoint at = page->GetScreenPosition() + wxPoint(ScaleByDPI(60), ScaleByDPI(60));
    auto* frame = new wxFrame(wxGetTopLevelParent(GetPeer()), wxID_ANY, ToWx(tab.label), at, wxDefaultSize,
                              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
    frame->SetClientSize(size);
    page->Reparent(frame);
    auto* fill = new wxBoxSizer(wxVERTICAL);
    fill->Add(page, 1, wxEXPAND);
    frame->SetSizer(fill);
    page->Show();
    tab.floatFrame = frame;
    frame->Bind(wxEVT_CLOSE_WINDOW, [this, frame](wxCloseEvent&) {
        for (int i = 0; i < GetTabsNum(); ++i)
            if (m_tabs[static_cast<size_t>(i)].floatFrame == frame) DockTab(i);
    });
    frame->Show();
}

void TabWindow::DockPeer(int index)
{
    Tab& tab = m_tabs[static_cast<size_t>(index)];
    wxWindow* frame = tab.floatFrame;
    tab.floatFrame = nullptr;
    if (wxWindow* page = tab.page->GetPeer()) {
        frame->SetSizer(nullptr, false);
        page->Reparent(m_book);
        page->Hide();
    }
    frame->Destroy();
}

void TabWindow::SyncPeer()
{
    auto* w = static_cast<wxNotebook*>(m_book);
    if (m_images && !w->GetImageList()) w->AssignImageList(ToWxImageList(*m_images));
    if (m_fontSet) w->SetFont(ToWxFont(GetFont()));
    // The strip holds the visible, docked pages whose peers exist, in tab order.
    std::vector<int> want;
    for (int i = 0; i < GetTabsNum(); ++i) {
        const Tab& tab = m_tabs[static_cast<size_t>(i)];
        if (InStrip(i) && tab.page->GetPeer()) want.push_back(i);
    }
    bool same = want.size() == w->GetPageCount();
    for (size_t k = 0; same && k < want.size(); ++k)
        same = w->GetPage(k) == m_tabs[static_cast<size_t>(want[k])].page->GetPeer();
    if (!same) {
        m_removingPage = true;
        while (w->GetPageCount() > 0) w->RemovePage(w->GetPageCount() - 1);
        for (int i = 0; i < GetTabsNum(); ++i) {
            const Tab& tab = m_tabs[static_cast<size_t>(i)];
            wxWindow* page = tab.page->GetPeer();
            if (!page || tab.floatFrame) continue;
            if (page->GetParent() != w) page->Reparent(w);
            // A page hidden while off the strip is shown again as it comes back (the notebook only
            // switches between its pages' visibility).
            if (InStrip(i)) {
                page->Show();
                w->AddPage(page, ToWx(tab.label), false, tab.image);
            } else {
                page->Hide();
            }
        }
        m_removingPage = false;
        // Tabs just added have no place until the toolkit's next layout, and a drawing before it (a
        // window's Update right after the strip changed) drew them at negative sizes, which the toolkit
        // complains of.
        LayOutNow(w->GetHandle());
    }
    for (size_t k = 0; k < want.size(); ++k) w->SetPageText(k, ToWx(m_tabs[static_cast<size_t>(want[k])].label));
    for (size_t k = 0; k < want.size(); ++k) {
        if (want[k] == m_active && w->GetSelection() != static_cast<int>(k)) w->ChangeSelection(k);
    }
}

}  // namespace uikit
