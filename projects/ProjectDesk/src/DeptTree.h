#pragma once

#include <memory>
#include <vector>

#include "Arbor/TreeWidgets.h"
#include "Reservoir/IProjTreeData.h"
#include "uikit/ListCtrl.h"

namespace OBSERVER {

class CSubject;

class CObserver {
public:
    virtual ~CObserver() = default;
    virtual bool Update(CSubject* subject) = 0;
};

// The observers, called in the order they were attached.
class CSubject {
public:
    void Attach(CObserver* observer) { m_observers.push_back(observer); }
    void Notify()
    {
        for (CObserver* observer : m_observers) observer->Update(this);
    }

private:
    std::vector<CObserver*> m_observers;
};

}  // namespace OBSERVER

// One organisation tree: item text the node's name, item data the node.
class CDeptTree : public CItemGapTree, public OBSERVER::CSubject {
public:
    explicit CDeptTree(int id);
    // Inserts the component's node and its descendants below the parent item (the root when null).
    void AddNodes(const std::shared_ptr<TavrelQX_Tree::INodeComponent>& component, uikit::HTREEITEM parent);
    // The department id at or above the item; -1 when there is none.
    int GetDeptId(uikit::HTREEITEM item) const;
    // Appends the department ids at or below the item (not below a department).
    void CollectDeptIds(std::vector<int>& ids, uikit::HTREEITEM item) const;
    TavrelQX_Tree::NodeInfo* GetNode(uikit::HTREEITEM item) const
    {
        return item ? reinterpret_cast<TavrelQX_Tree::NodeInfo*>(GetItemData(item)) : nullptr;
    }

protected:
    void OnSelChanged() override;
    void OnKillFocus() override;
};

// The tab window of the two trees; it tells its observers when the active tab (source 0) or a
// tree's selection (source 1) changes.
class CDeptTreeTab : public uikit::TabWindow, public OBSERVER::CSubject {
public:
    explicit CDeptTreeTab(int id) : TabWindow(id) {}
    // 1 while "工程量" (tab 0) is active, 2 while "造价" (tab 1) is, else 0.
    int GetProjKind() const;
    // Stores the index as the tree mode, then activates the tab.
    void SelectTab(int index);
    bool SetActiveTab(int index) override;
    void OnTreeSelChanged();
    int GetChangeSource() const { return m_source; }

private:
    int m_source = 2;
};
