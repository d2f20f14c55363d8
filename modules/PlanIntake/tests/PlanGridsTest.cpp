/*
 * Tests the grids behind the import's dialogs without a real file: worksheets and task trees are
 * built in memory by Sheet and Task. The first tests cover the binding grids, where row 0 holds
 * the captions chosen for the columns and the tasks start at row 1. The MatchGrids tests cover the
 * two grids of the manual matching, which share one PlanIntakeData, and whose links are kept as
 * row numbers in matchState. The last one drives the whole dialog through a scripted user.
 */
#include <gtest/gtest.h>

#include "BindingGrids.h"
#include "Dialogs.h"
#include "MatchGrids.h"
#include "PlanNames.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace planintake;

namespace {

// A worksheet record of the given texts (one row each, cells left to right).
std::unique_ptr<ExcelSheetData> Sheet(const std::vector<std::vector<const wchar_t*>>& rows)
{
    auto data = std::make_unique<ExcelSheetData>();
    data->rowCount = static_cast<int>(rows.size());
    // The first row sets the width for all, so no later row should be longer than it.
    data->colCount = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    data->firstRow = data->firstCol = 1;
    for (size_t r = 0; r < rows.size(); ++r) {
        auto row = std::make_unique<ExcelRowData>();
        row->rowIndex = static_cast<int>(r);
        row->cellCount = data->colCount;
        for (size_t c = 0; c < rows[r].size(); ++c) {
            auto cell = std::make_unique<ExcelCellData>();
            cell->rowIndex = static_cast<int>(r);
            cell->colIndex = static_cast<int>(c);
            cell->text = rows[r][c];
            row->cells.push_back(std::move(cell));
        }
        data->rows.push_back(std::move(row));
    }
    return data;
}

PlanItemPtr Task(const wchar_t* name, PlanItemList children = {})
{
    auto t = std::make_shared<PlanItem>();
    t->name = name;
    t->children = std::move(children);
    // Read from the node, since `children` has been moved from by now. The value must fit the
    // list, because the code under test tells leaves from summaries by it.
    t->hasChildren = t->children.empty() ? 0 : 1;
    return t;
}

}  // namespace

