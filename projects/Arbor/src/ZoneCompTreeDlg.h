#pragma once

#include "ConditionTrees.h"
#include "PopUpDlg.h"
#include "TreeStateStore.h"

// The condition popup of a civil or rebar model: a partition tree and a tree of floors with their
// components side by side. The choice becomes the check state of the model's item; a partial
// choice is kept per model in the discipline's state file and put back the next time.
class CZoneCompTreeDlg : public CPopUpDlg {
public:
    // What differs between the disciplines: resources, node class and state file.
    struct Kind {
        int templateId;
        int zoneTreeId;
        int compTreeId;
        popups::NodeFilter accepts;
        bool (CTreeStateStore::*load)(std::vector<TreeKeyState>&, int, int);
        bool (CTreeStateStore::*save)(const std::vector<TreeKeyState>&, int, int);
    };
    static constexpr int kZoneIndex = 0;
    static constexpr int kCompIndex = 1;

    explicit CZoneCompTreeDlg(const Kind& kind);
    ~CZoneCompTreeDlg() override;

    // Set before the window is made: the item's check state, the model id and the node trees.
    void SetOverallState(int state) { m_overall = state; }
    void SetProjectId(int id) { m_projectId = id; }
    void SetTrees(TavrelQX_Tree::NodeTree components, TavrelQX_Tree::NodeTree zones);
    CMutiTreeCtrl& GetCompTree() { return m_compTree; }
    CMutiTreeCtrl& GetZoneTree() { return m_zoneTree; }

    int GetPopupKind() override { return 1; }
    int SaveState() override;
    int GetCheckState() override { return m_overall; }
    // The overall state from the two roots; false (with its message) when one tree is empty and
    // the other is not.
    bool CheckSelection();

protected:
    bool OnInitDialog() override;

private:
    const Kind& m_kind;
    uikit::ImageList m_stateImages;
    // The items' data are these trees' nodes: they outlive the widgets.
    TavrelQX_Tree::NodeTree m_compNodes;
    TavrelQX_Tree::NodeTree m_zoneNodes;
    CMutiTreeCtrl m_compTree;
    CMutiTreeCtrl m_zoneTree;
    uikit::StaticText m_zoneLabel;
    uikit::StaticText m_compLabel;
    int m_projectId = 0;
    int m_overall = 1;
};
