// The run side against PlatformServer's demo series, signed in as the client does, with the filters
// the project panel builds for the checked demo models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "Analyzer/Analyzer.h"
#include "Arbor/DAInput.h"
#include "ArborTestKit/SelectionFilters.h"
#include "LoopbackPorts.h"
#include "Reservoir/ILensData.h"
#include "Reservoir/ILocalStoreData.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/IProjTreeData.h"
#include "SignInFixture.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace TavrelKVX_DA;

namespace {

// The panel with these models and cost unit projects fully checked.
class CheckedModels : public ISelectionSource {
public:
    std::map<CString, std::vector<int>> models;  // by kind text ("土建预算", ...)
    std::vector<ZJUnitProjSel> costUnits;
    void GetCheckedCostModels(std::vector<ZJUnitProjSel>& list) override { list = costUnits; }
    void GetModelIdsByKind(const CString& kindText, std::vector<int>& full, std::vector<int>& partial) override
    {
        full = models[kindText];
        partial.clear();
    }
};

// The panel's analysis and area inputs for one kind, as the tree answers them.
class PanelInput : public IDAInput, public IProjAreaInput {
public:
    PanelInput(int kind, ISelectionSource& source) : m_kind(kind), m_source(source) {}
    void GetSelectedItems(std::vector<StDimFilter>& filters) override
    {
        selectionfilters::GetSelectedItems(m_kind, m_source, filters);
    }
    void GetSelectedAreas(std::vector<StDimFilter>& filters) override
    {
        selectionfilters::GetSelectedAreas(m_kind, m_source, filters);
    }

private:
    int m_kind;
    ISelectionSource& m_source;
};

const AnalyseAttr* LineOf(const std::vector<AnalyseAttr>& lines, const std::wstring& serial)
{
    auto at = std::find_if(lines.begin(), lines.end(), [&](const AnalyseAttr& l) { return l.serial == serial; });
    return at == lines.end() ? nullptr : &*at;
}

const AnalyseValue* ValueOf(const std::vector<AnalyseValue>& values, const std::wstring& mark)
{
    auto at = std::find_if(values.begin(), values.end(), [&](const AnalyseValue& v) { return v.Mark == mark; });
    return at == values.end() ? nullptr : &*at;
}

std::vector<CString> EntryKeys()
{
    std::vector<ProjectEntry> entries;
    GetReportData()->GetProjects(entries);
    std::vector<CString> keys;
    for (const ProjectEntry& e : entries) keys.push_back(e.key);
    return keys;
}

class AnalysisRunTest : public SignInFixture {
protected:
    int Run(int kind, const std::vector<CString>& keys = {L"CB"})
    {
        PanelInput input(kind, m_panel);
        return GetAnalyzer()->RunAnalysis({&input}, {&input}, kind, keys);
    }
    // Signed in with civil series 1 checked and no analysis information.
    void StartWithCivilSeries1(const wchar_t* user = L"admin", const wchar_t* password = L"admin123")
    {
        ASSERT_EQ(SignIn(user, password, L"1001"), kLoginSuccess);
        m_panel.models[L"土建预算"] = {1};
        GetAnalyzer()->SetAnalysisInfo({});
    }
    // Signed in as admin with the demo installation model (series 2) checked.
    void StartWithInstallModel2()
    {
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        m_panel.models[L"安装预算"] = {2};
        GetAnalyzer()->SetAnalysisInfo({});
    }
    // The demo cost project's hand-written unit project of that name.
    static CString CostUnitId(const char* name)
    {
        return CString(
            std::to_wstring(std::stoll(One(std::string("SELECT unit_id FROM zj_unit WHERE name = '") + name + "'"))));
    }

    CheckedModels m_panel;
};

}  // namespace

// Civil series 1, bill and norm: the analysis type, a heading line before its chapter's items, the
// entries "<model>$SLMD" and "<model>$<key>", the item's values (plan at the unit price, plan plus
// the attribute's difference), the line totals and the chart's values and breakdown.
TEST_F(AnalysisRunTest, CivilKindsGiveTypeLinesEntriesAndChartLists)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCivilSeries1());
    struct Case {
        int kind, type;
        const wchar_t* serial;
        double plan, cb, unitPrice;
    };
    const Case cases[] = {{15, 4, L"010101001", 500, 503, 4.5}, {16, 5, L"A1-1", 500, 503, 3.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(Run(c.kind), kAnalysisOk);
        IReportData* report = GetReportData();
        EXPECT_EQ(report->GetAnalyseType(), c.type);
        EXPECT_EQ(EntryKeys(), (std::vector<CString>{L"1$SLMD", L"1$CB"}));

        std::vector<AnalyseAttr> lines;
        LineValueMap values;
        report->GetLines(lines, values);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().LineType, kChapterLine);
        EXPECT_EQ(lines.front().name, L"土石方工程");
        const AnalyseAttr* line = LineOf(lines, c.serial);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->LineType, kItemLine);
        const AnalyseValue* slmd = ValueOf(values[line->index], L"1$SLMD");
        const AnalyseValue* cb = ValueOf(values[line->index], L"1$CB");
        ASSERT_TRUE(slmd && cb);
        EXPECT_DOUBLE_EQ(slmd->Quantities, c.plan);
        EXPECT_DOUBLE_EQ(slmd->UnitPrice, c.unitPrice);
        EXPECT_DOUBLE_EQ(slmd->SumPrice, c.plan * c.unitPrice);
        EXPECT_DOUBLE_EQ(cb->Quantities, c.cb);
        EXPECT_FALSE(cb->absent);
        EXPECT_DOUBLE_EQ(line->TotalAmount, c.plan + c.cb);
        EXPECT_DOUBLE_EQ(line->TotalPrice, slmd->SumPrice + cb->SumPrice);
        EXPECT_DOUBLE_EQ(line->weight, line->TotalPrice / line->TotalAmount);

        std::vector<ChartValue> chart;
        GetChartData()->GetProjectValues(chart);
        ASSERT_EQ(chart.size(), 2u);
        EXPECT_EQ(chart[0].mark, L"1$SLMD");
        EXPECT_EQ(chart[0].projID, L"1");
        EXPECT_GT(chart[0].value, 0);
        ChapterMap chapters;
        GetChartData()->GetChapterInfo(chapters);
        EXPECT_EQ(chapters.count(L"土石方工程"), 1u);
        // The model's area, once per entry.
        std::vector<AreaItem> areas;
        GetChartData()->GetAreaInfo(areas);
        ASSERT_EQ(areas.size(), 2u);
        EXPECT_EQ(areas[1].mark, L"1$CB");
        EXPECT_DOUBLE_EQ(
            areas[0].area,
            std::stod(One("SELECT p.area FROM project_serial s JOIN project p ON p.id = s.latest_id WHERE s.id = 1")));
    }
}

