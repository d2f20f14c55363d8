#include "log/WorkerLog.h"

#include <memory>
#include <mutex>

#include "Journal/QXLog.h"
#include "ServerPaths/ServerPaths.h"

namespace Crunch {
namespace {

struct LogHolder {
    QX_LOG::IQXLogFile* file = nullptr;
};

std::mutex gHolderMutex;
std::unique_ptr<LogHolder> gHolder;

QX_LOG::IQXLogFile* WorkerLogFile()
{
    std::lock_guard<std::mutex> lock(gHolderMutex);
    if (!gHolder) {
        gHolder = std::make_unique<LogHolder>();
        gHolder->file = GetQXLogMng()->GetLogFile(GetServerPaths()->GetLogFolder() + L"Crunch.log");
    }
    return gHolder->file;
}

}  // namespace

void WriteWorkerLog(const CString& line)
{
    if (QX_LOG::IQXLogFile* file = WorkerLogFile()) file->Write(line);
}

void ReleaseWorkerLog()
{
    std::lock_guard<std::mutex> lock(gHolderMutex);
    gHolder.reset();
}

}  // namespace Crunch
