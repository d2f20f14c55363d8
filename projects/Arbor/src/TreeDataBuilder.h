#pragma once

#include <vector>

#include "Reservoir/IProjTreeData.h"
#include "TreeStates.h"

// Fills the check trees of the tree popups from the model tree lists of a cost unit project, and
// takes and puts back the snapshots of their states. One per process (GetTreeDataBuilder).
class CTreeDataBuilder {
public:
    // The data layer's tree object, taken once.
    explicit CTreeDataBuilder(TavrelQX_Tree::IProjTreeData* data = GetProjTreeDataObj()) : m_data(data) {}
    virtual ~CTreeDataBuilder() = default;

    // An item at the root, after the last one, with item data 0.
    uikit::HTREEITEM InsertRootItem(const CString& text, uikit::TreeCtrl& tree);
    // The root item "全部" with the list of the unit project below it. Each call adds another root
    // item; when the data layer has no list the tree stays as it was and the answer is false.
    bool BuildTJTree(const CString& key, uikit::TreeCtrl& tree);
    bool BuildGJTree(const CString& key, uikit::TreeCtrl& tree);
    bool BuildAZProfTree(const CString& key, uikit::TreeCtrl& tree);
    bool BuildAZSysTree(const CString& key, uikit::TreeCtrl& tree);
    bool BuildAZFloorTree(const CString& key, uikit::TreeCtrl& tree);

    void CollectPathStates(std::vector<TreePathState>& out, uikit::TreeCtrl& tree)
    {
        treestates::CollectPathStates(out, tree);
    }
    void RestorePathStates(const std::vector<TreePathState>& list, uikit::TreeCtrl& tree)
    {
        treestates::RestorePathStates(list, tree);
    }
    void CollectKeyStates(std::vector<TreeKeyState>& out, CMutiTreeCtrl& tree)
    {
        treestates::CollectKeyStates(out, tree);
    }
    void RestoreKeyStates(const std::vector<TreeKeyState>& list, CMutiTreeCtrl& tree)
    {
        treestates::RestoreKeyStates(list, tree);
    }

private:
    TavrelQX_Tree::IProjTreeData* m_data;
};

CTreeDataBuilder* GetTreeDataBuilder();