// Analysis information admits only the models that have a record of the kind's data type.
TEST_F(AnalysisRunTest, AnalysisInfoRestrictsTheModels)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCivilSeries1());
    StSLProjAnalysisInfo other;
    other.strProjxyId = L"1";
    other.nDataType = 5;  // norm items: not the bill kind's
    GetAnalyzer()->SetAnalysisInfo({other});
    EXPECT_EQ(Run(15), kAnalysisNoCivilModel);
    StSLProjAnalysisInfo bill = other;
    bill.nDataType = 4;
    GetAnalyzer()->SetAnalysisInfo({other, bill});
    EXPECT_EQ(Run(15), kAnalysisOk);
    GetAnalyzer()->SetAnalysisInfo({});
}

// No checked model of the kind's discipline gives its code; a server that does not answer gives 3;
// either way the previous result stays.
TEST_F(AnalysisRunTest, FailedRunsKeepThePreviousResult)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCivilSeries1());
    ASSERT_EQ(Run(15), kAnalysisOk);
    const std::vector<CString> before = EntryKeys();

    CheckedModels nothing;
    const std::pair<int, int> noModel[] = {{3, kAnalysisNoCostProject},   {5, kAnalysisNoCostProject},
                                           {6, kAnalysisNoRebarModel},    {9, kAnalysisNoRebarModel},
                                           {10, kAnalysisNoInstallModel}, {14, kAnalysisNoInstallModel},
                                           {15, kAnalysisNoCivilModel},   {18, kAnalysisNoCivilModel}};
    for (const auto& [kind, code] : noModel) {
        PanelInput input(kind, nothing);
        EXPECT_EQ(GetAnalyzer()->RunAnalysis({&input}, {}, kind, {}), code) << kind;
    }
    // Models of another discipline do not count.
    nothing.models[L"钢筋预算"] = {3};
    PanelInput rebarOnly(15, nothing);
    EXPECT_EQ(GetAnalyzer()->RunAnalysis({&rebarOnly}, {}, 15, {}), kAnalysisNoCivilModel);

    PointAt(ClosedLoopbackPort());
    EXPECT_EQ(Run(15), kAnalysisNoConnection);
    EXPECT_EQ(GetReportData()->GetAnalyseType(), 4);
    EXPECT_EQ(EntryKeys(), before);
}

// A caller without 与价相关 gets the quantities and every price as 0, civil and cost alike.
TEST_F(AnalysisRunTest, EstimatorGetsZeroPrices)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCivilSeries1(L"estimator", L"estimator123"));
    m_panel.costUnits = {{CostUnitId("1号楼土建工程"), 3, {}}};
    m_panel.models[L"安装预算"] = {2};
    m_panel.models[L"钢筋预算"] = {3};
    for (int kind : {15, 16, 3, 4, 5, 10, 11, 6, 7}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(Run(kind), kAnalysisOk);
        std::vector<AnalyseAttr> lines;
        LineValueMap values;
        GetReportData()->GetLines(lines, values);
        double amount = 0;
        for (const auto& [index, list] : values)
            for (const AnalyseValue& v : list) {
                EXPECT_EQ(v.UnitPrice, 0) << v.Mark;
                EXPECT_EQ(v.SumPrice, 0) << v.Mark;
                amount += v.Quantities;
            }
        EXPECT_GT(amount, 0);
        std::vector<ChartValue> chart;
        GetChartData()->GetProjectValues(chart);
        for (const ChartValue& v : chart) EXPECT_EQ(v.value, 0) << v.mark;
    }
}

namespace {
// The condition dialog's input: the time window it adds.
class TimeWindow : public IDAInput {
public:
    TimeWindow(const wchar_t* start, const wchar_t* end) : m_start(start), m_end(end) {}
    void GetSelectedItems(std::vector<StDimFilter>& filters) override
    {
        filters = {{L"TimePt", L"<>", {m_start, m_end}}};
    }

private:
    CString m_start, m_end;
};
}  // namespace

