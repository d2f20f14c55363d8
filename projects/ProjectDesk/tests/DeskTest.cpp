/*
 * Drives the project desk dialog, its history, deletion and authorisation dialogs and their grid
 * cells against a fake desk, and checks what they show and what they pass on. A desk test sets
 * fields of the fake world, opens a dialog with BeginRun, acts on it through selections, clicks,
 * commands or messages, then reads grid cells and the lists the world recorded. World data must be
 * in place before the dialog opens or refreshes, because that is when the rows are built. Modal
 * boxes, dialogs and menus are answered by a ScriptedPrompter, so an expectation has to be queued
 * before the action that raises the prompt.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DeskDialogs.h"
#include "DeskFakes.h"
#include "DeskItems.h"
#include "DeskLogic.h"
#include "ProjMngDlg.h"
#include "ProjMngFrame.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "uikit/Menu.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace uikit;

namespace {

// A company with two departments; department A holds a project item with a unit and a node of
// another kind. Quantity projects 1-3, cost project 4.
class DeskFixture : public ::testing::Test {
protected:
    // Builds the trees and projects that the expected row lists below rely on. OrgNode takes the
    // node type, the id as text, the name and the parent: type 1 is the company, 3 a department, 5
    // a project item, 6 its unit, and 4 stands for the other kind. Changing an id here breaks the
    // links made by department number and by unit model.
    void SetUp() override
    {
        DeskWorld& w = desk.world;
        auto company = OrgNode(keep, 1, L"1", L"公司");
        auto deptA = OrgNode(keep, 3, L"10", L"工程部", company);
        auto item = OrgNode(keep, 5, L"100", L"一号楼", deptA);
        OrgNode(keep, 6, L"101", L"一号楼单位", item);
        OrgNode(keep, 4, L"102", L"其他", deptA);
        OrgNode(keep, 3, L"20", L"二部", company);
        w.quantityTree = company;
        auto costCompany = OrgNode(keep, 1, L"1", L"公司");
        OrgNode(keep, 3, L"10", L"工程部", costCompany);
        w.costTree = costCompany;
        // The first number is the project id, the second the id shared by versions of one project.
        // localPaths, locks and downloads go by the first; unitModels, natures, history, local3D
        // and authorisable go by the second. The fourth argument is the department, so projects 1
        // and 2 belong to 10 and project 3 to 20.
        w.Add(1, 11, L"土建预算", 10, L"土建一");
        w.Add(2, 12, L"安装预算", 10, L"安装一");
        w.Add(3, 13, L"钢筋预算", 20, L"钢筋一");
        // Add returns the stored record, so the nickname can be set in place. Project 5 gets none,
        // which gives the cost grid one name with a suffix and one without.
        w.Add(4, 14, L"造价工程", 10, L"造价一").AttrNickName = L"预算";
        w.Add(5, 15, L"造价工程", 10, L"造价二");
        // Links the item 100 to project 1 and its unit 101 to project 2, so selecting either node
        // gives a different single row.
        w.unitModels[100] = {11};
        w.unitModels[101] = {12};
        w.deptNames[10] = L"工程部";
    }
    // Returns a dialog that is started but not run modally, so the test keeps control and can act
    // on it. The grid is filled by the time it returns. With the default empty list the desk has
    // no function buttons.
    std::unique_ptr<CProjMngDlg> Open(const std::vector<StDeskFunction>& functions = {})
    {
        auto dlg = std::make_unique<CProjMngDlg>(functions);
        dlg->BeginRun();
        return dlg;
    }
    // Reads the project ids back from the record pointer held in the row data, in grid order, so
    // comparisons check the sorting as well as the content. The records must therefore outlive the
    // grid rows.
    static std::vector<int> Rows(CAppCProjGridCtrl& grid)
    {
        std::vector<int> ids;
        for (int i = 0; i < grid.GetRowCount(); ++i)
            ids.push_back(reinterpret_cast<ProjectRecord*>(grid.GetRow(i)->GetData())->ProjId);
        return ids;
    }
    static CString Cell(CAppCProjGridCtrl& grid, int row, const wchar_t* code)
    {
        const int column = grid.Columns().FindColumn(code);
        if (column < 0) return L"<none>";
        return grid.GetRow(row)->GetItem(column)->GetLabel();
    }
    // Searches from the root by label, so labels must be unique within a tree for the intended
    // node to be hit.
    void Select(CDeptTree& tree, const wchar_t* text) { tree.SelectItem(FindItem(tree, tree.GetRootItem(), text)); }

    FakeDesk desk;
    // Owns the node data behind the trees made by OrgNode; it has to live as long as a tree still
    // refers to those nodes.
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>> keep;
};

}  // namespace

TEST_F(DeskFixture, TheQuantityTreeFillsByNodeType)
{
    // One dialog serves all the cases, so a selection that failed to clear the previous rows would
    // show up in the next case.
    auto dlg = Open();
    ASSERT_EQ(dlg->GetKind(), 1);
    const struct {
        const wchar_t* node;
        // Project ids in the order of the grid, which is not the order of adding: the company
        // shows 1, 3, 2. The item shows project 1 without the project of the unit below it, and
        // the node of another kind shows nothing.
        std::vector<int> rows;
    } cases[] = {
        {L"公司", {1, 3, 2}}, {L"工程部", {1, 2}},  {L"二部", {3}},
        {L"一号楼", {1}},     {L"一号楼单位", {2}}, {L"其他", {}},
    };
    for (const auto& c : cases) {
        Select(dlg->QuantityTree(), c.node);
        EXPECT_EQ(Rows(dlg->QuantityGrid()), c.rows) << os::text::ToUtf8(c.node);
        // Each refill numbers its rows from 1 again.
        for (size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(Cell(dlg->QuantityGrid(), static_cast<int>(row), L"INDEX"), CString::Formatted(L"%d", row + 1));
    }
    EXPECT_TRUE(dlg->QuantityGrid().IsWindowVisible());
    EXPECT_FALSE(dlg->CostGrid().IsWindowVisible());
}

// The tab window tells every observer once per change: a tree's selection with change source 1, a tab
// chosen through SelectTab with 0; the project kind follows the tab.
TEST_F(DeskFixture, TheTreesTellTheirObserversOnce)
{
    // Reads the change source inside Update, while the notification is running, since a later
    // change overwrites it. Two such observers are attached to show that the first one's handling
    // does not keep the second from being told.
    struct Seen : OBSERVER::CObserver {
        std::vector<std::pair<OBSERVER::CSubject*, int>> calls;
        bool Update(OBSERVER::CSubject* subject) override
        {
            calls.push_back({subject, static_cast<CDeptTreeTab*>(subject)->GetChangeSource()});
            return true;
        }
    } first, second;
    auto dlg = Open();
    CDeptTreeTab& tab = dlg->Tab();
    // Attached after the dialog has opened, so selections made during start-up are not among the
    // recorded calls.
    tab.Attach(&first);
    tab.Attach(&second);
    EXPECT_EQ(tab.GetProjKind(), 1);
    Select(dlg->QuantityTree(), L"二部");
    tab.SelectTab(1);
    EXPECT_EQ(tab.GetProjKind(), 2);
    Select(dlg->CostTree(), L"工程部");
    // One entry for the quantity tree's selection, one for SelectTab and one for the cost tree's
    // selection, all from the same tab window.
    const std::vector<std::pair<OBSERVER::CSubject*, int>> expected = {{&tab, 1}, {&tab, 0}, {&tab, 1}};
    EXPECT_EQ(first.calls, expected);
    EXPECT_EQ(second.calls, expected);
}

// Department ids: the nearest department at or above an item, -1 above every department; the collection
// stops at a department, so one below it is not collected; a component whose node is no organisation
// node adds nothing, nor anything below it.
TEST_F(DeskFixture, DepartmentIdsAndTheNodesATreeTakes)
{
    auto company = OrgNode(keep, 1, L"1", L"公司");
    auto upper = OrgNode(keep, 3, L"10", L"上级部门", company);
    OrgNode(keep, 3, L"11", L"下级部门", upper);
    auto item = OrgNode(keep, 5, L"100", L"楼", upper);
    // A plain base node, not an organisation node. It lives on the stack and the component refers
    // to it by address, so it must stay in scope while the tree is used.
    TavrelQX_Tree::BaseNode foreign;
    foreign.strName = L"外来";
    auto stranger = std::make_shared<TavrelQX_Tree::CNodeComponent>(&foreign);
    stranger->AddChild(OrgNode(keep, 3, L"12", L"外来之下"));
    company->AddChild(stranger);
    CDeptTree tree(1);
    tree.AddNodes(company, nullptr);
    std::vector<int> ids;
    tree.CollectDeptIds(ids, tree.GetRootItem());
    // The walk starts at the company, takes department 10 and goes no deeper, so 11 is left out
    // although it is a department too.
    EXPECT_EQ(ids, std::vector<int>{10});
    EXPECT_EQ(tree.GetDeptId(tree.GetRootItem()), -1);
    // The building is no department itself, so the search climbs to its parent, 10. The lower
    // department in the next check answers with its own id, 11, and not with its parent's.
    EXPECT_EQ(tree.GetDeptId(FindItem(tree, tree.GetRootItem(), L"楼")), 10);
    EXPECT_EQ(tree.GetDeptId(FindItem(tree, tree.GetRootItem(), L"下级部门")), 11);
    EXPECT_EQ(FindItem(tree, tree.GetRootItem(), L"外来"), nullptr);
    EXPECT_EQ(FindItem(tree, tree.GetRootItem(), L"外来之下"), nullptr);
}

TEST_F(DeskFixture, RowsShowTheirColumns)
{
    // Nothing exists at this path, yet the row gets the tick: for the status it is enough that the
    // store knows a path. Opening a project is stricter and looks for the file.
    desk.world.localPaths[3] = L"/x/3.kvx";
    // Given by the second id: 12 is project 2 and 13 is project 3. Project 3 has a local path as
    // well, so it shows which of the two states wins.
    desk.world.local3D = {12, 13};
    desk.world.natures[11] = L"预算模型";
    auto dlg = Open();
    CAppCProjGridCtrl& grid = dlg->QuantityGrid();
    ASSERT_EQ(Rows(grid), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(Cell(grid, 0, L"INDEX"), CString(L"1"));
    EXPECT_EQ(Cell(grid, 2, L"INDEX"), CString(L"3"));
    EXPECT_EQ(Cell(grid, 0, L"PROJNAME"), CString(L"土建一"));
    EXPECT_EQ(Cell(grid, 0, L"PROJATTR"), CString(L"预算模型"));
    EXPECT_EQ(Cell(grid, 0, L"UPLTIME"), CString(L"150306周五09:05:07"));
    EXPECT_EQ(Cell(grid, 0, L"PROJDEPT"), CString(L"工程部"));
    EXPECT_EQ(Cell(grid, 0, L"DATAEXPORT"), CString(L"<none>"));
    // The status: local copy (tick) before a local 3D file, else the question mark.
    const int status = grid.Columns().FindColumn(L"STATUS");
    auto image = [&](int row) {
        return dynamic_cast<GridIconItem*>(grid.GetRow(row)->GetItem(status))->GetImageIndex();
    };
    // Rows hold projects 1, 3 and 2. Project 1 has nothing local and gets image 1, project 3 has
    // both and gets the tick, image 0, and project 2 has just the 3D file and gets image 2.
    EXPECT_EQ(image(0), 1);
    EXPECT_EQ(image(1), 0);
    EXPECT_EQ(image(2), 2);

    // Switching the tab changes the tree mode, loads the cost rows and swaps which grid is
    // visible, so the cost grid is read after this call.
    dlg->Tab().SelectTab(1);
    EXPECT_EQ(desk.world.treeMode, 1);
    CAppCProjGridCtrl& cost = dlg->CostGrid();
    EXPECT_TRUE(cost.IsWindowVisible());
    EXPECT_FALSE(grid.IsWindowVisible());
    ASSERT_EQ(Rows(cost), (std::vector<int>{4, 5}));
    EXPECT_EQ(Cell(cost, 0, L"PROJNAME"), CString(L"造价一--预算"));
    // Without a nickname the separator still follows the name.
    EXPECT_EQ(Cell(cost, 1, L"PROJNAME"), CString(L"造价二--"));
    EXPECT_EQ(Cell(cost, 0, L"PROJATTR"), CString(L"<none>"));
    EXPECT_EQ(Cell(cost, 0, L"DATAEXPORT"), CString());  // the column is there, its cells stay empty
    EXPECT_EQ(Cell(cost, 0, L"INDEX"), CString(L"1"));
}

TEST_F(DeskFixture, WithoutALocalStoreNoRowShowsTheTick)
{
    // Installs the desk again without a local store but keeps the world, so the projects are still
    // there. It comes before Open because the status images are set as the rows are filled.
    desk.Install(false);
    desk.world.localPaths[1] = L"/x/1.kvx";
    auto dlg = Open();
    const int status = dlg->QuantityGrid().Columns().FindColumn(L"STATUS");
    // A path is recorded for project 1, but with no store to ask the row falls back to image 1.
    EXPECT_EQ(dynamic_cast<GridIconItem*>(dlg->QuantityGrid().GetRow(0)->GetItem(status))->GetImageIndex(), 1);
}

TEST_F(DeskFixture, FunctionListsMakeButtonsMenusAndModifyButtons)
{
    // An entry holds the command id, the caption, the function code and a flag. With flag 0 an
    // entry makes no button, as 40005 and 40007 show. An unknown code with flag 1, here 40006,
    // still makes one.
    const std::vector<StDeskFunction> all = {{40001, L"打开工程", L"01001002", 1}, {40002, L"删除工程", L"01001003", 1},
                                             {40003, L"历史工程", L"01001004", 1}, {40004, L"工程明细", L"01001005", 1},
                                             {40005, L"工程授权", L"01001006", 0}, {40006, L"未知", L"09999999", 1},
                                             {40007, L"停用", L"01001002", 0}};
    const struct {
        std::vector<StDeskFunction> functions;
        // The whole list has five entries with flag 1, which gives five quantity buttons. The cost
        // tab leaves out 40004, hence four; given alone, that entry yields one button on the
        // quantity tab and none on the cost tab.
        size_t quantityButtons, costButtons, menuQuantity, menuCost;
        // True as soon as the list holds the authorisation function, even with flag 0: it then
        // adds no button to the window but puts the modify button into the rows. The world's
        // authorisable list is empty here, so nothing else can bring that button in.
        bool modify;
    } cases[] = {
        {{}, 0, 0, 0, 0, false},
        {all, 5, 4, 5, 4, true},
        {{all[3]}, 1, 0, 1, 0, false},
        {{all[4]}, 0, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        auto dlg = Open(c.functions);
        EXPECT_EQ(dlg->Buttons(1).size(), c.quantityButtons);
        EXPECT_EQ(dlg->Buttons(2).size(), c.costButtons);
        for (int kind : {1, 2}) {
            // Tabs count from 0 while project kinds count from 1.
            dlg->Tab().SelectTab(kind - 1);
            CAppCProjGridCtrl& grid = dlg->ActiveGrid();
            ASSERT_GT(grid.GetRowCount(), 0);
            const size_t expected = kind == 1 ? c.menuQuantity : c.menuCost;
            ScriptedPrompter prompter;
            size_t entries = 0;
            // A menu is scripted just where one is due; otherwise entries stays 0 and a menu that
            // came up regardless would be unexpected.
            if (expected > 0)
                prompter.ExpectMenu(0, [&](Menu& m) { entries = static_cast<size_t>(m.GetMenuItemCount()); });
            grid.RightClickCell(0, 2);
            EXPECT_EQ(entries, expected) << kind;
            EXPECT_TRUE(prompter.Failures().empty()) << kind;
            const int modify = grid.Columns().FindColumn(L"PROJUPLOADER");
            EXPECT_EQ(dynamic_cast<CButtonItem*>(grid.GetRow(0)->GetItem(modify)) != nullptr, c.modify);
        }
        // The buttons of the other tab are hidden and the current tab's shown in the window's line (which
        // places them from the design's x 270 on screen).
        const auto& shown = dlg->Buttons(2);
        // The loop above ended on kind 2, so the cost tab is current and its buttons are the ones
        // laid out. Cases without cost buttons have nothing to check here.
        if (!shown.empty()) {
            ASSERT_NE(dlg->GetLayout(), nullptr);
            const std::vector<Window*> laid = dlg->GetLayout()->Controls();
            EXPECT_NE(std::find(laid.begin(), laid.end(), shown[0]), laid.end());
            EXPECT_TRUE(shown[0]->IsWindowVisible());
        }
        // A button of an unknown code does nothing.
        ScriptedPrompter quiet;
        // Calls the dispatcher directly, so the check covers the cases whose list has no such
        // button too.
        dlg->Dispatch(40006);
        EXPECT_TRUE(quiet.Shown().empty());
    }
}

// Without functions the desk offers no button and no menu; a double-click on a row still opens the
// history for a user with its right.
TEST_F(DeskFixture, WithoutFunctionsADoubleClickStillOpensTheHistory)
{
    // Grants the history through the user's rights, not through the function list, which stays
    // empty in this test.
    desk.world.rights = {L"历史工程"};
    // The history is keyed by the second id and holds plain pointers to records that the world
    // owns.
    desk.world.history[11] = {desk.world.projects[0].get()};
    auto dlg = Open();
    EXPECT_TRUE(dlg->Buttons(1).empty());
    EXPECT_TRUE(dlg->Buttons(2).empty());
    ScriptedPrompter prompter;
    dlg->QuantityGrid().RightClickCell(0, 2);
    EXPECT_TRUE(prompter.Shown().empty());
    // Starts at -1 so that a history that never opened differs from one that opened with no rows.
    int versions = -1;
    // The callback runs while the dialog is up, which is the time to look into it; its return
    // value becomes the dialog's end code.
    prompter.ExpectDialog([&](Dialog& d) {
        versions = dynamic_cast<CHisProjectDlg&>(d).Grid().GetRowCount();
        return IDCANCEL;
    });
    dlg->QuantityGrid().DoubleClickCell(0, 2);
    // Runs the work the double-click left to the UI thread; the history's result is read after it.
    uikit::RunPendingUiTasks();
    EXPECT_EQ(versions, 1);
    EXPECT_TRUE(prompter.Failures().empty());
}

TEST_F(DeskFixture, ModifyIdsFollowTheRowsAndStillReachTheirRowPastTheRange)
{
    // 13 is the second id of project 3. No function list is given, so this entry alone brings in
    // the modify button.
    desk.world.authorisable = {13};
    auto dlg = Open();
    CAppCProjGridCtrl& grid = dlg->QuantityGrid();
    const int modify = grid.Columns().FindColumn(L"PROJUPLOADER");
    // Only project 3 (the second row) may be authorised, but the ids count every row.
    EXPECT_EQ(dynamic_cast<CButtonItem*>(grid.GetRow(0)->GetItem(modify)), nullptr);
    auto* button = dynamic_cast<CButtonItem*>(grid.GetRow(1)->GetItem(modify));
    ASSERT_NE(button, nullptr);
    // The id is 42000 plus the row index. Row 0 has no button but still uses up 42000, so row 1
    // gets 42001.
    EXPECT_EQ(button->GetCommandId(), 42001);
    EXPECT_EQ(button->GetLabel(), CString(L"修改"));

    // Many rows: the 1500th row's button id lies past 43000 and still opens its own row's project.
    for (int i = 0; i < 1500; ++i) desk.world.Add(1000 + i, 2000 + i, L"钢筋下料", 10);
    // Authorises the project added last, whose second id is 3499. Both this and the new projects
    // must be there before the next dialog opens.
    desk.world.authorisable.push_back(2000 + 1499);
    auto big = Open();
    CAppCProjGridCtrl& many = big->QuantityGrid();
    // The 1500 new projects and the fixture's three quantity projects.
    ASSERT_EQ(many.GetRowCount(), 1503);
    auto* last = dynamic_cast<CButtonItem*>(many.GetRow(1499)->GetItem(modify));
    ASSERT_NE(last, nullptr);
    // 42000 + 1499 = 43499. The ids run on past 43000 without wrapping, so a lookup limited to a
    // fixed id range would lose this row.
    EXPECT_EQ(last->GetCommandId(), 43499);
    // One department user and no uploaders give the authorisation dialog exactly one row, which
    // the count below relies on.
    desk.world.deptUsers = {{7, L"甲"}};
    ScriptedPrompter prompter;
    int shownFor = -1;
    prompter.ExpectDialog([&](Dialog& d) {
        shownFor = static_cast<int>(dynamic_cast<CDlgProjAuth&>(d).Grid().GetRowCount());
        return IDCANCEL;
    });
    // The click selects the row and fires its button, so the current selection shows whether the
    // id led back to the right project.
    many.ClickCell(1499, modify);
    EXPECT_EQ(reinterpret_cast<ProjectRecord*>(many.GetCurSel()->GetData())->ProjId, 1000 + 1499);
    EXPECT_EQ(shownFor, 1);
    EXPECT_TRUE(prompter.Failures().empty());
}

TEST_F(DeskFixture, ButtonItemsFireOnTheLeftReleaseOnly)
{
    desk.world.authorisable = {11};
    auto dlg = Open();
    CAppCProjGridCtrl& grid = dlg->QuantityGrid();
    const int modify = grid.Columns().FindColumn(L"PROJUPLOADER");
    ScriptedPrompter prompter;
    // Nothing is scripted yet, so the empty list of shown prompts proves that a right click on the
    // button's cell opens no dialog.
    grid.RightClickCell(0, modify);
    EXPECT_TRUE(prompter.Shown().empty());
    auto* button = dynamic_cast<CButtonItem*>(grid.GetRow(0)->GetItem(modify));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->OnClickValue(WM_LBUTTONDOWN, Point{}) == false || prompter.Shown().empty());
    prompter.ExpectDialog([](Dialog&) { return IDCANCEL; });
    // Goes straight to the item, without the grid's own click handling. The prompter records a
    // dialog by its template id, 11020 for the authorisation.
    button->OnClickValue(WM_LBUTTONUP, Point{});
    EXPECT_EQ(prompter.Shown(), (std::vector<CString>{L"dialog:11020"}));
}

TEST_F(DeskFixture, RefreshFollowsTheSelectionAndGoesToAnOpenHistory)
{
    auto dlg = Open();
    Select(dlg->QuantityTree(), L"一号楼");
    ASSERT_EQ(Rows(dlg->QuantityGrid()), (std::vector<int>{1}));
    // Shares the second id 11 with project 1, and the selected item is linked to 11, so the
    // refresh has to bring in project 6 as a new row.
    desk.world.Add(6, 11, L"土建预算", 10, L"土建一新");
    dlg->RefreshProjects(false);
    EXPECT_EQ(Rows(dlg->QuantityGrid()), (std::vector<int>{1, 6}));
    // The store refers to its dialog by plain pointer, so the dialog has to withdraw it when
    // destroyed; the end of the test checks that.
    ASSERT_EQ(desk.store.owner, dlg.get());

    // While the history runs, the refresh goes to it and the desk stays as it is.
    desk.world.rights = {L"历史工程"};
    desk.world.history[11] = {desk.world.projects[0].get()};
    dlg->QuantityGrid().SetCurSel(0);
    ScriptedPrompter prompter;
    prompter.ExpectDialog([&](Dialog& d) {
        auto& history = dynamic_cast<CHisProjectDlg&>(d);
        EXPECT_TRUE(dlg->IsHistoryOpen());
        // Project 7 also matches the selected item. Had the desk refreshed itself, it would show a
        // third row, which makes the unchanged list below meaningful.
        desk.world.Add(7, 11, L"土建预算", 10);
        desk.world.history[11].push_back(desk.world.projects.back().get());
        dlg->RefreshProjects(false);
        EXPECT_EQ(Rows(dlg->QuantityGrid()), (std::vector<int>{1, 6}));
        // Sends the reload message directly, so the history has its two versions before the count
        // is read.
        history.SendMessage(desk::WM_HISTORY_RELOAD);
        EXPECT_EQ(history.Grid().GetRowCount(), 2);
        return IDCANCEL;
    });
    // Runs the history modally: the call returns after the callback has ended the dialog, and by
    // then the history no longer counts as open.
    dlg->SendMessage(desk::WM_DESK_HISTORY);
    EXPECT_FALSE(dlg->IsHistoryOpen());
    EXPECT_TRUE(prompter.Failures().empty());
    dlg.reset();
    EXPECT_EQ(desk.store.owner, nullptr);
}

TEST_F(DeskFixture, HistoryNeedsTheRightAndARow)
{
    auto dlg = Open();
    ScriptedPrompter prompter;
    dlg->SendMessage(desk::WM_DESK_HISTORY);  // no right: nothing
    EXPECT_TRUE(prompter.Shown().empty());
    dlg->QuantityGrid().ClearSelection();
    prompter.ExpectBox(L"请先选择一个工程!", IDOK);
    // Calls the history directly, past the check of the right that stopped the message above, and
    // so reaches the check for a selected row.
    dlg->RunHistory();
    EXPECT_TRUE(prompter.Failures().empty());
    // The use is logged even though no row was selected. Without a project the entry carries the
    // names alone, with no department or project numbers behind them.
    EXPECT_EQ(desk.world.functionUses.back(), CString(L"工程文件/历史工程"));
}

TEST_F(DeskFixture, TheHistoryListsTheVersionsOfTheSeries)
{
    desk.world.history[11] = {desk.world.projects[0].get(), desk.world.projects[1].get()};
    desk.world.localPaths[2] = L"/x/2.kvx";
    for (bool cost : {false, true}) {
        CHisProjectDlg history;
        // The cost flag, the id, the store and the functions all have to be set before BeginRun,
        // which builds the columns, buttons and rows from them.
        history.m_cost = cost;
        history.m_proxyId = 11;
        history.m_nature = L"预算模型";
        history.SetLocalStore(&desk.store);
        // Four functions with flag 1, yet the history takes just opening and details: it offers no
        // button for itself or for the authorisation. A cost history drops the details too, which
        // leaves one.
        history.SetFunctionList({{40001, L"打开工程", L"01001002", 1},
                                 {40004, L"工程明细", L"01001005", 1},
                                 {40003, L"历史工程", L"01001004", 1},
                                 {40005, L"工程授权", L"01001006", 1}});
        history.BeginRun();
        CHistoryGridCtrl& grid = history.Grid();
        ASSERT_EQ(grid.GetRowCount(), 2);
        EXPECT_EQ(grid.GetRow(1)->GetItem(0)->GetLabel(), CString(L"2"));
        // Project 1 has no local copy and shows image 1; project 2 has a path and shows the tick,
        // image 0.
        EXPECT_EQ(dynamic_cast<GridIconItem*>(grid.GetRow(0)->GetItem(1))->GetImageIndex(), 1);
        EXPECT_EQ(dynamic_cast<GridIconItem*>(grid.GetRow(1)->GetItem(1))->GetImageIndex(), 0);
        EXPECT_EQ(grid.GetRow(0)->GetItem(4)->GetLabel(), cost ? CString() : CString(L"预算模型"));
        // The nature column exists in both kinds so that column numbers stay the same; for cost
        // projects it is hidden and its cells are empty.
        EXPECT_EQ(grid.GetColumnVisible(4), !cost);
        EXPECT_EQ(grid.GetRow(0)->GetItem(9)->GetLabel(), CString(L"未处理"));
        EXPECT_EQ(grid.GetRow(0)->GetItem(5)->GetLabel(), CString(L"150306周五09:05:07"));
        EXPECT_EQ(history.Buttons().size(), cost ? 1u : 2u);
        ASSERT_NE(history.GetLayout(), nullptr);
        const std::vector<Window*> laid = history.GetLayout()->Controls();
        EXPECT_NE(std::find(laid.begin(), laid.end(), history.Buttons()[0]), laid.end()) << "laid out from x 90";
        history.SendMessage(desk::WM_HISTORY_RELOAD);
        // Numbering starts again at 1 after a reload, which shows that old rows are cleared and
        // not added to.
        EXPECT_EQ(grid.GetRow(0)->GetItem(0)->GetLabel(), CString(L"1"));
        // A version without a local copy: open asks for the download and opens nothing.
        grid.SetCurSel(0);
        // The history asks with the warning icon (the desk's grids with the question icon).
        ScriptedPrompter prompter;
        prompter.ExpectBox(L"服务器上有最新工程版本，是否下载？", IDYES, MB_YESNO | MB_ICONWARNING);
        history.OnCommand(40001);
        EXPECT_TRUE(prompter.Failures().empty());
        EXPECT_TRUE(desk.world.opened.empty());
        // The world is shared by both passes, so the download asked for in this one must not be
        // left for the next.
        desk.world.downloads.clear();
    }
    // Two versions are still stored for 11, so the empty list comes from the failed read and not
    // from a lack of data.
    desk.world.historyOk = false;
    CHisProjectDlg empty;
    empty.m_proxyId = 11;
    empty.BeginRun();
    EXPECT_EQ(empty.Grid().GetRowCount(), 0);
}

// The history's own commands: a function of another code has its button and does nothing; its deletion
// passes the local-only choice to the local store; a right click on an empty list shows no menu.
TEST_F(DeskFixture, TheHistorysCommandsAndItsDeletion)
{
    desk.world.history[11] = {desk.world.projects[0].get()};
    CHisProjectDlg history;
    history.m_proxyId = 11;
    history.SetLocalStore(&desk.store);
    history.SetFunctionList({{40002, L"删除工程", L"01001003", 1}, {40006, L"其他", L"01001001", 1}});
    history.BeginRun();
    ASSERT_EQ(history.Buttons().size(), 2u);
    ASSERT_EQ(history.Grid().GetRowCount(), 1);
    history.Grid().SetCurSel(0);
    {
        ScriptedPrompter quiet;
        history.OnCommand(40006);
        EXPECT_TRUE(quiet.Shown().empty());
    }
    for (int choice : {0, 1}) {
        SCOPED_TRACE(choice);
        // Empties the record so that entry 0 belongs to the choice being tested.
        desk.world.deletions.clear();
        ScriptedPrompter prompter;
        prompter.ExpectDialog([&](Dialog& d) {
            auto& confirm = dynamic_cast<CDlgDelProj&>(d);
            (choice == 1 ? confirm.ServerButton() : confirm.LocalButton())->Click();
            return IDOK;
        });
        history.OnCommand(40002);
        ASSERT_EQ(desk.world.deletions.size(), 1u);
        // The second part of a recorded deletion is the local-only flag: true for choice 0 and
        // false for the server choice.
        EXPECT_EQ(desk.world.deletions[0].second, choice == 0);
        EXPECT_TRUE(prompter.Failures().empty());
    }
    desk.world.history[11].clear();
    history.SendMessage(desk::WM_HISTORY_RELOAD);
    ASSERT_EQ(history.Grid().GetRowCount(), 0);
    ScriptedPrompter none;
    history.Grid().RightClickCell(0, 2);
    EXPECT_TRUE(none.Shown().empty());
}

TEST_F(DeskFixture, OpeningGoesThroughTheLocalCopy)
{
    // Follows project 1 through three states: no local path, a path whose file is missing, and a
    // path to a real file.
    const std::vector<StDeskFunction> functions = {{40001, L"打开工程", L"01001002", 1},
                                                   {40004, L"工程明细", L"01001005", 1}};
    auto dlg = Open(functions);
    CAppCProjGridCtrl& grid = dlg->QuantityGrid();
    grid.SetCurSel(0);  // project 1
    {
        ScriptedPrompter prompter;
        // The question leads to a download even though a later step would open the file: nothing
        // is opened in this state.
        prompter.ExpectBox(L"服务器上有最新工程版本，是否下载？", IDYES, MB_YESNO | MB_ICONQUESTION);
        dlg->OnCommand(40001);
        EXPECT_EQ(desk.world.downloads, std::vector<int>{1});
        EXPECT_TRUE(prompter.Failures().empty());
    }
    desk.world.localPaths[1] = L"/no/such/file.wkp";
    {
        ScriptedPrompter prompter;
        prompter.ExpectBox(L"该工程文件不存在，请确认!", IDOK);
        dlg->OnCommand(40001);
        EXPECT_TRUE(prompter.Failures().empty());
    }
    TestKit::TempFolder temp("desk-open");
    const CString file = CString(os::text::FromUtf8(temp.Path())) + L"a.wkp";
    // Any content will do, since the file merely has to exist for the check before opening.
    os::WriteFile(file, "x");
    desk.world.localPaths[1] = file;
    ScriptedPrompter prompter;
    dlg->OnCommand(40001);
    dlg->OnCommand(40004);
    // Both commands open the same file, but the details pass an extra value. They are also logged
    // under the report caption and not under the caption of their button.
    EXPECT_EQ(desk.world.opened, (std::vector<CString>{file + L"|2", file + L"|2|2"}));
    EXPECT_EQ(desk.world.operations, (std::vector<CString>{L"打开工程:1", L"查看报表:1"}));
    EXPECT_EQ(desk.world.functionUses.back(), CString(L"工程文件/查看报表:10:11"));
    desk.world.openResult = 0;
    dlg->OnCommand(40001);
    // The failed opening adds no operation, so the log stays at the two entries from before.
    EXPECT_EQ(desk.world.operations.size(), 2u);
}

namespace {

// One row of the deletion table: the state of the world, the user's answer and the expected
// outcome. deletes and logged are separate because a store that is asked and fails leaves no log
// entry.
struct DeletionCase {
    const char* name;
    int lock;  // -1: no lock entry
    bool cockpit, cockpitOpen;
    CString processing;
    // 0 deletes the local copy, 1 deletes on the server.
    int choice;  // -1: cancel
    bool statusOk, withStore;
    // 0 means the store failed to delete; the cases that succeed use 1.
    int storeResult;
    std::vector<CString> boxes;
    bool deletes;  // the store was asked
    bool logged;   // log entries and 3D deletions
};

}  // namespace

TEST_F(DeskFixture, DeletionTable)
{
    const CString locked = L"工程\"土建一\"被锁定，不能删除";
    const CString analysing = L"工程\"土建一\"正在进行驾驶舱数据分析，不能删除";
    // The cases pin down the order of checks. Lock 2 refuses at once; lock 1 refuses only if a
    // cockpit exists and is open. Then comes the confirmation, then the processing state, which
    // stops a server deletion but not a local one. A failed status read or a missing store ends it
    // without a box. After that the store is asked, and success alone is logged.
    const DeletionCase cases[] = {
        {"plain local", -1, false, false, L"", 0, true, true, 1, {}, true, true},
        {"plain server", -1, false, false, L"", 1, true, true, 1, {}, true, true},
        {"locked", 2, false, false, L"", 0, true, true, 1, {locked}, false, false},
        {"cockpit open", 1, true, true, L"", 0, true, true, 1, {analysing}, false, false},
        {"cockpit closed", 1, true, false, L"", 0, true, true, 1, {}, true, true},
        {"lock without cockpit", 1, false, false, L"", 0, true, true, 1, {}, true, true},
        {"processing, server",
         -1,
         false,
         false,
         L"处理中",
         1,
         true,
         true,
         1,
         {L"工程正在处理中,无法删除!"},
         false,
         false},
        {"processing, local", -1, false, false, L"处理中", 0, true, true, 1, {}, true, true},
        {"status fails", -1, false, false, L"", 0, false, true, 1, {}, false, false},
        {"no local store", -1, false, false, L"", 0, true, false, 1, {}, false, false},
        {"store fails", -1, false, false, L"", 1, true, true, 0, {}, true, false},
        {"cancelled", -1, false, false, L"", -1, true, true, 1, {}, false, false},
    };
    for (const DeletionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes the store but keeps the world and its projects, so the fields below are set or
        // emptied again for each case.
        desk.Install(c.withStore);
        DeskWorld& w = desk.world;
        w.locks.clear();
        if (c.lock >= 0) w.locks[1] = c.lock;
        w.withCockpit = c.cockpit;
        w.cockpitOpen = c.cockpitOpen;
        w.cockpitClosed = 0;
        w.states = {{1, L"已上传", c.processing}};
        w.statusOk = c.statusOk;
        w.deleteResult = c.storeResult;
        w.deletions.clear();
        w.operations.clear();
        w.deleted3D.clear();
        w.functionUses.clear();
        auto dlg = Open({{40002, L"删除工程", L"01001003", 1}});
        dlg->QuantityGrid().SetCurSel(0);
        ScriptedPrompter prompter;
        // The confirmation comes before the processing check, after the lock checks.
        if (c.boxes.empty() || c.processing == L"处理中")
            prompter.ExpectDialog([&](Dialog& d) {
                auto& confirm = dynamic_cast<CDlgDelProj&>(d);
                // The local choice is preselected, so a plain OK does not touch the server.
                EXPECT_EQ(confirm.GetChoice(), 0u);
                if (c.choice < 0) return IDCANCEL;
                (c.choice == 1 ? confirm.ServerButton() : confirm.LocalButton())->Click();
                return IDOK;
            });
        // Queued after the confirmation, which matches the one case that shows both: with a server
        // deletion of a project in processing, the confirmation comes first and the refusal
        // second.
        for (const CString& box : c.boxes) prompter.ExpectBox(box, IDOK);
        dlg->OnCommand(40002);
        EXPECT_EQ(!w.deletions.empty(), c.deletes);
        if (c.deletes) {
            EXPECT_EQ(w.deletions[0].second, c.choice == 0);
        }
        EXPECT_EQ(w.operations, c.logged ? std::vector<CString>{L"删除工程:1"} : std::vector<CString>{});
        EXPECT_EQ(w.deleted3D, c.logged ? std::vector<int>{1} : std::vector<int>{});
        // The use is logged in every case, refused and cancelled ones included. A completed
        // deletion adds the department and the second id of project 1, 10 and 11.
        EXPECT_EQ(w.functionUses, std::vector<CString>{c.logged ? L"工程文件/删除工程:10:11" : L"工程文件/删除工程"});
        // An existing cockpit that is not open is closed once before the deletion goes on.
        if (c.cockpit && !c.cockpitOpen) {
            EXPECT_EQ(w.cockpitClosed, 1);
        }
        EXPECT_TRUE(prompter.Failures().empty());
    }
}

TEST_F(DeskFixture, DeletingNothingSelectedSaysSo)
{
    auto dlg = Open();
    dlg->QuantityGrid().ClearSelection();
    ScriptedPrompter prompter;
    prompter.ExpectBox(L"请至少选择一个工程!", IDOK);
    // The command works without its function in the list, so the handler itself has to cope with
    // an empty selection.
    dlg->OnCommand(CProjMngDlg::ID_DELETE);
    EXPECT_TRUE(prompter.Failures().empty());
}

TEST(DeskDeleteDialog, TheChoiceFollowsTheRadios)
{
    CDlgDelProj dlg;
    dlg.BeginRun();
    EXPECT_EQ(dlg.GetChoice(), 0u);
    // The two radios exclude each other: choosing the server clears the local one, and GetChoice
    // follows whichever is set.
    dlg.ServerButton()->Click();
    EXPECT_EQ(dlg.GetChoice(), 1u);
    EXPECT_EQ(dlg.LocalButton()->GetCheck(), 0);
    dlg.LocalButton()->Click();
    EXPECT_EQ(dlg.GetChoice(), 0u);
    dlg.OnCommand(IDCANCEL);
    EXPECT_EQ(dlg.GetEndCode(), IDCANCEL);
}

TEST(DeskAuthorisation, ListsSaveAndTheHeaderCheck)
{
    FakeDesk desk;
    DeskWorld& w = desk.world;
    ProjectRecord& project = w.Add(1, 11, L"土建预算", 10);
    // User 4 is both a department user and an uploader and must appear once, so four rows are
    // expected and not five. Users 1 and 3 are authorised for this project; 2 and 3 have the right
    // to all projects.
    w.deptUsers = {{1, L"甲"}, {2, L"乙"}, {3, L"丙"}, {4, L"上传人也在部门"}};
    w.uploaders = {{4, L"上传人也在部门"}};
    w.authUsers = {{1, L"甲"}, {3, L"丙"}};
    w.allProjectUsers = {2, 3};
    CDlgProjAuth dlg;
    ASSERT_EQ(dlg.SetProject(project), 1);
    dlg.BeginRun();
    HeaderSelGridCtrl& grid = dlg.Grid();
    ASSERT_EQ(grid.GetRowCount(), 4);
    // The uploader comes last and has a text in place of a check box.
    EXPECT_EQ(grid.GetRow(3)->GetItem(1)->GetLabel(), CString(L"上传者"));
    // Image 2 is the ticked header: user 1 is ticked as authorised, user 2 through the right to
    // all projects and user 3 through both. The uploader has no box to count.
    EXPECT_EQ(grid.GetHeaderImage(1), 2);
    // User 2's tick comes from the right to all projects, so it cannot be changed here.
    EXPECT_FALSE(grid.GetRow(1)->GetItem(1)->IsEnabled());
    // Unticking all leaves the all-project users ticked.
    dlg.UnSelectAll();
    EXPECT_FALSE(grid.GetRow(0)->GetItem(1)->GetValue().GetBool());
    EXPECT_TRUE(grid.GetRow(1)->GetItem(1)->GetValue().GetBool());
    // Saving: user 2 is shown ticked but was not listed, so is not written; 3 was and stays.
    ScriptedPrompter prompter;
    w.saveOk = false;
    prompter.ExpectBox(L"保存授权用户失败!", IDOK);
    dlg.OnCommand(IDOK);
    // A failed save keeps the dialog open with its ticks, so OK can be pressed again.
    EXPECT_FALSE(dlg.IsEnded());
    w.saveOk = true;
    dlg.OnCommand(IDOK);
    EXPECT_EQ(dlg.GetEndCode(), IDOK);
    // The world records both attempts, the failed one included, so the last entry is the one to
    // check.
    ASSERT_EQ(w.saved.size(), 2u);
    std::vector<int> ids;
    for (const auto& u : w.saved.back()) ids.push_back(u.UserId);
    // User 1 was unticked, user 2 was never authorised for this project itself, user 3 was and
    // stays, and the uploader 4 is added to the list sent.
    EXPECT_EQ(ids, (std::vector<int>{3, 4}));
    // One entry for two attempts: the failed save is not logged.
    EXPECT_EQ(w.operations, std::vector<CString>{L"工程授权:1"});
    EXPECT_TRUE(prompter.Failures().empty());

    // Only uploaders: the header shows the ticked image; a failed all-project read says so.
    w.deptUsers = {{4, L"上传人也在部门"}};
    w.allProjectUsersOk = false;
    CDlgProjAuth only;
    ScriptedPrompter second;
    second.ExpectBox(L"获取项目部下具体全部工程权限的用户列表失败。", IDOK);
    // The failed read is reported in a box, but SetProject still returns 1 and the dialog can be
    // used.
    ASSERT_EQ(only.SetProject(project), 1);
    only.BeginRun();
    EXPECT_EQ(only.Grid().GetRowCount(), 1);
    EXPECT_EQ(only.Grid().GetHeaderImage(1), 2);
    EXPECT_TRUE(second.Failures().empty());

    // Every department user unticked: only the uploaders are sent.
    w.deptUsers = {{1, L"甲"}, {4, L"上传人也在部门"}};
    w.authUsers = {{1, L"甲"}};
    w.allProjectUsers = {};
    w.allProjectUsersOk = true;
    CDlgProjAuth unticked;
    ASSERT_EQ(unticked.SetProject(project), 1);
    unticked.BeginRun();
    EXPECT_EQ(unticked.Grid().GetHeaderImage(1), 2);
    unticked.UnSelectAll();
    unticked.OnCommand(IDOK);
    EXPECT_EQ(unticked.GetEndCode(), IDOK);
    ids.clear();
    for (const auto& u : w.saved.back()) ids.push_back(u.UserId);
    // The uploader is sent even when no box is ticked, so the saved list is not empty.
    EXPECT_EQ(ids, std::vector<int>{4});
}

TEST_F(DeskFixture, AuthorisingNeedsExactlyOneRow)
{
    auto dlg = Open({{40005, L"工程授权", L"01001006", 1}});
    CAppCProjGridCtrl& grid = dlg->QuantityGrid();
    grid.SetCurSel(0);
    // The last argument adds row 1 to the selection instead of replacing row 0, which gives the
    // two selected rows.
    grid.SetCurSel(1, -1, true);
    ScriptedPrompter prompter;
    prompter.ExpectBox(L"只能选择一个工程!", IDOK);
    dlg->OnCommand(40005);
    grid.ClearSelection();
    prompter.ExpectBox(L"请先选择一个工程!", IDOK);
    dlg->OnCommand(40005);
    EXPECT_TRUE(prompter.Failures().empty());
}

TEST(DeskFrame, TheFrameKeepsItsListAndLogsEachShowing)
{
    FakeDesk desk;
    CProjMngFrame frame;
    // The list is handed over before the dialog exists; the frame passes it on when the dialog is
    // shown, as the single button below proves.
    frame.SetContext({{40001, L"打开工程", L"01001002", 1}});
    ScriptedPrompter prompter;
    prompter.ExpectDialog([](Dialog& d) {
        EXPECT_EQ(d.GetTemplateId(), 11017);
        EXPECT_EQ(d.GetWindowText(), CString(L"工程文件"));
        EXPECT_EQ(dynamic_cast<CProjMngDlg&>(d).Buttons(1).size(), 1u);
        return IDCANCEL;
    });
    // Blocks until the scripted callback has ended the dialog, so its checks have run by the time
    // the log is read.
    EXPECT_EQ(frame.ShowProjMngDlg(), 0);
    EXPECT_EQ(desk.world.functionUses, std::vector<CString>{L"工程文件/工程文件"});
}

// Check cells linked through their column: the select-all cell (row 0) and three data rows.
TEST(DeskItems, LinkedCheckCellsFollowTheSelectAllCell)
{
    GridCtrl grid;
    grid.InsertColumn(0, L"名称", 80);
    grid.InsertColumn(1, L"", 40);
    grid.InsertColumn(2, L"选", 40);
    // The two links differ in their first value alone: 1 makes the cell the select-all cell, 0 an
    // ordinary one.
    const CCustomCheckItem::Link head{1, 0, 4, 1};
    const CCustomCheckItem::Link data{0, 0, 4, 1};
    for (int row = 0; row < 4; ++row) {
        auto r = grid.MakeRow(3);
        // The row is made with plain cells first, and the one in column 2 is then replaced by the
        // check cell, which the row takes over.
        r->ReplaceItem(2, std::make_unique<CCustomCheckItem>(row == 0 ? head : data));
        grid.AddRow(std::move(r));
    }
    auto ticked = [&](int row) { return grid.GetRow(row)->GetItem(2)->GetValue().GetBool(); };
    grid.GetRow(0)->GetItem(2)->OnClickValue(WM_LBUTTONDOWN, Point{});
    EXPECT_TRUE(ticked(1) && ticked(2) && ticked(3));
    // Unticking one row also clears the select-all cell, since not all rows are ticked any longer;
    // the other rows keep their ticks.
    grid.GetRow(2)->GetItem(2)->OnClickValue(WM_LBUTTONDOWN, Point{});
    EXPECT_FALSE(ticked(0));
    EXPECT_FALSE(ticked(2));
    // This was the one unticked row, so ticking it again makes the set complete and the select-all
    // cell ticks itself.
    grid.GetRow(2)->GetItem(2)->OnClickValue(WM_LBUTTONDOWN, Point{});
    EXPECT_TRUE(ticked(0));
    // A release changes nothing.
    grid.GetRow(1)->GetItem(2)->OnClickValue(WM_LBUTTONUP, Point{});
    EXPECT_TRUE(ticked(1));
}

TEST(DeskItems, TheBorderedCheckCellDrawsTheGridsLines)
{
    GridCtrl grid;
    grid.InsertColumn(0, L"选", 40);
    auto r = grid.MakeRow(1);
    auto check = std::make_unique<CQXGridCheckItem>(true);
    // Adds a third line on top of the thin bottom and right ones, which the count below depends
    // on.
    check->thickRight = true;
    r->ReplaceItem(0, std::move(check));
    grid.AddRow(std::move(r));
    // Records the paint calls instead of drawing them, so the lines can be counted by kind and
    // colour.
    RecordingPainter painter(Rect{0, 0, 40, 20}, Rgb(255, 255, 255), Rgb(0, 0, 0), PlainTextWidth);
    grid.GetRow(0)->GetItem(0)->OnDrawBorders(painter, Rect{0, 0, 40, 20});
    int grey = 0;
    // Adds 1 for a fill in the grid line colour and 0 for anything else, so other fills and text
    // do not disturb the count.
    for (const PaintOp& op : painter.GetOps()) grey += op.kind == PaintOp::Fill && op.colour == kBorderGridLine;
    EXPECT_EQ(grey, 3);  // thin bottom, thin right, thick right
}
