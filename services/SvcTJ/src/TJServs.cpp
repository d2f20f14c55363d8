#include "TJServs.h"

#include <cctype>
#include <climits>
#include <cmath>

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "os/TextCodec.h"

namespace svctj {

namespace {

// The leading decimal number of a text ("12.5" gives 12.5, "x" 0), as the toolbox reads reply numbers.
double LeadingNumber(const std::wstring& text)
{
    const std::string narrow = os::text::ToUtf8(text);
    return TKVX_TOOLBOX::ReplyDouble(&narrow);
}

std::wstring Wide(const std::string* text) { return text ? os::text::FromWireUtf8(*text) : std::wstring(); }
CString Ansi(const std::string* text) { return TKVX_TOOLBOX::FromReplyAnsi(text); }
int IntOf(const int* value) { return value ? *value : 0; }

// The ids as the wire's 32-bit ints: the low 32 bits of each.
std::vector<int> Low32(const std::vector<int64_t>& ids)
{
    std::vector<int> wire;
    for (int64_t id : ids) wire.push_back(static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(id))));
    return wire;
}

template <class Text>
std::vector<std::string> AnsiList(const std::vector<Text>& values)
{
    std::vector<std::string> wire;
    for (const Text& value : values) wire.push_back(os::text::ToGbk(value));
    return wire;
}

// Adds the reply's time keys to `timeTypes`: an entry without "value" counts 1, one without "key"
// files under the empty key, and the first number of a key stays.
template <class Map>
void AddTimeTypes(const Map& map, std::map<CString, int>& timeTypes)
{
    for (int i = 0; map.entry && i < map.__sizeentry; ++i) {
        const auto& entry = map.entry[i];
        timeTypes.emplace(CString(Wide(entry.key)), entry.value ? *entry.value : 1);
    }
}

}  // namespace

// ---- GetQDDEItemList ----

void CWSInGetQDDEItemList::SetPpids(const std::vector<int64_t>& ids) { ppids = Low32(ids); }

void CWSInGetQDDEItemList::SetPpidTexts(const std::vector<std::wstring>& ids)
{
    ppids.clear();
    for (const std::wstring& id : ids) ppids.push_back(TKVX_TOOLBOX::LeadingInt(os::text::ToUtf8(id)));
}

void CWSInGetQDDEItemList::SetType(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strType, type); }
void CWSInGetQDDEItemList::SetLibName(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strLibName, LibName); }
void CWSInGetQDDEItemList::SetProjAttrs(const std::vector<std::wstring>& attrs) { projAttrs = AnsiList(attrs); }

bool CWSOutGetQDDEItemList::GetResult(std::vector<StTJQDDEItem*>& items)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__qddeItemInfo& e) {
        auto item = std::make_unique<StTJQDDEItem>();
        item->dimensionKey = Wide(e.dimensionKey);
        item->chapterCode = Wide(e.chapterCode);
        item->chapterName = Wide(e.chapterName);
        item->standardCode = Wide(e.standardCode);
        item->standardName = Wide(e.standardName);
        item->standardUnit = Wide(e.standardUnit);
        item->projCode = Wide(e.projCode);
        item->projName = Wide(e.projName);
        item->projUnit = Wide(e.projUnit);
        item->characterist = Wide(e.characterist);
        items.push_back(item.release());
    });
    return true;
}

// ---- GetTJLib ----

void CWSInGetTJProjLibInfo::SetLibType(int kind)
{
    if (kind == NORQ_WSNS::kTJLibQD) m_strLibType = "QDLIB";
    else if (kind == NORQ_WSNS::kTJLibDE) m_strLibType = "DELIB";
    libType = &m_strLibType;
}

int CWSOutGetTJProjLibInfo::GetResult(std::vector<StTJLibInfo*>& libs)
{
    for (StTJLibInfo* lib : libs) delete lib;
    libs.clear();
    for (const std::string& name : return_) {
        auto lib = std::make_unique<StTJLibInfo>();
        lib->libName = Wide(&name);
        libs.push_back(lib.release());
    }
    return 1;
}

// ---- GetGCLItemList ----

void CWSInGetGCLItemList::SetPpids(const std::vector<int64_t>& ids) { ppids = Low32(ids); }
void CWSInGetGCLItemList::SetTypeName(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strTypeName, typeName); }

void CWSInGetGCLItemList::SetProjAttrs(const std::vector<std::wstring>& attrs)
{
    projAttrs.clear();
    for (const std::wstring& attr : attrs) projAttrs.push_back(os::text::ToUtf8(attr));
}

