#pragma once

#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>

#include "WorkerPool.h"

namespace platform_server::transport {

// Watches, on the first worker, for a server that has served no request for `quietAfter` after serving some, and
// then renews the pool's workers (WorkerPool::Renew): once a burst, never while requests come. It looks four times a
// quiet period at the sum of the workers' served counts, so a request costs no timer operation.
class QuietWatch {
public:
    QuietWatch(WorkerPool& pool, std::chrono::milliseconds quietAfter);
    void Watch();
    // On the first worker's thread, or once it has stopped.
    void Cancel() { timer_.cancel(); }

private:
    WorkerPool& pool_;
    const std::chrono::milliseconds quietAfter_;
    boost::asio::steady_timer timer_;
    // The requests last seen served, since when, and at the last renewal.
    std::uint64_t seen_ = 0, released_ = 0;
    std::chrono::steady_clock::time_point since_;
};

}  // namespace platform_server::transport
