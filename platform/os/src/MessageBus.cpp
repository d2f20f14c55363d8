#include "os/MessageBus.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "PeerCheck.h"
#include "os/Files.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"

namespace os::bus {
namespace {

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

// Idle connections kept per window address, so a run of sends does not connect each time.
constexpr std::size_t kIdlePerWindow = 4;
// A connection reads up to kReadAhead bytes past a request's header at once, and keeps its request
// buffer for the next request up to kKeptPayload.
constexpr std::size_t kReadAhead = 16 * 1024;
constexpr std::size_t kKeptPayload = 64 * 1024;
// The longest title a window file may hold (bytes of UTF-8).
constexpr std::size_t kMaxTitleBytes = 4096;

std::atomic<int> g_sendLimitMs{300000};

std::string BusFolder()
{
    static const std::string folder = [] {
        const CString runtime = GetRuntimeFolder();
        if (runtime.IsEmpty()) return std::string();
        const CString bus = MakePrivateFolder(runtime + L"bus");
        return bus.IsEmpty() ? std::string() : NativePath(bus);
    }();
    return folder;
}

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

using os::detail::PeerIsUs;

CString ProgramFolderOf(int pid)
{
    char buf[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof(buf) - 1);
    if (n <= 0) return CString();
    std::string path(buf, static_cast<std::size_t>(n));
    path.erase(path.rfind('/') + 1);
    return FromNativePath(path);
}

bool TitleMatches(const CString& title, const CString& wanted, TitleMatch match)
{
    switch (match) {
    case TitleMatch::Exact: return title == wanted;
    case TitleMatch::IgnoreCase: return title.CompareNoCase(wanted) == 0;
    case TitleMatch::Contains: return title.Find(wanted) >= 0;
    }
    return false;
}

// ---- the sending side ------------------------------------------------------------------------

// A sender's connection, with the receive time-out last set on it (0: none), which it keeps from
// send to send.
struct SenderConn {
    int fd = -1;
    int receiveTimeoutMs = 0;
};

std::mutex g_idleLock;
std::map<std::string, std::vector<SenderConn>> g_idle;

// A pooled connection the window has closed fails on the next write (a window sends nothing but
// its replies), and the sender then connects afresh.
SenderConn TakeIdle(const std::string& address)
{
    std::lock_guard<std::mutex> guard(g_idleLock);
    auto it = g_idle.find(address);
    if (it == g_idle.end() || it->second.empty()) return {};
    const SenderConn c = it->second.back();
    it->second.pop_back();
    return c;
}

void GiveBack(const std::string& address, SenderConn c)
{
    std::lock_guard<std::mutex> guard(g_idleLock);
    auto& idle = g_idle[address];
    if (idle.size() < kIdlePerWindow) idle.push_back(c);
    else ::close(c.fd);
}

int Connect(const std::string& address, SendStatus& status, Clock::time_point deadline, ucred* cred = nullptr)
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

}  // namespace

// ---- the serving side ------------------------------------------------------------------------

struct BusWindow::State {
    std::mutex lock;
    std::condition_variable idle;
    CString title;
    bool visible = true;
    bool closed = false;
    int running = 0;  // handler calls under way
    Handler handler;
    std::function<void()> activate;
    std::string base;  // <bus folder>/<pid>-<serial>; the socket is base.sock, the title file base.win
    int listenFd = -1;
    Server::Impl* server = nullptr;

    ~State()
    {
        if (listenFd >= 0) ::close(listenFd);
    }
    std::string SocketPath() const { return base + ".sock"; }
    std::string InfoPath() const { return base + ".win"; }

