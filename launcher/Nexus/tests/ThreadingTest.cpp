// The cookie guard, the report windows, the background deleter, the proxies' run loop and the
// result objects.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "Nexus/Cas.h"
#include "Nexus/ClientUpdate.h"
#include "Nexus/MsgWnd.h"
#include "Nexus/Results.h"
#include "Nexus/Web.h"
#include "Nexus/WebMgr.h"

using namespace BASECORE;
using namespace BASECORE::WEB;

TEST(CookieStore, GuardAtTheLifetimeThreshold)
{
    struct Case {
        int lifetime;
        int age;
        bool valid;  // before Lock
        bool mutex;
        bool validAfter;
    } cases[] = {
        {1800, 1770, true, false, true}, {1800, 1771, true, true, false}, {30, 1, true, true, false},
        {20, 0, true, true, false},      {1800, 0, false, true, false},
    };
    for (const Case& c : cases) {
        CCookie store(L"h");
        store.SetLifetime(c.lifetime);
        if (c.valid) store.SetValid();
        store.SetLastUse(static_cast<std::int64_t>(std::time(nullptr)) - c.age);
        auto guard = store.Lock();
        EXPECT_EQ(guard->HasMutex(), c.mutex) << c.lifetime << " " << c.age;
        EXPECT_EQ(store.IsValid(), c.validAfter) << c.lifetime << " " << c.age;
        guard->Lock();
        guard->Lock();  // recursive
        guard->Unlock();
        guard->Unlock();
    }
    CCookie store(L"h");
    EXPECT_EQ(store.GetProp("JSESSIONID"), "");
}

TEST(NetWorker, HostsAndStores)
{
    CNetWorker worker;
    // "http://" is dropped (plain HTTP needs no scheme); "https://" stays, so every address made from the host
    // keeps TLS.
    const struct {
        const wchar_t* set;
        const wchar_t* host;
        const wchar_t* url;
    } hosts[] = {{L"http://host:8080", L"host:8080", L"http://host:8080/a/b"},
                 {L"https://host:8443", L"https://host:8443", L"https://host:8443/a/b"}};
    for (const auto& h : hosts) {
        worker.SetServHost(h.set);
        EXPECT_EQ(worker.GetServHost(), h.host);
        EXPECT_EQ(worker.GetUrl(L"a/b"), h.url);
    }
    worker.SetServHost(L"plain:1/x");
    EXPECT_EQ(worker.GetServHost(), L"plain:1/x");
    EXPECT_EQ(worker.GetCookie(L"a"), worker.GetCookie(L"a"));
    EXPECT_NE(worker.GetCookie(L"a"), worker.GetCookie(L"b"));
}

namespace {

struct Recorder : IThreadCB {
    std::vector<int> states;
    ThreadCallbacks* set = nullptr;
    bool removeSelf = false;
    void OnThreadEnd(HWND, int state) override
    {
        states.push_back(state);
        if (removeSelf && set) set->erase(this);
    }
};

}  // namespace

TEST(MessageWindow, ReportsReachLiveWindowsOnly)
{
    PumpMessages(0);  // reports of calls released by earlier tests, delivered to nobody
    auto first = std::make_unique<CMSGWnd>();
    CMSGWnd second;
    EXPECT_NE(first->GetSafeHand(), second.GetSafeHand());
    Recorder a, b, c;
    ThreadCallbacks set{&a, &b, &c};
    a.set = b.set = c.set = &set;
    a.removeSelf = b.removeSelf = true;
    std::thread([&] { EXPECT_TRUE(PostReport(second.GetSafeHand(), 4, &set)); }).join();
    EXPECT_EQ(PumpMessages(1000), 1);
    // Callbacks that removed themselves did not keep the others from their report.
    EXPECT_EQ(a.states, std::vector<int>{4});
    EXPECT_EQ(b.states, std::vector<int>{4});
    EXPECT_EQ(c.states, std::vector<int>{4});

    Recorder late;
    ThreadCallbacks lateSet{&late};
    EXPECT_TRUE(PostReport(first->GetSafeHand(), 4, &lateSet));
    const HWND gone = first->GetSafeHand();
    first.reset();
    EXPECT_EQ(PumpMessages(100), 1);
    EXPECT_TRUE(late.states.empty());
    EXPECT_FALSE(PostReport(gone, 4, &lateSet));
    EXPECT_FALSE(IsLiveWindow(gone));
    // The other window of the thread still gets its reports.
    Recorder still;
    ThreadCallbacks stillSet{&still};
    EXPECT_TRUE(PostReport(second.GetSafeHand(), 4, &stillSet));
    EXPECT_EQ(PumpMessages(1000), 1);
    EXPECT_EQ(still.states, std::vector<int>{4});
}

