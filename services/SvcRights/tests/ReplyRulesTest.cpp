// How the getters read the answers: scripted replies on loopback, one case per rule.
#include <set>
#include <stdexcept>

#include "AddinTestKit/AddinRegistry.h"
#include "CommonKit/WebCookies.h"

#include "RightsFixture.h"
#include "os/Module.h"

using namespace NORQ_WSNS;

namespace {

// Expected texts are narrow literals, so wide values are turned into UTF-8 before they are joined
// with other text and compared or printed.
std::string U(const CString& text) { return os::text::ToUtf8(text); }

// Adds nothing to RightsFixture; it gives the cases below their own suite name while they share
// the stub, Answer and Fail.
class ReplyRulesTest : public RightsFixture {};

// The configuration text of each role is parsed into (code, value) pairs; "NOTDEF" anywhere gives
// none. The old records of the caller's vector are deleted first.
TEST_F(ReplyRulesTest, TheRoleListParsesEachConfigurationText)
{
    // The expected pairs are written as code=value; in the order read. '@' separates groups, ':'
    // ends the code and ';' separates values, so "A:1;2@B:3" gives A=1, A=2, B=3. Text without ':'
    // has an empty code. An empty last value or a single tab there is dropped, but two tabs are
    // kept as a value. An empty value before a ';' also counts: "@A:;x" gives A= and A=x.
    const struct {
        const char* upconfig;
        const char* pairs;
    } cases[] = {
        {"A:1;2@B:3", "A=1;A=2;B=3;"},
        {"1;2", "=1;=2;"},
        {"A:1;2;", "A=1;A=2;"},
        {"A:1;\t", "A=1;"},
        {"A:1;\t\t", "A=1;A=\t\t;"},
        {"A:", ""},
        {"@@", ""},
        {"A:1@NOTDEF", ""},
        {"@A:;x", "A=;A=x;"},
        {"项目:查看;编辑", "项目=查看;项目=编辑;"},
    };
    // The ten texts travel in one reply, one return element each, so the record at index i belongs
    // to cases[i].
    std::string body = "<ns1:getRoleInfoResponse>";
    for (const auto& c : cases)
        body += std::string("<return><permissions>3</permissions><roleid>8</roleid><upconfig>") + c.upconfig +
                "</upconfig></return>";
    // Two entries follow the ten: a nil one, and a record with a name and remarks but no
    // permissions, id or configuration.
    body +=
        "<return xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>"
        "<return><rolename>项目经理</rolename><remarks>现场</remarks></return></ns1:getRoleInfoResponse>";
    Answer(body);
    ASSERT_EQ(Run(kServGetRole), 1);
    // The vector starts with a filled record and a null pointer, so the clean-up before reading
    // has to cope with both. The record and its item come from new because GetResult deletes them.
    std::vector<RoleRecord*> roles{new RoleRecord, nullptr};
    roles[0]->vecConfig.push_back(new RoleConfigItem);
    ASSERT_EQ(Out<IWSOutBatchGetRoleMsg>(kServGetRole)->GetResult(roles), 1);
    const size_t n = sizeof(cases) / sizeof(cases[0]);
    // Twelve return elements were sent and eleven records are expected. This is an ASSERT because
    // the loop below indexes the vector up to n.
    ASSERT_EQ(roles.size(), n + 1);  // the nil entry is skipped
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].upconfig);
        std::string pairs;
        for (RoleConfigItem* e : roles[i]->vecConfig) pairs += U(e->strCode) + "=" + U(e->strValue) + ";";
        EXPECT_EQ(pairs, cases[i].pairs);
        EXPECT_EQ(roles[i]->nRoleId, 8);
        EXPECT_EQ(roles[i]->strPermissions, CString(L"3"));
    }
    EXPECT_EQ(roles[n]->strRoleName, CString(L"项目经理"));
    EXPECT_EQ(roles[n]->strRemarks, CString(L"现场"));
    // A permissions element that is absent reads as the text "0", not as an empty string; one that
    // holds 3 reads as "3".
    EXPECT_EQ(roles[n]->strPermissions, CString(L"0"));
    // A second read replaces the list; the first one's records are deleted (the sanitiser sees it).
    ASSERT_EQ(Out<IWSOutBatchGetRoleMsg>(kServGetRole)->GetResult(roles), 1);
    // No Run came between the two reads: the reply stays with the output object, so it can be read
    // again with the same outcome.
    EXPECT_EQ(roles.size(), n + 1);
    // After the last read the records belong to the caller, who deletes the configuration items
    // first and then the record that points to them.
    for (RoleRecord* r : roles) {
        for (RoleConfigItem* e : r->vecConfig) delete e;
        delete r;
    }
}

