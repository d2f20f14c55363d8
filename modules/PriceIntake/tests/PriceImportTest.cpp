// The price import dialog "修改单价" and its report grid, with the report's data handed in as the
// report page does, a workbook of the demo sheets, and recording stand-ins for the data layer's price
// object and the analyzer's hand-over.
#include <gtest/gtest.h>

#include "Analyzer/Analyzer.h"
#include "ImportExcelDlg.h"
#include "KvxTestPaths.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace priceintake;
using TavrelKVX_DA::AnalyseAttr;
using TavrelKVX_DA::AnalyseValue;
using TavrelKVX_DA::kNoValue;

namespace {

struct RecordingPrices : TavrelKVX_DATA::IPriceMng {
    bool answer = true;
    std::vector<std::string> calls;
    std::vector<ProjPriceItem> sent;
    bool UpdateProjQDPrice(const std::vector<ProjPriceItem>& items) override
    {
        calls.push_back("QD");
        sent = items;
        return answer;
    }
    bool UpdateProjDEPrice(const std::vector<ProjPriceItem>& items) override
    {
        calls.push_back("DE");
        sent = items;
        return answer;
    }
};

// Prepares by changing the first record's price, as the analyzer may.
struct RecordingFlesh : TavrelKVX_DA::IReportPriceFlesh {
    std::vector<std::string> calls;
    std::vector<ProjPriceItem> refreshed;
    void RefreshPrices(const std::vector<ProjPriceItem>& items) override
    {
        calls.push_back("refresh");
        refreshed = items;
    }
    void PreparePrices(std::vector<ProjPriceItem>& items) override
    {
        calls.push_back("prepare");
        if (!items.empty()) items.front().price = L"7.77";
    }
};

AnalyseAttr Line(int index, const wchar_t* code, const wchar_t* name, int type, double amount = kNoValue,
                 double total = kNoValue, double weight = kNoValue)
{
    AnalyseAttr a;
    a.index = index;
    a.serial = code;
    a.name = name;
    a.unit = L"m3";
    a.desc = L"特征";
    a.LineType = type;
    a.TotalAmount = amount;
    a.TotalPrice = total;
    a.weight = weight;
    return a;
}

AnalyseValue Value(const wchar_t* mark, double quantity, double price, double sum)
{
    AnalyseValue v;
    v.Mark = mark;
    v.Quantities = quantity;
    v.UnitPrice = price;
    v.SumPrice = sum;
    return v;
}

class PriceImport : public ::testing::Test {
protected:
    // The series 101 and 102 stand for the versions 1101 and 1102.
    PriceImport()
        : dialog(PriceSinks{[this] { return &prices; }, [this] { return &flesh; },
                            [](int series) { return series + 1000; }})
    {
        dialog.SetAnalysisType(4);
        dialog.SetItemKeys({Line(1, L"", L"土石方工程", TavrelKVX_DA::kChapterLine, kNoValue, 1500),
                            Line(2, L"010101001", L"平整场地", TavrelKVX_DA::kItemLine, 150, 750, 5),
                            Line(3, L"010101002", L"挖一般土方", TavrelKVX_DA::kItemLine, 30, 0, 0),
                            Line(4, L"010502001", L"矩形柱", TavrelKVX_DA::kItemLine, 1, 12, 12)});
        dialog.SetItemMap({{1, {Value(L"101", 0, 0, 1000), Value(L"102", 0, 0, 500)}},
                           {2, {Value(L"101", 100, 5, 500), Value(L"102", 50, 5, 250)}},
                           {3, {Value(L"101", 10, kNoValue, kNoValue), Value(L"102", 20, 0, 0)}},
                           {4, {Value(L"101", 1, 12, 12)}}});
        ProjStruct a, b;
        a.ProjMark = L"101";
        a.ProjName = L"1号楼";
        b.ProjMark = L"102";
        b.ProjName = L"2号楼";
        dialog.SetProjects({a, b});
    }
    static CString Sheet(const char* name)
    {
        return os::text::FromUtf8(std::string(KvxTestBinDir()) + "/demo/sheets/" + name);
    }
    // The user's choice of the workbook and the binding as detected (the steps of "导入Excel").
    static void ExpectImport(uikit::ScriptedPrompter& user, const char* file)
    {
        user.ExpectOpenFile(Sheet(file));
        user.ExpectDialog([](uikit::Dialog& d) {
            d.OnCommand(uikit::IDOK);
            return uikit::IDOK;
        });
    }
    static void Edit(CExcelReportGrid& grid, int row, int column, const CString& text)
    {
        grid.SetCurSel(row, column);
        ASSERT_TRUE(grid.EditItem(row, column));
        grid.TypeInPlace(text);
        grid.EndEditItem(true, uikit::GRID_ENDEDIT_RETURN);
    }