namespace {

// Registered before the registry exists, so it runs after the registry's destruction at exit.
void MakeAWindowAfterTheRegistry()
{
    try {
        CMSGWnd late;
    } catch (const std::logic_error& e) {
        std::fputs(e.what(), stderr);
        _exit(3);
    }
    _exit(4);
}

}  // namespace

TEST(MessageWindow, RegistryUsedAfterItsDestructionThrows)
{
    // A fresh process, where no window was made before the exit hook was registered.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(MakeAWindowAfterTheRegistry);
            {
                CMSGWnd window;
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "Dead Reference Detected");
}

namespace {

struct Noted {
    Noted(std::vector<int>& log, int id) : log(log), id(id) {}
    ~Noted()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        log.push_back(id);
    }
    std::vector<int>& log;
    int id;
};

class Deleter : public CThreadDataDestroyer {
public:
    void Add(Noted* noted) { Queue(noted); }
};

}  // namespace

TEST(BackgroundDeleter, DrainsInOrderBeforeItsDestructorReturns)
{
    std::vector<int> log;
    {
        Deleter deleter;
        for (int i = 0; i < 5; ++i) deleter.Add(new Noted(log, i));
    }
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4}));
    {
        Deleter idle;
    }
}

namespace {

// A runner whose runs answer from a script: each code in turn (0 success), a 302 going to
// `location`; runs take `runMs`.
class ScriptRunner : public IWebRunner, public IWebRedirect, public IWebCAS {
public:
    ScriptRunner(std::wstring name, bool async) : m_name(std::move(name)), m_async(async) {}
    ~ScriptRunner() override { ++*destroyed; }
    void SetServName(const std::wstring&) override {}
    std::wstring GetServName() override { return {}; }
    std::wstring GetName() override { return m_name; }
    void SetServHost(const std::wstring& h) override { host = h; }
    std::wstring GetServHost() override { return host; }
    void SetEndPort(const std::wstring&) override {}
    IInput* GetInput() override { return nullptr; }
    IOutput* GetOutput() override { return nullptr; }
    bool Run() override
    {
        ++*started;
        std::this_thread::sleep_for(std::chrono::milliseconds(runMs));
        const int code = codes.empty() ? 0 : codes[std::min(runs->size(), codes.size() - 1)];
        runs->push_back(m_name + L" " + std::wstring(redirect.begin(), redirect.end()));
        redirect.clear();
        m_error.code = code;
        if (code == 302) m_error.location = location;
        return code == 0;
    }
    void GetErrorInfo(StServError& e) override { e = m_error; }
    bool IsAsync() override { return m_async; }
    IWebRunner* Clone() override
    {
        if (!m_async) return nullptr;
        auto* copy = new ScriptRunner(m_name, m_async);
        copy->codes = codes;
        copy->location = location;
        copy->runMs = runMs;
        copy->runs = runs;
        copy->destroyed = destroyed;
        copy->started = started;
        return copy;
    }
    void SetConnectTimeout(int) override {}
    void SetSendTimeout(int) override {}
    void SetRecvTimeout(int) override {}
    void SetNetWorker(INetWorker*) override {}
    INetWorker* GetNetWorker() override { return nullptr; }
    void SetRedirectUrl(const std::string& url) override { redirect = url; }
    void SetCASInput(const StCASInput& input) override { redirect = "cas:" + input.followUpUrl; }

