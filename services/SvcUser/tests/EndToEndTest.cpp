#include "CommonKit/Digest.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcUser/SignInServices.h"
#include "SvcUser/UserAdminServices.h"
#include "SvcUserFixture.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

// Server statuses of ValidInfo and login.
constexpr int kStatusOk = 0;
constexpr int kStatusNoUser = 1;
constexpr int kStatusWrongPassword = 2;
constexpr int kStatusNoRight = 3;

std::wstring Digest(const wchar_t* password)
{
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(password, digest);
    return digest;
}

// SvcUser through the web-service core against PlatformServer with its demo data.
class SvcUserServerTest : public SvcUserFixture {
protected:
    void SetUp() override
    {
        SvcUserFixture::SetUp();
        ASSERT_TRUE(m_server.Ok()) << m_server.Error();
        PointAt(m_server.BaseUrl() + "/");
    }

    int ValidInfo(const wchar_t* user, const wchar_t* password, int* status, std::vector<EnterprisePair>* list)
    {
        auto* in = In<IWSInValidInfo>(kServValidInfo);
        in->SetUserName(user);
        in->SetPassword(Digest(password));
        const int run = Serv(kServValidInfo)->Run();
        if (run == 0 || run == -1) return -1;
        return Out<IWSOutValidInfo>(kServValidInfo)->GetValidResult(status, list);
    }

    int Login(const wchar_t* user, const wchar_t* password, const wchar_t* enterprise, int* status,
              CString* rights = nullptr)
    {
        auto* in = In<IWSInLogin>(kServLogin);
        in->SetUserName(user);
        in->SetPassword(Digest(password));
        in->SetInnetIp(L"127.0.0.1");
        in->SetEnterpriseId(enterprise);
        in->SetHardwareCodes(L"TEST-MACHINE", false);
        in->SetVersion(L"1.0.0");
        const int run = Serv(kServLogin)->Run();
        if (run == 0 || run == -1) return -1;
        int userId = 0, timeout = 0;
        CString role, config;
        const int result = Out<IWSOutLogin>(kServLogin)->GetLoginResult(&userId, &timeout, &role, &config, status);
        if (result == 1) {
            EXPECT_GT(userId, 0);
            EXPECT_GT(timeout, 0);
            EXPECT_FALSE(role.IsEmpty());
            if (rights) *rights = config;
        }
        return result;
    }

    int ExitOrOnLine(const wchar_t* status)
    {
        In<IWSInExitOrOnLine>(kServExitOrOnLine)->SetStatus(status);
        return Serv(kServExitOrOnLine)->Run();
    }

    ServerTestKit::ServerProcess m_server;
};

TEST_F(SvcUserServerTest, ValidInfoListsNoneOneOrTwoEnterprisesAndRefusesBadUsers)
{
    struct Case {
        const wchar_t* user;
        const wchar_t* password;
        int result;
        int status;
        size_t enterprises;
    } cases[] = {
        {L"loner", L"loner123", 1, kStatusOk, 0},         {L"admin", L"admin123", 1, kStatusOk, 1},
        {L"estimator", L"estimator123", 1, kStatusOk, 2}, {L"张工", L"zhang123", 1, kStatusOk, 1},
        {L"nobody", L"x", 0, kStatusNoUser, 0},           {L"admin", L"wrong", 0, kStatusWrongPassword, 0},
        {L"locked", L"locked123", 0, kStatusNoRight, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.user));
        int status = 0;
        std::vector<EnterprisePair> list;
        EXPECT_EQ(ValidInfo(c.user, c.password, &status, &list), c.result);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(list.size(), c.enterprises);
        if (c.enterprises == 1 && CString(c.user) == L"admin") {
            EXPECT_EQ(list[0], EnterprisePair(L"1001", L"演示建设集团有限公司"));
        }
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SvcUserServerTest, LoginResults)
{
    struct Case {
        const wchar_t* user;
        const wchar_t* password;
        const wchar_t* enterprise;
        int result;
        int status;
    } cases[] = {
        {L"nobody", L"x", L"1001", 0, kStatusNoUser},          {L"admin", L"wrong", L"1001", 0, kStatusWrongPassword},
        {L"locked", L"locked123", L"1001", 0, kStatusNoRight}, {L"admin", L"admin123", L"1002", 0, kStatusNoRight},
        {L"张工", L"zhang123", L"1001", 1, kStatusOk},         {L"admin", L"admin123", L"1001", 1, kStatusOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.user));
        int status = -1;
        EXPECT_EQ(Login(c.user, c.password, c.enterprise, &status), c.result);
        EXPECT_EQ(status, c.status);
    }
    // The last sign-in's session is the one kept.
    ASSERT_EQ(TKVX_TOOLBOX::GetWebCookies().size(), 1u);
    EXPECT_EQ(TKVX_TOOLBOX::GetWebCookies()[0].strName, "KVXSESSIONID");
}

