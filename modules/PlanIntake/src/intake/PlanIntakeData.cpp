/*
 * Turns the current plan and an imported task tree into lists of updated, added and deleted tasks.
 * BuildSoftPlan has to fill m_plan first; AutoMatch then pairs the two trees through MatchLists
 * and NodesMatch, which call each other level by level and take finished pairs out. What stays in
 * both trees is the unmatched rest with the summaries above it. If either tree ends up empty,
 * AutoMatch settles the rest itself, otherwise CompleteManually has to finish the lists.
 */
#include "PlanIntakeData.h"

#include "CommonKit/LogRecord.h"

namespace planintake {

bool IsEmptyDate(const CString& date) { return date.IsEmpty() || date == L"2200-1-1 00:00:00" || date == L"2200-1-1"; }

namespace {

// The copy has no children or matchState, and later changes to the node do not reach it, so id,
// parent and dates must be set before a node goes into a result list.
PlanTaskInfo Fields(const PlanItem& item) { return static_cast<const PlanTaskInfo&>(item); }

// Depth first, a node before its children, children before the next sibling.
PlanItem* FindById(const PlanItemList& list, const CString& id)
{
    for (const auto& item : list) {
        if (item->id == id) return item.get();
        if (PlanItem* found = FindById(item->children, id)) return found;
    }
    return nullptr;
}

}  // namespace

PlanIntakeData::PlanIntakeData(IdMaker makeId) : m_makeId(std::move(makeId))
{
    if (!m_makeId)
        m_makeId = [] {
            CString id;
            TKVX_TOOLBOX::CreateGUID(id);
            return id;
        };
}

void PlanIntakeData::BuildSoftPlan(const std::vector<PlanTaskInfo>& tasks)
{
    m_plan.clear();
    for (const PlanTaskInfo& task : tasks) {
        auto item = std::make_shared<PlanItem>();
        item->id = task.id;
        item->name = task.name;
        item->parentId = task.parentId;
        // Taken from the task, not counted from the children; NodesMatch tells a leaf from a
        // summary by this value.
        item->hasChildren = task.hasChildren;
        item->planStart = task.planStart;
        item->planEnd = task.planEnd;
        item->actualStart = task.actualStart;
        item->actualEnd = task.actualEnd;
        if (task.parentId.IsEmpty()) {
            m_plan.push_back(item);
        } else if (PlanItem* parent = FindById(m_plan, task.parentId)) {
            parent->children.push_back(item);
        }
        // A task whose parent came later, or not at all, is left out.
    }
}

void PlanIntakeData::AutoMatch(PlanItemList imported)
{
    m_updated.clear();
    m_added.clear();
    m_deleted.clear();
    m_imported = std::move(imported);
    MatchLists(m_imported, m_plan, CString());
    if (m_imported.empty() || m_plan.empty()) {
        AssignNewTasks(m_imported, CString());
        CollectDeleted(m_plan);
    }
}

// Each node of `a` takes the first node of `b` that NodesMatch accepts; true means at least one
// pair. With 模板 twice in `a` and once in `b`, the first takes the plan's leaf and the second stays
// in `a`.
bool PlanIntakeData::MatchLists(PlanItemList& a, PlanItemList& b, const CString& parentId)
{
    bool matched = false;
    for (size_t i = 0; i < a.size();) {
        PlanItemPtr item = a[i];
        for (size_t j = 0; j < b.size(); ++j) {
            PlanItemPtr plan = b[j];
            if (!NodesMatch(item, plan)) continue;
            if (item->id.IsEmpty()) {
                item->id = plan->id;
                item->parentId = parentId.IsEmpty() ? plan->parentId : parentId;
            }
            item->matchState = plan->matchState = -2;
            // A date from the file stays; an empty one is filled from the plan.
            for (auto field : {&PlanTaskInfo::planStart, &PlanTaskInfo::planEnd, &PlanTaskInfo::actualStart,
                               &PlanTaskInfo::actualEnd})
                if (IsEmptyDate((*item).*field) && !IsEmptyDate((*plan).*field)) (*item).*field = (*plan).*field;
            // A plan leaf is matched once; a summary stays while children are left.
            if (plan->children.empty()) b.erase(b.begin() + static_cast<std::ptrdiff_t>(j));
            matched = true;
            break;
        }
        // A summary whose children were all matched is childless by now and so follows them into
        // m_updated. After the erase `i` already points to the next node.
        if (item->children.empty() && item->matchState == -2) {
            m_updated.push_back(Fields(*item));
            a.erase(a.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return matched;
}

// More than a comparison: for two summaries it matches the children and so changes both trees, and
// one matched child is enough. A file summary without an id passes the plan summary's id down as
// its children's parent.
bool PlanIntakeData::NodesMatch(const PlanItemPtr& a, const PlanItemPtr& b)
{
    if (a->name != b->name || a->hasChildren != b->hasChildren) return false;
    if (b->hasChildren == 0) return a->id.IsEmpty();
    return MatchLists(a->children, b->children, a->id.IsEmpty() ? b->id : a->id);
}

void PlanIntakeData::AssignNewTasks(PlanItemList& list, const CString& parentId)
{
    for (auto& item : list) {
        item->parentId = parentId;
        // A matched summary has the plan's id already and is not added again, but its new children
        // still get that id as their parent.
        if (item->id.IsEmpty()) {
            item->id = m_makeId();
            m_added.push_back(Fields(*item));
        }
        AssignNewTasks(item->children, item->id);
    }
}

void PlanIntakeData::CollectDeleted(const PlanItemList& list)
{
    for (const auto& item : list) {
        CollectDeleted(item->children);
        if (item->matchState != -2) m_deleted.push_back(item->id);
    }
}

void PlanIntakeData::CompleteManually(const PlanItemList& importRows, const PlanItemList& planRows)
{
    std::vector<PlanTaskInfo> added, updated;
    std::vector<CString> deleted;
    for (const auto& item : importRows) {
        const bool leaf = item->hasChildren == 0;
        if (leaf) {
            if (item->matchState == -1) {
                item->id = m_makeId();
                added.push_back(Fields(*item));
            } else if (item->matchState >= 0 && item->matchState < static_cast<std::int32_t>(planRows.size())) {
                // With two plan rows, a matchState of 1 takes the second row's id, while 2 is out
                // of range and leaves the task out.
                item->id = planRows[static_cast<size_t>(item->matchState)]->id;
                updated.push_back(Fields(*item));
            }
        } else if (item->matchState == -2) {
            updated.push_back(Fields(*item));
        } else {
            added.push_back(Fields(*item));
        }
    }
    for (const auto& plan : planRows)
        if (plan->matchState == -1) deleted.push_back(plan->id);
    m_deleted = std::move(deleted);
    m_added = std::move(added);
    // Appended, because m_updated already holds the automatic matches; the other two lists are
    // replaced.
    m_updated.insert(m_updated.end(), updated.begin(), updated.end());
}

}  // namespace planintake
