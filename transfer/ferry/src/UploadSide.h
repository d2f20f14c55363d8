#pragma once

#include <functional>
#include <string>

#include "BlockSender/UpLoadMng.h"
#include "TaskGrid.h"

namespace Ferry {

class CProjXReply;

// Display statuses of an upload that Ferry writes back to mark its reaction.
enum UploadReaction {
    UPL_HANDLED_FAILURE = 4,
    UPL_WAIT_RECONNECT = 6,
    UPL_REPORTING = 8,
    UPL_REPORTED = 9,
};

// Record statuses of an upload.
constexpr int kUpRunning = 2;
constexpr int kUpReconnecting = 5;
constexpr int kUpReporting = 8;

// The upload side of the reply object: message 7001, the commands, the poll of the refresh and the
// reports to the client windows (7004 added or started, 7005 paused or failed, 7006 deleted; 7002
// through the reply object's completion report).
class UploadSide {
public:
    // The proxy project delete on the server: the file service's answer (1 success).
    using ServerDelete = std::function<int(const UpProjXUnit& record)>;

    UploadSide(CProjXReply& reply, NORQ_BLOCKUPL::IUpLoadMng* manager, IGridPar* owner);

    // Tests put a server of their own in place of the file service.
    void SetServerDelete(ServerDelete run) { m_serverDelete = std::move(run); }

    void AddTask(const std::string& bytes);
    // `row` is the record of the task's row (null when the row has none).
    bool StartTask(const CString& taskId, BaseProjXUnit* row, bool report);
    void PauseTask(const CString& taskId, BaseProjXUnit* row);
    void DeleteTask(BaseProjXUnit* row, const CString& taskId);
    void PollTask(const CString& taskId, BaseProjXUnit* row);
    void SendExtract(const UpProjXUnit& record);
    void SendDropped(const UpProjXUnit& record, int code);
    bool DeleteOnServer(const UpProjXUnit& record);

private:
    void SetStatus(const CString& taskId, int status);
    void SetRecordStatus(const CString& taskId, int status, int icon);
    void ReportCompletion(const CString& taskId);

    CProjXReply& m_reply;
    NORQ_BLOCKUPL::IUpLoadMng* m_manager;
    IGridPar* m_owner;
    ServerDelete m_serverDelete;
};

// The file service's proxy project delete for the record (the result of its run).
int RunServerDelete(const UpProjXUnit& record);

}  // namespace Ferry
