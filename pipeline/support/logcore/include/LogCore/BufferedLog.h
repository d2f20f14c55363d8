#pragma once

#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "LogCore/CSLock.h"
#include "os/AppendingFile.h"
#include "os/CString.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/TextCodec.h"

// The buffered log: callers queue stamped lines on a file object from any thread; one writer
// thread per manager appends the queued lines to disk every period, and makes a file as soon as it is
// asked for, so a short-lived program's last pass at its exit only appends to files already open.
// Utilities and Journal each instantiate it behind their own interfaces.
namespace logcore {

constexpr int kFlushPeriodMs = 2000;

// Writes `digits` decimal digits of v at p (zero-padded).
inline char* PutDigits(char* p, unsigned v, int digits)
{
    for (int i = digits - 1; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
    return p + digits;
}

// Appends the file's bytes of one line, "2024-05-01 08:09:10:123 TID:0x1a2b text" and CR LF, in
// the log's code page (GBK), every LF of the text as CR LF. The text ends at its first NUL, as
// the design's "%s" reads it. Callers format here, on their own thread, so the queue holds the
// bytes the file gets and the writer only appends them.
inline void AppendStampedLine(std::string& out, const CString& text)
{
    // The local date and time of one second, kept per thread: localtime_r takes a process-wide
    // lock, and a second has one local time.
    thread_local time_t stampSecond = -1;
    thread_local char stamp[20];  // "2024-05-01 08:09:10:"
    timeval tv{};
    gettimeofday(&tv, nullptr);
    if (tv.tv_sec != stampSecond) {
        std::tm local{};
        time_t secs = tv.tv_sec;
        localtime_r(&secs, &local);
        char* p = stamp;
        p = PutDigits(p, static_cast<unsigned>(local.tm_year + 1900), 4);
        *p++ = '-';
        p = PutDigits(p, static_cast<unsigned>(local.tm_mon + 1), 2);
        *p++ = '-';
        p = PutDigits(p, static_cast<unsigned>(local.tm_mday), 2);
        *p++ = ' ';
        p = PutDigits(p, static_cast<unsigned>(local.tm_hour), 2);
        *p++ = ':';
        p = PutDigits(p, static_cast<unsigned>(local.tm_min), 2);
        *p++ = ':';
        p = PutDigits(p, static_cast<unsigned>(local.tm_sec), 2);
        *p++ = ':';
        stampSecond = tv.tv_sec;
    }
    out.append(stamp, sizeof stamp);
    char head[24];
    char* p = PutDigits(head, static_cast<unsigned>(tv.tv_usec / 1000), 3);
    std::memcpy(p, " TID:0x", 7);
    p += 7;
    char hex[8];
    int n = 0;
    for (unsigned tid = static_cast<unsigned>(os::process::CurrentThreadId()); n == 0 || tid != 0; tid >>= 4)
        hex[n++] = "0123456789abcdef"[tid & 0xF];
    while (n > 0) *p++ = hex[--n];
    *p++ = ' ';
    out.append(head, static_cast<std::size_t>(p - head));

    const std::wstring_view whole(text.c_str());
    auto appendLine = [&out](auto begin, auto end) {
        for (auto c = begin; c != end; ++c) {
            if (*c == '\n') out.push_back('\r');
            out.push_back(static_cast<char>(*c));
        }
    };
    if (std::all_of(whole.begin(), whole.end(), [](wchar_t c) { return static_cast<uint32_t>(c) < 0x80; })) {
        appendLine(whole.begin(), whole.end());
    } else {
        const std::string gbk = os::text::ToGbk(whole);
        appendLine(gbk.begin(), gbk.end());
    }
    out += "\r\n";
}

// Creates the folder and its missing parents; false when it cannot be made.
inline bool CreateFolderTree(CString folder)
{
    folder.Replace(L'\\', L'/');
    while (folder.GetLength() > 1 && folder.Right(1) == L"/") folder = folder.Left(folder.GetLength() - 1);
    if (folder.IsEmpty()) return false;
    if (os::CreateDirectory(folder)) return true;
    if (os::IsDirectory(folder)) return true;
    int slash = folder.ReverseFind(L'/');
    if (slash <= 0) return false;
    return CreateFolderTree(folder.Left(slash)) && (os::CreateDirectory(folder) || os::IsDirectory(folder));
}

template <class FileInterface>
class BufferedLogFile : public FileInterface {
public:
    explicit BufferedLogFile(const std::wstring& path) : m_path(path), m_file(CString(path)) {}

    void Write(const CString& text) override
    {
        if (text.IsEmpty()) return;
        thread_local std::string line;
        line.clear();
        AppendStampedLine(line, text);
        CSAutoLock guard(m_lock);
        m_queue += line;
    }

    // Appends the queued lines to the file; the file is created when missing, and stays open between the
    // passes (made again at its path when it was removed). Lines that cannot be written stay queued, in
    // order, before those queued since, for the next pass. Once the file was made, a pass with nothing
    // queued leaves it alone: it would make the file again in a folder someone removes.
    void Flush()
    {
        std::string bytes;
        {
            CSAutoLock guard(m_lock);
            bytes.swap(m_queue);
        }
        if (bytes.empty() && m_made) return;
        if (m_file.Append(bytes)) {
            m_made = true;
            return;
        }
        CSAutoLock guard(m_lock);
        m_queue.insert(0, bytes);
    }

    const std::wstring& Path() const { return m_path; }

private:
    // The file's bytes of the lines not yet written, oldest first.
    std::string m_queue;
    std::wstring m_path;
    os::AppendingFile m_file;  // used by the writer's passes alone, as m_made
    bool m_made = false;       // by a pass of the writer (the one thread that flushes a file at a time)
    CSLock m_lock;
};

template <class ManagerInterface, class FileInterface>
class BufferedLogManager : public ManagerInterface {
public:
    using File = BufferedLogFile<FileInterface>;

    // The writer starts with the first file: a manager made before main (Journal's, at its load) costs
    // a process that never logs, such as a program asked for its usage, no thread.
    explicit BufferedLogManager(int periodMs = kFlushPeriodMs) : m_periodMs(periodMs) {}

    // Stops the writer and makes the final pass on the destroying thread, so nothing queued before
    // destruction is lost.
    ~BufferedLogManager() override
    {
        {
            std::lock_guard<std::mutex> guard(m_wakeMutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_writer.joinable()) m_writer.join();
        FlushAll();
    }

    FileInterface* GetLogFile(const CString& path) override
    {
        CString normal = path;
        normal.Replace(L'\\', L'/');
        int slash = normal.ReverseFind(L'/');
        CString folder = slash < 0 ? CString() : normal.Left(slash);
        if (slash != 0 && !os::IsDirectory(folder) && !CreateFolderTree(folder)) return nullptr;
        File* file = nullptr;
        bool wake = false;
        {
            CSAutoLock guard(m_lock);
            auto& slot = m_files[path];
            const bool made = !slot;
            if (made) slot = std::make_unique<File>(normal);
            file = slot.get();
            // The writer makes the new file now, beside the caller's work, rather than in a pass to come: a writer
            // started here begins with a pass, a running one is woken.
            if (!m_started) StartWriter();
            else wake = made;
        }
        if (wake) {
            {
                std::lock_guard<std::mutex> guard(m_wakeMutex);
                m_fileAdded = true;
            }
            m_wake.notify_all();
        }
        return file;
    }

    // One pass now, as the writer makes every period; a pass of the writer under way is waited for.
    void FlushAll() override
    {
        CSAutoLock guard(m_lock);
        for (auto& entry : m_files) entry.second->Flush();
    }

private:
    // Under m_lock, once. The writer takes none of the signals sent to the program: a signal sent to the
    // process goes to a thread that does not block it, and a program that waits for its stop signals in
    // one thread (the platform server's sigwait) was ended by the signal's default action when the
    // writer took it.
    void StartWriter()
    {
        m_started = true;
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        try {
            m_writer = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // Without a writer the lines stay queued; callers are never blocked.
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }

    // The pass is called by its own name, not through the object's table of virtual functions: the destructor,
    // which joins this thread, rewrites that table's pointer as it begins.
    void Run()
    {
        for (;;) {
            BufferedLogManager::FlushAll();
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(m_periodMs), [this] { return m_stop || m_fileAdded; });
            m_fileAdded = false;
            if (m_stop) break;
        }
    }

    bool m_stop = false;
    bool m_fileAdded = false;  // a file was asked for since the writer's last wake-up
    bool m_started = false;    // under m_lock
    std::thread m_writer;
    std::map<std::wstring, std::unique_ptr<File>> m_files;
    CSLock m_lock;
    int m_periodMs;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};

}  // namespace logcore
