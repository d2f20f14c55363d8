#include "ZJServs.h"

#include <algorithm>
#include <cwchar>

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "os/TextCodec.h"

namespace svczj {

namespace {

using TKVX_TOOLBOX::FromReplyAnsi;
using TKVX_TOOLBOX::FromReplyUtf8;

CString Utf8(const std::string& text) { return os::text::FromWireUtf8(text); }
// An optional figure the reply lacks is 0. ("INF" reads as the largest finite double by the binding's
// value rules.)
double Number(const double* value) { return value ? *value : 0.0; }

template <class T>
void DeleteAll(std::vector<T*>& list)
{
    for (T* p : list) delete p;
    list.clear();
}

ModelLevelItem LevelOf(const ns::ns1__levelInfo& entry)
{
    return {FromReplyUtf8(entry.lv1), FromReplyUtf8(entry.lv2), FromReplyUtf8(entry.lv3)};
}

// The fields a bill and a norm library row share.
template <class Entry, class Info>
void FillLibRow(Entry& row, const Info& info)
{
    row.pk = FromReplyAnsi(info.pk);
    row.libName = FromReplyUtf8(info.libName);
    row.location = FromReplyUtf8(info.location);
    row.standardLabel = FromReplyUtf8(info.standardLabel);
    row.standardName = FromReplyUtf8(info.standardName);
    row.standardUnit = FromReplyUtf8(info.standardUnit);
    row.projectLabel = FromReplyUtf8(info.projectLabel);
    row.projectName = FromReplyUtf8(info.projectName);
    row.projectUnit = FromReplyUtf8(info.projectUnit);
    row.chapterlabel = FromReplyUtf8(info.chapterlabel);
    row.chapter = FromReplyUtf8(info.chapter);
    row.sectionlabel = FromReplyUtf8(info.sectionlabel);
    row.section = FromReplyUtf8(info.section);
    row.timePt = FromReplyAnsi(info.timePt);
    row.quantities = Number(info.quantities);
    row.unitPrice = Number(info.unitPrice);
    row.sumPrice = Number(info.sumPrice);
    row.unitProjKey = FromReplyAnsi(info.unitProjKey);
    row.libType = FromReplyAnsi(info.libType);
}

// A library reply: nothing without its wrapper; else the caller's rows are replaced and `same`
// is set.
template <class Entry, class Wrapper, class Info, class Extra>
int ReadLibRows(const Wrapper* reply, std::vector<Info*> Wrapper::*list, int* same, std::vector<Entry*>& rows,
                Extra&& extra)
{
    if (!reply) return 0;
    DeleteAll(rows);
    if (same) *same = reply->same ? 1 : 0;
    AddinKit::ForEachEntry(reply->*list, [&](const Info& info) {
        auto* row = new Entry;
        FillLibRow(*row, info);
        extra(*row, info);
        rows.push_back(row);
    });
    return 1;
}

// A resource item's texts common to the item list and the analysis.
XHLEntry* NewXHLEntry(const ns::ns1__xhlItem& item)
{
    auto* entry = new XHLEntry;
    entry->code = FromReplyUtf8(item.code);
    entry->name = FromReplyUtf8(item.name);
    entry->spec = FromReplyUtf8(item.spec);
    entry->unit = FromReplyUtf8(item.unit);
    return entry;
}

}  // namespace

std::int64_t ParseUnitProjKey(const CString& key)
{
    // wcstoll clamps at the limits and stops at the first character that is no digit.
    return static_cast<std::int64_t>(std::wcstoll(key.c_str(), nullptr, 10));
}

// ---- model types and trees ----

void COut_getUnitProjModelType::GetResult(std::vector<int>& types) { types.assign(return_.begin(), return_.end()); }

void COut_getUnitProjModelTreeInfo_GJ::GetResult(std::vector<ModelLevelItem>& levels)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__levelInfo& e) { levels.push_back(LevelOf(e)); });
}

void COut_getUnitProjModelTreeInfo_TJ::GetResult(std::vector<ModelLevelItem>& levels)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__levelInfo& e) { levels.push_back(LevelOf(e)); });
}

void COut_getUnitProjModelTreeInfo_AZ_Prof::GetResult(std::vector<ModelLevelItem>& levels)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__levelInfo& e) { levels.push_back(LevelOf(e)); });
}

