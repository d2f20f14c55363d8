#include "AloneWake.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>

#include <cerrno>
#include <csignal>
#include <mutex>

namespace platform_server::transport {

namespace {

// The socket this thread's worker blocks on (-1: none), the flags that make it not block, and whether the wake's
// signal has been handled since Begin. Each touched by BindThisThread first, so the handler's use allocates nothing.
thread_local int blockedFd = -1;
thread_local int notBlockingFlags = 0;
thread_local volatile std::sig_atomic_t woken = 0;

// A signal no other part of the program uses; past the real-time ones the C library keeps for itself.
int WakeSignal() { return SIGRTMIN + 4; }

void OnWake(int)
{
    const int saved = errno;
    if (blockedFd >= 0) ::fcntl(blockedFd, F_SETFL, notBlockingFlags);
    woken = 1;
    errno = saved;
}

bool InstallHandler()
{
    static bool installed = false;
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action{};
        action.sa_handler = OnWake;
        sigemptyset(&action.sa_mask);
        // Restarted calls: a signal that comes while the thread is not blocked alone (it never should) interrupts
        // nothing the thread's other work would see.
        action.sa_flags = SA_RESTART;
        installed = ::sigaction(WakeSignal(), &action, nullptr) == 0;
    });
    return installed;
}

}  // namespace

bool AloneWake::BindThisThread()
{
    blockedFd = -1;
    notBlockingFlags = 0;
    woken = 0;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, WakeSignal());
    const bool ok = InstallHandler() && ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr) == 0;
    thread_.store(::pthread_self());
    bound_.store(ok);
    return ok;
}

bool AloneWake::Begin(int fd, int notBlocking)
{
    if (!bound_.load(std::memory_order_relaxed)) return false;
    woken = 0;
    blockedFd = fd;
    notBlockingFlags = notBlocking;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    int idle = kIdle;
    if (state_.compare_exchange_strong(idle, kBlocked)) return true;
    // A wake came while the worker was not blocked: its work is in the context. A wake that comes now sees the
    // state woken and sends no signal.
    state_.store(kIdle);
    blockedFd = -1;
    return false;
}

bool AloneWake::End()
{
    const bool wake = state_.exchange(kIdle) == kWoken;
    // The waker saw the thread blocked and sends, or has sent, the signal: it is handled before the thread goes on.
    if (wake)
        while (!woken) ::sched_yield();
    blockedFd = -1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return wake;
}

void AloneWake::Wake()
{
    if (state_.exchange(kWoken) == kBlocked) ::pthread_kill(thread_.load(), WakeSignal());
}

}  // namespace platform_server::transport
