// The add-in against PlatformServer with the demo data, through a recording relay: admin and
// builder in turn, every key, the answers checked against the server's tables.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "AddinTestKit/ServerFixture.h"
#include "CommonKit/SoapCall.h"
#include "PlanSoapScheduledPlanWebServiceServiceSoapBindingProxy.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcPlan/PlanServices.h"
#include "SvcUser/SignInServices.h"
#include "TestKit/LoopbackHttp.h"
#include "os/TextCodec.h"

using namespace PLAN_TASK_SERV;

namespace {

class PlanServerTest : public AddinTestKit::ServerFixture<PlanServerTest> {
public:
    PlanServerTest() : ServerFixture(L"svcplan-server", false, Route::RecordingRelay) {}

protected:
    static int DeptId(const char* name)
    {
        return std::stoi(Query(std::string("SELECT id FROM department WHERE name = '") + name + "'"));
    }
    static bool SignInBuilder() { return SignIn(L"builder", L"builder123", L"1001"); }
    static void SignOut()
    {
        NORQ_WSNS::IWebServ* exit = GetServiceCore()->GetWebServ(NORQ_WSNS::kServExitOrOnLine);
        dynamic_cast<NORQ_WSNS::IWSInExitOrOnLine*>(exit->GetInput())->SetStatus(NORQ_WSNS::kStatusSignOut);
        EXPECT_EQ(exit->Run(), 1);
    }

