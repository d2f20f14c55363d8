#include "uikit/Frame.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <wx/aui/dockart.h>  // after framemanager.h, which declares wxAuiPaneInfo

#include "DcPainter.h"
#include "FirstShow.h"
#include "PictureWx.h"
#include "UiState.h"
#include "WindowHooks.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Bars.h"
#include "uikit/UiThread.h"

namespace uikit {

namespace {

// Narrower than this a pane is drawn without its caption (its buttons need the room).
constexpr int kMinCaptionedPaneWidth = 24;
// A pane's minimum height where it has a minimum width: none. A height left unset (-1) would be the
// window's best one, for a panel what its children take where they stand now, so a pane stacked
// with another could grow and never shrink again.
constexpr int kNoPaneMinHeight = 1;

}  // namespace

View::View(int id) : Window(id) {}

void View::SetRowHeight(Window* child, int height)
{
    for (auto& row : m_rowHeights) {
        if (row.first == child) {
            row.second = height;
            return;
        }
    }
    m_rowHeights.emplace_back(child, height);
}

int View::GetRowHeight(const Window* child) const
{
    for (const auto& row : m_rowHeights) {
        if (row.first == child) return row.second;
    }
    return -1;
}

void View::PlaceChildren(Size client)
{
    m_placed = client;
    if (m_place) m_place(client);
}

void View::SetPaintHook(PaintHook hook)
{
    m_paintHook = std::move(hook);
    if (GetPeer()) GetPeer()->Refresh();
}

wxWindow* View::BuildPeer(wxWindow* parentPeer)
{
    auto* panel = new wxPanel(parentPeer, wxID_ANY);
    panel->SetFont(KitFont());
    panel->Bind(wxEVT_PAINT, [this, panel](wxPaintEvent& e) {
        if (!m_paintHook) {
            e.Skip();
            return;
        }
        wxPaintDC dc(panel);
        dc.SetFont(panel->GetFont());
        const wxSize size = panel->GetClientSize();
        const wxColour ground = panel->GetBackgroundColour();
        DcPainter painter(dc, Rect{0, 0, size.x, size.y}, Rgb(ground.Red(), ground.Green(), ground.Blue()),
                          Rgb(0, 0, 0));
        m_paintHook(painter, Rect{0, 0, size.x, size.y});
    });
    if (m_place) {
        panel->Bind(wxEVT_SIZE, [this, panel](wxSizeEvent& e) {
            e.Skip();
            const wxSize client = panel->GetClientSize();
            PlaceChildren(Size{client.x, client.y});
        });
        return panel;
    }
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    // Children are made after this returns; stack them once they exist.
    panel->CallAfter([this] {
        auto* p = dynamic_cast<wxPanel*>(GetPeer());
        if (!p) return;
        for (Window* child : GetChildren()) {
            wxWindow* w = child->GetPeer();
            if (!w || w->GetContainingSizer()) continue;
            const int height = GetRowHeight(child);
            if (height < 0) {
                p->GetSizer()->Add(w, 1, wxEXPAND);
            } else {
                w->SetMinSize(wxSize(-1, height));
                w->SetSize(-1, height);
                p->GetSizer()->Add(w, 0, wxEXPAND);
            }
        }
        p->Layout();
    });
    return panel;
}

struct Frame::Impl {
    // wxAUI keeps the places of its caption buttons to itself; the close box's is read from its parts.
    struct Aui : wxAuiManager {
        wxRect CloseBoxRect(const wxWindow* w) const
        {
            for (size_t i = 0; i < m_uiParts.GetCount(); ++i) {
                const wxAuiDockUIPart& part = m_uiParts.Item(i);
                if (part.type == wxAuiDockUIPart::typePaneButton && part.button == wxAUI_BUTTON_CLOSE && part.pane &&
                    part.pane->window == w)
                    return part.rect;
            }
            return wxRect();
        }
        // The pane whose caption (or its picture) is at the frame's client point; null when none.
        wxAuiPaneInfo* CaptionPaneAt(int x, int y)
        {
            wxAuiDockUIPart* part = HitTest(x, y);
            return part && part->type == wxAuiDockUIPart::typeCaption ? part->pane : nullptr;
        }
        wxRect CaptionRect(const wxWindow* w) const
        {
            for (size_t i = 0; i < m_uiParts.GetCount(); ++i) {
                const wxAuiDockUIPart& part = m_uiParts.Item(i);
                if (part.type == wxAuiDockUIPart::typeCaption && part.pane && part.pane->window == w) return part.rect;
            }
            return wxRect();
        }
        // The dock's handler stands first among the frame's. A size event (the frame's SetSize sends it at
        // once, before the toolkit has given the windows their new allocations) is handled with the frame
        // frozen: the dock lays the panes out and then has the frame drawn there and then (wxWindow::Update),
        // which drew a tab control at the allocation of an earlier pass (a pixel, while the frame was being
        // mapped), and the toolkit complained of negative dimensions. Thawed, the frame is drawn in the
        // toolkit's next pass, after the allocations.
        bool ProcessEvent(wxEvent& e) override
        {
            wxWindow* frame = GetManagedWindow();
            if (!frame || e.GetEventType() != wxEVT_SIZE) return wxAuiManager::ProcessEvent(e);
            frame->Freeze();
            const bool processed = wxAuiManager::ProcessEvent(e);
            frame->Thaw();
            return processed;
        }
        // The dock a shown pane's window stands in, and the pane's place in it; null when not docked.
        wxAuiDockInfo* DockOf(const wxWindow* w, size_t& index)
        {
            for (size_t i = 0; i < m_docks.GetCount(); ++i) {
                wxAuiDockInfo& dock = m_docks.Item(i);
                for (size_t j = 0; j < dock.panes.GetCount(); ++j) {
                    if (dock.panes.Item(j)->window != w) continue;
                    index = j;
                    return &dock;
                }
            }
            return nullptr;
        }
    };
    Aui aui;
    // The dock's layout without its immediate repaint: wxAuiManager::Update draws the frame at once,
    // before the toolkit has given the windows it just showed or moved their sizes (a tab control drawn
    // so complains of negative dimensions); frozen, the frame is drawn in the next ordinary pass.
    void UpdateDock()
    {
        wxWindow* frame = aui.GetManagedWindow();
        if (frame) frame->Freeze();
        aui.Update();
        if (frame) frame->Thaw();
    }
    void LoadDock(const wxString& perspective)
    {
        aui.LoadPerspective(perspective, false);
        UpdateDock();
    }
    std::vector<wxWindow*> placed;
    // What a collapsed pane held on screen: hidden while it stands as its edge, shown again when it opens.
    std::map<wxWindow*, std::vector<wxWeakRef<wxWindow>>> collapsedContents;
    void HideContents(wxWindow* pane, bool hide)
    {
        auto& hidden = collapsedContents[pane];
        if (hide) {
            for (wxWindow* child : pane->GetChildren())
                if (!child->IsTopLevel() && child->IsShown()) {
                    child->Hide();
                    hidden.emplace_back(child);
                }
            return;
        }
        if (hidden.empty()) return;
        for (wxWindow* child : hidden)
            if (child) child->Show();
        hidden.clear();
        pane->Layout();
    }
    ~Impl() { aui.UnInit(); }
};

Frame::Frame(const CString& title) : Window(0) { m_text = title; }

Frame::~Frame()
{
    if (m_impl && GetPeer()) m_impl->aui.UnInit();
}

bool Frame::CreateFrame(Size size)
{
    m_size = size;
    if (!HasUi()) return true;
    if (!GetPeer()) Realize(nullptr);
    if (!GetPeer()) return false;
    PlaceAll();
    if (m_visible) {
        ReadyForFirstShow(GetPeer());
        GetPeer()->Show();
    } else {
        GetPeer()->Hide();
    }
    return true;
}

void Frame::CentreOnScreen()
{
    m_centred = true;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(GetPeer()); top && !IsMaximized()) top->CentreOnScreen(wxBOTH);
}

