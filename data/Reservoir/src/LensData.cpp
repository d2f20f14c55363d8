#include "LensData.h"

#include "CurUserInfoMng.h"
#include "DataObjectRegistry.h"
#include "Reservoir/ServCall.h"

namespace ns = NORQ_WSNS;

namespace {

// The same for the counts: 0 on any failure.
template <class In, class Out, class Set>
int Count(const wchar_t* szKey, Set&& set)
{
    int nCount = 0;
    CallServ<In, Out>(szKey, set, [&](Out* out) {
        nCount = out->GetResult();
        return true;
    });
    return nCount;
}

int SignedInUserId() { return GetCurUserInfoMng() ? GetCurUserInfoMng()->GetUserId() : 0; }

}  // namespace

bool CLensData::GetZjLib(const std::vector<std::wstring>& keys, std::vector<ZJLibEntry*>& libs)
{
    return CallServ<ns::IWSInGetZjProjLibInfo, ns::IWSOutGetZjProjLibInfo>(
        ns::zj::kServGetZjLib, [&](auto* in) { in->SetUnitProjKeyList(keys); },
        [&](auto* out) { return out->GetResult(libs) != 0; });
}

bool CLensData::GetTJLib(const std::vector<int>& ids, int nFlag, std::vector<StTJLibInfo*>& libs)
{
    for (StTJLibInfo* lib : libs) delete lib;
    libs.clear();
    const bool ok = CallServ<ns::IWSInGetTJProjLibInfo, ns::IWSOutGetTJProjLibInfo>(
        ns::kServGetTJLib,
        [&](auto* in) {
            in->SetPpids(ids);
            in->SetLibType(nFlag);
        },
        [&](auto* out) { return out->GetResult(libs) != 0; });
    if (!ok) return false;
    for (StTJLibInfo* lib : libs) lib->libKind = nFlag ? L"DE" : L"QD";
    return true;
}

// Kinds other than 15 and 16 still call, without type and ids.
bool CLensData::GetQDDEItemList(const QDDEItemQuery& query, std::vector<StTJQDDEItem*>& items)
{
    return CallServ<ns::IWSInGetQDDEItemList, ns::IWSOutGetQDDEItemList>(
        ns::kServGetQDDEItemList,
        [&](auto* in) {
            in->SetLibName(query.strLibName);
            in->SetProjAttrs(query.attrs);
            if (query.nKind == 15 || query.nKind == 16) {
                in->SetType(query.nKind == 15 ? L"土建清单" : L"土建定额");
                in->SetPpids(query.unitProjIds);
            }
        },
        [&](auto* out) {
            out->GetResult(items);
            return true;
        });
}

bool CLensData::GetXHLItemList(const XHLItemQuery& query, std::vector<XHLEntry*>& items)
{
    return CallServ<ns::IWSInGetXHLItemList, ns::IWSOutGetXHLItemList>(
        ns::zj::kServGetXHLItemList,
        [&](auto* in) {
            in->SetProjectID(query.projIds);
            in->SetUserID(query.nUserId);
            in->SetTypeName(query.strTypeName);
        },
        [&](auto* out) {
            out->GetResult(items);
            return true;
        });
}

bool CLensData::GetGCLItemList(const GCLItemQuery& query, std::vector<StTJGCLItem*>& items)
{
    return CallServ<ns::IWSInGetGCLItemList, ns::IWSOutGetGCLItemList>(
        ns::kServGetGCLItemList,
        [&](auto* in) {
            in->SetTypeName(query.strTypeName);
            in->SetPpids(query.unitProjIds);
            in->SetProjAttrs(query.attrs);
        },
        [&](auto* out) { return out->GetResult(items); });
}

bool CLensData::GetXKBLibList(const std::vector<int>& ids, const CString& strLibType, std::vector<CString>& libs)
{
    return CallServ<ns::IWSInXKBLibList, ns::IWSOutXKBLibList>(
        ns::kServGetXKBLibList,
        [&](auto* in) {
            in->SetPpids(ids);
            in->SetLibType(strLibType);
        },
        [&](auto* out) { return out->GetResult(libs); });
}

