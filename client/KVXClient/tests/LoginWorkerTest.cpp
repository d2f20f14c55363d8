#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "KVXClient/DlgChCompany.h"
#include "KVXClient/LoginWorker.h"
#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/Reservoir.h"
#include "SignInServer.h"
#include "TestKit/LoopbackHttp.h"
#include "uikit/Prompter.h"

TEST(ServiceEndpoint, TypedAddressesAreNormalised)
{
    struct Case {
        const wchar_t* typed;
        const wchar_t* server;
        const wchar_t* endpoint;
    };
    const Case cases[] = {
        {L"HTTP://host:8080/", L"host:8080", L"http://host:8080/"},
        {L"  host:8080/ ", L"host:8080", L"http://host:8080/"},
        {L"http:\\\\host:8080\\", L"host:8080", L"http://host:8080/"},
        {L"host:8080//", L"host:8080", L"http://host:8080/"},
        {L"host/http://x", L"host/x", L"http://host/x/"},
        // Typed with https, the address keeps its scheme.
        {L"https://host", L"host", L"https://host/"},
        {L"HTTPS://host:8443/", L"host:8443", L"https://host:8443/"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KVXClient::NormaliseServerAddress(c.typed), c.server) << CString(c.typed);
        EXPECT_EQ(KVXClient::ServiceEndpointFor(c.typed), c.endpoint) << CString(c.typed);
    }
}

namespace {

// The data layer's sign-in, with a second step held back until the test lets it go (unless `hold`
// is off), the initial data's answer set by the test and the sign-outs counted.
class HeldLogin : public ILoginDataOper {
public:
    explicit HeldLogin(ILoginDataOper* real, bool hold = true) : m_real(real), m_released(!hold) {}
    int initialData = 1;
    int exits = 0;
    int firstStep = 1;  // the first step's answer without a real data layer
    void Release()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    bool WaitUntilDone()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::seconds(30), [&] { return m_done; });
    }
    int ValidateUser(const std::wstring& u, const std::wstring& p, int d) override
    {
        return m_real ? m_real->ValidateUser(u, p, d) : firstStep;
    }
    int Login(const std::wstring&, const std::wstring&, int, const std::wstring&) override
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return m_released; });
        return 1;
    }
    // The held attempt's last call.
    int LoadInitialData() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_done = true;
        m_changed.notify_all();
        return initialData;
    }
    int NotifyExit() override
    {
        ++exits;
        return 1;
    }
    int ExitByUserName(const CString&) override { return 0; }
    int ModifyPassword(const CString&, const CString&, CString&) override { return 0; }
    int KeepAlive() override { return 0; }
    int GetUserId() override { return 0; }
    std::wstring GetUserName() override { return L""; }
    std::wstring GetRoleName() override { return L""; }
    int GetSessionTimeout() override { return 0; }
    int NotifyDownload(const CString&, const CString&, const CString&, int) override { return 0; }
    int CompareVersion(const CString&, int&, CString&) override { return 0; }
    CString GetEnterpriseId() override { return L""; }
    int GetUsableSpace(int64_t, int64_t&, CString&) override { return 0; }

private:
    ILoginDataOper* m_real;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_released = false;
    bool m_done = false;
};

}  // namespace

class LoginWorkerTest : public SignInServerTest {
protected:
    int SignIn(const wchar_t* user, const wchar_t* password)
    {
        return GetLoginWorker()->Login(user, std::wstring(Md5Of(password)), std::wstring(Address()), 1);
    }
    static CString UrlSetting(const wchar_t* section, const wchar_t* key)
    {
        return os::GetPrivateProfileString(section, key, L"", GetWaypoints()->GetUrlSettingFile());
    }
};

