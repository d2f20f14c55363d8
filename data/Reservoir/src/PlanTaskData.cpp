#include "PlanTaskData.h"

#include <cwchar>

#include "ComponentCatalogues.h"
#include "CurUserInfoMng.h"
#include "DataObjectRegistry.h"
#include "Reservoir/Reservoir.h"
#include "Reservoir/ServCall.h"
#include "ServiceCore/BuiltinServices.h"
#include "SharedConsts/SharedConsts.h"
#include "os/Time.h"

using namespace PLAN_TASK_SERV;
namespace ns = NORQ_WSNS;

namespace {

CString SignedInUserName()
{
    ILoginDataOper* login = GetLoginOperatorObj();
    return login ? CString(login->GetUserName()) : CString();
}

// A decimal text as its number; a text that is no number reads 0.
int DecimalOf(const CString& text)
{
    const std::wstring s(text);
    return static_cast<int>(std::wcstol(s.c_str(), nullptr, 10));
}

}  // namespace

bool CPlanTaskDataImpl::GetDeptPlans(int nDeptId, std::vector<StPlanInfo>& plans)
{
    return CallServ<IWSInGetDeptPlans, IWSOutGetDeptPlans>(
        kServGetDeptPlans, [&](auto* in) { in->SetDeptId(nDeptId); },
        [&](auto* out) {
            out->GetResult(&plans);
            return true;
        });
}

bool CPlanTaskDataImpl::DelPlan(const std::vector<int>& planIds)
{
    return CallServ<IWSInDelPlan, IWSOutDelPlan>(
        kServDelPlan, [&](auto* in) { in->SetPlanIds(planIds); }, [](auto* out) { return out->GetResult(); });
}

bool CPlanTaskDataImpl::AddPlan(const StNewPlan& plan, StPlanInfo& info, int& nStatus,
                                std::vector<int>& failProxyProjIds)
{
    const bool ok = CallServ<IWSInAddPlan, IWSOutAddPlan>(
        kServAddPlan,
        [&](auto* in) {
            in->SetDeptId(plan.deptId);
            in->SetPlanName(plan.planName);
            in->SetProxyProjIds(plan.proxyProjIds);
        },
        [&](auto* out) { return out->GetResult(&info.planId, &info.createTime, &nStatus, &failProxyProjIds); });
    if (!ok) return false;
    info.createUsr = info.updateUsr = SignedInUserName();
    info.planName = plan.planName;
    info.updateTime = info.createTime;
    info.planStatus = 0;
    return true;
}

bool CPlanTaskDataImpl::UpdatePlan(const StPlanUpdate& update, int& nStatus, std::vector<int>& failProxyProjIds)
{
    return CallServ<IWSInUpdatePlan, IWSOutUpdatePlan>(
        kServUpdatePlan,
        [&](auto* in) {
            in->SetPlanId(update.planId);
            in->SetPlanName(update.planName);
            in->SetAddProxyProjIds(update.addProxyProjIds);
            in->SetDelModelIds(update.delModelIds);
        },
        [&](auto* out) { return out->GetResult(&nStatus, &failProxyProjIds); });
}

bool CPlanTaskDataImpl::GetPlanModelsByDeptId(int nDeptId, std::vector<StIdPair>& models)
{
    return CallServ<IWSInGetPlanModelsByDeptId, IWSOutGetPlanModelsByDeptId>(
        kServGetPlanModelsByDeptId, [&](auto* in) { in->SetDeptId(nDeptId); },
        [&](auto* out) { return out->GetResult(&models); });
}

bool CPlanTaskDataImpl::CheckOutDeptPlan(int nPlanId, StCheckOutResult& result)
{
    return CallServ<IWSInCheckOutDeptPlan, IWSOutCheckOutDeptPlan>(
        kServCheckOutDeptPlan, [&](auto* in) { in->SetPlanId(nPlanId); },
        [&](auto* out) { return out->GetResult(&result); });
}

bool CPlanTaskDataImpl::GetDeptPlanTaskDetail(int nPlanId, std::vector<StTaskDetail>& tasks)
{
    return CallServ<IWSInGetDeptPlanTaskDetail, IWSOutGetDeptPlanTaskDetail>(
        kServGetDeptPlanTaskDetail, [&](auto* in) { in->SetPlanId(nPlanId); },
        [&](auto* out) { return out->GetResult(&tasks); });
}

bool CPlanTaskDataImpl::GetTaskRelationInfo(int nPlanId, std::vector<StTaskRelation>& relations)
{
    return CallServ<IWSInGetTaskRelationInfo, IWSOutGetTaskRelationInfo>(
        kServGetTaskRelationInfo, [&](auto* in) { in->SetPlanId(nPlanId); },
        [&](auto* out) { return out->GetResult(&relations); });
}

