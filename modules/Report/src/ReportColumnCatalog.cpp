/*
 * Decides which report is meant and which column captions it offers. SetReport stores table kind,
 * analysis type and the single flag; GetReportKey turns them into a text key, and GetColumns looks
 * up that key's captions, dropping price captions for users without the price right. The last list
 * is cached under its key. A few helpers for the export commands and the unit price button follow
 * at the end.
 */
#include "Report/ReportColumnCatalog.h"

#include <algorithm>
#include <memory>

#include "Report/ReportRecords.h"
#include "Report/ReportRights.h"
#include "os/Files.h"
#include "uikit/Prompter.h"

namespace {

// Owns the one catalogue. The raw pointer handed out by GetReportColumnCatalog stays valid until
// the release function runs; a later call creates a fresh object with an empty cache.
std::unique_ptr<CReportColumnCatalog> g_catalog;

// One row per analysis type, with the keys for the contrast table, the summary and the summary in
// single mode. Five types repeat the summary key as their single key, so single mode changes
// nothing for them.
struct Keys {
    const wchar_t* comparison;
    const wchar_t* summary;
    const wchar_t* single;
};

// By analysis type 1-15.
const Keys kKeys[] = {
    {L"zjqdcomp", L"zjqdsummary", L"zjqdsummary_single"},      {L"zjdecomp", L"zjdesummary", L"zjdesummary_single"},
    {L"zjxhlcomp", L"zjxhlsummary", L"zjxhlsummary_single"},   {L"tjqdcomp", L"tjqdsummary", L"tjqdsummary_single"},
    {L"tjdecomp", L"tjdesummary", L"tjdesummary_single"},      {L"tjgclcomp", L"tjgclsummary", L"tjgclsummary_single"},
    {L"gjweightcomp", L"gjweightsummary", L"gjweightsummary"}, {L"gjjointcomp", L"gjjointsummary", L"gjjointsummary"},
    {L"gjqdcomp", L"gjqdsummary", L"gjqdsummary_single"},      {L"gjdecomp", L"gjdesummary", L"gjdesummary_single"},
    {L"azqdcomp", L"azqdsummary", L"azqdsummary_single"},      {L"azdecomp", L"azdesummary", L"azdesummary_single"},
    {L"azxhlcomp", L"azxhlsummary", L"azxhlsummary"},          {L"azannexcomp", L"azannexsummary", L"azannexsummary"},
    {L"azshighcomp", L"azshighsummary", L"azshighsummary"},
};

using Captions = std::vector<CString>;

// Takes base by value, so the shared lists it is called with stay as they are. Plus(gcl, {合计总量})
// gives six captions while gcl keeps its five.
Captions Plus(Captions base, std::initializer_list<const wchar_t*> more)
{
    for (const wchar_t* c : more) base.emplace_back(c);
    return base;
}

// A key also names a section in the settings file and a caption an entry in it, so renaming either
// one here detaches the choices users have stored. The order of captions is the order of the check
// boxes in the settings dialog.
Captions DefaultColumns(const CString& key)
{
    const Captions qd = {L"序号",     L"项目编号", L"项目名称",     L"项目特征",
                         L"计量单位", L"工程量",   L"综合单价(元)", L"合价(元)"};
    const Captions de = {L"序号", L"项目编号", L"项目名称", L"计量单位", L"工程量", L"综合单价(元)", L"合价(元)"};
    const Captions gcl = {L"序号", L"项目名称", L"计量单位", L"规格", L"数量"};
    const Captions xhl = {L"序号", L"项目名称", L"计算项目", L"项目特征", L"单位", L"工程量"};
    const Captions annex = {L"序号", L"项目名称", L"项目特征", L"单位", L"工程量"};
    const Captions zjxhl = {L"序号", L"项目编号", L"项目名称", L"计量单位", L"规格", L"数量", L"单价(元)", L"合价(元)"};
    const struct {
        std::vector<const wchar_t*> keys;
        Captions columns;
    } table[] = {
        {{L"zjqdcomp", L"tjqdcomp", L"azqdcomp", L"gjqdcomp", L"zjqdsummary_single", L"tjqdsummary_single",
          L"azqdsummary_single", L"gjqdsummary_single"},
         qd},
        {{L"zjqdsummary", L"tjqdsummary", L"azqdsummary", L"gjqdsummary"}, Plus(qd, {L"权重单价(元)"})},
        {{L"zjdecomp", L"tjdecomp", L"azdecomp", L"gjdecomp", L"zjdesummary_single", L"tjdesummary_single",
          L"azdesummary_single", L"gjdesummary_single"},
         de},
        {{L"zjdesummary", L"tjdesummary", L"azdesummary", L"gjdesummary"},
         Plus(de, {L"权重单价(元)", L"合计总量", L"合计总价(元)"})},
        {{L"tjgclcomp", L"tjgclsummary_single"}, gcl},
        {{L"tjgclsummary"}, Plus(gcl, {L"合计总量"})},
        {{L"gjweightcomp"}, {L"楼层名称", L"构件大类", L"总重", L"其中箍筋", L"规格"}},
        {{L"gjweightsummary"}, {L"楼层名称", L"构件大类", L"合计总重", L"其中箍筋", L"总重", L"规格"}},
        {{L"gjweightsummarysum"}, {L"楼层名称", L"构件大类", L"其中箍筋", L"总重", L"规格"}},
        {{L"gjjointcomp"}, {L"接头类型", L"楼层名称", L"小计", L"规格"}},
        {{L"gjjointsummary"}, {L"接头类型", L"楼层名称", L"合计", L"规格", L"小计"}},
        {{L"azxhlcomp", L"azshighcomp"}, xhl},
        {{L"azxhlsummary", L"azshighsummary"}, Plus(xhl, {L"合计总量"})},
        {{L"azannexcomp"}, annex},
        {{L"azannexsummary"}, Plus(annex, {L"合计总量"})},
        {{L"zjxhlcomp", L"zjxhlsummary_single"}, zjxhl},
        {{L"zjxhlsummary"}, Plus(zjxhl, {L"权重单价(元)", L"合计总量", L"合计总价(元)"})},
        {{L"zjqdgather_detail"},
         Plus({L"序号", L"项目编号", L"项目名称", L"项目特征", L"计量单位", L"工程量", L"权重单价(元)", L"合价(元)"},
              {L"人工费", L"材料费", L"机械费", L"管理费", L"利润", L"税金"})},
        {{L"zjdegather_detail"},
         Plus({L"序号", L"项目编号", L"项目名称", L"计量单位", L"工程量", L"权重单价(元)", L"合价(元)"},
              {L"人工费", L"材料费", L"机械费", L"管理费", L"利润", L"税金"})},
    };
    // Linear search with the first match winning. An unknown key gives an empty list, so a new key
    // returned by GetReportKey also needs a row in this table.
    for (const auto& row : table)
        for (const wchar_t* k : row.keys)
            if (key == k) return row.columns;
    return {};
}

}  // namespace