// A "TimePt" window keeps the rows of its months; plan and fact become entries of their own and the
// window is the result's time range.
TEST_F(AnalysisRunTest, TimeWindowNarrowsTheCivilRows)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCivilSeries1());
    PanelInput panel(15, m_panel);
    TimeWindow january(L"2024-01-01", L"2024-01-31");
    ASSERT_EQ(GetAnalyzer()->RunAnalysis({&panel, &january}, {}, 15, {L"CB"}), kAnalysisOk);
    EXPECT_EQ(EntryKeys(), (std::vector<CString>{L"1$SLMD_Plan", L"1$SLMD_Fact", L"1$CB"}));
    CString start, end;
    GetReportData()->GetTimeRange(start, end);
    EXPECT_EQ(start, L"2024-01-01");
    EXPECT_EQ(end, L"2024-01-31");

    std::vector<AnalyseAttr> lines;
    LineValueMap values;
    GetReportData()->GetLines(lines, values);
    EXPECT_EQ(LineOf(lines, L"010501001"), nullptr);  // February only
    const AnalyseAttr* line = LineOf(lines, L"010101001");
    ASSERT_NE(line, nullptr);
    const AnalyseValue* plan = ValueOf(values[line->index], L"1$SLMD_Plan");
    const AnalyseValue* fact = ValueOf(values[line->index], L"1$SLMD_Fact");
    ASSERT_TRUE(plan && fact);
    EXPECT_DOUBLE_EQ(plan->Quantities, 500);
    EXPECT_DOUBLE_EQ(fact->Quantities, 505);

    // A window of two months takes the February items too.
    TimeWindow twoMonths(L"2024-01-15", L"2024-02-03");
    ASSERT_EQ(GetAnalyzer()->RunAnalysis({&panel, &twoMonths}, {}, 15, {L"CB"}), kAnalysisOk);
    GetReportData()->GetLines(lines, values);
    EXPECT_NE(LineOf(lines, L"010501001"), nullptr);
    EXPECT_EQ(LineOf(lines, L"010502001"), nullptr);  // March on
}

// Civil quantity kinds: a line per (name, size, unit) without heading lines or prices; the
// entries' totals are quantities.
TEST_F(AnalysisRunTest, CivilQuantityKindsGiveLinesByNameSizeAndUnit)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCivilSeries1());
    for (int kind : {17, 18}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(Run(kind), kAnalysisOk);
        EXPECT_EQ(GetReportData()->GetAnalyseType(), 6);
        EXPECT_EQ(EntryKeys(), (std::vector<CString>{L"1$SLMD", L"1$CB"}));
        std::vector<AnalyseAttr> lines;
        LineValueMap values;
        GetReportData()->GetLines(lines, values);
        auto concrete =
            std::find_if(lines.begin(), lines.end(), [](const AnalyseAttr& l) { return l.name == L"C30商品混凝土"; });
        ASSERT_NE(concrete, lines.end());
        for (const AnalyseAttr& l : lines) EXPECT_EQ(l.LineType, kItemLine) << l.name;
        EXPECT_EQ(concrete->unit, L"m3");
        const AnalyseValue* slmd = ValueOf(values[concrete->index], L"1$SLMD");
        const AnalyseValue* cb = ValueOf(values[concrete->index], L"1$CB");
        ASSERT_TRUE(slmd && cb);
        EXPECT_NEAR(slmd->Quantities, 238.5, 1e-9);
        EXPECT_NEAR(cb->Quantities, 239.7, 1e-9);
        EXPECT_EQ(slmd->SumPrice, 0);
        std::vector<ChartValue> chart;
        GetChartData()->GetProjectValues(chart);
        ASSERT_EQ(chart.size(), 2u);
        EXPECT_GT(chart[0].value, 238.5);
    }
}

