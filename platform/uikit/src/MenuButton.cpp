#include "uikit/MenuButton.h"

namespace uikit {

MenuButton::MenuButton(int id, const CString& text) : Button(id, text) {}

void MenuButton::Click()
{
    if (!m_enabled) return;
    // The menu drops from the button's lower left corner.
    Rect r = GetWindowRect();
    m_menuResult = m_menu.GetMenuItemCount() > 0 ? m_menu.Track(Point{r.left, r.bottom}) : 0;
    OnCommand(m_id);
}

}  // namespace uikit
