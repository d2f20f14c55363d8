#pragma once

#include <memory>

#include "Reservoir/IProjTreeData.h"
#include "uikit/ListCtrl.h"
#include "uikit/TabButton.h"

class CProjTreeShow;

// A tool button of the tab strip, drawn as the strip's own buttons are.
class CMyTabButton : public uikit::TabButton {
public:
    using uikit::TabButton::TabButton;
};

// The project panel's tab window: the quantity tree (tab 0, "工程量") and the cost tree (tab 1, "造价"),
// with refresh, edit-structure, expand and collapse buttons in the right end of its strip. The data
// layer's tree mode follows the active tab, and the main window hears of every real tab change.
class CTreeTab : public uikit::TabWindow {
public:
    static constexpr int kRefresh = 9101;
    static constexpr int kEditStructure = 9102;
    static constexpr int kExpand = 9103;
    static constexpr int kCollapse = 9104;
    static constexpr unsigned kTabChangedMessage = 2227;

    // The data layer's tree object and the signed-in user's right to edit project structures.
    CTreeTab();
    CTreeTab(TavrelQX_Tree::IProjTreeData* data, bool canEditStructure);
    ~CTreeTab() override;

    void SetOwner(CProjTreeShow* owner) { m_owner = owner; }
    bool IsCostTabActive() const { return GetActiveTab() == 1; }
    bool SetActiveTab(int tab) override;
    // The button of the command; null until first placed.
    CMyTabButton* GetButton(int command) const;

protected:
    void AdjustTabs() override;

private:
    void PlaceButtons();
    void OnRefresh();
    void OnExpand(bool deeper);
    void OnEditStructure();
    int TreeMode() const;

    CProjTreeShow* m_owner = nullptr;
    TavrelQX_Tree::IProjTreeData* m_data;
    bool m_canEdit;
    // Collapse, expand, refresh and edit, in the order they are placed from the right.
    std::unique_ptr<CMyTabButton> m_buttons[4];
};
