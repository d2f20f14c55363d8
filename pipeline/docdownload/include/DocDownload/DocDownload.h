#pragma once

#include <chrono>
#include <thread>

#include "os/CString.h"
#include "os/Export.h"

// Downloads of stored documents to local files, as tasks the caller polls by a key of its choosing.
namespace Doc_Download {

struct DocDownloadRequest {
    CString baseUrl;   // where the download-address service is found
    CString uuid;      // the document's id
    CString savePath;  // the local file to write
};

// 0 through the download engine, 1 the document's address by HTTP, 2 and 3 the first block address
// (type 1 or 3) by HTTP; any other kind starts nothing.
enum DownloadKind : int { KIND_BLOCK = 0, KIND_DOCUMENT = 1, KIND_HTTP_TYPE1 = 2, KIND_HTTP_TYPE3 = 3 };
enum DownloadState : int { STATE_CREATED = 0, STATE_RUNNING = 1, STATE_FAILED = 2, STATE_FINISHED = 3 };

// Slot order is part of the contract. Every query returns false for a key with no task.
class IDocDownload {
public:
    virtual ~IDocDownload() = default;
    // Returns once the task started; a created or running task under the key is left alone, an
    // ended one is replaced.
    virtual void StartDownload(const CString& key, const DocDownloadRequest& request, int kind) = 0;
    virtual void StopDownload(const CString& key) = 0;
    virtual bool GetProgress(const CString& key, int& state, int& doneSize) = 0;
    virtual bool GetStatusText(const CString& key, CString& text) = 0;
    virtual bool GetTotalSize(const CString& key, int& totalSize) = 0;
    // Waits at most `timeoutMs` until the task under the key has ended (finished or failed); true when it
    // has. A poller waits here instead of sleeping its poll period. Added after the older slots; an
    // implementation without it sleeps the whole period.
    virtual bool WaitForEnd(const CString& key, int timeoutMs)
    {
        (void)key;
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return false;
    }
};

}  // namespace Doc_Download

// The process-wide download object, made on the first call; callers never free it.
extern "C" KVX_API Doc_Download::IDocDownload* GetDocDownLPtr();
