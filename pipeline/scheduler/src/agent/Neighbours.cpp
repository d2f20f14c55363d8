#include "agent/Neighbours.h"

#include <dlfcn.h>

#include <future>
#include <mutex>
#include <set>
#include <system_error>

#include "Archiver/FaceZip.h"
#include "DocUpload/DocUpload.h"
#include "ModelExtras/KVXPublicFile.h"
#include "SerialFiles/SerialFiles.h"
#include "os/Module.h"

namespace conductor {

namespace {

// The entry of a library the scheduler calls only once results come (the serial files, the result's
// upload, the import service), loaded at the first call where the loader would have found it had the
// scheduler linked it (its name, the search path; kept for the process): linked, the six libraries they
// bring (with DocDownload, SvcDocs and SvcMongoStore) were loaded and relocated before the host's first
// worker started. Null when the library or its entry is missing.
template <class Entry>
Entry LibraryEntry(const char* fileName, const char* name)
{
    void* library = ::dlopen(fileName, RTLD_LAZY | RTLD_LOCAL);
    return library ? reinterpret_cast<Entry>(::dlsym(library, name)) : nullptr;
}

ISerialFiles* SerialFilesManager()
{
    static ISerialFiles* const manager = [] {
        auto get = LibraryEntry<decltype(&GetSerialFilesInterface)>("libSerialFiles.so", "GetSerialFilesInterface");
        return get ? get() : nullptr;
    }();
    return manager;
}

Doc_Upload::IDocUpload* DocUploads()
{
    static Doc_Upload::IDocUpload* const uploads = [] {
        auto get = LibraryEntry<decltype(&GetDocUpLPtr)>("libDocUpload.so", "GetDocUpLPtr");
        return get ? get() : nullptr;
    }();
    return uploads;
}

// The serial-file library as the product links it: its process-wide manager saves the block outputs
// and merges them (import-table files in the upload folder, serial packs to the server). The monitor
// set before the library is loaded is handed to it at its load.
class SerialFilesLibrary : public ISerialFilesPort {
public:
    bool SaveBlockOutput(const CString& folder, const CString& name, const std::string& data) override
    {
        ISerialFiles* files = Manager();
        return files && files->SaveBlockOutput(folder, name, data);
    }
    bool MergeAndUpload(const MergeRequest& request, MergeOutput& out) override
    {
        out = MergeOutput();
        ISerialFiles* files = Manager();
        return files && files->MergeAndUpload(Library(request), out.blocks, out.dims, out.flag, out.zipId);
    }
    void PrepareMerge(const MergeRequest& request) override
    {
        if (ISerialFiles* files = Manager()) files->PrepareMerge(Library(request));
    }
    // The library and the import service's loaded on a thread of their own, once: a first result that comes
    // meanwhile waits for the load under the lock, as it would load them itself.
    void LoadAhead() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_loaded || m_loading.valid()) return;
        try {
            m_loading = std::async(std::launch::async, [this] {
                Manager();
                PACKER_NS::CFaceZip::PrepareDeflater();
            });
        } catch (const std::system_error&) {
            // The first result loads them.
        }
    }

private:
    static ::MergeRequest Library(const MergeRequest& request)
    {
        ::MergeRequest merge;
        merge.importDir = request.importDir;
        merge.uploadDir = request.uploadDir;
        merge.serialDir = request.serialDir;
        merge.proxyId = request.agentId;
        merge.projKey = request.projKey;
        merge.tablesWritten = request.tablesWritten;
        merge.folderComplete = request.folderComplete;
        return merge;
    }

public:
    void SetObserver(IKVXSchedulerOb* observer) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_observer = observer;
        if (m_loaded) m_loaded->SetObserver(observer);
    }

private:
    // At the first block result: the import service's library and the upload's come with it, so that the result's
    // upload and import do not load them after the result package's name query.
    ISerialFiles* Manager()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_loaded && (m_loaded = SerialFilesManager())) {
            m_loaded->SetObserver(m_observer);
            ExtractImportService();
            DocUploads();
        }
        return m_loaded;
    }

    std::mutex m_lock;
    ISerialFiles* m_loaded = nullptr;
    IKVXSchedulerOb* m_observer = nullptr;
    std::future<void> m_loading;
};

