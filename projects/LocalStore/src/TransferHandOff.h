#pragma once

#include <string>

#include "LocalStore/TransferHandOff.h"
#include "ProjXBase.h"
#include "Reservoir/ProjectRecords.h"
#include "TransferRecords/TransferRecords.h"

namespace LOCAL_STORE {

// What a hand-off reads of the signed-in user and the management server. The store passes the data
// layer's objects through it (the download information, the current user, the server addresses).
class IHandOffAccount {
public:
    virtual ~IHandOffAccount() = default;
    // Of the download information.
    virtual CString DownloadUserName() = 0;
    virtual CString DownloadEnterpriseId() = 0;
    // Of the current user.
    virtual CString UserName() = 0;
    virtual CString EnterpriseId() = 0;
    virtual CString Password() = 0;
    virtual CString ServiceEndpoint() = 0;
    // False when the address is not known.
    virtual bool GetManagementUrl(CString& url) = 0;
};

// The download kinds and the folder each downloads into.
inline constexpr const wchar_t* kKindOpenProject = L"打开工程";
inline constexpr const wchar_t* kKindViewReports = L"查看报表";
inline constexpr const wchar_t* kKindQuantity3D = L"算量三维";
inline constexpr const wchar_t* kKindCost3D = L"造价三维";

class CDownloadMng : public IDownloadSetting, public CProjXBase {
public:
    explicit CDownloadMng(const CString& programFolder = CString());
    int GetDownloadDir(CString& folder) override;
    void SetDownloadDir(const CString& folder) override;
    void LoadDefaults() override;

    // The folder of a download kind; empty for a kind that is none of the four.
    CString GetKindFolder(const CString& kind) const;
    const CString& Get3DFileDir() const { return fileDir3D_; }

private:
    CString downloadDir_;
    CString fileDir3D_;
    CString infoDir3D_;
};

class CUploadMng : public IProjUploadData, public CProjXBase {
public:
    CUploadMng(IHandOffAccount& account, const CString& programFolder = CString());
    int SendUpload(const UploadRequest* task) override;
    std::wstring GetUploadKey() override { return uploadKey_; }

private:
    IHandOffAccount& account_;
    CString uploadKey_;
};

// Hands the download of one project (or 3D file) of `kind` to the transfer manager: 1 when it took
// the task, 0 when there is no project, no transfer manager, or it refused.
int SendDownloadTask(const CString& kind, const ProjectRecord* project, CDownloadMng* settings, const CString& projKey,
                     IHandOffAccount& account);

// The task records as they are sent.
StDLInParam MakeDownloadTask(const CString& kind, const ProjectRecord& project, const CDownloadMng& settings,
                             const CString& projKey, IHandOffAccount& account);
StULInParam MakeUploadTask(const UploadRequest& request, IHandOffAccount& account);

}  // namespace LOCAL_STORE
