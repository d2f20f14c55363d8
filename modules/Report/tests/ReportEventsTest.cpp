#include <gtest/gtest.h>
#include <set>

#include "Analyzer/Analyzer.h"
#include "Golden.h"
#include "Report/PicPrepare.h"
#include "Report/REAZReports.h"
#include "Report/REBefore.h"
#include "Report/RECommonQDDE.h"
#include "Report/RESteelReports.h"
#include "Report/REZJDetail.h"
#include "Report/ReportEvent.h"
#include "ReportKit/Generated.h"
#include "ReportTestKit.h"
#include "os/Files.h"
#include "os/Profile.h"

TEST(ReportTypeMap, GivesTheReportTypeAndTemplateOfEachAnalysis)
{
    const struct {
        int analyse, kind, type;
        const wchar_t* templ;
    } cases[] = {
        {1, 0, 14, L"统计分析.grf"},      {1, 1, 14, L"统计分析.grf"},  {1, 2, 15, L"统计分析.grf"},
        {1, 3, 0, L"统计分析.grf"},       {2, 0, 14, L"统计分析.grf"},  {2, 2, 15, L"统计分析.grf"},
        {3, 1, 0, L"统计分析.grf"},       {4, 3, 12, L"统计分析.grf"},  {5, 0, 13, L"统计分析.grf"},
        {6, 1, 0, L"统计分析.grf"},       {7, 0, 4, L"钢筋对比表.grf"}, {7, 1, 1, L"钢筋汇总表.grf"},
        {7, 2, 2, L"钢筋汇总表规格.grf"}, {7, 3, 0, L"统计分析.grf"},   {8, 0, 5, L"钢筋接头对比表.grf"},
        {8, 1, 3, L"钢筋接头汇总表.grf"}, {8, 2, 0, L"统计分析.grf"},   {9, 1, 6, L"统计分析.grf"},
        {10, 1, 7, L"统计分析.grf"},      {11, 0, 8, L"统计分析.grf"},  {12, 0, 9, L"统计分析.grf"},
        {13, 0, 10, L"统计分析.grf"},     {14, 1, 11, L"统计分析.grf"}, {15, 2, 10, L"统计分析.grf"},
        {0, 0, 0, L"统计分析.grf"},       {16, 0, 0, L"统计分析.grf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.analyse) + "/" + std::to_string(c.kind));
        EXPECT_EQ(ReportTypeOf(c.analyse, c.kind), c.type);
        EXPECT_EQ(ReportTemplateOf(c.analyse, c.kind), c.templ);
    }
}

namespace {

// The proxy as the engine raises events to it.
struct ProxyRun {
    std::shared_ptr<CReportEventProxy> proxy = std::make_shared<CReportEventProxy>();
    void Raise(int event) { proxy->Invoke(event, report::EventArgs{}); }
    IReportEvent* Initialise(int analyse, int kind)
    {
        GetDataTransfer()->SetAnalyseType(analyse);
        GetDataTransfer()->SetTableKind(kind);
        Raise(report::kEventInitialize);
        return proxy->GetCurrent();
    }
};

}  // namespace

TEST(ReportEventProxy, KeepsOneEventObjectPerReportType)
{
    ReportTestKit::OwnUserData user("report-proxy");
    ProxyRun run;
    // Nothing is current before the first initialise: forwarded events are dropped.
    for (int event : {2, 20, 23, 24, 65}) run.Raise(event);
    EXPECT_EQ(run.proxy->GetCurrent(), nullptr);

    IReportEvent* spec = run.Initialise(7, 2);
    IReportEvent* summary = run.Initialise(7, 1);
    EXPECT_NE(spec, summary);
    EXPECT_EQ(run.proxy->Find(2), spec);
    EXPECT_EQ(run.proxy->Find(1), summary);

    IReportEvent* zjqd = run.Initialise(1, 0);
    EXPECT_EQ(run.Initialise(2, 1), zjqd);
    EXPECT_NE(dynamic_cast<CRECommonQDDE*>(zjqd), nullptr);
    IReportEvent* consumption = run.Initialise(13, 0);
    EXPECT_EQ(run.Initialise(15, 1), consumption);
    // Back to a type shown before: the same object.
    EXPECT_EQ(run.Initialise(7, 2), spec);
    // Event 65 is not one the proxy takes.
    run.Raise(65);
    EXPECT_EQ(run.proxy->GetCurrent(), spec);
}

namespace {

// The shipped template of a result's analysis and table kind.
CString ShippedTemplate(const CReportDataSerialization& result)
{
    return CString(KVX_REPORT_TEMPLATES) + L"/" + ReportTemplateOf(result.analyseType, result.reportType);
}

// A result through the real engine on a template, as the report page runs it; with `select` the
// column settings of its report key are selected first, as the page's table kind selects them.
report::Report RunReport(const CReportDataSerialization& result, const CString& templatePath, bool select = false)
{
    GetDataTransfer()->CopyFrom(result);
    if (select) GetDataTransfer()->SetTableKind(result.reportType);
    report::Report r = report::Report::Create();
    EXPECT_TRUE(r.LoadFromFile(templatePath)) << os::text::ToUtf8(r.LastError());
    auto proxy = std::make_shared<CReportEventProxy>();
    proxy->SetReport(r);
    CGridppReportEventImpl::Connect(proxy, r);
    EXPECT_TRUE(r.Start()) << os::text::ToUtf8(r.LastError());
    proxy->Disconnect();
    return r;
}

std::string DumpOf(const report::Report& r) { return r.Result() ? report::Dump(*r.Result()) : std::string(); }

// The bill report of a result through the real engine, as the report page runs it.
std::string RunBill(const CReportDataSerialization& result)
{
    return DumpOf(RunReport(result, ShippedTemplate(result)));
}

// A template of the test's own: the shipped one of the result with each text of `edits` replaced, in
// the user's data folder.
CString EditedTemplate(const ReportTestKit::OwnUserData& user, const CReportDataSerialization& result,
                       const std::vector<std::pair<std::string, std::string>>& edits)
{
    std::string text;
    EXPECT_TRUE(os::ReadFile(ShippedTemplate(result), text));
    for (const auto& [from, to] : edits) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    const CString path = user.folder + L"edited.grf";
    EXPECT_TRUE(os::WriteFile(path, text));
    return path;
}

// The column settings file holds exactly these values (section, caption, value); read afresh.
void UseSettings(const std::vector<std::tuple<const wchar_t*, const wchar_t*, const wchar_t*>>& values)
{
    const CString file = GetWaypoints()->GetReportSettingFile();
    os::DeleteFile(file);
    for (const auto& [section, caption, value] : values) os::WritePrivateProfileString(section, caption, value, file);
    ReleaseDataTransfer();
}

// The controls of the totals rows (the group "Group1"'s footer) a run left.
int TotalsBoxes(const report::Report& r)
{
    const report::Group group = r.DetailGrid().Groups().Item(L"Group1");
    return group ? group.Footer().Controls().Count() : -1;
}

}  // namespace

TEST(BillReport, SummaryOfTwoProjects)
{
    ReportTestKit::OwnUserData user("report-bill");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    const std::string dump = RunBill(ReportTestKit::TwoProjectBill(kTableSummary));
    SCOPED_TRACE(dump);
    // Item columns, the project blocks under their names, the summary columns (two hidden).
    EXPECT_TRUE(ReportTestKit::Contains(dump, "  STR_INDEX \"序号\" w=1.60 align=0x22 title=0x22"));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "  STR_DESC \"项目特征\" w=4.00 align=0x21 title=0x22"));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "  STR_GCL1$SLMD \"工程量\" w=2.60 align=0x24 title=0x22"));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "caption 1$SLMD \"住宅楼\\n主体-模型\" over 6..8 height=1.20"));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "caption 2$SLMD \"商业楼\""));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "  STR_QZDJ \"权重单价(元)\""));
    EXPECT_FALSE(ReportTestKit::Contains(dump, "  STR_HJZL \"合计总量\""));
    // The heading row shows totals only, on grey; an absent value empties its project's cells.
    EXPECT_TRUE(
        ReportTestKit::Contains(dump, "  1 0xEDEDED | 1 |  | 土石方工程 |  |  |  |  | 700.00 |  |  | 800.00 | \n"));
    EXPECT_TRUE(ReportTestKit::Contains(dump,
                                        "  2 0xFFFFFF | 2 | 010101001 | 平整场地 | 三类土 | m2 | 300.00 | 2.50 | "
                                        "700.00 | 300.00 | 2.50 | 800.00 | 2.50\n"));
    EXPECT_TRUE(ReportTestKit::Contains(
        dump, "  3 0xFFFFFF | 3 | 010101002 | 挖一般土方 | 三类土 | m2 | 100.00 | 8.04 | 803.50 |  |  |  | 8.04\n"));
    // The totals rows: "合价" and each project's total under its "合价(元)" column (the grand total
    // stands under the hidden "合计总价(元)" and so is not drawn).
    EXPECT_TRUE(ReportTestKit::Contains(
        dump,
        "group header height=0.74 back=0xEDEDED\n  box - \"合价\" x=0.00 w=1.60 align=0x22 font=宋体/9.00 wrap "
        "border=0xC0C0C0\n"
        "  box - \"1503.50\" x=19.30 w=2.60 align=0x24 font=宋体/9.00 wrap border=0xC0C0C0\n"
        "  box - \"800.00\" x=27.10 w=2.60 align=0x24 font=宋体/9.00 wrap border=0xC0C0C0\nrows 3"));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "group footer height=0.74 back=0xEDEDED\n  box - \"合价\""));
}

