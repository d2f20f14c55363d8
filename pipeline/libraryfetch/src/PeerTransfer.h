#pragma once

#include <atomic>
#include <chrono>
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

// Fetches the file through the download engine and places it at `target` (decompressed when the
// source says so); false, with "p2sp下载标准库失败！" logged, when the transfer fails, stalls for the
// limit, is cancelled (`cancel` set, looked at every 20 ms) or the file cannot be placed. Nothing is
// left at the target then.
bool TransferLibrary(const TransferSource& source, const CString& target, const std::atomic<bool>& cancel);

void SetStallLimit(std::chrono::milliseconds limit);

}  // namespace library_fetch
