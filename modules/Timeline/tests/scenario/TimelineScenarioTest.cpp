// The timing plan against PlatformServer with the demo data on loopback, through the data layer and the
// plan module's adapter, as the plan module calls it: builder views the demo plan, switches to editing
// while another user is refused, changes dates, a name and a link, saves one change set that a reload
// shows, and closes with the synchronisation; a save the server refuses keeps the pool's changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

#include "Arbor/Refresh.h"
#include "KvxTestPaths.h"
#include "PlanIntakeTestKit/Dialogs.h"
#include "PlanIntakeTestKit/PlanIntakeMng.h"
#include "PlanModuleTestKit/TimelineDataImpl.h"
#include "SignInFixture.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/TempFolder.h"
#include "Timeline/TimelinePort.h"
#include "TreeItems.h"
#include "automation/Automation.h"
#include "automation/ScheduleProgram.h"
#include "dialogs/PlanDialogs.h"
#include "frame/TimelineFrame.h"
#include "manager/PlanManager.h"
#include "plan/PlanDates.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace Timeline;

namespace {

const TestKit::PrivateRuntimeFolder privateRuntime("kvx-timeline-rt");
const TestKit::TempFolder configFolder("kvx-timeline-config");
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;

// Counts the project tree's refreshes (the subject keeps its observers for the process).
struct CountingObserver : IRefreshObserver {
    int refreshes = 0;
    int RefreshAll() override { return ++refreshes; }
};

class TimelineScenario : public SignInFixture {
protected:
    PlanModule::CTimelineDataImpl adapter;
    void SetUp() override
    {
        ASSERT_TRUE(configSet);
        SignInFixture::SetUp();
    }
    void TearDown() override
    {
        m_frame.reset();
        m_pool.reset();
        CTPLocalData::GetInstance().Reset();
        SignInFixture::TearDown();
    }
    // The plan store bound to the plan module's adapter, as the port binds it for a run.
    CTPLocalData& BindTheAdapter()
    {
        CTPLocalData& local = CTPLocalData::GetInstance();
        local.Reset();
        local.SetTimelineData(&adapter);
        return local;
    }
    void SignInAs(const std::wstring& user, const std::wstring& password)
    {
        ASSERT_EQ(SignIn(user, password, L"1001"), kLoginSuccess);
        ASSERT_EQ(Oper()->LoadInitialData(), 1);
    }
    // builder's demo plan loaded into a pool and its frame switched to editing, as "编辑" leaves them.
    void EditTheDemoPlanAsBuilder()
    {
        BindTheAdapter();
        ASSERT_NO_FATAL_FAILURE(SignInAs(L"builder", L"builder123"));
        m_plan = DemoPlan(m_plans);
        ASSERT_NE(m_plan, nullptr);
        m_pool = std::make_unique<CTPLReservoir>();
        m_pool->SetMode(1);
        ASSERT_TRUE(m_pool->Load(*m_plan));
        m_frame = std::make_unique<CTimelineFrame>(*m_pool);
        ASSERT_TRUE(m_frame->SwitchToEditing());
    }
    std::vector<StTPLPlanRecord*> m_plans;
    StTPLPlanRecord* m_plan = nullptr;
    std::unique_ptr<CTPLReservoir> m_pool;
    std::unique_ptr<CTimelineFrame> m_frame;

