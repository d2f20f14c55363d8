/*
 * Carries an upload from the client's message to its completion report, keeping the block
 * uploader, the task list, the grid row and the client windows in step. AddTask, StartTask,
 * PauseTask and DeleteTask carry out commands, while PollTask reads the uploader's display status
 * of one task and reacts to it. After a failure, a reconnect request or a completion, PollTask
 * writes a status of its own back, which marks the event as handled. The completion report runs on
 * a worker thread and works on a copy of the record.
 */
#include "UploadSide.h"

#include <cwchar>

#include "FerryFunc.h"
#include "ProjXReply.h"
#include "SvcFiles/FileServGrp.h"
#include "TransferRecords/TransferRecords.h"

namespace Ferry {

namespace {

std::unique_ptr<UpProjXUnit> RecordFrom(const StULInParam& in)
{
    auto record = std::make_unique<UpProjXUnit>();
    record->Kind = kKindUpload;
    record->Status = kUpRunning;
    // The message's UUID doubles as the task id, so it is the key for the duplicate check in
    // AddTask and for the uploader.
    record->TaskID = in.UUID;
    record->DeptID = in.DeptID;
    record->ProxyID = in.ProxyID;
    record->MD5 = in.MD5;
    record->GUID = in.GUID;
    record->CreateDate = in.CreateDate;
    record->FilePath = in.FilePath;
    record->ProjTitle = in.ProjTitle;
    record->ProjName = in.ProjName;
    record->ProjType = in.ProjType;
    record->Desc = in.Desc;
    record->UsrName = in.UsrName;
    record->EPID = in.EPID;
    record->ServUrl = in.ServUrl;
    record->LocalPath = in.LocalPath;
    record->ProjVersion = in.ProjVersion;
    record->UUID = in.UUID;
    record->Password = in.Password;
    record->QXUrl = in.QXUrl;
    record->DeptName = in.DeptName;
    record->ClientType = in.ClientType;
    record->ProjAttr = in.ProjAttr;
    return record;
}

}  // namespace

int RunServerDelete(const UpProjXUnit& record)
{
    File_Serv::IDelProxyProject* service = GetFileServGrp()->GetDelProxyProjServ(record.TaskID);
    // DeleteOnServer accepts only 1, so this 0 counts as a failed delete and the task stays
    // listed.
    if (!service) return 0;
    StFileServUser user;
    user.userName = record.UsrName;
    user.password = record.Password;
    user.enterpriseId = DecimalInt(record.EPID);
    service->GetInput()->SetInfo(user, record.ProxyID);
    return service->Run(record.ServUrl);
}

UploadSide::UploadSide(CProjXReply& reply, NORQ_BLOCKUPL::IUpLoadMng* manager, IGridPar* owner)
    : m_reply(reply), m_manager(manager), m_owner(owner), m_serverDelete(RunServerDelete)
{}

// The manager takes the status as a non-const int reference. The by-value parameter gives it a
// variable to bind to, so callers can pass enumerators such as UPL_REPORTING.
void UploadSide::SetStatus(const CString& taskId, int status) { m_manager->SetStatus(taskId, status); }

// Sets the record's status and the row's icon together. A task that has left the list is skipped
// without a warning.
void UploadSide::SetRecordStatus(const CString& taskId, int status, int icon)
{
    BaseProjXUnit* record = m_reply.Tasks().FindTask(kKindUpload, taskId);
    if (!record) return;
    record->Status = status;
    m_reply.Grid().SetRowStatus(record, icon);
}

void UploadSide::AddTask(const std::string& bytes)
{
    StULInParam in;
    if (!TextArchive::LoadFromText(bytes, in)) {
        Warn(L"传入参数有误!");
        return;
    }
    std::unique_ptr<UpProjXUnit> record = RecordFrom(in);
    if (m_reply.Tasks().FindTask(kKindUpload, record->TaskID)) {
        Warn(L"已经存在一个相同的任务!");
        return;
    }
    // The list takes ownership in the move below and leaves `record` null, so the pointer and a
    // copy of the id are taken first.
    UpProjXUnit* added = record.get();
    const CString taskId = added->TaskID;
    m_reply.Tasks().AddTask(std::move(record));
    m_manager->AddTask(added);
    m_reply.Grid().AddTaskRow(added, 0);
    m_manager->StartTask(taskId);
    SendExtract(*added);
}

// `report` only decides whether an unknown task brings up a warning; the answer is false either
// way. A task without a row still starts, but no client message goes out, because the message is
// filled from the row's record.
bool UploadSide::StartTask(const CString& taskId, BaseProjXUnit* row, bool report)
{
    if (!m_manager->HasTask(taskId)) {
        if (report) Warn(L"启动失败!上传任务不存在!");
        return false;
    }
    m_manager->SetFlag(taskId, 1);
    SetRecordStatus(taskId, kUpRunning, kIconUpload);
    m_manager->StartTask(taskId);
    if (row) SendExtract(static_cast<const UpProjXUnit&>(*row));
    return true;
}

// A given row must belong to an upload, since the cast to UpProjXUnit is unchecked. Without a row
// the task is paused all the same and only the client message is left out.
void UploadSide::PauseTask(const CString& taskId, BaseProjXUnit* row)
{
    if (!m_manager->HasTask(taskId)) {
        Warn(L"暂停失败!上传任务不存在!");
        return;
    }
    m_manager->SetFlag(taskId, 0);
    SetRecordStatus(taskId, kStatusIdle, kIconPaused);
    m_manager->PauseTask(taskId);
    if (row) SendDropped(static_cast<const UpProjXUnit&>(*row), FERRY_MSG_UPLOAD_PAUSED);
}

void UploadSide::DeleteTask(BaseProjXUnit* row, const CString& taskId)
{
    if (!row) return;
    m_manager->SetFlag(taskId, 0);
    const auto& record = static_cast<const UpProjXUnit&>(*row);
    // The server has to confirm first: if it does not, the record, the row and the uploader's task
    // all stay.
    if (!DeleteOnServer(record)) return;
    // The list owns the record, so the message and the row removal, which both use it, come before
    // RemoveTask.
    SendDropped(record, FERRY_MSG_UPLOAD_DELETED);
    m_reply.Grid().RemoveTaskRow(row);
    m_reply.Tasks().RemoveTask(kKindUpload, taskId);
    m_manager->RemoveTask(taskId);
}

bool UploadSide::DeleteOnServer(const UpProjXUnit& record)
{
    if (m_serverDelete(record) == 1) return true;
    Warn(L"工程删除服务调用失败!");
    return false;
}

void UploadSide::SendExtract(const UpProjXUnit& record)
{
    StULExtractProj message;
    message.ProxyID = record.ProxyID;
    message.MD5 = record.MD5;
    message.ProjName = record.ProjName;
    message.FilePath = record.FilePath;
    message.ProjType = record.ProjType;
    message.QXUrl = record.QXUrl;
    message.UsrName = record.UsrName;
    message.Password = record.Password;
    message.EPID = record.EPID;
    message.DeptName = record.DeptName;
    SendRecordToClients(message, FERRY_MSG_UPLOAD_EXTRACT, record.ClientType);
}

// ProxyID and MD5 are all the client gets here; `code` tells it whether the upload was paused or
// deleted.
void UploadSide::SendDropped(const UpProjXUnit& record, int code)
{
    StULProject message;
    message.ProxyID = record.ProxyID;
    message.MD5 = record.MD5;
    SendRecordToClients(message, code, record.ClientType);
}

void UploadSide::PollTask(const CString& taskId, BaseProjXUnit* row)
{
    m_manager->UpdateStatus(taskId);
    switch (m_manager->GetStatus(taskId)) {
    case NORQ_BLOCKUPL::UPL_STATUS_UPLOADING:
        if (row) m_reply.Grid().SetRowProgress(row, m_manager->GetPercent(taskId), m_manager->GetAvgSpeed(taskId));
        break;
    case NORQ_BLOCKUPL::UPL_STATUS_STARTED:
        if (BaseProjXUnit* record = m_reply.Tasks().FindTask(kKindUpload, taskId)) {
            // Stored before SaveUploads runs, so the saved list already holds the size.
            record->TotalSize = m_manager->GetTotalSize(taskId);
            m_reply.Grid().SetRowSize(record, record->TotalSize);
        }
        m_reply.Tasks().SaveUploads();
        break;
    case NORQ_BLOCKUPL::UPL_STATUS_FAILED:
        SetRecordStatus(taskId, kStatusIdle, kIconPaused);
        SetStatus(taskId, UPL_HANDLED_FAILURE);
        if (row) SendDropped(static_cast<const UpProjXUnit&>(*row), FERRY_MSG_UPLOAD_PAUSED);
        break;
    case NORQ_BLOCKUPL::UPL_STATUS_RECONNECT:
        SetRecordStatus(taskId, kUpReconnecting, kIconFailure);
        SetStatus(taskId, UPL_WAIT_RECONNECT);
        break;
    case UPL_WAIT_RECONNECT:
        // While the countdown answers false nothing changes here and a later poll asks again; on
        // true the record goes back to running and the uploader resumes the task.
        if (m_manager->CountDownReconnect(taskId)) {
            SetRecordStatus(taskId, kUpRunning, kIconUpload);
            m_manager->RunTask(taskId);
        }
        break;
    case NORQ_BLOCKUPL::UPL_STATUS_COMPLETE: {
        BaseProjXUnit* record = m_reply.Tasks().FindTask(kKindUpload, taskId);
        if (record) record->Status = kUpReporting;
        if (row) m_reply.Grid().SetRowProgress(row, m_manager->GetPercent(taskId), m_manager->GetAvgSpeed(taskId));
        // Written before the thread starts, so the next tick cannot start a second report.
        SetStatus(taskId, UPL_REPORTING);
        m_reply.StartWorker([this, taskId] { ReportCompletion(taskId); });
        break;
    }
    default: break;
    }
}

void UploadSide::ReportCompletion(const CString& taskId)
{
    // The worker runs beside the commands, so it reads a copy that stays valid if the task is
    // deleted meanwhile.
    std::unique_ptr<BaseProjXUnit> record = CopyTask(m_reply.Tasks(), kKindUpload, taskId);
    if (record) {
        if (m_owner) m_owner->OnSelectionChanged();
        if (record->ProjType != L"tozj")
            m_reply.ReportCompletion(record->ClientType, record.get(), m_manager->GetResult(taskId));
    }
    // Written even when the record is gone or its type skips the client report, so the task does
    // not stay at UPL_REPORTING.
    SetStatus(taskId, UPL_REPORTED);
}

}  // namespace Ferry
