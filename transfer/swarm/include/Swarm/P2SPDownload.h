#pragma once

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <string>

#include "os/CString.h"
#include "os/Export.h"

// The download engine's boundary: callers load the library by name and bind only GetP2SPDownload.
namespace P2SP_DL {

// What a caller fills for CreateTask; the engine copies it into the task.
struct KVX_API P2SPTaskInfo {
    CString strTaskID;
    CString strFinalFullPath;
    // XML text of the file's block table (root QVFileBlockInfo) as the file service delivers it,
    // allocated with new[]; the engine takes ownership. Null when strBPPath is given.
    char* pBlockInfo = nullptr;
    int nBlockInfoLen = 0;
    CString strBPPath;
    std::list<CString> lstMirrors;
    std::map<CString, CString> mapHttpHeads;
};

// Puts a zero-terminated copy of the block table into the record, allocated as the engine takes it.
inline void SetBlockInfo(P2SPTaskInfo& info, const std::string& table)
{
    info.pBlockInfo = new char[table.size() + 1];
    std::copy(table.begin(), table.end(), info.pBlockInfo);
    info.pBlockInfo[table.size()] = '\0';
    info.nBlockInfoLen = static_cast<int>(table.size());
}

// GetState values.
enum P2SPTaskState {
    P2SP_STATE_FINISHED = 0,
    P2SP_STATE_DOWNLOADING = 1,
    P2SP_STATE_STOPPED = 2,
    P2SP_STATE_FAILED = 3,
    P2SP_STATE_COPY_FAILED = 4,
    P2SP_STATE_SHARE_FAILED = 5,
    P2SP_STATE_NOT_INITIALISED = 6,
};

class KVX_API IP2SPTask {
public:
    virtual ~IP2SPTask() = default;
    virtual int Start() = 0;
    virtual int Stop() = 0;
    virtual int GetDownloadedSize() = 0;
    virtual int GetTotalSize() = 0;
    virtual CString GetTaskID() = 0;
    virtual int GetState() = 0;
    virtual void SetP2PServer(const CString& server) = 0;
    virtual void Reserved8(int) = 0;
    virtual void Reserved9(int) = 0;
    // The sizes in full: the two getters above stop at 2,147,483,647 for a larger file. Added
    // after the older entries, so callers built against those keep working.
    virtual long long GetDownloadedSize64() = 0;
    virtual long long GetTotalSize64() = 0;
    // `notice` is called once the task has ended (GetState then answers neither downloading nor
    // stopped), and at once when it has ended already, so a caller waits on its own event instead of
    // looking at the state again and again. It runs on the engine's thread that ended the task, with
    // the engine's locks held: it may only wake the caller's waiter. Setting another notice (an empty
    // one stops the calls) returns once the one before it is no longer running; set an empty one
    // before DeleteTask. Added after the entries above; an engine without it never calls, and its
    // callers wait out their poll periods.
    virtual void SetEndNotice(std::function<void()> notice) { (void)notice; }
};

class KVX_API IP2SPDownload {
public:
    virtual ~IP2SPDownload() = default;
    virtual IP2SPTask* CreateTask(P2SPTaskInfo& info) = 0;
    virtual IP2SPTask* FindTask(const CString& taskId) = 0;
    virtual int DeleteTask(const CString& taskId) = 0;
    virtual void SetShareDir(const CString& folder) = 0;
    virtual int SetTaskListFile(const CString& path) = 0;
};

}  // namespace P2SP_DL

// The process-wide engine object; made on the first call, never deleted by callers.
KVX_EXTERN_C P2SP_DL::IP2SPDownload* GetP2SPDownload();
