#include <gtest/gtest.h>

#include "FakeTimelineData.h"
#include "manager/PlanManager.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace Timeline;

namespace {

struct ManagerFixture : ::testing::Test {
    FakeTimelineData data;
    uikit::ScriptedPrompter prompter;
    std::vector<FunctionUseRecord> uses;
    int framesRun = 0;

    void SetUp() override
    {
        data.plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L"2024-02-20 00:00:00"},
                         {6, 2, L"2号楼进度计划", L"", L"", L"admin", L"2024-02-21 00:00:00"}};
        data.plans[8] = {{10, 1, L"机电安装进度计划", L"", L"", L"admin", L"2024-02-22 00:00:00"}};
        data.tasks = {Task(L"T1", L"", L"一层", Day(2024, 3, 1), Day(2024, 3, 10))};
        CTPLocalData& local = CTPLocalData::GetInstance();
        local.Reset();
        local.SetTimelineData(&data);
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.Failures().empty());
        CTPLocalData::GetInstance().Reset();
    }
    void Init(CTPMngDlg& dialog)
    {
        dialog.SetUseLogger([this](const FunctionUseRecord& r) { uses.push_back(r); });
        prompter.ExpectDialog([](uikit::Dialog&) { return uikit::IDOK; });
        dialog.DoModal();  // runs OnInitDialog
    }
    static std::vector<CString> Names(CTPMngDlg& dialog)
    {
        std::vector<CString> names;
        for (int r = 0; r < dialog.Grid().GetRowCount(); ++r)
            names.push_back(dialog.Grid().GetRow(r)->GetItem(CTPGridCtrl::kName)->GetLabel());
        return names;
    }
    static uikit::HTREEITEM Find(CTPMngDlg& dialog, const wchar_t* name)
    {
        std::function<uikit::HTREEITEM(uikit::HTREEITEM)> walk = [&](uikit::HTREEITEM at) -> uikit::HTREEITEM {
            for (uikit::HTREEITEM c = dialog.Tree().GetChildItem(at); c; c = dialog.Tree().GetNextSiblingItem(c)) {
                if (dialog.Tree().GetItemText(c) == name) return c;
                if (uikit::HTREEITEM found = walk(c)) return found;
            }
            return nullptr;
        };
        uikit::HTREEITEM root = dialog.Tree().GetRootItem();
        return dialog.Tree().GetItemText(root) == name ? root : walk(root);
    }
};

}  // namespace

TEST_F(ManagerFixture, ListsByOrganisationNodeAndPreselectsByContext)
{
    CTPMngDlg dialog;
    Init(dialog);
    EXPECT_FALSE(dialog.NewPlanButton().IsWindowVisible());
    // The root: every department below it in tree order.
    EXPECT_EQ(Names(dialog), (std::vector<CString>{L"1号楼主体结构进度计划", L"2号楼进度计划", L"机电安装进度计划"}));
    EXPECT_EQ(dialog.Grid().GetRow(2)->GetItem(CTPGridCtrl::kState)->GetLabel(), CString(L"处理中"));
    EXPECT_EQ(dialog.Grid().GetRow(1)->GetItem(CTPGridCtrl::kNumber)->GetLabel(), CString(L"2"));
    EXPECT_FALSE(dialog.Grid().GetColumnVisible(CTPGridCtrl::kDelete));
    struct Case {
        const wchar_t* node;
        std::vector<CString> plans;
        bool newPlan;
    } cases[] = {
        {L"安装部", {L"机电安装进度计划"}, true},
        {L"华东分公司", {L"1号楼主体结构进度计划", L"2号楼进度计划", L"机电安装进度计划"}, false},
        {L"直属项目部", {}, true},
    };
    for (const Case& c : cases) {
        dialog.Tree().SelectItem(Find(dialog, c.node));
        dialog.ListPlansOfSelected();
        EXPECT_EQ(Names(dialog), c.plans) << os::text::ToUtf8(c.node);
        EXPECT_EQ(dialog.NewPlanButton().IsWindowEnabled(), c.newPlan) << os::text::ToUtf8(c.node);
    }

    // Any other kind of item (a project below a department, whose id is 安装部's) empties the list.
    data.withProjectNode = true;
    CTPMngDlg withProject;
    Init(withProject);
    withProject.Tree().SelectItem(Find(withProject, L"安装部"));
    withProject.ListPlansOfSelected();
    ASSERT_EQ(Names(withProject).size(), 1u);
    withProject.Tree().SelectItem(Find(withProject, L"直属工程"));
    withProject.ListPlansOfSelected();
    EXPECT_TRUE(Names(withProject).empty());
    data.withProjectNode = false;

    // A context naming a department among the root's children, with the plan the data layer finds.
    data.planByProxy = 6;
    CString direct = L"9";
    data.plans[9] = {{6, 0, L"直属计划", L"", L"", L"", L""}};
    CTPMngDlg preselected(&direct);
    Init(preselected);
    EXPECT_EQ(Names(preselected), std::vector<CString>{L"直属计划"});
    ASSERT_NE(preselected.Grid().GetCurSel(), nullptr);
    // The data layer's answer negative, or naming no plan of the list: the list without a current row.
    for (int answer : {-1, 99}) {
        data.planByProxy = answer;
        CTPMngDlg none(&direct);
        Init(none);
        EXPECT_EQ(Names(none), std::vector<CString>{L"直属计划"}) << answer;
        EXPECT_EQ(none.Grid().GetCurSel(), nullptr) << answer;
    }
    // A department deeper in the tree is not found: the list stays empty.
    CString deep = L"7";
    CTPMngDlg unmatched(&deep);
    Init(unmatched);
    EXPECT_TRUE(Names(unmatched).empty());
    EXPECT_NE(Find(unmatched, L"工程部"), nullptr);  // the tree filled all the same

    // Column widths share the client width less 35; a width below that keeps the widths as they were.
    CTPGridCtrl& grid = dialog.Grid();
    grid.SetColumnWidths(1035);
    EXPECT_EQ(grid.GetColumnWidth(CTPGridCtrl::kName), 250);
    for (int narrow : {34, 0, -20}) {
        grid.SetColumnWidths(narrow);
        EXPECT_EQ(grid.GetColumnWidth(CTPGridCtrl::kName), 250) << narrow;
    }
}

