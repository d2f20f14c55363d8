#include "TestKit/OwnNetwork.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace TestKit {

namespace {

// Brings the namespace's loopback interface up (a new namespace has it down).
bool LoopbackUp()
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(s, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags |= IFF_UP;
        up = ::ioctl(s, SIOCSIFFLAGS, &request) == 0;
    }
    ::close(s);
    return up;
}

}  // namespace

bool RunInOwnNetwork(const std::function<void()>& body)
{
    bool entered = false;
    // A namespace belongs to the thread that enters it; the caller's stays where it was.
    std::thread([&] {
        if (::unshare(CLONE_NEWNET) != 0 || !LoopbackUp()) return;
        entered = true;
        body();
    }).join();
    return entered;
}

}  // namespace TestKit
