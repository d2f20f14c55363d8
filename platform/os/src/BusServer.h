#pragma once

// The serving side of the message bus: a window's state, the connections it is sent on, and the
// server that reads them on one thread and runs the handlers on its owner's (README, "The message bus").
#include <sys/epoll.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BusWire.h"
#include "os/MessageBus.h"

// The two structures nest in classes the library exports, whose visibility their members would take:
// they are the library's own, so their members stay hidden (and inlinable), as when they were
// defined in one source.
#define KVX_BUS_INTERNAL __attribute__((visibility("hidden")))

namespace os::bus {

struct KVX_BUS_INTERNAL BusWindow::State {
    std::mutex lock;
    std::condition_variable idle;
    CString title;
    // Written under the lock; read by a message's call without it (atomics, so a call looks at them
    // after it is counted and the destructor at the count after it closed the window: one of the
    // two sees the other's change).
    std::atomic<bool> visible{true};
    std::atomic<bool> closed{false};
    // Handler calls under way, counted before `closed` is looked at; `awaited` is set by the
    // destructor that waits for them to end, the one waiter there is.
    std::atomic<int> running{0};
    std::atomic<bool> awaited{false};
    Handler handler;  // set before the window is served and never again: called in place
    std::function<void()> activate;
    std::string base;  // <bus folder>/<pid>-<serial>; the socket is base.sock, the title file base.win
    int listenFd = -1;
    Server::Impl* server = nullptr;

    ~State();
    std::string SocketPath() const { return base + ".sock"; }
    std::string InfoPath() const { return base + ".win"; }

    // The title file: "1" or "0" (visible), a line feed, the title in UTF-8. Replaced whole, so a
    // reader never sees half of it.
    void WriteInfo();
};

namespace detail {

using WindowState = BusWindow::State;

// A connection a window was sent on, as its server reads it.
struct Conn : std::enable_shared_from_this<Conn> {
    explicit Conn(int f, std::shared_ptr<WindowState> w) : fd(f), window(std::move(w)) {}
    ~Conn();
    int fd;
    std::shared_ptr<WindowState> window;
    RequestHeader header;     // the request's header, taken from the frame's first bytes
    std::size_t got = 0;      // bytes of the frame read so far
    std::vector<char> frame;  // the request's header, then its payload; kept for the next request when small
    // A request is being handled, or the owner thread reads it: not read meanwhile. Set and cleared
    // with release, read with acquire: a plain store, where the default order fenced twice a message.
    std::atomic<bool> busy{false};
    bool pending = false;  // the polling thread's: in the round's batch of ready entries, not yet served
    bool dead = false;
    bool inEpoll = false;  // registered in the owner's descriptor set (posted servers)
    bool watched = false;  // registered in the polling thread's descriptor set
    bool armed = false;    // and reported there when readable
    bool drained = true;   // the last read took less than it asked for: the socket held no more

    // Reads what is there; true when a whole request is in. A header is read with what follows it,
    // since a payload usually comes in the same write; a sender sends its next request only after
    // the reply, so bytes past the request cut the connection off. Header and payload are read into
    // one buffer, with one plain receive: one with two parts (the header's, the payload's) took
    // longer in the kernel.
    bool ReadSome();
    char* Payload() { return frame.data() + sizeof(header); }
    bool Busy() const { return busy.load(std::memory_order_acquire); }
    void SetBusy(bool b) { busy.store(b, std::memory_order_release); }
};

// Ends a handler call of the window, waking its destructor when it waits for the last one.
void EndCall(WindowState& w);

// The server of the calling thread when it serves windows (its own, a posted server's owner, the bus
// thread): a thread that waits for a reply serves them meanwhile.
Server::Impl*& ThisThreadServer();

}  // namespace detail

struct KVX_BUS_INTERNAL Server::Impl {
    using Clock = detail::Clock;
    using Conn = detail::Conn;
    using WindowState = detail::WindowState;

    Impl(bool isPosted, std::function<void()> wakeFn);
    ~Impl();

    // Sets and clears an eventfd.
    static void Signal(int fd);
    static void Drain(int fd);

    // The polling thread's descriptor set holds the wake event (key 0), the windows' listening
    // sockets (the window's address with its lowest bit set) and the connections it reads (the
    // connection's address), so a round waits in one call on what it already holds: nothing is
    // registered again per round. The connections a posted server hands to its owner are
    // registered for one report each (EPOLLONESHOT) and armed again when they come back.
    static constexpr std::uint64_t kWakeKey = 0;
    static std::uint64_t KeyOf(const WindowState* w) { return reinterpret_cast<std::uintptr_t>(w) | 1; }

    bool Watch(int op, int fd, std::uint64_t key, std::uint32_t events);

    // On the polling thread: the connection is reported when readable (once, on a posted server), or
    // no longer.
    void Arm(Conn& c);
    void Unwatch(Conn& c);

    // A window served from now on, or no longer (its connections go).
    void Add(const std::shared_ptr<WindowState>& w);
    void Remove(const std::shared_ptr<WindowState>& w);

    // On the polling thread: drops the connections that ended or whose window closed.
    void Prune();

    // Up to `capacity` ready entries of the polling thread's set, waiting up to timeoutMs.
    int WaitReadyEntries(epoll_event* ready, int capacity, int timeoutMs);

    // One round of the polling thread: accepts, reads, and hands out complete requests. Also
    // watches extraFd (a reply being waited for); true when that is ready.
    bool PollOnce(int extraFd, short extraEvents, int timeoutMs);

    // Takes the connections waiting on a window's socket, of this user only.
    void Accept(const std::shared_ptr<WindowState>& w);

    // A whole request goes to its handler: at once, or to the owner of a posted server.
    void Dispatch(Conn& c);

    // Runs the window's handler and writes the reply; on the owner thread.
    void Handle(Conn& c);

    // Posted servers whose owner reads: the connection waits in the owner's descriptor set for its
    // next request. A dead connection, or one of a closed window, goes back to the reading thread.
    void Keep(const std::shared_ptr<Conn>& c);

    // Hands a connection back to the reading thread; under heldLock, the connection not in `held`.
    void ReleaseLocked(Conn& c);

    // Reads a connection the owner keeps, and serves its request once it is whole; true when it did.
    bool ServeKept(const void* key);

    // The owner's turn on a posted server: the kept connections that are ready, then the hand-over.
    int RunPending();

    // Waits until fd is ready for `events` or the deadline passes, serving this server's windows
    // meanwhile; on the owner thread.
    bool WaitServing(int fd, short events, Clock::time_point deadline);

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

}  // namespace os::bus