    RecordingPrices prices;
    RecordingFlesh flesh;
    CImportExcelDlg dialog;
};

}  // namespace

TEST_F(PriceImport, ColumnsByProjectsAndReportKind)
{
    const struct {
        int kind;
        size_t projects;
        int columns;
        int frozen;
        bool feature;
    } cases[] = {{4, 2, 14, 5, true}, {10, 1, 8, 4, false}, {5, 2, 14, 4, false}, {11, 1, 8, 5, true}};
    for (const auto& c : cases) {
        PriceReportData data;
        data.kind = c.kind;
        data.projects.resize(c.projects);
        for (size_t i = 0; i < c.projects; ++i) data.projects[i].ProjMark = CString::Formatted(L"%zu", i + 1);
        CExcelReportGrid grid(data);
        grid.InitColumns();
        EXPECT_EQ(grid.GetColumnCount(), c.columns) << c.kind;
        EXPECT_EQ(grid.GetFrozenColumns(), c.frozen) << c.kind;
        EXPECT_EQ(grid.GetColumnVisible(3), c.feature) << c.kind;
        EXPECT_EQ(grid.GetColumnsInfo().HeaderItems().size(), c.projects);
        EXPECT_EQ(grid.GetColumnName(grid.GetColumnCount() - 1), c.projects > 1 ? L"合计总价(元)" : L"合价(元)");
        EXPECT_TRUE(grid.IsEditableColumn(6));
        EXPECT_FALSE(grid.IsEditableColumn(5));
    }
}

