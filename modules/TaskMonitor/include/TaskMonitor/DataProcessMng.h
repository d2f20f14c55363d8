#pragma once

#include "TransferRecords/TransferRecords.h"
#include "os/CString.h"
#include "os/Export.h"

// The local processing monitor: the projects uploaded and extracted on this machine, opened in the
// scheduler, followed to their outcome and kept in a history. Every call comes from the UI thread.
class KVX_API IDataProcessMng {
public:
    virtual ~IDataProcessMng() = default;
    // Shows the monitor window modally; returns when the user closes it.
    virtual void ShowProcessDlg() = 0;
    // True while a project is handed to the scheduler and its outcome has not come (queued ones do
    // not count).
    virtual bool IsProcessing() = 0;
    // Queues the project ("造价工程" and "tozj" are ignored).
    virtual void AddProject(const StULExtractProj& project) = 0;
    // Drops the project from the queue and pauses it in the scheduler.
    virtual void RemoveProject(int processId, const CString& md5) = 0;
    virtual void ProjectUploaded(int processId, const CString& md5) = 0;
    // Stops the dispatch thread and the scheduler; deletes the window (saving the history).
    virtual void Quit() = 0;
};

// The process-wide monitor, made on the first call; deleted by ReleaseDataProcessMng.
KVX_EXTERN_C IDataProcessMng* GetDataProcessMng();
KVX_EXTERN_C void ReleaseDataProcessMng();
