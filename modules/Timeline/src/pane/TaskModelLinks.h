#pragma once

#include <map>
#include <set>
#include <vector>

#include "plan/Reservoir.h"

// The task pane's decisions apart from its controls: which models and model tasks it shows, in which
// order, under which conditions, and the links it makes. The pane's windows show what these decide and
// hand them the user's choices.
namespace Timeline {

constexpr const wchar_t* kCivilDiscipline = L"土建预算";
constexpr const wchar_t* kRebarDiscipline = L"钢筋预算";
constexpr const wchar_t* kInstallDiscipline = L"安装预算";

// The plan's models in the model tree's order: civil, rebar, installation, then the others; within a
// discipline budget models before construction models, then by id.
std::vector<const StTPLModelRecord*> PlanModelsInOrder(const CTPLReservoir& pool);

// An empty checked set accepts every text.
inline bool ConditionAccepts(const std::set<CString>& checked, const CString& text)
{
    return checked.empty() || checked.count(text) > 0;
}

// The model-task tree's paths in their discipline's rank order, and the text a path shows: grouped by
// calculation item first when asked (civil "a\b\c" as "c\a\b", installation "a\b\c\d" as "a\d\b\c").
void SortCalcPaths(const CString& discipline, bool byCalcItem, std::vector<const CString*>& paths);
CString CalcPathText(const CString& discipline, bool byCalcItem, const CString& path);

// The model tasks a task links, by model id: what the viewing dialog lists.
std::map<int, std::vector<const StTPLTimeDim*>> LinkedModelTasks(const CTPLReservoir& pool, const StTPLTaskNode* task);

// A task's three condition sets: floors, segments, model-task texts; empty means no restriction.
struct TaskConditions {
    std::set<CString> floors;
    std::set<CString> segments;
    std::set<CString> tasks;
};

// The editing dialog's decisions: the shown task and the chosen model, the model's tasks and their
// condition texts, the conditions each task and model keep, the rows the conditions let through with
// the task's own links first, and linking a model task to the task or unlinking it.
class CTaskModelLinks {
public:
    // The texts a model task offers the condition trees: its floor, its segment with its type
    // ("二区\后浇"), its calculation path.
    struct Texts {
        CString floor;
        CString segment;
        CString task;
    };
    // The condition trees' elements, pointing into this object's text cache.
    struct Elements {
        std::vector<const CString*> floors;
        std::vector<const CString*> segments;  // by their numbers in the model's segment order
        std::vector<const CString*> tasks;
    };
    // What the detail grid lists: the rows in order, the keys the task links, the keys other tasks link
    // with those tasks' names.
    struct Rows {
        std::vector<const StTPLTimeDim*> dims;
        std::set<CString> linked;
        std::map<CString, CString> others;
    };

    explicit CTaskModelLinks(CTPLReservoir* pool) : m_pool(pool) {}
    ~CTaskModelLinks();
    CTaskModelLinks(const CTaskModelLinks&) = delete;
    CTaskModelLinks& operator=(const CTaskModelLinks&) = delete;

    // The task to show; false (nothing taken) for none or the one shown at that index.
    bool TakeTask(int index, StTPLTaskNode* task);
    // The task shown again, as when the models changed.
    void Forget() { m_index = -1; }
    int TaskIndex() const { return m_index; }
    StTPLTaskNode* Task() const { return m_task; }
    // The plan and its summary tasks link nothing: their conditions and rows are locked.
    bool IsLocked() const { return m_task && (m_task->kind == 1 || m_task->kind == 2); }
    // The plan's models the task links (to mark in the model tree).
    std::vector<const StTPLModelRecord*> TaskModels() const;

    void TakeModel(const StTPLModelRecord* model) { m_model = model; }
    const StTPLModelRecord* Model() const { return m_model; }
    // On a worker: the chosen model's tasks and its segment numbers from the plan data (none when the
    // data cannot give them).
    void LoadModelTasks();
    // After the load: the model's discipline, whether it groups by calculation item (civil and
    // installation), the condition trees' elements.
    CString Discipline() const { return m_model ? m_model->discipline : CString(); }
    bool OffersByCalcItem() const;
    Elements ConditionElements();

    // The conditions the trees show when the task or the model changes: those stored for the task and
    // model, each non-empty set joined with the texts of the task's links.
    TaskConditions StartingConditions() const;
    // The user's conditions, kept for the task and model.
    void StoreConditions(TaskConditions conditions);
    // The model tasks the conditions let through, the task's links first, the others in list order;
    // the order numbers are kept for GetOrderMap.
    Rows RowsFor(const TaskConditions& shown);
    // Links or unlinks a model task of the chosen model; false when there is nothing to change.
    bool SetLink(const StTPLTimeDim* dim, bool linked);

    // The order numbers the last refill of the rows gave (time-dimension key to number).
    static std::map<CString, int> GetOrderMap();

private:
    const Texts& TextsOf(const StTPLTimeDim& dim);

    CTPLReservoir* m_pool;
    int m_index = -1;
    StTPLTaskNode* m_task = nullptr;
    const StTPLModelRecord* m_model = nullptr;
    std::vector<const StTPLTimeDim*> m_dims;
    std::map<CString, int> m_segmentOrder;
    std::map<CString, Texts> m_texts;
    std::map<CString, std::map<int, TaskConditions>> m_saved;
};

}  // namespace Timeline
