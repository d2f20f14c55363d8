#include "ConnectionRegistry.h"

#include <sys/resource.h>
#include <sys/socket.h>

namespace platform_server::transport {

void ConnectionRegistry::Add(const void* key, int fd, IdleSince* since)
{
    std::lock_guard<std::mutex> guard(mutex_);
    sockets_[key] = Entry{fd, since};
}

void ConnectionRegistry::Remove(const void* key)
{
    std::lock_guard<std::mutex> guard(mutex_);
    sockets_.erase(key);
}

std::size_t ConnectionRegistry::Count()
{
    std::lock_guard<std::mutex> guard(mutex_);
    return sockets_.size();
}

bool ConnectionRegistry::CloseOldestIdle()
{
    std::lock_guard<std::mutex> guard(mutex_);
    Entry* oldest = nullptr;
    std::int64_t oldestSince = 0;
    for (auto& s : sockets_) {
        const std::int64_t since = s.second.since->load(std::memory_order_relaxed);
        if (since != 0 && (!oldest || since < oldestSince)) {
            oldest = &s.second;
            oldestSince = since;
        }
    }
    if (!oldest) return false;
    ::shutdown(oldest->fd, SHUT_RDWR);
    oldest->since->store(0, std::memory_order_relaxed);
    return true;
}

void ConnectionRegistry::ShutdownAll()
{
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& s : sockets_) ::shutdown(s.second.fd, SHUT_RDWR);
}

std::size_t DescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1u << 20;
    return static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t ConnectionsForDescriptorLimit()
{
    const std::size_t n = DescriptorLimit();
    return n > 128 ? n * 3 / 4 - 32 : n / 2;
}

}  // namespace platform_server::transport
