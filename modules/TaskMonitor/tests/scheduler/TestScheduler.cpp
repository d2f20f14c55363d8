/*
 * Provides a scheduler for tests: one global frame writes down the calls it receives as text, and
 * exported functions let a test read them, refuse or block an open, and send reports to the
 * observer. Tests and the program may call in from different threads, so the shared state is kept
 * under one mutex. Observer callbacks run on threads of their own, which do not hold it.
 */
#include "TestScheduler.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include "os/TextCodec.h"

namespace {

// Guards the state below and the frame's observer.
std::mutex g_lock;
std::condition_variable g_unblocked;
std::vector<std::string> g_calls;
std::set<int> g_refused;
bool g_block = false;
bool g_waiting = false;
std::vector<std::thread> g_reporters;

std::string Narrow(const CString& text) { return os::text::ToUtf8(text); }

class CTestFrame : public IKVXSchedulerFrame {
public:
    bool StartService() override
    {
        Record("StartService");
        return true;
    }
    bool OpenProject(const StOpenProject& p) override
    {
        std::unique_lock<std::mutex> hold(g_lock);
        // Written down before the wait, so a test can see the call while it is still blocked.
        // Record cannot be used here: it would lock g_lock a second time.
        g_calls.push_back("Open " + std::to_string(p.nAgentId) + " " + Narrow(p.strProjKey) + " " +
                          std::to_string(p.nDiscipline) + " " + Narrow(p.strPackPath) + " " + Narrow(p.strServer1) +
                          " " + Narrow(p.strServer2) + " " + Narrow(p.strServer3) + " " + Narrow(p.strServer4));
        g_waiting = g_block;
        // The wait gives up g_lock, so the other functions stay usable meanwhile, and it returns
        // at once when nothing is blocked. Refusals are looked up afterwards, so one added during
        // the block counts.
        g_unblocked.wait(hold, [] { return !g_block; });
        g_waiting = false;
        if (g_refused.count(p.nAgentId)) return false;
        if (const char* refuse = std::getenv(kTestSchedulerRefuseVariable)) {
            // With the variable set to 12, agent 12 is refused. Text that is not a number gives 0.
            if (std::atoi(refuse) == p.nAgentId) return false;
            // The process test's project starts at once, as a worker takes it.
            IProcessInfoOb* observer = m_observer;
            const int ppid = p.nAgentId;
            const CString md5 = p.strProjKey;
            // The values are copied because p is a reference that may be gone once OpenProject
            // returns.
            std::thread([observer, ppid, md5] {
                if (!observer) return;
                observer->OnTaskState(ppid, md5);
                observer->OnProcessLog(ppid, md5, L"预处理开始");
            }).detach();
        }
        return true;
    }
    bool PauseProject(int agentId, const CString& projKey) override
    {
        Record("Pause " + std::to_string(agentId) + " " + Narrow(projKey));
        return true;
    }
    bool NotifyProjectUploaded(int agentId, const CString& projKey) override
    {
        Record("Uploaded " + std::to_string(agentId) + " " + Narrow(projKey));
        return true;
    }
    bool Exit() override
    {
        Record("Exit");
        return true;
    }
    void SetObserver(IProcessInfoOb* observer) override
    {
        // Record takes and releases g_lock itself, so it has to come before the lock below; the
        // other way round would deadlock.
        Record(observer ? "Observer set" : "Observer null");
        std::lock_guard<std::mutex> hold(g_lock);
        m_observer = observer;
    }
    IProcessInfoOb* Observer()
    {
        std::lock_guard<std::mutex> hold(g_lock);
        return m_observer;
    }

private:
    static void Record(const std::string& call)
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_calls.push_back(call);
    }
    IProcessInfoOb* m_observer = nullptr;
};

CTestFrame g_frame;

}  // namespace

#define TEST_SCHEDULER_EXPORT extern "C" __attribute__((visibility("default")))

TEST_SCHEDULER_EXPORT IKVXSchedulerFrame* GetKVXSchedulerFrame() { return &g_frame; }

TEST_SCHEDULER_EXPORT std::vector<std::string> TestSchedulerCalls()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_calls;
}

// The block, the observer and the reporter threads are left as they are.
TEST_SCHEDULER_EXPORT void TestSchedulerReset()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_calls.clear();
    g_refused.clear();
}

TEST_SCHEDULER_EXPORT void TestSchedulerRefuse(int ppid)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_refused.insert(ppid);
}

TEST_SCHEDULER_EXPORT void TestSchedulerBlock(bool block)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_block = block;
    // A waiter checks g_block again when woken, so with block true it goes on waiting.
    g_unblocked.notify_all();
}

TEST_SCHEDULER_EXPORT bool TestSchedulerBlocked()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_waiting;
}

TEST_SCHEDULER_EXPORT void TestSchedulerReport(char kind, int ppid, const std::wstring& md5, int state,
                                               const std::wstring& text)
{
    // Fetched before the lock is taken, because Observer locks g_lock too.
    IProcessInfoOb* observer = g_frame.Observer();
    std::lock_guard<std::mutex> hold(g_lock);
    // state is used for kind i, text for l and i; another kind reports nothing.
    g_reporters.emplace_back([=] {
        if (!observer) return;
        if (kind == 't') observer->OnTaskState(ppid, CString(md5));
        if (kind == 'l') observer->OnProcessLog(ppid, CString(md5), CString(text));
        if (kind == 'i') {
            StProcessInfo info;
            info.nCode = state;
            info.nAgentId = ppid;
            info.strProjKey = CString(md5);
            info.strText = CString(text);
            observer->OnProcessInfo(info);
        }
    });
}

TEST_SCHEDULER_EXPORT void TestSchedulerJoin()
{
    std::vector<std::thread> reporters;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        // Swapped out under the lock but joined outside it, so a callback that calls the frame can
        // still take g_lock and finish.
        reporters.swap(g_reporters);
    }
    for (std::thread& t : reporters) t.join();
}
