#pragma once

#include <vector>

#include "PopUpDlg.h"
#include "TreeDataBuilder.h"
#include "TreeStateStore.h"

// The base of the cost sub-tree popups: a discipline part of a cost unit project narrowed down in the
// model trees of that project. The popup's check state becomes the cost-tree item's; a partial choice
// is kept per cost unit project in ZJTree.xml.
class CZJSubTreeDlg : public CPopUpDlg {
public:
    // Set before the window is made: the cost unit project's key and the item's check state.
    void SetUnitProjKey(const CString& key) { m_key = key; }
    void SetOverallState(int state) { m_state = state; }

    int GetPopupKind() override { return 2; }
    int GetCheckState() override { return m_state; }

protected:
    // Without a builder the process's (GetTreeDataBuilder) fills the trees.
    CZJSubTreeDlg(int templateId, CTreeDataBuilder* builder);

    // One tree of the popup: how the builder fills it and where ZJTree.xml keeps its list.
    struct TreePart {
        CMutiTreeCtrlBase* tree;
        bool (CTreeDataBuilder::*build)(const CString& key, uikit::TreeCtrl& tree);
        bool (CTreeStateStore::*load)(std::vector<TreePathState>& list, const CString& key);
        bool (CTreeStateStore::*save)(const std::vector<TreePathState>& list, const CString& key);
    };
    // Attaches the state images, fills the trees in order while the progress window shows and, with
    // the state 2, puts each tree's saved list back.
    void FillTrees(const std::vector<TreePart>& parts);
    // Writes each tree's list for the key: its item states when collecting, else an empty list
    // (which keeps what was saved before).
    void SaveTrees(const std::vector<TreePart>& parts, bool collect);

    CString m_key;
    int m_state = 1;

private:
    uikit::ImageList m_stateImages;
    CTreeDataBuilder* m_builder;
};
