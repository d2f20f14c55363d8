#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include "DispatchRecords.h"
#include "SvcTJ/TJServices.h"
#include "os/CString.h"

namespace TavrelKVX_DA {
class IDAData;
}

namespace KVXWorkOrders {

// Half away from zero to two decimals; 0 strictly inside (-0.005, 0.005).
double RoundTo2(double x);
// The chapter name's parts around "φ": before the first, and between the first and the second (or
// everything after the first). Without "φ" both stay as they were.
void SplitChapterName(const CString& text, CString& first, CString& second);

// The per-project data behind a dispatch manager: the dispatchable bill items (tasks), the items
// the project has dispatched, and the descriptive record of every bill item (the QD item map).
class CDispatchData {
public:
    explicit CDispatchData(int projId);
    // Over the analyses of `da` instead of the data layer's (tests).
    CDispatchData(int projId, TavrelKVX_DA::IDAData* da);
    virtual ~CDispatchData();
    CDispatchData(const CDispatchData&) = delete;
    CDispatchData& operator=(const CDispatchData&) = delete;

    int LoadQDItems();
    CString GetTJLibName();
    int LoadDispatchTree(std::vector<CDispb_Team*>& teams, std::vector<CDispb_Bill*>& bills, CDispb_Proj*& project);
    int LoadTasks();
    // Empties the project's dispatched items and loads them again; empty after a failure.
    int LoadProjDispItems();
    int CollectBillItems(const std::vector<StDimFilter>& filters, const std::vector<CString>& codes,
                         std::vector<CDispatchItem*>& items);
    int CollectCandidates(const StDimFilter& filter, std::vector<StDispQDCandidate*>& candidates);
    CString FindTaskKey(const CString& code, const CString& name, const CString& characteristic,
                        const CString& unit) const;
    CTaskItem* FindTask(const CString& key) const;
    double GetRemainingByPlan(const CString& key) const;
    double GetRemainingByAdjusted(const CString& key) const;
    // Both remainders of a key, given its first task (FindTask's), with one look-up of the project's
    // item.
    void GetRemainders(const CTaskItem& first, double& byPlan, double& byAdjusted) const;
    void BuildAdjustList(const std::vector<StDispQDItem>& rows, std::vector<std::pair<CString, double>>& pairs) const;
    CString GetProjName() const;
    void ClearTasks();
    void ClearDispItems();

    const std::vector<CTaskItem*>& Tasks() const { return m_tasks; }
    const std::vector<CDispatchItem*>& DispItems() const { return m_dispItems; }
    // Take ownership; the first task or item of a key is the one its look-ups find.
    void AddTask(CTaskItem* task);
    void AddDispItem(CDispatchItem* item);
    // Takes ownership; replaces the record of the same dimension key.
    void AddQDItem(StTJQDDEItem* item);

private:
    const CDispatchItem* FindDispItem(const CString& key) const;
    void ClearQDItems();

    int m_projId;
    TavrelKVX_DA::IDAData* m_da;
    std::vector<CTaskItem*> m_tasks;
    std::vector<CDispatchItem*> m_dispItems;
    std::map<CString, StTJQDDEItem*, os::text::Utf16Less> m_qdItems;
    // The first task and dispatched item of each key: the remainders of a project's rows are then
    // linear in its items rather than quadratic.
    std::unordered_map<CString, CTaskItem*> m_taskIndex;
    std::unordered_map<CString, CDispatchItem*> m_dispIndex;
};

}  // namespace KVXWorkOrders
