#include <gtest/gtest.h>

#include <string>

#include "DeskDialogs.h"
#include "DeskFakes.h"
#include "DeskItems.h"
#include "ProjMngDlg.h"
#include "TestKit/DirectingPrompter.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/XWindows.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

using namespace uikit;
using TestKit::Centre;
using TestKit::PumpWhile;

namespace {

const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("ProjectDeskGuiTests"));

CString Shot(const wchar_t* name) { return TestKit::ShotPath(name); }

// A modeless dialog shown where the window manager put it.
void ShowPlaced(Dialog& d)
{
    d.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpUntilShown(d));
    WaitUntilPlaced(d);
}

// A company with two departments, three quantity projects and a cost project.
void Populate(DeskWorld& w, std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>>& keep)
{
    auto company = OrgNode(keep, 1, L"1", L"演示公司");
    auto deptA = OrgNode(keep, 3, L"10", L"工程部", company);
    auto item = OrgNode(keep, 5, L"100", L"一号楼", deptA);
    OrgNode(keep, 6, L"101", L"一号楼土建", item);
    OrgNode(keep, 3, L"20", L"预算部", company);
    w.quantityTree = company;
    auto costCompany = OrgNode(keep, 1, L"1", L"演示公司");
    OrgNode(keep, 3, L"10", L"工程部", costCompany);
    w.costTree = costCompany;
    w.Add(1, 11, L"土建预算", 10, L"一号楼土建");
    w.Add(2, 12, L"安装预算", 10, L"一号楼安装").ProcessStatus = L"处理成功";
    w.Add(3, 13, L"钢筋预算", 20, L"二号楼钢筋");
    w.Add(4, 14, L"造价工程", 10, L"一号楼造价").AttrNickName = L"预算";
    w.deptNames = {{10, L"工程部"}, {20, L"预算部"}};
    w.natures = {{11, L"预算模型"}, {12, L"预算模型"}};
    w.localPaths[1] = L"/x/1.kvx";
    w.local3D = {12};
    w.rights = {L"历史工程"};
    w.history[11] = {w.projects[0].get()};
    w.deptUsers = {{5, L"张工"}, {6, L"李工"}};
    w.uploaders = {{7, L"王工"}};
    w.authUsers = {{5, L"张工"}};
}

}  // namespace

