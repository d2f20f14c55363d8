#include "BusSender.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "BusServer.h"
#include "PeerCheck.h"

namespace os::bus {
namespace detail {
namespace {

using os::detail::PeerIsUs;

// Idle connections kept per window address, so a run of sends does not connect each time.
constexpr std::size_t kIdlePerWindow = 4;

std::atomic<int> g_sendLimitMs{300000};

std::mutex g_idleLock;
std::map<std::string, std::vector<SenderConn>> g_idle;

// The connection this thread gave back last, with its window's address: a run of sends from one
// thread to one window takes it again without the pool's lock and look-up. Closed with the thread.
struct LastConn {
    std::string address;
    SenderConn c;
    ~LastConn()
    {
        if (c.fd >= 0) ::close(c.fd);
    }
};

LastConn& ThisThreadLast()
{
    // Read on every send: in the initial-exec model an offset from the thread pointer, not a call
    // (README, "thread storage").
    [[gnu::tls_model("initial-exec")]] thread_local LastConn last;
    return last;
}

// A pooled connection the window has closed fails on the next write (a window sends nothing but
// its replies), and the sender then connects afresh. `last` is the calling thread's.
SenderConn TakeIdle(LastConn& last, const std::string& address)
{
    if (last.c.fd >= 0 && last.address == address) return std::exchange(last.c, SenderConn{});
    std::lock_guard<std::mutex> guard(g_idleLock);
    auto it = g_idle.find(address);
    if (it == g_idle.end() || it->second.empty()) return {};
    const SenderConn c = it->second.back();
    it->second.pop_back();
    return c;
}

// Keeps the connection as the calling thread's last (`last`), or in the pool. A run of sends to one
// window finds the address there already and leaves it.
void GiveBack(LastConn& last, const std::string& address, SenderConn c)
{
    if (last.c.fd < 0) {
        if (last.address != address) last.address = address;
        last.c = c;
        return;
    }
    std::lock_guard<std::mutex> guard(g_idleLock);
    auto& idle = g_idle[address];
    if (idle.size() < kIdlePerWindow) idle.push_back(c);
    else ::close(c.fd);
}

}  // namespace

void GiveBack(const std::string& address, SenderConn c) { GiveBack(ThisThreadLast(), address, c); }

int Connect(const std::string& address, SendStatus& status, Clock::time_point deadline, ucred* cred)
{
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    if (address.size() >= sizeof(sa.sun_path)) {
        status = SendStatus::NoWindow;
        return -1;
    }
    std::memcpy(sa.sun_path, address.c_str(), address.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        status = SendStatus::Broken;
        return -1;
    }
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) == 0) break;
        // A full backlog: the window is busy accepting; try again until the deadline.
        if (errno == EAGAIN && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (errno == EINTR) continue;
        status = errno == EAGAIN ? SendStatus::TimedOut : SendStatus::NoWindow;
        ::close(fd);
        return -1;
    }
    if (!PeerIsUs(fd, cred)) {
        status = SendStatus::Refused;
        ::close(fd);
        return -1;
    }
    // Connected: every later call on it says whether it waits (MSG_DONTWAIT), so a sender that
    // serves no windows can wait for its reply in the receive itself.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace {

// Waits for fd on the calling thread, serving that thread's windows when it serves any.
bool WaitReady(int fd, short events, Clock::time_point deadline)
{
    if (Server::Impl* server = ThisThreadServer()) return server->WaitServing(fd, events, deadline);
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, RemainingMs(deadline));
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

// Moves `total` bytes on the non-blocking socket fd, `move(done)` moving the next of them with one
// system call and answering as the call does; an interrupted call is made again and one the
// socket is not ready for waits for `events` until the deadline (and sets `*waited`). False (with
// the status) when the bytes could not be moved.
template <class Move>
bool Transfer(int fd, short events, std::size_t total, Clock::time_point deadline, SendStatus& status, Move move,
              bool* waited = nullptr)
{
    std::size_t done = 0;
    while (done < total) {
        const ssize_t n = move(done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (waited) *waited = true;
            if (!WaitReady(fd, events, deadline)) {
                status = SendStatus::TimedOut;
                return false;
            }
            continue;
        }
        status = SendStatus::Broken;
        return false;
    }
    return true;
}

// Requests of up to this many payload bytes are written from one buffer on the stack holding the
// header and the payload, with one plain send: a send of two parts (the header's, the payload's)
// took longer in the kernel than the copy takes here. Larger ones are sent from where they are.
constexpr std::size_t kComposedPayload = 8 * 1024;

// Writes the whole request; false (with the status) when it could not. `waited`: whether it waited
// for the socket.
bool WriteRequest(int fd, const RequestHeader& header, const void* data, std::size_t size, Clock::time_point deadline,
                  SendStatus& status, bool& waited)
{
    const std::size_t total = sizeof(header) + size;
    if (size <= kComposedPayload) {
        char frame[sizeof(header) + kComposedPayload];
        std::memcpy(frame, &header, sizeof(header));
        if (size) std::memcpy(frame + sizeof(header), data, size);
        const auto write = [&](std::size_t sent) {
            return ::send(fd, frame + sent, total - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        };
        return Transfer(fd, POLLOUT, total, deadline, status, write, &waited);
    }
    const auto write = [&](std::size_t sent) {
        iovec iov[2];
        int n = 0;
        if (sent < sizeof(header)) {
            iov[n++] = {const_cast<char*>(reinterpret_cast<const char*>(&header)) + sent, sizeof(header) - sent};
            iov[n++] = {const_cast<void*>(data), size};
        } else {
            const std::size_t at = sent - sizeof(header);
            iov[n++] = {const_cast<char*>(static_cast<const char*>(data)) + at, size - at};
        }
        msghdr msg{};
        msg.msg_iov = iov;
        msg.msg_iovlen = static_cast<std::size_t>(n);
        return ::sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
    };
    return Transfer(fd, POLLOUT, total, deadline, status, write, &waited);
}

// A thread that serves no windows waits in the receive, its time-out about the time left: one call
// and the sender woken by the reply itself, where a poll and a read would be two. The time-out is
// set again only when it would wait more than a millisecond past the deadline, or less than half
// the time left (a time-out that comes early only receives once more), so a run of sends with the
// same time-out sets it once. `firstLeftMs` is the time left as the reply is first waited for when
// the caller knows it without reading the clock (-1 otherwise): a request written without waiting
// took microseconds of its time-out, within the millisecond the time-out may pass the deadline by.
// A receive that timed out before the deadline (its time-out was set for a shorter time left)
// waits again for the rest.
bool ReceiveWaiting(SenderConn& c, ReplyFrame& reply, Clock::time_point deadline, int firstLeftMs, SendStatus& status)
{
    std::size_t got = 0;
    while (got < sizeof(reply)) {
        const int left = firstLeftMs >= 0 ? std::exchange(firstLeftMs, -1) : RemainingMs(deadline);
        if (left > 0 && (c.receiveTimeoutMs == 0 || c.receiveTimeoutMs > left + 1 || c.receiveTimeoutMs < left / 2)) {
            const timeval tv{left / 1000, (left % 1000) * 1000};
            if (::setsockopt(c.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) == 0) c.receiveTimeoutMs = left;
        }
        const ssize_t n =
            ::recv(c.fd, reinterpret_cast<char*>(&reply) + got, sizeof(reply) - got, left > 0 ? 0 : MSG_DONTWAIT);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const bool timedOut = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        if (timedOut && left > 0 && RemainingMs(deadline) > 0) continue;
        status = timedOut ? SendStatus::TimedOut : SendStatus::Broken;
        return false;
    }
    return true;
}

// The reply cannot be there before the window has read the request: the wait comes first.
bool ReadReply(SenderConn& c, ReplyFrame& reply, Clock::time_point deadline, int firstLeftMs, SendStatus& status)
{
    if (!ThisThreadServer()) return ReceiveWaiting(c, reply, deadline, firstLeftMs, status);
    const int fd = c.fd;
    if (!WaitReady(fd, POLLIN, deadline)) {
        status = SendStatus::TimedOut;
        return false;
    }
    return Transfer(fd, POLLIN, sizeof(reply), deadline, status, [&](std::size_t got) {
        return ::recv(fd, reinterpret_cast<char*>(&reply) + got, sizeof(reply) - got, MSG_DONTWAIT);
    });
}

SendResult Request(const WindowRef& window, std::uint32_t kind, std::uintptr_t dwData, const void* data,
                   std::size_t size, int timeoutMs)
{
    SendResult result;
    if (size > kMaxPayload) {
        result.status = SendStatus::TooLarge;
        return result;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    RequestHeader header;
    header.kind = kind;
    header.size = static_cast<std::uint32_t>(size);
    header.dwData = dwData;
    // The thread's last connection, looked up once a send (each look-up checks that it was made).
    LastConn& last = ThisThreadLast();
    // A pooled connection the window has dropped fails on writing; then one fresh connection is tried.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SenderConn c = attempt == 0 ? TakeIdle(last, window.address) : SenderConn{};
        const bool pooled = c.fd >= 0;
        if (!pooled) c.fd = Connect(window.address, result.status, deadline);
        if (c.fd < 0) return result;
        bool waited = false;
        if (!WriteRequest(c.fd, header, data, size, deadline, result.status, waited)) {
            ::close(c.fd);
            if (pooled && result.status == SendStatus::Broken) continue;
            return result;
        }
        ReplyFrame reply;
        const int firstLeftMs = pooled && !waited ? (timeoutMs < 0 ? 0 : timeoutMs) : -1;
        if (!ReadReply(c, reply, deadline, firstLeftMs, result.status)) {
            ::close(c.fd);
            return result;
        }
        GiveBack(last, window.address, c);
        if (reply.status != kReplyOk) {
            result.status = SendStatus::Refused;
            return result;
        }
        result.status = SendStatus::Ok;
        result.reply = static_cast<std::intptr_t>(reply.value);
        return result;
    }
    return result;
}

}  // namespace
}  // namespace detail

bool PeerAllowed(unsigned peerUid, unsigned ownUid) { return peerUid == ownUid; }

void SetSendLimit(int timeoutMs) { detail::g_sendLimitMs = timeoutMs < 0 ? 0 : timeoutMs; }

int GetSendLimit() { return detail::g_sendLimitMs; }

SendResult SendMessageTimeout(const WindowRef& window, std::uintptr_t dwData, const void* data, std::size_t size,
                              int timeoutMs)
{
    return detail::Request(window, detail::kKindMessage, dwData, data, size, timeoutMs);
}

SendResult ShowAndActivate(const WindowRef& window, int timeoutMs)
{
    return detail::Request(window, detail::kKindActivate, 0, nullptr, 0, timeoutMs);
}

SendResult SendMessage(const WindowRef& window, std::uintptr_t dwData, const void* data, std::size_t size)
{
    return SendMessageTimeout(window, dwData, data, size, GetSendLimit());
}

}  // namespace os::bus
