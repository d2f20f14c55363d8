#include "ProjUpload.h"

#include <string>

#include "CommonKit/LogRecord.h"
#include "CompanyOrgData.h"
#include "CurUserInfoMng.h"
#include "Reservoir/ServCall.h"
#include "SLBDDXMng.h"
#include "SvcProject/ProjectServices.h"

namespace ns = NORQ_WSNS;

// A failed call is -1, not the service's 0: the upload road reads 0 as "already uploaded" and would
// take a failure for a finished upload.
int CProjUpload::JudgeGuidExist(const CString& strGuid, const CString& strCreateDate)
{
    int nAnswer = -1;
    CallServ<ns::IWSInJudgeGuidExist, ns::IWSOutJudgeGuidExist>(
        ns::kServJudgeGuidExist,
        [&](auto* in) {
            in->SetGuid(strGuid);
            in->SetCreatedate(strCreateDate);
        },
        [&](auto* out) {
            nAnswer = out->GetResult();
            return true;
        });
    return nAnswer;
}

void CProjUpload::GetUserName(CString& strName) { strName = GetCurUserInfoMng()->GetUserName(); }

int CProjUpload::JudgeZjProjExist(int nDeptId, const CString& strProjType, const CString& strGuid,
                                  const CString& strMd5)
{
    int nAnswer = 0;
    CallServ<ns::IWSInJudgeZjProjExist, ns::IWSOutJudgeZjProjExist>(
        ns::kServJudgeZjProjExist,
        [&](auto* in) {
            in->SetDeptid(std::to_wstring(nDeptId));
            in->SetProjtype(strProjType);
            in->SetGuid(strGuid);
            in->SetMd5(strMd5);
        },
        [&](auto* out) {
            nAnswer = out->GetResult();
            return true;
        });
    return nAnswer;
}

int CProjUpload::JudgeSLProjExist(int nDeptId, int nSerialId, const CString& strProjAttr, const CString& strMd5,
                                  CString& strWords)
{
    CServCall<ns::IWSInJudgeSLProjExist, ns::IWSOutJudgeSLProjExist> call(ns::kServJudgeSLProjExist);
    if (!call.Input()) return 0;
    call.Input()->SetDeptId(nDeptId);
    call.Input()->SetMd5(strMd5);
    call.Input()->SetProjSerialId(nSerialId);
    call.Input()->SetProjAttr(strProjAttr);
    const int nRun = call.Run();
    if (nRun == 0 || nRun == -1) return nRun;
    ns::IWSOutJudgeSLProjExist* out = call.Output();
    return out ? out->GetResult(strWords) : 0;
}

int CProjUpload::UpdateProjStatus(int nSerialId, const CString& strProjAttr, const CString& strMd5, StProjInfo& info)
{
    int nResult = 0;
    CallServ<ns::IWSInUpdateProjStatus, ns::IWSOutUpdateProjStatus>(
        ns::kServUpdateProjStatus,
        [&](auto* in) {
            in->SetProjSerialId(nSerialId);
            in->SetMd5(strMd5);
            in->SetProjAttr(strProjAttr);
        },
        [&](auto* out) {
            nResult = out->GetResult(info);
            return true;
        });
    return nResult;
}

void CProjUpload::GetDeptList(std::vector<ns::UserDeptRecord>& depts)
{
    for (const StDeptRecord& dept : GetCompanyOrgData()->Depts())
        depts.push_back({dept.nId, dept.strName, dept.nParentId, dept.bFlag});
}

bool CProjUpload::CopyProjInfo(const CString& strMd5, const CString& strProjAttr, const CString& strMemo,
                               StProjInfo& info)
{
    return CallServ<ns::IWSInCopyProjInfo, ns::IWSOutCopyProjInfo>(
        ns::kServCopyProjInfo,
        [&](auto* in) {
            in->SetMd5(strMd5);
            in->SetProjAttr(strProjAttr);
            CString strFileName;
            TKVX_TOOLBOX::CreateGUID(strFileName);
            in->SetFileName(strFileName);
            in->SetProjMemo(strMemo);
        },
        [&](auto* out) { return out->GetResult(info); });
}