    // The title file: "1" or "0" (visible), a line feed, the title in UTF-8. Replaced whole, so a
    // reader never sees half of it.
    void WriteInfo()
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
};

namespace {

using WindowState = BusWindow::State;

struct Conn {
    explicit Conn(int f, std::shared_ptr<WindowState> w) : fd(f), window(std::move(w)) {}
    ~Conn() { ::close(fd); }
    int fd;
    std::shared_ptr<WindowState> window;
    RequestHeader header;
    std::size_t got = 0;            // bytes of header and payload read so far
    std::vector<char> payload;      // the request's payload at its start; kept for the next request when small
    std::atomic<bool> busy{false};  // a request is being handled, or the owner thread reads it: not read meanwhile
    bool dead = false;
    bool inEpoll = false;  // registered in the owner's descriptor set (posted servers)
    bool watched = false;  // registered in the polling thread's descriptor set
    bool armed = false;    // and reported there when readable

    // Reads what is there; true when a whole request is in. A header is read with what follows it,
    // since a payload usually comes in the same write; a sender sends its next request only after
    // the reply, so bytes past the request cut the connection off.
    bool ReadSome()
    {
        for (;;) {
            iovec iov[2];
            int parts = 0;
            if (got < sizeof(header)) {
                if (payload.size() < kReadAhead) payload.resize(kReadAhead);
                iov[parts++] = {reinterpret_cast<char*>(&header) + got, sizeof(header) - got};
                iov[parts++] = {payload.data(), payload.size()};
            } else {
                const std::size_t at = got - sizeof(header);
                if (at == header.size) return true;
                iov[parts++] = {payload.data() + at, header.size - at};
            }
            msghdr msg{};
            msg.msg_iov = iov;
            msg.msg_iovlen = static_cast<std::size_t>(parts);
            const ssize_t n = ::recvmsg(fd, &msg, MSG_DONTWAIT);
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
                // The cap holds on this side too: a sender that claims more is cut off.
                const bool known = (header.kind == kKindMessage && header.size <= kMaxPayload) ||
                                   (header.kind == kKindActivate && header.size == 0);
                if (!known || got - sizeof(header) > header.size) {
                    dead = true;
                    return false;
                }
                if (payload.size() < header.size) payload.resize(header.size);
            }
            if (got >= sizeof(header) && got - sizeof(header) == header.size) return true;
        }
    }
};

thread_local Server::Impl* t_server = nullptr;

}  // namespace

struct Server::Impl {
    Impl(bool isPosted, std::function<void()> wakeFn)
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
    ~Impl()
    {
        if (io.joinable()) {
            stop = true;
            Signal(wakeFd);
            io.join();
        }
        if (t_server == this) t_server = nullptr;
        held.clear();
        if (ownerFd >= 0) ::close(ownerFd);
        ::close(pollFd);
        ::close(wakeFd);
        ::close(inboxFd);
    }

