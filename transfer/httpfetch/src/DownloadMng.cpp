#include "DownloadMng.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "CommonKit/SoapText.h"
#include "DownloadKinds.h"
#include "LocalName.h"
#include "SvcFiles/FileServGrp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace httpfetch {

using namespace JWN_APPCLIENT;

namespace {

// Running downloads when the setting gives none.
constexpr int kDefaultMaxDownNum = 4;

void Warn(const wchar_t* text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

// The leading decimal number, as the design's _wtoi reads it.
int ToInt(const CString& text) { return TKVX_TOOLBOX::LeadingInt(os::text::ToUtf8(text)); }

int ClampInt(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

bool IsProjectOrReport(const CString& dlType) { return dlType == kKindOpenProject || dlType == kKindViewReport; }

bool IsFile(const CString& path) { return os::PathExists(path) && !os::IsDirectory(path); }

}  // namespace

CDownloadMng::CDownloadMng(P2SP_DL::IP2SPDownload* engine, int maxDownNum, os::ModuleHandle swarm)
    : m_engine(engine), m_maxDownNum(maxDownNum), m_swarm(swarm)
{}

CDownloadMng::~CDownloadMng()
{
    WaitIdle();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (auto& rec : m_tasks) {
            rec->active = false;
            rec->status = QVDL_STATUS_STOPPED;
            if (rec->task) {
                NotifyServer(*rec, kNoticeEnded);
                rec->task->Stop();
            }
        }
        m_tasks.clear();
    }
    if (m_swarm) os::FreeModule(m_swarm);
}

void CDownloadMng::SetShareDir(const CString& folder)
{
    if (m_engine) m_engine->SetShareDir(folder);
}

void CDownloadMng::SetTaskListFile(const CString& path)
{
    if (m_engine) m_engine->SetTaskListFile(path);
}

DownloadTaskRec* CDownloadMng::Find(const CString& taskId)
{
    for (auto& rec : m_tasks) {
        if (rec->TaskID == taskId) return rec.get();
    }
    return nullptr;
}

void CDownloadMng::RunOnThread(std::function<void()> work)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread;
    try {
        thread = std::thread([work, done] {
            work();
            *done = true;
        });
    } catch (const std::system_error&) {
        work();  // no thread to be had: the caller waits instead
        return;
    }
    std::lock_guard<std::mutex> guard(m_workersLock);
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (*it->done) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
    m_workers.push_back({std::move(thread), done});
}

void CDownloadMng::WaitIdle()
{
    for (;;) {
        std::vector<Worker> workers;
        {
            std::lock_guard<std::mutex> guard(m_workersLock);
            workers.swap(m_workers);
        }
        if (workers.empty()) return;
        for (Worker& w : workers) w.thread.join();
    }
}

void CDownloadMng::AddTasks(const std::list<Ferry::DownProjXUnit*>& tasks, const std::map<CString, CString>& names)
{
    if (!m_engine) return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (Ferry::DownProjXUnit* task : tasks) {
        if (!task) continue;
        P2SP_DL::IP2SPTask* engineTask = m_engine->FindTask(task->TaskID);
        const auto named = names.find(task->TaskID);
        const CString name = named != names.end() ? named->second : MakeLocalName(*task);
        // The file is looked for under the name it was saved with.
        if (!engineTask && !IsFile(task->DLPath + name)) continue;
        auto rec = std::make_unique<DownloadTaskRec>();
        rec->task = engineTask;
        rec->state = QVDL_STOPPED;
        rec->TaskID = task->TaskID;
        rec->ProjKey = task->ProjKey;
        rec->DLType = task->DLType;
        rec->DLPath = task->DLPath;
        rec->DLName = name;
        rec->ServUrl = task->ServUrl;
        rec->UsrName = task->UsrName;
        rec->EPID = task->EPID;
        rec->ProjType = task->ProjType;
        m_tasks.push_back(std::move(rec));
    }
}

void CDownloadMng::GetTasks(std::map<CString, CString>& names)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    names.clear();
    for (const auto& rec : m_tasks) names[rec->TaskID] = rec->DLName;
}

bool CDownloadMng::AddTask(Ferry::DownProjXUnit* task)
{
    if (!m_engine || !task) return false;
    const Ferry::DownProjXUnit copy = *task;  // the caller's record may go once this returns
    RunOnThread([this, copy] { AddThread(copy); });
    return true;
}