bool CProjUpload::GetModelKinds(std::vector<SLModelKind>& kinds)
{
    kinds = CSLBDDXMng::ModelKinds();
    return true;
}

bool CProjUpload::GetSLUpdateModel(const CString& strGuid, const CString& strName, const CString& strProjType,
                                   ns::SLUpdateModelRecord& record)
{
    return CallServ<ns::IWSInGetSLUpdateModel, ns::IWSOutGetSLUpdateModel>(
        ns::kServGetSLUpdateModel,
        [&](auto* in) {
            in->SetProjGuid(strGuid);
            in->SetProjName(strName);
            in->SetProjType(strProjType);
        },
        [&](auto* out) { return out->GetResult(record); });
}

bool CProjUpload::GetZJUpdateInfo(const CString& strGuid, const CString& strName, const CString& strProjAttr,
                                  ns::ZJUpdateInfoRecord& record)
{
    return CallServ<ns::IWSInGetZJUpdateInfo, ns::IWSOutGetZJUpdateInfo>(
        ns::kServGetZJUpdateInfo,
        [&](auto* in) {
            in->SetProjGuid(strGuid);
            in->SetProjName(strName);
            in->SetProjAttr(strProjAttr);
        },
        [&](auto* out) { return out->GetResult(record); });
}

bool CProjUpload::AddSLItemNode(const ns::SLItemNodeParam& item, int& nNewId, CString& strMessage)
{
    return GetSLBDDXMng()->AddSLItemNode(item, nNewId, strMessage);
}

bool CProjUpload::AddProjProxyKey(const ProxyKeyRequest& request, int& nKey, CString& strMessage)
{
    CServCall<ns::IWSInAddProjProxyKey, ns::IWSOutAddProjProxyKey> call(ns::kServAddProjProxyKey);
    if (!call.Input()) return false;
    ns::IWSOutAddProjProxyKey* out = call.Output();
    if (!out) return false;
    call.Input()->SetParams({request.DeptId, request.ParId, request.ParType, request.ProjGuid, request.ProjName,
                             request.ModelCode, request.ProjAttr});
    if (call.Run() == 0) {
        strMessage = out->GetResult();
        return false;
    }
    nKey = out->GetResultPtr();
    if (request.ParType == 2) {
        ns::SLUnitModel model;
        model.nDeptID = request.DeptId;
        model.nUnitID = request.ParId;
        model.nProxyID = nKey;
        model.strModelCode = request.ModelCode;
        GetSLBDDXMng()->AddUnitModel(model);
    }
    return true;
}

bool CProjUpload::IsULProjectExist(int nProxyId, const CString& strMd5, bool& bExists)
{
    bExists = false;
    return CallServ<ns::IWSInIsULProjectExist, ns::IWSOutIsULProjectExist>(
        ns::kServIsULProjectExist,
        [&](auto* in) {
            in->SetProxyId(nProxyId);
            in->SetMd5(strMd5);
        },
        [&](auto* out) {
            bExists = out->GetResult();
            return true;
        });
}

bool CProjUpload::RefreshULProject(int nProxyId, const CString& strMd5)
{
    CServCall<ns::IWSInRefreshULProject, NORQ_WSNS::IOutput> call(ns::kServRefreshULProject);
    if (!call.Input()) return false;
    call.Input()->SetProxyId(nProxyId);
    call.Input()->SetMd5(strMd5);
    return call.Run() != 0;
}

void CProjUpload::GetDeptName(CString& strName, int nDeptId) { strName = GetCompanyOrgData()->DeptName(nDeptId); }

bool CProjUpload::IsDeptKnown(int nDeptId) { return GetCompanyOrgData()->HasDept(nDeptId); }
