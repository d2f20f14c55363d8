/*
 * Keeps the dispatch tree in three levels: the project as root (type 0), its teams (type 1) and
 * their bills (type 2). Each item's data points to a record that AddNode allocates and m_infos
 * owns until the destructor. BuildTree fills the tree; AddTeamNode and AddBillNode later add
 * single nodes and select them.
 */
#include "DispatchTreeCtrl.h"

namespace WorkOrders {

CDispatchTreeCtrl::CDispatchTreeCtrl(int id) : CItemGapTree(id) {}

CDispatchTreeCtrl::~CDispatchTreeCtrl()
{
    for (StDispNodeInfo* info : m_infos) delete info;
}

uikit::HTREEITEM CDispatchTreeCtrl::AddNode(const CString& text, uikit::HTREEITEM parent, StDispNodeInfo info)
{
    // Allocated one by one because the item keeps the address: a record must not move when m_infos
    // grows.
    auto* owned = new StDispNodeInfo(std::move(info));
    m_infos.push_back(owned);
    uikit::HTREEITEM item = InsertItem(text, parent);
    SetItemData(item, reinterpret_cast<uintptr_t>(owned));
    return item;
}

void CDispatchTreeCtrl::BuildTree(const CString& projName, const CString& projNodeId,
                                  const std::vector<StDispTeamEntry>& teams)
{
    StDispNodeInfo project;
    project.id = projNodeId;
    project.name = L"项目任务单";
    project.type = 0;
    // The item shows the project's name, while its record carries the fixed name set above.
    uikit::HTREEITEM root = AddNode(projName + L"任务单", uikit::TVI_ROOT, project);
    for (const StDispTeamEntry& team : teams) {
        StDispNodeInfo info;
        info.id = team.teamId;
        info.name = team.teamName;
        info.type = 1;
        uikit::HTREEITEM teamItem = AddNode(team.teamName, root, info);
        for (const StDispBillEntry& bill : team.bills) {
            StDispNodeInfo billInfo;
            billInfo.id = bill.billId;
            billInfo.name = bill.billName;
            billInfo.type = 2;
            AddNode(bill.billName, teamItem, billInfo);
        }
    }
}

void CDispatchTreeCtrl::AddTeamNode(const StDispNodeInfo& team)
{
    uikit::HTREEITEM root = GetRootItem();
    if (!root) return;
    StDispNodeInfo info = team;
    // Set here whatever the caller passed; NewTeam fills in no type itself.
    info.type = 1;
    uikit::HTREEITEM item = AddNode(team.name, root, info);
    Expand(root, uikit::TVE_EXPAND);
    SelectItem(item);
}

// Looks at direct children only and returns the first whose text matches exactly; a null parent,
// as in an empty tree, finds nothing.
uikit::HTREEITEM CDispatchTreeCtrl::FindChild(uikit::HTREEITEM parent, const CString& text) const
{
    for (uikit::HTREEITEM child = parent ? GetChildItem(parent) : nullptr; child; child = GetNextSiblingItem(child))
        if (GetItemText(child) == text) return child;
    return nullptr;
}

bool CDispatchTreeCtrl::AddBillNode(const StDispBillEntry& bill)
{
    uikit::HTREEITEM team = FindChild(GetRootItem(), bill.teamName);
    // Nothing is added when no team has this name, and the caller has to report it.
    if (!team) return false;
    StDispNodeInfo info;
    info.id = bill.billId;
    info.name = bill.billName;
    info.type = 2;
    uikit::HTREEITEM item = AddNode(bill.billName, team, info);
    Expand(team, uikit::TVE_EXPAND);
    SelectItem(item);
    return true;
}

CString CDispatchTreeCtrl::GetCurrentTeamName() const
{
    uikit::HTREEITEM item = GetSelectedItem();
    const StDispNodeInfo* info = GetNodeInfo(item);
    if (!info) return CString();
    if (info->type == 1) return GetItemText(item);
    // A bill's record does not name its team, so the parent item's text is used.
    if (info->type == 2) return GetItemText(GetParentItem(item));
    return CString();
}

void CDispatchTreeCtrl::OnSelChanged()
{
    if (m_onSelChanged) m_onSelChanged();
}

}  // namespace WorkOrders
