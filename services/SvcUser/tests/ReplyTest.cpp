/*
 * Drives the sign-in and administration services through the web-service core against scripted
 * SOAP replies, and compares what Run returns with what the typed output then reports. Each step
 * queues a reply, sets the input where it matters, runs the service and only then reads the
 * output, because the server hands out its replies in the order they were pushed. Run and the
 * output's result are separate verdicts: a refused sign-in still runs with 1, and the refusal
 * shows only in the result and status. Message boxes and main-window notices are collected in
 * m_boxes and m_posts, so a test can also prove that nothing was shown.
 */
#include "SvcUser/SignInServices.h"
#include "SvcUser/UserAdminServices.h"
#include "SvcUserFixture.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

// Gives each test its own scripted server. gtest builds a new fixture object per test, so replies
// left in one queue cannot reach the next test.
class SvcUserReplyTest : public SvcUserFixture {
protected:
    void SetUp() override
    {
        SvcUserFixture::SetUp();
        PointAt(m_server.BaseUrl());
    }
    // Runs the enterprise query once and reads its output in one step. Run values of 0 and -1
    // become -100; any other value, error types included, goes on to the output, which is how the
    // failed-call test gets to see kNoResult.
    int ValidInfo(int* status, std::vector<EnterprisePair>* list)
    {
        In<IWSInValidInfo>(kServValidInfo)->SetUserName(L"张三");
        const int run = Serv(kServValidInfo)->Run();
        if (run == 0 || run == -1) return -100;
        return Out<IWSOutValidInfo>(kServValidInfo)->GetValidResult(status, list);
    }
    StubHttpServer m_server;
};

TEST_F(SvcUserReplyTest, ValidInfoListsEnterprisesInReplyOrder)
{
    // One reply and what must be read from it. The rows vary the element order and add an unknown
    // element, neither of which may disturb the reading. With status 3 the result is 0 and the
    // company in the reply is not handed over; a reply without a return element gives kNoResult.
    struct Case {
        std::string inner;
        int result;
        int status;
        size_t count;
    } cases[] = {
        {"<return><status>0</status></return>", 1, 0, 0},
        {"<return><companyList><enterpriseId>1</enterpriseId><enterpriseName>总公司</enterpriseName></companyList>"
         "<status>0</status></return>",
         1, 0, 1},
        {"<return><status>0</status><companyList><enterpriseId>1</enterpriseId><enterpriseName>甲</enterpriseName>"
         "</companyList><companyList><enterpriseName>乙</enterpriseName><enterpriseId>2</enterpriseId><x>y</x>"
         "</companyList></return>",
         1, 0, 2},
        {"<return><status>3</status><companyList><enterpriseId>1</enterpriseId></companyList></return>", 0, 3, 0},
        {"", kNoResult, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inner);
        m_server.PushSoap(Response("ValidInfo", c.inner));
        int status = 0;
        std::vector<EnterprisePair> list;
        EXPECT_EQ(ValidInfo(&status, &list), c.result);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(list.size(), c.count);
        // Just the third row has two companies. Its second one sends the name before the id, so
        // this checks both the reply order and that each id stays paired with its own name.
        if (c.count == 2) {
            EXPECT_EQ(list[0], EnterprisePair(L"1", L"甲"));
            EXPECT_EQ(list[1], EnterprisePair(L"2", L"乙"));
        }
    }
}

