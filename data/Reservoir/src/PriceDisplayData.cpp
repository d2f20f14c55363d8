/*
 * Sends edited unit prices to the server and looks up the 3-D file names of unit projects. The two
 * price updates share one facade call and differ only in the service they name. Get3DFileName
 * fills the name map from the server, while GetDisplayName only reads that map, so a name can be
 * shown only after Get3DFileName has succeeded for the same key.
 */
#include "PriceDisplayData.h"

#include "Reservoir/ServCall.h"
#include "SvcProject/ProjectServices.h"
#include "WebServFunc.h"

namespace ns = NORQ_WSNS;

bool CPriceMng::UpdateProjQDPrice(const std::vector<ProjPriceItem>& items)
{
    return GetWebServFunc()->UpdateProjItemPrice(ns::kServUpdateProjQDPrice, items);
}

bool CPriceMng::UpdateProjDEPrice(const std::vector<ProjPriceItem>& items)
{
    return GetWebServFunc()->UpdateProjItemPrice(ns::kServUpdateProjDEPrice, items);
}

bool CDisplayBridgeData::Get3DFileName(const std::wstring& strUnitProjKey)
{
    const auto kept = m_fileNames.find(strUnitProjKey);
    if (kept != m_fileNames.end() && !kept->second.empty()) return true;
    std::wstring strFileName;
    const bool bOk = CallServ<ns::IWSInGetHoopsInfo, ns::IWSOutGetHoopsInfo>(
        ns::kServGet3DFileName, [&](auto* in) { in->SetUnitprojkey(strUnitProjKey); },
        [&](auto* out) {
            out->GetResult(strFileName);
            return true;
        });
    // An empty name counts as a failure and is not stored, so the next call for the key asks the
    // server again.
    if (!bOk || strFileName.empty()) return false;
    m_fileNames.emplace(strUnitProjKey, strFileName);
    return true;
}

bool CDisplayBridgeData::GetDisplayName(const std::wstring& strUnitProjKey, std::wstring& strFileName)
{
    const auto kept = m_fileNames.find(strUnitProjKey);
    strFileName = kept != m_fileNames.end() ? kept->second : std::wstring();
    return !strFileName.empty();
}