void CDownloadMng::AddThread(const Ferry::DownProjXUnit& task)
{
    const CString name = MakeLocalName(task);
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = task.TaskID;
    info.strFinalFullPath = task.DLPath + name;
    CString p2pServer;
    P2SP_DL::IP2SPTask* engineTask = nullptr;
    if (FetchDownloadInfo(task, info, p2pServer)) {
        engineTask = m_engine->CreateTask(info);
        if (engineTask) engineTask->SetP2PServer(p2pServer);
        else Warn(L"创建下载任务失败!");
    }
    auto rec = std::make_unique<DownloadTaskRec>();
    rec->task = engineTask;
    rec->state = QVDL_ADDED;
    rec->TaskID = task.TaskID;
    rec->ProjKey = task.ProjKey;
    if (engineTask) {
        rec->DLType = task.DLType;
        rec->DLPath = task.DLPath;
        rec->DLName = name;
        rec->ServUrl = task.ServUrl;
        rec->UsrName = task.UsrName;
        rec->EPID = task.EPID;
        rec->ProjType = task.ProjType;
        rec->status = QVDL_STATUS_CREATED;
    } else {
        rec->status = QVDL_STATUS_CREATE_FAILED;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_tasks.push_back(std::move(rec));
}

bool CDownloadMng::FetchDownloadInfo(const Ferry::DownProjXUnit& task, P2SP_DL::P2SPTaskInfo& info, CString& p2pServer)
{
    File_Serv::IFileServGrp* services = GetFileServGrp();
    File_Serv::IWSOutDLInfo* answer = nullptr;
    int result = 0;
    if (!services) {
    } else if (IsProjectOrReport(task.DLType)) {
        File_Serv::IGetProjDLServ* serv = services->GetProjDLServ(task.TaskID);
        serv->GetInput()->SetProjId(ToInt(task.ProjKey));
        serv->GetInput()->SetSessionCookie(task.SessionCookie);
        result = serv->Run(task.ServUrl);
        answer = serv->GetOutput();
    } else if (task.DLType == kKindQuantity3D) {
        File_Serv::IGetSLProj3DServ* serv = services->GetSLProj3DServ(task.TaskID);
        serv->GetInput()->SetPPID(ToInt(task.ProjKey));
        serv->GetInput()->SetSessionCookie(task.SessionCookie);
        result = serv->Run(task.ServUrl);
        answer = serv->GetOutput();
    } else if (task.DLType == kKindCost3D) {
        File_Serv::IGetZJProj3DServ* serv = services->GetZJProj3DServ(task.TaskID);
        serv->GetInput()->SetUnitProjKey(task.ProjKey);
        serv->GetInput()->SetSessionCookie(task.SessionCookie);
        result = serv->Run(task.ServUrl);
        answer = serv->GetOutput();
    }
    if (!answer || result != 1) {
        Warn(L"下载服务调用失败！");
        return false;
    }
    CString blockInfo;
    std::vector<CString> urls;
    answer->GetDLInfo(blockInfo, p2pServer, urls);
    if (blockInfo.IsEmpty()) {
        Warn(task.DLType == kKindQuantity3D ? L"下载算量三维文件不存在，请确认！" : L"下载文件不存在，请确认！");
        return false;
    }
    const std::string table = os::text::ToGbk(blockInfo);
    info.pBlockInfo = new char[table.size()];
    std::copy(table.begin(), table.end(), info.pBlockInfo);
    info.nBlockInfoLen = static_cast<int>(table.size());
    info.strBPPath.Empty();
    info.lstMirrors.assign(urls.begin(), urls.end());
    info.mapHttpHeads.clear();
    return true;
}

int CDownloadMng::GetState(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    DownloadTaskRec* rec = Find(taskId);
    return rec ? rec->state : 0;
}

int CDownloadMng::GetPercent(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    DownloadTaskRec* rec = Find(taskId);
    return rec ? Percent(*rec) : 0;
}

int CDownloadMng::GetSpeed(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    DownloadTaskRec* rec = Find(taskId);
    return rec ? Speed(*rec) : 0;
}

bool CDownloadMng::StartTask(const CString& taskId)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!Find(taskId)) return false;
    }
    RunOnThread([this, taskId] {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        DownloadTaskRec* rec = Find(taskId);
        if (rec && rec->state != QVDL_RUNNING && rec->state != QVDL_FINISHED) rec->state = QVDL_WAITING;
        Schedule();
    });
    return true;
}