    static void Signal(int fd)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof(one));
    }
    static void Drain(int fd)
    {
        std::uint64_t v;
        [[maybe_unused]] ssize_t n = ::read(fd, &v, sizeof(v));
    }

    // The polling thread's descriptor set holds the wake event (key 0), the windows' listening
    // sockets (the window's address with its lowest bit set) and the connections it reads (the
    // connection's address), so a round waits in one call on what it already holds: nothing is
    // registered again per round. The connections a posted server hands to its owner are
    // registered for one report each (EPOLLONESHOT) and armed again when they come back.
    static constexpr std::uint64_t kWakeKey = 0;
    static std::uint64_t KeyOf(const WindowState* w) { return reinterpret_cast<std::uintptr_t>(w) | 1; }

    bool Watch(int op, int fd, std::uint64_t key, std::uint32_t events)
    {
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = key;
        return ::epoll_ctl(pollFd, op, fd, &ev) == 0;
    }

    // On the polling thread: the connection is reported when readable (once, on a posted server).
    void Arm(Conn& c)
    {
        const std::uint32_t events = EPOLLIN | (posted ? EPOLLONESHOT : 0u);
        if (Watch(c.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, reinterpret_cast<std::uintptr_t>(&c), events)) {
            c.watched = c.armed = true;
        } else {
            c.dead = true;  // unwatchable: it goes, and its sender sees the connection broken
        }
    }

    void Unwatch(Conn& c)
    {
        if (c.watched) ::epoll_ctl(pollFd, EPOLL_CTL_DEL, c.fd, nullptr);
        c.watched = c.armed = false;
    }

    void Add(const std::shared_ptr<WindowState>& w)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            windows.push_back(w);
        }
        Watch(EPOLL_CTL_ADD, w->listenFd, KeyOf(w.get()), EPOLLIN);
        Signal(wakeFd);
    }

    void Remove(const std::shared_ptr<WindowState>& w)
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

    void Prune()
    {
        conns.erase(std::remove_if(conns.begin(), conns.end(),
                                   [this](const std::shared_ptr<Conn>& c) {
                                       if (c->busy) return false;
                                       {
                                           std::lock_guard<std::mutex> guard(c->window->lock);
                                           if (!c->dead && !c->window->closed) return false;
                                       }
                                       Unwatch(*c);
                                       return true;
                                   }),
                    conns.end());
    }

    // Up to `capacity` ready entries of the polling thread's set, waiting up to timeoutMs.
    int WaitReadyEntries(epoll_event* ready, int capacity, int timeoutMs)
    {
        int n;
        while ((n = ::epoll_wait(pollFd, ready, capacity, timeoutMs)) < 0 && errno == EINTR) {}
        return n < 0 ? 0 : n;
    }

    // One round of the polling thread: accepts, reads, and hands out complete requests. Also
    // watches extraFd (a reply being waited for); true when that is ready.
    bool PollOnce(int extraFd, short extraEvents, int timeoutMs)
    {
        ++depth;
        // After a wake or a connection that broke or was set aside: the connections that went are
        // dropped and those back from a handler (or the owner of a posted server) read again. A
        // round that follows a reply goes straight to its wait.
        if (tidy) {
            tidy = false;
            Prune();
            for (auto& c : conns)
                if (!c->busy && !c->armed && !c->dead) Arm(*c);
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
        // Each entry is taken by its owner's reference before any request is served: a handler
        // may nest a round that prunes connections or a window that goes.
        std::shared_ptr<WindowState> accepting[kBatch];
        std::shared_ptr<Conn> reading[kBatch];
        int windowCount = 0, connCount = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t key = ready[i].data.u64;
            if (key == kWakeKey) {
                Drain(wakeFd);
                tidy = true;
            } else if (key & 1) {
                std::lock_guard<std::mutex> guard(lock);
                for (auto& w : windows)
                    if (KeyOf(w.get()) == key) accepting[windowCount++] = w;
            } else {
                for (auto& c : conns)
                    if (reinterpret_cast<std::uintptr_t>(c.get()) == key) reading[connCount++] = c;
            }
        }
        for (int i = 0; i < windowCount; ++i) Accept(accepting[i]);
        for (int i = 0; i < connCount; ++i) {
            Conn& c = *reading[i];
            if (posted) c.armed = false;  // reported once
            if (c.busy) {
                // Being served (a handler that waits here, or the owner's): not read meanwhile.
                Unwatch(c);
                tidy = true;
                continue;
            }
            if (c.ReadSome()) Dispatch(reading[i]);
            else if (!c.dead && !c.armed) Arm(c);
            if (c.dead || (posted && !c.armed)) tidy = true;
        }
        --depth;
        return extraReady;
    }

    void Accept(const std::shared_ptr<WindowState>& w)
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

    void Dispatch(const std::shared_ptr<Conn>& c)
    {
        c->busy = true;
        if (!posted) {
            Handle(c);
            return;
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            inbox.push_back(c);
        }
        Signal(inboxFd);
        if (wake) wake();
    }

    // Runs the window's handler and writes the reply; on the owner thread.
    void Handle(const std::shared_ptr<Conn>& conn)
    {
        Conn& c = *conn;
        WindowState& w = *c.window;
        ReplyFrame reply;
        Handler handler;
        std::function<void()> activate;
        const bool activating = c.header.kind == kKindActivate;
        {
            std::lock_guard<std::mutex> guard(w.lock);
            // A hidden window is asked to show itself; everything else waits until it is visible.
            if (w.closed || (activating ? !w.activate : !w.visible)) {
                reply.status = kReplyRefused;
            } else if (activating) {
                activate = w.activate;
                ++w.running;
            } else {
                handler = w.handler;
                ++w.running;
            }
        }
        if (activate) {
            try {
                activate();
                reply.value = 1;
            } catch (...) {
                reply.status = kReplyRefused;
            }
            std::lock_guard<std::mutex> guard(w.lock);
            --w.running;
            w.idle.notify_all();
        }
        if (handler) {
            COPYDATASTRUCT data;
            data.dwData = static_cast<std::uintptr_t>(c.header.dwData);
            data.cbData = c.header.size;
            data.lpData = c.header.size ? c.payload.data() : nullptr;
            try {
                reply.value = handler(data);
            } catch (...) {
                reply.status = kReplyRefused;
            }
            std::lock_guard<std::mutex> guard(w.lock);
            --w.running;
            w.idle.notify_all();
        }
        if (::send(c.fd, &reply, sizeof(reply), MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(sizeof(reply)))
            c.dead = true;
        c.got = 0;
        // A small request's buffer serves the next one; a large one's memory goes back.
        if (c.payload.size() > kKeptPayload) std::vector<char>().swap(c.payload);
        if (posted && ownerReads) {
            // The sender's next request on this connection is read here, not on the reading thread.
            Keep(conn);
            return;
        }
        c.busy = false;
        if (posted) Signal(wakeFd);  // the reading thread takes the connection back
    }

    // Posted servers whose owner reads: the connection waits in the owner's descriptor set for its
    // next request. A dead connection, or one of a closed window, goes back to the reading thread.
    void Keep(const std::shared_ptr<Conn>& c)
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

    // Hands a connection back to the reading thread; under heldLock, the connection not in `held`.
    void ReleaseLocked(Conn& c)
    {
        if (c.inEpoll) ::epoll_ctl(ownerFd, EPOLL_CTL_DEL, c.fd, nullptr);
        c.inEpoll = false;
        c.busy = false;
        Signal(wakeFd);
    }

    // Reads a connection the owner keeps, and serves its request once it is whole; true when it did.
    bool ServeKept(const void* key)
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
        Handle(c);
        return true;
    }

    int RunPending()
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
            Handle(c);
            ++ran;
        }
        return ran;
    }

    // Waits until fd is ready for `events` or the deadline passes, serving this server's windows
    // meanwhile; on the owner thread.
    bool WaitServing(int fd, short events, Clock::time_point deadline)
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

    int PendingFd() const { return ownerFd >= 0 ? ownerFd : inboxFd; }

    const bool posted;
    std::function<void()> wake;
    std::thread::id owner;
    int wakeFd = -1;
    int inboxFd = -1;
    int depth = 0;     // PollOnce calls under way on the polling thread (handlers may send and nest)
    bool tidy = true;  // the polling thread's: connections to drop or to read again before its next wait
    std::mutex lock;   // windows and inbox
    std::vector<std::shared_ptr<WindowState>> windows;
    std::deque<std::shared_ptr<Conn>> inbox;
    std::vector<std::shared_ptr<Conn>> conns;  // the polling thread's only
    // Posted servers: the owner's descriptor set, and whether the owner reads the connections it has
    // answered on (its loop watches PendingFd) instead of handing them back to the reading thread.
    int ownerFd = -1;
    std::atomic<bool> ownerReads{false};
    int pollFd = -1;                                    // the polling thread's descriptor set
    std::mutex heldLock;                                // held, and each held connection's registration
    std::map<const void*, std::shared_ptr<Conn>> held;  // the connections the owner reads, waiting for a request
    std::thread io;
    std::atomic<bool> stop{false};
};

