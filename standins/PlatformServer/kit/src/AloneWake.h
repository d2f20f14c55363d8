#pragma once

#include <pthread.h>

#include <atomic>

namespace platform_server::transport {

// How a worker's connection that waits alone (Session::ReadAlone) blocks in its socket's recv with no timer and
// still wakes at once when the worker is handed work: a connection dealt to it, the renewal of its thread, the
// stop. Whoever hands it work posts the work to the worker's context and then calls Wake; when the worker is
// blocked, Wake makes the socket not block and sends its thread a signal whose handler does nothing else, so the
// recv ends (interrupted, or restarted and finding the socket not blocking) and the worker goes to its reactor.
// A wake that comes before the worker blocks is seen by its Begin. Each worker has one; a blocked read costs two
// exchanges of an atomic and nothing in the kernel.
class AloneWake {
public:
    // On the worker's thread, before it runs its context (again, on each thread that takes the worker over).
    // False when the signal cannot be had: the worker's connections then never block alone.
    bool BindThisThread();
    bool Bound() const { return bound_.load(std::memory_order_relaxed); }
    // On the worker's thread, before a recv that blocks on `fd`: true when it may block, false when a wake came
    // (the caller goes to the reactor). `notBlocking` are the socket's flags to set when a wake comes meanwhile.
    bool Begin(int fd, int notBlocking);
    // After that recv, whatever it gave: true when a wake came meanwhile (the caller goes to the reactor). The
    // wake's signal has been handled when it returns, so none reaches the thread once it goes on.
    bool End();
    // Any thread, after posting the work to the worker.
    void Wake();

private:
    enum State { kIdle, kBlocked, kWoken };
    std::atomic<int> state_{kIdle};
    std::atomic<pthread_t> thread_{};
    std::atomic<bool> bound_{false};
};

}  // namespace platform_server::transport
