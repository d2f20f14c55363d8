/*
 * Walks one plan through a whole session in the task pane, from viewing to editing to quitting
 * without saving. The steps are a chain of one-shot timers inside the frame's modal loop, each one
 * stopping itself, acting as the user and setting the next, so that the effects of one step are
 * handled before the following one reads them. Counts and screenshots are kept in locals and
 * checked after the loop has ended.
 */
#include <gtest/gtest.h>

#include "FakeTimelineData.h"
#include "frame/TimelineFrame.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

using namespace Timeline;

namespace {

// The display comes up in TimelineViewOnScreenTest.cpp's environment, shared by this program.

CString PaneShot(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name; }

// The first row that shows the task, or -1 when none does. Rows without a task are skipped, and a
// task with several rows gives the topmost.
int RowOf(CTimelineView& view, const CString& id)
{
    for (int row = 0; row < view.GetItemCount(); ++row)
        if (view.TaskOfRow(row) && view.TaskOfRow(row)->id == id) return row;
    return -1;
}

uikit::Point CentreOf(const uikit::Rect& r) { return uikit::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

// A double-clicked task row opens the viewing pane; "编辑" turns it into the editing dialog, whose
// "更多>>" and check boxes are clicked as a user does.
TEST(TaskInfoOnScreen, ViewingPaneThenTheEditingDialogExpandedAndALinkChecked)
{
    FakeTimelineData data;
    const COleDateTime unset = GetUnsetDate();
    data.withRebarUnit = true;
    data.plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L""}};
    data.planModels = {{5, 11}, {5, 12}, {5, 13}};
    data.tasks = {Task(L"A", L"", L"基础工程", unset, unset, 1),
                  Task(L"A1", L"A", L"土方开挖", Day(2024, 3, 1), Day(2024, 3, 15)),
                  Task(L"A2", L"A", L"基础垫层", Day(2024, 3, 16), Day(2024, 3, 25)),
                  Task(L"B", L"", L"主体结构", Day(2024, 4, 1), Day(2024, 4, 20))};
    // The order within the plan follows the position in the list: A is 0, A1 is 1, A2 is 2 and B
    // is 3.
    for (int i = 0; i < static_cast<int>(data.tasks.size()); ++i) data.tasks[static_cast<size_t>(i)].itemOrder = i;
    data.dims[11] = {{L"K1", L"1", L"一区", L"", L"墙\\砌体墙\\体积"},
                     {L"K2", L"1", L"二区", L"后浇", L"柱\\框架柱\\体积"},
                     {L"K3", L"2", L"一区", L"", L"梁\\框架梁\\模板面积"},
                     {L"K4", L"2", L"未分区", L"", L"板\\平板\\体积"},
                     {L"K5", L"0", L"一区", L"", L"基础\\独立基础\\体积"}};
    // In model 11, A1 is linked to K1 and K5, and B to K3. The viewing pane of A1 therefore lists
    // 2 rows, and K2 and K4 are linked to no task.
    data.relations = {{L"X1", 11, 5, L"K1", L"A1"}, {L"X2", 11, 5, L"K5", L"A1"}, {L"X3", 11, 5, L"K3", L"B"}};
    CTPLReservoir pool;
    // Loaded in mode 1 for viewing; the edit button clicked later makes the switch.
    ASSERT_TRUE(LoadFirstPlanOfDept7(data, pool, 1));

    CTimelineFrame frame(pool);
    ASSERT_TRUE(frame.CreateFrame(frame.GetFrameSize()));
    bool viewShot = false, editShot = false;
    // The counts start at -1, which no expected value matches, so a step that was not reached
    // fails its check.
    int viewRows = -1, checkedLinks = -1, rowsShown = -1, rowsUnlinked = -1;
    frame.SetTimer(1, 400, [&] {
        frame.KillTimer(1);
        CTimelineView& view = frame.GetView();
        uikit::Rect cell = view.GetGrid().GetItemRect(RowOf(view, L"A1"), CTimelineView::kName);
        uikit::SimulateClick(view.GetGrid(), uikit::Point{cell.left + 10, (cell.top + cell.bottom) / 2}, true);
        frame.SetTimer(2, 600, [&] {
            frame.KillTimer(2);
            if (CTaskInfoViewDlg* dialog = frame.GetTaskInfo().GetViewDlg()) viewRows = dialog->Grid().GetRowCount();
            viewShot = frame.SaveScreenshot(PaneShot(L"TimelineTaskInfo.png"));
            frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdEdit));
            frame.SetTimer(3, 600, [&] {
                frame.KillTimer(3);
                CTaskInfoEditDlg* dialog = frame.GetTaskInfo().GetEditDlg();
                // Closing the frame here ends the modal loop, which would otherwise wait for steps
                // that never come; the checks below then report the failure.
                if (!dialog) {
                    frame.Close();
                    return;
                }
                // The click lands at half the button's width and 7 pixels down, the middle of a
                // strip 14 high.
                uikit::SimulateClick(dialog->MoreButton(),
                                     CentreOf(uikit::Rect{0, 0, dialog->MoreButton().GetWindowRect().Width(), 14}));
                // The dialog pointer is local to this handler and gone when the next timer fires,
                // so it is captured by value; the locals captured by reference belong to the test
                // and outlive the loop.
                frame.SetTimer(4, 600, [&, dialog] {
                    frame.KillTimer(4);
                    // K2 is the third row (K1 and K5 are linked, listed first): its check box.
                    CTaskDetailGridCtrl& grid = dialog->Grid();
                    uikit::SimulateClick(grid, CentreOf(grid.GetItemRect(2, CTaskDetailGridCtrl::kCheck)));
                    frame.SetTimer(5, 600, [&, dialog] {
                        frame.KillTimer(5);
                        std::set<CString> keys;
                        // The links are read from the pool and not from the grid, which proves
                        // that the click reached the plan's data: K1 and K5 plus the new K2 make
                        // 3.
                        pool.GetTaskLinkKeys(pool.FindTask(L"A1"), 11, keys);
                        checkedLinks = static_cast<int>(keys.size());
                        editShot = frame.SaveScreenshot(PaneShot(L"TimelineEdit.png"));
                        // A click on "隐藏已关联" reaches its handler, which fills the rows again by the new state.
                        rowsShown = dialog->Grid().GetRowCount();
                        uikit::SimulateClick(dialog->HideLinkedBox(), CentreOf(uikit::Rect{0, 0, 12, 12}));
                        frame.SetTimer(6, 600, [&, dialog] {
                            frame.KillTimer(6);
                            rowsUnlinked = dialog->Grid().GetRowCount();
                            // The new link leaves the plan changed, so quitting asks whether to
                            // save. The prompter has to stand before the click on quit, and its
                            // "no" lets the frame close without saving.
                            uikit::ScriptedPrompter prompter;
                            prompter.ExpectBox(L"是否保存“1号楼主体结构进度计划”进度计划？", uikit::IDNO);
                            frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdQuit));
                        });
                    });
                });
            });
        });
    });
    EXPECT_EQ(uikit::RunModalFrame(frame, nullptr), -1);
    EXPECT_TRUE(viewShot);
    EXPECT_TRUE(editShot);
    EXPECT_EQ(viewRows, 2);
    EXPECT_EQ(checkedLinks, 3);
    EXPECT_GT(rowsShown, 0);
    // Hiding the linked rows has to change the number of rows, as some of A1's rows are linked.
    EXPECT_NE(rowsUnlinked, rowsShown);
    CTPLocalData::GetInstance().Reset();
}