TEST_F(LoginWorkerTest, FailuresOfTheFirstStepComeBackAsTheDataLayerGivesThem)
{
    struct Case {
        const wchar_t* user;
        const wchar_t* password;
        int result;
    };
    const Case cases[] = {
        {L"admin", L"wrong", 8},
        {L"nobody", L"nobody123", 7},
        {L"locked", L"locked123", 5},
        {L"loner", L"loner123", kLoginNoEnterprise},
    };
    uikit::ScriptedPrompter script;
    for (const Case& c : cases) EXPECT_EQ(SignIn(c.user, c.password), c.result) << CString(c.user);
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(UrlSetting(L"wsurl", L"endpoint"), L"http://" + Address() + L"/");
    EXPECT_EQ(GetWaypoints()->GetServerName(), Address());
    EXPECT_TRUE(UrlSetting(L"download", L"endpoint").IsEmpty());
}

TEST_F(LoginWorkerTest, AServerThatIsDownGivesTwo)
{
    const int closed = TestKit::ClosedLoopbackPort();
    const CString down = CString(L"127.0.0.1:") + CString(std::to_wstring(closed));
    PointAt(closed);
    EXPECT_EQ(GetLoginWorker()->Login(L"admin", std::wstring(Md5Of(L"admin123")), std::wstring(down), 1), 2);
}

TEST_F(LoginWorkerTest, UserOfOneEnterpriseSignsInWithoutAChoiceAndGetsTheDownloadAddresses)
{
    uikit::ScriptedPrompter script;
    ASSERT_EQ(SignIn(L"admin", L"admin123"), 1);
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(GetLoginOperatorObj()->GetEnterpriseId(), L"1001");
    std::wstring management;
    GetServUrlInterface()->GetManagementUrl(&management);
    EXPECT_EQ(UrlSetting(L"download", L"endpoint"), management + L"/fileDownload/pro");
    EXPECT_EQ(UrlSetting(L"download", L"endpoint3d"), management + L"/fileDownload/3d");
    EXPECT_EQ(UrlSetting(L"download", L"endpointsl3d"), management + L"/fileDownload/3dcockpit");
    GetLoginOperatorObj()->NotifyExit();
}

TEST_F(LoginWorkerTest, InitialDataOfAnOrganisationWithoutDepartmentsGives25)
{
    EXPECT_EQ(SignIn(L"newcomer", L"newcomer123"), kLoginNoOrganisation);
    // Signed out again: the session is gone.
    EXPECT_NE(GetLoginOperatorObj()->KeepAlive(), 1);
}

// The initial data of a signed-in user: none of the organisation's departments gives 25, a failed load
// 3, each signing out again; a load that succeeds keeps the session.
TEST_F(LoginWorkerTest, AnInitialDataLoadThatFailsSignsOutWithItsResult)
{
    const struct {
        int loaded;
        int result;
        int exits;
    } cases[] = {{101, kLoginNoOrganisation, 1}, {0, kLoginInitialDataFailed, 1}, {1, kLoginSuccess, 0}};
    for (const auto& c : cases) {
        HeldLogin login(GetLoginOperatorObj(), false);
        login.initialData = c.loaded;
        CLoginWorker worker(&login);
        EXPECT_EQ(worker.Login(L"admin", std::wstring(Md5Of(L"admin123")), std::wstring(Address()), 1), c.result)
            << c.loaded;
        EXPECT_EQ(login.exits, c.exits) << c.loaded;
    }
    GetLoginOperatorObj()->NotifyExit();
}

// No server address typed: "urlsetting.ini" keeps what it held.
TEST_F(LoginWorkerTest, AnEmptyAddressLeavesTheUrlSettingsAlone)
{
    GetWaypointsInit()->SetServerName(L"");
    const CString file = GetWaypoints()->GetUrlSettingFile();
    ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", L"endpoint", L"http://kept.example/", file));
    HeldLogin login(nullptr, false);
    login.firstStep = 7;
    CLoginWorker worker(&login);
    EXPECT_EQ(worker.Login(L"admin", std::wstring(Md5Of(L"admin123")), L"", 1), 7);
    EXPECT_EQ(os::GetPrivateProfileString(L"wsurl", L"endpoint", L"", file), L"http://kept.example/");
    os::DeleteFile(file);
}

