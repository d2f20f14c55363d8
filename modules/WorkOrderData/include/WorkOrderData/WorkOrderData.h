#pragma once

#include <vector>

#include "ServiceCore/ServiceRecords.h"
#include "os/CString.h"
#include "os/Export.h"

// The dispatch data model of one project: its work teams and dispatch bills, the civil-works bill
// items that can be dispatched (tasks) and the quantities already dispatched. The dispatch window
// reaches it only through GetConstructionMng and the three interfaces below; the order of each
// interface's operations is part of that contract. Everything runs on the caller's UI thread and
// blocks while the server answers.

// How callers name a node: `id` is the server id as decimal text, `type` 0 the project, 1 a work
// team, 2 a bill (3 while a node is being built).
struct StDispNodeInfo {
    CString id;
    CString name;
    int type = 3;
};

struct StDispBillEntry {
    int projId = 0;
    CString billId;
    CString teamName;
    CString billName;
};

struct StDispTeamEntry {
    int projId = 0;
    CString teamName;
    CString teamId;
    std::vector<StDispBillEntry> bills;
};

// One item row of a node: the bill item, its quantities in the node and the project's remainders.
struct StDispQDItem {
    CString code;
    CString name;
    CString characteristic;
    CString unit;
    double planQty = 0;         // planned in the node
    double remainByPlan = 0;    // project remainder by plan
    double taskQty = 0;         // dispatchable quantity of the item
    double adjustQty = 0;       // adjusted in the node
    double remainByAdjust = 0;  // project remainder by adjustment
};

// One selectable bill item; made with new, the receiver owns it.
struct StDispQDCandidate {
    CString chapter1;
    CString chapter2;
    CString code;
    CString name;
    CString unit;
    double remainQty = 0;
    int mark = 0;
};

// The share of one bill item in one bill.
struct StDispQDShare {
    CString teamName;
    CString billName;
    double adjustQty = 0;
};

namespace KVXWorkOrders {

class KVX_API IDispatchCondition {
public:
    // Deletes the whole manager.
    virtual ~IDispatchCondition() = default;
    virtual int GetProjId() = 0;
    // The name of the project's first successfully processed unit project; "" when none.
    virtual CString GetProjName() = 0;
    // Appends the work teams (ascending id), each with its bills (ascending id).
    virtual void GetTeamTree(std::vector<StDispTeamEntry>& teams) = 0;
    // Appends the candidates of the filter's analysis (the caller owns them) and sorts the whole
    // list by code; false when the analysis failed.
    virtual bool GetQDCandidates(const StDimFilter& filter, std::vector<StDispQDCandidate*>& candidates) = 0;
    virtual bool GetTeamNames(std::vector<CString>& names) = 0;
};

class KVX_API IWorkOrdersMng {
public:
    virtual ~IWorkOrdersMng() = default;
    virtual CString GetProjNodeId() = 0;
    // 1 when the team was added (its id and type written into the record), else 0; a name in use
    // shows "班组名称不可重复!".
    virtual int AddTeam(StDispNodeInfo& node) = 0;
    // The new bill's node record (owned by the manager), or null.
    virtual StDispNodeInfo* AddBill(const CString& teamName, const std::vector<StDimFilter>& filters,
                                    const CString& desc, const std::vector<CString>& codes) = 0;
    // texts[0] the report head, texts[1] its description.
    virtual bool SetNodeReportInfo(const StDispNodeInfo& node, const CString texts[2]) = 0;
    virtual bool GetNodeReportInfo(const StDispNodeInfo& node, CString texts[2]) = 0;
    // Appends the node's item rows and sorts the whole vector by code.
    virtual bool GetNodeItems(const StDispNodeInfo& node, std::vector<StDispQDItem>& items) = 0;
    virtual int DeleteNode(const StDispNodeInfo& node) = 0;
    virtual IDispatchCondition* GetCondition() = 0;
    virtual bool AdjustBill(const StDispNodeInfo& node, const std::vector<StDispQDItem>& items) = 0;
    virtual bool GetDispatchedQDInfo(const StDispQDItem& item, std::vector<StDispQDShare>& shares) = 0;
    virtual int SendLiveMsg() = 0;
    // True when this user holds the lock; the holder and the lock time ("%Y-%m-%d %H:%M:%S") as the
    // server told them.
    virtual bool LockDispatch(CString& user, CString& time) = 0;
    virtual bool UnlockDispatch() = 0;
};

class KVX_API IConstructionMng {
public:
    virtual ~IConstructionMng() = default;
    // Replaces the previous manager (its pointers become invalid) with a loaded one for the
    // project; null when loading failed.
    virtual IWorkOrdersMng* GetWorkOrdersMng(int projId) = 0;
};

}  // namespace KVXWorkOrders

// The process-wide entry; never delete it.
KVX_EXTERN_C KVXWorkOrders::IConstructionMng* GetConstructionMng();
using GetConstructionMngFunc = KVXWorkOrders::IConstructionMng* (*)();
