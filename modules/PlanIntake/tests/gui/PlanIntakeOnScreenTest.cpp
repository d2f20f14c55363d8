/*
 * Drives the whole import on a real display: a test writes a file, CPlanIntakeMng reads it, and
 * scripted callbacks play the user in each dialog. Answers are queued before RunImport in the
 * order they are asked for: the file choice, the binding dialog, then the manual matching if it
 * comes up. The results are fetched from the manager afterwards. Clicks take effect through the
 * event loop, so the callbacks wait for a state to appear before they go on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/toplevel.h>

#include "Dialogs.h"
#include "PlanIntakeMng.h"
#include "SheetKit/WorkbookWriter.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "automation/Automation.h"
#include "automation/ScheduleProgram.h"
#include "uikit/Prompter.h"

using namespace planintake;

namespace {

// Registered while statics are initialised, so it is in place before the tests run. googletest
// owns the environment, so it must not be deleted here.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("PlanIntakeGuiTests"));

// The name comes before the parent here. The fixed start 2015-03-01 differs from the dates in the
// files, so a result shows which side its start came from.
PlanTaskInfo Leaf(const wchar_t* id, const wchar_t* name, const wchar_t* parent = L"", int hasChildren = 0)
{
    PlanTaskInfo t;
    t.id = id;
    t.parentId = parent;
    t.name = name;
    t.hasChildren = hasChildren;
    t.planStart = L"2015-03-01";
    return t;
}

// Each test declares this ahead of the manager, so the folder object outlives the import that uses
// its table.
struct Files {
    TestKit::TempFolder folder{"planintake-gui"};
    CString table;
    Files()
    {
        table = os::text::FromUtf8(folder.Path() + "Automation.ini");
        EXPECT_TRUE(automation::MapServer(table, automation::schedule::kProgId, automation::schedule::kStandInLibrary));
    }
};

// A workbook "计划.xlsx" in the files' folder with one sheet "计划" of these rows (empty texts left out).
std::string PlanWorkbook(const Files& f, const std::vector<std::vector<const char*>>& rows)
{
    sheet::WorkbookWriter w;
    w.SelectSheet("计划");
    // Rows may differ in length. Indexes start at 0, so rows[0] becomes the first line of the
    // sheet.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (*rows[r][c]) w.WriteText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
    const std::string path = f.folder.Path() + "计划.xlsx";
    sheet::Error error;
    // EXPECT, because ASSERT returns without a value and this function has to return the path.
    EXPECT_TRUE(w.Save(path, error));
    return path;
}

// Puts the dialog on screen, saves its picture and lets the display settle.
void Shoot(uikit::Dialog& d, const wchar_t* name)
{
    // Lets pending events run first, so that the picture shows the effect of the last clicks.
    TestKit::Settle();
    EXPECT_TRUE(d.SaveScreenshot(TestKit::ShotPath(name)));
}

}  // namespace

TEST(PlanIntakeOnScreen, ASheetBoundAndMatchedByHand)
{
    Files f;
    sheet::WorkbookWriter w;
    w.SelectSheet("1号楼主体结构进度计划");
    // The dates come in several notations, and 2015-2-29 does not exist, as 2015 is no leap year.
    // The import still has to succeed and keep that row for matching.
    const char* rows[][4] = {{"序号", "任务名称", "计划开始时间", "计划完成时间"},
                             {"1", "基础土方", "2015-03-05", "2015/3/9"},
                             {"2", "主体模板", "2015年3月10日", "2015-3-20"},
                             {"3", "屋面防水工程", "2015-2-29", "2015-04-01"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) w.WriteText(r, c, rows[r][c]);
    const std::string path = f.folder.Path() + "进度计划.xlsx";
    sheet::Error error;
    ASSERT_TRUE(w.Save(path, error));

    CPlanIntakeMng mng({}, f.table);
    mng.SetSoftPlan({Leaf(L"A", L"主体模板"), Leaf(L"B", L"屋面工程"), Leaf(L"C", L"门窗安装")});
    uikit::ScriptedPrompter user;
    user.ExpectOpenFile(os::text::FromUtf8(path));
    user.ExpectDialog([](uikit::Dialog& d) {
        Shoot(d, L"PlanIntakeSheet.png");
        // The script chooses no columns, so the import goes on with the binding the dialog made by
        // itself.
        d.OnCommand(uikit::IDOK);
        return uikit::IDOK;
    });
    user.ExpectDialog([](uikit::Dialog& d) -> int {
        // A cast to a reference throws if another dialog turns up here, so the script cannot go on
        // in the wrong window.
        auto& dlg = dynamic_cast<CHandleMatchDlg&>(d);
        // On screen as the user meets it (the picture is taken again after the clicks).
        Shoot(d, L"PlanIntakeManualMatch.png");
        // The user clicks 屋面防水工程 on the left, 屋面工程 on the right, then 匹配.
        const int left = 2, right = 0;
        // 主体模板 has matched A and is gone, which leaves the header as row 0, 基础土方 as 1 and 屋面防水工程
        // as 2. Names are in column 1 on this side but in column 0 on the plan side.
        EXPECT_EQ(dlg.ImportGrid().GetRow(left)->GetItem(1)->GetLabel(), L"屋面防水工程");
        EXPECT_TRUE(uikit::SimulateClick(dlg.ImportGrid(), TestKit::Centre(dlg.ImportGrid().GetItemRect(left, 1))));
        EXPECT_TRUE(uikit::SimulateClick(dlg.PlanGrid(), TestKit::Centre(dlg.PlanGrid().GetItemRect(right, 0))));
        // The button is enabled by events that follow the two clicks. Clicking it while it is
        // still disabled would make no link.
        EXPECT_TRUE(TestKit::PumpWhile([&] { return dlg.MatchButton().IsWindowEnabled(); }));
        EXPECT_TRUE(uikit::SimulateClick(dlg.MatchButton(), uikit::Point{10, 8}));
        // The grey background of the plan row is the visible sign that the link was made, so the
        // next click waits for it.
        EXPECT_TRUE(TestKit::PumpWhile([&] {
            return dlg.PlanGrid().GetRow(right)->GetItem(0)->GetBackgroundColour() == uikit::Rgb(204, 204, 204);
        }));
        // Selecting the linked row lights its partner; another row stays white.
        EXPECT_TRUE(uikit::SimulateClick(dlg.ImportGrid(), TestKit::Centre(dlg.ImportGrid().GetItemRect(left, 1))));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return dlg.PlanGrid().GetHighlightRow() == right; }));
        Shoot(d, L"PlanIntakeManualMatch.png");
        d.OnCommand(uikit::IDOK);
        return uikit::IDOK;
    });
    ASSERT_TRUE(mng.RunImport());
    EXPECT_TRUE(user.AllAnswered());
    std::vector<PlanTaskInfo> updated, added;
    std::vector<CString> deleted;
    mng.GetUpdatedTasks(updated);
    mng.GetAddedTasks(added);
    mng.GetDeletedTasks(deleted);
    ASSERT_EQ(updated.size(), 2u);
    EXPECT_EQ(updated[0].name, L"主体模板");
    EXPECT_EQ(updated[1].name, L"屋面防水工程");
    // The row keeps its own name and takes the id of 屋面工程, the plan task it was linked to.
    EXPECT_EQ(updated[1].id, L"B");
    EXPECT_EQ(deleted, std::vector<CString>{L"C"});
    // Nobody deleted the header line in the binding dialog, so it counts as a task: four rows less
    // two matched leaves two.
    EXPECT_EQ(added.size(), 2u);  // the header row and 基础土方
}

TEST(PlanIntakeOnScreen, AScheduleFileInTheProjectGrid)
{
    Files f;
    const std::string path = f.folder.Path() + "1号楼主体结构进度计划.mpp";
    std::ofstream(path) << "KVX-SCHEDULE "
                           "close=1\n1\t1号楼主体结构\t2015-03-05\t2015-06-30\n2\t基础\t2015-03-05\t2015-03-"
                           "31\n3\t基础土方\t2015-03-05\t2015-03-09\n"
                           "3\t基础垫层\t2015-03-10\t2015-03-12\n\n2\t主体\t2015-04-01\t2015-06-30\n3\t一层结构\t2015-"
                           "04-01\t2015-04-20\n";
    CPlanIntakeMng mng({}, f.table);
    // Parents are listed before their children, S, S1, S11, as the nesting of the plan needs it.
    mng.SetSoftPlan(
        {Leaf(L"S", L"1号楼主体结构", L"", 1), Leaf(L"S1", L"基础", L"S", 1), Leaf(L"S11", L"基础土方", L"S1")});
    uikit::ScriptedPrompter user;
    user.ExpectOpenFile(os::text::FromUtf8(path));
    user.ExpectDialog([](uikit::Dialog& d) {
        auto& dlg = dynamic_cast<CBindProjectDlg&>(d);
        // The start date checked at the end depends on this choice for column 2.
        dlg.Grid().ChooseCaption(2, L"计划开始时间");
        dlg.Grid().ChooseCaption(3, L"计划结束时间");
        Shoot(d, L"PlanIntakeSchedule.png");
        d.OnCommand(uikit::IDOK);
        return uikit::IDOK;
    });
    user.ExpectDialog([](uikit::Dialog& d) {
        // Cancelling the manual matching does not undo the automatic one: RunImport still returns
        // true and the matched task is kept. Cancelling the binding dialog, as the later tests do,
        // makes it return false.
        d.OnCommand(uikit::IDCANCEL);
        return uikit::IDCANCEL;
    });
    ASSERT_TRUE(mng.RunImport());
    std::vector<PlanTaskInfo> updated;
    mng.GetUpdatedTasks(updated);
    ASSERT_FALSE(updated.empty());
    // The leaf is listed first although two summaries stand above it in the file, because
    // summaries are matched through their children.
    EXPECT_EQ(updated[0].name, L"基础土方");
    // The file's date wins over the plan's 2015-03-01.
    EXPECT_EQ(updated[0].planStart, L"2015-03-05");
}

// The sheet's texts in the binding grid cannot be retyped, neither a worksheet cell nor an empty one
// nor the running number: a click and typing leave every text as it was, and the binding row's
// drop-down still opens.
TEST(PlanIntakeOnScreen, TheSheetCellsOfTheBindingGridAreNotEditable)
{
    Files f;
    const std::string path = PlanWorkbook(f, {{"任务名称", "计划开始时间", "备注"}, {"基础土方", "2015-03-05", ""}});

    CPlanIntakeMng mng({}, f.table);
    mng.SetSoftPlan({Leaf(L"A", L"基础土方")});
    uikit::ScriptedPrompter user;
    user.ExpectOpenFile(os::text::FromUtf8(path));
    user.ExpectDialog([](uikit::Dialog& d) -> int {
        auto& grid = dynamic_cast<CBindExcelDlg&>(d).Grid();
        Shoot(d, L"PlanIntakeSheetCells.png");
        // Grid row 0 is the binding row and column 0 the running number, so a sheet cell sits one
        // further each way: the date in sheet row 1, column 1 is at 2, 2 here.
        const struct {
            int row, column;
            const wchar_t* text;
        } cells[] = {{1, 1, L"任务名称"}, {2, 2, L"2015-03-05"}, {2, 3, L""}, {2, 0, L"2"}};
        for (const auto& c : cells) {
            SCOPED_TRACE(os::text::ToUtf8(c.text));
            EXPECT_EQ(grid.GetRow(c.row)->GetItem(c.column)->GetLabel(), c.text);
            EXPECT_TRUE(uikit::SimulateClick(grid, TestKit::Centre(grid.GetItemRect(c.row, c.column))));
            EXPECT_TRUE(uikit::SimulateClick(grid, TestKit::Centre(grid.GetItemRect(c.row, c.column)), true));
            EXPECT_TRUE(uikit::SimulateTyping(L"x"));
            // An editor that opens late would be missed if the checks ran at once, and the test
            // would pass wrongly.
            TestKit::Settle();
            // Both checks are needed, as an editor can be open while the cell's text is still
            // unchanged.
            EXPECT_FALSE(grid.IsEditing());
            EXPECT_EQ(grid.GetRow(c.row)->GetItem(c.column)->GetLabel(), c.text);
        }
        // Also proves that simulated clicks reach the grid. Without it, the checks above would
        // pass even if no click arrived.
        EXPECT_TRUE(uikit::SimulateClick(grid, TestKit::Centre(grid.GetItemRect(0, 3))));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return grid.IsEditing(); }));
        Shoot(d, L"PlanIntakeSheetCells.png");
        d.OnCommand(uikit::IDCANCEL);
        return uikit::IDCANCEL;
    });
    // Cancelling the binding dialog ends the import, so no answer is queued for a matching dialog.
    EXPECT_FALSE(mng.RunImport());
    EXPECT_TRUE(user.AllAnswered());
}

// The spreadsheet dialog once the sheet is read: maximised, the focus on 确定, and placed by its rule
// at that size (the grid 10 pixels from the sides, 40 from the top, 110 from the bottom; "删除行" at the
// left, 确定 and 取消 at the right, their tops 45 pixels above the bottom).
TEST(PlanIntakeOnScreen, TheSpreadsheetDialogOpensMaximisedWithTheFocusOnOk)
{
    Files f;
    const std::string path = PlanWorkbook(f, {{"任务名称"}, {"基础土方"}});

    CPlanIntakeMng mng({}, f.table);
    mng.SetSoftPlan({Leaf(L"A", L"基础土方")});
    uikit::ScriptedPrompter user;
    user.ExpectOpenFile(os::text::FromUtf8(path));
    user.ExpectDialog([](uikit::Dialog& d) -> int {
        EXPECT_TRUE(d.PutOnScreen());
        // Maximised, and laid out again at that size (the window manager's size comes later under load).
        const auto laidOut = [&] {
            // GetRight is the last pixel inside the rectangle, hence the extra 1: in a client area
            // 1000 wide, a grid ending at pixel 989 leaves 1000 - 989 - 1 = 10.
            const wxSize inside = d.GetPeer()->GetClientSize();
            const wxRect at = dynamic_cast<CBindExcelDlg&>(d).Grid().GetPeer()->GetRect();
            // The maximised flag alone is not enough, since it can be set before the controls have
            // been moved to the new size.
            return static_cast<wxTopLevelWindow*>(d.GetPeer())->IsMaximized() && inside.x - at.GetRight() - 1 == 10 &&
                   inside.y - at.GetBottom() - 1 == 110;
        };
        EXPECT_TRUE(TestKit::PumpWhile(laidOut, 1000));
        TestKit::Settle();
        EXPECT_EQ(uikit::Window::GetFocus(), d.GetDlgItem(uikit::IDOK));
        const wxSize client = d.GetPeer()->GetClientSize();
        const wxSize display = wxGetDisplaySize();
        // The margins would also hold in a small window, so this checks that the dialog really
        // fills much of the display.
        EXPECT_GT(client.x, display.x / 2);
        const wxRect grid = dynamic_cast<CBindExcelDlg&>(d).Grid().GetPeer()->GetRect();
        EXPECT_EQ(grid.GetLeft(), 10);
        EXPECT_EQ(grid.GetTop(), 40);
        EXPECT_EQ(client.x - grid.GetRight() - 1, 10);
        EXPECT_EQ(client.y - grid.GetBottom() - 1, 110);
        const wxRect del = d.GetDlgItem(IDC_DELETE_ROWS)->GetPeer()->GetRect();
        const wxRect ok = d.GetDlgItem(uikit::IDOK)->GetPeer()->GetRect();
        const wxRect cancel = d.GetDlgItem(uikit::IDCANCEL)->GetPeer()->GetRect();
        EXPECT_EQ(del.GetLeft(), 10);
        for (const wxRect* r : {&del, &ok, &cancel}) EXPECT_EQ(client.y - r->GetTop(), 45);
        // Both distances run from the right edge to a button's left side. For two buttons of width
        // w, 取消 ends 20 pixels from the edge, and the gap between them is (2w + 50) - w - (w + 20)
        // = 30.
        EXPECT_EQ(client.x - ok.GetLeft(), 2 * ok.GetWidth() + 50);
        EXPECT_EQ(client.x - cancel.GetLeft(), cancel.GetWidth() + 20);
        Shoot(d, L"PlanIntakeSheetMaximised.png");
        d.OnCommand(uikit::IDCANCEL);
        return uikit::IDCANCEL;
    });
    EXPECT_FALSE(mng.RunImport());
    EXPECT_TRUE(user.AllAnswered());
}
