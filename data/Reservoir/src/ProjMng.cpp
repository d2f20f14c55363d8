#include "ProjMng.h"

#include "ProjInfoMng.h"
#include "ProjNeighbours.h"
#include "Reservoir/ServCall.h"
#include "SvcZJ/ZJServices.h"

namespace ns = NORQ_WSNS;

ProjectRecord* CProjMng::FindProjById(int nProjId) { return GetProjInfoMng()->FindById(nProjId); }
ProjectRecord* CProjMng::FindProjBySerial(int nProxyId) { return GetProjInfoMng()->FindBySerial(nProxyId); }
ProjectRecord* CProjMng::FindProcessedUnitProj(int nProxyId)
{
    return GetProjInfoMng()->FindProcessedUnitProj(nProxyId);
}

bool CProjMng::LoadProjAttrNickNames(std::vector<AttrNickNameRecord*>& names)
{
    return GetProjInfoMng()->GetAttrNickNames(names);
}

bool CProjMng::GetProjStatus(const std::vector<int>& projIds, std::vector<StProjStateInfo>& states)
{
    return GetProjInfoMng()->QueryProjStatus(projIds, states);
}

bool CProjMng::FindSLUnitModel(int nModelId, UnitModelRefRecord& record)
{
    return ProjNeighbours::FindUnitModelRef(nModelId, record);
}

bool CProjMng::FindZjUnitRecord(const CString& strNodeId, ZjModelRefRecord& record)
{
    return ProjNeighbours::FindZjModelRef(strNodeId, record);
}

bool CProjMng::GetSLProjAnalysisInfo(const std::vector<int>& unitProjIds, std::vector<StSLProjAnalysisInfo>& infos)
{
    return GetProjInfoMng()->QuerySLProjAnalysisInfo(unitProjIds, infos);
}

bool CProjMng::GetZJDataType(const std::vector<CString>& unitProjKeys, std::vector<CString>& types)
{
    return CallServ<ns::IWSInGetZJDataType, ns::IWSOutGetZJDataType>(
        ns::zj::kServGetZJDataType, [&](auto* in) { in->SetUnitProjKeyList(unitProjKeys); },
        [&](auto* out) {
            out->GetResult(types);
            return true;
        });
}

bool CProjMng::GetProcessedUnitProjs(int nId, std::vector<int>& proxyIds)
{
    proxyIds.clear();
    for (int nProxyId : ProjNeighbours::UnitModelSeries(nId))
        if (GetProjInfoMng()->FindProcessedUnitProj(nProxyId)) proxyIds.push_back(nProxyId);
    return true;
}

// A failed fetch leaves the list empty; the next use asks again.
const std::vector<AttrNickNameRecord*>& CPropertyModule::Attrs()
{
    if (m_attrs.empty()) GetProjInfoMng()->GetAttrNickNames(m_attrs);
    return m_attrs;
}

void CPropertyModule::GetAttrNames(std::vector<CString>& codes)
{
    for (const AttrNickNameRecord* attr : Attrs()) codes.push_back(attr->ProjAttr);
}

namespace {
// What a list shows for a property: its nick name, or its own name when it has none (an empty
// entry would name no property).
CString DisplayName(const AttrNickNameRecord& attr)
{
    return attr.NickName.IsEmpty() ? attr.ProjAttrName : attr.NickName;
}
}  // namespace

void CPropertyModule::GetAttrNames2(std::vector<CString>& names)
{
    for (const AttrNickNameRecord* attr : Attrs()) names.push_back(DisplayName(*attr));
}

CString CPropertyModule::GetAttrNickName(const CString& strCode)
{
    CString strName;
    for (const AttrNickNameRecord* attr : Attrs())
        if (attr->ProjAttr == strCode) strName = DisplayName(*attr);
    return strName;
}

CString CPropertyModule::GetAttrName(const CString& strNickName)
{
    CString strCode;
    for (const AttrNickNameRecord* attr : Attrs())
        if (DisplayName(*attr) == strNickName) strCode = attr->ProjAttr;
    return strCode;
}

int* CPropertyModule::GetAttrMap(const CString& strCode)
{
    if (m_positions.empty()) {
        int nPos = 0;
        for (const AttrNickNameRecord* attr : Attrs()) m_positions.emplace(attr->ProjAttr, ++nPos);
    }
    auto it = m_positions.find(strCode);
    return it == m_positions.end() ? nullptr : &it->second;
}

int CPropertyModule::FindAttrValue(const CString& strKey)
{
    auto it = m_values.find(strKey);
    return it == m_values.end() ? 1 : it->second;
}

bool CPropertyModule::DeleteProjectAttr(int nProxyId, const CString& strProjType, const std::vector<CString>& codes)
{
    return CallServ<ns::IWSInDelProjectAttr, ns::IWSOutDelProjectAttr>(
        ns::kServDelProjectAttr,
        [&](auto* in) {
            in->SetPpid(nProxyId);
            in->SetProjType(strProjType);
            in->SetAttrArrays(codes);
        },
        [&](auto* out) {
            m_strLastMessage = out->GetMessage();
            return out->GetSucceeded();
        });
}
