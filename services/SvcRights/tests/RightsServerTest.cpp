// The add-in against PlatformServer with the demo data: roles, who may see and upload the project
// series, the free space and the update checks, and what a refused call leaves in the tables.
#include <gtest/gtest.h>

#include <memory>

#include "AddinTestKit/ServerFixture.h"
#include "CommonKit/SoapFault.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcRights/RightsServices.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

// The helpers fill a service's input object, run it and read its output object, so the tests state
// only values and expected answers. Results are then checked a second way, by SQL on the server's
// tables, because a refusing answer does not prove that nothing was written.
class RightsServerTest : public AddinTestKit::ServerFixture<RightsServerTest> {
public:
    RightsServerTest() : ServerFixture(L"svcrights-server", false) {}

protected:
    // The leading "0" turns an empty result into 0 instead of an exception from stoi. For a row
    // such as "17;" the text is "017;", which reads as 17 because parsing stops at the semicolon.
    // Tests that need an existing row therefore check for a value above 0.
    static int Number(const std::string& sql) { return std::stoi("0" + Query(sql)); }
    static int UserId(const char* name)
    {
        return Number(std::string("SELECT id FROM users WHERE name = '") + name + "'");
    }

    // Owns the records that GetResult allocates and frees them with their configuration items at
    // the end of the scope, also when an ASSERT leaves the test early. Pass it by reference: a
    // copy would delete the same records again.
    struct Roles {
        std::vector<RoleRecord*> list;
        ~Roles()
        {
            for (RoleRecord* r : list) {
                for (RoleConfigItem* c : r->vecConfig) delete c;
                delete r;
            }
        }
        // Gives the first record of that name or null. The pointer is good only as long as this
        // Roles object lives and its list is not read again.
        const RoleRecord* Named(const wchar_t* name) const
        {
            for (const RoleRecord* r : list)
                if (r->strRoleName == name) return r;
            return nullptr;
        }
    };
    // Returns void because ASSERT_EQ leaves its function with a plain return. When Run fails, a
    // fresh list stays empty and the caller goes on, so callers check what they look up.
    static void ReadRoles(Roles& roles)
    {
        ASSERT_EQ(Run(kServGetRole), 1);
        Out<IWSOutBatchGetRoleMsg>(kServGetRole)->GetResult(roles.list);
    }
    // Copies the items into plain pairs, in their order, so that a whole configuration can be
    // compared in one expectation.
    static std::vector<std::pair<CString, CString>> Config(const RoleRecord& role)
    {
        std::vector<std::pair<CString, CString>> pairs;
        for (const RoleConfigItem* c : role.vecConfig) pairs.emplace_back(c->strCode, c->strValue);
        return pairs;
    }
    // Run's result and the answer text.
    static std::pair<bool, CString> AddRole(const wchar_t* name, const wchar_t* upconfig)
    {
        auto* in = In<IWSInAddRole>(kServAddRole);
        in->SetRoleName(name);
        in->SetPermissions(3);
        in->SetUpconfig(upconfig);
        in->SetRemarks(L"临时角色");
        CString answer;
        // The answer is read only after a successful Run. A failed call thus gives false with an
        // empty text, not the text of an earlier reply.
        const bool ok = Run(kServAddRole) == 1 && Out<IWSOutAddRole>(kServAddRole)->GetResult(answer);
        return {ok, answer};
    }
    // Sends a name and remarks but no permissions or configuration, so those two can be checked to
    // outlast a rename.
    static std::pair<bool, CString> ModfRole(int id, const wchar_t* name)
    {
        auto* in = In<IWSInModfRole>(kServModfRole);
        in->SetRoleId(id);
        in->SetRoleName(name);
        in->SetRemarks(L"改名后");
        CString answer;
        const bool ok = Run(kServModfRole) == 1 && Out<IWSOutModfRole>(kServModfRole)->GetResult(answer);
        return {ok, answer};
    }
    // Takes the ids as one comma-separated text. The text that comes back names the roles that
    // were removed, also when the result is false.
    static std::pair<bool, CString> DelRoles(const std::wstring& ids)
    {
        In<IWSInBatchDelRole>(kServDelRole)->SetIds(ids);
        CString answer;
        const bool ok = Run(kServDelRole) == 1 && Out<IWSOutBatchDelRole>(kServDelRole)->GetResult(answer);
        return {ok, answer};
    }
    // Run's result, then the server's answer (-1 when Run failed).
    static int SetAuthorised(int series, const std::vector<int>& users)
    {
        auto* in = In<IWSIn_setVProjAuthUsr>(kServSetVProjAuthUsr);
        in->SetProxyId(series);
        in->SetUserIdList(users);
        // Keeps a call that failed apart from one that was answered with a no: -1 for the first, 0
        // for the second.
        if (Run(kServSetVProjAuthUsr) != 1) return -1;
        return Out<IWSOut_setVProjAuthUsr>(kServSetVProjAuthUsr)->GetResult() ? 1 : 0;
    }
    // A failed Run also gives an empty list, so an empty result alone does not prove that nobody
    // is authorised.
    static std::vector<int> Authorised(int series)
    {
        In<IWSIn_getVProjAuthUsr>(kServGetVProjAuthUsr)->SetNProxyId(series);
        std::vector<IdNameItem> users;
        if (Run(kServGetVProjAuthUsr) == 1) Out<IWSOut_getVProjAuthUsr>(kServGetVProjAuthUsr)->GetResult(users);
        std::vector<int> ids;
        for (const auto& u : users) ids.push_back(u.nId);
        return ids;
    }
    // As with the authorised users, a failed call and a user who sees nothing both give an empty
    // vector.
    static std::vector<int> VisibleSeries()
    {
        std::vector<int> ids;
        if (Run(kServGetVProjInfo) == 1) Out<IWSOutGetVProjInfo>(kServGetVProjInfo)->GetResult(ids);
        return ids;
    }
    // Run's result, the new series and the add-in's message.
    static std::tuple<int, int, CString> AddProxyKey(int unit, const wchar_t* code)
    {
        // The GUID, name and attribute are the same for each call; the cases differ only in the
        // parent unit and the model code.
        ProjProxyKeyParam p;
        p.nParId = unit;
        p.nParType = 2;
        p.strProjGuid = L"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
        p.strProjName = L"新建施工模型";
        p.strModelCode = code;
        p.strProjAttr = L"SLMD";
        In<IWSInAddProjProxyKey>(kServAddProjProxyKey)->SetParams(p);
        const int run = Run(kServAddProjProxyKey);
        auto* out = Out<IWSOutAddProjProxyKey>(kServAddProjProxyKey);
        // The new series is taken only when Run gave 1, otherwise 0 stands in for it. The message
        // is read in both cases, and since a success does not clear it, it has meaning only beside
        // a failed run.
        return {run, run == 1 ? out->GetResultPtr() : 0, out->GetResult()};
    }

