#pragma once

#include <chrono>
#include <thread>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// Uploads of local files to the platform's two file stores, in blocks, each on a thread of its own,
// as tasks the caller polls by a key of its choosing.
namespace Doc_Upload {

// The five texts the caller describes an upload with, in this order, and the digest it may have made.
struct DocUploadRequest {
    CString baseUrl;   // handed unchanged to the store service's Run
    CString epid;      // enterprise id
    CString ppid;      // project id
    CString uuid;      // the document's id on the server; also the service object's key
    CString filePath;  // the local file
    // The file's MD5 where the caller has it already (a digest made beside its name query); empty: the start
    // reads the file for it.
    CString md5{};
};

// One entry of a task's upload information (kept empty).
struct UploadInfoEntry {
    CString first;
    CString second;
    CString third;
};

enum UploadStore : int { STORE_MODEL_DB = 0, STORE_DOCUMENTS = 1 };
enum UploadStatus : int { STATUS_CREATED = 0, STATUS_UPLOADING = 1, STATUS_FAILED = 2, STATUS_FINISHED = 3 };

// Slot order is part of the contract. Every query returns false for a key with no task.
class IDocUpload {
public:
    virtual ~IDocUpload() = default;
    // Returns at once; a created or uploading task under the key is left alone, an ended one is
    // replaced by a new upload.
    virtual void StartUpload(const CString& key, const DocUploadRequest& request, int store) = 0;
    virtual bool GetProgress(const CString& key, int& status, int& offset) = 0;
    virtual bool GetStatusText(const CString& key, CString& text) = 0;
    virtual bool GetResult(const CString& key, int& totalSize, CString& md5, CString& resultUuid) = 0;
    virtual bool GetUploadInfo(const CString& key, CString& resultUuid, std::vector<UploadInfoEntry>& info) = 0;
    // Waits at most `timeoutMs` until the task under the key has ended (finished or failed); true
    // when it has. Callers that poll the progress wait here instead of sleeping their poll period.
    // Added after the older slots; an implementation without it sleeps the whole period.
    virtual bool WaitForEnd(const CString& key, int timeoutMs)
    {
        (void)key;
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return false;
    }
    // From another thread (a pause, a poller giving up, the caller's end): the task under the key, when
    // created or uploading, sends no further block, its call under way gives up within a slice, and it
    // ends as failed with the text "上传已停止". An ended task and an unknown key are left as they are.
    // Added after the older slots; an implementation without it lets the upload run on.
    virtual void StopUpload(const CString& key) { (void)key; }
};

}  // namespace Doc_Upload

// The process-wide upload object, made on the first call; callers never free it.
extern "C" KVX_API Doc_Upload::IDocUpload* GetDocUpLPtr();
