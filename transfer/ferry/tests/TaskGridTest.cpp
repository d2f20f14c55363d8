/*
 * Feeds CMyGridCtrl a column file from a temporary folder and reads back its columns, cell labels,
 * paint operations and calls to its owner. Grid() writes and attaches the file, SetupColumns()
 * builds the columns, and rows are then added from records that the tests own. A row is later
 * addressed by its record's pointer, so a record has to outlive its row. Cells are looked up by
 * column code because hidden columns shift the positions. The text and icon functions are checked
 * by table, without a grid.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FerryFakes.h"
#include "MyGridCtrl.h"
#include "ProjXMng.h"
#include "TaskGridItems.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using Ferry::CMyGridCtrl;

namespace {

// Eight columns with SIZE hidden, which leaves seven in the grid and moves MD5 from position 7 to
// 6. PROJNAME alone carries alignments, so the other columns show the default.
const char* const kColumns = R"(<ClientUI Version="3"><ProjX>
<Col Name="序号" Code="INDEX" Width="40"/>
<Col Name="状态" Code="STATUS" Width="40"/>
<Col Name="工程名称" Code="PROJNAME" Width="170" HeadAlign="CENTER" ColAlign="RIGHT"/>
<Col Name="工程类型" Code="PROJTYPE" Width="70"/>
<Col Name="进度" Code="PROGRESS" Width="110"/>
<Col Name="速度" Code="SPEED" Width="80"/>
<Col Name="大小" Code="SIZE" Width="70" Hide="1"/>
<Col Name="MD5" Code="MD5" Width="240"/>
</ProjX></ClientUI>)";

class TaskGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Ok());
        file = os::text::FromUtf8(temp.Path() + "ClientUI.xml");
    }
    // Leaves SetupColumns() to the caller, since some tests expect it to fail. The owner is a
    // fixture member and so outlives a grid held in a test body.
    std::unique_ptr<CMyGridCtrl> Grid(const std::string& xml)
    {
        os::WriteFile(file, xml);
        auto grid = std::make_unique<CMyGridCtrl>();
        grid->SetColumnFile(file);
        grid->SetOwner(&owner);
        return grid;
    }
    // The id doubles as the project name. The total size is 1.5 MB (1572864 / 1048576), and kind
    // and status are set because the status icon is derived from them.
    static std::unique_ptr<Ferry::DownProjXUnit> Record(const wchar_t* id, const wchar_t* type = L"钢筋预算")
    {
        auto record = std::make_unique<Ferry::DownProjXUnit>();
        record->Kind = Ferry::kKindDownload;
        record->Status = 2;
        record->TaskID = id;
        record->ProjName = id;
        record->ProjType = type;
        record->MD5 = L"abc";
        record->TotalSize = 1572864;
        return record;
    }
    static CString Label(CMyGridCtrl& grid, int row, const wchar_t* code)
    {
        const int column = grid.Columns().FindColumn(code);
        return column < 0 ? CString(L"<none>") : grid.GetRow(row)->GetItem(column)->GetLabel();
    }

    TestKit::TempFolder temp{"kvx-ferry-grid"};
    CString file;
    FerryFakes::Owner owner;
};

}  // namespace

// The columns of the ProjX section: hidden ones left out, alignments, header flags, whole-row single
// selection; the cells filled by their codes.
TEST_F(TaskGrid, ColumnsAndCellsFromTheSettings)
{
    auto grid = Grid(kColumns);
    ASSERT_TRUE(grid->SetupColumns());
    ASSERT_EQ(grid->GetColumnCount(), 7);
    EXPECT_EQ(grid->Columns().FindColumn(L"SIZE"), -1);
    const int name = grid->Columns().FindColumn(L"PROJNAME");
    EXPECT_EQ(grid->GetHeaderAlign(name), uikit::HDF_CENTER);
    EXPECT_EQ(grid->GetColumnAlign(name), uikit::HDF_RIGHT);
    EXPECT_EQ(grid->GetColumnAlign(0), uikit::HDF_LEFT);
    EXPECT_EQ(grid->GetHeaderFlags(), 5u);
    EXPECT_TRUE(grid->IsWholeRowSel());
    EXPECT_TRUE(grid->IsSingleSel());
    auto a = Record(L"A", L"tozj");
    auto b = Record(L"B", L"钢筋下料");
    auto c = Record(L"C");
    grid->AddTaskRow(a.get(), 30);
    grid->AddTaskRow(b.get(), 0);
    // A null record adds no row: the count below stays at 2.
    grid->AddTaskRow(nullptr, 0);
    EXPECT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(Label(*grid, 0, L"INDEX"), L"1");
    // The cell shows the translated kind, while the type in the next row has no other text and
    // appears as it stands.
    EXPECT_EQ(Label(*grid, 0, L"PROJTYPE"), L"输出造价");
    EXPECT_EQ(Label(*grid, 1, L"PROJTYPE"), L"钢筋下料");
    EXPECT_EQ(Label(*grid, 0, L"PROGRESS"), L"30%");
    EXPECT_EQ(Label(*grid, 0, L"SPEED"), L"");
    EXPECT_EQ(Label(*grid, 0, L"MD5"), L"abc");
    EXPECT_EQ(grid->GetRowRecord(1), b.get());
    // Operations on the hidden size column skip silently.
    grid->SetRowSize(a.get(), 5);
    // One call sets both cells; 1048576 is exactly one megabyte and so the first value shown in
    // MB/S.
    grid->SetRowProgress(a.get(), 64, 1048576);
    EXPECT_EQ(Label(*grid, 0, L"PROGRESS"), L"64%");
    EXPECT_EQ(Label(*grid, 0, L"SPEED"), L"1.00 MB/S");
    // A failed task has no speed: the "1.00 MB/S" set just before has to vanish together with the
    // icon change.
    grid->SetRowStatus(a.get(), Ferry::kIconFailure);
    EXPECT_EQ(Label(*grid, 0, L"SPEED"), L"");
    const int status = grid->Columns().FindColumn(L"STATUS");
    EXPECT_EQ(dynamic_cast<Ferry::CIconGridItem*>(grid->GetRow(0)->GetItem(status))->GetImageIndex(),
              Ferry::kIconFailure);
    // Numbers stay as they were given when an earlier row goes.
    grid->RemoveTaskRow(a.get());
    // Row b keeps its 2, and c gets the row count after adding, 1 + 1 = 2, so two rows show the
    // same number. A running counter would give 3.
    grid->AddTaskRow(c.get(), 0);
    EXPECT_EQ(Label(*grid, 0, L"INDEX"), L"2");
    EXPECT_EQ(Label(*grid, 1, L"INDEX"), L"2");
    grid->RemoveTaskRow(a.get());  // no row has it any more
    EXPECT_EQ(grid->GetRowCount(), 2);
}

// A missing file or one of another version: no columns, rows still come and go.
TEST_F(TaskGrid, WithoutUsableSettingsTheGridHasNoColumns)
{
    // Each file has one thing wrong: the first has the right section under version 2, the second
    // the right version without a ProjX section.
    const struct {
        const char* name;
        const char* xml;
    } cases[] = {{"version 2", "<ClientUI Version=\"2\"><ProjX><Col Code=\"INDEX\"/></ProjX></ClientUI>"},
                 {"no section", "<ClientUI Version=\"3\"><SLPage><Col Code=\"INDEX\"/></SLPage></ClientUI>"}};
    for (const auto& c : cases) {
        auto grid = Grid(c.xml);
        EXPECT_FALSE(grid->SetupColumns()) << c.name;
        EXPECT_EQ(grid->GetColumnCount(), 0) << c.name;
        auto record = Record(L"A");
        grid->AddTaskRow(record.get(), 0);
        // There is neither a progress nor a speed column here, so the update has to pass over both
        // cells while the row itself stays.
        grid->SetRowProgress(record.get(), 5, 5);
        EXPECT_EQ(grid->GetRowCount(), 1) << c.name;
        grid->RemoveTaskRow(record.get());
        EXPECT_EQ(grid->GetRowCount(), 0) << c.name;
    }
    os::DeleteFile(file);
    CMyGridCtrl missing;
    missing.SetColumnFile(file);
    EXPECT_FALSE(missing.SetupColumns());
}

// The speed and size texts, the kind texts and the status icons.
TEST(TaskGridTexts, SpeedsSizesKindsAndIcons)
{
    // The unit follows from the unrounded value: 1048575 is still below a megabyte, so it shows as
    // 1024.00 KB/S although its size rounds to 1.00 MB. Zero gives no text. As speeds, -1 and -2
    // stand for unpacking and packing and -3 gives nothing; sizes have no such codes, so -1 /
    // 1048576 is printed as -0.00 MB.
    const struct {
        int value;
        const wchar_t* speed;
        const wchar_t* size;
    } numbers[] = {{0, L"", L""},
                   {1, L"0.00 KB/S", L"0.00 MB"},
                   {1048575, L"1024.00 KB/S", L"1.00 MB"},
                   {1048576, L"1.00 MB/S", L"1.00 MB"},
                   {1572864, L"1.50 MB/S", L"1.50 MB"},
                   {-1, L"解压中", L"-0.00 MB"},
                   {-2, L"压缩中", L"-0.00 MB"},
                   {-3, L"", L"-0.00 MB"}};
    for (const auto& n : numbers) {
        EXPECT_EQ(Ferry::SpeedText(n.value), n.speed) << n.value;
        EXPECT_EQ(Ferry::SizeText(n.value), n.size) << n.value;
    }
    // A type without an entry comes back unchanged. The match is exact: "tozj" is translated,
    // "TOZJ" is not.
    const struct {
        const wchar_t* type;
        const wchar_t* text;
    } kinds[] = {{L"土建预算", L"土建算量"}, {L"钢筋预算", L"钢筋算量"}, {L"安装预算", L"安装算量"},
                 {L"造价工程", L"造价工程"}, {L"tozj", L"输出造价"},     {L"三维文件", L"三维文件"},
                 {L"钢筋下料", L"钢筋下料"}, {L"TOZJ", L"TOZJ"}};
    for (const auto& k : kinds) EXPECT_EQ(Ferry::ProjectKindText(k.type), k.text) << os::text::ToUtf8(k.type);
    // Kind, status, expected icon. The status alone does not decide: status 2 gives icon 0 for
    // kind 1 and icon 2 for kind 2, while status 3 gives icon 1 for both.
    const struct {
        int kind;
        int status;
        int icon;
    } icons[] = {{1, 2, 0}, {1, 3, 1}, {1, 5, 3}, {1, 8, 0}, {2, 2, 2}, {2, 3, 1}, {2, 4, 3}, {2, 6, 2}};
    for (const auto& i : icons) {
        Ferry::BaseProjXUnit record;
        record.Kind = i.kind;
        record.Status = i.status;
        EXPECT_EQ(Ferry::StatusIconIndex(record), i.icon) << i.kind << " " << i.status;
    }
}

// The progress cell draws its bar only where the bar gets more than 10 pixels.
TEST_F(TaskGrid, ANarrowProgressCellShowsThePercentageAlone)
{
    auto grid = Grid(kColumns);
    ASSERT_TRUE(grid->SetupColumns());
    grid->SetClientSize({900, 300});
    auto record = Record(L"A");
    grid->AddTaskRow(record.get(), 50);
    const int progress = grid->Columns().FindColumn(L"PROGRESS");
    // Recognises the bar by a fill of this one grey, so a change of that colour in the cell's
    // painting has to be made here too.
    auto bars = [&] {
        int n = 0;
        for (const uikit::PaintOp& op : grid->PaintCell(0, progress))
            n += op.kind == uikit::PaintOp::Fill && op.colour == uikit::Rgb(230, 230, 230);
        return n;
    };
    EXPECT_EQ(bars(), 1);
    const int text = grid->GetTextWidth(L"50%");
    // The limit itself: of text + 18 pixels, 4 go to the margins around the text and 10 of the
    // other 14 to the bar, which is not more than 10. The text is measured, so the width follows
    // the font.
    grid->SetColumnWidth(progress, text + 4 + 14);  // 2 + text + 2 inside, a bar of 10
    EXPECT_EQ(bars(), 0);
    bool percent = false;
    for (const uikit::PaintOp& op : grid->PaintCell(0, progress)) percent |= op.text == L"50%";
    EXPECT_TRUE(percent);
}

// The owner hears of a changed selection, not of the same row selected again.
TEST_F(TaskGrid, TheOwnerHearsOfAChangedSelection)
{
    auto grid = Grid(kColumns);
    ASSERT_TRUE(grid->SetupColumns());
    auto a = Record(L"A");
    auto b = Record(L"B");
    grid->AddTaskRow(a.get(), 0);
    grid->AddTaskRow(b.get(), 0);
    grid->ClickCell(0, 1);
    EXPECT_EQ(owner.calls.load(), 1);
    EXPECT_EQ(grid->GetSelectedRecord(), a.get());
    // Another column of the same row: with whole-row selection nothing changes, so the count stays
    // at 1.
    grid->ClickCell(0, 2);
    EXPECT_EQ(owner.calls.load(), 1);
    grid->ClickCell(1, 2);
    EXPECT_EQ(owner.calls.load(), 2);
    EXPECT_EQ(grid->GetSelectedRecord(), b.get());
}
