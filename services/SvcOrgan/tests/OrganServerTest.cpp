// The organisation add-in against PlatformServer with the demo data: the sign-in road, editing the
// project-structure items, the department locks of two users signing in in turn, and what refused
// or malformed calls leave in the server's tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "AddinTestKit/ServerFixture.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcOrgan/OrganServices.h"
#include "SvcUser/SignInServices.h"
#include "TestHttpClient.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;
namespace {

class OrganServerTest : public AddinTestKit::ServerFixture<OrganServerTest> {
public:
    OrganServerTest() : ServerFixture(L"svcorgan-server", false) {}

protected:
    static std::string One(const std::string& sql)
    {
        std::string rows = Query(sql);
        if (!rows.empty() && rows.back() == ';') rows.pop_back();
        return rows;
    }
    static int IdOf(const std::string& sql) { return std::atoi(One(sql).c_str()); }
    static int Department(const char* name)
    {
        return IdOf(std::string("SELECT id FROM department WHERE name = '") + name + "'");
    }
    static int UserId(const char* name)
    {
        return IdOf(std::string("SELECT id FROM users WHERE name = '") + name + "'");
    }
    // Everything the item and lock calls may change.
    static std::string Tables()
    {
        return Query("SELECT * FROM sl_item ORDER BY id") + "\n" + Query("SELECT * FROM unit_model ORDER BY id") +
               "\n" + Query("SELECT * FROM dept_lock ORDER BY department_id");
    }

    // The demo user who may edit project nodes but not administer users (项目经理 of 工程部).
    static bool SignInEditor() { return SignIn(L"editor", L"editor123", L"1001"); }
    static void SignOut()
    {
        In<IWSInExitOrOnLine>(kServExitOrOnLine)->SetStatus(kStatusSignOut);
        EXPECT_EQ(Run(kServExitOrOnLine), 1);
    }

