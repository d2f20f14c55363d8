/*
 * Translates between the callers' plain records and the gSOAP messages of the rebar service.
 * Setters run before a call and leave UTF-8 text in the input object for the request to use; the
 * GetResult methods run after it, decode the response the call filled and give absent numbers a
 * default. Some results replace what the caller's container holds and others are appended to it,
 * so check which before reusing a container. The component service differs: its Run copies the
 * reply into a store of its own, and GetResult reads that store.
 */
#include "XKBServs.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "os/TextCodec.h"

namespace svcxkb {

namespace {

using TKVX_TOOLBOX::FromReplyAnsi;
using TKVX_TOOLBOX::FromReplyUtf8;

// Optional reply numbers arrive as pointers, null when the element was absent. T() makes the
// default 0 for int and double; MergeTimeTypes passes 1 instead.
template <class T>
T ValueOr(const T* value, T fallback = T())
{
    return value ? *value : fallback;
}

// A diameter as the callers show it: six digits after the point.
CString DiameterText(const double* diameter)
{
    // An absent diameter becomes "0.000000", and 12.5 becomes "12.500000".
    wchar_t text[64];
    std::swprintf(text, 64, L"%f", ValueOr(diameter));
    return text;
}

// A lap count as a whole number, cut toward zero; counts beyond int are clamped and NaN is 0.
int LapCount(double count)
{
    // NaN is tested first because every comparison with it is false, so it would pass both limits
    // and reach the cast. The limits come before the cast because converting a double outside
    // int's range is undefined: 3.9 gives 3, -3.9 gives -3, and 3e9 stops at 2147483647.
    if (std::isnan(count)) return 0;
    if (count >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (count <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(count);
}

// The quantity differences of one row, each with the row's model; attribute and text in the ANSI
// code page.
void AppendDiffs(const std::vector<ns::ns1__quantitesDifference*>& list, int ppid, std::vector<AttrDiffRecord>& out)
{
    AddinKit::ForEachEntry(list, [&](const ns::ns1__quantitesDifference& q) {
        AttrDiffRecord diff;
        diff.ppid = ppid;
        diff.projAttr = FromReplyAnsi(q.projAttr);
        diff.differenceText = FromReplyAnsi(q.difference);
        // The difference is kept twice, as the received text and as the number read from it.
        diff.difference = TKVX_TOOLBOX::ReplyDouble(q.difference);
        out.push_back(diff);
    });
}

// A reply's time keys: the first value of a key stays, a missing value counts 1, a missing key is "".
template <class Map>
void MergeTimeTypes(const Map& map, std::map<CString, int>& timeTypes)
{
    // The three wrappers have separate types of the same shape, hence the template. A null entry
    // array ends the loop whatever the count says. emplace leaves a known key alone: with "a"
    // already at 2, an entry "a" = 5 changes nothing.
    for (int i = 0; map.entry && i < map.__sizeentry; ++i)
        timeTypes.emplace(FromReplyUtf8(map.entry[i].key), ValueOr(map.entry[i].value, 1));
}

std::wstring Utf8(const std::string* text) { return FromReplyUtf8(text); }

}  // namespace

// ---- request parts ----

void FillAttrList(const std::vector<CString>& attrs, std::vector<CString>& kept, std::vector<std::string>& list)
{
    // Both lists are rebuilt, so a second call replaces the attributes of the first, and an empty
    // list leaves none in the request.
    kept = attrs;
    list.clear();
    for (const CString& attr : kept) list.push_back(os::text::ToUtf8(attr));
}

// ---- GetXKBLibList ----

void CWSInXKBLibList::SetLibType(const CString& strLibType)
{
    // The request's libType is only a pointer, so the UTF-8 text is kept in a member that lives as
    // long as the input.
    TKVX_TOOLBOX::KeepUtf8(strLibType, m_strLibType, libType);
}

bool CWSOutXKBLibList::GetResult(std::vector<CString>& names)
{
    // The caller's names are replaced, so an empty reply leaves an empty list and still returns
    // true.
    names.clear();
    for (const std::string& name : return_) names.push_back(FromReplyUtf8(&name));
    return true;
}

// ---- GetXKBQDDEList ----

void CWSInXKBQDDEList::SetLibName(const CString& strLibName)
{
    TKVX_TOOLBOX::KeepUtf8(strLibName, m_strLibName, LibName);
}
void CWSInXKBQDDEList::SetType(const CString& strType) { TKVX_TOOLBOX::KeepUtf8(strType, m_strType, type); }
void CWSInXKBQDDEList::SetProjAttrs(const std::vector<CString>& attrs) { FillAttrList(attrs, m_attrs, projAttrs); }

// The caller's old records stay the caller's: the vector forgets them without deleting them.
bool CWSOutXKBQDDEList::GetResult(std::vector<QDDEItemRecord*>& items)
{
    items.clear();
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__qddeItemInfo& e) {
        // Each record is a fresh allocation that nothing here keeps track of; it is the caller's
        // to delete.
        auto* item = new QDDEItemRecord;
        item->dimensionKey = Utf8(e.dimensionKey);
        item->chapterCode = Utf8(e.chapterCode);
        item->chapterName = Utf8(e.chapterName);
        item->standardCode = Utf8(e.standardCode);
        item->standardName = Utf8(e.standardName);
        item->standardUnit = Utf8(e.standardUnit);
        item->projCode = Utf8(e.projCode);
        item->projName = Utf8(e.projName);
        item->projUnit = Utf8(e.projUnit);
        item->characterist = Utf8(e.characterist);
        items.push_back(item);
    });
    return true;
}

// ---- GetXKBCollList, GetXKBTieList ----

bool CWSOutGetXKBCollList::GetResult(std::vector<XKBSpecItem*>& items)
{
    // Numbering starts at 1 in each call, while the vector is not cleared: one that already holds
    // three items gets the new ones behind them, numbered from 1 again.
    int seq = 0;
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__gjswlInfo& e) {
        auto* item = new XKBSpecItem;
        item->seqText = std::to_wstring(++seq);
        item->grade = ValueOr(e.grade);
        // An absent diameter is stored as 0; the double of the reply is narrowed to float.
        item->diameter = static_cast<float>(ValueOr(e.diameter));
        items.push_back(item);
    });
    return true;
}

