#include "BusServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "PeerCheck.h"
#include "os/TextCodec.h"

namespace os::bus {
namespace {

using detail::Conn;
using detail::kKindActivate;
using detail::kKindMessage;
using detail::kReplyRefused;
using detail::RemainingMs;
using detail::ReplyFrame;
using detail::ThisThreadServer;
using os::detail::PeerIsUs;

// A connection reads up to kReadAhead bytes past a request's header at once, and keeps its request
// buffer for the next request up to kKeptPayload.
constexpr std::size_t kReadAhead = 16 * 1024;
constexpr std::size_t kKeptPayload = 64 * 1024;

}  // namespace

BusWindow::State::~State()
{
    if (listenFd >= 0) ::close(listenFd);
}

void BusWindow::State::WriteInfo()
{
    std::lock_guard<std::mutex> guard(lock);
    if (base.empty() || closed) return;
    std::string text = visible ? "1\n" : "0\n";
    text += text::ToUtf8(title);
    const std::string tmp = base + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), InfoPath().c_str()) != 0) ::unlink(tmp.c_str());
}

namespace detail {

Server::Impl*& ThisThreadServer()
{
    // Read on every send and wait: an offset from the thread pointer, not a call (README, "thread storage").
    [[gnu::tls_model("initial-exec")]] thread_local Server::Impl* server = nullptr;
    return server;
}

Conn::~Conn() { ::close(fd); }

bool Conn::ReadSome()
{
    for (;;) {
        std::size_t want;
        if (got < sizeof(header)) {
            if (frame.size() < sizeof(header) + kReadAhead) frame.resize(sizeof(header) + kReadAhead);
            want = frame.size() - got;
        } else {
            if (got - sizeof(header) == header.size) return true;
            want = sizeof(header) + header.size - got;
        }
        const ssize_t n = ::recv(fd, frame.data() + got, want, MSG_DONTWAIT);
        drained = n < static_cast<ssize_t>(want);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            dead = true;
            return false;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        const bool hadHeader = got >= sizeof(header);
        got += static_cast<std::size_t>(n);
        if (!hadHeader && got >= sizeof(header)) {
            std::memcpy(&header, frame.data(), sizeof(header));
            // The cap holds on this side too: a sender that claims more is cut off.
            const bool known = (header.kind == kKindMessage && header.size <= kMaxPayload) ||
                               (header.kind == kKindActivate && header.size == 0);
            if (!known || got - sizeof(header) > header.size) {
                dead = true;
                return false;
            }
            if (frame.size() < sizeof(header) + header.size) frame.resize(sizeof(header) + header.size);
        }
        if (got >= sizeof(header) && got - sizeof(header) == header.size) return true;
    }
}

}  // namespace detail

Server::Impl::Impl(bool isPosted, std::function<void()> wakeFn)
    : posted(isPosted), wake(std::move(wakeFn)), owner(std::this_thread::get_id())
{
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    inboxFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    pollFd = ::epoll_create1(EPOLL_CLOEXEC);
    Watch(EPOLL_CTL_ADD, wakeFd, kWakeKey, EPOLLIN);
    if (posted) {
        // The owner's descriptor: the hand-over's event and the connections the owner reads.
        ownerFd = ::epoll_create1(EPOLL_CLOEXEC);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.ptr = nullptr;
        if (ownerFd >= 0 && ::epoll_ctl(ownerFd, EPOLL_CTL_ADD, inboxFd, &ev) != 0) {
            ::close(ownerFd);
            ownerFd = -1;
        }
    }
}

Server::Impl::~Impl()
{
    if (io.joinable()) {
        stop = true;
        Signal(wakeFd);
        io.join();
    }
    if (ThisThreadServer() == this) ThisThreadServer() = nullptr;
    held.clear();
    if (ownerFd >= 0) ::close(ownerFd);
    ::close(pollFd);
    ::close(wakeFd);
    ::close(inboxFd);
}

void Server::Impl::Signal(int fd)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof(one));
}

