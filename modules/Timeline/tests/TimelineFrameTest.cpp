#include <gtest/gtest.h>

#include "FakeTimelineData.h"
#include "frame/TimelineFrame.h"
#include "uikit/Prompter.h"

using namespace Timeline;

namespace {

struct FrameFixture : ::testing::Test {
    FakeTimelineData data;
    std::vector<StTPLPlanRecord*> records;
    CTPLReservoir pool;
    uikit::ScriptedPrompter prompter;

    void SetUp() override
    {
        data.plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L""}};
        data.tasks = {Task(L"T1", L"", L"一层", Day(2024, 3, 1), Day(2024, 3, 10)),
                      Task(L"T2", L"", L"二层", Day(2024, 3, 11), Day(2024, 3, 20))};
        CTPLocalData& local = CTPLocalData::GetInstance();
        local.Reset();
        local.SetTimelineData(&data);
        ASSERT_TRUE(local.GetDeptPlans({7}, records));
        pool.SetMode(1);
        ASSERT_TRUE(pool.Load(*records[0]));
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.Failures().empty());
        CTPLocalData::GetInstance().Reset();
    }
    static std::vector<int> Ids(const CTimelineToolBar& bar)
    {
        std::vector<int> ids;
        for (int i = 0; i < bar.GetCount(); ++i) ids.push_back(bar.GetButton(i).id);
        return ids;
    }
};

}  // namespace

TEST_F(FrameFixture, ViewingThenEditingToolbarsAndTheCheckOut)
{
    CTimelineFrame frame(pool);
    EXPECT_EQ(frame.GetWindowText(), CString(L"1号楼主体结构进度计划"));
    EXPECT_TRUE(frame.IsMaximized());
    EXPECT_EQ(Ids(frame.GetToolBar()), (std::vector<int>{kCmdEdit, kCmdDisplaySet, kCmdQuit, kCmdTimeLocate}));
    const auto& locate = frame.GetToolBar().GetButton(3);
    EXPECT_EQ(locate.rightMargin, 3);
    // The time-locate button shows its picture alone, its tooltip its own.
    EXPECT_TRUE(locate.text.IsEmpty());
    EXPECT_EQ(frame.GetToolBar().GetToolTipText(3), CString(L"时间定位"));
    EXPECT_EQ(pool.GetOwnerWnd(), &frame);

    // Refused twice (the call fails, another user holds it), then granted.
    data.checkOutWorks = false;
    prompter.ExpectBox(L"签出进度计划失败", uikit::IDOK);
    EXPECT_FALSE(frame.SwitchToEditing());
    data.checkOutWorks = true;
    data.checkOutGranted = false;
    prompter.ExpectBox(L"用户builder正在编辑\r\n您可以选择查看进度计划", uikit::IDOK);
    frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdEdit));
    EXPECT_EQ(pool.GetMode(), 1);
    data.checkOutGranted = true;
    EXPECT_TRUE(frame.SwitchToEditing());
    EXPECT_EQ(pool.GetMode(), 0);
    EXPECT_EQ(Ids(frame.GetToolBar()), (std::vector<int>{kCmdSave, kCmdImport, kCmdTaskInfo, kCmdPlanProps,
                                                         kCmdDisplaySet, kCmdQuit, kCmdTimeLocate}));
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.GetToolBar().GetButton(0).enabled);
    EXPECT_FALSE(frame.GetView().GetGrid().IsReadOnly());
}

// "编辑" arriving on an editable plan checks it out again: a refusal is told, and the plan stays editable.
TEST_F(FrameFixture, TheEditCommandChecksThePlanOutWheneverItArrives)
{
    pool.SetMode(0);
    CTimelineFrame frame(pool);
    data.checkOutGranted = false;
    prompter.ExpectBox(L"用户builder正在编辑\r\n您可以选择查看进度计划", uikit::IDOK);
    frame.OnCommand(kCmdEdit);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(pool.GetMode(), 0);
    data.checkOutGranted = true;
    EXPECT_TRUE(frame.SwitchToEditing());
    EXPECT_EQ(Ids(frame.GetToolBar()), (std::vector<int>{kCmdSave, kCmdImport, kCmdTaskInfo, kCmdPlanProps,
                                                         kCmdDisplaySet, kCmdQuit, kCmdTimeLocate}));
}

