#include "agent/Neighbours.h"

#include <mutex>

#include "BlockOutput/BlockOutput.h"
#include "DocUpload/DocUpload.h"
#include "ModelExtras/KVXPublicFile.h"
#include "TextArchive/TextArchive.h"
#include "config/SchedulerPath.h"
#include "log/SchedulerLog.h"
#include "os/Files.h"

namespace conductor {

namespace {

class DefaultSerialFiles : public ISerialFilesPort {
public:
    bool SaveBlockOutput(const CString& folder, const CString& name, const std::string& data) override
    {
        os::CreateDirectory(folder);
        const CString path = (folder.Right(1) == L"/" ? folder : folder + L"/") + name;
        if (os::WriteFile(path, data)) return true;
        CString line;
        line.Format(L"打开文件失败：%s", path);
        GetSchedulerLog().WriteSrv(line);
        return false;
    }
    bool MergeAndUpload(const MergeRequest& request, MergeOutput& out) override
    {
        out = MergeOutput();
        if (IsFolderEmpty(request.importDir)) {
            out.error = L"没有可合并的分块结果";
            return false;
        }
        // The import data is the block outputs as they are; their check codes go to the server.
        for (const os::FindEntry& e : os::FindFiles(request.importDir + L"*")) {
            if (e.isDirectory) continue;
            std::string text;
            if (!os::ReadFile(request.importDir + e.name, text) ||
                !os::CopyFile(request.importDir + e.name, request.uploadDir + e.name, false)) {
                out.error = L"复制分块结果失败";
                return false;
            }
            TakeCheckCodes(text, out);
        }
        return true;
    }

private:
    // "block" is the block's code (floor and component key); the others are dimension codes named
    // by their kind. A text that is not a block output has none.
    static void TakeCheckCodes(const std::string& text, MergeOutput& out)
    {
        BlockOutput output;
        // With an error record the archive says nothing on the host's standard output.
        TextArchive::ArchiveError error;
        if (!TextArchive::LoadFromText(text, output, &error)) return;
        for (const auto& [kind, code] : output.checkCodes) {
            if (kind == L"block")
                out.blocks.push_back({output.blockKey1, output.blockKey2, code});
            else
                out.dims.push_back({code, kind});
        }
    }
};

// The upload library's tasks under the port: the record becomes its request (store address,
// enterprise, agent, server file name, package), the flag its store.
class DocUploadLibrary : public IDocUploadPort {
public:
    void StartUpload(const CString& key, const ResultUploadRecord& record, int flag) override
    {
        GetDocUpLPtr()->StartUpload(
            key, {record.storeUrl, record.enterpriseId, record.agentId, record.serverFileName, record.localPath}, flag);
    }
    bool GetProgress(const CString& key, int& state, long long& done) override
    {
        int offset = 0;
        if (!GetDocUpLPtr()->GetProgress(key, state, offset)) return false;
        done = offset;
        return true;
    }
    bool GetStatusText(const CString& key, CString& text) override { return GetDocUpLPtr()->GetStatusText(key, text); }
    bool GetResult(const CString& key, long long& size, CString& text, CString& docId) override
    {
        int total = 0;
        if (!GetDocUpLPtr()->GetResult(key, total, text, docId)) return false;
        size = total;
        return true;
    }
};

// The process's public-file service (ModelExtras): a project whose preprocessing has ended opens its
// folder again, one whose local processing is over (or whose preprocessing failed) releases it.
class ModelExtrasPublicFile : public IPublicFilePort {
public:
    void ReleaseProjectData(const CString& pubFilesDir) override { GetKVXPublicFile()->OpenProject(pubFilesDir); }
    bool ReleaseProject(const CString& pubFilesDir) override { return GetKVXPublicFile()->ReleaseProject(pubFilesDir); }
};

// The ports outlive every static object of the library: the frame released when the library goes
// may still fail or finish a project.
struct Ports {
    std::mutex lock;
    Neighbours set;
    DefaultSerialFiles serial;
    ModelExtrasPublicFile pub;
    DocUploadLibrary upload;
};

Ports& ThePorts()
{
    static Ports* const ports = new Ports;
    return *ports;
}

}  // namespace

Neighbours GetNeighbours()
{
    Ports& ports = ThePorts();
    std::lock_guard<std::mutex> hold(ports.lock);
    Neighbours inUse;
    inUse.serialFiles = ports.set.serialFiles ? ports.set.serialFiles : &ports.serial;
    inUse.docUpload = ports.set.docUpload ? ports.set.docUpload : &ports.upload;
    inUse.publicFile = ports.set.publicFile ? ports.set.publicFile : &ports.pub;
    return inUse;
}

void SetNeighbours(const Neighbours& set)
{
    Ports& ports = ThePorts();
    std::lock_guard<std::mutex> hold(ports.lock);
    ports.set = set;
}

}  // namespace conductor