void Server::Impl::Drain(int fd)
{
    std::uint64_t v;
    [[maybe_unused]] ssize_t n = ::read(fd, &v, sizeof(v));
}

bool Server::Impl::Watch(int op, int fd, std::uint64_t key, std::uint32_t events)
{
    epoll_event ev{};
    ev.events = events;
    ev.data.u64 = key;
    return ::epoll_ctl(pollFd, op, fd, &ev) == 0;
}

void Server::Impl::Arm(Conn& c)
{
    // The polling thread's connections are reported when bytes come (edge-triggered): a round
    // reads a request to its end, so no report is left over for the next round to look at again.
    const std::uint32_t events = EPOLLIN | (posted ? EPOLLONESHOT : EPOLLET);
    if (Watch(c.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, reinterpret_cast<std::uintptr_t>(&c), events)) {
        c.watched = c.armed = true;
    } else {
        c.dead = true;  // unwatchable: it goes, and its sender sees the connection broken
    }
}

void Server::Impl::Unwatch(Conn& c)
{
    if (c.watched) ::epoll_ctl(pollFd, EPOLL_CTL_DEL, c.fd, nullptr);
    c.watched = c.armed = false;
}

void Server::Impl::Add(const std::shared_ptr<WindowState>& w)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        windows.push_back(w);
    }
    Watch(EPOLL_CTL_ADD, w->listenFd, KeyOf(w.get()), EPOLLIN);
    Signal(wakeFd);
}

void Server::Impl::Remove(const std::shared_ptr<WindowState>& w)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
    }
    ::epoll_ctl(pollFd, EPOLL_CTL_DEL, w->listenFd, nullptr);
    // The window's connections that the owner thread reads go back to the reading thread,
    // which closes them (the window is closed), so a sender is not left waiting on them.
    {
        std::lock_guard<std::mutex> guard(heldLock);
        for (auto it = held.begin(); it != held.end();) {
            if (it->second->window == w) {
                ReleaseLocked(*it->second);
                it = held.erase(it);
            } else {
                ++it;
            }
        }
    }
    Signal(wakeFd);
    // On the polling thread outside a poll, the window's connections go at once.
    if (!posted && std::this_thread::get_id() == owner && depth == 0) Prune();
}

void Server::Impl::Prune()
{
    conns.erase(std::remove_if(conns.begin(), conns.end(),
                               [this](const std::shared_ptr<Conn>& c) {
                                   if (c->Busy() || c->pending) return false;
                                   {
                                       std::lock_guard<std::mutex> guard(c->window->lock);
                                       if (!c->dead && !c->window->closed) return false;
                                   }
                                   Unwatch(*c);
                                   return true;
                               }),
                conns.end());
}

int Server::Impl::WaitReadyEntries(epoll_event* ready, int capacity, int timeoutMs)
{
    int n;
    while ((n = ::epoll_wait(pollFd, ready, capacity, timeoutMs)) < 0 && errno == EINTR) {}
    return n < 0 ? 0 : n;
}