    // Run's result; the add's outputs in `planId`, `status` and `failed`.
    static int AddPlan(const wchar_t* name, int dept, std::vector<int> series, int& planId, int& status,
                       std::vector<int>& failed)
    {
        auto* in = In<IWSInAddPlan>(kServAddPlan);
        in->SetPlanName(name);
        in->SetDeptId(dept);
        in->SetProxyProjIds(series);
        const int run = Run(kServAddPlan);
        CString created;
        Out<IWSOutAddPlan>(kServAddPlan)->GetResult(&planId, &created, &status, &failed);
        return run;
    }
    static StCheckOutResult CheckOut(int planId)
    {
        In<IWSInCheckOutDeptPlan>(kServCheckOutDeptPlan)->SetPlanId(planId);
        StCheckOutResult result;
        result.checkOutUsr = L"-";
        EXPECT_EQ(Run(kServCheckOutDeptPlan), 1);
        Out<IWSOutCheckOutDeptPlan>(kServCheckOutDeptPlan)->GetResult(&result);
        return result;
    }
    // -1 when Run failed, else the server's flag.
    static int Save(const StPlanModifyInfo& info)
    {
        In<IWSInSavePlanTasks>(kServSavePlanTasks)->SetPlanModifyInfo(info);
        if (Run(kServSavePlanTasks) != 1) return -1;
        return Out<IWSOutSavePlanTasks>(kServSavePlanTasks)->GetResult() ? 1 : 0;
    }
    static int Delete(std::vector<int> ids)
    {
        In<IWSInDelPlan>(kServDelPlan)->SetPlanIds(ids);
        if (Run(kServDelPlan) != 1) return -1;
        return Out<IWSOutDelPlan>(kServDelPlan)->GetResult() ? 1 : 0;
    }
    template <class Rec, class I, class O>
    static std::vector<Rec> ListOf(const wchar_t* key, void (I::*set)(int), int id)
    {
        (In<I>(key)->*set)(id);
        std::vector<Rec> list;
        EXPECT_EQ(Run(key), 1);
        Out<O>(key)->GetResult(&list);
        return list;
    }
    static std::vector<StTaskDetail> Tasks(int planId)
    {
        return ListOf<StTaskDetail, IWSInGetDeptPlanTaskDetail, IWSOutGetDeptPlanTaskDetail>(
            kServGetDeptPlanTaskDetail, &IWSInGetDeptPlanTaskDetail::SetPlanId, planId);
    }
    static std::vector<StTaskRelation> Links(int planId)
    {
        return ListOf<StTaskRelation, IWSInGetTaskRelationInfo, IWSOutGetTaskRelationInfo>(
            kServGetTaskRelationInfo, &IWSInGetTaskRelationInfo::SetPlanId, planId);
    }
    static StTaskDetail Task(const wchar_t* id, const wchar_t* parent, const wchar_t* name, COleDateTime begin)
    {
        StTaskDetail t;
        t.detailId = id;
        t.parNodeId = parent;
        t.taskName = name;
        t.itemOrder = 1;
        t.nodeType = 1;
        t.planBegin = begin;
        t.planEnd = COleDateTime(2200, 1, 1, 0, 0, 0);
        t.factBegin = COleDateTime();  // the zero date: no date
        t.factEnd = COleDateTime(2200, 1, 1, 0, 0, 0);
        return t;
    }
    // The plan tables as they stand, to compare before and after a refused change.
    static std::string Tables()
    {
        return Query("SELECT * FROM plan ORDER BY id") + Query("SELECT * FROM plan_model ORDER BY plan_id, serial_id") +
               Query("SELECT * FROM plan_task ORDER BY id") +
               Query("SELECT * FROM plan_link ORDER BY plan_id, link_id");
    }
};

TEST_F(PlanServerTest, DemoPlanReadsWithItsTasksLinksModelsAndTimeDimensions)
{
    ASSERT_TRUE(SignInAdmin());
    const int works = DeptId("工程部");
    auto plans = ListOf<StPlanInfo, IWSInGetDeptPlans, IWSOutGetDeptPlans>(kServGetDeptPlans,
                                                                           &IWSInGetDeptPlans::SetDeptId, works);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].planName, L"1号楼主体结构进度计划");
    EXPECT_EQ(plans[0].createUsr, L"admin");
    EXPECT_EQ(plans[0].createTime, L"2024-02-20 00:00:00");
    const auto tasks = Tasks(plans[0].planId);
    ASSERT_EQ(tasks.size(), 20u);
    EXPECT_EQ(tasks[0].detailId, L"A");
    EXPECT_EQ(tasks[0].planBegin, COleDateTime(2024, 3, 1, 0, 0, 0));
    EXPECT_EQ(tasks[1].parNodeId, L"A");
    EXPECT_EQ(tasks[19].factEnd, COleDateTime(2200, 1, 1, 0, 0, 0));
    // Every delay colour has a task: finished late, finished early, started without an end.
    EXPECT_EQ(tasks[1].detailId + L" " + tasks[1].factEnd.Format(L"%m-%d") + L">" + tasks[1].planEnd.Format(L"%m-%d"),
              L"A1 03-18>03-15");
    EXPECT_EQ(tasks[2].detailId + L" " + tasks[2].factEnd.Format(L"%m-%d") + L"<" + tasks[2].planEnd.Format(L"%m-%d"),
              L"A2 03-23<03-25");
    EXPECT_EQ(tasks[12].detailId, L"B22");
    EXPECT_EQ(tasks[12].factBegin, COleDateTime(2024, 6, 28, 0, 0, 0));
    EXPECT_EQ(tasks[12].factEnd, COleDateTime(2200, 1, 1, 0, 0, 0));
    EXPECT_EQ(Links(plans[0].planId).size(), 6u);

    auto projs = ListOf<StProxyProjInfo, IWSInGetDeptAllProxyProj, IWSOutGetDeptAllProxyProj>(
        kServGetDeptAllProxyProj, &IWSInGetDeptAllProxyProj::SetDeptId, works);
    EXPECT_EQ(std::to_string(projs.size()) + ";",
              Query("SELECT COUNT(*) FROM unit_model u JOIN department d ON d.id = u.department_id "
                    "WHERE d.name = '工程部' AND u.code IN ('SLYS', 'SLSG')"));
    ASSERT_FALSE(projs.empty());
    EXPECT_EQ(projs[0].proxyProjId, 1);
    EXPECT_EQ(projs[0].modelCode, L"SLYS");
    EXPECT_EQ(projs[0].unitProjName, L"土建预算");

    In<IWSInGetProxyProjTimeDim>(kServGetProxyProjTimeDim)->SetProxyProjId(1);
    In<IWSInGetProxyProjTimeDim>(kServGetProxyProjTimeDim)->SetProjType(L"土建预算");
    ASSERT_EQ(Run(kServGetProxyProjTimeDim), 1);
    std::vector<StTimeDimInfo> dims;
    Out<IWSOutGetProxyProjTimeDim>(kServGetProxyProjTimeDim)->GetResult(&dims);
    ASSERT_EQ(dims.size(), 12u);
    EXPECT_EQ(dims[0].timeDimKey, L"1&1&砼外墙&实体");
    EXPECT_EQ(dims[0].compDimKey, L"砼外墙");
    EXPECT_EQ(dims[0].calItemName, L"实体");
    EXPECT_EQ(Query("SELECT has_plan FROM unit_model WHERE proxy_id IN (1, 2, 3) ORDER BY proxy_id"), "1;0;1;");

    // Without the plan right nothing is answered.
    ASSERT_TRUE(SignIn(L"estimator", L"estimator123", L"1001"));
    In<IWSInGetDeptPlans>(kServGetDeptPlans)->SetDeptId(works);
    EXPECT_EQ(Run(kServGetDeptPlans), 0);
}

