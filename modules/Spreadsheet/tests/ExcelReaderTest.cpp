/*
 * Checks the workbook reader against a four-sheet workbook that MakeBook writes into a temporary
 * folder. GetExcelInterface hands out one shared reader until Release, so the tests release it
 * before they end, mostly through the Reader helper, which also takes ownership of the records
 * read. The cases cover listing, merged and offset ranges, shown texts, and files that cannot be
 * opened, where a scripted prompter answers the error box. File bytes are compared to show that
 * reading leaves the workbook as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SheetKit/WorkbookWriter.h"
#include "Spreadsheet/Excel.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace {

constexpr const wchar_t* kDamaged = L"请检查excel是否已损坏，读取数据失败！";

// The fixture workbook: sheet "合并" with B2:D3 merged, "偏移" used from C5, "宽" with AA1 and
// AAA1, "格式" with a date, a number format and texts with spaces, tabs and line breaks.
std::string MakeBook(const std::string& folder)
{
    sheet::WorkbookWriter w;
    w.SelectSheet("合并");
    w.WriteText(0, 0, "标题");
    // A Range holds first row, first column, row count and column count, the first two from 0: {1,
    // 1, 2, 3} starts at B2 and ends at D3.
    w.Merge(sheet::Range{1, 1, 2, 3}, "合并区");
    w.WriteText(3, 3, "D4");
    w.SelectSheet("偏移");
    w.WriteText(4, 2, "C5");
    w.WriteText(5, 3, "D6");
    w.SelectSheet("宽");
    w.WriteText(0, 26, "AA1");
    // A to Z take columns 0 to 25 and AA to ZZ the next 676, so 702 is the first column with three
    // letters.
    w.WriteText(0, 702, "AAA1");
    w.SelectSheet("格式");
    sheet::CellStyle date;
    date.numberFormat = "yyyy/m/d";
    w.WriteNumber(0, 0, 42068, date);  // 2015-03-05
    sheet::CellStyle money;
    money.numberFormat = "0.00";
    w.WriteNumber(0, 1, 12.345, money);
    w.WriteText(0, 2, "  项目编码  ");
    w.WriteText(0, 3, " \t编码\t ");
    w.WriteText(0, 4, "   ");
    w.WriteText(0, 5, " \n换行\n ");
    const std::string path = folder + "读取.xlsx";
    sheet::Error error;
    EXPECT_TRUE(w.Save(path, error)) << error.detail;
    return path;
}

// The destructor releases the shared reader even when an ASSERT leaves the test early, so the next
// test does not inherit its path.
struct Reader {
    KVXExcel::IExcel* excel = GetExcelInterface();
    ~Reader() { excel->Release(); }
    std::unique_ptr<ExcelSheetData> Read(int sheet)
    {
        // Starts from a non-null dummy so that a failing ReadSheet has to set the pointer to null
        // itself; had it been null already, the check below could not tell.
        ExcelSheetData* data = reinterpret_cast<ExcelSheetData*>(1);
        bool ok = excel->ReadSheet(sheet, &data);
        EXPECT_EQ(ok, data != nullptr);
        return std::unique_ptr<ExcelSheetData>(data);
    }
};

// Row and column count from 0 within the record, not within the sheet; at() throws on an index
// outside it instead of reading past the end.
const ExcelCellData& Cell(const ExcelSheetData& data, int row, int column)
{
    return *data.rows.at(static_cast<size_t>(row))->cells.at(static_cast<size_t>(column));
}

}  // namespace

TEST(ExcelReader, ListsTheWorksheetsInOrderAndAppends)
{
    TestKit::TempFolder folder("excel");
    const std::string path = MakeBook(folder.Path());
    Reader r;
    r.excel->SetFilePath(os::text::FromUtf8(path));
    // The entry already in the list must survive, and the second call must add to the first: 1 + 4
    // + 4 = 9.
    std::vector<ExcelSheetEntry> sheets{{L"已有", 9}};
    ASSERT_TRUE(r.excel->GetSheetNames(sheets));
    ASSERT_TRUE(r.excel->GetSheetNames(sheets));
    ASSERT_EQ(sheets.size(), 9u);
    EXPECT_EQ(sheets[0].name, L"已有");
    const wchar_t* names[] = {L"合并", L"偏移", L"宽", L"格式"};
    // Entry 0 is the one put in beforehand, hence i + 1. The modulo restarts the expected names
    // for the second listing: i = 5 looks at entry 6 and expects names[1] with index 2.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sheets[static_cast<size_t>(i + 1)].name, names[i % 4]);
        EXPECT_EQ(sheets[static_cast<size_t>(i + 1)].index, i % 4 + 1);
    }
}

TEST(ExcelReader, MergesUsedRangeAddressesAndShownTexts)
{
    TestKit::TempFolder folder("excel");
    const std::string path = MakeBook(folder.Path());
    // Content and modification time are taken before the first read, to be compared after the last
    // one.
    const auto before = TestKit::FileBytes(path);
    struct stat st0 {};
    ASSERT_EQ(stat(path.c_str(), &st0), 0);

    Reader r;
    r.excel->SetFilePath(os::text::FromUtf8(path));
    std::vector<ExcelSheetEntry> sheets;
    ASSERT_TRUE(r.excel->GetSheetNames(sheets));
    ASSERT_TRUE(r.excel->OpenSheet(1));

    auto merged = r.Read(1);
    ASSERT_TRUE(merged);
    // The used range runs from A1, the heading, to D4, so the record is 4 by 4.
    EXPECT_EQ(merged->rowCount, 4);
    EXPECT_EQ(merged->colCount, 4);
    EXPECT_EQ(merged->firstRow, 1);
    EXPECT_EQ(merged->firstCol, 1);
    const ExcelCellData& b2 = Cell(*merged, 1, 1);
    EXPECT_EQ(b2.rowSpan, 2);
    EXPECT_EQ(b2.colSpan, 3);
    EXPECT_EQ(b2.text, L"合并区");
    // The other five cells of B2:D3 are still present in the record, empty and with spans of 1, so
    // a row keeps one entry per column.
    for (auto [row, column] : {std::pair{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}) {
        const ExcelCellData& covered = Cell(*merged, row, column);
        EXPECT_EQ(covered.rowSpan, 1);
        EXPECT_EQ(covered.colSpan, 1);
        EXPECT_TRUE(covered.text.empty());
        EXPECT_EQ(covered.rowIndex, row);
        EXPECT_EQ(covered.colIndex, column);
    }
    for (const auto& row : merged->rows) {
        EXPECT_EQ(row->cellCount, 4);
        EXPECT_EQ(row->reserved, -1);
        EXPECT_EQ(static_cast<int>(row->cells.size()), 4);
    }

    // Read after read: the file is opened anew each time.
    auto offset = r.Read(2);
    ASSERT_TRUE(offset);
    // The range C5:D6 is reported with its sheet position counted from 1, row 5 and column 3,
    // while the rowIndex of its cells starts again at 0.
    EXPECT_EQ(offset->firstRow, 5);
    EXPECT_EQ(offset->firstCol, 3);
    EXPECT_EQ(offset->rowCount, 2);
    EXPECT_EQ(offset->colCount, 2);
    EXPECT_EQ(Cell(*offset, 0, 0).text, L"C5");
    EXPECT_EQ(Cell(*offset, 0, 0).rowIndex, 0);

    auto wide = r.Read(3);
    ASSERT_TRUE(wide);
    // AA is column 27 and AAA column 703, counted from 1, which gives 677 columns; AAA1 is
    // therefore the last cell, at 702 - 26 = 676.
    EXPECT_EQ(wide->colCount, 703 - 27 + 1);
    EXPECT_EQ(wide->firstCol, 27);
    EXPECT_EQ(Cell(*wide, 0, 0).text, L"AA1");
    EXPECT_EQ(Cell(*wide, 0, 702 - 26).text, L"AAA1");

    auto shown = r.Read(4);
    ASSERT_TRUE(shown);
    struct Case {
        int column;
        // 12.345 shows as 12.35 under "0.00". Spaces at the ends are dropped, but trimming stops
        // at a tab or line break, and a text of nothing but spaces becomes empty.
        const wchar_t* text;
    } cases[] = {{0, L"2015/3/5"}, {1, L"12.35"}, {2, L"项目编码"}, {3, L"\t编码\t"}, {4, L""}, {5, L"\n换行\n"}};
    for (const auto& c : cases) EXPECT_EQ(Cell(*shown, 0, c.column).text, c.text) << c.column;

    // Two reads of one sheet are two records.
    auto again = r.Read(4);
    ASSERT_TRUE(again);
    // The first record is still held here, so two equal addresses could only mean that the same
    // record was handed out twice.
    EXPECT_NE(again.get(), shown.get());
    EXPECT_EQ(Cell(*again, 0, 0).text, L"2015/3/5");

    // A sheet beyond the last: false and null.
    EXPECT_FALSE(r.excel->OpenSheet(5));
    EXPECT_FALSE(r.Read(5));

    // Nothing touched the workbook.
    EXPECT_EQ(TestKit::FileBytes(path), before);
    struct stat st1 {};
    ASSERT_EQ(stat(path.c_str(), &st1), 0);
    // Nanoseconds are compared as well, since a rewrite within the same second would not change
    // tv_sec.
    EXPECT_EQ(st1.st_mtim.tv_sec, st0.st_mtim.tv_sec);
    EXPECT_EQ(st1.st_mtim.tv_nsec, st0.st_mtim.tv_nsec);
}

TEST(ExcelReader, OneReaderPerProcessUntilRelease)
{
    KVXExcel::IExcel* first = GetExcelInterface();
    EXPECT_EQ(GetExcelInterface(), first);
    // Gives the first reader a path that must not survive its release.
    first->SetFilePath(L"/nowhere.xlsx");
    EXPECT_TRUE(first->Release());
    // A new reader has an empty path: it lists nothing.
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(kDamaged, uikit::IDOK);
    KVXExcel::IExcel* second = GetExcelInterface();
    std::vector<ExcelSheetEntry> sheets;
    EXPECT_FALSE(second->GetSheetNames(sheets));
    EXPECT_TRUE(second->Release());
    EXPECT_TRUE(prompter.AllAnswered());
}

TEST(ExcelReader, BadWorkbooksGiveTheDamagedBoxAndLeaveTheFile)
{
    TestKit::TempFolder folder("excel");
    const std::string good = MakeBook(folder.Path());
    const std::string bytes = TestKit::FileBytes(good);
    struct Case {
        const char* name;
        // Half of a real workbook, plain comma-separated text under an .xlsx name, and a file of
        // no bytes.
        std::string content;
    } cases[] = {
        {"截断.xlsx", bytes.substr(0, bytes.size() / 2)},
        {"文本.xlsx", "项目编码,项目名称\n010101001,平整场地\n"},
        {"空.xlsx", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path() + c.name;
        std::ofstream(path, std::ios::binary) << c.content;
        uikit::ScriptedPrompter prompter;
        // One box is scripted although three calls fail below. The prompter is declared before the
        // Reader, so it outlives the reader's release.
        prompter.ExpectBox(kDamaged, uikit::IDOK);
        Reader r;
        r.excel->SetFilePath(os::text::FromUtf8(path));
        std::vector<ExcelSheetEntry> sheets;
        EXPECT_FALSE(r.excel->GetSheetNames(sheets));
        EXPECT_TRUE(sheets.empty());
        EXPECT_FALSE(r.excel->OpenSheet(1));
        EXPECT_FALSE(r.Read(1));
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_EQ(TestKit::FileBytes(path), c.content);
    }
    // A missing file: the same box.
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(kDamaged, uikit::IDOK);
    Reader r;
    r.excel->SetFilePath(os::text::FromUtf8(folder.Path() + "没有.xlsx"));
    std::vector<ExcelSheetEntry> sheets;
    EXPECT_FALSE(r.excel->GetSheetNames(sheets));
    EXPECT_TRUE(prompter.AllAnswered());
}
