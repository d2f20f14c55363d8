#include <gtest/gtest.h>

#include <functional>

#include "FakeTimelineData.h"
#include "TreeItems.h"
#include "frame/TimelineFrame.h"
#include "os/TextCodec.h"
#include "pane/PaneParts.h"
#include "pane/TaskInfo.h"
#include "pane/TaskModelLinks.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace Timeline;
using treeitems::FindItem;
using treeitems::Outline;
using uikit::HTREEITEM;

namespace {

StTPLTimeDim Dim(const CString& key, const CString& floor, const CString& segment, const CString& type,
                 const CString& path)
{
    return StTPLTimeDim{key, floor, segment, type, path};
}

std::vector<CString> Column(const CTaskDetailGridCtrl& grid, int column)
{
    std::vector<CString> texts;
    for (int r = 0; r < grid.GetRowCount(); ++r) texts.push_back(grid.GetRow(r)->GetItem(column)->GetLabel());
    return texts;
}

// Plan 5 of department 7 over models 11 (1号楼 预算模型, 土建预算) and 13 (2号楼 施工模型, 钢筋预算):
// S1 (summary) > T1, T2; T3. T1 links C of model 11, T2 links A; T3 links R1 of model 13.
struct PaneFixture : ::testing::Test {
    FakeTimelineData data;
    std::vector<StTPLPlanRecord*> records;
    CTPLReservoir pool;
    uikit::ScriptedPrompter prompter;
    const COleDateTime unset = GetUnsetDate();

    void SetUp() override
    {
        data.withRebarUnit = true;
        data.plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L""}};
        data.planModels = {{5, 11}, {5, 13}};
        data.tasks = {Task(L"S1", L"", L"主体结构", unset, unset, 1),
                      Task(L"T1", L"S1", L"一层", Day(2024, 3, 1), Day(2024, 3, 10)),
                      Task(L"T2", L"S1", L"二层", Day(2024, 3, 11), Day(2024, 3, 20)),
                      Task(L"T3", L"", L"屋面", Day(2024, 4, 1), Day(2024, 4, 3))};
        for (int i = 0; i < static_cast<int>(data.tasks.size()); ++i) data.tasks[static_cast<size_t>(i)].itemOrder = i;
        data.dims[11] = {
            Dim(L"A", L"1", L"一区", L"", L"墙\\砌体墙\\体积"), Dim(L"B", L"1", L"二区", L"后浇", L"柱\\框架柱\\体积"),
            Dim(L"C", L"2", L"一区", L"", L"墙\\砌体墙\\体积"), Dim(L"D", L"2", L"未分区", L"", L"梁\\框架梁\\体积")};
        data.dims[13] = {Dim(L"R1", L"1", L"一区", L"", L"柱\\框架柱")};
        data.relations = {{L"X1", 11, 5, L"C", L"T1"}, {L"X2", 11, 5, L"A", L"T2"}, {L"X3", 13, 5, L"R1", L"T3"}};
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

    // The view's row of a task (mode 3: its plan row).
    static int RowOf(CTimelineView& view, const CString& id)
    {
        for (int row = 0; row < view.GetItemCount(); ++row)
            if (view.TaskOfRow(row) && view.TaskOfRow(row)->id == id) return row;
        return -1;
    }
    // A worker's answer: the thread joined, the posted message handled.
    static void Settle(CTaskInfoBar& pane)
    {
        // A posted click may start the worker: twice.
        for (int round = 0; round < 2; ++round) {
            if (pane.GetViewDlg()) pane.GetViewDlg()->WaitForLoad();
            if (pane.GetEditDlg()) pane.GetEditDlg()->WaitForLoad();
            uikit::RunPendingUiTasks();
        }
    }
    void SelectTask(CTimelineFrame& frame, const CString& id)
    {
        frame.GetView().SelectBarOfRow(RowOf(frame.GetView(), id));
        Settle(frame.GetTaskInfo());
    }
};

}  // namespace

