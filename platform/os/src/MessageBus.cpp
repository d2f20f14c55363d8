// The bus's windows and servers (os/MessageBus.h); the serving side is BusServer, the sends
// BusSender, the look-ups BusLookup (README, "The message bus").
#include "os/MessageBus.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "BusServer.h"

namespace os::bus {

// Each early return leaves a window that exists but is not registered: its base stays empty, which
// IsRegistered, Ref and the destructor test. Title, visibility and handler are kept either way,
// and a null server means the shared bus thread.
BusWindow::BusWindow(const CString& title, Handler handler, Server* server, bool visible)
    : state_(std::make_shared<State>())
{
    state_->title = title;
    state_->visible = visible;
    state_->handler = std::move(handler);
    state_->server = server ? server->impl_.get() : Server::BusThread().impl_.get();
    const std::string folder = detail::BusFolder();
    if (folder.empty()) return;
    // Process-wide and atomic, as windows may be made on several threads at once; the third window
    // of pid 4711 gets 4711-3.sock.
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
    // Comes last, once base, socket and info file are in place, since the server may run on
    // another thread.
    state_->server->Add(state_);
}

// Marks the window closed, then, on a thread other than the serving one, waits until no handler is
// running, so that the caller may free what the handler uses. Only then do the files and the
// registration go.
BusWindow::~BusWindow()
{
    Server::Impl* server = state_->server;
    {
        std::unique_lock<std::mutex> guard(state_->lock);
        state_->closed = true;
        // A handler running on the serving thread is this very call's caller: no wait there.
        if (std::this_thread::get_id() != server->owner) {
            state_->awaited = true;
            state_->idle.wait(guard, [&] { return state_->running == 0; });
        }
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

// GetTitle and IsVisible take the lock themselves, so it must not be held here. An unregistered
// window gives a default-made reference.
WindowRef BusWindow::Ref() const
{
    WindowRef ref;
    if (state_->base.empty()) return ref;
    ref.address = state_->SocketPath();
    ref.title = GetTitle();
    ref.pid = ::getpid();
    ref.programFolder = detail::ProgramFolderOf(ref.pid);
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

// The server is made at a thread's first call and goes when that thread ends, so the reference
// must not outlive the thread.
Server& Server::ForThisThread()
{
    thread_local std::unique_ptr<Server> server;
    if (!server) {
        server.reset(new Server(std::make_unique<Impl>(false, nullptr)));
        detail::ThisThreadServer() = server->impl_.get();
    }
    return *server;
}

// Two threads share the work: the io thread polls until stop is set, while the calling thread is
// the one the server is recorded for.
std::unique_ptr<Server> Server::Posted(std::function<void()> wake)
{
    std::unique_ptr<Server> server(new Server(std::make_unique<Impl>(true, std::move(wake))));
    Impl* impl = server->impl_.get();
    detail::ThisThreadServer() = impl;
    impl->io = std::thread([impl] {
        while (!impl->stop) impl->PollOnce(-1, 0, -1);
    });
    return server;
}

// The first caller starts the thread and waits for it; later callers get the same server, as a
// static local is initialized once even when threads race for it.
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
                // Set before a caller gets the server, since ~BusWindow compares its own thread
                // with owner to decide whether it may wait.
                impl->owner = std::this_thread::get_id();
                detail::ThisThreadServer() = impl;
                started = true;
                cv.notify_one();  // under the lock: the waiter's m and cv go once it returns
            }
            for (;;) impl->PollOnce(-1, 0, -1);
        }).detach();
        std::unique_lock<std::mutex> lock(m);
        // The condition covers a thread that started before the wait began, and spurious wake-ups.
        cv.wait(lock, [&] { return started; });
        return s;
    }();
    return *server;
}

// Tests the condition before the time, so a timeout of 0 still gives true when done() already
// holds; a negative timeout sets no limit. With 250 ms and no messages the slices end at about
// 100, 200 and 250 ms.
bool Server::Serve(const std::function<bool()>& done, int timeoutMs)
{
    using detail::Clock;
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