    // Read before and after a refused call and compared as one text. The fixed order keeps equal
    // tables from giving different texts.
    static constexpr const char* kRoleTable =
        "SELECT id, enterprise_id, name, rights, permissions, remarks FROM role ORDER BY id";
    // Ends inside its WHERE clause, so callers narrow it by appending " AND ...".
    static constexpr const char* kRoleOf1001 =
        "SELECT r.id FROM role r JOIN enterprise e ON e.id = r.enterprise_id WHERE e.code = '1001'";
    // Joins two tables into one snapshot. The 's' or 'm' in front keeps their rows apart and is
    // sorted on first, then the id; both halves need the same number of columns for the UNION.
    static constexpr const char* kSeriesTables =
        "SELECT 's', id, department_id, name, kind, projattr FROM project_serial UNION ALL "
        "SELECT 'm', id, unit_id, proxy_id, code, department_id FROM unit_model ORDER BY 1, 2";
};

TEST_F(RightsServerTest, RolesAreListedWithTheirParsedRightsAndEditedByAnAdministrator)
{
    ASSERT_TRUE(SignInAdmin());
    {
        // The inner scope frees these records before the roles are changed and read anew further
        // down.
        Roles roles;
        ReadRoles(roles);
        const RoleRecord* manager = roles.Named(L"项目经理");
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->strRemarks, L"负责工程上传、授权和项目节点编辑");
        EXPECT_EQ(manager->strPermissions, L"0");
        // The seeded configuration has no codes, so the six rights come back with an empty code
        // each.
        EXPECT_EQ(Config(*manager), (std::vector<std::pair<CString, CString>>{{L"", L"01001001"},
                                                                              {L"", L"01001002"},
                                                                              {L"", L"01001006"},
                                                                              {L"", L"01002001"},
                                                                              {L"", L"01006001"},
                                                                              {L"", L"01007001"}}));
        ASSERT_NE(roles.Named(L"系统管理员"), nullptr);
        EXPECT_EQ(roles.Named(L"系统管理员")->vecConfig.size(), 15u);
    }

    // For a new role the answer text is its id, which the steps below use to edit, configure and
    // delete it.
    const auto [added, id] = AddRole(L"临时角色", L"01001001");
    ASSERT_TRUE(added) << id.c_str();
    // The same name a second time is turned down with SAMENAME, an empty name with NOTDEF; in both
    // cases the result is false.
    EXPECT_EQ(AddRole(L"临时角色", L"01001001"), std::make_pair(false, CString(L"SAMENAME")));
    EXPECT_EQ(AddRole(L"", L"01001001"), std::make_pair(false, CString(L"NOTDEF")));

    const int roleId = std::stoi(std::wstring(id));
    EXPECT_EQ(ModfRole(roleId, L"资料员"), std::make_pair(true, CString(L"TRUE")));
    // The role now bears its new name, and taking that of an existing role is refused. An id that
    // does not exist gives NOTDEF instead.
    EXPECT_EQ(ModfRole(roleId, L"项目经理"), std::make_pair(false, CString(L"SAMENAME")));
    EXPECT_EQ(ModfRole(99999, L"无此角色"), std::make_pair(false, CString(L"NOTDEF")));

    auto* config = In<IWSInRoleConfig>(kServRoleConfig);
    config->SetRoleId(roleId);
    // Two groups with codes: the first holds two rights and the second one, which the list has to
    // return as three pairs with the code repeated.
    config->SetUpconfig(L"资料:01001001;01002001@节点:01007001");
    ASSERT_EQ(Run(kServRoleConfig), 1);
    EXPECT_TRUE(Out<IWSOutRoleConfig>(kServRoleConfig)->GetResult());
    {
        Roles roles;
        ReadRoles(roles);
        const RoleRecord* clerk = roles.Named(L"资料员");
        ASSERT_NE(clerk, nullptr);
        EXPECT_EQ(clerk->strRemarks, L"改名后");
        // The 3 was set when the role was added; neither the rename nor the new configuration has
        // altered it.
        EXPECT_EQ(clerk->strPermissions, L"3");
        EXPECT_EQ(Config(*clerk), (std::vector<std::pair<CString, CString>>{
                                      {L"资料", L"01001001"}, {L"资料", L"01002001"}, {L"节点", L"01007001"}}));
    }

    // A role a user holds stays; the others given go.
    const int managerRole = Number(std::string(kRoleOf1001) + " AND r.name = '项目经理'");
    // The result is false because one of the two roles stayed, yet the other was deleted and is
    // named in the answer. False therefore does not mean that nothing changed.
    EXPECT_EQ(DelRoles(std::to_wstring(managerRole) + L"," + std::to_wstring(roleId)),
              std::make_pair(false, CString(std::to_wstring(roleId))));
    EXPECT_EQ(Number(std::string(kRoleOf1001) + " AND r.name = '项目经理'"), managerRole);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM role WHERE name = '资料员'"), 0);
}

