#pragma once

#include <utility>
#include <vector>

#include "DispatchRecords.h"
#include "SvcDispatch/DispatchServices.h"
#include "SvcTJ/TJServices.h"

// One function per remote operation of the dispatch and civil-works add-ins, through the
// web-service core of the program folder: look the service up by key, set its input, run it, read
// its output. Every failure (no core, no service, Run 0, a reply without its result, ok false)
// answers false without a message of its own; the add-in has told the user of a fault already.
namespace KVXWorkOrders {

using AdjustPairs = std::vector<std::pair<CString, double>>;

bool WsLockDispatch(int projId, CString& user, CString& lockTime);
bool WsUnlockDispatch();
bool WsSendLiveMsg();
// The project node, then the teams and bills in the server's order (the caller owns them).
bool WsGetDispatchTreeInfo(int projId, CDispb_Proj*& project, std::vector<CDispb_Team*>& teams,
                           std::vector<CDispb_Bill*>& bills);
// Append one new item per record of the reply.
bool WsGetProjDispItems(int projId, std::vector<CDispatchItem*>& items);
bool WsGetWorkOrdersItems(int billId, std::vector<CDispatchItem*>& items);
bool WsGetTeamDispItems(int teamId, std::vector<CDispatchItem*>& items);
bool WsAddDispbTeam(const CString& name, int projId, int& teamId);
bool WsAddWorkOrders(int teamId, int projId, const CString& desc, const std::vector<CDispatchItem*>& items, int& billId,
                     CString& billName);
bool WsAdjustDispBill(int billId, const AdjustPairs& pairs);
bool WsDelDispBill(int billId);
bool WsDelDispTeam(int teamId);
bool WsSetDispProjRptInfo(int projNodeId, const CString& head, const CString& desc);
bool WsSetDispTeamRptInfo(int teamId, const CString& head, const CString& desc);
bool WsSetDispBillRptInfo(int billId, const CString& head, const CString& desc);
bool WsGetDispatchedQDInfo(const CString& key, std::vector<StDispQDInfo>& infos);
// The first bill-item library of the project; "" on any failure.
CString WsGetTJLib(int projId);
// The project's bill items of that library (the caller owns them); an empty list fails.
bool WsGetQDDEItemList(const CString& libName, int projId, std::vector<StTJQDDEItem*>& items);

// Whether the web-service core could be bound.
bool HasServiceCore();

}  // namespace KVXWorkOrders