namespace {

// The program's main window closed while the program's loop runs: every other top-level window goes
// too (a hidden progress box or popup would keep the loop, and the process, alive with nothing on
// the screen), and the loop ends.
void DestroyFrame(wxWindow* frame)
{
    const bool main = wxTheApp && wxTheApp->IsMainLoopRunning() && wxTheApp->GetTopWindow() == frame;
    frame->Destroy();
    if (!main) return;
    std::vector<wxWindow*> others;
    for (wxWindow* w : wxTopLevelWindows)
        if (w != frame && !w->IsBeingDeleted()) others.push_back(w);
    for (wxWindow* w : others) w->Destroy();
    wxTheApp->ExitMainLoop();
}

}  // namespace

wxWindow* Frame::BuildPeer(wxWindow* parentPeer)
{
    auto* frame = new wxFrame(parentPeer, wxID_ANY, ToWx(m_text), wxDefaultPosition, wxSize(m_size.cx, m_size.cy));
    m_asked = m_size;
    m_framed = false;
    frame->SetFont(KitFont());
    m_impl = std::make_unique<Impl>();
    m_impl->aui.SetManagedWindow(frame);
    frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        if (e.CanVeto() && !OnClose()) {
            e.Veto();
            return;
        }
        if (m_impl) m_impl->aui.UnInit();
        m_impl.reset();
        DestroyFrame(GetPeer());
        if (m_modalRunning && !m_modalEnded) EndModal(kFrameClosed);
    });
    // The window goes after its frame object (the toolkit deletes it when idle) and can still be sized
    // meanwhile, as when the window manager's decorations arrive late: the object is not reached then.
    frame->Bind(wxEVT_SIZE, [this, frame, alive = hooks::AliveToken(*this)](wxSizeEvent& e) {
        e.Skip();
        auto self = alive.lock();
        if (!self || !*self) return;
        m_size = Size{e.GetSize().x, e.GetSize().y};
        // A user's resize ends the maximised state; the window system tells which it is now, once it has
        // carried out an ask (a frame is sized before the window manager maximises it).
        if (frame->IsMaximized()) m_maximizeAsked = false;
        m_maximized = frame->IsMaximized() || m_maximizeAsked;
        if (!m_framed && frame->GetSize() != frame->GetClientSize()) {
            m_framed = true;
            // The window manager told its frame after the toolkit had stopped waiting for it (a second, on a
            // busy machine): the window was shown with the size asked for as its inside and then grew by the
            // frame. It takes the size asked for, where it stood, or centred again when it stood centred.
            const wxSize asked(m_asked.cx, m_asked.cy);
            if (!m_maximized && frame->GetClientSize() == asked && frame->GetSize() != asked)
                frame->CallAfter([this, frame, asked, alive = hooks::AliveToken(*this)] {
                    auto self = alive.lock();
                    if (!self || !*self || m_maximized || frame->GetClientSize() != asked) return;
                    const wxRect r = frame->GetRect();
                    const wxRect area = wxDisplay(frame).GetClientArea();
                    const bool centred = m_centred || (std::abs(r.x + r.width / 2 - (area.x + area.width / 2)) <= 1 &&
                                                       std::abs(r.y + r.height / 2 - (area.y + area.height / 2)) <= 1);
                    frame->SetSize(asked);
                    if (centred) frame->CentreOnScreen(wxBOTH);
                });
        }
        if (m_sizeHandler) m_sizeHandler(m_size);
        frame->CallAfter([this, alive = hooks::AliveToken(*this)] {
            auto self = alive.lock();
            if (self && *self && m_layoutHandler) m_layoutHandler();
        });
    });
    frame->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        const int code = e.GetKeyCode();
        if (code >= WXK_F1 && code <= WXK_F12 && PressKey(VK_F1 + static_cast<unsigned>(code - WXK_F1))) return;
        e.Skip();
    });
    // The user's click on a pane's close box: wxAUI hides the pane after this; the kit's state follows.
    frame->Bind(wxEVT_AUI_PANE_CLOSE, [this](wxAuiManagerEvent& e) {
        e.Skip();
        const wxWindow* w = e.GetPane() ? e.GetPane()->window : nullptr;
        for (const Pane& p : m_panes) {
            if (!w || p.window->GetPeer() != w) continue;
            ClosePane(p.window);
            return;
        }
    });
    // A right click on a pane's caption: the pane menu.
    frame->Bind(wxEVT_RIGHT_UP, [this, frame](wxMouseEvent& e) {
        e.Skip();
        wxAuiPaneInfo* info = m_impl ? m_impl->aui.CaptionPaneAt(e.GetX(), e.GetY()) : nullptr;
        if (!info) return;
        for (const Pane& p : m_panes) {
            if (p.window->GetPeer() != info->window) continue;
            const wxPoint at = frame->ClientToScreen(e.GetPosition());
            frame->CallAfter([this, window = p.window, at, alive = hooks::AliveToken(*this)] {
                auto self = alive.lock();
                if (self && *self && FindPane(window)) ShowPaneMenu(window, Point{at.x, at.y});
            });
            return;
        }
    });
    m_impl->aui.GetArtProvider()->SetMetric(wxAUI_DOCKART_SASH_SIZE, m_sliderWidth);
    if (m_minTrack.cx > 0 || m_minTrack.cy > 0)
        frame->SetMinSize(wxSize(m_minTrack.cx > 0 ? m_minTrack.cx : -1, m_minTrack.cy > 0 ? m_minTrack.cy : -1));
    // Asked before the window existed: made at the centre of the work area, so the window manager maps it
    // there; maximised as it first shows.
    if (m_centred) frame->CentreOnScreen(wxBOTH);
    if (m_maximized) frame->Maximize(true);
    return frame;
}

