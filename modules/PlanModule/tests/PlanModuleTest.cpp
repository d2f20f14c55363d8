#include <gtest/gtest.h>

#include "plan/AddinHostPlanTask.h"
#include "plan/TimelineDataImpl.h"

using namespace PlanModule;
using namespace TavrelKVX_TP;

namespace {

// The data layer's plan data in memory: answers what the test puts in and records what it is sent.
struct FakePlanData : PLAN_TASK_SERV::IPlanTaskReservoir {
    bool works = true;
    std::vector<PLAN_TASK_SERV::StPlanInfo> plans;
    std::vector<PLAN_TASK_SERV::StTaskDetail> details;
    std::vector<PLAN_TASK_SERV::StTaskRelation> relations;
    std::vector<PLAN_TASK_SERV::StTimeDimInfo> dims;
    std::vector<std::vector<int>> deleted;
    std::vector<PLAN_TASK_SERV::StPlanModifyInfo> saves;
    CString askedType;
    int planOfProxy = 0;

    bool GetDeptPlans(int, std::vector<PLAN_TASK_SERV::StPlanInfo>& out) override
    {
        if (works) out = plans;
        return works;
    }
    void NotImplemented(int) override {}
    bool DelPlan(const std::vector<int>& ids) override
    {
        deleted.push_back(ids);
        return works;
    }
    bool AddPlan(const PLAN_TASK_SERV::StNewPlan& plan, PLAN_TASK_SERV::StPlanInfo& info, int& status,
                 std::vector<int>& fails) override
    {
        if (!works) return false;
        info.planId = 42;
        info.planName = plan.planName;
        info.updateUsr = L"builder";
        info.updateTime = L"2024-03-05 10:00:00";
        status = 2;
        fails = plan.proxyProjIds;
        return true;
    }
    bool UpdatePlan(const PLAN_TASK_SERV::StPlanUpdate&, int& status, std::vector<int>&) override
    {
        status = 1;
        return works;
    }
    bool GetPlanModelsByDeptId(int, std::vector<PLAN_TASK_SERV::StIdPair>& out) override
    {
        out = {{5, 11}, {6, 12}};
        return works;
    }
    bool CheckOutDeptPlan(int, PLAN_TASK_SERV::StCheckOutResult& result) override
    {
        if (!works) return false;
        result.status = false;
        result.checkOutUsr = L"builder";
        result.checkOutTime = L"2024-03-05 09:00:00";
        return true;
    }
    bool GetDeptPlanTaskDetail(int, std::vector<PLAN_TASK_SERV::StTaskDetail>& out) override
    {
        out = details;
        return works;
    }
    bool GetTaskRelationInfo(int, std::vector<PLAN_TASK_SERV::StTaskRelation>& out) override
    {
        out = relations;
        return works;
    }
    bool GetProxyProjTimeDim(int, const CString* type, std::vector<PLAN_TASK_SERV::StTimeDimInfo>& out) override
    {
        askedType = type ? *type : CString();
        out = dims;
        return works;
    }
    bool SavePlanTasks(const PLAN_TASK_SERV::StPlanModifyInfo* info, CString& user, CString& time) override
    {
        saves.push_back(*info);
        user = L"builder";
        time = L"2024-03-05 10:00:00";
        return works;
    }
    bool StartPlanTaskTimeSyn(int) override { return works; }
    bool GetPlanInfoByProxyId(CString, int& planId) override
    {
        if (works && planOfProxy) planId = planOfProxy;
        return works;
    }
};

struct RecordingPort : ITimelinePort {
    int calls = 0;
    ITimelineData* data = nullptr;
    void* context = nullptr;
    bool answer = false;
    bool ShowPlanMng(ITimelineData* d, void* c) override
    {
        ++calls;
        data = d;
        context = c;
        return answer;
    }
};

struct Registry : KVX_AUTHMNG::IAuthCmdReg {
    int answer = 1;
    int RegisterCommand(int moduleId, KVX_AUTHMNG::StCmdInfo* command) override
    {
        EXPECT_EQ(moduleId, 9);
        if (answer) {
            command->id = 40003;
            command->registered = true;
        }
        return answer;
    }
};

}  // namespace

