#pragma once

#include <map>
#include <vector>

#include "SvcFiles/FileServGrp.h"
#include "TransferRecords/ProjXUnit.h"
#include "os/CString.h"
#include "os/Export.h"

// The block sender: uploads project files to the model database block by block and books each
// finished file with the file service. One process-wide manager runs the uploads on threads of
// their own; the transfer manager polls it once a second.

// The booked version the completion call answers (owned by its task).
using UploadedProjInfo = StFileProjInfo;

// What a restart needs to go on with an upload.
struct UpProgressInfo {
    CString DatumUrl;
    int UpSize = 0;    // bytes the server holds
    int BlockIdx = 0;  // blocks the server has acknowledged
    CString FileUUID;  // the server's id of the whole file, once the last block was acknowledged
};

namespace NORQ_BLOCKUPL {

// Display statuses GetStatus gives (the caller writes codes of its own with SetStatus).
enum UpLDisplayStatus {
    UPL_STATUS_NONE = 0,
    UPL_STATUS_UPLOADING = 1,
    UPL_STATUS_STARTED = 2,
    UPL_STATUS_FAILED = 3,
    UPL_STATUS_RECONNECT = 5,
    UPL_STATUS_COMPLETE = 7,
};

// Calls that name a task give false, 0 or null for an id the manager does not hold.
class IUpLoadMng {
public:
    virtual ~IUpLoadMng() = default;
    // Tasks of the task list, stopped, with their resume records (by task id).
    virtual void AddTasks(const std::vector<Ferry::UpProjXUnit*>& tasks,
                          const std::map<CString, UpProgressInfo>& progress) = 0;
    // The resume records of every task not removed.
    virtual void GetTasks(std::map<CString, UpProgressInfo>& progress) = 0;
    // A new task, waiting (replacing one of the same id); not started.
    virtual bool AddTask(const Ferry::UpProjXUnit* task) = 0;
    virtual bool StartTask(const CString& taskId) = 0;
    virtual bool PauseTask(const CString& taskId) = 0;
    virtual bool PauseAll() = 0;
    virtual bool RemoveTask(const CString& taskId) = 0;
    // Bytes sent per call of this operation so far.
    virtual int GetAvgSpeed(const CString& taskId) = 0;
    virtual int GetPercent(const CString& taskId) = 0;
    virtual bool HasTask(const CString& taskId) = 0;
    virtual int GetTotalSize(const CString& taskId) = 0;
    // Read after the status 7 only; owned by the task.
    virtual UploadedProjInfo* GetResult(const CString& taskId) = 0;
    // True when a task waiting to reconnect has waited long enough.
    virtual bool CountDownReconnect(const CString& taskId) = 0;
    // Runs a task waiting to reconnect again.
    virtual bool RunTask(const CString& taskId) = 0;
    virtual void UpdateStatus(const CString& taskId) = 0;
    virtual int GetStatus(const CString& taskId) = 0;
    virtual void SetStatus(const CString& taskId, int& status) = 0;
    // 1: a finished upload is booked; anything else: it ends without booking.
    virtual void SetFlag(const CString& taskId, int flag) = 0;
};

}  // namespace NORQ_BLOCKUPL

// The process-wide manager, made on the first call; never null.
extern "C" KVX_API NORQ_BLOCKUPL::IUpLoadMng* GetBlockSender();