// Each enterprise has its own roles: 1001's administrator neither sees nor changes those of 1002,
// among them the role guest holds there.
TEST_F(RightsServerTest, AnAdministratorReachesNoRoleOfAnotherEnterprise)
{
    const int guestRole =
        Number("SELECT m.role_id FROM membership m JOIN users u ON u.id = m.user_id WHERE u.name = 'guest'");
    const int estimatorIn1002 = Number(
        "SELECT m.role_id FROM membership m JOIN users u ON u.id = m.user_id "
        "JOIN enterprise e ON e.id = m.enterprise_id WHERE u.name = 'estimator' AND e.code = '1002'");
    const int unheldIn1002 = Number(
        "SELECT r.id FROM role r JOIN enterprise e ON e.id = r.enterprise_id "
        "WHERE e.code = '1002' AND r.name = '项目经理'");
    // Number gives 0 for a missing row, and a refusal for role 0 would prove nothing about the
    // other enterprise, so the three ids must exist first.
    ASSERT_GT(guestRole, 0);
    ASSERT_GT(estimatorIn1002, 0);
    ASSERT_GT(unheldIn1002, 0);
    ASSERT_TRUE(SignInAdmin());
    const std::string before = Query(kRoleTable);
    for (int foreign : {guestRole, estimatorIn1002}) {
        auto* config = In<IWSInRoleConfig>(kServRoleConfig);
        config->SetRoleId(foreign);
        // One foreign role is to be given rights and the other to lose its own, so both granting
        // and clearing are tried.
        config->SetUpconfig(foreign == guestRole ? L"01001001;01001003" : L"");
        // The administrator may use the operation, so the call is answered and the refusal lies in
        // the result. A user without the right gets a failed Run instead.
        ASSERT_EQ(Run(kServRoleConfig), 1);
        EXPECT_FALSE(Out<IWSOutRoleConfig>(kServRoleConfig)->GetResult()) << foreign;
        EXPECT_EQ(ModfRole(foreign, L"改名"), std::make_pair(false, CString(L"NOTDEF")));
    }
    // This role is held by nobody, so the rule that keeps held roles cannot be what saves it; the
    // enterprise is. The empty text says that no role was removed.
    EXPECT_EQ(DelRoles(std::to_wstring(unheldIn1002)), std::make_pair(false, CString(L"")));
    Roles roles;
    ReadRoles(roles);
    for (const RoleRecord* r : roles.list) EXPECT_NE(r->nRoleId, guestRole) << r->strRoleName.GetString();
    // Compares the whole table, so a change to any of the foreign roles' listed columns would
    // show, whatever the calls answered.
    EXPECT_EQ(Query(kRoleTable), before);
}