TEST(BillReport, ComparisonGroupsByMeasureAndOneProjectByProject)
{
    ReportTestKit::OwnUserData user("report-bill");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    const std::string contrast = RunBill(ReportTestKit::TwoProjectBill(kTableContrast));
    EXPECT_TRUE(ReportTestKit::Contains(contrast, "caption STR_GCL \"工程量\"")) << contrast;
    EXPECT_TRUE(ReportTestKit::Contains(contrast, "  STR_HJ2$SLMD \"商业楼\"")) << contrast;
    EXPECT_FALSE(ReportTestKit::Contains(contrast, "STR_QZDJ")) << contrast;
    EXPECT_FALSE(ReportTestKit::Contains(contrast, "\"2303.50\"")) << contrast;

    CReportDataSerialization one = ReportTestKit::TwoProjectBill(kTableContrast);
    one.ProjectList.resize(1);
    const std::string single = RunBill(one);
    EXPECT_TRUE(ReportTestKit::Contains(single, "caption 1$SLMD \"住宅楼\\n主体-模型\" over 6..8 height=1.20"))
        << single;
    EXPECT_FALSE(ReportTestKit::Contains(single, "STR_QZDJ")) << single;

    CReportDataSerialization none = one;
    none.ProjectList.clear();
    const std::string empty = RunBill(none);
    EXPECT_FALSE(ReportTestKit::Contains(empty, "STR_INDEX")) << empty;
}