void Frame::AddBar(Window* bar, DockSide side)
{
    m_topBars.push_back(bar);
    m_barSides.push_back(side);
    bar->Create(this);
    PlaceAll();
}

DockSide Frame::GetBarSide(Window* bar) const
{
    for (size_t i = 0; i < m_topBars.size(); ++i) {
        if (m_topBars[i] == bar) return m_barSides[i];
    }
    return DockSide::Top;
}

void Frame::SetView(Window* view)
{
    m_view = view;
    view->Create(this);
    PlaceAll();
}

void Frame::AddPane(Window* pane, const CString& name, const CString& caption, DockSide side, Size best)
{
    m_panes.push_back(Pane{pane, name, caption, side, best, best.cx, 0, 0, false, best.cy});
    pane->Create(this);
    PlaceAll();
}

void Frame::SetPaneFixed(Window* pane, bool fixed)
{
    Pane* p = FindPane(pane);
    if (!p) return;
    p->fixed = fixed;
    wxWindow* w = pane->GetPeer();
    if (!GetPeer() || !m_impl || !w) return;
    wxAuiPaneInfo& info = m_impl->aui.GetPane(w);
    if (!info.IsOk()) return;
    info.CloseButton(!fixed).PinButton(false).MaximizeButton(false).Floatable(!fixed).Movable(!fixed).Gripper(false);
    m_impl->UpdateDock();
}