TEST_F(RightsServerTest, RoleCallsOfAUserWhoMayNotAdministerUsersAreRefusedAndChangeNothing)
{
    // Taken before the first call, so the snapshot covers the attempts without a session as well
    // as those of the estimator.
    const std::string before = Query(kRoleTable);
    // Without a session nothing is answered.
    EXPECT_EQ(Run(kServGetVProjInfo), 0);
    EXPECT_FALSE(AddRole(L"无会话角色", L"01001001").first);
    ASSERT_TRUE(SignIn(L"estimator", L"estimator123", L"1001"));
    // Even listing the roles is refused to this user; the call fails as a whole instead of
    // returning an empty list.
    EXPECT_EQ(Run(kServGetRole), 0);
    EXPECT_FALSE(AddRole(L"越权角色", L"01001001").first);
    EXPECT_FALSE(ModfRole(1, L"越权").first);
    EXPECT_FALSE(DelRoles(L"3").first);
    auto* config = In<IWSInRoleConfig>(kServRoleConfig);
    config->SetRoleId(2);
    config->SetUpconfig(L"01000100");
    EXPECT_EQ(Run(kServRoleConfig), 0);
    EXPECT_EQ(Query(kRoleTable), before);
    // The refusal reaches the toolbox's fault log under the operation's label, without a box.
    EXPECT_TRUE(m_boxes.empty());
    std::string log;
    os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, log);
    // The search runs over the entire log, as other refusals are recorded there too. Label, code
    // and text must stand together in one record to match.
    EXPECT_NE(log.rfind("Function:editAuthOfRole\r\nFaultCode:soap-env:server\r\nFaultStr:Permission denied"),
              std::string::npos);
}