    static std::vector<SLBDDXNode> Items(std::vector<int> departments)
    {
        In<IWSInGetSLBDDX>(kServGetSLBDDX)->SetDeptIdList(departments);
        EXPECT_EQ(Run(kServGetSLBDDX), 1);
        std::vector<SLBDDXNode> items;
        Out<IWSOutGetSLBDDX>(kServGetSLBDDX)->GetResult(items);
        return items;
    }
    static const SLBDDXNode* Named(const std::vector<SLBDDXNode>& items, const wchar_t* name, int parent = 0)
    {
        for (const SLBDDXNode& n : items)
            if (n.strNodeName == name && (!parent || n.nParID == parent)) return &n;
        return nullptr;
    }
    // Run's result, the added item, the output's message.
    static std::tuple<int, SLItemNodeResult, CString> Add(int parent, int department, int type, const wchar_t* name)
    {
        SLItemNodeParam p;
        p.nParID = parent;
        p.nDeptID = department;
        p.nNodeType = type;
        p.strNodeCode = L"T-1";
        p.strNodeName = name;
        In<IWSInAddSLItemNode>(kServAddSLItemNode)->SetParams(&p);
        const int run = Run(kServAddSLItemNode);
        SLItemNodeResult result;
        auto* out = Out<IWSOutAddSLItemNode>(kServAddSLItemNode);
        if (run == 1) {
            EXPECT_TRUE(out->GetResult(&result));
        }
        return {run, result, out->GetMessage()};
    }
    static bool Rename(int id, const wchar_t* name)
    {
        In<IWSInUpdateSLItemInfo>(kServUpdateSLItemInfo)->SetParams(id, L"R-1", name);
        return Run(kServUpdateSLItemInfo) == 1 && Out<IWSOutUpdateSLItemInfo>(kServUpdateSLItemInfo)->GetResult();
    }
    static bool Sort(const std::vector<SLNodeSort>& list)
    {
        In<IWSInUpdateSLItemSort>(kServUpdateSLItemSort)->SetNodeSortList(list);
        return Run(kServUpdateSLItemSort) == 1 && Out<IWSOutUpdateSLItemSort>(kServUpdateSLItemSort)->GetResult();
    }
    static CString Delete(int id)
    {
        In<IWSInDeleteSLItem>(kServDeleteSLItem)->SetNodeId(id);
        CString answer = L"<failed>";
        if (Run(kServDeleteSLItem) == 1) Out<IWSOutDeleteSLItem>(kServDeleteSLItem)->GetResult(answer);
        return answer;
    }
    static bool HasUnitProject(int id)
    {
        In<IWSInIsSLNodeHasUnitProj>(kServIsSLNodeHasUnitProj)->SetNodeId(id);
        return Run(kServIsSLNodeHasUnitProj) == 1 &&
               Out<IWSOutIsSLNodeHasUnitProj>(kServIsSLNodeHasUnitProj)->GetResult();
    }
    // Run's result, then the server's answer.
    static std::pair<int, bool> Lock(const wchar_t* key, int department)
    {
        if (std::wstring(key) == kServLockSLItem) {
            In<IWSInLockSLItem>(key)->SetDeptId(department);
            const int run = Run(key);
            return {run, run == 1 && Out<IWSOutLockSLItem>(key)->GetResult()};
        }
        In<IWSInUnLockSLItem>(key)->SetDeptId(department);
        const int run = Run(key);
        return {run, run == 1 && Out<IWSOutUnLockSLItem>(key)->GetResult()};
    }
    static std::pair<bool, CString> LockState(int department)
    {
        In<IWSInIsSLItemLock>(kServIsSLItemLock)->SetDeptId(department);
        EXPECT_EQ(Run(kServIsSLItemLock), 1);
        bool locked = true;
        CString holder = L"<unset>";
        Out<IWSOutIsSLItemLock>(kServIsSLItemLock)->GetResult(&locked, &holder);
        return {locked, holder};
    }
    static std::string SoapLog()
    {
        std::string log;
        os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, log);
        return os::text::ToUtf8(os::text::FromGbk(log));
    }
};