// Items are numbered by their place in the reply; a nil item keeps its number.
bool CWSOutGetGCLItemList::GetResult(std::vector<StTJGCLItem*>& items)
{
    for (size_t i = 0; i < return_.size(); ++i) {
        const ns::ns1__gclItem* e = return_[i];
        if (!e) continue;
        auto item = std::make_unique<StTJGCLItem>();
        item->index = std::to_wstring(i);
        item->name = Wide(e->name);
        item->unit = Wide(e->unit);
        item->spec = Wide(e->spec);
        items.push_back(item.release());
    }
    return true;
}

// ---- the analyses ----

void CWSInTJQDDEAnalysis::SetStrType(const CString& type) { m_strType = os::text::ToUtf8(type); }
void CWSInTJQDDEAnalysis::SetProjAttr(const std::vector<CString>& attrs) { projAttr = AnsiList(attrs); }
void CWSInTJGCLAnalysis::SetStrType(const CString& type) { m_strType = os::text::ToUtf8(type); }
void CWSInTJGCLAnalysis::SetProjAttrs(const std::vector<CString>& attrs) { projAttrs = AnsiList(attrs); }

// The key, attributes, difference texts and price attributes come in the ANSI code page.
bool CWSOutTJQDDEAnalysis::GetResult(StTJQDDEResult& result)
{
    result.items.clear();
    if (return_) AddTimeTypes(return_->timeType, result.timeTypes);
    AddinKit::ForEachEntry(return_, &ns::ns1__tjqddeInfoWrap::infoList, [&](const ns::ns1__tjqddeInfo& e) {
        StTJQDDEInfo info;
        info.dimKey = Ansi(e.dimKey);
        info.unitPrice = e.dbUnitPrice;
        info.planQty = e.dbQuantitiesPlan;
        info.factQty = e.dbQuantitiesFact;
        info.projId = IntOf(e.ppid);
        info.newAdd = e.newAdd;
        AddinKit::ForEachEntry(e.attrQuanList, [&](const ns::ns1__quantitesDifference& d) {
            StTJQuantityDiff diff;
            diff.projId = info.projId;
            diff.projAttr = Ansi(d.projAttr);
            diff.differenceText = Ansi(d.difference);
            diff.difference = LeadingNumber(diff.differenceText);
            info.attrQuantities.push_back(diff);
        });
        AddinKit::ForEachEntry(e.attrPriceList, [&](const ns::ns1__attrPrice& p) {
            info.attrPrices.push_back(StTJAttrPrice{info.projId, p.price, Ansi(p.attr)});
        });
        result.items.push_back(std::move(info));
    });
    return true;
}

bool CWSOutTJGCLAnalysis::GetResult(StTJConsumptionResult& result)
{
    if (return_) AddTimeTypes(return_->timeType, result.timeTypes);
    result.items.clear();
    AddinKit::ForEachEntry(return_, &ns::ns1__tjConsumptionInfoWrap::infoList,
                           [&](const ns::ns1__tjConsumptionInfo& e) {
                               StTJConsumptionItem item;
                               item.name = Wide(e.strName);
                               item.unit = Wide(e.strUnit);
                               item.characterist = Wide(e.strCharacterist);
                               item.source = L"SLMD";
                               item.projId = IntOf(e.nProjID);
                               item.planQty = e.dbQuantitiesPlan;
                               item.factQty = e.dbQuantitiesFact;
                               item.isNew = e.new_;
                               AddinKit::ForEachEntry(e.diffList, [&](const ns::ns1__quantitesDifference& d) {
                                   StTJQuantityDiff diff;
                                   diff.projId = item.projId;
                                   diff.projAttr = Wide(d.projAttr);
                                   diff.difference = LeadingNumber(Wide(d.difference));
                                   item.diffs.push_back(diff);
                               });
                               result.items.push_back(std::move(item));
                           });
    return true;
}

// ---- the catalogue and the structure ----

void CWSOutGetTJCompList::GetResult(std::vector<StTJComponent*>& comps)
{
    comps.clear();
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__tjComponent& e) {
        comps.push_back(new StTJComponent{Wide(e.SCompKey), Wide(e.SBigComp), Wide(e.SSubComp), Wide(e.SChildComp)});
    });
}

void CWSOutGetTJStructList::GetResult(std::vector<StTJStruct>& structs)
{
    structs.clear();
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__stTJStruct& e) {
        structs.push_back(StTJStruct{Wide(e.SFloor), Wide(e.SZone), Wide(e.regionType), Wide(e.SCompKey)});
    });
}

}  // namespace svctj
