#pragma once

#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "AutoLock.h"
#include "os/CString.h"

// The engine's diagnostic log "log4cp2sp.log" in the "log" folder beside the program: callers
// queue finished lines, a writer thread appends them every two seconds.
class CLog4C {
public:
    CLog4C();
    // A log on `path`; without its writer thread the passes are the caller's (`WritePass`).
    explicit CLog4C(const CString& path, bool withWriter = true);
    ~CLog4C();
    int Write(const CString& text);
    const CString& GetPath() const { return m_path; }

    template <typename... Args>
    int WriteF(const wchar_t* format, const Args&... args)
    {
        return Write(CString::Formatted(format, args...));
    }

    // One pass of the writer: a file grown past kMaxFileSize is started afresh, then the queued
    // lines are appended; while the file cannot be opened they stay queued.
    void WritePass();

    static constexpr long kMaxFileSize = 10485760;
    static constexpr int kWritePeriodMs = 2000;
    static constexpr std::size_t kMaxQueuedLines = 100000;
    // How long the engine's release waits for the writer's last pass.
    static constexpr int kReleaseWaitMs = 3000;

    // The engine's release of `log`: its writer is stopped and awaited for at most kReleaseWaitMs, then
    // the log is freed. A writer still in its pass by then (a log file that takes no lines: a full
    // pipe, a hung share) is left to it, and the writer frees the log when the pass ends.
    static void Retire(CLog4C* log);

private:
    void WriterThread();
    std::list<std::string> TakeLines();

    bool m_stop = false;
    bool m_writerEnded = false;  // the writer has made its last pass (under m_wakeMutex)
    bool m_freeAtEnd = false;    // Retire gave up waiting: the writer frees the log (under m_wakeMutex)
    CString m_path;
    std::list<std::string> m_lines;
    CSLock m_lock;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::thread m_writer;
};

CLog4C* GetLog4C();
// Engine release: writes what is queued and ends the writer (CLog4C::Retire); a later use makes a new log.
void ReleaseLog4C();

template <typename... Args>
inline void P2SPLog(const wchar_t* format, const Args&... args)
{
    GetLog4C()->WriteF(format, args...);
}
inline void P2SPLog(const wchar_t* text) { GetLog4C()->Write(text); }

// Thread id as the log prints it.
unsigned CurrentThreadTag();
