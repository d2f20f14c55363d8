#pragma once

#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LogCore/CSLock.h"
#include "os/CString.h"
#include "os/Files.h"
#include "os/TextCodec.h"

// The buffered log: callers queue stamped lines on a file object from any thread; one writer
// thread per manager appends the queued lines to disk every period. Utilities and Journal each
// instantiate it behind their own interfaces.
namespace logcore {

constexpr int kFlushPeriodMs = 2000;

// "2024-05-01 08:09:10:123 TID:0x1a2b text\n"
inline std::wstring StampLine(const CString& text)
{
    timeval tv {};
    gettimeofday(&tv, nullptr);
    std::tm local {};
    time_t secs = tv.tv_sec;
    localtime_r(&secs, &local);
    CString line;
    line.Format(L"%04d-%02d-%02d %02d:%02d:%02d:%03d TID:0x%x %s\n", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(tv.tv_usec / 1000),
                static_cast<unsigned>(syscall(SYS_gettid)), text);
    return line;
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
    explicit BufferedLogFile(const std::wstring& path) : m_path(path) {}

    void Write(const CString& text) override
    {
        if (text.IsEmpty()) return;
        std::wstring line = StampLine(text);
        CSAutoLock guard(m_lock);
        m_queue.push_back(std::move(line));
    }

    // Appends the queued lines to the file, in the design's code page with CR LF line ends; the
    // file is created when missing. Lines that cannot be written stay queued, in order, for the
    // next pass.
    void Flush()
    {
        std::vector<std::wstring> lines;
        {
            CSAutoLock guard(m_lock);
            lines.swap(m_queue);
        }
        std::string bytes;
        for (const auto& line : lines) {
            std::string gbk = os::text::ToGbk(line);
            for (char c : gbk) {
                if (c == '\n') bytes.push_back('\r');
                bytes.push_back(c);
            }
        }
        if (os::AppendToFile(CString(m_path), bytes)) return;
        CSAutoLock guard(m_lock);
        m_queue.insert(m_queue.begin(), lines.begin(), lines.end());
    }

    const std::wstring& Path() const { return m_path; }

private:
    std::vector<std::wstring> m_queue;
    std::wstring m_path;
    CSLock m_lock;
};

template <class ManagerInterface, class FileInterface>
class BufferedLogManager : public ManagerInterface {
public:
    using File = BufferedLogFile<FileInterface>;

    explicit BufferedLogManager(int periodMs = kFlushPeriodMs) : m_periodMs(periodMs)
    {
        try {
            m_writer = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // Without a writer the lines stay queued; callers are never blocked.
        }
    }

    // Wakes the writer for its final pass, so nothing queued before destruction is lost.
    ~BufferedLogManager() override
    {
        {
            std::lock_guard<std::mutex> guard(m_wakeMutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_writer.joinable()) m_writer.join();
    }

    FileInterface* GetLogFile(const CString& path) override
    {
        CString normal = path;
        normal.Replace(L'\\', L'/');
        int slash = normal.ReverseFind(L'/');
        CString folder = slash < 0 ? CString() : normal.Left(slash);
        if (slash != 0 && !os::IsDirectory(folder) && !CreateFolderTree(folder)) return nullptr;
        CSAutoLock guard(m_lock);
        auto& slot = m_files[path];
        if (!slot) slot = std::make_unique<File>(normal);
        return slot.get();
    }

    // One pass now, as the writer makes every period.
    void FlushAll()
    {
        CSAutoLock guard(m_lock);
        for (auto& entry : m_files) entry.second->Flush();
    }

private:
    void Run()
    {
        for (;;) {
            FlushAll();
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(m_periodMs), [this] { return m_stop; });
            if (m_stop) break;
        }
        FlushAll();
    }

    bool m_stop = false;
    std::thread m_writer;
    std::map<std::wstring, std::unique_ptr<File>> m_files;
    CSLock m_lock;
    int m_periodMs;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};

}  // namespace logcore