TEST_F(PlanServerTest, AdminAndBuilderInTurnOverOnePlan)
{
    const int works = DeptId("工程部");
    ASSERT_TRUE(SignInAdmin());
    // The demo plan holds series 1 and 3; nobody has it checked out, so it goes.
    const std::string demo = Query("SELECT id FROM plan WHERE name = '1号楼主体结构进度计划'");
    ASSERT_FALSE(demo.empty());
    EXPECT_EQ(Delete({std::stoi(demo)}), 1);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM plan_task"), "0;");

    int planId = 0, status = -1;
    std::vector<int> failed;
    ASSERT_EQ(AddPlan(L"1号楼进度", works, {1, 3}, planId, status, failed), 1);
    EXPECT_EQ(status, 0);
    ASSERT_GT(planId, 0);
    EXPECT_EQ(Query("SELECT user_name FROM plan_checkout"), "admin;");
    EXPECT_EQ(Query("SELECT has_plan FROM unit_model WHERE proxy_id IN (1, 3) ORDER BY proxy_id"), "1;1;");
    EXPECT_EQ(Query("SELECT has_plan FROM department WHERE name = '工程部'"), "1;");
    const std::string before = Tables();
    int other = 0;
    ASSERT_EQ(AddPlan(L"1号楼进度", works, {2}, other, status, failed), 1);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(AddPlan(L"另一个计划", works, {2, 3}, other, status, failed), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(failed, std::vector<int>{3});
    EXPECT_EQ(Tables(), before);

    // Tasks: three first, then two added, one changed, one deleted and a link to series 3.
    StPlanModifyInfo info;
    info.planId = planId;
    const COleDateTime day(2024, 3, 1, 0, 0, 0);
    info.addDetails = {Task(L"T1", L"", L"基础", day), Task(L"T2", L"T1", L"垫层", day),
                       Task(L"T3", L"T1", L"挖土", day)};
    ASSERT_EQ(Save(info), 1);
    info = StPlanModifyInfo{};
    info.planId = planId;
    info.addDetails = {Task(L"T4", L"T1", L"钢筋", COleDateTime(2024, 3, 5, 0, 0, 0)),
                       Task(L"主体五", L"", L"主体", day)};
    info.modifyDetails = {Task(L"T1", L"", L"基础工程", day)};
    info.modifyDetails[0].factBegin = COleDateTime(2024, 3, 2, 0, 0, 0);
    info.delDetailIds = {L"T3"};
    info.addRelations = {StTaskRelation{L"L1", 3, planId, L"T4", L"3&1&剪力墙&钢筋重量"}};
    ASSERT_EQ(Save(info), 1);
    const auto tasks = Tasks(planId);
    ASSERT_EQ(tasks.size(), 4u);
    for (const StTaskDetail& t : tasks) {
        EXPECT_EQ(t.planId, planId);
        EXPECT_EQ(t.deptId, works);
        EXPECT_EQ(t.planEnd, COleDateTime(2200, 1, 1, 0, 0, 0));
        EXPECT_EQ(t.factEnd, COleDateTime(2200, 1, 1, 0, 0, 0));
    }
    EXPECT_EQ(Query("SELECT detail_id, name, fact_begin IS NULL FROM plan_task ORDER BY detail_id"),
              "T1|基础工程|0;T2|垫层|1;T4|钢筋|1;主体五|主体|1;");
    EXPECT_EQ(tasks[0].detailId, L"T1");
    EXPECT_EQ(tasks[0].factBegin, COleDateTime(2024, 3, 2, 0, 0, 0));
    EXPECT_EQ(tasks[2].planBegin, COleDateTime(2024, 3, 5, 0, 0, 0));
    // A task read back (its non-ASCII id included) saves back as the same task.
    EXPECT_EQ(tasks[3].detailId, L"主体五");
    info = StPlanModifyInfo{};
    info.planId = planId;
    info.modifyDetails = {tasks[3]};
    info.modifyDetails[0].taskName = L"主体结构";
    ASSERT_EQ(Save(info), 1);
    EXPECT_EQ(Query("SELECT name FROM plan_task WHERE detail_id = '主体五'"), "主体结构;");
    auto links = Links(planId);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].proxyProjId, 3);
    EXPECT_EQ(links[0].detailId, L"T4");
    EXPECT_EQ(links[0].timeDimKey, L"3&1&剪力墙&钢筋重量");

    // Refused saves change nothing: a parent outside the plan, a link to a series the plan lacks, a
    // parent deleted alone.
    std::string saved = Tables();
    info = StPlanModifyInfo{};
    info.planId = planId;
    info.addDetails = {Task(L"T6", L"X", L"", day)};
    EXPECT_EQ(Save(info), 0);
    // Parents naming each other: two new tasks, or a task moved under its own child.
    info.addDetails = {Task(L"T6", L"T9", L"", day), Task(L"T9", L"T6", L"", day)};
    EXPECT_EQ(Save(info), 0);
    info.addDetails.clear();
    info.modifyDetails = {Task(L"T1", L"T2", L"基础工程", day)};
    EXPECT_EQ(Save(info), 0);
    info.modifyDetails.clear();
    // A parent deleted without the tasks below it.
    info.delDetailIds = {L"T1"};
    EXPECT_EQ(Save(info), 0);
    info.delDetailIds.clear();
    info.addDetails = {Task(L"T6", L"", L"", day)};
    info.addRelations = {StTaskRelation{L"L2", 2, planId, L"T6", L"2&1&给水管@管道@给排水&管长"}};
    EXPECT_EQ(Save(info), 0);
    EXPECT_EQ(Tables(), saved);

    // A 1960 date goes nowhere.
    const size_t requests = Relay()->RequestCount();
    info = StPlanModifyInfo{};
    info.planId = planId;
    info.addDetails = {Task(L"T7", L"", L"", COleDateTime(1960, 5, 1, 0, 0, 0))};
    EXPECT_EQ(Save(info), -1);
    EXPECT_EQ(Relay()->RequestCount(), requests);

    // builder: refused while admin's session holds the plan; the holder and time come back.
    ASSERT_TRUE(SignInBuilder());
    StCheckOutResult out = CheckOut(planId);
    EXPECT_FALSE(out.status);
    EXPECT_EQ(out.checkOutUsr, L"admin");
    EXPECT_EQ(out.checkOutTime.GetLength(), 19);
    info = StPlanModifyInfo{};
    info.planId = planId;
    info.addDetails = {Task(L"T8", L"", L"", day)};
    EXPECT_EQ(Save(info), -1);
    EXPECT_EQ(Delete({planId}), 0);
    EXPECT_EQ(Tables(), saved);

    // Once admin has signed out the plan is builder's.
    ASSERT_TRUE(SignInAdmin());  // a new session of admin's: the plan is taken afresh
    EXPECT_TRUE(CheckOut(planId).status);
    SignOut();
    ASSERT_TRUE(SignInBuilder());
    EXPECT_TRUE(CheckOut(planId).status);
    EXPECT_EQ(Query("SELECT user_name FROM plan_checkout"), "builder;");
    SignOut();

    // Removing series 3 drops its links; the pairs come in their two orders.
    ASSERT_TRUE(SignInAdmin());
    ASSERT_TRUE(CheckOut(planId).status);
    auto* update = In<IWSInUpdatePlan>(kServUpdatePlan);
    // A name of another plan, or a series another plan holds: nothing changes.
    int second = 0;
    ASSERT_EQ(AddPlan(L"第二计划", works, {2}, second, status, failed), 1);
    ASSERT_EQ(status, 0);
    saved = Tables();
    update->SetPlanId(planId);
    update->SetPlanName(L"第二计划");
    update->SetAddProxyProjIds({});
    update->SetDelModelIds({3});
    ASSERT_EQ(Run(kServUpdatePlan), 1);
    Out<IWSOutUpdatePlan>(kServUpdatePlan)->GetResult(&status, &failed);
    EXPECT_EQ(status, 1);
    update->SetPlanName(L"1号楼进度");
    update->SetAddProxyProjIds({2});
    ASSERT_EQ(Run(kServUpdatePlan), 1);
    Out<IWSOutUpdatePlan>(kServUpdatePlan)->GetResult(&status, &failed);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(failed, std::vector<int>{2});
    EXPECT_EQ(Tables(), saved);
    EXPECT_EQ(Delete({second}), 1);
    update->SetPlanId(planId);
    update->SetPlanName(L"1号楼进度（调整）");
    update->SetAddProxyProjIds({});
    update->SetDelModelIds({3});
    ASSERT_EQ(Run(kServUpdatePlan), 1);
    Out<IWSOutUpdatePlan>(kServUpdatePlan)->GetResult(&status, &failed);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM plan_link"), "0;");
    EXPECT_EQ(Query("SELECT serial_id FROM plan_model"), "1;");
    EXPECT_EQ(Query("SELECT has_plan FROM unit_model WHERE proxy_id IN (1, 3) ORDER BY proxy_id"), "1;0;");
    EXPECT_TRUE(Links(planId).empty());

    In<IWSInGetPlanIDByModel>(kServGetPlanIDByModel)->SetProxyIds({1});
    ASSERT_EQ(Run(kServGetPlanIDByModel), 1);
    std::vector<StIdPair> byProxy, byDept;
    Out<IWSOutGetPlanIDByModel>(kServGetPlanIDByModel)->GetResult(&byProxy);
    byDept = ListOf<StIdPair, IWSInGetPlanModelsByDeptId, IWSOutGetPlanModelsByDeptId>(
        kServGetPlanModelsByDeptId, &IWSInGetPlanModelsByDeptId::SetDeptId, works);
    ASSERT_EQ(byProxy.size(), 1u);
    ASSERT_EQ(byDept.size(), 1u);
    EXPECT_EQ(byProxy[0].first, 1);
    EXPECT_EQ(byProxy[0].second, planId);
    EXPECT_EQ(byDept[0].first, planId);
    EXPECT_EQ(byDept[0].second, 1);

    EXPECT_EQ(Delete({planId}), 1);
    EXPECT_EQ(
        Query("SELECT COUNT(*) FROM plan WHERE department_id = (SELECT id FROM department WHERE name = '工程部')"),
        "0;");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM plan_task"), "0;");
    EXPECT_EQ(Query("SELECT has_plan FROM department WHERE name = '工程部'"), "0;");
}