TEST(PlanModuleCommand, RegistersOneEntryAndRunsOnlyItsExactCode)
{
    CAddinHostPlanTask module;
    RecordingPort port;
    int binds = 0;
    module.SetPortBinder([&]() -> ITimelinePort* {
        ++binds;
        return &port;
    });
    EXPECT_EQ(module.GetModuleId(), 9);
    std::list<KVX_AUTHMNG::StCmdNavInfo*> nav;
    EXPECT_EQ(module.GetNavEntries(nav), 1);
    EXPECT_TRUE(nav.empty());  // unregistered: no entry
    Registry refusing;
    refusing.answer = 0;
    EXPECT_EQ(module.RegisterCommands(&refusing), 0);
    Registry registry;
    EXPECT_EQ(module.RegisterCommands(&registry), 1);
    EXPECT_EQ(module.GetNavEntries(nav), 1);
    ASSERT_EQ(nav.size(), 1u);
    EXPECT_EQ(nav.front()->order, 1);
    EXPECT_EQ(nav.front()->code, CString(L"01008001"));
    EXPECT_EQ(nav.front()->caption, CString(L"进度计划"));
    EXPECT_EQ(nav.front()->id, 40003);
    std::list<KVX_AUTHMNG::StCmdMenuInfo*> menu;
    std::list<KVX_AUTHMNG::StCmdInfo*> panel;
    EXPECT_EQ(module.GetMenuEntries(menu), 1);
    EXPECT_EQ(module.GetPanelEntries(panel), 1);
    EXPECT_TRUE(menu.empty() && panel.empty());

    for (const wchar_t* code : {L"01002001", L"", L"01008001 "}) EXPECT_EQ(module.ExecuteCommand(code, nullptr), 0);
    EXPECT_EQ(binds, 0);
    // The manager's answer does not matter; the context passes through; the adapter is the run's.
    int context = 0;
    EXPECT_EQ(module.ExecuteCommand(L"01008001", &context), 1);
    EXPECT_EQ(port.calls, 1);
    EXPECT_EQ(port.context, &context);
    EXPECT_NE(port.data, nullptr);
    // Without the timing plan: 0.
    module.SetPortBinder([] { return static_cast<ITimelinePort*>(nullptr); });
    EXPECT_EQ(module.ExecuteCommand(L"01008001", nullptr), 0);
}

