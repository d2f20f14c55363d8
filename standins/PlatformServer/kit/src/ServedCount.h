#pragma once

#include <atomic>
#include <cstdint>

namespace platform_server::transport {

// The requests one worker has dispatched, counted by that worker alone (no locked instruction a request) and read by
// the quiet watch; a cache line each.
struct alignas(64) ServedCount {
    std::atomic<std::uint64_t> requests{0};
};

// The count of the worker whose thread this is (null: none, on a thread that is no worker's).
void CountServedOnThisThread(ServedCount* count);
// One more request dispatched on this thread (HttpServer::Dispatch).
void CountServedHere();

}  // namespace platform_server::transport
