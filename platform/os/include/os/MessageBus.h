#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

namespace os {

// The window message that carries a block of bytes to a window of another process.
constexpr unsigned WM_COPYDATA = 0x004A;

// What the receiver of WM_COPYDATA gets: lpData points at cbData bytes that are valid only during
// the call.
struct COPYDATASTRUCT {
    std::uintptr_t dwData = 0;
    unsigned long cbData = 0;
    void* lpData = nullptr;
};

}  // namespace os

// The local message bus: messages with a copied data block between windows of the user's
// processes, and the look-up of those windows by title.
//
// Each window registered on the bus listens on a Unix socket in the runtime folder. A sender
// connects, sends the message number and the payload, and waits for the receiver's reply value.
// Both ends check the peer's credentials: only processes of the same user are served. Every send
// has a time-out, and a thread that waits for a reply keeps serving the windows it serves itself,
// so two programs sending to each other never deadlock.
namespace os::bus {

// The largest payload one message carries.
constexpr std::size_t kMaxPayload = 1024 * 1024;
// The time-out of the design's sends with a time-out.
constexpr int kSendTimeoutMs = 10000;

// A window found on the bus. pid and programFolder are the owner's, from the peer credentials.
struct WindowRef {
    std::string address;  // its socket
    CString title;
    int pid = 0;
    CString programFolder;  // the folder of the owner's program, with a trailing '/'
    bool visible = true;
};

enum class TitleMatch { Exact, IgnoreCase, Contains };

// Visible windows whose title matches, in registration order. Hidden windows are never found.
KVX_API std::vector<WindowRef> FindWindows(const CString& title, TitleMatch match = TitleMatch::Exact);
// Every visible window.
KVX_API std::vector<WindowRef> EnumWindows();
// The design's FindWindow: the first window with exactly this title, hidden ones too (a program
// kept in the tray is still found; FindWindows never finds it).
KVX_API std::optional<WindowRef> FindWindow(const CString& title);

enum class SendStatus {
    Ok,
    TooLarge,  // the payload is over kMaxPayload; nothing was sent
    NoWindow,  // nobody listens at the address any more
    Refused,   // the peer is another user, or the window is hidden or closing
    TimedOut,  // no reply within the time-out (the receiver hangs)
    Broken,    // the connection ended before the reply (the receiver died)
};

struct SendResult {
    SendStatus status = SendStatus::Broken;
    std::intptr_t reply = 0;  // the receiver's reply value, when Ok
    bool Ok() const { return status == SendStatus::Ok; }
};

// Sends WM_COPYDATA and waits at most timeoutMs for the reply.
KVX_API SendResult SendMessageTimeout(const WindowRef& window, std::uintptr_t dwData, const void* data,
                                      std::size_t size, int timeoutMs = kSendTimeoutMs);
// Sends WM_COPYDATA where the design waits without limit: waits at most the send limit.
KVX_API SendResult SendMessage(const WindowRef& window, std::uintptr_t dwData, const void* data, std::size_t size);

// Asks the window to show itself, restored and in front (the design's ShowWindow and
// SetForegroundWindow on another program's window). Served also while the window is hidden, never
// while it closes; Refused when the window takes no such request (no activate handler). Ok once
// its handler ran.
KVX_API SendResult ShowAndActivate(const WindowRef& window, int timeoutMs = kSendTimeoutMs);

// The longest a SendMessage waits (default 300000 ms): a receiver that hangs must not hang the sender.
KVX_API void SetSendLimit(int timeoutMs);
KVX_API int GetSendLimit();

// The peer-credential rule: a peer is served only when it runs as the same user.
KVX_API bool PeerAllowed(unsigned peerUid, unsigned ownUid);

using Handler = std::function<std::intptr_t(const COPYDATASTRUCT& data)>;

class Server;

// A window registered on the bus under its title. Messages to it are handled on the thread of its
// server: the process's bus thread unless another server is given.
class KVX_API BusWindow {
public:
    BusWindow(const CString& title, Handler handler, Server* server = nullptr, bool visible = true);
    // Unregisters; waits for a message being handled on another thread.
    ~BusWindow();
    BusWindow(const BusWindow&) = delete;
    BusWindow& operator=(const BusWindow&) = delete;

    // False when the window could not be registered (no runtime folder).
    bool IsRegistered() const;
    void SetTitle(const CString& title);
    CString GetTitle() const;
    // Hidden windows are not found (but by FindWindow) and refuse messages (but ShowAndActivate).
    void SetVisible(bool visible);
    bool IsVisible() const;
    // How others find this window.
    WindowRef Ref() const;
    // What a ShowAndActivate request runs, on the window's server thread, hidden or not.
    void SetActivateHandler(std::function<void()> handler);

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Serves the messages of its windows on one thread.
class KVX_API Server {
public:
    // The server of the calling thread: its windows are served while the thread waits for a reply
    // and while it calls Serve. Made on first use; lives as long as the thread.
    static Server& ForThisThread();
    // A server whose messages are read on a thread of its own and handed to the owner thread:
    // `wake` is called (on that thread) when messages wait, and the owner then calls RunPending.
    // The thread that calls Posted is the owner; its waits for replies run RunPending too.
    static std::unique_ptr<Server> Posted(std::function<void()> wake);
    // The bus thread's server (windows of programs without a UI).
    static Server& BusThread();

    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Serves until done() is true or timeoutMs passed (negative: no limit); true when done.
    // Only on the owner thread.
    bool Serve(const std::function<bool()>& done, int timeoutMs);
    // Handles the messages handed over so far (posted servers; owner thread only).
    int RunPending();
    // Posted servers: a descriptor that is readable while messages wait for the owner, for an owner
    // whose event loop watches descriptors (RunPending serves them); -1 for other servers.
    int PendingFd() const;
    // Posted servers whose owner's event loop watches PendingFd: a connection the owner has answered
    // on stays with the owner, which reads the sender's next request itself when PendingFd tells it,
    // instead of handing the connection back to the reading thread and waiting for it to read the
    // request. A stream of messages then wakes one thread per message instead of two. False (nothing
    // changed) for other servers.
    bool SetOwnerReads();

    struct Impl;

private:
    explicit Server(std::unique_ptr<Impl> impl);
    friend class BusWindow;
    std::unique_ptr<Impl> impl_;
};

}  // namespace os::bus