// Without a management address from the server the download addresses are still written, as the
// bare paths.
TEST_F(LoginWorkerTest, WithoutAManagementAddressTheDownloadEndpointsAreTheBarePaths)
{
    KVXClient::WriteDownloadEndpointsUnder(L"");
    EXPECT_EQ(UrlSetting(L"download", L"endpoint"), L"/fileDownload/pro");
    EXPECT_EQ(UrlSetting(L"download", L"endpoint3d"), L"/fileDownload/3d");
    EXPECT_EQ(UrlSetting(L"download", L"endpointsl3d"), L"/fileDownload/3dcockpit");
}

TEST_F(LoginWorkerTest, UserOfTwoEnterprisesChoosesOneAndTheChoiceIsRemembered)
{
    uikit::ScriptedPrompter script;
    script.ExpectDialog([](uikit::Dialog& dialog) {
        auto& choice = static_cast<CDlgChCompany&>(dialog);
        EXPECT_EQ(choice.Combo()->GetCount(), 2);
        EXPECT_EQ(choice.Combo()->GetLBText(0), L"演示建设集团有限公司");
        EXPECT_EQ(choice.Combo()->GetLBText(1), L"示范工程咨询有限公司");
        EXPECT_EQ(choice.Combo()->GetCurSel(), 0);
        choice.Combo()->Choose(1);
        dialog.OnCommand(uikit::IDOK);
        return uikit::IDOK;
    });
    EXPECT_EQ(SignIn(L"estimator", L"estimator123"), 1);
    EXPECT_EQ(GetLoginOperatorObj()->GetEnterpriseId(), L"1002");
    EXPECT_TRUE(GetWaypoints()->GetUserDataDir().Right(15) == L"estimator/1002/") << GetWaypoints()->GetUserDataDir();
    EXPECT_EQ(os::GetPrivateProfileString(L"company", L"name", L"", GetWaypoints()->GetLoginSettingFile()),
              L"示范工程咨询有限公司");
    GetLoginOperatorObj()->NotifyExit();

    // The next time the remembered enterprise comes preselected; the first one signs in.
    script.ExpectDialog([](uikit::Dialog& dialog) {
        auto& choice = static_cast<CDlgChCompany&>(dialog);
        EXPECT_EQ(choice.Combo()->GetCurSel(), 1);
        choice.Combo()->Choose(0);
        dialog.OnCommand(uikit::IDOK);
        return uikit::IDOK;
    });
    EXPECT_EQ(SignIn(L"estimator", L"estimator123"), 1);
    EXPECT_EQ(GetLoginOperatorObj()->GetEnterpriseId(), L"1001");
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(FailuresOf(script), "");
    GetLoginOperatorObj()->NotifyExit();
}

TEST_F(LoginWorkerTest, AChoiceCancelledOrNamingNoEnterpriseGives19)
{
    uikit::ScriptedPrompter script;
    script.ExpectDialog([](uikit::Dialog&) { return uikit::IDCANCEL; });
    EXPECT_EQ(SignIn(L"estimator", L"estimator123"), kLoginEnterpriseNotChosen);
    script.ExpectDialog([](uikit::Dialog& dialog) {
        static_cast<CDlgChCompany&>(dialog).Combo()->SetWindowText(L"不存在的企业");
        dialog.OnCommand(uikit::IDOK);
        return uikit::IDOK;
    });
    EXPECT_EQ(SignIn(L"estimator", L"estimator123"), kLoginEnterpriseNotChosen);
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(FailuresOf(script), "");
}

