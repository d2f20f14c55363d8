/*
 * Runs the report dialog for every report type from a table of cases and compares the visible
 * columns, the captions above them and one row of cells with the expected text. A case names a
 * function that fills the fixture's data or hands rows to the dialog; Run then opens the dialog
 * under a scripted prompter and copies what the viewer shows. A separate test drives the base
 * class of the report types directly, for the rules on dashes, zeros, planned prices, areas and
 * row colours. The tests rely on the shared key store holding exactly the keys they select.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ReportKit/Generated.h"
#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/AuditReportDlg.h"
#include "ScrutinyStandIns.h"
#include "Waypoints/Waypoints.h"
#include "uikit/Prompter.h"

using namespace Scrutiny;
using ScrutinyTest::ItemRecord;
using ScrutinyTest::Target;

// Every report type with two keys whose values differ (key A "SLYS-ZB", key B "SLYS-CB"): the visible
// columns in order, the captions over them, and one row's cells. A value written into the neighbour's
// column, a key group's kind or caption one off, or a column missing shows here.
namespace {

const CString kA = L"SLYS-ZB";
const CString kB = L"SLYS-CB";

struct ColumnsReport;

// One line of the table: the input for Run, then what has to be shown. The text in what also
// becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct ColumnCase {
    const char* what;
    int type;
    int tab;
    const wchar_t* area;
    // Called once the dialog is built and before it opens, so it can fill the world's data or set
    // keys and rows on the dialog itself.
    void (*prepare)(ColumnsReport& fixture, CAuditReportDlg& dlg);
    std::vector<std::string> columns;
    std::vector<std::string> captions;  // caption text and the columns under it, counted from 1
    size_t row;                         // the row checked, counted from 0
    std::vector<std::string> cells;
};

// GoogleTest finds this by its name and argument type, and prints the case by its label instead of
// as raw bytes.
void PrintTo(const ColumnCase& c, std::ostream* out) { *out << c.what; }

struct ColumnsReport : ::testing::TestWithParam<ColumnCase> {
    ScrutinyTest::AuditWorld world;
    ScrutinyTest::StandInMediator mediator;
    // Kept in the fixture because the dialog is given just the address of these lists, which must
    // stay good while it runs.
    ItemRowExs amounts;
    ItemRows shares;
    bool rowColour = false;  // a hidden "RowColor" column of no width and no title, and its field

    void SetUp() override
    {
        world.AddAttr(L"ZB", L"中标");
        world.AddAttr(L"CB", L"成本");
        world.AddAttr(L"SLMD", L"模型");
        AttrKeyStore::Instance().Rebuild();
        // Rebuild makes a selection of its own. It is cleared so that the two keys, in this order,
        // are all the report sees.
        AttrKeyStore::Instance().ClearSelection();
        AttrKeyStore::Instance().AddToSelection(kA);
        AttrKeyStore::Instance().AddToSelection(kB);
    }

    // Runs the report and gives what it showed.
    report::Generated Run(const ColumnCase& c)
    {
        mediator.tab = c.tab;
        CAuditReportDlg dlg(&mediator, 3, nullptr, c.type);
        dlg.SetMediator(&mediator);
        dlg.SetUnitProjId(7);
        dlg.SetAreaText(c.area);
        // Has to come before DoModal, since the shown report is read while the dialog is up.
        c.prepare(*this, dlg);
        report::Generated shown;
        uikit::ScriptedPrompter script;
        // The callback takes the place of the user. It has to copy the shown report, because the
        // dialog is gone when Run returns; if nothing was shown, the result stays empty and the
        // column check fails.
        script.ExpectDialog([&](uikit::Dialog& d) {
            auto& report = static_cast<CAuditReportDlg&>(d);
            if (const auto g = report.GetViewer().GetShown()) shown = *g;
            // The column must exist together with a field of the same name, and must be hidden in
            // all three ways: not visible, without width and without a title.
            const report::Column colour = report.GetReport().ColumnByName(L"RowColor");
            rowColour = colour && report.GetReport().FieldByName(L"RowColor") && colour.GetVisible() == 0 &&
                        colour.GetWidth() == 0 && colour.TitleCell().GetText().IsEmpty();
            return uikit::IDCANCEL;
        });
        dlg.DoModal();
        // Reports what the script noted as failed, apart from the comparison of the columns.
        EXPECT_TRUE(script.Failures().empty());
        return shown;
    }
};

// Key A comes first and key B second, with different values, so swapped columns show up in the
// cells.
KVX_SCRUTINY::AttrValues Values(const wchar_t* a, const wchar_t* b) { return {{kA, a}, {kB, b}}; }

// Fills one comparison row with fixed texts. The two value lists are taken by value and moved in,
// so a caller can write them in place.
std::unique_ptr<ItemRowEx> AmountRow(const CString& code, const CString& path, KVX_SCRUTINY::AttrValues qty,
                                     KVX_SCRUTINY::AttrValues price)
{
    auto r = std::make_unique<ItemRowEx>();
    r->itemKind = 1;
    r->code = code;
    r->name = L"名" + code;
    r->unit = L"m3";
    r->budgetKind = L"土建预算";
    r->groupPath = path;
    r->sortCode = L"01";
    r->qtyValues = std::move(qty);
    r->priceValues = std::move(price);
    return r;
}

void DivisionCosts(ColumnsReport& f, CAuditReportDlg&)
{
    // With an area of 200 the square metre prices come to 2000 / 200 = 10 and 3000 / 200 = 15.
    KVX_SCRUTINY::LevelTargetRow r;
    r.level = L"P";
    r.levelCode = L"01";
    r.projType = L"土建预算";
    r.values = Values(L"2000", L"3000");
    f.world.data.levels = {r};
}

void ItemQuantities(ColumnsReport& f, CAuditReportDlg&)
{
    // Two records of the same item, one for each key, have to meet in a single row. The quantities
    // per hundred square metres are 300 / 200 * 100 = 150 and 500 / 200 * 100 = 250.
    f.world.data.items = {ItemRecord(1, L"010101001001", L"平整场地", L"土建预算", L"土石方", L"0101", kA, 300),
                          ItemRecord(1, L"010101001001", L"平整场地", L"土建预算", L"土石方", L"0101", kB, 500)};
}

void RebarWeights(ColumnsReport& f, CAuditReportDlg&)
{
    // The weights come in kilograms and are shown in tonnes, so 2000 reads 2.000. This report has
    // no columns per area, and grade 1 appears as a name.
    KVX_SCRUTINY::GjQtyRow r;
    r.grade = 1;
    r.floor = L"2";
    r.values = Values(L"2000", L"3000");
    f.world.data.rebar = {r};
}

void CivilQuantities(ColumnsReport& f, CAuditReportDlg&)
{
    // Shared by the concrete, formwork and scaffolding cases, which expect the same cells. Per
    // hundred square metres 10 becomes 10 / 200 * 100 = 5.
    KVX_SCRUTINY::TJSWLRow r;
    r.strName = L"混凝土";
    r.strUnit = L"m3";
    r.strSpec = L"C30";
    r.values = Values(L"10", L"20");
    f.world.data.civil = {r};
}

void UnitProjectCosts(ColumnsReport& f, CAuditReportDlg&)
{
    // The case runs on tab 2, where the record's discipline belongs. Costs per square metre are
    // 100 / 200 = 0.50 and 300 / 200 = 1.50.
    f.world.data.targets = {Target(3, L"一号楼", L"钢筋预算", {{kA, L"100"}, {kB, L"300"}})};
}

void ComponentWeights(ColumnsReport& f, CAuditReportDlg&)
{
    // The row checked carries the sub-component's name. Its weight is shown in tonnes but its
    // share per square metre in kilograms: 2000 gives 2.000 and 2000 / 200 = 10.00.
    KVX_SCRUTINY::GjComponentRow r;
    r.floor = L"1";
    r.component = L"剪力墙";
    r.subComponent = L"暗梁";
    r.values = Values(L"2000", L"3000");
    f.world.data.components = {r};
}

void DiameterWeights(ColumnsReport& f, CAuditReportDlg&)
{
    // The diameter serves as the row's name, so 10 appears as text. The units split as for the
    // components: tonnes for the weight, kilograms per square metre for the share.
    KVX_SCRUTINY::GjDiameterRow r;
    r.grade = 1;
    r.diameter = 10;
    r.values = Values(L"2000", L"3000");
    f.world.data.diameters = {r};
}

void LapCounts(ColumnsReport& f, CAuditReportDlg&)
{
    // Laps are counted in pieces and written without decimals. The case uses an area of 2 so that
    // 4 / 2 and 6 / 2 come out whole as well.
    KVX_SCRUTINY::GjLapRow r;
    r.lapType = L"绑扎";
    r.diameter = 10;
    r.values = Values(L"4", L"6");
    f.world.data.laps = {r};
}

void Materials(ColumnsReport& f, CAuditReportDlg&)
{
    // Serves both the report of all materials and the one of over-height materials. The quantity
    // keeps two decimals, and 2 / 200 * 100 gives 1.00 per hundred square metres.
    KVX_SCRUTINY::AzMaterialRow r;
    r.profession = L"建筑";
    r.component = L"墙体";
    r.subComponent = L"砼墙";
    r.comName = L"墙";
    r.calName = L"长度";
    r.characterist = L"a";
    r.unit = L"m";
    r.values = Values(L"2", L"4");
    f.world.data.materials = {r};
}

void Fittings(ColumnsReport& f, CAuditReportDlg&)
{
    // Fittings are counted in whole pieces, while their number per hundred square metres still has
    // two decimals. No characteristic is set, so that cell is expected empty.
    KVX_SCRUTINY::AzAnnexRow r;
    r.profession = L"建筑";
    r.component = L"附件";
    r.comName = L"门";
    r.unit = L"个";
    r.values = Values(L"2", L"4");
    f.world.data.annexes = {r};
}

void Comparison(ColumnsReport& f, CAuditReportDlg& dlg)
{
    // The difference is the second key less the first: 12.5 - 10 = 2.5 for the quantity. The
    // amounts are 10 * 2 = 20 and 12.5 * 3 = 37.5, which differ by 17.5.
    f.amounts.push_back(AmountRow(L"A", L"P", Values(L"10", L"12.5"), Values(L"2", L"3")));
    dlg.SetColumnKeys({kA, kB});
    dlg.SetAmountRows(&f.amounts);
}

// A report of one key carries that key's values alone.
void OneKeyComparison(ColumnsReport& f, CAuditReportDlg& dlg)
{
    f.amounts.push_back(AmountRow(L"A", L"P", {{kB, L"12.5"}}, {{kB, L"3"}}));
    // With a single key there is nothing to subtract, so the difference columns drop out and
    // quantity, price and amount stand together under that key's caption.
    dlg.SetColumnKeys({kB});
    dlg.SetAmountRows(&f.amounts);
}

void SharesOfOneKey(ColumnsReport& f, CAuditReportDlg& dlg)
{
    auto item = std::make_unique<ItemRow>();
    item->itemKind = 1;
    item->code = L"010101001001";
    item->name = L"平整场地";
    item->unit = L"m3";
    item->budgetKind = L"土建预算";
    item->groupPath = L"土石方";
    // The amount travels in qtyValues, where SumItemValues also puts it, and is shown in the total
    // column. With the case's area of 1250 the price per square metre is 7000 / 1250 = 5.60.
    item->qtyValues = {{kB, L"7000"}};
    f.shares.push_back(std::move(item));
    dlg.SetColumnKeys({kB});
    dlg.SetShareRows(&f.shares);
}

void TimeComparison(ColumnsReport& f, CAuditReportDlg& dlg)
{
    // Quantity and amount appear for plan and fact, but the price only once, from the planned key:
    // 2.00. The amounts still use their own prices, 10 * 2 = 20 and 12 * 3 = 36, with a difference
    // of 16.
    f.amounts.push_back(AmountRow(L"A", L"P", {{L"SLYS-SLMD_Plan", L"10"}, {L"SLYS-SLMD_Fact", L"12"}},
                                  {{L"SLYS-SLMD_Plan", L"2"}, {L"SLYS-SLMD_Fact", L"3"}}));
    dlg.SetColumnKeys({L"SLYS-SLMD_Plan", L"SLYS-SLMD_Fact"});
    // The planned key carries 1 and the actual one 0; the difference columns are fact less plan.
    dlg.SetTimeKeys({{L"SLYS-SLMD_Plan", 1}, {L"SLYS-SLMD_Fact", 0}});
    dlg.SetAmountRows(&f.amounts);
}

// One key, whatever the time keys: the report of one key.
void OneKeyTimeComparison(ColumnsReport& f, CAuditReportDlg& dlg)
{
    f.amounts.push_back(AmountRow(L"A", L"P", {{kB, L"12.5"}}, {{kB, L"3"}}));
    dlg.SetColumnKeys({kB});
    // The two model keys named here get no columns, as the column keys hold just the one.
    dlg.SetTimeKeys({{kB, 0}, {L"SLYS-SLMD_Plan", 1}, {L"SLYS-SLMD_Fact", 0}});
    dlg.SetAmountRows(&f.amounts);
}

// A time key of neither side nor time: its price under the whole key, no difference.
void TimeComparisonOfAPlainKey(ColumnsReport& f, CAuditReportDlg& dlg)
{
    f.amounts.push_back(AmountRow(L"A", L"P", {{L"SLYS-SLMD_Plan", L"10"}, {L"JS", L"12"}},
                                  {{L"SLYS-SLMD_Plan", L"2"}, {L"JS", L"3"}}));
    // The JS columns are expected ahead of the planned ones although the plan is listed first. The
    // amounts are 12 * 3 = 36 and 10 * 2 = 20.
    dlg.SetColumnKeys({L"SLYS-SLMD_Plan", L"JS"});
    dlg.SetTimeKeys({{L"SLYS-SLMD_Plan", 1}, {L"JS", 0}});
    dlg.SetAmountRows(&f.amounts);
}

// The columns are grouped by kind and not by key: both totals, then both prices per square metre.
// These lists must be defined above kCases, since objects of one source file are initialised in
// the order they are written.
const std::vector<std::string> kTotalsOfAB = {"Total-SLYS-ZB", "Total-SLYS-CB", "m2Price-SLYS-ZB", "m2Price-SLYS-CB"};
const std::vector<std::string> kQtysOfAB = {"Qty-SLYS-ZB", "Qty-SLYS-CB", "m2Qty-SLYS-ZB", "m2Qty-SLYS-CB"};

// Takes the fixed columns by value, so the copy can be extended and returned without changing the
// caller's list.
std::vector<std::string> Join(std::vector<std::string> fixed, const std::vector<std::string>& keys)
{
    fixed.insert(fixed.end(), keys.begin(), keys.end());
    return fixed;
}

// Rows are counted from 0, so a row of 2 means that two rows stand above the one checked; the
// civil summaries have none above it. Caption ranges count the visible columns from 1: "总价(元)
// 3..4" starts right after Index and Name. A column added in front of the key columns therefore
// shifts the caption ranges of that case as well.
const ColumnCase kCases[] = {
    {"DivisionCosts",
     0,
     0,
     L"200",
     DivisionCosts,
     Join({"Index", "Name"}, kTotalsOfAB),
     {"总价(元) 3..4", "平方米造价(元/m2) 5..6"},
     2,
     {"2", "P", "2000.00", "3000.00", "10.00", "15.00"}},
    {"ItemQuantities",
     1,
     0,
     L"200",
     ItemQuantities,
     Join({"Index", "Label", "Name", "Characterist", "Unit"}, kQtysOfAB),
     {"工程量 6..7", "百平米工程量 8..9"},
     2,
     {"3", "010101001001", "平整场地", "", "m3", "300.00", "500.00", "150.00", "250.00"}},
    {"RebarWeights",
     2,
     0,
     L"200",
     RebarWeights,
     {"Index", "Name", "Qty-SLYS-ZB", "Qty-SLYS-CB"},
     {"数量(t) 3..4"},
     2,
     {"2", "一级钢", "2.000", "3.000"}},
    {"Concrete",
     3,
     0,
     L"200",
     CivilQuantities,
     Join({"Index", "Name", "Unit", "Spec"}, kQtysOfAB),
     {"数量 5..6", "百平米数量 7..8"},
     0,
     {"1", "混凝土", "m3", "C30", "10.000", "20.000", "5.00", "10.00"}},
    {"Formwork",
     4,
     0,
     L"200",
     CivilQuantities,
     Join({"Index", "Name", "Unit", "Spec"}, kQtysOfAB),
     {"数量 5..6", "百平米数量 7..8"},
     0,
     {"1", "混凝土", "m3", "C30", "10.000", "20.000", "5.00", "10.00"}},
    {"Scaffolding",
     5,
     0,
     L"200",
     CivilQuantities,
     Join({"Index", "Name", "Unit", "Spec"}, kQtysOfAB),
     {"数量 5..6", "百平米数量 7..8"},
     0,
     {"1", "混凝土", "m3", "C30", "10.000", "20.000", "5.00", "10.00"}},
    {"UnitProjectCosts",
     6,
     2,
     L"200",
     UnitProjectCosts,
     Join({"Index", "Name", "Profession"}, kTotalsOfAB),
     {"总价(元) 4..5", "平方米造价(元/m2) 6..7"},
     1,
     {"1", "一号楼", "钢筋预算", "100.000", "300.000", "0.50", "1.50"}},
    {"ComponentWeights",
     7,
     0,
     L"200",
     ComponentWeights,
     Join({"Index", "Name"}, kQtysOfAB),
     {"工程量(t) 3..4", "平方米工程量(kg/m2) 5..6"},
     2,
     {"2", "暗梁", "2.000", "3.000", "10.00", "15.00"}},
    {"DiameterWeights",
     8,
     0,
     L"200",
     DiameterWeights,
     Join({"Index", "Name"}, kQtysOfAB),
     {"工程量(t) 3..4", "平方米工程量(kg/m2) 5..6"},
     2,
     {"2", "10", "2.000", "3.000", "10.00", "15.00"}},
    {"LapCounts",
     9,
     0,
     L"2",
     LapCounts,
     Join({"Index", "Name"}, kQtysOfAB),
     {"数量(个) 3..4", "平方米数量(个/m2) 5..6"},
     2,
     {"2", "10", "4", "6", "2", "3"}},
    {"AllMaterials",
     10,
     0,
     L"200",
     Materials,
     Join({"Index", "Name", "CalItem", "Characterist", "Unit"}, kQtysOfAB),
     {"数量 6..7", "百平米数量 8..9"},
     2,
     {"3", "墙", "长度", "a", "m", "2.00", "4.00", "1.00", "2.00"}},
    {"FittingMaterials",
     11,
     0,
     L"200",
     Fittings,
     Join({"Index", "Name", "Characterist", "Unit"}, kQtysOfAB),
     {"数量 5..6", "百平米数量 7..8"},
     2,
     {"3", "门", "", "个", "2", "4", "1.00", "2.00"}},
    {"OverHeightMaterials",
     12,
     0,
     L"200",
     Materials,
     Join({"Index", "Name", "CalItem", "Characterist", "Unit"}, kQtysOfAB),
     {"数量 6..7", "百平米数量 8..9"},
     2,
     {"3", "墙", "长度", "a", "m", "2.00", "4.00", "1.00", "2.00"}},
    {"Comparison",
     13,
     0,
     L"200",
     Comparison,
     {"Index", "Label", "Name", "Characterist", "Unit", "Qty-SLYS-ZB", "Qty-SLYS-CB", "Qty-SLYS-CB-SLYS-ZB",
      "Price-SLYS-ZB", "Price-SLYS-CB", "Total-SLYS-ZB", "Total-SLYS-CB", "Total-SLYS-CB-SLYS-ZB"},
     {"工程量 6..8", "综合单价(元) 9..10", "合价(元) 11..13"},
     3,
     {"3", "A", "名A", "", "m3", "10.000", "12.500", "2.500", "2.00", "3.00", "20.00", "37.50", "17.50"}},
    {"OneKeyComparison",
     13,
     0,
     L"200",
     OneKeyComparison,
     {"Index", "Label", "Name", "Characterist", "Unit", "Qty-SLYS-CB", "Price-SLYS-CB", "Total-SLYS-CB"},
     {"预算-成本 6..8"},
     3,
     {"3", "A", "名A", "", "m3", "12.500", "3.00", "37.50"}},
    {"SharesOfOneKey",
     14,
     0,
     L"1250",
     SharesOfOneKey,
     {"Index", "Label", "Name", "Characterist", "Total-SLYS-CB", "m2Price-SLYS-CB"},
     {"预算-成本 5..6"},
     3,
     {"3", "010101001001", "平整场地", "", "7000.00", "5.60"}},
    {"TimeComparison",
     15,
     0,
     L"200",
     TimeComparison,
     {"Index", "Label", "Name", "Characterist", "Unit", "Qty-SLYS-SLMD_Plan", "Qty-SLYS-SLMD_Fact",
      "Qty-SLYS-SLMD_Fact-SLYS-SLMD_Plan", "Price-SLYS-SLMD", "Total-SLYS-SLMD_Plan", "Total-SLYS-SLMD_Fact",
      "Total-SLYS-SLMD_Fact-SLYS-SLMD_Plan"},
     {"工程量 6..8", "综合单价(元) 9..9", "合价(元) 10..12"},
     3,
     {"3", "A", "名A", "", "m3", "10.000", "12.000", "2.000", "2.00", "20.00", "36.00", "16.00"}},
    {"OneKeyTimeComparison",
     15,
     0,
     L"200",
     OneKeyTimeComparison,
     {"Index", "Label", "Name", "Characterist", "Unit", "Qty-SLYS-CB", "Price-SLYS-CB", "Total-SLYS-CB"},
     {"预算-成本 6..8"},
     3,
     {"3", "A", "名A", "", "m3", "12.500", "3.00", "37.50"}},
    {"TimeComparisonOfAPlainKey",
     15,
     0,
     L"200",
     TimeComparisonOfAPlainKey,
     {"Index", "Label", "Name", "Characterist", "Unit", "Qty-JS", "Qty-SLYS-SLMD_Plan", "Price-JS", "Price-SLYS-SLMD",
      "Total-JS", "Total-SLYS-SLMD_Plan"},
     {"工程量 6..7", "综合单价(元) 8..9", "合价(元) 10..11"},
     3,
     {"3", "A", "名A", "", "m3", "12.000", "10.000", "3.00", "2.00", "36.00", "20.00"}},
};

}  // namespace

TEST_P(ColumnsReport, ColumnsInOrderAndEachValueInItsKeysColumn)
{
    const ColumnCase& c = GetParam();
    const report::Generated shown = Run(c);
    std::vector<std::string> columns;
    for (const auto& column : shown.columns) columns.push_back(column.name);
    EXPECT_EQ(columns, c.columns);
    std::vector<std::string> captions;
    // The report counts from 0 and the table from 1: a caption with first 2 and count 2 becomes
    // "3..4".
    for (const auto& caption : shown.captions)
        captions.push_back(caption.text + " " + std::to_string(caption.first + 1) + ".." +
                           std::to_string(caption.first + caption.count));
    EXPECT_EQ(captions, c.captions);
    // Stops the test when the row does not exist, as the next check would read past the end. The
    // dump shows the whole report, since one missing row says little about the cause.
    ASSERT_GT(shown.rows.size(), c.row) << report::Dump(shown);
    EXPECT_EQ(shown.rows[c.row].cells, c.cells) << report::Dump(shown);
    // The civil summaries alone keep the control's own row colours.
    EXPECT_EQ(rowColour, c.type < kReportConcrete || c.type > kReportScaffolding);
}

// Names the tests after their cases instead of by number, so a failure can be run again by its
// label.
INSTANTIATE_TEST_SUITE_P(EveryReport, ColumnsReport, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.what); });

namespace {

// The base of the report types with its report at hand.
struct OpenEventBase : CReportEventBase {
    using CReportEventBase::m_report;
};

}  // namespace

// What every report type writes into its key columns: a value by its kind's format, nothing for "-",
// a price only under its planned key, a zero price or amount as nothing while a zero quantity stays, a
// value per area only beside an area; the row's colour taken from "RowColor", its fraction cut off.
TEST(ReportEventBase, ValuesGoIntoTheirKeysFieldsAsTheirKindWritesThem)
{
    ScrutinyTest::AuditWorld world;
    world.AddAttr(L"ZB", L"中标");
    AttrKeyStore::Instance().Rebuild();
    // Starts from an empty selection, because the number and order of the columns below follow
    // from the keys in it.
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(kA);
    AttrKeyStore::Instance().AddToSelection(L"SLYS-XX");  // no caption
    OpenEventBase base;
    base.m_report = report::Report::Create();
    // The template brings the grid and the row that the rest of the test works on, so there is no
    // point in going on without it.
    ASSERT_TRUE(base.m_report.LoadFromFile(GetWaypoints()->GetReportTemplateDir() + L"审核分析.grf"));
    // A column is made for every selected key and named after the kind and the key. A key without
    // a caption still gets its column, with an empty title.
    base.AddAttrColumns(kKindM2Qty);
    const report::Columns columns = base.m_report.DetailGrid().Columns();
    ASSERT_EQ(columns.Count(), 2);
    EXPECT_EQ(columns.At(0).GetName(), L"m2Qty-SLYS-ZB");
    EXPECT_EQ(columns.At(0).TitleCell().GetText(), L"预算-中标");
    EXPECT_EQ(columns.At(1).GetName(), L"m2Qty-SLYS-XX");
    EXPECT_EQ(columns.At(1).TitleCell().GetText(), L"");

    // AddAttrColumns made columns for one kind, so the fields for the other kinds are added by
    // hand. The one for the actual price exists to show that it stays empty.
    report::Recordset records = base.m_report.DetailGrid().Recordset();
    for (const wchar_t* name :
         {L"Qty-A", L"Qty-B", L"Price-SLYS-SLMD", L"Price-SLYS-SLMD_Fact", L"Total-A", L"m2Qty-A", L"RowColor"})
        records.AddField(name, report::kFieldText);
    using Values = std::vector<std::pair<CString, CString>>;
    // 500 on an area of 250 gives 500 / 250 * 100 = 200.00, while an area of 0.00 or "null" counts
    // as none. The amount 0.004 is not zero itself but would read 0.00, and is left out for that
    // reason.
    const struct {
        const char* what;
        int kind;
        Values values;
        const wchar_t* format;
        const wchar_t* area;  // null: FillAttrValues, else FillPerAreaValues by 100
        Values fields;
    } cases[] = {
        {"a quantity and a dash",
         kKindQty,
         {{L"A", L"12.3456"}, {L"B", L"-"}},
         L"%.2f",
         nullptr,
         {{L"Qty-A", L"12.35"}, {L"Qty-B", L""}}},
        {"a zero quantity", kKindQty, {{L"A", L"0"}}, L"%.2f", nullptr, {{L"Qty-A", L"0.00"}}},
        {"the planned price alone",
         kKindPrice,
         {{L"SLYS-SLMD_Plan", L"3"}, {L"SLYS-SLMD_Fact", L"5"}},
         L"%.2f",
         nullptr,
         {{L"Price-SLYS-SLMD", L"3.00"}, {L"Price-SLYS-SLMD_Fact", L""}}},
        {"a zero price", kKindPrice, {{L"SLYS-SLMD", L"0"}}, L"%.2f", nullptr, {{L"Price-SLYS-SLMD", L""}}},
        {"an amount that rounds to zero", kKindTotal, {{L"A", L"0.004"}}, L"%.2f", nullptr, {{L"Total-A", L""}}},
        {"per 100 m2 of 250", kKindM2Qty, {{L"A", L"500"}}, L"%.2f", L"250", {{L"m2Qty-A", L"200.00"}}},
        {"an area of 0.00", kKindM2Qty, {{L"A", L"500"}}, L"%.2f", L"0.00", {{L"m2Qty-A", L""}}},
        {"an area of null", kKindM2Qty, {{L"A", L"500"}}, L"%.2f", L"null", {{L"m2Qty-A", L""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Opens a record for this case alone. The values are written to it and read back before
        // Post closes it.
        records.Append();
        KVX_SCRUTINY::AttrValues values;
        for (const auto& [key, value] : c.values) values.push_back({key, value});
        if (c.area) {
            // The base keeps the area, so it is set again for each case that needs one.
            base.SetAreaText(c.area);
            base.FillPerAreaValues(c.kind, values, c.format, kPerHundredSquareMetres);
        } else {
            base.FillAttrValues(c.kind, values, c.format);
        }
        for (const auto& [field, text] : c.fields) EXPECT_EQ(base.m_report.FieldByName(field).GetAsString(), text);
        records.Post();
    }

    report::Section row = base.m_report.DetailGrid().ContentRow();
    for (const wchar_t* colour : {L"15461355", L"15461355.9"}) {
        records.Append();
        base.m_report.FieldByName(L"RowColor").SetAsString(colour);
        // Clears the row's colour first; otherwise the second text could pass on what the first
        // one left behind.
        row.SetBackColor(0);
        base.ColourRow(row);
        // Both texts must give the same number; rounding would turn the second into 15461356.
        EXPECT_EQ(row.GetBackColor(), 15461355u) << CString(colour);
        records.Post();
    }
}
