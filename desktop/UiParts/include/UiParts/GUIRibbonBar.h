#pragma once

#include <list>
#include <map>
#include <utility>
#include <vector>

#include "os/Export.h"
#include "uikit/Ribbon.h"

namespace GUI {

// Window message that applies a quick-access command list (wParam: pointer to a list of ids, or 0
// for the bar's own working list) with layout recalculation.
constexpr unsigned WM_FRESH_QAT = 10000;

// The client's ribbon bar: Chinese context menu, a quick-access default state that also fixes the
// order of the quick-access commands, and the toolbar kept in that order after the user changed it.
class KVX_API CGUIRibbonBar : public uikit::RibbonBar {
public:
    explicit CGUIRibbonBar(bool replaceFrameCaption = true);
    ~CGUIRibbonBar() override;

    void SetQuickAccessDefaultState(const std::vector<std::pair<int, bool>>& state);
    const std::vector<std::pair<int, bool>>& GetQATDefaultState() const { return m_qatDefaultState; }

protected:
    int OnShowRibbonQATMenu(uikit::Window* window, int x, int y, uikit::RibbonElement* hit) override;
    void OnBeforeShowContextMenu(uikit::Menu& menu) override;

private:
    void SortQATCommandOrder();
    bool IsQATInOrder(const std::list<unsigned>& commands, const std::map<unsigned, int>& rank) const;
    void SortQATOrder(std::list<unsigned>& commands, const std::map<unsigned, int>& rank);
    intptr_t OnFreshQAT(uintptr_t wParam, intptr_t lParam);

    std::vector<std::pair<int, bool>> m_qatDefaultState;
    std::list<unsigned> m_qatCommands;
};

// The combo box of the default factory: its quick-access copy is one of its own kind, with tighter
// margins on the toolbar.
class KVX_API CGUIRibbonComboBox : public uikit::RibbonComboBox {
public:
    CGUIRibbonComboBox(unsigned id, bool hasEditBox, int width, const CString& label, int image, int sortOrder = 0);
    uikit::Size GetIntermediateSize() const override;
    uikit::RibbonElement* CreateQATCopy() override;
};

}  // namespace GUI
