#include "ProjXReply.h"

#include <cwchar>

#include "DownloadSide.h"
#include "FerryFunc.h"
#include "TransferRecords/TransferRecords.h"
#include "UploadSide.h"
#include "uikit/Prompter.h"

namespace Ferry {

namespace {

constexpr const wchar_t* kCost3D = L"造价三维";

}  // namespace

void Warn(const CString& text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

std::unique_ptr<BaseProjXUnit> CopyTask(CProjXMng& tasks, int kind, const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> hold(tasks.Lock());
    BaseProjXUnit* record = tasks.FindTask(kind, taskId);
    if (auto* up = dynamic_cast<UpProjXUnit*>(record)) return std::make_unique<UpProjXUnit>(*up);
    if (auto* down = dynamic_cast<DownProjXUnit*>(record)) return std::make_unique<DownProjXUnit>(*down);
    return nullptr;
}

CProjXReply::CProjXReply(const ReplyParts& parts) : m_parts(parts) {}

CProjXReply::~CProjXReply() { JoinWorkers(); }

void CProjXReply::Init()
{
    if (m_parts.downloader) m_download = std::make_unique<DownloadSide>(*this, m_parts.downloader, m_parts.owner);
    if (m_parts.uploader) m_upload = std::make_unique<UploadSide>(*this, m_parts.uploader, m_parts.owner);
}

void CProjXReply::OnDownloadMessage(const std::string& bytes)
{
    if (!m_download) {
        Warn(L"下载功能不支持!");
        return;
    }
    m_download->AddTask(bytes);
}

void CProjXReply::OnUploadMessage(const std::string& bytes)
{
    if (!m_upload) {
        CFerryFunc::GetInstance()->Log(L"上传任务未处理：没有上传模块");
        return;
    }
    m_upload->AddTask(bytes);
}

LOCAL_FILE::ILocalFileGrp* CProjXReply::LocalFiles()
{
    if (!m_parts.localStore) return nullptr;
    using GetGroup = LOCAL_FILE::ILocalFileGrp* (*)();
    auto get = reinterpret_cast<GetGroup>(os::FindSymbol(m_parts.localStore, "GetLocalFileGrp"));
    return get ? get() : nullptr;
}

void CProjXReply::Refresh()
{
    std::lock_guard<std::recursive_mutex> grid(Grid().GridLock());
    for (int row = 0; row < Grid().GetRowCount(); ++row) {
        BaseProjXUnit* record = Grid().GetRowRecord(row);
        if (!record || record->Status == kStatusIdle) continue;
        if (record->Kind == kKindUpload && m_upload) m_upload->PollTask(record->TaskID, record);
        else if (record->Kind == kKindDownload && m_download) m_download->PollTask(record->TaskID, record);
    }
    for (int row = Grid().GetRowCount() - 1; row >= 0; --row) {
        BaseProjXUnit* record = Grid().GetRowRecord(row);
        if (!record) break;
        const CString taskId = record->TaskID;
        if (record->Kind == kKindUpload && m_upload) {
            if (m_parts.uploader->GetStatus(taskId) != UPL_REPORTED) continue;
            Grid().RemoveTaskRow(record);
            Tasks().RemoveTask(kKindUpload, taskId);
            m_parts.uploader->RemoveTask(taskId);
        } else if (record->Kind == kKindDownload && m_download) {
            const int status = m_parts.downloader->GetStatus(taskId);
            if (status != QVDL_FINISHED_HERE && status != QVDL_HANDLED_CREATE_FAILED) continue;
            Grid().RemoveTaskRow(record);
            m_download->Forget(record);
            m_parts.downloader->DeleteTask(taskId);
        }
    }
}

void CProjXReply::StartSelected()
{
    std::lock_guard<std::recursive_mutex> grid(Grid().GridLock());
    BaseProjXUnit* record = Grid().GetSelectedRecord();
    if (!record || record->Status == kDownRunning || record->Status == kStatusUnpacking) return;
    if (record->Kind == kKindUpload && m_upload) {
        if (record->Status == kStatusIdle) m_upload->StartTask(record->TaskID, record, true);
    } else if (record->Kind == kKindDownload && m_download) {
        m_download->StartTask(record, record->TaskID, true);
    }
}

void CProjXReply::PauseSelected()
{
    std::lock_guard<std::recursive_mutex> grid(Grid().GridLock());
    BaseProjXUnit* record = Grid().GetSelectedRecord();
    if (!record || record->Status == kStatusIdle || record->Status == kStatusUnpacking) return;
    if (record->Kind == kKindUpload && m_upload) m_upload->PauseTask(record->TaskID, record);
    else if (record->Kind == kKindDownload && m_download) m_download->PauseTask(record, record->TaskID);
}

void CProjXReply::DeleteSelected()
{
    std::lock_guard<std::recursive_mutex> grid(Grid().GridLock());
    BaseProjXUnit* record = Grid().GetSelectedRecord();
    if (!record || record->Status == kStatusUnpacking) return;
    const CString taskId = record->TaskID;
    if (record->Kind == kKindUpload && m_upload) m_upload->DeleteTask(record, taskId);
    else if (record->Kind == kKindDownload && m_download) m_download->DeleteTask(record, taskId);
}

bool CProjXReply::RestartAll()
{
    std::lock_guard<std::recursive_mutex> grid(Grid().GridLock());
    for (int row = 0; row < Grid().GetRowCount(); ++row) {
        BaseProjXUnit* record = Grid().GetRowRecord(row);
        // A task being unpacked or reported has finished its transfer: starting it again would undo that.
        // An upload waiting to reconnect is still queued in the sender, as a running one is: starting it
        // again would tell the client of it a second time.
        if (!record || record->Status == kDownRunning || record->Status == kStatusUnpacking ||
            (record->Kind == kKindUpload && (record->Status == kUpReporting || record->Status == kUpReconnecting)))
            continue;
        const CString taskId = record->TaskID;
        if (record->Kind == kKindUpload && m_upload) {
            if (m_upload->StartTask(taskId, record, false)) continue;
            m_upload->DeleteTask(record, taskId);
            return false;
        }
        if (record->Kind == kKindDownload && m_download) {
            if (m_download->StartTask(record, taskId, false)) continue;
            m_download->DeleteTask(record, taskId);
            return false;
        }
    }
    return true;
}

void CProjXReply::ClearKind(int kind)
{
    std::lock_guard<std::recursive_mutex> grid(Grid().GridLock());
    for (int row = Grid().GetRowCount() - 1; row >= 0; --row) {
        BaseProjXUnit* record = Grid().GetRowRecord(row);
        if (!record) break;
        if (record->Kind != kind) continue;
        const CString taskId = record->TaskID;
        if (kind == kKindUpload && m_upload) m_upload->DeleteTask(record, taskId);
        else if (kind == kKindDownload && m_download) m_download->DeleteTask(record, taskId);
    }
}

bool CProjXReply::AllFinished()
{
    std::lock_guard<std::recursive_mutex> grid(Grid().GridLock());
    if (Grid().GetRowCount() > 0) {
        m_neverHadRows = false;
        return false;
    }
    return !m_neverHadRows;
}

bool CProjXReply::ReportCompletion(const CString& clientType, const BaseProjXUnit* record,
                                   const UploadedProjInfo* result)
{
    if (!record) return false;
    std::lock_guard<std::mutex> hold(m_replyLock);
    LOCAL_FILE::StLocalProj local;
    local.ProjName = record->ProjName;
    local.ProjGUID = record->GUID;
    local.ProjMD5 = record->MD5;
    local.LocalPath = record->FilePath;
    LOCAL_FILE::StZJHoops cost3D;
    bool serialised = false;
    bool taken = false;
    const DownProjXUnit* download = nullptr;
    if (record->Kind == kKindUpload) {
        const auto* upload = dynamic_cast<const UpProjXUnit*>(record);
        if (!upload || !result) return false;
        StULOverParam message;
        message.ProjID = result->projId;
        message.DeptID = result->deptId;
        message.ProxyID = result->proxyId;
        message.Status = result->status;
        message.ProjSize = result->projSize;
        message.ZJCount = result->zjCount;
        message.ProjName = upload->ProjName;
        message.GUID = upload->GUID;
        message.MD5 = upload->MD5;
        message.ProjType = upload->ProjType;
        message.UploadDate = result->uploadDateStr;
        message.CreateDate = result->createDateStr;
        message.UploadUser = result->uploadUserName;
        message.ProjMemo = result->projMemo;
        message.FilePath = upload->FilePath;
        message.ProjAttr = upload->ProjAttr;
        local.ProjID = result->projId;
        local.DeptID = result->deptId;
        taken = SendRecordToClients(message, FERRY_MSG_UPLOAD_DONE, clientType, &serialised);
    } else if (record->Kind == kKindDownload) {
        download = dynamic_cast<const DownProjXUnit*>(record);
        if (!download) return false;
        StDLOverParam message;
        message.DeptID = download->DeptID;
        message.ProjKey = download->ProjKey;
        message.ProjName = download->ProjName;
        message.GUID = download->GUID;
        message.MD5 = download->MD5;
        message.FilePath = download->FilePath;
        message.ProjType = download->ProjType;
        message.DLType = download->DLType;
        local.ProjID = DecimalInt(download->ProjKey);
        local.DeptID = download->DeptID;
        cost3D.ProjKey = download->ProjKey;
        cost3D.InfoDir = download->FilePath;
        taken = SendRecordToClients(message, FERRY_MSG_OPEN_READY, clientType, &serialised);
    } else {
        return false;
    }
    if (!serialised) return false;
    if (taken) return true;
    // No client window took the report: the local record files get it.
    LOCAL_FILE::ILocalFileGrp* files = LocalFiles();
    if (!files) return true;
    const CString folder = WithSlash(record->LocalPath);
    if (download && download->DLType == kCost3D) files->GetZJHoops()->Put(folder, cost3D);
    else if (clientType == L"qx") files->GetProjFile()->Put(folder, local);
    return true;
}

void CProjXReply::StartWorker(std::function<void()> work)
{
    std::lock_guard<std::mutex> hold(m_workersLock);
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (!it->done->load()) {
            ++it;
            continue;
        }
        it->thread.join();
        it = m_workers.erase(it);
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_workers.push_back({std::thread([work = std::move(work), done] {
                             work();
                             *done = true;
                         }),
                         done});
}

void CProjXReply::JoinWorkers()
{
    std::list<Worker> workers;
    {
        std::lock_guard<std::mutex> hold(m_workersLock);
        workers.swap(m_workers);
    }
    for (Worker& worker : workers)
        if (worker.thread.joinable()) worker.thread.join();
}

}  // namespace Ferry
