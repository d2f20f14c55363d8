#pragma once

// A test's wait for an engine task's end: on the engine's end notice, bounded.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Swarm/P2SPDownload.h"

namespace SwarmTestKit {

// What WaitForTaskEnd answers when no end notice came within the limit (no engine state has this value).
constexpr int kNoEndNotice = -100;

// The task's state once the engine told of its end, or kNoEndNotice after `limit` without the notice.
inline int WaitForTaskEnd(P2SP_DL::IP2SPTask* task, std::chrono::seconds limit = std::chrono::seconds(60))
{
    std::mutex guard;
    std::condition_variable wake;
    bool ended = false;
    task->SetEndNotice([&] {
        std::lock_guard<std::mutex> hold(guard);
        ended = true;
        wake.notify_all();
    });
    bool noticed = false;
    {
        std::unique_lock<std::mutex> hold(guard);
        noticed = wake.wait_for(hold, limit, [&] { return ended; });
    }
    task->SetEndNotice(nullptr);
    return noticed ? task->GetState() : kNoEndNotice;
}

}  // namespace SwarmTestKit
