#pragma once

#include <mutex>
#include <set>
#include <string>

namespace platform_server::transport {

// The large bodies being read at once (HttpServer::Options::largeBody): at most `most` together, of which
// strangers (callers the server's `knownCaller` does not vouch for) hold at most `ofStrangers`, one a client
// address, so that the rest is always the known callers'. One past either is refused at once rather than waited
// for: a waiting request would hold a worker. One lock, taken alone.
class LargeBodies {
public:
    LargeBodies(int most, int ofStrangers);
    LargeBodies(const LargeBodies&) = delete;
    LargeBodies& operator=(const LargeBodies&) = delete;

    // A slot for a body of a known caller, or of a stranger at `address`; false when none is left for it.
    bool TryTake(bool known, const std::string& address);
    // Gives back what TryTake gave for the same caller.
    void Release(bool known, const std::string& address);

private:
    std::mutex mutex_;
    const int most_, ofStrangers_;
    int taken_ = 0;
    std::set<std::string> strangers_;  // the addresses of the strangers holding one
};

}  // namespace platform_server::transport
