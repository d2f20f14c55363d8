// The initial load after sign-in against PlatformServer, and through a relay in front of it that
// fails one call of the load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Reservoir/IProjFileData.h"
#include "Reservoir/ISLBDDXMng.h"
#include "ServerTestKit/AdminCommand.h"
#include "SignInFixture.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OwnProgramFolder.h"

namespace {

// The tests count lines of the program folder's "local.log": each process in a program folder of its own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

const wchar_t* const kNoNickNames = L"工程性质列表为空！";
const wchar_t* const kNoOrganisations = L"获取分公司和项目部信息失败！";
const wchar_t* const kNoItems = L"获取标段单项信息信息失败！";
const wchar_t* const kNoProjects = L"获取工程信息失败！";

TestKit::LoopbackHttpServer::Reply Answer(const std::string& ns, const std::string& body, bool fault = false)
{
    return {fault ? "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n"
                  : "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
            "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"http://" +
                ns + ".webservice.platform/\"><SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>"};
}

TestKit::LoopbackHttpServer::Reply Fault(const std::string& ns)
{
    return Answer(ns,
                  "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>服务器出错</faultstring>"
                  "</SOAP-ENV:Fault>",
                  true);
}

int LogLines()
{
    int n = 0;
    for (const wchar_t* text : {kNoNickNames, kNoOrganisations, kNoItems, kNoProjects}) n += LogCount(text);
    return n;
}

size_t CachedProjects()
{
    std::vector<ProjectRecord*> cost, others;
    GetProjFileDataObj()->GetCostProjects(cost);
    GetProjFileDataObj()->GetNonCostProjects(others);
    return cost.size() + others.size();
}

TEST_F(SignInFixture, TheLoadForAdminFillsOrganisationItemsAndProjects)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    const int before = LogLines();
    EXPECT_EQ(Oper()->LoadInitialData(), 1);
    EXPECT_EQ(LogLines(), before);
    EXPECT_EQ(GetSLBDDXInterface()->GetItemName(Department("工程部")), L"工程部");
    EXPECT_EQ(GetSLBDDXInterface()->GetItemName(Department("咨询部")), L"");  // not admin's
    EXPECT_GT(CachedProjects(), 0u);
    // The refresh observer runs the same load.
    EXPECT_EQ(TavrelQX_RESERVOIR::GetRefreshObserver()->RefreshAll(), 1);
}

// An office's enterprise and user, made by the administrator's commands on a fresh store beside its server: the
// user signs in and the whole load succeeds (the project attributes, the department under the organisation, no
// items and no projects yet), nothing logged; a wrong password and a disabled user are refused as any user is.
TEST_F(SignInFixture, AnOfficesUserMadeByTheAdministratorsCommandsSignsInAndLoads)
{
    ServerTestKit::ServerProcessOptions fresh;
    fresh.seedDemo = false;
    ServerTestKit::ServerProcess office(fresh);
    ASSERT_TRUE(office.Ok()) << office.Error();
    ServerTestKit::AdminRun run = ServerTestKit::RunAdmin(office, {"enterprise", "add", "2001", "华东造价事务所"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    run = ServerTestKit::RunAdmin(
        office, {"user", "add", "wang", "--name", "王工", "--enterprise", "2001", "--department", "造价部"},
        "pw-2001\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    PointAt(office.Port());
    ASSERT_EQ(SignIn(L"wang", L"pw-2001", L"2001"), kLoginSuccess);
    const int before = LogLines();
    EXPECT_EQ(Oper()->LoadInitialData(), 1);
    EXPECT_EQ(LogLines(), before);
    EXPECT_EQ(CachedProjects(), 0u);
    Oper()->NotifyExit();
    // Refused as every user is: a wrong password, and once disabled the right one ("密码错误", "用户没有权限登录").
    EXPECT_EQ(SignIn(L"wang", L"pw-2002", L"2001"), kLoginWrongPassword);
    ASSERT_EQ(ServerTestKit::RunAdmin(office, {"user", "disable", "wang"}).exitCode, 0);
    EXPECT_EQ(SignIn(L"wang", L"pw-2001", L"2001"), kLoginNoRight);
}

TEST_F(SignInFixture, AnOrganisationWithoutDepartmentsGives101AndWritesNothing)
{
    ASSERT_EQ(SignIn(L"newcomer", L"newcomer123", L"1003"), kLoginSuccess);
    TestKit::LoopbackHttpServer relay(s_server->Port());
    PointAt(relay.Port());
    const int before = LogLines();
    EXPECT_EQ(Oper()->LoadInitialData(), kLoadNoDepartment);
    EXPECT_EQ(LogLines(), before);
    // Neither the items nor the projects were asked for.
    for (const std::string& request : relay.Requests()) {
        EXPECT_EQ(request.find("getSLBDDXInfo"), std::string::npos);
        EXPECT_EQ(request.find("getProInfoOfUserDept"), std::string::npos);
    }
}

// Each failure ends the load with 0 and its one log line. A relay in front of the server plays them;
// the cache starts full from a load that succeeded.
TEST_F(SignInFixture, AFailedStepEndsTheLoadWithItsLogLine)
{
    TestKit::LoopbackHttpServer relay(s_server->Port());
    PointAt(relay.Port());
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ASSERT_EQ(Oper()->LoadInitialData(), 1);
    ASSERT_GT(CachedProjects(), 0u);

    // The items fail after the organisation data loaded.
    relay.PushFor("getSLUnitModelList", Fault("orgService"));
    int before = LogCount(kNoItems);
    EXPECT_EQ(Oper()->LoadInitialData(), 0);
    EXPECT_EQ(LogCount(kNoItems), before + 1);
    EXPECT_EQ(GetSLBDDXInterface()->GetItemName(Department("工程部")), L"工程部");

    // Page 2 of 3 fails: nothing stays in the cache.
    relay.PushFor("<page>1</page>", Answer("projectService",
                                           "<ns1:getProInfoOfUserDeptResponse><return><pageCount>3</pageCount>"
                                           "<proList><projId>5</projId><projtype>土建预算</projtype></proList>"
                                           "</return></ns1:getProInfoOfUserDeptResponse>"));
    relay.PushFor("<page>2</page>", Fault("projectService"));
    before = LogCount(kNoProjects);
    EXPECT_EQ(Oper()->LoadInitialData(), 0);
    EXPECT_EQ(LogCount(kNoProjects), before + 1);
    EXPECT_EQ(CachedProjects(), 0u);

    // With the cache emptied the nick names are asked for again; an empty list ends the load
    // before the organisation data is asked for.
    relay.PushFor("getProjAttrNickNames", Fault("projectService"));
    before = LogCount(kNoNickNames);
    const int all = LogLines();
    const size_t requests = relay.RequestCount();
    EXPECT_EQ(Oper()->LoadInitialData(), 0);
    EXPECT_EQ(LogCount(kNoNickNames), before + 1);
    EXPECT_EQ(LogLines(), all + 1);
    EXPECT_EQ(relay.RequestCount(), requests + 1);

    // Nothing failing: loaded again.
    EXPECT_EQ(Oper()->LoadInitialData(), 1);
}

}  // namespace
