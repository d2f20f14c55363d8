#pragma once

#include "TransferRecords/TransferRecords.h"
#include "os/CString.h"
#include "os/Export.h"

// The local processing monitor: the queue of uploaded projects processed on this machine.
class KVX_API IDataProcessMng {
public:
    virtual ~IDataProcessMng() = default;
    // Shows the local processing dialog (made on first use).
    virtual void ShowProcessDlg() = 0;
    // True while tasks are pending or running.
    virtual bool IsProcessing() = 0;
    // Stops the polling thread (within 1000 ms) and the scheduler; deletes the dialog.
    virtual void Quit() = 0;
    // Queues the project ("造价工程" and "tozj" are ignored).
    virtual void AddProject(const StULExtractProj& project) = 0;
    virtual void ProjectUploaded(int processId, const CString& md5) = 0;
    // Drops the project from the queue and pauses it in the scheduler.
    virtual void RemoveProject(int processId, const CString& md5) = 0;
};

// The process-wide monitor, made on the first call; deleted by ReleaseDataProcessMng.
KVX_API IDataProcessMng* GetDataProcessMng();
KVX_API void ReleaseDataProcessMng();
