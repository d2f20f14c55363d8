/*
 * Builds small sheets from string literals and runs them through CExcelView, which binds header
 * texts to target columns, marks rows whose code is a loaded item, and collects the marked rows as
 * priced items. The long test is one sequence: items are loaded into the shared CImportDataMng
 * before rows are matched, matching comes before collecting, and the last steps rebind columns on
 * the same view. The view is given a raw pointer, so the owning sheet has to stay alive beside it.
 * Grid positions run one ahead of sheet columns, because grid column 0 holds the row's type mark
 * and grid row 0 the bindings.
 */
#include <gtest/gtest.h>

#include "ExcelView.h"
#include "IntakeStandIns.h"
#include "uikit/Prompter.h"

using namespace intake;
using intake_test::IntakeScene;

namespace {

// Row and cell indexes are zero-based, as in the sheet itself. The first row alone sets the
// sheet's width, so shorter or longer rows below it do not change colCount.
std::unique_ptr<ExcelSheetData> Sheet(const std::vector<std::vector<const wchar_t*>>& rows)
{
    auto sheet = std::make_unique<ExcelSheetData>();
    sheet->rowCount = static_cast<int>(rows.size());
    sheet->colCount = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto row = std::make_unique<ExcelRowData>();
        row->rowIndex = static_cast<int>(r);
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            auto cell = std::make_unique<ExcelCellData>();
            cell->rowIndex = static_cast<int>(r);
            cell->colIndex = static_cast<int>(c);
            cell->text = rows[r][c];
            row->cells.push_back(std::move(cell));
        }
        // Counted before the row is moved into the sheet, since the pointer is empty afterwards.
        row->cellCount = static_cast<int>(row->cells.size());
        sheet->rows.push_back(std::move(row));
    }
    return sheet;
}

StQDDEItem Coded(const wchar_t* code)
{
    StQDDEItem i;
    i.code = code;
    return i;
}

}  // namespace

TEST(ExcelView, HeadersAreRecognisedOverTheFirstTenRows)
{
    struct Case {
        const char* name;
        std::vector<std::vector<const wchar_t*>> rows;
        // Grid columns count from 1 for the sheet's first column: 项目名称 at index 2 of the first
        // case is expected at 3. In that case 编码 at column 1 also keeps 项目编号 although 清单 编码
        // follows it.
        std::map<CString, int> bound;  // target -> grid column
    } cases[] = {
        {"清单编码 over a later 编码; 单价(元) is the price; 合价 binds nothing",
         {{L"编码", L"清单 编码", L"项目名称", L"单价(元)", L"合价"}},
         {{L"项目编号", 1}, {L"项目名称", 3}, {L"综合单价", 4}}},
        {"单位工程量 binds the unit while it is free, the second 编号 stays unbound",
         {{L"编号", L"名称", L"单位工程量", L"工程量", L"编号"}},
         {{L"项目编号", 1}, {L"项目名称", 2}, {L"计量单位", 3}, {L"工程量", 4}}},
        {"only empty rows", {{L"", L""}, {L"", L""}}, {}},
        {"a header in the tenth data row is not read",
         {{L"a"}, {L"b"}, {L"c"}, {L"d"}, {L"e"}, {L"f"}, {L"g"}, {L"h"}, {L"i"}, {L"编码"}},
         {}},
        {"a header in the ninth data row is read",
         {{L"a"}, {L"b"}, {L"c"}, {L"d"}, {L"e"}, {L"f"}, {L"g"}, {L"h"}, {L"编码"}},
         {{L"项目编号", 1}}},
    };
    // The last two cases fix the limit of the header scan. Grid row 0 is the binding row and
    // counts as one of the ten, so a header at grid row 9 is found and one at grid row 10 is not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntakeScene scene;
        auto sheet = Sheet(c.rows);
        CExcelView view;
        view.SetSheet(sheet.get());
        EXPECT_EQ(view.RefreshSheet(), 1);
        // Unbound targets report a negative column and are left out, so comparing whole maps
        // catches a binding that should not exist as well as one that is missing.
        std::map<CString, int> bound;
        for (const wchar_t* t : {L"项目编号", L"项目名称", L"项目特征", L"计量单位", L"工程量", L"综合单价"})
            if (view.BoundColumn(t) >= 0) bound[t] = view.BoundColumn(t);
        EXPECT_EQ(bound, c.bound);
    }
}

TEST(ExcelView, NumbersAndTruncation)
{
    // A sheet number is plain decimal: an optional sign and a digit before the point, while digits
    // after the point may be absent.
    for (const wchar_t* yes : {L"0", L"+1.5", L"0.25", L"3.", L"-12"})
        EXPECT_TRUE(IsSheetNumber(yes)) << CString(yes).size();
    // A second digit after a leading zero, a missing integer part, exponents, thousands
    // separators, units and empty text are all refused.
    for (const wchar_t* no : {L"00", L".5", L"1e3", L"1,200", L"12元", L""})
        EXPECT_FALSE(IsSheetNumber(no)) << CString(no).size();
    // Digits past the second are cut, not rounded, and the cut goes towards zero: -1.005 becomes
    // -1 and not -1.01.
    EXPECT_DOUBLE_EQ(Truncate2(12.345), 12.34);
    EXPECT_DOUBLE_EQ(Truncate2(12.349999), 12.34);
    EXPECT_DOUBLE_EQ(Truncate2(-1.005), -1);
}