// getAttrTimeType has no service object: its stub answers the seeded list to a signed-in caller.
TEST_F(PlanServerTest, TheAttributeTimeTypesAnswerTheSeededList)
{
    ASSERT_TRUE(SignInAdmin());
    PlanSoap::ScheduledPlanWebServiceServiceSoapBindingProxy proxy;
    TKVX_TOOLBOX::InitSoapContext(proxy.soap);
    TKVX_TOOLBOX::PrepareSoapCall(proxy.soap, true);
    const std::string url = Relay()->BaseUrl() + "qx/webservice/plan/scheduledPlanService";
    PlanSoap::ns1__getAttrTimeType request;
    PlanSoap::ns1__getAttrTimeTypeResponse response;
    ASSERT_EQ(proxy.getAttrTimeType(url.c_str(), "", &request, response), SOAP_OK);
    std::string list;
    for (const auto* entry : response.return_)
        if (entry && entry->attr && entry->timeType)
            list += *entry->attr + "=" + std::to_string(*entry->timeType) + ";";
    EXPECT_EQ(list, "CB=1;ZB=2;JS=3;");
    EXPECT_NE(BodyOf(Relay()->LastRequest()).find("<ns1:getAttrTimeType></ns1:getAttrTimeType>"), std::string::npos);
}