TEST(BillReport, AmountsAndTextWidths)
{
    const struct {
        double value;
        const char* text;
    } amounts[] = {{0, ""},           {-1e9, ""},        {-2e9, ""},       {0.004, ""},
                   {-0.004, "-0.00"}, {12.345, "12.35"}, {1500, "1500.00"}};
    for (const auto& a : amounts) EXPECT_EQ(os::text::ToUtf8(CRECommonQDDE::FormatAmount(a.value)), a.text) << a.value;
    EXPECT_DOUBLE_EQ(CRECommonQDDE::TextWidth(L"商业楼"), 0.81);
    // With a line break: GBK bytes of the longest line.
    EXPECT_DOUBLE_EQ(CRECommonQDDE::TextWidth(L"住宅楼\n主体-模型"), 0.27 * 9);
    EXPECT_DOUBLE_EQ(CRECommonQDDE::TextWidth(L"ab\ncdef"), 0.27 * 4);
}

TEST(GeneralReport, ResourcesSummedHereAndQuantitiesWithoutCodes)
{
    ReportTestKit::OwnUserData user("report-before");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    CReportDataSerialization resources = ReportTestKit::TwoProjectBill(kTableSummary);
    resources.analyseType = kAnalyseZjxhl;
    const std::string dump = RunBill(resources);
    SCOPED_TRACE(dump);
    EXPECT_TRUE(ReportTestKit::Contains(dump, "  IndexID \"序号\" w=1.60 align=0x22 title=0x22"));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "  Norm \"规格\" w=2.00 align=0x21 title=0x22"));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "  amount_1$SLMD \"数量\""));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "  total_zhdj \"权重单价(元)\""));
    // Never a heading line for resources: the first line has no values but quantities of 0; the
    // summary sums the projects' values; an absent value leaves its cells empty.
    EXPECT_TRUE(ReportTestKit::Contains(dump,
                                        "  2 0xFFFFFF | 2 | 010101001 | 平整场地 | m2 | 三类土 | 300.00 | 2.50 | "
                                        "700.00 | 300.00 | 2.50 | 800.00 | 2.50 | 600.00 | 1500.00\n"));
    EXPECT_TRUE(ReportTestKit::Contains(dump,
                                        "  3 0xFFFFFF | 3 | 010101002 | 挖一般土方 | m2 | 三类土 | 100.00 | 8.04 | "
                                        "803.50 |  |  |  | 8.03 | 100.00 | 803.50\n"));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "group footer height=0.74 back=0xF3E3D7\n  box - \"合价\""));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "\"2303.50\""));

    CReportDataSerialization quantities = ReportTestKit::TwoProjectBill(kTableContrast);
    quantities.analyseType = kAnalyseTjgcl;
    quantities.ProjectList.resize(1);
    const std::string gcl = RunBill(quantities);
    EXPECT_FALSE(ReportTestKit::Contains(gcl, "SerialID")) << gcl;
    EXPECT_TRUE(ReportTestKit::Contains(gcl, "caption amount_ \"数量\" over 5..5")) << gcl;
    EXPECT_FALSE(ReportTestKit::Contains(gcl, "group header")) << gcl;
    EXPECT_FALSE(ReportTestKit::Contains(gcl, "total_amount")) << gcl;
}

TEST(GeneralReport, TextWidthsAndAmounts)
{
    EXPECT_DOUBLE_EQ(CREBefore::TextWidth(L"一个很长很长的项目名称没有换行"), 2.7);
    // "住宅楼" is 6 bytes; "\n主体-模型" 10: the break counts in the rest.
    EXPECT_DOUBLE_EQ(CREBefore::TextWidth(L"住宅楼\n主体-模型"), 0.21 * 10);
    EXPECT_EQ(CREBefore::FormatAmount(0.004), L"");
    EXPECT_EQ(CREBefore::FormatAmount(-1e9), L"-1000000000.00");
}

TEST(InstallationReport, ConsumptionAndAnnexByTableKind)
{
    ReportTestKit::OwnUserData user("report-az");
    ReportTestKit::Rights rights({});
    const std::string contrast = RunBill(ReportTestKit::Installation(kAnalyseAzxhl, kTableContrast));
    EXPECT_TRUE(ReportTestKit::Contains(contrast, "caption gcl_ \"工程量\" over 6..7 height=0.80")) << contrast;
    EXPECT_FALSE(ReportTestKit::Contains(contrast, "Total")) << contrast;
    EXPECT_TRUE(
        ReportTestKit::Contains(contrast, "  1 0xFFFFFF | 1 | 镀锌钢管 | 管道 | DN25\r\n丝接 | m | 12.40 | 3.00\n"))
        << contrast;
    EXPECT_TRUE(ReportTestKit::Contains(contrast, "  2 0xEBEBEB |  | 小计 | 管道 | DN25\r\n丝接 | m |  | \n"))
        << contrast;
    EXPECT_FALSE(ReportTestKit::Contains(contrast, "group header")) << contrast;

    const std::string summary = RunBill(ReportTestKit::Installation(kAnalyseAzxhl, kTableSummary));
    // "主楼-安装模型" is 13 GBK bytes: 13 x 0.21 = 2.73 wide.
    EXPECT_TRUE(ReportTestKit::Contains(summary, "  gcl_11 \"工程量\" w=2.73 align=0x24")) << summary;
    EXPECT_TRUE(ReportTestKit::Contains(summary, "caption 11 \"给排水\\n主楼-安装模型\" over 6..6 height=1.20"))
        << summary;
    EXPECT_TRUE(ReportTestKit::Contains(summary, "  Total \"合计总量\" w=2.00")) << summary;
    EXPECT_TRUE(ReportTestKit::Contains(summary, "| 12.40 | 3.00 | 15.40\n")) << summary;
    EXPECT_TRUE(ReportTestKit::Contains(summary, "| m |  |  | \n")) << summary;

    const std::string annex = RunBill(ReportTestKit::Installation(kAnalyseAzAnnex, kTableSummary));
    EXPECT_TRUE(ReportTestKit::Contains(annex, "  1 0xFFFFFF | 1 | 镀锌钢管 | DN25\r\n丝接 | m | 12 | 3 | 15\n"))
        << annex;
    EXPECT_FALSE(ReportTestKit::Contains(annex, "CalItem")) << annex;
}

