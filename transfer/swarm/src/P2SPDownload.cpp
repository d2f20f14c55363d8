#include "P2SPDownload.h"

#include <sys/stat.h>
#include <cstdio>

#include "AutoLock.h"
#include "Log4C.h"
#include "P2SPConfig.h"
#include "XMLTree.h"
#include "net/P2PClient.h"
#include "os/Files.h"
#include "store/MappingFileMng.h"
#include "store/SharedFileMng.h"

namespace {

CP2SPDownload* g_engine = nullptr;

// The task list file's named lock, shared with the user's other engine processes.
constexpr wchar_t kTaskListLock[] = L"SAVEP2SPXML";

}  // namespace

CP2SPDownload* GetEngine()
{
    if (!g_engine) g_engine = new CP2SPDownload;
    return g_engine;
}

void ReleaseEngine()
{
    delete g_engine;
    g_engine = nullptr;
}

CP2SPDownload::CP2SPDownload()
{
    for (const wchar_t* name : {kTaskListLock, kSharedFileMapLock})
        m_lockNames.push_back(std::make_unique<CLockNameUse>(name));
}

CP2SPDownload::~CP2SPDownload()
{
    SaveTaskList();
    m_tasks.clear();
    ReleaseP2PClients();  // after the tasks, whose share threads use them
    CAutoLock::CloseLockEvents();
    CP2SPConfig::Release();
    ReleaseMappingFileMng();
    ReleaseLog4C();
}

P2SP_DL::IP2SPTask* CP2SPDownload::CreateTask(P2SP_DL::P2SPTaskInfo& info)
{
    auto it = m_tasks.find(info.strTaskID);
    if (it != m_tasks.end()) {
        // The task exists: the new block table is not needed. Mirrors the caller has now (a
        // fresh answer of the file service) join the stored ones, which may no longer answer.
        delete[] info.pBlockInfo;
        info.pBlockInfo = nullptr;
        if (it->second->AddMirrors(info.lstMirrors)) SaveTaskList();
        return it->second.get();
    }
    auto task = std::make_unique<CTaskProxy>();
    if (!task->Init(info)) return nullptr;
    CTaskProxy* raw = task.get();
    m_tasks.emplace(info.strTaskID, std::move(task));
    SaveTaskList();
    return raw;
}

P2SP_DL::IP2SPTask* CP2SPDownload::FindTask(const CString& taskId)
{
    auto it = m_tasks.find(taskId);
    return it == m_tasks.end() ? nullptr : it->second.get();
}

int CP2SPDownload::DeleteTask(const CString& taskId)
{
    auto it = m_tasks.find(taskId);
    if (it == m_tasks.end()) return 0;
    m_tasks.erase(it);
    SaveTaskList();
    return 1;
}

void CP2SPDownload::SetShareDir(const CString& folder) { CP2SPConfig::Instance()->SetShareDir(folder); }

int CP2SPDownload::SetTaskListFile(const CString& path)
{
    m_taskListPath = path;
    if (!os::PathExists(path)) {
        FILE* f = std::fopen(os::NativePath(path).c_str(), "wb");
        if (f) {
            std::fwrite(kEmptyTaskList, 1, sizeof kEmptyTaskList - 1, f);
            std::fclose(f);
        }
    }
    return LoadTaskList();
}

int CP2SPDownload::LoadTaskList()
{
    if (!os::PathExists(m_taskListPath)) return 0;
    auto tree = Swarm::CreateXMLTree();
    if (!tree->LoadFile(m_taskListPath)) {
        P2SPLog(L"[ERROR]: Load P2SPDLRec File Failed('%s')!", m_taskListPath);
        return 0;
    }
    CString version;
    if (!tree->SetCurNodeByAbs(L"/P2SPDL") || !tree->GetAttribute(L"Version", version) || version != m_version)
        return 0;
    int count = 0;
    tree->GetChildCount(L"Task", count);
    for (int i = 0; i < count; ++i) {
        tree->SetCurNodeByAbs(L"/P2SPDL");
        if (!tree->EnterChildAt(L"Task", i)) continue;
        P2SP_DL::P2SPTaskInfo info;
        tree->GetAttribute(L"TaskID", info.strTaskID);
        tree->GetAttribute(L"FinalFullPath", info.strFinalFullPath);
        tree->GetAttribute(L"BPPath", info.strBPPath);
        CString server;
        tree->GetAttribute(L"P2PServer", server);
        int mirrors = 0;
        tree->GetChildCount(L"Mirror", mirrors);
        for (int m = 0; m < mirrors; ++m) {
            if (!tree->EnterChildAt(L"Mirror", m)) continue;
            CString url;
            tree->GetText(url);
            info.lstMirrors.push_back(url);
            tree->GoParent();
        }
        int heads = 0;
        tree->GetChildCount(L"HttpHead", heads);
        for (int h = 0; h < heads; ++h) {
            if (!tree->EnterChildAt(L"HttpHead", h)) continue;
            CString key, value;
            tree->GetAttribute(L"Key", key);
            tree->GetAttribute(L"Val", value);
            info.mapHttpHeads[key] = value;
            tree->GoParent();
        }
        if (P2SP_DL::IP2SPTask* task = CreateTask(info)) task->SetP2PServer(server);
    }
    return 1;
}

int CP2SPDownload::SaveTaskList()
{
    // An engine without a task list (the libraries' downloads) has no file to guard.
    if (m_taskListPath.IsEmpty()) return 0;
    CAutoLock lock(kTaskListLock);
    if (!os::PathExists(m_taskListPath)) return 0;
    auto tree = Swarm::CreateXMLTree();
    if (!tree->LoadFile(m_taskListPath)) {
        P2SPLog(L"[ERROR]: Load %s Failed When Save!", m_taskListPath);
        return 0;
    }
    if (!tree->SetCurNodeByAbs(L"/P2SPDL")) return 0;
    int count = 0;
    tree->GetChildCount(L"Task", count);
    for (int i = count - 1; i >= 0; --i)
        if (tree->EnterChildAt(L"Task", i)) tree->RemoveNode();
    for (const auto& [id, task] : m_tasks) {
        const P2SP_DL::P2SPTaskInfo& info = task->GetInfo();
        tree->AddChild(L"Task", L"");
        tree->SetAttribute(L"TaskID", task->GetTaskID());
        tree->SetAttribute(L"FinalFullPath", info.strFinalFullPath);
        tree->SetAttribute(L"BPPath", info.strBPPath);
        tree->SetAttribute(L"P2PServer", task->GetP2PServer());
        for (const CString& url : info.lstMirrors) {
            tree->AddChild(L"Mirror", url);
            tree->GoParent();
        }
        for (const auto& [key, value] : info.mapHttpHeads) {
            tree->AddChild(L"HttpHead", L"");
            tree->SetAttribute(L"Key", key);
            tree->SetAttribute(L"Val", value);
            tree->GoParent();
        }
        tree->GoParent();
    }
    if (!tree->SaveFile(m_taskListPath)) {
        P2SPLog(L"[ERROR]: Save P2SPDLRec File Failed('%s')!", m_taskListPath);
        return 0;
    }
    return 1;
}