TEST_F(RightsServerTest, AuthorisedUsersAreSetReadBackAndLeftAloneByABadList)
{
    const int manager = UserId("manager"), zhang = UserId("张工"), estimator = UserId("estimator"),
              guest = UserId("guest");
    // A series of 设计部, a department neither the estimator nor the manager belongs to.
    const int series = Number(
        "SELECT s.id FROM project_serial s JOIN department d ON d.id = s.department_id "
        "WHERE d.name = '设计部' ORDER BY s.id LIMIT 1");
    // The id comes from the demo data; 0 would mean that no such series exists and the steps below
    // would test nothing.
    ASSERT_GT(series, 0);
    const char* const table = "SELECT serial_id, user_id FROM proxy_auth ORDER BY 1, 2";

    ASSERT_TRUE(SignIn(L"manager", L"manager123", L"1001"));
    EXPECT_EQ(SetAuthorised(series, {estimator, zhang}), 1);
    // The users come back in ascending id order, whatever order they were set in, hence the min
    // and max.
    EXPECT_EQ(Authorised(series), (std::vector<int>{std::min(estimator, zhang), std::max(estimator, zhang)}));
    const std::string set = Query(table);
    // The manager alone would be acceptable, but one unknown id makes the server refuse the whole
    // list. The table is compared below to show that no part of it was stored.
    EXPECT_EQ(SetAuthorised(series, {manager, 99999}), 0);  // no such user
    EXPECT_EQ(SetAuthorised(series, {guest}), 0);           // of another enterprise
    EXPECT_EQ(SetAuthorised(999999, {manager}), 0);         // no such series
    EXPECT_EQ(Query(table), set);

    std::set<int> all;
    ASSERT_EQ(Run(kServGetAllProjUsrs), 1);
    Out<IWSOutGetAllProjUsrs>(kServGetAllProjUsrs)->GetResult(all);
    // Users authorised for a series belong to the project users, while the guest of the other
    // enterprise must not appear among them.
    EXPECT_TRUE(all.count(estimator) && all.count(zhang));
    EXPECT_FALSE(all.count(guest));

    // The authorised estimator now sees the series; the manager sees the 工程部 series only.
    const std::vector<int> managerSees = VisibleSeries();
    // Setting the list does not make the series visible to the manager, who is neither in its
    // department nor on the list.
    EXPECT_EQ(std::count(managerSees.begin(), managerSees.end(), series), 0);
    ASSERT_TRUE(SignIn(L"estimator", L"estimator123", L"1001"));
    const std::vector<int> estimatorSees = VisibleSeries();
    // The estimator is not in the department either, so it is the authorisation that makes the
    // series visible. The count of 1 also rules out a double entry.
    EXPECT_EQ(std::count(estimatorSees.begin(), estimatorSees.end(), series), 1);
    // Without 工程授权 the list cannot be set.
    EXPECT_EQ(SetAuthorised(series, {}), -1);
    // An empty list would have removed the two users had it been accepted; the table still holds
    // them.
    EXPECT_EQ(Query(table), set);
}