// A pane's picture as the caption shows it: 16 pixels square when it is larger.
static wxBitmap PaneIconBitmap(const Picture& icon)
{
    if (icon.IsEmpty() || (icon.width <= 16 && icon.height <= 16)) return ToWxBitmap(icon);
    return wxBitmap(ToWxImage(icon).Scale(16, 16, wxIMAGE_QUALITY_HIGH));
}

void Frame::SetPaneIcon(Window* pane, const Picture& icon)
{
    Pane* p = FindPane(pane);
    if (!p) return;
    p->icon = icon;
    wxWindow* w = pane->GetPeer();
    if (!GetPeer() || !m_impl || !w) return;
    wxAuiPaneInfo& info = m_impl->aui.GetPane(w);
    if (!info.IsOk()) return;
    info.Icon(PaneIconBitmap(icon));
    m_impl->UpdateDock();
}

const Picture* Frame::GetPaneIcon(const Window* pane) const
{
    const Pane* p = FindPane(pane);
    return p ? &p->icon : nullptr;
}

bool Frame::IsPaneFixed(const Window* pane) const
{
    const Pane* p = FindPane(pane);
    return p && p->fixed;
}

void Frame::PlaceAll()
{
    if (!GetPeer() || !m_impl) return;
    auto placed = [this](wxWindow* w) {
        return std::find(m_impl->placed.begin(), m_impl->placed.end(), w) != m_impl->placed.end();
    };
    int row = 0;
    for (size_t i = 0; i < m_topBars.size(); ++i) {
        wxWindow* w = m_topBars[i]->GetPeer();
        if (w && !placed(w)) {
            wxAuiPaneInfo info;
            info.Name(wxString::Format("bar%d", row))
                .Layer(10)
                .CaptionVisible(false)
                .Floatable(false)
                .Movable(false)
                .Gripper(false)
                .PaneBorder(false)
                .MinSize(w->GetBestSize())
                .BestSize(w->GetBestSize());
            switch (m_barSides[i]) {
            case DockSide::Top: info.Top().Row(row); break;
            case DockSide::Left: info.Left().Position(row); break;
            case DockSide::Right: info.Right().Position(row); break;
            case DockSide::Bottom: info.Bottom().Position(row); break;
            }
            m_impl->aui.AddPane(w, info);
            m_impl->placed.push_back(w);
        }
        ++row;
    }
    if (m_view && m_view->GetPeer() && !placed(m_view->GetPeer())) {
        m_impl->aui.AddPane(m_view->GetPeer(), wxAuiPaneInfo().Name("view").CenterPane());
        m_impl->placed.push_back(m_view->GetPeer());
    }
    for (const auto& pane : m_panes) {
        wxWindow* w = pane.window->GetPeer();
        if (!w || placed(w)) continue;
        wxAuiPaneInfo info;
        info.Name(ToWx(pane.name)).Caption(ToWx(pane.caption)).BestSize(pane.width, pane.best.cy);
        if (pane.dragLimit > 0) info.MinSize(std::min(pane.width, pane.dragLimit), kNoPaneMinHeight);
        if (pane.fixed) info.CloseButton(false).Floatable(false).Movable(false);
        if (!pane.icon.IsEmpty()) info.Icon(PaneIconBitmap(pane.icon));
        // A drag of the slider resizes the pane's window: the owner hears of it. A collapsed pane dragged open
        // shows what it holds again, once this layout is over: the dock's update draws at once, before the
        // toolkit has given the shown controls their new size (a tab control drawn at its collapsed pixel
        // complains of negative dimensions).
        w->Bind(wxEVT_SIZE, [this, w](wxSizeEvent& e) {
            e.Skip();
            w->CallAfter([this, w, alive = hooks::AliveToken(*this)] {
                auto self = alive.lock();
                if (!self || !*self) return;
                if (m_impl && w->GetSize().x >= kMinCaptionedPaneWidth) m_impl->HideContents(w, false);
                if (m_layoutHandler) m_layoutHandler();
            });
        });
        switch (pane.side) {
        case DockSide::Top: info.Top(); break;
        case DockSide::Left: info.Left(); break;
        case DockSide::Right: info.Right(); break;
        case DockSide::Bottom: info.Bottom(); break;
        }
        if (!pane.window->IsWindowVisible()) info.Hide();
        m_impl->aui.AddPane(w, info);
        m_impl->placed.push_back(w);
    }
    m_impl->UpdateDock();
    for (auto& pane : m_panes) {
        if (pane.dockedAtSet == 0) pane.dockedAtSet = DockWidth(pane.window);
    }
}

