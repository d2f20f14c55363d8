#pragma once

#include <functional>

#include "PlanItem.h"

namespace planintake {

// The import's store: the plan's tree, the file's tree and the three result lists.
class PlanIntakeData {
public:
    // New task ids (the toolbox's GUID by default; tests fix it).
    using IdMaker = std::function<CString()>;
    explicit PlanIntakeData(IdMaker makeId = {});

    void BuildSoftPlan(const std::vector<PlanTaskInfo>& tasks);
    // The file's list as a binding dialog made it: matched automatically; when either side is then
    // empty, the rest is added and deleted at once.
    void AutoMatch(PlanItemList imported);
    bool MatchLists(PlanItemList& a, PlanItemList& b, const CString& parentId);
    bool NodesMatch(const PlanItemPtr& a, const PlanItemPtr& b);
    void AssignNewTasks(PlanItemList& list, const CString& parentId);
    void CollectDeleted(const PlanItemList& list);
    // The manual matching dialog's end: both grids' items flat in row order.
    void CompleteManually(const PlanItemList& importRows, const PlanItemList& planRows);

    PlanItemList& Imported() { return m_imported; }
    PlanItemList& Plan() { return m_plan; }
    const std::vector<PlanTaskInfo>& Updated() const { return m_updated; }
    const std::vector<PlanTaskInfo>& Added() const { return m_added; }
    const std::vector<CString>& Deleted() const { return m_deleted; }

private:
    IdMaker m_makeId;
    PlanItemList m_plan;
    PlanItemList m_imported;
    std::vector<PlanTaskInfo> m_updated;
    std::vector<PlanTaskInfo> m_added;
    std::vector<CString> m_deleted;
};

}  // namespace planintake
