// The timing plan end to end on screen (under Xvfb), signed in as builder against PlatformServer's demo
// data: the plan module's call (the port's ShowPlanMng with its adapter, context null) opens the manager;
// the demo plan is opened by a real double click and viewed in mode 3, switched to editing, a task's end
// typed into the grid, a model task linked in the pane by a real click, "导进度计划" run with the demo
// workbook, "保存" and "退出". The windows run on the screen prompter; a director beside it only answers
// the file choice and presses OK in the import's dialogs. Screenshots: TimelineEndToEndView.png,
// TimelineEndToEndEdit.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "Arbor/Refresh.h"
#include "KvxTestPaths.h"
#include "PlanModuleTestKit/TimelineDataImpl.h"
#include "SignInFixture.h"
#include "TestKit/DirectingPrompter.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "Timeline/TimelinePort.h"
#include "TreeItems.h"
#include "frame/TimelineFrame.h"
#include "manager/PlanManager.h"
#include "plan/PlanDates.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

using namespace Timeline;

namespace {

const TestKit::PrivateRuntimeFolder privateRuntime("kvx-timeline-e2e-rt");
const TestKit::TempFolder configFolder("kvx-timeline-e2e-config");
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;
const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("TimelineEndToEndTests"));

CString Shot(const char* name) { return os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/../" + name); }

uikit::Point CentreOf(const uikit::Rect& r) { return uikit::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

struct CountingObserver : IRefreshObserver {
    int refreshes = 0;
    int RefreshAll() override { return ++refreshes; }
};

int PlanRowOf(CTimelineView& view, const CString& name)
{
    for (int row = 0; row < view.GetItemCount(); ++row)
        if (view.TaskOfRow(row) && view.TaskOfRow(row)->values.taskName == name && view.IsPlanRow(row)) return row;
    return -1;
}

// A date typed into the grid's editor of the cell, as the user does.
void TypeDate(CTimelineView& view, int row, int column, const char* date)
{
    uikit::GanttGrid& grid = view.GetGrid();
    grid.SetCurSel(row, column);
    if (!grid.EditItem(row, column)) return;
    grid.TypeInPlace(os::text::FromUtf8(date));
    grid.EndEditItem(true, uikit::GRID_ENDEDIT_RETURN);
}

class TimelineEndToEnd : public SignInFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configSet);
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"builder", L"builder123", L"1001"), kLoginSuccess);
        ASSERT_EQ(Oper()->LoadInitialData(), 1);
    }
};

}  // namespace