void Frame::ClosePane(Window* pane)
{
    if (!FindPane(pane) || !pane->IsWindowVisible()) return;
    pane->ShowWindow(false);
    if (GetPeer()) {
        // The frame may be gone by then (its window's destruction waits for the idle time).
        GetPeer()->CallAfter([this, alive = hooks::AliveToken(*this)] {
            auto self = alive.lock();
            if (!self || !*self) return;
            RecalcLayout();
            if (m_layoutHandler) m_layoutHandler();
        });
    } else if (m_layoutHandler) {
        m_layoutHandler();
    }
}

Rect Frame::GetPaneCaptionRect(Window* pane) const
{
    wxWindow* w = pane ? pane->GetPeer() : nullptr;
    if (!GetPeer() || !m_impl || !w || !FindPane(pane)) return Rect{};
    const wxRect r = m_impl->aui.CaptionRect(w);
    if (r.IsEmpty()) return Rect{};
    const wxPoint origin = GetPeer()->ClientToScreen(r.GetPosition());
    return Rect{origin.x, origin.y, origin.x + r.width, origin.y + r.height};
}

Menu Frame::MakePaneMenu(const Window* pane) const
{
    Menu menu;
    const Pane* p = FindPane(pane);
    if (!p || p->fixed) return menu;
    const auto add = [&menu](int id, const wchar_t* text, bool checked, bool enabled) {
        menu.AppendMenu(MF_STRING | (checked ? MF_CHECKED : 0u) | (enabled ? 0u : MF_GRAYED), id, text);
    };
    add(kPaneFloat, L"Floating", p->floating, true);
    add(kPaneDock, L"Docking", !p->floating, true);
    add(kPaneAutoHide, L"Auto Hide", false, false);
    add(kPaneHide, L"Hide", false, true);
    add(kPaneTabbedDocument, L"Tabbed Document", false, false);
    return menu;
}

int Frame::ShowPaneMenu(Window* pane, Point screen)
{
    Menu menu = MakePaneMenu(pane);
    if (!menu.GetMenuItemCount()) return 0;
    auto* owner = dynamic_cast<PaneMenuOwner*>(pane);
    if (owner && !owner->OnBeforeShowPaneMenu(menu)) return 0;
    const int command = menu.Track(screen);
    if (!command) return 0;
    const Menu::Item* item = menu.FindItem(command);
    if (!item || !item->enabled) return 0;
    if (!owner || owner->OnAfterShowPaneMenu(command)) RunPaneCommand(pane, command);
    return command;
}

void Frame::RunPaneCommand(Window* pane, int command)
{
    Pane* p = FindPane(pane);
    if (!p || p->fixed) return;
    if (command == kPaneHide) {
        ClosePane(pane);
        return;
    }
    if (command != kPaneFloat && command != kPaneDock) return;
    p->floating = command == kPaneFloat;
    wxWindow* w = pane->GetPeer();
    if (!GetPeer() || !m_impl || !w) return;
    wxAuiPaneInfo& info = m_impl->aui.GetPane(w);
    if (!info.IsOk()) return;
    if (p->floating) info.Float();
    else info.Dock();
    m_impl->UpdateDock();
    if (m_layoutHandler) m_layoutHandler();
}

bool Frame::IsPaneFloating(const Window* pane) const
{
    const Pane* p = FindPane(pane);
    return p && p->floating;
}

Rect Frame::GetPaneCloseBoxRect(Window* pane) const
{
    wxWindow* w = pane ? pane->GetPeer() : nullptr;
    if (!GetPeer() || !m_impl || !w || !FindPane(pane)) return Rect{};
    const wxRect r = m_impl->aui.CloseBoxRect(w);
    if (r.IsEmpty()) return Rect{};
    const wxPoint origin = GetPeer()->ClientToScreen(r.GetPosition());
    return Rect{origin.x, origin.y, origin.x + r.width, origin.y + r.height};
}

Frame::Pane* Frame::FindPane(const Window* pane)
{
    for (Pane& p : m_panes) {
        if (p.window == pane) return &p;
    }
    return nullptr;
}

const Frame::Pane* Frame::FindPane(const Window* pane) const { return const_cast<Frame*>(this)->FindPane(pane); }

