#pragma once

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "AutoLock.h"
#include "Digest.h"
#include "Log4C.h"
#include "P2SPConfig.h"
#include "P2SPDownload.h"
#include "SwarmTestKit/TaskEnd.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace swarm_test {

class TempDir {
public:
    // Under the test's temporary folder; removed without a shell, which a test that has left no room
    // for a new process could not start (the folder stayed behind).
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvx-swarm-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }
    std::string Sub(const std::string& name) const { return path_ + "/" + name; }
    CString WSub(const std::string& name) const { return CString(os::text::FromUtf8(Sub(name))); }

private:
    std::string path_;
};

// While it lives the process has 1 MiB of address space beyond what it maps now: no new thread's
// stack fits, small allocations still do. The limit is the whole
// process's, so tests use it in a process of their own. Held() is false when it could not be set.
class NoRoomForThreads {
public:
    NoRoomForThreads()
    {
        // The GBK codec maps its module on first use, which would not fit any more, and a thread's
        // first allocation would map an arena of its own: every thread takes the main one.
        os::text::FromGbk(os::text::ToGbk(L"启动"));
        mallopt(M_ARENA_MAX, 1);
        getrlimit(RLIMIT_AS, &saved_);
        const long long mapped = VirtualBytes();
        const rlimit tight{static_cast<rlim_t>(mapped + (1 << 20)), saved_.rlim_max};
        held_ = mapped > 0 && setrlimit(RLIMIT_AS, &tight) == 0;
    }
    ~NoRoomForThreads() { Release(); }
    NoRoomForThreads(const NoRoomForThreads&) = delete;
    NoRoomForThreads& operator=(const NoRoomForThreads&) = delete;
    bool Held() const { return held_; }
    void Release()
    {
        if (held_) setrlimit(RLIMIT_AS, &saved_);
        held_ = false;
    }

private:
    static long long VirtualBytes()
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) return std::atoll(line.c_str() + 7) * 1024;
        return -1;
    }
    rlimit saved_{};
    bool held_ = false;
};

// A TCP socket listening on 127.0.0.1 at a free port, closed with the object; Port() is 0 when it
// could not be made. A connection nobody takes waits in its backlog: a server that never answers.
class LoopbackListener {
public:
    explicit LoopbackListener(int extraFlags = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | extraFlags, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(m_fd, 64) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            m_port = ntohs(addr.sin_port);
    }
    ~LoopbackListener()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    int Fd() const { return m_fd; }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Descriptors the process has open now.
inline int OpenDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Files of the engine's lock folder whose name holds `text`.
inline int LockFilesNaming(const CString& text)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(os::NativePath(GetLockFolder())))
        if (entry.path().filename().string().find(os::text::ToUtf8(text)) != std::string::npos) ++count;
    return count;
}

// Whether the thread `tid` of this process sleeps (waits in the kernel).
inline bool ThreadIsSleeping(pid_t tid)
{
    if (tid == 0) return false;
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

inline CString W(const std::string& s) { return CString(os::text::FromUtf8(s)); }

// Writes `size` pseudo-random bytes (splitmix64, written out here: test sources are compiled
// without optimisation, where a library engine's calls made a 64 MiB file cost seconds).
inline void MakeFile(const std::string& path, long long size, unsigned seed = 7)
{
    unsigned long long state = seed;
    std::ofstream out(path, std::ios::binary);
    std::string chunk(1 << 20, '\0');
    for (long long done = 0; done < size;) {
        const size_t n = static_cast<size_t>(std::min<long long>(chunk.size(), size - done));
        char* bytes = chunk.data();
        for (size_t i = 0; i < n; i += 8) {
            state += 0x9e3779b97f4a7c15ULL;
            unsigned long long v = state;
            v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ULL;
            v = (v ^ (v >> 27)) * 0x94d049bb133111ebULL;
            v ^= v >> 31;
            std::memcpy(bytes + i, &v, n - i < 8 ? n - i : 8);
        }
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        done += static_cast<long long>(n);
    }
}

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The block table the file service delivers for a file, in gb2312. The file is read a block at a
// time, so it may be larger than memory (a sparse file).
inline std::string BlockTable(const std::string& path, int blockSize)
{
    std::ifstream in(path, std::ios::binary);
    std::string block(static_cast<size_t>(blockSize), '\0');
    std::string items;
    MD5Context whole;
    long long size = 0;
    for (int id = 1;; ++id) {
        in.read(&block[0], blockSize);
        const size_t len = static_cast<size_t>(in.gcount());
        if (len == 0) break;
        whole.Update(block.data(), len);
        size += static_cast<long long>(len);
        items += "  <BlockItem><BlockId>" + std::to_string(id) + "</BlockId><BlockMD5>" +
                 os::text::ToUtf8(MD5OfBuffer(block.data(), len)) + "</BlockMD5></BlockItem>\r\n";
    }
    return "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<QVFileBlockInfo FileMD5=\"" +
           os::text::ToUtf8(whole.HexDigest()) + "\" BlockSize=\"" + std::to_string(blockSize) + "\" FileSize=\"" +
           std::to_string(size) + "\">\r\n" + items + "</QVFileBlockInfo>\r\n";
}

inline char* NewBuffer(const std::string& text)
{
    char* p = new char[text.size()];
    std::memcpy(p, text.data(), text.size());
    return p;
}

// What the engine log gains from now on. Each look writes out what is queued by releasing the log,
// so it is for tests while no engine thread logs.
class EngineLogTail {
public:
    EngineLogTail() : path_(os::text::ToUtf8(GetLog4C()->GetPath())) { start_ = Flushed().size(); }
    std::string Added() const { return Flushed().substr(start_); }
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

private:
    std::string Flushed() const
    {
        ReleaseLog4C();  // what is queued reaches the file
        return ReadAll(path_);
    }
    std::string path_;
    size_t start_ = 0;
};

// Whether the engine log comes to hold `text` within `timeoutMs`: its writer appends every two
// seconds. For tests whose engine threads still log, under which the log cannot be released.
inline bool EngineLogShows(const std::string& text, int timeoutMs = 6000)
{
    const std::string path = os::text::ToUtf8(GetLog4C()->GetPath());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (ReadAll(path).find(text) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The task's state once the engine told of its end (bounded; SwarmTestKit::kNoEndNotice without the notice).
inline int WaitForTask(P2SP_DL::IP2SPTask* task, std::chrono::seconds limit = std::chrono::seconds(60))
{
    return SwarmTestKit::WaitForTaskEnd(task, limit);
}

}  // namespace swarm_test