// The cost kinds over the demo's two hand-written unit projects (civil and installation): the
// analysis type, an entry per unit project, a heading line per chapter before its items (bill and
// norm), a line's values, funds from the six fees, and the chart's values and breakdown.
TEST_F(AnalysisRunTest, CostKindsGiveTypeLinesEntriesFundsAndChartLists)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    GetAnalyzer()->SetAnalysisInfo({});
    const CString civil = CostUnitId("1号楼土建工程"), install = CostUnitId("1号楼安装工程");
    m_panel.costUnits = {{civil, 3, {}}, {install, 2, {{L"安装", 3}}}};
    struct Case {
        int kind, type;
        const wchar_t* suffix;   // of the entries' keys
        const wchar_t* serial;   // a line of the civil unit project
        const wchar_t* chapter;  // its heading line, none for resources
        double quantity, sumPrice;
        const wchar_t* breakdown;  // its chart item
        double breakdownValue;     // the civil unit project's value there
        double civilTotal, installTotal;
    };
    const Case cases[] = {
        {3, 1, L"", L"010505001", L"0105", 96.8, 96.8 * 590, L"Joint+全国清单计价规范2013++Lib++0105",
         42.3 * 610 + 96.8 * 590, 1200 * 4.5 + 85.6 * 520 + 42.3 * 610 + 96.8 * 590, 320 * 38 + 850 * 15.6},
        // The norm's two rows of the same code (two floors) are one line.
        {4, 2, L"", L"5-11", L"5", 6.23, 6.23 * 5200, L"Joint+全国消耗量定额2015++Lib++5", 6.23 * 5200,
         12 * 280 + 8.56 * 4100 + 6.23 * 5200, 32 * 160},
        {5, 3, L"$ZJXHL", L"C0201", nullptr, 18.5, 18.5 * 4200, L"材料", 145 * 480 + 18.5 * 4200,
         320 * 120 + 145 * 480 + 18.5 * 4200 + 36 * 950, 120 * 120 + 330 * 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(Run(c.kind, {}), kAnalysisOk);
        IReportData* report = GetReportData();
        EXPECT_EQ(report->GetAnalyseType(), c.type);
        const CString civilKey = civil + c.suffix, installKey = install + c.suffix;
        EXPECT_EQ(EntryKeys(), (std::vector<CString>{civilKey, installKey}));
        // Each unit project's area, marked with its entry (the cost tree's "UnitProjID" area filter).
        std::vector<AreaItem> areas;
        GetChartData()->GetAreaInfo(areas);
        ASSERT_EQ(areas.size(), 2u);
        for (size_t i = 0; i < areas.size(); ++i) {
            const CString unit = i == 0 ? civil : install;
            EXPECT_EQ(areas[i].mark, (i == 0 ? civilKey : installKey).GetString());
            EXPECT_DOUBLE_EQ(areas[i].area,
                             std::stod(One("SELECT area FROM unit_project WHERE id = " + os::text::ToUtf8(unit))));
        }

        std::vector<AnalyseAttr> lines;
        LineValueMap values;
        report->GetLines(lines, values);
        auto line =
            std::find_if(lines.begin(), lines.end(), [&](const AnalyseAttr& l) { return l.serial == c.serial; });
        ASSERT_NE(line, lines.end());
        EXPECT_EQ(line->LineType, kItemLine);
        if (c.chapter) {
            auto heading = std::find_if(lines.begin(), line, [&](const AnalyseAttr& l) {
                return l.LineType == kChapterLine && l.serial == c.chapter;
            });
            ASSERT_NE(heading, line);
            EXPECT_TRUE(std::all_of(heading + 1, line, [](const AnalyseAttr& l) { return l.LineType == kItemLine; }));
        } else {
            for (const AnalyseAttr& l : lines) EXPECT_EQ(l.LineType, kItemLine) << l.name;
        }
        const AnalyseValue* value = ValueOf(values[line->index], civilKey.GetString());
        ASSERT_NE(value, nullptr);
        EXPECT_NEAR(value->Quantities, c.quantity, 1e-9);
        EXPECT_NEAR(value->SumPrice, c.sumPrice, 1e-6);
        EXPECT_EQ(ValueOf(values[line->index], installKey.GetString()), nullptr);
        EXPECT_NEAR(line->TotalPrice, c.sumPrice, 1e-6);
        EXPECT_NEAR(line->weight, c.sumPrice / c.quantity, 1e-9);

        std::vector<ChartValue> chart;
        GetChartData()->GetProjectValues(chart);
        ASSERT_EQ(chart.size(), 2u);
        EXPECT_EQ(chart[0].projID, civil.GetString());
        EXPECT_NEAR(chart[0].value, c.civilTotal, 1e-6);
        EXPECT_NEAR(chart[1].value, c.installTotal, 1e-6);
        ChapterMap chapters;
        GetChartData()->GetChapterInfo(chapters);
        ASSERT_EQ(chapters.count(c.breakdown), 1u);
        EXPECT_EQ(chapters[c.breakdown].at(0).mark, civilKey.GetString());
        EXPECT_NEAR(chapters[c.breakdown].at(0).value, c.breakdownValue, 1e-6);

        // Funds from the six fees for bill and norm only: a quarter of the price is labour.
        LineFundMap lineFunds;
        report->GetLineFunds(lineFunds);
        std::vector<FundItem> funds;
        GetChartData()->GetFundInfo(funds);
        if (c.type == 3) {
            EXPECT_TRUE(lineFunds.empty());
            EXPECT_TRUE(funds.empty());
            continue;
        }
        ASSERT_EQ(lineFunds.count(line->index), 1u);
        EXPECT_NEAR(lineFunds[line->index].RgfPrice, c.sumPrice * 0.25, 1e-6);
        EXPECT_NEAR(lineFunds[line->index].UnitPrice, c.sumPrice / c.quantity, 1e-9);
        ASSERT_EQ(funds.size(), 2u);
        EXPECT_EQ(funds[1].projKey, install.GetString());
        EXPECT_NEAR(funds[1].SumPrice, c.installTotal, 1e-6);
        const FundItem& f = funds[0];
        EXPECT_NEAR(f.RgfPrice + f.ClfPrice + f.JxfPrice + f.GlfPrice + f.LrfPrice + f.SjfPrice, c.civilTotal, 1e-6);
        std::vector<UnitProjFund> unitFunds;
        report->GetUnitProjFunds(unitFunds);
        ASSERT_EQ(unitFunds.size(), 2u);
        EXPECT_NEAR(unitFunds[0].ClfPrice, c.civilTotal * 0.45, 1e-6);
    }

    // A time window keeps the items of its months and is the result's time range.
    PanelInput panel(3, m_panel);
    TimeWindow spring(L"2024-03-01", L"2024-04-30");
    ASSERT_EQ(GetAnalyzer()->RunAnalysis({&panel, &spring}, {}, 3, {}), kAnalysisOk);
    std::vector<AnalyseAttr> lines;
    LineValueMap values;
    GetReportData()->GetLines(lines, values);
    EXPECT_NE(LineOf(lines, L"010401003"), nullptr);
    EXPECT_EQ(LineOf(lines, L"010502001"), nullptr);  // May
    CString start, end;
    GetReportData()->GetTimeRange(start, end);
    EXPECT_EQ(start, L"2024-03-01");

    // Analysis information of the bill type for the civil unit project only.
    StSLProjAnalysisInfo bill;
    bill.strProjxyId = civil;
    bill.nDataType = 1;
    GetAnalyzer()->SetAnalysisInfo({bill});
    EXPECT_EQ(Run(4, {}), kAnalysisNoCostProject);
    ASSERT_EQ(Run(3, {}), kAnalysisOk);
    EXPECT_EQ(EntryKeys(), (std::vector<CString>{civil}));
    GetAnalyzer()->SetAnalysisInfo({});

    // The server gone: code 3, the last result stays.
    PointAt(ClosedLoopbackPort());
    EXPECT_EQ(Run(5, {}), kAnalysisNoConnection);
    EXPECT_EQ(GetReportData()->GetAnalyseType(), 1);
}

