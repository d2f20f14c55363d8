#pragma once

// What both ends of the message bus share: the frames on the wire, the bus folder, the time left to a
// deadline and the program folder of a peer (README, "The message bus").
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "os/CString.h"

namespace os::bus::detail {

using Clock = std::chrono::steady_clock;

// One request on the wire: this header, then `size` payload bytes. The reply is one ReplyFrame.
constexpr std::uint32_t kKindMessage = 1;
constexpr std::uint32_t kKindActivate = 2;  // show and activate; no payload
struct RequestHeader {
    std::uint32_t kind = kKindMessage;
    std::uint32_t size = 0;
    std::uint64_t dwData = 0;
};
enum : std::uint32_t { kReplyOk = 0, kReplyRefused = 1 };
struct ReplyFrame {
    std::uint32_t status = kReplyOk;
    std::uint32_t reserved = 0;
    std::int64_t value = 0;
};

// The longest title a window file may hold (bytes of UTF-8).
constexpr std::size_t kMaxTitleBytes = 4096;

// "<runtime>/bus/" (made private on first use), or empty without a runtime folder.
std::string BusFolder();

// Milliseconds from now to the deadline, 0 once it has passed.
int RemainingMs(Clock::time_point deadline);

// The folder of the program the process runs, with a trailing '/'; empty when it cannot be read.
CString ProgramFolderOf(int pid);

}  // namespace os::bus::detail
