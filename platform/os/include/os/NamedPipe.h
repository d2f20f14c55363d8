#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// Named pipes between two processes of one user: a server end that creates the pipe under a name
// and waits for its one client, and a client end that opens it by that name. A pipe is one byte
// stream each way; the caller delimits its messages.
//
// The name "\\.\pipe\<name>" is a Unix stream socket "<runtime folder>/pipe/<name>" (0600, in a
// folder only the user can enter). Both ends check the peer's credentials: a process of another
// user is never served. A server end has one instance: its first client of the user gets it, later
// clients wait until the pipe goes away.
namespace os::pipe {

// The system error numbers the pipe calls report, as the design's code compares them. Other
// failures report the errno value.
constexpr unsigned kErrorFileNotFound = 2;     // no pipe of that name
constexpr unsigned kErrorAccessDenied = 5;     // the peer runs as another user
constexpr unsigned kErrorBrokenPipe = 109;     // the other end has closed
constexpr unsigned kErrorInvalidName = 123;    // not "\\.\pipe\<name>", or too long for a socket
constexpr unsigned kErrorPipeBusy = 231;       // a live pipe of that name exists already
constexpr unsigned kErrorPipeListening = 536;  // a server end whose client has not come yet

// The prefix of every pipe name.
inline constexpr wchar_t kPipePrefix[] = L"\\\\.\\pipe\\";

enum class ReadStatus {
    Data,    // `bytes` bytes were read
    Broken,  // the other end has closed, or this end was closed (error kErrorBrokenPipe)
    Error,   // any other failure; nothing was read
};

struct ReadResult {
    ReadStatus status = ReadStatus::Error;
    std::size_t bytes = 0;
    unsigned error = 0;
};

class KVX_API NamedPipe {
public:
    // The server end of a new pipe, listening at once; null (with the error) when the name is
    // invalid or a live pipe of that name exists. A socket left by an ended process is replaced.
    static std::unique_ptr<NamedPipe> Create(const CString& name, unsigned* error = nullptr);
    // The client end: waits without limit while the pipe exists but its instance is taken, and
    // fails at once (kErrorFileNotFound) when no pipe of that name exists or its server ends while
    // this end waits.
    static std::unique_ptr<NamedPipe> Open(const CString& name, unsigned* error = nullptr);

    // Closes the connection (and for a server end removes the name).
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    const CString& Name() const;
    bool IsServer() const;
    // A client end always is; a server end once WaitForConnects gave it its client.
    bool IsConnected() const;

    // Reads up to `size` bytes, blocking until some have come or the pipe is broken.
    ReadResult Read(void* buffer, std::size_t size);
    // Waits at most `timeoutMs` until a Read would not block: bytes have come, the other end has
    // closed or this end was closed. False when the time ran out first.
    bool WaitReadable(int timeoutMs);
    // Writes all `size` bytes under the pipe's lock, so writers on several threads never
    // interleave their bytes (a stream socket may take part of a buffer per call). False with the
    // error (kErrorBrokenPipe when the other end has gone).
    bool Write(const void* data, std::size_t size, unsigned* error = nullptr);

    // Ends the connection from any thread: a Read or Write under way on another thread returns
    // Broken, later calls too; a server end no longer takes a client and its name goes. The
    // descriptors are released by the destructor, so no other thread's call meets a reused one.
    void Close();

    struct Impl;

private:
    explicit NamedPipe(std::unique_ptr<Impl> impl);
    friend KVX_API bool WaitForConnects(const std::vector<NamedPipe*>& pipes, int timeoutMs);

    // Waits until the other end of any of `pipes` has closed (bytes it sent before may still be unread) or
    // one of them was closed here (Close, from any thread), at most `timeoutMs` (negative: no limit); bytes
    // that come do not end the wait. False when the time ran out first. How a thread that does not read
    // tells that the peer has gone.
    KVX_API bool WaitForHangUp(const std::vector<NamedPipe*>& pipes, int timeoutMs);
    friend KVX_API bool WaitForHangUp(const std::vector<NamedPipe*>& pipes, int timeoutMs);
    std::unique_ptr<Impl> impl_;
};

// Waits until each server end in `pipes` has its client, all under one time-out (negative: no
// limit). True when every one is connected; pipes connected before the time-out stay connected.
KVX_API bool WaitForConnects(const std::vector<NamedPipe*>& pipes, int timeoutMs);

// Waits until the other end of any of `pipes` has closed (bytes it sent before may still be unread) or
// one of them was closed here (Close, from any thread), at most `timeoutMs` (negative: no limit); bytes
// that come do not end the wait. False when the time ran out first. How a thread that does not read
// tells that the peer has gone.
KVX_API bool WaitForHangUp(const std::vector<NamedPipe*>& pipes, int timeoutMs);

}  // namespace os::pipe
