#include "DownloadSide.h"

#include "ProjXReply.h"
#include "TransferRecords/TransferRecords.h"
#include "Unpack.h"
#include "uikit/Prompter.h"

namespace Ferry {

namespace {

std::unique_ptr<DownProjXUnit> RecordFrom(const StDLInParam& in)
{
    auto record = std::make_unique<DownProjXUnit>();
    record->Kind = kKindDownload;
    record->Status = kDownRunning;
    record->TaskID = in.ProjKey + in.DLType;
    record->ProjKey = in.ProjKey;
    record->DeptID = in.DeptID;
    record->ProjName = in.ProjName;
    record->GUID = in.GUID;
    record->MD5 = in.MD5;
    record->ProjType = in.ProjType;
    record->DLPath = in.DLPath;
    record->UsrName = in.UsrName;
    record->EPID = in.EPID;
    record->ServUrl = in.ServUrl;
    record->LocalPath = in.LocalPath;
    record->DLType = in.DLType;
    record->HoopsDLPath = in.HoopsDLPath;
    record->ClientType = in.ClientType;
    record->Unpack = in.Unpack;
    record->SessionCookie = in.SessionCookie;
    return record;
}

}  // namespace

DownloadSide::DownloadSide(CProjXReply& reply, JWN_APPCLIENT::IQvDownloader* downloader, IGridPar* owner)
    : m_reply(reply), m_downloader(downloader), m_owner(owner)
{}

BaseProjXUnit* DownloadSide::FindRecord(const CString& taskId, BaseProjXUnit* row)
{
    if (BaseProjXUnit* record = m_reply.Tasks().FindTask(kKindDownload, taskId)) return record;
    return row && row->TaskID == taskId ? row : nullptr;
}

void DownloadSide::Forget(BaseProjXUnit* record)
{
    {
        std::lock_guard<std::mutex> hold(m_pendingLock);
        if (m_pending.erase(record)) return;
    }
    m_reply.Tasks().RemoveTask(kKindDownload, record->TaskID);
}

void DownloadSide::AddTask(const std::string& bytes)
{
    StDLInParam in;
    if (!TextArchive::LoadFromText(bytes, in)) {
        Warn(L"传入参数有误!");
        return;
    }
    std::unique_ptr<DownProjXUnit> record = RecordFrom(in);
    // The same download again: the user wants it going, so every stopped task is restarted.
    if (m_reply.Tasks().FindTask(kKindDownload, record->TaskID) && m_reply.RestartAll()) return;
    DownProjXUnit* shown = record.get();
    {
        std::lock_guard<std::mutex> hold(m_pendingLock);
        m_pending.emplace(shown, std::move(record));
    }
    m_reply.Grid().AddTaskRow(shown, 0);
    m_downloader->AddTask(shown);
}

bool DownloadSide::StartTask(BaseProjXUnit* row, const CString& taskId, bool report)
{
    if (!row) return false;
    row->Status = kDownRunning;
    m_reply.Grid().SetRowStatus(row, kIconDownload);
    if (m_downloader->StartTask(taskId)) return true;
    if (report) Warn(L"任务启动失败!");
    row->Status = kStatusIdle;
    m_reply.Grid().SetRowStatus(row, kIconPaused);
    return false;
}

void DownloadSide::PauseTask(BaseProjXUnit* row, const CString& taskId)
{
    if (!row) return;
    row->Status = kStatusIdle;
    m_reply.Grid().SetRowStatus(row, kIconPaused);
    if (!m_downloader->PauseTask(taskId)) Warn(L"任务暂停失败!");
}

void DownloadSide::DeleteTask(BaseProjXUnit* row, const CString& taskId)
{
    if (row) {
        m_reply.Grid().RemoveTaskRow(row);
        Forget(row);
    }
    m_downloader->DeleteTask(taskId);
}

void DownloadSide::PollTask(const CString& taskId, BaseProjXUnit* row)
{
    m_downloader->UpdateStatus(taskId);
    int status = m_downloader->GetStatus(taskId);
    switch (status) {
    case JWN_APPCLIENT::QVDL_STATUS_DOWNLOADING:
        if (row) m_reply.Grid().SetRowProgress(row, m_downloader->GetPercent(taskId), m_downloader->GetSpeed(taskId));
        break;
    case JWN_APPCLIENT::QVDL_STATUS_STARTED:
        if (BaseProjXUnit* record = FindRecord(taskId, row)) {
            record->TotalSize = m_downloader->GetTotalSize(taskId);
            m_reply.Grid().SetRowSize(record, record->TotalSize);
        }
        m_reply.Tasks().SaveDownloads();
        break;
    case JWN_APPCLIENT::QVDL_STATUS_CREATED: {
        status = QVDL_HANDLED_CREATED;
        m_downloader->SetStatus(taskId, status);
        if (!row) break;
        std::unique_ptr<DownProjXUnit> record;
        {
            std::lock_guard<std::mutex> hold(m_pendingLock);
            auto pending = m_pending.find(row);
            if (pending != m_pending.end()) {
                record = std::move(pending->second);
                m_pending.erase(pending);
            }
        }
        if (record) m_reply.Tasks().AddTask(std::move(record));
        m_downloader->StartTask(taskId);
        break;
    }
    case JWN_APPCLIENT::QVDL_STATUS_CREATE_FAILED:
        status = QVDL_HANDLED_CREATE_FAILED;
        m_downloader->SetStatus(taskId, status);
        break;
    case JWN_APPCLIENT::QVDL_STATUS_FAILED:
        status = QVDL_HANDLING_FAILURE;
        m_downloader->SetStatus(taskId, status);
        if (BaseProjXUnit* record = FindRecord(taskId, row)) {
            record->Status = kDownFailed;
            m_reply.Grid().SetRowStatus(record, kIconFailure);
        }
        status = QVDL_HANDLED_FAILURE;
        m_downloader->SetStatus(taskId, status);
        m_downloader->PauseTask(taskId);
        break;
    case JWN_APPCLIENT::QVDL_STATUS_FINISHED:
        if (BaseProjXUnit* record = FindRecord(taskId, row)) record->Status = kStatusUnpacking;
        if (row) m_reply.Grid().SetRowProgress(row, m_downloader->GetPercent(taskId), m_downloader->GetSpeed(taskId));
        // Written before the thread starts, so the next tick cannot start a second one.
        status = QVDL_FINISHING;
        m_downloader->SetStatus(taskId, status);
        m_reply.StartWorker([this, taskId] { FinishTask(taskId); });
        break;
    default: break;
    }
}

void DownloadSide::FinishTask(const CString& taskId)
{
    CString path;
    m_downloader->GetTaskFilePath(path, taskId);
    std::unique_ptr<BaseProjXUnit> copy = CopyTask(m_reply.Tasks(), kKindDownload, taskId);
    if (auto* record = dynamic_cast<DownProjXUnit*>(copy.get())) {
        if (m_owner) m_owner->OnSelectionChanged();
        if (!record->Unpack) {
            record->FilePath = path;
            m_reply.ReportCompletion(record->ClientType, record, nullptr);
        } else if (UnpackDownload(record, m_reply.LocalFiles(), path)) {
            record->FilePath = path;
            m_reply.ReportCompletion(record->ClientType, record, nullptr);
        } else {
            uikit::MessageBox(L"解压失败", CString(), uikit::MB_OK);
        }
    }
    int status = QVDL_FINISHED_HERE;
    m_downloader->SetStatus(taskId, status);
}

}  // namespace Ferry
