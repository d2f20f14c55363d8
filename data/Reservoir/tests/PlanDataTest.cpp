// The plan data through the plan add-in and the core's built-in time-sync service, as the demo's
// builder of 工程部, against PlatformServer, a recording relay and a stub.
#include <gtest/gtest.h>

#include <regex>

#include "Reservoir/IPlanTaskReservoir.h"
#include "SignInFixture.h"
#include "TestKit/OwnProcess.h"

using namespace PLAN_TASK_SERV;

namespace {

constexpr const wchar_t* kDemoPlan = L"1号楼主体结构进度计划";

}  // namespace

// Every slot once, in the order a plan is made, edited, saved and deleted; the records the data layer
// completes itself.
TEST_F(SignInFixture, ThePlanSlotsAsTheBuilder)
{
    IPlanTaskReservoir* plans = GetPlanTaskDataInterface();
    ASSERT_NE(plans, nullptr);
    ASSERT_EQ(SignIn(L"builder", L"builder123", L"1001"), kLoginSuccess);
    const int dept = Department("工程部");
    const int demoPlan = IdOf("SELECT id FROM plan WHERE name = '" + os::text::ToUtf8(kDemoPlan) + "'");
    ASSERT_GT(demoPlan, 0);

    plans->NotImplemented(0);  // returns, doing nothing

    std::vector<StPlanInfo> list;
    ASSERT_TRUE(plans->GetDeptPlans(dept, list));
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].planName, kDemoPlan);

    std::vector<StIdPair> models;
    ASSERT_TRUE(plans->GetPlanModelsByDeptId(dept, models));
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].first, demoPlan);
    std::vector<StTaskDetail> tasks;
    ASSERT_TRUE(plans->GetDeptPlanTaskDetail(demoPlan, tasks));
    EXPECT_EQ(tasks.size(), 20u);
    std::vector<StTaskRelation> links;
    ASSERT_TRUE(plans->GetTaskRelationInfo(demoPlan, links));
    EXPECT_EQ(links.size(), 6u);

    int planId = -1;
    ASSERT_TRUE(plans->GetPlanInfoByProxyId(L"1", planId));
    EXPECT_EQ(planId, demoPlan);

    // A new plan: the record completed by the data layer.
    StPlanInfo made;
    made.planStatus = 9;
    int status = -1;
    std::vector<int> refused;
    ASSERT_TRUE(plans->AddPlan({L"2号楼进度计划", dept, {}}, made, status, refused));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(refused.empty());
    EXPECT_GT(made.planId, 0);
    EXPECT_EQ(made.planName, L"2号楼进度计划");
    EXPECT_EQ(made.createUsr, L"builder");
    EXPECT_EQ(made.updateUsr, L"builder");
    EXPECT_FALSE(made.createTime.IsEmpty());
    EXPECT_EQ(made.updateTime, made.createTime);
    EXPECT_EQ(made.planStatus, 0);

    StCheckOutResult checkOut;
    ASSERT_TRUE(plans->CheckOutDeptPlan(made.planId, checkOut));
    EXPECT_TRUE(checkOut.status);
    ASSERT_TRUE(plans->UpdatePlan({made.planId, L"2号楼主体进度计划", {}, {}}, status, refused));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(IdOf("SELECT COUNT(*) FROM plan WHERE name = '" + os::text::ToUtf8(L"2号楼主体进度计划") + "'"), 1);

    // Saving: user and time only on success.
    StPlanModifyInfo change;
    change.planId = made.planId;
    StTaskDetail task;
    task.planId = made.planId;
    task.deptId = dept;
    task.detailId = L"T-2-1";
    task.taskName = L"基础";
    change.addDetails.push_back(task);
    CString user = L"kept";
    CString time = L"kept";
    ASSERT_TRUE(plans->SavePlanTasks(&change, user, time));
    EXPECT_EQ(user, L"builder");
    EXPECT_TRUE(std::regex_match(os::text::ToUtf8(time), std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d")))
        << time;
    // The demo plan is not checked out to the builder: refused, the two texts stay.
    change.planId = demoPlan;
    change.addDetails[0].planId = demoPlan;
    user = time = L"kept";
    EXPECT_FALSE(plans->SavePlanTasks(&change, user, time));
    EXPECT_EQ(user, L"kept");
    EXPECT_EQ(time, L"kept");

    EXPECT_TRUE(plans->DelPlan({made.planId}));
    EXPECT_EQ(IdOf("SELECT COUNT(*) FROM plan WHERE id = " + std::to_string(made.planId)), 0);
}

// A text that is no number asks for the id 0 and leaves the plan id as it was when nothing comes back.
TEST_F(SignInFixture, APlanLookUpByATextThatIsNoNumberAsksForZero)
{
    ASSERT_EQ(SignIn(L"builder", L"builder123", L"1001"), kLoginSuccess);
    TestKit::LoopbackHttpServer relay(s_server->Port());
    PointAt(relay.Port());
    int planId = 77;
    EXPECT_TRUE(GetPlanTaskDataInterface()->GetPlanInfoByProxyId(L"abc", planId));
    EXPECT_EQ(planId, 77);
    const std::string body = TestKit::LoopbackHttpServer::BodyOf(relay.LastRequest());
    EXPECT_NE(body.find("<proxyIds>0</proxyIds>"), std::string::npos) << body;
}

// The classification paths of the three project types over the server's catalogues and structure
// records; another type keeps what came. The demo's time dimensions name components by their names,
// which no catalogue or structure record holds as a key: civil works falls back to the "other"
// classes, installation and rebar get no path.
TEST_F(SignInFixture, TimeDimensionPathsByProjectType)
{
    ASSERT_EQ(SignIn(L"builder", L"builder123", L"1001"), kLoginSuccess);
    IPlanTaskReservoir* plans = GetPlanTaskDataInterface();
    const struct {
        int series;
        const wchar_t* type;
        int parts;  // backslash-separated parts of a path, 0 none
    } cases[] = {{1, L"土建预算", 3}, {2, L"安装预算", 0}, {3, L"钢筋预算", 0}, {1, L"其他", 0}};
    for (const auto& c : cases) {
        const CString type = c.type;
        std::vector<StTimeDimInfo> dims;
        ASSERT_TRUE(plans->GetProxyProjTimeDim(c.series, &type, dims)) << c.series;
        ASSERT_FALSE(dims.empty()) << c.series;
        for (const StTimeDimInfo& dim : dims) {
            int parts = dim.displayName.IsEmpty() ? 0 : 1;
            for (int at = 0; (at = dim.displayName.Find(L'\\', at)) >= 0; ++at) ++parts;
            EXPECT_EQ(parts, c.parts) << c.series << " " << os::text::ToUtf8(dim.displayName);
            if (c.parts > 2) {
                EXPECT_EQ(dim.displayName.Right(dim.calItemName.GetLength()), dim.calItemName);
            }
        }
    }
}

// Components the catalogues hold and do not hold: civil works falls back to the "other" classes,
// installation leaves the path, and a rebar component with "∮" or an empty part keeps its path. The
// rebar structure records are fetched once per series.
TEST_F(SignInFixture, TimeDimensionPathsOfKnownAndUnknownComponents)
{
    // The catalogues and the structure records are read once for the process.
    TestKit::ExpectPassesInAProcessOfItsOwn([&] {
        ASSERT_EQ(SignIn(L"builder", L"builder123", L"1001"), kLoginSuccess);
        IPlanTaskReservoir* plans = GetPlanTaskDataInterface();
        TestKit::LoopbackHttpServer stub;
        PointAt(stub.Port());
        const std::string dims =
            "<ns1:getProxyProjTimeDimResponse>"
            "<return><calItemName>体积</calItemName><compDimkey>K1</compDimkey><timeDimkey>D1</timeDimkey></return>"
            "<return><calItemName>长度</calItemName><compDimkey>K2</compDimkey><timeDimkey>D2</timeDimkey></return>"
            "<return><calItemName>重量</calItemName><compDimkey>K3</compDimkey><timeDimkey>D3</timeDimkey></return>"
            "</ns1:getProxyProjTimeDimResponse>";
        for (int i = 0; i < 3; ++i)
            stub.PushFor("getProxyProjTimeDim", SoapAnswer("http://plan.webservice.platform/", dims));
        stub.PushFor("getTJComponentList", SoapAnswer("tjService",
                                                      "<ns1:getTJComponentListResponse><return><SBigComp>柱</SBigComp>"
                                                      "<SCompKey>K1</SCompKey><SSubComp>框架柱</SSubComp></return>"
                                                      "</ns1:getTJComponentListResponse>"));
        stub.PushFor("getAZComponentList",
                     SoapAnswer("azService",
                                "<ns1:getAZComponentListResponse><return><sBigComp>管道</sBigComp>"
                                "<sCompKey>K2</sCompKey><sProfName>给排水</sProfName>"
                                "<sSubComp>给水管</sSubComp></return></ns1:getAZComponentListResponse>"));
        stub.PushFor("getGJStructList",
                     SoapAnswer("gjService",
                                "<ns1:getGJStructListResponse>"
                                "<return><comptreeKey>K1</comptreeKey><secondLevel>柱</secondLevel>"
                                "<threeLevel>框架柱</threeLevel></return>"
                                "<return><comptreeKey>K2</comptreeKey><secondLevel>柱∮</secondLevel>"
                                "<threeLevel>暗柱</threeLevel></return>"
                                "<return><comptreeKey>K3</comptreeKey><secondLevel>梁</secondLevel></return>"
                                "</ns1:getGJStructListResponse>"));
        const struct {
            const wchar_t* type;
            std::vector<CString> paths;  // of K1, K2, K3
        } cases[] = {
            {L"土建预算", {L"柱\\框架柱\\体积", L"其他大类\\其他小类\\长度", L"其他大类\\其他小类\\重量"}},
            {L"安装预算", {L"", L"给排水\\管道\\给水管\\长度", L""}},
            {L"钢筋预算", {L"柱\\框架柱", L"", L""}},
        };
        for (const auto& c : cases) {
            const CString type = c.type;
            std::vector<StTimeDimInfo> got;
            ASSERT_TRUE(plans->GetProxyProjTimeDim(7, &type, got)) << os::text::ToUtf8(type);
            ASSERT_EQ(got.size(), 3u);
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i].displayName, c.paths[i]) << os::text::ToUtf8(type) << i;
        }
        std::vector<StTimeDimInfo> again;
        const CString rebar = L"钢筋预算";
        stub.PushFor("getProxyProjTimeDim", SoapAnswer("http://plan.webservice.platform/", dims));
        ASSERT_TRUE(plans->GetProxyProjTimeDim(7, &rebar, again));
        EXPECT_EQ(again[0].displayName, L"柱\\框架柱");
        int structCalls = 0;
        for (const std::string& r : stub.Requests()) structCalls += r.find("getGJStructList") != std::string::npos;
        EXPECT_EQ(structCalls, 1);
    });
}

