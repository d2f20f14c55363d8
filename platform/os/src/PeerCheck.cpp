/*
 * Reads a connected socket's peer credentials from the kernel and lets bus::PeerAllowed judge the
 * peer's uid against our effective uid.
 */
#include "PeerCheck.h"

#include <unistd.h>

#include "os/MessageBus.h"

namespace os::detail {

bool PeerCredentials(int fd, ucred& cred)
{
    socklen_t len = sizeof(cred);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof(cred);
}

bool PeerIsUs(int fd, ucred* out)
{
    ucred cred{};
    if (!PeerCredentials(fd, cred)) return false;
    // Filled even when the peer is then refused.
    if (out) *out = cred;
    return bus::PeerAllowed(cred.uid, ::geteuid());
}

}  // namespace os::detail