CReportColumnCatalog* GetReportColumnCatalog()
{
    if (!g_catalog) g_catalog = std::make_unique<CReportColumnCatalog>();
    return g_catalog.get();
}

void ReleaseReportColumnCatalog() { g_catalog.reset(); }

void CReportColumnCatalog::SetReport(int tableKind, int analyseType, int single)
{
    m_tableKind = tableKind;
    m_analyseType = analyseType;
    m_single = single;
}

void CReportColumnCatalog::GetReportKey(CString& key) const
{
    key.Empty();
    // Guards the table access below, since types run from 1 to 15 and indexes from 0 to 14. Type 8
    // in a contrast table reads kKeys[7] and gives gjjointcomp; type 0 or 16 leaves the key empty.
    if (m_analyseType < 1 || m_analyseType > 15) return;
    const Keys& k = kKeys[m_analyseType - 1];
    switch (m_tableKind) {
    case kTableContrast: key = k.comparison; break;
    case kTableSummary: key = m_single == 1 ? k.single : k.summary; break;
    // Fund tables exist for three analysis types only; with any other type the key stays empty and
    // no columns are offered.
    case kTableFund:
        if (m_analyseType == kAnalyseZjqd) key = L"zjqdgather_detail";
        else if (m_analyseType == kAnalyseZjde) key = L"zjdegather_detail";
        else if (m_analyseType == kAnalyseGjWeight) key = L"gjweightsummarysum";
        break;
    default: break;
    }
}

// key is output only: whatever the caller passes in is overwritten. The default list is rebuilt
// just when the key changes, and the price right is asked at that moment too, so repeated calls
// for the same report return the cached captions.
void CReportColumnCatalog::GetColumns(CString& key, std::vector<CString>& columns)
{
    GetReportKey(key);
    if (key != m_key) {
        m_key = key;
        m_columns = DefaultColumns(key);
        if (!ReportRights::HoldsPriceRight()) RemovePriceColumns();
    }
    columns = m_columns;
}

// Has to name each caption that shows money, spelled as in the column lists. The bare 合价 is not a
// column there but labels the totals rows of the detail table, which are hidden through it.
void CReportColumnCatalog::GetPriceColumns(std::vector<CString>& columns)
{
    columns = {L"综合单价(元)", L"合价(元)", L"权重单价(元)", L"合计总价(元)", L"单价(元)", L"合价",
               L"人工费",       L"材料费",   L"机械费",       L"管理费",       L"利润",     L"税金"};
}

// Matches whole captions, not parts: 合价(元) is found because it is listed itself, not because it
// contains 合价. A new price column with a caption not listed above would be shown to everyone.
bool CReportColumnCatalog::IsPriceColumn(const CString& caption)
{
    std::vector<CString> prices;
    GetPriceColumns(prices);
    return std::find(prices.begin(), prices.end(), caption) != prices.end();
}

void CReportColumnCatalog::RemovePriceColumns()
{
    // remove_if only moves the kept captions forward, in their old order; erase then cuts off the
    // leftover tail.
    m_columns.erase(
        std::remove_if(m_columns.begin(), m_columns.end(), [](const CString& c) { return IsPriceColumn(c); }),
        m_columns.end());
}

namespace ReportCommands {

int ExportFormatOf(int command)
{
    if (command == ID_EXPORT_EXCEL) return 1;
    if (command == ID_EXPORT_WORD) return 4;
    // Any command other than the two above ends up here, so a new export command needs its own
    // branch before this line.
    return 5;
}

// Asks only when the path exists. Just the OK button counts as consent, so cancelling or closing
// the box gives false.
bool ConfirmOverwrite(const CString& path)
{
    if (!os::PathExists(path)) return true;
    return uikit::MessageBox(L"文件已存在,是否覆盖？", L"提示", uikit::MB_OKCANCEL | uikit::MB_ICONWARNING) ==
           uikit::IDOK;
}

bool ShowsUnitPriceButton() { return ReportRights::HasFunctionCode(ReportRights::kUnitPriceCode); }

}  // namespace ReportCommands