bool CPlanTaskDataImpl::GetProxyProjTimeDim(int nProxyProjId, const CString* pProjType,
                                            std::vector<StTimeDimInfo>& dims)
{
    const CString type = pProjType ? *pProjType : CString();
    const bool ok = CallServ<IWSInGetProxyProjTimeDim, IWSOutGetProxyProjTimeDim>(
        kServGetProxyProjTimeDim,
        [&](auto* in) {
            in->SetProxyProjId(nProxyProjId);
            in->SetProjType(type);
        },
        [&](auto* out) { return out->GetResult(&dims); });
    if (!ok) return false;
    for (StTimeDimInfo& dim : dims) {
        if (type == KVX_CONST::KIND_TJ_BUDGET) {
            StTJComponent comp;
            if (!ComponentCatalogues::FindTJComponent(dim.compDimKey, comp)) {
                comp.bigComp = L"其他大类";
                comp.subComp = L"其他小类";
            }
            dim.displayName =
                comp.bigComp + KVX_CONST::PATH_BACKSLASH + comp.subComp + KVX_CONST::PATH_BACKSLASH + dim.calItemName;
        } else if (type == KVX_CONST::KIND_AZ_BUDGET) {
            AZComponentRecord comp;
            if (ComponentCatalogues::FindAZComponent(dim.compDimKey, comp))
                dim.displayName = comp.sProfName + KVX_CONST::PATH_BACKSLASH + comp.sBigComp +
                                  KVX_CONST::PATH_BACKSLASH + comp.sSubComp + KVX_CONST::PATH_BACKSLASH +
                                  dim.calItemName;
        } else if (type == KVX_CONST::KIND_GJ_BUDGET) {
            SetRebarPath(nProxyProjId, dim);
        }
    }
    return true;
}

void CPlanTaskDataImpl::SetRebarPath(int nProxyProjId, StTimeDimInfo& dim)
{
    const std::vector<GJStructRecord>* records =
        KeepFetched(m_gjStructs, nProxyProjId, [&](std::vector<GJStructRecord>& got) {
            return CallServ<ns::IWSInGetGJStructList, ns::IWSOutGetGJStructList>(
                ns::kServGetGJStructList, [&](auto* in) { in->SetPpid(nProxyProjId); },
                [&](auto* out) { return out->GetResult(got); });
        });
    if (!records) return;
    for (const GJStructRecord& record : *records) {
        if (record.comptreeKey != dim.compDimKey) continue;
        const CString& compType = record.secondLevel;
        const CString& comp = record.threeLevel;
        if (!compType.IsEmpty() && !comp.IsEmpty() && compType.find(KVX_CONST::KEY_MARKER) == std::wstring::npos &&
            comp.find(KVX_CONST::KEY_MARKER) == std::wstring::npos)
            dim.displayName = compType + KVX_CONST::PATH_BACKSLASH + comp;
        return;
    }
}

bool CPlanTaskDataImpl::SavePlanTasks(const StPlanModifyInfo* pInfo, CString& strUser, CString& strTime)
{
    const bool ok = CallServ<IWSInSavePlanTasks, IWSOutSavePlanTasks>(
        kServSavePlanTasks, [&](auto* in) { in->SetPlanModifyInfo(pInfo ? *pInfo : StPlanModifyInfo()); },
        [](auto* out) { return out->GetResult(); });
    if (!ok) return false;
    strUser = SignedInUserName();
    strTime = os::FormatLocalTime(L"%Y-%m-%d %H:%M:%S");
    return true;
}

// The core's built-in service answers this key; without an extract address nothing is asked.
bool CPlanTaskDataImpl::StartPlanTaskTimeSyn(int nPlanId)
{
    ICurUserInfoMng* user = GetCurUserInfoMng();
    ns::PlanTimeSynRecord record;
    record.nPlanId = nPlanId;
    record.nEnterpriseId = user ? DecimalOf(user->GetEnterpriseId()) : 0;
    record.strUserName = user ? user->GetUserName() : CString();
    record.strPassword = user ? user->GetPassword() : CString();
    CServCall<ns::IWSInStartPlanTaskTimeSyn, ns::IWSOutStartPlanTaskTimeSyn> call(ns::kServStartPlanTaskTimeSyn);
    if (!call.Input()) return false;
    call.Input()->SetTimeSynInfo(record);
    std::wstring url;
    if (!GetServUrlInterface()->GetExtractUrl(&url)) return false;
    call.Input()->SetExtractUrl(url);
    if (call.Run() == 0) return false;
    ns::IWSOutStartPlanTaskTimeSyn* out = call.Output();
    return out && out->GetResult();
}

bool CPlanTaskDataImpl::GetPlanInfoByProxyId(CString strProxyId, int& nPlanId)
{
    std::vector<StIdPair> pairs;
    const bool ok = CallServ<IWSInGetPlanIDByModel, IWSOutGetPlanIDByModel>(
        kServGetPlanIDByModel, [&](auto* in) { in->SetProxyIds({DecimalOf(strProxyId)}); },
        [&](auto* out) { return out->GetResult(&pairs); });
    if (ok && !pairs.empty()) nPlanId = pairs.front().second;
    return ok;
}
