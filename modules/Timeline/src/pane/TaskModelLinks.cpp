/*
 * Decides which models, condition texts and rows the task pane shows, and makes or removes links
 * in the pool. For the editing dialog the calls build on each other: TakeTask and TakeModel set
 * the subject, LoadModelTasks fetches the time dimensions, ConditionElements caches their texts,
 * and StartingConditions and RowsFor work from these. LinkedModelTasks keeps no state and gathers
 * a task's links afresh. The order numbers of the last RowsFor are shared by the whole process
 * behind a mutex.
 */
#include "pane/TaskModelLinks.h"

#include <algorithm>
#include <mutex>

#include "plan/SortTools.h"

namespace Timeline {

namespace {

int DisciplineRank(const CString& discipline)
{
    // A discipline not named here ranks 1000 and so comes last.
    return discipline == kCivilDiscipline     ? 1
           : discipline == kRebarDiscipline   ? 2
           : discipline == kInstallDiscipline ? 3
                                              : 1000;
}

int ModelRank(const CString& name) { return name == L"预算模型" ? 1 : name == L"施工模型" ? 2 : 1000; }

// Splits at the first `count` backslashes: count + 1 parts, the missing ones empty.
std::vector<CString> SplitLevels(const CString& path, int count)
{
    std::vector<CString> parts;
    CString rest = path;
    for (int i = 0; i < count; ++i) {
        const int at = rest.Find(L'\\');
        // With no backslash left, the remainder becomes this part and is emptied, so later parts
        // are empty: "a" at count 2 gives "a", "", "". Text beyond the last split stays whole:
        // "a\b\c\d" at count 2 gives "a", "b", "c\d".
        if (at < 0) {
            parts.push_back(rest);
            rest.Empty();
            continue;
        }
        parts.push_back(rest.Left(at));
        rest = rest.Mid(at + 1);
    }
    parts.push_back(rest);
    return parts;
}

// The order the last refill of an editing dialog gave the model tasks: one map for the process, as the
// grid rows are ordered by it.
std::mutex g_orderLock;
// Read and written only under g_orderLock.
std::map<CString, int> g_order;

}  // namespace

// Ids without a record are left out. The id is compared last, so models of equal discipline and
// name rank still have a fixed order.
std::vector<const StTPLModelRecord*> PlanModelsInOrder(const CTPLReservoir& pool)
{
    std::vector<int> ids;
    pool.GetPlanModelIds(ids);
    std::vector<const StTPLModelRecord*> records;
    for (int id : ids)
        if (const StTPLModelRecord* record = pool.FindModel(id)) records.push_back(record);
    std::stable_sort(records.begin(), records.end(), [](const StTPLModelRecord* a, const StTPLModelRecord* b) {
        const int da = DisciplineRank(a->discipline), db = DisciplineRank(b->discipline);
        if (da != db) return da < db;
        const int ma = ModelRank(a->modelName), mb = ModelRank(b->modelName);
        if (ma != mb) return ma < mb;
        return a->modelId < b->modelId;
    });
    return records;
}

void SortCalcPaths(const CString& discipline, bool byCalcItem, std::vector<const CString*>& paths)
{
    // The tool is taken by reference, since copying it into a CBaseSortTool would cut off the
    // derived part. Paths that compare equal keep their order, and an unlisted discipline is not
    // sorted at all.
    auto sortWith = [&paths](const CBaseSortTool& tool) {
        std::stable_sort(paths.begin(), paths.end(),
                         [&tool](const CString* p, const CString* q) { return tool(p, q); });
    };
    if (discipline == kCivilDiscipline) sortWith(CTJSortTool(byCalcItem));
    else if (discipline == kRebarDiscipline) sortWith(CGJSortTool());
    else if (discipline == kInstallDiscipline) sortWith(CAZSortTool(byCalcItem));
}

// Only the shown text is rearranged; the path itself stays the key for conditions. Levels past the
// last split move together: civil "a\b\c\d" becomes "c\d\a\b".
CString CalcPathText(const CString& discipline, bool byCalcItem, const CString& path)
{
    if (byCalcItem && discipline == kCivilDiscipline) {
        const std::vector<CString> p = SplitLevels(path, 2);
        return p[2] + L"\\" + p[0] + L"\\" + p[1];
    }
    if (byCalcItem && discipline == kInstallDiscipline) {
        const std::vector<CString> p = SplitLevels(path, 3);
        return p[0] + L"\\" + p[3] + L"\\" + p[1] + L"\\" + p[2];
    }
    return path;
}

// Keeps, for each model the task links, the dimensions whose keys are among the task's links, in
// the order the plan data gives them. A model without a record or without a match gets no entry,
// as linked[modelId] is created only on a match.
std::map<int, std::vector<const StTPLTimeDim*>> LinkedModelTasks(const CTPLReservoir& pool, const StTPLTaskNode* task)
{
    std::map<int, std::vector<const StTPLTimeDim*>> linked;
    if (!task) return linked;
    std::vector<int> modelIds;
    pool.GetTaskModelIds(task, modelIds);
    for (int modelId : modelIds) {
        const StTPLModelRecord* model = pool.FindModel(modelId);
        if (!model) continue;
        std::set<CString> keys;
        pool.GetTaskLinkKeys(task, modelId, keys);
        std::vector<const StTPLTimeDim*> dims;
        std::map<CString, int> segments;
        CTPLocalData::GetInstance().GetTimeDims(modelId, model->discipline, dims, segments);
        for (const StTPLTimeDim* dim : dims)
            if (keys.count(dim->timeDimKey)) linked[modelId].push_back(dim);
    }
    return linked;
}

// ---- the editing dialog's decisions ----

CTaskModelLinks::~CTaskModelLinks()
{
    // The map outlives this object, so its numbers are dropped here.
    std::lock_guard<std::mutex> lock(g_orderLock);
    g_order.clear();
}

std::map<CString, int> CTaskModelLinks::GetOrderMap()
{
    std::lock_guard<std::mutex> lock(g_orderLock);
    // The copy is made while the lock is held, so a caller's map does not change with the next
    // refill.
    return g_order;
}

// The index alone tells whether the task is new; another node at the same index is taken only
// after Forget.
bool CTaskModelLinks::TakeTask(int index, StTPLTaskNode* task)
{
    if (!task || index == m_index) return false;
    m_index = index;
    m_task = task;
    return true;
}

std::vector<const StTPLModelRecord*> CTaskModelLinks::TaskModels() const
{
    std::vector<const StTPLModelRecord*> models;
    if (!m_pool || !m_task) return models;
    std::vector<int> ids;
    m_pool->GetTaskModelIds(m_task, ids);
    for (int id : ids)
        if (const StTPLModelRecord* model = m_pool->FindModel(id)) models.push_back(model);
    return models;
}

void CTaskModelLinks::LoadModelTasks()
{
    // Cleared first so that no dimension of an earlier model remains when none is chosen; a failed
    // read drops whatever it had added.
    m_dims.clear();
    m_segmentOrder.clear();
    if (m_model &&
        !CTPLocalData::GetInstance().GetTimeDims(m_model->modelId, m_model->discipline, m_dims, m_segmentOrder))
        m_dims.clear();
}

bool CTaskModelLinks::OffersByCalcItem() const
{
    const CString discipline = Discipline();
    return discipline == kCivilDiscipline || discipline == kInstallDiscipline;
}

// Builds a dimension's texts once for each key. Elements point into this map, which works because
// std::map does not move its entries on insertion and nothing here erases them.
const CTaskModelLinks::Texts& CTaskModelLinks::TextsOf(const StTPLTimeDim& dim)
{
    auto it = m_texts.find(dim.timeDimKey);
    if (it != m_texts.end()) return it->second;
    Texts texts{dim.floor, dim.segmentType.IsEmpty() ? dim.segment : dim.segment + L"\\" + dim.segmentType,
                dim.calcPath};
    return m_texts.emplace(dim.timeDimKey, texts).first->second;
}

// Gives one entry for each dimension, so repeated floors or segments appear repeatedly. It also
// fills the text cache for all the model's dimensions, which StartingConditions depends on.
CTaskModelLinks::Elements CTaskModelLinks::ConditionElements()
{
    if (!m_model) m_dims.clear();
    Elements elements;
    for (const StTPLTimeDim* dim : m_dims) {
        const Texts& texts = TextsOf(*dim);
        elements.floors.push_back(&texts.floor);
        elements.segments.push_back(&texts.segment);
        elements.tasks.push_back(&texts.task);
    }
    auto number = [this](const CString* text) {
        auto it = m_segmentOrder.find(*text);
        // A segment without a number counts as 0 and sorts before those numbered from 1; equal
        // numbers keep list order.
        return it == m_segmentOrder.end() ? 0 : it->second;
    };
    std::stable_sort(elements.segments.begin(), elements.segments.end(),
                     [&](const CString* a, const CString* b) { return number(a) < number(b); });
    return elements;
}

TaskConditions CTaskModelLinks::StartingConditions() const
{
    TaskConditions linked, saved;
    if (m_pool && m_task && m_model) {
        std::set<CString> keys;
        m_pool->GetTaskLinkKeys(m_task, m_model->modelId, keys);
        for (const CString& key : keys) {
            auto it = m_texts.find(key);
            // Links whose texts are not cached add nothing to the conditions.
            if (it == m_texts.end()) continue;
            linked.floors.insert(it->second.floor);
            linked.segments.insert(it->second.segment);
            linked.tasks.insert(it->second.task);
        }
        auto byTask = m_saved.find(m_task->id);
        if (byTask != m_saved.end()) {
            auto byModel = byTask->second.find(m_model->modelId);
            if (byModel != byTask->second.end()) saved = byModel->second;
        }
    }
    auto join = [](const std::set<CString>& kept, const std::set<CString>& links) {
        std::set<CString> result;
        // An empty set means no restriction and must stay empty: adding the links' texts would
        // turn it into a filter. Stored {F1} with links on F2 gives {F1, F2}, so linked rows are
        // not hidden by that set.
        if (kept.empty()) return result;
        result = kept;
        result.insert(links.begin(), links.end());
        return result;
    };
    return TaskConditions{join(saved.floors, linked.floors), join(saved.segments, linked.segments),
                          join(saved.tasks, linked.tasks)};
}

// Kept by task id and model id, so each pair has its own conditions for as long as this object
// lives.
void CTaskModelLinks::StoreConditions(TaskConditions conditions)
{
    if (m_task && m_model) m_saved[m_task->id][m_model->modelId] = std::move(conditions);
}

// Filters the dimensions, then numbers them so that one sort puts the links first. If A, B and C
// pass they get 10001, 10002 and 10003; when the task links B, it drops to 2 and the order is B,
// A, C. The two ranges stay apart for up to 10000 rows.
CTaskModelLinks::Rows CTaskModelLinks::RowsFor(const TaskConditions& shown)
{
    Rows rows;
    std::map<CString, int> order;
    int counter = 10000;
    for (const StTPLTimeDim* dim : m_dims) {
        const Texts& texts = TextsOf(*dim);
        if (!ConditionAccepts(shown.floors, texts.floor) || !ConditionAccepts(shown.segments, texts.segment) ||
            !ConditionAccepts(shown.tasks, texts.task))
            continue;
        order[dim->timeDimKey] = ++counter;
        rows.dims.push_back(dim);
    }
    if (m_pool && m_task && m_model) {
        m_pool->GetTaskLinkKeys(m_task, m_model->modelId, rows.linked);
        m_pool->GetLinkedKeysOfOthers(m_task->id, m_model->modelId, rows.others);
    }
    for (const CString& key : rows.linked) {
        // Looked up with find, as a link the conditions filtered out has no number and must not
        // gain one.
        auto it = order.find(key);
        if (it != order.end()) it->second -= 10000;
    }
    std::stable_sort(rows.dims.begin(), rows.dims.end(), [&](const StTPLTimeDim* a, const StTPLTimeDim* b) {
        return order[a->timeDimKey] < order[b->timeDimKey];
    });
    {
        // The lock covers only the copy into the shared map, not the sorting.
        std::lock_guard<std::mutex> lock(g_orderLock);
        g_order = order;
    }
    // m_dims can still hold the earlier model's tasks until the next load; the editing dialog
    // relies on getting no rows when Model() is null.
    if (!m_model) rows.dims.clear();
    return rows;
}

// True means the pool was asked to make the change, not that the link was new or had existed.
bool CTaskModelLinks::SetLink(const StTPLTimeDim* dim, bool linked)
{
    if (!m_pool || !m_task || !m_model || !dim) return false;
    if (linked) m_pool->AddTaskLink(m_task, m_model->modelId, dim->timeDimKey);
    else m_pool->RemoveTaskLink(m_task, m_model->modelId, dim->timeDimKey);
    return true;
}

}  // namespace Timeline