namespace {

// Waits for fd on the calling thread, serving that thread's windows when it serves any.
bool WaitReady(int fd, short events, Clock::time_point deadline)
{
    if (t_server) return t_server->WaitServing(fd, events, deadline);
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
// socket is not ready for waits for `events` until the deadline. False (with the status) when the
// bytes could not be moved.
template <class Move>
bool Transfer(int fd, short events, std::size_t total, Clock::time_point deadline, SendStatus& status, Move move)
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

// Writes the whole request; false (with the status) when it could not.
bool WriteRequest(int fd, const RequestHeader& header, const void* data, std::size_t size, Clock::time_point deadline,
                  SendStatus& status)
{
    return Transfer(fd, POLLOUT, sizeof(header) + size, deadline, status, [&](std::size_t sent) {
        iovec iov[2];
        int n = 0;
        if (sent < sizeof(header)) {
            iov[n++] = {const_cast<char*>(reinterpret_cast<const char*>(&header)) + sent, sizeof(header) - sent};
            if (size) iov[n++] = {const_cast<void*>(data), size};
        } else {
            const std::size_t at = sent - sizeof(header);
            iov[n++] = {const_cast<char*>(static_cast<const char*>(data)) + at, size - at};
        }
        msghdr msg{};
        msg.msg_iov = iov;
        msg.msg_iovlen = static_cast<std::size_t>(n);
        return ::sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
    });
}

// A thread that serves no windows waits in the receive, its time-out about the time left: one call
// and the sender woken by the reply itself, where a poll and a read would be two. The time-out is
// set again only when it would wait more than a millisecond past the deadline, or less than half
// the time left (a time-out that comes early only receives once more), so a run of sends with the
// same time-out sets it once.
bool ReceiveWaiting(SenderConn& c, ReplyFrame& reply, Clock::time_point deadline, SendStatus& status)
{
    std::size_t got = 0;
    while (got < sizeof(reply)) {
        const int left = RemainingMs(deadline);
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
        status = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? SendStatus::TimedOut : SendStatus::Broken;
        return false;
    }
    return true;
}

// The reply cannot be there before the window has read the request: the wait comes first.
bool ReadReply(SenderConn& c, ReplyFrame& reply, Clock::time_point deadline, SendStatus& status)
{
    if (!t_server) return ReceiveWaiting(c, reply, deadline, status);
    const int fd = c.fd;
    if (!WaitReady(fd, POLLIN, deadline)) {
        status = SendStatus::TimedOut;
        return false;
    }
    return Transfer(fd, POLLIN, sizeof(reply), deadline, status, [&](std::size_t got) {
        return ::recv(fd, reinterpret_cast<char*>(&reply) + got, sizeof(reply) - got, MSG_DONTWAIT);
    });
}

}  // namespace

bool PeerAllowed(unsigned peerUid, unsigned ownUid) { return peerUid == ownUid; }

void SetSendLimit(int timeoutMs) { g_sendLimitMs = timeoutMs < 0 ? 0 : timeoutMs; }

int GetSendLimit() { return g_sendLimitMs; }

namespace {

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
    // A pooled connection the window has dropped fails on writing; then one fresh connection is tried.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SenderConn c = attempt == 0 ? TakeIdle(window.address) : SenderConn{};
        const bool pooled = c.fd >= 0;
        if (!pooled) c.fd = Connect(window.address, result.status, deadline);
        if (c.fd < 0) return result;
        if (!WriteRequest(c.fd, header, data, size, deadline, result.status)) {
            ::close(c.fd);
            if (pooled && result.status == SendStatus::Broken) continue;
            return result;
        }
        ReplyFrame reply;
        if (!ReadReply(c, reply, deadline, result.status)) {
            ::close(c.fd);
            return result;
        }
        GiveBack(window.address, c);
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

SendResult SendMessageTimeout(const WindowRef& window, std::uintptr_t dwData, const void* data, std::size_t size,
                              int timeoutMs)
{
    return Request(window, kKindMessage, dwData, data, size, timeoutMs);
}

SendResult ShowAndActivate(const WindowRef& window, int timeoutMs)
{
    return Request(window, kKindActivate, 0, nullptr, 0, timeoutMs);
}

SendResult SendMessage(const WindowRef& window, std::uintptr_t dwData, const void* data, std::size_t size)
{
    return SendMessageTimeout(window, dwData, data, size, GetSendLimit());
}

namespace {

// The window files of the bus folder: (base path, visible, title), ordered by address.
struct WindowFile {
    std::string base;
    bool visible = false;
    CString title;
};

// A window whose process has ended leaves its files behind; they go when found.
void RemoveIfStale(const std::string& base)
{
    const std::string name = base.substr(base.rfind('/') + 1);
    const int pid = std::atoi(name.c_str());
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH)) {
        ::unlink((base + ".sock").c_str());
        ::unlink((base + ".win").c_str());
    }
}

std::vector<WindowFile> ReadWindowFiles()
{
    std::vector<WindowFile> out;
    const std::string folder = BusFolder();
    if (folder.empty()) return out;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return out;
    std::vector<std::string> lone;  // sockets without a window file: a process that ended in between
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".sock") == 0) {
            const std::string base = folder + name.substr(0, name.size() - 5);
            if (::access((base + ".win").c_str(), F_OK) != 0) lone.push_back(base);
            continue;
        }
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".win") != 0) continue;
        WindowFile f;
        f.base = folder + name.substr(0, name.size() - 4);
        const int fd = ::open((folder + name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        std::string text(kMaxTitleBytes + 3, '\0');
        const ssize_t n = ::read(fd, text.data(), text.size());
        ::close(fd);
        if (n < 2 || text[1] != '\n') continue;
        text.resize(static_cast<std::size_t>(n));
        f.visible = text[0] == '1';
        f.title = text::FromUtf8(std::string_view(text).substr(2));
        out.push_back(std::move(f));
    }
    ::closedir(dir);
    for (const std::string& base : lone) RemoveIfStale(base);
    std::sort(out.begin(), out.end(), [](const WindowFile& a, const WindowFile& b) { return a.base < b.base; });
    return out;
}

}  // namespace

