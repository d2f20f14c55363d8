#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "os/CString.h"

namespace library_fetch {

// What the file service handed over for one library file.
struct TransferSource {
    CString blockInfo;
    CString p2pServer;
    std::vector<CString> mirrors;
    bool compressed = false;
};

// What ends a transfer's poll period early: the engine's notice of its task's end, or a cancel. One per
// caller object; its cancel reaches every transfer of the object, the one under way and any later one.
class TransferWaits {
public:
    // From any thread: the waits end at once, and Cancelled() answers true from then on.
    void Cancel();
    bool Cancelled() const { return m_cancelled; }
    // Waits at most `period` for `ended` (set through MarkEnded) or a cancel.
    void Wait(const bool& ended, std::chrono::milliseconds period);
    // Sets `ended` and wakes its wait (the engine's end notice).
    void MarkEnded(bool& ended);

private:
    std::mutex m_guard;  // `ended` flags and the cancel's wake-up
    std::condition_variable m_wake;
    std::atomic<bool> m_cancelled{false};
};

// Fetches the file through the download engine and places it at `target` (decompressed when the
// source says so); false, with "p2sp下载标准库失败！" logged, when the transfer fails, stalls for the
// limit, is cancelled or the file cannot be placed. Nothing is left at the target then.
bool TransferLibrary(const TransferSource& source, const CString& target, TransferWaits& waits);

void SetStallLimit(std::chrono::milliseconds limit);

}  // namespace library_fetch