    // The plan of 工程部 the demo data holds, read through the adapter.
    static StTPLPlanRecord* DemoPlan(std::vector<StTPLPlanRecord*>& plans)
    {
        CTPLocalData& local = CTPLocalData::GetInstance();
        NodeHolder tree;
        local.GetProjTree(tree);
        std::function<int(const NodeHolder&)> find = [&](const NodeHolder& node) -> int {
            auto* info = node ? dynamic_cast<TavrelQX_Tree::NodeInfo*>(node->GetNode()) : nullptr;
            if (!info) return 0;
            if (info->nType == 3 && info->strName == L"工程部") return std::stoi(info->strId);
            auto children = node->CreateIterator();
            while (children && children->HasNext())
                if (int id = find(children->Next())) return id;
            return 0;
        };
        const int dept = find(tree);
        if (!dept || !local.GetDeptPlans({dept}, plans)) return nullptr;
        for (StTPLPlanRecord* plan : plans)
            if (plan->planName == L"1号楼主体结构进度计划") return plan;
        return nullptr;
    }
    // Each task as "<parent id>/<name>" under its id.
    static std::map<CString, CString> Keyed(const std::vector<StTPLTask>& tasks)
    {
        std::map<CString, CString> out;
        for (const StTPLTask& t : tasks) out[t.detailId] = t.parNodeId + L"/" + t.taskName;
        return out;
    }
    static int CountTasks(const StTPLTaskNode& node)
    {
        int count = 0;
        for (const auto& child : node.children) count += (child->state != 2) + CountTasks(*child);
        return count;
    }
    static StTPLTaskNode* FirstOfKind(const StTPLTaskNode& node, int kind, bool linked)
    {
        for (const auto& child : node.children) {
            if (child->kind == kind && child->links.empty() != linked) return child.get();
            if (StTPLTaskNode* found = FirstOfKind(*child, kind, linked)) return found;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(TimelineScenario, BuilderViewsEditsSavesAndReloadsTheDemoPlanThroughThePort)
{
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"builder", L"builder123"));
    uikit::ScriptedPrompter script;
    int viewedTasks = 0, linkedImage = 1, saved = 0;
    CString changedId, renamedId;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& manager = static_cast<CTPMngDlg&>(d);
        manager.Tree().SelectItem(treeitems::FindItem(manager.Tree(), L"工程部"));
        manager.ListPlansOfSelected();
        EXPECT_EQ(manager.Grid().GetRowCount(), 1);
        if (manager.Grid().GetRowCount() < 1) return uikit::IDCANCEL;
        manager.Grid().SetCurSel(0);
        script.ExpectFrame([&](uikit::Frame& f) {
            auto& frame = static_cast<CTimelineFrame&>(f);
            CTPLReservoir& pool = frame.GetPool();
            viewedTasks = CountTasks(*pool.GetRootTask());
            CTimelineView& view = frame.GetView();
            for (int row = 0; row < view.GetItemCount(); ++row) {
                StTPLTaskNode* task = view.TaskOfRow(row);
                if (task && task->kind == 3 && !task->links.empty()) {
                    linkedImage = view.GetStatusImage(row);
                    break;
                }
            }
            frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdEdit));
            EXPECT_EQ(pool.GetMode(), 0);
            // An end date typed, a name changed, a link added to an unlinked task.
            StTPLTaskNode* task = FirstOfKind(*pool.GetRootTask(), 3, false);
            if (!task) return -1;
            changedId = task->id;
            for (int row = 0; row < view.GetItemCount(); ++row) {
                if (view.TaskOfRow(row) != task || !view.IsPlanRow(row)) continue;
                const COleDateTime end = COleDateTime(task->values.planEndDate.m_dt + 2);
                EXPECT_TRUE(view.OnCellChanged(row, CTimelineView::kPlanEnd, FormatPlanDate(end)));
                EXPECT_TRUE(view.OnCellChanged(row, CTimelineView::kName, task->values.taskName + L"（调整）"));
                break;
            }
            std::vector<int> models;
            pool.GetPlanModelIds(models);
            std::vector<const StTPLTimeDim*> dims;
            std::map<CString, int> segments;
            const StTPLModelRecord* model = models.empty() ? nullptr : pool.FindModel(models.front());
            if (model && CTPLocalData::GetInstance().GetTimeDims(model->modelId, model->discipline, dims, segments)) {
                std::map<CString, CString> taken;
                pool.GetLinkedKeysOfOthers(task->id, model->modelId, taken);
                for (const StTPLTimeDim* dim : dims)
                    if (!taken.count(dim->timeDimKey)) {
                        pool.AddTaskLink(task, model->modelId, dim->timeDimKey);
                        break;
                    }
            }
            const StTPLTaskChanges changes = pool.MakeChanges();
            saved = static_cast<int>(changes.modifyDetails.size() + changes.addRelas.size());
            frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdSave));
            EXPECT_FALSE(pool.IsModified());
            frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdQuit));
            return -1;
        });
        manager.ViewPlan(false);
        manager.WaitForLoad();
        uikit::RunPendingUiTasks();
        EXPECT_TRUE(manager.IsChanged());
        return uikit::IDCANCEL;
    });
    static CountingObserver observer;
    Arbor::GetRefreshSubject()->Attach(&observer);
    TavrelKVX_TP::ITimelinePort* port = GetTimelinePort();
    ASSERT_NE(port, nullptr);
    port->ShowPlanMng(&adapter, nullptr);
    EXPECT_EQ(observer.refreshes, 1);
    for (const CString& failure : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(failure);
    EXPECT_EQ(viewedTasks, 20);
    EXPECT_EQ(linkedImage, 0);
    EXPECT_GE(saved, 2);

    // A reload shows what was saved.
    BindTheAdapter();
    std::vector<StTPLPlanRecord*> plans;
    StTPLPlanRecord* plan = DemoPlan(plans);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->modifier, CString(L"builder"));
    CTPLReservoir pool;
    ASSERT_TRUE(pool.Load(*plan));
    StTPLTaskNode* task = pool.FindTask(changedId);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->values.taskName.Find(L"（调整）") > 0);
    EXPECT_FALSE(task->links.empty());
}

