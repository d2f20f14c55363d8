/*
 * Keeps a row of text panes, some stretching over the spare width and others as wide as their text
 * plus a margin. The pane list is the shared state: adding fills it, and setting or reading a text
 * searches it by control id. Once the panel exists, a deferred pass puts the panes into its sizer,
 * so they have to be added before that pass runs.
 */
#include "uikit/StatusBar.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "UiState.h"
#include "uikit/Look.h"

namespace uikit {

StatusBar::StatusBar(int id) : Window(id) {}

StatusBar::~StatusBar() = default;

void StatusBar::AddStretchPane(int paneId)
{
    m_panes.push_back(Pane{std::make_unique<StaticText>(paneId, L""), true, 0});
    m_panes.back().text->Create(this);
}

void StatusBar::AddFittedPane(int paneId, int extraWidth)
{
    m_panes.push_back(Pane{std::make_unique<StaticText>(paneId, L""), false, extraWidth});
    m_panes.back().text->Create(this);
}

void StatusBar::SetPaneText(int paneId, const CString& text)
{
    // The loop runs on after a match, so panes sharing an id all get the text, while GetPaneText
    // answers from the first of them.
    for (const Pane& pane : m_panes) {
        if (pane.text->GetDlgCtrlID() != paneId) continue;
        pane.text->SetWindowText(text);
        FitPane(pane);
    }
}

CString StatusBar::GetPaneText(int paneId) const
{
    for (const Pane& pane : m_panes) {
        if (pane.text->GetDlgCtrlID() == paneId) return pane.text->GetWindowText();
    }
    // An unknown id reads as an empty string, the same as a pane without text.
    return CString();
}

std::vector<int> StatusBar::GetPaneIds() const
{
    std::vector<int> ids;
    for (const Pane& pane : m_panes) ids.push_back(pane.text->GetDlgCtrlID());
    return ids;
}

// A fitted pane's width follows its text; the bar lays its panes out again.
void StatusBar::FitPane(const Pane& pane)
{
    wxWindow* peer = pane.text->GetPeer();
    // Before the peer exists there is nothing to measure; the deferred pass in BuildPeer fits the
    // pane later.
    if (!peer || pane.stretch) return;
    // A text 40 pixels wide with an extra of 12 gives a minimum width of 52.
    const int width = peer->GetTextExtent(ToWx(pane.text->GetWindowText())).x + pane.extra;
    peer->SetMinSize(wxSize(width, -1));
    if (GetPeer()) GetPeer()->Layout();
}

wxWindow* StatusBar::BuildPeer(wxWindow* parentPeer)
{
    auto* panel = new wxPanel(parentPeer, wxID_ANY);
    panel->SetFont(KitFont());
    panel->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    if (GetLook().StatusBarBack() != CLR_DEFAULT) panel->SetBackgroundColour(ToWx(GetLook().StatusBarBack()));
    // The panes' peers are made after this returns; line them up once they exist.
    panel->CallAfter([this] {
        wxWindow* p = GetPeer();
        if (!p) return;
        for (const Pane& pane : m_panes) {
            wxWindow* w = pane.text->GetPeer();
            // A pane already in a sizer is passed over, as a window may belong to one sizer at a
            // time.
            if (!w || w->GetContainingSizer()) continue;
            p->GetSizer()->Add(w, pane.stretch ? 1 : 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
            FitPane(pane);
        }
        p->SetMinSize(wxSize(-1, p->GetCharHeight() + 8));
        p->Layout();
    });
    return panel;
}

}  // namespace uikit
