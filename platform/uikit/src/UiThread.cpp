#include "uikit/UiThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "UiState.h"

namespace uikit {
namespace {

std::mutex g_queueLock;
std::deque<std::function<void()>> g_queue;
std::recursive_mutex g_noUiLock;  // without a UI, calls run one at a time

}  // namespace

UiState& State()
{
    static UiState state;
    return state;
}

bool HasUi()
{
    return State().hasUi.load();
}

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

}  // namespace uikit