TEST_F(RightsServerTest, DepartmentUsersAndUploaders)
{
    ASSERT_TRUE(SignInAdmin());
    In<IWSIn_getDeptUsrInfo>(kServGetDeptUsrInfo)->SetDeptId(Number("SELECT id FROM department WHERE name = '工程部'"));
    std::vector<IdNameItem> users;
    ASSERT_EQ(Run(kServGetDeptUsrInfo), 1);
    Out<IWSOut_getDeptUsrInfo>(kServGetDeptUsrInfo)->GetResult(users);
    std::vector<CString> names;
    for (const auto& u : users) names.push_back(u.strName);
    // Every demo member of 工程部, in the order they were added (builder comes with the plan half).
    const std::string expected = Query(
        "SELECT u.name FROM users u JOIN user_department d ON d.user_id = u.id JOIN department t "
        "ON t.id = d.department_id WHERE t.name = '工程部' ORDER BY u.id");
    std::string got;
    // Builds the same form that Query returns for a single column, a semicolon after each row, so
    // that names and order are compared in one step.
    for (const auto& n : names) got += os::text::ToUtf8(n) + ";";
    EXPECT_EQ(got, expected);
    // Guards the comparison above, which two empty texts would also satisfy.
    EXPECT_GE(names.size(), 4u);

    // Starts from a project that 张工 uploaded, so at least one uploader of the series is known
    // beforehand.
    const int series = Number("SELECT p.serial_id FROM project p WHERE p.upload_user = '张工' ORDER BY p.id LIMIT 1");
    In<IWSInGetVProjUploader>(kServGetVProjUploader)->SetNProxyId(series);
    std::vector<IdNameItem> uploaders;
    ASSERT_EQ(Run(kServGetVProjUploader), 1);
    Out<IWSOutGetVProjUploader>(kServGetVProjUploader)->GetResult(uploaders);
    ASSERT_FALSE(uploaders.empty());
    // Looks for that one name only; others may have uploaded to the same series.
    EXPECT_NE(
        std::find_if(uploaders.begin(), uploaders.end(), [](const IdNameItem& u) { return u.strName == L"张工"; }),
        uploaders.end());
}

TEST_F(RightsServerTest, AProxyKeyFiledUnderAUnitBecomesOneOfItsModels)
{
    // The first 土建预算 unit of 工程部: it has SLYS and ZJMX, not SLSG.
    const int unit = Number(
        "SELECT i.id FROM sl_item i JOIN department d ON d.id = i.department_id "
        "WHERE d.name = '工程部' AND i.type = 3 AND i.name = '土建预算' ORDER BY i.id LIMIT 1");
    ASSERT_GT(unit, 0);
    ASSERT_TRUE(SignIn(L"manager", L"manager123", L"1001"));
    // The message is kept for the failure output; on success its content is not checked.
    const auto [run, series, message] = AddProxyKey(unit, L"SLSG");
    ASSERT_EQ(run, 1) << message.c_str();
    EXPECT_GT(series, 0);
    // Query puts '|' between fields and ';' after a row, so this text also says that exactly one
    // model row points to the new series.
    EXPECT_EQ(Query("SELECT unit_id, code FROM unit_model WHERE proxy_id = " + std::to_string(series)),
              std::to_string(unit) + "|SLSG;");
    // The series takes its name from the request, but its kind and department from the unit it was
    // filed under, neither of which was sent by name.
    EXPECT_EQ(Query("SELECT s.name, s.kind, d.name FROM project_serial s JOIN department d ON d.id = s.department_id "
                    "WHERE s.id = " +
                    std::to_string(series)),
              "新建施工模型|土建预算|工程部;");

    // A model code the unit has, an unknown parent, a user without 上传工程: refused, nothing made.
    const std::string before = Query(kSeriesTables);
    // The same request as before now fails, because the first call has given the unit this model
    // code.
    const auto [again, noSeries, why] = AddProxyKey(unit, L"SLSG");
    EXPECT_EQ(again, 0);
    // Find returns -1 when the text is absent. Only a part is looked for, so the message may carry
    // more around it.
    EXPECT_NE(why.Find(L"单位工程已有该模型"), -1) << why.c_str();
    EXPECT_EQ(std::get<0>(AddProxyKey(999999, L"SLSG")), 0);
    ASSERT_TRUE(SignIn(L"guest", L"guest123", L"1002"));
    EXPECT_EQ(std::get<0>(AddProxyKey(unit, L"ZJMX")), 0);
    // The snapshot was taken after the successful call, so it contains the new series and shows
    // that the three refusals added nothing to it.
    EXPECT_EQ(Query(kSeriesTables), before);
}