TEST_F(SvcUserServerTest, KeepAliveWithTheCookieThenSignOut)
{
    int status = -1;
    ASSERT_EQ(Login(L"estimator", L"estimator123", L"1002", &status), 1);
    EXPECT_EQ(ExitOrOnLine(kStatusKeepAlive), 1);
    EXPECT_EQ(ExitOrOnLine(kStatusKeepAlive), 1);
    EXPECT_EQ(ExitOrOnLine(kStatusSignOut), 1);
    // The session is over: the server asks for a new sign-in, and the main window hears of it.
    EXPECT_EQ(ExitOrOnLine(kStatusKeepAlive), 0);
    ASSERT_EQ(m_posts.size(), 1u);
    EXPECT_EQ(m_posts[0], TKVX_TOOLBOX::kSignOutSignInAgain);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SvcUserServerTest, ASecondSignInForcesTheFirstSessionOut)
{
    int status = -1;
    ASSERT_EQ(Login(L"admin", L"admin123", L"1001", &status), 1);
    const auto firstSession = TKVX_TOOLBOX::GetWebCookies();
    // The same account signs in again (elsewhere).
    ASSERT_EQ(Login(L"admin", L"admin123", L"1001", &status), 1);
    ASSERT_NE(TKVX_TOOLBOX::GetWebCookies()[0].strValue, firstSession[0].strValue);
    EXPECT_EQ(ExitOrOnLine(kStatusKeepAlive), 1);

    // The first client's next call is refused with "账号在别处登录,被迫下线.".
    TKVX_TOOLBOX::SetWebCookies(firstSession);
    EXPECT_EQ(ExitOrOnLine(kStatusKeepAlive), 0);
    ASSERT_EQ(m_posts.size(), 1u);
    EXPECT_EQ(m_posts[0], TKVX_TOOLBOX::kSignOutElsewhere);
    std::string log;
    os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, log);
    EXPECT_NE(log.rfind(os::text::ToGbk(L"FaultStr:账号在别处登录,被迫下线.")), std::string::npos);
}

TEST_F(SvcUserServerTest, AServerThatGoesDownEndsCallsCleanly)
{
    int status = -1;
    ASSERT_EQ(Login(L"guest", L"guest123", L"1002", &status), 1);
    m_server.Kill();
    // The keep-alive fails quietly; a sign-out is a failed call the caller hears of; nothing hangs.
    EXPECT_EQ(ExitOrOnLine(kStatusKeepAlive), 0);
    EXPECT_EQ(ExitOrOnLine(kStatusSignOut), 0);
    // A failed connection is a client fault: ValidInfo's Run gives 0, never the 1 of success.
    std::vector<EnterprisePair> list;
    EXPECT_EQ(ValidInfo(L"guest", L"guest123", &status, &list), -1);
    EXPECT_TRUE(m_posts.empty());
}

TEST_F(SvcUserServerTest, ExitByUserNameEndsTheNamedSession)
{
    int status = -1;
    ASSERT_EQ(Login(L"张工", L"zhang123", L"1001", &status), 1);
    In<IWSInExitByUserName>(kServExitByUserName)->SetUserName(L"张工");
    ASSERT_EQ(Serv(kServExitByUserName)->Run(), 1);
    EXPECT_TRUE(Out<IWSOutExitByUserName>(kServExitByUserName)->GetResult());
    EXPECT_EQ(ExitOrOnLine(kStatusKeepAlive), 0);
}

TEST_F(SvcUserServerTest, AdministratorsManageTheEnterprisesUsers)
{
    int status = -1;
    ASSERT_EQ(Login(L"admin", L"admin123", L"1001", &status), 1);

    const std::string name = "新用户";
    const std::string password = os::text::ToUtf8(Digest(L"new123"));
    auto* add = In<IWSInAddUser>(kServAddUser);
    add->SetName(&name);
    add->SetPassword(&password);
    add->SetRoleId(0);
    ASSERT_EQ(Serv(kServAddUser)->Run(), 1);
    CString newId;
    bool added = Out<IWSOutAddUser>(kServAddUser)->GetResult(&newId);

    auto* page = In<IWSInBatchGetUserMsg>(kServGetUser);
    page->SetPage(1);
    page->SetPageSize(100);
    ASSERT_EQ(Serv(kServGetUser)->Run(), 1);
    std::vector<UserMsgRecord*> users;
    int pages = 0;
    Out<IWSOutBatchGetUserMsg>(kServGetUser)->GetUserList(&users, &pages);
    EXPECT_GE(pages, 1);
    bool zhang = false;
    for (UserMsgRecord* u : users) {
        zhang = zhang || u->strName == L"张工";
        EXPECT_EQ(u->strPassword, L"");  // the server never hands out passwords
        delete u;
    }
    EXPECT_TRUE(zhang);

    // Adding the same name again is refused as SAMENAME (when the first add worked).
    if (added) {
        ASSERT_EQ(Serv(kServAddUser)->Run(), 1);
        CString again;
        EXPECT_FALSE(Out<IWSOutAddUser>(kServAddUser)->GetResult(&again));
        EXPECT_EQ(again, L"SAMENAME");
    }
}