    std::vector<int> codes;
    std::string location;
    std::string redirect;
    std::wstring host;
    int runMs = 0;
    std::shared_ptr<std::vector<std::wstring>> runs = std::make_shared<std::vector<std::wstring>>();
    std::shared_ptr<std::atomic<int>> destroyed = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> started = std::make_shared<std::atomic<int>>(0);

private:
    std::wstring m_name;
    bool m_async;
    StServError m_error;
};

struct Observer : IWSObserver {
    int notified = 0;
    void NotifyWSEvent(IWebServ*) override { ++notified; }
};

struct Proxies {
    CWebMgr manager;
    ScriptRunner* call = new ScriptRunner(L"call", true);
    ScriptRunner* sso = new ScriptRunner(L"WS_CAS", false);
    std::shared_ptr<std::vector<std::wstring>> runs = call->runs;
    std::shared_ptr<std::atomic<int>> destroyed = call->destroyed;
    Proxies()
    {
        sso->host = L"sso:1";
        sso->runs = runs;
        std::list<IWebRunner*> runners{sso, call};
        manager.RegisterServices(runners);
    }
};

}  // namespace

TEST(ServiceProxy, LateObserverIsNotifiedAndWaitNotifiesNobody)
{
    Proxies p;
    p.call->runMs = 50;
    auto service = p.manager.GetWebServObj(L"call");
    ASSERT_TRUE(service);
    EXPECT_TRUE(service->Run());
    Observer late;
    service->Attach(&late, 5);
    EXPECT_EQ(PumpMessages(5000), 1);
    EXPECT_EQ(late.notified, 1);

    auto waited = p.manager.GetWebServObj(L"call");
    Observer before;
    waited->Attach(&before, 5);
    waited->Run();
    waited->Wait();
    EXPECT_EQ(PumpMessages(200), 0);  // no report is posted for a waited-for call
    EXPECT_EQ(before.notified, 0);
}