bool Server::Impl::PollOnce(int extraFd, short extraEvents, int timeoutMs)
{
    ++depth;
    // After a wake or a connection that broke or was set aside: the connections that went are
    // dropped and those back from a handler (or the owner of a posted server) read again. A
    // round that follows a reply goes straight to its wait.
    if (tidy) {
        tidy = false;
        Prune();
        for (auto& c : conns)
            if (!c->Busy() && !c->armed && !c->dead) Arm(*c);
    }
    constexpr int kBatch = 8;
    epoll_event ready[kBatch];
    int n = 0;
    bool extraReady = false;
    if (extraFd < 0) {
        n = WaitReadyEntries(ready, kBatch, timeoutMs);
    } else {
        // A reply waited for beside the set, which is readable while any of it is ready.
        pollfd p[2] = {{pollFd, POLLIN, 0}, {extraFd, extraEvents, 0}};
        int r;
        while ((r = ::poll(p, 2, timeoutMs)) < 0 && errno == EINTR) {}
        extraReady = r > 0 && p[1].revents != 0;
        if (r > 0 && p[0].revents) n = WaitReadyEntries(ready, kBatch, 0);
    }
    // Each connection is held before any request is served, since a handler may nest a round that
    // prunes connections: by its mark `pending` (a nested round's pruning passes it by; the one being
    // served is busy). Windows are accepted on first, before any handler runs, each by its owner's
    // reference taken as it is accepted on.
    std::uint64_t accepting[kBatch];
    Conn* reading[kBatch];
    int windowCount = 0, connCount = 0;
    for (int i = 0; i < n; ++i) {
        const std::uint64_t key = ready[i].data.u64;
        if (key == kWakeKey) {
            Drain(wakeFd);
            tidy = true;
        } else if (key & 1) {
            accepting[windowCount++] = key;
        } else {
            for (auto& c : conns)
                if (reinterpret_cast<std::uintptr_t>(c.get()) == key) {
                    c->pending = true;
                    reading[connCount++] = c.get();
                }
        }
    }
    for (int i = 0; i < windowCount; ++i) {
        std::shared_ptr<WindowState> window;
        {
            std::lock_guard<std::mutex> guard(lock);
            for (auto& w : windows)
                if (KeyOf(w.get()) == accepting[i]) window = w;
        }
        if (window) Accept(window);  // a window gone meanwhile accepts no more
    }
    for (int i = 0; i < connCount; ++i) {
        Conn& c = *reading[i];
        c.pending = false;
        if (posted) c.armed = false;  // reported once
        if (c.Busy()) {
            // Being served (a handler that waits here, or the owner's): not read meanwhile.
            Unwatch(c);
            tidy = true;
            continue;
        }
        if (c.ReadSome()) Dispatch(c);
        else if (!c.dead && !c.armed) Arm(c);
        // Bytes that may be left past a read that filled its buffer are not reported again by
        // themselves: armed again, the connection is looked at afresh.
        if (!posted && !c.Busy() && !c.dead && !c.drained) Arm(c);
        // On a posted server a connection handed over is the owner's from then on (its reply may be
        // written, and its next request read, meanwhile): only `armed`, this thread's own, is looked at.
        if (posted ? !c.armed : c.dead) tidy = true;
    }
    --depth;
    return extraReady;
}

