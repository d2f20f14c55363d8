#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Archiver/FaceZip.h"
#include "SvcExtract/ExtractServices.h"
#include "SvcExtractFeed/ExtractImport.h"
#include "agent/Neighbours.h"
#include "os/CString.h"

// The project agent: keeps each project's check codes between the merge and the submission, and
// submits a processed project (result package to the document store, check codes to the
// extract-import service) once the server also holds the project file.
namespace conductor {

class CProjFile;

struct CheckCodeEntry {
    std::vector<TKVX_WebServ::BlockCheckCode> blocks;
    std::vector<TKVX_WebServ::DimCheckCode> dims;
    CString zipId;
};

// The services it calls; null members take the libraries' own.
struct AgentServices {
    SvcExtract_Serv::IExtractWebServ* web = nullptr;
    SvcExtract_Serv::IServUrl* servUrl = nullptr;
    SvcExtract_Serv::I3DFileMngService* fileMng = nullptr;
    TKVX_WebServ::IExtractImport* import = nullptr;
};

// The project's result folder ("uploadfile") packed on a thread of its own while the server is asked
// whether it holds the project file: under a name of its own, the package becomes "uploadfile.rar"
// only when the submission goes on to upload it, and is deleted otherwise (README).
class ResultPackAhead {
public:
    // The package's path while it is made, beside "uploadfile" in the work folder.
    static CString AsidePath(const CString& workDir);
    // Makes that file, empty, for a pack to come to write into (true when made): a file made while the server
    // syncs an upload of this file system takes several times as long as one made before (README).
    static bool MakeFileAhead(const CString& workDir);
    // True where `fileMade` tells of a file MakeFileAhead made; waits for it.
    static bool Made(const std::shared_future<bool>& fileMade);
    // With `deflated` (the result folder's files deflated during the merge's serial uploads), the pack
    // takes their deflated form where a file is unchanged; where `fileMade` tells of the file MakeFileAhead
    // made, it writes into it. With `folderComplete`, the pack waits for it and packs only where it is true (the
    // merge made the folder whole); without, it packs at once. The file is removed on every way but Take's.
    explicit ResultPackAhead(const CString& workDir,
                             std::shared_future<std::shared_ptr<const PACKER_NS::DeflatedFolder>> deflated = {},
                             std::shared_future<bool> fileMade = {}, std::shared_future<bool> folderComplete = {});
    ~ResultPackAhead();
    ResultPackAhead(const ResultPackAhead&) = delete;
    ResultPackAhead& operator=(const ResultPackAhead&) = delete;

    // The package renamed into place: "uploadfile.rar"'s path, or empty when none was made (the caller
    // packs then).
    CString Take();

private:
    // The thread's package (waited for once), until taken.
    const CString& Packed();

    CString m_aside;
    CString m_archive;
    std::shared_future<bool> m_fileMade;
    std::future<CString> m_packed;
    CString m_made;
};

// The upload poll gives up when the task's byte count has not moved for this long (10 minutes).
inline constexpr int kUploadStallMs = 10 * 60 * 1000;

class CCheckCodeMng {
public:
    explicit CCheckCodeMng(const AgentServices& services = AgentServices());

    void SetCheckCodes(const CProjFile& project, const std::vector<TKVX_WebServ::BlockCheckCode>& blocks,
                       const std::vector<TKVX_WebServ::DimCheckCode>& dims, const CString& zipId);
    void DeleteCheckCodes(const CProjFile& project);
    bool HasCheckCodes(const CProjFile& project);
    // True: submitted. False with an empty code: nothing happened yet. False with a code: failed.
    bool SubmitResult(CProjFile& project, CString& errorCode);
    // Asks the server on a thread of its own whether it holds the project file, for the project's next
    // submission (CProjFile::projFileStoredAhead); its call gives up within 100 ms once `exit` is set.
    void AskProjFileAhead(CProjFile& project, const std::atomic<bool>& exit);
    // With `ahead`, its package when it made one. `whileUploading` runs once the package's upload has started,
    // while it is under way.
    bool UploadResultFile(CProjFile& project, CString& docId, ResultPackAhead* ahead = nullptr,
                          const std::function<void()>& whileUploading = {});
    bool ImportCheckCodes(const CProjFile& project, const CString& docId);
    bool UploadResultArchive(const ResultUploadRecord& record, const CProjFile& project, CString& docId,
                             const std::function<void()>& whileUploading = {});

    // projType by discipline code.
    static CString ProjType(int discipline);
    // The poll's pause (1000 ms) and stall limit; tests shorten them.
    void SetPollTiming(int pollMs, int stallMs);

private:
    // What the import's call takes but the uploaded package's id: the project's check codes, the call's
    // parameters and the extraction server's address. The submission makes it while the package uploads
    // (README); the import makes it where that did not run, and says at its turn what was missing.
    struct ImportCall {
        bool prepared = false;
        bool found = false;
        CheckCodeEntry entry;
        TKVX_WebServ::ExtractImportParam param;
        bool addressed = false;
        TKVX_WebServ::ExtractConnInfo info;
    };
    ImportCall PrepareImport(const CProjFile& project);
    bool ImportCheckCodes(const CProjFile& project, const CString& docId, ImportCall call);
    static CString Key(const CProjFile& project);

    AgentServices m_services;
    std::map<CString, CheckCodeEntry> m_entries;
    std::recursive_mutex m_CriticalSection;
    int m_pollMs = 1000;
    int m_stallMs = kUploadStallMs;
};

}  // namespace conductor
