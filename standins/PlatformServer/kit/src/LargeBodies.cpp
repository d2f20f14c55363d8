/*
 * Counts the slots for large bodies under one mutex, and for strangers also keeps the addresses
 * that hold one.
 */
#include "LargeBodies.h"

#include <algorithm>

namespace platform_server::transport {

LargeBodies::LargeBodies(int most, int ofStrangers) : most_(most), ofStrangers_(std::clamp(ofStrangers, 0, most)) {}

bool LargeBodies::TryTake(bool known, const std::string& address)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (taken_ >= most_) return false;
    if (!known) {
        // The insert is the claim itself and fails when the address already holds a slot; `taken_`
        // rises only after it.
        if (static_cast<int>(strangers_.size()) >= ofStrangers_ || !strangers_.insert(address).second) return false;
    }
    ++taken_;
    return true;
}

void LargeBodies::Release(bool known, const std::string& address)
{
    std::lock_guard<std::mutex> guard(mutex_);
    --taken_;
    if (!known) strangers_.erase(address);
}

}  // namespace platform_server::transport