// The time sync goes to the core's built-in service with the extract address of the server; without
// an address nothing is asked.
TEST_F(SignInFixture, TimeSyncNeedsTheExtractAddress)
{
    // The addresses are read once for the process.
    TestKit::ExpectPassesInAProcessOfItsOwn([&] {
        ASSERT_EQ(SignIn(L"builder", L"builder123", L"1001"), kLoginSuccess);
        IPlanTaskReservoir* plans = GetPlanTaskDataInterface();
        const int demoPlan = IdOf("SELECT id FROM plan WHERE name = '" + os::text::ToUtf8(kDemoPlan) + "'");
        {
            TestKit::LoopbackHttpServer stub;
            PointAt(stub.Port());
            stub.Push(SoapAnswer("platformService",
                                 "<ns1:getServUrlResponse><return><serverName>management</serverName>"
                                 "<serverURL>http://m/management</serverURL></return>"
                                 "</ns1:getServUrlResponse>"));
            EXPECT_FALSE(plans->StartPlanTaskTimeSyn(demoPlan));
            for (const std::string& r : stub.Requests()) EXPECT_EQ(r.find("startPlanTaskTimeSyn"), std::string::npos);
        }
        PointAt(s_server->Port());
        EXPECT_TRUE(plans->StartPlanTaskTimeSyn(demoPlan));
        EXPECT_EQ(One("SELECT extract_url FROM plan_time_sync WHERE plan_id = " + std::to_string(demoPlan)),
                  "http://127.0.0.1:" + std::to_string(s_server->Port()) + "/data");
        EXPECT_FALSE(plans->StartPlanTaskTimeSyn(999999));  // no plan of the enterprise
    });
}
