#include "uikit/Frame.h"

#include <algorithm>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "UiState.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/UiThread.h"

namespace uikit {

View::View(int id) : Window(id) {}

wxWindow* View::BuildPeer(wxWindow* parentPeer)
{
    auto* panel = new wxPanel(parentPeer, wxID_ANY);
    panel->SetFont(KitFont());
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    // Children are made after this returns; stack them once they exist.
    panel->CallAfter([this] {
        auto* p = dynamic_cast<wxPanel*>(GetPeer());
        if (!p) return;
        for (Window* child : GetChildren()) {
            if (child->GetPeer() && !child->GetPeer()->GetContainingSizer()) p->GetSizer()->Add(child->GetPeer(), 1, wxEXPAND);
        }
        p->Layout();
    });
    return panel;
}

struct Frame::Impl {
    wxAuiManager aui;
    std::vector<wxWindow*> placed;
    ~Impl() { aui.UnInit(); }
};

Frame::Frame(const CString& title) : Window(0)
{
    m_text = title;
}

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
    GetPeer()->Show(m_visible);
    return true;
}

wxWindow* Frame::BuildPeer(wxWindow* parentPeer)
{
    auto* frame = new wxFrame(parentPeer, wxID_ANY, ToWx(m_text), wxDefaultPosition, wxSize(m_size.cx, m_size.cy));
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
        GetPeer()->Destroy();
    });
    frame->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        m_size = Size{e.GetSize().x, e.GetSize().y};
    });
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
    m_panes.push_back(Pane{pane, name, caption, side, best});
    pane->Create(this);
    PlaceAll();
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
            info.Name(wxString::Format("bar%d", row)).Layer(10).CaptionVisible(false).Floatable(false).Movable(false)
                .Gripper(false).PaneBorder(false).MinSize(w->GetBestSize()).BestSize(w->GetBestSize());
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
        info.Name(ToWx(pane.name)).Caption(ToWx(pane.caption)).BestSize(pane.best.cx, pane.best.cy);
        switch (pane.side) {
        case DockSide::Top: info.Top(); break;
        case DockSide::Left: info.Left(); break;
        case DockSide::Right: info.Right(); break;
        case DockSide::Bottom: info.Bottom(); break;
        }
        m_impl->aui.AddPane(w, info);
        m_impl->placed.push_back(w);
    }
    m_impl->aui.Update();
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
        auto& placed = m_impl->placed;
        placed.erase(std::remove(placed.begin(), placed.end(), child->GetPeer()), placed.end());
        m_impl->aui.Update();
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
    m_impl->aui.Update();
    GetPeer()->Layout();
}

void Frame::SetMaximized(bool maximized)
{
    m_maximized = maximized;
    if (auto* f = dynamic_cast<wxFrame*>(GetPeer())) f->Maximize(maximized);
}

void Frame::SetFrameSize(Size size)
{
    m_size = size;
    if (GetPeer()) GetPeer()->SetSize(size.cx, size.cy);
}

bool Frame::Close()
{
    if (!OnClose()) return false;
    if (GetPeer()) {
        if (m_impl) m_impl->aui.UnInit();
        m_impl.reset();
        GetPeer()->Destroy();
    }
    m_visible = false;
    return true;
}

bool Frame::SaveScreenshot(const CString& pngPath)
{
    wxWindow* w = GetPeer();
    if (!w) return false;
    w->Raise();
    w->Update();
    return SaveScreenArea(GetWindowRect(), pngPath);
}

}  // namespace uikit
