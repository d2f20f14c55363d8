#include "uikit/SearchEdit.h"

#include <wx/window.h>

namespace uikit {

SearchEdit::SearchEdit(int id, int buttonId, unsigned clearedMessage)
    : Edit(id), m_clear(buttonId), m_clearedMessage(clearedMessage)
{
    // The button's click comes to the box, though the button is the box's sibling.
    m_clear.SetCommandHandler(buttonId, [this](int) { OnClearClicked(); });
}

bool SearchEdit::CreateClearButton(const Rect& boxRect, const Picture& normal, const Picture& hover)
{
    Window* parent = GetParent();
    if (!parent) return false;
    m_clear.SetPicture(normal);
    m_clear.SetHoverPicture(hover);
    m_clear.ShowWindow(false);
    m_clear.Create(parent);
    PlaceClearButton(boxRect);
    return true;
}

void SearchEdit::PlaceClearButton(const Rect& boxRect)
{
    // At the box's right end, as high as the box; then sized to the picture, its top left staying.
    const Picture& picture = m_clear.GetPicture();
    const int left = boxRect.right - boxRect.Height() + 2;
    m_clear.MoveWindow(Rect{left, boxRect.top, left + picture.width, boxRect.top + picture.height});
}

wxWindow* SearchEdit::BuildPeer(wxWindow* parentPeer)
{
    wxWindow* w = Edit::BuildPeer(parentPeer);
    const auto follow = [this, w](wxEvent& e) {
        e.Skip();
        if (m_clear.GetParent() != GetParent() || m_clear.GetPicture().IsEmpty()) return;
        const wxRect r = w->GetRect();
        PlaceClearButton(Rect{r.x, r.y, r.x + r.width, r.y + r.height});
    };
    w->Bind(wxEVT_SIZE, follow);
    w->Bind(wxEVT_MOVE, follow);
    return w;
}

void SearchEdit::SetSearchShown(bool shown)
{
    m_searchShown = shown;
    m_clear.ShowWindow(shown);
}

void SearchEdit::Cleared()
{
    m_searchShown = false;
    m_clear.MouseLeave();
    m_clear.ShowWindow(false);
    if (Window* parent = GetParent()) parent->PostMessage(m_clearedMessage, 0, 0);
}

void SearchEdit::OnClearClicked()
{
    // The flag goes first, so the text's change notice does not post a second time.
    m_searchShown = false;
    SetWindowText(CString());
    Cleared();
}

bool SearchEdit::OnCommand(int id)
{
    // The box's own text change (the design's reflected change notice), then the owner's.
    if (id == GetDlgCtrlID() && GetWindowText().IsEmpty() && m_searchShown) Cleared();
    return Edit::OnCommand(id);
}

}  // namespace uikit
