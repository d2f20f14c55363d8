/*
 * Holds one plan as an editable task tree and works out what to send when it is saved. Load builds
 * the tree from flat records, and edits then mark nodes by state: 0 unchanged, 1 added, 2 deleted,
 * 3 changed. Each node pairs its current values and links with the loaded ones, and saving
 * compares the two. Kind 3 nodes carry their own dates and links, while the nodes above them get
 * theirs from their children. Save collects the differences, validates them, writes them through
 * CTPLocalData and finally makes the current state the new baseline.
 */
#include "plan/Reservoir.h"

#include <algorithm>
#include <functional>

#include "os/Guid.h"
#include "plan/PlanDates.h"
#include "uikit/Popup.h"

namespace Timeline {

namespace {

bool DateDiffers(const COleDateTime& a, const COleDateTime& b) { return !(a == b); }

// A date a check takes as empty: the unset date, or a day count of exactly 0.
bool IsEmptyDate(const COleDateTime& date) { return date.m_dt == 0 || IsUnsetDate(date); }

// Compares the parent, name and order for any node, but the dates only for nodeType 0. Dates of
// other nodes are derived from their children, so a shift there alone is not a change to store.
bool ValuesChanged(const StTPLTaskNode& node)
{
    const StTPLTask& now = node.values;
    const StTPLTask& was = node.loaded;
    if (now.parNodeId != was.parNodeId || now.taskName != was.taskName || now.itemOrder != was.itemOrder) return true;
    if (now.nodeType != 0) return false;
    return DateDiffers(now.planBeginDate, was.planBeginDate) || DateDiffers(now.planEndDate, was.planEndDate) ||
           DateDiffers(now.factBeginDate, was.factBeginDate) || DateDiffers(now.factEndDate, was.factEndDate);
}

bool LinksDiffer(const TaskLinks& now, const TaskLinks& was)
{
    // With equal sizes, finding each current model in the old map proves both hold the same
    // models. The key sets are ordered, so comparing them pairwise is enough.
    if (now.size() != was.size()) return true;
    for (const auto& [model, keys] : now) {
        auto it = was.find(model);
        if (it == was.end() || it->second.size() != keys.size()) return true;
        if (!std::equal(keys.begin(), keys.end(), it->second.begin())) return true;
    }
    return false;
}

bool NeedsSaving(const StTPLTaskNode& node)
{
    // Additions and deletions count at once. State 3 is only a hint: a name edited and then typed
    // back equals the loaded one and needs no save.
    if (node.state == 1 || node.state == 2) return true;
    if (node.state == 3 && ValuesChanged(node)) return true;
    // Link edits count only on kind 3, because the links of a group are merely the union of its
    // children's.
    return node.kind == 3 && node.linksTouched && LinksDiffer(node.links, node.loadedLinks);
}

bool AnyNeedsSaving(const StTPLTaskNode& node)
{
    if (NeedsSaving(node)) return true;
    return std::any_of(node.children.begin(), node.children.end(), [](const auto& c) { return AnyNeedsSaving(*c); });
}

// The earliest start and latest end over the children given, each date taken when the rule allows.
void SpanOf(const StTPLTaskNode& node, bool planned, bool bothNeeded, COleDateTime& start, COleDateTime& end)
{
    // Both dates stay unset when no child counts, for example when all children are deleted.
    start = end = GetUnsetDate();
    bool first = true;
    for (const auto& child : node.children) {
        if (child->state == 2) continue;
        const COleDateTime& s = planned ? child->values.planBeginDate : child->values.factBeginDate;
        const COleDateTime& e = planned ? child->values.planEndDate : child->values.factEndDate;
        if (bothNeeded) {
            // Roll-up: only children with both dates set count.
            if (IsUnsetDate(s) || IsUnsetDate(e)) continue;
            // The first counted child has to seed both dates: the unset date lies in 2200, so a
            // real end date would not compare as later than it.
            if (first || s < start) start = s;
            if (first || end < e) end = e;
            first = false;
            continue;
        }
        // Recalculation: the first child gives both as they are; further ones each date they have.
        if (first) {
            start = s;
            end = e;
            first = false;
            continue;
        }
        // An unset start is replaced by any earlier date through the comparison alone, while an
        // unset end compares as later than real dates and needs its own test.
        if (start > s && !IsUnsetDate(s)) start = s;
        if ((end < e && !IsUnsetDate(e)) || IsUnsetDate(end)) end = e;
    }
}

void ForEachNode(StTPLTaskNode& node, const std::function<void(StTPLTaskNode&)>& fn)
{
    fn(node);
    for (auto& child : node.children) ForEachNode(*child, fn);
}

}  // namespace

CTPLReservoir::CTPLReservoir() = default;
CTPLReservoir::~CTPLReservoir() = default;

const StTPLModelRecord* CTPLReservoir::FindModel(int modelId) const
{
    for (const StTPLModelRecord* model : m_models)
        if (model && model->modelId == modelId) return model;
    return nullptr;
}

std::unique_ptr<StTPLTaskNode> CTPLReservoir::NewNode(const StTPLTask& task, StTPLTaskNode* parent,
                                                      const std::vector<const StTPLTaskRelation*>* relations)
{
    auto node = std::make_unique<StTPLTaskNode>();
    node->id = task.detailId;
    // nodeType 0 becomes kind 3, nodeType 1 becomes kind 2, and other values become kind 0. Kind 1
    // is given only to the root, in Load.
    node->kind = task.nodeType == 0 ? 3 : task.nodeType == 1 ? 2 : 0;
    // Starting with two equal copies makes ValuesChanged false until something is edited; the same
    // holds below for links and loadedLinks.
    node->values = node->loaded = task;
    if (relations) {
        for (const StTPLTaskRelation* relation : *relations) {
            node->links[relation->modelId].insert(relation->timeDimKey);
            node->loadedLinks[relation->modelId].insert(relation->timeDimKey);
        }
    }
    node->parent = parent;
    return node;
}

bool CTPLReservoir::Load(StTPLPlanRecord& plan)
{
    // Only the pointer is kept, and Save writes the modifier and time back through it, so the
    // record must stay alive as long as this object uses it.
    m_plan = &plan;
    CTPLocalData& data = CTPLocalData::GetInstance();
    m_deptTree = data.GetDeptTree(plan.deptId, m_models);
    if (!m_deptTree) return false;
    if (!data.GetPlanModels(plan.deptId, m_otherModels, plan.planId, m_planModels)) return false;
    std::vector<StTPLTaskRelation> relations;
    if (!data.GetTaskRelations(plan.planId, relations)) return false;
    std::map<CString, std::vector<const StTPLTaskRelation*>> relationsByTask;
    for (const StTPLTaskRelation& relation : relations) {
        // The maps point into the local vectors, which are not changed after being indexed. Nodes
        // copy what they need, so nothing refers to these vectors once Load returns.
        relationsByTask[relation.taskId].push_back(&relation);
        m_relationIds[relation.timeDimKey] = relation.relationId;
    }
    std::vector<StTPLTask> tasks;
    if (!data.GetPlanTasks(plan.planId, tasks)) return false;
    std::map<CString, std::vector<const StTPLTask*>> byParent;
    for (const StTPLTask& task : tasks) byParent[task.parNodeId].push_back(&task);

    // The root's id stays empty, so tasks with an empty parNodeId are found as its children.
    StTPLTask root;
    root.taskName = plan.planName + L"总进度";
    root.planBeginDate = root.planEndDate = root.factBeginDate = root.factEndDate = GetUnsetDate();
    m_root = NewNode(root, nullptr, nullptr);
    m_root->kind = 1;
    Build(*m_root, byParent, relationsByTask);
    // Build rolls up the children it creates but not the node it was called with, so the root
    // needs its own pass.
    RollUp(m_root.get());
    return true;
}

void CTPLReservoir::Build(StTPLTaskNode& node, std::map<CString, std::vector<const StTPLTask*>>& byParent,
                          std::map<CString, std::vector<const StTPLTaskRelation*>>& relationsByTask)
{
    // A node without a group is a leaf. Tasks whose parent id is not reached from the root do not
    // enter the tree.
    auto group = byParent.find(node.id);
    if (group == byParent.end()) return;
    // Each group is taken once: a task naming itself or an ancestor as parent cannot bring the walk back.
    std::vector<const StTPLTask*> tasks = std::move(group->second);
    byParent.erase(group);
    for (const StTPLTask* task : tasks) {
        if (task->detailId.IsEmpty()) continue;  // would stand for the plan itself
        auto it = relationsByTask.find(task->detailId);
        auto child = NewNode(*task, &node, it == relationsByTask.end() ? nullptr : &it->second);
        Build(*child, byParent, relationsByTask);
        // The child is not yet in node.children here, so a climb into node misses it; the caller's
        // roll-up of node after Build returns counts it.
        RollUp(child.get());
        node.children.push_back(std::move(child));
    }
}

// Refreshes a group's links, dates and day counts from its direct children, then climbs to the
// root. A deleted, childless or kind 3 node ends the climb at once, so callers start from the
// parent of what they changed.
void CTPLReservoir::RollUp(StTPLTaskNode* node)
{
    if (!node || node->state == 2 || node->kind == 3 || node->children.empty()) return;
    // Links are gathered afresh rather than added to the old ones, so keys of a deleted child
    // disappear from the group.
    TaskLinks links;
    for (const auto& child : node->children) {
        if (child->state == 2) continue;
        for (const auto& [model, keys] : child->links) links[model].insert(keys.begin(), keys.end());
    }
    node->links = std::move(links);
    SpanOf(*node, true, true, node->values.planBeginDate, node->values.planEndDate);
    node->values.planDays = GetDaySpan(node->values.planBeginDate, node->values.planEndDate);
    SpanOf(*node, false, true, node->values.factBeginDate, node->values.factEndDate);
    node->values.factDays = GetDaySpan(node->values.factBeginDate, node->values.factEndDate);
    RollUp(node->parent);
}

// Marks an edited task as changed and recomputes the dates above it by the looser rule of SpanOf;
// links are not touched. With children "1 March to unset" and "5 to 10 March" the group becomes 1
// to 10 March, while RollUp would give 5 to 10 March.
void CTPLReservoir::RecalcTask(StTPLTaskNode* node)
{
    if (!node) return;
    if (node->kind == 3) {
        // An added node keeps state 1, because it must still be sent as an addition rather than as
        // a change to a stored task.
        if (node->state != 1) node->state = 3;
    } else {
        SpanOf(*node, true, false, node->values.planBeginDate, node->values.planEndDate);
        node->values.planDays = GetDaySpan(node->values.planBeginDate, node->values.planEndDate);
        SpanOf(*node, false, false, node->values.factBeginDate, node->values.factEndDate);
        node->values.factDays = GetDaySpan(node->values.factBeginDate, node->values.factEndDate);
    }
    RecalcTask(node->parent);
}

// Searches depth first from start, or from the root when start is null. Nodes marked deleted are
// found too, and an empty id searched from the root gives the root itself.
StTPLTaskNode* CTPLReservoir::FindTask(const CString& id, StTPLTaskNode* start) const
{
    StTPLTaskNode* from = start ? start : m_root.get();
    if (!from) return nullptr;
    if (from->id == id) return from;
    for (const auto& child : from->children)
        if (StTPLTaskNode* found = FindTask(id, child.get())) return found;
    return nullptr;
}

void CTPLReservoir::SetTaskName(StTPLTaskNode* node, const CString& name)
{
    if (!node) return;
    if (node->state != 1) node->state = 3;
    node->values.taskName = name;
}

// Lists parents before their children and leaves out the root. A deleted node hides its whole
// subtree, even where the nodes below it are not marked themselves.
void CTPLReservoir::CollectTasks(std::vector<StTPLTask>& tasks) const
{
    if (!m_root) return;
    std::function<void(const StTPLTaskNode&)> walk = [&](const StTPLTaskNode& node) {
        for (const auto& child : node.children) {
            if (child->state == 2) continue;
            tasks.push_back(child->values);
            walk(*child);
        }
    };
    walk(*m_root);
}

void CTPLReservoir::AddTasks(const std::vector<StTPLTask>& records)
{
    for (const StTPLTask& record : records) {
        // The tree is searched anew for each record, so a record may name one added earlier in the
        // same batch as its parent; parents must therefore come first. A record with an unknown
        // parent is skipped.
        StTPLTaskNode* parent = FindTask(record.parNodeId);
        if (!parent) continue;
        auto node = NewNode(record, parent, nullptr);
        node->state = 1;
        parent->children.push_back(std::move(node));
        RollUp(parent);
    }
}

void CTPLReservoir::UpdateTasks(const std::vector<StTPLTask>& records)
{
    for (const StTPLTask& record : records) {
        StTPLTaskNode* node = FindTask(record.detailId);
        StTPLTaskNode* parent = FindTask(record.parNodeId);
        // The last test keeps the root out, as it has no parent and stands for the plan rather
        // than a task.
        if (!node || !parent || !node->parent) continue;
        // A move under the task itself or one of its descendants would make the tree a cycle.
        if (FindTask(parent->id, node) == parent) continue;
        if (node->state != 1) node->state = 3;
        // Only the current values are replaced; loaded keeps the baseline that ValuesChanged
        // compares with.
        node->values = record;
        StTPLTaskNode* present = node->parent;
        if (present->id != parent->id) {
            bool taken = std::any_of(parent->children.begin(), parent->children.end(),
                                     [&](const auto& c) { return c->id == node->id; });
            auto it = std::find_if(present->children.begin(), present->children.end(),
                                   [&](const auto& c) { return c->id == node->id; });
            // A new parent that already has a child of that id keeps the node where it was.
            if (!taken && it != present->children.end()) {
                // Ownership is taken out before the erase, which would otherwise leave only an
                // empty slot to move. The node keeps its address, so the raw pointer node remains
                // usable below.
                std::unique_ptr<StTPLTaskNode> moved = std::move(*it);
                present->children.erase(it);
                moved->parent = parent;
                parent->children.push_back(std::move(moved));
            }
        }
        RollUp(node->parent);
    }
}

void CTPLReservoir::DeleteTasks(const std::vector<CString>& ids)
{
    for (const CString& id : ids) {
        StTPLTaskNode* node = FindTask(id);
        if (!node || node == m_root.get()) continue;
        // The node is only marked: Collect still needs its id and loaded links, and Commit removes
        // it after a successful save.
        node->state = 2;
        RollUp(node->parent);
    }
}

void CTPLReservoir::AddTaskLink(StTPLTaskNode* node, int modelId, const CString& key)
{
    // Writes the key into the node and each ancestor, keeping the groups' unions current without a
    // full roll-up. Only kind 3 nodes are flagged, since only their links are saved. A null node
    // does nothing.
    for (StTPLTaskNode* n = node; n; n = n->parent) {
        if (n->kind == 3) n->linksTouched = 1;
        n->links[modelId].insert(key);
    }
}

void CTPLReservoir::RemoveTaskLink(StTPLTaskNode* node, int modelId, const CString& key)
{
    for (StTPLTaskNode* n = node; n; n = n->parent) {
        if (n->kind == 3) n->linksTouched = 1;
        auto it = n->links.find(modelId);
        if (it == n->links.end()) continue;
        it->second.erase(key);
        // An emptied model entry is removed, because GetTaskModelIds reports each model that has
        // an entry.
        if (it->second.empty()) n->links.erase(it);
    }
}

void CTPLReservoir::GetTaskLinkKeys(const StTPLTaskNode* node, int modelId, std::set<CString>& keys) const
{
    keys.clear();
    if (!node) return;
    auto it = node->links.find(modelId);
    if (it != node->links.end()) keys = it->second;
}

void CTPLReservoir::GetTaskModelIds(const StTPLTaskNode* node, std::vector<int>& ids) const
{
    ids.clear();
    if (!node) return;
    for (const auto& [model, keys] : node->links) ids.push_back(model);
}

// Maps each key linked for the model to the name of a task holding it, passing over deleted
// subtrees and the one under taskId.
void CTPLReservoir::GetLinkedKeysOfOthers(const CString& taskId, int modelId, std::map<CString, CString>& keys) const
{
    keys.clear();
    if (!m_root) return;
    std::function<void(const StTPLTaskNode&)> walk = [&](const StTPLTaskNode& node) {
        if (node.state == 2 || node.id == taskId) return;
        if (node.kind == 3) {
            auto it = node.links.find(modelId);
            // emplace does not overwrite, so a key linked by several tasks keeps the name of the
            // first in tree order.
            if (it != node.links.end())
                for (const CString& key : it->second) keys.emplace(key, node.values.taskName);
        }
        for (const auto& child : node.children) walk(*child);
    };
    walk(*m_root);
}

bool CTPLReservoir::UpdatePlan(const StTPLPlanUpdate& update, int& result, std::vector<int>& modelIds)
{
    CTPLocalData& data = CTPLocalData::GetInstance();
    if (!data.UpdatePlan(update, result, modelIds)) return false;
    // The lists are emptied because GetPlanModels appends; without this, models removed from the
    // plan would remain listed.
    m_planModels.clear();
    m_otherModels.clear();
    if (!data.GetPlanModels(m_plan ? m_plan->deptId : 0, m_otherModels, update.planId, m_planModels)) return false;
    if (!update.delModelIds.empty() && m_root) {
        // Links of removed models go from both the current and the loaded side, so the next save
        // sees no difference there and sends no relation deletions for them.
        ForEachNode(*m_root, [&](StTPLTaskNode& node) {
            for (int model : update.delModelIds) {
                node.links.erase(model);
                node.loadedLinks.erase(model);
            }
        });
    }
    return true;
}

bool CTPLReservoir::StartTimeSyn() { return m_plan && CTPLocalData::GetInstance().StartTimeSyn(m_plan->planId); }

bool CTPLReservoir::IsModified() const { return m_root && AnyNeedsSaving(*m_root); }

CString CTPLReservoir::NewRelationId() { return os::GuidToHex32(os::NewGuid()); }

// An empty result means no id is known for the key; the collecting methods then leave that
// deletion out.
CString CTPLReservoir::GetRelationId(const CString& key) const
{
    auto it = m_relationIds.find(key);
    return it == m_relationIds.end() ? CString() : it->second;
}

StTPLTaskRelation CTPLReservoir::NewRelation(const StTPLTaskNode& node, int modelId, const CString& key)
{
    StTPLTaskRelation relation;
    relation.relationId = NewRelationId();
    relation.modelId = modelId;
    relation.planId = m_plan ? m_plan->planId : 0;
    relation.timeDimKey = key;
    relation.taskId = node.id;
    return relation;
}

// Compares in both directions: with loaded keys {a, b} and current keys {b, c}, c becomes a new
// relation and the id known for a goes to the deletions.
void CTPLReservoir::LinkDifferences(const StTPLTaskNode& node, StTPLTaskChanges& changes)
{
    static const std::set<CString> none;
    for (const auto& [model, keys] : node.links) {
        auto was = node.loadedLinks.find(model);
        for (const CString& key : keys)
            if (was == node.loadedLinks.end() || !was->second.count(key))
                changes.addRelas.push_back(NewRelation(node, model, key));
    }
    for (const auto& [model, keys] : node.loadedLinks) {
        auto now = node.links.find(model);
        for (const CString& key : keys) {
            if (now != node.links.end() && now->second.count(key)) continue;
            CString id = GetRelationId(key);
            if (!id.IsEmpty()) changes.delRelaIds.push_back(id);
        }
    }
}

void CTPLReservoir::Collect(StTPLTaskNode& node, StTPLTaskChanges& changes)
{
    const bool task = node.kind == 3;
    switch (node.state) {
    // AddTaskLink and RemoveTaskLink do not change the state, so an otherwise unchanged task can
    // still have link differences to send.
    case 0:
        if (task && node.linksTouched) LinkDifferences(node, changes);
        break;
    case 1:
        changes.addDetails.push_back(node.values);
        if (task)
            for (const auto& [model, keys] : node.links)
                for (const CString& key : keys) changes.addRelas.push_back(NewRelation(node, model, key));
        break;
    case 3:
        if (ValuesChanged(node)) changes.modifyDetails.push_back(node.values);
        if (task && node.linksTouched) LinkDifferences(node, changes);
        break;
    case 2:
        changes.delDetailIds.push_back(node.id);
        if (task) {
            // For a deleted task the loaded links matter, not the current ones, since links added
            // after loading were never stored.
            for (const auto& [model, keys] : node.loadedLinks) {
                for (const CString& key : keys) {
                    CString id = GetRelationId(key);
                    if (!id.IsEmpty()) changes.delRelaIds.push_back(id);
                }
            }
        }
        break;
    default: break;
    }
    for (auto& child : node.children) {
        // Deletion is passed down before the child is visited, so each descendant also reports its
        // own id and relations.
        if (node.state == 2) child->state = 2;
        Collect(*child, changes);
    }
}

StTPLTaskChanges CTPLReservoir::MakeChanges()
{
    StTPLTaskChanges changes;
    if (m_root) Collect(*m_root, changes);
    return changes;
}

// Checks added and changed tasks and stops at the first failure, with a message naming that task;
// message is untouched on success. Deleted tasks are not checked.
bool CTPLReservoir::Validate(const StTPLTaskChanges& changes, CString& message) const
{
    auto check = [&](const StTPLTask& task) {
        auto fail = [&](const wchar_t* text) {
            message = CString::Formatted(text, task.taskName.c_str());
            return false;
        };
        // A name of exactly 1000 still passes.
        if (task.taskName.GetLength() > 1000) return fail(L"%s的计划名称超过1000字符！");
        // Equal dates skip the whole block, which is how a task with both dates unset passes. One
        // unset date is reported as empty before the order is compared, as the 2200 sentinel would
        // otherwise look like a start after the end.
        if (DateDiffers(task.planBeginDate, task.planEndDate)) {
            if (IsEmptyDate(task.planBeginDate)) return fail(L"%s的计划开始时间不能为空！");
            if (IsEmptyDate(task.planEndDate)) return fail(L"%s的计划结束时间不能为空！");
            if (task.planBeginDate > task.planEndDate) return fail(L"%s的计划开始时间不能大于结束时间！");
        }
        if (DateDiffers(task.factBeginDate, task.factEndDate)) {
            if (IsEmptyDate(task.factBeginDate)) return fail(L"%s的实际开始时间不能为空！");
            if (IsEmptyDate(task.factEndDate)) return fail(L"%s的实际结束时间不能为空！");
            if (task.factBeginDate > task.factEndDate) return fail(L"%s的实际开始时间不能大于结束时间！");
        }
        return true;
    };
    for (const StTPLTask& task : changes.addDetails)
        if (!check(task)) return false;
    for (const StTPLTask& task : changes.modifyDetails)
        if (!check(task)) return false;
    return true;
}

// Returns true without contacting the data source when nothing needs saving. False comes from
// validation, which fills message, or from the data source, in which case message is left as it
// was and the edits stay pending.
bool CTPLReservoir::Save(CString& message)
{
    if (!IsModified()) return true;
    StTPLTaskChanges changes = MakeChanges();
    if (!Validate(changes, message)) return false;
    uikit::ShowProgressBar(L"正在保存进度计划信息......", 0);
    bool saved =
        CTPLocalData::GetInstance().SavePlanTasks(m_plan->planId, changes, m_plan->modifier, m_plan->modifyTime);
    // Closed before the result is tested, so that a refused save does not leave the bar on screen.
    uikit::CloseProgressBar();
    if (!saved) return false;
    // The new ids are remembered only after success, so that a later save can find and delete
    // these relations by their key.
    for (const StTPLTaskRelation& relation : changes.addRelas) m_relationIds[relation.timeDimKey] = relation.relationId;
    Commit(*m_root);
    return true;
}

void CTPLReservoir::Commit(StTPLTaskNode& node)
{
    node.state = 0;
    node.loaded = node.values;
    node.linksTouched = 0;
    node.loadedLinks = node.links;
    auto& children = node.children;
    // Deleted children must go before the recursion: Commit sets the state to 0 and would turn
    // them back into ordinary tasks.
    children.erase(std::remove_if(children.begin(), children.end(), [](const auto& c) { return c->state == 2; }),
                   children.end());
    for (auto& child : children) Commit(*child);
}

}  // namespace Timeline
