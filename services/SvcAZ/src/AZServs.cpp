#include "AZServs.h"

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "os/TextCodec.h"

namespace svcaz {

using AddinKit::ForEachEntry;
using TKVX_TOOLBOX::FromReplyAnsi;
using TKVX_TOOLBOX::FromReplyUtf8;

namespace {

int IntOf(const int* value) { return value ? *value : 0; }

// The quantity differences of a row: projAttr and the difference text travel in the ANSI code page.
void AddAttrDiffs(const std::vector<ns::ns1__quantitesDifference*>& list, int ppid, std::vector<AttrDiffRecord>& out)
{
    ForEachEntry(list, [&](const ns::ns1__quantitesDifference& d) {
        out.push_back(
            {ppid, FromReplyAnsi(d.projAttr), TKVX_TOOLBOX::ReplyDouble(d.difference), FromReplyAnsi(d.difference)});
    });
}

// The time keys of a wrapper's map: a key already in the caller's map keeps its value; an entry
// without "value" counts 1, one without "key" files under "".
template <class Map>
void AddTimeTypes(const Map& map, std::map<CString, int>& out)
{
    if (!map.entry) return;
    for (int i = 0; i < map.__sizeentry; ++i)
        out.emplace(FromReplyUtf8(map.entry[i].key), map.entry[i].value ? *map.entry[i].value : 1);
}

// The over-height and consumption rows share one record.
template <class Wrap, class Row>
bool ReadReport(const Wrap* wrap, AZReportResult& result)
{
    if (!wrap) return true;
    AddTimeTypes(wrap->timeType, result.timeTypes);
    ForEachEntry(wrap->analysis, [&](const Row& row) {
        AZReportRecord r;
        r.ppid = IntOf(row.ppid);
        r.strProf = FromReplyUtf8(row.strProf);
        r.strComClass = FromReplyUtf8(row.strComClass);
        r.strMetaClass = FromReplyUtf8(row.strMetaClass);
        r.compdimkey = FromReplyUtf8(row.compdimkey);
        r.strComNo = FromReplyUtf8(row.strComNo);
        r.strCalItem = FromReplyUtf8(row.strCalItem);
        r.strCharacterist = FromReplyUtf8(row.strCharacterist);
        r.strUnit = FromReplyUtf8(row.strUnit);
        r.planQuantity = row.dbQuantitiesPlan;
        r.factQuantity = row.dbQuantitiesFact;
        r.newAdd = row.newAdd;
        AddAttrDiffs(row.attrQuanList, r.ppid, r.attrDiffs);
        result.items.push_back(std::move(r));
    });
    return true;
}

void ReadNames(const std::vector<std::string>& list, std::vector<CString>& names)
{
    names.clear();
    for (const std::string& name : list) names.push_back(FromReplyUtf8(&name));
}

}  // namespace

void SetUtf8List(const std::vector<CString>& texts, std::vector<std::string>& member)
{
    member.clear();
    for (const CString& text : texts) member.push_back(os::text::ToUtf8(text));
}

// ---- libraries ----

bool CWSOutAZQDLib::GetResult(std::vector<CString>& names)
{
    ReadNames(return_, names);
    return true;
}

bool CWSOutAZDELib::GetResult(std::vector<CString>& names)
{
    ReadNames(return_, names);
    return true;
}

// ---- bill and norm items ----

void CWSInAZQDDEItem::SetLibName(const CString& name)
{
    TKVX_TOOLBOX::KeepUtf8(name.GetString(), m_strLibName, libName);
}
void CWSInAZQDDEItem::SetType(const CString& text) { TKVX_TOOLBOX::KeepUtf8(text.GetString(), m_strType, type); }

bool CWSOutAZQDDEItem::GetResult(std::vector<QDDEItemRecord*>& items)
{
    auto text = [](const std::string* s) { return std::wstring(FromReplyUtf8(s).GetString()); };
    ForEachEntry(return_, [&](const ns::ns1__qddeItemInfo& e) {
        auto r = std::make_unique<QDDEItemRecord>();
        r->dimensionKey = text(e.dimensionKey);
        r->chapterCode = text(e.chapterCode);
        r->chapterName = text(e.chapterName);
        r->standardCode = text(e.standardCode);
        r->standardName = text(e.standardName);
        r->standardUnit = text(e.standardUnit);
        r->projCode = text(e.projCode);
        r->projName = text(e.projName);
        r->projUnit = text(e.projUnit);
        r->characterist = text(e.characterist);
        items.push_back(r.release());
    });
    return true;
}

// ---- consumption and attachment items ----

bool COutConsumItem::GetResult(std::vector<ConsumItemRecord*>& items)
{
    items.clear();
    ForEachEntry(return_, [&](const ns::ns1__consumItemInfo& e) {
        items.push_back(new ConsumItemRecord{FromReplyUtf8(e.strProf), FromReplyUtf8(e.strComClass),
                                             FromReplyUtf8(e.strMetaClass), FromReplyUtf8(e.strName),
                                             FromReplyUtf8(e.strUnit)});
    });
    return true;
}

bool COutAttachItem::GetResult(std::vector<AttachItemRecord*>& items)
{
    items.clear();
    ForEachEntry(return_, [&](const ns::ns1__attachItemInfo& e) {
        items.push_back(new AttachItemRecord{FromReplyUtf8(e.strProf), FromReplyUtf8(e.strType),
                                             FromReplyUtf8(e.strName), FromReplyUtf8(e.strUnit)});
    });
    return true;
}

// ---- analyses ----

void CWSInAZQDDEAnalysis::SetStrType(const std::wstring& text) { TKVX_TOOLBOX::KeepUtf8(text, m_strType, strType); }

bool CWSOutShighAnalysis::GetResult(AZReportResult& result)
{
    return ReadReport<ns::ns1__shighReportInfoWrap, ns::ns1__shighReportInfo>(return_, result);
}

bool CWSOuConsumAnalysis::GetResult(AZReportResult& result)
{
    return ReadReport<ns::ns1__consumReportInfoWrap, ns::ns1__consumReportInfo>(return_, result);
}

bool CWSOutAttachAnalysis::GetResult(std::vector<AttachReportRecord>& rows)
{
    ForEachEntry(return_, [&](const ns::ns1__attachReportInfo& row) {
        AttachReportRecord r;
        r.ppid = IntOf(row.ppid);
        r.strProf = FromReplyUtf8(row.strProf);
        r.strType = FromReplyUtf8(row.strType);
        r.strComNo = FromReplyUtf8(row.strComNo);
        r.strCharacterist = FromReplyUtf8(row.strCharacterist);
        r.strUnit = FromReplyUtf8(row.strUnit);
        r.quantity = row.dbQuantities;
        r.newAdd = row.newAdd;
        AddAttrDiffs(row.attrQuanList, r.ppid, r.attrDiffs);
        rows.push_back(std::move(r));
    });
    return true;
}

bool CWSOutAZQDDEAnalysis::GetResult(QDDEAnalysisResult& result)
{
    result.items.clear();
    if (!return_) return true;
    AddTimeTypes(return_->timeType, result.timeTypes);
    ForEachEntry(return_->analysis, [&](const ns::ns1__qddeInfo& item) {
        QDDEAnalysisRecord r;
        r.dimKey = FromReplyAnsi(item.dimKey);
        r.unitPrice = item.dbUnitPrice;
        r.planQuantity = item.dbQuantitiesPlan;
        r.factQuantity = item.dbQuantitiesFact;
        r.ppid = IntOf(item.ppid);
        r.newAdd = item.newAdd;
        AddAttrDiffs(item.attrQuanList, r.ppid, r.attrDiffs);
        ForEachEntry(item.attrPriceList, [&](const ns::ns1__attrPrice& p) {
            r.attrPrices.push_back({r.ppid, p.price, FromReplyAnsi(p.attr)});
        });
        result.items.push_back(std::move(r));
    });
    return true;
}

// ---- the trees of one model ----

int COut_getAZStructList::GetResult(std::vector<AZStructRecord>& records)
{
    ForEachEntry(return_, [&](const ns::ns1__stAZStruct& e) {
        records.push_back({FromReplyUtf8(e.sCompKey), FromReplyUtf8(e.sSysKey), FromReplyUtf8(e.sFloor),
                           FromReplyUtf8(e.sZone), FromReplyUtf8(e.sZoneType)});
    });
    return 1;
}

int COut_getAZSystemList::GetResult(std::vector<AZSystemRecord>& records)
{
    ForEachEntry(return_, [&](const ns::ns1__azSysInfo& e) {
        records.push_back({FromReplyUtf8(e.sSysKey), FromReplyUtf8(e.sFirstSys), FromReplyUtf8(e.sSecSys),
                           FromReplyUtf8(e.sThirdSys)});
    });
    return 1;
}

int COut_getAZComponentList::GetResult(std::vector<AZComponentRecord*>& records)
{
    ForEachEntry(return_, [&](const ns::ns1__azComponent& e) {
        records.push_back(new AZComponentRecord{FromReplyUtf8(e.sCompKey), FromReplyUtf8(e.sProfName),
                                                FromReplyUtf8(e.sBigComp), FromReplyUtf8(e.sSubComp)});
    });
    return 1;
}

}  // namespace svcaz
