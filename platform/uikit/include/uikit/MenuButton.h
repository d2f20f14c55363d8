#pragma once

#include "uikit/Controls.h"
#include "uikit/Menu.h"

namespace uikit {

// A push button that drops a menu: a click tracks the menu under the button through the prompter,
// keeps the chosen command (0 when the user chose none) and then notifies the parent chain with
// the button's id, as a plain button's click does.
class KVX_API MenuButton : public Button {
public:
    explicit MenuButton(int id = 0, const CString& text = L"");
    Menu& GetMenu() { return m_menu; }
    const Menu& GetMenu() const { return m_menu; }
    // The command chosen by the last click; 0 before any and after a dismissed menu.
    int GetMenuResult() const { return m_menuResult; }
    void Click() override;

private:
    Menu m_menu;
    int m_menuResult = 0;
};

}  // namespace uikit