TEST_F(PaneFixture, ViewingPaneShowsAndHidesByItsRulesAndListsTheTasksLinks)
{
    CTimelineFrame frame(pool);
    CTaskInfoBar& pane = frame.GetTaskInfo();
    EXPECT_FALSE(pane.IsWindowVisible());
    EXPECT_EQ(pane.GetDlgCtrlID(), 50004);

    // No task row: the warning, the pane stays hidden; a summary row counts as none.
    prompter.ExpectBox(L"请选择任务条目！", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    frame.OnCommand(kCmdTaskInfo);
    EXPECT_FALSE(pane.IsWindowVisible());
    frame.GetView().GetGrid().SetCurSel(RowOf(frame.GetView(), L"S1"));
    prompter.ExpectBox(L"请选择任务条目！", uikit::IDOK);
    pane.ShowTaskInfo(false);
    EXPECT_FALSE(pane.IsWindowVisible());

    // A double click on a task row shows it: the viewing dialog loads the task's links on a worker
    // while the frame is disabled.
    const int t2 = RowOf(frame.GetView(), L"T2");
    frame.GetView().GetGrid().SetCurSel(t2);
    frame.GetView().ShowTaskInfoOfRow(t2);
    ASSERT_TRUE(pane.IsWindowVisible());
    ASSERT_NE(pane.GetViewDlg(), nullptr);
    EXPECT_EQ(pane.GetEditDlg(), nullptr);
    EXPECT_FALSE(frame.IsWindowEnabled());
    Settle(pane);
    EXPECT_TRUE(frame.IsWindowEnabled());
    CTaskDetailGridCtrl& grid = pane.GetViewDlg()->Grid();
    EXPECT_EQ(Column(grid, CTaskDetailGridCtrl::kTask), std::vector<CString>{L"墙\\砌体墙\\体积"});
    EXPECT_EQ(Column(grid, CTaskDetailGridCtrl::kUnit), std::vector<CString>{L"1号楼"});
    EXPECT_TRUE(grid.GetRow(0)->GetItem(0)->GetValue().GetBool());
    EXPECT_FALSE(grid.GetRow(0)->GetItem(0)->IsEnabled());
    EXPECT_EQ(grid.GetHeaderImage(0), 2);
    // Read-only: a click on the header checks or unchecks nothing and reaches no owner.
    grid.LButtonUp(uikit::Point{grid.GetHeaderItemRect(0).left + 2, grid.GetHeaderItemRect(0).top + 2});
    uikit::RunPendingUiTasks();
    EXPECT_TRUE(grid.GetRow(0)->GetItem(0)->GetValue().GetBool());
    EXPECT_EQ(grid.GetHeaderImage(0), 2);
    std::set<CString> keysOfT2;
    pool.GetTaskLinkKeys(pool.FindTask(L"T2"), 11, keysOfT2);
    EXPECT_EQ(keysOfT2, std::set<CString>{L"A"});
    EXPECT_FALSE(pool.IsModified());
    // Placed narrower than 100 pixels the columns keep their widths.
    grid.Place(0, 0, 600, 200);
    const int width = grid.GetColumnWidth(CTaskDetailGridCtrl::kTask);
    ASSERT_GT(width, 0);
    for (int narrow : {99, 40}) {
        grid.Place(0, 0, narrow, 200);
        EXPECT_EQ(grid.GetColumnWidth(CTaskDetailGridCtrl::kTask), width) << narrow;
    }
    grid.Place(0, 0, 100, 200);
    EXPECT_NE(grid.GetColumnWidth(CTaskDetailGridCtrl::kTask), width);
    frame.UpdateCommandUI();

    // Selection notices keep the shown task; the same index loads nothing.
    SelectTask(frame, L"T3");
    EXPECT_EQ(Column(grid, CTaskDetailGridCtrl::kUnit), std::vector<CString>{L"2号楼"});
    frame.GetView().GetGrid().SetCurSel(RowOf(frame.GetView(), L"T3"));
    pane.OnTaskSelected(RowOf(frame.GetView(), L"T3"), frame.GetView().TaskOfRow(RowOf(frame.GetView(), L"T3")));
    EXPECT_TRUE(frame.IsWindowEnabled());

    // A null task hides the contents (twice in a row too); the next task brings them back.
    pane.OnTaskSelected(-1, nullptr);
    pane.OnTaskSelected(-1, nullptr);
    EXPECT_FALSE(grid.IsWindowVisible());
    SelectTask(frame, L"T1");
    EXPECT_TRUE(grid.IsWindowVisible());
    EXPECT_EQ(Column(grid, CTaskDetailGridCtrl::kFloor), std::vector<CString>{L"2"});

    // Asked without hiding while visible: nothing; with hiding (the toolbar command): hidden at once.
    pane.ShowTaskInfo(false);
    EXPECT_TRUE(pane.IsWindowVisible());
    frame.OnCommand(kCmdTaskInfo);
    EXPECT_FALSE(pane.IsWindowVisible());
    EXPECT_EQ(pane.GetEditDlg(), nullptr);  // never in a viewed plan
}

// The viewing dialog starts with no task shown: a task on the view's first row is loaded when it is the
// first one shown.
TEST_F(PaneFixture, TheFirstTaskShownIsLoadedAlsoOnTheFirstRow)
{
    data.tasks = {Task(L"T3", L"", L"屋面", Day(2024, 4, 1), Day(2024, 4, 3))};
    CTPLReservoir single;
    single.SetMode(1);
    ASSERT_TRUE(single.Load(*records[0]));
    CTimelineFrame frame(single);
    ASSERT_EQ(RowOf(frame.GetView(), L"T3"), 0);  // the root with one child has no row
    frame.GetView().GetGrid().SetCurSel(0);
    frame.GetView().ShowTaskInfoOfRow(0);
    Settle(frame.GetTaskInfo());
    ASSERT_NE(frame.GetTaskInfo().GetViewDlg(), nullptr);
    EXPECT_EQ(frame.GetTaskInfo().GetViewDlg()->GetShownIndex(), 0);
    EXPECT_EQ(Column(frame.GetTaskInfo().GetViewDlg()->Grid(), CTaskDetailGridCtrl::kUnit),
              std::vector<CString>{L"2号楼"});
}

TEST_F(PaneFixture, EditingDialogFiltersListsLinkedFirstAndLinksThroughTheGrid)
{
    CTimelineFrame frame(pool);
    CTaskInfoBar& pane = frame.GetTaskInfo();
    pane.PlaceChildren(uikit::Size{1100, CTaskInfoBar::kPaneHeight});
    SelectTask(frame, L"T1");
    frame.GetView().ShowTaskInfoOfRow(RowOf(frame.GetView(), L"T1"));
    Settle(pane);
    ASSERT_TRUE(frame.SwitchToEditing());
    Settle(pane);
    ASSERT_NE(pane.GetEditDlg(), nullptr);
    EXPECT_FALSE(pane.GetViewDlg()->IsWindowVisible());
    CTaskInfoEditDlg& dialog = *pane.GetEditDlg();

    // The model tree: 土建-预算 (image 1) above 钢筋-施工 (image 4); T1's model marked and chosen.
    EXPECT_EQ(Outline(dialog.ModelTree()), (std::vector<CString>{L"土建-预算", L"  1号楼", L"钢筋-施工", L"  2号楼"}));
    int image = -1, selected = -1;
    dialog.ModelTree().GetItemImage(FindItem(dialog.ModelTree(), L"钢筋-施工"), image, selected);
    EXPECT_EQ(image, 4);
    dialog.ModelTree().GetItemImage(FindItem(dialog.ModelTree(), L"1号楼"), image, selected);
    EXPECT_EQ(image, 0);
    dialog.ModelTree().GetItemImage(FindItem(dialog.ModelTree(), L"2号楼"), image, selected);
    EXPECT_EQ(image, 2);
    ASSERT_NE(dialog.GetSelectedModel(), nullptr);
    EXPECT_EQ(dialog.GetSelectedModel()->modelId, 11);
    EXPECT_TRUE(dialog.ByCalcItemBox().IsWindowEnabled());
    // Segments in their numbering, "二区\后浇" with its type, "未分区" last; conditions unchecked.
    EXPECT_EQ(Outline(dialog.SegmentTree()),
              (std::vector<CString>{L"全部", L"  一区", L"  二区", L"    后浇", L"  未分区"}));
    EXPECT_TRUE(dialog.SegmentTree().CopySelection().empty());
    // Linked first (C), A hidden as T2's, then B and D in list order.
    CTaskDetailGridCtrl& grid = dialog.Grid();
    EXPECT_EQ(Column(grid, CTaskDetailGridCtrl::kFloor), (std::vector<CString>{L"2", L"1", L"2"}));
    EXPECT_EQ(Column(grid, CTaskDetailGridCtrl::kTask),
              (std::vector<CString>{L"墙\\砌体墙\\体积", L"柱\\框架柱\\体积", L"梁\\框架梁\\体积"}));
    EXPECT_EQ(grid.GetHeaderImage(0), 1);
    EXPECT_EQ(CTaskInfoEditDlg::GetOrderMap()[L"C"], 3);

    // "隐藏已关联" off: A listed, disabled, naming 二层.
    dialog.HideLinkedBox().Click();
    ASSERT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetRow(1)->GetItem(CTaskDetailGridCtrl::kLinkedPlan)->GetLabel(), CString(L"二层"));
    EXPECT_FALSE(grid.GetRow(1)->IsEnabled());

    // Linking B through its check box: the pool and the view's status icon follow (2527).
    const int t1 = RowOf(frame.GetView(), L"T1");
    grid.ClickCell(2, 0);
    StTPLTaskNode* task = frame.GetView().TaskOfRow(t1);
    std::set<CString> keys;
    pool.GetTaskLinkKeys(task, 11, keys);
    EXPECT_EQ(keys, (std::set<CString>{L"B", L"C"}));
    // The header: all enabled rows checked but D; a click checks D, a second unchecks all three.
    grid.LButtonUp(uikit::Point{grid.GetHeaderItemRect(0).left + 2, grid.GetHeaderItemRect(0).top + 2});
    keys.clear();
    pool.GetTaskLinkKeys(task, 11, keys);
    EXPECT_EQ(keys, (std::set<CString>{L"B", L"C", L"D"}));
    EXPECT_EQ(grid.GetHeaderImage(0), 2);
    grid.LButtonUp(uikit::Point{grid.GetHeaderItemRect(0).left + 2, grid.GetHeaderItemRect(0).top + 2});
    keys.clear();
    pool.GetTaskLinkKeys(task, 11, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(frame.GetView().GetStatusImage(t1), 0);
    uikit::RunPendingUiTasks();
    EXPECT_EQ(frame.GetView().GetStatusImage(t1), -1);
    std::map<CString, CString> others;
    pool.GetLinkedKeysOfOthers(L"T1", 11, others);
    EXPECT_EQ(others, (std::map<CString, CString>{{L"A", L"二层"}}));  // T2's link was never touched

    // Marking no model keeps the selected model item and tells the dialog it was kept (7025).
    std::vector<unsigned> told;
    for (unsigned message : {WM_TP_MODEL_KEPT, WM_TP_MODEL_SELECTED})
        dialog.SetMessageHandler(message, [&told, message](uintptr_t, intptr_t) {
            told.push_back(message);
            return intptr_t{0};
        });
    const HTREEITEM chosen = dialog.ModelTree().GetSelectedItem();
    ASSERT_NE(chosen, nullptr);
    dialog.ModelTree().MarkModels({});
    EXPECT_EQ(dialog.ModelTree().GetSelectedItem(), chosen);
    EXPECT_EQ(told, std::vector<unsigned>{WM_TP_MODEL_KEPT});
}

TEST_F(PaneFixture, EditingDialogConditionsLocksAndCollapsedLayout)
{
    CTimelineFrame frame(pool);
    CTaskInfoBar& pane = frame.GetTaskInfo();
    pane.PlaceChildren(uikit::Size{1000, CTaskInfoBar::kPaneHeight});
    ASSERT_TRUE(frame.SwitchToEditing());
    SelectTask(frame, L"T2");
    pane.ShowTaskInfo(false);
    Settle(pane);
    CTaskInfoEditDlg& dialog = *pane.GetEditDlg();
    ASSERT_EQ(dialog.GetSelectedModel()->modelId, 11);

    // Collapsed: the floor and model-task trees hidden, the conditions 25% wide.
    EXPECT_FALSE(dialog.FloorTree().IsWindowVisible());
    EXPECT_EQ(dialog.Grid().GetWindowRect().left - dialog.GetWindowRect().left, 250 + 15);
    dialog.MoreButton().Click();
    uikit::RunPendingUiTasks();
    EXPECT_TRUE(dialog.IsExpanded());
    EXPECT_EQ(dialog.MoreButton().GetWindowText(), CString(L"收起<<"));
    EXPECT_TRUE(dialog.FloorTree().IsWindowVisible());
    EXPECT_EQ(dialog.Grid().GetWindowRect().left - dialog.GetWindowRect().left, 500 + 15);

    // Checking floor "2" filters (A stays listed: T2 links it); "全部" of the segments checks every leaf.
    dialog.FloorTree().ClickStateIcon(FindItem(dialog.FloorTree(), L"2"));
    uikit::RunPendingUiTasks();
    EXPECT_EQ(dialog.FloorTree().CopySelection(), std::set<CString>{L"2"});
    EXPECT_EQ(Column(dialog.Grid(), CTaskDetailGridCtrl::kFloor),
              (std::vector<CString>{L"2"}));  // D; C is T1's, hidden
    dialog.SegmentTree().ClickStateIcon(dialog.SegmentTree().GetRootItem());
    uikit::RunPendingUiTasks();
    EXPECT_EQ(dialog.SegmentTree().CopySelection(), (std::set<CString>{L"一区", L"二区\\后浇", L"未分区"}));

    // Collapsing keeps the floor filter.
    dialog.MoreButton().Click();
    uikit::RunPendingUiTasks();
    EXPECT_FALSE(dialog.FloorTree().IsWindowVisible());
    EXPECT_EQ(dialog.Grid().GetRowCount(), 1);

    // A summary task locks the conditions and the grid, not the model tree; a task unlocks them.
    SelectTask(frame, L"S1");
    EXPECT_FALSE(dialog.FloorTree().IsWindowEnabled());
    EXPECT_FALSE(dialog.HideLinkedBox().IsWindowEnabled());
    EXPECT_FALSE(dialog.Grid().IsWindowEnabled());
    EXPECT_TRUE(dialog.ModelTree().IsWindowEnabled());
    SelectTask(frame, L"T1");
    EXPECT_TRUE(dialog.Grid().IsWindowEnabled());
    EXPECT_TRUE(dialog.ByCalcItemBox().IsWindowEnabled());
    // T1 had no stored conditions: the trees come back unchecked though it has links.
    EXPECT_TRUE(dialog.FloorTree().CopySelection().empty());

    // Back to T2: its stored conditions joined with its links' texts (floor 1 of A).
    SelectTask(frame, L"T2");
    EXPECT_EQ(dialog.FloorTree().CopySelection(), (std::set<CString>{L"1", L"2"}));

    // The rebar model: "按计算项目" disabled.
    dialog.ModelTree().ClickLabel(FindItem(dialog.ModelTree(), L"2号楼"));
    Settle(pane);
    EXPECT_EQ(dialog.GetSelectedModel()->modelId, 13);
    EXPECT_FALSE(dialog.ByCalcItemBox().IsWindowEnabled());
}

// The editing dialog's decisions, asked without any window: the task and the models it marks, the
// condition texts, the rows in their order, stored conditions joined with the links' texts, linking.
TEST_F(PaneFixture, TaskModelLinksDecideWithoutAWindow)
{
    std::vector<int> order;
    for (const StTPLModelRecord* model : PlanModelsInOrder(pool)) order.push_back(model->modelId);
    EXPECT_EQ(order, (std::vector<int>{11, 13}));
    StTPLTaskNode* t1 = pool.FindTask(L"T1");
    StTPLTaskNode* t2 = pool.FindTask(L"T2");
    ASSERT_TRUE(t1 && t2);
    auto keysOf = [](const std::vector<const StTPLTimeDim*>& dims) {
        std::vector<CString> keys;
        for (const StTPLTimeDim* dim : dims) keys.push_back(dim->timeDimKey);
        return keys;
    };
    // What the viewing dialog lists: the task's links by model; nothing without a task.
    const auto linked = LinkedModelTasks(pool, pool.FindTask(L"T3"));
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(keysOf(linked.begin()->second), std::vector<CString>{L"R1"});
    EXPECT_EQ(linked.begin()->first, 13);
    EXPECT_TRUE(LinkedModelTasks(pool, nullptr).empty());

    CTaskModelLinks links(&pool);
    EXPECT_FALSE(links.TakeTask(0, nullptr));
    EXPECT_FALSE(links.SetLink(nullptr, true));
    ASSERT_TRUE(links.TakeTask(2, pool.FindTask(L"S1")));
    EXPECT_TRUE(links.IsLocked());  // a summary task links nothing
    ASSERT_TRUE(links.TakeTask(3, t1));
    EXPECT_FALSE(links.TakeTask(3, t1));  // the task shown already
    EXPECT_FALSE(links.IsLocked());
    ASSERT_EQ(links.TaskModels().size(), 1u);
    EXPECT_EQ(links.TaskModels()[0]->modelId, 11);

    links.TakeModel(pool.FindModel(11));
    links.LoadModelTasks();
    EXPECT_TRUE(links.OffersByCalcItem());
    const CTaskModelLinks::Elements elements = links.ConditionElements();
    std::vector<CString> segments;
    for (const CString* text : elements.segments) segments.push_back(*text);
    EXPECT_EQ(segments, (std::vector<CString>{L"一区", L"一区", L"二区\\后浇", L"未分区"}));
    EXPECT_EQ(elements.floors.size(), 4u);

    // No conditions: every model task, the task's own link first; other tasks' links named.
    TaskConditions none = links.StartingConditions();
    EXPECT_TRUE(none.floors.empty() && none.segments.empty() && none.tasks.empty());
    CTaskModelLinks::Rows rows = links.RowsFor(none);
    EXPECT_EQ(keysOf(rows.dims), (std::vector<CString>{L"C", L"A", L"B", L"D"}));
    EXPECT_EQ(rows.linked, std::set<CString>{L"C"});
    EXPECT_EQ(rows.others, (std::map<CString, CString>{{L"A", L"二层"}}));
    EXPECT_EQ(CTaskModelLinks::GetOrderMap()[L"C"], 3);

    // A floor condition filters; stored for T1 and model 11, it comes back joined with the links' floor.
    links.StoreConditions(TaskConditions{{L"1"}, {}, {}});
    EXPECT_EQ(keysOf(links.RowsFor(TaskConditions{{L"1"}, {}, {}}).dims), (std::vector<CString>{L"A", L"B"}));
    EXPECT_EQ(links.StartingConditions().floors, (std::set<CString>{L"1", L"2"}));
    EXPECT_TRUE(links.StartingConditions().segments.empty());
    EXPECT_EQ(keysOf(links.RowsFor(TaskConditions{{}, {L"二区\\后浇"}, {L"柱\\框架柱\\体积"}}).dims),
              std::vector<CString>{L"B"});

    // Linking B: the pool holds it and B moves up among the task's links.
    ASSERT_TRUE(links.SetLink(&data.dims[11][1], true));
    std::set<CString> keys;
    pool.GetTaskLinkKeys(t1, 11, keys);
    EXPECT_EQ(keys, (std::set<CString>{L"B", L"C"}));
    EXPECT_EQ(keysOf(links.RowsFor(none).dims), (std::vector<CString>{L"B", L"C", L"A", L"D"}));
    ASSERT_TRUE(links.SetLink(&data.dims[11][1], false));

    // Another task starts from its own conditions; the rebar model offers no grouping by item.
    ASSERT_TRUE(links.TakeTask(4, t2));
    EXPECT_TRUE(links.StartingConditions().floors.empty());
    links.TakeModel(pool.FindModel(13));
    links.LoadModelTasks();
    EXPECT_FALSE(links.OffersByCalcItem());
    EXPECT_TRUE(links.RowsFor(none).linked.empty());

    // The model-task texts grouped by calculation item, civil and installation only.
    EXPECT_EQ(CalcPathText(kCivilDiscipline, true, L"墙\\砌体墙\\体积"), CString(L"体积\\墙\\砌体墙"));
    EXPECT_EQ(CalcPathText(kInstallDiscipline, true, L"给排水\\管道\\钢管\\长度"),
              CString(L"给排水\\长度\\管道\\钢管"));
    EXPECT_EQ(CalcPathText(kRebarDiscipline, true, L"柱\\框架柱"), CString(L"柱\\框架柱"));
    EXPECT_EQ(CalcPathText(kCivilDiscipline, false, L"墙\\砌体墙\\体积"), CString(L"墙\\砌体墙\\体积"));
}

TEST(ConditionTrees, FillSelectionAndCalculationItemOrder)
{
    CTPTreeBase tree(19029);
    tree.FillTree(L"全部", {});
    EXPECT_EQ(tree.GetCount(), 0);

    // Two elements with one display path give one leaf; a path without "\" sits under the root.
    const CString a = L"1\\一区", b = L"1\\一区", c = L"屋面";
    tree.FillTree(L"全部", {&a, &b, &c});
    EXPECT_EQ(Outline(tree), (std::vector<CString>{L"全部", L"  1", L"    一区", L"  屋面"}));
    EXPECT_EQ(tree.GetItemData(FindItem(tree, L"一区")), reinterpret_cast<uintptr_t>(&a));
    EXPECT_TRUE(tree.IsSelected(L"anything"));
    tree.ClickStateIcon(tree.GetRootItem());
    EXPECT_EQ(tree.CopySelection(), (std::set<CString>{L"1\\一区", L"屋面"}));
    EXPECT_FALSE(tree.IsSelected(L"2"));
    tree.ClickStateIcon(tree.GetRootItem());
    EXPECT_TRUE(tree.CopySelection().empty());
    // The checked set outlives a fill.
    tree.SetSelection({L"屋面"});
    tree.FillTree(L"全部", {&c, &a});
    EXPECT_EQ(tree.GetCheckIndex(FindItem(tree, L"屋面")), 3);
    EXPECT_EQ(tree.GetCheckIndex(FindItem(tree, L"一区")), 1);

    struct Case {
        const wchar_t* kind;
        bool byItem;
        std::vector<CString> paths;
        std::vector<CString> outline;
    } cases[] = {
        {L"土建预算", true, {L"墙\\砌体墙\\体积"}, {L"计算项目", L"  体积", L"    墙", L"      砌体墙"}},
        {L"安装预算",
         true,
         {L"给排水\\管道\\钢管\\长度"},
         {L"计算项目", L"  给排水", L"    长度", L"      管道", L"        钢管"}},
        {L"安装预算",
         false,
         {L"给排水\\管道\\钢管\\长度"},
         {L"计算项目", L"  给排水", L"    管道", L"      钢管", L"        长度"}},
        {L"钢筋预算", true, {L"柱\\框架柱"}, {L"计算项目", L"  柱", L"    框架柱"}},
    };
    for (const Case& k : cases) {
        CCalItemTree items;
        items.SetCalcKind(k.kind, k.byItem);
        std::vector<const CString*> elements;
        for (const CString& p : k.paths) elements.push_back(&p);
        items.FillTree(L"计算项目", elements);
        EXPECT_EQ(Outline(items), k.outline) << os::text::ToUtf8(k.kind);
        items.ClickStateIcon(items.GetRootItem());
        // The checked set holds the paths as stored.
        EXPECT_EQ(items.CopySelection(), std::set<CString>(k.paths.begin(), k.paths.end()));
    }
}
