#include "SoapEnv/CallCancel.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <stdsoap2.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "PlainConnection.h"
#include "PluginData.h"
#include "os/ThreadCancel.h"

namespace soap_env {
namespace {

constexpr const char* kCancelId = "kvx-call-cancel";
constexpr long long kSliceMs = 100;

using OpenFn = SOAP_SOCKET (*)(struct soap*, const char*, const char*, int);
using SendFn = int (*)(struct soap*, const char*, size_t);
using RecvFn = size_t (*)(struct soap*, char*, size_t);

// The engine's own transport the hooks stand in front of, and whether the latest call was given up.
struct Cancel {
    OpenFn open;
    SendFn send;
    RecvFn recv;
    bool cancelled = false;
};

Cancel* Hooks(struct soap* soap) { return static_cast<Cancel*>(soap_lookup_plugin(soap, kCancelId)); }

// An engine time-out (seconds when positive, microseconds when negative, none when zero) in
// milliseconds; -1 for none.
long long TimeoutMs(int timeout)
{
    if (timeout > 0) return timeout * 1000LL;
    if (timeout < 0) return (-static_cast<long long>(timeout) + 999) / 1000;
    return -1;
}

enum class Wait { Ready, TimedOut, Cancelled, Failed };

// Waits for `events` on `socket` in slices, looking at `stop` before each.
Wait WaitSliced(struct soap* soap, SOAP_SOCKET socket, short events, int timeout, const std::atomic<bool>& stop)
{
    const long long limit = TimeoutMs(timeout);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (stop) return Wait::Cancelled;
        long long slice = kSliceMs;
        if (limit >= 0) {
            const long long waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            if (waited >= limit) return Wait::TimedOut;
            slice = std::min(slice, limit - waited);
        }
        pollfd watched{socket, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(slice));
        if (ready > 0) return Wait::Ready;  // an error or a hang-up too: the next read or write tells it
        if (ready < 0 && errno != EINTR) {
            soap->errnum = errno;
            return Wait::Failed;
        }
    }
}

// Only a plain socket is waited on here; streams and files go to the engine as they stand.
bool OnSocket(struct soap* soap) { return soap_valid_socket(soap->socket) && !soap->is && !soap->os; }

int GiveUp(Cancel* hooks, struct soap* soap)
{
    hooks->cancelled = true;
    soap->errnum = ECANCELED;
    return SOAP_EOF;
}

// A connection not made for the thread's stop request.
SOAP_SOCKET OpenGivenUp(Cancel* hooks, struct soap* soap)
{
    GiveUp(hooks, soap);
    soap->error = SOAP_TCP_ERROR;
    return SOAP_INVALID_SOCKET;
}

SOAP_SOCKET FailConnect(struct soap* soap, SOAP_SOCKET socket, int err, const char* text)
{
    if (soap_valid_socket(socket)) soap->fclosesocket(soap, socket);
    soap->errnum = err;
    soap_set_sender_error(soap, text ? text : soap_strdup(soap, std::strerror(err)), "connect failed in tcp_connect()",
                          SOAP_TCP_ERROR);
    return SOAP_INVALID_SOCKET;
}

// A connection attempt that waits for the peer's answer in slices looking at `stop`, within the
// context's connect time-out, trying the host's addresses in turn.
SOAP_SOCKET ConnectSliced(Cancel* hooks, struct soap* soap, const char* host, int port, const std::atomic<bool>& stop)
{
    if (soap_valid_socket(soap->socket)) soap->fclosesocket(soap, soap->socket);
    soap->socket = SOAP_INVALID_SOCKET;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    if (const int failed = ::getaddrinfo(host, std::to_string(port).c_str(), &hints, &found)) {
        soap->errnum = 0;
        soap_set_sender_error(soap, soap_strdup(soap, ::gai_strerror(failed)), "getaddrinfo failed in tcp_connect()",
                              SOAP_TCP_ERROR);
        return SOAP_INVALID_SOCKET;
    }
    SOAP_SOCKET socket = SOAP_INVALID_SOCKET;
    int err = ECONNREFUSED;
    for (const struct addrinfo* address = found; address; address = address->ai_next) {
        socket = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
        if (!soap_valid_socket(socket)) {
            err = errno;
            continue;
        }
        const int on = 1;
        if (soap->sndbuf > 0) ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &soap->sndbuf, sizeof soap->sndbuf);
        if (soap->rcvbuf > 0) ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &soap->rcvbuf, sizeof soap->rcvbuf);
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (soap->keep_alive) ::setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
        int failed = ::connect(socket, address->ai_addr, address->ai_addrlen) == 0 ? 0 : errno;
        if (failed == EINPROGRESS || failed == EINTR) {
            switch (WaitSliced(soap, socket, POLLOUT, soap->connect_timeout, stop)) {
            case Wait::Cancelled:
                ::freeaddrinfo(found);
                soap->fclosesocket(soap, socket);
                return OpenGivenUp(hooks, soap);
            case Wait::TimedOut: ::freeaddrinfo(found); return FailConnect(soap, socket, 0, "Timeout");
            case Wait::Failed: failed = soap->errnum; break;
            case Wait::Ready: {
                socklen_t size = sizeof failed;
                if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &failed, &size) != 0) failed = errno;
                break;
            }
            }
        }
        if (!failed) break;
        err = failed;
        soap->fclosesocket(soap, socket);
        socket = SOAP_INVALID_SOCKET;
    }
    ::freeaddrinfo(found);
    if (!soap_valid_socket(socket)) return FailConnect(soap, socket, err, nullptr);
    // The engine's own waits for sending and receiving want a socket that does not block.
    if (!soap->recv_timeout && !soap->send_timeout) ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) & ~O_NONBLOCK);
    soap->imode &= ~SOAP_ENC_SSL;
    soap->omode &= ~SOAP_ENC_SSL;
    return socket;
}

