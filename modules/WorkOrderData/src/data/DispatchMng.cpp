#include "DispatchMng.h"

#include <algorithm>

#include "DispatchServiceCalls.h"
#include "uikit/Prompter.h"

namespace KVXWorkOrders {

namespace {

void FreeItems(std::vector<CDispatchItem*>& items)
{
    for (CDispatchItem* item : items) delete item;
    items.clear();
}

void Warn(const CString& text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

void SortByCode(std::vector<StDispQDItem>& rows)
{
    std::sort(rows.begin(), rows.end(),
              [](const StDispQDItem& a, const StDispQDItem& b) { return os::text::CompareUtf16(a.code, b.code) < 0; });
}

}  // namespace

CDispatchMng::CDispatchMng(int projId) : m_projId(projId), m_data(std::make_unique<CDispatchData>(projId)) {}

CDispatchMng::~CDispatchMng()
{
    m_data.reset();
    Clear();
}

void CDispatchMng::Clear()
{
    delete m_root;
    m_root = nullptr;
    for (auto& [id, team] : m_teams) delete team;
    m_teams.clear();
    for (auto& [id, bill] : m_bills) delete bill;
    m_bills.clear();
    for (auto& [id, items] : m_billItems) FreeItems(items);
    m_billItems.clear();
}

void CDispatchMng::AdoptTree(CDispb_Proj* project, const std::vector<CDispb_Team*>& teams,
                             const std::vector<CDispb_Bill*>& bills)
{
    if (m_root != project) delete m_root;
    m_root = project;
    // A later node of an equal id replaces the earlier one.
    for (CDispb_Team* team : teams) {
        CDispb_Team*& slot = m_teams[IdOf(team->info.id)];
        if (slot != team) delete slot;
        slot = team;
    }
    for (CDispb_Bill* bill : bills) {
        CDispb_Bill*& slot = m_bills[IdOf(bill->info.id)];
        if (slot != bill) delete slot;
        slot = bill;
    }
}

bool CDispatchMng::Init()
{
    Clear();
    if (!m_data->LoadQDItems()) return false;
    CDispb_Proj* project = nullptr;
    std::vector<CDispb_Team*> teams;
    std::vector<CDispb_Bill*> bills;
    if (!m_data->LoadDispatchTree(teams, bills, project)) {
        // Nodes of a failed load are not kept.
        delete project;
        for (CDispb_Team* t : teams) delete t;
        for (CDispb_Bill* b : bills) delete b;
        return false;
    }
    m_root = project;
    if (!m_data->LoadTasks() || !m_data->LoadProjDispItems()) {
        for (CDispb_Team* t : teams) delete t;
        for (CDispb_Bill* b : bills) delete b;
        return false;
    }
    AdoptTree(project, teams, bills);
    return true;
}

CString CDispatchMng::GetProjNodeId() { return m_root ? m_root->info.id : CString(); }

CDispb_Team* CDispatchMng::FindTeamByName(const CString& name) const
{
    for (const auto& [id, team] : m_teams)
        if (team->info.name == name) return team;
    return nullptr;
}

CDispb_Team* CDispatchMng::FindTeam(int id) const
{
    auto it = m_teams.find(id);
    return it == m_teams.end() ? nullptr : it->second;
}

CDispb_Bill* CDispatchMng::FindBill(int id) const
{
    auto it = m_bills.find(id);
    return it == m_bills.end() ? nullptr : it->second;
}

int CDispatchMng::AddTeam(StDispNodeInfo& node)
{
    if (FindTeamByName(node.name)) {
        Warn(L"班组名称不可重复!");
        return 0;
    }
    int id = 0;
    if (!WsAddDispbTeam(node.name, m_projId, id)) return 0;
    auto* team = new CDispb_Team(id, node.name);
    CDispb_Team*& slot = m_teams[id];
    delete slot;
    slot = team;
    node.id = team->info.id;
    node.type = 1;
    return 1;
}

StDispNodeInfo* CDispatchMng::AddBill(const CString& teamName, const std::vector<StDimFilter>& filters,
                                      const CString& desc, const std::vector<CString>& codes)
{
    ItemList items;
    if (!m_data->CollectBillItems(filters, codes, items)) {
        FreeItems(items);
        return nullptr;
    }
    CDispb_Team* team = FindTeamByName(teamName);
    int billId = 0;
    CString billName;
    if (!team || !WsAddWorkOrders(IdOf(team->info.id), m_projId, desc, items, billId, billName)) {
        FreeItems(items);
        return nullptr;
    }
    auto* bill = new CDispb_Bill(billId, billName);
    bill->teamId = IdOf(team->info.id);
    CDispb_Bill*& slot = m_bills[billId];
    delete slot;
    slot = bill;
    FreeItems(m_billItems[billId]);
    m_billItems[billId] = std::move(items);
    m_data->LoadProjDispItems();
    return &bill->info;
}

bool CDispatchMng::SetNodeReportInfo(const StDispNodeInfo& node, const CString texts[2])
{
    CDispatchTreeItem* target = nullptr;
    bool ok = false;
    switch (node.type) {
    case 0:
        if (!m_root) return false;
        ok = WsSetDispProjRptInfo(IdOf(m_root->info.id), texts[0], texts[1]);
        target = m_root;
        break;
    case 1:
        ok = WsSetDispTeamRptInfo(IdOf(node.id), texts[0], texts[1]);
        target = FindTeam(IdOf(node.id));
        break;
    case 2:
        ok = WsSetDispBillRptInfo(IdOf(node.id), texts[0], texts[1]);
        target = FindBill(IdOf(node.id));
        break;
    default: return false;
    }
    if (!ok || !target) return false;
    target->reportHead = texts[0];
    target->reportDesc = texts[1];
    return true;
}

bool CDispatchMng::GetNodeReportInfo(const StDispNodeInfo& node, CString texts[2])
{
    const CDispatchTreeItem* source = nullptr;
    switch (node.type) {
    case 0: source = m_root; break;
    case 1: source = FindTeam(IdOf(node.id)); break;
    case 2: source = FindBill(IdOf(node.id)); break;
    default: return false;
    }
    if (!source) return false;
    texts[0] = source->reportHead;
    texts[1] = source->reportDesc;
    return true;
}

// The data's key index is the cache: it holds the first task of each key from the moment the task is
// added, and goes with the tasks when they are read again.
const CTaskItem* CDispatchMng::FindTaskCached(const CString& key) const { return m_data->FindTask(key); }

void CDispatchMng::AppendRows(const ItemList& list, std::vector<StDispQDItem>& rows)
{
    rows.reserve(rows.size() + list.size());
    for (const CDispatchItem* item : list) {
        const CTaskItem* task = FindTaskCached(item->key);
        if (!task) continue;
        StDispQDItem row;
        row.code = task->code;
        row.name = task->name;
        row.characteristic = task->characteristic;
        row.unit = task->unit;
        row.planQty = item->planQty;
        double byPlan = 0, byAdjusted = 0;
        m_data->GetRemainders(*task, byPlan, byAdjusted);
        row.remainByPlan = RoundTo2(byPlan);
        row.taskQty = task->quantity;
        row.adjustQty = item->adjustQty;
        row.remainByAdjust = RoundTo2(byAdjusted);
        rows.push_back(std::move(row));
    }
}

CDispatchMng::ItemList* CDispatchMng::GetBillItems(int billId)
{
    auto it = m_billItems.find(billId);
    if (it != m_billItems.end()) return &it->second;
    ItemList fetched;
    if (!WsGetWorkOrdersItems(billId, fetched)) {
        FreeItems(fetched);
        return nullptr;
    }
    return &(m_billItems[billId] = std::move(fetched));
}

bool CDispatchMng::GetNodeItems(const StDispNodeInfo& node, std::vector<StDispQDItem>& items)
{
    switch (node.type) {
    case 0: AppendRows(m_data->DispItems(), items); break;
    case 1: {
        const CDispb_Team* team = FindTeamByName(node.name);
        if (!team) return false;
        ItemList fetched;
        const bool ok = WsGetTeamDispItems(IdOf(team->info.id), fetched);
        if (ok) AppendRows(fetched, items);
        FreeItems(fetched);
        if (!ok) return false;
        break;
    }
    case 2: {
        const ItemList* list = GetBillItems(IdOf(node.id));
        if (!list) return false;
        AppendRows(*list, items);
        break;
    }
    default: return false;
    }
    SortByCode(items);
    return true;
}

std::vector<CDispb_Bill*> CDispatchMng::CollectTeamBills(int teamId) const
{
    std::vector<CDispb_Bill*> bills;
    for (const auto& [id, bill] : m_bills)
        if (bill->teamId == teamId) bills.push_back(bill);
    return bills;
}

void CDispatchMng::RemoveBill(int billId)
{
    auto it = m_bills.find(billId);
    if (it != m_bills.end()) {
        delete it->second;
        m_bills.erase(it);
    }
    auto items = m_billItems.find(billId);
    if (items != m_billItems.end()) {
        FreeItems(items->second);
        m_billItems.erase(items);
    }
}

void CDispatchMng::RemoveTeam(int teamId)
{
    for (CDispb_Bill* bill : CollectTeamBills(teamId)) RemoveBill(IdOf(bill->info.id));
    auto it = m_teams.find(teamId);
    if (it != m_teams.end()) {
        delete it->second;
        m_teams.erase(it);
    }
}

int CDispatchMng::DeleteNode(const StDispNodeInfo& node)
{
    const int id = IdOf(node.id);
    switch (node.type) {
    case 0: Warn(L"顶级节点不可删除!"); return 0;
    case 1:
        if (!WsDelDispTeam(id)) return 0;
        RemoveTeam(id);
        break;
    case 2:
        if (!WsDelDispBill(id)) return 0;
        RemoveBill(id);
        break;
    default: return 0;
    }
    // The server has deleted the node: that is the answer, whether or not the remainders could be
    // read again (after a failed reload they count nothing as dispatched until the next one).
    m_data->LoadProjDispItems();
    return 1;
}

bool CDispatchMng::ApplyAdjustment(int billId, const std::vector<std::pair<CString, double>>& pairs)
{
    ItemList* list = GetBillItems(billId);
    if (!list) return false;
    for (const auto& [key, qty] : pairs) {
        auto it = std::find_if(list->begin(), list->end(), [&](const CDispatchItem* item) { return item->key == key; });
        if (it != list->end()) (*it)->adjustQty = qty;
    }
    return true;
}

bool CDispatchMng::AdjustBill(const StDispNodeInfo& node, const std::vector<StDispQDItem>& items)
{
    if (node.type != 2) return false;
    std::vector<std::pair<CString, double>> pairs;
    m_data->BuildAdjustList(items, pairs);
    const int billId = IdOf(node.id);
    if (!WsAdjustDispBill(billId, pairs)) return false;
    // The server has the adjustment: that is the answer, whether or not the bill's items and the
    // remainders could be read again (a bill not cached is fetched anew on its next use).
    ApplyAdjustment(billId, pairs);
    m_data->LoadProjDispItems();
    return true;
}

bool CDispatchMng::GetDispatchedQDInfo(const StDispQDItem& item, std::vector<StDispQDShare>& shares)
{
    const CString key = m_data->FindTaskKey(item.code, item.name, item.characteristic, item.unit);
    if (key.IsEmpty()) return false;
    std::vector<StDispQDInfo> infos;
    if (!WsGetDispatchedQDInfo(key, infos)) return false;
    for (const StDispQDInfo& info : infos) {
        const CDispb_Team* team = FindTeam(info.dispTeamId);
        const CDispb_Bill* bill = FindBill(info.dispBillId);
        if (team && bill) shares.push_back({team->info.name, bill->info.name, info.adjustQty});
    }
    return true;
}

int CDispatchMng::SendLiveMsg() { return WsSendLiveMsg() ? 1 : 0; }

bool CDispatchMng::LockDispatch(CString& user, CString& time) { return WsLockDispatch(m_projId, user, time); }

bool CDispatchMng::UnlockDispatch() { return WsUnlockDispatch(); }

CString CDispatchMng::GetProjName() { return m_data->GetProjName(); }

void CDispatchMng::GetTeamTree(std::vector<StDispTeamEntry>& teams)
{
    for (const auto& [id, team] : m_teams) {
        StDispTeamEntry entry;
        entry.projId = m_projId;
        entry.teamName = team->info.name;
        entry.teamId = team->info.id;
        for (const CDispb_Bill* bill : CollectTeamBills(id))
            entry.bills.push_back({m_projId, bill->info.id, team->info.name, bill->info.name});
        teams.push_back(std::move(entry));
    }
}

bool CDispatchMng::GetQDCandidates(const StDimFilter& filter, std::vector<StDispQDCandidate*>& candidates)
{
    return m_data->CollectCandidates(filter, candidates) != 0;
}

bool CDispatchMng::GetTeamNames(std::vector<CString>& names)
{
    for (const auto& [id, team] : m_teams) names.push_back(team->info.name);
    return true;
}

CConstructionMng::~CConstructionMng() { delete m_mng; }

IWorkOrdersMng* CConstructionMng::GetWorkOrdersMng(int projId)
{
    delete m_mng;
    m_mng = new CDispatchMng(projId);
    return m_mng->Init() ? m_mng : nullptr;
}

}  // namespace KVXWorkOrders