// What the data layer loads after admin signed in: admin's department, the organisations, then
// the items and unit models of that department.
TEST_F(OrganServerTest, TheSignInRoadOfAdmin)
{
    ASSERT_TRUE(SignInAdmin());
    const int engineering = Department("工程部");
    In<IWSInGetOrgByUsrID>(kServGetOrgByUsrID)->SetUserId(std::to_wstring(UserId("admin")));
    ASSERT_EQ(Run(kServGetOrgByUsrID), 1);
    auto* byUser = Out<IWSOutGetOrgByUsrID>(kServGetOrgByUsrID);
    ASSERT_EQ(byUser->GetCount(), 1);
    UserDeptRecord mine;
    byUser->GetItem(&mine, 0);
    EXPECT_EQ(mine.nDeptID, engineering);
    EXPECT_EQ(mine.strDeptName, L"工程部");

    ASSERT_EQ(Run(kServGetOrg), 1);
    std::vector<OrgRecord*> organisations;
    ASSERT_EQ(Out<IWSOutBatchGetOrgMsg>(kServGetOrg)->GetResult(organisations), 1);
    ASSERT_EQ(organisations.size(), 3u);  // the enterprise's own only
    const OrgRecord* east = nullptr;
    for (const OrgRecord* o : organisations)
        if (o->nOrgID == mine.nParentID) east = o;
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->strOrgName, L"华东分公司");
    EXPECT_EQ(organisations[0]->strOrgName, L"演示建设集团有限公司");
    EXPECT_EQ(east->nParentID, organisations[0]->nOrgID);
    EXPECT_EQ(organisations[0]->nParentID, organisations[0]->nOrgID);  // the company is its own parent
    for (OrgRecord* o : organisations) delete o;

    // Every item of the department, parents before their children; another enterprise's selects nothing.
    const std::vector<SLBDDXNode> items = Items({engineering, Department("咨询部")});
    EXPECT_EQ(std::to_string(items.size()),
              One("SELECT COUNT(*) FROM sl_item WHERE department_id = " + std::to_string(engineering)));
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0].strNodeName, L"一标段");
    EXPECT_EQ(items[0].nNodeType, 1);
    EXPECT_EQ(items[0].nParID, -1);
    EXPECT_EQ(items[1].strNodeName, L"二标段");
    std::vector<int> seen{-1};
    for (const SLBDDXNode& n : items) {
        EXPECT_EQ(n.nDeptID, engineering);
        EXPECT_NE(std::find(seen.begin(), seen.end(), n.nParID), seen.end()) << n.nNodeID;
        seen.push_back(n.nNodeID);
    }
    const SLBDDXNode* civil = Named(items, L"土建预算");
    ASSERT_NE(civil, nullptr);
    EXPECT_EQ(civil->nNodeType, 3);
    EXPECT_EQ(civil->strProjType, L"土建预算");

    In<IWSInGetSLUnitModel>(kServGetSLUnitModel)->SetDeptIdList({engineering});
    ASSERT_EQ(Run(kServGetSLUnitModel), 1);
    std::vector<SLUnitModel> models;
    Out<IWSOutGetSLUnitModel>(kServGetSLUnitModel)->GetResult(models);
    std::vector<CString> civilCodes;
    for (const SLUnitModel& m : models) {
        EXPECT_EQ(m.nDeptID, engineering);
        if (m.nUnitID == civil->nNodeID) civilCodes.push_back(m.strModelCode);
    }
    // Its civil series and, when that one is processed, its cost series.
    ASSERT_FALSE(civilCodes.empty());
    EXPECT_EQ(civilCodes.front(), L"SLYS");
    EXPECT_LE(civilCodes.size(), 2u);
    EXPECT_EQ(One("SELECT kind FROM project_serial WHERE id = " + std::to_string(models[0].nProxyID)), "土建预算");
}

// The enterprise's departments with their details; the date texts are the server's local time.
TEST_F(OrganServerTest, DepartmentsWithTheirDetails)
{
    ASSERT_TRUE(SignIn(L"张工", L"zhang123", L"1001"));
    ASSERT_EQ(Run(kServGetDept), 1);
    std::vector<DeptRecord*> departments;
    ASSERT_EQ(Out<IWSOutBatchGetDeptMsg>(kServGetDept)->GetResult(departments), 1);
    ASSERT_EQ(departments.size(), 5u);
    const DeptRecord& first = *departments[0];
    EXPECT_EQ(first.strDeptName, L"工程部");
    EXPECT_EQ(first.strManager, L"王建国");
    EXPECT_EQ(first.strRemarks, L"负责华东区域的工程管理");
    EXPECT_EQ(first.strStartDate, L"2024-01-01 00:00:00");
    EXPECT_EQ(first.strEndDate, L"2025-12-31 00:00:00");
    EXPECT_EQ(first.nLocal, 1);
    EXPECT_EQ(std::to_string(first.nParentID), One("SELECT id FROM organisation WHERE name = '华东分公司'"));
    for (DeptRecord* d : departments) delete d;
}

