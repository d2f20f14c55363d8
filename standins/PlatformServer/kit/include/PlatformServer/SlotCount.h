#pragma once

#include <mutex>

namespace platform_server {

// How many of a costly kind of work may run at once. One past the most is refused at once rather
// than waited for: a waiting request would hold a worker.
class SlotCount {
public:
    explicit SlotCount(int most) : most_(most) {}
    SlotCount(const SlotCount&) = delete;
    SlotCount& operator=(const SlotCount&) = delete;

    bool TryTake()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (taken_ >= most_) return false;
        ++taken_;
        return true;
    }
    void Release()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        --taken_;
    }

private:
    std::mutex mutex_;
    int most_;
    int taken_ = 0;
};

}  // namespace platform_server
