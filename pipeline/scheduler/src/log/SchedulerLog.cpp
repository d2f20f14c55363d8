#include "log/SchedulerLog.h"

#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>

#include "Journal/QXLog.h"
#include "config/SchedulerCfg.h"
#include "config/SchedulerPath.h"
#include "os/AppendingFile.h"
#include "os/Files.h"

namespace conductor {

namespace {

// Outlives every static object of the library: the frame, released when the library goes, logs
// its end here, and static objects of two sources go in no set order.
struct LogHolder {
    std::mutex lock;
    std::unique_ptr<CSchedulerLog> log;
};

LogHolder& TheLog()
{
    static LogHolder* const holder = new LogHolder;
    return *holder;
}

void Write(QX_LOG::IQXLogFile* file, const CString& text)
{
    if (file) file->Write(text);
}

// The trace file kept open between its lines (os::AppendingFile: each line under the file's lock as before, a
// file removed since made again), that of the folder in use: the exit's six lines each opened and closed it on
// the way to the host's end. Never destroyed, as the log holder.
bool AppendToTrace(const CString& path, std::string_view bytes)
{
    struct Trace {
        std::mutex lock;
        std::unique_ptr<os::AppendingFile> file;
    };
    static Trace* const trace = new Trace;
    std::lock_guard<std::mutex> hold(trace->lock);
    if (!trace->file || trace->file->Path() != path) trace->file = std::make_unique<os::AppendingFile>(path);
    return trace->file->Append(bytes);
}

}  // namespace

CSchedulerLog::CSchedulerLog()
{
    const CString folder = GetSchedulerPath().GetLogDir();
    os::DeleteFile(folder + kSrvLogName);
    os::DeleteFile(folder + kCommLogName);
    m_srvLog = GetQXLogMng()->GetLogFile(folder + kSrvLogName);
    m_commLog = GetQXLogMng()->GetLogFile(folder + kCommLogName);
}

void CSchedulerLog::WriteSrv(const CString& text) const { Write(m_srvLog, text); }
void CSchedulerLog::WriteComm(const CString& text) const { Write(m_commLog, text); }

CSchedulerLog& GetSchedulerLog()
{
    LogHolder& holder = TheLog();
    std::lock_guard<std::mutex> hold(holder.lock);
    if (!holder.log) holder.log = std::make_unique<CSchedulerLog>();
    return *holder.log;
}

void ReleaseSchedulerLog()
{
    {
        LogHolder& holder = TheLog();
        std::lock_guard<std::mutex> hold(holder.lock);
        holder.log.reset();
    }
    GetQXLogMng()->FlushAll();
}

void WriteTestLog(const CString& text)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t stamp[128] = {};
    std::wcsftime(stamp, 128, L"[%Y-%m-%d %H:%M:%S]", &local);
    const CString line = CString(stamp) + text + L"\r\n";
    AppendToTrace(GetSchedulerPath().GetLogDir() + kTestLogName, ToLocalText(line));
}

void PrepareTestLog() { AppendToTrace(GetSchedulerPath().GetLogDir() + kTestLogName, std::string_view()); }

}  // namespace conductor
