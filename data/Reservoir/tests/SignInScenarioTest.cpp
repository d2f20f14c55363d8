#include "CommonKit/Digest.h"
#include "LoopbackPorts.h"
#include "SignInFixture.h"
#include "os/TextCodec.h"

namespace {

CString Md5Of(const CString& text)
{
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(text, digest);
    return digest;
}

}  // namespace

TEST_F(SignInFixture, UserOfOneEnterpriseSignsInAndFillsRecordAndPathManager)
{
    ASSERT_EQ(Oper()->ValidateUser(L"admin", L"admin123", 0), kLoginSuccess);
    const EnterpriseList enterprises = User()->GetEnterpriseList();
    ASSERT_EQ(enterprises.size(), 1u);
    EXPECT_EQ(enterprises[0], EnterpriseRecord(L"1001", L"演示建设集团有限公司"));

    ASSERT_EQ(Oper()->Login(L"admin", L"admin123", 0, L"1001"), kLoginSuccess);
    EXPECT_GT(User()->GetUserId(), 0);
    EXPECT_EQ(User()->GetUserValue2(), 0);
    EXPECT_EQ(User()->GetSessionTimeout(), 30);
    EXPECT_EQ(User()->GetUserName(), L"admin");
    EXPECT_EQ(User()->GetPassword(), Md5Of(L"admin123"));
    EXPECT_EQ(User()->GetPassword().GetLength(), 32);
    EXPECT_EQ(User()->GetEnterpriseId(), L"1001");
    EXPECT_EQ(User()->GetRoleName(), L"系统管理员");
    EXPECT_EQ(User()->GetOuterIp(), L"127.0.0.1");
    // The administrator's rights text names every function.
    KVX_PERMISSION::IPermissionInfo* rights = User()->GetPermissionInfo();
    for (int module : {0, 1, 3, 4, 5, 6, 7, 8, 9}) EXPECT_TRUE(rights->HasModuleRight(module)) << module;
    EXPECT_TRUE(rights->HasFunctionCode(L"01007001"));
    EXPECT_TRUE(rights->HasFunctionName(L"与价相关"));

    EXPECT_EQ(Oper()->GetUserId(), User()->GetUserId());
    EXPECT_EQ(Oper()->GetUserName(), L"admin");
    EXPECT_EQ(Oper()->GetRoleName(), L"系统管理员");
    EXPECT_EQ(Oper()->GetSessionTimeout(), 30);
    EXPECT_EQ(Oper()->GetEnterpriseId(), L"1001");

    TavrelKVX_Waypoints::IWaypoints* paths = GetWaypoints();
    EXPECT_EQ(paths->GetUserName(), L"admin");
    EXPECT_EQ(paths->GetUserId(), User()->GetUserId());
    EXPECT_EQ(paths->GetEnterpriseId(), L"1001");
    const CString serverFolder = CString(L"127.0.0.1 ") + CString(std::to_wstring(s_server->Port()));
    EXPECT_EQ(paths->GetUserDataDir(), paths->GetDataDir() + serverFolder + L"/admin/1001/");

    TavrelKVX_DATA::IDownloadInfo* download = GetDownloadInfoObj();
    EXPECT_EQ(download->GetUserId(), User()->GetUserId());
    EXPECT_EQ(download->GetUserName(), L"admin");
    EXPECT_EQ(download->GetPassword(), std::wstring(Md5Of(L"admin123")));
    EXPECT_EQ(download->GetEnterpriseId(), L"1001");
    EXPECT_EQ(download->GetServerName(), std::wstring(paths->GetServerName()));
    EXPECT_EQ(download->GetOuterIp(), L"127.0.0.1");
    EXPECT_EQ(download->GetInnerNetIp(), std::wstring(User()->GetInnerNetIp()));

    EXPECT_EQ(User()->GetServiceEndpoint(), CString(s_server->BaseUrl()) + L"/");
}

