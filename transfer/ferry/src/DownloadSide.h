#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "HttpFetch/QvDownloader.h"
#include "TaskGrid.h"

namespace Ferry {

class CProjXReply;

// Display statuses of a download that Ferry writes back to mark its reaction.
enum DownloadReaction {
    QVDL_HANDLED_CREATED = 4,
    QVDL_HANDLED_CREATE_FAILED = 6,
    QVDL_HANDLING_FAILURE = 9,
    QVDL_HANDLED_FAILURE = 10,
    QVDL_FINISHING = 12,
    QVDL_FINISHED_HERE = 13,
};

// Record statuses of a download.
constexpr int kDownRunning = 2;
constexpr int kDownFailed = 4;

// The download side of the reply object: message 7000, the commands, the poll of the refresh and
// the finishing thread (unpacking and the 7003 report).
class DownloadSide {
public:
    DownloadSide(CProjXReply& reply, JWN_APPCLIENT::IQvDownloader* downloader, IGridPar* owner);

    void AddTask(const std::string& bytes);
    bool StartTask(BaseProjXUnit* row, const CString& taskId, bool report);
    void PauseTask(BaseProjXUnit* row, const CString& taskId);
    void DeleteTask(BaseProjXUnit* row, const CString& taskId);
    void PollTask(const CString& taskId, BaseProjXUnit* row);
    void FinishTask(const CString& taskId);

    // Takes the record out of the task list, or frees it when it never entered it.
    void Forget(BaseProjXUnit* record);

private:
    // The record of the task list, or of a row still waiting for the downloader's code 3.
    BaseProjXUnit* FindRecord(const CString& taskId, BaseProjXUnit* row);

    CProjXReply& m_reply;
    JWN_APPCLIENT::IQvDownloader* m_downloader;
    IGridPar* m_owner;
    // Downloads shown in the grid that the downloader has not yet created: they enter the task
    // list on its code 3.
    std::mutex m_pendingLock;
    std::map<BaseProjXUnit*, std::unique_ptr<DownProjXUnit>> m_pending;
};

}  // namespace Ferry
