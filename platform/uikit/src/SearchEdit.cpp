#include "uikit/SearchEdit.h"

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
    // At the box's right end, as high as the box; then sized to the picture, its top left staying.
    const int left = boxRect.right - boxRect.Height() + 2;
    m_clear.MoveWindow(Rect{left, boxRect.top, left + normal.width, boxRect.top + normal.height});
    return true;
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