// The upload library's tasks under the port: the record becomes its request (store address,
// enterprise, agent, server file name, package), the flag its store.
class DocUploadLibrary : public IDocUploadPort {
public:
    void StartUpload(const CString& key, const ResultUploadRecord& record, int flag) override
    {
        Doc_Upload::IDocUpload* uploads = DocUploads();
        if (!uploads) return;
        uploads->StartUpload(
            key,
            {record.storeUrl, record.enterpriseId, record.agentId, record.serverFileName, record.localPath, record.md5},
            flag);
    }
    bool GetProgress(const CString& key, int& state, long long& done) override
    {
        int offset = 0;
        Doc_Upload::IDocUpload* uploads = DocUploads();
        if (!uploads || !uploads->GetProgress(key, state, offset)) return false;
        done = offset;
        return true;
    }
    bool GetStatusText(const CString& key, CString& text) override
    {
        Doc_Upload::IDocUpload* uploads = DocUploads();
        return uploads && uploads->GetStatusText(key, text);
    }
    bool GetResult(const CString& key, long long& size, CString& text, CString& docId) override
    {
        int total = 0;
        Doc_Upload::IDocUpload* uploads = DocUploads();
        if (!uploads || !uploads->GetResult(key, total, text, docId)) return false;
        size = total;
        return true;
    }
    bool WaitForEnd(const CString& key, int timeoutMs) override
    {
        Doc_Upload::IDocUpload* uploads = DocUploads();
        return uploads && uploads->WaitForEnd(key, timeoutMs);
    }
};

// The process's public-file service (ModelExtras): a project whose preprocessing has ended opens its
// folder again, one whose local processing is over (or whose preprocessing failed) releases it. The
// scheduler does not link the library: its calls go to the service of a process that has it loaded (a
// program that links it); in a process without it there is no service whose folders could be open or
// cached, so a folder opened again is open already and the released ones are kept here, handed to the
// service first once the library is found loaded. Linking it loaded eleven libraries into the
// scheduler's host (its item templates, DbLink with ODBC and SQLite, XmlKit with libxml2 and ICU: 2.5 ms
// and 160 page faults of its start) and made a lock file for each call.
class ModelExtrasPublicFile : public IPublicFilePort {
public:
    void ReleaseProjectData(const CString& pubFilesDir) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (IKVXPublicFile* service = Service()) service->OpenProject(pubFilesDir);
        else m_released.erase(pubFilesDir);
    }
    bool ReleaseProject(const CString& pubFilesDir) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (IKVXPublicFile* service = Service()) return service->ReleaseProject(pubFilesDir);
        m_released.insert(pubFilesDir);
        return true;
    }

private:
    // The service once the library is loaded in the process (the handle kept, so it stays), else null.
    IKVXPublicFile* Service()
    {
        if (m_service) return m_service;
        os::ModuleHandle library = os::LoadedModule("libModelExtras.so");
        auto* get =
            library ? reinterpret_cast<IKVXPublicFile* (*)()>(os::FindSymbol(library, "GetKVXPublicFile")) : nullptr;
        if (!get) {
            os::FreeModule(library);
            return nullptr;
        }
        m_service = get();
        for (const CString& folder : m_released) m_service->ReleaseProject(folder);
        m_released.clear();
        return m_service;
    }

    std::mutex m_lock;
    IKVXPublicFile* m_service = nullptr;
    std::set<CString> m_released;
};

// The ports outlive every static object of the library: the frame released when the library goes
// may still fail or finish a project.
struct Ports {
    std::mutex lock;
    Neighbours set;
    SerialFilesLibrary serial;
    ModelExtrasPublicFile pub;
    DocUploadLibrary upload;
};

Ports& ThePorts()
{
    static Ports* const ports = new Ports;
    return *ports;
}

}  // namespace

TKVX_WebServ::IExtractImport* ExtractImportService()
{
    static TKVX_WebServ::IExtractImport* const service = [] {
        auto get =
            LibraryEntry<decltype(&GetExtractImportInterface)>("libSvcExtractFeed.so", "GetExtractImportInterface");
        return get ? get() : nullptr;
    }();
    return service;
}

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
