/*
 * An in-memory plan source for tests, with helpers that build dates, build tasks and load a plan.
 * A test fills the public containers and switches, then hands the object to LoadFirstPlanOfDept7,
 * which binds it to the shared local data and loads through it. Reads copy out of the containers,
 * while most writes are appended to record vectors that the test can inspect afterwards. Only
 * AddPlan and UpdatePlan also change what later reads return.
 */
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Reservoir/TreeNodes.h"
#include "Timeline/TimelineData.h"
#include "plan/LocalData.h"
#include "plan/PlanDates.h"
#include "plan/Reservoir.h"

// A plan source in memory: one department (7) with a unit project "1号楼" (土建预算) holding models 11
// and 12 (and, when asked, "2号楼" (钢筋预算) with model 13), the plans and tasks the test puts in, and a record of the saves.
struct FakeTimelineData : TavrelKVX_TP::ITimelineData {
    using NodeHolder = TavrelKVX_TP::NodeHolder;
    // Owns every node handed out as a raw pointer. Holding them by unique_ptr keeps those
    // addresses valid when the vector grows; they die with this object, so trees built on them
    // must not be used after it.
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>> nodes;
    std::map<int, std::vector<TavrelKVX_TP::StTPLPlanInfo>> plans;
    std::vector<TavrelKVX_TP::StTPLPlanModel> planModels;
    std::vector<TavrelKVX_TP::StTPLTask> tasks;
    std::vector<TavrelKVX_TP::StTPLTaskRelation> relations;
    std::map<int, std::vector<TavrelKVX_TP::StTPLTimeDim>> dims;
    std::vector<TavrelKVX_TP::StTPLTaskChanges> saves;
    bool saveSucceeds = true;
    int dimCalls = 0;
    int updateResult = 0;
    // Every update is recorded here, whatever result is reported for it.
    std::vector<TavrelKVX_TP::StTPLPlanUpdate> updates;

    // Each call appends a new node, so asking for a tree twice builds separate nodes rather than
    // sharing the first set.
    TavrelQX_Tree::NodeInfo* Node(int kind, const CString& name, const CString& id, const CString& extra = CString())
    {
        auto node = std::make_unique<TavrelQX_Tree::NodeInfo>();
        node->nType = kind;
        node->strName = name;
        node->strId = id;
        node->strExtra = extra;
        nodes.push_back(std::move(node));
        return nodes.back().get();
    }