// Installation bill and norm items of the demo model (series 2), in the civil form: a heading line
// per chapter, the entries "<model>$SLMD" and "<model>$<key>", the item's plan at its unit price.
// The installation model (series 2) and the rebar model (series 3), bill and norm: the items of the
// discipline's own service in the civil form, under the entries "<model>$SLMD" and "<model>$CB".
TEST_F(AnalysisRunTest, ItemServiceBillKindsGiveTypeLinesAndEntries)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    GetAnalyzer()->SetAnalysisInfo({});
    m_panel.models[L"安装预算"] = {2};
    m_panel.models[L"钢筋预算"] = {3};
    struct Case {
        int kind, type;
        const wchar_t* serial;
        const wchar_t* chapter;
        double unitPrice;
        const char* plan;  // the model's plan of the item in the seed
    };
    const Case cases[] = {
        {10, 11, L"AZQD-01", L"给排水、采暖、燃气工程", 45.5,
         "SELECT SUM(r.plan) FROM az_row r JOIN az_item i ON i.dim_key = r.item_key WHERE r.ppid = 2 AND r.row_set = "
         "'QD' "
         "AND i.dim_key = 'AZQD-01'"},
        {11, 12, L"AZDE-01", L"给排水", 312,
         "SELECT SUM(r.plan) FROM az_row r JOIN az_item i ON i.dim_key = r.item_key WHERE r.ppid = 2 AND r.row_set = "
         "'DE' "
         "AND i.dim_key = 'AZDE-01'"},
        {6, 9, L"GJQD01", L"混凝土及钢筋混凝土工程", 4800,
         "SELECT SUM(r.plan) FROM gj_qdde_row r WHERE r.ppid = 3 AND r.dim_key = 'GJQD01'"},
        {7, 10, L"GJDE01", L"钢筋工程", 4200,
         "SELECT SUM(r.plan) FROM gj_qdde_row r WHERE r.ppid = 3 AND r.dim_key = 'GJDE01'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(Run(c.kind), kAnalysisOk);
        EXPECT_EQ(GetReportData()->GetAnalyseType(), c.type);
        const CString model = c.kind >= 10 ? L"2" : L"3";
        EXPECT_EQ(EntryKeys(), (std::vector<CString>{model + L"$SLMD", model + L"$CB"}));
        std::vector<AnalyseAttr> lines;
        LineValueMap values;
        GetReportData()->GetLines(lines, values);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().LineType, kChapterLine);
        auto line =
            std::find_if(lines.begin(), lines.end(), [&](const AnalyseAttr& l) { return l.serial == c.serial; });
        ASSERT_NE(line, lines.end());
        auto heading = std::find_if(std::make_reverse_iterator(line), lines.rend(),
                                    [](const AnalyseAttr& l) { return l.LineType == kChapterLine; });
        ASSERT_NE(heading, lines.rend());
        EXPECT_EQ(heading->name, c.chapter);
        const AnalyseValue* slmd = ValueOf(values[line->index], model + L"$SLMD");
        ASSERT_NE(slmd, nullptr);
        EXPECT_NEAR(slmd->Quantities, std::stod(One(c.plan)), 1e-9);
        EXPECT_DOUBLE_EQ(slmd->UnitPrice, c.unitPrice);
        EXPECT_NE(ValueOf(values[line->index], model + L"$CB"), nullptr);
    }
}

namespace {
// Filters given as they are, for a partly checked model.
class GivenFilters : public IDAInput {
public:
    explicit GivenFilters(std::vector<StDimFilter> filters) : m_filters(std::move(filters)) {}
    void GetSelectedItems(std::vector<StDimFilter>& filters) override { filters = m_filters; }

private:
    std::vector<StDimFilter> m_filters;
};
}  // namespace

