/*
 * Gives named pipes, each with a single client, on top of Unix stream sockets in a private folder.
 * Create binds and listens, WaitForConnects accepts a client and sends it one byte as its grant,
 * and Open blocks until that byte comes, so further clients stay queued. Read and Write then work
 * on the connected socket from both ends. Close only shuts that socket down and wakes the waiters;
 * its descriptor stays open until the object goes, so a blocked thread does not end up on a reused
 * number.
 */
#include "os/NamedPipe.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "PeerCheck.h"
#include "os/Files.h"
#include "os/RuntimeFolder.h"

namespace os::pipe {
namespace {

using PipeClock = std::chrono::steady_clock;

// The byte a server end sends to the client it takes: a client that gets it owns the one instance,
// one that sees the connection end instead was queued behind another.
constexpr char kInstanceGranted = 0x06;
constexpr int kListenBacklog = 8;

std::string PipeFolder()
{
    static const std::string folder = [] {
        const CString runtime = GetRuntimeFolder();
        if (runtime.IsEmpty()) return std::string();
        const CString pipes = MakePrivateFolder(runtime + L"pipe");
        return pipes.IsEmpty() ? std::string() : NativePath(pipes);
    }();
    return folder;
}

// The socket address of a pipe name; false (with the error) when it has none.
bool SocketAddress(const CString& name, sockaddr_un& sa, std::string& path, unsigned& error)
{
    const CString prefix(kPipePrefix);
    if (name.GetLength() <= prefix.GetLength() || name.Left(prefix.GetLength()).CompareNoCase(prefix) != 0) {
        error = kErrorInvalidName;
        return false;
    }
    const std::string folder = PipeFolder();
    if (folder.empty()) {
        error = kErrorAccessDenied;
        return false;
    }
    path = folder + NativePath(RuntimeFileName(name.Mid(prefix.GetLength())));
    sa = sockaddr_un{};
    sa.sun_family = AF_UNIX;
    if (path.size() >= sizeof(sa.sun_path)) {
        error = kErrorInvalidName;
        return false;
    }
    std::memcpy(sa.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int ConnectTo(const sockaddr_un& sa)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) != 0) {
        if (errno == EINTR) continue;
        // close may change errno, which Create and Open read to tell a dead socket from other
        // failures.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

int RemainingMs(PipeClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - PipeClock::now()).count();
    // Time that has run out gives 0, not a negative value, which poll would take as no limit; the
    // cap keeps a long wait within int.
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

}  // namespace

struct NamedPipe::Impl {
    CString name;
    std::string path;
    bool server = false;

    std::mutex lock;  // closed, waiting and the release of listenFd
    bool closed = false;
    int waiting = 0;    // WaitForConnects calls using listenFd
    int listenFd = -1;  // server end only
    int wakeFd = -1;    // server end only: wakes WaitForConnects on Close
    // Goes from -1 to the connected socket once and keeps that number until the destructor runs.
    std::atomic<int> fd{-1};
    // Kept apart from lock, so Close can shut the socket down while a Write is blocked in send.
    std::mutex writeLock;  // one frame at a time

    ~Impl()
    {
        for (int f : {listenFd, wakeFd, fd.load()})
            if (f >= 0) ::close(f);
    }

    bool IsClosed()
    {
        std::lock_guard<std::mutex> guard(lock);
        return closed;
    }

    // With `lock` held: the listening socket goes once nobody waits on it, so queued clients
    // see their connection end.
    void ReleaseListenerLocked()
    {
        if (closed && waiting == 0 && listenFd >= 0) {
            ::close(listenFd);
            listenFd = -1;
        }
    }
};

NamedPipe::NamedPipe(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NamedPipe::~NamedPipe() { Close(); }

std::unique_ptr<NamedPipe> NamedPipe::Create(const CString& name, unsigned* error)
{
    unsigned dummy = 0;
    unsigned& err = error ? *error : dummy;
    sockaddr_un sa{};
    std::string path;
    if (!SocketAddress(name, sa, path, err)) return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        err = static_cast<unsigned>(errno);
        return nullptr;
    }
    // Binds at most twice. A socket file left behind gives EADDRINUSE, the probe is refused, the
    // file goes and the second bind takes its place; a probe that connects means a live server,
    // hence kErrorPipeBusy.
    for (int attempt = 0;; ++attempt) {
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) == 0) break;
        const int bindError = errno;
        // A socket nobody listens on any more was left by an ended process: take its place.
        const int probe = bindError == EADDRINUSE && attempt == 0 ? ConnectTo(sa) : -1;
        if (bindError == EADDRINUSE && attempt == 0 && probe < 0 && errno == ECONNREFUSED) {
            ::unlink(path.c_str());
            continue;
        }
        if (probe >= 0) ::close(probe);
        ::close(fd);
        err = bindError == EADDRINUSE ? kErrorPipeBusy : static_cast<unsigned>(bindError);
        return nullptr;
    }
    // Clients are refused until listen, so the mode is set before one can get in.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, kListenBacklog) != 0) {
        err = static_cast<unsigned>(errno);
        ::unlink(path.c_str());
        ::close(fd);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->name = name;
    impl->path = path;
    impl->server = true;
    impl->listenFd = fd;
    impl->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (impl->wakeFd < 0) {
        err = static_cast<unsigned>(errno);
        ::unlink(path.c_str());
        // The destructor of impl closes the listening socket on this path.
        return nullptr;
    }
    err = 0;
    return std::unique_ptr<NamedPipe>(new NamedPipe(std::move(impl)));
}