TEST_F(TimelineScenario, AnotherUserIsRefusedAndARefusedSaveKeepsTheChanges)
{
    CTPLocalData& local = BindTheAdapter();
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"builder", L"builder123"));
    std::vector<StTPLPlanRecord*> plans;
    StTPLPlanRecord* plan = DemoPlan(plans);
    ASSERT_NE(plan, nullptr);
    bool granted = false;
    CString holder, since;
    ASSERT_TRUE(local.CheckOutPlan(plan->planId, granted, holder, since));
    EXPECT_TRUE(granted);

    // admin, signed in now, is told builder edits it.
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"admin", L"admin123"));
    uikit::ScriptedPrompter script;
    CTPLReservoir viewing;
    viewing.SetMode(1);
    ASSERT_TRUE(viewing.Load(*plan));
    CTimelineFrame frame(viewing);
    script.ExpectBox(L"用户builder正在编辑\r\n您可以选择查看进度计划", uikit::IDOK);
    EXPECT_FALSE(frame.SwitchToEditing());
    EXPECT_EQ(viewing.GetMode(), 1);

    // A cyclic save sent by hand is refused and changes nothing.
    StTPLTaskChanges cyclic;
    StTPLTask a, b;
    a.detailId = L"CYC-A";
    a.parNodeId = L"CYC-B";
    b.detailId = L"CYC-B";
    b.parNodeId = L"CYC-A";
    a.taskName = b.taskName = L"环";
    a.planBeginDate = a.planEndDate = a.factBeginDate = a.factEndDate = GetUnsetDate();
    b.planBeginDate = b.planEndDate = b.factBeginDate = b.factEndDate = GetUnsetDate();
    cyclic.addDetails = {a, b};
    CString who, when;
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"builder", L"builder123"));
    EXPECT_FALSE(adapter.SavePlanTasks(plan->planId, cyclic, who, when));
    std::vector<StTPLTask> tasks;
    ASSERT_TRUE(adapter.GetPlanTaskDetail(plan->planId, tasks));
    EXPECT_EQ(tasks.size(), 20u);
    for (const CString& failure : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(failure);
}