bool CLensData::GetXKBQDDEList(const std::vector<int>& ids, const CString& strLibName, const CString& strType,
                               const std::vector<CString>& attrs, std::vector<QDDEItemRecord*>& items)
{
    return CallServ<ns::IWSInXKBQDDEList, ns::IWSOutXKBQDDEList>(
        ns::kServGetXKBQDDEList,
        [&](auto* in) {
            in->SetPpidList(ids);
            in->SetLibName(strLibName);
            in->SetType(strType);
            in->SetProjAttrs(attrs);
        },
        [&](auto* out) { return out->GetResult(items); });
}

bool CLensData::GetXKBCollList(const XKBItemQuery& query, std::vector<XKBSpecItem*>& items)
{
    return CallServ<ns::IWSInGetXKBCollList, ns::IWSOutGetXKBCollList>(
        ns::kServGetXKBCollList, [&](auto* in) { in->SetPpids(query.unitProjIds); },
        [&](auto* out) { return out->GetResult(items); });
}

bool CLensData::GetXKBTieList(const XKBItemQuery& query, std::vector<XKBTieItem*>& items)
{
    return CallServ<ns::IWSInGetXKBTieList, ns::IWSOutGetXKBTieList>(
        ns::kServGetXKBTieList, [&](auto* in) { in->SetPpids(query.unitProjIds); },
        [&](auto* out) { return out->GetResult(items); });
}

bool CLensData::GetAZQDLib(const std::vector<int>& ids, std::vector<CString>& libs)
{
    return CallServ<ns::IWSInAZQDLib, ns::IWSOutAZQDLib>(
        ns::kServGetAZQDLib, [&](auto* in) { in->SetPpidList(ids); }, [&](auto* out) { return out->GetResult(libs); });
}

bool CLensData::GetAZDELib(const std::vector<int>& ids, std::vector<CString>& libs)
{
    return CallServ<ns::IWSInAZDELib, ns::IWSOutAZDELib>(
        ns::kServGetAZDELib, [&](auto* in) { in->SetPpidList(ids); }, [&](auto* out) { return out->GetResult(libs); });
}

namespace {

bool AZItems(const wchar_t* szType, std::vector<QDDEItemRecord*>& items, const std::vector<int>& ids,
             const CString& strLibName, const std::vector<CString>& attrs)
{
    return CallServ<ns::IWSInAZQDDEItem, ns::IWSOutAZQDDEItem>(
        ns::kServGetAZQDDEItem,
        [&](auto* in) {
            in->SetLibName(strLibName);
            in->SetPpids(ids);
            in->SetType(szType);
            in->SetProjAttrs(attrs);
        },
        [&](auto* out) { return out->GetResult(items); });
}

template <class Out>
bool Profs(std::vector<CString>& profs, Out* out)
{
    return out->GetResult(profs);
}

}  // namespace

bool CLensData::GetAZQDItem(std::vector<QDDEItemRecord*>& items, const std::vector<int>& ids, const CString& strLibName,
                            const std::vector<CString>& attrs)
{
    return AZItems(L"清单", items, ids, strLibName, attrs);
}

bool CLensData::GetAZDEItem(std::vector<QDDEItemRecord*>& items, const std::vector<int>& ids, const CString& strLibName,
                            const std::vector<CString>& attrs)
{
    return AZItems(L"定额", items, ids, strLibName, attrs);
}

int CLensData::GetConsumItemCount(const std::vector<int>& ids, int nType)
{
    return Count<ns::IWSInConsum, ns::IWSOutConsumCount>(ns::kServGetConsumItemCount, [&](auto* in) {
        in->SetPpids(ids);
        in->SetType(nType);
    });
}

bool CLensData::GetConsumItemList(const std::vector<int>& ids, std::vector<ConsumItemRecord*>& items, int nType,
                                  const std::vector<CString>& attrs)
{
    return CallServ<ns::IWSInConsum, ns::IWSOutConsumItem>(
        ns::kServGetConsumItemList,
        [&](auto* in) {
            in->SetPpids(ids);
            in->SetType(nType);
            in->SetProjAttrs(attrs);
        },
        [&](auto* out) {
            out->GetResult(items);
            return true;
        });
}