TEST_F(TimelineEndToEnd, BuilderEditsLinksImportsSavesAndQuits)
{
    // The import's file and OK in its dialogs are the director's; the rest is the screen's.
    TestKit::DirectingPrompter director;
    director.file = os::text::FromUtf8(std::string(KvxTestBinDir()) + "/demo/sheets/进度计划.xlsx");
    CTPMngDlg* manager = nullptr;
    bool viewShot = false, editShot = false, editing = false, linked = false, imported = false;
    int planId = 0, addedLinks = 0;
    director.onDialog = [&](uikit::Dialog& dialog) {
        if (dialog.GetTemplateId() != 19000) {
            // The import's binding and matching dialogs: OK as they come up.
            dialog.SetTimer(9, 500, [&dialog] {
                dialog.KillTimer(9);
                if (uikit::Window* ok = dialog.GetDlgItem(uikit::IDOK)) uikit::SimulateClick(*ok, uikit::Point{10, 8});
                else dialog.OnCommand(uikit::IDOK);
            });
            return;
        }
        manager = static_cast<CTPMngDlg*>(&dialog);
        dialog.SetTimer(1, 600, [&] {
            manager->KillTimer(1);
            uikit::Rect cell = manager->Grid().GetItemRect(0, CTPGridCtrl::kName);
            uikit::SimulateClick(manager->Grid(), uikit::Point{cell.left + 10, (cell.top + cell.bottom) / 2}, true);
            // Closes the manager once the plan's frame has been run.
            manager->SetTimer(2, 300, [&] {
                if (director.framesRun.empty()) return;
                manager->KillTimer(2);
                manager->EndDialog(uikit::IDOK);
            });
        });
    };
    director.onFrame = [&](uikit::Frame& f) {
        auto& frame = static_cast<CTimelineFrame&>(f);
        planId = frame.GetPool().GetPlan() ? frame.GetPool().GetPlan()->planId : 0;
        frame.SetTimer(1, 800, [&] {
            frame.KillTimer(1);
            viewShot = frame.GetView().GetDisplayMode() == 3 && frame.SaveScreenshot(Shot("TimelineEndToEndView.png"));
            frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdEdit));
            editing = frame.GetPool().GetMode() == 0;
            frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdImport));
            imported = PlanRowOf(frame.GetView(), L"外墙保温") >= 0;
            // An end typed (the workbook's rows came in as tasks of their own); the workbook leaves
            // 基础混凝土 without an end: typed too, or the save would be refused.
            CTimelineView& view = frame.GetView();
            TypeDate(view, PlanRowOf(view, L"土方开挖"), CTimelineView::kPlanEnd, "2024-03-17");
            for (int row = 0; row < view.GetItemCount(); ++row)
                if (view.TaskOfRow(row) && view.TaskOfRow(row)->values.taskName == L"基础混凝土" &&
                    view.IsPlanRow(row) && IsUnsetDate(view.TaskOfRow(row)->values.planEndDate))
                    TypeDate(view, row, CTimelineView::kPlanEnd, "2024-04-30");
            view.SelectBarOfRow(PlanRowOf(view, L"土方开挖"));
            frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdTaskInfo));
            frame.SetTimer(2, 800, [&] {
                frame.KillTimer(2);
                // The pane's editing dialog has loaded the first model's tasks: the first row's box.
                CTaskInfoEditDlg* pane = frame.GetTaskInfo().GetEditDlg();
                if (!pane || pane->Grid().GetRowCount() == 0) {
                    frame.Close();
                    return;
                }
                CTaskDetailGridCtrl& grid = pane->Grid();
                uikit::SimulateClick(grid, CentreOf(grid.GetItemRect(0, CTaskDetailGridCtrl::kCheck)));
                frame.SetTimer(3, 500, [&] {
                    frame.KillTimer(3);
                    CTaskInfoEditDlg* p = frame.GetTaskInfo().GetEditDlg();
                    linked = p && p->Grid().GetRow(0) && p->Grid().GetRow(0)->GetItem(0)->GetValue().GetBool();
                    addedLinks = static_cast<int>(frame.GetPool().MakeChanges().addRelas.size());
                    editShot = frame.SaveScreenshot(Shot("TimelineEndToEndEdit.png"));
                    frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdSave));
                    frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdQuit));
                });
            });
        });
    };

    static CountingObserver observer;
    Arbor::GetRefreshSubject()->Attach(&observer);
    PlanModule::CTimelineDataImpl adapter;
    GetTimelinePort()->ShowPlanMng(&adapter, nullptr);

    EXPECT_TRUE(viewShot);
    EXPECT_TRUE(editing);
    EXPECT_TRUE(linked);
    EXPECT_TRUE(imported);
    EXPECT_TRUE(editShot);
    for (const CString& box : director.boxes) ADD_FAILURE() << "box: " << os::text::ToUtf8(box);
    EXPECT_EQ(observer.refreshes, 1);

    // Read back: the typed end, the workbook's new task, the link.
    EXPECT_EQ(director.framesRun, std::vector<int>{-1});
    std::vector<TavrelKVX_TP::StTPLTask> tasks;
    ASSERT_TRUE(adapter.GetPlanTaskDetail(planId, tasks));
    bool typedEnd = false, added = false;
    for (const auto& task : tasks) {
        typedEnd = typedEnd || (task.taskName == L"土方开挖" && FormatPlanDate(task.planEndDate) == L"2024-03-17");
        added = added || task.taskName == L"外墙保温";
    }
    EXPECT_TRUE(typedEnd);
    EXPECT_TRUE(added);
    std::vector<TavrelKVX_TP::StTPLTaskRelation> links;
    ASSERT_TRUE(adapter.GetTaskRelationInfo(planId, links));
    EXPECT_EQ(addedLinks, 1);
    EXPECT_GE(links.size(), 1u);
}