// "导进度计划" with the demo workbook 进度计划.xlsx through the plan import library: the lists it gives are
// applied, saved as one change set and read back.
TEST_F(TimelineScenario, TheDemoWorkbookIsImportedSavedAndReadBack)
{
    ASSERT_NO_FATAL_FAILURE(EditTheDemoPlanAsBuilder());
    StTPLPlanRecord* plan = m_plan;
    CTPLReservoir& pool = *m_pool;
    CTimelineFrame& frame = *m_frame;
    std::vector<StTPLTask> before;
    pool.CollectTasks(before);

    uikit::ScriptedPrompter user;
    user.ExpectOpenFile(os::text::FromUtf8(std::string(KvxTestBinDir()) + "/demo/sheets/进度计划.xlsx"));
    auto ok = [](uikit::Dialog& d) {
        d.OnCommand(uikit::IDOK);
        return d.IsEnded() ? d.GetEndCode() : uikit::IDCANCEL;
    };
    user.ExpectDialog(ok);  // the column binding as the header proposes it
    // The manual matching (17001): the workbook's 土方开挖 (import grid 17004, name in column 1) matched by
    // hand to the plan's (plan grid 17005, name in column 0) with "匹配" (17002), then OK.
    user.ExpectDialog([&ok](uikit::Dialog& d) {
        auto select = [&d](int grid, int column) {
            auto* g = dynamic_cast<uikit::GridCtrl*>(d.GetDlgItem(grid));
            for (int row = 0; g && row < g->GetRowCount(); ++row)
                if (g->GetRow(row)->GetItem(column)->GetLabel() == L"土方开挖") g->SetCurSel(row, -1);
        };
        select(17004, 1);
        select(17005, 0);
        uikit::RunPendingUiTasks();
        if (auto* match = dynamic_cast<uikit::Button*>(d.GetDlgItem(17002))) match->Click();
        return ok(d);
    });
    frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdImport));
    for (const CString& failure : user.Failures()) ADD_FAILURE() << os::text::ToUtf8(failure);
    // 土方开挖 kept its task (A1), moved to the top level with the workbook's row.
    StTPLTaskNode* moved = pool.FindTask(L"A1");
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved->state, 2);
    EXPECT_EQ(moved->parent, pool.GetRootTask());
    const StTPLTaskChanges changes = pool.MakeChanges();
    EXPECT_GT(changes.addDetails.size() + changes.modifyDetails.size() + changes.delDetailIds.size(), 0u);
    // The Chinese long form read: the workbook's 基础钢筋 starts on 2024-03-26. The workbook's rows match
    // no task of the demo plan automatically (its top level holds summary tasks), so it is a task of its
    // own; the plan's 基础钢筋 (A3) is deleted.
    std::vector<StTPLTask> imported;
    pool.CollectTasks(imported);
    const auto rebar =
        std::find_if(imported.begin(), imported.end(), [](const StTPLTask& t) { return t.taskName == L"基础钢筋"; });
    ASSERT_NE(rebar, imported.end());
    EXPECT_NE(rebar->detailId, CString(L"A3"));
    EXPECT_EQ(FormatPlanDate(rebar->planBeginDate), CString(L"2024-03-26"));
    // The workbook's "2024-2-30" is no date: the save is refused until the user types an end.
    user.ExpectBox(L"进度计划保存失败! \n基础混凝土的计划结束时间不能为空！", uikit::IDOK);
    EXPECT_FALSE(frame.SavePlan());
    EXPECT_TRUE(pool.IsModified());
    CTimelineView& view = frame.GetView();
    for (int row = 0; row < view.GetItemCount(); ++row) {
        if (view.TaskOfRow(row) && view.TaskOfRow(row)->values.taskName == L"基础混凝土" && view.IsPlanRow(row) &&
            IsUnsetDate(view.TaskOfRow(row)->values.planEndDate)) {
            EXPECT_TRUE(view.OnCellChanged(row, CTimelineView::kPlanEnd, L"2024-04-30"));
        }
    }
    std::vector<StTPLTask> after;
    pool.CollectTasks(after);
    CString refusal;
    EXPECT_TRUE(pool.Validate(pool.MakeChanges(), refusal)) << os::text::ToUtf8(refusal);
    ASSERT_TRUE(frame.SavePlan());
    for (const CString& failure : user.Failures()) ADD_FAILURE() << os::text::ToUtf8(failure);

    // Read back: the same tasks, names and parents as the pool held after the import.
    CTPLReservoir reloaded;
    ASSERT_TRUE(reloaded.Load(*plan));
    std::vector<StTPLTask> read;
    reloaded.CollectTasks(read);
    EXPECT_EQ(Keyed(read), Keyed(after));
    EXPECT_NE(Keyed(read), Keyed(before));
}