bool CLensData::GetConsumProfList(const std::vector<int>& ids, std::vector<CString>& profs, int nType)
{
    return CallServ<ns::IWSInConsum, ns::IWSOutConsumProf>(
        ns::kServGetConsumProfList,
        [&](auto* in) {
            in->SetPpids(ids);
            in->SetType(nType);
        },
        [&](auto* out) { return Profs(profs, out); });
}

bool CLensData::GetConsumSubItem(const CString& strItem, std::vector<ConsumItemRecord*>& items, int nThird)
{
    return CallServ<ns::IWSInConsumSub, ns::IWSOutConsumSub>(
        ns::kServGetConsumSubItem,
        [&](auto* in) {
            in->SetUserId(SignedInUserId());
            in->SetItem(strItem);
            in->SetType(nThird);
        },
        [&](auto* out) { return out->GetResult(items); });
}

int CLensData::GetAttachItemCount(const std::vector<int>& ids)
{
    return Count<ns::IWSInAttach, ns::IWSOutAttachCount>(ns::kServGetAttachItemCount,
                                                         [&](auto* in) { in->SetPpids(ids); });
}

bool CLensData::GetAttachItemList(const std::vector<int>& ids, std::vector<AttachItemRecord*>& items,
                                  const std::vector<CString>& attrs)
{
    return CallServ<ns::IWSInAttach, ns::IWSOutAttachItem>(
        ns::kServGetAttachItemList,
        [&](auto* in) {
            in->SetPpids(ids);
            in->SetProjAttrs(attrs);
        },
        [&](auto* out) {
            out->GetResult(items);
            return true;
        });
}

bool CLensData::GetAttachProfList(const std::vector<int>& ids, std::vector<CString>& profs)
{
    return CallServ<ns::IWSInAttach, ns::IWSOutAttachProf>(
        ns::kServGetAttachProfList, [&](auto* in) { in->SetPpids(ids); }, [&](auto* out) { return Profs(profs, out); });
}

bool CLensData::GetAttachSubItem(const CString& strItem, std::vector<AttachItemRecord*>& items, int nThird)
{
    return CallServ<ns::IWSInAttachSub, ns::IWSOutAttachSub>(
        ns::kServGetAttachSubItem,
        [&](auto* in) {
            in->SetUserId(SignedInUserId());
            in->SetItem(strItem);
            in->SetThird(nThird);
        },
        [&](auto* out) { return out->GetResult(items); });
}

namespace {

template <class In, class Out>
bool StdItems(const wchar_t* szKey, std::vector<UnitProjStdEntry>& items, const std::vector<CString>& keys,
              const CString& strLibName)
{
    return CallServ<In, Out>(
        szKey,
        [&](In* in) {
            in->SetUnitProjKeyList(keys);
            in->SetLibName(strLibName);
        },
        [&](Out* out) {
            out->GetResult(items);
            return true;
        });
}

}  // namespace

bool CLensData::GetUnitProjStdQDItems(std::vector<UnitProjStdEntry>& items, const std::vector<CString>& keys,
                                      const CString& strLibName)
{
    return StdItems<ns::IWSIn_getUnitProjStdQDItems, ns::IWSOut_getUnitProjStdQDItems>(
        ns::zj::kServGetUnitProjStdQDItems, items, keys, strLibName);
}

bool CLensData::GetUnitProjStdDEItems(std::vector<UnitProjStdEntry>& items, const std::vector<CString>& keys,
                                      const CString& strLibName)
{
    return StdItems<ns::IWSIn_getUnitProjStdDEItems, ns::IWSOut_getUnitProjStdDEItems>(
        ns::zj::kServGetUnitProjStdDEItems, items, keys, strLibName);
}

ILensData* GetLensDataObj() { return GetDataObjectRegistry().Get<CLensData>(); }