TEST(ServiceProxy, RedirectsFollowUpToTheirLimit)
{
    struct Case {
        const char* name;
        std::string location;
        std::vector<std::wstring> runs;
    } cases[] = {
        {"elsewhere",
         "http://other/x",
         {L"call ", L"call http://other/x", L"call http://other/x", L"call http://other/x"}},
        {"to the sign-on", "http://sso:1/login?service=x", {L"call ", L"WS_CAS cas:http://sso:1/login?service=x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Proxies p;
        p.call->codes = {302};
        p.call->location = c.location;
        p.sso->codes = {0};
        auto service = p.manager.GetWebServObj(L"call");
        service->Run();
        service->Wait();
        EXPECT_EQ(*p.runs, c.runs);
        StServError error;
        service->GetErrorInfo(error);
        EXPECT_EQ(error.code, 302);
    }
}

TEST(ServiceProxy, SignOnServiceIsSharedAndWaitedFor)
{
    Proxies p;
    auto a = p.manager.GetWebServObj(L"WS_CAS");
    auto b = p.manager.GetWebServObj(L"WS_CAS");
    EXPECT_FALSE(a->IsAsync());
    a->Run();  // returns when the run has ended
    EXPECT_EQ(p.runs->size(), 1u);
    EXPECT_FALSE(p.manager.GetWebServObj(L"nothing"));
}

TEST(ServiceProxy, ReleaseDuringACallReturnsAtOnce)
{
    Proxies p;
    p.call->runMs = 400;
    auto service = p.manager.GetWebServObj(L"call");
    service->Run();
    for (int i = 0; i < 100 && *p.call->started == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    service.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    // The clone goes with its holder, on the deleter's thread, once the call has ended.
    for (int i = 0; i < 100 && *p.destroyed == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(*p.destroyed, 1);
    EXPECT_EQ(p.runs->size(), 1u);
}

TEST(ServiceProxy, AnInterruptedCallNotifiesNobody)
{
    // Only a finished worker (state 4) reaches the observers; not started (0), running (2) and
    // interrupted (3) do not.
    {
        Proxies p;
        auto service = p.manager.GetWebServObj(L"call");
        auto* callback = dynamic_cast<IThreadCB*>(service.get());
        ASSERT_TRUE(callback);
        Observer observer;
        service->Attach(&observer, 5);
        for (const int state : {0, 2, 3}) callback->OnThreadEnd(0, state);
        EXPECT_EQ(observer.notified, 0);
        callback->OnThreadEnd(0, 4);
        EXPECT_EQ(observer.notified, 1);
    }
    // Released during the first run of a redirect chain: the worker stops at the next interruption
    // point, before any follow-up, and its report reaches nobody.
    Proxies p;
    p.call->runMs = 200;
    p.call->codes = {302};
    p.call->location = "http://other/x";
    auto service = p.manager.GetWebServObj(L"call");
    Observer observer;
    service->Attach(&observer, 5);
    service->Run();
    for (int i = 0; i < 100 && *p.call->started == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    service.reset();
    for (int i = 0; i < 100 && *p.destroyed == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(*p.destroyed, 1);
    EXPECT_EQ(*p.runs, std::vector<std::wstring>{L"call "});
    PumpMessages(200);
    EXPECT_EQ(observer.notified, 0);
}

TEST(ServiceProxy, AProxyOutlivingTheReleaseIsSafe)
{
    Proxies p;
    auto service = p.manager.GetWebServObj(L"call");
    service->Run();
    p.manager.ReleaseObject();
    service->Wait();
    service.reset();
    EXPECT_FALSE(p.manager.GetWebServObj(L"call"));
}

namespace {
struct Query : KVXAPP::SASS::IQvwsSasQuery {
    int calls = 0;
    bool empty = false;
    void OnGetServUrl(void*, KVXAPP::SASS::ServerUrlsResult& result) override
    {
        ++calls;
        empty = !result;
    }
};
}  // namespace

TEST(Results, ListsAndAdapters)
{
    using Urls = KVXAPP::CKVXUserDataArray<WEBSERVICES::StServerURL>;
    Urls none({});
    none.First();
    EXPECT_EQ(none.Size(), 0);
    EXPECT_TRUE(none.IsDone());
    EXPECT_FALSE(none.CurrentItem());
    Urls two({std::make_shared<WEBSERVICES::StServerURL>(), std::make_shared<WEBSERVICES::StServerURL>()});
    int seen = 0;
    for (two.First(); !two.IsDone(); two.Next()) seen += two.CurrentItem() ? 1 : 0;
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(two.CurrentItem());

    KVXAPP::CKVXBaseData<bool> flag(true);
    EXPECT_FALSE(flag.SetError(0));
    EXPECT_FALSE(flag.IsError());
    EXPECT_TRUE(flag.SetError(7));
    EXPECT_TRUE(flag.IsError());

    Query query;
    CServiceBind<void, KVXAPP::SASS::IQvwsSasQuery, void*, KVXAPP::SASS::ServerUrlsResult> bind(
        &query, &KVXAPP::SASS::IQvwsSasQuery::OnGetServUrl);
    std::shared_ptr<IServiceObject> wrong = std::make_shared<KVXAPP::CKVXBaseData<bool>>(true);
    bind.Invoke(nullptr, wrong);
    EXPECT_EQ(query.calls, 1);
    EXPECT_TRUE(query.empty);
    boost::any null(static_cast<KVXAPP::SASS::IQvwsSasQuery*>(nullptr));
    boost::any other(42);
    EXPECT_TRUE(bind.IsNullObserver(null));
    EXPECT_TRUE(bind.IsNullObserver(other));
    bind.ResetObserver(other);  // unchanged
    bind.Invoke(nullptr, wrong);
    EXPECT_EQ(query.calls, 2);
    bind.ResetObserver(null);
    bind.Invoke(nullptr, wrong);
    EXPECT_EQ(query.calls, 2);
}