TEST(ExcelGrid, DetectsTheBindingFromTheFirstTenRows)
{
    struct Case {
        const char* what;
        std::vector<const wchar_t*> header;
        std::map<CString, int> binding;
    } cases[] = {
        {"names with spaces and 完成",
         {L"序号", L"任务 名称", L"计划开始时间", L"计划完成时间"},
         {{L"任务名称", 2}, {L"计划开始时间", 3}, {L"计划结束时间", 4}}},
        {"名称 and 任务名称: the first only", {L"名称", L"任务名称"}, {{L"任务名称", 1}}},
        {"actual dates", {L"实际开始时间", L"实际完成时间"}, {{L"实际开始时间", 1}, {L"实际结束时间", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sheet = Sheet({c.header, std::vector<const wchar_t*>(c.header.size(), L"x")});
        CExcelGrid grid;
        // The grid gets a bare pointer, so the sheet is declared first and outlives it.
        grid.SetSheet(sheet.get());
        grid.LoadSheet();
        EXPECT_EQ(grid.Binding(), c.binding);
        EXPECT_EQ(grid.GetColumnCount(), static_cast<int>(c.header.size()) + 1);
        EXPECT_EQ(grid.GetColumnWidth(0), 50);
        EXPECT_EQ(grid.GetColumnWidth(1), 130);
        EXPECT_EQ(grid.GetRowHeight(), 25);
        EXPECT_EQ(grid.GetRow(0)->GetItem(0)->GetLabel(), L"序号");
    }
}

TEST(ExcelGrid, ACaptionIsBoundToOneColumnAndRowsTurnIntoTasks)
{
    auto sheet = Sheet({{L"任务名称", L"开始", L"结束"},
                        {L"土方", L"2015-3-5", L"2015-2-29"},
                        {L"", L"", L""},
                        {L"", L"2015-3-5", L""},
                        {L"模板", L"2016-2-29", L"2015/3/9"}});
    CExcelGrid grid;
    grid.SetSheet(sheet.get());
    grid.LoadSheet();
    EXPECT_EQ(grid.GetRowCount(), 1 + 4);  // the empty sheet row is left out
    grid.ChooseCaption(2, L"计划开始时间");
    grid.ChooseCaption(3, L"计划开始时间");  // moves: column 2's drop-down is emptied
    EXPECT_EQ(grid.Binding().at(L"计划开始时间"), 3);
    EXPECT_EQ(grid.GetRow(0)->GetItem(2)->GetLabel(), L"");
    // Column 2 is free again after the move and can take another caption. From here 土方's 2015-3-5
    // is its actual end, and the 2015-2-29 in column 3 its planned start.
    grid.ChooseCaption(2, L"实际结束时间");
    PlanItemList tasks;
    grid.CollectTasks(tasks);
    // The header row is a row like any; the row without a name is skipped and uses no number.
    ASSERT_EQ(Names(tasks), (std::vector<CString>{L"任务名称", L"土方", L"模板"}));
    // Only named rows are counted, from 0: 模板 is the third of them and gets 2, though it stands
    // fifth on the sheet.
    EXPECT_EQ(tasks[2]->orderNo, 2);
    EXPECT_EQ(tasks[1]->planStart, L"2200-1-1");  // 2015-2-29
    EXPECT_EQ(tasks[1]->actualEnd, L"2015-3-5");
    EXPECT_EQ(tasks[2]->planStart, L"2015/3/9");
    EXPECT_EQ(tasks[2]->planEnd, L"2200-1-1");  // unbound: the default, through the check
    // Backspace is discarded.
    grid.SetCurSel(1, 1);
    grid.KeyDown(uikit::VK_BACK);
    EXPECT_FALSE(grid.IsEditing());
}

TEST(ExcelGrid, DeletingRowsRenumbersTheRest)
{
    auto sheet = Sheet({{L"a"}, {L"b"}, {L"c"}, {L"d"}, {L"e"}});
    CExcelGrid grid;
    grid.SetSheet(sheet.get());
    grid.LoadSheet();
    grid.SetSingleSel(false);
    grid.SelectRow(0);  // the binding row is never removed
    grid.SelectRow(2);
    grid.SelectRow(4);
    grid.DeleteSelectedRows();
    // Rows 2 and 4 held b and d. The binding row, a, c and e are left, so c moves up from row 3 to
    // row 2.
    ASSERT_EQ(grid.GetRowCount(), 4);
    for (int r = 1; r < 4; ++r) EXPECT_EQ(grid.GetRow(r)->GetItem(0)->GetLabel(), CString::Formatted(L"%d", r));
    EXPECT_EQ(grid.GetRow(2)->GetItem(1)->GetLabel(), L"c");
}

TEST(ProjectGrid, TheBindingMovesTheFilesDates)
{
    CProjectGrid grid;
    grid.InitColumns();
    auto leaf = Task(L"一层");
    leaf->planStart = L"2015-03-05";
    leaf->planEnd = L"2015-03-10";
    auto top = Task(L"主体", {leaf});
    top->planStart = L"2015-03-01";
    top->planEnd = L"2015-04-01";
    // The counter is the next row number: it starts at 1, and the summary and its leaf bring it to
    // 3.
    int counter = 1;
    grid.FillRows({top}, counter, nullptr);
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(grid.GetRow(2)->GetParent(), grid.GetRow(1));
    EXPECT_EQ(grid.GetRow(0)->GetItem(1)->GetLabel(), L"任务名称1");
    // Columns 2 and 3 carry the file's start and finish, which the reader puts into planStart and
    // planEnd. The caption decides which field each one ends up in.
    grid.ChooseCaption(2, L"实际开始时间");
    grid.ChooseCaption(3, L"计划结束时间");
    // Only the summary is passed; the leaf's dates checked below show that its children are bound
    // as well.
    grid.ApplyBinding(top);
    EXPECT_EQ(leaf->actualStart, L"2015-03-05");
    EXPECT_EQ(leaf->planEnd, L"2015-03-10");
    EXPECT_EQ(leaf->planStart, L"2200-1-1 00:00:00");
    EXPECT_EQ(top->actualStart, L"2015-03-01");
    // Nothing chosen: both planned dates become the mark, the actual ones stay.
    CProjectGrid none;
    none.InitColumns();
    auto t = Task(L"甲");
    t->planStart = L"2015-03-05";
    none.ApplyBinding(t);
    EXPECT_EQ(t->planStart, L"2200-1-1 00:00:00");
    EXPECT_EQ(t->planEnd, L"2200-1-1 00:00:00");
    // Task sets no actual start, so this is the value a new node begins with.
    EXPECT_EQ(t->actualStart, L"2200-1-1 00:00:00");
}

TEST(MatchGrids, LinksAreOneToOneAndSummariesAreNoLeaves)
{
    // The id maker returns a single letter, so the 32 characters expected further down show that a
    // summary's id does not come from it.
    PlanIntakeData data([] { return CString(L"G"); });
    data.Imported() = {Task(L"甲"), Task(L"乙"), Task(L"楼", {Task(L"层")})};
    data.Plan() = {Task(L"子"), Task(L"丑")};
    CImportPlanGrid import(data);
    import.SetNameCaption(L"Project表未匹配任务");
    import.InitColumns();
    import.FillRows();
    CSoftPlanGrid plan(data);
    plan.InitColumns();
    plan.FillRows();
    EXPECT_EQ(import.GetColumnName(1), L"Project表未匹配任务");
    EXPECT_EQ(import.GetColumnWidth(0), 85);
    EXPECT_EQ(plan.GetColumnName(0), L"软件中未匹配任务");
    EXPECT_EQ(import.GetRowHeight(), 20);
    ASSERT_EQ(import.GetRowCount(), 4);
    // A summary gets an id for its rows and grey text.
    EXPECT_EQ(data.Imported()[2]->id.size(), 32u);  // a new GUID
    // CompleteManually adds an unmatched summary under the id it already has, so the children must
    // point to that id before the dialog ends.
    EXPECT_EQ(data.Imported()[2]->children[0]->parentId, data.Imported()[2]->id);
    EXPECT_EQ(data.Imported()[0]->id, L"");  // a leaf keeps its empty id
    EXPECT_EQ(import.GetRow(3)->GetParent(), import.GetRow(2));
    EXPECT_EQ(import.GetRow(2)->GetItem(1)->GetTextColour(), uikit::Rgb(150, 150, 150));
    import.SetCurSel(2, 1);
    EXPECT_FALSE(import.IsLeafSelected());

    // 甲 to 子, then 乙 to 子: 甲 is freed.
    import.SetCurSel(0, 1);
    import.MatchSelected(0);
    import.SetCurSel(1, 1);
    import.MatchSelected(0);
    // matchState holds the plan row, here 0 for 子. If 甲 kept its 0 as well, CompleteManually would
    // give two tasks the same plan id.
    EXPECT_EQ(data.Imported()[0]->matchState, -1);
    EXPECT_EQ(data.Imported()[1]->matchState, 0);
    EXPECT_NE(dynamic_cast<CIconGridItem*>(import.GetRow(1)->GetItem(0)), nullptr);
    EXPECT_EQ(dynamic_cast<CIconGridItem*>(import.GetRow(0)->GetItem(0)), nullptr);
    import.Unmatch(0);
    // The 0 passed to Unmatch names the plan row: 乙, which it frees, stands in import row 1.
    EXPECT_EQ(data.Imported()[1]->matchState, -1);

    // The light mark: moved, then dropped back to the row's own colour.
    plan.SetCurSel(1, 0);
    // In this grid the argument is the import row, 3 for 层. The match gives 丑 the grey that the
    // mark must later bring back.
    plan.MatchSelected(3);
    const uikit::Colour own0 = plan.GetRow(0)->GetItem(0)->GetBackgroundColour();
    plan.HighlightRow(-1);  // nothing lit: nothing changes
    EXPECT_EQ(plan.GetHighlightRow(), -1);
    EXPECT_EQ(plan.GetRow(0)->GetItem(0)->GetBackgroundColour(), own0);
    EXPECT_EQ(plan.GetRow(1)->GetItem(0)->GetBackgroundColour(), uikit::Rgb(204, 204, 204));
    plan.HighlightRow(0);
    plan.HighlightRow(0);  // the lit row again: nothing changes
    EXPECT_EQ(plan.GetHighlightRow(), 0);
    EXPECT_EQ(plan.GetRow(0)->GetItem(0)->GetBackgroundColour(), uikit::Rgb(255, 255, 204));
    plan.HighlightRow(1);
    // Row 0 has no match in this grid and returns to white, while row 1 returns to the grey of its
    // match once the mark is dropped.
    EXPECT_EQ(plan.GetRow(0)->GetItem(0)->GetBackgroundColour(), uikit::Rgb(255, 255, 255));
    plan.HighlightRow(-1);
    EXPECT_EQ(plan.GetRow(1)->GetItem(0)->GetBackgroundColour(), uikit::Rgb(204, 204, 204));
    EXPECT_EQ(plan.GetHighlightRow(), -1);
    // The tree comes out flat in row order, a summary before its child, which is the form
    // CompleteManually takes.
    PlanItemList rows;
    import.CollectTasks(rows);
    EXPECT_EQ(Names(rows), (std::vector<CString>{L"甲", L"乙", L"楼", L"层"}));
}

// After a rebuild the plan grid's rows are unlit: lighting the row lit before the rebuild lights it again.
TEST(MatchGrids, ARebuiltPlanGridLightsTheSameRowAgain)
{
    PlanIntakeData data([] { return CString(L"G"); });
    data.Plan() = {Task(L"子"), Task(L"丑")};
    CSoftPlanGrid plan(data);
    plan.InitColumns();
    plan.FillRows();
    plan.HighlightRow(1);
    plan.FillRows();
    EXPECT_EQ(plan.GetRow(1)->GetItem(0)->GetBackgroundColour(), uikit::CLR_DEFAULT);
    // Lighting the lit row again changes nothing, so if FillRows kept the old row number, this
    // call would leave the new cells unlit.
    plan.HighlightRow(1);
    EXPECT_EQ(plan.GetHighlightRow(), 1);
    EXPECT_EQ(plan.GetRow(1)->GetItem(0)->GetBackgroundColour(), uikit::Rgb(255, 255, 204));
}

// The manual dialog's buttons: a summary as the import grid's current row disables both, one as the
// plan grid's current row disables 匹配 (neither grid takes a summary as a leaf); after a link or an
// unlink neither grid has a current row.
TEST(MatchGrids, SummariesDisableTheButtonsAndALinkLeavesNoCurrentRow)
{
    PlanIntakeData data([] { return CString(L"G"); });
    data.Imported() = {Task(L"甲"), Task(L"楼", {Task(L"层")})};
    data.Plan() = {Task(L"子"), Task(L"院", {Task(L"房")})};
    CHandleMatchDlg dialog(data, L"Excel表未匹配任务");
    uikit::ScriptedPrompter user;
    // The script runs inside DoModal further down, so `data` may be captured by reference.
    user.ExpectDialog([&data](uikit::Dialog& d) {
        auto& dlg = dynamic_cast<CHandleMatchDlg&>(d);
        const auto select = [&](int importRow, int planRow) {
            // The columns differ because the import grid keeps column 0 for the link's tick and
            // has the names in column 1, while the plan grid has them in column 0.
            dlg.ImportGrid().SetCurSel(importRow, 1);
            dlg.PlanGrid().SetCurSel(planRow, 0);
            // The buttons follow the selection through queued work, which must run before their
            // state is checked.
            uikit::RunPendingUiTasks();
        };
        // Rows count children too: on the left 楼 is row 1 and 层 row 2, on the right 院 is row 1 and
        // 房 row 2.
        select(1, 0);  // 楼 on the left
        EXPECT_FALSE(dlg.ImportGrid().IsLeafSelected());
        EXPECT_FALSE(dlg.MatchButton().IsWindowEnabled());
        EXPECT_FALSE(dlg.UnmatchButton().IsWindowEnabled());
        select(0, 1);  // 院 on the right
        EXPECT_FALSE(dlg.PlanGrid().IsLeafSelected());
        EXPECT_FALSE(dlg.MatchButton().IsWindowEnabled());
        select(0, 0);
        EXPECT_TRUE(dlg.MatchButton().IsWindowEnabled());
        dlg.OnCommand(IDC_MATCH);
        EXPECT_EQ(dlg.ImportGrid().GetCurSel(), nullptr);
        EXPECT_EQ(dlg.PlanGrid().GetCurSel(), nullptr);
        // The link left no current row, so 甲 has to be selected again before it can be unlinked.
        dlg.ImportGrid().SetCurSel(0, 1);
        uikit::RunPendingUiTasks();
        EXPECT_TRUE(dlg.UnmatchButton().IsWindowEnabled());
        dlg.OnCommand(IDC_UNMATCH);
        EXPECT_EQ(dlg.ImportGrid().GetCurSel(), nullptr);
        EXPECT_EQ(dlg.PlanGrid().GetCurSel(), nullptr);
        EXPECT_EQ(data.Imported()[0]->matchState, -1);
        d.OnCommand(uikit::IDCANCEL);
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), uikit::IDCANCEL);
    EXPECT_TRUE(user.AllAnswered());
    // The prompter collects its failures rather than failing the test, so they are handed to gtest
    // here.
    for (const CString& f : user.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
}
