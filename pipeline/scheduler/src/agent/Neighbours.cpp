#include "agent/Neighbours.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "BlockOutput/BlockOutput.h"
#include "ModelExtras/KVXPublicFile.h"
#include "SvcDocs/KVXDocServ.h"
#include "TextArchive/TextArchive.h"
#include "Utilities/Tools.h"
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

// The document store's block upload: one task per key, each on a thread of its own, sending the
// file in blocks from the offsets the store answers.
class DocStoreUpload : public IDocUploadPort {
public:
    ~DocStoreUpload() override
    {
        std::map<CString, std::shared_ptr<Task>> tasks;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            tasks.swap(m_tasks);
        }
        for (auto& [key, task] : tasks)
            if (task->thread.joinable()) task->thread.join();
    }
    void StartUpload(const CString& key, const ResultUploadRecord& record, int) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_tasks.count(key)) return;
        auto task = std::make_shared<Task>();
        m_tasks[key] = task;
        task->thread = std::thread([task, key, record] { Run(*task, key, record); });
    }
    bool GetProgress(const CString& key, int& state, long long& done) override
    {
        return With(key, [&](Task& t) {
            state = t.state;
            done = t.done;
        });
    }
    bool GetStatusText(const CString& key, CString& text) override
    {
        return With(key, [&](Task& t) { text = t.failure; });
    }
    bool GetResult(const CString& key, long long& size, CString& text, CString& docId) override
    {
        return With(key, [&](Task& t) {
            size = t.size;
            text = t.failure;
            docId = t.docId;
        });
    }

private:
    struct Task {
        std::mutex lock;
        int state = UPLOAD_CREATED;
        long long done = 0;
        long long size = 0;
        CString failure;
        CString docId;
        std::thread thread;
    };
    static constexpr int kBlockBytes = 51200;
    static constexpr int kRetries = 3;

    template <class Read>
    bool With(const CString& key, Read read)
    {
        std::shared_ptr<Task> task;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            const auto it = m_tasks.find(key);
            if (it == m_tasks.end()) return false;
            task = it->second;
        }
        std::lock_guard<std::mutex> hold(task->lock);
        read(*task);
        return true;
    }

    static void Run(Task& task, const CString& key, const ResultUploadRecord& record)
    {
        auto finish = [&task](int state, const CString& failure) {
            std::lock_guard<std::mutex> hold(task.lock);
            task.state = state;
            task.failure = failure;
        };
        std::string bytes;
        if (!os::ReadFile(record.localPath, bytes) || bytes.empty()) return finish(UPLOAD_FAILED, L"参数初始化失败");
        {
            std::lock_guard<std::mutex> hold(task.lock);
            task.state = UPLOAD_RUNNING;
            task.size = static_cast<long long>(bytes.size());
        }
        const CString extension = record.localPath.Mid(record.localPath.ReverseFind(L'.') + 1);
        const UploadFileInfo info{record.enterpriseId, KVX_TOOLS::GetStrMd5Code(bytes), record.serverFileName, record.agentId,
                                  extension};
        KVXDoc_Serv::IServ_UploadFile* serv = GetKVXDocServGrp()->GetServ(key);
        const int size = static_cast<int>(bytes.size());
        int offset = 0;
        // Bounded: every round must move the offset on; a call the service rates worth another try
        // (0) is made again a few times.
        int retries = 0;
        for (int round = 0; round <= size / kBlockBytes + 1 + kRetries; ++round) {
            const int n = std::min(kBlockBytes, size - offset);
            KVXDoc_Serv::IWSIn_UploadFile* in = serv->GetInput();
            in->SetData(bytes.data() + offset);
            in->SetSize(n);
            CString at;
            at.Format(L"%d", offset);
            in->SetOffset(at);
            in->SetIsOver(offset + n >= size);
            in->SetFileInfo(info);
            const int run = serv->Run(record.storeUrl);
            if (run == 0 && ++retries <= kRetries) continue;
            if (run != 1) return finish(UPLOAD_FAILED, L"上传分块失败");
            UploadFileResult answer;
            serv->GetOutput()->GetResult(answer);
            if (answer.offset < offset + n) return finish(UPLOAD_FAILED, L"上传分块失败");
            offset = answer.offset;
            {
                std::lock_guard<std::mutex> hold(task.lock);
                task.done = offset;
            }
            if (offset >= size) {
                std::lock_guard<std::mutex> hold(task.lock);
                task.docId = answer.uuid;
                task.state = answer.uuid.IsEmpty() ? UPLOAD_FAILED : UPLOAD_FINISHED;
                return;
            }
        }
        finish(UPLOAD_FAILED, L"上传分块失败");
    }

    std::mutex m_lock;
    std::map<CString, std::shared_ptr<Task>> m_tasks;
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
    DocStoreUpload upload;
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