namespace {

std::vector<WindowRef> Find(const CString& title, TitleMatch match, bool hiddenToo, bool firstOnly)
{
    std::vector<WindowRef> found;
    for (const WindowFile& f : ReadWindowFiles()) {
        if ((!f.visible && !hiddenToo) || !TitleMatches(f.title, title, match)) continue;
        WindowRef ref;
        ref.address = f.base + ".sock";
        ref.title = f.title;
        ref.visible = f.visible;
        SendStatus status;
        ucred cred{};
        const int fd = Connect(ref.address, status, Clock::now() + std::chrono::milliseconds(kSendTimeoutMs), &cred);
        if (fd < 0) {
            if (status == SendStatus::NoWindow) RemoveIfStale(f.base);
            continue;
        }
        ref.pid = cred.pid;
        ref.programFolder = ProgramFolderOf(cred.pid);
        GiveBack(ref.address, {fd, 0});  // the send that usually follows takes it
        found.push_back(std::move(ref));
        if (firstOnly) break;
    }
    return found;
}

}  // namespace

std::vector<WindowRef> FindWindows(const CString& title, TitleMatch match) { return Find(title, match, false, false); }

std::optional<WindowRef> FindWindow(const CString& title)
{
    std::vector<WindowRef> found = Find(title, TitleMatch::Exact, true, true);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::vector<WindowRef> EnumWindows() { return FindWindows(CString(), TitleMatch::Contains); }

// ---- windows and servers ---------------------------------------------------------------------

BusWindow::BusWindow(const CString& title, Handler handler, Server* server, bool visible)
    : state_(std::make_shared<State>())
{
    state_->title = title;
    state_->visible = visible;
    state_->handler = std::move(handler);
    state_->server = server ? server->impl_.get() : Server::BusThread().impl_.get();
    const std::string folder = BusFolder();
    if (folder.empty()) return;
    static std::atomic<unsigned> serial{0};
    const std::string base = folder + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    const std::string path = base + ".sock";
    if (path.size() >= sizeof(sa.sun_path)) return;
    std::memcpy(sa.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    ::unlink(path.c_str());  // left by an ended process that had this pid
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return;
    }
    state_->listenFd = fd;
    state_->base = base;
    state_->WriteInfo();
    state_->server->Add(state_);
}

BusWindow::~BusWindow()
{
    Server::Impl* server = state_->server;
    {
        std::unique_lock<std::mutex> guard(state_->lock);
        state_->closed = true;
        // A handler running on the serving thread is this very call's caller: no wait there.
        if (std::this_thread::get_id() != server->owner) state_->idle.wait(guard, [&] { return state_->running == 0; });
    }
    if (!state_->base.empty()) {
        ::unlink(state_->SocketPath().c_str());
        ::unlink(state_->InfoPath().c_str());
        server->Remove(state_);
    }
}

bool BusWindow::IsRegistered() const { return !state_->base.empty(); }

void BusWindow::SetTitle(const CString& title)
{
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->title = title;
    }
    state_->WriteInfo();
}