// "导进度计划" with the demo schedule file through the plan import, the schedule program mapped to its
// stand-in: 一层模板, matched by hand to the schedule's 一层模板工程, is renamed and keeps its link; the new
// 外墙保温 comes in under its parent, the floors the schedule lacks go with their links, the other tasks
// take the schedule's dates; one save, and a reload reads the same tasks back.
TEST_F(TimelineScenario, TheDemoScheduleFileIsImportedSavedAndReadBack)
{
    ASSERT_NO_FATAL_FAILURE(EditTheDemoPlanAsBuilder());
    StTPLPlanRecord* plan = m_plan;
    CTPLReservoir& pool = *m_pool;
    CTimelineFrame& frame = *m_frame;
    const TestKit::TempFolder servers("kvx-timeline-schedule");
    const CString table = os::text::FromUtf8(servers.Path() + "Automation.ini");
    ASSERT_TRUE(automation::MapServer(table, automation::schedule::kProgId, automation::schedule::kStandInLibrary));
    planintake::CPlanIntakeMng intake({}, table);
    frame.SetIntakeSource([&intake]() -> IPlanIntakeInterface* { return &intake; });

    uikit::ScriptedPrompter user;
    user.ExpectOpenFile(os::text::FromUtf8(std::string(KvxTestBinDir()) + "/demo/sheets/进度计划.mpp"));
    user.ExpectDialog([](uikit::Dialog& d) {
        auto& binding = dynamic_cast<planintake::CBindProjectDlg&>(d);
        binding.Grid().ChooseCaption(2, L"计划开始时间");
        binding.Grid().ChooseCaption(3, L"计划结束时间");
        d.OnCommand(uikit::IDOK);
        return d.IsEnded() ? d.GetEndCode() : uikit::IDCANCEL;
    });
    // The renamed task matched by hand: the schedule's 一层模板工程 to the plan's 一层模板.
    user.ExpectDialog([](uikit::Dialog& d) {
        auto& match = dynamic_cast<planintake::CHandleMatchDlg&>(d);
        auto rowOf = [](uikit::GridCtrl& grid, int column, const wchar_t* name) {
            for (int row = 0; row < grid.GetRowCount(); ++row)
                if (grid.GetRow(row)->GetItem(column)->GetLabel() == name) return row;
            return -1;
        };
        match.ImportGrid().SetCurSel(rowOf(match.ImportGrid(), 1, L"一层模板工程"), 1);
        match.PlanGrid().SetCurSel(rowOf(match.PlanGrid(), 0, L"一层模板"), 0);
        uikit::RunPendingUiTasks();
        match.OnCommand(planintake::IDC_MATCH);
        d.OnCommand(uikit::IDOK);
        return d.IsEnded() ? d.GetEndCode() : uikit::IDCANCEL;
    });
    frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdImport));
    for (const CString& failure : user.Failures()) ADD_FAILURE() << os::text::ToUtf8(failure);
    // 一层模板 renamed: the task keeps its id.
    StTPLTaskNode* renamed = pool.FindTask(L"B12");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->values.taskName, CString(L"一层模板工程"));

    std::vector<StTPLTask> after;
    pool.CollectTasks(after);
    std::map<CString, const StTPLTask*> byName;
    for (const StTPLTask& task : after) byName[task.taskName] = &task;
    auto parentOf = [&](const wchar_t* name) {
        auto it = byName.find(name);
        return it == byName.end() ? CString(L"?") : it->second->parNodeId;
    };
    EXPECT_EQ(after.size(), 13u);
    const struct {
        const wchar_t* name;
        const wchar_t* parent;
    } shape[] = {{L"土方开挖", L"A"},    {L"基础混凝土", L"A"}, {L"一层柱墙钢筋", L"B1"}, {L"一层模板工程", L"B1"},
                 {L"一层混凝土", L"B1"}, {L"屋面防水", L"C"},   {L"外墙保温", L"C"}};
    for (const auto& task : shape) EXPECT_EQ(parentOf(task.name), CString(task.parent)) << os::text::ToUtf8(task.name);
    for (const wchar_t* gone : {L"一层模板", L"二层", L"二层模板", L"三层", L"三层混凝土"})
        EXPECT_EQ(byName.count(gone), 0u) << os::text::ToUtf8(gone);
    ASSERT_EQ(byName.count(L"外墙保温"), 1u);
    EXPECT_EQ(FormatPlanDate(byName[L"外墙保温"]->planBeginDate), CString(L"2024-09-16"));
    // A task the demo plan left without dates takes the schedule's.
    EXPECT_EQ(FormatPlanDate(byName[L"屋面防水"]->planEndDate), CString(L"2024-09-15"));

    ASSERT_TRUE(frame.SavePlan());
    CTPLReservoir reloaded;
    ASSERT_TRUE(reloaded.Load(*plan));
    std::vector<StTPLTask> read;
    reloaded.CollectTasks(read);
    EXPECT_EQ(Keyed(read), Keyed(after));
    // The links of the second floor went with its tasks; the renamed task kept its own.
    std::vector<StTPLTaskRelation> links;
    ASSERT_TRUE(adapter.GetTaskRelationInfo(plan->planId, links));
    std::set<CString> linked;
    for (const StTPLTaskRelation& link : links) linked.insert(link.taskId);
    EXPECT_EQ(linked, (std::set<CString>{L"B11", L"B12", L"B13"}));
}

