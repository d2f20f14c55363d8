#pragma once

// The sending side of the message bus: connections to windows, kept for the next send (README, "The
// message bus"). The sends themselves are os/MessageBus.h's.
#include <sys/socket.h>

#include <string>

#include "BusWire.h"
#include "os/MessageBus.h"

namespace os::bus::detail {

// A sender's connection, with the receive time-out last set on it (0: none), which it keeps from
// send to send.
struct SenderConn {
    int fd = -1;
    int receiveTimeoutMs = 0;
};

// Connects to a window's socket, trying again while its backlog is full until the deadline, and checks
// that its owner is this user (`cred` gets the owner's credentials); -1 with the status otherwise.
int Connect(const std::string& address, SendStatus& status, Clock::time_point deadline, ucred* cred = nullptr);

// Keeps a connection for the next send to the address (a few per window; the others are closed).
void GiveBack(const std::string& address, SenderConn c);

}  // namespace os::bus::detail