bool CDownloadMng::PauseTask(const CString& taskId)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!Find(taskId)) return false;
    }
    RunOnThread([this, taskId] {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        DownloadTaskRec* rec = Find(taskId);
        if (rec && rec->state != QVDL_STOPPED && rec->state != QVDL_FINISHED) {
            StopRecord(*rec);
            rec->state = QVDL_STOPPED;
        }
        Schedule();
    });
    return true;
}

bool CDownloadMng::StopAll()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto& rec : m_tasks) {
        if (rec->state == QVDL_STOPPED) continue;
        StopRecord(*rec);
        rec->state = QVDL_STOPPED;
    }
    return true;
}

bool CDownloadMng::DeleteTask(const CString& taskId)
{
    if (!m_engine) return false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!Find(taskId)) return false;
    }
    RunOnThread([this, taskId] {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
            if ((*it)->TaskID != taskId) continue;
            StopRecord(**it);
            (*it)->state = QVDL_STOPPED;
            m_tasks.erase(it);
            break;
        }
        m_engine->DeleteTask(taskId);
        Schedule();
    });
    return true;
}

int CDownloadMng::GetStatus(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    DownloadTaskRec* rec = Find(taskId);
    return rec ? rec->status : 0;
}

void CDownloadMng::SetStatus(const CString& taskId, int& status)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (DownloadTaskRec* rec = Find(taskId)) rec->status = status;
}

void CDownloadMng::UpdateStatus(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (DownloadTaskRec* rec = Find(taskId)) RefreshStatus(*rec);
}

int CDownloadMng::GetTotalSize(const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    DownloadTaskRec* rec = Find(taskId);
    if (!rec) return 0;
    if (rec->task) return rec->task->GetTotalSize();
    // A restored file or a failed creation: the file on disk tells, when there is one.
    if (!LocalFileReady(*rec)) return 0;
    std::error_code error;
    const auto size = std::filesystem::file_size(os::NativePath(rec->FilePath()), error);
    return error ? 0 : ClampInt(static_cast<long long>(size));
}

void CDownloadMng::GetTaskFilePath(CString& path, const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    DownloadTaskRec* rec = Find(taskId);
    path = rec ? rec->FilePath() : CString();
}

bool CDownloadMng::GetLocalFilePath(Ferry::DownProjXUnit* task, CString& path)
{
    if (!task) return false;
    path = task->DLPath + MakeLocalName(*task);
    return IsFile(path);
}

void CDownloadMng::Schedule()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    unsigned running = 0;
    for (const auto& rec : m_tasks) {
        if (rec->state == QVDL_RUNNING) ++running;
    }
    const unsigned limit = static_cast<unsigned>(m_maxDownNum);  // negative: no limit
    for (auto& rec : m_tasks) {
        if (running >= limit) break;
        if (rec->state != QVDL_WAITING) continue;
        rec->state = QVDL_RUNNING;
        ++running;
        if (rec->task) {
            if (rec->task->Start()) {
                NotifyServer(*rec, kNoticeStarted);
                rec->active = true;
            }
        } else if (LocalFileReady(*rec)) {
            Finish(*rec);
            --running;
        }
    }
}

void CDownloadMng::Finish(DownloadTaskRec& rec)
{
    rec.state = QVDL_FINISHED;
    NotifyServer(rec, kNoticeEnded);
    rec.status = QVDL_STATUS_FINISHED;
    rec.active = false;
}

void CDownloadMng::RefreshStatus(DownloadTaskRec& rec)
{
    if (!rec.active || !rec.task) return;
    switch (rec.task->GetState()) {
    case P2SP_DL::P2SP_STATE_DOWNLOADING:
        if (rec.reported) {
            rec.status = QVDL_STATUS_DOWNLOADING;
        } else if (rec.task->GetTotalSize64() > 0) {
            rec.reported = true;
            rec.status = QVDL_STATUS_STARTED;
        }
        break;
    case P2SP_DL::P2SP_STATE_FINISHED:
        if (!rec.reported) {
            rec.reported = true;
            rec.status = QVDL_STATUS_STARTED;
        } else if (LocalFileReady(rec)) {
            Finish(rec);
            Schedule();  // its slot is free for a waiting download
        } else {
            rec.status = QVDL_STATUS_FAILED;
            rec.active = false;
        }
        break;
    case P2SP_DL::P2SP_STATE_FAILED:
    case P2SP_DL::P2SP_STATE_COPY_FAILED:
    case P2SP_DL::P2SP_STATE_SHARE_FAILED:
    case P2SP_DL::P2SP_STATE_NOT_INITIALISED:
        rec.status = QVDL_STATUS_FAILED;
        rec.active = false;
        break;
    default: break;
    }
}

