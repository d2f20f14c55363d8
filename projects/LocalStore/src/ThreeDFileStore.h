#pragma once

#include <climits>
#include <functional>
#include <map>
#include <memory>

#include "LocalFileGrp.h"
#include "LocalStore/LocalStore.h"
#include "TransferHandOff.h"

namespace LOCAL_STORE {

// One local 3D file of a quantity project. FileUUID names the processed version the file belongs to;
// empty for a file taken from an upload.
struct St3DFileInfo {
    int ProjID = 0;
    CString ProjName;
    CString LocalPath;
    CString FileUUID;
};

// The records of "3DFile.xml". Each change is one locked change of the file; the map then holds what
// the file holds.
class C3DFileRec {
public:
    explicit C3DFileRec(LOCAL_FILE::CLocalSLHoops& file) : file_(file) {}

    void SetPath(const CString& path) { path_ = path; }
    const CString& Path() const { return path_; }
    int Load();
    // A record of a project already recorded is dropped (1); null gives 0.
    int AddRecord(const St3DFileInfo* record);
    // Replaces the record of the project, or adds it.
    int PutRecord(const St3DFileInfo& record);
    int RemoveRecord(int projId);
    const St3DFileInfo* Find(int projId) const;

private:
    bool Change(const std::function<void(std::vector<LOCAL_FILE::StSLHoops>&)>& change);
    void Take(const std::vector<LOCAL_FILE::StSLHoops>& records);

    CString path_;
    std::map<int, std::unique_ptr<St3DFileInfo>> files_;
    LOCAL_FILE::CLocalSLHoops& file_;
};

class C3DFileMngFrame : public I3DFileMng, public IFerryMsg {
public:
    explicit C3DFileMngFrame(const CString& programFolder = CString());

    int GetLocal3DFile(int projId, CString& path, CString& version) override;
    int Download3DFile(int projId) override;
    int Delete3DFile(int projId) override;

    void OnFerryMessage(const os::COPYDATASTRUCT* data) override;
    void RegisterLocalFile(int& projId, CString& projName, CString& sourcePath) override;

    C3DFileRec& Records() { return *records_; }
    CDownloadMng& Downloads() { return *download_; }
    // Forms the path of "3DFile.xml" (from its template when missing) and loads it.
    void Open();

    static C3DFileMngFrame& Instance();

private:
    void OnDownloadDone(const std::string& text);
    void OnUploadDone(const std::string& text);

    std::unique_ptr<C3DFileRec> records_;
    std::unique_ptr<CDownloadMng> download_;
};

class CZJHoopsFileMng : public LOCAL_FILE::IZJHoopsFileMng {
public:
    CZJHoopsFileMng();

    bool GetLocal3DPath(CString& projKey, CString& folder) override;
    void Download3D(CString& projName, CString& projKey) override;
    bool AddRecord(const LOCAL_FILE::StZJHoops& record);
    // Forms the path of "Proj3DInfo.xml" (from its template when missing) and loads it.
    void Open();

    static CZJHoopsFileMng& Instance();

private:
    CString path_;
    LOCAL_FILE::ILocalZJHoops* file_;
    std::map<CString, CString> folders_;
};

// The name of a 3D file made from a project: id, name and ".hsf", with separators, reserved and
// control characters of the name replaced, so the file stays in the 3D file folder.
CString Make3DFileName(int projId, const CString& projName);

}  // namespace LOCAL_STORE
