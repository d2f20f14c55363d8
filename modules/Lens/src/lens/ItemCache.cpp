/*
 * Fetches the libraries and items of an analysis from the data layer on first request and holds
 * them until the cache is destroyed. DistributeProjIds has to come first, because the fetches ask
 * with the project ids it stores. A getter then looks in its own container, fetches when nothing
 * is held there, and hands the caller a copy of the pointers or entries. Two ways of holding
 * exist: whole lists, where an empty list means "not fetched yet", and maps by library, where an
 * entry of any size counts as fetched. Pointers handed out belong to the cache and die with it.
 */
#include "ItemCache.h"

#include <algorithm>

#include "CommonKit/StringUtils.h"
#include "KeyTexts.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/ProjectRecords.h"
#include "Reservoir/Reservoir.h"

namespace lens {

namespace {

// Deletes the records and empties the list, so no dangling pointer stays behind in a member that
// is filled again later.
template <class R>
void FreeAll(std::vector<R*>& list)
{
    for (R* r : list) delete r;
    list.clear();
}

// The inner call picks the list overload above for the records of one library; the map is cleared
// after that.
template <class R>
void FreeAll(std::map<CString, std::vector<R*>>& map)
{
    for (auto& [name, list] : map) FreeAll(list);
    map.clear();
}

// A whole list of records held once fetched; a failed fetch stores nothing and is asked again.
template <class R, class Fetch>
bool HeldRecords(std::vector<R*>& held, Fetch fetch)
{
    // Emptiness stands for "not fetched", so a fetch that succeeds with no records returns true
    // but is repeated on the next call.
    if (!held.empty()) return true;
    // The fetch writes to a local list; whatever a failed call left there can be freed without
    // touching `held`.
    std::vector<R*> fetched;
    if (!fetch(fetched)) {
        FreeAll(fetched);
        return false;
    }
    // `held` is empty at this point, so the move overwrites no pointer that would still have to be
    // deleted.
    held = std::move(fetched);
    return true;
}

// The civil and cost queries take std::wstring lists, while the cache keeps its keys and id texts
// as CString.
std::vector<std::wstring> Wide(const std::vector<CString>& keys)
{
    return std::vector<std::wstring>(keys.begin(), keys.end());
}

// Two levels joined by "φ", the separator at which the grid splits a chapter path. StdItemsOf puts
// norm items with exactly this path last.
const wchar_t* const kOtherChapter = L"其它章φ其它节";

}  // namespace

LensSources LensSources::FromDataLayer()
{
    LensSources s;
    s.data = GetLensDataObj();
    // An id without a record gives an empty text, which matches no product in DistributeProjIds,
    // so that id lands in none of the product lists.
    s.productOf = [](int id) {
        const ProjectRecord* record = GetProjMngObj()->FindProcessedUnitProj(id);
        return record ? record->ProjType : CString();
    };
    // Without a login operator the user id keeps its default of 0.
    if (ILoginDataOper* oper = GetLoginOperatorObj()) s.userId = oper->GetUserId();
    s.logUse = [] {
        FunctionUseRecord record;
        record.functionGroup = L"资源分析";
        record.function = L"选择对象";
        GetFunctionLogMgrInterface()->AddFunctionLog(record);
    };
    return s;
}

CAnalysisItemCache::CAnalysisItemCache(LensSources sources) : m_sources(std::move(sources)) {}

CAnalysisItemCache::~CAnalysisItemCache()
{
    FreeAll(m_zjLibs);
    FreeAll(m_tjLibs);
    // The list holds pointers to the maps, so FreeAll clears the members themselves and not
    // copies. The standard items are held by value and need no such step.
    for (ItemMap* map : {&m_tjQD, &m_tjDE, &m_gjQD, &m_gjDE, &m_azQD, &m_azDE}) FreeAll(*map);
    FreeAll(m_consum);
    FreeAll(m_physical);
    FreeAll(m_coll);
    FreeAll(m_tie);
    FreeAll(m_azConsum);
    FreeAll(m_azShigh);
    FreeAll(m_azAttach);
}

// Stores the ids the later queries ask with. The one-list form replaces m_allIds, from which the
// cost and consumption fetches read; the other form sorts the ids by product and leaves m_allIds
// alone. The product lists are appended to, so a second call with the same ids would hold them
// twice.
void CAnalysisItemCache::DistributeProjIds(const std::vector<int64_t>& ids, bool oneList)
{
    if (oneList) {
        m_oneList = true;
        m_allIds = ids;
        return;
    }
    for (const int64_t id : ids) {
        const CString product = m_sources.productOf ? m_sources.productOf(static_cast<int>(id)) : CString();
        if (product == L"土建预算") m_civilIds.push_back(id);
        else if (product == L"钢筋预算") m_rebarIds.push_back(id);
        else if (product == L"安装预算") m_installIds.push_back(static_cast<int>(id));
    }
}

// The civil library call and the rebar calls take int ids; the civil item queries take the 64-bit
// list as it is.
std::vector<int> CAnalysisItemCache::Cut(const std::vector<int64_t>& ids) const
{
    std::vector<int> out;
    TKVX_TOOLBOX::SwapInt64ToInt(ids, out);
    return out;
}

std::vector<CString> CAnalysisItemCache::AllIdTexts() const
{
    std::vector<CString> texts;
    TKVX_TOOLBOX::SwapVectorBigIntToString(m_allIds, texts);
    return texts;
}

bool CAnalysisItemCache::GetZJLibs(std::vector<ZJLibEntry*>& libs)
{
    if (m_zjLibs.empty()) {
        // The data layer writes straight into the member, so after a failure whatever arrived is
        // freed. The list is then empty again and the next call repeats the fetch.
        if (!Data() || !Data()->GetZjLib(Wide(AllIdTexts()), m_zjLibs)) {
            FreeAll(m_zjLibs);
            return false;
        }
    }
    // Copies the pointers; the records stay the cache's to delete.
    libs = m_zjLibs;
    return true;
}

void CAnalysisItemCache::GetZJLibNames(bool bill, std::vector<CString>& names)
{
    std::vector<ZJLibEntry*> libs;
    // On failure the caller's names stay as they were, because the clearing follows this return.
    if (!GetZJLibs(libs)) return;
    names.clear();
    // The cost service names the kind in words ("清单", "定额"); the design's codes are taken too.
    for (const ZJLibEntry* lib : libs)
        if (lib->libType == (bill ? L"QD" : L"DE") || lib->libType == (bill ? L"清单" : L"定额"))
            names.push_back(lib->name);
}

void CAnalysisItemCache::GetTJLibNames(int flag, std::vector<CString>& names)
{
    if (m_tjLibs.empty()) {
        // Fetched into a local list first, so a failure frees what came and returns before `names`
        // is cleared.
        std::vector<StTJLibInfo*> libs;
        if (!Data() || !Data()->GetTJLib(Cut(m_civilIds), flag, libs)) {
            FreeAll(libs);
            return;
        }
        m_tjLibs = std::move(libs);
    }
    names.clear();
    for (const StTJLibInfo* lib : m_tjLibs) names.push_back(lib->libName);
}

namespace {

// A whole list held once fetched; a failed or empty fetch is asked again next time.
template <class Fetch>
void HeldNames(std::vector<CString>& held, std::vector<CString>& names, Fetch fetch)
{
    if (held.empty()) {
        std::vector<CString> fetched;
        // A failed fetch leaves `names` untouched; a successful one without names goes on and
        // empties it.
        if (!fetch(fetched)) return;
        held = std::move(fetched);
    }
    names = held;
}

}  // namespace

// Bill and norm libraries of rebar come from one service call and differ in the kind text, which
// GetGJQDItems and GetGJDEItems pass again for the items.
void CAnalysisItemCache::GetGJQDLibNames(std::vector<CString>& names)
{
    HeldNames(m_gjQDLibs, names, [this](std::vector<CString>& out) {
        return Data() && Data()->GetXKBLibList(Cut(m_rebarIds), L"钢筋清单", out);
    });
}

void CAnalysisItemCache::GetGJDELibNames(std::vector<CString>& names)
{
    HeldNames(m_gjDELibs, names, [this](std::vector<CString>& out) {
        return Data() && Data()->GetXKBLibList(Cut(m_rebarIds), L"钢筋定额", out);
    });
}

// The installation ids are stored as int from the start, so no Cut is needed here.
void CAnalysisItemCache::GetAZQDLibNames(std::vector<CString>& names)
{
    HeldNames(m_azQDLibs, names,
              [this](std::vector<CString>& out) { return Data() && Data()->GetAZQDLib(m_installIds, out); });
}

void CAnalysisItemCache::GetAZDELibNames(std::vector<CString>& names)
{
    HeldNames(m_azDELibs, names,
              [this](std::vector<CString>& out) { return Data() && Data()->GetAZDELib(m_installIds, out); });
}

bool CAnalysisItemCache::FetchConsumItems()
{
    return HeldRecords(m_consum, [this](std::vector<XHLEntry*>& out) {
        XHLItemQuery query;
        query.nUserId = m_sources.userId;
        query.projIds = m_allIds;
        return Data() && Data()->GetXHLItemList(query, out);
    });
}

void CAnalysisItemCache::GetCostKinds(std::vector<CString>& kinds)
{
    // The result is not needed: after a failure m_consum is empty and "全部" is the one kind
    // offered.
    FetchConsumItems();
    kinds.clear();
    kinds.push_back(L"全部");
    bool found[3] = {false, false, false};
    // This order decides the order of the result, whatever the order of the records: a material
    // item followed by a labour item still gives 全部, 人工, 材料.
    const wchar_t* const names[3] = {L"人工", L"材料", L"机械"};
    for (const XHLEntry* item : m_consum) {
        for (int i = 0; i < 3; ++i)
            if (item->projResAttr == names[i]) found[i] = true;
        // Once the three kinds have been seen, further records cannot change the result.
        if (found[0] && found[1] && found[2]) break;
    }
    for (int i = 0; i < 3; ++i)
        if (found[i]) kinds.push_back(names[i]);
}

void CAnalysisItemCache::GetZJConsumItems(const CString& kind, std::vector<XHLEntry*>& items)
{
    // A failed fetch leaves the caller's list as it was.
    if (!FetchConsumItems()) return;
    // "全部" replaces the caller's list, while a single kind is appended to it; the list must come
    // in empty to hold that kind alone.
    if (kind == L"全部") {
        items = m_consum;
        return;
    }
    for (XHLEntry* item : m_consum)
        if (item->projResAttr == kind) items.push_back(item);
}

// Hands out the items of one library, through `fetch` when the map has no entry for it. A
// successful fetch is stored even when it brought nothing, so an empty library is asked for once.
// After a failure `items` is empty and no entry is made, so the next call tries again.
void CAnalysisItemCache::ItemsOf(ItemMap& map, const CString& lib, std::vector<ItemRecordT*>& items,
                                 const FetchRecords& fetch)
{
    // Looked up with find, because operator[] would insert an empty entry that later counts as
    // fetched.
    const auto held = map.find(lib);
    if (held != map.end()) {
        items = held->second;
        return;
    }
    // Cleared before the fetch, so a failure does not leave another library's items in the
    // caller's list.
    items.clear();
    std::vector<ItemRecordT*> fetched;
    // The data pointer is tested here, which is why the fetches passed in use Data() without a
    // test of their own.
    if (!Data() || !fetch(fetched)) {
        FreeAll(fetched);
        return;
    }
    // Assigns from right to left: the map takes over the fetched pointers, then the caller gets a
    // copy of them.
    items = map[lib] = std::move(fetched);
}

namespace {

// The civil services' records carry the same eleven texts as the others'.
bool CivilItems(ILensData* data, const QDDEItemQuery& query, std::vector<ItemRecordT*>& out)
{
    std::vector<StTJQDDEItem*> items;
    const bool ok = data->GetQDDEItemList(query, items);
    // Source records are deleted whether or not the call succeeded; copies are made only on
    // success, so a failure adds nothing to `out`.
    for (StTJQDDEItem* i : items) {
        if (ok)
            out.push_back(new ItemRecordT{i->dimensionKey, i->spare, i->chapterCode, i->chapterName, i->standardCode,
                                          i->standardName, i->standardUnit, i->projCode, i->projName, i->projUnit,
                                          i->characterist});
        delete i;
    }
    return ok;
}

}  // namespace

void CAnalysisItemCache::GetTJQDItems(const CString& lib, std::vector<ItemRecordT*>& items)
{
    ItemsOf(m_tjQD, lib, items, [&](std::vector<ItemRecordT*>& out) {
        QDDEItemQuery query{m_sources.userId, lib, {}, m_civilIds, 15, Wide(m_keys)};
        if (!CivilItems(Data(), query, out)) return false;
        // Notes in the bill item the library it was fetched from; the norm items of GetTJDEItems
        // do not get this.
        for (ItemRecordT* item : out) item->spareText = lib;
        // Runs once per library, before the list is stored, so later calls receive it in chapter
        // order already.
        std::sort(out.begin(), out.end(),
                  [](const ItemRecordT* a, const ItemRecordT* b) { return a->chapterCode < b->chapterCode; });
        return true;
    });
}

void CAnalysisItemCache::GetTJDEItems(const CString& lib, std::vector<ItemRecordT*>& items)
{
    ItemsOf(m_tjDE, lib, items, [&](std::vector<ItemRecordT*>& out) {
        return CivilItems(Data(), QDDEItemQuery{m_sources.userId, lib, {}, m_civilIds, 16, Wide(m_keys)}, out);
    });
}

void CAnalysisItemCache::GetGJQDItems(const CString& lib, std::vector<ItemRecordT*>& items)
{
    ItemsOf(m_gjQD, lib, items, [&](std::vector<ItemRecordT*>& out) {
        return Data()->GetXKBQDDEList(Cut(m_rebarIds), lib, L"钢筋清单", m_keys, out);
    });
}

void CAnalysisItemCache::GetGJDEItems(const CString& lib, std::vector<ItemRecordT*>& items)
{
    ItemsOf(m_gjDE, lib, items, [&](std::vector<ItemRecordT*>& out) {
        return Data()->GetXKBQDDEList(Cut(m_rebarIds), lib, L"钢筋定额", m_keys, out);
    });
}

void CAnalysisItemCache::GetAZQDItems(const CString& lib, std::vector<ItemRecordT*>& items)
{
    ItemsOf(m_azQD, lib, items,
            [&](std::vector<ItemRecordT*>& out) { return Data()->GetAZQDItem(out, m_installIds, lib, m_keys); });
}

void CAnalysisItemCache::GetAZDEItems(const CString& lib, std::vector<ItemRecordT*>& items)
{
    ItemsOf(m_azDE, lib, items,
            [&](std::vector<ItemRecordT*>& out) { return Data()->GetAZDEItem(out, m_installIds, lib, m_keys); });
}

// Same scheme as ItemsOf for entries held by value: the caller's list and the held one are
// independent copies, and nothing has to be freed.
void CAnalysisItemCache::StdItemsOf(std::map<CString, std::vector<UnitProjStdEntry>>& map, bool bill,
                                    const CString& lib, std::vector<UnitProjStdEntry>& items)
{
    const auto held = map.find(lib);
    if (held != map.end()) {
        items = held->second;
        return;
    }
    items.clear();
    if (!Data()) return;
    const bool ok = bill ? Data()->GetUnitProjStdQDItems(items, AllIdTexts(), lib)
                         : Data()->GetUnitProjStdDEItems(items, AllIdTexts(), lib);
    // Returns before the map is touched, so the library is asked for again next time.
    if (!ok) return;
    if (!bill)
        std::sort(items.begin(), items.end(), [](const UnitProjStdEntry& a, const UnitProjStdEntry& b) {
            // Items of the "other" chapter go behind the rest: with only `a` in it the result is
            // false, with only `b` in it true. Otherwise the codes decide, A9 before A10.
            const bool otherA = a.lvInfo == kOtherChapter, otherB = b.lvInfo == kOtherChapter;
            if (otherA != otherB) return otherB;
            return CompareDigitAware(a.stdLabel, b.stdLabel) < 0;
        });
    map[lib] = items;
}

void CAnalysisItemCache::GetZJQDItems(const CString& lib, std::vector<UnitProjStdEntry>& items)
{
    StdItemsOf(m_zjQD, true, lib, items);
}

void CAnalysisItemCache::GetZJDEItems(const CString& lib, std::vector<UnitProjStdEntry>& items)
{
    StdItemsOf(m_zjDE, false, lib, items);
}

void CAnalysisItemCache::GetTJPhysicalItems(bool bill, std::vector<StTJGCLItem*>& items)
{
    const bool held = HeldRecords(m_physical, [&](std::vector<StTJGCLItem*>& out) {
        return Data() &&
               Data()->GetGCLItemList(GCLItemQuery{0, bill ? L"SWL_QD" : L"SWL_DE", m_civilIds, Wide(m_keys)}, out);
    });
    // Appends to the caller's list, unlike the two rebar getters below, which replace it.
    if (held) items.insert(items.end(), m_physical.begin(), m_physical.end());
}

void CAnalysisItemCache::GetGJCollItems(std::vector<XKBSpecItem*>& items)
{
    if (HeldRecords(m_coll, [this](std::vector<XKBSpecItem*>& out) {
            return Data() && Data()->GetXKBCollList(XKBItemQuery{m_sources.userId, Cut(m_rebarIds)}, out);
        }))
        items = m_coll;
}

void CAnalysisItemCache::GetGJTieItems(std::vector<XKBTieItem*>& items)
{
    if (HeldRecords(m_tie, [this](std::vector<XKBTieItem*>& out) {
            return Data() && Data()->GetXKBTieList(XKBItemQuery{m_sources.userId, Cut(m_rebarIds)}, out);
        }))
        items = m_tie;
}

CString CAnalysisItemCache::GetRememberedLibrary(int mode) { return m_rememberedLib[mode]; }

// Kinds 3 and 4 have one selection for the whole set of libraries, so the key is made from their
// names and `lib` is not used.
std::vector<std::pair<CString, CString>> CAnalysisItemCache::GetRememberedSelection(int kind, const CString& lib)
{
    CString key = lib;
    if (kind == 3 || kind == 4) {
        std::vector<CString> names;
        GetZJLibNames(kind == 3, names);
        key.clear();
        // Libraries A and B give the key "A$B$"; another order of the names gives another key.
        for (const CString& name : names) key += name + L"$";
    }
    return m_rememberedSel[kind][key];
}

}  // namespace lens
