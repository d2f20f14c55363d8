/*
 * Drives the new-plan and edit-plan dialogs, the plan manager and the timeline frame against a
 * fake data layer and a scripted prompter. A test queues its expected dialogs and message boxes
 * first, then starts the action that raises them; a queued callback plays the user while the modal
 * dialog runs. What reached the data layer is then read from the fake's records. The fixture binds
 * the fake to the CTPLocalData singleton before a test and releases it afterwards, because that
 * singleton outlives the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "FakeTimelineData.h"
#include "TreeItems.h"
#include "dialogs/PlanDialogs.h"
#include "frame/TimelineFrame.h"
#include "manager/PlanManager.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace Timeline;
using treeitems::FindItem;
using treeitems::Outline;
using uikit::HTREEITEM;

namespace {

// Department 7 (工程部): 1号楼 (土建预算) with 预算模型 11 and 施工模型 12, 2号楼 (钢筋预算) with 施工模型 13.
// Plan 5 uses model 11, plan 6 model 12.
struct DialogFixture : ::testing::Test {
    FakeTimelineData data;
    uikit::ScriptedPrompter prompter;
    std::vector<StTPLPlanRecord*> records;

    void SetUp() override
    {
        data.withRebarUnit = true;
        data.plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L""},
                         {6, 0, L"2号楼进度计划", L"", L"", L"admin", L""}};
        data.planModels = {{5, 11}, {6, 12}};
        data.tasks = {Task(L"T1", L"", L"一层", Day(2024, 3, 1), Day(2024, 3, 10))};
        // The fields are relation id, model, plan, time dimension key and task. This one link
        // gives the edit test something to lose when model 11 is removed.
        data.relations = {{L"X1", 11, 5, L"K1", L"T1"}};
        CTPLocalData& local = CTPLocalData::GetInstance();
        // The singleton keeps its state between tests, so it is emptied before the new fake is
        // bound.
        local.Reset();
        local.SetTimelineData(&data);
        // A fatal failure here makes the test body be skipped, so tests may use records without
        // checking it again.
        ASSERT_TRUE(local.GetDeptPlans({7}, records));
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.Failures().empty());
        for (const CString& f : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
        // Reset unbinds the data layer, so the singleton holds no pointer to the fake once the
        // fixture is destroyed.
        CTPLocalData::GetInstance().Reset();
    }
    // Takes the same route as the OK button. The dialog may stay open afterwards when it refuses
    // the input.
    static void Ok(uikit::Dialog& dialog) { dialog.OnCommand(uikit::IDOK); }
};

}  // namespace

TEST_F(DialogFixture, NewPlanTreeListsNameAndTheServersAnswers)
{
    CNewPlanDlg dialog;
    ASSERT_TRUE(dialog.Init(7));
    // The callback runs inside DoModal below, so its checks see the dialog as initialised and can
    // press OK several times.
    prompter.ExpectDialog([&](uikit::Dialog&) {
        // The models of plans 5 and 6 are gone, and 1号楼 with them: it holds no other model.
        EXPECT_EQ(Outline(dialog.Tree()), (std::vector<CString>{L"工程部", L"  2号楼", L"    施工模型"}));
        // A name of 31 characters with spaces around: trimmed and cut to 30.
        const CString longName = L"  " + CString(L'计', 31) + L" ";
        dialog.NameEdit().Type(longName);
        EXPECT_EQ(dialog.NameEdit().GetWindowText(), CString(L'计', 30));
        dialog.NameEdit().Type(L"  主体 ");
        EXPECT_EQ(dialog.NameEdit().GetWindowText(), CString(L"  主体 "));  // short texts stay as typed

        // Checking the unit project checks its model; unchecking removes it.
        treeitems::ExpandAll(dialog.Tree());
        dialog.Tree().ClickStateIcon(FindItem(dialog.Tree(), L"2号楼"));
        EXPECT_EQ(dialog.Tree().GetCheckedModels(), std::vector<int>{13});
        // The one model left is checked, so the department counts as checked too and clicking it
        // clears the whole tree.
        dialog.Tree().ClickStateIcon(FindItem(dialog.Tree(), L"工程部"));
        EXPECT_TRUE(dialog.Tree().GetCheckedModels().empty());
        // Checked again, so that the attempts below have a model to send and to run into conflict.
        dialog.Tree().ClickStateIcon(FindItem(dialog.Tree(), L"施工模型"));

        // works tells whether the call went through, result is the server's answer to it: 1 for a
        // name in use, 2 for models in use. The first step has result 0 and still fails, so both
        // must be looked at.
        struct Step {
            bool works;
            int result;
            const wchar_t* box;
        } steps[] = {{false, 0, L"进度计划创建失败！"},
                     {true, 1, L"进度计划名称重复！"},
                     {true, 2, L"2号楼(施工模型)\r\n已被其他计划引用！"}};
        // Model 99 is not in the tree; the warning names just 2号楼(施工模型) for 13.
        data.conflicts = {13, 99};
        for (const Step& step : steps) {
            data.addWorks = step.works;
            data.addResult = step.result;
            prompter.ExpectBox(step.box, uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
            Ok(dialog);
            // A refusal leaves the dialog open for another attempt.
            EXPECT_FALSE(dialog.IsEnded()) << os::text::ToUtf8(step.box);
        }
        // The conflicting model left the tree and the list; its empty unit went with it.
        EXPECT_EQ(Outline(dialog.Tree()), std::vector<CString>{L"工程部"});
        EXPECT_TRUE(dialog.Tree().GetCheckedModels().empty());
        // A name of spaces alone is stopped in the dialog and does not reach the server.
        dialog.NameEdit().Type(L"   ");
        prompter.ExpectBox(L"请输入计划名称！", uikit::IDOK);
        Ok(dialog);
        // The name is trimmed when sent. No model is checked any more, so a plan can be created
        // without one.
        dialog.NameEdit().Type(L" 3号楼进度计划 ");
        data.addResult = 0;
        Ok(dialog);
        // The dialog has already ended itself with IDOK, and DoModal returns that rather than this
        // value.
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), uikit::IDOK);
    ASSERT_NE(dialog.GetNewPlan(), nullptr);
    EXPECT_EQ(dialog.GetNewPlan()->planName, CString(L"3号楼进度计划"));
    EXPECT_EQ(dialog.GetNewPlan()->deptId, 7);
    // Three refused attempts and the accepted one; the blank name is not among them.
    ASSERT_EQ(data.added.size(), 4u);
    EXPECT_EQ(data.added[0].modelIds, std::vector<int>{13});
    EXPECT_EQ(data.added.back().planName, CString(L"3号楼进度计划"));
}

// Every model in use by another plan: the department's item alone. With none in use, checking a unit
// project checks each of its models.
TEST_F(DialogFixture, NewPlanTreeOfTakenModelsIsItsRootAloneAndAUnitChecksEachModel)
{
    // Plan 6 now takes 13 as well, which leaves no free model in the department.
    data.planModels = {{5, 11}, {6, 12}, {6, 13}};
    CNewPlanDlg taken;
    ASSERT_TRUE(taken.Init(7));
    prompter.ExpectDialog([&](uikit::Dialog&) {
        EXPECT_EQ(Outline(taken.Tree()), std::vector<CString>{L"工程部"});
        return uikit::IDCANCEL;
    });
    taken.DoModal();

    data.planModels.clear();
    CNewPlanDlg free;
    ASSERT_TRUE(free.Init(7));
    prompter.ExpectDialog([&](uikit::Dialog&) {
        treeitems::ExpandAll(free.Tree());
        free.Tree().ClickStateIcon(FindItem(free.Tree(), L"1号楼"));
        // State index 3 is the checked box, 1 the unchecked one.
        EXPECT_EQ(free.Tree().GetCheckIndex(FindItem(free.Tree(), L"预算模型")), 3);
        EXPECT_EQ(free.Tree().GetCheckIndex(FindItem(free.Tree(), L"施工模型")), 3);
        std::vector<int> checked = free.Tree().GetCheckedModels();
        // Sorted because the test does not fix the order in which the tree reports checked models.
        std::sort(checked.begin(), checked.end());
        EXPECT_EQ(checked, (std::vector<int>{11, 12}));
        free.Tree().ClickStateIcon(FindItem(free.Tree(), L"1号楼"));
        EXPECT_TRUE(free.Tree().GetCheckedModels().empty());
        return uikit::IDCANCEL;
    });
    free.DoModal();
}

TEST_F(DialogFixture, EditPlanListsRemovalQuestionAndDroppedRelations)
{
    CTPLReservoir pool;
    pool.SetMode(0);
    ASSERT_TRUE(pool.Load(*records[0]));
    // Guards the last check of this test, which would prove nothing if the task had no link to
    // begin with.
    ASSERT_FALSE(pool.GetRootTask()->children.front()->links.empty());
    CEditPlanDlg dialog;
    ASSERT_TRUE(dialog.Init(pool));
    prompter.ExpectDialog([&](uikit::Dialog&) {
        EXPECT_EQ(dialog.NameEdit().GetWindowText(), CString(L"1号楼主体结构进度计划"));
        // Plan 6's model 12 is gone; this plan's 11 is checked.
        EXPECT_EQ(Outline(dialog.Tree()),
                  (std::vector<CString>{L"工程部", L"  1号楼", L"    预算模型", L"  2号楼", L"    施工模型"}));
        treeitems::ExpandAll(dialog.Tree());
        HTREEITEM linked = FindItem(dialog.Tree(), L"预算模型");
        EXPECT_EQ(dialog.Tree().GetCheckIndex(linked), 3);
        // Its unit project lost its other model: checked whole, not partly.
        EXPECT_EQ(dialog.Tree().GetCheckIndex(FindItem(dialog.Tree(), L"1号楼")), 3);
        // Unchecked and checked again, or an unlinked one checked and unchecked: both lists stay empty.
        for (const wchar_t* model : {L"预算模型", L"施工模型"}) {
            // The lists hold differences from the plan's present models. The first click puts 11
            // among the removed or 13 among the added, and the second click takes it out again.
            dialog.Tree().ClickStateIcon(FindItem(dialog.Tree(), model));
            EXPECT_FALSE(dialog.Tree().GetAddedModels().empty() && dialog.Tree().GetRemovedModels().empty());
            dialog.Tree().ClickStateIcon(FindItem(dialog.Tree(), model));
            EXPECT_TRUE(dialog.Tree().GetAddedModels().empty());
            EXPECT_TRUE(dialog.Tree().GetRemovedModels().empty());
        }
        // Unlinking 11 and linking 13 with the space bar; Cancel on the question sends nothing.
        dialog.Tree().ClickStateIcon(linked);
        // The space bar acts on the selected item, so the selection has to come first.
        dialog.Tree().SelectItem(FindItem(dialog.Tree(), L"施工模型"));
        dialog.Tree().KeyDown(uikit::VK_SPACE);
        EXPECT_EQ(dialog.Tree().GetAddedModels(), std::vector<int>{13});
        EXPECT_EQ(dialog.Tree().GetRemovedModels(), std::vector<int>{11});
        dialog.NameEdit().Type(L"主体结构计划");
        // The question names the unit project with the model in brackets, since model names
        // repeat: 施工模型 exists in both units.
        const CString question = L"取消关联模型：\r\n1号楼(预算模型)\r\n将会删除该模型与任务的所有关系！";
        prompter.ExpectBox(question, uikit::IDCANCEL, uikit::MB_OKCANCEL | uikit::MB_ICONWARNING);
        Ok(dialog);
        EXPECT_TRUE(data.updates.empty());
        // The user's choices survive the refusal, so OK can be pressed again without repeating
        // them.
        EXPECT_EQ(dialog.Tree().GetCheckIndex(linked), 1);
        // A name another plan has: refused, the record keeps its name.
        data.updateResult = 1;
        prompter.ExpectBox(question, uikit::IDOK);
        prompter.ExpectBox(L"进度计划名称重复！", uikit::IDOK);
        Ok(dialog);
        EXPECT_EQ(pool.GetPlan()->planName, CString(L"1号楼主体结构进度计划"));
        data.updateResult = 0;
        prompter.ExpectBox(question, uikit::IDOK);
        Ok(dialog);
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), uikit::IDOK);
    // The refused update and the accepted one; the attempt cancelled at the question was not sent.
    ASSERT_EQ(data.updates.size(), 2u);
    EXPECT_EQ(data.updates[1].planName, CString(L"主体结构计划"));
    EXPECT_EQ(data.updates[1].addModelIds, std::vector<int>{13});
    EXPECT_EQ(data.updates[1].delModelIds, std::vector<int>{11});
    EXPECT_EQ(pool.GetPlan()->planName, CString(L"主体结构计划"));
    // The removed model's relations left the tasks.
    EXPECT_TRUE(pool.GetRootTask()->children.front()->links.empty());
}

TEST_F(DialogFixture, ManagerCreatesEditsAndDeletesPlans)
{
    std::vector<int> framesModes;
    CTPMngDlg manager;
    manager.SetUseLogger([](const FunctionUseRecord&) {});
    // Stands in for the real frame window and notes the mode the pool was opened in. The -1 is an
    // ordinary close.
    manager.SetFrameRunner([&](CTPLReservoir& pool, uikit::Window*) {
        framesModes.push_back(pool.GetMode());
        return -1;
    });
    prompter.ExpectDialog([](uikit::Dialog&) { return uikit::IDOK; });
    manager.DoModal();

    // The root is no department.
    prompter.ExpectBox(L"请选择项目部节点！", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    // Command 19004 opens the new-plan dialog, but with the root selected it stops at the warning.
    manager.OnCommand(19004);
    manager.Tree().SelectItem(FindItem(manager.Tree(), L"工程部"));
    manager.ListPlansOfSelected();
    ASSERT_EQ(manager.Grid().GetRowCount(), 2);
    // The order of the queue matters: the dialog creates the plan, then the manager asks whether
    // to edit it now.
    prompter.ExpectDialog([](uikit::Dialog& d) {
        auto& dialog = static_cast<CNewPlanDlg&>(d);
        dialog.NameEdit().Type(L"3号楼进度计划");
        dialog.OnCommand(uikit::IDOK);
        return uikit::IDCANCEL;
    });
    prompter.ExpectBox(L"现在编辑进度计划：3号楼进度计划？", uikit::IDYES, uikit::MB_YESNO | uikit::MB_ICONQUESTION);
    manager.OnCommand(19004);
    ASSERT_EQ(manager.Grid().GetRowCount(), 3);
    EXPECT_EQ(manager.Grid().GetRow(2)->GetItem(CTPGridCtrl::kName)->GetLabel(), CString(L"3号楼进度计划"));
    EXPECT_EQ(framesModes, std::vector<int>{0});  // edited at once, checked out and editable
    EXPECT_TRUE(manager.IsChanged());
    // An entry reads department, plan name, operation. Creation is logged before the edit that
    // follows it.
    EXPECT_EQ(data.operLogs, (std::vector<CString>{L"7:3号楼进度计划:新建进度计划", L"7:3号楼进度计划:编辑进度计划"}));

    // Deleting: Cancel keeps it, a refused call warns, then the row goes.
    manager.Grid().SetCurSel(0);
    prompter.ExpectBox(L"确定要删除该计划？", uikit::IDCANCEL, uikit::MB_OKCANCEL | uikit::MB_ICONQUESTION);
    manager.OnCommand(8026);
    // The call is made and refused, so the row has to stay in the grid.
    data.deleteWorks = false;
    prompter.ExpectBox(L"确定要删除该计划？", uikit::IDOK);
    prompter.ExpectBox(L"计划任务删除失败！", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    manager.OnCommand(8026);
    EXPECT_EQ(manager.Grid().GetRowCount(), 3);
    data.deleteWorks = true;
    prompter.ExpectBox(L"确定要删除该计划？", uikit::IDOK);
    manager.OnCommand(8026);
    ASSERT_EQ(manager.Grid().GetRowCount(), 2);
    EXPECT_EQ(manager.Grid().GetRow(0)->GetItem(CTPGridCtrl::kName)->GetLabel(), CString(L"2号楼进度计划"));
    // The other rows keep their numbers; the next listing numbers from 1.
    EXPECT_EQ(manager.Grid().GetRow(0)->GetItem(CTPGridCtrl::kNumber)->GetLabel(), CString(L"2"));
    EXPECT_EQ(manager.Grid().GetRow(1)->GetItem(CTPGridCtrl::kNumber)->GetLabel(), CString(L"3"));
    manager.ListPlansOfSelected();
    EXPECT_EQ(manager.Grid().GetRow(0)->GetItem(CTPGridCtrl::kNumber)->GetLabel(), CString(L"1"));
    // Plan 5 was sent twice, once refused and once accepted. The cancelled question sent nothing.
    EXPECT_EQ(data.deleted, (std::vector<int>{5, 5}));
    EXPECT_EQ(data.operLogs.back(), CString(L"7:1号楼主体结构进度计划:删除进度计划"));
}

TEST_F(DialogFixture, FramePlanPropertiesRenameSynchroniseAndRetitle)
{
    CTPLReservoir pool;
    pool.SetMode(1);
    ASSERT_TRUE(pool.Load(*records[0]));
    CTimelineFrame frame(pool);
    // In viewing mode the call must return without opening the dialog.
    frame.EditPlanProperties();  // viewing: nothing
    ASSERT_TRUE(frame.SwitchToEditing());
    // Refreshes the toolbar for the editing mode before the button is looked up.
    frame.UpdateCommandUI();
    const int props = frame.GetToolBar().FindButton(kCmdPlanProps);
    ASSERT_GE(props, 0);
    EXPECT_EQ(frame.GetToolBar().GetButton(props).text, CString(L"计划属性"));
    prompter.ExpectDialog([](uikit::Dialog& d) {
        auto& dialog = static_cast<CEditPlanDlg&>(d);
        dialog.NameEdit().Type(L"主体结构计划");
        dialog.OnCommand(uikit::IDOK);
        return uikit::IDCANCEL;
    });
    // Goes the whole way from the button through the dialog: the accepted rename must reach the
    // window title and cause one synchronisation.
    frame.GetToolBar().Click(props);
    EXPECT_EQ(frame.GetWindowText(), CString(L"主体结构计划"));
    EXPECT_EQ(data.syncCalls, 1);
    // Cancelled: no synchronisation.
    prompter.ExpectDialog([](uikit::Dialog&) { return uikit::IDCANCEL; });
    EXPECT_FALSE(frame.EditPlanProperties());
    EXPECT_EQ(data.syncCalls, 1);
}
