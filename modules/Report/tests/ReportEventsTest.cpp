#include <gtest/gtest.h>
#include <set>

#include "Golden.h"
#include "Report/PicPrepare.h"
#include "Report/REBefore.h"
#include "Report/RECommonQDDE.h"
#include "Report/ReportEvent.h"
#include "ReportKit/Generated.h"
#include "ReportTestKit.h"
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

// The bill report of a result through the real engine, as the report page runs it.
std::string RunBill(const CReportDataSerialization& result)
{
    GetDataTransfer()->CopyFrom(result);
    report::Report r = report::Report::Create();
    const CString templ = ReportTemplateOf(result.analyseType, result.reportType);
    EXPECT_TRUE(r.LoadFromFile(CString(KVX_REPORT_TEMPLATES) + L"/" + templ)) << os::text::ToUtf8(r.LastError());
    auto proxy = std::make_shared<CReportEventProxy>();
    proxy->SetReport(r);
    CGridppReportEventImpl::Connect(proxy, r);
    EXPECT_TRUE(r.Start()) << os::text::ToUtf8(r.LastError());
    proxy->Disconnect();
    return r.Result() ? report::Dump(*r.Result()) : std::string();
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