// Each idle update: 保存, 导进度计划 and 计划属性 only while the plan is editable, the time locate
// only with bars in the chart, 任务信息 checked exactly while its pane shows.
TEST_F(FrameFixture, TheIdleUpdateFollowsTheModeTheBarsAndThePane)
{
    CTimelineFrame frame(pool);
    CTimelineToolBar& bar = frame.GetToolBar();
    const auto state = [&](int id) {
        frame.UpdateCommandUI();
        return bar.GetButton(bar.FindButton(id));
    };
    EXPECT_TRUE(state(kCmdTimeLocate).enabled);
    frame.GetView().SetDisplayMode(0);
    EXPECT_FALSE(state(kCmdTimeLocate).enabled);
    frame.GetView().SetDisplayMode(3);
    EXPECT_TRUE(state(kCmdTimeLocate).enabled);

    // Still viewing after a refused check-out: the editing buttons are not there to enable.
    data.checkOutGranted = false;
    prompter.ExpectBox(L"用户builder正在编辑\r\n您可以选择查看进度计划", uikit::IDOK);
    EXPECT_FALSE(frame.SwitchToEditing());
    EXPECT_LT(bar.FindButton(kCmdSave), 0);
    data.checkOutGranted = true;
    ASSERT_TRUE(frame.SwitchToEditing());
    for (int id : {kCmdSave, kCmdImport, kCmdPlanProps}) EXPECT_TRUE(state(id).enabled) << id;
    // The pool no longer editable (its mode set back): the three disabled at the next update.
    pool.SetMode(1);
    for (int id : {kCmdSave, kCmdImport, kCmdPlanProps}) EXPECT_FALSE(state(id).enabled) << id;
    pool.SetMode(0);

    EXPECT_FALSE(state(kCmdTaskInfo).checked);
    frame.GetView().GetGrid().SetCurSel(0);
    for (int row = 0; row < frame.GetView().GetItemCount(); ++row)
        if (frame.GetView().TaskOfRow(row) && frame.GetView().TaskOfRow(row)->id == L"T1")
            frame.GetView().GetGrid().SetCurSel(row);
    frame.OnCommand(kCmdTaskInfo);
    ASSERT_TRUE(frame.GetTaskInfo().IsWindowVisible());
    EXPECT_TRUE(state(kCmdTaskInfo).checked);
    frame.GetTaskInfo().ShowWindow(false);
    EXPECT_FALSE(state(kCmdTaskInfo).checked);
}

