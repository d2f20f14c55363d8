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
        data.tasks = {Task(L"T1", L"", L"一层", Day(2024, 3, 1), Day(2024, 3, 10)), Task(L"T2", L"", L"二层", Day(2024, 3, 11), Day(2024, 3, 20))};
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
    EXPECT_TRUE(locate.text.IsEmpty());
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
    EXPECT_EQ(Ids(frame.GetToolBar()), (std::vector<int>{kCmdSave, kCmdTaskInfo, kCmdPlanProps, kCmdDisplaySet, kCmdQuit, kCmdTimeLocate}));
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.GetToolBar().GetButton(0).enabled);
    EXPECT_FALSE(frame.GetView().GetGrid().IsReadOnly());
}

TEST_F(FrameFixture, ClosingAViewedPlanEndsAtOnceAndAnEditedOneAsksAndSynchronises)
{
    {
        CTimelineFrame viewing(pool);
        prompter.ExpectFrame([&](uikit::Frame&) {
            viewing.GetToolBar().Click(viewing.GetToolBar().FindButton(kCmdQuit));
            return 0;
        });
        EXPECT_EQ(uikit::RunModalFrame(viewing, nullptr), -1);
        EXPECT_EQ(data.syncCalls, 0);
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
