#include "TransferHandOff.h"

#include "CommonKit/SoapCall.h"
#include "Waypoints/Waypoints.h"
#include "os/TextCodec.h"

namespace LOCAL_STORE {

namespace {

CString ManagementUrl(IHandOffAccount& account)
{
    CString url;
    return account.GetManagementUrl(url) ? url : CString();
}

}  // namespace

CDownloadMng::CDownloadMng(const CString& programFolder) : CProjXBase(programFolder) { LoadDefaults(); }

int CDownloadMng::GetDownloadDir(CString& folder)
{
    folder = downloadDir_;
    return 1;
}

void CDownloadMng::SetDownloadDir(const CString& folder)
{
    downloadDir_ = folder + L"/";
    GetWaypoints()->SetDownloadDir(downloadDir_);
}

void CDownloadMng::LoadDefaults()
{
    TavrelKVX_Waypoints::IWaypoints* waypoints = GetWaypoints();
    downloadDir_ = waypoints->GetDownloadDir();
    fileDir3D_ = waypoints->Get3DFileDir();
    infoDir3D_ = waypoints->Get3DInfoDir();
}

CString CDownloadMng::GetKindFolder(const CString& kind) const
{
    if (kind == kKindOpenProject || kind == kKindViewReports) return downloadDir_;
    if (kind == kKindQuantity3D) return fileDir3D_;
    if (kind == kKindCost3D) return infoDir3D_;
    return CString();
}

StDLInParam MakeDownloadTask(const CString& kind, const ProjectRecord& project, const CDownloadMng& settings,
                             const CString& projKey, IHandOffAccount& account)
{
    StDLInParam task;
    task.ProjKey = projKey;
    task.DeptID = project.DeptId;
    task.ProjName = project.ProjName;
    task.GUID = project.Guid;
    task.MD5 = project.Md5;
    task.ProjType = project.ProjType;
    task.DLPath = settings.GetKindFolder(kind);
    task.UsrName = account.DownloadUserName();
    task.EPID = account.DownloadEnterpriseId();
    task.ServUrl = ManagementUrl(account);
    task.LocalPath = GetWaypoints()->GetUserDataDir();
    task.DLType = kind;
    task.HoopsDLPath = settings.Get3DFileDir();
    // The server gives a download's address to a signed-in caller of the project's enterprise only.
    task.SessionCookie = os::text::FromUtf8(TKVX_TOOLBOX::SessionCookieText());
    return task;
}

int SendDownloadTask(const CString& kind, const ProjectRecord* project, CDownloadMng* settings, const CString& projKey,
                     IHandOffAccount& account)
{
    if (!project || !settings) return 0;
    std::string payload;
    // A failed archive writes its error's code and message to standard output.
    if (!TextArchive::SaveToText(MakeDownloadTask(kind, *project, *settings, projKey, account), payload)) return 0;
    return settings->SendTask(FERRY_MSG_DOWNLOAD_TASK, payload);
}

StULInParam MakeUploadTask(const UploadRequest& request, IHandOffAccount& account)
{
    UploadSender sender;
    sender.UserName = account.UserName();
    sender.EnterpriseId = account.EnterpriseId();
    sender.Password = account.Password();
    sender.ManagementUrl = ManagementUrl(account);
    sender.ServiceEndpoint = account.ServiceEndpoint();
    sender.DataFolder = GetWaypoints()->GetUserDataDir();
    return ::MakeUploadTask(request, sender);
}

CUploadMng::CUploadMng(IHandOffAccount& account, const CString& programFolder)
    : CProjXBase(programFolder), account_(account)
{}

int CUploadMng::SendUpload(const UploadRequest* task)
{
    if (!task) return 0;
    std::string payload;
    if (!TextArchive::SaveToText(MakeUploadTask(*task, account_), payload)) return 0;
    return SendTask(FERRY_MSG_UPLOAD_TASK, payload);
}

}  // namespace LOCAL_STORE
