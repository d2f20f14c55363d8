#include "QuietWatch.h"

#include <algorithm>

namespace platform_server::transport {

QuietWatch::QuietWatch(WorkerPool& pool, std::chrono::milliseconds quietAfter)
    : pool_(pool), quietAfter_(quietAfter), timer_(pool.Context(0)), since_(std::chrono::steady_clock::now())
{}

void QuietWatch::Watch()
{
    timer_.expires_after(std::max(quietAfter_ / 4, std::chrono::milliseconds(5)));
    timer_.async_wait([this](boost::system::error_code ec) {
        if (ec || !pool_.Running()) return;
        const std::uint64_t total = pool_.Served();
        const auto now = std::chrono::steady_clock::now();
        if (total != seen_) {
            seen_ = total;
            since_ = now;
        } else if (total != released_ && now - since_ >= quietAfter_) {
            released_ = total;
            pool_.Renew();
        }
        Watch();
    });
}

}  // namespace platform_server::transport