void Server::Impl::Accept(const std::shared_ptr<WindowState>& w)
{
    for (;;) {
        const int fd = ::accept4(w->listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (!PeerIsUs(fd)) {
            ::close(fd);
            continue;
        }
        auto conn = std::make_shared<Conn>(fd, w);
        Arm(*conn);
        conns.push_back(std::move(conn));
    }
}

void Server::Impl::Dispatch(Conn& c)
{
    c.SetBusy(true);
    if (!posted) {
        Handle(c);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        inbox.push_back(c.shared_from_this());
    }
    Signal(inboxFd);
    if (wake) wake();
}

namespace detail {

void EndCall(WindowState& w)
{
    // The destructor sets `awaited` before it looks at `running` under the lock, and a call ends
    // by counting down before it looks at `awaited`: one of the two sees the other's change, and
    // the lock taken to wake the destructor waits until it sleeps.
    if (w.running.fetch_sub(1) == 1 && w.awaited.load()) {
        std::lock_guard<std::mutex> guard(w.lock);
        w.idle.notify_one();
    }
}

}  // namespace detail

namespace {

// A show-and-activate request's answer: its handler copied under the window's lock (it may be set
// again while it runs), refused while the window closes or has none.
void Activate(detail::WindowState& w, ReplyFrame& reply)
{
    std::function<void()> activate;
    {
        std::lock_guard<std::mutex> guard(w.lock);
        if (!w.closed) activate = w.activate;
    }
    if (!activate) {
        reply.status = kReplyRefused;
        return;
    }
    try {
        activate();
        reply.value = 1;
    } catch (...) {
        reply.status = kReplyRefused;
    }
}

}  // namespace

void Server::Impl::Handle(Conn& c)
{
    WindowState& w = *c.window;
    ReplyFrame reply;
    // Counted first, then the window looked at: a destructor that closed it meanwhile waits for
    // this call, one that saw no call leaves it refused. A message takes no lock.
    w.running.fetch_add(1);
    if (c.header.kind == kKindActivate) {
        Activate(w, reply);
    } else if (w.closed || !w.visible) {
        // A hidden window is asked to show itself; everything else waits until it is visible.
        reply.status = kReplyRefused;
    } else if (w.handler) {  // a window without a handler answers 0
        COPYDATASTRUCT data;
        data.dwData = static_cast<std::uintptr_t>(c.header.dwData);
        data.cbData = c.header.size;
        data.lpData = c.header.size ? c.Payload() : nullptr;
        try {
            reply.value = w.handler(data);
        } catch (...) {
            reply.status = kReplyRefused;
        }
    }
    detail::EndCall(w);
    if (::send(c.fd, &reply, sizeof(reply), MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(sizeof(reply)))
        c.dead = true;
    c.got = 0;
    // A small request's buffer serves the next one; a large one's memory goes back.
    if (c.frame.size() > sizeof(c.header) + kKeptPayload) std::vector<char>().swap(c.frame);
    if (posted && ownerReads) {
        // The sender's next request on this connection is read here, not on the reading thread.
        Keep(c.shared_from_this());
        return;
    }
    c.SetBusy(false);
    if (posted) Signal(wakeFd);  // the reading thread takes the connection back
}

void Server::Impl::Keep(const std::shared_ptr<Conn>& c)
{
    std::lock_guard<std::mutex> guard(heldLock);
    bool closed;
    {
        std::lock_guard<std::mutex> windowGuard(c->window->lock);
        closed = c->window->closed;
    }
    if (!c->dead && !closed) {
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        ev.data.ptr = c.get();
        if (::epoll_ctl(ownerFd, c->inEpoll ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c->fd, &ev) == 0) {
            c->inEpoll = true;
            held[c.get()] = c;
            return;
        }
    }
    ReleaseLocked(*c);
}

void Server::Impl::ReleaseLocked(Conn& c)
{
    if (c.inEpoll) ::epoll_ctl(ownerFd, EPOLL_CTL_DEL, c.fd, nullptr);
    c.inEpoll = false;
    c.SetBusy(false);
    Signal(wakeFd);
}

bool Server::Impl::ServeKept(const void* key)
{
    std::shared_ptr<Conn> c;
    {
        std::lock_guard<std::mutex> guard(heldLock);
        const auto it = held.find(key);
        if (it == held.end()) return false;  // handed back meanwhile (its window closed)
        c = std::move(it->second);
        held.erase(it);
    }
    if (!c->ReadSome()) {
        Keep(c);
        return false;
    }
    Handle(*c);
    return true;
}

int Server::Impl::RunPending()
{
    Drain(inboxFd);
    int ran = 0;
    // The kept connections ready now, each read once: a stream of requests does not hold the
    // owner's loop here, it comes back on the next turn.
    if (ownerReads) {
        epoll_event ready[64];
        int n;
        while ((n = ::epoll_wait(ownerFd, ready, 64, 0)) < 0 && errno == EINTR) {}
        for (int i = 0; i < n; ++i) {
            if (ready[i].data.ptr && ServeKept(ready[i].data.ptr)) ++ran;  // null: the hand-over, served below
        }
    }
    for (;;) {
        std::shared_ptr<Conn> c;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (inbox.empty()) break;
            c = std::move(inbox.front());
            inbox.pop_front();
        }
        Handle(*c);
        ++ran;
    }
    return ran;
}

bool Server::Impl::WaitServing(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const int left = RemainingMs(deadline);
        if (!posted) {
            if (PollOnce(fd, events, left)) return true;
        } else {
            pollfd p[2] = {{fd, events, 0}, {PendingFd(), POLLIN, 0}};
            int r;
            while ((r = ::poll(p, 2, left)) < 0 && errno == EINTR) {}
            if (r > 0 && p[1].revents) RunPending();
            if (r > 0 && p[0].revents) return true;
        }
        if (Clock::now() >= deadline) return false;
    }
}

}  // namespace os::bus