// The rebar weights and joints of the demo rebar model, floor by floor: every record carries the
// floor of the structure key it came from, the records' sums are the model's rows, the word rows
// of the comparison sum the sizes, and a checked structure key keeps its floor alone.
TEST_F(AnalysisRunTest, RebarWeightAndJointKindsRunFloorByFloor)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    GetAnalyzer()->SetAnalysisInfo({});
    m_panel.models[L"钢筋预算"] = {3};
    const std::string byPlace =
        " FROM %s r JOIN gj_struct s ON s.ppid = r.ppid AND s.comptree_key = r.comptree_key WHERE r.ppid = 3";
    auto sql = [&](const char* what, const char* table, const std::string& more = "") {
        char text[512];
        std::snprintf(text, sizeof text, byPlace.c_str(), table);
        return One(std::string("SELECT ") + what + text + more);
    };

    // Weights.
    ASSERT_EQ(Run(8), kAnalysisOk);
    EXPECT_EQ(GetReportData()->GetAnalyseType(), 7);
    EXPECT_EQ(EntryKeys(), (std::vector<CString>{L"3$SLMD"}));
    std::vector<SteelSummary> summary, sums;
    std::vector<SteelContrast> contrast;
    GetReportData()->GetSteelSummary(summary);
    GetReportData()->GetSteelSummarySum(sums);
    GetReportData()->GetSteelContrast(contrast);
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(std::to_string(summary.size()),
              sql("COUNT(*) FROM (SELECT DISTINCT s.floor, s.comp_type, r.grade, r.diameter", "gj_coll_row", ") kept"));
    EXPECT_EQ(summary.front().Floor, L"∮基础");
    EXPECT_EQ(summary.front().VSort, 0);
    double weight = 0, hooping = 0, total = 0, hoops = 0;
    for (const SteelSummary& r : summary) {
        weight += r.Weight;
        hooping += r.Hooping;
        EXPECT_NE(r.Type.find(L'#'), std::wstring::npos) << r.Type;
        EXPECT_GE(r.HSort, 2);
    }
    for (const SteelContrast& r : contrast) {
        if (r.Type == L"总重") total += r.Weight;
        if (r.Type == L"其中箍筋") hoops += r.Weight;
    }
    EXPECT_NEAR(weight, std::stod(sql("SUM(r.plan)", "gj_coll_row")), 1e-6);
    EXPECT_NEAR(hooping, std::stod(sql("SUM(r.hooping_plan)", "gj_coll_row")), 1e-6);
    EXPECT_NEAR(total, weight, 1e-6);
    EXPECT_NEAR(hoops, hooping, 1e-6);
    EXPECT_EQ(sums.size(), summary.size());  // one model: the same cells
    const SteelSummary* ground = nullptr;
    for (const SteelSummary& r : summary)
        if (r.Floor == L"1" && r.Type == L"1#8") ground = &r;
    ASSERT_NE(ground, nullptr);
    EXPECT_NEAR(ground->Weight,
                std::stod(sql("SUM(r.plan)", "gj_coll_row",
                              " AND s.floor = '1' AND r.grade = 1 AND r.diameter = 8 AND s.comp_type = '" +
                                  std::string(os::text::ToUtf8(ground->Component)) + "'")),
                1e-6);
    std::vector<ChartValue> values;
    GetChartData()->GetProjectValues(values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0].value, weight, 1e-6);

    // Joints.
    ASSERT_EQ(Run(9), kAnalysisOk);
    EXPECT_EQ(GetReportData()->GetAnalyseType(), 8);
    std::vector<SteelJointSummary> joints;
    std::vector<SteelJointContrast> jointRows;
    GetReportData()->GetSteelJointSummary(joints);
    GetReportData()->GetSteelJointContrast(jointRows);
    int count = 0, subtotal = 0;
    for (const SteelJointSummary& r : joints) count += r.JointCnt;
    for (const SteelJointContrast& r : jointRows)
        if (r.Type == L"小计") subtotal += r.JointCnt;
    EXPECT_EQ(count, std::stoi(sql("CAST(SUM(r.plan) AS INTEGER)", "gj_lap_row")));
    EXPECT_EQ(subtotal, count);
    EXPECT_EQ(std::to_string(joints.size()),
              sql("COUNT(*) FROM (SELECT DISTINCT s.floor, r.lap_type, r.grade, r.diameter", "gj_lap_row", ") kept"));

    // Part of the model: each selection's floors, and the weight of its rows.
    const std::string key =
        One("SELECT comptree_key FROM gj_struct WHERE ppid = 3 AND floor = '2' ORDER BY sort LIMIT 1");
    const std::string key2 =
        One("SELECT comptree_key FROM gj_struct WHERE ppid = 3 AND floor = '1' ORDER BY sort LIMIT 1");
    const CString keyValue = CString(L"3&" + os::text::FromUtf8(key)),
                  key2Value = CString(L"3&" + os::text::FromUtf8(key2));
    const struct {
        const char* what;
        std::vector<StDimFilter> filters;
        std::set<std::wstring> floors;  // empty: every floor of the model
        std::string rows;               // the condition on gj_coll_row of the model
    } parts[] = {
        {"one structure key", {{L"gj_projtreedim", L"==", {keyValue}}}, {L"2"}, "comptree_key = '" + key + "'"},
        {"keys of two floors",
         {{L"gj_projtreedim", L"==", {keyValue, key2Value}}},
         {L"1", L"2"},
         "comptree_key IN ('" + key + "', '" + key2 + "')"},
        {"a region", {{L"gj_partition", L"==", {L"3&Q1"}}}, {}, "region_key = 'Q1'"},
        {"a region and a key",
         {{L"gj_partition", L"==", {L"3&Q1"}}, {L"gj_projtreedim", L"==", {keyValue}}},
         {L"2"},
         "region_key = 'Q1' AND comptree_key = '" + key + "'"},
    };
    const size_t floorCount = std::stoul(One("SELECT COUNT(DISTINCT floor) FROM gj_struct WHERE ppid = 3"));
    for (const auto& part : parts) {
        SCOPED_TRACE(part.what);
        GivenFilters given(part.filters);
        ASSERT_EQ(GetAnalyzer()->RunAnalysis({&given}, {}, 8, {}), kAnalysisOk);
        summary.clear();
        GetReportData()->GetSteelSummary(summary);
        std::set<std::wstring> floors;
        weight = 0;
        for (const SteelSummary& r : summary) {
            floors.insert(r.Floor);
            weight += r.Weight;
        }
        if (part.floors.empty()) EXPECT_EQ(floors.size(), floorCount);
        else EXPECT_EQ(floors, part.floors);
        EXPECT_NEAR(weight, std::stod(One("SELECT SUM(plan) FROM gj_coll_row WHERE ppid = 3 AND " + part.rows)), 1e-6);
    }
}