// Success is judged differently per operation. In these cases adding fails on an empty answer,
// SAMENAME or NOTDEF and passes with other text; editing passes on the exact word TRUE, so "true"
// fails; deleting follows operateStatus and hands back the ids.
TEST_F(ReplyRulesTest, RoleAnswersReadAsTheirWordsSay)
{
    struct Case {
        const wchar_t* key;
        std::string body;
        bool result;
        const wchar_t* text;
    };
    const Case cases[] = {
        {kServAddRole, "<ns1:addRoleResponse><return>17</return></ns1:addRoleResponse>", true, L"17"},
        {kServAddRole, "<ns1:addRoleResponse><return>SAMENAME</return></ns1:addRoleResponse>", false, L"SAMENAME"},
        {kServAddRole, "<ns1:addRoleResponse><return>NOTDEF</return></ns1:addRoleResponse>", false, L"NOTDEF"},
        {kServAddRole, "<ns1:addRoleResponse><return></return></ns1:addRoleResponse>", false, L""},
        {kServAddRole, "<ns1:addRoleResponse/>", false, L""},
        // The answers of these are in the ANSI code page.
        {kServAddRole, "<ns1:addRoleResponse><return>" + Gbk(L"已存在") + "</return></ns1:addRoleResponse>", true,
         L"已存在"},
        {kServModfRole, "<ns1:editRoleResponse><return>TRUE</return></ns1:editRoleResponse>", true, L"TRUE"},
        {kServModfRole, "<ns1:editRoleResponse><return>true</return></ns1:editRoleResponse>", false, L"true"},
        {kServModfRole, "<ns1:editRoleResponse><return>SAMENAME</return></ns1:editRoleResponse>", false, L"SAMENAME"},
        {kServDelRole,
         "<ns1:batDelRoleResponse><return><ids>3#</ids><operateStatus>true</operateStatus></return></"
         "ns1:batDelRoleResponse>",
         true, L"3#"},
        {kServDelRole, "<ns1:batDelRoleResponse/>", false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Answer(c.body);
        ASSERT_EQ(Run(c.key), 1);
        // Both outputs start from known values. The preset "old" shows that a reply without a
        // return element empties the text instead of leaving it alone.
        CString text = L"old";
        bool result = false;
        // The output interface depends on the operation. Whatever is neither add nor modify is
        // read as a delete, so a further operation in the table needs a branch of its own here.
        if (c.key == kServAddRole) result = Out<IWSOutAddRole>(c.key)->GetResult(text);
        else if (c.key == kServModfRole) result = Out<IWSOutModfRole>(c.key)->GetResult(text);
        else result = Out<IWSOutBatchDelRole>(c.key)->GetResult(text);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(text, CString(c.text));
    }
    Answer("<ns1:editAuthOfRoleResponse><return>true</return></ns1:editAuthOfRoleResponse>");
    ASSERT_EQ(Run(kServRoleConfig), 1);
    EXPECT_TRUE(Out<IWSOutRoleConfig>(kServRoleConfig)->GetResult());
    // For the role configuration a reply without a return element is still a completed call: Run
    // gives 1 and the getter reports false.
    Answer("<ns1:editAuthOfRoleResponse/>");
    ASSERT_EQ(Run(kServRoleConfig), 1);
    EXPECT_FALSE(Out<IWSOutRoleConfig>(kServRoleConfig)->GetResult());
}

TEST_F(ReplyRulesTest, UserListsSkipNilEntriesAndAppend)
{
    // Of the four elements two count: a full record and one without a name. The element called
    // other and the nil record add nothing, so one read yields "3,张工;5,;".
    const std::string users =
        "<return><userId>3</userId><userName>张工</userName></return><other>x</other>"
        "<return xsi:nil=\"true\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/><return><userId>5</userId></return>";
    // One list goes through three getters without being cleared, which is what shows that they
    // append.
    std::vector<IdNameItem> list;
    Answer("<ns1:getVProjAuthUsrResponse>" + users + "</ns1:getVProjAuthUsrResponse>");
    ASSERT_EQ(Run(kServGetVProjAuthUsr), 1);
    EXPECT_EQ(Out<IWSOut_getVProjAuthUsr>(kServGetVProjAuthUsr)->GetResult(list), 1);
    Answer("<ns1:getVProjUploaderResponse>" + users + "</ns1:getVProjUploaderResponse>");
    ASSERT_EQ(Run(kServGetVProjUploader), 1);
    EXPECT_TRUE(Out<IWSOutGetVProjUploader>(kServGetVProjUploader)->GetResult(list));
    Answer("<ns1:getDeptUsrInfoResponse/>");
    ASSERT_EQ(Run(kServGetDeptUsrInfo), 1);
    // An empty reply is a success that adds no user, so this result alone does not tell whether
    // the department has members.
    EXPECT_EQ(Out<IWSOut_getDeptUsrInfo>(kServGetDeptUsrInfo)->GetResult(list), 1);
    std::string text;
    for (const IdNameItem& u : list) text += std::to_string(u.nId) + "," + U(u.strName) + ";";
    // The pair of users appears twice, once from the authorised users and once from the uploaders,
    // in reply order and with no merging of equal ids.
    EXPECT_EQ(text, "3,张工;5,;3,张工;5,;");

    Answer("<ns1:getVProjInfoResponse><return>4</return><x/><return>2</return></ns1:getVProjInfoResponse>");
    ASSERT_EQ(Run(kServGetVProjInfo), 1);
    // Unlike the user lists, this getter replaces what the vector held: the 9 is gone afterwards.
    // The reply's order 4, 2 is kept and the foreign element between them is passed over.
    std::vector<int> ids{9};
    EXPECT_TRUE(Out<IWSOutGetVProjInfo>(kServGetVProjInfo)->GetResult(ids));
    EXPECT_EQ(ids, (std::vector<int>{4, 2}));

    Answer("<ns1:setVProjAuthUsrResponse><return>true</return></ns1:setVProjAuthUsrResponse>");
    ASSERT_EQ(Run(kServSetVProjAuthUsr), 1);
    EXPECT_TRUE(Out<IWSOut_setVProjAuthUsr>(kServSetVProjAuthUsr)->GetResult());
}

// The set of project users changes only with a successful call.
TEST_F(ReplyRulesTest, ProjectUsersCollapseAndSurviveAFailedCall)
{
    Answer(
        "<ns1:getAllProjUsrsResponse><return>5</return><return>3</return><return>5</return></"
        "ns1:getAllProjUsrsResponse>");
    ASSERT_EQ(Run(kServGetAllProjUsrs), 1);
    auto* out = Out<IWSOutGetAllProjUsrs>(kServGetAllProjUsrs);
    // The 42 must vanish, so the caller's set is replaced rather than added to; the second 5 of
    // the reply collapses in the set.
    std::set<int> ids{42};
    EXPECT_TRUE(out->GetResult(ids));
    EXPECT_EQ(ids, (std::set<int>{3, 5}));
    Fail("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>出错</faultstring></SOAP-ENV:Fault>");
    EXPECT_EQ(Run(kServGetAllProjUsrs), 0);
    // Emptying the caller's set makes sure the values read next come from the service object and
    // not from the earlier read.
    ids.clear();
    // The getter still reports true after the failed call, with the users of the call before it. A
    // caller has to look at Run's result to know whether the set is current.
    EXPECT_TRUE(out->GetResult(ids));
    EXPECT_EQ(ids, (std::set<int>{3, 5}));
    EXPECT_NE(LastFaultRecord().find("Function:getAllProjUsrs"), std::string::npos);
}

// The message of a refused key stays until the next failure.
TEST_F(ReplyRulesTest, AProxyKeyKeepsTheLastFaultsMessage)
{
    auto* out = Out<IWSOutAddProjProxyKey>(kServAddProjProxyKey);
    // Before the first Run the message is empty, so there is text here only once a call has
    // failed.
    EXPECT_EQ(out->GetResult(), CString());
    Fail(
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>上级节点不存在</faultstring></"
        "SOAP-ENV:Fault>");
    EXPECT_EQ(Run(kServAddProjProxyKey), 0);
    EXPECT_EQ(out->GetResult(), CString(L"上级节点不存在"));
    Answer("<ns1:addProjProxyKeyResponse><return>77</return></ns1:addProjProxyKeyResponse>");
    EXPECT_EQ(Run(kServAddProjProxyKey), 1);
    // The new key comes from GetResultPtr, while GetResult returns the message. A successful call
    // leaves the old message standing, so the text says nothing about the latest call unless Run
    // gave 0.
    EXPECT_EQ(out->GetResultPtr(), 77);
    EXPECT_EQ(out->GetResult(), CString(L"上级节点不存在"));
    // A client fault's text is in the ANSI code page.
    Fail("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>" + Gbk(L"参数错误") +
         "</faultstring></SOAP-ENV:Fault>");
    EXPECT_EQ(Run(kServAddProjProxyKey), 0);
    EXPECT_EQ(out->GetResult(), CString(L"参数错误"));
    EXPECT_NE(LastFaultRecord().find("Function:addProjProxyKey"), std::string::npos);
}

TEST_F(ReplyRulesTest, SpaceAndUpdateChecksReadTheirRecords)
{
    // The output object is fetched once and read after each Run; it shows the reply of the latest
    // successful call.
    auto* space = Out<IWSOutGetUsableSpace>(kServGetUsableSpace);
    Answer(
        "<ns1:getEnterpriseLiveAvailableSpaceResponse><return><surplusSize>21474836480</surplusSize><uuid>令牌-1</uuid>"
        "</return></ns1:getEnterpriseLiveAvailableSpaceResponse>");
    ASSERT_EQ(Run(kServGetUsableSpace), 1);
    // 21474836480 is 20 * 2^30, more than 32 bits can hold, so a narrower type on the way would
    // change the number.
    EXPECT_EQ(space->GetSpace(), 21474836480LL);
    EXPECT_EQ(space->GetMessage(), CString(L"令牌-1"));
    Answer("<ns1:getEnterpriseLiveAvailableSpaceResponse/>");
    ASSERT_EQ(Run(kServGetUsableSpace), 1);
    // An empty reply resets the space and the message. The two update getters further down behave
    // differently and leave the caller's record as it was.
    EXPECT_EQ(space->GetSpace(), 0);
    EXPECT_EQ(space->GetMessage(), CString());

    SLUpdateModelRecord unit;
    // The old model has the same id as the first one in the reply, which shows that models are
    // appended and not merged by id.
    unit.vecProxyModels.push_back({1, L"old"});
    // The model entries stand on both sides of the unit name, so the reader has to collect them
    // wherever they occur among the other elements.
    Answer(
        "<ns1:getSLUpdateModelListResponse><return><BIsUpdate>true</BIsUpdate><NDeptId>4</NDeptId><NUnitId>31</NUnitId>"
        "<projProxyList><NProxyId>1</NProxyId><SModelCode>SLYS</SModelCode></projProxyList><SUnitName>土建预算</"
        "SUnitName>"
        "<projProxyList><NProxyId>4</NProxyId></projProxyList></return></ns1:getSLUpdateModelListResponse>");
    ASSERT_EQ(Run(kServGetSLUpdateModel), 1);
    auto* sl = Out<IWSOutGetSLUpdateModel>(kServGetSLUpdateModel);
    EXPECT_TRUE(sl->GetResult(unit));
    EXPECT_TRUE(unit.bIsUpdate);
    EXPECT_EQ(unit.nDeptID, 4);
    EXPECT_EQ(unit.nUnitID, 31);
    EXPECT_EQ(unit.strUnitName, CString(L"土建预算"));
    std::string models;
    for (const IdNameItem& m : unit.vecProxyModels) models += std::to_string(m.nId) + "," + U(m.strName) + ";";
    // The old entry stays first, then come the two from the reply; the second has no model code
    // and gets an empty name.
    EXPECT_EQ(models, "1,old;1,SLYS;4,;");
    Answer("<ns1:getSLUpdateModelListResponse/>");
    ASSERT_EQ(Run(kServGetSLUpdateModel), 1);
    EXPECT_FALSE(sl->GetResult(unit));
    // Without a return element the getter gives false and does not touch the record, so the unit
    // of the previous read is still 31.
    EXPECT_EQ(unit.nUnitID, 31);

    ZJUpdateInfoRecord zj;
    Answer(
        "<ns1:getZJUpdateInfoResponse><return><deptId>4</deptId><modelAttr>造价</modelAttr><proxyId>9</proxyId>"
        "<update>1</update></return></ns1:getZJUpdateInfoResponse>");
    ASSERT_EQ(Run(kServGetZJUpdateInfo), 1);
    auto* zjOut = Out<IWSOutGetZJUpdateInfo>(kServGetZJUpdateInfo);
    EXPECT_TRUE(zjOut->GetResult(zj));
    // The flag is sent as 1 here and as true in the reply before; both spellings read as true.
    EXPECT_TRUE(zj.bUpdate);
    EXPECT_EQ(zj.nProxyID, 9);
    EXPECT_EQ(zj.strModelAttr, CString(L"造价"));
    Answer("<ns1:getZJUpdateInfoResponse/>");
    ASSERT_EQ(Run(kServGetZJUpdateInfo), 1);
    EXPECT_FALSE(zjOut->GetResult(zj));
    EXPECT_EQ(zj.nProxyID, 9);
}

TEST_F(ReplyRulesTest, FaultsAreLoggedUnderTheOperationsLabel)
{
    Fail(
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>角色不存在</faultstring></SOAP-ENV:Fault>");
    EXPECT_EQ(Run(kServGetRole), 0);
    std::string record = LastFaultRecord();
    // The fault code is written in lower case, whereas the text of a Server fault is logged
    // unchanged after it.
    EXPECT_NE(record.find("Function:getRoleInfo\r\nFaultCode:soap-env:server\r\nFaultStr:角色不存在"),
              std::string::npos)
        << record;

    // A SOAP 1.2 fault nests its code and text in Code/Value and Reason/Text and uses another
    // envelope namespace; the log still has to find the code in it.
    Fail(
        "<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value></SOAP-ENV:Code>"
        "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"zh\">空间不足</SOAP-ENV:Text></SOAP-ENV:Reason></SOAP-ENV:Fault>",
        "http://www.w3.org/2003/05/soap-envelope");
    EXPECT_EQ(Run(kServGetUsableSpace), 0);
    record = LastFaultRecord();
    // A code neither Server nor Client: lower-cased, without the text.
    EXPECT_NE(record.find("Function:getEnterpriseLiveAvailableSpace\r\nFaultCode:soap-env:receiver\r\nFaultStr:\r\n"),
              std::string::npos)
        << record;

    // A reply in another namespace is not the answer.
    m_stub.Push(
        {kOk, Envelope("<ns1:getVProjInfoResponse><return>1</return></ns1:getVProjInfoResponse>",
                       "http://schemas.xmlsoap.org/soap/envelope/", "http://otherService.webservice.platform/")});
    // The HTTP status is 200, so the failure comes from the element's namespace alone.
    EXPECT_EQ(Run(kServGetVProjInfo), 0);
    record = LastFaultRecord();  // the tag mismatch, a client fault of the run time's own
    EXPECT_NE(record.find("Function:getVProjInfo\r\nFaultCode:soap-env:client"), std::string::npos) << record;
}

// A call goes to the settings' address followed by the add-in's suffix of that moment (the address
// alone without one); before a sign-in it carries no cookie, after it each Run of one service object
// carries the same one, for the services over one proxy and for the one that makes its context per Run.
TEST_F(ReplyRulesTest, TheAddressAndTheCookieOfEachRun)
{
    ASSERT_NE(Serv(kServGetRole), nullptr);  // the core loads the add-in and gives it its suffix
    IWSAddin* addin = AddinTestKit::LoadAddin(L"SvcRights.dll");
    ASSERT_NE(addin, nullptr);
    // The cookies are shared by the toolbox's users, so the present ones are kept and put back
    // after the loops.
    const std::vector<TKVX_TOOLBOX::StWebCookie> cookies = TKVX_TOOLBOX::GetWebCookies();
    TKVX_TOOLBOX::SetWebCookies({});
    Answer("<ns1:getRoleInfoResponse/>");
    ASSERT_EQ(Run(kServGetRole), 1);
    EXPECT_EQ(HeadOf(LastRequest()).find("Cookie"), std::string::npos) << HeadOf(LastRequest());

    TKVX_TOOLBOX::SetWebCookies({{"SESSION", "s1", "", "/"}});
    const struct {
        const wchar_t* key;
        const char* operation;
    } services[] = {{kServGetRole, "getRoleInfo"}, {kServGetAllProjUsrs, "getAllProjUsrs"}};
    for (const auto& s : services) {
        for (const wchar_t* suffix : {L"", L"qx/other", L"qx/webservice/sys/authService"}) {
            SCOPED_TRACE(std::string(s.operation) + " /" + U(suffix));
            // The suffix changes between Runs of the same service object, so an address fixed when
            // the object was made would fail from the second round on.
            addin->SetURLSuffix(suffix);
            Answer(std::string("<ns1:") + s.operation + "Response/>");
            ASSERT_EQ(Run(s.key), 1);
            const std::string head = HeadOf(LastRequest());
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. An empty suffix gives "POST / HTTP/1.1".
            EXPECT_EQ(head.rfind("POST /" + U(suffix) + " HTTP/1.1\r\n", 0), 0u) << head;
            EXPECT_NE(head.find("Cookie: SESSION=s1"), std::string::npos) << head;
        }
    }
    TKVX_TOOLBOX::SetWebCookies(cookies);
    addin->SetURLSuffix(L"qx/webservice/sys/authService");
    // No groups: the first one asked for is out of range.
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

// The toolbox cuts a long base address itself; a suffix that makes the address too long is
// refused before anything is sent, also by the service that makes its context per call.
TEST_F(ReplyRulesTest, AnOverlongEndpointIsRefusedWithNothingSent)
{
    Serv(kServGetRole);  // the core loads the add-in and gives it its suffix
    os::ModuleHandle module = os::LoadModule(L"SvcRights.dll");
    ASSERT_NE(module, nullptr);
    IWSAddin* addin = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry))();
    addin->SetURLSuffix(CString(std::string(3000, 'a')));
    // The count is taken before the two calls, as earlier requests may already be recorded; an
    // equal count afterwards proves that neither call reached the stub.
    const size_t before = m_stub.RequestCount();
    EXPECT_EQ(Run(kServGetRole), 0);
    EXPECT_EQ(Run(kServGetAllProjUsrs), 0);
    EXPECT_EQ(m_stub.RequestCount(), before);
    // The usual suffix is put back so that later calls through this add-in do not fail on the long
    // one.
    addin->SetURLSuffix(L"qx/webservice/sys/authService");
}

}  // namespace