// The two request forms as the generated records write and read them: a session record, when one is set, goes
// before the ids; an empty getAttrTimeType read with children it does not define skips them.
TEST(PlanRequestForms, ASessionGoesFirstAndUnknownChildrenAreSkipped)
{
    PlanSoap::ScheduledPlanWebServiceServiceSoapBindingProxy proxy;
    TKVX_TOOLBOX::InitSoapContext(proxy.soap);
    struct soap* soap = proxy.soap;
    PlanSoap::ns1__userSessionInfo session;
    session.soap_default(soap);
    PlanSoap::ns1__getPlanInfoByProxyId ids;
    ids.soap_default(soap);
    ids.userSessionInfo = &session;
    ids.proxyIds = {40, 41};
    std::ostringstream written;
    soap->os = &written;
    ASSERT_EQ(PlanSoap::soap_write_ns1__getPlanInfoByProxyId(soap, &ids), SOAP_OK);
    soap->os = nullptr;
    const std::string xml = written.str();
    const std::size_t sessionAt = xml.find("<userSessionInfo>"), idsAt = xml.find("<proxyIds>40</proxyIds>");
    ASSERT_NE(sessionAt, std::string::npos) << xml;
    ASSERT_NE(idsAt, std::string::npos) << xml;
    EXPECT_LT(sessionAt, idsAt) << xml;
    EXPECT_NE(xml.find("<proxyIds>40</proxyIds><proxyIds>41</proxyIds></ns1:getPlanInfoByProxyId>"), std::string::npos)
        << xml;

    std::istringstream read(
        "<ns1:getAttrTimeType xmlns:ns1=\"http://plan.webservice.platform/\"><attr>CB</attr>"
        "<more><timeType>1</timeType></more></ns1:getAttrTimeType>");
    soap->is = &read;
    PlanSoap::ns1__getAttrTimeType request;
    EXPECT_EQ(PlanSoap::soap_read_ns1__getAttrTimeType(soap, &request), SOAP_OK);
    soap->is = nullptr;
    soap_destroy(soap);
    soap_end(soap);
}

}  // namespace