    // 公司 (1) > 华东分公司 (2) > 工程部 (3, id 7), 安装部 (3, id 8); 公司 > 直属项目部 (3, id 9).
    bool withOrgTree = true;
    // A project item "直属工程" (kind 5, id 8) below 直属项目部.
    bool withProjectNode = false;
    NodeHolder& GetProjTree(NodeHolder& holder) override
    {
        // The holder comes back exactly as the caller passed it, not cleared.
        if (!withOrgTree) return holder;
        auto comp = [](TavrelQX_Tree::NodeInfo* n) { return std::make_shared<TavrelQX_Tree::CNodeComponent>(n); };
        holder = comp(Node(1, L"公司", L"1"));
        auto branch = comp(Node(2, L"华东分公司", L"2"));
        branch->AddChild(comp(Node(3, L"工程部", L"7")));
        branch->AddChild(comp(Node(3, L"安装部", L"8")));
        holder->AddChild(branch);
        auto direct = comp(Node(3, L"直属项目部", L"9"));
        // This id equals that of 安装部 in the same tree; only the kind (5 against 3) tells the two
        // apart.
        if (withProjectNode) direct->AddChild(comp(Node(5, L"直属工程", L"8")));
        holder->AddChild(direct);
        return holder;
    }
    // A second unit project "2号楼" (钢筋预算) with model 13.
    bool withRebarUnit = false;
    NodeHolder& GetTreeChildren(NodeHolder& holder, int deptId) override
    {
        // Any other department leaves the holder untouched.
        if (deptId != 7) return holder;
        holder = std::make_shared<TavrelQX_Tree::CNodeComponent>(Node(3, L"工程部", L"7"));
        auto unit = std::make_shared<TavrelQX_Tree::CNodeComponent>(Node(7, L"1号楼", L"70", L"土建预算"));
        unit->AddChild(std::make_shared<TavrelQX_Tree::CNodeComponent>(Node(8, L"预算模型", L"11")));
        unit->AddChild(std::make_shared<TavrelQX_Tree::CNodeComponent>(Node(8, L"施工模型", L"12")));
        holder->AddChild(unit);
        if (withRebarUnit) {
            auto rebar = std::make_shared<TavrelQX_Tree::CNodeComponent>(Node(7, L"2号楼", L"71", L"钢筋预算"));
            rebar->AddChild(std::make_shared<TavrelQX_Tree::CNodeComponent>(Node(8, L"施工模型", L"13")));
            holder->AddChild(rebar);
        }
        return holder;
    }
    // New plans get ids from 100; a result 0 lists the plan and its models.
    bool addWorks = true;
    // Reported only when addWorks is true: a false return models a failed call, a nonzero result a
    // call that went through but created no plan.
    int addResult = 0;
    // Handed out by both AddPlan and UpdatePlan, whatever their result.
    std::vector<int> conflicts;
    std::vector<TavrelKVX_TP::StTPLNewPlan> added;
    bool AddPlan(const TavrelKVX_TP::StTPLNewPlan& plan, TavrelKVX_TP::StTPLPlanInfo& info, int& result,
                 std::vector<int>& ids) override
    {
        // Recorded before the failure check, so a failed attempt still uses up an id: if the first
        // call fails, the next plan gets 99 + 2 = 101.
        added.push_back(plan);
        if (!addWorks) return false;
        info.planId = 99 + static_cast<int>(added.size());
        info.planName = plan.planName;
        info.modifier = L"admin";
        info.modifyTime = L"2024-03-05 11:00:00";
        result = addResult;
        ids = conflicts;
        if (result == 0) {
            // Indexing creates the department's entry if it had none, after which GetDeptPlans
            // succeeds for it.
            plans[plan.deptId].push_back(info);
            for (int model : plan.modelIds) planModels.push_back({info.planId, model});
        }
        return true;
    }
    bool deleteWorks = true;
    std::vector<int> deleted;
    bool DeletePlan(int planId) override
    {
        // Only the request is recorded; the plan stays in `plans` and is still listed afterwards.
        deleted.push_back(planId);
        return deleteWorks;
    }
    bool UpdatePlan(const TavrelKVX_TP::StTPLPlanUpdate& update, int& result, std::vector<int>& ids) override
    {
        updates.push_back(update);
        result = updateResult;
        ids = conflicts;
        // Removes the plan's links to the listed models even when updateResult is nonzero. Links
        // of other plans to the same model stay, since both ids must match.
        for (int id : update.delModelIds)
            planModels.erase(
                std::remove_if(planModels.begin(), planModels.end(),
                               [&](const auto& m) { return m.planId == update.planId && m.modelId == id; }),
                planModels.end());
        return true;
    }
    bool checkOutWorks = true;
    bool checkOutGranted = true;
    int syncCalls = 0;
    bool syncSucceeds = true;
    bool CheckOutPlan(int, bool& granted, CString& holder, CString& since) override
    {
        // A refusal is reported through `granted`, separately from the return value, and only then
        // are holder and since written.
        granted = checkOutGranted;
        if (!granted) {
            holder = L"builder";
            since = L"2024-03-05 09:00:00";
        }
        return checkOutWorks;
    }
    bool GetDeptPlans(int deptId, std::vector<TavrelKVX_TP::StTPLPlanInfo>& out) override
    {
        auto it = plans.find(deptId);
        // A department without an entry fails, whereas one with an empty list succeeds and returns
        // no plans.
        if (it == plans.end()) return false;
        out = it->second;
        return true;
    }
    bool GetPlanTaskDetail(int, std::vector<TavrelKVX_TP::StTPLTask>& out) override
    {
        // The plan id is ignored, so all plans share one task list.
        out = tasks;
        return true;
    }
    bool GetPlanModels(int, std::vector<TavrelKVX_TP::StTPLPlanModel>& out) override
    {
        // Returns the links of all plans, not just the requested one; each carries its planId for
        // telling them apart.
        out = planModels;
        return true;
    }
    bool GetProxyProjTimeDim(int modelId, const CString&, std::vector<TavrelKVX_TP::StTPLTimeDim>& out) override
    {
        // Counted before the lookup, so calls for models without dimensions count too.
        ++dimCalls;
        auto it = dims.find(modelId);
        if (it == dims.end()) return false;
        out = it->second;
        return true;
    }
    bool GetTaskRelationInfo(int, std::vector<TavrelKVX_TP::StTPLTaskRelation>& out) override
    {
        out = relations;
        return true;
    }
    bool SavePlanTasks(int, const TavrelKVX_TP::StTPLTaskChanges& changes, CString& modifier, CString& time) override
    {
        // Recorded before the outcome is decided, so a failed save can be inspected as well. The
        // changes are not applied to `tasks`, and a later read returns the original list.
        saves.push_back(changes);
        if (!saveSucceeds) return false;
        modifier = L"builder";
        time = L"2024-03-05 10:00:00";
        return true;
    }
    bool StartPlanTaskTimeSyn(int) override
    {
        ++syncCalls;
        return syncSucceeds;
    }
    std::vector<CString> operLogs;
    bool AddOperLog(int deptId, const CString& detail, const CString& operation) override
    {
        // Department 7 with detail "a" and operation "b" gives "7:a:b".
        operLogs.push_back(CString::Formatted(L"%d:", deptId) + detail + L":" + operation);
        return true;
    }
    int planByProxy = -1;
    int GetPlanInfoByProxyId(const CString&) override { return planByProxy; }
};

inline COleDateTime Day(int year, int month, int day) { return COleDateTime(year, month, day, 0, 0, 0); }

inline TavrelKVX_TP::StTPLTask Task(const CString& id, const CString& parent, const CString& name, COleDateTime start,
                                    COleDateTime end, int nodeType = 0)
{
    TavrelKVX_TP::StTPLTask task;
    task.detailId = id;
    task.parNodeId = parent;
    task.taskName = name;
    task.planBeginDate = start;
    task.planEndDate = end;
    // Both actual dates start unset, so the task counts as planned but not begun until a test
    // assigns them.
    task.factBeginDate = task.factEndDate = Timeline::GetUnsetDate();
    task.nodeType = nodeType;
    return task;
}

// Binds `data` as the process's plan source (after a reset) and loads the first plan of department 7
// into `pool` in `mode` (0 editable, 1 viewed); false when the plan cannot be read.
inline bool LoadFirstPlanOfDept7(FakeTimelineData& data, Timeline::CTPLReservoir& pool, int mode)
{
    Timeline::CTPLocalData& local = Timeline::CTPLocalData::GetInstance();
    // The local data is a single shared instance, so the reset has to come first to drop what an
    // earlier test left. It is given the address of `data`, which must therefore outlive its use
    // there.
    local.Reset();
    local.SetTimelineData(&data);
    std::vector<Timeline::StTPLPlanRecord*> records;
    // The empty check guards records[0] below, as a department may exist without plans.
    if (!local.GetDeptPlans({7}, records) || records.empty()) return false;
    // Set before loading, so the mode is already in place while Load runs.
    pool.SetMode(mode);
    return pool.Load(*records[0]);
}
