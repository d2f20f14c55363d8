#pragma once

#include "Arbor/TreeWidgets.h"
#include "PopUpDlg.h"
#include "Reservoir/IProjTreeData.h"
#include "uikit/Controls.h"

// The installation condition popup of a model: four check trees (partitions, floors, professions,
// systems) whose choice becomes the check state of the model's item; a partial choice is kept in
// AZTree.xml and put back the next time.
class CAZTreeDlg : public CPopUpDlg {
public:
    static constexpr int kTemplateId = 40047;
    enum TreeIndex { kZones, kFloors, kProfessions, kSystems, kTreeCount };
    static constexpr int kTreeIds[kTreeCount] = {40012, 40039, 40005, 40008};

    CAZTreeDlg();
    ~CAZTreeDlg() override;

    // Set before the window is made: the item's check state, the model id and the node trees.
    void SetOverallState(int state) { m_overall = state; }
    void SetProjectId(int id) { m_projectId = id; }
    void SetTrees(TavrelQX_Tree::NodeTree zones, TavrelQX_Tree::NodeTree floors, TavrelQX_Tree::NodeTree professions,
                  TavrelQX_Tree::NodeTree systems);
    CMutiTreeCtrl& GetTree(TreeIndex index) { return m_trees[index]; }

    int GetPopupKind() override { return 1; }
    int SaveState() override;
    int GetCheckState() override { return m_overall; }
    // The overall state from the four roots; false (with its message) for a partial choice that
    // leaves some tree empty.
    bool CheckSelection();

protected:
    bool OnInitDialog() override;

private:
    int m_projectId = 0;
    int m_overall = 1;
    uikit::ImageList m_stateImages;
    // The items' data are these trees' nodes: they outlive the widgets.
    TavrelQX_Tree::NodeTree m_nodeTrees[kTreeCount];
    CMutiTreeCtrl m_trees[kTreeCount];
    uikit::StaticText m_labels[kTreeCount];
};