// Another member's departments are for those who may administer users only.
TEST_F(OrganServerTest, AnotherMembersDepartmentsNeedTheAdministrator)
{
    ASSERT_TRUE(SignIn(L"张工", L"zhang123", L"1001"));
    In<IWSInGetOrgByUsrID>(kServGetOrgByUsrID)->SetUserId(std::to_wstring(UserId("张工")));
    ASSERT_EQ(Run(kServGetOrgByUsrID), 1);
    EXPECT_EQ(Out<IWSOutGetOrgByUsrID>(kServGetOrgByUsrID)->GetCount(), 1);
    In<IWSInGetOrgByUsrID>(kServGetOrgByUsrID)->SetUserId(std::to_wstring(UserId("estimator")));
    EXPECT_EQ(Run(kServGetOrgByUsrID), 0);
    EXPECT_NE(
        SoapLog().rfind("Function:getOrganizationByUserid\r\nFaultCode:soap-env:server\r\nFaultStr:Permission denied"),
        std::string::npos);

    ASSERT_TRUE(SignInAdmin());
    ASSERT_EQ(Run(kServGetOrgByUsrID), 1);
    auto* out = Out<IWSOutGetOrgByUsrID>(kServGetOrgByUsrID);
    ASSERT_EQ(out->GetCount(), 1);
    UserDeptRecord record;
    out->GetItem(&record, 0);
    EXPECT_EQ(record.strDeptName, L"预算部");
    // A member of another enterprise only: nothing of this one.
    In<IWSInGetOrgByUsrID>(kServGetOrgByUsrID)->SetUserId(std::to_wstring(UserId("guest")));
    ASSERT_EQ(Run(kServGetOrgByUsrID), 1);
    EXPECT_EQ(Out<IWSOutGetOrgByUsrID>(kServGetOrgByUsrID)->GetCount(), 0);
}

TEST_F(OrganServerTest, EditingItems)
{
    ASSERT_TRUE(SignInEditor());
    const int design = Department("设计部");
    std::vector<SLBDDXNode> items = Items({design});
    const SLBDDXNode* first = Named(items, L"一标段");
    ASSERT_NE(first, nullptr);
    const int section = first->nNodeID;
    EXPECT_TRUE(HasUnitProject(section));  // through its single items' units

    auto [run, added, message] = Add(section, design, 2, L"新增单项");
    ASSERT_EQ(run, 1) << os::text::ToUtf8(message);
    EXPECT_EQ(added.strTipInfo, L"添加成功");
    EXPECT_FALSE(HasUnitProject(added.nNodeID));
    const int newItem = added.nNodeID;

    // A sibling of the same name is refused with the server's words, kept past the next success.
    std::tie(run, added, message) = Add(section, design, 2, L"新增单项");
    EXPECT_EQ(run, 0);
    EXPECT_EQ(message, L"同级节点中已有同名节点: 新增单项");
    std::tie(run, added, message) = Add(newItem, design, 3, L"新增单位");
    ASSERT_EQ(run, 1);
    EXPECT_EQ(message, L"同级节点中已有同名节点: 新增单项");
    const int newUnit = added.nNodeID;
    std::tie(run, added, message) = Add(newUnit, design, 3, L"单位下的单位");
    EXPECT_EQ(run, 0);
    EXPECT_EQ(message, L"单位工程下不能添加节点");
    std::tie(run, added, message) = Add(Items({Department("工程部")})[0].nNodeID, design, 2, L"别的部门");
    EXPECT_EQ(message, L"上级节点不存在");

    EXPECT_TRUE(Rename(newItem, L"改名单项"));
    EXPECT_FALSE(Rename(newItem, L"1号单项工程"));  // a sibling's name
    items = Items({design});
    ASSERT_NE(Named(items, L"改名单项"), nullptr);
    EXPECT_EQ(Named(items, L"改名单项")->strNodeCode, L"R-1");

    // Reorder the section's children: the new item first. An unknown id changes nothing.
    std::vector<SLNodeSort> order;
    int sort = 2;
    for (const SLBDDXNode& n : items)
        if (n.nParID == section) order.push_back({n.nNodeID, n.nNodeID == newItem ? 1 : sort++});
    ASSERT_GE(order.size(), 2u);
    const std::string before = Tables();
    std::vector<SLNodeSort> withUnknown = order;
    withUnknown.push_back({999999, 1});
    EXPECT_FALSE(Sort(withUnknown));
    EXPECT_EQ(Tables(), before);
    EXPECT_TRUE(Sort(order));
    items = Items({design});
    const SLBDDXNode* firstChild = nullptr;
    for (const SLBDDXNode& n : items)
        if (n.nParID == section && !firstChild) firstChild = &n;
    ASSERT_NE(firstChild, nullptr);
    EXPECT_EQ(firstChild->nNodeID, newItem);

    // Delete: an item goes with the items below it, answering "success"; a unit with models stays.
    EXPECT_EQ(Delete(newItem), L"success");
    EXPECT_EQ(One("SELECT COUNT(*) FROM sl_item WHERE id IN (" + std::to_string(newItem) + ", " +
                  std::to_string(newUnit) + ")"),
              "0");
    EXPECT_EQ(Delete(newUnit), L"节点不存在");
    EXPECT_EQ(Delete(newItem), L"节点不存在");
    const SLBDDXNode* civil = Named(items, L"土建预算");
    ASSERT_NE(civil, nullptr);
    EXPECT_EQ(Delete(civil->nNodeID), L"该单位工程已关联工程，不能删除");
    ASSERT_NE(civil->nParID, -1);
    EXPECT_EQ(Delete(civil->nParID), L"该单位工程已关联工程，不能删除");  // a model anywhere below
    EXPECT_EQ(One("SELECT COUNT(*) FROM sl_item WHERE id = " + std::to_string(civil->nNodeID)), "1");
}