void COut_getUnitProjModelTreeInfo_AZ_Floor::GetResult(std::vector<CString>& floors)
{
    for (const std::string& floor : return_) floors.push_back(Utf8(floor));
}

void COut_getUnitProjModelTreeInfo_AZ_Sys::GetResult(std::vector<ModelSysItem>& systems)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__sysInfo& e) {
        systems.push_back({e.id, FromReplyUtf8(e.lv1), FromReplyUtf8(e.lv2), FromReplyUtf8(e.lv3)});
    });
}

int CWSOutGetZjProjStructInfo::GetResult(int projId, std::vector<ZJStructNode*>& nodes, std::vector<ZJStructRel*>& rels)
{
    if (!return_) return 0;
    DeleteAll(nodes);
    DeleteAll(rels);
    AddinKit::ForEachEntry(return_->nodeInfoList, [&](const ns::ns1__projNodeInfo& info) {
        nodes.push_back(new ZJStructNode{projId, FromReplyAnsi(info.pk), FromReplyUtf8(info.name), info.prop});
    });
    AddinKit::ForEachEntry(return_->nodeRelList, [&](const ns::ns1__projNodeRel& rel) {
        rels.push_back(new ZJStructRel{projId, FromReplyAnsi(rel.key), FromReplyAnsi(rel.parKey)});
    });
    return 1;
}

// ---- standard items ----

namespace {

void SetUtf8Keys(const std::vector<CString>& keys, std::vector<std::string>& list)
{
    list.clear();
    for (const CString& key : keys) list.push_back(os::text::ToUtf8(key));
}

void ReadStdItems(const std::vector<ns::ns1__unitProjStdItem*>& reply, std::vector<UnitProjStdEntry>& items)
{
    AddinKit::ForEachEntry(reply, [&](const ns::ns1__unitProjStdItem& e) {
        items.push_back(
            {FromReplyUtf8(e.stdLabel), FromReplyUtf8(e.stdName), FromReplyUtf8(e.stdUnit), FromReplyUtf8(e.lvInfo)});
    });
}

}  // namespace

void CIn_getUnitProjStdQDItems::SetUnitProjKeyList(const std::vector<CString>& keys)
{
    SetUtf8Keys(keys, unitProjKeyList);
}
void CIn_getUnitProjStdQDItems::SetLibName(const CString& name) { m_strLibName = os::text::ToUtf8(name); }
void COut_getUnitProjStdQDItems::GetResult(std::vector<UnitProjStdEntry>& items) { ReadStdItems(return_, items); }

void CIn_getUnitProjStdDEItems::SetUnitProjKeyList(const std::vector<CString>& keys)
{
    SetUtf8Keys(keys, unitProjKeyList);
}
void CIn_getUnitProjStdDEItems::SetLibName(const CString& name) { m_strLibName = os::text::ToUtf8(name); }
void COut_getUnitProjStdDEItems::GetResult(std::vector<UnitProjStdEntry>& items) { ReadStdItems(return_, items); }

// ---- library details ----

void CWSInGetZJQDLibDetailInfo::SetQDLibName(const std::wstring& name)
{
    TKVX_TOOLBOX::KeepUtf8(name, m_strLibName, QDLibName);
}

int CWSOutGetZJQDLibDetailInfo::GetResult(int* same, std::vector<ZJQDLibEntry*>& rows)
{
    return ReadLibRows<ZJQDLibEntry>(return_, &ns::ns1__qdzjInfoListAndisSame::QDZJDetailLibInfoList, same, rows,
                                     [](ZJQDLibEntry& row, const ns::ns1__zjqdDetailLibInfo& info) {
                                         row.characterist = FromReplyUtf8(info.characterist);
                                     });
}

void CWSInGetZJDELibDetailInfo::SetDELibName(const std::wstring& name)
{
    TKVX_TOOLBOX::KeepUtf8(name, m_strLibName, DELibName);
}

int CWSOutGetZJDELibDetailInfo::GetResult(int* same, std::vector<ZJDELibEntry*>& rows)
{
    return ReadLibRows<ZJDELibEntry>(return_, &ns::ns1__dezjInfoListAndisSame::DEZJDetailLibInfoList, same, rows,
                                     [](ZJDELibEntry&, const ns::ns1__zjdeDetailLibInfo&) {});
}

