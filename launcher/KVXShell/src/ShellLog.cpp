#include "KVXShell/ShellLog.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "KVXShell/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace SHELL_LOG {

namespace {
constexpr auto kPeriod = std::chrono::milliseconds(2000);

CString LineNow(const CString& text)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const int millis =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return FormatLine(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                      millis, static_cast<unsigned>(::syscall(SYS_gettid)), text);
}
}  // namespace

class CShellLog::File : public IShellLogFile {
public:
    explicit File(const CString& path) : m_path(path) {}
    void Write(const CString& text) override
    {
        if (text.IsEmpty()) return;
        const CString line = LineNow(text);
        std::lock_guard<std::mutex> hold(m_lock);
        m_pending.push_back(line);
    }
    void Flush()
    {
        std::vector<CString> lines;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            lines.swap(m_pending);
        }
        if (lines.empty()) return;
        std::string bytes;
        for (const CString& line : lines) bytes += os::text::ToGbk(line);
        // A file that cannot be written keeps its lines for the next pass.
        if (!os::AppendToFile(m_path, bytes)) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_pending.insert(m_pending.begin(), lines.begin(), lines.end());
        }
    }

private:
    CString m_path;
    std::mutex m_lock;
    std::vector<CString> m_pending;
};

CString FormatLine(int year, int month, int day, int hour, int minute, int second, int millisecond, unsigned threadId,
                   const CString& text)
{
    CString line = CString::Formatted(L"%04d-%02d-%02d %02d:%02d:%02d:%03d TID:0x%x %s\n", year, month, day, hour,
                                      minute, second, millisecond, threadId, text);
    // The file is written as a text-mode stream writes it: every line feed, the text's own too, as CR LF.
    line.Replace(L"\n", L"\r\n");
    return line;
}

CShellLog::CShellLog() : m_writer([this] { Writer(); }) {}

CShellLog::~CShellLog()
{
    {
        std::lock_guard<std::mutex> hold(m_stopLock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_writer.join();
}

IShellLogFile* CShellLog::GetLogFile(const CString& path)
{
    CString normal = path;
    normal.Replace(L'\\', L'/');
    const int slash = normal.ReverseFind(L'/');
    // A path without a folder has none that could be found or made.
    if (slash < 0) return nullptr;
    if (slash > 0) {
        const CString folder = normal.Left(slash);
        if (!os::IsDirectory(folder) && !kvxshell::CreateDirTree(folder) && !os::IsDirectory(folder)) return nullptr;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    std::unique_ptr<File>& file = m_files[normal];
    if (!file) file = std::make_unique<File>(normal);
    return file.get();
}

void CShellLog::Flush()
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& [path, file] : m_files) file->Flush();
}

void CShellLog::Writer()
{
    std::unique_lock<std::mutex> wait(m_stopLock);
    while (!m_stop) {
        wait.unlock();
        Flush();
        wait.lock();
        m_wake.wait_for(wait, kPeriod, [this] { return m_stop; });
    }
    wait.unlock();
    Flush();
}

IShellLogMng* GetShellLog()
{
    static CShellLog log;
    return &log;
}

}  // namespace SHELL_LOG
