#include "uikit/UiThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <map>
#include <memory>

#include "UiState.h"

namespace uikit {
namespace {

std::mutex g_queueLock;
std::deque<std::function<void()>> g_queue;
std::recursive_mutex g_noUiLock;  // without a UI, calls run one at a time

}  // namespace

// The kit's registries are leaked on purpose: windows owned by static objects of other libraries may go
// after the kit's statics, in any order of static destruction.
UiState& State()
{
    static auto* state = new UiState();
    return *state;
}

bool HasUi() { return State().hasUi.load(); }

bool IsUiThread()
{
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.uiThreadSet) {
        s.uiThread = std::this_thread::get_id();
        s.uiThreadSet = true;
    }
    return s.uiThread == std::this_thread::get_id();
}

void RunOnUiThread(const std::function<void()>& fn)
{
    if (!HasUi()) {
        std::lock_guard<std::recursive_mutex> guard(g_noUiLock);
        fn();
        return;
    }
    if (IsUiThread()) {
        fn();
        return;
    }
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
    wxTheApp->CallAfter([&] {
        try {
            fn();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard<std::mutex> guard(m);
        done = true;
        cv.notify_one();
    });
    wxWakeUpIdle();
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return done; });
    if (error) std::rethrow_exception(error);
}

void PostToUiThread(std::function<void()> fn)
{
    if (HasUi() && wxTheApp) {
        wxTheApp->CallAfter(std::move(fn));
        wxWakeUpIdle();
        return;
    }
    std::lock_guard<std::mutex> guard(g_queueLock);
    g_queue.push_back(std::move(fn));
}

int RunPendingUiTasks()
{
    int ran = 0;
    if (HasUi() && wxTheApp) {
        for (int round = 0; round < 50; ++round) {
            wxTheApp->ProcessPendingEvents();
            // Bus messages come through the main loop's watch, which only a loop turn runs.
            RunPendingBusMessages();
            if (!wxTheApp->HasPendingEvents()) break;
        }
    }
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> guard(g_queueLock);
            if (g_queue.empty()) break;
            fn = std::move(g_queue.front());
            g_queue.pop_front();
        }
        fn();
        ++ran;
    }
    return ran;
}

namespace {

struct UiTimer {
    unsigned interval = 0;
    std::function<void(unsigned)> onTick;
    std::unique_ptr<wxTimer> wx;
};

std::map<unsigned, std::shared_ptr<UiTimer>>& UiTimers()
{
    static auto* timers = new std::map<unsigned, std::shared_ptr<UiTimer>>();  // outlives every window
    return *timers;
}
unsigned g_lastTimerId = 0;

}  // namespace

unsigned StartUiTimer(unsigned intervalMs, std::function<void(unsigned id)> onTick)
{
    const unsigned id = ++g_lastTimerId;
    auto timer = std::make_shared<UiTimer>();
    timer->interval = intervalMs;
    timer->onTick = std::move(onTick);
    if (HasUi()) {
        timer->wx = std::make_unique<wxTimer>();
        timer->wx->Bind(wxEVT_TIMER, [id](wxTimerEvent&) { FireUiTimer(id); });
        timer->wx->Start(static_cast<int>(intervalMs));
    }
    UiTimers()[id] = std::move(timer);
    return id;
}

void StopUiTimer(unsigned id)
{
    auto it = UiTimers().find(id);
    if (it == UiTimers().end()) return;
    if (it->second->wx) {
        it->second->wx->Stop();
        // A tick may stop its own timer: its wx timer goes after the event that runs the tick.
        PostToUiThread([done = it->second] { (void)done; });
    }
    UiTimers().erase(it);
}

bool IsUiTimerRunning(unsigned id) { return UiTimers().count(id) != 0; }

unsigned GetUiTimerInterval(unsigned id)
{
    auto it = UiTimers().find(id);
    return it == UiTimers().end() ? 0 : it->second->interval;
}

bool FireUiTimer(unsigned id)
{
    auto it = UiTimers().find(id);
    if (it == UiTimers().end()) return false;
    // The tick may stop its own timer: the timer stays alive until the tick returns.
    std::shared_ptr<UiTimer> timer = it->second;
    timer->onTick(id);
    return true;
}

}  // namespace uikit