TEST_F(SvcUserReplyTest, LoginResultAndTheSessionCookie)
{
    m_server.PushSoap(Response("login",
                               "<return><userId>125</userId><sessionTimeout>30</sessionTimeout>"
                               "<status>0</status></return>"),
                      "Set-Cookie: JSESSIONID=s1; Path=/\r\n");
    IWebServ* login = Serv(kServLogin);
    ASSERT_EQ(login->Run(), 1);
    int userId = 0, timeout = 0, status = -1;
    // The reply below carries neither a role name nor a configuration text. The two preset values
    // show the difference in handling: the role keeps what the caller had, while the configuration
    // is overwritten with an empty string.
    CString role = L"unchanged";
    CString config = L"x";
    EXPECT_EQ(Out<IWSOutLogin>(kServLogin)->GetLoginResult(&userId, &timeout, &role, &config, &status), 1);
    EXPECT_EQ(userId, 125);
    EXPECT_EQ(timeout, 30);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(role, L"unchanged");
    EXPECT_EQ(config, L"");

    // Every later call sends the session cookie; the sign-in services do not.
    m_server.PushSoap(Response("exitOrOnline", ""));
    In<IWSInExitOrOnLine>(kServExitOrOnLine)->SetStatus(kStatusKeepAlive);
    EXPECT_EQ(Serv(kServExitOrOnLine)->Run(), 1);
    // The leading line break ties the match to the start of a header line, so the text cannot
    // match in the middle of another header.
    EXPECT_NE(HeadOf(m_server.LastRequest()).find("\r\nCookie: JSESSIONID=s1"), std::string::npos)
        << m_server.LastRequest();
    m_server.PushSoap(Response("ValidInfo", "<return><status>0</status></return>"));
    int s = 0;
    std::vector<EnterprisePair> list;
    ValidInfo(&s, &list);
    EXPECT_EQ(HeadOf(m_server.LastRequest()).find("Cookie:"), std::string::npos);

    // A second sign-in starts without the old session's cookie; a refusal hands over nothing.
    m_server.PushSoap(Response("login", "<return><status>8</status></return>"), "Set-Cookie: JSESSIONID=s2\r\n");
    // Run gives 1 although the server refuses with status 8, since the call itself succeeded;
    // GetLoginResult below turns that status into 0.
    ASSERT_EQ(login->Run(), 1);
    EXPECT_EQ(HeadOf(m_server.LastRequest()).find("Cookie:"), std::string::npos);
    EXPECT_EQ(Out<IWSOutLogin>(kServLogin)->GetLoginResult(&userId, &timeout, &role, &config, &status), 0);
    EXPECT_EQ(status, 8);
    // The status is written even on a refusal, but the user id still holds 125 from the first
    // sign-in.
    EXPECT_EQ(userId, 125);
    // The refused reply tried to set s2. The store must still hold the single cookie s1, so a
    // failed second sign-in does not replace the running session.
    ASSERT_EQ(TKVX_TOOLBOX::GetWebCookies().size(), 1u);
    EXPECT_EQ(TKVX_TOOLBOX::GetWebCookies()[0].strValue, "s1");
}

TEST_F(SvcUserReplyTest, AGzipReplyIsRead)
{
    std::string body = StubHttpServer::Envelope(
        Response("login",
                 "<return><rolename>管理员</rolename><status>0</status><upconfig>cfg</upconfig><userId>7</userId>"
                 "</return>"));
    // Push takes the header block as it stands, which allows the Content-Encoding line; the
    // envelope has to be built before compressing because the whole body is what gets zipped.
    m_server.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\n",
                   StubHttpServer::Gzip(body)});
    ASSERT_EQ(Serv(kServLogin)->Run(), 1);
    EXPECT_NE(HeadOf(m_server.LastRequest()).find("Accept-Encoding: gzip"), std::string::npos);
    // The time-out starts at 5 so that the 0 expected below proves it was overwritten, not merely
    // left alone.
    int userId = 0, timeout = 5, status = -1;
    CString role, config;
    EXPECT_EQ(Out<IWSOutLogin>(kServLogin)->GetLoginResult(&userId, &timeout, &role, &config, &status), 1);
    EXPECT_EQ(role, L"管理员");
    EXPECT_EQ(config, L"cfg");
    EXPECT_EQ(userId, 7);
    EXPECT_EQ(timeout, 0);  // no session time-out in the reply
}

TEST_F(SvcUserReplyTest, AFailedCallNeverShowsTheEarlierReply)
{
    m_server.PushSoap(Response("ValidInfo",
                               "<return><status>0</status><companyList><enterpriseId>1</enterpriseId>"
                               "</companyList></return>"));
    int status = 0;
    std::vector<EnterprisePair> list;
    ASSERT_EQ(ValidInfo(&status, &list), 1);
    // The server now answers with an unknown fault: Run gives the error type 1, and the output
    // holds no result.
    m_server.PushFault("SOAP-ENV:Server", "数据库不可用");
    // The first call left one company in the list. Clearing it here means that an entry found
    // after the second call could only come from the stale reply.
    list.clear();
    // An unknown fault makes Run return 1, the same number as success, so the helper does not stop
    // at -100 and the output alone has to tell the two apart.
    EXPECT_EQ(ValidInfo(&status, &list), kNoResult);
    EXPECT_TRUE(list.empty());
}