void Frame::SetPaneWidth(Window* pane, int width)
{
    Pane* p = FindPane(pane);
    if (!p) return;
    p->width = std::max(width, 1);
    ApplyPaneWidth(*p);
}

int Frame::GetPaneWidth(Window* pane) const
{
    const Pane* p = FindPane(pane);
    if (!p) return 0;
    // On screen a drag of the slider changes the dock's width; until then the width code set holds
    // (the dock keeps a few pixels of its own edges below those).
    const int docked = DockWidth(pane);
    return docked > 0 && docked != p->dockedAtSet ? docked : p->width;
}

int Frame::DockWidth(Window* pane) const
{
    wxWindow* w = pane->GetPeer();
    if (!GetPeer() || !m_impl || !w) return 0;
    wxAuiPaneInfo& info = m_impl->aui.GetPane(w);
    if (!info.IsOk()) return 0;
    const wxString perspective = m_impl->aui.SavePerspective();
    const wxString key = wxString::Format("dock_size(%d,%d,%d)=", info.dock_direction, info.dock_layer, info.dock_row);
    const int at = perspective.Find(key);
    if (at == wxNOT_FOUND) return 0;
    long width = 0;
    return perspective.Mid(static_cast<size_t>(at) + key.length()).BeforeFirst('|').ToLong(&width)
               ? static_cast<int>(width)
               : 0;
}

void Frame::SetPaneHeight(Window* pane, int height)
{
    Pane* p = FindPane(pane);
    if (!p || (p->side != DockSide::Left && p->side != DockSide::Right) || !pane->IsWindowVisible()) return;
    if (GetPeer() && m_impl && pane->GetPeer()) {
        ApplyPaneHeight(*p, height);
        return;
    }
    // Headless the column is the shown panes of the side in the order they were added.
    Pane* above = nullptr;
    Pane* below = nullptr;
    bool past = false;
    for (Pane& q : m_panes) {
        if (&q == p) {
            past = true;
            continue;
        }
        if (q.side != p->side || !q.window->IsWindowVisible()) continue;
        if (past) {
            below = &q;
            break;
        }
        above = &q;
    }
    Pane* neighbour = below ? below : above;
    if (!neighbour) return;
    const int both = p->height + neighbour->height;
    p->height = std::clamp(height, 1, std::max(1, both - 1));
    neighbour->height = both - p->height;
}

int Frame::GetPaneHeight(Window* pane) const
{
    const Pane* p = FindPane(pane);
    if (!p) return 0;
    if (wxWindow* w = pane->GetPeer(); w && GetPeer() && m_impl) return w->GetSize().y;
    return p->height;
}

void Frame::ApplyPaneHeight(Pane& pane, int height)
{
    wxWindow* w = pane.window->GetPeer();
    // The dock shares its height out by the panes' proportions (what a drag of the slider between two
    // of them changes). The toolkit rounds them to pixels: the proportion is moved by the pixels still
    // missing, back by half the last move when that went past, until the pane has its height, a move
    // of no pixel twice running (a minimum size holds the pane) or a move too small to make.
    long long lastStep = 0;
    int lastError = 0, stuck = 0;
    for (int round = 0; round < 12; ++round) {
        size_t index = 0;
        wxAuiDockInfo* dock = m_impl->aui.DockOf(w, index);
        if (!dock || dock->IsHorizontal() || dock->panes.GetCount() < 2) break;
        const size_t count = dock->panes.GetCount();
        wxAuiPaneInfo& self = *dock->panes.Item(index);
        wxAuiPaneInfo& other = *dock->panes.Item(index + 1 < count ? index + 1 : index - 1);
        if (self.IsFixed() || other.IsFixed() || !other.window) break;
        const int now = w->GetSize().y;
        const int error = std::clamp(height, 1, std::max(1, now + other.window->GetSize().y - 1)) - now;
        if (error == 0) break;
        stuck = lastStep != 0 && error == lastError ? stuck + 1 : 0;
        if (stuck >= 2) break;
        long long step = 0;
        if (lastStep != 0 && (error > 0) != (lastError > 0)) {
            step = -lastStep / 2;
        } else {
            int pixels = 0;
            long long total = 0;
            for (size_t i = 0; i < count; ++i) {
                const wxAuiPaneInfo& q = *dock->panes.Item(i);
                if (q.window) pixels += q.window->GetSize().y;
                if (!q.IsFixed()) total += q.dock_proportion;
            }
            if (pixels <= 0 || total <= 0) break;
            step = static_cast<long long>(error) * total / pixels;
            if (stuck) step *= 2;
            if (step == 0) step = error > 0 ? 1 : -1;
        }
        step = std::clamp<long long>(step, 1 - self.dock_proportion, other.dock_proportion - 1);
        if (step == 0) break;
        self.dock_proportion += static_cast<int>(step);
        other.dock_proportion -= static_cast<int>(step);
        lastStep = step;
        lastError = error;
        m_impl->UpdateDock();
    }
    pane.height = w->GetSize().y;
}

