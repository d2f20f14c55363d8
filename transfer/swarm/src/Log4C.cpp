#include "Log4C.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "Digest.h"
#include "Threads.h"
#include "os/LogFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {
std::mutex g_logInstanceMutex;
CLog4C* g_log = nullptr;
}  // namespace

unsigned CurrentThreadTag() { return static_cast<unsigned>(::syscall(SYS_gettid)); }

CLog4C* GetLog4C()
{
    std::lock_guard<std::mutex> guard(g_logInstanceMutex);
    if (!g_log) g_log = new CLog4C;
    return g_log;
}

void ReleaseLog4C()
{
    // Held throughout, so that no new log writes beside the old one's last pass.
    std::lock_guard<std::mutex> guard(g_logInstanceMutex);
    CLog4C::Retire(g_log);
    g_log = nullptr;
}

void CLog4C::Retire(CLog4C* log)
{
    if (!log) return;
    if (log->m_writer.joinable()) {
        std::unique_lock<std::mutex> lock(log->m_wakeMutex);
        log->m_stop = true;
        log->m_wake.notify_all();
        if (!log->m_ended.wait_for(lock, std::chrono::milliseconds(kReleaseWaitMs),
                                   [log] { return log->m_writerEnded; })) {
            // Detached while the writer cannot reach its end, which takes this lock first. The engine's
            // library stays loaded, since the writer still runs its code when its write returns.
            log->m_freeAtEnd = true;
            os::KeepLoaded(reinterpret_cast<const void*>(&ReleaseLog4C));
            log->m_writer.detach();
            return;
        }
    }
    delete log;
}

CLog4C::CLog4C() : CLog4C(os::LogFolderIn(GetExeFolder()) + L"log4cp2sp.log") {}

CLog4C::CLog4C(const CString& path, bool withWriter) : m_path(path)
{
    if (!withWriter) return;
    // Started bare: the writer is what the named start logs to, and the log is not made yet.
    int error = 0;
    m_writer = TryStartThread([this] { WriterThread(); }, error);
}

CLog4C::~CLog4C()
{
    {
        std::lock_guard<std::mutex> guard(m_wakeMutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_writer.joinable()) m_writer.join();
}

int CLog4C::Write(const CString& text)
{
    if (text.IsEmpty()) return 0;
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d:%03d TID:0x%x ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms, CurrentThreadTag());
    // Lines are stored as the file takes them: ANSI, CR LF.
    std::string line = stamp + os::text::ToGbk(text);
    std::string withCrLf;
    withCrLf.reserve(line.size() + 2);
    for (char c : line) {
        if (c == '\n') withCrLf += '\r';
        withCrLf += c;
    }
    withCrLf += "\r\n";
    CSAutoLock guard(&m_lock);
    // While the file cannot be written the queue is bounded: the oldest lines go first.
    if (m_lines.size() >= kMaxQueuedLines) m_lines.pop_front();
    m_lines.push_back(std::move(withCrLf));
    return text.GetLength();
}

std::list<std::string> CLog4C::TakeLines()
{
    CSAutoLock guard(&m_lock);
    std::list<std::string> taken;
    taken.swap(m_lines);
    return taken;
}

void CLog4C::WritePass()
{
    const std::string path = os::text::ToUtf8(m_path);
    struct stat st {};
    FILE* f = nullptr;
    if (::stat(path.c_str(), &st) != 0) f = std::fopen(path.c_str(), "w");
    else if (st.st_size <= kMaxFileSize) f = std::fopen(path.c_str(), "a+");
    else if (std::remove(path.c_str()) == 0) f = std::fopen(path.c_str(), "w");
    if (!f) return;
    for (const std::string& line : TakeLines()) std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

void CLog4C::WriterThread()
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    while (!m_stop) {
        lock.unlock();
        WritePass();
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(kWritePeriodMs), [this] { return m_stop; });
    }
    lock.unlock();
    // What was queued before the release still reaches the file.
    WritePass();
    lock.lock();
    m_writerEnded = true;
    m_ended.notify_all();
    const bool freeSelf = m_freeAtEnd;
    lock.unlock();
    if (freeSelf) delete this;
}
