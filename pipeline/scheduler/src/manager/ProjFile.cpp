#include "manager/ProjFile.h"

#include "cluster/Cluster.h"
#include "cluster/TcpSessionMng.h"

#include "log/SchedulerLog.h"

namespace conductor {

CString CProjFile::WorkDir() const { return GetSchedulerPath().GetProjectDir(nAgentId, strProjKey); }

ProjectWork CProjFile::Work() const
{
    std::lock_guard<std::recursive_mutex> hold(m_cs);
    ProjectWork work;
    work.agentId = nAgentId;
    work.projKey = strProjKey;
    work.discipline = nDiscipline;
    work.projPath = strUnpackDir;
    work.workDir = WorkDir();
    work.server = server;
    return work;
}

int CProjFile::State() const
{
    std::lock_guard<std::recursive_mutex> hold(m_cs);
    return nState;
}

int CProjFile::Stage() const
{
    std::lock_guard<std::recursive_mutex> hold(m_cs);
    return nStage;
}

CProjFile* CProjFileList::Find(int agentId, const CString& key) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& p : m_projects)
        if (p->nAgentId == agentId && p->strProjKey == key) return p.get();
    return nullptr;
}

void CProjFileList::Append(std::unique_ptr<CProjFile> project)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_projects.push_back(std::move(project));
}

std::vector<CProjFile*> CProjFileList::Projects() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<CProjFile*> out;
    out.reserve(m_projects.size());
    for (const auto& p : m_projects) out.push_back(p.get());
    return out;
}

bool CProjFileList::Empty() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_projects.empty();
}

bool CProjFileList::AnyActive() const
{
    for (CProjFile* p : Projects()) {
        const int state = p->State();
        if (state == PROJ_QUEUED || state == PROJ_PROCESSING) return true;
    }
    return false;
}

bool CProjFileList::Request(CProjFile& project, ProjRequest request, const CString& text)
{
    int code = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(project.m_cs);
        const int from = project.nState;
        switch (request) {
        case ProjRequest::StartProcessing:
            if (from != PROJ_QUEUED && from != PROJ_PAUSED) return false;
            project.nState = PROJ_PROCESSING;
            return true;
        case ProjRequest::Processed:
            if (from != PROJ_PROCESSING) return false;
            project.nState = PROJ_PROCESSED;
            code = 1;
            break;
        case ProjRequest::Failed:
            if (from != PROJ_QUEUED && from != PROJ_PROCESSING && from != PROJ_PAUSED) return false;
            project.nState = PROJ_FAILED;
            code = 2;
            break;
        case ProjRequest::Paused:
            if (from != PROJ_QUEUED && from != PROJ_PROCESSING) return false;
            project.nState = PROJ_PAUSED;
            code = 3;
            break;
        }
    }
    if (request == ProjRequest::Processed) {
        CString line;
        line.Format(L"[处理结果]--%d--%s--工程处理成功", project.nAgentId, project.strProjKey);
        GetSchedulerLog().WriteSrv(line);
    }
    if (IProcessInfoOb* ob = m_observer.load()) {
        StProcessInfo info;
        info.nCode = code;
        info.nAgentId = project.nAgentId;
        info.strProjKey = project.strProjKey;
        info.strText = request == ProjRequest::Failed ? text : CString();
        ob->OnProcessInfo(info);
    }
    // When no project is left in state 1 or 2 the peers are told that this node leaves.
    if ((request == ProjRequest::Processed || request == ProjRequest::Failed) && !AnyActive())
        GetTcpSessionMng().LeaveCluster();
    return true;
}

void CProjFileList::SetObserver(IProcessInfoOb* observer) { m_observer = observer; }

IProcessInfoOb* CProjFileList::Observer() const { return m_observer.load(); }

}  // namespace conductor
