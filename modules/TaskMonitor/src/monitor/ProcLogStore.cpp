#include "ProcLogStore.h"

#include <memory>
#include <mutex>

#include "os/OleDateTime.h"

namespace TaskMonitor {
namespace {

std::mutex g_storeLock;
std::unique_ptr<CProcLogStore> g_store;

}  // namespace

CProcLogStore& CProcLogStore::Get()
{
    std::lock_guard<std::mutex> hold(g_storeLock);
    if (!g_store) g_store = std::make_unique<CProcLogStore>();
    return *g_store;
}

void CProcLogStore::Destroy()
{
    std::lock_guard<std::mutex> hold(g_storeLock);
    g_store.reset();
}

void CProcLogStore::Add(int ppid, const CString& md5, const CString& text)
{
    const StProcDetail line{COleDateTime::GetCurrentTime().Format(L"%Y-%m-%d %H:%M:%S"), text};
    logcore::CSAutoLock hold(m_lock);
    m_logs[Key(ppid, md5)].push_back(line);
}

CString CProcLogStore::Latest(int ppid, const CString& md5) const
{
    logcore::CSAutoLock hold(m_lock);
    const auto it = m_logs.find(Key(ppid, md5));
    return it == m_logs.end() || it->second.empty() ? CString() : it->second.back().pdcontent;
}

bool CProcLogStore::Copy(int ppid, const CString& md5, std::vector<StProcDetail>& lines) const
{
    logcore::CSAutoLock hold(m_lock);
    const auto it = m_logs.find(Key(ppid, md5));
    if (it == m_logs.end()) return false;
    lines = it->second;
    return true;
}

void CProcLogStore::Erase(int ppid, const CString& md5)
{
    logcore::CSAutoLock hold(m_lock);
    m_logs.erase(Key(ppid, md5));
}

}  // namespace TaskMonitor