TEST_F(SvcUserReplyTest, ServerFaultsBecomeErrorTypesAndNotices)
{
    // Signed in elsewhere: Login reports 5 and the main window hears of it.
    m_server.PushFault("SOAP-ENV:Server", "账号在别处登录,被迫下线.");
    EXPECT_EQ(Serv(kServLogin)->Run(), Serv_Ret::eSignedOut);
    ASSERT_EQ(m_posts.size(), 1u);
    EXPECT_EQ(m_posts[0], TKVX_TOOLBOX::kSignOutElsewhere);

    m_server.PushFault("SOAP-ENV:Server", "Permission denied");
    EXPECT_EQ(Serv(kServValidInfo)->Run(), Serv_Ret::ePermissionDenied);

    // The other services give 0 for any fault.
    m_server.PushFault("SOAP-ENV:Server", "Permission denied");
    EXPECT_EQ(Serv(kServAddUser)->Run(), 0);
    // Covers all the faults above: neither the sign-out, the denied permission nor the 0 from the
    // add-user service may open a box.
    EXPECT_TRUE(m_boxes.empty());

    // A client fault with a message for the user shows that message (its text travels in GBK).
    m_server.PushFault("SOAP-ENV:Client",
                       os::text::ToGbk(L"QVInfoTip&amp;&amp;1&amp;&amp;2&amp;&amp;用户已存在??stack"));
    EXPECT_EQ(Serv(kServModfUser)->Run(), 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"用户已存在");
}

TEST_F(SvcUserReplyTest, AFailingKeepAliveIsQuietAndAFailingSignOutIsTold)
{
    for (const wchar_t* status : {L"2", L"01", L"1"}) {
        m_boxes.clear();
        m_server.PushFault("SOAP-ENV:Client", "bad");
        In<IWSInExitOrOnLine>(kServExitOrOnLine)->SetStatus(status);
        EXPECT_EQ(Serv(kServExitOrOnLine)->Run(), 0);
        // Only the exact text "1" opens a box. "01" stays quiet, which shows that the status is
        // compared as text and not as a number. Run gives 0 in each case.
        EXPECT_EQ(m_boxes.size(), CString(status) == L"1" ? 1u : 0u);
    }
}

