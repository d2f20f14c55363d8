#include "manager/BlockFileTable.h"

#include "log/SchedulerLog.h"
#include "os/Files.h"
#include "worker/ProcessResMng.h"

namespace conductor {

CString CBlockFileTable::Key(const CProjFile& project)
{
    CString key;
    key.Format(L"%d%s", project.nAgentId, project.strProjKey);
    return key;
}

std::vector<CBlockFile>& CBlockFileTable::Vector(const CProjFile& project)
{
    // Elements of a std::map stay where they are, so the reference outlives the map's lock.
    std::lock_guard<std::mutex> hold(m_mapLock);
    return m_mBlockFile[Key(project)];
}

std::vector<CBlockFile> CBlockFileTable::Items(const CProjFile& project) const
{
    std::lock_guard<std::recursive_mutex> items(project.m_blockLock);
    std::lock_guard<std::mutex> hold(m_mapLock);
    const auto it = m_mBlockFile.find(Key(project));
    return it == m_mBlockFile.end() ? std::vector<CBlockFile>() : it->second;
}

bool CBlockFileTable::LoadItems(CProjFile& project, std::vector<CBlockFile>& items)
{
    std::vector<CString> files;
    FindBlockFiles(project.nAgentId, project.strProjKey, project.blockFolder, files);
    project.nTotal = project.blockFolder.blockCount;
    items.clear();
    if (project.blockFolder.blockDir.IsEmpty()) {
        WriteSrvF(L"[加载分块]--%d--%s--分块数%d", project.nAgentId, project.strProjKey, 0);
        return false;
    }
    const CString folder = project.blockFolder.workDir + project.blockFolder.blockDir;
    auto add = [&](const CString& name, int stage) {
        CBlockFile item;
        item.name = name;
        item.stage = stage;
        item.path = folder + name;
        item.project = &project;
        items.push_back(item);
    };
    if (os::PathExists(folder + kCommonItem) && !os::IsDirectory(folder + kCommonItem)) add(kCommonItem, STAGE_COMMON);
    for (const CString& name : files) add(name, STAGE_BLOCK);
    WriteSrvF(L"[加载分块]--%d--%s--分块数%d", project.nAgentId, project.strProjKey, static_cast<int>(items.size()));
    return !items.empty();
}

bool CBlockFileTable::TakeOwnItem(CProjFile& project, CBlockFile& item, CString& errorCode)
{
    std::lock_guard<std::recursive_mutex> hold(project.m_blockLock);
    std::vector<CBlockFile>& items = Vector(project);
    if (items.empty()) {
        std::vector<CBlockFile> loaded;
        const bool any = LoadItems(project, loaded);
        // A finished preprocessing whose folder is missing or short would otherwise wait for ever.
        if (project.blockFolder.blockDir.IsEmpty() || static_cast<int>(loaded.size()) < project.nTotal) {
            errorCode = L"03050003";
            return false;
        }
        if (!any) return false;
        items = std::move(loaded);
        project.nDispatched = 0;
        item = items.front();
        return true;
    }
    const int next = project.nDispatched;
    if (next >= 0 && next < static_cast<int>(items.size())) {
        item = items[static_cast<std::size_t>(next)];
        return true;
    }
    for (const CBlockFile& b : items)
        if (b.state == BLOCK_WAITING) {
            item = b;
            return true;
        }
    return false;
}

bool CBlockFileTable::Send(CProjFile& project, CProcessResMng& pool, CBlockFile& item, CCrunchMng* worker)
{
    if (project.bOwn) {
        if (!os::ReadFile(item.path, item.data)) return false;
    }
    if (!worker) worker = pool.GetIdleOrNewWorker();
    if (!worker) return false;
    {
        std::lock_guard<std::recursive_mutex> hold(project.m_blockLock);
        for (CBlockFile& b : Vector(project))
            if (b.name == item.name && b.state != BLOCK_DONE) {
                b.state = BLOCK_HANDED_OUT;
                ++b.out;
            }
        ++project.nDispatched;
    }
    BlockWork work;
    work.name = item.name;
    work.stage = item.stage;
    work.data = std::move(item.data);
    item.data.clear();
    if (worker->DispatchBlock(project.Work(), work)) return true;
    {
        std::lock_guard<std::recursive_mutex> hold(project.m_blockLock);
        for (CBlockFile& b : Vector(project))
            if (b.name == item.name) {
                b.state = BLOCK_WAITING;
                if (b.out > 0) --b.out;
            }
        --project.nDispatched;
    }
    GetSchedulerLog().WriteSrv(L"[启动处理]--发送分块处理消息失败");
    return false;
}

void CBlockFileTable::AddPeerItem(CProjFile& project, const CString& name, int stage, const std::string& data)
{
    std::lock_guard<std::recursive_mutex> hold(project.m_blockLock);
    CBlockFile item;
    item.name = name;
    item.stage = stage;
    item.state = BLOCK_WAITING;
    item.data = data;
    item.project = &project;
    Vector(project).push_back(std::move(item));
}

bool CBlockFileTable::DispatchOne(CProjFile& project, CProcessResMng& pool, CString& errorCode)
{
    errorCode.Empty();
    CBlockFile item;
    bool taken = false;
    if (project.bOwn) {
        taken = TakeOwnItem(project, item, errorCode);
    } else {
        // A peer's project: its first item waiting, whose data came with the task.
        std::lock_guard<std::recursive_mutex> hold(project.m_blockLock);
        for (const CBlockFile& b : Vector(project))
            if (b.state == BLOCK_WAITING) {
                item = b;
                taken = true;
                break;
            }
    }
    if (!taken) {
        if (!errorCode.IsEmpty()) return false;
        GetSchedulerLog().WriteSrv(L"[本地处理]--暂无分块可调度");
        return false;
    }
    if (Send(project, pool, item)) {
        WriteSrvF(L"[任务分配]--%d--%s--本机--分配成功--已分配数%d", project.nAgentId, item.name,
                  project.nDispatched.load());
        return true;
    }
    WriteSrvF(L"[任务分配]--%d--%s--本机--分配失败", project.nAgentId, item.name);
    errorCode = L"07050001";
    return false;
}

void CBlockFileTable::Reassign(CProcessResMng& pool, CProjFile& project)
{
    // A second hand-out only pays where a worker stands idle: starting one costs more than most items
    // take, and the first worker's result, whichever comes first, is kept.
    while (CCrunchMng* idle = pool.GetIdleWorker()) {
        CBlockFile item;
        bool found = false;
        {
            std::lock_guard<std::recursive_mutex> hold(project.m_blockLock);
            for (CBlockFile& b : Vector(project))
                if (b.state == BLOCK_HANDED_OUT && !b.handedTwice && b.stage != STAGE_COMMON) {
                    b.handedTwice = true;
                    item = b;
                    found = true;
                    break;
                }
        }
        if (!found) {
            WriteSrvF(L"[优化调度]--%d--%s--没有需要调度分块", project.nAgentId, project.strProjKey);
            return;
        }
        const bool sent = Send(project, pool, item, idle);
        WriteSrvF(sent ? L"[优化分配]--%d--%s--本机--分配成功" : L"[优化分配]--%d--%s--本机--分配失败",
                  project.nAgentId, item.name);
    }
}

bool CBlockFileTable::SetResultState(CProjFile& project, const CString& name, int newState, const CString& source)
{
    std::lock_guard<std::recursive_mutex> hold(project.m_blockLock);
    {
        std::lock_guard<std::mutex> map(m_mapLock);
        if (m_mBlockFile.find(Key(project)) == m_mBlockFile.end()) {
            GetSchedulerLog().WriteSrv(L"mIterPos==m_mBlockFile.end()");
            return false;
        }
    }
    std::vector<CBlockFile>& items = Vector(project);
    CBlockFile* item = nullptr;
    for (CBlockFile& b : items)
        if (b.name == name) item = &b;
    if (!item) {
        GetSchedulerLog().WriteSrv(L"pBlockFile==NULL");
        return false;
    }
    item->data.clear();
    if (item->out > 0) --item->out;
    // A pause or a failure of one hand-out while the other runs on: the other's result decides.
    if (item->state == BLOCK_HANDED_OUT && (newState == BLOCK_DONE || item->out == 0)) {
        item->state = newState;
        if (newState == BLOCK_DONE) return true;
        WriteSrvF(L"[非成功态]--%d--%s--%s--处理失败--状态%d--%d", project.nAgentId, name, source, BLOCK_HANDED_OUT,
                  newState);
        return false;
    }
    WriteSrvF(L"[分块状态]--%d--%s--%s--该分块结果被遗弃--状态%d", project.nAgentId, name, source, newState);
    return false;
}

bool CBlockFileTable::FailureCounts(CProjFile& project, const CString& name, const CString& source)
{
    std::lock_guard<std::recursive_mutex> hold(project.m_blockLock);
    {
        std::lock_guard<std::mutex> map(m_mapLock);
        if (m_mBlockFile.find(Key(project)) == m_mBlockFile.end()) return true;
    }
    for (CBlockFile& b : Vector(project)) {
        if (b.name != name) continue;
        if (b.out > 0) --b.out;
        if (b.state != BLOCK_DONE) return true;
        WriteSrvF(L"[分块状态]--%d--%s--%s--该分块结果被遗弃--状态%d", project.nAgentId, name, source, b.state);
        return false;
    }
    return true;
}

void CBlockFileTable::Clear(CProjFile& project)
{
    std::lock_guard<std::recursive_mutex> hold(project.m_blockLock);
    Vector(project).clear();
}

}  // namespace conductor