bool CWSOutGetXKBTieList::GetResult(std::vector<XKBTieItem*>& items)
{
    // Appends and numbers as the collection list does, and the new items are likewise the caller's
    // to delete.
    int seq = 0;
    for (const std::string& name : return_) {
        auto* item = new XKBTieItem;
        item->seqText = std::to_wstring(++seq);
        item->name = FromReplyUtf8(&name);
        items.push_back(item);
    }
    return true;
}

// ---- analyses ----

// Rows are appended to those the caller holds. A reply without "return" adds nothing.
bool CWSOutXKBAnalysis::GetResult(XKBCollResult& result)
{
    if (!return_) return true;
    // Merging into the caller's map means that, when several replies are gathered in one result,
    // the earliest value of a time key wins.
    MergeTimeTypes(return_->timeType, result.timeTypes);
    AddinKit::ForEachEntry(return_->infoList, [&](const ns::ns1__gjConsumReportInfo& e) {
        XKBCollRecord row;
        // The model id is set before the AppendDiffs calls below, which stamp it on every
        // difference of the row.
        row.ppid = ValueOr(e.ppid);
        row.diameterText = DiameterText(e.diameter);
        row.firstLevel = FromReplyUtf8(e.firstLevel);
        row.secondLevel = FromReplyUtf8(e.secondLevel);
        // A row with an absent or empty second level is filed under the label for "other", so the
        // field is never empty in the result.
        if (row.secondLevel.empty()) row.secondLevel = L"其它";
        row.grade = ValueOr(e.grade);
        row.planQuantity = e.dbQuantitiesPlan;
        row.factQuantity = e.dbQuantitiesFact;
        row.hoopingPlan = e.hoopingPlan;
        row.hoopingFact = e.hoopingFact;
        AppendDiffs(e.attrQuanList, row.ppid, row.attrDiffs);
        AppendDiffs(e.attrHoopingList, row.ppid, row.hoopingDiffs);
        result.records.push_back(std::move(row));
    });
    return true;
}

bool CWSOutXKBTieAnalysis::GetResult(XKBLapResult& result)
{
    // As with the collection analysis, rows and time keys add to what the result already holds.
    if (!return_) return true;
    MergeTimeTypes(return_->timeType, result.timeTypes);
    AddinKit::ForEachEntry(return_->infoList, [&](const ns::ns1__gjLapReportInfo& e) {
        XKBLapRecord row;
        // The reply carries lap counts as doubles, while the record holds them as whole numbers.
        row.lapcntPlan = LapCount(e.lapcntPlan);
        row.lapcntFact = LapCount(e.lapcntFact);
        row.ppid = ValueOr(e.ppid);
        row.grade = ValueOr(e.grade);
        row.diameterText = DiameterText(e.diameter);
        row.lapType = FromReplyUtf8(e.lapType);
        row.firstLevel = FromReplyUtf8(e.firstLevel);
        AppendDiffs(e.attrLapList, row.ppid, row.attrDiffs);
        result.records.push_back(std::move(row));
    });
    return true;
}

void CWSInStartXKBQDDEAnalysis::SetStrType(std::wstring strType)
{
    // The parameter hides the request member of the same name; this-> is what reaches the pointer
    // that goes out.
    TKVX_TOOLBOX::KeepUtf8(strType, m_strType, this->strType);
}

