// The call facade's methods for the price, authorisation and import data.
#include "Reservoir/ServCall.h"
#include "SvcProject/ProjectServices.h"
#include "WebServFunc.h"

namespace ns = NORQ_WSNS;

bool CWebServFunc::UpdateProjItemPrice(const wchar_t* szKey, const std::vector<StProjPriceItem>& items)
{
    return CallServ<ns::IWS_InUpdateProjItemPrice, ns::IWS_OutGetUpdateProjItemPrice>(
        szKey, [&](auto* in) { in->SetProjPriceItems(items); }, [](auto* out) { return out->GetResult(); });
}

bool CWebServFunc::GetLastestProjInfo(int nSerialId, const CString& strProjAttr, std::vector<StProjInfo*>& projects)
{
    return CallServ<ns::IWSInGetLastestProjInfo, ns::IWSOutGetLastestProjInfo>(
        ns::kServGetLastestProjInfo,
        [&](auto* in) {
            in->SetSerialProjInfos({{nSerialId, strProjAttr}});
        },
        [&](auto* out) { return out->GetResult(projects); });
}

bool CWebServFunc::SetSLProjInverseStatus(const StProjInverseStatus& status, bool& bResult)
{
    return CallServ<ns::IWSInSetSLProjInverseStatus, ns::IWSOutSetSLProjInverseStatus>(
        ns::kServSetSLProjInverseStatus, [&](auto* in) { in->SetInverseStatus(status); },
        [&](auto* out) {
            bResult = out->GetResult();
            return true;
        });
}

bool CWebServFunc::GetSLProjInverseStatus(const std::vector<int>& projIds, std::vector<StProjInverseStatus>& statuses)
{
    return CallServ<ns::IWSInGetSLProjInverseStatus, ns::IWSOutGetSLProjInverseStatus>(
        ns::kServGetSLProjInverseStatus, [&](auto* in) { in->SetProjxyIdList(projIds); },
        [&](auto* out) {
            out->GetResult(statuses);
            return true;
        });
}

bool CWebServFunc::GetSLProjDataType(int nProjId, const CString& strAttr, std::vector<CString>& codes)
{
    return CallServ<ns::IWSInSLProjDataType, ns::IWSOutSLProjDataType>(
        ns::kServGetSLProjDataType,
        [&](auto* in) {
            in->SetPpid(nProjId);
            in->SetProjAttr(strAttr);
        },
        [&](auto* out) {
            out->GetResult(codes);
            return true;
        });
}

bool CWebServFunc::GetProjInverseStatus(int nProjId, const CString& strAttr, const CString& strDataType,
                                        std::vector<StProjInverseStatus>& statuses)
{
    return CallServ<ns::IWSInGetProjInverseStatus, ns::IWSOutGetProjInverseStatus>(
        ns::kServGetProjInverseStatus,
        [&](auto* in) {
            in->SetPpid(nProjId);
            in->SetAttr(strAttr);
            in->SetDataType(strDataType);
        },
        [&](auto* out) {
            out->GetResult(statuses);
            return true;
        });
}