TEST(CostDetailReport, LinesWithTheirComponentsAndTheUnitProjectTotals)
{
    ReportTestKit::OwnUserData user("report-zjdetail");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    CReportDataSerialization r = ReportTestKit::CostDetail();
    const std::string dump = RunBill(r);
    SCOPED_TRACE(dump);
    EXPECT_TRUE(ReportTestKit::Contains(dump, "  ProjectDesc \"项目特征\" w=4.00 align=0x21"));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "caption qz \"其中\" over 9..14"));
    // A heading line: no quantity or unit price; a line without funds: texts only; id 0: empty.
    EXPECT_TRUE(ReportTestKit::Contains(
        dump, "  1 0xEBEBEB | 1 |  | 土石方工程 |  |  |  |  | 1234.50 | 100.00 | 0.00 | 0.00 | 0.00 | 0.00 | 0.00\n"));
    EXPECT_TRUE(ReportTestKit::Contains(
        dump, "  2 0xFFFFFF | 2 | 010101001 | 平整场地 | 三类土 | m2 | 600.00 | 2.50 | 1234.50 | 100.00 |"));
    EXPECT_TRUE(
        ReportTestKit::Contains(dump, "  3 0xEBEBEB | 3 |  | 挖一般土方 | 三类土 | m2 |  |  |  |  |  |  |  |  | \n"));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "  4 0xFFFFFF |  | 010101001 |"));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "group header height=0.74 back=0xEDEDED\n  box - \"合价\""));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "\"2000.00\""));
    EXPECT_TRUE(ReportTestKit::Contains(dump, "\"20.00\""));

    // Quota items: no "项目特征"; another table kind: no columns at all.
    r.analyseType = kAnalyseZjde;
    const std::string quota = RunBill(r);
    EXPECT_FALSE(ReportTestKit::Contains(quota, "ProjectDesc")) << quota;
    EXPECT_TRUE(ReportTestKit::Contains(quota, "  SJF \"税金\"")) << quota;
}

TEST(RebarPictures, SymbolTextsAndFloorLabels)
{
    const std::pair<const wchar_t*, const wchar_t*> symbols[] = {
        {L"2#12", L"B12"},  {L"9#8", L"A8"},  {L"1#12.50", L"A12.5"}, {L"54#32", L"Y32"},
        {L"总重", L"总重"}, {L"#12", L"#12"}, {L"3#x", L"C0"}};
    for (const auto& [text, symbol] : symbols)
        EXPECT_EQ(CPicPrepare::SymbolText(text), symbol) << os::text::ToUtf8(text);
    const std::pair<const wchar_t*, const wchar_t*> floors[] = {
        {L"3", L"3层"}, {L"0", L"0层"}, {L"-1", L"-1层"}, {L"∮∮屋面", L"屋面"}, {L"基础", L"基础"}};
    for (const auto& [code, label] : floors) EXPECT_EQ(CPicPrepare::FloorLabel(code), label) << os::text::ToUtf8(code);
    // The 26 codes use the 26 letters once each.
    std::set<CString> letters;
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34, 42, 43, 44, 52, 53, 54})
        letters.insert(CSteelTypeFont::GradeLetter(code));
    EXPECT_EQ(letters.size(), 26u);
    // The shipped symbol font is made this process's own each time a preparer is made.
    CPicPrepare::Release();
    EXPECT_TRUE(CPicPrepare::InstallSymbolFont());
    CPicPrepare::Instance();
    CPicPrepare::Release();
    EXPECT_TRUE(CPicPrepare::InstallSymbolFont());
    // A folder without the font file registers nothing (a file registered from a test's folder would
    // outlive the folder in this process's font list).
    ReportTestKit::OwnUserData user("report-symbol-font");
    EXPECT_FALSE(CPicPrepare::InstallSymbolFontFrom(user.folder));
    EXPECT_FALSE(os::PathExists(user.folder + CPicPrepare::kFontFile));
}

namespace {

// The engine's records of a run: the text of the dump after "rows".
int RecordCount(const std::string& dump)
{
    const size_t at = dump.find("\nrows ");
    return at == std::string::npos ? -1 : std::atoi(dump.c_str() + at + 6);
}

}  // namespace