// The desk as a user meets it: the trees, the grid refilled by a click on a department, the cost tab,
// the history by a double-click, the authorisation by a "修改" button and the deletion by its button.
TEST(DeskOnScreen, TreesGridsAndTheirDialogs)
{
    FakeDesk desk;
    DeskWorld& w = desk.world;
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>> keep;
    Populate(w, keep);
    const std::vector<StDeskFunction> functions = {{40001, L"打开工程", L"01001002", 1},
                                                   {40002, L"删除工程", L"01001003", 1},
                                                   {40003, L"历史工程", L"01001004", 1},
                                                   {40004, L"工程明细", L"01001005", 1},
                                                   {40005, L"工程授权", L"01001006", 1}};
    CProjMngDlg dlg(functions);
    ShowPlaced(dlg);
    ASSERT_NE(dlg.GetPeer(), nullptr);
    CDeptTree& tree = dlg.QuantityTree();
    ASSERT_NE(tree.GetPeer(), nullptr);

    // A click on the department shows its two projects.
    Rect at;
    HTREEITEM dept = FindItem(tree, tree.GetRootItem(), L"工程部");
    ASSERT_TRUE(tree.GetItemRect(dept, at, true));
    ASSERT_TRUE(SimulateClick(tree, Centre(at)));
    CAppCProjGridCtrl& grid = dlg.QuantityGrid();
    PumpWhile([&] { return tree.GetSelectedItem() == dept && grid.GetRowCount() == 2; });
    EXPECT_EQ(tree.GetSelectedItem(), dept);
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_TRUE(grid.IsWindowVisible());
    EXPECT_TRUE(dlg.SaveScreenshot(Shot(L"ProjectDeskQuantity.png")));

    // A double-click on the first row opens its history.
    ScriptedPrompter prompter;
    int versions = -1;
    prompter.ExpectDialog([&](Dialog& d) {
        auto* history = dynamic_cast<CHisProjectDlg*>(&d);
        if (!history) return IDCANCEL;
        versions = history->Grid().GetRowCount();
        d.EndDialog(IDCANCEL);  // off the screen again, as the user's close leaves it
        return IDCANCEL;
    });
    ASSERT_TRUE(SimulateClick(grid, Centre(grid.GetItemRect(0, 2)), true));
    PumpWhile([&] { return versions != -1; });
    EXPECT_EQ(versions, 1);

    // The "修改" button of the second row opens the authorisation of its project.
    const int modify = grid.Columns().FindColumn(L"PROJUPLOADER");
    ASSERT_GE(modify, 0);
    int users = -1;
    prompter.ExpectDialog([&](Dialog& d) {
        auto* auth = dynamic_cast<CDlgProjAuth*>(&d);
        if (!auth) return IDCANCEL;
        users = auth->Grid().GetRowCount();
        EXPECT_EQ(auth->Grid().GetHeaderImage(1), 1);
        d.EndDialog(IDCANCEL);
        return IDCANCEL;
    });
    // The column lies right of the grid's width: the grid scrolls to it first.
    grid.SetScrollX(grid.GetScrollX() + grid.GetColumnLeft(modify) - 200);
    EXPECT_TRUE(TestKit::PumpUntilPainted(grid));
    ASSERT_TRUE(SimulateClick(grid, Centre(grid.GetItemRect(1, modify))));
    PumpWhile([&] { return users != -1; });
    EXPECT_EQ(users, 3);

    // The delete button: the confirmation, "删除本地与服务器工程", and the store deletes on the server too.
    grid.SetCurSel(0);
    prompter.ExpectDialog([&](Dialog& d) {
        auto* confirm = dynamic_cast<CDlgDelProj*>(&d);
        if (!confirm) return IDCANCEL;
        confirm->ServerButton()->Click();
        d.EndDialog(IDOK);
        return IDOK;
    });
    Window* deleteButton = dlg.GetDlgItem(40002);
    ASSERT_NE(deleteButton, nullptr);
    ASSERT_TRUE(SimulateClick(*deleteButton, Point{10, 8}));
    PumpWhile([&] { return w.deletions.size() == 1u; });
    ASSERT_EQ(w.deletions.size(), 1u);
    EXPECT_FALSE(w.deletions[0].second);
    EXPECT_TRUE(prompter.Failures().empty());
    for (const CString& f : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);

    // The cost tab: its grid alone, without the report button, the focus in its tree.
    dlg.Tab().SelectTab(1);
    PumpWhile([&] {
        return dlg.GetKind() == 2 && Window::GetFocus() == &dlg.CostTree() && dlg.CostGrid().IsWindowVisible();
    });
    EXPECT_EQ(dlg.GetKind(), 2);
    EXPECT_EQ(Window::GetFocus(), &dlg.CostTree());
    EXPECT_TRUE(dlg.CostGrid().IsWindowVisible());
    EXPECT_FALSE(grid.IsWindowVisible());
    EXPECT_EQ(dlg.CostGrid().GetRowCount(), 1);
    EXPECT_FALSE(dlg.GetDlgItem(40004)->IsWindowVisible());
    dlg.EndDialog(IDCANCEL);
    PumpEvents();
}

const std::vector<StDeskFunction> kAllFunctions = {{40001, L"打开工程", L"01001002", 1},
                                                   {40002, L"删除工程", L"01001003", 1},
                                                   {40003, L"历史工程", L"01001004", 1},
                                                   {40004, L"工程明细", L"01001005", 1},
                                                   {40005, L"工程授权", L"01001006", 1}};