TEST_F(ManagerFixture, ViewingLoadsOnAWorkerAndAnEditedPlanMarksTheManagerChanged)
{
    CTPMngDlg dialog;
    Init(dialog);
    prompter.ExpectBox(L"请选择一行条目", uikit::IDOK);
    dialog.ViewPlan(false);

    // Viewed and closed unchanged: nothing logged, nothing changed.
    dialog.SetFrameRunner([&](CTPLReservoir& pool, uikit::Window* owner) {
        ++framesRun;
        EXPECT_EQ(owner, &dialog);
        EXPECT_EQ(pool.GetMode(), 1);
        EXPECT_EQ(pool.GetRootTask()->children.size(), 1u);
        return -1;
    });
    dialog.Grid().SetCurSel(0);
    dialog.ViewPlan(false);
    EXPECT_FALSE(dialog.IsWindowEnabled());
    dialog.WaitForLoad();
    uikit::RunPendingUiTasks();
    EXPECT_TRUE(dialog.IsWindowEnabled());
    EXPECT_EQ(framesRun, 1);
    EXPECT_FALSE(dialog.IsChanged());
    EXPECT_TRUE(uses.empty());  // a double click records no use

    // The "查看" icon records the use; the frame switches to editing and saves: the row follows.
    dialog.SetFrameRunner([&](CTPLReservoir& pool, uikit::Window*) {
        ++framesRun;
        pool.SetMode(0);
        pool.GetPlan()->modifier = L"builder";
        pool.GetPlan()->modifyTime = L"2024-03-05 10:00:00";
        return -1;
    });
    dialog.Grid().SetCurSel(1);
    dialog.OnCommand(8025);
    dialog.WaitForLoad();
    uikit::RunPendingUiTasks();
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].function, CString(L"查看计划"));
    EXPECT_EQ(uses[0].operDeptIds, std::vector<int>{7});
    EXPECT_EQ(dialog.Grid().GetRow(1)->GetItem(CTPGridCtrl::kModifier)->GetLabel(), CString(L"builder"));
    EXPECT_EQ(data.operLogs, std::vector<CString>{L"7:2号楼进度计划:编辑进度计划"});
    EXPECT_TRUE(dialog.IsChanged());

    // A frame that cannot be made is reported; the manager stays as it was.
    dialog.SetFrameRunner([&](CTPLReservoir&, uikit::Window*) { return CTPMngDlg::kFrameNotCreated; });
    prompter.ExpectBox(CTPMngDlg::kFrameFailedText, uikit::IDOK);
    dialog.ViewPlan(false);
    dialog.WaitForLoad();
    uikit::RunPendingUiTasks();
    EXPECT_TRUE(prompter.AllAnswered());

    // A load that fails says so and runs no frame.
    dialog.Tree().SelectItem(Find(dialog, L"安装部"));
    dialog.ListPlansOfSelected();
    dialog.Grid().SetCurSel(0);
    FakeTimelineData broken;  // its department 8 has no subtree
    CTPLocalData::GetInstance().SetTimelineData(&broken);
    prompter.ExpectBox(L"进度计划任务信息获取失败！", uikit::IDOK);
    dialog.ViewPlan(false);
    dialog.WaitForLoad();
    uikit::RunPendingUiTasks();
    EXPECT_EQ(framesRun, 2);
    CTPLocalData::GetInstance().SetTimelineData(&data);
}