TEST_F(RightsServerTest, UsableSpaceAboveFourGibibytesBothWays)
{
    // The LL suffix makes the product 64 bits wide from the start; 5 * kGiB is 5368709120, above
    // the 4294967295 that 32 bits can hold.
    const std::int64_t kGiB = 1024LL * 1024 * 1024;
    // Uses the same leading "0" as Number, but with stoll, as the sum of the file sizes may exceed
    // an int.
    const std::int64_t used =
        std::stoll("0" + Query("SELECT SUM(p.size) FROM project p JOIN project_serial s ON s.id = "
                               "p.serial_id JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001'"));
    ASSERT_TRUE(SignIn(L"manager", L"manager123", L"1001"));
    auto* in = In<IWSInGetUsableSpace>(kServGetUsableSpace);
    auto* out = Out<IWSOutGetUsableSpace>(kServGetUsableSpace);
    in->SetFileSize(5 * kGiB);
    ASSERT_EQ(Run(kServGetUsableSpace), 1);
    // The space reported is what remains of 20 GiB after the stored projects; the 5 GiB asked for
    // are not deducted.
    EXPECT_EQ(out->GetSpace(), 20 * kGiB - used);
    // A copy is taken because the next Run replaces what the output object returns.
    const CString token = out->GetMessage();
    EXPECT_EQ(token.GetLength(), 32);
    in->SetFileSize(5 * kGiB);
    ASSERT_EQ(Run(kServGetUsableSpace), 1);
    EXPECT_NE(out->GetMessage(), token);  // a fresh token for each upload
    // A file of 21 GiB cannot fit into 20. The call still succeeds and reports the free space; the
    // empty message in place of a token is what tells the caller that the upload is not granted.
    in->SetFileSize(21 * kGiB);
    ASSERT_EQ(Run(kServGetUsableSpace), 1);
    EXPECT_EQ(out->GetSpace(), 20 * kGiB - used);
    EXPECT_TRUE(out->GetMessage().IsEmpty());

    ASSERT_TRUE(SignIn(L"guest", L"guest123", L"1002"));
    // For this user the call itself fails, unlike the file that is too large, where Run gives 1.
    EXPECT_EQ(Run(kServGetUsableSpace), 0);
}