void Frame::SetPaneDragLimit(Window* pane, int minWidth)
{
    Pane* p = FindPane(pane);
    if (!p) return;
    p->dragLimit = minWidth;
    ApplyPaneWidth(*p);
}

int Frame::GetPaneDragLimit(Window* pane) const
{
    const Pane* p = FindPane(pane);
    return p ? p->dragLimit : 0;
}

bool Frame::DragPaneSlider(Window* pane, int width)
{
    Pane* p = FindPane(pane);
    if (!p || width < p->dragLimit) return false;
    SetPaneWidth(pane, width);
    return true;
}

Rect Frame::GetSliderRect(Window* pane) const
{
    const Pane* p = FindPane(pane);
    if (!p) return Rect{};
    if (wxWindow* w = pane->GetPeer(); w && GetPeer()) {
        const wxRect r = w->GetRect();
        return Rect{r.GetRight() + 1, r.GetTop(), r.GetRight() + 1 + m_sliderWidth, r.GetBottom() + 1};
    }
    return Rect{p->width, 0, p->width + m_sliderWidth, m_size.cy};
}

void Frame::ApplyPaneWidth(Pane& pane)
{
    wxWindow* w = pane.window->GetPeer();
    if (!GetPeer() || !m_impl || !w) return;
    wxAuiPaneInfo& info = m_impl->aui.GetPane(w);
    if (!info.IsOk()) return;
    // Below the drag limit only while code holds it there (a collapsed pane). A collapsed pane has no
    // caption or border: its caption buttons would keep it some 18 pixels wide.
    info.MinSize(std::min(pane.width, std::max(pane.dragLimit, 1)), kNoPaneMinHeight)
        .BestSize(pane.width, pane.best.cy);
    const bool collapsed = pane.width < std::max(pane.dragLimit, kMinCaptionedPaneWidth);
    info.CaptionVisible(!collapsed).PaneBorder(!collapsed);
    // The edge shows nothing of what the pane holds: its controls would stand outside it (and the toolkit's
    // tab and scroll bar widgets complain when allocated a pixel). Hidden before the pane narrows, shown
    // once it is wide again.
    if (collapsed) m_impl->HideContents(w, true);
    // The dock keeps the width of its last layout; the layout's saved form carries it, so the new width
    // goes in there.
    wxString perspective = m_impl->aui.SavePerspective();
    const wxString key = wxString::Format("dock_size(%d,%d,%d)=", info.dock_direction, info.dock_layer, info.dock_row);
    const int at = perspective.Find(key);
    if (at == wxNOT_FOUND) {
        m_impl->UpdateDock();
        pane.dockedAtSet = DockWidth(pane.window);
        if (!collapsed) m_impl->HideContents(w, false);
        return;
    }
    const size_t start = static_cast<size_t>(at) + key.length();
    const size_t end = perspective.find('|', start);
    perspective = perspective.substr(0, start) + wxString::Format("%d", pane.width) +
                  (end == wxString::npos ? wxString() : perspective.substr(end));
    m_impl->LoadDock(perspective);
    pane.dockedAtSet = DockWidth(pane.window);
    if (!collapsed) m_impl->HideContents(w, false);
}

void Frame::OnChildDestroyed(Window* child)
{
    for (size_t i = m_topBars.size(); i-- > 0;) {
        if (m_topBars[i] == child) {
            m_topBars.erase(m_topBars.begin() + static_cast<long>(i));
            m_barSides.erase(m_barSides.begin() + static_cast<long>(i));
        }
    }
    if (m_view == child) m_view = nullptr;
    m_panes.erase(std::remove_if(m_panes.begin(), m_panes.end(), [child](const Pane& p) { return p.window == child; }),
                  m_panes.end());
    if (m_impl && child->GetPeer()) {
        m_impl->aui.DetachPane(child->GetPeer());
        m_impl->collapsedContents.erase(child->GetPeer());
        auto& placed = m_impl->placed;
        placed.erase(std::remove(placed.begin(), placed.end(), child->GetPeer()), placed.end());
        m_impl->UpdateDock();
    }
}

void Frame::RecalcLayout()
{
    if (!GetPeer() || !m_impl) return;
    for (Window* bar : m_topBars) {
        if (wxWindow* w = bar->GetPeer()) {
            wxAuiPaneInfo& info = m_impl->aui.GetPane(w);
            if (info.IsOk()) info.MinSize(w->GetBestSize()).BestSize(w->GetBestSize());
        }
    }
    // A pane shows as its window is shown or hidden (ShowWindow).
    for (const Pane& pane : m_panes) {
        if (wxWindow* w = pane.window->GetPeer()) {
            wxAuiPaneInfo& info = m_impl->aui.GetPane(w);
            if (info.IsOk()) info.Show(pane.window->IsWindowVisible());
        }
    }
    m_impl->UpdateDock();
    GetPeer()->Layout();
}

