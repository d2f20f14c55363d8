#include "UploaderSupport.h"

#include <mutex>

#include "CommonKit/LogRecord.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/StringUtils.h"
#include "CurUserInfoMng.h"
#include "ProjInfoMng.h"
#include "ProjTreeData.h"
#include "Reservoir/Reservoir.h"
#include "Waypoints/Waypoints.h"

namespace {

std::mutex g_handOffMutex;
TavrelQX_RESERVOIR::UploadHandOff g_handOff;

TavrelQX_RESERVOIR::UploadHandOff CurrentHandOff()
{
    std::lock_guard<std::mutex> lock(g_handOffMutex);
    return g_handOff;
}

}  // namespace

TavrelQX_RESERVOIR::UploadHandOff TavrelQX_RESERVOIR::SetUploadHandOff(UploadHandOff handOff)
{
    std::lock_guard<std::mutex> lock(g_handOffMutex);
    UploadHandOff previous = std::move(g_handOff);
    g_handOff = std::move(handOff);
    return previous;
}

TavrelQX_Tree::NodeTree CUploaderSupport::RefreshTree(bool bSkipCost)
{
    if (!bSkipCost) GetProjTreeInfoMng()->GetOrgTree(1, 3);
    return GetProjTreeInfoMng()->GetOrgTree(2, 6);
}

bool CUploaderSupport::IsULProjectExist(int nProxyId, const CString& strMd5, bool& bExists)
{
    return GetUploadOperObj()->IsULProjectExist(nProxyId, strMd5, bExists);
}

bool CUploaderSupport::RefreshULProject(int nProxyId, const CString& strMd5)
{
    return GetUploadOperObj()->RefreshULProject(nProxyId, strMd5);
}

CString& CUploaderSupport::GetDeptName(CString& strName, int nDeptId)
{
    GetUploadOperObj()->GetDeptName(strName, nDeptId);
    return strName;
}

StULInParam CUploaderSupport::MakeUploadTask(const UploadRequest& request)
{
    ICurUserInfoMng* user = GetCurUserInfoMng();
    std::wstring managementUrl;
    GetServUrlInterface()->GetManagementUrl(&managementUrl);
    UploadSender sender;
    sender.UserName = user->GetUserName();
    sender.EnterpriseId = user->GetEnterpriseId();
    sender.Password = user->GetPassword();
    sender.ManagementUrl = CString(managementUrl);
    sender.ServiceEndpoint = user->GetServiceEndpoint();
    sender.DataFolder = GetWaypoints()->GetUserDataDir();
    StULInParam task = ::MakeUploadTask(request, sender);
    task.ProjAttr = TKVX_TOOLBOX::MakeMapToCString({{L"ProjAttr", request.ProjAttr}, {L"test", L""}}, L"$$");
    return task;
}

int CUploaderSupport::StartUpload(const UploadRequest* pRequest)
{
    if (!pRequest) return 0;
    std::string payload;
    // A failed archive writes its error's code and text to standard output.
    if (!TextArchive::SaveToText(MakeUploadTask(*pRequest), payload)) return 0;
    const TavrelQX_RESERVOIR::UploadHandOff handOff = CurrentHandOff();
    if (!handOff) {
        TKVX_TOOLBOX::WriteLogRecord(L"StartUpload: upload not handed off: no link to the transfer manager");
        return 0;
    }
    const auto keepWaiting = [] { return TKVX_TOOLBOX::AskYesNo(kFerryWaitQuestion); };
    return handOff(FERRY_MSG_UPLOAD_TASK, payload, keepWaiting) == 1 ? 1 : 0;
}

int CUploaderSupport::JudgeGuidExist(const CString& strGuid, const CString& strCreateDate)
{
    return GetUploadOperObj()->JudgeGuidExist(strGuid, strCreateDate);
}

bool CUploaderSupport::IsDeptKnown(int nDeptId) { return GetUploadOperObj()->IsDeptKnown(nDeptId); }

bool CUploaderSupport::GetModelKinds(std::vector<SLModelKind>& kinds)
{
    return GetUploadOperObj()->GetModelKinds(kinds);
}

bool CUploaderSupport::GetSLUpdateModel(const CString& strGuid, const CString& strName, const CString& strProjType,
                                        NORQ_WSNS::SLUpdateModelRecord& record)
{
    return GetUploadOperObj()->GetSLUpdateModel(strGuid, strName, strProjType, record);
}

bool CUploaderSupport::GetZJUpdateInfo(const CString& strGuid, const CString& strName, const CString& strProjAttr,
                                       NORQ_WSNS::ZJUpdateInfoRecord& record)
{
    return GetUploadOperObj()->GetZJUpdateInfo(strGuid, strName, strProjAttr, record);
}

bool CUploaderSupport::AddSLItemNode(const NORQ_WSNS::SLItemNodeParam& item, int& nNewId, CString& strMessage)
{
    return GetUploadOperObj()->AddSLItemNode(item, nNewId, strMessage);
}

bool CUploaderSupport::AddProjProxyKey(const ProxyKeyRequest& request, int& nKey, CString& strMessage)
{
    return GetUploadOperObj()->AddProjProxyKey(request, nKey, strMessage);
}

int CUploaderSupport::GetUserId() { return GetCurUserInfoMng()->GetUserId(); }

void CUploaderSupport::GetUserName(CString& strName) { strName = GetCurUserInfoMng()->GetUserName(); }

int CUploaderSupport::GetUsableSpace(int64_t nFileSize, int64_t& nSpace, CString& strText)
{
    return GetLoginOperatorObj()->GetUsableSpace(nFileSize, nSpace, strText);
}

bool CUploaderSupport::LogUpload(const std::pair<int, int>& deptAndProxy, const CString& strKind,
                                 const CString& strDetail)
{
    GetActionLog()->AddOperLogWithDetail(L"上传工程", {deptAndProxy}, strKind, strDetail);
    return true;
}

bool CUploaderSupport::GetAttrNickNames(std::vector<AttrNickNameRecord>& names)
{
    std::vector<AttrNickNameRecord*> cached;
    if (!GetProjInfoMng()->GetAttrNickNames(cached)) return false;
    for (const AttrNickNameRecord* record : cached) names.push_back(*record);
    return true;
}