// Blocks until the server grants the instance or no server is found. A server that closes without
// granting ends the recv; the next round's connect then fails with ENOENT, reported as
// kErrorFileNotFound, or reaches a new server of that name.
std::unique_ptr<NamedPipe> NamedPipe::Open(const CString& name, unsigned* error)
{
    unsigned dummy = 0;
    unsigned& err = error ? *error : dummy;
    sockaddr_un sa{};
    std::string path;
    if (!SocketAddress(name, sa, path, err)) return nullptr;
    for (;;) {
        const int fd = ConnectTo(sa);
        if (fd < 0) {
            // No socket, or one nobody listens on: no pipe of that name.
            err = errno == ENOENT || errno == ECONNREFUSED ? kErrorFileNotFound : static_cast<unsigned>(errno);
            return nullptr;
        }
        // Checked before waiting for the grant, so a socket served by another user gives an error,
        // not a wait.
        if (!detail::PeerIsUs(fd)) {
            ::close(fd);
            err = kErrorAccessDenied;
            return nullptr;
        }
        // Queued until the server takes this client; without limit while another holds the
        // instance, as a client waits for a busy pipe.
        char granted = 0;
        ssize_t n;
        do {
            n = ::recv(fd, &granted, 1, 0);
        } while (n < 0 && errno == EINTR);
        if (n == 1 && granted == kInstanceGranted) {
            auto impl = std::make_unique<Impl>();
            impl->name = name;
            impl->path = path;
            impl->fd = fd;
            err = 0;
            return std::unique_ptr<NamedPipe>(new NamedPipe(std::move(impl)));
        }
        ::close(fd);
        // The server went away (or dropped its queue): look again, the name tells whether it is gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

const CString& NamedPipe::Name() const { return impl_->name; }

bool NamedPipe::IsServer() const { return impl_->server; }

bool NamedPipe::IsConnected() const { return impl_->fd.load() >= 0; }

// Returns what one recv gives, which may be less than size: the stream keeps no message borders,
// so callers must put frames together. Blocks while the connected socket has nothing to read.
ReadResult NamedPipe::Read(void* buffer, std::size_t size)
{
    ReadResult result;
    const int fd = impl_->fd.load();
    if (impl_->IsClosed()) {
        result.status = ReadStatus::Broken;
        result.error = kErrorBrokenPipe;
        return result;
    }
    if (fd < 0) {
        result.error = kErrorPipeListening;
        return result;
    }
    ssize_t n;
    do {
        n = ::recv(fd, buffer, size, 0);
    } while (n < 0 && errno == EINTR);
    // recv gives 0 when the other end has closed, but also for a size of 0, which is no hang-up.
    if (n > 0 || (n == 0 && size == 0)) {
        result.status = ReadStatus::Data;
        result.bytes = static_cast<std::size_t>(n);
    } else if (n == 0 || errno == ECONNRESET || errno == EPIPE) {
        result.status = ReadStatus::Broken;
        result.error = kErrorBrokenPipe;
    } else {
        result.error = static_cast<unsigned>(errno);
    }
    return result;
}

// True means that a Read has something to report: data, a hang-up, a closed pipe and one without a
// client all count. A negative timeout acts as 0 here, unlike in WaitForHangUp and
// WaitForConnects.
bool NamedPipe::WaitReadable(int timeoutMs)
{
    const int fd = impl_->fd.load();
    if (impl_->IsClosed() || fd < 0) return true;
    pollfd p{fd, POLLIN, 0};
    const auto deadline = PipeClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - PipeClock::now()).count();
        const int r = ::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return true;  // the Read that follows reports the failure
    }
}