// A lock is its holder's while the holder is signed in; the other user may not change the
// department's items meanwhile.
TEST_F(OrganServerTest, LocksOfTwoUsersSigningInInTurn)
{
    const int engineering = Department("工程部");
    const int section =
        IdOf("SELECT id FROM sl_item WHERE department_id = " + std::to_string(engineering) + " AND name = '二标段'");
    ASSERT_TRUE(SignInEditor());
    EXPECT_EQ(Lock(kServLockSLItem, engineering), std::make_pair(1, true));
    EXPECT_EQ(Lock(kServLockSLItem, engineering), std::make_pair(1, true));  // again: still the caller's
    EXPECT_EQ(LockState(engineering), std::make_pair(true, CString(L"editor")));

    ASSERT_TRUE(SignInAdmin());
    EXPECT_EQ(LockState(engineering), std::make_pair(true, CString(L"editor")));
    const std::string before = Tables();
    EXPECT_EQ(Lock(kServLockSLItem, engineering), std::make_pair(1, false));
    EXPECT_EQ(Lock(kServUnLockSLItem, engineering), std::make_pair(1, false));
    auto [run, added, message] = Add(section, engineering, 2, L"锁定时添加");
    EXPECT_EQ(run, 0);
    EXPECT_EQ(message, L"项目节点正由其他用户编辑: editor");
    const int last = IdOf("SELECT MAX(id) FROM sl_item WHERE department_id = " + std::to_string(engineering));
    EXPECT_EQ(Delete(last), L"项目节点正由其他用户编辑: editor");
    EXPECT_FALSE(Rename(last, L"锁定时改名"));
    EXPECT_FALSE(Sort({{last, 1}}));
    EXPECT_EQ(Tables(), before);
    // Another department is free.
    EXPECT_EQ(LockState(Department("预算部")), std::make_pair(false, CString()));

    // Once the holder has signed out the lock counts no more.
    ASSERT_TRUE(SignInEditor());
    SignOut();
    ASSERT_TRUE(SignInAdmin());
    EXPECT_EQ(LockState(engineering), std::make_pair(false, CString()));
    std::tie(run, added, message) = Add(section, engineering, 2, L"解锁后添加");
    EXPECT_EQ(run, 1);
    EXPECT_EQ(Lock(kServLockSLItem, engineering), std::make_pair(1, true));
    EXPECT_EQ(Lock(kServUnLockSLItem, engineering), std::make_pair(1, true));
    EXPECT_EQ(One("SELECT COUNT(*) FROM dept_lock"), "0");
}