TEST(TimelineDataAdapter, ConvertsBothWaysAppendsAndKeepsTheGivenPlanId)
{
    FakePlanData plan;
    CTimelineDataImpl data(&plan);
    plan.plans = {{5, 1, L"主体", L"admin", L"2024-02-20 08:00:00", L"2024-03-01 09:00:00", L"builder"},
                  {6, 0, L"装修", {}, {}, {}, {}},
                  {4, 0, L"基础", {}, {}, {}, {}}};
    std::vector<StTPLPlanInfo> plans(2);
    ASSERT_TRUE(data.GetDeptPlans(7, plans));
    ASSERT_EQ(plans.size(), 5u);  // appended, in the reply's order
    EXPECT_EQ(plans[3].planId, 6);
    EXPECT_EQ(plans[4].planId, 4);
    plans.erase(plans.begin());
    EXPECT_EQ(plans[1].planId, 5);
    EXPECT_EQ(plans[1].state, 1);
    EXPECT_EQ(plans[1].modifier, CString(L"builder"));
    EXPECT_EQ(plans[1].modifyTime, CString(L"2024-03-01 09:00:00"));
    EXPECT_EQ(plans[1].text1, CString(L"admin"));

    PLAN_TASK_SERV::StTaskDetail detail;
    detail.planId = 5;
    detail.deptId = 7;
    detail.detailId = L"T1";
    detail.parNodeId = L"S";
    detail.taskName = L"一层";
    detail.planBegin = COleDateTime(2024, 3, 1, 0, 0, 0);
    detail.planEnd = COleDateTime(2024, 3, 10, 0, 0, 0);
    detail.itemOrder = 3;
    detail.nodeType = 0;
    plan.details = {detail};
    std::vector<StTPLTask> tasks;
    ASSERT_TRUE(data.GetPlanTaskDetail(5, tasks));
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].parNodeId, CString(L"S"));
    EXPECT_EQ(tasks[0].planDays, 0);
    EXPECT_EQ(tasks[0].factDays, 0);
    EXPECT_EQ(tasks[0].itemOrder, 3);

    plan.relations = {{L"R1", 11, 5, L"T1", L"K1"}};
    std::vector<StTPLTaskRelation> links;
    ASSERT_TRUE(data.GetTaskRelationInfo(5, links));
    EXPECT_EQ(links[0].timeDimKey, CString(L"K1"));
    EXPECT_EQ(links[0].taskId, CString(L"T1"));
    EXPECT_EQ(links[0].modelId, 11);

    plan.dims = {{L"K1", L"C1", L"1", L"一区", L"后浇", L"体积", L"墙\\砌体墙\\体积"}};
    std::vector<StTPLTimeDim> dims;
    ASSERT_TRUE(data.GetProxyProjTimeDim(11, L"土建预算", dims));
    EXPECT_EQ(plan.askedType, CString(L"土建预算"));
    EXPECT_EQ(dims[0].segment, CString(L"一区"));
    EXPECT_EQ(dims[0].segmentType, CString(L"后浇"));
    EXPECT_EQ(dims[0].calcPath, CString(L"墙\\砌体墙\\体积"));

    std::vector<StTPLPlanModel> models;
    ASSERT_TRUE(data.GetPlanModels(7, models));
    EXPECT_EQ(models[1].planId, 6);
    EXPECT_EQ(models[1].modelId, 12);

    // A save: tasks with the plan id and department 0, links with the plan saved.
    StTPLTaskChanges changes;
    StTPLTask added = tasks[0];
    added.planDays = 10;
    changes.addDetails = {added};
    changes.modifyDetails = {tasks[0]};
    changes.delDetailIds = {L"T9"};
    changes.addRelas = {{L"R2", 11, 99, L"K2", L"T1"}};
    changes.delRelaIds = {L"R1"};
    CString who, when;
    ASSERT_TRUE(data.SavePlanTasks(5, changes, who, when));
    EXPECT_EQ(who, CString(L"builder"));
    const PLAN_TASK_SERV::StPlanModifyInfo& sent = plan.saves.at(0);
    EXPECT_EQ(sent.planId, 5);
    EXPECT_EQ(sent.addDetails.at(0).planId, 5);
    EXPECT_EQ(sent.addDetails.at(0).deptId, 0);
    EXPECT_EQ(sent.modifyDetails.size(), 1u);
    EXPECT_EQ(sent.addRelations.at(0).planId, 5);
    EXPECT_EQ(sent.addRelations.at(0).detailId, CString(L"T1"));
    EXPECT_EQ(sent.addRelations.at(0).timeDimKey, CString(L"K2"));
    EXPECT_EQ(sent.delDetailIds, std::vector<CString>{L"T9"});
    EXPECT_EQ(sent.delRelationIds, std::vector<CString>{L"R1"});

    ASSERT_TRUE(data.DeletePlan(5));
    EXPECT_EQ(plan.deleted.at(0), std::vector<int>{5});
    StTPLPlanInfo created;
    int status = 0;
    std::vector<int> fails;
    ASSERT_TRUE(data.AddPlan({7, L"新计划", {11}}, created, status, fails));
    EXPECT_EQ(created.planId, 42);
    EXPECT_EQ(created.modifier, CString(L"builder"));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(fails, std::vector<int>{11});

    bool granted = true;
    CString holder, since;
    ASSERT_TRUE(data.CheckOutPlan(5, granted, holder, since));
    EXPECT_FALSE(granted);
    EXPECT_EQ(holder, CString(L"builder"));
    EXPECT_EQ(data.GetPlanInfoByProxyId(L"1"), -1);  // the service names no plan
    plan.planOfProxy = 5;
    EXPECT_EQ(data.GetPlanInfoByProxyId(L"1"), 5);
}

TEST(TimelineDataAdapter, FailuresAnswerFalseAndLeaveTheCallersRecords)
{
    FakePlanData plan;
    plan.works = false;
    plan.planOfProxy = 5;
    CTimelineDataImpl data(&plan);
    std::vector<StTPLPlanInfo> plans(1);
    EXPECT_FALSE(data.GetDeptPlans(7, plans));
    EXPECT_EQ(plans.size(), 1u);
    StTPLPlanInfo created;
    created.planName = L"旧";
    int status = 0;
    std::vector<int> fails;
    EXPECT_FALSE(data.AddPlan({7, L"新计划", {}}, created, status, fails));
    EXPECT_EQ(created.planName, CString(L"旧"));
    bool granted = true;
    CString holder = L"x", since = L"y";
    EXPECT_FALSE(data.CheckOutPlan(5, granted, holder, since));
    EXPECT_FALSE(granted);
    EXPECT_TRUE(holder.IsEmpty() && since.IsEmpty());
    EXPECT_EQ(data.GetPlanInfoByProxyId(L"1"), -1);
    CTimelineDataImpl none(nullptr);
    EXPECT_FALSE(none.StartPlanTaskTimeSyn(5));
}

// A reply without plans is a success that adds nothing.
TEST(TimelineDataAdapter, AnEmptyReplyLeavesTheCallersList)
{
    FakePlanData plan;
    CTimelineDataImpl data(&plan);
    std::vector<StTPLPlanInfo> plans(2);
    plans[1].planId = 9;
    ASSERT_TRUE(data.GetDeptPlans(7, plans));
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[1].planId, 9);
}