// The unit projects' funds carry the name the cost tree shows for them; an entry whose series has a
// newer version in the project cache, not yet processed, is marked as being processed, in the
// entries and in the chart values alike.
TEST_F(AnalysisRunTest, FundsAreNamedAndEntriesOfSeriesBeingProcessedAreMarked)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ASSERT_EQ(Oper()->LoadInitialData(), 1);
    GetAnalyzer()->SetAnalysisInfo({});
    // A unit project of the cost tree, as the panel shows it.
    CString costUnit;
    std::function<void(const TavrelQX_Tree::NodeTree&)> find = [&](const TavrelQX_Tree::NodeTree& t) {
        auto* node = dynamic_cast<TavrelQX_Tree::NodeInfo*>(t->GetNode());
        if (costUnit.IsEmpty() && node && node->nType == 18) costUnit = node->strId;
        for (auto it = t->CreateIterator(); it->HasNext();) find(it->Next());
    };
    const TavrelQX_Tree::NodeTree tree = GetProjTreeDataObj()->GetOrgTree(1, 9);
    ASSERT_TRUE(tree);
    find(tree);
    ZjModelRefRecord unit;
    ASSERT_TRUE(GetProjMngObj()->FindZjUnitRecord(costUnit, unit));
    ASSERT_FALSE(unit.strProjName.IsEmpty());
    m_panel.costUnits = {{costUnit, 3, {}}};
    ASSERT_EQ(Run(3), kAnalysisOk);
    std::vector<UnitProjFund> funds;
    GetReportData()->GetUnitProjFunds(funds);
    ASSERT_EQ(funds.size(), 1u);
    EXPECT_EQ(funds[0].UnitProjName, unit.strProjName);
    std::vector<FundItem> fundInfo;
    GetChartData()->GetFundInfo(fundInfo);
    ASSERT_EQ(fundInfo.size(), 1u);
    EXPECT_EQ(fundInfo[0].projName, unit.strProjName.GetString());
    std::vector<ProjectEntry> entries;
    GetReportData()->GetProjects(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].processing);
    // A cost entry follows its cost project's series.
    const ProjectRecord* cost = GetProjMngObj()->FindProjBySerial(unit.nProxyId);
    ASSERT_NE(cost, nullptr);
    const ProjectRecord costBefore = *cost;
    auto* costUpload = new ProjectRecord(costBefore);
    costUpload->ProjId = 988201;
    costUpload->ProcessStatus = L"";
    costUpload->Status = 1;
    ASSERT_EQ(GetLocalStoreDataObj()->UpdateProject(costUpload), 1);
    ASSERT_EQ(Run(3), kAnalysisOk);
    entries.clear();
    GetReportData()->GetProjects(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].processing);

    m_panel.costUnits.clear();
    m_panel.models[L"土建预算"] = {1};
    auto flags = [] {
        std::vector<ProjectEntry> entries;
        GetReportData()->GetProjects(entries);
        std::vector<ChartValue> values;
        GetChartData()->GetProjectValues(values);
        std::vector<std::pair<bool, bool>> out;
        for (size_t i = 0; i < entries.size() && i < values.size(); ++i)
            out.push_back({entries[i].processing, values[i].updating});
        return out;
    };
    ASSERT_EQ(Run(15), kAnalysisOk);
    EXPECT_EQ(flags(), (std::vector<std::pair<bool, bool>>(2, {false, false})));

    const ProjectRecord* processed = GetProjMngObj()->FindProcessedUnitProj(1);
    ASSERT_NE(processed, nullptr);
    auto* upload = new ProjectRecord(*processed);
    upload->ProjId = 988101;
    upload->ProcessStatus = L"";
    upload->Status = 1;
    ASSERT_EQ(GetLocalStoreDataObj()->UpdateProject(upload), 1);
    ASSERT_EQ(Run(15), kAnalysisOk);
    EXPECT_EQ(flags(), (std::vector<std::pair<bool, bool>>(2, {true, true})));

    // Once processed, the series is analysed as it is again.
    auto* done = new ProjectRecord(*GetProjMngObj()->FindProjBySerial(1));
    done->ProjId = 988102;
    done->ProcessStatus = L"处理成功";
    done->Status = ProjectRecord::kStatusProcessed;
    ASSERT_EQ(GetLocalStoreDataObj()->UpdateProject(done), 1);
    ASSERT_EQ(Run(15), kAnalysisOk);
    EXPECT_EQ(flags(), (std::vector<std::pair<bool, bool>>(2, {false, false})));
}