// The plan dialogs against the server: a new plan whose model another plan took meanwhile gives the
// conflict and loses that model; the demo plan renamed with one of its series removed drops that series'
// links.
TEST_F(TimelineScenario, ANewPlanMeetsATakenModelAndAnEditedPlanDropsARemovedSeries)
{
    CTPLocalData& local = BindTheAdapter();
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"builder", L"builder123"));
    std::vector<StTPLPlanRecord*> plans;
    StTPLPlanRecord* plan = DemoPlan(plans);
    ASSERT_NE(plan, nullptr);
    const int dept = plan->deptId;
    const int demoPlanId = plan->planId;
    uikit::ScriptedPrompter user;

    CNewPlanDlg created;
    ASSERT_TRUE(created.Init(dept));
    int takenModel = 0;
    user.ExpectDialog([&](uikit::Dialog&) {
        treeitems::ExpandAll(created.Tree());
        // The first model left (the demo plan's are gone): checked, then taken by another plan.
        std::function<uikit::HTREEITEM(uikit::HTREEITEM)> firstModel = [&](uikit::HTREEITEM item) -> uikit::HTREEITEM {
            for (; item; item = created.Tree().GetNextSiblingItem(item)) {
                auto* info = reinterpret_cast<TavrelQX_Tree::NodeInfo*>(created.Tree().GetItemData(item));
                if (info && info->nType == 8) return item;
                if (uikit::HTREEITEM found = firstModel(created.Tree().GetChildItem(item))) return found;
            }
            return nullptr;
        };
        uikit::HTREEITEM model = firstModel(created.Tree().GetRootItem());
        if (!model) return uikit::IDCANCEL;
        auto* info = reinterpret_cast<TavrelQX_Tree::NodeInfo*>(created.Tree().GetItemData(model));
        takenModel = std::stoi(info->strId);
        created.Tree().ClickStateIcon(model);
        EXPECT_EQ(created.Tree().GetCheckedModels(), std::vector<int>{takenModel});
        TavrelKVX_TP::StTPLPlanInfo first;
        int result = -1;
        std::vector<int> refused;
        EXPECT_TRUE(adapter.AddPlan({dept, L"抢先计划", {takenModel}}, first, result, refused));
        EXPECT_EQ(result, 0);
        const CString unit = created.Tree().GetItemText(created.Tree().GetParentItem(model));
        created.NameEdit().Type(L"3号楼进度计划");
        user.ExpectBox(unit + L"(" + info->strName + L")\r\n已被其他计划引用！", uikit::IDOK);
        created.OnCommand(uikit::IDOK);
        EXPECT_FALSE(created.IsEnded());
        EXPECT_TRUE(created.Tree().GetCheckedModels().empty());
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(created.DoModal(), uikit::IDCANCEL);
    EXPECT_NE(takenModel, 0);

    // The demo plan: the rebar series 3 unlinked, the name changed; its links go with it on the server.
    plans.clear();
    local.GetDeptPlans({dept}, plans);
    plan = nullptr;
    for (StTPLPlanRecord* p : plans)
        if (p->planId == demoPlanId) plan = p;
    ASSERT_NE(plan, nullptr);
    bool granted = false;
    CString holder, since;
    ASSERT_TRUE(local.CheckOutPlan(plan->planId, granted, holder, since));
    CTPLReservoir pool;
    pool.SetMode(0);
    ASSERT_TRUE(pool.Load(*plan));
    // A link on a series of the plan that has model tasks, saved, so there is one to drop.
    std::vector<int> modelIds;
    pool.GetPlanModelIds(modelIds);
    int dropped = 0;
    std::vector<const StTPLTimeDim*> dims;
    std::map<CString, int> segments;
    for (int id : modelIds) {
        const StTPLModelRecord* record = pool.FindModel(id);
        if (record && local.GetTimeDims(id, record->discipline, dims, segments) && !dims.empty()) {
            dropped = id;
            break;
        }
    }
    ASSERT_NE(dropped, 0);
    StTPLTaskNode* task = FirstOfKind(*pool.GetRootTask(), 3, false);
    ASSERT_NE(task, nullptr);
    pool.AddTaskLink(task, dropped, dims.back()->timeDimKey);
    CString message;
    ASSERT_TRUE(pool.Save(message)) << os::text::ToUtf8(message);
    std::vector<TavrelKVX_TP::StTPLTaskRelation> before;
    ASSERT_TRUE(adapter.GetTaskRelationInfo(plan->planId, before));
    EXPECT_TRUE(std::any_of(before.begin(), before.end(), [&](const auto& link) { return link.modelId == dropped; }));
    CEditPlanDlg edited;
    ASSERT_TRUE(edited.Init(pool));
    user.ExpectDialog([&](uikit::Dialog&) {
        treeitems::ExpandAll(edited.Tree());
        std::function<uikit::HTREEITEM(uikit::HTREEITEM)> modelOf = [&](uikit::HTREEITEM item) -> uikit::HTREEITEM {
            for (; item; item = edited.Tree().GetNextSiblingItem(item)) {
                auto* info = reinterpret_cast<TavrelQX_Tree::NodeInfo*>(edited.Tree().GetItemData(item));
                if (info && info->nType == 8 && info->strId == CString(std::to_wstring(dropped))) return item;
                if (uikit::HTREEITEM found = modelOf(edited.Tree().GetChildItem(item))) return found;
            }
            return nullptr;
        };
        uikit::HTREEITEM removed = modelOf(edited.Tree().GetRootItem());
        if (!removed) return uikit::IDCANCEL;
        EXPECT_EQ(edited.Tree().GetCheckIndex(removed), 3);
        edited.Tree().ClickStateIcon(removed);
        EXPECT_EQ(edited.Tree().GetRemovedModels(), std::vector<int>{dropped});
        edited.NameEdit().Type(L"1号楼主体结构计划");
        const StTPLModelRecord* record = pool.FindModel(dropped);
        const CString line = record ? record->unitName + L"(" + record->modelName + L")\r\n" : CString();
        user.ExpectBox(L"取消关联模型：\r\n" + line + L"将会删除该模型与任务的所有关系！", uikit::IDOK);
        edited.OnCommand(uikit::IDOK);
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(edited.DoModal(), uikit::IDOK);
    EXPECT_EQ(plan->planName, CString(L"1号楼主体结构计划"));
    std::vector<TavrelKVX_TP::StTPLTaskRelation> links;
    ASSERT_TRUE(adapter.GetTaskRelationInfo(plan->planId, links));
    for (const auto& link : links) EXPECT_NE(link.modelId, dropped) << os::text::ToUtf8(link.relationId);
    for (const CString& failure : user.Failures()) ADD_FAILURE() << os::text::ToUtf8(failure);
}
