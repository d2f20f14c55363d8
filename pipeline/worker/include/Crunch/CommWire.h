#pragma once

// The wire between the scheduler and a worker, shared by both ends: the frame around one envelope,
// the side files of the bulky records, the send of one message and the receive buffer of one
// connection.
//
// Frame: the marker 0A 0B 0C 0D, the body length as unsigned 32-bit little-endian, the body (the
// text archive of one PROC_COMM::Comm_Env). "Disp_PreProc", "Disp_Block" and "Ret_Result" carry the
// path (GBK) of a side file "<32 hex digits>.msg" in the sender's message folder instead of their
// record; the receiver reads it whole and deletes it. A record of at most kInlineRecordMax bytes
// travels in the envelope itself, behind kInlineRecordMark (no path holds that byte): both ends are
// of one build, and a new file costs more than the bytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Crunch/ProcComm.h"
#include "os/CString.h"
#include "os/NamedPipe.h"

namespace Crunch::wire {

inline constexpr unsigned char kFrameMarker[4] = {0x0A, 0x0B, 0x0C, 0x0D};
constexpr std::size_t kFrameHeaderSize = 8;
// Each read of a pipe asks for this many bytes.
constexpr std::size_t kReadChunk = 1024;
// Bodies are short envelopes (bulky records travel in side files): a longer one means the stream
// is not ours, and the connection counts as broken.
constexpr std::size_t kMaxFrameBody = 16u * 1024 * 1024;
// Records up to this size travel in the frame: well under what a socket holds unread, so a send
// never waits on a peer that is itself sending.
constexpr std::size_t kInlineRecordMax = 64u * 1024;
// The first byte of an envelope's content that holds its record rather than a side file's path.
constexpr char kInlineRecordMark = '\0';

// Marker, length and body.
std::string BuildFrame(std::string_view body);

// The receive buffer of one connection, owned by its one reading thread.
class FrameBuffer {
public:
    enum class Take {
        Frame,     // a whole frame was taken; bytes behind it stay
        NeedMore,  // no whole frame yet
        Bad,       // the bytes do not begin with the marker, or the length is over kMaxFrameBody
    };
    void Append(const char* data, std::size_t size) { bytes_.append(data, size); }
    Take TakeFrame(std::string& body);
    std::size_t Size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

// The outcome of a send: only a failed write carries a system error.
enum class SendStatus {
    Sent,
    NoSideFile,   // the side file could not be written
    NotSaved,     // the envelope could not be archived
    WriteFailed,  // the frame could not be written (error set); its side file is deleted
};
struct SendResult {
    SendStatus status = SendStatus::WriteFailed;
    unsigned error = 0;
    bool Ok() const { return status == SendStatus::Sent; }
};

// Sends one message on `pipe`. For the side-file types `content` is the record's archive: up to
// kInlineRecordMax bytes it travels in the frame, a longer one goes to a new side file in
// `messageFolder` and the envelope carries its path. The folder is made either way (0700 when
// missing, a side file 0600; the records carry the account's password).
SendResult SendMessage(os::pipe::NamedPipe& pipe, const CString& messageFolder, const CString& type,
                       const std::string& content);

// One received message.
struct Received {
    // The pipe broke, or the stream is not frames: the connection is over and type is empty.
    bool broken = false;
    // A read failed while this frame was being assembled (the worker drops such a frame).
    bool afterFailedRead = false;
    // CT_Undefine when the envelope does not load; empty when its side file cannot be read.
    CString type;
    std::string content;
};

// Reads of one pipe: what one read gives, as os::pipe::NamedPipe::Read.
using ReadFn = std::function<os::pipe::ReadResult(void* buffer, std::size_t size)>;
// Told of every failed read with its system error (also of the broken pipe, kErrorBrokenPipe).
using ReadErrorFn = std::function<void(unsigned error)>;

// The receiving side of one connection, used by its one reading thread: it keeps the bytes behind
// a frame for the next call.
class Receiver {
public:
    explicit Receiver(os::pipe::NamedPipe& pipe, ReadErrorFn onReadError = {});
    explicit Receiver(ReadFn read, ReadErrorFn onReadError = {});

    // Blocks until one message has come or the connection is over. A side file is read whole and
    // deleted.
    Received Receive();
    // Bytes of a next frame are already here.
    bool HasBuffered() const { return buffer_.Size() > 0; }

private:
    ReadFn read_;
    ReadErrorFn onReadError_;
    FrameBuffer buffer_;
};

// The pause either end takes after a message, as the design's fixed sleep with its length as the
// bound: over as soon as the next message is there (buffered or on the pipe) or the pipe has ended.
// Messages are still taken one at a time and in order; only the idle wait goes.
void PauseForNextMessage(const Receiver& receiver, os::pipe::NamedPipe& pipe, int maxMs);

}  // namespace Crunch::wire