CString BusWindow::GetTitle() const
{
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->title;
}

void BusWindow::SetVisible(bool visible)
{
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->visible = visible;
    }
    state_->WriteInfo();
}

bool BusWindow::IsVisible() const
{
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->visible;
}

WindowRef BusWindow::Ref() const
{
    WindowRef ref;
    if (state_->base.empty()) return ref;
    ref.address = state_->SocketPath();
    ref.title = GetTitle();
    ref.pid = ::getpid();
    ref.programFolder = ProgramFolderOf(ref.pid);
    ref.visible = IsVisible();
    return ref;
}

void BusWindow::SetActivateHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->activate = std::move(handler);
}

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() = default;

Server& Server::ForThisThread()
{
    thread_local std::unique_ptr<Server> server;
    if (!server) {
        server.reset(new Server(std::make_unique<Impl>(false, nullptr)));
        t_server = server->impl_.get();
    }
    return *server;
}

std::unique_ptr<Server> Server::Posted(std::function<void()> wake)
{
    std::unique_ptr<Server> server(new Server(std::make_unique<Impl>(true, std::move(wake))));
    Impl* impl = server->impl_.get();
    t_server = impl;
    impl->io = std::thread([impl] {
        while (!impl->stop) impl->PollOnce(-1, 0, -1);
    });
    return server;
}

