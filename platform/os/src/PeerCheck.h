#pragma once

#include <sys/socket.h>

// The peer check of the local sockets (message bus, named pipes): a connected Unix socket serves
// only a process of the same user (os::bus::PeerAllowed).
namespace os::detail {

bool PeerCredentials(int fd, ucred& cred);
// True when the peer of `fd` runs as this process's user; `out` gets its credentials.
bool PeerIsUs(int fd, ucred* out = nullptr);

}  // namespace os::detail