void Frame::SetMaximized(bool maximized)
{
    m_maximized = maximized;
    m_maximizeAsked = maximized;
    if (auto* f = dynamic_cast<wxFrame*>(GetPeer())) {
        f->Maximize(maximized);
        if (f->IsMaximized() == maximized) m_maximizeAsked = false;
    }
}

void Frame::SetFrameSize(Size size)
{
    size.cx = std::max(size.cx, m_minTrack.cx);
    size.cy = std::max(size.cy, m_minTrack.cy);
    m_size = size;
    m_asked = size;
    if (GetPeer()) {
        // The toolkit sizes the frame's inside: the frame is at least its borders and one pixel. A frame
        // that grows past the work area's right or bottom edge moves back onto it, as far as it fits.
        wxWindow* peer = GetPeer();
        const wxSize borders = peer->GetSize() - peer->GetClientSize();
        const wxSize wanted(std::max(size.cx, borders.x + kSmallestPeerSide),
                            std::max(size.cy, borders.y + kSmallestPeerSide));
        wxPoint place = peer->GetPosition();
        if (peer->IsShownOnScreen() && !IsMaximized()) {
            const wxRect work = wxGetClientDisplayRect();
            place.x = std::max(work.x, std::min(place.x, work.GetRight() + 1 - wanted.x));
            place.y = std::max(work.y, std::min(place.y, work.GetBottom() + 1 - wanted.y));
        }
        peer->SetSize(place.x, place.y, wanted.x, wanted.y);
    } else if (m_sizeHandler) {
        m_sizeHandler(m_size);
    }
}

void Frame::SetMinTrackSize(Size size)
{
    m_minTrack = size;
    if (GetPeer()) GetPeer()->SetMinSize(wxSize(size.cx > 0 ? size.cx : -1, size.cy > 0 ? size.cy : -1));
}

bool Frame::Close()
{
    if (!OnClose()) return false;
    if (GetPeer()) {
        if (m_impl) m_impl->aui.UnInit();
        m_impl.reset();
        DestroyFrame(GetPeer());
    }
    m_visible = false;
    if (m_modalRunning && !m_modalEnded) EndModal(kFrameClosed);
    return true;
}

void Frame::EndModal(int result)
{
    m_modalEnded = true;
    m_modalResult = result;
}

void Frame::BeginModal()
{
    m_modalRunning = true;
    m_modalEnded = false;
    m_modalResult = kFrameClosed;
    UpdateCommandUI();
}

void Frame::FinishModal() { m_modalRunning = false; }

void Frame::UpdateCommandUI()
{
    std::vector<Window*> bars = m_topBars;
    for (Window* bar : bars) {
        auto* toolBar = dynamic_cast<ToolBar*>(bar);
        if (!toolBar) continue;
        for (int i = 0; i < toolBar->GetCount(); ++i) {
            const ToolBar::Button& b = toolBar->GetButton(i);
            if (b.separator || b.id == 0) continue;
            CmdUI cmd{b.id, true, false};
            OnUpdateCommandUI(cmd);
            toolBar->SetButtonState(i, cmd.enabled, cmd.checked);
        }
    }
}

int Frame::RunModalOnScreen(Window* owner)
{
    if (!GetPeer()) {
        Realize(owner ? owner->GetPeer() : nullptr);
        if (!GetPeer()) return kFrameClosed;
        PlaceAll();
    }
    // A frame run from a window stands above it, as an owned window does on the design's system: a window
    // manager keeps a modal dialog above the program's windows, so a frame the dialog opens would otherwise
    // stand under it and the user's clicks would land on the dialog.
    const ModalRunOver over(owner && owner->GetPeer() ? owner->GetPeer() : WorkingWindow(), GetPeer());
    m_visible = true;
    ReadyForFirstShow(GetPeer());
    GetPeer()->Show();
    GetPeer()->Raise();
    // A nested loop of our own: it turns until this frame's run ends, asking the frame for its
    // commands' states between events, as the idle turns of the design's loop do.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    while (!m_modalEnded) {
        if (loop.Pending()) {
            loop.Dispatch();
            continue;
        }
        wxTheApp->ProcessPendingEvents();
        loop.ProcessIdle();
        UpdateCommandUI();
        if (!m_modalEnded && !loop.Pending()) loop.DispatchTimeout(20);
    }
    return m_modalResult;
}

bool Frame::SaveScreenshot(const CString& pngPath)
{
    wxWindow* w = GetPeer();
    if (!w) return false;
    w->Raise();
    WaitUntilPlaced(*this);
    w->Update();
    return SaveScreenArea(GetWindowRect(), pngPath);
}

}  // namespace uikit