Server& Server::BusThread()
{
    static Server* server = [] {
        // Never destroyed: windows may be unregistered while statics go away at exit.
        auto* s = new Server(std::make_unique<Impl>(false, nullptr));
        Impl* impl = s->impl_.get();
        std::mutex m;
        std::condition_variable cv;
        bool started = false;
        std::thread([&, impl] {
            {
                std::lock_guard<std::mutex> guard(m);
                impl->owner = std::this_thread::get_id();
                t_server = impl;
                started = true;
                cv.notify_one();  // under the lock: the waiter's m and cv go once it returns
            }
            for (;;) impl->PollOnce(-1, 0, -1);
        }).detach();
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return started; });
        return s;
    }();
    return *server;
}

bool Server::Serve(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline =
        timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Slices, so a condition set by another thread is seen without a message.
    constexpr int kSliceMs = 100;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        const auto slice = std::min(deadline, Clock::now() + std::chrono::milliseconds(kSliceMs));
        impl_->WaitServing(-1, 0, slice);
    }
    return true;
}

int Server::RunPending() { return impl_->posted ? impl_->RunPending() : 0; }

int Server::PendingFd() const { return impl_->posted ? impl_->PendingFd() : -1; }

bool Server::SetOwnerReads()
{
    if (!impl_->posted || impl_->ownerFd < 0) return false;
    impl_->ownerReads = true;
    return true;
}

}  // namespace os::bus
