#include "ZJStructTreeData.h"

#include <algorithm>

#include "CommonKit/SortAssist.h"
#include "Reservoir/ServCall.h"

namespace ns = NORQ_WSNS;

namespace {

// The kept list of a key, fetched on a miss and copied out; `order` puts a fresh list in order
// before it is kept.
template <class In, class Out, class Record, class Order>
bool KeptList(std::map<CString, std::vector<Record>>& kept, const wchar_t* szServ, const CString& strKey,
              std::vector<Record>& list, Order order)
{
    const std::vector<Record>* found = KeepFetched(kept, strKey, [&](std::vector<Record>& records) {
        const bool ok = CallServ<In, Out>(
            szServ, [&](auto* in) { in->SetUnitProjKey(strKey); },
            [&](auto* out) {
                out->GetResult(records);
                return true;
            });
        if (ok) order(records);
        return ok;
    });
    if (found) list = *found;
    return found != nullptr;
}

template <class In, class Out, class Record>
bool KeptList(std::map<CString, std::vector<Record>>& kept, const wchar_t* szServ, const CString& strKey,
              std::vector<Record>& list)
{
    return KeptList<In, Out>(kept, szServ, strKey, list, [](std::vector<Record>&) {});
}

}  // namespace

bool CZJStructTreeData::GetUnitProjModelTreeGJ(const CString& strUnitProjKey, std::vector<ModelLevelItem>& list)
{
    return KeptList<ns::IWSIn_getUnitProjModelTreeInfo_GJ, ns::IWSOut_getUnitProjModelTreeInfo_GJ>(
        m_gj, ns::zj::kServModelTreeGJ, strUnitProjKey, list);
}

bool CZJStructTreeData::GetUnitProjModelTreeTJ(const CString& strUnitProjKey, std::vector<ModelLevelItem>& list)
{
    return KeptList<ns::IWSIn_getUnitProjModelTreeInfo_TJ, ns::IWSOut_getUnitProjModelTreeInfo_TJ>(
        m_tj, ns::zj::kServModelTreeTJ, strUnitProjKey, list);
}

bool CZJStructTreeData::GetUnitProjModelTreeAZFloor(const CString& strUnitProjKey, std::vector<CString>& list)
{
    return KeptList<ns::IWSIn_getUnitProjModelTreeInfo_AZ_Floor, ns::IWSOut_getUnitProjModelTreeInfo_AZ_Floor>(
        m_azFloor, ns::zj::kServModelTreeAZFloor, strUnitProjKey, list);
}

bool CZJStructTreeData::GetUnitProjModelTreeAZProf(const CString& strUnitProjKey, std::vector<ModelLevelItem>& list)
{
    return KeptList<ns::IWSIn_getUnitProjModelTreeInfo_AZ_Prof, ns::IWSOut_getUnitProjModelTreeInfo_AZ_Prof>(
        m_azProf, ns::zj::kServModelTreeAZProf, strUnitProjKey, list, SortProfessions);
}

bool CZJStructTreeData::GetUnitProjModelTreeAZSys(const CString& strUnitProjKey, std::vector<ModelSysItem>& list)
{
    return KeptList<ns::IWSIn_getUnitProjModelTreeInfo_AZ_Sys, ns::IWSOut_getUnitProjModelTreeInfo_AZ_Sys>(
        m_azSys, ns::zj::kServModelTreeAZSys, strUnitProjKey, list);
}

void CZJStructTreeData::Clear()
{
    m_gj.clear();
    m_tj.clear();
    m_azFloor.clear();
    m_azProf.clear();
    m_azSys.clear();
}

void CZJStructTreeData::SortProfessions(std::vector<ModelLevelItem>& items)
{
    KVX_TOOLS::ISortAssist* sort = GetSortAssist();
    auto key = [&](const ModelLevelItem& item) {
        return sort->GetAZPathKey(item.lv3 + L"@" + item.lv2 + L"@" + item.lv1);
    };
    std::stable_sort(items.begin(), items.end(), [&](const ModelLevelItem& a, const ModelLevelItem& b) {
        const int ka = key(a), kb = key(b);
        if (ka == -1 && kb == -1) return os::text::CompareUtf16(a.lv2, b.lv2) < 0;
        return ka < kb;
    });
}
