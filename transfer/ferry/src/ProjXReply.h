#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "BlockSender/UpLoadMng.h"
#include "HttpFetch/QvDownloader.h"
#include "ProjXMng.h"
#include "TaskGrid.h"
#include "TransferRecords/LocalFile.h"
#include "os/Module.h"

namespace Ferry {

class UploadSide;
class DownloadSide;

// What the reply object connects; none of it is owned. A missing manager switches its side off.
struct ReplyParts {
    ITaskGrid* grid = nullptr;
    CProjXMng* tasks = nullptr;
    JWN_APPCLIENT::IQvDownloader* downloader = nullptr;
    NORQ_BLOCKUPL::IUpLoadMng* uploader = nullptr;
    IGridPar* owner = nullptr;
    // The local project store's library (client type QX), loaded by name; null without it.
    os::ModuleHandle localStore = nullptr;
};

// Connects the main window with the two transfer libraries: the task messages, the once-a-second
// refresh of the rows, the commands on the selected row, clearing a kind, the end-of-work test and
// the completion reports to the client windows (with their fallback into the local record files).
// Everything but ReportCompletion and the finishing threads runs on the UI thread.
class CProjXReply {
public:
    explicit CProjXReply(const ReplyParts& parts);
    // Waits for the finishing threads.
    ~CProjXReply();
    CProjXReply(const CProjXReply&) = delete;
    CProjXReply& operator=(const CProjXReply&) = delete;

    // Makes the sides whose manager exists.
    void Init();

    // Message 7000 and 7001: the message's bytes.
    void OnDownloadMessage(const std::string& bytes);
    void OnUploadMessage(const std::string& bytes);

    void Refresh();
    void StartSelected();
    void PauseSelected();
    void DeleteSelected();
    bool RestartAll();
    void ClearKind(int kind);
    bool AllFinished();
    bool ReportCompletion(const CString& clientType, const BaseProjXUnit* record, const UploadedProjInfo* result);

    UploadSide* GetUploadSide() { return m_upload.get(); }
    DownloadSide* GetDownloadSide() { return m_download.get(); }
    ITaskGrid& Grid() { return *m_parts.grid; }
    CProjXMng& Tasks() { return *m_parts.tasks; }
    IGridPar* Owner() { return m_parts.owner; }
    // The local project store's record files, null without the library.
    LOCAL_FILE::ILocalFileGrp* LocalFiles();

    // Runs the work on a thread of its own (the finishing and report threads); threads that ended
    // are joined as new ones start.
    void StartWorker(std::function<void()> work);
    // Waits for the threads started so far.
    void JoinWorkers();

private:
    ReplyParts m_parts;
    std::mutex m_replyLock;
    std::unique_ptr<DownloadSide> m_download;
    std::unique_ptr<UploadSide> m_upload;
    bool m_neverHadRows = true;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex m_workersLock;
    std::list<Worker> m_workers;
};

// A copy of the record of a kind, under the task list lock; null when there is none.
std::unique_ptr<BaseProjXUnit> CopyTask(CProjXMng& tasks, int kind, const CString& taskId);

// The kit's warning box with the caption "提示".
void Warn(const CString& text);

}  // namespace Ferry