TEST_F(FrameFixture, ClosingAViewedPlanEndsAtOnceAndAnEditedOneAsksAndSynchronises)
{
    // Viewed: "退出" and the title bar's close box (the frame's Close) end it at once, asking nothing.
    for (bool byCloseBox : {false, true}) {
        CTimelineFrame viewing(pool);
        prompter.ExpectFrame([&](uikit::Frame&) {
            if (byCloseBox) EXPECT_TRUE(viewing.Close());
            else viewing.GetToolBar().Click(viewing.GetToolBar().FindButton(kCmdQuit));
            return 0;
        });
        EXPECT_EQ(uikit::RunModalFrame(viewing, nullptr), -1) << byCloseBox;
        EXPECT_EQ(data.syncCalls, 0) << byCloseBox;
    }
    pool.SetMode(0);
    CTimelineFrame frame(pool);
    // Unchanged: no question, the synchronisation runs.
    EXPECT_TRUE(frame.CloseCheck());
    EXPECT_EQ(data.syncCalls, 1);
    // Changed: Cancel keeps it open without synchronising; No synchronises without saving.
    pool.SetTaskName(pool.FindTask(L"T1"), L"一层结构");
    const CString question = L"是否保存“1号楼主体结构进度计划”进度计划？";
    prompter.ExpectBox(question, uikit::IDCANCEL).ExpectBox(question, uikit::IDNO);
    EXPECT_FALSE(frame.CloseCheck());
    EXPECT_EQ(data.syncCalls, 1);
    EXPECT_TRUE(frame.CloseCheck());
    EXPECT_EQ(data.syncCalls, 2);
    EXPECT_TRUE(data.saves.empty());
    // Yes with a refused save: the frame stays open; a failed synchronisation still closes.
    data.saveSucceeds = false;
    prompter.ExpectBox(question, uikit::IDYES).ExpectBox(L"进度计划保存失败,", uikit::IDOK);
    EXPECT_FALSE(frame.CloseCheck());
    EXPECT_TRUE(pool.IsModified());
    data.saveSucceeds = true;
    data.syncSucceeds = false;
    prompter.ExpectBox(question, uikit::IDYES).ExpectBox(L"进度计划同步失败", uikit::IDOK);
    EXPECT_TRUE(frame.CloseCheck());
    EXPECT_FALSE(pool.IsModified());
    EXPECT_TRUE(prompter.AllAnswered());
}

TEST_F(FrameFixture, DisplaySettingsChooseTheMode)
{
    struct Case {
        bool plan, actual;
        int mode;
    } cases[] = {{true, true, 3}, {false, true, 2}, {true, false, 1}, {false, false, 0}};
    for (const Case& c : cases) EXPECT_EQ(DisplayModeOf(c.plan, c.actual), c.mode);

    CTimelineFrame frame(pool);
    std::vector<FunctionUseRecord> uses;
    frame.SetUseLogger([&](const FunctionUseRecord& use) { uses.push_back(use); });
    prompter.ExpectDialog([](uikit::Dialog& d) {
        auto& dialog = static_cast<CDisplaySetDlg&>(d);
        EXPECT_EQ(dialog.GetTemplateId(), 19037);
        EXPECT_TRUE(dialog.ShowPlan());
        EXPECT_TRUE(dialog.ShowActual());
        dialog.PlanBox().Click();
        dialog.ActualBox().Click();
        return uikit::IDOK;
    });
    frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdDisplaySet));
    EXPECT_EQ(frame.GetView().GetDisplayMode(), 0);
    EXPECT_EQ(frame.GetView().GetItemCount(), 0);
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].functionGroup, CString(L"进度计划"));
    EXPECT_EQ(uses[0].function, CString(L"查看计划"));
    EXPECT_EQ(uses[0].operDeptIds, std::vector<int>{7});
    // Reopened: both unchecked; Cancel changes nothing.
    prompter.ExpectDialog([](uikit::Dialog& d) {
        auto& dialog = static_cast<CDisplaySetDlg&>(d);
        EXPECT_FALSE(dialog.ShowPlan());
        EXPECT_FALSE(dialog.ShowActual());
        dialog.PlanBox().Click();
        return uikit::IDCANCEL;
    });
    frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdDisplaySet));
    EXPECT_EQ(frame.GetView().GetDisplayMode(), 0);
}

namespace {

// A plan import that records what it was given and answers with the lists the test sets.
struct FakeIntake : IPlanIntakeInterface {
    std::vector<PlanTaskInfo> soft;
    bool runs = true;
    std::vector<PlanTaskInfo> added, updated;
    std::vector<CString> deleted;
    bool RunImport() override { return runs; }
    void SetSoftPlan(const std::vector<PlanTaskInfo>& tasks) override { soft = tasks; }
    void GetAddedTasks(std::vector<PlanTaskInfo>& tasks) override { tasks = added; }
    void GetDeletedTasks(std::vector<CString>& ids) override { ids = deleted; }
    void GetUpdatedTasks(std::vector<PlanTaskInfo>& tasks) override { tasks = updated; }
};

PlanTaskInfo Info(const CString& id, const CString& parent, const CString& name, const CString& start,
                  const CString& end)
{
    PlanTaskInfo info;
    info.id = id;
    info.parentId = parent;
    info.name = name;
    info.planStart = start;
    info.planEnd = end;
    return info;
}

}  // namespace

