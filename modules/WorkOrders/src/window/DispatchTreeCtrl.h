#pragma once

#include <functional>
#include <vector>

#include "Arbor/TreeWidgets.h"
#include "WorkOrderData/WorkOrderData.h"

namespace WorkOrders {

// What the new-bill road needs of the tree: one slot, no virtual destructor.
class IDispatchTree {
public:
    virtual bool AddBillNode(const StDispBillEntry& bill) = 0;

protected:
    ~IDispatchTree() = default;
};

// The dispatch tree: the project "<name>任务单", its teams and their bills. Every item's data is a
// StDispNodeInfo the control owns until it is destroyed.
class CDispatchTreeCtrl : public CItemGapTree, public IDispatchTree {
public:
    explicit CDispatchTreeCtrl(int id = 0);
    ~CDispatchTreeCtrl() override;

    void BuildTree(const CString& projName, const CString& projNodeId, const std::vector<StDispTeamEntry>& teams);
    // Adds the team under the root and selects it.
    void AddTeamNode(const StDispNodeInfo& team);
    // Adds the bill under the team whose caption is the bill's team name and selects it; false when
    // there is no such team.
    bool AddBillNode(const StDispBillEntry& bill) override;
    // The team of the selected item (itself, or the parent of a bill); "" otherwise.
    CString GetCurrentTeamName() const;
    StDispNodeInfo* GetNodeInfo(uikit::HTREEITEM item) const
    {
        return item ? reinterpret_cast<StDispNodeInfo*>(GetItemData(item)) : nullptr;
    }
    // The item whose caption is the text, below the parent; null when none.
    uikit::HTREEITEM FindChild(uikit::HTREEITEM parent, const CString& text) const;

    void SetSelChangedHandler(std::function<void()> handler) { m_onSelChanged = std::move(handler); }

protected:
    void OnSelChanged() override;

private:
    uikit::HTREEITEM AddNode(const CString& text, uikit::HTREEITEM parent, StDispNodeInfo info);

    std::vector<StDispNodeInfo*> m_infos;
    std::function<void()> m_onSelChanged;
};

}  // namespace WorkOrders