SOAP_SOCKET OpenUnlessStopped(struct soap* soap, const char* endpoint, const char* host, int port)
{
    Cancel* hooks = Hooks(soap);
    if (!hooks) {
        soap->error = SOAP_PLUGIN_ERROR;
        return SOAP_INVALID_SOCKET;
    }
    const std::atomic<bool>* stop = os::ThreadCancelFlag();
    if (stop && *stop) return OpenGivenUp(hooks, soap);
    if (stop && ConnectsPlainly(soap, endpoint)) return ConnectSliced(hooks, soap, host, port, *stop);
    return hooks->open(soap, endpoint, host, port);
}

size_t RecvSliced(struct soap* soap, char* bytes, size_t size)
{
    Cancel* hooks = Hooks(soap);
    if (!hooks) return 0;
    const std::atomic<bool>* stop = os::ThreadCancelFlag();
    bool buffered = false;  // bytes already decrypted wait in the TLS layer, not on the socket
#ifdef WITH_OPENSSL
    buffered = soap->ssl && SSL_pending(soap->ssl) > 0;
#endif
    if (!stop || buffered || !OnSocket(soap)) return hooks->recv(soap, bytes, size);
    switch (WaitSliced(soap, soap->socket, POLLIN, soap->recv_timeout, *stop)) {
    case Wait::Cancelled: GiveUp(hooks, soap); return 0;
    case Wait::TimedOut: {
        // The engine's own read, with no time left, answers the time-out as it always does.
        const int kept = soap->recv_timeout;
        soap->recv_timeout = -1;
        const size_t got = hooks->recv(soap, bytes, size);
        soap->recv_timeout = kept;
        return got;
    }
    case Wait::Ready:
    case Wait::Failed: break;
    }
    return hooks->recv(soap, bytes, size);
}

int SendSliced(struct soap* soap, const char* bytes, size_t size)
{
    Cancel* hooks = Hooks(soap);
    if (!hooks) return soap->error = SOAP_PLUGIN_ERROR;
    const std::atomic<bool>* stop = os::ThreadCancelFlag();
    bool tls = false;
#ifdef WITH_OPENSSL
    tls = soap->ssl != nullptr;
#endif
    if (!OnSocket(soap)) return hooks->send(soap, bytes, size);
    // A plain socket with room takes the bytes at once, with no wait for room before (the engine's
    // own send waits in a `select` before every write when a send time-out is set): a request that
    // fits the socket's buffer costs one system call. No room, or an error, is left to the wait.
    if (!tls && !(stop && *stop)) {
        while (size > 0) {
            const ssize_t sent = ::send(soap->socket, bytes, size, soap->socket_flags | MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent <= 0) break;
            bytes += sent;
            size -= static_cast<size_t>(sent);
        }
        if (size == 0) return SOAP_OK;
    }
    if (!stop) return hooks->send(soap, bytes, size);
    // A TLS record goes through the engine once there is room; a plain socket is written here, a
    // piece at a time as room comes, so that a peer that never reads cannot hold the call.
    while (size > 0) {
        switch (WaitSliced(soap, soap->socket, POLLOUT, soap->send_timeout, *stop)) {
        case Wait::Cancelled: return GiveUp(hooks, soap);
        case Wait::TimedOut: soap->errnum = 0; return SOAP_EOF;
        case Wait::Failed: return SOAP_EOF;
        case Wait::Ready: break;
        }
        if (tls) return hooks->send(soap, bytes, size);
        const ssize_t sent = ::send(soap->socket, bytes, size, soap->socket_flags | MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes += sent;
            size -= static_cast<size_t>(sent);
        } else if (sent < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            soap->errnum = errno;
            return SOAP_EOF;
        }
    }
    return SOAP_OK;
}

int CreateHooks(struct soap* soap, struct soap_plugin* plugin, void*)
{
    HoldPluginData(plugin, kCancelId, new Cancel{soap->fopen, soap->fsend, soap->frecv});
    soap->fopen = OpenUnlessStopped;
    soap->fsend = SendSliced;
    soap->frecv = RecvSliced;
    return SOAP_OK;
}

}  // namespace

void MakeCallsCancellable(struct soap* soap)
{
    if (Cancel* hooks = Hooks(soap)) {
        hooks->cancelled = false;
        return;
    }
    soap_register_plugin(soap, CreateHooks);
}

bool CallCancelled(struct soap* soap)
{
    const Cancel* hooks = Hooks(soap);
    return hooks && hooks->cancelled;
}

}  // namespace soap_env