TEST_F(SvcUserServerTest, CallsWithoutTheRightAreDenied)
{
    int status = -1;
    ASSERT_EQ(Login(L"estimator", L"estimator123", L"1001", &status), 1);
    auto* page = In<IWSInBatchGetUserMsg>(kServGetUser);
    page->SetPage(1);
    page->SetPageSize(10);
    EXPECT_EQ(Serv(kServGetUser)->Run(), 0);
    EXPECT_TRUE(m_boxes.empty());
    std::string log;
    os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, log);
    EXPECT_NE(log.rfind("Function:getUserInfo\r\nFaultCode:soap-env:server\r\nFaultStr:Permission denied"),
              std::string::npos);

    // A user may change only the own password.
    auto* pwd = In<IWSInModfUserPwd>(kServModfUserPwd);
    pwd->SetUserId(999999);
    pwd->SetOldPassword(Digest(L"estimator123"));
    pwd->SetNewPassword(Digest(L"x"));
    EXPECT_EQ(Serv(kServModfUserPwd)->Run(), 0);
}

TEST_F(SvcUserServerTest, AnsiFieldsCarryChineseBothWays)
{
    // 住宅, 学校 and 医院 are GBK bytes that also read as UTF-8; 馈 (C0A1), 洹 (E4A1) and 稹 (F0A1)
    // start what reads as UTF-8 sequences that would swallow the bytes after them.
    const std::wstring words[] = {L"住宅", L"学校", L"医院", L"馈洹稹", L"A住宅-01", L"x学校 y医院"};
    int status = -1;
    ASSERT_EQ(Login(L"admin", L"admin123", L"1001", &status), 1);
    int adminId = 0, timeout = 0;
    CString role, config;
    Out<IWSOutLogin>(kServLogin)->GetLoginResult(&adminId, &timeout, &role, &config, &status);
    int n = 0;
    for (const std::wstring& word : words) {
        SCOPED_TRACE(os::text::ToUtf8(word));
        // AddUser's password goes as UTF-8; ValidInfo's is ANSI: the server must read the same text.
        const std::string name = "ansi" + std::to_string(++n);
        const std::string password = os::text::ToUtf8(word);
        auto* add = In<IWSInAddUser>(kServAddUser);
        add->SetName(&name);
        add->SetPassword(&password);
        add->SetRoleId(1);
        ASSERT_EQ(Serv(kServAddUser)->Run(), 1);
        CString added;
        EXPECT_TRUE(Out<IWSOutAddUser>(kServAddUser)->GetResult(&added)) << os::text::ToUtf8(added.GetString());
        auto* valid = In<IWSInValidInfo>(kServValidInfo);
        valid->SetUserName(os::text::FromUtf8(name));
        valid->SetPassword(word);
        ASSERT_EQ(Serv(kServValidInfo)->Run(), 1);
        std::vector<EnterprisePair> list;
        status = -1;
        Out<IWSOutValidInfo>(kServValidInfo)->GetValidResult(&status, &list);
        EXPECT_EQ(status, kStatusOk);

        // The own password, both ANSI fields: to the word and back, the old one checked each time.
        auto* pwd = In<IWSInModfUserPwd>(kServModfUserPwd);
        pwd->SetUserId(adminId);
        pwd->SetOldPassword(Digest(L"admin123"));
        pwd->SetNewPassword(word);
        ASSERT_EQ(Serv(kServModfUserPwd)->Run(), 1);
        CString text;
        EXPECT_TRUE(Out<IWSOutModfUserPwd>(kServModfUserPwd)->GetResult(&text)) << os::text::ToUtf8(text.GetString());
        pwd->SetOldPassword(word);
        pwd->SetNewPassword(Digest(L"admin123"));
        ASSERT_EQ(Serv(kServModfUserPwd)->Run(), 1);
        EXPECT_TRUE(Out<IWSOutModfUserPwd>(kServModfUserPwd)->GetResult(&text)) << os::text::ToUtf8(text.GetString());

        // The keep-alive status is ANSI, and so is the text of the client fault that refuses it.
        EXPECT_EQ(ExitOrOnLine(word.c_str()), 0);
        std::string log;
        os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, log);
        EXPECT_NE(log.rfind(os::text::ToGbk(L"FaultCode:soap-env:client\r\nFaultStr:Unknown status: " + word)),
                  std::string::npos);
    }
}

}  // namespace