// The desk opening on the cost tab (the stored tree mode): the cost grid with the name and nick name.
TEST(DeskOnScreen, TheCostTab)
{
    FakeDesk desk;
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>> keep;
    Populate(desk.world, keep);
    desk.world.treeMode = 1;
    CProjMngDlg dlg(kAllFunctions);
    ShowPlaced(dlg);
    ASSERT_EQ(dlg.GetKind(), 2);
    ASSERT_EQ(dlg.CostGrid().GetRowCount(), 1);
    EXPECT_FALSE(dlg.GetDlgItem(40004)->IsWindowVisible());
    EXPECT_TRUE(dlg.SaveScreenshot(Shot(L"ProjectDeskCost.png")));
    EXPECT_EQ(TestKit::xwindows::IconSizesOf("工程文件"), TestKit::xwindows::kBigAndSmallIcon);
    // The design's title bar: a sizing border and a maximise box, no minimise box (openbox puts its own
    // iconify button on every window whatever the window asks for).
    EXPECT_TRUE(dlg.GetPeer()->HasFlag(wxMAXIMIZE_BOX) && dlg.GetPeer()->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(dlg.GetPeer()->HasFlag(wxMINIMIZE_BOX));
    dlg.EndDialog(IDCANCEL);
    PumpEvents();
}

TEST(DeskOnScreen, TheHistoryOfASeries)
{
    FakeDesk desk;
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>> keep;
    Populate(desk.world, keep);
    desk.world.history[11] = {desk.world.projects[0].get(), desk.world.projects[1].get()};
    CHisProjectDlg history;
    history.m_cost = false;
    history.m_proxyId = 11;
    history.m_nature = L"预算模型";
    history.SetLocalStore(&desk.store);
    history.SetFunctionList(kAllFunctions);
    ShowPlaced(history);
    ASSERT_EQ(history.Grid().GetRowCount(), 2);
    ASSERT_EQ(history.Buttons().size(), 3u);
    // The window manager offers maximising the list of versions.
    std::string actions;
    PumpWhile([&] {
        actions.clear();
        if (auto window = TestKit::xwindows::FindTopLevel("历史工程"))
            for (const std::string& a : TestKit::xwindows::AllowedActions(*window)) actions += a + " ";
        return actions.find("_NET_WM_ACTION_MAXIMIZE_HORZ") != std::string::npos;
    });
    EXPECT_NE(actions.find("_NET_WM_ACTION_MAXIMIZE_HORZ"), std::string::npos) << actions;
    EXPECT_TRUE(history.SaveScreenshot(Shot(L"ProjectDeskHistory.png")));
    history.EndDialog(IDCANCEL);
    PumpEvents();
}

// The header's check: a click unticks every user but the one with every project's right.
TEST(DeskOnScreen, TheAuthorisationHeaderUnticksAll)
{
    FakeDesk desk;
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>> keep;
    Populate(desk.world, keep);
    desk.world.authUsers = {{5, L"张工"}, {6, L"李工"}};
    desk.world.allProjectUsers = {6};
    CDlgProjAuth auth;
    ASSERT_EQ(auth.SetProject(*desk.world.projects[0]), 1);
    ShowPlaced(auth);
    HeaderSelGridCtrl& grid = auth.Grid();
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetHeaderImage(1), 2);
    EXPECT_FALSE(auth.GetPeer()->HasFlag(wxRESIZE_BORDER));  // a fixed frame, as the template's
    EXPECT_TRUE(auth.SaveScreenshot(Shot(L"ProjectDeskAuth.png")));
    ASSERT_TRUE(SimulateClick(grid, Centre(grid.GetHeaderItemRect(1))));
    PumpWhile([&] { return grid.GetHeaderImage(1) == 0; });
    EXPECT_EQ(grid.GetHeaderImage(1), 0);
    EXPECT_FALSE(grid.GetRow(0)->GetItem(1)->GetValue().GetBool());
    EXPECT_TRUE(grid.GetRow(1)->GetItem(1)->GetValue().GetBool());
    auth.EndDialog(IDCANCEL);
    PumpEvents();
}

