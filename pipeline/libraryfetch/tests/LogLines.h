#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "TestKit/FileBytes.h"
#include "os/CString.h"
#include "os/TextCodec.h"

// Journal writes its queued lines every two seconds, in GBK: waits (bounded) until the log holds
// `text` (UTF-8), after its first `from` bytes (what the log held before the calls) when given.
inline bool LogHolds(const std::string& logPath, const std::string& utf8, std::size_t from = 0)
{
    const std::string text = os::text::ToGbk(os::text::FromUtf8(utf8));
    for (int i = 0; i < 80; ++i) {
        const std::string bytes = TestKit::FileBytes(logPath);
        if (bytes.find(text, bytes.size() >= from ? from : 0) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

inline CString W(const std::string& s) { return os::text::FromUtf8(s); }
inline std::string U(const CString& s) { return os::text::ToUtf8(s); }
