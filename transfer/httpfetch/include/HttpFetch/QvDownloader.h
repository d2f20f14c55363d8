#pragma once

#include <list>
#include <map>

#include "TransferRecords/ProjXUnit.h"
#include "os/CString.h"
#include "os/Export.h"

// The transfer manager's downloader: project files, reports and 3-D files fetched by the download
// engine from where the file service says they are. Operations naming a task take its TaskID; an
// id that no task holds gives false, 0 or an empty text and changes nothing.
namespace JWN_APPCLIENT {

// Task states (GetState).
enum QvDownloadState {
    QVDL_ADDED = 0,
    QVDL_WAITING = 1,
    QVDL_RUNNING = 2,
    QVDL_STOPPED = 3,
    QVDL_FINISHED = 4,
};

// Display statuses (GetStatus). The transfer manager writes codes of its own back with SetStatus.
enum QvDownloadStatus {
    QVDL_STATUS_NONE = 0,
    QVDL_STATUS_DOWNLOADING = 1,
    QVDL_STATUS_STARTED = 2,
    QVDL_STATUS_CREATED = 3,
    QVDL_STATUS_CREATE_FAILED = 5,
    QVDL_STATUS_STOPPED = 7,
    QVDL_STATUS_FAILED = 8,
    QVDL_STATUS_FINISHED = 11,
};

class KVX_API IQvDownloader {
public:
    virtual ~IQvDownloader() = default;
    virtual void SetShareDir(const CString& folder) = 0;
    virtual void SetTaskListFile(const CString& path) = 0;
    // Restores saved downloads; `names` maps a task id to its downloaded file's name.
    virtual void AddTasks(const std::list<Ferry::DownProjXUnit*>& tasks, const std::map<CString, CString>& names) = 0;
    virtual void GetTasks(std::map<CString, CString>& names) = 0;
    // Copies what it needs of the record before it returns; the rest runs on a thread of its own.
    virtual bool AddTask(Ferry::DownProjXUnit* task) = 0;
    virtual int GetState(const CString& taskId) = 0;
    virtual int GetPercent(const CString& taskId) = 0;
    virtual int GetSpeed(const CString& taskId) = 0;
    virtual bool StartTask(const CString& taskId) = 0;
    virtual bool PauseTask(const CString& taskId) = 0;
    virtual bool StopAll() = 0;
    virtual bool DeleteTask(const CString& taskId) = 0;
    virtual int GetStatus(const CString& taskId) = 0;
    virtual void SetStatus(const CString& taskId, int& status) = 0;
    virtual void UpdateStatus(const CString& taskId) = 0;
    virtual int GetTotalSize(const CString& taskId) = 0;
    virtual void GetTaskFilePath(CString& path, const CString& taskId) = 0;
    // The path the record's file gets; true when a file is there.
    virtual bool GetLocalFilePath(Ferry::DownProjXUnit* task, CString& path) = 0;
};

}  // namespace JWN_APPCLIENT

// The process-wide downloader, made on the first call; it lives until the library is unloaded.
KVX_EXTERN_C JWN_APPCLIENT::IQvDownloader* GetHttpDownLoader();