TEST(DeskOnScreen, TheDeleteChoice)
{
    CDlgDelProj confirm;
    ShowPlaced(confirm);
    EXPECT_EQ(confirm.GetChoice(), 0u);
    // The template's places as floors: the choices indented 38 units one under the other, at least 8 apart;
    // 确认 39 units in and 取消 at least 14 right of it, below them; the window at least 188 x 70.
    const auto at = [&](int id) {
        Window* control = confirm.GetDlgItem(id);
        EXPECT_TRUE(control && control->GetPeer()) << id;
        return control && control->GetPeer() ? control->GetPeer()->GetRect() : wxRect();
    };
    const wxRect local = at(CDlgDelProj::IDC_LOCAL);
    const wxRect server = at(CDlgDelProj::IDC_SERVER);
    const wxRect ok = at(IDOK);
    const wxRect cancel = at(IDCANCEL);
    EXPECT_EQ(local.x, DialogUnitsToPixels(38, 0).cx);
    EXPECT_EQ(server.x, local.x);
    EXPECT_GE(server.y - local.GetBottom() - 1, DialogUnitsToPixels(0, 8).cy);
    EXPECT_EQ(ok.x, DialogUnitsToPixels(39, 0).cx);
    EXPECT_GT(ok.y, server.GetBottom());
    EXPECT_EQ(cancel.y, ok.y);
    EXPECT_GE(cancel.x - ok.GetRight() - 1, DialogUnitsToPixels(14, 0).cx);
    const Size client = DialogUnitsToPixels(188, 70);
    EXPECT_GE(confirm.GetPeer()->GetClientSize().x, client.cx);
    EXPECT_GE(confirm.GetPeer()->GetClientSize().y, client.cy);
    EXPECT_FALSE(confirm.GetPeer()->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(confirm.SaveScreenshot(Shot(L"ProjectDeskDelete.png")));
    ASSERT_TRUE(SimulateClick(*confirm.ServerButton(), Point{6, 6}));
    PumpWhile([&] { return confirm.GetChoice() == 1u; });
    EXPECT_EQ(confirm.GetChoice(), 1u);
    // Esc cancels, as the cancel button does.
    ASSERT_TRUE(SimulateTyping(L"\x1b"));
    PumpWhile([&] { return confirm.IsEnded(); });
    EXPECT_TRUE(confirm.IsEnded());
    EXPECT_EQ(confirm.GetEndCode(), IDCANCEL);
    PumpEvents();
}

// The desk keeps one history dialog: run on screen a second time it shows its list and buttons again.
TEST(DeskOnScreen, TheHistoryRunsOnScreenAgain)
{
    FakeDesk desk;
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>> keep;
    Populate(desk.world, keep);
    CProjMngDlg dlg(kAllFunctions);
    ShowPlaced(dlg);
    CAppCProjGridCtrl& grid = dlg.QuantityGrid();
    ASSERT_GE(grid.GetRowCount(), 1);
    TestKit::DirectingPrompter director;
    std::vector<int> rows, buttons;
    std::vector<bool> shown;
    CHisProjectDlg* last = nullptr;
    director.onDialog = [&](Dialog& d) {
        auto* history = dynamic_cast<CHisProjectDlg*>(&d);
        if (!history) return;
        last = history;
        history->SetTimer(7, 400, [&, history] {
            history->KillTimer(7);
            rows.push_back(history->Grid().GetRowCount());
            buttons.push_back(static_cast<int>(history->Buttons().size()));
            bool all = history->Grid().IsWindowVisible();
            for (Button* b : history->Buttons()) all = all && b->GetPeer() && b->IsWindowVisible();
            // The first button 90 pixels from the left, as at the first showing.
            all = all && !history->Buttons().empty() && history->Buttons()[0]->GetPeer()->GetPosition().x == 90;
            shown.push_back(all);
            history->OnCommand(IDCANCEL);
        });
    };
    for (int run = 0; run < 2; ++run) {
        grid.SetCurSel(0);
        dlg.OnCommand(CProjMngDlg::ID_HISTORY);
        // Closed and off the screen before it runs again.
        PumpWhile([&] {
            return rows.size() == size_t(run + 1) && last && !(last->GetPeer() && last->GetPeer()->IsShownOnScreen());
        });
    }
    EXPECT_EQ(rows, (std::vector<int>{1, 1}));
    EXPECT_EQ(buttons, (std::vector<int>{3, 3}));
    EXPECT_EQ(shown, (std::vector<bool>{true, true}));
    dlg.EndDialog(IDCANCEL);
    PumpEvents();
}

// A download refreshes the desk from the data layer (new records): the rows it showed and the selected
// project stay, so the next command finds its project.
TEST(DeskOnScreen, ARefreshKeepsTheScrollPlaceAndTheSelection)
{
    FakeDesk desk;
    DeskWorld& w = desk.world;
    std::vector<std::unique_ptr<TavrelQX_Tree::NodeInfo>> keep;
    Populate(w, keep);
    for (int i = 0; i < 60; ++i) w.Add(100 + i, 200 + i, L"土建预算", 10, L"会展中心" + CString(std::to_wstring(i)));
    CProjMngDlg dlg(kAllFunctions);
    ShowPlaced(dlg);
    CAppCProjGridCtrl& grid = dlg.QuantityGrid();
    ASSERT_GT(grid.GetRowCount(), 40);
    grid.SetScrollRow(30);
    grid.SetCurSel(35);
    ProjectRecord* chosen = grid.GetCurrentRecord();
    ASSERT_NE(chosen, nullptr);
    const int chosenId = chosen->ProjId;
    const int scrolled = grid.GetScrollRow();
    ASSERT_GT(scrolled, 0);
    dlg.RefreshProjects(false);
    PumpEvents();
    EXPECT_EQ(grid.GetScrollRow(), scrolled);
    ASSERT_NE(grid.GetCurrentRecord(), nullptr);
    EXPECT_EQ(grid.GetCurrentRecord()->ProjId, chosenId);
    EXPECT_TRUE(dlg.SaveScreenshot(Shot(L"ProjectDeskAfterRefresh.png")));
    dlg.EndDialog(IDCANCEL);
    PumpEvents();
}