TEST_F(SvcUserReplyTest, AdministrationResults)
{
    // Links a service and its operation to a reply, the verdict and the text handed back. The text
    // is returned for refusals too: SAMENAME gives false together with "SAMENAME". For editUser
    // only the exact "TRUE" counts, so lower case or a trailing space is a failure, and a deletion
    // without operateStatus gives false although its ids are still returned.
    struct TextCase {
        const wchar_t* key;
        const char* op;
        const char* inner;
        bool result;
        const wchar_t* text;
    } cases[] = {
        {kServAddUser, "addUser", "<return>15</return>", true, L"15"},
        {kServAddUser, "addUser", "<return>SAMENAME</return>", false, L"SAMENAME"},
        {kServAddUser, "addUser", "<return>NOTDEF</return>", false, L"NOTDEF"},
        {kServAddUser, "addUser", "", false, L""},
        {kServModfUser, "editUser", "<return>TRUE</return>", true, L"TRUE"},
        {kServModfUser, "editUser", "<return>true</return>", false, L"true"},
        {kServModfUser, "editUser", "<return>TRUE </return>", false, L"TRUE "},
        {kServModfUserPwd, "editPassword", "<return>OK</return>", true, L"OK"},
        {kServModfUserPwd, "editPassword", "<return>INVALPWD</return>", false, L"INVALPWD"},
        {kServModfUserPwd, "editPassword", "<return></return>", false, L""},
        {kServDelUser, "batDelUser", "<return><ids>7,8</ids><operateStatus>1</operateStatus></return>", true, L"7,8"},
        {kServDelUser, "batDelUser", "<return><ids>7</ids></return>", false, L"7"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.inner);
        m_server.PushSoap(Response(c.op, c.inner));
        ASSERT_EQ(Serv(c.key)->Run(), 1);
        // The question mark makes an untouched text visible: replies with an empty or absent value
        // must replace it with an empty string.
        CString text = L"?";
        bool result = false;
        // The output's type depends on the service key, so each interface is tried in turn and a
        // cast that does not fit gives null. If none fitted, text would remain "?" and the
        // comparison below would fail.
        IOutput* out = Serv(c.key)->GetOutput();
        if (auto* a = dynamic_cast<IWSOutAddUser*>(out)) result = a->GetResult(&text);
        if (auto* m = dynamic_cast<IWSOutModfUser*>(out)) result = m->GetResult(&text);
        if (auto* p = dynamic_cast<IWSOutModfUserPwd*>(out)) result = p->GetResult(&text);
        if (auto* d = dynamic_cast<IWSOutBatchDelUser*>(out)) result = d->GetResult(&text);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(SvcUserReplyTest, UserListLinksDepartmentsByUserId)
{
    // Users before departments, interleaved: each list keeps its own order.
    m_server.PushSoap(Response(
        "getUserInfo",
        "<return><user2list><name>甲</name><userId>7</userId><roleId>2</roleId><remarks>备注</remarks></user2list>"
        "<deptList><deptid>5</deptid><usrid>7</usrid></deptList>"
        "<user2list><name>乙</name><userId>8</userId><password>pw</password></user2list>"
        "<deptList><deptid>6</deptid><usrid>8</usrid></deptList><deptList><deptid>9</deptid><usrid>7</usrid></deptList>"
        "<user2list><name>丙</name><userId>10</userId></user2list><user2list><name>丁</name></user2list></return>"));
    ASSERT_EQ(Serv(kServGetUser)->Run(), 1);
    std::vector<UserMsgRecord*> users;
    // The record put in beforehand stays at index 0, so the four users of the reply follow at 1 to
    // 4 and the size becomes 5.
    users.push_back(new UserMsgRecord);  // the list is not cleared first
    int pages = -1;
    Out<IWSOutBatchGetUserMsg>(kServGetUser)->GetUserList(&users, &pages);
    // The reply has no page count, so the preset -1 must turn into 0.
    EXPECT_EQ(pages, 0);
    ASSERT_EQ(users.size(), 5u);
    EXPECT_EQ(users[1]->strName, L"甲");
    // Departments are matched by usrid, not by position: the first and third deptList entries name
    // user 7, giving 5 and 9, while the second gives 6 to user 8.
    EXPECT_EQ(users[1]->vecDeptIds, (std::vector<int>{5, 9}));
    EXPECT_EQ(users[1]->nRoleId, 2);
    EXPECT_EQ(users[1]->strRemarks, L"备注");
    EXPECT_EQ(users[2]->vecDeptIds, (std::vector<int>{6}));
    EXPECT_EQ(users[2]->strPassword, L"pw");
    EXPECT_TRUE(users[3]->vecDeptIds.empty());
    // The last user was sent without an id; it is still listed, with id 0 and no departments.
    EXPECT_EQ(users[4]->nUserId, 0);
    EXPECT_TRUE(users[4]->vecDeptIds.empty());
    // The records belong to the caller, including the one added by the test itself.
    for (UserMsgRecord* u : users) delete u;
}

TEST_F(SvcUserReplyTest, ExitByUserNameReadsItsFlag)
{
    // An absent flag is a successful call with the answer false, whereas "yes" is no boolean, so
    // the reply cannot be read and Run gives 0. The output must then still answer false.
    struct Case {
        const char* inner;
        int run;
        bool result;
    } cases[] = {
        {"<return>true</return>", 1, true}, {"<return>1</return>", 1, true},
        {"<return>0</return>", 1, false},   {"", 1, false},
        {"<return>yes</return>", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inner);
        m_server.PushSoap(Response("exitByUserName", c.inner));
        EXPECT_EQ(Serv(kServExitByUserName)->Run(), c.run);
        EXPECT_EQ(Out<IWSOutExitByUserName>(kServExitByUserName)->GetResult(), c.result);
    }
}

}  // namespace