// Sends the whole buffer or fails; after a failure part of it may have gone out. The lock covers
// all sends of one call, so the buffers of two threads do not mix.
bool NamedPipe::Write(const void* data, std::size_t size, unsigned* error)
{
    unsigned dummy = 0;
    unsigned& err = error ? *error : dummy;
    std::lock_guard<std::mutex> guard(impl_->writeLock);
    const int fd = impl_->fd.load();
    if (impl_->IsClosed()) {
        err = kErrorBrokenPipe;
        return false;
    }
    if (fd < 0) {
        err = kErrorPipeListening;
        return false;
    }
    const char* at = static_cast<const char*>(data);
    std::size_t left = size;
    while (left > 0) {
        // MSG_NOSIGNAL turns a gone reader into EPIPE; otherwise SIGPIPE would end the process by
        // default.
        const ssize_t n = ::send(fd, at, left, MSG_NOSIGNAL);
        if (n > 0) {
            at += n;
            left -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        err = n < 0 && errno != EPIPE && errno != ECONNRESET ? static_cast<unsigned>(errno) : kErrorBrokenPipe;
        return false;
    }
    err = 0;
    return true;
}

// A second call does nothing, so it cannot remove the socket file of a later server of the same
// name. The shutdown ends blocked reads and polls, and the eventfd ends WaitForConnects.
void NamedPipe::Close()
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (impl_->closed) return;
    impl_->closed = true;
    const int fd = impl_->fd.load();
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    if (impl_->server) {
        ::unlink(impl_->path.c_str());
        const std::uint64_t one = 1;
        if (::write(impl_->wakeFd, &one, sizeof(one)) < 0) {
            // an eventfd write fails only when its counter is full: it is signalled already
        }
        impl_->ReleaseListenerLocked();
    }
}

// True as soon as one pipe is closed, unconnected or hung up. Unread data does not end the wait,
// as only POLLRDHUP is asked for.
bool WaitForHangUp(const std::vector<NamedPipe*>& pipes, int timeoutMs)
{
    std::vector<pollfd> fds;
    for (NamedPipe* p : pipes) {
        const int fd = p->impl_->fd.load();
        if (p->impl_->IsClosed() || fd < 0) return true;
        fds.push_back({fd, POLLRDHUP, 0});
    }
    const auto deadline = PipeClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // A Close here shuts the socket down, which ends the poll as the other end's close does.
        const int r = ::poll(fds.data(), fds.size(), timeoutMs < 0 ? -1 : RemainingMs(deadline));
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR && errno != EAGAIN) return true;
    }
}

// Succeeds when every pipe has its client; an empty list does so at once. After a timeout the
// pipes that got a client keep it, so a later call waits only for the rest.
bool WaitForConnects(const std::vector<NamedPipe*>& pipes, int timeoutMs)
{
    const auto deadline = PipeClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::vector<NamedPipe::Impl*> pending;
    bool ok = true;
    for (NamedPipe* p : pipes) {
        NamedPipe::Impl* impl = p ? p->impl_.get() : nullptr;
        if (!impl || !impl->server) {
            ok = ok && impl && impl->fd.load() >= 0;
            continue;
        }
        std::lock_guard<std::mutex> guard(impl->lock);
        if (impl->closed) {
            ok = false;
        } else if (impl->fd.load() < 0) {
            // Counted under the lock, so a Close from now on leaves listenFd open for the poll
            // below.
            ++impl->waiting;
            pending.push_back(impl);
        }
    }
    // pending shrinks as clients arrive, yet each raised count must be lowered at the end.
    std::vector<NamedPipe::Impl*> waiting = pending;
    while (ok && !pending.empty()) {
        std::vector<pollfd> fds;
        for (auto* impl : pending) {
            // Two entries a pipe: pending[1] has its listener at fds[2] and its wake descriptor at
            // fds[3].
            fds.push_back({impl->listenFd, POLLIN, 0});
            fds.push_back({impl->wakeFd, POLLIN, 0});
        }
        const int r = ::poll(fds.data(), fds.size(), timeoutMs < 0 ? -1 : RemainingMs(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            ok = false;
            break;
        }
        for (std::size_t i = 0; i < pending.size() && ok; ++i) {
            NamedPipe::Impl* impl = pending[i];
            // Nothing reads the eventfd, so it stays signalled for other waiters on the same pipe.
            if (fds[2 * i + 1].revents != 0) {
                ok = false;  // closed while waiting
                break;
            }
            if (fds[2 * i].revents == 0) continue;
            const int fd = ::accept4(impl->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            // The listener does not block, so a client taken by another waiter in the meantime
            // gives an error here and another round.
            if (fd < 0) continue;
            // A client of another user, or one that left while queued, is not the pipe's client.
            if (!detail::PeerIsUs(fd) || ::send(fd, &kInstanceGranted, 1, MSG_NOSIGNAL) != 1) {
                ::close(fd);
                continue;
            }
            impl->fd = fd;
        }
        pending.erase(std::remove_if(pending.begin(), pending.end(), [](auto* impl) { return impl->fd.load() >= 0; }),
                      pending.end());
    }
    // Also runs after a timeout or a Close; in the latter case the last waiter out closes the
    // listener here.
    for (auto* impl : waiting) {
        std::lock_guard<std::mutex> guard(impl->lock);
        --impl->waiting;
        impl->ReleaseListenerLocked();
    }
    return ok && pending.empty();
}

}  // namespace os::pipe
