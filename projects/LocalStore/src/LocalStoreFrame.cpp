/*
 * Answers questions about the projects downloaded to this machine, deletes their local copies, and
 * handles the transfer manager's messages on finished uploads, downloads and processing.
 * CLocalProjRec keeps a map by project id beside the XML record file: a change runs on the file's
 * current records under the file's lock, and the map is then rebuilt from what was saved. Refresh,
 * which the store's constructor calls, gives it the file path; until then nothing is loaded or
 * saved. OnFerryMessage picks the handler by message code, and the upload and download handlers
 * update records, notify the owner, or both.
 */
#include "LocalStoreFrame.h"

#include <filesystem>

#include "Archiver/FaceZip.h"
#include "CommonKit/LogRecord.h"
#include "CommonKit/StringUtils.h"
#include "ProjectEdition.h"
#include "RecordOrder.h"
#include "StoreDataLayer.h"
#include "TextArchive/TextArchive.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace LOCAL_STORE {

namespace fs = std::filesystem;

namespace {

CString LocalProjName() { return L"LocalProj.xml"; }

CLocalProj FromRecord(const LOCAL_FILE::StLocalProj& r)
{
    CLocalProj p;
    p.ProjID = r.ProjID;
    p.ProjName = r.ProjName;
    p.ProjGUID = r.ProjGUID;
    p.ProjMD5 = r.ProjMD5;
    p.LocalPath = r.LocalPath;
    p.DeptID = r.DeptID;
    return p;
}

// Copied field by field, so a field added to the record has to be added here and in FromRecord, or
// it is lost between the map and the file.
LOCAL_FILE::StLocalProj ToRecord(const CLocalProj& p)
{
    LOCAL_FILE::StLocalProj r;
    r.ProjID = p.ProjID;
    r.DeptID = p.DeptID;
    r.ProjName = p.ProjName;
    r.ProjGUID = p.ProjGUID;
    r.ProjMD5 = p.ProjMD5;
    r.LocalPath = p.LocalPath;
    return r;
}

// The local project a completion record names.
template <typename Done>
CLocalProj LocalProjOf(const Done& done, int projId)
{
    CLocalProj project;
    project.ProjID = projId;
    project.ProjName = done.ProjName;
    project.ProjGUID = done.GUID;
    project.ProjMD5 = done.MD5;
    project.LocalPath = done.FilePath;
    project.DeptID = done.DeptID;
    return project;
}

bool EndsWith(const CString& text, const CString& tail)
{
    // The length test has to come first: for a text shorter than the tail the unsigned subtraction
    // would wrap round and compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// The folder of a project file: up to its last separator (one that ends the path does not count),
// without that separator.
CString FolderOf(const CString& path)
{
    // "D:/dl/P1/a.x" gives "D:/dl/P1", and "D:/dl/P1/" gives "D:/dl" because its last separator is
    // skipped. A path without a folder part gives an empty text.
    size_t end = path.size();
    if (end && IsSeparator(path[end - 1])) --end;
    while (end && !IsSeparator(path[end - 1])) --end;
    return end ? CString(path.substr(0, end - 1)) : CString();
}

fs::path Resolved(const CString& path)
{
    // weakly_canonical resolves links and ".." in the part that exists and accepts a missing rest.
    // On an error it returns an empty path, which IsBelowFolder refuses.
    std::error_code ignored;
    return fs::weakly_canonical(fs::path(os::text::ToUtf8(path)), ignored);
}

void RefusedInUse() { uikit::MessageBox(kInUseMessage, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

}  // namespace

bool IsBelowFolder(const CString& folder, const CString& root)
{
    if (folder.empty() || root.empty()) return false;
    fs::path inner = Resolved(folder), outer = Resolved(root);
    if (inner.empty() || outer.empty()) return false;
    // With the root "D:/dl", the folder "D:/dl/P1" gives "P1" and passes; "D:/dl" itself gives "."
    // and "D:/other" gives "../other", both refused. Paths with no common root give an empty
    // result, refused as well.
    fs::path relative = inner.lexically_relative(outer);
    if (relative.empty() || relative == ".") return false;
    return *relative.begin() != "..";
}

// Records -------------------------------------------------------------------------------------------

void CLocalProjRec::Take(const std::vector<LOCAL_FILE::StLocalProj>& records)
{
    // Frees the old entries, so a pointer obtained from Find must not be used after a Reload or
    // Change.
    projects_.clear();
    // A later record of an id takes the place of an earlier one.
    for (const auto& r : records) projects_[r.ProjID] = std::make_unique<CLocalProj>(FromRecord(r));
}

bool CLocalProjRec::Reload()
{
    std::vector<LOCAL_FILE::StLocalProj> records;
    // When the load fails the map keeps its former records, since Take runs only after a good one.
    if (path_.empty() || !file_.Load(path_, records)) return false;
    Take(records);
    return true;
}

bool CLocalProjRec::Change(const std::function<void(std::vector<LOCAL_FILE::StLocalProj>&)>& change)
{
    if (path_.empty()) return false;
    std::vector<LOCAL_FILE::StLocalProj> after;
    bool saved = file_.Change(path_, [&](std::vector<LOCAL_FILE::StLocalProj>& records) {
        change(records);
        OnePerProject(records);
        // Copied after the last edit and still under the lock, so the map gets exactly the list
        // that is being saved.
        after = records;
    });
    // After a failed save the map is left alone; AddProject and DeleteProject then adjust it
    // themselves.
    if (saved) Take(after);
    return saved;
}

const CLocalProj* CLocalProjRec::Find(int projId) const
{
    auto it = projects_.find(projId);
    return it == projects_.end() ? nullptr : it->second.get();
}

int CLocalProjRec::AddProject(const CLocalProj& project)
{
    // A known project is left as recorded: 1 says its MD5 is the same, 0 that it differs.
    if (const CLocalProj* known = Find(project.ProjID)) return known->ProjMD5 == project.ProjMD5 ? 1 : 0;
    LOCAL_FILE::StLocalProj record = ToRecord(project);
    bool saved = Change([&](std::vector<LOCAL_FILE::StLocalProj>& records) {
        for (const auto& r : records)
            if (r.ProjID == record.ProjID) return;  // another process recorded it meanwhile
        records.push_back(record);
    });
    // If the file could not be saved, the project is known in memory only, until the next
    // successful reload or change rebuilds the map; the 0 tells the caller so.
    if (!saved) projects_[project.ProjID] = std::make_unique<CLocalProj>(project);
    return saved ? 1 : 0;
}

int CLocalProjRec::DeleteProject(int projId, bool folderMode, const CString& downloadFolder)
{
    const CLocalProj* project = Find(projId);
    // A project that is not recorded counts as deleted, so DeleteLocalProjects can still remove it
    // from the server.
    if (!project) return 1;
    const CString path = project->LocalPath;
    // With the download folder "D:/dl", the file "D:/dl/P1/a.x" may take "D:/dl/P1" with it, while
    // for "D:/dl/a.x" the folder is the download folder itself, and only the file goes.
    const CString folder = FolderOf(path);
    // A whole folder goes only when it is a project's own folder in the download folder; a project
    // lying directly in the download folder (or anywhere else) loses only its file.
    if (!EndsWith(path, L".kvx") && folderMode && IsBelowFolder(folder, downloadFolder)) {
        // A folder that is already gone is no failure; its record is still dropped below.
        if (os::PathExists(folder) && !PACKER_NS::CFaceZip::DirectDelDir(folder, true)) {
            RefusedInUse();
            // Returning before the record is touched keeps the project listed, so the deletion can
            // be tried again.
            return 0;
        }
    } else if (os::PathExists(path) && !os::IsDirectory(path)) {
        TKVX_TOOLBOX::WriteLogRecord(L"删除文件：" + path);
        if (!os::DeleteFile(path)) {
            TKVX_TOOLBOX::WriteLogRecord(L"删除文件失败：" + path);
            RefusedInUse();
            return 0;
        }
    }
    bool saved = Change([&](std::vector<LOCAL_FILE::StLocalProj>& records) { DropProject(records, projId); });
    // The files are gone by now, so the map forgets the project even though the saved file still
    // lists it; a later reload would bring the entry back.
    if (!saved) projects_.erase(projId);
    return saved ? 1 : 0;
}

// The store ----------------------------------------------------------------------------------------

CLocalStoreFrame::CLocalStoreFrame(const CString& programFolder)
    : records_(std::make_unique<CLocalProjRec>(LOCAL_FILE::CLocalFileGrp::Instance().ProjFile())),
      upload_(std::make_unique<CUploadMng>(DataLayer().Account(), programFolder)),
      download_(std::make_unique<CDownloadMng>(programFolder))
{
    // The result is not needed: a failure leaves the store without records, and a later Refresh
    // can still load them.
    Refresh();
}

CLocalStoreFrame& CLocalStoreFrame::Instance()
{
    static CLocalStoreFrame store;
    return store;
}

int CLocalStoreFrame::Refresh()
{
    const CString path = GetWaypoints()->GetUserDataDir() + LocalProjName();
    // Made from its template when missing; empty when neither exists.
    const CString file = LOCAL_FILE::CLocalFileGrp::Instance().ProjFile().NameFile(path);
    // Leaves before SetPath, so a path and records from an earlier Refresh stay in use.
    if (file.empty()) return 0;
    records_->SetPath(file);
    return records_->Reload() ? 1 : 0;
}

int CLocalStoreFrame::GetLocalPath(int projId, CString& path)
{
    const CLocalProj* project = records_->Find(projId);
    path = project ? project->LocalPath : CString();
    return project ? 1 : 0;
}

int CLocalStoreFrame::DownloadProject(ProjectRecord* project, CString& action)
{
    if (!project) return 0;
    return SendDownloadTask(action, project, download_.get(), CString::Formatted(L"%d", project->ProjId),
                            DataLayer().Account());
}

int CLocalStoreFrame::GetProjEdition(ProjectRecord* project, CString& path)
{
    if (!project || !records_->Find(project->ProjId)) return 0;
    if (project->ProjType != kCivilProject) return 3;
    // The edition is asked for the caller's path, not the recorded one; the record only shows that
    // the project is known here.
    return GetCivilProjEdition(path);
}

int CLocalStoreFrame::DeleteLocalProjects(std::vector<ProjectRecord*>& projects, bool localOnly)
{
    TavrelKVX_DATA::ILocalStoreData* data = nullptr;
    // Settled before any file is touched: if the server cannot be told, the local copies stay too.
    // With localOnly the data layer is not asked for, and data stays null.
    if (!localOnly && !(data = DataLayer().LocalStoreData())) return 0;
    CString downloadFolder;
    download_->GetDownloadDir(downloadFolder);
    bool cost = false;
    std::vector<int> removed;
    for (ProjectRecord* project : projects) {
        if (!project) continue;
        // Rebar and cost projects lose only their own file; for the others the whole project
        // folder may go.
        const bool folderMode = project->ProjType != kRebarProject && project->ProjType != kCostProject;
        // One cost project in the list marks the whole call, even if its own deletion then fails.
        if (project->ProjType == kCostProject) cost = true;
        // A project whose local deletion failed stays out of the list, so the server keeps it.
        if (records_->DeleteProject(project->ProjId, folderMode, downloadFolder) && !localOnly)
            removed.push_back(project->ProjId);
    }
    if (localOnly) {
        TellOwner(cost);
        return 1;
    }
    if (removed.empty()) return 1;
    const int result = data->RemoveLocalProjects(removed, cost);
    // Told whatever the server answered, because the local copies are already deleted.
    TellOwner(cost);
    return result ? 1 : 0;
}

void CLocalStoreFrame::TellOwner(bool cost)
{
    if (owner_) owner_->RefreshProjects(cost);
}

std::unique_ptr<ProjectRecord> MakeUploadedRecord(const StULOverParam& done)
{
    auto record = std::make_unique<ProjectRecord>();
    record->ProjId = done.ProjID;
    record->DeptId = done.DeptID;
    record->ProxyId = done.ProxyID;
    record->Status = done.Status;
    record->ProjSize = static_cast<int32_t>(done.ProjSize);
    record->ZjCount = done.ZJCount;
    record->ProjName = done.ProjName;
    record->Guid = done.GUID;
    record->Md5 = done.MD5;
    record->ProjType = done.ProjType;
    record->UploadDate = done.UploadDate;
    record->CreateDate = done.CreateDate;
    record->UploadUserName = done.UploadUser;
    record->ProjMemo = done.ProjMemo;
    // The process status travels in the message's Reserved3 field.
    record->ProcessStatus = done.Reserved3;
    if (done.ProjType == kCostProject) {
        std::map<CString, CString> attributes;
        // The text is split at "$$" into named values, of which only the one called ProjAttr is
        // kept; without it the record's own ProjAttr stays as constructed.
        TKVX_TOOLBOX::SplitCStringToMap(done.ProjAttr, L"$$", attributes);
        auto it = attributes.find(L"ProjAttr");
        if (it != attributes.end()) record->ProjAttr = it->second;
    }
    return record;
}

void CLocalStoreFrame::OnFerryMessage(const os::COPYDATASTRUCT* data)
{
    // Messages are dropped while the data layer has no store object; the handlers below rely on
    // this check and use the pointer without testing it.
    if (!data || !DataLayer().LocalStoreData()) return;
    // The length comes from cbData, so the text needs no closing zero. A null lpData gives an
    // empty text, which each handler turns away.
    const std::string text(static_cast<const char*>(data->lpData), data->lpData ? data->cbData : 0);
    if (data->dwData == FERRY_MSG_UPLOAD_DONE) OnUploadDone(text);
    if (data->dwData == FERRY_MSG_OPEN_READY) OnDownloadDone(text);
    if (data->dwData == FERRY_MSG_PROCESSING_RESULT) OnProcessingResult(text);
}

// The server's processing of an uploaded version has ended: once processed, the version the upload
// put into the data layer's cache unprocessed is the series' processed one (its cockpit, import and
// analyses take it) without a new sign-in.
void CLocalStoreFrame::OnProcessingResult(const std::string& text)
{
    StPollingRes result;
    // An empty or unreadable message, or one with another status, changes nothing.
    if (text.empty() || !TextArchive::LoadFromText(text, result) || result.Status != L"处理成功") return;
    DataLayer().LocalStoreData()->VersionProcessed(result.ppid, result.MD5);
}

void CLocalStoreFrame::OnUploadDone(const std::string& text)
{
    StULOverParam done;
    // An archive error writes its code and text to standard output.
    if (text.empty() || !TextArchive::LoadFromText(text, done)) return;
    // The data layer takes the record over.
    DataLayer().LocalStoreData()->UpdateProject(MakeUploadedRecord(done).release());
    records_->AddProject(LocalProjOf(done, done.ProjID));
    // Told last, so that a refresh finds the data layer and the local records already updated.
    TellOwner(done.ProjType == kCostProject);
}

void CLocalStoreFrame::OnDownloadDone(const std::string& text)
{
    StDLOverParam done;
    if (text.empty() || !TextArchive::LoadFromText(text, done)) return;
    // This kind is not recorded here; the owner is only told to refresh.
    if (done.DLType == kKindQuantity3D) {
        TellOwner(done.ProjType == kCostProject);
        return;
    }
    if (done.DLType == kKindCost3D) {
        // Cost 3D data goes into its own record file under the project key, with the downloaded
        // path as its folder, and the owner is not told.
        LOCAL_FILE::StZJHoops info{done.ProjKey, done.FilePath};
        CZJHoopsFileMng::Instance().AddRecord(info);
        return;
    }
    // For the remaining kinds the key is the project id as text, the form DownloadProject sends:
    // "125" becomes 125, and a key without leading digits becomes 0.
    records_->AddProject(LocalProjOf(done, LOCAL_FILE::ReadRecordNumber(done.ProjKey)));
    TellOwner(done.ProjType == kCostProject);
}

}  // namespace LOCAL_STORE
