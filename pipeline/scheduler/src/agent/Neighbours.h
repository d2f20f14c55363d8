#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Crunch/ProcessModule.h"
#include "SvcExtractFeed/ExtractImport.h"
#include "os/CString.h"

// What the scheduler uses of its neighbour libraries: the serial-file
// library (saving block outputs, the merge), the document-store upload, and the public-file cache.
// Each is a small port with a plain default; a host (or a test) puts the real ones in place.
namespace conductor {

struct MergeRequest {
    CString importDir;
    CString uploadDir;
    CString serialDir;
    int agentId = 0;
    CString projKey;
    // Called once the import tables are written, before the serial folders' uploads (the library's
    // MergeRequest::tablesWritten).
    std::function<void()> tablesWritten;
    // Called by a merge that succeeds once the upload folder holds its last file, before its answer (the
    // library's MergeRequest::folderComplete).
    std::function<void()> folderComplete;
};

struct MergeOutput {
    std::vector<TKVX_WebServ::BlockCheckCode> blocks;
    std::vector<TKVX_WebServ::DimCheckCode> dims;
    bool flag = false;
    CString zipId;
    CString error;
};

class ISerialFilesPort {
public:
    virtual ~ISerialFilesPort() = default;
    // Writes the archive text as folder/name; false when it cannot be written.
    virtual bool SaveBlockOutput(const CString& folder, const CString& name, const std::string& data) = 0;
    virtual bool MergeAndUpload(const MergeRequest& request, MergeOutput& out) = 0;
    // Reads ahead what the request's merge will read of the import folder now (the project's last result
    // is on its way); nothing by default.
    virtual void PrepareMerge(const MergeRequest& /*request*/) {}
    // Readies what the first result needs (the library and what comes with it) beside the work still to come;
    // nothing by default.
    virtual void LoadAhead() {}
    // The receiver of the merge's progress texts; null switches them off. Not owned.
    virtual void SetObserver(IKVXSchedulerOb* observer) = 0;
};

// The upload of a result package, polled by its key (the server file name).
struct ResultUploadRecord {
    CString storeUrl;
    CString enterpriseId;
    CString agentId;
    CString serverFileName;
    CString localPath;
    CString md5;  // the package's digest; empty: the upload makes it
};

enum UploadTaskState : int { UPLOAD_CREATED = 0, UPLOAD_RUNNING = 1, UPLOAD_FAILED = 2, UPLOAD_FINISHED = 3 };

class IDocUploadPort {
public:
    virtual ~IDocUploadPort() = default;
    virtual void StartUpload(const CString& key, const ResultUploadRecord& record, int flag) = 0;
    virtual bool GetProgress(const CString& key, int& state, long long& done) = 0;
    virtual bool GetStatusText(const CString& key, CString& text) = 0;
    virtual bool GetResult(const CString& key, long long& size, CString& text, CString& docId) = 0;
    // At most `timeoutMs` until the task has ended, true when it has; a port without the wait sleeps.
    virtual bool WaitForEnd(const CString& key, int timeoutMs)
    {
        (void)key;
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return false;
    }
};

class IPublicFilePort {
public:
    virtual ~IPublicFilePort() = default;
    virtual void ReleaseProjectData(const CString& pubFilesDir) = 0;
    virtual bool ReleaseProject(const CString& pubFilesDir) = 0;
};

struct Neighbours {
    ISerialFilesPort* serialFiles = nullptr;
    IDocUploadPort* docUpload = nullptr;
    IPublicFilePort* publicFile = nullptr;
};

// The ports in use: the defaults unless SetNeighbours put others in place. The defaults: block
// outputs and the merge are the serial-file library's (GetSerialFilesInterface: the import tables as
// <upload>/<key>.<table>, the serial packs uploaded); the upload is the DocUpload library's (GetDocUpLPtr); the public
// data is ModelExtras' service of this process (GetKVXPublicFile): ReleaseProjectData is its
// OpenProject (the same slot), so it brings a released folder back; ReleaseProject its ReleaseProject.
Neighbours GetNeighbours();
// Null members keep the defaults; the objects stay the caller's and must outlive the scheduler.
void SetNeighbours(const Neighbours& ports);

// The extract-import service of SvcExtractFeed (GetExtractImportInterface), its library loaded at the first
// call like the serial files' and the upload's; null when it cannot be loaded.
TKVX_WebServ::IExtractImport* ExtractImportService();

}  // namespace conductor
