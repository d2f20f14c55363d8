#include <memory>

#include "monitor/DataProcessMng.h"

// The client's one monitor, from the first GetDataProcessMng to ReleaseDataProcessMng.
namespace {
std::unique_ptr<TaskMonitor::CDataProcessMng> g_monitor;
}

IDataProcessMng* GetDataProcessMng()
{
    if (!g_monitor) g_monitor = std::make_unique<TaskMonitor::CDataProcessMng>();
    return g_monitor.get();
}

void ReleaseDataProcessMng()
{
    // Destroying runs Quit when the client has not.
    g_monitor.reset();
}
