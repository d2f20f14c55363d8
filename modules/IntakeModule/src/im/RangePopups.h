#pragma once

#include <vector>

#include "Arbor/TreeWidgets.h"
#include "ConditionCache.h"
#include "Reservoir/IProjTreeData.h"
#include "uikit/Controls.h"
#include "uikit/Popup.h"

// The range popups of the import-object dialog: the structure trees of one model as three-state check
// trees, their states kept in the discipline's condition cache. The project panel has popups of its
// own under the same design names; these live in the module's namespace.
namespace IntakeModule {

// The popups' owner: told when a popup's window is gone.
class INodeState {
public:
    virtual ~INodeState() = default;
    virtual void OnPopupClosed(int key) = 0;
};

class ITreePopupDlgMng {
public:
    virtual ~ITreePopupDlgMng() = default;
    virtual bool IsCostTabActive() = 0;
};

// The next popup key of the process (the first is 1).
int NextPopupKey();

// The tree's kept state: a record for every item below the root that is checked at all or expanded,
// in tree order.
NodeStateList GatherStates(const uikit::TreeCtrl& tree);
// Puts kept states back on the items whose paths match (expansion and check state).
void RestoreStates(CMutiTreeCtrl& tree, const NodeStateList& states);
// The filter code of the node an item shows (empty on grouping nodes).
CString NodeKey(const TavrelQX_Tree::BaseNode* node);

class CRangePopup : public uikit::Popup {
public:
    CRangePopup(int templateId, Discipline discipline);
    ~CRangePopup() override;

    int GetKey() const { return m_key; }
    CCondtionBase* GetCache() const { return m_cache; }
    void SetPosition(int x, int y) { m_place = uikit::Point{x, y}; }
    void SetMode(int mode) { m_mode = mode; }
    void SetModelId(int id) { m_modelId = id; }
    void SetOwner(INodeState* owner, ITreePopupDlgMng* manager, bool costTabActive)
    {
        m_owner = owner;
        m_manager = manager;
        m_costTabActive = costTabActive;
    }
    // Creates the window modeless, owned by the parent, at the position (kept on the screen), and shows it.
    void Create(uikit::Window* parent);
    int TreeCount() const { return static_cast<int>(m_trees.size()); }
    CMutiTreeCtrl& GetTree(int index) { return *m_trees[static_cast<size_t>(index)].control; }

protected:
    // A tree of the popup after the others, under its label: the template's place in dialog units gives
    // its least size; the nodes it shows and the cache list it keeps.
    void AddTree(int id, const CString& label, const uikit::Rect& dialogUnits, NodeStateList CCondtionBase::*list);
    void SetNodes(int index, TavrelQX_Tree::NodeTree nodes)
    {
        m_trees[static_cast<size_t>(index)].nodes = std::move(nodes);
    }
    bool OnInitDialog() override;
    // Deactivation and Esc: the states go into the cache, then the window goes.
    void OnCancel() override;
    void PostNcDestroy() override;
    // The cache's mode from the trees as they are closed.
    virtual int ClosingMode() const;
    // A tree without a root item: civil stores nothing then.
    virtual bool StoresWithAnEmptyTree() const { return true; }
    bool RootChecked(int index) const;
    bool HasRoot(int index) const;

private:
    struct Tree {
        std::unique_ptr<CMutiTreeCtrl> control;
        std::unique_ptr<uikit::StaticText> label;
        uikit::Size least{0, 0};  // the template's size of the tree
        TavrelQX_Tree::NodeTree nodes;
        NodeStateList CCondtionBase::*list = nullptr;
    };
    void LayOut();
    std::vector<Tree> m_trees;
    uikit::ImageList m_stateImages;
    CCondtionBase* m_cache;
    Discipline m_discipline;
    int m_key;
    uikit::Point m_place{0, 0};
    int m_mode = kPartRange;
    int m_modelId = 0;
    INodeState* m_owner = nullptr;
    ITreePopupDlgMng* m_manager = nullptr;
    bool m_costTabActive = false;
    bool m_closed = false;
};

// The civil and rebar popups: a partition tree and a tree of floors with their components.
class CZoneFloorPopup : public CRangePopup {
public:
    CZoneFloorPopup(int templateId, Discipline discipline, int partitionsId, int floorsId);
    void SetTrees(TavrelQX_Tree::NodeTree floors, TavrelQX_Tree::NodeTree partitions);
};

// Civil (9016): partitions (9005) and floors with components (9001); with a tree of no root item it
// stores nothing.
class CTJTreeDlg : public CZoneFloorPopup {
public:
    static constexpr int IDD = 9016, IDC_PARTITIONS = 9005, IDC_FLOORS = 9001;
    CTJTreeDlg() : CZoneFloorPopup(IDD, kCivil, IDC_PARTITIONS, IDC_FLOORS) {}

protected:
    bool StoresWithAnEmptyTree() const override { return false; }
};

// Rebar (9054): partitions (9043) and floors with components (9031).
class CGJTreeDlg : public CZoneFloorPopup {
public:
    static constexpr int IDD = 9054, IDC_PARTITIONS = 9043, IDC_FLOORS = 9031;
    CGJTreeDlg() : CZoneFloorPopup(IDD, kRebar, IDC_PARTITIONS, IDC_FLOORS) {}
};

// Installation (9030): partitions (9004), floors (9003), professions (9005) and systems (9008).
class CAZTreeDlg : public CRangePopup {
public:
    static constexpr int IDD = 9030, IDC_PARTITIONS = 9004, IDC_FLOORS = 9003, IDC_PROFESSIONS = 9005,
                         IDC_SYSTEMS = 9008;
    CAZTreeDlg();
    void SetTrees(TavrelQX_Tree::NodeTree partitions, TavrelQX_Tree::NodeTree floors,
                  TavrelQX_Tree::NodeTree professions, TavrelQX_Tree::NodeTree systems);

protected:
    int ClosingMode() const override;
};

}  // namespace IntakeModule