// Installation consumption, over-height and accessory items of the demo model: the record list of
// the type, one quantity per model under its entry, the entry's total as its chart value.
TEST_F(AnalysisRunTest, InstallationItemKindsGiveRecordsWithAQuantityPerModel)
{
    ASSERT_NO_FATAL_FAILURE(StartWithInstallModel2());
    struct Case {
        int kind, type;
        const wchar_t* name;
        const wchar_t* desc;
        const char* where;  // the demo rows of that item
    };
    const Case cases[] = {
        {12, 13, L"给水管", L"DN25", "row_set = 'CONSUM' AND meta_class = '给水管' AND characterist = 'DN25'"},
        {14, 15, L"吸顶灯", L"操作高度3.6m以上", "row_set = 'SHIGH' AND meta_class = '吸顶灯'"},
        {13, 14, L"管件", L"DN25 90度", "row_set = 'ATTACH' AND com_no = 'DN25' AND characterist = '90度'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(Run(c.kind, {}), kAnalysisOk);
        EXPECT_EQ(GetReportData()->GetAnalyseType(), c.type);
        EXPECT_EQ(EntryKeys(), (std::vector<CString>{L"2$SLMD"}));
        std::vector<RptDataAZConsumption> consumption, high;
        std::vector<RptDataAZAnnex> annex;
        GetReportData()->GetAZConsumption(consumption);
        GetReportData()->GetAZSHigh(high);
        GetReportData()->GetAZAnnex(annex);
        EXPECT_EQ(consumption.empty(), c.kind != 12);
        EXPECT_EQ(high.empty(), c.kind != 14);
        EXPECT_EQ(annex.empty(), c.kind != 13);
        std::vector<ProjQ> projects;
        for (const auto& item : consumption)
            if (item.ItemName == c.name && item.Desc == c.desc) projects = item.projects;
        for (const auto& item : high)
            if (item.ItemName == c.name && item.Desc == c.desc) projects = item.projects;
        for (const auto& item : annex)
            if (item.ItemName == c.name && item.Desc == c.desc) projects = item.projects;
        ASSERT_EQ(projects.size(), 1u);
        EXPECT_EQ(projects[0].Project, L"2$SLMD");
        const double quantity = std::stod(One(std::string("SELECT SUM(") + (c.kind == 13 ? "fact" : "plan") +
                                              ") FROM az_row WHERE ppid = 2 AND " + c.where));
        EXPECT_NEAR(projects[0].Quantities, quantity, 1e-9);
        std::vector<ChartValue> chart;
        GetChartData()->GetProjectValues(chart);
        ASSERT_EQ(chart.size(), 1u);
        EXPECT_GE(chart[0].value, quantity);
    }
}

// The demo results under modules/Analyzer/demo/, one per analysis of a demo project, named after the
// project: each is what a run on the seed gives, and loading it puts that result in place again.
// With KVX_WRITE_DEMO_RESULTS=1 the runs write them anew.
TEST_F(AnalysisRunTest, DemoResultsAreWhatTheSeedGives)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    GetAnalyzer()->SetAnalysisInfo({});
    m_panel.models[L"土建预算"] = {1};
    m_panel.models[L"安装预算"] = {2};
    m_panel.models[L"钢筋预算"] = {3};
    m_panel.costUnits = {{CostUnitId("1号楼土建工程"), 3, {}}};
    const std::string series = "SELECT name FROM project_serial WHERE id = ";
    const std::string cost =
        "SELECT s.name FROM zj_unit z JOIN unit_project u ON u.id = z.unit_id JOIN project p ON p.id = "
        "u.project_id JOIN project_serial s ON s.id = p.serial_id WHERE z.name = '1号楼土建工程'";
    const struct {
        int kind;
        std::string project;  // the statement that names the demo project
        const char* analysis;
    } cases[] = {{15, series + "1", "土建清单"}, {16, series + "1", "土建定额"}, {17, series + "1", "土建工程量"},
                 {10, series + "2", "安装清单"}, {12, series + "2", "安装耗量"}, {6, series + "3", "钢筋清单"},
                 {8, series + "3", "钢筋汇总"},  {9, series + "3", "钢筋接头"},  {3, cost, "造价清单"},
                 {5, cost, "造价资源"}};
    const bool write = std::getenv("KVX_WRITE_DEMO_RESULTS") != nullptr;
    TestKit::TempFolder dir("analyzer-demo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.analysis);
        ASSERT_EQ(Run(c.kind, {L"CB", L"ZB"}), kAnalysisOk);
        const std::string name = One(c.project) + "-" + c.analysis + ".json";
        const CString demo = CString(os::text::FromUtf8(std::string(KVX_ANALYZER_DEMO) + "/" + name));
        const CString made = CString(os::text::FromUtf8(dir.Path() + name));
        ASSERT_TRUE(SaveResultFile(write ? demo : made));
        if (write) continue;
        std::string expected, actual;
        ASSERT_TRUE(os::ReadFile(demo, expected)) << name;
        ASSERT_TRUE(os::ReadFile(made, actual));
        EXPECT_TRUE(actual == expected) << name << " differs from the run";
        SetAnalysisResult({});
        ASSERT_TRUE(LoadResultFile(demo));
        ASSERT_TRUE(SaveResultFile(made));
        ASSERT_TRUE(os::ReadFile(made, actual));
        EXPECT_TRUE(actual == expected) << name << " differs from the run";
    }
}

namespace {

// The conditions of an analysis-object choice, as the object library hands them out.
class ObjectChoice : public IDAInput {
public:
    explicit ObjectChoice(std::vector<CString> keys) : m_keys(std::move(keys)) {}
    void GetSelectedItems(std::vector<StDimFilter>& filters) override
    {
        filters = {StDimFilter{L"QDDELabel", L"==", m_keys}};
    }

private:
    std::vector<CString> m_keys;
};

}  // namespace

// An object choice goes to the server with the tree's filters and narrows the run to its items; a
// value naming nothing selects nothing.
TEST_F(AnalysisRunTest, AnObjectChoiceNarrowsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCivilSeries1());
    QDDEItemQuery query;
    query.nKind = 15;
    query.unitProjIds = {1};
    std::vector<StTJQDDEItem*> items;
    ASSERT_TRUE(GetLensDataObj()->GetQDDEItemList(query, items));
    CString key;
    for (StTJQDDEItem* item : items) {
        if (item->standardCode == L"010101001") key = item->dimensionKey;
        delete item;
    }
    ASSERT_FALSE(key.IsEmpty());
    const struct {
        CString value;
        int itemLines;
    } cases[] = {{key, 1}, {L"no-such-key", 0}};
    for (const auto& c : cases) {
        ObjectChoice objects({c.value});
        PanelInput input(15, m_panel);
        const int result = GetAnalyzer()->RunAnalysis({&objects, &input}, {&input}, 15, {L"CB"});
        if (c.itemLines == 0 && result != kAnalysisOk) continue;  // nothing selected may also end the run
        ASSERT_EQ(result, kAnalysisOk) << os::text::ToUtf8(c.value);
        std::vector<AnalyseAttr> lines;
        LineValueMap values;
        GetReportData()->GetLines(lines, values);
        int itemLines = 0;
        for (const AnalyseAttr& line : lines) itemLines += line.LineType == kItemLine;
        EXPECT_EQ(itemLines, c.itemLines) << os::text::ToUtf8(c.value);
        if (c.itemLines == 1) {
            EXPECT_NE(LineOf(lines, L"010101001"), nullptr);
        }
    }
}