TEST_F(LoginWorkerTest, ASecondStepThatStallsIsAbandonedAndItsLateAnswerChangesNothing)
{
    HeldLogin held(GetLoginOperatorObj());
    CLoginWorker worker(&held);
    worker.SetWatchdogPeriod(std::chrono::milliseconds(300));
    EXPECT_EQ(worker.Login(L"admin", std::wstring(Md5Of(L"admin123")), std::wstring(Address()), 1), kLoginTimedOut);
    held.Release();
    ASSERT_TRUE(held.WaitUntilDone());
    // The late success of the first attempt does not reach the next one.
    EXPECT_EQ(worker.Login(L"admin", std::wstring(Md5Of(L"wrong")), std::wstring(Address()), 1), 8);
}

// The second step held at the server past the watchdog: 21; the next attempt reaches the server only
// once the abandoned call has its answer, so the two never use the data layer's sign-in at once, and
// the user signed in afterwards is the next attempt's.
TEST_F(LoginWorkerTest, AnAbandonedSecondStepEndsBeforeTheNextAttemptStarts)
{
    TestKit::LoopbackHttpServer relay(s_server->Port());
    const std::wstring relayed = L"127.0.0.1:" + std::to_wstring(relay.Port());
    CLoginWorker worker;
    worker.SetWatchdogPeriod(std::chrono::milliseconds(300));
    relay.HoldFor("<ns1:login>");
    EXPECT_EQ(worker.Login(L"admin", std::wstring(Md5Of(L"admin123")), relayed, 1), kLoginTimedOut);
    ASSERT_TRUE(relay.WaitHeld());
    const size_t before = relay.RequestCount();
    worker.SetWatchdogPeriod(std::chrono::seconds(40));
    int second = -1;
    std::thread next([&] { second = worker.Login(L"editor", std::wstring(Md5Of(L"editor123")), relayed, 1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(relay.RequestCount(), before);
    relay.Release();
    next.join();
    EXPECT_EQ(second, kLoginSuccess);
    EXPECT_EQ(GetCurUserInfoMngInterface()->GetUserName(), L"editor");
    GetLoginOperatorObj()->NotifyExit();
}

// A new attempt's address (the sign-in dialog's click after "登录超时", another server typed) while the
// abandoned second step still waits for its server: the step's late calls go on to the server it
// started with, and the new address is the path manager's and "urlsetting.ini"'s once the step ended.
TEST_F(LoginWorkerTest, AnAbandonedSecondStepKeepsItsServerWhileTheNextAttemptsAddressWaits)
{
    TestKit::LoopbackHttpServer first(s_server->Port());
    TestKit::LoopbackHttpServer next(s_server->Port());
    const std::wstring firstAddress = L"127.0.0.1:" + std::to_wstring(first.Port());
    const CString nextAddress = CString(L"127.0.0.1:") + CString(std::to_wstring(next.Port()));
    CLoginWorker worker;
    worker.SetWatchdogPeriod(std::chrono::milliseconds(300));
    first.HoldFor("<ns1:login>");
    EXPECT_EQ(worker.Login(L"admin", std::wstring(Md5Of(L"admin123")), firstAddress, 1), kLoginTimedOut);
    ASSERT_TRUE(first.WaitHeld());
    const size_t held = first.RequestCount();

    worker.UseServer(nextAddress, true);
    EXPECT_EQ(UrlSetting(L"wsurl", L"endpoint"), L"http://" + CString(firstAddress) + L"/");
    EXPECT_EQ(GetWaypoints()->GetServerName(), CString(firstAddress));
    // The step signs in and loads the initial data, all at its own server.
    first.Release();
    worker.WaitForAbandonedStep();
    EXPECT_GT(first.RequestCount(), held);
    EXPECT_EQ(next.RequestCount(), 0u);
    EXPECT_EQ(UrlSetting(L"wsurl", L"endpoint"), L"http://" + nextAddress + L"/");
    EXPECT_EQ(GetWaypoints()->GetServerName(), nextAddress);
    // With no step left the address is written at once.
    worker.UseServer(CString(firstAddress), true);
    EXPECT_EQ(UrlSetting(L"wsurl", L"endpoint"), L"http://" + CString(firstAddress) + L"/");
    GetLoginOperatorObj()->NotifyExit();
}