TEST_F(SignInFixture, UserOfTwoEnterprisesChoosesOneWithBlanksAroundTheNameAndADigestGiven)
{
    const std::wstring digest = Md5Of(L"estimator123");
    ASSERT_EQ(Oper()->ValidateUser(L"  estimator ", digest, 1), kLoginSuccess);
    const EnterpriseList enterprises = User()->GetEnterpriseList();
    ASSERT_EQ(enterprises.size(), 2u);
    EXPECT_EQ(enterprises[0].first, L"1001");
    EXPECT_EQ(enterprises[1], EnterpriseRecord(L"1002", L"示范工程咨询有限公司"));

    ASSERT_EQ(Oper()->Login(L"  estimator ", digest, 1, enterprises[1].first), kLoginSuccess);
    // The record keeps the name as given; the request and the path manager have it trimmed.
    EXPECT_EQ(User()->GetUserName(), L"  estimator ");
    EXPECT_EQ(GetWaypoints()->GetUserName(), L"estimator");
    EXPECT_EQ(User()->GetPassword(), digest);
    EXPECT_EQ(User()->GetEnterpriseId(), L"1002");
    EXPECT_EQ(User()->GetRoleName(), L"预算员");
    EXPECT_TRUE(GetWaypoints()->GetUserDataDir().Right(16) == L"/estimator/1002/");

    // 01001001;01001002;01001004;01001005;01003001;01002001
    KVX_PERMISSION::IPermissionInfo* rights = User()->GetPermissionInfo();
    EXPECT_TRUE(rights->HasModuleRight(1));
    EXPECT_TRUE(rights->HasModuleRight(3));
    EXPECT_TRUE(rights->HasModuleRight(7));
    EXPECT_FALSE(rights->HasModuleRight(4));
    EXPECT_FALSE(rights->HasFunctionCode(L"01001003"));
    EXPECT_TRUE(rights->HasFunctionName(L"历史工程"));
    EXPECT_FALSE(rights->HasFunctionName(L"与价相关"));

    // A user without function rights signs in with none.
    ASSERT_EQ(SignIn(L"guest", L"guest123", L"1002"), kLoginSuccess);
    EXPECT_FALSE(User()->GetPermissionInfo()->HasModuleRight(1));
    EXPECT_FALSE(User()->GetPermissionInfo()->HasFunctionCode(L"01001001"));
}

TEST_F(SignInFixture, RefusedSignInsGiveTheirResultAndLeaveTheSessionAlone)
{
    ASSERT_EQ(SignIn(L"张工", L"zhang123", L"1001"), kLoginSuccess);
    const int userId = User()->GetUserId();
    ASSERT_GT(userId, 0);

    struct Case {
        const wchar_t* user;
        const wchar_t* password;
        int result;
    };
    const Case cases[] = {
        {L"admin", L"wrong", kLoginWrongPassword},
        {L"nobody", L"nobody123", kLoginNoSuchUser},
        {L"locked", L"locked123", kLoginNoRight},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Oper()->ValidateUser(c.user, c.password, 0), c.result) << c.user;
        EXPECT_EQ(Oper()->Login(c.user, c.password, 0, L"1001"), c.result) << c.user;
        // Neither the record nor the path manager saw the refused user.
        EXPECT_EQ(User()->GetUserId(), userId) << c.user;
        EXPECT_EQ(User()->GetUserName(), L"张工") << c.user;
        EXPECT_EQ(GetWaypoints()->GetUserName(), L"张工") << c.user;
        EXPECT_EQ(GetWaypoints()->GetUserId(), userId) << c.user;
    }

    // A user who does not belong to the enterprise asked for passes validation but may not sign in
    // to it; the path manager keeps the signed-in user's id and enterprise.
    ASSERT_EQ(Oper()->ValidateUser(L"guest", L"guest123", 0), kLoginSuccess);
    EXPECT_EQ(User()->GetUserId(), 0);
    ASSERT_EQ(User()->GetEnterpriseList().size(), 1u);
    EXPECT_EQ(User()->GetEnterpriseList()[0].first, L"1002");
    EXPECT_EQ(Oper()->Login(L"guest", L"guest123", 0, L"1001"), kLoginNoRight);
    EXPECT_EQ(GetWaypoints()->GetUserId(), userId);
    EXPECT_EQ(GetWaypoints()->GetEnterpriseId(), L"1001");
}

TEST_F(SignInFixture, KeepAliveAndSignOut)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    EXPECT_EQ(Oper()->KeepAlive(), 1);
    EXPECT_EQ(Oper()->NotifyExit(), 1);
    // The server no longer knows the session: the call fails, and the record stays as it was.
    EXPECT_EQ(Oper()->KeepAlive(), 2);
    EXPECT_EQ(User()->GetUserName(), L"admin");

    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    EXPECT_EQ(Oper()->ExitByUserName(L"admin"), 1);
    EXPECT_EQ(Oper()->KeepAlive(), 2);
}

