#include <gtest/gtest.h>

#include "ExcelBindDlg.h"
#include "KvxTestPaths.h"
#include "PriceBinding.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace priceintake;

namespace {

// The sheet of the given rows of texts (columns from the first row's count).
std::unique_ptr<ExcelSheetData> SheetOf(const std::vector<std::vector<const wchar_t*>>& texts)
{
    auto sheet = std::make_unique<ExcelSheetData>();
    sheet->rowCount = static_cast<int>(texts.size());
    sheet->colCount = texts.empty() ? 0 : static_cast<int>(texts.front().size());
    sheet->firstRow = sheet->firstCol = 1;
    int r = 0;
    for (const auto& line : texts) {
        sheet->rows.push_back(std::make_unique<ExcelRowData>());
        ExcelRowData& row = *sheet->rows.back();
        row.rowIndex = r++;
        row.cellCount = sheet->colCount;
        int c = 0;
        for (const wchar_t* text : line) {
            row.cells.push_back(std::make_unique<ExcelCellData>());
            row.cells.back()->rowIndex = row.rowIndex;
            row.cells.back()->colIndex = c++;
            row.cells.back()->text = text;
        }
    }
    return sheet;
}

}  // namespace

TEST(PriceBinding, IsNumberTextAsTheSheetShowsNumbers)
{
    struct Case {
        const wchar_t* text;
        bool number;
    } cases[] = {
        {L"0", true},     {L"12.345", true}, {L"-3", true},   {L"+7.", true},    {L"0.5", true},
        {L"-0.25", true}, {L"00", false},    {L"0.", false},  {L"1,200", false}, {L"", false},
        {L"12 ", false},  {L"1e3", false},   {L"元", false},  {L".5", false},    {L"12.3.4", false},
        {L"05", false},   {L"12.", true},    {L"007", false}, {L"-0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNumberText(c.text), c.number) << c.text;
}

TEST(PriceBinding, HeadersProposeTheFields)
{
    struct Case {
        const char* what;
        std::vector<const wchar_t*> header;
        std::map<CString, int> binding;
    } cases[] = {
        {"the demo header",
         {L"项目编码", L"项目名称", L"项目特征", L"计量单位", L"工程量", L"综合单价"},
         {{L"项目编号", 0}, {L"项目名称", 1}, {L"项目特征", 2}, {L"计量单位", 3}, {L"工程量", 4}, {L"综合单价", 5}}},
        {"other words",
         {L"清单编码", L"名称", L"单位", L"数量", L"综合单价(元)"},
         {{L"项目编号", 0}, {L"项目名称", 1}, {L"计量单位", 2}, {L"工程量", 3}, {L"综合单价", 4}}},
        {"two 名称: the left one", {L"名称", L"名称", L"单价"}, {{L"项目名称", 0}, {L"综合单价", 2}}},
        {"编号 and 名称 in one cell", {L"编号名称", L"名称编号"}, {{L"项目编号", 0}, {L"项目名称", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sheet = SheetOf({c.header, std::vector<const wchar_t*>(c.header.size(), L"1")});
        CExcelGrid grid;
        grid.LoadSheet(sheet.get());
        EXPECT_EQ(grid.Binding(), c.binding);
        EXPECT_EQ(grid.GetRowHeight(), 25);
        EXPECT_EQ(grid.GetColumnWidth(0), 100);
        EXPECT_EQ(grid.GetRow(1)->GetItem(0)->GetBackgroundColour(), uikit::Rgb(169, 192, 216));
    }
    // The first nine shown sheet rows are looked at (grid rows 1 to 9 below the binding row): a header in
    // the ninth is seen, one in the tenth is not.
    for (const size_t above : {8u, 9u, 10u}) {
        std::vector<std::vector<const wchar_t*>> rows(above, {L"x"});
        rows.push_back({L"项目编码"});
        auto sheet = SheetOf(rows);
        CExcelGrid grid;
        grid.LoadSheet(sheet.get());
        EXPECT_EQ(grid.Binding().count(L"项目编号"), above < 9 ? 1u : 0u) << above;
    }
    // Two 名称 in two rows: the one of the earlier row binds, though it stands further right.
    auto twoRows = SheetOf({{L"x", L"名称"}, {L"名称", L"x"}});
    CExcelGrid byRow;
    byRow.LoadSheet(twoRows.get());
    EXPECT_EQ(byRow.Binding(), (std::map<CString, int>{{L"项目名称", 1}}));
}

TEST(PriceBinding, TheBindingIsCheckedAndRowsWithACodeCome)
{
    auto sheet = SheetOf({{L"1号楼清单报价", L"", L""},
                          {L"项目编码", L"项目名称", L"综合单价"},
                          {L"010101001", L"平整场地", L"4.80"},
                          {L"", L"小计", L"100"},
                          {L"010502001", L"矩形柱", L"12.345"},
                          {L"", L"", L""}});
    CExcelGrid grid;
    grid.LoadSheet(sheet.get());
    EXPECT_EQ(grid.GetRowCount(), 1 + 5);  // the empty row is not shown
    ASSERT_TRUE(grid.CheckBinding());
    ExcelPriceRow kept;
    kept.code = L"已有";
    std::vector<ExcelPriceRow> rows{kept};
    grid.CollectPriceRows(rows);
    ASSERT_EQ(rows.size(), 1u + 4u);  // appended: the title, the header and the two items (小计 has no code)
    EXPECT_EQ(rows[1].code, L"1号楼清单报价");
    EXPECT_EQ(rows[3].code, L"010101001");
    EXPECT_EQ(rows[3].price, L"4.80");
    EXPECT_EQ(rows[4].price, L"12.345");
    EXPECT_EQ(rows[4].unit, L"");  // unbound
    // The user moves 综合单价 to column 1: column 2 lets it go, and the code alone is not enough.
    grid.ChooseCaption(1, L"综合单价");
    EXPECT_EQ(grid.Binding().at(L"综合单价"), 1);
    EXPECT_EQ(grid.GetRow(0)->GetItem(2)->GetLabel(), L"");
    EXPECT_EQ(grid.Binding().count(L"项目名称"), 0u);
    uikit::ScriptedPrompter user;
    grid.ChooseCaption(0, L"项目名称");
    user.ExpectBox(L"项目编号和综合单价列必需选择！", uikit::IDOK);
    EXPECT_FALSE(grid.CheckBinding());
    EXPECT_TRUE(user.AllAnswered());
}

TEST(PriceBinding, TheBindingDialogOverTheDemoWorkbook)
{
    struct Case {
        const char* file;
        size_t rows;
    } cases[] = {{"清单报价.xlsx", 14}, {"清单报价.xls", 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CExcelBindDlg dialog;
        dialog.SetPath(os::text::FromUtf8(std::string(KvxTestBinDir()) + "/demo/sheets/" + c.file));
        uikit::ScriptedPrompter user;
        user.ExpectDialog([](uikit::Dialog& d) {
            auto& dlg = dynamic_cast<CExcelBindDlg&>(d);
            EXPECT_EQ(dlg.SheetList().GetCount(), 1);
            EXPECT_EQ(dlg.Grid().Binding().size(), 6u);
            d.OnCommand(uikit::IDOK);
            return uikit::IDOK;
        });
        ASSERT_EQ(dialog.DoModal(), uikit::IDOK);
        // The title and header rows count as rows with a code; the items follow, the 12.345 kept.
        ASSERT_EQ(dialog.Rows().size(), c.rows);
        EXPECT_EQ(dialog.Rows()[2].code, L"010101001");
        EXPECT_EQ(dialog.Rows()[3].quantity, L"1,200");
        EXPECT_EQ(dialog.Rows()[4].price, L"12.345");
    }
    // A file that is no workbook: the reader's box, then an empty grid; OK asks for the two columns.
    CExcelBindDlg dialog;
    dialog.SetPath(L"/nowhere/清单.xlsx");
    uikit::ScriptedPrompter user;
    user.ExpectDialog([](uikit::Dialog& d) {
        d.OnCommand(uikit::IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.OnCommand(uikit::IDCANCEL);
        return uikit::IDCANCEL;
    });
    user.ExpectBox(L"请检查excel是否已损坏，读取数据失败！", uikit::IDOK);
    user.ExpectBox(L"项目编号和综合单价列必需选择！", uikit::IDOK);
    EXPECT_EQ(dialog.DoModal(), uikit::IDCANCEL);
    EXPECT_TRUE(user.AllAnswered());
}
