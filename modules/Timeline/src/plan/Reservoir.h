#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "plan/LocalData.h"

namespace uikit {
class Window;
}

namespace Timeline {

using TaskLinks = std::map<int, std::set<CString>>;  // model id -> time-dimension keys

// A node of the plan's task tree. Kinds: 1 the plan itself (the root), 2 a summary task, 3 a task, 0 a
// record of another node type. States: 0 unchanged, 1 added, 2 deleted, 3 modified.
struct StTPLTaskNode {
    CString id;
    int kind = 0;
    int state = 0;
    StTPLTask values;
    StTPLTask loaded;
    int linksTouched = 0;
    TaskLinks links;
    TaskLinks loadedLinks;
    StTPLTaskNode* parent = nullptr;
    std::vector<std::unique_ptr<StTPLTaskNode>> children;
};

// The plan pool: one plan while it is viewed or edited, its department's models, its model links and its
// tasks as a tree under the root "<plan>总进度". The windows change the tree only through the pool; it
// knows what changed, checks it and saves the difference as one change set.
class CTPLReservoir {
public:
    CTPLReservoir();
    virtual ~CTPLReservoir();

    uikit::Window* GetOwnerWnd() const { return m_owner; }
    void SetOwnerWnd(uikit::Window* owner) { m_owner = owner; }
    int GetMode() const { return m_mode; }  // 1 read-only, 0 editable
    void SetMode(int mode) { m_mode = mode; }
    StTPLPlanRecord* GetPlan() const { return m_plan; }
    StTPLTaskNode* GetRootTask() const { return m_root.get(); }
    void GetDeptTree(NodeHolder& holder) const { holder = m_deptTree; }
    void GetPlanModelIds(std::vector<int>& ids) const { ids = m_planModels; }
    const std::vector<int>& GetOtherPlanModelIds() const { return m_otherModels; }
    const std::vector<StTPLModelRecord*>& GetModels() const { return m_models; }
    const StTPLModelRecord* FindModel(int modelId) const;

    // The record stays the caller's (CTPLocalData's) and must outlive the pool; a save writes its modifier and time.
    bool Load(StTPLPlanRecord& plan);
    bool IsModified() const;
    bool Save(CString& message);
    bool UpdatePlan(const StTPLPlanUpdate& update, int& result, std::vector<int>& modelIds);
    bool StartTimeSyn();

    StTPLTaskNode* FindTask(const CString& id, StTPLTaskNode* start = nullptr) const;
    void SetTaskName(StTPLTaskNode* node, const CString& name);
    void RecalcTask(StTPLTaskNode* node);
    void CollectTasks(std::vector<StTPLTask>& tasks) const;
    void AddTasks(const std::vector<StTPLTask>& records);
    void UpdateTasks(const std::vector<StTPLTask>& records);
    void DeleteTasks(const std::vector<CString>& ids);

    void AddTaskLink(StTPLTaskNode* node, int modelId, const CString& key);
    void RemoveTaskLink(StTPLTaskNode* node, int modelId, const CString& key);
    void GetTaskLinkKeys(const StTPLTaskNode* node, int modelId, std::set<CString>& keys) const;
    void GetTaskModelIds(const StTPLTaskNode* node, std::vector<int>& ids) const;
    void GetLinkedKeysOfOthers(const CString& taskId, int modelId, std::map<CString, CString>& keys) const;

    // The change set as a save would send it (only differences).
    StTPLTaskChanges MakeChanges();
    bool Validate(const StTPLTaskChanges& changes, CString& message) const;
    static CString NewRelationId();
    // The relation id known for a time-dimension key; empty when none.
    CString GetRelationId(const CString& key) const;

    // Structure roll-up after loading or a structural change (public for the view's refresh).
    void RollUp(StTPLTaskNode* node);

private:
    std::unique_ptr<StTPLTaskNode> NewNode(const StTPLTask& task, StTPLTaskNode* parent,
                                           const std::vector<const StTPLTaskRelation*>* relations);
    void Build(StTPLTaskNode& node, std::map<CString, std::vector<const StTPLTask*>>& byParent,
               std::map<CString, std::vector<const StTPLTaskRelation*>>& relationsByTask);
    void Collect(StTPLTaskNode& node, StTPLTaskChanges& changes);
    void LinkDifferences(const StTPLTaskNode& node, StTPLTaskChanges& changes);
    StTPLTaskRelation NewRelation(const StTPLTaskNode& node, int modelId, const CString& key);
    void Commit(StTPLTaskNode& node);

    uikit::Window* m_owner = nullptr;
    int m_mode = 1;
    StTPLPlanRecord* m_plan = nullptr;
    NodeHolder m_deptTree;
    std::vector<StTPLModelRecord*> m_models;
    std::vector<int> m_otherModels;
    std::vector<int> m_planModels;
    std::unique_ptr<StTPLTaskNode> m_root;
    std::map<CString, CString> m_relationIds;  // time-dimension key -> relation id
};

}  // namespace Timeline
