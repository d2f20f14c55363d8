/*
 * Keeps one process-wide pointer to a window and sends WM_COPYDATA to it from whichever thread the
 * caller is on. On the UI thread the send is direct; from another thread it is posted there, and
 * the caller waits up to its timeout for the answer.
 */
#include "uikit/MainWindow.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "uikit/UiThread.h"
#include "uikit/Window.h"

namespace uikit {
namespace {

Window* g_mainWindow = nullptr;

// One send: the bytes live with the task, so a caller that gave up leaves nothing dangling.
struct PendingSend {
    std::mutex lock;
    std::condition_variable done;
    std::optional<intptr_t> answer;
    bool finished = false;
    uintptr_t dwData = 0;
    std::vector<char> bytes;
};

intptr_t Deliver(PendingSend& send)
{
    Window* window = g_mainWindow;
    if (!window) return 0;
    os::COPYDATASTRUCT data;
    data.dwData = send.dwData;
    data.cbData = static_cast<unsigned long>(send.bytes.size());
    data.lpData = send.bytes.empty() ? nullptr : send.bytes.data();
    return window->SendMessage(os::WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&data));
}

}  // namespace

void SetMainWindow(Window* window) { g_mainWindow = window; }

Window* GetMainWindow() { return g_mainWindow; }

std::optional<intptr_t> SendCopyDataToMainWindow(const os::COPYDATASTRUCT& data, unsigned timeoutMs)
{
    auto send = std::make_shared<PendingSend>();
    send->dwData = data.dwData;
    const char* from = static_cast<const char*>(data.lpData);
    if (from) send->bytes.assign(from, from + data.cbData);
    if (IsUiThread()) {
        if (!g_mainWindow) return std::nullopt;
        return Deliver(*send);
    }
    PostToUiThread([send] {
        const bool there = g_mainWindow != nullptr;
        const intptr_t answer = Deliver(*send);
        // Taken only after the delivery, so a slow handler can't hold the waiting caller past its
        // timeout.
        std::lock_guard<std::mutex> hold(send->lock);
        if (there) send->answer = answer;
        send->finished = true;
        send->done.notify_all();
    });
    std::unique_lock<std::mutex> hold(send->lock);
    // The predicate covers an answer that came before the wait began, and spurious wake-ups. After
    // a timeout the answer is still empty, so the caller gets nullopt, as it does when no main
    // window is set.
    send->done.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return send->finished; });
    return send->answer;
}

}  // namespace uikit