TEST_F(RightsServerTest, UpdateChecksFindTheVersionOfASeededGuid)
{
    const std::string cost = Query(
        "SELECT p.guid, s.id, s.department_id, s.projattr FROM project p JOIN project_serial s ON "
        "s.id = p.serial_id WHERE s.kind = '造价工程' AND s.enterprise_id = 1 ORDER BY p.id LIMIT 1");
    // Follows a project to its series, from there to the model entry with the code SLYS and on to
    // the unit, so the row holds the ids that the update check must find from the GUID alone.
    const std::string civil = Query(
        "SELECT p.guid, s.id, i.id, i.department_id FROM project p JOIN project_serial s ON "
        "s.id = p.serial_id JOIN unit_model m ON m.proxy_id = s.id AND m.code = 'SLYS' "
        "JOIN sl_item i ON i.id = m.unit_id WHERE s.kind = '土建预算' ORDER BY p.id LIMIT 1");
    // Cuts field n, counted from 0, out of a Query row. For "g|7|3;" and n = 1 the search moves
    // past the first '|' to position 2 and stops at the next one, giving "7"; the last field ends
    // at the semicolon. n must be below the number of fields, as a separator that is not found
    // sends the start back to 0.
    const auto field = [](const std::string& row, int n) {
        size_t start = 0;
        for (int i = 0; i < n; ++i) start = row.find_first_of("|", start) + 1;
        return row.substr(start, row.find_first_of("|;", start) - start);
    };
    ASSERT_TRUE(SignIn(L"manager", L"manager123", L"1001"));

    auto* zj = In<IWSInGetZJUpdateInfo>(kServGetZJUpdateInfo);
    zj->SetProjGuid(os::text::FromUtf8(field(cost, 0)));
    zj->SetProjName(L"造价工程");
    zj->SetProjAttr(L"ZJMD");
    ASSERT_EQ(Run(kServGetZJUpdateInfo), 1);
    ZJUpdateInfoRecord zjRecord;
    ASSERT_TRUE(Out<IWSOutGetZJUpdateInfo>(kServGetZJUpdateInfo)->GetResult(zjRecord));
    EXPECT_TRUE(zjRecord.bUpdate);
    // The ids are compared as text, since the row from Query is text; this avoids parsing the
    // fields.
    EXPECT_EQ(std::to_string(zjRecord.nProxyID), field(cost, 1));
    EXPECT_EQ(std::to_string(zjRecord.nDeptID), field(cost, 2));
    EXPECT_EQ(zjRecord.strModelAttr, os::text::FromUtf8(field(cost, 3)));

    auto* sl = In<IWSInGetSLUpdateModel>(kServGetSLUpdateModel);
    sl->SetProjGuid(os::text::FromUtf8(field(civil, 0)));
    ASSERT_EQ(Run(kServGetSLUpdateModel), 1);
    SLUpdateModelRecord slRecord;
    ASSERT_TRUE(Out<IWSOutGetSLUpdateModel>(kServGetSLUpdateModel)->GetResult(slRecord));
    EXPECT_TRUE(slRecord.bIsUpdate);
    EXPECT_EQ(std::to_string(slRecord.nUnitID), field(civil, 2));
    EXPECT_EQ(std::to_string(slRecord.nDeptID), field(civil, 3));
    EXPECT_EQ(slRecord.strUnitName, L"土建预算");
    ASSERT_FALSE(slRecord.vecProxyModels.empty());
    // The first model must be the series the GUID belongs to, under the code that the SQL asked
    // for.
    EXPECT_EQ(std::to_string(slRecord.vecProxyModels[0].nId), field(civil, 1));
    EXPECT_EQ(slRecord.vecProxyModels[0].strName, L"SLYS");

    // An unknown GUID: an answer with nothing to update.
    zj->SetProjGuid(L"{00000000-0000-0000-0000-000000000000}");
    ASSERT_EQ(Run(kServGetZJUpdateInfo), 1);
    // A new record is used so that the values of the successful check cannot be mistaken for this
    // answer.
    ZJUpdateInfoRecord none;
    // The getter gives true because a record did arrive. Whether there is anything to update is
    // told by bUpdate, so a caller needs both.
    ASSERT_TRUE(Out<IWSOutGetZJUpdateInfo>(kServGetZJUpdateInfo)->GetResult(none));
    EXPECT_FALSE(none.bUpdate);
    EXPECT_EQ(none.nProxyID, 0);
    sl->SetProjGuid(L"{00000000-0000-0000-0000-000000000000}");
    ASSERT_EQ(Run(kServGetSLUpdateModel), 1);
    SLUpdateModelRecord noUnit;
    ASSERT_TRUE(Out<IWSOutGetSLUpdateModel>(kServGetSLUpdateModel)->GetResult(noUnit));
    EXPECT_FALSE(noUnit.bIsUpdate);
    // For the unit check the same holds: the record is there, its flag is false and it lists no
    // models.
    EXPECT_TRUE(noUnit.vecProxyModels.empty());
}

}  // namespace