TEST_F(FrameFixture, ScheduleImportPassesThePlanAndAppliesAddedUpdatedDeleted)
{
    data.tasks = {Task(L"S", L"", L"主体", GetUnsetDate(), GetUnsetDate(), 1),
                  Task(L"T1", L"S", L"一层", Day(2024, 3, 1), Day(2024, 3, 10)),
                  Task(L"T2", L"S", L"二层", Day(2024, 3, 11), GetUnsetDate()),
                  Task(L"T3", L"", L"屋面", Day(2024, 4, 1), Day(2024, 4, 3))};
    for (int i = 0; i < 4; ++i) data.tasks[static_cast<size_t>(i)].itemOrder = i;
    CTPLReservoir editable;
    editable.SetMode(0);
    ASSERT_TRUE(editable.Load(*records[0]));
    CTimelineFrame frame(editable);
    FakeIntake intake;
    frame.SetIntakeSource([&] { return &intake; });
    editable.DeleteTasks({L"T2"});

    // Declined: the plan went in pre-order without the root and the deleted task; nothing changed.
    intake.runs = false;
    EXPECT_FALSE(frame.ImportSchedule());
    ASSERT_EQ(intake.soft.size(), 3u);
    EXPECT_EQ(intake.soft[0].id, CString(L"S"));
    EXPECT_EQ(intake.soft[0].hasChildren, 1);
    EXPECT_TRUE(intake.soft[1].actualStart.IsEmpty());  // unset
    EXPECT_EQ(intake.soft[1].planEnd, CString(L"2024-03-10"));
    EXPECT_EQ(intake.soft[2].id, CString(L"T3"));
    EXPECT_EQ(intake.soft[2].orderNo, 3);
    EXPECT_FALSE(editable.FindTask(L"T1")->state);
    EXPECT_EQ(editable.FindTask(L"T2")->state, 2);
    EXPECT_EQ(frame.GetView().GetItemCount(), 2 * 5);  // not refilled: the rows of T2, deleted since, stay

    // Run through: a task added under S (a date of the Chinese long form), T1 renamed and moved to the
    // plan's top, T3 deleted; the view follows.
    intake.runs = true;
    intake.added = {Info(L"N1", L"S", L"三层", L"2024年3月21日", L"2024/3/25")};
    intake.updated = {Info(L"T1", L"", L"一层结构", L"2024-3-1", L"2024-3-12")};
    intake.deleted = {L"T3"};
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.GetToolBar().GetButton(frame.GetToolBar().FindButton(kCmdImport)).enabled);
    frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdImport));
    StTPLTaskNode* added = editable.FindTask(L"N1");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent->id, CString(L"S"));
    EXPECT_EQ(added->values.planDays, 5);
    EXPECT_EQ(FormatPlanDate(added->values.planBeginDate), CString(L"2024-03-21"));
    StTPLTaskNode* moved = editable.FindTask(L"T1");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->parent, editable.GetRootTask());
    EXPECT_EQ(moved->values.taskName, CString(L"一层结构"));
    EXPECT_EQ(moved->values.planDays, 12);
    ASSERT_NE(editable.FindTask(L"T3"), nullptr);
    EXPECT_EQ(editable.FindTask(L"T3")->state, 2);
    bool shown = false;
    for (int row = 0; row < frame.GetView().GetItemCount(); ++row)
        shown = shown || frame.GetView().GetItem(row).name == L"三层";
    EXPECT_TRUE(shown);
}
