/*
 * Checks the workbook writer by writing files through ISaveXls and reading them back with
 * sheet::Workbook. The writer saves its work when it is deleted, so the first two tests close it
 * in an inner scope before they open the file. The last test keeps it alive on purpose, to see
 * what OpenWorkbook alone does to the file on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "SheetKit/Workbook.h"
#include "SheetKit/WorkbookWriter.h"
#include "Spreadsheet/SaveXls.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace {

std::unique_ptr<sheet::Workbook> OpenBook(const std::string& path)
{
    sheet::Error error;
    auto book = sheet::Workbook::Open(path, error);
    EXPECT_TRUE(book) << error.detail;
    return book;
}

// The pointer refers into the book, so the book has to outlive it; null means that no sheet has
// exactly this name, case included.
const sheet::Sheet* FindSheet(const sheet::Workbook& book, const std::string& name)
{
    for (const auto& s : book.Sheets())
        if (s.Name() == name) return &s;
    return nullptr;
}

}  // namespace

TEST(SaveXls, WritesRangesAsTextAndSavesWhenDeleted)
{
    TestKit::TempFolder folder("savexls");
    const std::string path = folder.Path() + "输出.xlsx";
    {
        std::unique_ptr<ISaveXls> xls(NewXlsOperPointer());
        ASSERT_TRUE(xls->StartExcel(true));
        ASSERT_TRUE(xls->NewWorkbook(os::text::FromUtf8(path)));
        xls->SelectSheet(L"清单");
        // Rows count from 1 and column numbers from 0 in these calls, whereas the sheet read back
        // below counts both from 0.
        xls->WriteRange(true, 1, 1, 0, 3, L"标题", 1);              // A1:D1 merged
        xls->WriteRange(false, 2, 2, 0, 0, L"010101001", 0);        // a number-looking text stays text
        xls->WriteRangeAt(false, 2, 2, L"AB", L"AB", L"12.50", 2);  // past Z with letters
        xls->WriteRange(false, 3, 3, 26, 26, L"past Z", 0);         // a number past Z names no column
        xls->FreezePanesAt(L"B3");
        xls->SetBold(2, L"A");
        xls->SetColumnWidth(1, 30);
        xls->DrawBorder(1, 3, L"A", L"D");
        xls->SetFont(1, 1, L"A", L"D", 14);
    }
    auto book = OpenBook(path);
    ASSERT_TRUE(book);
    const sheet::Sheet* s = FindSheet(*book, "清单");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Text(0, 0), "标题");
    // Asked at C1, inside the merge but not at its corner; the answer is the whole merge, 1 row by
    // 4 columns.
    ASSERT_TRUE(s->MergeAt(0, 2).has_value());
    EXPECT_EQ(*s->MergeAt(0, 2), (sheet::Range{0, 0, 1, 4}));
    EXPECT_EQ(s->Value(1, 0).type, sheet::CellType::Text);
    EXPECT_EQ(s->Text(1, 0), "010101001");
    EXPECT_EQ(s->Text(1, 27), "12.50");
    // Nothing was written to row 3: 'A' + 26 is '[', which names no column. The border over A1:D3
    // styles blank cells there without giving them text.
    for (int c = 0; c < 30; ++c) EXPECT_EQ(s->Text(2, c), "") << c;
    // B3 is the first cell that scrolls, so rows 1 and 2 and column A stay fixed.
    EXPECT_EQ(s->FrozenRows(), 2);
    EXPECT_EQ(s->FrozenColumns(), 1);
    EXPECT_GT(s->ColumnWidth(1), 29);
    // The new workbook's own first sheet is there too.
    EXPECT_NE(FindSheet(*book, "Sheet1"), nullptr);
}

TEST(SaveXls, SelectSheetIgnoresCaseElseAddsTheSheetLast)
{
    TestKit::TempFolder folder("savexls");
    const std::string path = folder.Path() + "大小写.xlsx";
    {
        sheet::WorkbookWriter w;
        w.SelectSheet("data");
        w.WriteText(0, 0, "first");
        w.SelectSheet("Other");
        sheet::Error error;
        ASSERT_TRUE(w.Save(path, error));
    }
    {
        std::unique_ptr<ISaveXls> xls(NewXlsOperPointer());
        xls->OpenWorkbook(os::text::FromUtf8(path));
        xls->SelectSheet(L"DATA");  // the existing "data"
        xls->WriteRange(false, 2, 2, 0, 0, L"second", 0);
        xls->SelectSheet(L"新表");
        xls->WriteRange(false, 1, 1, 0, 0, L"new", 0);
    }
    auto book = OpenBook(path);
    ASSERT_TRUE(book);
    // "DATA" matched the existing "data", so the two original sheets gained just one more, placed
    // last at index 2.
    ASSERT_EQ(book->Sheets().size(), 3u);
    const sheet::Sheet* data = FindSheet(*book, "data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Text(0, 0), "first");  // kept from the file opened
    EXPECT_EQ(data->Text(1, 0), "second");
    EXPECT_EQ(book->Sheets()[2].Name(), "新表");
}

TEST(SaveXls, OpenWorkbookReplacesTheFileByRenameNeverDeletingItFirst)
{
    TestKit::TempFolder folder("savexls");
    const std::string path = folder.Path() + "原表.xlsx";
    {
        sheet::WorkbookWriter w;
        w.SelectSheet("表");
        w.WriteText(0, 0, "原有");
        sheet::Error error;
        ASSERT_TRUE(w.Save(path, error));
    }
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // Not in an inner scope: the writer still exists during the checks, so the replaced file must
    // come from OpenWorkbook and not from the save on deletion. That later save still finds its
    // folder, because locals are destroyed in reverse order.
    std::unique_ptr<ISaveXls> xls(NewXlsOperPointer());
    xls->OpenWorkbook(os::text::FromUtf8(path));
    // The copy stored again took the file's place whole (a new inode from the rename), with its content.
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A file overwritten in place would have kept its inode number.
    EXPECT_NE(after.st_ino, before.st_ino);
    auto book = OpenBook(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->Sheets()[0].Text(0, 0), "原有");
}