TEST(RebarReport, SummariesAndTheComparisonsRowClasses)
{
    ReportTestKit::OwnUserData user("report-rebar");
    const std::string summary = RunBill(ReportTestKit::RebarWeights(kTableSummary));
    EXPECT_TRUE(ReportTestKit::Contains(summary, "B12")) << summary;
    EXPECT_TRUE(ReportTestKit::Contains(summary, "1层")) << summary;
    EXPECT_TRUE(ReportTestKit::Contains(summary, "QVIIFONT")) << summary;
    EXPECT_TRUE(ReportTestKit::Contains(summary, "∮∮梁")) << summary;
    const std::string spec = RunBill(ReportTestKit::RebarWeights(kTableFund));
    EXPECT_FALSE(ReportTestKit::Contains(spec, "住宅楼")) << spec;

    const CString file = GetWaypoints()->GetReportSettingFile();
    const struct {
        const char* what;
        const wchar_t* spec;
        const wchar_t* total;
        const wchar_t* stirrup;
        int records;
    } cases[] = {
        {"all shown", L"1", L"1", L"1", 3},
        {"all off: every record", L"0", L"0", L"0", 3},
        {"only 总重", L"0", L"1", L"0", 1},
        {"规格 and 其中箍筋", L"1", L"0", L"1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        os::WritePrivateProfileString(L"gjweightcomp", L"规格", c.spec, file);
        os::WritePrivateProfileString(L"gjweightcomp", L"总重", c.total, file);
        os::WritePrivateProfileString(L"gjweightcomp", L"其中箍筋", c.stirrup, file);
        ReleaseDataTransfer();  // the settings are read afresh
        GetDataTransfer()->CopyFrom(ReportTestKit::RebarWeights(kTableContrast));
        GetDataTransfer()->SetTableKind(kTableContrast);
        const std::string contrast = RunBill(ReportTestKit::RebarWeights(kTableContrast));
        EXPECT_EQ(RecordCount(contrast), c.records) << contrast;
        EXPECT_FALSE(ReportTestKit::Contains(contrast, "∮")) << contrast;
    }
}

namespace {

// A rebar joint result (analysis type 8): two lap types of one project on two floors, with the
// comparison's "小计".
CReportDataSerialization RebarJoints(int tableKind)
{
    CReportDataSerialization r;
    r.analyseType = kAnalyseGjJoint;
    r.reportType = tableKind;
    r.SetRebarColumnWidth(1.8);
    auto joint = [](const wchar_t* type, const wchar_t* floor, const wchar_t* lap, int count, int h, int v) {
        TavrelKVX_DA::SteelJointSummary j;
        j.Project = L"住宅楼";
        j.Type = type;
        j.Floor = floor;
        j.JointType = lap;
        j.JointCnt = count;
        j.HSort = h;
        j.VSort = v;
        return j;
    };
    r.SteelJointSummaryData = {joint(L"3#20", L"1", L"电渣压力焊", 24, 1, 1),
                               joint(L"3#25", L"2", L"直螺纹连接", 16, 2, 2)};
    for (const auto& j : r.SteelJointSummaryData) {
        TavrelKVX_DA::SteelJointContrast c;
        static_cast<TavrelKVX_DA::SteelJoint&>(c) = j;
        r.SteelJointContrastData.push_back(c);
    }
    TavrelKVX_DA::SteelJointContrast subtotal = r.SteelJointContrastData.back();
    subtotal.JointType = L"小计";
    subtotal.JointCnt = 40;
    r.SteelJointContrastData.push_back(subtotal);
    return r;
}

// The bill amounts at their edges and a long project name, which widens its columns.
CReportDataSerialization BillEdges()
{
    CReportDataSerialization r = ReportTestKit::TwoProjectBill(kTableSummary);
    r.ProjectList[1].ProjName = L"一个很长很长的商业综合体项目名称\n地下室-模型";
    r.LineValue[2][0].SumPrice = -1e9;
    r.LineValue[2][1].SumPrice = 0.004;
    r.LineValue[3][0].SumPrice = -0.004;
    return r;
}

}  // namespace

// Every event class through the real engine, as the dumps checked in under tests/data/golden (run the
// test program with --update-goldens to write them again).
TEST(ReportDumps, EveryEventClassAsItsGolden)
{
    ReportTestKit::OwnUserData user("report-golden");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    CReportDataSerialization quota = ReportTestKit::CostDetail();
    quota.analyseType = kAnalyseZjde;
    CReportDataSerialization resources = ReportTestKit::TwoProjectBill(kTableSummary);
    resources.analyseType = kAnalyseZjxhl;
    CReportDataSerialization quantities = ReportTestKit::TwoProjectBill(kTableContrast);
    quantities.analyseType = kAnalyseTjgcl;
    CReportDataSerialization oneProject = ReportTestKit::TwoProjectBill(kTableContrast);
    oneProject.ProjectList.resize(1);
    const std::pair<const char*, CReportDataSerialization> cases[] = {
        {"rebar-contrast.txt", ReportTestKit::RebarWeights(kTableContrast)},
        {"rebar-summary.txt", ReportTestKit::RebarWeights(kTableSummary)},
        {"rebar-summary-sizes.txt", ReportTestKit::RebarWeights(kTableFund)},
        {"rebar-joint-contrast.txt", RebarJoints(kTableContrast)},
        {"rebar-joint-summary.txt", RebarJoints(kTableSummary)},
        {"cost-detail-bill.txt", ReportTestKit::CostDetail()},
        {"cost-detail-norm.txt", quota},
        {"bill-one-project.txt", oneProject},
        {"bill-contrast.txt", ReportTestKit::TwoProjectBill(kTableContrast)},
        {"bill-summary.txt", ReportTestKit::TwoProjectBill(kTableSummary)},
        {"bill-edges.txt", BillEdges()},
        {"general-resources.txt", resources},
        {"general-quantities.txt", quantities},
        {"install-contrast.txt", ReportTestKit::Installation(kAnalyseAzxhl, kTableContrast)},
        {"install-summary.txt", ReportTestKit::Installation(kAnalyseAzxhl, kTableSummary)},
        {"install-annex.txt", ReportTestKit::Installation(kAnalyseAzAnnex, kTableSummary)},
    };
    for (const auto& [golden, record] : cases) {
        SCOPED_TRACE(golden);
        reporttest::ExpectMatchesGolden(RunBill(record), golden);
    }
}

// The rebar reports' columns by report type and by their titles: the summary writes the project and
// gives its total the summary width; the summary by size writes no project and hides its total
// whatever the settings say; a column whose title the template leaves empty follows the setting of
// its fallback caption; the comparison's weights follow their own title only when no row kind is on.
TEST(RebarReport, ColumnsByReportTypeAndByTheirTitles)
{
    ReportTestKit::OwnUserData user("report-rebar-titles");
    TavrelKVX_DA::AnalysisResult widths;
    widths.summaryColumnWidth = 3.5;
    TavrelKVX_DA::SetAnalysisResult(widths);
    const std::string projectColumn = "<column name=\"Project\" title=\"工程\" dataField=\"Project\" width=\"2\"/>";
    const struct {
        const char* what;
        CReportDataSerialization result;
        std::vector<std::pair<std::string, std::string>> edits;
        std::vector<std::tuple<const wchar_t*, const wchar_t*, const wchar_t*>> settings;
        std::vector<const char*> present, absent;
        int records;
    } cases[] = {
        {"the summary writes the project, its total as wide as the others",
         ReportTestKit::RebarWeights(kTableSummary),
         {{"<column name=\"Floor\"", projectColumn + "<column name=\"Floor\""}},
         {},
         {"  Project \"工程\"", "| 住宅楼 |", "  TotalSum \"合计\" w=3.50", "  SubSumWeight \"小计\" w=3.50"},
         {},
         2},
        {"the summary by size writes no project and hides its total, settings or not",
         ReportTestKit::RebarWeights(kTableFund),
         {{"<field name=\"Type\"/>", "<field name=\"Project\"/><field name=\"Type\"/>"},
          {"<column name=\"Floor\"", projectColumn + "<column name=\"Floor\""}},
         {{L"gjweightsummarysum", L"合计", L"1"}, {L"gjweightsummarysum", L"其中箍筋", L"1"}},
         {"  Project \"工程\"", "  SubSumHooping"},
         {"住宅楼", "TotalSum"},
         2},
        {"an empty weight title follows 规格",
         ReportTestKit::RebarWeights(kTableSummary),
         {{"name=\"Weight\" title=\"规格\"", "name=\"Weight\" title=\"\""}},
         {{L"gjweightsummary", L"规格", L"0"}},
         {"  SubSumWeight"},
         {"  Weight."},
         2},
        {"an empty title elsewhere follows 其中箍筋",
         ReportTestKit::RebarWeights(kTableSummary),
         {{"name=\"Component\" title=\"构件\"", "name=\"Component\" title=\"\""}},
         {{L"gjweightsummary", L"其中箍筋", L"0"}, {L"gjweightsummary", L"规格", L"1"}},
         {"  Weight.B12"},
         {"  Component", "  SubSumHooping"},
         2},
        {"the comparison's weights by their empty title when no row kind is on",
         ReportTestKit::RebarWeights(kTableContrast),
         {{"name=\"Weight\" title=\"工程\"", "name=\"Weight\" title=\"\""}},
         {{L"gjweightcomp", L"规格", L"0"}, {L"gjweightcomp", L"总重", L"0"}, {L"gjweightcomp", L"其中箍筋", L"0"}},
         {"  Floor"},
         {"  Weight"},
         3},
        {"the comparison's weights shown while a row kind is on",
         ReportTestKit::RebarWeights(kTableContrast),
         {{"name=\"Weight\" title=\"工程\"", "name=\"Weight\" title=\"\""}},
         {{L"gjweightcomp", L"规格", L"0"}, {L"gjweightcomp", L"总重", L"1"}, {L"gjweightcomp", L"其中箍筋", L"0"}},
         {"  Weight"},
         {},
         1},
        {"the joint summary's empty subtotal title follows 小计",
         RebarJoints(kTableSummary),
         {{"name=\"SubSum\" title=\"小计\"", "name=\"SubSum\" title=\"\""}},
         {{L"gjjointsummary", L"小计", L"0"}, {L"gjjointsummary", L"规格", L"1"}},
         {"  JointType"},
         {"  SubSum"},
         2},
        {"the joint summary's other empty titles follow 规格",
         RebarJoints(kTableSummary),
         {{"name=\"JointType\" title=\"接头类型\"", "name=\"JointType\" title=\"\""}},
         {{L"gjjointsummary", L"规格", L"0"}, {L"gjjointsummary", L"小计", L"1"}},
         {"  SubSum"},
         {"  JointType"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseSettings(c.settings);
        const std::string dump = DumpOf(RunReport(c.result, EditedTemplate(user, c.result, c.edits), true));
        for (const char* part : c.present) EXPECT_TRUE(ReportTestKit::Contains(dump, part)) << part << "\n" << dump;
        for (const char* part : c.absent) EXPECT_FALSE(ReportTestKit::Contains(dump, part)) << part << "\n" << dump;
        EXPECT_EQ(RecordCount(dump), c.records) << dump;
    }
    TavrelKVX_DA::SetAnalysisResult({});
}

// The joint comparison's rows by their type text, exactly: "小计" rows by the subtotal setting,
// every other by that of "规格"; with both off, every row.
TEST(RebarReport, JointComparisonRowsByTheirTypeText)
{
    ReportTestKit::OwnUserData user("report-rebar-joints");
    CReportDataSerialization joints = RebarJoints(kTableContrast);
    joints.SteelJointContrastData.resize(1);
    for (const wchar_t* type : {L"小计", L"小计 "}) {
        joints.SteelJointContrastData.push_back(joints.SteelJointContrastData[0]);
        joints.SteelJointContrastData.back().Type = type;
    }
    const struct {
        const wchar_t* subtotal;
        const wchar_t* spec;
        int records;
    } cases[] = {{L"1", L"0", 1}, {L"0", L"1", 2}, {L"0", L"0", 3}, {L"1", L"1", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(CString(c.subtotal) + L"/" + c.spec));
        UseSettings({{L"gjjointcomp", L"小计", c.subtotal}, {L"gjjointcomp", L"规格", c.spec}});
        const std::string dump = DumpOf(RunReport(joints, ShippedTemplate(joints), true));
        EXPECT_EQ(RecordCount(dump), c.records) << dump;
    }
}

// The cost detail's "其中" encloses the visible components only, in their order, and is not made
// when all are hidden; "合价" not shown hides the totals rows. On another table kind or another
// analysis the event leaves the grid without columns or fields and fetches nothing.
TEST(CostDetailReport, ComponentsTotalsAndTheGuard)
{
    ReportTestKit::OwnUserData user("report-zjdetail-settings");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    const wchar_t* const key = L"zjqdgather_detail";
    const struct {
        const char* what;
        std::vector<std::tuple<const wchar_t*, const wchar_t*, const wchar_t*>> settings;
        std::vector<const char*> present, absent;
    } cases[] = {
        {"all six hidden: no 其中",
         {{key, L"人工费", L"0"},
          {key, L"材料费", L"0"},
          {key, L"机械费", L"0"},
          {key, L"管理费", L"0"},
          {key, L"利润", L"0"},
          {key, L"税金", L"0"}},
         {"  Hj \"合价(元)\"", "group header"},
         {"caption qz", "  RGF"}},
        {"two hidden: 其中 over the four others",
         {{key, L"材料费", L"0"}, {key, L"利润", L"0"}},
         {"caption qz \"其中\" over 9..12", "  RGF", "  JXF", "  GLF", "  SJF"},
         {"  CLF", "  LRF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseSettings(c.settings);
        const report::Report r =
            RunReport(ReportTestKit::CostDetail(), ShippedTemplate(ReportTestKit::CostDetail()), true);
        const std::string dump = DumpOf(r);
        for (const char* part : c.present) EXPECT_TRUE(ReportTestKit::Contains(dump, part)) << part << "\n" << dump;
        for (const char* part : c.absent) EXPECT_FALSE(ReportTestKit::Contains(dump, part)) << part << "\n" << dump;
        EXPECT_EQ(static_cast<bool>(r.DetailGrid().TitleGroupByName(L"qz")), c.settings.size() < 6);
    }

    // "合价" not shown (to a user without the price right): no totals rows, their boxes made all the same.
    UseSettings({});
    {
        ReportTestKit::Rights none({});
        const report::Report r =
            RunReport(ReportTestKit::CostDetail(), ShippedTemplate(ReportTestKit::CostDetail()), true);
        const std::string dump = DumpOf(r);
        EXPECT_FALSE(ReportTestKit::Contains(dump, "group header")) << dump;
        EXPECT_FALSE(ReportTestKit::Contains(dump, "group footer")) << dump;
        EXPECT_EQ(TotalsBoxes(r), 8);
    }
    const std::pair<int, int> guarded[] = {{kAnalyseZjqd, kTableSummary},
                                           {kAnalyseZjqd, kTableContrast},
                                           {kAnalyseTjqd, kTableFund},
                                           {kAnalyseZjxhl, kTableFund}};
    for (const auto& [type, kind] : guarded) {
        SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(kind));
        report::Report r = report::Report::Create();
        ASSERT_TRUE(r.LoadFromFile(ShippedTemplate(ReportTestKit::CostDetail())));
        r.DetailGrid().AddColumn(L"Stale", L"旧", L"Stale", 1);
        r.DetailGrid().Recordset().AddField(L"Stale", 1);
        CReportDataSerialization data = ReportTestKit::CostDetail();
        data.analyseType = type;
        data.reportType = kind;
        GetDataTransfer()->CopyFrom(data);
        CREZJDetail detail;
        detail.OnEvent5(r);
        detail.OnInitialize();
        EXPECT_EQ(r.DetailGrid().Columns().Count(), 0);
        EXPECT_EQ(r.DetailGrid().Recordset().Fields().Count(), 0);
        detail.OnFetchRecord();
        EXPECT_EQ(r.DetailGrid().Recordset().RecordCount(), 0);
    }
}

// The bill report at its edges: an absent value empties its project's cells on a heading line too, a
// line without values leaves every project cell empty (its weighted unit price is the line's own); one project in a comparison has no grand total
// box (a summary of two has one); a comparison's measure group follows the setting of its caption and
// each column that of its project's name; a template without "Group1" gets no totals rows.
TEST(BillReport, EdgesOfValuesTotalsAndSettings)
{
    ReportTestKit::OwnUserData user("report-bill-edges");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    CReportDataSerialization headingAbsent = ReportTestKit::TwoProjectBill(kTableSummary);
    headingAbsent.LineValue[1][1].absent = true;
    std::string dump = RunBill(headingAbsent);
    EXPECT_TRUE(ReportTestKit::Contains(dump, "  1 0xEDEDED | 1 |  | 土石方工程 |  |  |  |  | 700.00 |  |  |  | \n"))
        << dump;

    CReportDataSerialization noValues = ReportTestKit::TwoProjectBill(kTableSummary);
    noValues.LineValue.erase(2);
    dump = RunBill(noValues);
    EXPECT_TRUE(ReportTestKit::Contains(
        dump, "  2 0xFFFFFF | 2 | 010101001 | 平整场地 | 三类土 | m2 |  |  |  |  |  |  | 2.50\n"))
        << dump;

    CReportDataSerialization one = ReportTestKit::TwoProjectBill(kTableContrast);
    one.ProjectList.resize(1);
    EXPECT_EQ(TotalsBoxes(RunReport(one, ShippedTemplate(one))), 2);  // "合价" and the project's total
    const CReportDataSerialization two = ReportTestKit::TwoProjectBill(kTableSummary);
    EXPECT_EQ(TotalsBoxes(RunReport(two, ShippedTemplate(two))), 4);  // and the grand total

    CReportDataSerialization contrast = ReportTestKit::TwoProjectBill(kTableContrast);
    contrast.ProjectList[1].ProjName = L"项目特征";  // a project named as a listed caption
    UseSettings({{L"tjqdcomp", L"工程量", L"0"}, {L"tjqdcomp", L"项目特征", L"0"}});
    dump = DumpOf(RunReport(contrast, ShippedTemplate(contrast), true));
    EXPECT_FALSE(ReportTestKit::Contains(dump, "caption STR_GCL ")) << dump;
    EXPECT_TRUE(ReportTestKit::Contains(dump, "caption STR_HJ \"合价(元)\"")) << dump;
    EXPECT_TRUE(ReportTestKit::Contains(dump, "  STR_GCL1$SLMD ")) << dump;
    EXPECT_FALSE(ReportTestKit::Contains(dump, "STR_GCL2$SLMD")) << dump;
    EXPECT_FALSE(ReportTestKit::Contains(dump, "STR_HJ2$SLMD")) << dump;
    UseSettings({});

    const CReportDataSerialization bill = ReportTestKit::TwoProjectBill(kTableSummary);
    const report::Report ungrouped = RunReport(
        bill,
        EditedTemplate(user, bill,
                       {{"<group name=\"Group1\"><header height=\"0.74\"/><footer height=\"0.74\"/></group>", ""}}));
    dump = DumpOf(ungrouped);
    EXPECT_FALSE(ReportTestKit::Contains(dump, "group header")) << dump;
    EXPECT_EQ(RecordCount(dump), 3) << dump;
}

// The general report at its edges: a summary of one project has no summary columns and no grand
// total box; a line without values leaves its project and summary cells empty; a quantity sum of 0
// leaves the weighted unit price empty beside a total; a project total of 0.004 is "0.00" in the
// totals rows, where a record's 0.004 is empty.
TEST(GeneralReport, EdgesOfValuesAndTotals)
{
    ReportTestKit::OwnUserData user("report-before-edges");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    CReportDataSerialization resources = ReportTestKit::TwoProjectBill(kTableSummary);
    resources.analyseType = kAnalyseZjxhl;

    CReportDataSerialization one = resources;
    one.ProjectList.resize(1);
    const report::Report single = RunReport(one, ShippedTemplate(one));
    std::string dump = DumpOf(single);
    EXPECT_FALSE(ReportTestKit::Contains(dump, "total_")) << dump;
    EXPECT_TRUE(ReportTestKit::Contains(dump, "caption 1$SLMD ")) << dump;
    EXPECT_EQ(TotalsBoxes(single), 2);
    EXPECT_EQ(TotalsBoxes(RunReport(resources, ShippedTemplate(resources))), 4);

    CReportDataSerialization edges = resources;
    edges.LineValue.erase(2);
    edges.LineValue[3][0].Quantities = 0;
    edges.LineValue[3][0].SumPrice = 100;
    edges.LineValue[3][1].absent = false;
    edges.LineValue[3][1].SumPrice = 0.004;
    edges.ProjectList[0].ProjPrice = 0.004;
    dump = RunBill(edges);
    EXPECT_TRUE(ReportTestKit::Contains(
        dump, "  2 0xFFFFFF | 2 | 010101001 | 平整场地 | m2 | 三类土 |  |  |  |  |  |  |  |  | \n"))
        << dump;
    EXPECT_TRUE(ReportTestKit::Contains(
        dump, "  3 0xFFFFFF | 3 | 010101002 | 挖一般土方 | m2 | 三类土 |  | 8.04 | 100.00 |  |  |  |  |  | 100.00\n"))
        << dump;
    EXPECT_TRUE(ReportTestKit::Contains(dump, "\"0.00\"")) << dump;
}

// The event objects by report type: the rebar summaries of types 1 and 2 are two objects of one
// class; the installation consumptions of types 13 and 15 one object. An object made before keeps the
// report it was given when it was made: event 5 is not raised to it again.
TEST(ReportEventProxy, EventClassesAndAKeptObjectsReport)
{
    ReportTestKit::OwnUserData user("report-proxy-classes");
    ReportTestKit::Rights rights({ReportRights::kPriceRight});
    ProxyRun run;
    IReportEvent* spec = run.Initialise(7, 2);
    IReportEvent* summary = run.Initialise(7, 1);
    EXPECT_NE(dynamic_cast<CRESteelSummary*>(spec), nullptr);
    EXPECT_NE(dynamic_cast<CRESteelSummary*>(summary), nullptr);
    EXPECT_NE(dynamic_cast<CREAZConsumption*>(run.Initialise(13, 0)), nullptr);

    GetDataTransfer()->CopyFrom(ReportTestKit::TwoProjectBill(kTableSummary));
    report::Report first = report::Report::Create(), second = report::Report::Create();
    ASSERT_TRUE(first.LoadFromFile(ShippedTemplate(ReportTestKit::TwoProjectBill(kTableSummary))));
    ASSERT_TRUE(second.LoadFromFile(ShippedTemplate(ReportTestKit::TwoProjectBill(kTableSummary))));
    auto proxy = std::make_shared<CReportEventProxy>();
    proxy->SetReport(first);
    proxy->Invoke(report::kEventInitialize, report::EventArgs{});
    EXPECT_GT(first.DetailGrid().Columns().Count(), 0);
    first.DetailGrid().Columns().RemoveAll();
    proxy->SetReport(second);
    proxy->Invoke(report::kEventInitialize, report::EventArgs{});
    EXPECT_GT(first.DetailGrid().Columns().Count(), 0);
    EXPECT_EQ(second.DetailGrid().Columns().Count(), 0);
}