// Callers without the right to edit project nodes are refused with "Permission denied", which the
// toolbox takes as a refusal (no box, no sign-out); a malformed envelope is a fault. Neither
// changes a table.
TEST_F(OrganServerTest, RefusedAndMalformedCallsChangeNothing)
{
    const int engineering = Department("工程部");
    const std::string before = Tables();
    struct Refusal {
        const wchar_t* user;
        const wchar_t* password;
        const wchar_t* enterprise;
        const wchar_t* key;
        const char* label;
        std::function<void()> fill;
    } refusals[] = {
        {L"guest", L"guest123", L"1002", kServLockSLItem, "lockSLItem",
         [&] { In<IWSInLockSLItem>(kServLockSLItem)->SetDeptId(engineering); }},
        {L"guest", L"guest123", L"1002", kServAddSLItemNode, "addSLItemNode",
         [&] {
             SLItemNodeParam p{-1, engineering, 1, L"X", L"访客的标段", L""};
             In<IWSInAddSLItemNode>(kServAddSLItemNode)->SetParams(&p);
         }},
        {L"张工", L"zhang123", L"1001", kServDeleteSLItem, "deleteSLItem",
         [&] { In<IWSInDeleteSLItem>(kServDeleteSLItem)->SetNodeId(IdOf("SELECT MAX(id) FROM sl_item")); }},
        {L"张工", L"zhang123", L"1001", kServUpdateSLItemSort, "updateSLItemSort",
         [&] {
             In<IWSInUpdateSLItemSort>(kServUpdateSLItemSort)->SetNodeSortList({{1, 9}});
         }},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.label);
        ASSERT_TRUE(SignIn(r.user, r.password, r.enterprise));
        r.fill();
        EXPECT_EQ(Run(r.key), 0);
        const std::string log = SoapLog();
        EXPECT_NE(log.rfind(std::string("Function:") + r.label +
                            "\r\nFaultCode:soap-env:server\r\nFaultStr:Permission denied"),
                  std::string::npos);
        EXPECT_EQ(TKVX_TOOLBOX::DealSoapFault(L"", CString(r.label), L"soap-env:server", L"Permission denied", false),
                  Serv_Ret::ePermissionDenied);
    }
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_posts.empty());

    // Malformed envelopes with admin's session: cut short, not XML, a number that is none.
    ASSERT_TRUE(SignInAdmin());
    std::string cookie;
    for (const auto& c : TKVX_TOOLBOX::GetWebCookies()) cookie += c.strName + "=" + c.strValue + "; ";
    const std::string add =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:ns1=\"http://orgService.webservice.platform/\"><SOAP-ENV:Body><ns1:addSLItemNode><parId>";
    const std::string rest = "</parId><deptId>" + std::to_string(engineering) +
                             "</deptId><addNodeType>1</addNodeType><addNodeName>坏请求</addNodeName>"
                             "</ns1:addSLItemNode></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    test_http::Connection connection(Server()->Port());
    for (const std::string& body : {add + "-1", std::string("not xml at all"), add + "甲" + rest}) {
        const auto reply = connection.Request("POST", "/qx/webservice/sys/orgService",
                                              {{"Content-Type", "text/xml; charset=utf-8"}, {"Cookie", cookie}}, body);
        EXPECT_EQ(reply.status, 500u);
        EXPECT_NE(reply.body.find("Fault"), std::string::npos) << reply.body;
    }
    // The same envelope, well formed, is taken: the session was good.
    const auto taken =
        connection.Request("POST", "/qx/webservice/sys/orgService",
                           {{"Content-Type", "text/xml; charset=utf-8"}, {"Cookie", cookie}}, add + "-1" + rest);
    EXPECT_EQ(taken.status, 200u) << taken.body;
    EXPECT_EQ(Delete(IdOf("SELECT id FROM sl_item WHERE name = '坏请求'")), L"success");
    EXPECT_EQ(Tables(), before);
}

}  // namespace
