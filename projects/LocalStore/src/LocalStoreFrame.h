#pragma once

#include <functional>
#include <map>
#include <memory>

#include "LocalFileGrp.h"
#include "LocalStore/LocalStore.h"
#include "ThreeDFileStore.h"
#include "TransferHandOff.h"

namespace LOCAL_STORE {

inline constexpr const wchar_t* kCostProject = L"造价工程";
inline constexpr const wchar_t* kCivilProject = L"土建预算";
inline constexpr const wchar_t* kRebarProject = L"钢筋预算";
inline constexpr const wchar_t* kInUseMessage = L"部分工程正被访问，不能被删除!";

// One local project, as LocalProj.xml records it.
class CLocalProj {
public:
    virtual ~CLocalProj() = default;
    int ProjID = -1;
    CString ProjName;
    CString ProjGUID;
    CString ProjMD5;
    CString LocalPath;
    int DeptID = -1;
};

// The local projects of the signed-in user. Every change is one locked change of LocalProj.xml, after
// which the map holds what the file holds, records the transfer manager wrote meanwhile included.
class CLocalProjRec {
public:
    explicit CLocalProjRec(LOCAL_FILE::CLocalProjFile& file) : file_(file) {}
    virtual ~CLocalProjRec() = default;

    void SetPath(const CString& path) { path_ = path; }
    const CString& Path() const { return path_; }
    bool Reload();
    // A project already recorded stays as it is: 1 when its digest equals the new one's, else 0.
    int AddProject(const CLocalProj& project);
    const CLocalProj* Find(int projId) const;
    // `downloadFolder`: the only folder below which whole project folders are deleted.
    int DeleteProject(int projId, bool folderMode, const CString& downloadFolder);

private:
    bool Change(const std::function<void(std::vector<LOCAL_FILE::StLocalProj>&)>& change);
    void Take(const std::vector<LOCAL_FILE::StLocalProj>& records);

    CString path_;
    std::map<int, std::unique_ptr<CLocalProj>> projects_;
    LOCAL_FILE::CLocalProjFile& file_;
};

class CLocalStoreFrame : public ILocalStore, public IFerryMsg {
public:
    explicit CLocalStoreFrame(const CString& programFolder = CString());

    int GetLocalPath(int projId, CString& path) override;
    int DownloadProject(ProjectRecord* project, CString& action) override;
    int GetProjEdition(ProjectRecord* project, CString& path) override;
    int DeleteLocalProjects(std::vector<ProjectRecord*>& projects, bool localOnly) override;
    void SetOwner(IProjectDesk* owner) override { owner_ = owner; }
    int Refresh() override;

    void OnFerryMessage(const os::COPYDATASTRUCT* data) override;
    void RegisterLocalFile(int&, CString&, CString&) override {}

    CDownloadMng& Downloads() { return *download_; }
    CUploadMng& Uploads() { return *upload_; }

    static CLocalStoreFrame& Instance();

private:
    void OnUploadDone(const std::string& text);
    void OnDownloadDone(const std::string& text);
    void OnProcessingResult(const std::string& text);
    void TellOwner(bool cost);

    std::unique_ptr<CLocalProjRec> records_;
    std::unique_ptr<CUploadMng> upload_;
    std::unique_ptr<CDownloadMng> download_;
    IProjectDesk* owner_ = nullptr;
};

// A local project folder may be deleted whole only when it lies, links resolved, strictly below the
// download folder.
bool IsBelowFolder(const CString& folder, const CString& root);
// The project record an upload completion describes.
std::unique_ptr<ProjectRecord> MakeUploadedRecord(const StULOverParam& done);

}  // namespace LOCAL_STORE