// The demo workbook matched by code; candidates, sheet quantities, one check per block; an edit's
// totals reach the grand totals and the chapter above; the changes sent through the bill call after
// the analyzer prepared them.
TEST_F(PriceImport, AWorkbookIsMatchedEditedAndTheChangesSent)
{
    uikit::ScriptedPrompter user;
    user.ExpectDialog([&](uikit::Dialog&) {
        CExcelReportGrid& grid = *dialog.Grid();
        EXPECT_EQ(grid.GetRowCount(), 4);
        EXPECT_EQ(grid.Text(1, 6), L"5.00");
        EXPECT_EQ(grid.Text(2, 6), L"");  // no value
        EXPECT_FALSE(dialog.MatchText().IsWindowVisible());
        dialog.Button(CImportExcelDlg::IDC_IMPORT).Click();
        EXPECT_TRUE(dialog.MatchText().IsWindowVisible());
        EXPECT_EQ(dialog.MatchText().GetWindowText(), L"一共匹配3条，没有匹配0条!");
        // 0 chapter, 1 平整场地, 2 its row, 3 挖一般土方, 4 its row, 5 矩形柱, 6 and 7 its two rows.
        EXPECT_EQ(grid.GetRowCount(), 8);
        if (grid.GetRowCount() != 8) return uikit::IDCANCEL;
        EXPECT_TRUE(CExcelReportGrid::IsCandidateRow(grid.GetRow(2)));
        EXPECT_EQ(grid.Text(2, 5), L"505.00");
        EXPECT_EQ(grid.Text(2, 6), L"4.80");
        EXPECT_EQ(grid.Text(4, 5), L"");  // "1,200" is no number
        EXPECT_EQ(grid.GetRow(2)->GetItem(0)->GetBackgroundColour(), kCandidateColour);
        EXPECT_EQ(grid.GetRow(1)->GetItem(0)->GetBackgroundColour(), kReportRowColour);
        EXPECT_TRUE(grid.GetRow(6)->GetItem(0)->GetValue().GetBool());
        EXPECT_FALSE(grid.GetRow(7)->GetItem(0)->GetValue().GetBool());
        // Checking the second of a block clears the first.
        grid.ClickCell(7, 0);
        EXPECT_TRUE(grid.GetRow(7)->GetItem(0)->GetValue().GetBool());
        EXPECT_FALSE(grid.GetRow(6)->GetItem(0)->GetValue().GetBool());
        // 平整场地's price in 1号楼: 100 x 6; the grand totals and the chapter take the 100 more.
        Edit(grid, 1, 6, L"6");
        EXPECT_EQ(grid.Text(1, 7), L"600.00");
        EXPECT_EQ(grid.GetRow(1)->GetItem(6)->GetTextColour(), kEditedText);
        EXPECT_EQ(grid.Text(1, 13), L"850.00");
        EXPECT_EQ(grid.Text(1, 11), L"5.67");
        EXPECT_EQ(grid.Text(0, 7), L"1100.00");
        EXPECT_EQ(grid.Text(0, 13), L"1600.00");
        EXPECT_EQ(grid.GetCurSel(), grid.GetRow(3));                    // on to the next item row
        EXPECT_TRUE(grid.GetRow(2)->GetItem(0)->GetValue().GetBool());  // the block keeps its check
        dialog.Button(CImportExcelDlg::IDC_UPDATE).Click();
        return uikit::IDCANCEL;
    });
    ExpectImport(user, "清单报价.xlsx");
    user.ExpectBox(L"更新成功！", uikit::IDOK);
    EXPECT_EQ(dialog.ShowImportDlg(), uikit::IDOK);
    EXPECT_TRUE(user.AllAnswered());
    for (const CString& f : user.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    EXPECT_EQ(flesh.calls, (std::vector<std::string>{"prepare", "refresh"}));
    EXPECT_EQ(prices.calls, std::vector<std::string>{"QD"});
    // The candidates' prices: 平整场地 4.80 in both (prepared to 7.77 first), 挖一般土方 29.50 in both,
    // 矩形柱's second row 570.00 in 1号楼 (2号楼 holds no value of it).
    ASSERT_EQ(prices.sent.size(), 5u);
    EXPECT_EQ(prices.sent[0].price, L"7.77");
    // The data layer is given each series' version; the analyzer, which keys by series, the series.
    EXPECT_EQ(prices.sent[0].projId, 1101);
    EXPECT_EQ(prices.sent[1].projId, 1102);
    EXPECT_EQ(flesh.refreshed[0].projId, 101);
    EXPECT_EQ(prices.sent[1].price, L"4.80");
    EXPECT_EQ(prices.sent[2].label, L"010101002");
    EXPECT_EQ(prices.sent[4].price, L"570.00");
    EXPECT_EQ(prices.sent[4].characteristic, L"特征");
    EXPECT_EQ(flesh.refreshed[0].price, L"7.77");

    // Opened again without setters: the report's values, no candidates, no match message.
    user.ExpectDialog([&](uikit::Dialog&) {
        EXPECT_EQ(dialog.Grid()->GetRowCount(), 4);
        EXPECT_FALSE(dialog.MatchText().IsWindowVisible());
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(dialog.ShowImportDlg(), uikit::IDCANCEL);
}

// What counts as changed: a cleared 0 sends an empty price, a cleared no-value nothing, 12.000001
// against 12 nothing; the norm call for kind 5; a refused update.
TEST_F(PriceImport, ChangesAreCollectedByTheirRulesAndARefusalSaysSo)
{
    dialog.SetAnalysisType(5);
    prices.answer = false;
    uikit::ScriptedPrompter user;
    user.ExpectDialog([&](uikit::Dialog&) {
        CExcelReportGrid& grid = *dialog.Grid();
        EXPECT_FALSE(grid.GetColumnVisible(3));
        for (const int column : {6, 9}) {
            grid.SetCurSel(2, column);
            grid.KeyDown(uikit::VK_DELETE);
        }
        EXPECT_EQ(grid.Text(2, 10), L"0.00");
        Edit(grid, 3, 6, L"12.000001");
        std::vector<ProjPriceItem> changes;
        grid.CollectChanges(changes);
        EXPECT_EQ(changes.size(), 1u);
        if (!changes.empty()) {
            EXPECT_EQ(changes[0].projId, 102);
            EXPECT_EQ(changes[0].price, L"");
        }
        // Copy 1号楼's prices of two rows, paste them one row down: the empty-code row takes none.
        grid.SetCurSel(1, 6);
        grid.SetCurSel(2, 6, true);
        grid.KeyDown(67, uikit::MK_CONTROL);
        grid.SetCurSel(2, 9);
        grid.KeyDown(86, uikit::MK_CONTROL);
        EXPECT_EQ(grid.Text(2, 9), L"5.00");
        EXPECT_EQ(grid.Text(3, 9), L"");
        // "清除" answered with Cancel keeps the edits.
        dialog.Button(CImportExcelDlg::IDC_CLEAR).Click();
        EXPECT_EQ(grid.Text(2, 9), L"5.00");
        dialog.Button(CImportExcelDlg::IDC_UPDATE).Click();
        return uikit::IDCANCEL;
    });
    user.ExpectBox(L"确定清除已修改的单价数据？", uikit::IDCANCEL);
    user.ExpectBox(L"更新失败！", uikit::IDOK);
    EXPECT_EQ(dialog.ShowImportDlg(), uikit::IDCANCEL);
    EXPECT_TRUE(user.AllAnswered());
    for (const CString& f : user.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    EXPECT_EQ(prices.calls, std::vector<std::string>{"DE"});
    EXPECT_TRUE(flesh.calls.empty());
}

// An edit that leaves its total as it was unchecks the candidate blocks right above and below the
// row; a second import whose binding is cancelled keeps the candidates, their checks and the edits.
TEST_F(PriceImport, AnUnchangedTotalUnchecksTheNeighboursAndACancelledImportKeepsAll)
{
    uikit::ScriptedPrompter user;
    user.ExpectDialog([&](uikit::Dialog&) {
        CExcelReportGrid& grid = *dialog.Grid();
        dialog.Button(CImportExcelDlg::IDC_IMPORT).Click();
        EXPECT_EQ(grid.GetRowCount(), 8);
        if (grid.GetRowCount() != 8) return uikit::IDCANCEL;
        const auto checked = [&](int row) { return grid.GetRow(row)->GetItem(0)->GetValue().GetBool(); };
        EXPECT_TRUE(checked(2));
        EXPECT_TRUE(checked(4));
        EXPECT_TRUE(checked(6));
        Edit(grid, 3, 6, L"2");  // 挖一般土方 in 1号楼: 10 x 2, a new total
        EXPECT_EQ(grid.Text(3, 7), L"20.00");
        EXPECT_TRUE(checked(2));
        EXPECT_TRUE(checked(4));
        Edit(grid, 1, 6, L"5");  // 平整场地's 5.00 again: its block below unchecked
        EXPECT_FALSE(checked(2));
        EXPECT_TRUE(checked(4));
        Edit(grid, 5, 6, L"12");  // 矩形柱's 12.00 again: the blocks above and below
        EXPECT_FALSE(checked(4));
        EXPECT_FALSE(checked(6));
        EXPECT_FALSE(checked(7));
        grid.ClickCell(7, 0);
        dialog.Button(CImportExcelDlg::IDC_IMPORT).Click();  // the binding cancelled
        EXPECT_EQ(grid.GetRowCount(), 8);
        if (grid.GetRowCount() != 8) return uikit::IDCANCEL;
        EXPECT_EQ(grid.Text(3, 7), L"20.00");
        EXPECT_TRUE(checked(7));
        EXPECT_FALSE(checked(2));
        EXPECT_EQ(dialog.MatchText().GetWindowText(), L"一共匹配3条，没有匹配0条!");
        return uikit::IDCANCEL;
    });
    ExpectImport(user, "清单报价.xlsx");
    user.ExpectOpenFile(Sheet("清单报价.xlsx"));
    user.ExpectDialog([](uikit::Dialog& d) {
        d.OnCommand(uikit::IDCANCEL);
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(dialog.ShowImportDlg(), uikit::IDCANCEL);
    EXPECT_TRUE(user.AllAnswered());
    for (const CString& f : user.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    EXPECT_TRUE(prices.calls.empty());
}

// One unit project: no weighted price, total amount or grand total columns, and an edit changes its
// own total and the chapter's, nothing more.
TEST_F(PriceImport, OneUnitProjectHasNoGrandTotals)
{
    ProjStruct a;
    a.ProjMark = L"101";
    a.ProjName = L"1号楼";
    dialog.SetProjects({a});
    dialog.SetItemMap({{1, {Value(L"101", 0, 0, 1000)}},
                       {2, {Value(L"101", 100, 5, 500)}},
                       {3, {Value(L"101", 10, kNoValue, kNoValue)}},
                       {4, {Value(L"101", 1, 12, 12)}}});
    uikit::ScriptedPrompter user;
    user.ExpectDialog([&](uikit::Dialog&) {
        CExcelReportGrid& grid = *dialog.Grid();
        EXPECT_EQ(grid.GetColumnCount(), 8);
        for (int c = 0; c < grid.GetColumnCount(); ++c) {
            const CString name = grid.GetColumnName(c);
            EXPECT_NE(name, L"权重单价(元)");
            EXPECT_NE(name, L"合计总量");
            EXPECT_NE(name, L"合计总价(元)");
        }
        Edit(grid, 1, 6, L"6");
        EXPECT_EQ(grid.Text(1, 7), L"600.00");
        EXPECT_EQ(grid.Text(0, 7), L"1100.00");
        EXPECT_EQ(grid.GetColumnCount(), 8);
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(dialog.ShowImportDlg(), uikit::IDCANCEL);
    EXPECT_TRUE(user.AllAnswered());
}

TEST_F(PriceImport, NothingChangedClosesWithOkAndNoMessage)
{
    uikit::ScriptedPrompter user;
    user.ExpectDialog([&](uikit::Dialog&) {
        dialog.Button(CImportExcelDlg::IDC_UPDATE).Click();
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(dialog.ShowImportDlg(), uikit::IDOK);
    EXPECT_TRUE(prices.calls.empty());
    EXPECT_TRUE(user.Failures().empty());
}
