/*
 * The tests drive the audit window, its command entry and its settings dialog through simulated
 * clicks, keys and mouse moves, then compare what is shown and what was asked of the data layer.
 * The fixture fills an AuditWorld before each windowed test; the window draws its names,
 * attributes and records from it, and the world's calls, functions and operations lists record
 * what the window did. Selected keys sit in the AttrKeyStore singleton, which the window and the
 * tests share, so a test that needs a certain selection clears it first. Reports end in static
 * opener hooks that capture a test's locals and are put back to nullptr at its end. Report data
 * comes from a worker, so those tests run the pending UI tasks until the fetch has finished.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>

#include "uikit/WindowInput.h"

#include "AddinHost/CmdContexts.h"
#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/AttrSettingDlg.h"
#include "Scrutiny/ScrutinyDlg.h"
#include "Scrutiny/ScrutinyModule.h"
#include "ScrutinyStandIns.h"
#include "TestKit/TempFolder.h"
#include "os/Profile.h"
#include "os/Registry.h"
#include "os/TextCodec.h"
#include "uikit/GridItems.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace Scrutiny;
using ScrutinyTest::AuditWorld;
using ScrutinyTest::Target;

namespace {

// Plays the host's side of command registration, accepting or refusing every command according to
// admit.
struct Registry : KVX_AUTHMNG::IAuthCmdReg {
    bool admit = true;
    int RegisterCommand(int, KVX_AUTHMNG::StCmdInfo* command) override
    {
        // The id is filled in even on a refusal, so a caller has to go by the registered flag or
        // the return value and not by a non-zero id.
        command->id = 7;
        command->registered = admit;
        return admit ? 1 : 0;
    }
};

// An audit world with three unit projects, one key and a part each.
struct AuditWindow : ::testing::Test {
    // GoogleTest builds a new fixture object for every test, so recorded calls and edited data do
    // not carry over through this member.
    AuditWorld world;
    void SetUp() override
    {
        // One attribute yields two keys, one for each side: SLYS-ZB (预算-中标) and SLSG-ZB (施工-中标).
        // Many expected filters and column numbers below follow from this pair.
        world.AddAttr(L"ZB", L"中标");
        world.names = {{1, L"一号"}, {2, L"二号"}, {3, L"三号"}};
        // The single target gives the summary grid two rows, the totals in row 0 and this record
        // in row 1. It has an amount for SLYS-ZB only.
        world.data.targets = {Target(11, L"A楼", L"土建预算", {{L"SLYS-ZB", L"50000"}})};
        world.data.area = {L"1000.00", L"800.00", L"0", L"200.00"};
    }
};

}  // namespace

// Checks that the navigation and panel lists follow the outcome of registration, while the return
// values do not.
TEST(AuditFrame, OneCommandNavOrderFourOnlyWhenRegistered)
{
    CAddinHost_Audit frame;
    EXPECT_EQ(frame.GetModuleId(), 3);
    std::list<KVX_AUTHMNG::StCmdNavInfo*> nav;
    std::list<KVX_AUTHMNG::StCmdInfo*> panel;
    std::list<KVX_AUTHMNG::StCmdMenuInfo*> menu;
    Registry refusing;
    refusing.admit = false;
    frame.RegisterCommands(&refusing);
    // The entry calls return 1 although nothing is added, so the lists themselves have to be
    // checked to learn whether the command is offered.
    EXPECT_EQ(frame.GetNavEntries(nav), 1);
    EXPECT_EQ(frame.GetPanelEntries(panel), 1);
    EXPECT_TRUE(nav.empty() && panel.empty());
    Registry admitting;
    // The same frame registers a second time: an earlier refusal must not stick once a host admits
    // the command.
    frame.RegisterCommands(&admitting);
    frame.GetNavEntries(nav);
    frame.GetPanelEntries(panel);
    EXPECT_EQ(frame.GetMenuEntries(menu), 1);
    EXPECT_TRUE(menu.empty());
    // Fatal on failure, because front() on an empty list is undefined.
    ASSERT_EQ(nav.size(), 1u);
    EXPECT_EQ(nav.front()->order, 4);
    EXPECT_EQ(nav.front()->code, L"01003001");
    EXPECT_EQ(nav.front()->caption, L"审核分析");
    ASSERT_EQ(panel.size(), 1u);
}

TEST_F(AuditWindow, RunningTheCommandAgainReplacesTheWindowAndWithoutAContextNothingOpens)
{
    CAddinHost_Audit frame;
    // The missing context also returns 0, just as the successful run below does, so only the
    // dialog pointer tells the two apart.
    EXPECT_EQ(frame.ExecuteCommand(kCommandCode, nullptr), 0);
    EXPECT_EQ(frame.GetDialog(), nullptr);
    // Unit project 2 is checked in the list 1, 2, 3, which puts it at the zero-based position 1
    // with a neighbour on both sides.
    ScrutinyCommandContext context{2, {1, 2, 3}};
    EXPECT_EQ(frame.ExecuteCommand(kCommandCode, &context), 0);
    CScrutinyDlg* first = frame.GetDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWindowText(), L"二号");
    EXPECT_EQ(first->GetPosition(), 1);
    ASSERT_EQ(world.functions.size(), 1u);
    EXPECT_EQ(world.functions[0].functionGroup, L"审核分析");
    EXPECT_EQ(world.functions[0].function, L"审核分析");
    EXPECT_EQ(world.functions[0].ppids, std::vector<int>{2});
    // One run leaves one function record and one operation record, both for the checked unit
    // project and not for the whole list.
    EXPECT_EQ(world.operations, std::vector<int>{2});
    // From the next run on, first may point to a destroyed window, so the checks fetch the dialog
    // again. Comparing the pointers would prove nothing, as a new window can get the old address.
    context.checkedId = 3;
    frame.ExecuteCommand(kCommandCode, &context);
    ASSERT_NE(frame.GetDialog(), nullptr);
    EXPECT_EQ(frame.GetDialog()->GetWindowText(), L"三号");
    // Unit project 3 is the last of the list, so only the way back is open.
    EXPECT_FALSE(frame.GetDialog()->GetButton(CScrutinyDlg::IDC_NEXT).IsWindowEnabled());
    EXPECT_TRUE(frame.GetDialog()->GetButton(CScrutinyDlg::IDC_PREV).IsWindowEnabled());
    // The host closes the module's windows before it unloads the library.
    frame.CloseWindows();
    EXPECT_EQ(frame.GetDialog(), nullptr);
}

// A list of one unit project steps nowhere; the window opened through the export, with no unit project
// and no list, steps nowhere either, and the call returns once the window is closed. A tab shown
// again for the same unit project and keys asks the data layer nothing, a changed selection asks again.
TEST_F(AuditWindow, OneUnitProjectOrNoneStepsNowhereAndATabShownAgainAsksNothing)
{
    CScrutinyDlg dlg;
    dlg.SetUnitProj(1);
    dlg.SetUnitProjList({1});
    dlg.CreateModeless(nullptr);
    EXPECT_FALSE(dlg.GetButton(CScrutinyDlg::IDC_PREV).IsWindowEnabled());
    EXPECT_FALSE(dlg.GetButton(CScrutinyDlg::IDC_NEXT).IsWindowEnabled());
    // The first visit to tab 2 may fetch, so the recorded calls are cleared after it. What follows
    // counts only the returns to tabs already filled.
    dlg.GetTabs().SetActiveTab(2);
    world.data.calls.clear();
    dlg.GetTabs().SetActiveTab(0);
    EXPECT_TRUE(world.data.calls.empty());
    dlg.GetTabs().SetActiveTab(2);
    EXPECT_TRUE(world.data.calls.empty());
    // The selection shrinks from both keys to one while the unit project stays the same. The tab
    // therefore asks for its targets and curves again, but the area is not asked for.
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(L"SLYS-ZB");
    dlg.GetTabs().SetActiveTab(0);
    EXPECT_EQ(world.data.calls, (std::vector<std::string>{"targets total", "ev total"}));

    KVX_SCRUTINY::IScrutiny& entry = ScrutinyEntry();
    // The export hands out one object, so callers may keep the reference.
    EXPECT_EQ(&entry, &ScrutinyEntry());
    bool shown = false;
    uikit::ScriptedPrompter script;
    // The callback runs inside ShowAuditDlg, while the window is open, and its return value closes
    // it. All checks on that window must be made in here.
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& window = static_cast<CScrutinyDlg&>(d);
        shown = true;
        EXPECT_FALSE(window.GetButton(CScrutinyDlg::IDC_NEXT).IsWindowEnabled());
        // Without a list the previous button stays enabled, unlike with a list of one. The click
        // below must therefore be harmless by itself: same title, no data call, window still open.
        EXPECT_TRUE(window.GetButton(CScrutinyDlg::IDC_PREV).IsWindowEnabled());
        const CString title = window.GetWindowText();
        const size_t calls = world.data.calls.size();
        window.GetButton(CScrutinyDlg::IDC_PREV).Click();
        EXPECT_EQ(window.GetWindowText(), title);
        EXPECT_EQ(world.data.calls.size(), calls);
        EXPECT_FALSE(window.IsEnded());
        return uikit::IDCANCEL;
    });
    entry.ShowAuditDlg(0, 0);
    // The checks in the callback count for nothing if it never ran; this flag proves that it did.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(script.Failures().empty());
}

// A widget's selection changes with its unit project and with the set of selected keys, not with
// their order.
TEST(AuditWidget, TheSelectionChangesWithTheUnitProjectOrTheSetOfKeys)
{
    // The widget takes its unit project from the mediator and its keys from the store, so the test
    // can change each of them without a window.
    ScrutinyTest::StandInMediator mediator;
    CWidget widget;
    widget.SetMediator(&mediator);
    // The steps build on one another, since each is compared with the selection left by the one
    // before, and reordering them changes the expected results. "Another key of as many" goes from
    // two keys to two others, which a comparison of counts alone would miss.
    const struct {
        const char* what;
        int unitProj;
        std::vector<CString> keys;
        bool changed;
    } steps[] = {
        {"the first look", 7, {L"SLYS-ZB", L"SLSG-ZB"}, true},
        {"the same again", 7, {L"SLYS-ZB", L"SLSG-ZB"}, false},
        {"the same keys in another order", 7, {L"SLSG-ZB", L"SLYS-ZB"}, false},
        {"a key more", 7, {L"SLSG-ZB", L"SLYS-ZB", L"SLYS-CB"}, true},
        {"a key less", 7, {L"SLSG-ZB", L"SLYS-CB"}, true},
        {"another key of as many", 7, {L"SLSG-ZB", L"SLYS-ZB"}, true},
        {"another unit project", 8, {L"SLSG-ZB", L"SLYS-ZB"}, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        mediator.id = step.unitProj;
        AttrKeyStore::Instance().ClearSelection();
        for (const CString& key : step.keys) AttrKeyStore::Instance().AddToSelection(key);
        // The call also remembers what it saw, which is why the second step, with the same input
        // as the first, yields false. Calling it twice in one step would lose the change.
        EXPECT_EQ(widget.SelectionChanged(), step.changed);
    }
    std::vector<DimFilter> filters;
    // Four digits show that the id is written plainly, as 1234, without a thousands separator that
    // would spoil the filter value.
    mediator.id = 1234;
    EXPECT_TRUE(widget.AddUnitProjFilter(filters));
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].vctFact, std::vector<std::wstring>{L"1234"});
}

// Follows one window from its first fill through tab changes, a step forward and a step back,
// checking the exact data calls at each point.
TEST_F(AuditWindow, StartFillsTheActiveTabAndStepsBothWays)
{
    CScrutinyDlg dlg;
    dlg.SetUnitProj(1);
    dlg.SetUnitProjList({1, 2});
    dlg.CreateModeless(nullptr);
    EXPECT_EQ(dlg.GetWindowText(), L"一号");
    EXPECT_EQ(dlg.GetTabs().GetTabsNum(), 4);
    EXPECT_EQ(dlg.GetTabs().GetTabLabel(0), L"  汇总  ");
    EXPECT_EQ(dlg.GetTabs().GetTabLabel(3), L" 安装工程 ");
    EXPECT_FALSE(dlg.GetButton(CScrutinyDlg::IDC_PREV).IsWindowEnabled());
    EXPECT_TRUE(dlg.GetButton(CScrutinyDlg::IDC_NEXT).IsWindowEnabled());
    EXPECT_EQ(dlg.GetAreaTexts()[0], L"1000.00");
    // Escape stays in the tab page.
    EXPECT_TRUE(dlg.PressKey(uikit::VK_ESCAPE));
    EXPECT_FALSE(dlg.IsEnded());
    // Opening asks for the area first and then only for what the active tab needs; the other three
    // tabs wait until they are shown.
    EXPECT_EQ(world.data.calls, (std::vector<std::string>{"area 1", "targets total", "ev total"}));
    ASSERT_FALSE(world.data.filters.empty());
    const std::vector<DimFilter>& filters = world.data.filters[0];
    // The first filter narrows to the unit project, the second to the keys. The test has selected
    // nothing itself, so both keys of ZB are expected.
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].filterName, L"deptid");
    EXPECT_EQ(filters[0].vctFact, std::vector<std::wstring>{L"1"});
    EXPECT_EQ(filters[1].filterName, L"ProjAttr");
    EXPECT_EQ(filters[1].vctFact, (std::vector<std::wstring>{L"SLYS-ZB", L"SLSG-ZB"}));
    CMultiLineHeaderGridCtrl& grid = dlg.GetGrid(0);
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetCellText(0, 0), L"合计");
    // The amount 50000 is shown in ten thousands with three decimals: 50000 / 10000 = 5.000.
    EXPECT_EQ(grid.GetCellText(1, 2), L"5.000");
    EXPECT_EQ(grid.GetCellText(1, 3), L"100.00");
    // The totals row and the record rows draw their own grey borders; the sorted column is marked.
    for (int row : {0, 1})
        for (int column : {0, 3})
            EXPECT_NE(dynamic_cast<const uikit::CBorderGridItem*>(grid.GetRow(row)->GetItem(column)), nullptr);
    EXPECT_TRUE(grid.IsMarkSortedColumn());

    // The same tab again asks nothing; another tab asks for its own.
    world.data.calls.clear();
    dlg.RefreshTab(0);
    EXPECT_TRUE(world.data.calls.empty());
    dlg.GetTabs().SetActiveTab(2);
    // The rebar tab has calls of its own, and the area is not among them because it belongs to the
    // unit project and not to a tab.
    EXPECT_EQ(world.data.calls, (std::vector<std::string>{"gjmaster", "ev gjProj"}));
    // The fetch has already ended when SetActiveTab returns, so the progress bar must be gone by
    // now.
    EXPECT_FALSE(uikit::IsProgressBarShown());

    world.data.calls.clear();
    dlg.GetButton(CScrutinyDlg::IDC_NEXT).Click();
    EXPECT_EQ(dlg.GetWindowText(), L"二号");
    EXPECT_FALSE(dlg.GetButton(CScrutinyDlg::IDC_NEXT).IsWindowEnabled());
    EXPECT_TRUE(dlg.GetButton(CScrutinyDlg::IDC_PREV).IsWindowEnabled());
    // A step refills the active tab, here tab 2, and then asks for the new area. The hidden tabs
    // are not fetched, so tab 0 makes no call here.
    EXPECT_EQ(world.data.calls, (std::vector<std::string>{"gjmaster", "ev gjProj", "area 2"}));
    // One operation is recorded for each unit project shown; changing tabs adds none.
    EXPECT_EQ(world.operations, (std::vector<int>{1, 2}));
    dlg.GetButton(CScrutinyDlg::IDC_NEXT).Click();  // past the end: nothing
    EXPECT_EQ(dlg.GetUnitProjId(), 2);
    // Enter presses the default button 上一个; with it disabled Enter does nothing, nor closes the window.
    EXPECT_TRUE(dlg.PressKey(uikit::VK_RETURN));
    EXPECT_EQ(dlg.GetWindowText(), L"一号");
    EXPECT_FALSE(dlg.GetButton(CScrutinyDlg::IDC_PREV).IsWindowEnabled());
    EXPECT_TRUE(dlg.PressKey(uikit::VK_RETURN));
    EXPECT_EQ(dlg.GetUnitProjId(), 1);
    EXPECT_FALSE(dlg.IsEnded());
}

// The overview's key captions are the grid's header items over their pairs of columns (the civil
// tab's first key still being processed), its first columns frozen; closing the window keeps the
// grid's column widths under "MultiLineHeaderGrid".
TEST_F(AuditWindow, TheKeyCaptionsSpanTheirColumnsAndClosingKeepsTheGridState)
{
    const TestKit::TempFolder temp("kvx-scrutiny-grid-state");
    // The registry is redirected before the window exists, so grid state read or written during
    // its life stays in the temporary folder. That folder must outlive the window's closing, which
    // writes to it.
    os::registry::SetRegistryFolder(os::text::FromUtf8(temp.Path() + "registry"));
    // Source 10 belongs to the SLYS side and its status names ZB, so only 预算-中标 is marked as being
    // processed. 施工-中标 has no source and keeps a plain caption.
    world.AddSource(1, 10, L"SLYS", L"土建预算");
    world.AddStatus(10, L"ZB");
    CScrutinyDlg dlg;
    dlg.SetUnitProj(1);
    dlg.CreateModeless(nullptr);
    dlg.GetTabs().SetActiveTab(1);
    CMultiLineHeaderGridCtrl& grid = dlg.GetGrid(1);
    const auto& items = grid.GetHeader().HeaderItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, L"预算-中标");
    // Two leading columns come first, then two for each key, so key i covers columns 2 + 2i to 3 +
    // 2i: 2 to 3 for the first and 4 to 5 for the second.
    EXPECT_EQ(std::make_pair(items[0].firstColumn, items[0].lastColumn), std::make_pair(2, 3));
    EXPECT_EQ(items[1].name, L"施工-中标");
    EXPECT_EQ(std::make_pair(items[1].firstColumn, items[1].lastColumn), std::make_pair(4, 5));
    struct Case {
        int item;
        std::vector<CString> texts;
    };
    for (const Case& c : {Case{0, {L"预算-中标", L"正在处理"}}, Case{1, {L"施工-中标"}}}) {
        std::vector<CString> texts;
        // Painting an item returns its drawing operations, so texts and colours can be checked
        // without a screen.
        for (const uikit::PaintOp& op : grid.PaintSpanningItem(c.item))
            if (op.kind == uikit::PaintOp::Text) {
                texts.push_back(op.text);
                // The processing mark alone is red.
                EXPECT_EQ(op.colour == uikit::Rgb(255, 0, 0), op.text == L"正在处理") << op.text;
            }
        // The whole list is compared, so a processing mark on the second key, or a missing one on
        // the first, fails here.
        EXPECT_EQ(texts, c.texts) << c.item;
    }

    // The number of frozen columns depends on the tab: one on the civil tab, two on the summary.
    EXPECT_EQ(grid.GetFrozenColumns(), 1);
    EXPECT_EQ(dlg.GetGrid(0).GetFrozenColumns(), 2);

    dlg.Close();
    // Starts at 0 so that the 100 expected below can only come from the value stored by closing
    // the window.
    uint32_t width = 0;
    EXPECT_TRUE(os::registry::GetDword({os::registry::Root::CurrentUser, L"Software\\KVX\\MultiLineHeaderGrid"},
                                       L"Width2", width));
    EXPECT_EQ(width, 100u);
    os::registry::SetRegistryFolder(L"");
}

// A failure must not leave the previous unit project's figures under the new title, nor count as a
// finished load.
TEST_F(AuditWindow, AFailedFetchEmptiesTheGridAndTheCurvesAndTheNextRefreshAsksAgain)
{
    world.data.points = {
        {L"ZB", L"", L"SLYS-ZB", COleDateTime(2024, 3, 1, 0, 0, 0), COleDateTime(2024, 5, 31, 0, 0, 0), 90000, 2}};
    CScrutinyDlg dlg;
    dlg.SetUnitProj(1);
    dlg.SetUnitProjList({1, 2});
    dlg.CreateModeless(nullptr);
    ASSERT_EQ(dlg.GetGrid(0).GetRowCount(), 2);
    // Both the grid and the curves have to be filled before the failure, or finding them empty
    // afterwards would prove nothing.
    EXPECT_EQ(dlg.GetChart(0).GetSeriesCaptions(), std::vector<CString>{L"预算-中标-实际时间"});
    // The record runs from 1 March to 31 May, so it covers three months and gives three period
    // names.
    EXPECT_EQ(dlg.GetChart(0).GetPeriodNames(), (std::vector<CString>{L"2024-3", L"2024-4", L"2024-5"}));
    // Every panel's chart writes its legend labels red itself (not through the last one laid out).
    dlg.GetTabs().SetActiveTab(1);
    dlg.GetTabs().SetActiveTab(0);
    // Both charts have been shown by now. Each is checked separately because a setting made on one
    // chart says nothing about the other.
    for (int tab : {0, 1}) {
        chart::Chart& c = dlg.GetChart(tab).GetChartCtrl().GetChart();
        // Legend entries are a result of the layout, so the chart is laid out at a fixed size
        // before they are read.
        c.Layout(400, 300);
        ASSERT_FALSE(c.GetLayout().legendEntries.empty()) << tab;
        EXPECT_TRUE(c.GetLayout().legendEntries[0].textColor == chart::named::Red()) << tab;
    }

    world.data.ok = false;
    // The step itself succeeds although every fetch fails: the title changes, and the grid and
    // curves of the active tab are emptied.
    dlg.GetButton(CScrutinyDlg::IDC_NEXT).Click();
    EXPECT_EQ(dlg.GetWindowText(), L"二号");
    EXPECT_EQ(dlg.GetGrid(0).GetRowCount(), 0);
    EXPECT_TRUE(dlg.GetChart(0).GetSeriesCaptions().empty());
    EXPECT_EQ(dlg.GetAreaTexts()[0], L"1000.00");  // the area call failed: the texts stay

    world.data.ok = true;
    // Neither the unit project nor the keys change before the next refresh. It asks again only
    // because the failed load was not remembered as done; otherwise the grid would stay empty.
    world.data.calls.clear();
    dlg.RefreshTab(0);
    EXPECT_EQ(world.data.calls, (std::vector<std::string>{"targets total", "ev total"}));
    EXPECT_EQ(dlg.GetGrid(0).GetRowCount(), 2);
}

// Opens reports by click and by Enter, and checks that group items and expand buttons open none.
TEST_F(AuditWindow, TreesListTheirTabsReportsAndOpenThemThroughTheWindow)
{
    std::vector<int> opened;
    // The accessor returns a reference to a static hook, so the lambda replaces the opener for
    // every window. It captures a local vector and must be removed before the test returns.
    CScrutinyDlg::ReportOpener() = [&](CScrutinyDlg&, int type) { opened.push_back(type); };
    CScrutinyDlg dlg;
    dlg.SetUnitProj(1);
    dlg.CreateModeless(nullptr);
    uikit::TreeCtrl& rebar = dlg.GetTree(2).GetTree();
    // The rebar tree has two groups at the top level, 造价 and its sibling 工程量, with the reports as
    // their children.
    uikit::HTREEITEM cost = rebar.GetRootItem();
    EXPECT_EQ(rebar.GetItemText(cost), L"造价");
    uikit::HTREEITEM unit = rebar.GetChildItem(cost);
    EXPECT_EQ(rebar.GetItemText(unit), L"单位工程造价指标表");
    uikit::HTREEITEM quantity = rebar.GetNextSiblingItem(cost);
    std::vector<CString> names;
    // The sibling walk ends at the null item returned after the last child.
    for (uikit::HTREEITEM i = rebar.GetChildItem(quantity); i; i = rebar.GetNextSiblingItem(i))
        names.push_back(rebar.GetItemText(i));
    EXPECT_EQ(names, (std::vector<CString>{L"构件大小类指标表", L"级别直径指标表", L"钢筋接头指标表"}));
    rebar.ClickLabel(unit);
    rebar.ClickLabel(quantity);  // a group opens nothing
    // Its expand button folds it and opens nothing either.
    uikit::Rect label;
    // The rectangle covers the label's text only, so the expand button lies somewhere to the left
    // of it.
    ASSERT_TRUE(rebar.GetItemRect(quantity, label, true));
    const int middle = (label.top + label.bottom) / 2;
    uikit::Point button{-1, middle};
    // Searches along the middle of the row for the first pixel that hits this item's button. Using
    // the hit test avoids relying on a fixed indent; -1 stands for not found and is refused below.
    for (int x = 0; x < label.left && button.x < 0; ++x) {
        unsigned hit = 0;
        if (rebar.HitTest(uikit::Point{x, middle}, &hit) == quantity && (hit & uikit::TVHT_ONITEMBUTTON)) button.x = x;
    }
    ASSERT_GE(button.x, 0);
    rebar.LButtonDown(button);
    EXPECT_FALSE(rebar.GetItemState(quantity, uikit::TVIS_EXPANDED) & uikit::TVIS_EXPANDED);
    // Unfolded again so that the children are visible when they are selected next.
    rebar.Expand(quantity, uikit::TVE_EXPAND);
    rebar.SelectItem(rebar.GetChildItem(quantity));
    // Enter in the window with the tree under the keyboard opens the selected report, not 上一个.
    dlg.GetTabs().SetActiveTab(2);
    // Focus decides who gets Enter. In the tree it opens the selected item; elsewhere it would
    // press the default button.
    rebar.SetFocus();
    EXPECT_TRUE(dlg.PressKey(uikit::VK_RETURN));
    // 6 comes from the click on the cost report and 7 from Enter on the first quantity report. The
    // group and its button added nothing in between.
    EXPECT_EQ(opened, (std::vector<int>{6, 7}));
    EXPECT_FALSE(dlg.IsEnded());
    // Two siblings past the first child is the third quantity report, whose type is 9.
    rebar.SelectItem(rebar.GetNextSiblingItem(rebar.GetNextSiblingItem(rebar.GetChildItem(quantity))));
    EXPECT_TRUE(dlg.PressKey(uikit::VK_RETURN));
    EXPECT_EQ(opened, (std::vector<int>{6, 7, 9}));
    // Three reports opened, three uses recorded, so folding a group or clicking its label is not
    // counted as a use.
    ASSERT_EQ(world.functions.size(), 3u);
    EXPECT_EQ(world.functions[1].function, L"明细报表");
    CScrutinyDlg::ReportOpener() = nullptr;
    // A report's type is looked up by its caption, and a caption that is only a group gives -1.
    EXPECT_EQ(ReportTypeOf(L"超高材料指标表"), 12);
    EXPECT_EQ(ReportTypeOf(L"工程量"), -1);
}

// Takes the settings dialog from an empty choice, which is refused, to a valid one, which is
// stored and refetches the active tab.
TEST_F(AuditWindow, DisplaySettingsListConfiguredKeysAndRefuseAnEmptyTick)
{
    world.attrs.clear();
    world.AddAttr(L"SLMD", L"模型", 0);
    world.AddAttr(L"ZB", L"中标");
    world.AddAttr(L"CB", L"成本", 0);
    world.AddAttr(L"JS", L"结算");
    // Both singletons outlive a test and are rebuilt after the attributes change, so the dialog
    // offers these attributes and not the fixture's single ZB.
    AnalysisKeyCache::Instance().Rebuild(1);
    AttrKeyStore::Instance().Rebuild();
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(L"SLSG-JS");

    uikit::ScriptedPrompter script;
    // This runs later, inside the click on the settings button, when the modal dialog opens.
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CProjAttrVisibelSettingDlg&>(d);
        uikit::HeaderSelGridCtrl& grid = dlg.GetGrid();
        // Each row is read as its caption and its tick. Three listed attributes on two sides make
        // six rows, all of the 预算 side first.
        std::vector<std::pair<CString, bool>> rows;
        for (int r = 0; r < grid.GetRowCount(); ++r)
            rows.push_back(
                {grid.GetRow(r)->GetItem(1)->GetValue().GetText(), grid.GetRow(r)->GetItem(0)->GetValue().GetBool()});
        // The model is listed though unconfigured, never ticked; CB (flag 0) is not listed.
        EXPECT_EQ(rows, (std::vector<std::pair<CString, bool>>{{L"预算-模型", false},
                                                               {L"预算-中标", false},
                                                               {L"预算-结算", false},
                                                               {L"施工-模型", false},
                                                               {L"施工-中标", false},
                                                               {L"施工-结算", true}}));
        dlg.UnSelectAll();
        // OK with nothing ticked brings up the message box expected below and leaves the dialog
        // open.
        d.OnCommand(uikit::IDOK);
        EXPECT_FALSE(d.IsEnded());
        // Rows 1 and 5 are 预算-中标 and 施工-结算, which become SLYS-ZB and SLSG-JS in the stored
        // selection.
        grid.GetRow(1)->GetItem(0)->SetValue(uikit::GridValue(true));
        grid.GetRow(5)->GetItem(0)->SetValue(uikit::GridValue(true));
        d.OnCommand(uikit::IDOK);
        return d.GetEndCode();
    });
    // Expectations are queued in the order they are met: the dialog first, then the box that its
    // first OK raises.
    script.ExpectBox(L"请至少选择一项工程属性!", uikit::IDOK);

    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scrutiny-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    world.userData = CString(os::text::FromUtf8(folder.string()));
    CScrutinyDlg dlg;
    dlg.SetUnitProj(1);
    dlg.CreateModeless(nullptr);
    // Set again once the window exists, so the dialog opens with 施工-结算 alone ticked, whatever
    // creating the window did to the selection.
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(L"SLSG-JS");
    world.data.calls.clear();
    dlg.GetButton(CScrutinyDlg::IDC_SETTINGS).Click();
    EXPECT_EQ(AttrKeyStore::Instance().GetSelection(), (std::vector<CString>{L"SLYS-ZB", L"SLSG-JS"}));
    // The choice is also written to the user's settings file, as one value with the keys separated
    // by semicolons.
    EXPECT_EQ(os::GetPrivateProfileString(L"selectprojattr", L"projattr", L"",
                                          CString(os::text::FromUtf8((folder / "ScrutinyStatus.ini").string()))),
              L"SLYS-ZB;SLSG-JS");
    // Accepting a new selection refetches only the active tab; the area does not depend on the
    // keys.
    EXPECT_EQ(world.data.calls, (std::vector<std::string>{"targets total", "ev total"}));
    EXPECT_TRUE(script.Failures().empty());
    std::filesystem::remove_all(folder);
}

// Each double-click is turned into a request whose type, title, filters and area depend on the
// column and the row.
TEST_F(AuditWindow, DoubleClicksAskForTheirColumnsKeysAndRowsSourcesOnAWorker)
{
    world.AddSource(1, 11, L"SLYS", L"土建预算");
    world.records[11].unitProjId = 11;
    world.sources[1] = {11};
    // Both keys have amounts, but the only source is on the SLYS side. A click on an SLSG column
    // thus meets a key with figures and no source.
    world.data.targets = {Target(11, L"A楼", L"土建预算", {{L"SLYS-ZB", L"50000"}, {L"SLSG-ZB", L"10000"}})};
    world.data.items = {ScrutinyTest::ItemRecord(1, L"01", L"土方", L"土建预算", L"", L"01", L"SLYS-ZB", 5)};
    world.data.area = {L"1000.00", L"", L"", L""};
    // The area is made from the source id, so 11 gives 110.00 and the text in the report shows
    // which source was asked for.
    GetScrutinyEnv().sourceArea = [](int source, double& area) {
        area = source * 10.0;
        return true;
    };
    std::vector<DetailRequest> opened;
    std::vector<size_t> rows;
    CMultiLineHeaderGridCtrl::Opener() = [&](CMultiLineHeaderGridCtrl&, const DetailRequest& r, DetailRows& d) {
        opened.push_back(r);
        // An amount report fills one list and a share report the other, so the mode decides which
        // one is counted.
        rows.push_back(r.amountMode ? d.amounts.size() : d.shares.size());
    };
    CScrutinyDlg dlg;
    dlg.SetUnitProj(1);
    dlg.CreateModeless(nullptr);
    CMultiLineHeaderGridCtrl& grid = dlg.GetGrid(0);
    ASSERT_EQ(grid.GetRowCount(), 2);
    // Waits at most 200 rounds of 5 ms, about a second. The UI tasks have to be run here because
    // this thread is the window's own and no message loop is running; sleeping alone would not
    // deliver the result.
    auto settle = [&] {
        for (int i = 0; i < 200 && grid.IsFetching(); ++i) {
            uikit::RunPendingUiTasks();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    grid.DoubleClickCell(1, 1);  // 专业: nothing
    EXPECT_FALSE(grid.IsFetching());
    grid.DoubleClickCell(1, 2);
    // Checked before settle, which runs the tasks that finish the fetch. Meanwhile the window is
    // disabled, so no second request can be started from it.
    EXPECT_TRUE(uikit::IsProgressBarShown());
    EXPECT_FALSE(dlg.IsWindowEnabled());
    settle();
    // Column 5 is the share column of the second key, SLSG-ZB, since its pair starts at 2 + 2 = 4.
    grid.DoubleClickCell(1, 5);
    settle();
    grid.DoubleClickCell(1, 0);
    settle();
    grid.DoubleClickCell(0, 3);
    settle();
    EXPECT_FALSE(uikit::IsProgressBarShown());
    EXPECT_TRUE(dlg.IsWindowEnabled());
    // Four of the five double-clicks open a report; the one on 专业 adds none. The indexes below
    // follow the order of the clicks.
    ASSERT_EQ(opened.size(), 4u);
    // An amount: its key, the row's source, the source's area.
    EXPECT_EQ(opened[0].reportType, 13);
    EXPECT_EQ(opened[0].title, L"单工程性质汇总表");
    EXPECT_EQ(opened[0].projectName, L"A楼");
    ASSERT_EQ(opened[0].filters.size(), 3u);
    // The filter names only the clicked column's key, although both keys are selected.
    EXPECT_EQ(opened[0].filters[1].vctFact, std::vector<std::wstring>{L"SLYS-ZB"});
    EXPECT_EQ(opened[0].filters[2].filterName, L"proxyid");
    EXPECT_EQ(opened[0].filters[2].vctFact, std::vector<std::wstring>{L"11"});
    EXPECT_EQ(opened[0].areaText, L"110.00");
    EXPECT_EQ(rows[0], 1u);
    // A share of a key without a source of its side: no fetch, an empty report.
    EXPECT_EQ(opened[1].reportType, 14);
    EXPECT_EQ(opened[1].title, L"单工程性质造价指标表");
    EXPECT_FALSE(opened[1].fetch);
    EXPECT_EQ(rows[1], 0u);
    // The name column: every key, no area line.
    EXPECT_EQ(opened[2].title, L"多工程性质对比表");
    EXPECT_EQ(opened[2].keys, (std::vector<CString>{L"SLYS-ZB", L"SLSG-ZB"}));
    EXPECT_FALSE(opened[2].showArea);
    // The totals row: the total area, no source filter.
    EXPECT_EQ(opened[3].reportType, 14);
    EXPECT_EQ(opened[3].areaText, L"1000.00");
    // The missing third filter is the proxyid one, as the totals row stands for all sources
    // together.
    EXPECT_EQ(opened[3].filters.size(), 2u);
    EXPECT_EQ(world.functions.back().function, L"表格数据");
    CMultiLineHeaderGridCtrl::Opener() = nullptr;
}

// Covers the mouse over the curves, the report opened by a click, the message on failure and the
// panel's layout.
TEST_F(AuditWindow, HoverSnapsToAPeriodAndAPickOpensTheTimeReportOrSaysTheFetchFailed)
{
    world.data.points = {
        {L"ZB", L"", L"SLYS-ZB", COleDateTime(2024, 3, 1, 0, 0, 0), COleDateTime(2024, 5, 31, 0, 0, 0), 92000, 2}};
    std::vector<CString> captions;
    std::vector<std::vector<DimFilter>> filters;
    CEVChartPanel::Opener() = [&](CEVChartPanel&, EVDetail& d) {
        captions.push_back(d.range.caption);
        filters.push_back(d.filters);
    };
    CScrutinyDlg dlg;
    dlg.SetUnitProj(1);
    dlg.CreateModeless(nullptr);
    CEVChartPanel& panel = dlg.GetChart(0);
    ASSERT_EQ(panel.GetPeriodNames(), (std::vector<CString>{L"2024-3", L"2024-4", L"2024-5"}));
    uikit::ChartCtrl& ctrl = panel.GetChartCtrl();
    ctrl.Redraw();
    // Series 0, point 1 is the value of the second period, 2024-4.
    const chart::PointF p = ctrl.GetChart().PointToScreen(0, 1);
    // Three pixels beside the point and fifteen above it: close enough to snap to its period, yet
    // not on the point or on the line.
    const uikit::Point off{static_cast<int>(p.x) + 3, static_cast<int>(p.y) - 15};
    ctrl.MouseMove(off);
    ASSERT_EQ(panel.GetHoverPoints().size(), 1u);
    EXPECT_NEAR(panel.GetHoverX(), p.x, 0.5);
    // The hand over the hover line, the arrow beside it.
    EXPECT_EQ(uikit::GetWindowCursor(ctrl), uikit::Cursor::Arrow);
    // The hover position is fractional, so it is rounded to the pixel column where the line is
    // drawn.
    ctrl.MouseMove(uikit::Point{static_cast<int>(std::lround(panel.GetHoverX())), off.y});
    EXPECT_EQ(uikit::GetWindowCursor(ctrl), uikit::Cursor::Hand);
    ctrl.MouseMove(off);
    EXPECT_EQ(uikit::GetWindowCursor(ctrl), uikit::Cursor::Arrow);
    // Over the axis labels the hand too.
    const chart::RectF band = ctrl.GetChart().GetLayout().xBand;
    // A third of the way along the label band, at half its height, is well inside the band but not
    // tied to a label.
    ctrl.MouseMove(uikit::Point{static_cast<int>(band.x + band.w / 3), static_cast<int>(band.y + band.h / 2)});
    EXPECT_EQ(uikit::GetWindowCursor(ctrl), uikit::Cursor::Hand);
    ctrl.MouseMove(off);
    // Opening the period list is a use of the curves.
    const size_t uses = world.functions.size();
    panel.GetPeriodCombo().DropDown();
    ASSERT_EQ(world.functions.size(), uses + 1);
    EXPECT_EQ(world.functions.back().function, L"时间/造价曲线");
    // Runs the tasks at least four times, breaking off at i = 3 at the earliest, even when no
    // fetch is seen. A task posted as the fetch ends is thus still run, and a click that starts
    // nothing returns quickly.
    auto settle = [&] {
        for (int i = 0; i < 200; ++i) {
            uikit::RunPendingUiTasks();
            if (!panel.IsFetching() && i > 2) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    ctrl.MouseUp(uikit::Point{static_cast<int>(p.x), off.y});
    settle();
    ASSERT_EQ(captions.size(), 1u);
    // The caption's range runs from the start of the data to the end of the picked month, 1 March
    // to 30 April, while the month filter below names only 2024-4.
    EXPECT_EQ(captions[0], L"按月:2024-3-1～2024-4-30");
    ASSERT_EQ(filters[0].size(), 3u);
    EXPECT_EQ(filters[0][2].filterName, L"month");
    EXPECT_EQ(filters[0][2].vctFact, std::vector<std::wstring>{L"2024-4"});
    EXPECT_EQ(world.functions.back().function, L"时间/造价曲线");
    EXPECT_TRUE(dlg.IsWindowEnabled());

    // A failed fetch: the box from the window's thread, no report; the window enabled again.
    world.data.ok = false;
    // The script must be in place before the click, because the box appears while settle runs the
    // UI tasks.
    uikit::ScriptedPrompter script;
    script.ExpectBox(L"获取报表数据失败！", uikit::IDOK);
    ctrl.MouseUp(uikit::Point{static_cast<int>(p.x), off.y});
    settle();
    EXPECT_TRUE(script.Failures().empty());
    // Still the one report from the first click, so the failure opened none.
    EXPECT_EQ(captions.size(), 1u);
    EXPECT_FALSE(uikit::IsProgressBarShown());
    EXPECT_TRUE(dlg.IsWindowEnabled());
    // Far from the hover line and off the points: nothing.
    ctrl.MouseUp(uikit::Point{static_cast<int>(p.x) + 40, off.y});
    settle();
    EXPECT_EQ(captions.size(), 1u);
    CEVChartPanel::Opener() = nullptr;
    // A resized panel: the chart from y = 25 to 2 pixels above the bottom, the period list at the right.
    panel.SendMessage(uikit::WM_SIZE, 0, (300 << 16) | 500);
    const auto edges = [](const uikit::Rect& r) { return std::vector<int>{r.left, r.top, r.right, r.bottom}; };
    // The size message packs the height into the upper 16 bits and the width into the lower, here
    // 500 by 300. The chart therefore ends at 300 - 2 = 298, and the list takes the last 90
    // pixels, from 410 to 500.
    EXPECT_EQ(edges(ctrl.GetWindowRect()), (std::vector<int>{0, 25, 500, 298}));
    EXPECT_EQ(edges(panel.GetPeriodCombo().GetWindowRect()), (std::vector<int>{410, 2, 500, 25}));
}

// A total below 0 lies under the plot, where its line is cut off: hovering its period marks no dot there,
// over the axis labels. The chart is painted as on screen, on an image of the control's size.
TEST_F(AuditWindow, AHoveredPointBelowThePlotGetsNoDot)
{
    CScrutinyDlg dlg;
    dlg.SetUnitProj(1);
    dlg.CreateModeless(nullptr);
    CEVChartPanel& panel = dlg.GetChart(0);
    // The curve adds the amounts up: 31000, then 31000 - 34000 = -3000, so the second point is
    // below zero.
    panel.ShowPeriods({{L"SLYS-ZB", L"2024-3", 31000}, {L"SLYS-ZB", L"2024-4", -34000}});
    uikit::ChartCtrl& ctrl = panel.GetChartCtrl();
    ctrl.Redraw();
    chart::Chart& c = ctrl.GetChart();
    const chart::RectF diagram = c.GetDiagramArea();
    const chart::PointF below = c.PointToScreen(0, 1);
    // The point must lie clearly under the plot, more than three pixels, or the pixel read later
    // could belong to something drawn inside it.
    ASSERT_GT(below.y, diagram.y + diagram.h + 3);
    ctrl.MouseMove(uikit::Point{static_cast<int>(below.x) - 3, static_cast<int>(diagram.y) + 5});
    ASSERT_EQ(panel.GetHoverPoints().size(), 1u);
    // The hover still records the point at its true place below the plot; only its drawing is left
    // out.
    EXPECT_DOUBLE_EQ(panel.GetHoverPoints().at(0).y, below.y);

    const uikit::Size size = ctrl.GetClientSize();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
    cairo_t* cr = cairo_create(image);
    c.Paint(cr, size.cx, size.cy);
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(image);
    const int x = static_cast<int>(std::lround(below.x)), y = static_cast<int>(std::lround(below.y));
    ASSERT_LT(y, size.cy);
    // The stride is counted in bytes and may be larger than the width times four, so the row is
    // found on the byte pointer and only then read as 32-bit pixels.
    const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    // RGB24 stores a pixel in 32 bits with the top byte unused, hence the mask. The value is
    // copied out before the surface, which owns the memory, is destroyed.
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    cairo_surface_destroy(image);
    const chart::Color fill = c.PointFill(0, 0).color;
    // Chart colours run from 0 to 1 and are scaled to 0 to 255 to be packed in the same order as
    // the pixel.
    const auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
    EXPECT_NE(pixel, (byte(fill.r) << 16) | (byte(fill.g) << 8) | byte(fill.b));
}

// A chart of one period marks it where its hover line runs: over the mark the line still shows the hand,
// as a click there opens the period's report.
TEST_F(AuditWindow, TheHandShowsOverTheHoverLineWhereTheSinglePeriodIsMarked)
{
    CScrutinyDlg dlg;
    dlg.SetUnitProj(1);
    dlg.CreateModeless(nullptr);
    CEVChartPanel& panel = dlg.GetChart(0);
    panel.ShowPeriods({{L"SLYS-ZB", L"2024-5", 10000}});
    uikit::ChartCtrl& ctrl = panel.GetChartCtrl();
    ctrl.Redraw();
    chart::Chart& c = ctrl.GetChart();
    const chart::PointF p = c.PointToScreen(0, 0);
    const int y = static_cast<int>(c.GetDiagramArea().y) + 5;
    // The first move only establishes the hover line; its position is read from the panel
    // afterwards.
    ctrl.MouseMove(uikit::Point{static_cast<int>(p.x) + 3, y});
    ASSERT_EQ(panel.GetHoverPoints().size(), 1u);
    const uikit::Point onLine{static_cast<int>(std::lround(panel.GetHoverX())), y};
    // Makes sure the pointer really is over the period's mark. Otherwise the hand below could come
    // from the bare line and the test would miss the case it is for.
    ASSERT_EQ(c.HitTest(onLine.x, onLine.y).kind, chart::kHitAxisMark);
    ctrl.MouseMove(onLine);
    EXPECT_EQ(uikit::GetWindowCursor(ctrl), uikit::Cursor::Hand);
    // Three pixels aside the line is left and the arrow returns, so the hand is not stuck from the
    // move before.
    ctrl.MouseMove(uikit::Point{static_cast<int>(p.x) + 3, y});
    EXPECT_EQ(uikit::GetWindowCursor(ctrl), uikit::Cursor::Arrow);
}

// The curves add up per key, in tonnes on the rebar tab and ten thousands elsewhere; a period without a
// value of the key makes no point. A model key gives its two curves, the planned one dash-dot; a chart
// of one period marks it at its place. A double-click on a share column of the rebar tab asks for the
// quantities per area, on the name column for every key side by side.
TEST_F(AuditWindow, CurvesAddUpInTheirTabsUnitsAndAModelKeyDrawsTwo)
{
    world.AddAttr(L"SLMD", L"模型");
    CScrutinyDlg dlg;
    dlg.SetUnitProj(1);
    dlg.CreateModeless(nullptr);
    AttrKeyStore::Instance().ClearSelection();
    AttrKeyStore::Instance().AddToSelection(L"SLYS-ZB");
    AttrKeyStore::Instance().AddToSelection(L"SLYS-SLMD");
    // Finds a curve by its caption, null if there is none. The return type is spelled out because
    // a pointer and nullptr would not deduce to one type.
    const auto series = [](CEVChartPanel& panel, const char* name) -> const chart::Series* {
        chart::Chart& c = panel.GetChartCtrl().GetChart();
        for (int i = 0; i < c.GetSeriesCount(); ++i)
            if (c.GetSeries(i).name == name) return &c.GetSeries(i);
        return nullptr;
    };
    // The same amounts are shown on both tabs. The running total 30000 reads 3 in ten thousands on
    // tab 0 and 30 in tonnes on tab 2.
    for (const auto& [tab, divisor] : {std::pair{0, 10000.0}, std::pair{2, 1000.0}}) {
        SCOPED_TRACE(tab);
        dlg.GetTabs().SetActiveTab(tab);
        CEVChartPanel& panel = dlg.GetChart(tab);
        // The three periods take places 0, 1 and 2 on the axis. SLYS-ZB has nothing in 2024-2, so
        // its two points sit at 0 and 2, and the second is 10000 + 20000.
        panel.ShowPeriods({{L"SLYS-ZB", L"2024-1", 10000},
                           {L"SLYS-SLMD_Fact", L"2024-2", 500},
                           {L"SLYS-SLMD_Plan", L"2024-2", 700},
                           {L"SLYS-ZB", L"2024-3", 20000}});
        const chart::Series* bid = series(panel, "预算-中标");
        ASSERT_NE(bid, nullptr);
        ASSERT_EQ(bid->points.size(), 2u);
        EXPECT_EQ(bid->points[0].x, 0);
        EXPECT_DOUBLE_EQ(bid->points[0].value, 10000 / divisor);
        EXPECT_EQ(bid->points[1].x, 2);
        EXPECT_DOUBLE_EQ(bid->points[1].value, 30000 / divisor);
        const chart::Series* fact = series(panel, "预算-模型-实际时间");
        const chart::Series* plan = series(panel, "预算-模型-计划时间");
        ASSERT_NE(fact, nullptr);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(fact->dash, chart::kDashSolid);
        EXPECT_EQ(plan->dash, chart::kDashDashDot);
        // Several periods need no mark; only the chart of a single period below gets one.
        EXPECT_TRUE(panel.GetChartCtrl().GetChart().GetAxis(chart::kAxisX).marks.empty());
    }
    dlg.GetTabs().SetActiveTab(0);
    CEVChartPanel& one = dlg.GetChart(0);
    one.ShowPeriods({{L"SLYS-ZB", L"2024-5", 10000}});
    const auto& marks = one.GetChartCtrl().GetChart().GetAxis(chart::kAxisX).marks;
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].value, 0);
    EXPECT_EQ(marks[0].label, "2024-5");

    dlg.GetTabs().SetActiveTab(2);
    CMultiLineHeaderGridCtrl& rebar = dlg.GetGrid(2);
    ASSERT_GE(rebar.GetRowCount(), 2);
    // Builds the request for a cell without opening anything. It is empty for a cell that has no
    // report, so it is checked before use.
    const std::optional<DetailRequest> share = rebar.MakeDetailRequest(1, 3);
    ASSERT_TRUE(share.has_value());
    EXPECT_EQ(share->reportType, 14);
    EXPECT_EQ(share->title, L"单工程性质工程量指标表");
    // Asked of the summary grid while the rebar tab is active: the request depends on the grid it
    // is made from, not on the tab shown.
    const std::optional<DetailRequest> name = dlg.GetGrid(0).MakeDetailRequest(1, 0);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->reportType, 13);
    EXPECT_EQ(name->title, L"多工程性质对比表");
}

// The name-and-code grid: its caption over both columns, "名称-" in the header's colour and a red
// "编码" centred together; the columns' own cells below as the kit draws them.
TEST(NameCodeGrid, ItsCaptionSpansBothColumnsAndEndsInRed)
{
    // The grid is complete once constructed, with its columns and caption in place, so no window
    // or audit world is needed.
    CQVMutiLineHeaderBCGPGridCtrl grid;
    EXPECT_EQ(grid.GetHeader().GetHeaderLineCount(), 2);
    const auto& items = grid.GetHeader().HeaderItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, L"名称-编码");
    // The caption covers columns 0 and 1, which are all the columns there are.
    EXPECT_EQ(std::make_pair(items[0].firstColumn, items[0].lastColumn), std::make_pair(0, 1));
    ASSERT_EQ(grid.GetColumnCount(), 2);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(grid.GetColumnName(c), c == 0 ? L"名称" : L"编码");
        EXPECT_EQ(grid.GetColumnWidth(c), CQVMutiLineHeaderBCGPGridCtrl::kColumnWidth);
    }
    std::vector<std::pair<CString, uikit::Colour>> runs;
    int firstLeft = 0, secondLeft = 0;
    for (const uikit::PaintOp& op : grid.PaintSpanningItem(0)) {
        if (op.kind != uikit::PaintOp::Text) continue;
        (runs.empty() ? firstLeft : secondLeft) = op.rect.left;
        // Added after its left edge is stored, because the empty list is what tells the first text
        // from the second above.
        runs.emplace_back(op.text, op.colour);
    }
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, L"名称-");
    EXPECT_NE(runs[0].second, uikit::Rgb(255, 0, 0));
    EXPECT_EQ(runs[1], std::make_pair(CString(L"编码"), uikit::Rgb(255, 0, 0)));
    // The two texts are drawn separately, so their order on screen is checked by their left edges.
    EXPECT_GT(secondLeft, firstLeft);
    std::vector<CString> cells;
    for (const uikit::PaintOp& op : grid.PaintHeaderItem(1))
        if (op.kind == uikit::PaintOp::Text) cells.push_back(op.text);
    // A column's own cell paints only its own name; the caption spanning both columns is not drawn
    // a second time with it.
    EXPECT_EQ(cells, std::vector<CString>{L"编码"});
}
