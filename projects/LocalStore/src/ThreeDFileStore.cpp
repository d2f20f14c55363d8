#include "ThreeDFileStore.h"

#include "Archiver/FaceZip.h"
#include "CommonKit/LogRecord.h"
#include "RecordOrder.h"
#include "StoreDataLayer.h"
#include "TextArchive/TextArchive.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"

namespace LOCAL_STORE {

namespace {

constexpr const wchar_t* k3DProjectType = L"三维文件";

St3DFileInfo FromRecord(const LOCAL_FILE::StSLHoops& r) { return {r.ProjID, r.ProjName, r.LocalPath, r.FileUUID}; }
LOCAL_FILE::StSLHoops ToRecord(const St3DFileInfo& i) { return {i.ProjID, i.ProjName, i.LocalPath, i.FileUUID}; }

void DeleteLoggedFile(const CString& path)
{
    if (path.empty() || !os::PathExists(path) || os::IsDirectory(path)) return;
    TKVX_TOOLBOX::WriteLogRecord(L"删除文件：" + path);
    os::DeleteFile(path);
}

// The file's path in the user's data folder, made from its template when missing; empty when neither
// exists.
template <typename File>
CString OpenRecordFile(File& file, const wchar_t* name)
{
    return file.NameFile(GetWaypoints()->GetUserDataDir() + name);
}

}  // namespace

CString Make3DFileName(int projId, const CString& projName)
{
    CString name = projName;
    for (wchar_t& c : name)
        if (c < 0x20 || wcschr(L"/\\:*?\"<>|", c)) c = L'_';
    return CString::Formatted(L"%d%s%s", projId, name.c_str(), L".hsf");
}

// Record set ----------------------------------------------------------------------------------------

void C3DFileRec::Take(const std::vector<LOCAL_FILE::StSLHoops>& records)
{
    files_.clear();
    // Of several records of one project the last one stays.
    for (const auto& r : records) files_[r.ProjID] = std::make_unique<St3DFileInfo>(FromRecord(r));
}

int C3DFileRec::Load()
{
    std::vector<LOCAL_FILE::StSLHoops> records;
    if (path_.empty() || !file_.Load(path_, records)) return 0;
    Take(records);
    return 1;
}

bool C3DFileRec::Change(const std::function<void(std::vector<LOCAL_FILE::StSLHoops>&)>& change)
{
    if (path_.empty()) return false;
    std::vector<LOCAL_FILE::StSLHoops> after;
    bool saved = file_.Change(path_, [&](std::vector<LOCAL_FILE::StSLHoops>& records) {
        change(records);
        OnePerProject(records);
        after = records;
    });
    if (saved) Take(after);
    return saved;
}

const St3DFileInfo* C3DFileRec::Find(int projId) const
{
    auto it = files_.find(projId);
    return it == files_.end() ? nullptr : it->second.get();
}

int C3DFileRec::AddRecord(const St3DFileInfo* record)
{
    if (!record) return 0;
    if (Find(record->ProjID)) return 1;
    const LOCAL_FILE::StSLHoops added = ToRecord(*record);
    bool saved = Change([&](std::vector<LOCAL_FILE::StSLHoops>& records) {
        for (const auto& r : records)
            if (r.ProjID == added.ProjID) return;  // another process recorded it meanwhile
        records.push_back(added);
    });
    if (!saved) files_[record->ProjID] = std::make_unique<St3DFileInfo>(*record);
    return saved ? 1 : 0;
}

int C3DFileRec::PutRecord(const St3DFileInfo& record)
{
    const LOCAL_FILE::StSLHoops put = ToRecord(record);
    bool saved = Change([&](std::vector<LOCAL_FILE::StSLHoops>& records) {
        DropProject(records, put.ProjID);
        records.push_back(put);
    });
    if (!saved) files_[record.ProjID] = std::make_unique<St3DFileInfo>(record);
    return saved ? 1 : 0;
}

int C3DFileRec::RemoveRecord(int projId)
{
    if (!Find(projId)) return 0;
    bool saved = Change([&](std::vector<LOCAL_FILE::StSLHoops>& records) { DropProject(records, projId); });
    if (!saved) files_.erase(projId);
    return saved ? 1 : 0;
}

// Quantity-project 3D files ------------------------------------------------------------------------

C3DFileMngFrame::C3DFileMngFrame(const CString& programFolder)
    : records_(std::make_unique<C3DFileRec>(LOCAL_FILE::CLocalFileGrp::Instance().SLHoops())),
      download_(std::make_unique<CDownloadMng>(programFolder))
{
    Open();
}

void C3DFileMngFrame::Open()
{
    const CString path = OpenRecordFile(LOCAL_FILE::CLocalFileGrp::Instance().SLHoops(), L"3DFile.xml");
    if (path.empty()) return;
    records_->SetPath(path);
    records_->Load();
}

C3DFileMngFrame& C3DFileMngFrame::Instance()
{
    static C3DFileMngFrame frame;
    return frame;
}

int C3DFileMngFrame::GetLocal3DFile(int projId, CString& path, CString& version)
{
    path = CString();
    const St3DFileInfo* record = records_->Find(projId);
    if (!record) return 0;
    if (!os::PathExists(record->LocalPath)) {
        records_->RemoveRecord(projId);
        return 0;
    }
    if (!version.empty() && version != record->FileUUID) {
        Delete3DFile(projId);
        return 0;
    }
    path = record->LocalPath;
    return 1;
}

int C3DFileMngFrame::Download3DFile(int projId)
{
    const ProjectRecord* unit = DataLayer().FindProcessedUnitProj(projId);
    if (!unit) return 0;
    ProjectRecord project;
    project.ProjName = unit->ProjName;
    project.ProjType = k3DProjectType;
    return SendDownloadTask(kKindQuantity3D, &project, download_.get(), CString::Formatted(L"%d", projId),
                            DataLayer().Account());
}

int C3DFileMngFrame::Delete3DFile(int projId)
{
    CString path, anyVersion;
    if (!GetLocal3DFile(projId, path, anyVersion)) return 0;
    DeleteLoggedFile(path);
    return records_->RemoveRecord(projId);
}

void C3DFileMngFrame::OnFerryMessage(const os::COPYDATASTRUCT* data)
{
    if (!data) return;
    const std::string text(static_cast<const char*>(data->lpData), data->lpData ? data->cbData : 0);
    if (data->dwData == FERRY_MSG_OPEN_READY) OnDownloadDone(text);
    if (data->dwData == FERRY_MSG_UPLOAD_DONE) OnUploadDone(text);
}

void C3DFileMngFrame::OnDownloadDone(const std::string& text)
{
    StDLOverParam done;
    if (text.empty() || !TextArchive::LoadFromText(text, done)) return;
    if (done.DLType == kKindCost3D) return;
    if (done.DLType == kKindOpenProject || done.DLType == kKindViewReports) {
        records_->Load();
        return;
    }
    const int key = LOCAL_FILE::ReadRecordNumber(done.ProjKey);
    St3DFileInfo info;
    info.ProjID = key < 0 && key != INT_MIN ? -key : key;
    info.ProjName = done.ProjName;
    info.LocalPath = done.FilePath;
    if (const ProjectRecord* unit = DataLayer().FindProcessedUnitProj(key)) info.FileUUID = unit->Md5;
    records_->AddRecord(&info);
}

void C3DFileMngFrame::OnUploadDone(const std::string& text)
{
    StULOverParam done;
    if (text.empty() || !TextArchive::LoadFromText(text, done)) return;
    const CString work = download_->Get3DFileDir() + CString::Formatted(L"%d", done.ProjID);
    if (os::PathExists(work)) PACKER_NS::CFaceZip::DirectDelDir(work, true);
    if (!PACKER_NS::CFaceZip::UnZip(done.FilePath, work)) return;
    int projId = done.ProjID;
    CString name = done.ProjName;
    CString source = work + L"/EngExp.hsf";
    RegisterLocalFile(projId, name, source);
    PACKER_NS::CFaceZip::DirectDelDir(work, true);
}

void C3DFileMngFrame::RegisterLocalFile(int& projId, CString& projName, CString& sourcePath)
{
    if (!os::PathExists(sourcePath) || os::IsDirectory(sourcePath)) return;
    const CString target = download_->Get3DFileDir() + Make3DFileName(projId, projName);
    DeleteLoggedFile(target);
    if (!os::CopyFile(sourcePath, target, true)) return;
    // The record follows the new file; a file it named before under another name goes.
    if (const St3DFileInfo* known = records_->Find(projId); known && known->LocalPath != target)
        DeleteLoggedFile(known->LocalPath);
    records_->PutRecord(St3DFileInfo{projId, projName, target, CString()});
}

// Cost-project 3D information ----------------------------------------------------------------------

CZJHoopsFileMng::CZJHoopsFileMng() : file_(&LOCAL_FILE::CLocalFileGrp::Instance().ZJHoops()) { Open(); }

void CZJHoopsFileMng::Open()
{
    folders_.clear();
    path_ = OpenRecordFile(LOCAL_FILE::CLocalFileGrp::Instance().ZJHoops(), L"Proj3DInfo.xml");
    std::vector<LOCAL_FILE::StZJHoops> records;
    if (path_.empty() || !file_->Load(path_, records)) return;
    for (const auto& r : records) folders_[r.ProjKey] = r.InfoDir;
}

CZJHoopsFileMng& CZJHoopsFileMng::Instance()
{
    static CZJHoopsFileMng manager;
    return manager;
}

bool CZJHoopsFileMng::GetLocal3DPath(CString& projKey, CString& folder)
{
    auto it = folders_.find(projKey);
    if (it == folders_.end()) return false;
    folder = it->second;
    return os::PathExists(folder);
}

void CZJHoopsFileMng::Download3D(CString& projName, CString& projKey)
{
    ProjectRecord project;
    project.ProjId = 0;
    project.DeptId = 0;
    project.ProjName = projName;
    project.ProjType = k3DProjectType;
    CDownloadMng settings;
    SendDownloadTask(kKindCost3D, &project, &settings, projKey, DataLayer().Account());
}

bool CZJHoopsFileMng::AddRecord(const LOCAL_FILE::StZJHoops& record)
{
    if (!file_) return false;
    folders_[record.ProjKey] = record.InfoDir;
    return file_->Put(path_, record);
}

}  // namespace LOCAL_STORE
