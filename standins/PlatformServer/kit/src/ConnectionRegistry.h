#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace platform_server::transport {

// The open connections' sockets, so Stop can end them: shutting a socket down wakes whatever
// waits on it, and the client sees the connection close at once. It also knows since when each
// connection waits for a request, so the one idle longest can make room for a new connection. A
// connection notes that itself on every request, in an atomic of its own, so requests take no lock
// here; only opening, closing and making room do (the registry's one lock, taken by no one holding another).
class ConnectionRegistry {
public:
    using IdleSince = std::atomic<std::int64_t>;  // steady-clock ticks; 0 while busy

    static void SetIdle(IdleSince& since, bool idle)
    {
        since.store(idle ? std::max<std::int64_t>(1, std::chrono::steady_clock::now().time_since_epoch().count()) : 0,
                    std::memory_order_relaxed);
    }
    void Add(const void* key, int fd, IdleSince* since);
    void Remove(const void* key);
    std::size_t Count();
    // Shuts the connection down that has waited longest for a request; false when none waits.
    bool CloseOldestIdle();
    void ShutdownAll();

private:
    struct Entry {
        int fd;
        IdleSince* since;
    };
    std::mutex mutex_;
    std::map<const void*, Entry> sockets_;
};

// The process's limit of open descriptors.
std::size_t DescriptorLimit();
// The open connections that limit leaves room for, besides what is not a connection: the store, served files, the
// server's own pipes.
std::size_t ConnectionsForDescriptorLimit();

}  // namespace platform_server::transport