TEST(ExcelView, RowsMatchedCheckedAndCollected)
{
    IntakeScene scene;
    scene.data.kind = 4;
    scene.data.items = {Coded(L"010101001"), Coded(L"010101002"), Coded(L"ABC01")};
    // Takes the three coded items into the manager; without them the rows would have no codes to
    // match.
    CImportDataMng::Get().Load();
    auto sheet = Sheet({{L"项目编码", L"项目名称", L"综合单价", L"工程量"},
                        {L"010101001", L"平整场地", L"12.345", L"2"},
                        {L"010101001A", L"Case", L"abc", L"1"},
                        {L"010101002", L"价格", L"abc", L"3"},
                        {L"abc01", L"小写", L"1", L"1"},
                        {L"", L"", L"", L""},
                        {L"", L"无编码", L"5", L"1"}});
    CExcelView view;
    view.SetSheet(sheet.get());
    view.RefreshSheet();
    EXPECT_EQ(view.GetRowCount(), 7);  // the binding row and six non-empty rows
    EXPECT_EQ(view.RowType(), CString(L"清单"));
    int total = 0;
    unsigned matched = 0;
    ASSERT_TRUE(view.MatchRows(total, matched));
    // The header row and the row without a code count too: grid rows 1 to 6 make six.
    EXPECT_EQ(total, 6);
    // The two are 010101001 and 010101002. The code 010101001A does not match by its prefix.
    EXPECT_EQ(matched, 2u);  // abc01 is not ABC01
    // A row marked by hand joins; its empty code makes it unmatched.
    view.GetRow(6)->GetItem(0)->SetValue(uikit::GridValue(CString(L"清单")));
    ASSERT_TRUE(view.CheckBinding());
    std::map<CString, std::vector<StQDDEItem>> byCode;
    std::vector<StQDDEItem> unmatched;
    view.CollectRows(byCode, unmatched);
    ASSERT_EQ(byCode[L"010101001"].size(), 1u);
    const StQDDEItem& site = byCode[L"010101001"][0];
    // The price is cut before it is multiplied: 12.345 becomes 12.34, and 12.34 * 2 gives 24.68,
    // where the uncut price would give 24.69.
    EXPECT_EQ(site.unitPriceText, CString(L"12.34"));
    EXPECT_EQ(site.quantityText, CString(L"2.00"));
    EXPECT_EQ(site.totalText, CString(L"24.68"));
    // The sheet's blank row has no grid row, so grid indexes after it fall one behind: 无编码 is at
    // sheet index 6 and also at grid row 6, while this row is at sheet index 1 and grid row 2.
    EXPECT_EQ(site.number, 2);  // the grid index: the header row is row 1
    EXPECT_TRUE(site.fromSheet);
    // A price that is no number: no price and no total, their texts empty.
    ASSERT_EQ(byCode[L"010101002"].size(), 1u);
    const StQDDEItem& priceless = byCode[L"010101002"][0];
    EXPECT_TRUE(priceless.unitPriceText.IsEmpty());
    EXPECT_TRUE(priceless.totalText.IsEmpty());
    EXPECT_EQ(priceless.quantityText, CString(L"3.00"));
    ASSERT_EQ(unmatched.size(), 1u);
    EXPECT_EQ(unmatched[0].name, CString(L"无编码"));
    // A code in another letter case is another code: neither collected nor unmatched.
    EXPECT_EQ(byCode.count(L"abc01") + byCode.count(L"ABC01"), 0u);
    EXPECT_TRUE(unmatched[0].isNew && unmatched[0].isUser);
    // The manager now knows which value columns the sheet supplies; MergePriceUpdates takes new
    // prices and quantities only for such columns.
    EXPECT_TRUE(CImportDataMng::Get().HasSuppliedColumn(L"综合单价"));
    EXPECT_TRUE(CImportDataMng::Get().HasSuppliedColumn(L"工程量"));

    // A choice in the binding row moves a binding; without a code column nothing is matched.
    uikit::ScriptedPrompter prompts;
    // Column 2 held 项目名称 and column 1 held 项目编号. A target has one column at most, so the choice
    // clears the text of column 1 and leaves 项目名称 unbound.
    view.GetRow(0)->GetItem(2)->SetValue(uikit::GridValue(CString(L"项目编号")));
    view.OnItemChanged(view.GetRow(0)->GetItem(2), 0, 2);
    EXPECT_EQ(view.BoundColumn(L"项目编号"), 2);
    EXPECT_EQ(view.BoundColumn(L"项目名称"), -1);
    EXPECT_TRUE(view.GetRow(0)->GetItem(1)->GetValue().GetText().IsEmpty());
    // The expected box is queued before the call that raises it. The check that passed earlier now
    // fails, as 项目名称 has lost its column.
    prompts.ExpectBox(L"列标题未正确匹配！", uikit::IDOK);
    EXPECT_FALSE(view.CheckBinding());
    // Emptying the choice removes the last code column, so MatchRows stops with its own message.
    view.GetRow(0)->GetItem(2)->SetValue(uikit::GridValue(CString()));
    view.OnItemChanged(view.GetRow(0)->GetItem(2), 0, 2);
    prompts.ExpectBox(L"项目编号必需选择！", uikit::IDOK);
    EXPECT_FALSE(view.MatchRows(total, matched));
    EXPECT_TRUE(prompts.Failures().empty());
}