void CDownloadMng::StopRecord(DownloadTaskRec& rec)
{
    rec.active = false;
    rec.status = QVDL_STATUS_STOPPED;
    if (rec.task) {
        NotifyServer(rec, kNoticeEnded);
        rec.task->Stop();
    }
}

void CDownloadMng::NotifyServer(const DownloadTaskRec& rec, const wchar_t* status)
{
    if (!IsProjectOrReport(rec.DLType) || rec.TaskID.IsEmpty()) return;
    File_Serv::IFileServGrp* services = GetFileServGrp();
    File_Serv::INotifyDLServ* serv = services ? services->GetNotifyDLServ(rec.TaskID) : nullptr;
    if (!serv) return;
    File_Serv::IWSInNotifyDL* in = serv->GetInput();
    in->SetProjId(rec.ProjKey);
    in->SetUserName(rec.UsrName);
    in->SetStatus(status);
    in->SetEnterpriseId(rec.EPID);
    serv->Run(rec.ServUrl);
}

int CDownloadMng::Percent(DownloadTaskRec& rec)
{
    if (!rec.task) return LocalFileReady(rec) ? 100 : 0;
    const long long total = rec.task->GetTotalSize64();
    if (total == 0) return 0;
    return ClampInt(rec.task->GetDownloadedSize64() * 100 / total);
}

int CDownloadMng::Speed(DownloadTaskRec& rec)
{
    if (!rec.task) return -1;
    const long long total = rec.task->GetTotalSize64();
    const long long done = rec.task->GetDownloadedSize64();
    if (total <= done && EndsWithoutSpeed(rec)) return -1;
    const long long delta = done - rec.lastDownloaded;
    rec.lastDownloaded = done;
    if (rec.status == QVDL_STATUS_DOWNLOADING) {
        rec.speedSum += delta;
        ++rec.speedQueries;
        return ClampInt(rec.speedSum / rec.speedQueries);
    }
    return ClampInt(delta);
}

bool CDownloadMng::LocalFileReady(const DownloadTaskRec& rec)
{
    const CString path = rec.FilePath();
    if (!IsFile(path)) return false;
    std::ifstream file(os::NativePath(path), std::ios::binary);
    return file.good();
}

bool CDownloadMng::EndsWithoutSpeed(const DownloadTaskRec& rec)
{
    if (IsProjectOrReport(rec.DLType)) return rec.ProjType != kTypeCost;
    return rec.DLType == kKindCost3D;
}

int ReadMaxDownNum(const CString& settingsFile)
{
    const int maxDownNum = os::GetPrivateProfileInt(L"download", L"maxdownnum", 0, settingsFile);
    return maxDownNum == 0 ? kDefaultMaxDownNum : maxDownNum;
}

std::unique_ptr<CDownloadMng> MakeDownloader()
{
    const int maxDownNum = ReadMaxDownNum(GetWaypoints()->GetConfigDir() + L"setting.ini");
    // The destructor still sends notices: made first, the file service's group outlives the
    // downloader also when the library stays loaded until the process exits.
    GetFileServGrp();
    os::ModuleHandle swarm = os::LoadModule(L"Swarm.dll");
    P2SP_DL::IP2SPDownload* engine = nullptr;
    if (swarm) {
        using GetEngine = P2SP_DL::IP2SPDownload* (*)();
        auto get = reinterpret_cast<GetEngine>(os::FindSymbol(swarm, "GetP2SPDownload"));
        engine = get ? get() : nullptr;
        if (!engine) {
            os::FreeModule(swarm);
            swarm = nullptr;
        }
    }
    return std::make_unique<CDownloadMng>(engine, maxDownNum, swarm);
}

}  // namespace httpfetch
