#pragma once

#include <map>
#include <memory>
#include <vector>

#include "DispatchData.h"
#include "WorkOrderData/WorkOrderData.h"

namespace KVXWorkOrders {

// The manager of one project's dispatch data: the tree (project, teams, bills) indexed by id, the
// bills' item lists as last sent or fetched, and the data of the project (CDispatchData). Every
// change goes to the server first and is made here only when the server accepted it.
class CDispatchMng : public IWorkOrdersMng, public IDispatchCondition {
public:
    explicit CDispatchMng(int projId);
    ~CDispatchMng() override;

    // Loads the project; false at the first step that failed (the manager is then partly loaded).
    bool Init();

    // IWorkOrdersMng
    CString GetProjNodeId() override;
    int AddTeam(StDispNodeInfo& node) override;
    StDispNodeInfo* AddBill(const CString& teamName, const std::vector<StDimFilter>& filters, const CString& desc,
                            const std::vector<CString>& codes) override;
    bool SetNodeReportInfo(const StDispNodeInfo& node, const CString texts[2]) override;
    bool GetNodeReportInfo(const StDispNodeInfo& node, CString texts[2]) override;
    bool GetNodeItems(const StDispNodeInfo& node, std::vector<StDispQDItem>& items) override;
    int DeleteNode(const StDispNodeInfo& node) override;
    IDispatchCondition* GetCondition() override { return this; }
    bool AdjustBill(const StDispNodeInfo& node, const std::vector<StDispQDItem>& items) override;
    bool GetDispatchedQDInfo(const StDispQDItem& item, std::vector<StDispQDShare>& shares) override;
    int SendLiveMsg() override;
    bool LockDispatch(CString& user, CString& time) override;
    bool UnlockDispatch() override;

    // IDispatchCondition
    int GetProjId() override { return m_projId; }
    CString GetProjName() override;
    void GetTeamTree(std::vector<StDispTeamEntry>& teams) override;
    bool GetQDCandidates(const StDimFilter& filter, std::vector<StDispQDCandidate*>& candidates) override;
    bool GetTeamNames(std::vector<CString>& names) override;

    // The project's data, for loading it from records held in memory (benchmarks).
    CDispatchData& Data() { return *m_data; }
    // Takes the nodes as a loaded tree would hand them over.
    void AdoptTree(CDispb_Proj* project, const std::vector<CDispb_Team*>& teams,
                   const std::vector<CDispb_Bill*>& bills);

private:
    using ItemList = std::vector<CDispatchItem*>;

    void Clear();
    CDispb_Team* FindTeamByName(const CString& name) const;
    CDispb_Team* FindTeam(int id) const;
    CDispb_Bill* FindBill(int id) const;
    ItemList* GetBillItems(int billId);
    std::vector<CDispb_Bill*> CollectTeamBills(int teamId) const;
    void RemoveTeam(int teamId);
    void RemoveBill(int billId);
    bool ApplyAdjustment(int billId, const std::vector<std::pair<CString, double>>& pairs);
    void AppendRows(const ItemList& list, std::vector<StDispQDItem>& rows);
    const CTaskItem* FindTaskCached(const CString& key) const;

    int m_projId;
    std::unique_ptr<CDispatchData> m_data;
    std::map<int, CDispb_Team*> m_teams;
    std::map<int, CDispb_Bill*> m_bills;
    CDispb_Proj* m_root = nullptr;
    std::map<int, ItemList> m_billItems;
    // Key to task, filled on first use (a look-up aid only, so no order is kept).
};

// The process-wide entry behind GetConstructionMng: holds the manager of the last project asked for.
class CConstructionMng : public IConstructionMng {
public:
    ~CConstructionMng() override;
    IWorkOrdersMng* GetWorkOrdersMng(int projId) override;

private:
    CDispatchMng* m_mng = nullptr;
};

}  // namespace KVXWorkOrders
