#include "Crunch/CommWire.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>

#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"

namespace Crunch::wire {
namespace {

// The whole of `bytes` into a new file only the user may read; false leaves no file.
bool WriteSideFile(const CString& path, const std::string& bytes)
{
    const std::string native = os::NativePath(path);
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool ok = ::close(fd) == 0 && done == bytes.size();
    if (!ok) ::unlink(native.c_str());
    return ok;
}

// `messageFolder` made private (os::MakePrivateFolder), remembered for the process: a send to a
// folder made before costs no `mkdir` and `lstat`. `again` makes it afresh (a side file that could not
// be written there: the folder may have been removed meanwhile). Empty when it cannot be made.
CString PrivateMessageFolder(const CString& messageFolder, bool again)
{
    // Never destroyed: a library's destructor may still send.
    static auto* guard = new std::mutex;
    static auto* made = new std::map<CString, CString>;
    std::lock_guard<std::mutex> hold(*guard);
    auto it = made->find(messageFolder);
    if (it != made->end() && !again) return it->second;
    const CString folder = os::MakePrivateFolder(messageFolder);
    if (folder.IsEmpty()) {
        if (it != made->end()) made->erase(it);
        return folder;
    }
    (*made)[messageFolder] = folder;
    return folder;
}

// The record's side file in `messageFolder`: its path, or empty when it cannot be written.
CString WriteSideFileIn(const CString& messageFolder, const std::string& content)
{
    CString guid;
    KVX_TOOLS::CreateGUID(guid);
    for (const bool again : {false, true}) {
        const CString folder = PrivateMessageFolder(messageFolder, again);
        if (folder.IsEmpty()) return CString();
        const CString sideFile = folder + guid + L".msg";
        if (WriteSideFile(sideFile, content)) return sideFile;
    }
    return CString();
}

}  // namespace

std::string BuildFrame(std::string_view body)
{
    std::string frame(kFrameHeaderSize + body.size(), '\0');
    std::memcpy(frame.data(), kFrameMarker, sizeof(kFrameMarker));
    const auto n = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) frame[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    std::memcpy(frame.data() + kFrameHeaderSize, body.data(), body.size());
    return frame;
}

FrameBuffer::Take FrameBuffer::TakeFrame(std::string& body)
{
    const std::size_t have = std::min(bytes_.size(), sizeof(kFrameMarker));
    if (std::memcmp(bytes_.data(), kFrameMarker, have) != 0) return Take::Bad;
    if (bytes_.size() < kFrameHeaderSize) return Take::NeedMore;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[4 + i])) << (8 * i);
    if (n > kMaxFrameBody) return Take::Bad;
    if (bytes_.size() < kFrameHeaderSize + n) return Take::NeedMore;
    body.assign(bytes_, kFrameHeaderSize, n);
    bytes_.erase(0, kFrameHeaderSize + n);
    return Take::Frame;
}

SendResult SendMessage(os::pipe::NamedPipe& pipe, const CString& messageFolder, const CString& type,
                       const std::string& content)
{
    PROC_COMM::Comm_Env env;
    env.strType = type;
    CString sideFile;
    if (PROC_COMM::TravelsInSideFile(type) && content.size() <= kInlineRecordMax) {
        // The folder is made as for a side file, so a send fails where it failed before.
        if (PrivateMessageFolder(messageFolder, false).IsEmpty()) return {SendStatus::NoSideFile, 0};
        env.strContent.reserve(1 + content.size());
        env.strContent.push_back(kInlineRecordMark);
        env.strContent.append(content);
    } else if (PROC_COMM::TravelsInSideFile(type)) {
        sideFile = WriteSideFileIn(messageFolder, content);
        if (sideFile.IsEmpty()) return {SendStatus::NoSideFile, 0};
        env.strContent = os::text::ToGbk(sideFile);
    } else {
        env.strContent = content;
    }
    std::string body;
    if (!TextArchive::SaveToText(env, body)) {
        if (!sideFile.IsEmpty()) os::DeleteFile(sideFile);
        return {SendStatus::NotSaved, 0};
    }
    const std::string frame = BuildFrame(body);
    unsigned error = 0;
    if (!pipe.Write(frame.data(), frame.size(), &error)) {
        // Nobody will read it, and it may hold the account's password.
        if (!sideFile.IsEmpty()) os::DeleteFile(sideFile);
        return {SendStatus::WriteFailed, error};
    }
    return {SendStatus::Sent, 0};
}

Receiver::Receiver(os::pipe::NamedPipe& pipe, ReadErrorFn onReadError)
    : read_([&pipe](void* buffer, std::size_t size) { return pipe.Read(buffer, size); }),
      onReadError_(std::move(onReadError))
{}

Receiver::Receiver(ReadFn read, ReadErrorFn onReadError) : read_(std::move(read)), onReadError_(std::move(onReadError))
{}

Received Receiver::Receive()
{
    Received message;
    std::string body;
    char chunk[kReadChunk];
    for (;;) {
        const FrameBuffer::Take take = buffer_.TakeFrame(body);
        if (take == FrameBuffer::Take::Frame) break;
        if (take == FrameBuffer::Take::Bad) {
            message.broken = true;
            return message;
        }
        const os::pipe::ReadResult r = read_(chunk, sizeof(chunk));
        if (r.status != os::pipe::ReadStatus::Data) {
            message.afterFailedRead = true;
            if (onReadError_) onReadError_(r.error);
            if (r.status == os::pipe::ReadStatus::Broken) {
                message.broken = true;
                return message;
            }
            continue;
        }
        buffer_.Append(chunk, r.bytes);
    }

    PROC_COMM::Comm_Env env;
    if (!TextArchive::LoadFromText(body, env)) {
        message.type = PROC_COMM::CT_Undefine;
        return message;
    }
    message.type = env.strType;
    if (!PROC_COMM::TravelsInSideFile(env.strType)) {
        message.content = std::move(env.strContent);
        return message;
    }
    if (!env.strContent.empty() && env.strContent[0] == kInlineRecordMark) {
        message.content.assign(env.strContent, 1);
        return message;
    }
    const CString path(os::text::FromGbk(env.strContent));
    if (!os::ReadFile(path, message.content)) {
        message.type.Empty();
        message.content.clear();
        return message;
    }
    os::DeleteFile(path);
    return message;
}

void PauseForNextMessage(const Receiver& receiver, os::pipe::NamedPipe& pipe, int maxMs)
{
    if (maxMs <= 0 || receiver.HasBuffered()) return;
    pipe.WaitReadable(maxMs);
}

}  // namespace Crunch::wire
