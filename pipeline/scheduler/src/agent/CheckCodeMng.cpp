/*
 * Submits a processed project's result: packs the folder uploadfile, uploads the archive and
 * imports the check codes kept for the project. ResultPackAhead packs on its own thread into an
 * aside file, which the submission renames into place; failing that, it packs afresh. SubmitResult
 * runs the steps in order: codes present, project file stored at the server, upload marked as
 * started, archive uploaded, codes imported with the upload's document id. SetCheckCodes must come
 * first, since without an entry nothing is uploaded. m_CriticalSection guards the entries; where
 * project.m_cs is held with it, m_CriticalSection is taken first.
 */
#include "agent/CheckCodeMng.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "CommonKit/Digest.h"
#include "agent/Neighbours.h"
#include "config/SchedulerCfg.h"
#include "config/SchedulerPath.h"
#include "log/SchedulerLog.h"
#include "manager/ProjFile.h"
#include "os/Files.h"
#include "os/ThreadCancel.h"

namespace conductor {

// The name is appended directly, so workDir must end with its separator. The aside file lies
// beside uploadfile.rar, which lets Take swap it in with a plain rename.
CString ResultPackAhead::AsidePath(const CString& workDir) { return workDir + L"uploadfile.rar.ahead"; }

// Creates the aside file empty before there is anything to pack. The answer reaches the
// constructor as fileMade, which tells the pack that the file exists and the destructor that there
// is a file to delete.
bool ResultPackAhead::MakeFileAhead(const CString& workDir)
{
    return os::WriteScratchFile(AsidePath(workDir), std::string_view());
}

namespace {

// A question answered on a thread of its own: true only where it was asked and answered true (waits for it).
bool AnsweredTrue(const std::shared_future<bool>& answer)
{
    // get() rethrows what the asking thread threw, and a default-constructed future has no state
    // to wait on; both count as "no".
    try {
        return answer.valid() && answer.get();
    } catch (...) {
        return false;
    }
}

}  // namespace

bool ResultPackAhead::Made(const std::shared_future<bool>& fileMade) { return AnsweredTrue(fileMade); }

// Packing starts at once. The thread works on its own copies of the paths and futures; its result
// is an empty text when there is no package.
ResultPackAhead::ResultPackAhead(const CString& workDir,
                                 std::shared_future<std::shared_ptr<const PACKER_NS::DeflatedFolder>> deflated,
                                 std::shared_future<bool> fileMade, std::shared_future<bool> folderComplete)
    : m_aside(AsidePath(workDir)), m_archive(workDir + L"uploadfile.rar"), m_fileMade(fileMade)
{
    try {
        m_packed = std::async(std::launch::async, [workDir, aside = m_aside, deflated, fileMade, folderComplete] {
            try {
                // With no folderComplete question the folder is packed as it stands; otherwise
                // this blocks until the folder is told complete, and "no" gives up the package.
                if (folderComplete.valid() && !folderComplete.get()) return CString();
                if (IsFolderEmpty(workDir + L"uploadfile")) return CString();
                // The files deflated ahead are taken where they are ready by now; else the pack deflates them
                // itself rather than wait and read every file again. Those still as they were listed are taken
                // unread: the merge writes none again once it has told the tables written (README).
                const std::shared_ptr<const PACKER_NS::DeflatedFolder> ahead =
                    deflated.valid() && deflated.wait_for(std::chrono::seconds(0)) == std::future_status::ready
                        ? deflated.get()
                        : nullptr;
                // Made waits for the thread that creates the empty file, so the pack does not
                // begin writing while that file is still being made.
                return PackFolderInto(L"uploadfile", workDir, aside, ahead.get(), Made(fileMade),
                                      PACKER_NS::AheadCheck::Stamp);
            } catch (...) {
                // The submission's own packing meets it where it did.
                return CString();
            }
        });
    } catch (const std::system_error&) {
        // No thread: the submission packs where it always did.
    }
}

// Packed waits for the packing thread first, so the file is not deleted while it is being written.
// Dropping the object can therefore block for as long as the pack takes.
ResultPackAhead::~ResultPackAhead()
{
    // A file made ahead goes too where the pack failed or did not run.
    if (!Packed().IsEmpty() || Made(m_fileMade)) os::DeleteFile(m_aside);
}

const CString& ResultPackAhead::Packed()
{
    // Not valid where no thread could be started; m_made is then returned as it stands.
    if (m_packed.valid()) m_made = m_packed.get();
    return m_made;
}

// Hands the package over once: a second call returns an empty text, and so does a failed pack.
CString ResultPackAhead::Take()
{
    const CString made = Packed();
    m_made.Empty();
    if (made.IsEmpty()) return CString();
    // The rename replaces an older uploadfile.rar in one step, so the final name never shows a
    // half-written archive. If it fails, the empty return makes UploadResultFile pack again.
    if (std::rename(os::NativePath(m_aside).c_str(), os::NativePath(m_archive).c_str()) != 0) {
        os::DeleteFile(m_aside);
        return CString();
    }
    return m_archive;
}

// Services the caller left null are filled here, except the import service, which ImportCheckCodes
// looks up at each call.
CCheckCodeMng::CCheckCodeMng(const AgentServices& services) : m_services(services)
{
    if (!m_services.web) m_services.web = SvcExtract_Serv::GetExtractWebInterface();
    if (!m_services.servUrl) m_services.servUrl = SvcExtract_Serv::GetServUrlInterface();
    if (!m_services.fileMng) m_services.fileMng = SvcExtract_Serv::Get3DFileMngInterface();
}

// pollMs is the longest wait per round in UploadResultArchive, stallMs how long the byte count may
// stand still. The stall is tested once per round: with 400 and 1000, full waits end a still
// upload about 1200 ms after its last seen move.
void CCheckCodeMng::SetPollTiming(int pollMs, int stallMs)
{
    m_pollMs = pollMs;
    m_stallMs = stallMs;
}

// Id and project key joined without a separator: 12 and "ab34" give "12ab34".
CString CCheckCodeMng::Key(const CProjFile& project)
{
    CString key;
    key.Format(L"%d%s", project.nAgentId, project.strProjKey);
    return key;
}

// Disciplines 0 and 4 fall to the default, so their import carries an empty project type.
CString CCheckCodeMng::ProjType(int discipline)
{
    switch (discipline) {
    case 1: return L"土建预算";
    case 2: return L"安装预算";
    case 3: return L"钢筋预算";
    case 5: return L"Revit";
    default: return CString();
    }
}

// A second call for the same project replaces all three values. The entry's existence alone is
// what HasCheckCodes tests, so empty lists still count as codes set.
void CCheckCodeMng::SetCheckCodes(const CProjFile& project, const std::vector<TKVX_WebServ::BlockCheckCode>& blocks,
                                  const std::vector<TKVX_WebServ::DimCheckCode>& dims, const CString& zipId)
{
    std::lock_guard<std::recursive_mutex> hold(m_CriticalSection);
    WriteSrvF(L"[数据导入]--工程代理:%d--%s--设置效验码", project.nAgentId, project.strProjKey);
    CheckCodeEntry& entry = m_entries[Key(project)];
    entry.blocks = blocks;
    entry.dims = dims;
    entry.zipId = zipId;
}

// Waits for a submission running on another thread, which holds the same lock to its end. A
// project without an entry is passed over without a log line.
void CCheckCodeMng::DeleteCheckCodes(const CProjFile& project)
{
    std::lock_guard<std::recursive_mutex> hold(m_CriticalSection);
    const auto it = m_entries.find(Key(project));
    if (it == m_entries.end()) return;
    WriteSrvF(L"[数据导入]--工程代理:%d--%s--删除效验码", project.nAgentId, project.strProjKey);
    m_entries.erase(it);
}

bool CCheckCodeMng::HasCheckCodes(const CProjFile& project)
{
    std::lock_guard<std::recursive_mutex> hold(m_CriticalSection);
    return m_entries.count(Key(project)) != 0;
}

// False with an empty errorCode means nothing was attempted: no codes, project file not there yet,
// or upload already started. A code is set when the upload or the import failed, or when the
// server denies a project file whose arrival was notified. The lock is held throughout, so
// submissions through one object run one after another.
bool CCheckCodeMng::SubmitResult(CProjFile& project, CString& errorCode)
{
    std::lock_guard<std::recursive_mutex> hold(m_CriticalSection);
    errorCode.Empty();
    std::shared_ptr<ResultPackAhead> ahead;
    std::shared_ptr<ResultPackAhead> dropped;
    {
        std::lock_guard<std::recursive_mutex> cs(project.m_cs);
        // The package the merge packs is this submission's (and no later one's); a submission that uploads
        // nothing drops it, and its file with it.
        auto packed = std::exchange(project.resultPack, {});
        // Where the merge left no package, packing starts now and runs beside the questions to the
        // server below. A return before the upload drops the package, and the next submission
        // packs anew.
        if (!project.bUploadStarted && HasCheckCodes(project))
            ahead = packed ? std::move(packed) : std::make_shared<ResultPackAhead>(project.WorkDir());
        else dropped = std::move(packed);  // out of the project's lock
    }
    dropped.reset();
    if (!HasCheckCodes(project)) {
        GetSchedulerLog().WriteSrv(L"[工程上传]--校验码查询失败!");
        return false;
    }
    std::shared_future<bool> storedAhead;
    {
        std::lock_guard<std::recursive_mutex> cs(project.m_cs);
        // Taken out of the project, so the early answer serves one submission and a later one asks
        // the server itself. The wait for it comes after the project's lock is released.
        storedAhead = std::exchange(project.projFileStoredAhead, {});
    }
    // A project file the server held at the merge's start it holds now; any other answer is asked again.
    bool uploaded = AnsweredTrue(storedAhead);
    if (!uploaded && (!m_services.web->isProjFileUpload(project.nAgentId, project.strProjKey, uploaded) || !uploaded)) {
        bool notified = false;
        {
            std::lock_guard<std::recursive_mutex> cs(project.m_cs);
            notified = project.bUploaded;
        }
        if (notified) {
            GetSchedulerLog().WriteSrv(L"[工程上传]--接受到工程上传完成通知，但是查询工程没有上传");
            errorCode = L"03050004";
        } else {
            GetSchedulerLog().WriteSrv(L"[工程上传]--工程没有上传!");
        }
        return false;
    }
    {
        // Test and set share one lock, so two callers cannot both start the upload. The mark stays
        // set when the upload or import fails; a repeated call then returns false here with an
        // empty errorCode.
        std::lock_guard<std::recursive_mutex> cs(project.m_cs);
        if (project.bUploadStarted) return false;
        project.bUploadStarted = true;
    }
    CString docId;
    // The import's call is made ready while the package uploads: its answer is all the import waits for then.
    ImportCall import;
    // The callback runs on this thread while m_CriticalSection is held; PrepareImport locks it
    // again, which works only because the mutex is recursive. With an empty uploadfile folder the
    // callback is not run, and ImportCheckCodes prepares the call itself.
    if (!UploadResultFile(project, docId, ahead.get(), [&] { import = PrepareImport(project); })) {
        WriteSrvF(L"[服务调用]--上传抽取结果文件失败--工程代理主键:%d", project.nAgentId);
        errorCode = L"06050001";
        return false;
    }
    if (!ImportCheckCodes(project, docId, std::move(import))) {
        errorCode = L"06050002";
        return false;
    }
    return true;
}

// Asks on a separate thread whether the server has the project file; a failed call counts as "no".
// The thread keeps a reference to exit, which must outlive the question, but copies the id and
// key.
void CCheckCodeMng::AskProjFileAhead(CProjFile& project, const std::atomic<bool>& exit)
{
    std::shared_future<bool> stored;
    try {
        stored = std::async(std::launch::async, [web = m_services.web, id = project.nAgentId, key = project.strProjKey,
                                                 &exit] {
                     os::ThreadCancelScope bound(exit);
                     bool uploaded = false;
                     return web->isProjFileUpload(id, key, uploaded) && uploaded;
                 }).share();
    } catch (const std::system_error&) {
        return;  // the submission asks
    }
    std::lock_guard<std::recursive_mutex> cs(project.m_cs);
    project.projFileStoredAhead = std::move(stored);
}

// An empty folder is a success with an empty docId, and the import then goes out without a file.
// ahead may be null.
bool CCheckCodeMng::UploadResultFile(CProjFile& project, CString& docId, ResultPackAhead* ahead,
                                     const std::function<void()>& whileUploading)
{
    docId.Empty();
    const CString workDir = project.WorkDir();
    if (IsFolderEmpty(workDir + L"uploadfile")) return true;
    CString archive = ahead ? ahead->Take() : CString();
    if (archive.IsEmpty()) archive = PackFolder(L"uploadfile", workDir);
    if (archive.IsEmpty()) return false;
    SvcExtract_Serv::ExtractConnInfo conn;
    if (!m_services.servUrl->GetServUrl(project.nAgentId, project.strProjKey, SvcExtract_Serv::kDocumentServer, conn))
        return false;
    // The name query takes the package's size (its low 32 bits), as the serial packs' uploads do: the package is
    // not read for it (DocUpload reads it for its digest and its blocks).
    struct stat st {};
    if (::stat(os::NativePath(archive).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // A package of 3221225472 bytes (3 GiB) is passed as -1073741824, one of 5 GiB as 1073741824.
    const int length = static_cast<int>(static_cast<std::uint32_t>(st.st_size));
    // The package's digest is made while the server names it: the upload's start made it after the answer (README).
    TKVX_TOOLBOX::FileMd5Ahead digest(archive);
    CString serverName, enterpriseId;
    if (!m_services.fileMng->getVerifyFileName(project.nAgentId, project.strProjKey, length, serverName, enterpriseId))
        return false;
    ResultUploadRecord record;
    record.storeUrl = conn.baseUrl;
    record.enterpriseId = enterpriseId;
    record.agentId.Format(L"%d", project.nAgentId);
    record.serverFileName = serverName;
    record.localPath = archive;
    record.md5 = digest.Take();
    return UploadResultArchive(record, project, docId, whileUploading);
}

// The server's file name is the key of every call on the upload port. If the port no longer knows
// the key, GetProgress ends the loop and the upload counts as failed.
bool CCheckCodeMng::UploadResultArchive(const ResultUploadRecord& record, const CProjFile& project, CString& docId,
                                        const std::function<void()>& whileUploading)
{
    docId.Empty();
    IDocUploadPort* upload = GetNeighbours().docUpload;
    if (!upload) return false;
    const CString key = record.serverFileName;
    upload->StartUpload(key, record, 0);
    if (whileUploading) whileUploading();
    bool ok = false;
    CString failure;
    // -1 makes the first round count as movement even at 0 bytes. The stall clock starts after
    // whileUploading, so a slow preparation is not taken for a stall.
    long long lastDone = -1;
    auto lastMove = std::chrono::steady_clock::now();
    int state = UPLOAD_CREATED;
    long long done = 0;
    while (upload->GetProgress(key, state, done)) {
        if (state == UPLOAD_FAILED) {
            upload->GetStatusText(key, failure);
            break;
        }
        if (state == UPLOAD_FINISHED) {
            long long size = 0;
            CString text;
            // A finished state is not enough: the upload succeeds only if its result, with the
            // document id, can be fetched.
            ok = upload->GetResult(key, size, text, docId);
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (done != lastDone) {
            lastDone = done;
            lastMove = now;
        } else if (now - lastMove >= std::chrono::milliseconds(m_stallMs)) {
            break;  // a task that no longer moves must not hold the agent for ever
        }
        upload->WaitForEnd(key, m_pollMs);  // the poll period bounds the wait for the upload's end
    }
    if (ok) return true;
    docId.Empty();
    // After a stall or a lost task failure is empty, and the log line ends without a reason.
    WriteSrvF(L"[服务调用]--工程代理主键:%d--上传抽取结果文件失败:%s", project.nAgentId, failure);
    return false;
}

bool CCheckCodeMng::ImportCheckCodes(const CProjFile& project, const CString& docId)
{
    return ImportCheckCodes(project, docId, ImportCall());
}

// Collects what the import needs except the document id, which is not known until the upload ends.
// Failures are not logged here; found and addressed record how far it got, and ImportCheckCodes
// reports them.
CCheckCodeMng::ImportCall CCheckCodeMng::PrepareImport(const CProjFile& project)
{
    ImportCall call;
    call.prepared = true;
    {
        std::lock_guard<std::recursive_mutex> hold(m_CriticalSection);
        const auto it = m_entries.find(Key(project));
        if (it == m_entries.end()) return call;
        call.found = true;
        // A copy, so the call no longer depends on the entry once the lock is released.
        call.entry = it->second;
    }
    TKVX_WebServ::ExtractImportParam& param = call.param;
    param.proxyId = project.nAgentId;
    param.md5 = project.strProjKey;
    param.extractVer = ReadDataVersion(GetSchedulerPath().GetConfigDir());
    param.projType = ProjType(project.nDiscipline);
    {
        std::lock_guard<std::recursive_mutex> cs(project.m_cs);
        param.dataVer = project.nExtValue;
        param.projDesc = project.strExtValue1;
        param.projMode = project.strExtValue2;
        param.revitReport = project.strExtValue3;
    }
    param.zipId = call.entry.zipId;
    SvcExtract_Serv::ExtractConnInfo conn;
    if (!m_services.servUrl->GetServUrl(project.nAgentId, project.strProjKey, SvcExtract_Serv::kExtractServer, conn))
        return call;
    call.addressed = true;
    call.info.baseUrl = conn.baseUrl;
    call.info.userName = conn.userName;
    call.info.password = conn.password;
    call.info.enterpriseId = conn.enterpriseId;
    return call;
}

bool CCheckCodeMng::ImportCheckCodes(const CProjFile& project, const CString& docId, ImportCall call)
{
    if (!call.prepared) call = PrepareImport(project);
    if (!call.found) {
        WriteSrvF(L"[数据导入]--工程代理:%d--%s--效验码查找失败", project.nAgentId, project.strProjKey);
        return false;
    }
    call.param.importFile = docId;
    if (!call.addressed) {
        WriteSrvF(L"[服务地址]--工程代理:%d--%s--导入效验码时调用获得服务失败", project.nAgentId, project.strProjKey);
        return false;
    }
    // The call can go through and the server still refuse the codes; accepted then stays false,
    // and SubmitResult reports 06050002 as for a failed call.
    bool accepted = false;
    TKVX_WebServ::IExtractImport* import = m_services.import ? m_services.import : ExtractImportService();
    if (!import || !import->ImportExtractData(call.info, call.param, call.entry.blocks, call.entry.dims, &accepted)) {
        WriteSrvF(L"[服务调用]--导入效验码信息失败--工程代理主键:%d", project.nAgentId);
        return false;
    }
    return accepted;
}

}  // namespace conductor
