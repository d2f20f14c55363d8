#include "uikit/Bars.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "PictureWx.h"
#include "UiState.h"

namespace uikit {

void MenuBar::RemoveAllButtons()
{
    m_buttons.clear();
    if (GetPeer()) SyncPeer();
}

void MenuBar::AppendButton(const CString& caption, Menu&& menu)
{
    m_buttons.push_back(Button{caption, std::move(menu)});
    if (GetPeer()) SyncPeer();
}

void MenuBar::OpenMenu(int index)
{
    if (index < 0 || index >= GetCount() || !m_enabled) return;
    int chosen = m_buttons[static_cast<size_t>(index)].menu.Track(Point{0, 0});
    if (chosen != 0) OnCommand(chosen);
}

wxWindow* MenuBar::BuildPeer(wxWindow* parentPeer)
{
    auto* panel = new wxPanel(parentPeer, wxID_ANY);
    panel->SetFont(KitFont());
    return panel;
}

void MenuBar::SyncPeer()
{
    auto* panel = static_cast<wxPanel*>(GetPeer());
    panel->DestroyChildren();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < GetCount(); ++i) {
        auto* b = new wxButton(panel, wxID_ANY, ToWx(m_buttons[static_cast<size_t>(i)].caption), wxDefaultPosition,
                               wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        b->SetFont(KitFont());
        b->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { OpenMenu(i); });
        row->Add(b, 0, wxALL, 1);
    }
    panel->SetSizer(row, true);
    panel->Layout();
}

ImageList& ToolBar::SharedImages(ImageKind kind)
{
    static ImageList lists[3];
    return lists[kind];
}

void ToolBar::SetLockedImages(Size button, Size image)
{
    m_locked = true;
    m_buttonSize = button;
    m_imageSize = image;
    for (auto& list : m_own) list.SetImageSize(image);
}

void ToolBar::AppendButton(int id, int image, const CString& text)
{
    Button b;
    b.id = id;
    b.image = image;
    b.text = text;
    m_buttons.push_back(std::move(b));
    if (GetPeer()) SyncPeer();
}

void ToolBar::AppendSeparator()
{
    Button b;
    b.separator = true;
    m_buttons.push_back(std::move(b));
    if (GetPeer()) SyncPeer();
}

void ToolBar::ChooseCombo(int index, int item)
{
    if (index < 0 || index >= GetCount() || !m_buttons[static_cast<size_t>(index)].combo) return;
    Button& b = m_buttons[static_cast<size_t>(index)];
    if (item < 0 || item >= static_cast<int>(b.items.size())) return;
    b.selected = item;
    if (GetPeer()) SyncPeer();
    Click(index);
}

void ToolBar::AppendCombo(int id, const std::vector<CString>& items, int selected, int width)
{
    Button b;
    b.id = id;
    b.combo = true;
    b.items = items;
    b.selected = selected;
    b.width = width;
    m_buttons.push_back(std::move(b));
    if (GetPeer()) SyncPeer();
}

CString ToolBar::GetToolTipText(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].text : CString();
}

void ToolBar::Click(int index)
{
    if (index < 0 || index >= GetCount() || !m_enabled) return;
    const Button& b = m_buttons[static_cast<size_t>(index)];
    if (!b.separator && b.id != 0 && b.enabled) OnCommand(b.id);
}

void ToolBar::RemoveAllButtons()
{
    m_buttons.clear();
    if (GetPeer()) SyncPeer();
}

void ToolBar::SetRightAligned(int index, int margin)
{
    if (index < 0 || index >= GetCount()) return;
    m_buttons[static_cast<size_t>(index)].rightMargin = std::max(0, margin);
    if (GetPeer()) SyncPeer();
}

void ToolBar::SetButtonState(int index, bool enabled, bool checked)
{
    if (index < 0 || index >= GetCount()) return;
    Button& b = m_buttons[static_cast<size_t>(index)];
    if (b.enabled == enabled && b.checked == checked) return;
    b.enabled = enabled;
    b.checked = checked;
    if (GetPeer() && static_cast<size_t>(index) < m_buttonPeers.size() && m_buttonPeers[static_cast<size_t>(index)])
        m_buttonPeers[static_cast<size_t>(index)]->Enable(enabled);
}

wxWindow* ToolBar::BuildPeer(wxWindow* parentPeer)
{
    auto* panel = new wxPanel(parentPeer, wxID_ANY);
    panel->SetFont(KitFont());
    return panel;
}

void ToolBar::SyncPeer()
{
    auto* panel = static_cast<wxPanel*>(GetPeer());
    panel->DestroyChildren();
    m_buttonPeers.assign(m_buttons.size(), nullptr);
    bool vertical = m_docking == CBRS_ALIGN_LEFT || m_docking == CBRS_ALIGN_RIGHT;
    auto* row = new wxBoxSizer(vertical ? wxVERTICAL : wxHORIZONTAL);
    bool pushedRight = false;
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[static_cast<size_t>(i)];
        if (b.rightMargin >= 0 && !pushedRight) {
            row->AddStretchSpacer();
            pushedRight = true;
        }
        if (b.separator) {
            row->Add(new wxStaticLine(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, vertical ? wxLI_HORIZONTAL : wxLI_VERTICAL),
                     0, wxEXPAND | wxALL, 2);
            continue;
        }
        if (b.combo) {
            wxArrayString items;
            for (const auto& item : b.items) items.Add(ToWx(item));
            auto* c = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxSize(b.width > 0 ? b.width : -1, -1), items);
            if (b.selected >= 0) c->SetSelection(b.selected);
            c->Enable(b.enabled);
            m_buttonPeers[static_cast<size_t>(i)] = c;
            c->Bind(wxEVT_CHOICE, [this, i](wxCommandEvent& e) {
                m_buttons[static_cast<size_t>(i)].selected = e.GetSelection();
                Click(i);
            });
            row->Add(c, 0, wxALL, 1);
            continue;
        }
        const Picture* picture = Images(kHotImages).Get(b.image);
        wxWindow* w = nullptr;
        if (picture && m_textBeside && !b.text.IsEmpty()) {
            auto* button = new wxButton(panel, wxID_ANY, ToWx(b.text), wxDefaultPosition, wxSize(-1, m_buttonSize.cy > 0 ? m_buttonSize.cy : -1),
                                        wxBU_EXACTFIT | wxBORDER_NONE);
            button->SetBitmap(ToWxBitmap(*picture), wxLEFT);
            w = button;
        } else if (picture) {
            w = new wxBitmapButton(panel, wxID_ANY, ToWxBitmap(*picture), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
        }
        else w = new wxButton(panel, wxID_ANY, ToWx(b.text), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        CString tip = GetToolTipText(i);
        if (!tip.IsEmpty()) w->SetToolTip(ToWx(tip));
        w->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { Click(i); });
        w->Enable(b.enabled);
        m_buttonPeers[static_cast<size_t>(i)] = w;
        // A text button takes the row's height (a combo box is taller than a fitted label), so it
        // stands level with the combos beside it and its label sits in its middle.
        row->Add(w, 0, wxALL | (picture ? 0 : wxEXPAND), 1);
        if (b.rightMargin > 0 && i == GetCount() - 1) row->AddSpacer(b.rightMargin);
    }
    panel->SetSizer(row, true);
    panel->Layout();
}

}  // namespace uikit