// ---- libraries of unit projects ----

void CWSInGetZjProjLibInfo::SetUnitProjKeyList(const std::vector<std::wstring>& keys)
{
    unitProjKeyList.clear();
    for (const std::wstring& key : keys) unitProjKeyList.push_back(os::text::ToGbk(key));
}

int CWSOutGetZjProjLibInfo::GetResult(std::vector<ZJLibEntry*>& libs)
{
    DeleteAll(libs);
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__projLibInfo& e) {
        libs.push_back(new ZJLibEntry{FromReplyUtf8(e.name), FromReplyAnsi(e.libType)});
    });
    return 1;
}

// ---- resource items ----

void CWSInGetXHLItemList::SetTypeName(const std::wstring& name)
{
    TKVX_TOOLBOX::KeepAnsi(name, m_strTypeName, typeName);
}

bool CWSOutGetXHLItemList::GetResult(std::vector<XHLEntry*>& items)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__xhlItem& item) {
        XHLEntry* entry = NewXHLEntry(item);
        entry->resType = FromReplyUtf8(item.resType);
        const std::wstring attr = FromReplyUtf8(item.projResAttr);
        const size_t first = attr.find_first_not_of(L' ');
        if (first != std::wstring::npos)
            entry->projResAttr = attr.substr(first, attr.find_last_not_of(L' ') - first + 1);
        items.push_back(entry);
    });
    return true;
}

// ---- analyses ----

void CWSInZJQDDEAnalysis::SetStrType(const CString& type) { m_strType = os::text::ToUtf8(type); }

bool CWSOutZJQDDEAnalysis::GetResult(std::map<CString, std::vector<ZJQDDEEntry>>& rowsByLib)
{
    rowsByLib.clear();
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__zjqddeInfo& info) {
        ZJQDDEEntry row;
        row.unitProjKey = std::to_wstring(info.unitProjKey ? *info.unitProjKey : 0);
        row.code = FromReplyUtf8(info.strCode);
        row.name = FromReplyUtf8(info.strName);
        row.characterist = FromReplyUtf8(info.strCharacterist);
        row.unit = FromReplyUtf8(info.strUnit);
        row.libName = FromReplyUtf8(info.strLibName);
        row.levelLabel = FromReplyUtf8(info.strLevelLabel);
        row.quantities = info.dbQuantities;
        row.unitPrice = info.dbUnitPrice;
        row.sumPrice = info.dbSumPrice;
        row.rgfPrice = info.dbRgfPrice;
        row.clfPrice = info.dbClfPrice;
        row.jxfPrice = info.dbJxfPrice;
        row.glfPrice = info.dbGlfPrice;
        row.lrPrice = info.dbLRPrice;
        row.sjPrice = info.dbSJPrice;
        rowsByLib[row.libName].push_back(row);
    });
    return true;
}

bool CWSOutZJXHLAnalysis::GetResult(std::vector<XHLEntry*>& items)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__xhlItem& item) {
        XHLEntry* entry = NewXHLEntry(item);
        entry->resType = FromReplyUtf8(item.projResAttr);
        AddinKit::ForEachEntry(item.projs, [&](const ns::ns1__projItem& p) {
            auto* figures = new XHLProjEntry;
            figures->unitProjKey = p.unitProjKey;
            if (p.type) figures->type = os::text::WireBytes(*p.type);
            figures->quantities = p.quantities;
            figures->unitPrice = p.unitPrice;
            figures->sumPrice = p.sumPrice;
            entry->projItems.push_back(figures);
        });
        items.push_back(entry);
    });
    return true;
}

void CWSInGetZJDataType::SetUnitProjKeyList(const std::vector<CString>& keys)
{
    unitProjKeyList.clear();
    for (const CString& key : keys) unitProjKeyList.push_back(os::text::ToGbk(key));
}

void CWSOutGetZJDataType::GetResult(std::vector<CString>& types)
{
    types.clear();
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__unitProjDataType& e) {
        const CString type = FromReplyUtf8(e.dataType);
        if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    });
}

}  // namespace svczj