TEST_F(SignInFixture, PasswordChangeKeepsTheNewDigest)
{
    ASSERT_EQ(SignIn(L"estimator", L"estimator123", L"1001"), kLoginSuccess);
    CString error;
    EXPECT_EQ(Oper()->ModifyPassword(Md5Of(L"not-it"), Md5Of(L"estimator456"), error), 0);
    EXPECT_EQ(error, L"INVALPWD");
    EXPECT_EQ(User()->GetPassword(), Md5Of(L"estimator123"));

    EXPECT_NE(Oper()->ModifyPassword(Md5Of(L"estimator123"), Md5Of(L"estimator456"), error), 0);
    EXPECT_EQ(User()->GetPassword(), Md5Of(L"estimator456"));
    EXPECT_EQ(SignIn(L"estimator", L"estimator123", L"1001"), kLoginWrongPassword);
    ASSERT_EQ(SignIn(L"estimator", L"estimator456", L"1001"), kLoginSuccess);
    // Put the demo password back for the other tests.
    EXPECT_NE(Oper()->ModifyPassword(Md5Of(L"estimator456"), Md5Of(L"estimator123"), error), 0);
}

// The web-service core answers these itself; the demo server knows no newer client.
TEST_F(SignInFixture, VersionCheckAndDownloadNoticeReachTheCoresOwnServices)
{
    int flag = 7;
    CString text = L"kept";
    EXPECT_EQ(Oper()->CompareVersion(L"1.0", flag, text), 1);  // before signing in, as the client asks
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(text, L"");
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    EXPECT_EQ(Oper()->NotifyDownload(L"a", L"b", L"c", 1), 1);
}

// The rights add-in answers the free space: the enterprise's 20 GiB less what its versions take,
// with a token for an upload that fits and none for one that does not.
TEST_F(SignInFixture, UsableSpaceComesFromTheRightsService)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    const int64_t kGiB = 1024LL * 1024 * 1024;
    int64_t space = 0;
    CString text;
    ASSERT_EQ(Oper()->GetUsableSpace(1024, space, text), 1);
    EXPECT_GT(space, 19 * kGiB);
    EXPECT_LT(space, 20 * kGiB);
    EXPECT_EQ(text.GetLength(), 32);
    int64_t again = 0;
    ASSERT_EQ(Oper()->GetUsableSpace(25 * kGiB, again, text), 1);
    EXPECT_EQ(again, space);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(SignInFixture, UnreachableServerFailsAtOnce)
{
    PointAt(ClosedLoopbackPort());
    EXPECT_EQ(Oper()->ValidateUser(L"admin", L"admin123", 0), kLoginCallFailed);
    EXPECT_EQ(Oper()->Login(L"admin", L"admin123", 0, L"1001"), kLoginCallFailed);
    EXPECT_EQ(Oper()->KeepAlive(), 2);
    EXPECT_EQ(Oper()->NotifyExit(), 2);
}

// A server that answers late, as one on a busy machine does (its store waiting for the disk, the machine running
// much else), still signs the user in: each call waits the installation's time-outs, which are well over the
// seconds such a server takes.
TEST_F(SignInFixture, AServerThatAnswersLateStillSignsTheUserIn)
{
    TestKit::LoopbackHttpServer relay(s_server->Port());
    relay.SetPace(2100);
    PointAt(relay.Port());
    EXPECT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    EXPECT_EQ(CountRequests(relay, "<ns1:ValidInfo"), 1);
    EXPECT_EQ(CountRequests(relay, "<ns1:login"), 1);
}

TEST_F(SignInFixture, StalledServerEndsTheCallAtTheReceiveTimeOut)
{
    SilentLoopbackServer silent;
    ASSERT_GT(silent.Port(), 0);
    PointAt(silent.Port());
    const CString file = GetWaypoints()->GetUrlSettingFile();
    ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", L"recvtimeout", L"1", file));
    // Neither sign-in nor keep-alive waits longer than the settings' time-outs.
    EXPECT_EQ(Oper()->ValidateUser(L"admin", L"admin123", 0), kLoginCallFailed);
    EXPECT_EQ(Oper()->Login(L"admin", L"admin123", 0, L"1001"), kLoginCallFailed);
    EXPECT_EQ(Oper()->KeepAlive(), 2);
}
