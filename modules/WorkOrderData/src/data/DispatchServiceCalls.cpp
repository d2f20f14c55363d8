/*
 * Turns each dispatch or civil-works operation into one CallServ call built from a service key, a
 * lambda that fills the typed input and a lambda that reads the typed output. The reader's bool
 * decides whether the reply counts as a success. Single yes-or-no replies go through CallYesNo and
 * item lists through CallItems, while the others are read in place. The lambdas capture arguments
 * by reference, so they have to run before the calling function returns. No state is kept here
 * between calls.
 */
#include "DispatchServiceCalls.h"

#include <cwchar>

#include "Reservoir/ServCall.h"

namespace KVXWorkOrders {

using namespace NORQ_WSNS;

namespace {

// Two separate things must hold: GetResult reports that it read something, and the flag it filled
// is true. The null test comes first, so a missing output counts as no.
template <class Out>
bool YesNo(Out* out)
{
    bool ok = false;
    return out && out->GetResult(ok) != 0 && ok;
}

// A call whose reply is one yes or no.
template <class In, class Out, class Set>
bool CallYesNo(const wchar_t* key, Set&& set)
{
    return CallServ<In, Out>(key, set, [](Out* out) { return YesNo(out); });
}

// Nothing is cleared or merged: items already in the vector stay in front, and two records with
// one key become two items. The new objects belong to whoever holds the vector.
void AppendItems(const std::vector<StDispItem>& records, std::vector<CDispatchItem*>& items)
{
    for (const StDispItem& r : records) {
        auto* item = new CDispatchItem;
        item->key = r.qdDimKey;
        item->planQty = r.planQty;
        item->adjustQty = r.adjustQty;
        items.push_back(item);
    }
}

template <class In, class Out, class Set>
bool CallItems(const wchar_t* key, Set&& set, std::vector<CDispatchItem*>& items)
{
    return CallServ<In, Out>(key, set, [&](Out* out) {
        // Reading into a local list first means that a reply without a result leaves the caller's
        // items untouched.
        std::vector<StDispItem> records;
        if (!out->GetResult(records)) return false;
        AppendItems(records, items);
        return true;
    });
}

}  // namespace

// Reverses the %d formatting done by CDispatchTreeItem, so "-5" gives -5. Parsing stops at the
// first character that is no digit: "12a" gives 12. The id has to fit an int, because the result
// is narrowed from long.
int IdOf(const CString& id) { return static_cast<int>(std::wcstol(id.c_str(), nullptr, 10)); }

bool HasServiceCore() { return GetServiceBroker() != nullptr; }

bool WsLockDispatch(int projId, CString& user, CString& lockTime)
{
    return CallServ<IWSIn_LockDispatch, IWSOut_LockDispatch>(
        kServLockDispatch, [&](IWSIn_LockDispatch* in) { in->SetProxyId(projId); },
        [&](IWSOut_LockDispatch* out) {
            bool ok = false;
            // The caller's texts go straight into GetResult, so a refusal can return false and
            // still tell who holds the lock and since when.
            return out->GetResult(ok, user, lockTime) != 0 && ok;
        });
}

bool WsUnlockDispatch()
{
    return CallYesNo<IWSIn_UnlockDispatch, IWSOut_UnlockDispatch>(kServUnlockDispatch, [](IWSIn_UnlockDispatch*) {});
}

bool WsSendLiveMsg()
{
    return CallYesNo<IWSIn_SendLiveMsg, IWSOut_SendLiveMsg>(kServSendLiveMsg, [](IWSIn_SendLiveMsg*) {});
}

bool WsGetDispatchTreeInfo(int projId, CDispb_Proj*& project, std::vector<CDispb_Team*>& teams,
                           std::vector<CDispb_Bill*>& bills)
{
    return CallServ<IWSIn_GetDispatchTreeInfo, IWSOut_GetDispatchTreeInfo>(
        kServGetDispatchTreeInfo, [&](IWSIn_GetDispatchTreeInfo* in) { in->SetProxyId(projId); },
        [&](IWSOut_GetDispatchTreeInfo* out) {
            // The outputs are filled step by step: project, teams, bills. If a later list cannot
            // be read, the answer is false but the earlier objects already exist, so the caller
            // has to release them on failure too. The project pointer is overwritten, so it should
            // own nothing on entry.
            StDispNode proj;
            if (!out->GetProjectInfo(proj)) return false;
            project = new CDispb_Proj(proj.id, proj.name);
            project->reportHead = proj.reportHead;
            project->reportDesc = proj.reportDesc;
            std::vector<StDispNode> teamNodes;
            if (!out->GetTeamList(teamNodes)) return false;
            for (const StDispNode& t : teamNodes) {
                auto* team = new CDispb_Team(t.id, t.name);
                team->reportHead = t.reportHead;
                team->reportDesc = t.reportDesc;
                teams.push_back(team);
            }
            std::vector<StDispBillNode> billNodes;
            if (!out->GetDispBillList(billNodes)) return false;
            for (const StDispBillNode& b : billNodes) {
                auto* bill = new CDispb_Bill(b.id, b.name);
                bill->reportHead = b.reportHead;
                bill->reportDesc = b.reportDesc;
                // The team id is the bill's only link to its team. It is not checked against the
                // teams read above, so a bill naming an unknown team is still handed over.
                bill->teamId = b.teamId;
                bills.push_back(bill);
            }
            return true;
        });
}

bool WsGetProjDispItems(int projId, std::vector<CDispatchItem*>& items)
{
    return CallItems<IWSIn_GetProjDispItems, IWSOut_GetProjDispItems>(
        kServGetProjDispItems, [&](IWSIn_GetProjDispItems* in) { in->SetProxyId(projId); }, items);
}

bool WsGetWorkOrdersItems(int billId, std::vector<CDispatchItem*>& items)
{
    return CallItems<IWSIn_GetWorkOrdersItems, IWSOut_GetWorkOrdersItems>(
        kServGetWorkOrdersItems, [&](IWSIn_GetWorkOrdersItems* in) { in->SetDispBillId(billId); }, items);
}

bool WsGetTeamDispItems(int teamId, std::vector<CDispatchItem*>& items)
{
    return CallItems<IWSIn_GetTeamDispItems, IWSOut_GetTeamDispItems>(
        kServGetTeamDispItems, [&](IWSIn_GetTeamDispItems* in) { in->SetDispTeamId(teamId); }, items);
}

bool WsAddDispbTeam(const CString& name, int projId, int& teamId)
{
    return CallServ<IWSIn_AddTeam, IWSOut_AddTeam>(
        kServAddDispbTeam, [&](IWSIn_AddTeam* in) { in->SetTeamInfo(name, projId); },
        [&](IWSOut_AddTeam* out) {
            // The reply is read into locals so that teamId changes only when the server agreed.
            bool ok = false;
            int id = 0;
            if (!out->GetResult(ok, id) || !ok) return false;
            teamId = id;
            return true;
        });
}

bool WsAddWorkOrders(int teamId, int projId, const CString& desc, const std::vector<CDispatchItem*>& items, int& billId,
                     CString& billName)
{
    return CallServ<IWSIn_AddWorkOrders, IWSOut_AddWorkOrders>(
        kServAddWorkOrders,
        [&](IWSIn_AddWorkOrders* in) {
            in->SetDispBillInfo(teamId, projId, desc);
            std::vector<StDispItem> records;
            // Both quantities are copied in the order of the items, which stay the caller's. An
            // empty vector sends an empty list, which makes a bill without items.
            for (const CDispatchItem* item : items) records.push_back({item->key, item->planQty, item->adjustQty});
            in->SetDispItemInfoList(records);
        },
        [&](IWSOut_AddWorkOrders* out) {
            bool ok = false;
            int id = 0;
            CString name;
            if (!out->GetResult(ok, id, name) || !ok) return false;
            billId = id;
            billName = name;
            return true;
        });
}

bool WsAdjustDispBill(int billId, const AdjustPairs& pairs)
{
    return CallYesNo<IWSIn_AdjustDispBill, IWSOut_AdjustDispBill>(kServAdjustDispBill, [&](IWSIn_AdjustDispBill* in) {
        in->SetDispBillId(billId);
        std::vector<StDispAdjustItem> records;
        // A pair holds no plan quantity, so only the adjusted one can change: for an item planned
        // at 42.8, sending 40 leaves the plan at 42.8.
        for (const auto& [key, qty] : pairs) records.push_back({key, qty});
        in->SetDispItemInfoList(records);
    });
}

bool WsDelDispBill(int billId)
{
    return CallYesNo<IWSIn_DelDispBill, IWSOut_DelDispBill>(kServDelDispBill,
                                                            [&](IWSIn_DelDispBill* in) { in->SetDispBillId(billId); });
}

bool WsDelDispTeam(int teamId)
{
    return CallYesNo<IWSIn_DelTeam, IWSOut_DelTeam>(kServDelDispTeam,
                                                    [&](IWSIn_DelTeam* in) { in->SetDispTeamId(teamId); });
}

// Takes the id of the project's node in the dispatch tree, not the project id that other calls
// pass to SetProxyId. The two can differ, as with project 7 whose node is -5.
bool WsSetDispProjRptInfo(int projNodeId, const CString& head, const CString& desc)
{
    return CallYesNo<IWSIn_SetProjRptInfo, IWSOut_SetProjRptInfo>(kServSetDispProjRptInfo,
                                                                  [&](IWSIn_SetProjRptInfo* in) {
                                                                      in->SetDispProjId(projNodeId);
                                                                      in->SetReportInfo(head, desc);
                                                                  });
}

bool WsSetDispTeamRptInfo(int teamId, const CString& head, const CString& desc)
{
    return CallYesNo<IWSIn_SetTeamRptInfo, IWSOut_SetTeamRptInfo>(kServSetDispTeamRptInfo,
                                                                  [&](IWSIn_SetTeamRptInfo* in) {
                                                                      in->SetDispTeamId(teamId);
                                                                      in->SetReportInfo(head, desc);
                                                                  });
}

bool WsSetDispBillRptInfo(int billId, const CString& head, const CString& desc)
{
    return CallYesNo<IWSIn_SetBillRptInfo, IWSOut_SetBillRptInfo>(kServSetDispBillRptInfo,
                                                                  [&](IWSIn_SetBillRptInfo* in) {
                                                                      in->SetDispBillId(billId);
                                                                      in->SetReportInfo(head, desc);
                                                                  });
}

bool WsGetDispatchedQDInfo(const CString& key, std::vector<StDispQDInfo>& infos)
{
    return CallServ<IWSIn_GetDispatchedQDInfo, IWSOut_GetDispatchedQDInfo>(
        kServGetDispatchedQDInfo, [&](IWSIn_GetDispatchedQDInfo* in) { in->SetProjqddimkey(key); },
        [&](IWSOut_GetDispatchedQDInfo* out) { return out->GetResult(infos) != 0; });
}

CString WsGetTJLib(int projId)
{
    CString name;
    // The call's own answer is not needed: name stays empty unless a library was read, so a
    // failure and a project without libraries look the same to the caller.
    CallServ<IWSInGetTJProjLibInfo, IWSOutGetTJProjLibInfo>(
        kServGetTJLib,
        [&](IWSInGetTJProjLibInfo* in) {
            in->SetPpids({projId});
            in->SetLibType(kTJLibQD);
        },
        [&](IWSOutGetTJProjLibInfo* out) {
            std::vector<StTJLibInfo*> libs;
            const int got = out->GetResult(libs);
            if (got && !libs.empty()) name = libs.front()->libName;
            // The records are owned here, so they are freed even when got is 0, and only after the
            // name has been taken from the first one.
            for (StTJLibInfo* lib : libs) delete lib;
            return got != 0;
        });
    return name;
}

bool WsGetQDDEItemList(const CString& libName, int projId, std::vector<StTJQDDEItem*>& items)
{
    return CallServ<IWSInGetQDDEItemList, IWSOutGetQDDEItemList>(
        kServGetQDDEItemList,
        [&](IWSInGetQDDEItemList* in) {
            in->SetLibName(libName);
            // The task load asks the analysis for this same attribute and type and matches its
            // items to these by key, so the settings belong together.
            in->SetProjAttrs({L"CB"});
            in->SetType(L"土建清单");
            in->SetPpidTexts({std::to_wstring(projId)});
        },
        [&](IWSOutGetQDDEItemList* out) { return out->GetResult(items) && !items.empty(); });
}

}  // namespace KVXWorkOrders