// The items are replaced; time keys already held keep their values.
bool CWSOutStartXKBQDDEAnalysis::GetResult(QDDEAnalysisResult& result)
{
    // Cleared before the null test, so a reply without "return" leaves no items of an earlier
    // analysis behind.
    result.items.clear();
    if (!return_) return true;
    MergeTimeTypes(return_->timeType, result.timeTypes);
    AddinKit::ForEachEntry(return_->infoList, [&](const ns::ns1__qddeInfo& e) {
        QDDEAnalysisRecord item;
        // The key and the price attributes below are read as ANSI text, unlike the time keys,
        // which are read as UTF-8.
        item.dimKey = FromReplyAnsi(e.dimKey);
        item.unitPrice = e.dbUnitPrice;
        item.planQuantity = e.dbQuantitiesPlan;
        item.factQuantity = e.dbQuantitiesFact;
        item.ppid = ValueOr(e.ppid);
        item.newAdd = e.newAdd;
        AppendDiffs(e.attrQuanList, item.ppid, item.attrDiffs);
        // Runs while item is still being built: each price takes a copy of the model id set above,
        // and item may be moved into the result only afterwards.
        AddinKit::ForEachEntry(e.attrPriceList, [&](const ns::ns1__attrPrice& p) {
            item.attrPrices.push_back(AttrPriceRecord{item.ppid, p.price, FromReplyAnsi(p.attr)});
        });
        result.items.push_back(std::move(item));
    });
    return true;
}

// ---- GetGJStructList, GetGJRegionList ----

bool COutGetGJStructList::GetResult(std::vector<GJStructRecord>& out)
{
    out.clear();
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__stGJStruct& e) {
        // The values are matched to the record's fields by position, so this order must follow the
        // declaration of GJStructRecord.
        out.push_back({FromReplyUtf8(e.comptreeKey), FromReplyUtf8(e.firstLevel), FromReplyUtf8(e.secondLevel),
                       FromReplyUtf8(e.threeLevel)});
    });
    return true;
}

bool COutGetGJRegionList::GetResult(std::vector<GJRegionRecord>& out)
{
    // Replaces the caller's records; the fields below are again matched by position.
    out.clear();
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__stGJRegion& e) {
        out.push_back({FromReplyUtf8(e.regionKey), FromReplyUtf8(e.regionName), FromReplyUtf8(e.regionType)});
    });
    return true;
}

// ---- getGJComponentList ----

int CGetGJComponentListServ::Run()
{
    // A failed call is reported and returns 0 before the store is touched, so components of
    // earlier runs stay available.
    if (Call() != SOAP_OK) {
        Report(true);
        return 0;
    }
    AddinKit::ForEachEntry(m_pOutput->return_, [&](const ns::ns1__stGjComponent& e) {
        // Texts are copied by value, which makes the store independent of the reply. Nothing is
        // cleared first: two successful runs of three components each leave six.
        m_held.push_back({FromReplyUtf8(e.compKey), FromReplyUtf8(e.metaComName), FromReplyUtf8(e.comnMetaComName),
                          FromReplyUtf8(e.comnMetaComAbbr), FromReplyUtf8(e.compName), FromReplyUtf8(e.compSysCode),
                          FromReplyUtf8(e.comnComName), FromReplyUtf8(e.comnCompAbbr)});
    });
    // Only the list of pointers is emptied; the objects they point at are not deleted here.
    m_pOutput->return_.clear();
    return 1;
}

void CGetGJComponentListServ::GetResult(std::vector<GJComponentRecord*>& out)
{
    // Each call allocates new copies, appends them and leaves the store as it is, so calling twice
    // yields two separate sets, each the caller's to delete.
    for (const GJComponentRecord& record : m_held) out.push_back(new GJComponentRecord(record));
}

// ---- the manager ----

// Every service of the add-in, in the order GetServ hands them out. Should one fail, those made
// before it are deleted by the base.
CSvcXKBMng::CSvcXKBMng()
{
    // The order is part of what callers see: a service inserted in the middle shifts the position
    // of all that follow.
    AddServ<CGetXKBLibListServ>();
    AddServ<CGetXKBQDDEListServ>();
    AddServ<CGetXKBProjInfoServ>();
    AddServ<CGetXKBCollListServ>();
    AddServ<CGetXKBTieListServ>();
    AddServ<CXKBAnalysisServ>();
    AddServ<CXKBTieAnalysisServ>();
    AddServ<CStartXKBQDDEAnalysisServ>();
    AddServ<CGetGJStructListServ>();
    AddServ<CGetGJRegionListServ>();
    AddServ<CGetGJComponentListServ>();
}

}  // namespace svcxkb

// The manager lives until the library is unloaded (or the process ends). A creation that throws
// stores nothing, so the next call tries again.
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    // The static is initialised once even if several threads make the first call together. The
    // returned pointer stays owned here, so callers must not delete it.
    static std::unique_ptr<svcxkb::CSvcXKBMng> s_pMng(new svcxkb::CSvcXKBMng);
    return s_pMng.get();
}
