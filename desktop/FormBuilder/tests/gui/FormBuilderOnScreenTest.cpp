// The sample layout built on screen and driven as a user drives it: clicks, typing, a splitter
// drag, a tab change and a resize that relays the pages out.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "../LayoutFixture.h"
#include "../ListenerFactory.h"
#include "FormBuilder/DatePicker.h"
#include "FormBuilder/Frames.h"
#include "FormBuilder/GraphDialogMgr.h"
#include "FormBuilder/NotifyGrid.h"
#include "FormBuilder/NotifyPicture.h"
#include "FormBuilder/NotifyTab.h"
#include "FormBuilder/SplitterBar.h"
#include "FormBuilder/ThreeStateTree.h"
#include "ScreenRect.h"
#include "TestKit/ScreenTestEnv.h"
#include "uikit/BitmapButton.h"
#include "uikit/GridDateItem.h"
#include "uikit/TipWindow.h"

using namespace AutoUI;

namespace {

// Initialising this variable registers the environment before main runs, as gtest needs it before
// RUN_ALL_TESTS. Gtest takes ownership of the object, so it must not be deleted here.
const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("FormBuilderGuiTests"));

CString SamplePath() { return os::text::FromUtf8(std::string(KVX_TEST_DATA_DIR) + "/sample.xml"); }

// Records events as short names. Tests mostly ask whether a name is present, so an event from an
// earlier step would satisfy a later wait; clear the list before repeating an action. Both tab
// change hooks record "tab", so either one satisfies a wait for it.
struct Heard : GUI::INotifyWidgetEvent {
    std::vector<std::string> events;
    void OnButtonClick(IControlBase*) override { events.push_back("click"); }
    void OnEditChange(IControlBase*) override { events.push_back("edit"); }
    void OnSplitterMoved(IControlBase*) override { events.push_back("splitter"); }
    void OnTabCtrlSelChange(IControlBase*) override { events.push_back("tab"); }
    bool OnTabCtrlSelChangeUserDeal(IControlBase*) override
    {
        events.push_back("tab");
        // False leaves the switching of the pages to the tab control, which the tab change test
        // relies on.
        return false;
    }
    void OnTreeSelCheckChange(IControlBase*) override { events.push_back("check"); }
    void OnGridBtnClick(IControlBase*) override { events.push_back("gridbutton"); }
    void OnGridComboboxClick(IControlBase*) override { events.push_back("griddrop"); }
    // The answer given to the grid on a right button release: true means the listener has taken it
    // and the grid must not act on it.
    bool takeRightUp = false;
    bool OnRButtonUp(IControlBase*) override
    {
        events.push_back("rightup");
        return takeRightUp;
    }
    bool Has(const char* e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

// The dialog windows' own mouse and keys.
struct HeardInput : IControlMsgNotity {
    std::vector<unsigned> messages;
    // Starts outside the coordinates of a window, so a press that was not heard cannot pass for
    // one at 0, 0.
    uikit::Point lastDown{-1, -1};
    void OnLButtonDown(unsigned, int x, int y) override
    {
        messages.push_back(uikit::WM_LBUTTONDOWN);
        lastDown = {x, y};
    }
    void OnLButtonUp(unsigned, int, int) override { messages.push_back(uikit::WM_LBUTTONUP); }
    void OnMouseMove(unsigned, int, int) override { messages.push_back(uikit::WM_MOUSEMOVE); }
    void OnMouseHover(unsigned, int, int) override { messages.push_back(uikit::WM_MOUSEHOVER); }
    bool Has(unsigned m) const { return std::find(messages.begin(), messages.end(), m) != messages.end(); }
};

template <typename T>
T* Control(CGraphDialogMgr& mgr, const wchar_t* identity)
{
    // The cast gives null for a control of another kind as well as for a null from the manager, so
    // a wrong identity and a wrong type look the same to the caller.
    return dynamic_cast<T*>(mgr.GetControl(identity));
}

// Shows the manager's modeless dialog and waits until it stands on the screen as the active window.
::testing::AssertionResult ShownActive(CGraphDialogMgr& mgr, CDialogFrame& frame)
{
    // For a modeless dialog ShowWindow returns at once with 1; for a modal one it would return the
    // end code after the dialog has closed.
    if (mgr.ShowWindow(true) != 1) return ::testing::AssertionFailure() << "ShowWindow did not answer 1";
    if (!TestKit::PumpWhile([&] { return frame.GetPeer() && frame.GetPeer()->IsShownOnScreen(); }))
        return ::testing::AssertionFailure() << "the dialog never showed";
    // Being visible is not enough for typed keys, which go to the active window. The peer is known
    // to exist here because the wait above has succeeded.
    if (!TestKit::PumpWhile([&] { return static_cast<wxTopLevelWindow*>(frame.GetPeer())->IsActive(); }))
        return ::testing::AssertionFailure() << "the dialog never became active";
    return ::testing::AssertionSuccess();
}

// Every cell kind in a row of its own.
void FillGrid(GUI::CNotifyGrid& grid)
{
    const wchar_t* heads[] = {L"类型", L"单元格", L"说明", L"数量"};
    for (int c = 0; c < 4; ++c) grid.InsertColumn(c, heads[c], c == 1 ? 160 : 110);
    // The order of this table fixes the row numbers that the tests use for the cells in column 1:
    // 0 text, 1 check box, 2 list, 3 combo button, 4 combo tree, 5 edit button, 6 button, 7 date,
    // 8 colour. Add new kinds at the end, or the numbers in the tests must change too.
    struct Row {
        int type;
        const wchar_t* name;
        const wchar_t* text;
    } rows[] = {{GUI::CELL_TEXT, L"文本", L"混凝土"},      {GUI::CELL_CHECK, L"勾选", L"1"},
                {GUI::CELL_LISTCOMBO, L"列表", L"C30"},    {GUI::CELL_COMBOBUTTON, L"组合按钮", L"钢筋"},
                {GUI::CELL_COMBOTREE, L"组合树", L"一层"}, {GUI::CELL_EDITBUTTON, L"编辑按钮", L"路径"},
                {GUI::CELL_BUTTON, L"按钮", L"计算"},      {GUI::CELL_DATETIME, L"日期", L"2024-05-06"},
                {GUI::CELL_COLOR, L"颜色", L"255,128,0"}};
    for (const Row& r : rows) {
        // -1 appends, and the index that comes back is the row's place in the table. It also gives
        // the number in the last column: row 3 shows 30.
        int row = grid.InsertRow(-1);
        grid.SetItemText(row, 0, r.name);
        grid.SetItemText(row, 1, r.text);
        grid.SetCellType(row, 1, r.type);
        grid.SetItemText(row, 2, CString::Formatted(L"类型 %d", r.type));
        grid.SetItemText(row, 3, CString::Formatted(L"%d", row * 10));
    }
    // The list cell in row 2 already holds C30, which is one of these options.
    grid.SetCellOptions(2, 1, std::vector<CString>{L"C25", L"C30", L"C35"});
    grid.AdjustLayout();
}

void FillTree(CThreeStateTree& tree)
{
    // One project with two branches: the first has three floors and is opened, the second has a
    // single entry.
    auto root = tree.InsertItem(L"工程");
    auto civil = tree.InsertItem(L"土建", root);
    for (const wchar_t* f : {L"一层", L"二层", L"三层"}) tree.SetStateImageIndex(tree.InsertItem(f, civil), 1);
    auto install = tree.InsertItem(L"安装", root);
    tree.SetStateImageIndex(tree.InsertItem(L"给水", install), 1);
    for (auto i : {root, civil, install}) tree.SetStateImageIndex(i, 1);
    tree.Expand(root, uikit::TVE_EXPAND);
    tree.Expand(civil, uikit::TVE_EXPAND);
    // The check comes last, when the items already have their state image. One of the three floors
    // is checked, and its two neighbours are not.
    tree.SetCheckStatue(tree.FindItem(L"二层", nullptr), 1);
}

// Gives each test a freshly built sample dialog, already filled and standing on the screen. The
// manager is declared after the listeners and the factory, so it is destroyed before them.
struct SampleOnScreen : ::testing::Test {
    Heard heard;
    HeardInput input;
    ListenerFactory events{&heard};
    CGraphDialogMgr mgr;
    CDialogFrame* frame = nullptr;

    void SetUp() override
    {
        // Control events go to heard through the factory, while the mouse of the dialog windows
        // goes to input, a separate argument.
        ASSERT_EQ(mgr.BuildDialog(SamplePath(), &events, nullptr, nullptr, &input, nullptr), 1);
        frame = dynamic_cast<CDialogFrame*>(mgr.GetDialog());
        ASSERT_NE(frame, nullptr);
        FillGrid(*Control<GUI::CNotifyGrid>(mgr, L"grid"));
        FillTree(*Control<CThreeStateTree>(mgr, L"tree"));
        EXPECT_EQ(mgr.ShowWindow(true), 1);
        ASSERT_TRUE(TestKit::PumpWhile([&] { return frame->GetPeer() && frame->GetPeer()->IsShownOnScreen(); }));
        // The tests turn window positions into screen positions for the real mouse, so the dialog
        // has to have reached its final place first.
        uikit::WaitUntilPlaced(*frame);
    }
};

}  // namespace

TEST_F(SampleOnScreen, ClicksTypingADragATabChangeAndAResize)
{
    auto* ok = Control<GUI::CNotifyButton>(mgr, L"ok");
    ASSERT_NE(ok, nullptr);
    // GetWindowRect gives the place in the parent, but the click takes a point inside the button,
    // so the rectangle is moved to 0, 0 before its centre is taken. A button of 80 by 28 is
    // clicked at 40, 14 wherever it stands.
    uikit::Rect r = ok->GetButton()->GetWindowRect();
    ASSERT_TRUE(uikit::SimulateClick(*ok->GetButton(), TestKit::Centre(uikit::Rect{0, 0, r.Width(), r.Height()})));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return heard.Has("click"); }));

    // A button with an imageres picture shows it; its click is the button's.
    auto* go = Control<GUI::CNotifyButton>(mgr, L"go");
    ASSERT_NE(go, nullptr);
    auto* picture = dynamic_cast<uikit::BitmapButton*>(go->GetButton());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetPicture().width, 24);
    // Without this the first button's click, still in the list, would end the next wait at once.
    heard.events.clear();
    ASSERT_TRUE(uikit::SimulateClick(*picture, uikit::Point{12, 12}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return heard.Has("click"); }));

    auto* name = Control<GUI::CNotifyEdit>(mgr, L"name");
    uikit::Rect nr = name->GetWindowRect();
    ASSERT_TRUE(uikit::SimulateClick(*name, TestKit::Centre(uikit::Rect{0, 0, nr.Width(), nr.Height()})));
    ASSERT_TRUE(uikit::SimulateTyping(L"KVX"));
    // Text and event are awaited together, since either may be seen first while the messages are
    // pumped.
    EXPECT_TRUE(TestKit::PumpWhile([&] { return name->GetWindowText() == L"KVX" && heard.Has("edit"); }));

    // A 20-pixel drag of the splitter with the real mouse: the bar shows the split cursor, holds
    // the capture while dragging and drops where the pointer was last accepted.
    auto* bar = Control<GUI::CNotifySplitterBar>(mgr, L"split");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(uikit::GetWindowCursor(*bar), uikit::Cursor::SplitHorizontal);
    const int before = bar->GetWindowRect().left;
    // From x = 3 to x = 23 is a drag of 20 pixels, the distance the bar must report below.
    ASSERT_TRUE(uikit::SimulateDrag(*bar, uikit::Point{3, 50}, uikit::Point{23, 50}));
    // The result is not checked: if the wait runs out, the expectations below show which of its
    // conditions failed.
    TestKit::PumpWhile(
        [&] { return !bar->IsDragging() && heard.Has("splitter") && bar->GetWindowRect().left > before + 10; });
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(uikit::GetCapture(), nullptr);
    EXPECT_FALSE(bar->GetDragFeedback().IsShown());
    EXPECT_EQ(bar->GetLastDistance(), 20);
    // The panes are percents: the bar lands on the whole percent nearest below the drag.
    EXPECT_GT(bar->GetWindowRect().left, before + 10);
    EXPECT_LE(bar->GetWindowRect().left, before + 20);
    EXPECT_TRUE(heard.Has("splitter"));

    auto* spinner = Control<GUI::CNotifyPictureEx>(mgr, L"spinner");
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->GetPicture().GetFrameCount(), 4);
    // The animation runs by itself, so the test needs no action, just enough time for a frame
    // after the first.
    EXPECT_TRUE(TestKit::PumpWhile([&] { return spinner->GetPicture().GetCurrentFrame() > 0; }));

    auto* tabs = Control<GUI::CNotifyTab>(mgr, L"tabs");
    tabs->SetActiveTab(1);
    // As with the splitter, the expectations that follow repeat the conditions one by one and name
    // the one that fails.
    TestKit::PumpWhile([&] { return tabs->IsPageShown(1) && !tabs->IsPageShown(0) && heard.Has("tab"); });
    EXPECT_TRUE(tabs->IsPageShown(1));
    EXPECT_FALSE(tabs->IsPageShown(0));
    EXPECT_TRUE(heard.Has("tab"));
    EXPECT_EQ(tabs->GetTabsNum(), 3);

    // A larger window lays the pages out again.
    auto* grid = Control<GUI::CNotifyGrid>(mgr, L"grid");
    // Read before the resize, because the test knows no exact new width and just asks that the
    // grid has grown.
    const int gridWidth = grid->GetWindowRect().Width();
    frame->GetPeer()->SetClientSize(900, 600);
    EXPECT_TRUE(TestKit::PumpWhile([&] { return grid->GetWindowRect().Width() > gridWidth; }));
    EXPECT_TRUE(TestKit::PumpUntilPainted(*frame));
    EXPECT_TRUE(frame->SaveScreenshot(TestKit::ShotPath(L"FormBuilderFrame.png")));
}

TEST_F(SampleOnScreen, ThePagesMouseReachesTheListenerAfterTheDefaultHandling)
{
    // The first child dialog of the frame is a page of the layout. It is a window of its own, and
    // the coordinates the listener gets are the page's.
    auto* page = dynamic_cast<CChildDialog*>(frame->GetChildDialogs().at(0));
    ASSERT_NE(page, nullptr);
    // Right of the name's label, where no control stands.
    ASSERT_TRUE(uikit::SimulateClick(*page, uikit::Point{250, 5}));
    // The release is the last message of a click, so once it is there the press can be checked
    // without another wait.
    EXPECT_TRUE(TestKit::PumpWhile([&] { return input.Has(uikit::WM_LBUTTONUP); }));
    EXPECT_TRUE(input.Has(uikit::WM_LBUTTONDOWN));
    EXPECT_EQ(input.lastDown.x, 250);
    EXPECT_EQ(input.lastDown.y, 5);
    EXPECT_TRUE(input.Has(uikit::WM_MOUSEMOVE));
    // At rest for 10 ms the pointer is hovering.
    EXPECT_TRUE(TestKit::PumpWhile([&] { return input.Has(uikit::WM_MOUSEHOVER); }));
}

TEST_F(SampleOnScreen, TheComboTreeCellDropsAPopUpWhosePickFillsTheCell)
{
    auto* grid = Control<GUI::CNotifyGrid>(mgr, L"grid");
    ASSERT_NE(grid, nullptr);
    std::vector<GUI::TREE_ITEM*> floors;
    // Caption and key differ on purpose: "三层" has the key "K三层", so the checks below can tell the
    // text shown from the key stored.
    for (const wchar_t* f : {L"一层", L"二层", L"三层"})
        floors.push_back(new GUI::TREE_ITEM{f, CString(L"K") + f, 0, 0, {}});
    // Row 4 is the combo tree cell of FillGrid.
    grid->SetCellTreeInfo(4, 1, floors);
    auto* cell = dynamic_cast<GUI::CNotifyGridComboTreeItem*>(grid->GetCell(4, 1));
    ASSERT_NE(cell, nullptr);

    // The right half of the cell's split button, with the real mouse on the current cell.
    grid->SetCurSel(4, 1);
    EXPECT_TRUE(TestKit::PumpUntilPainted(*grid));
    const uikit::Rect split = GUI::CNotifyGridComboButtonItemBase::SplitButtonRect(*cell);
    // Four pixels in from the right edge lies in the drop half of the button, whatever its width.
    const uikit::Point dropPart{split.right - 4, (split.top + split.bottom) / 2};
    ASSERT_TRUE(uikit::SimulateClick(*grid, dropPart));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return cell->GetInPlaceTree() && cell->GetInPlaceTree()->IsOpen(); }));
    EXPECT_TRUE(heard.Has("griddrop"));
    GUI::CInPlaceTree* tree = cell->GetInPlaceTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->IsOpen());
    uikit::Window* host = tree->GetDropHost();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(TestKit::PumpUntilShown(*host));
    // Three items of 21 pixels make a list 63 high. It may still be growing when it first shows,
    // so its size is awaited here and checked after the settling.
    TestKit::PumpWhile([&] { return ScreenRectOf(*host).Height() == 3 * 21; });
    // The grid's overlay scroll bar, woken by the pointer, settles into its thin look: nothing tells when.
    TestKit::Settle();
    const uikit::Rect drop = ScreenRectOf(*host);
    const uikit::Rect area = ScreenRectOf(*grid);
    EXPECT_EQ(drop.Height(), 3 * 21);
    EXPECT_GE(drop.top, area.top) << "the list opens under the cell";
    // The picture reaches down to the end of the list, which may hang out below the grid.
    EXPECT_TRUE(uikit::SaveScreenArea(uikit::Rect{area.left, area.top, area.right, std::max(area.bottom, drop.bottom)},
                                      TestKit::ShotPath(L"FormBuilderComboTree.png")));

    // A double click on an item picks it: the cell shows its text and keeps its key.
    uikit::Rect item{};
    ASSERT_TRUE(tree->GetTree().GetItemRect(tree->FindByPath(L"三层"), item, true));
    ASSERT_TRUE(uikit::SimulateClick(tree->GetTree(), TestKit::Centre(item), true));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return !tree->IsOpen(); }));
    // The key comes from the TREE_ITEM that was picked, the text in the next line from its
    // caption.
    EXPECT_EQ(grid->GetCellTreeSelInfo(4, 1), L"K三层");
    EXPECT_EQ(grid->GetItemText(4, 1), L"三层");
    EXPECT_FALSE(host->IsWindowVisible());

    // Open again and click the grid itself: the list closes and nothing is written back.
    cell->OnClickDropPart(dropPart);
    tree = cell->GetInPlaceTree();
    ASSERT_TRUE(tree->IsOpen());
    ASSERT_TRUE(TestKit::PumpUntilShown(*tree->GetDropHost()));
    ASSERT_TRUE(uikit::SimulateClick(*grid, uikit::Point{20, 10}));
    // The tree object outlives its list: it is still asked here after closing and must report
    // itself as ending.
    EXPECT_TRUE(TestKit::PumpWhile([&] { return !tree->IsOpen(); }));
    EXPECT_TRUE(tree->IsEnding());
    EXPECT_EQ(grid->GetItemText(4, 1), L"三层");
}

// The combo-button cell's split button with the real mouse: its left half sends the button command,
// its right half the drop command and opens the list left of the button, showing the value's option;
// a second drop with the same options leaves the open list as it is, one with new options shows them.
TEST_F(SampleOnScreen, TheComboButtonCellsSplitButton)
{
    auto* grid = Control<GUI::CNotifyGrid>(mgr, L"grid");
    ASSERT_NE(grid, nullptr);
    // Pairs of text and value. The cell holds the text, and GetComboItemSelInfo answers the value
    // that belongs to it, not its position in the list.
    grid->SetCellOptions(3, 1, std::vector<std::pair<CString, std::uint32_t>>{{L"HPB300", 1}, {L"HRB400", 2}});
    grid->SetItemText(3, 1, L"HRB400");
    auto* cell = dynamic_cast<GUI::CNotifyGridComboButtonItem*>(grid->GetCell(3, 1));
    ASSERT_NE(cell, nullptr);
    grid->SetCurSel(3, 1);
    EXPECT_TRUE(TestKit::PumpUntilPainted(*grid));
    const uikit::Rect r = cell->GetRect();
    const uikit::Rect split = GUI::CNotifyGridComboButtonItemBase::SplitButtonRect(*cell);
    // Two halves that grow with the row. In a cell 24 pixels high the button is 2 * 24 - 6 = 42
    // wide and each half is 21.
    EXPECT_EQ(split.Width(), 2 * r.Height() - 6);
    const int y = (split.top + split.bottom) / 2;
    const int half = split.Width() / 2;
    // In the right half, room beside it for a second click.
    const uikit::Point drop{split.right - half / 2 - 4, y};
    // Finds the open list as the visible combo box among the grid's child windows; null means that
    // no list is open.
    auto list = [&]() -> wxComboBox* {
        for (wxWindow* child : grid->GetPeer()->GetChildren())
            if (auto* combo = dynamic_cast<wxComboBox*>(child); combo && combo->IsShown()) return combo;
        return nullptr;
    };

    ASSERT_TRUE(uikit::SimulateClick(*grid, uikit::Point{split.left + half / 2, y}));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return heard.Has("gridbutton"); }));
    EXPECT_FALSE(heard.Has("griddrop"));
    EXPECT_FALSE(grid->IsEditingItem(cell));
    // Zero stands for no selection here, which is why the options are numbered from 1.
    EXPECT_EQ(grid->GetComboItemSelInfo(3, 1), 0u) << "no list open";

    ASSERT_TRUE(uikit::SimulateClick(*grid, drop));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return list() != nullptr; }));
    EXPECT_TRUE(heard.Has("griddrop"));
    wxComboBox* shown = list();
    EXPECT_EQ(shown->GetCount(), 2u);
    // The list starts at the cell's left edge, and its right end must not cover the split button.
    // The grid's screen position stands on both sides and cancels out.
    EXPECT_LE(ScreenRectOf(*grid).left + r.left + shown->GetSize().x, ScreenRectOf(*grid).left + split.left);
    EXPECT_EQ(grid->GetComboItemSelInfo(3, 1), 2u);
    // As in the combo tree's shot: the overlay scroll bar's look after the pointer's move.
    TestKit::Settle();
    EXPECT_TRUE(uikit::SaveScreenArea(ScreenRectOf(*grid), TestKit::ShotPath(L"FormBuilderSplitButton.png")));

    heard.events.clear();
    // The click goes beside the first one, since two quick clicks on the same spot can count as a
    // double click.
    ASSERT_TRUE(uikit::SimulateClick(*grid, TestKit::Beside(drop)));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return heard.Has("griddrop"); }));
    // Nothing marks that the list was left alone: a moment for a change to show.
    TestKit::Settle();
    // The same window object, not just an equal list: it was neither closed nor built again.
    EXPECT_EQ(list(), shown) << "the same options: the open list is untouched";

    // HRB400 is still in the list but now has the value 7 and comes first. The check below
    // therefore shows that the selection was found again by its text and that the old value 2 is
    // gone.
    grid->SetCellOptions(
        3, 1, std::vector<std::pair<CString, std::uint32_t>>{{L"HRB400", 7}, {L"HRB500", 8}, {L"CRB550", 9}});
    ASSERT_TRUE(uikit::SimulateClick(*grid, drop));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return list() && list()->GetCount() == 3; }));
    EXPECT_EQ(grid->GetComboItemSelInfo(3, 1), 7u);
}

TEST_F(SampleOnScreen, TheGridShowsEveryCellKind)
{
    auto* grid = Control<GUI::CNotifyGrid>(mgr, L"grid");
    ASSERT_NE(grid, nullptr);
    // The button cell is made current, so the picture shows one cell in its selected look.
    grid->SetCurSel(6, 1);
    EXPECT_TRUE(TestKit::PumpUntilPainted(*grid));
    const uikit::Rect area = ScreenRectOf(*grid);
    // Row 8 is the last one FillGrid adds; finding the colour cell there shows that the rows stand
    // in the expected order.
    EXPECT_EQ(grid->GetCellType(8, 1), GUI::CELL_COLOR);
    EXPECT_TRUE(uikit::SaveScreenArea(area, TestKit::ShotPath(L"FormBuilderGrid.png")));
}

// The real pointer over a cell, over the header and beside the grid; on the splitter bar and off it.
TEST_F(SampleOnScreen, ThePointerOverTheGridsCellsAndOverTheSplitter)
{
    auto* grid = Control<GUI::CNotifyGrid>(mgr, L"grid");
    auto* bar = Control<GUI::CNotifySplitterBar>(mgr, L"split");
    ASSERT_TRUE(grid && bar);
    // The grid's cell and header rectangles count from the grid's corner, so its screen position
    // is added to reach them with the pointer. The bar's rectangle is already in screen
    // coordinates.
    const uikit::Rect area = ScreenRectOf(*grid);
    const uikit::Rect cell = grid->GetItemRect(1, 1);
    const uikit::Rect header = grid->GetHeaderRect();
    const uikit::Rect split = ScreenRectOf(*bar);
    struct Case {
        const char* name;
        uikit::Point screen;
        int overCell;
        int overBar;
    } cases[] = {
        {"a cell", {area.left + (cell.left + cell.right) / 2, area.top + (cell.top + cell.bottom) / 2}, 1, 0},
        {"the header", {area.left + (cell.left + cell.right) / 2, area.top + (header.top + header.bottom) / 2}, 0, 0},
        {"the bar", {(split.left + split.right) / 2, (split.top + split.bottom) / 2}, 0, 1},
        {"left of the grid", {area.left - 5, area.top + (cell.top + cell.bottom) / 2}, 0, 0},
    };
    wxUIActionSimulator sim;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sim.MouseMove(c.screen.x, c.screen.y));
        // Both questions below read the pointer's current position, and the simulated move takes
        // effect a little later.
        ASSERT_TRUE(TestKit::PumpWhile([&] {
            const uikit::Point at = uikit::GetCursorPos();
            return at.x == c.screen.x && at.y == c.screen.y;
        }));
        // The answers are compared with zero on both sides, so a non-zero value other than 1
        // counts as true as well.
        EXPECT_EQ(grid->IsCurCursorPosValidInGrid() != 0, c.overCell != 0);
        EXPECT_EQ(bar->IsCursorOverSplitter(uikit::GetCursorPos()) != 0, c.overBar != 0);
    }
}

// The edit-button cell shows its "..." button before it is edited; the real click on it reaches the
// listener as the grid's button event.
TEST_F(SampleOnScreen, TheEditButtonCellsEllipsisIsShownAndClicked)
{
    auto* grid = Control<GUI::CNotifyGrid>(mgr, L"grid");
    ASSERT_NE(grid, nullptr);
    grid->SetCurSel(5, 1);
    EXPECT_TRUE(TestKit::PumpUntilPainted(*grid));
    const uikit::Rect button = GUI::CNotifyEditButtonItem::EllipsisButtonRect(*grid->GetCell(5, 1));
    // An empty rectangle would send the click to a point that means nothing, so the test stops
    // here instead.
    ASSERT_GT(button.Width(), 0);
    // Making the cell current must not open its editor: the button being clicked is the one drawn
    // in the resting cell.
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_TRUE(uikit::SaveScreenArea(ScreenRectOf(*grid), TestKit::ShotPath(L"FormBuilderEditButton.png")));
    ASSERT_TRUE(uikit::SimulateClick(*grid, TestKit::Centre(button)));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return heard.Has("gridbutton"); }));
    EXPECT_FALSE(heard.Has("griddrop"));
}

// The real pointer over the cells: the text beam over a text cell that may be edited; the kit's arrow
// over the button cell, the check box, the text cell while it is edited and every cell of a read-only grid.
TEST_F(SampleOnScreen, TheTextBeamOverCellsThatTakeTypedText)
{
    auto* grid = Control<GUI::CNotifyGrid>(mgr, L"grid");
    ASSERT_NE(grid, nullptr);
    const uikit::Rect area = ScreenRectOf(*grid);
    wxUIActionSimulator sim;
    // Moves the real pointer onto the middle of a cell and answers the cursor the grid has then
    // chosen.
    const auto over = [&](int row, int col) {
        const uikit::Rect cell = grid->GetItemRect(row, col);
        const uikit::Point at{area.left + (cell.left + cell.right) / 2, area.top + (cell.top + cell.bottom) / 2};
        // A move off the cell first, so the move onto it is a fresh one.
        EXPECT_TRUE(sim.MouseMove(at.x, at.y - cell.Height()));
        // Waits until the first move has arrived; otherwise the two moves could be seen as one.
        TestKit::PumpWhile([&] { return uikit::GetCursorPos().y == at.y - cell.Height(); });
        EXPECT_TRUE(sim.MouseMove(at.x, at.y));
        TestKit::PumpWhile([&] {
            const uikit::Point now = uikit::GetCursorPos();
            return now.x == at.x && now.y == at.y;
        });
        // The pointer has arrived, but the grid still has to handle the move before its cursor can
        // be read.
        TestKit::Settle();
        return grid->GetCursor();
    };
    EXPECT_EQ(over(0, 1), uikit::GridCursor::IBeam) << "a text cell";
    EXPECT_EQ(over(0, 3), uikit::GridCursor::IBeam) << "a number's text";
    EXPECT_EQ(over(6, 1), uikit::GridCursor::Arrow) << "the button cell";
    EXPECT_EQ(over(1, 1), uikit::GridCursor::Arrow) << "the check box";
    // Changes one cell: the same cell gave the beam a few lines above, so the arrow must come from
    // this setting.
    grid->SetCellAllowEdit(0, 3, false);
    EXPECT_EQ(over(0, 3), uikit::GridCursor::Arrow) << "a cell that may not be edited";
    ASSERT_TRUE(grid->EditItem(0, 1));
    EXPECT_EQ(over(0, 1), uikit::GridCursor::Arrow) << "while edited";
    // The editor is closed before the grid is made read-only, so that the last case tests the
    // read-only state and not the open editor.
    grid->EndEditItem(false);
    grid->SetReadOnly(true);
    EXPECT_EQ(over(0, 1), uikit::GridCursor::Arrow) << "a read-only grid";
}

// A right click on a cell of another row: the listener hears the release first; when it takes it, the
// grid's own handling (the row under the pointer made current) does not happen.
TEST_F(SampleOnScreen, ARightClickOnTheGridGoesToTheListenerFirst)
{
    auto* grid = Control<GUI::CNotifyGrid>(mgr, L"grid");
    ASSERT_NE(grid, nullptr);
    const uikit::Rect area = ScreenRectOf(*grid);
    const uikit::Rect cell = grid->GetItemRect(5, 2);
    ASSERT_GT(cell.Width(), 0);
    // The cell's rectangle counts from the client area, which may begin inside the window's
    // border. Converting the window's corner gives that offset as a negative number: with a border
    // of 2 pixels at.x is -2, and area.left - at.x lies 2 pixels further right.
    const uikit::Point at = grid->ScreenToClient(uikit::Point{area.left, area.top});
    const uikit::Point screen{area.left - at.x + (cell.left + cell.right) / 2,
                              area.top - at.y + (cell.top + cell.bottom) / 2};
    wxUIActionSimulator sim;
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "the listener takes it" : "the listener leaves it");
        // Puts the focus back on row 0 in both rounds, so that a row 5 found at the end can come
        // only from this round's click.
        grid->SetFocusCell(0, 1);
        ASSERT_EQ(grid->GetFocusCell().row, 0);
        heard.events.clear();
        heard.takeRightUp = takes;
        ASSERT_TRUE(sim.MouseMove(screen.x, screen.y));
        ASSERT_TRUE(TestKit::PumpWhile([&] {
            const uikit::Point p = uikit::GetCursorPos();
            return p.x == screen.x && p.y == screen.y;
        }));
        ASSERT_TRUE(sim.MouseClick(wxMOUSE_BTN_RIGHT));
        ASSERT_TRUE(TestKit::PumpWhile([&] { return heard.Has("rightup"); }));
        // When the listener takes the click, nothing more should happen, and there is no sign to
        // wait for. The pause gives a wrong change of row time to show.
        TestKit::Settle();
        EXPECT_EQ(grid->GetFocusCell().row, takes ? 0 : 5);
    }
}

// The date cell's drop button opens the library's calendar: Chinese day names over the columns, right-
// aligned under the button at the cell's right end.
TEST_F(SampleOnScreen, TheDateCellDropsTheLibrarysCalendarUnderItsRightEnd)
{
    // The locale has to be set before the calendar opens, as the day names it shows depend on it.
    setenv("LC_ALL", "zh_CN.utf8", 1);
    auto* grid = Control<GUI::CNotifyGrid>(mgr, L"grid");
    ASSERT_NE(grid, nullptr);
    const uikit::Rect cell = grid->GetItemRect(7, 1);
    // A click near the left end of the date cell starts the editing. The rectangle of the drop
    // button is asked for after that, since it belongs to the cell's editor.
    ASSERT_TRUE(uikit::SimulateClick(*grid, uikit::Point{cell.left + 10, (cell.top + cell.bottom) / 2}));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return grid->IsEditing(); }));
    const uikit::Rect button = grid->GetInPlaceButtonRect();
    ASSERT_GT(button.Width(), 0);
    ASSERT_TRUE(
        uikit::SimulateClick(*grid, uikit::Point{(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
    auto* date = dynamic_cast<uikit::GridDateItem*>(grid->GetCell(7, 1));
    ASSERT_NE(date, nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return date->GetPicker().GetCalendar() != nullptr; }));
    TestKit::Settle();
    auto* calendar = dynamic_cast<GUI::GUICalendar*>(date->GetPicker().GetCalendar());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->GetWeekdayCaptions().front(), L"一");
    const uikit::Point origin = calendar->GetScreenOrigin();
    // The button's rectangle is in the grid's coordinates, so the calendar's screen position is
    // brought into the same ones. Its left edge plus its width gives the right edge that must meet
    // the button's, within 2 pixels.
    const uikit::Point client = grid->ScreenToClient(origin);
    EXPECT_NEAR(client.x + calendar->GetCalendarSize().cx, button.right, 2) << "right-aligned under the button";
    EXPECT_NEAR(client.y, button.bottom, 2);
    // Ends the edit without storing a date.
    grid->EndEditItem(false);
    unsetenv("LC_ALL");
}

TEST(ModalOnScreen, EndDialogEndsTheModalLoopWithItsCode)
{
    LayoutFolder folder;
    CGraphDialogMgr mgr;
    ASSERT_EQ(
        mgr.BuildDialog(
            folder.Write("modal.xml",
                         LayoutFolder::Dialog(
                             "caption=\"模态\" width=\"300\" height=\"120\"",
                             "<Page type=\"Dialog\" width=\"100%\" height=\"100%\">"
                             "<Control type=\"button\" identity=\"b\" caption=\"按钮\" width=\"80\" height=\"28\"/>"
                             "</Page>")),
            nullptr, nullptr, nullptr, nullptr, nullptr),
        1);
    auto* frame = dynamic_cast<CDialogFrame*>(mgr.GetDialog());
    ASSERT_NE(frame, nullptr);
    // Set before ShowWindow, because that call stays in the modal loop until the dialog ends. The
    // timer runs inside the loop and closes the dialog from there.
    frame->SetTimer(1, 300, [&] {
        // The timer would otherwise go on firing every 300 ms; stopping it first makes EndDialog
        // run once.
        frame->KillTimer(1);
        mgr.EndDialog(7);
    });
    // The layout has no DT_Modeless, so the call returns the code given to EndDialog and not the 1
    // of a modeless dialog.
    EXPECT_EQ(mgr.ShowWindow(true), 7);
}

// A tree's label edited with the keys: Enter hands the text to the listener, which stores it;
// Escape cancels (the listener still hears it) and leaves the dialog open.
TEST(TreeLabelOnScreen, EnterStoresWhatTheListenerTakesEscapeCancelsAndTheDialogStays)
{
    struct Renamer : GUI::INotifyWidgetEvent {
        std::vector<CString> heard;
        void OnTreeCtrlEndLabelEdit(IControlBase* c) override
        {
            auto* tree = dynamic_cast<GUI::CNotifyTree*>(c);
            heard.push_back(tree->GetEditText());
            // The control does not store the typed text by itself; the item changes because this
            // line sets it. After Escape the edit text is empty, so the condition keeps the old
            // label.
            if (!tree->GetEditText().IsEmpty()) tree->SetItemText(tree->GetEditingItem(), tree->GetEditText());
        }
    } renamer;
    ListenerFactory events{&renamer};
    LayoutFolder folder;
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(
                  folder.Write("tree.xml", LayoutFolder::Dialog(
                                               "caption=\"树\" width=\"300\" height=\"240\" style=\"DT_Modeless\"",
                                               "<Page type=\"Dialog\" width=\"100%\" height=\"100%\">"
                                               "<Control type=\"tree\" identity=\"t\" width=\"100%\" height=\"100%\"/>"
                                               "</Page>")),
                  &events, nullptr, nullptr, nullptr, nullptr),
              1);
    auto* frame = dynamic_cast<CDialogFrame*>(mgr.GetDialog());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(mgr.ShowWindow(true), 1);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return frame->GetPeer() && frame->GetPeer()->IsShownOnScreen(); }));
    auto* tree = Control<GUI::CNotifyTree>(mgr, L"t");
    ASSERT_NE(tree, nullptr);
    auto item = tree->InsertItem(L"一层");
    tree->SelectItem(item);
    // The keys reach the dialog once the window manager has given it the focus.
    ASSERT_TRUE(TestKit::PumpWhile([&] { return static_cast<wxTopLevelWindow*>(frame->GetPeer())->IsActive(); }));
    // While a label is edited, the focus is in a text control. Typing before that would send the
    // keys to the tree or the dialog instead of the editor.
    const auto editing = [] { return dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus()) != nullptr; };

    ASSERT_TRUE(tree->EditLabel(item));
    ASSERT_TRUE(TestKit::PumpWhile(editing));
    ASSERT_TRUE(uikit::SimulateTyping(L"KVX\r"));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return tree->GetEditingItem() == nullptr; }));
    EXPECT_EQ(tree->GetItemText(item), L"KVX");
    ASSERT_EQ(renamer.heard.size(), 1u);

    ASSERT_TRUE(tree->EditLabel(item));
    ASSERT_TRUE(TestKit::PumpWhile(editing));
    ASSERT_TRUE(uikit::SimulateTyping(L"zz\x1b"));
    // The event is awaited along with the end of the edit, because the count is checked next and a
    // cancelled edit reports as well.
    EXPECT_TRUE(TestKit::PumpWhile([&] { return tree->GetEditingItem() == nullptr && renamer.heard.size() == 2u; }));
    EXPECT_EQ(renamer.heard.size(), 2u) << "a cancelled edit is heard too";
    EXPECT_EQ(tree->GetItemText(item), L"KVX");
    EXPECT_TRUE(frame->IsWindowVisible()) << "Escape in the editor does not close the dialog";
}

// Keys typed into a control of a built dialog meet the listener's PreTranslateMessage before the
// control: a key it answers true for is swallowed (it does not reach the edit, the tree does not
// move), the others reach the control. Enter is heard once, through the dialog's key filter.
TEST(ControlKeysOnScreen, TheListenerPreTranslatesKeysTypedIntoAControlAndSwallowsWhatItAnswersTrueFor)
{
    struct Gate : IControlMsgNotity {
        std::vector<std::pair<unsigned, unsigned>> seen;  // (message, key)
        bool swallowDown = true;
        bool PreTranslateMessage(uikit::Message* m) override
        {
            if (m->message != uikit::WM_KEYDOWN && m->message != uikit::WM_KEYUP) return false;
            // Recorded before the answer is worked out, so swallowed keys are counted like the
            // others.
            seen.emplace_back(m->message, static_cast<unsigned>(m->wParam));
            const unsigned key = static_cast<unsigned>(m->wParam);
            // These are key codes, not characters: x and X both arrive as 'X'. The Down key is
            // swallowed while the flag is set, so the test can let it through later.
            return key == 'X' || key == uikit::VK_RETURN || (key == uikit::VK_DOWN && swallowDown);
        }
        int Downs(unsigned key) const
        {
            // Counts presses. Releases are in the same list under WM_KEYUP and are left out here.
            return static_cast<int>(std::count(seen.begin(), seen.end(), std::make_pair(uikit::WM_KEYDOWN, key)));
        }
    } gate;
    LayoutFolder folder;
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(
                  folder.Write(
                      "keys.xml",
                      LayoutFolder::Dialog(
                          "caption=\"按键\" width=\"320\" height=\"260\" style=\"DT_Modeless\"",
                          "<Page type=\"Dialog\" width=\"100%\" height=\"100%\" style=\"DT_Vertical|DT_Left|DT_Top\">"
                          "<Control type=\"edit\" identity=\"e\" width=\"100%\" height=\"24\"/>"
                          "<Control type=\"tree\" identity=\"t\" width=\"100%\" height=\"150\"/>"
                          "</Page>")),
                  nullptr, nullptr, nullptr, &gate, nullptr),
              1);
    auto* frame = dynamic_cast<CDialogFrame*>(mgr.GetDialog());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(ShownActive(mgr, *frame));

    auto* edit = Control<GUI::CNotifyEdit>(mgr, L"e");
    ASSERT_NE(edit, nullptr);
    const uikit::Rect er = edit->GetWindowRect();
    ASSERT_TRUE(uikit::SimulateClick(*edit, TestKit::Centre(uikit::Rect{0, 0, er.Width(), er.Height()})));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return edit->GetPeer()->HasFocus(); }));
    // Of a, x, b, X, 1 and Enter the edit should receive a, b and 1. Both forms of x count towards
    // the two presses of 'X' expected below.
    ASSERT_TRUE(uikit::SimulateTyping(L"axbX1\r"));
    // Enter is the last key typed, so once it is recorded the earlier ones have been through the
    // listener too.
    TestKit::PumpWhile([&] { return edit->GetWindowText() == L"ab1" && gate.Downs(uikit::VK_RETURN) == 1; });
    EXPECT_EQ(edit->GetWindowText(), L"ab1") << "both x keys swallowed";
    EXPECT_EQ(gate.Downs('A'), 1);
    EXPECT_EQ(gate.Downs('X'), 2);
    EXPECT_EQ(gate.Downs('1'), 1);
    EXPECT_EQ(gate.Downs(uikit::VK_RETURN), 1) << "Enter meets the listener once";
    // Adding 0u turns the character into an unsigned number, so the pair has the same type as
    // those in the list. It shows that key releases meet the listener as well.
    EXPECT_TRUE(std::find(gate.seen.begin(), gate.seen.end(), std::make_pair(uikit::WM_KEYUP, 'B' + 0u)) !=
                gate.seen.end());
    EXPECT_TRUE(frame->IsWindowVisible()) << "the swallowed Enter did not end the dialog";

    auto* tree = Control<GUI::CNotifyTree>(mgr, L"t");
    ASSERT_NE(tree, nullptr);
    auto first = tree->InsertItem(L"一层");
    auto second = tree->InsertItem(L"二层");
    tree->SelectItem(first);
    uikit::Rect fr;
    ASSERT_TRUE(tree->GetItemRect(first, fr, true));
    // The click gives the tree the focus and lands on the item already selected, so the starting
    // point for the Down key stays the first item.
    ASSERT_TRUE(uikit::SimulateClick(*tree, TestKit::Centre(fr)));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return tree->GetPeer()->HasFocus(); }));
    ASSERT_EQ(tree->GetSelectedItem(), first);
    wxUIActionSimulator sim;
    ASSERT_TRUE(sim.Char(WXK_DOWN));
    // Waits for the key to be recorded and not for the selection, which is expected to stay where
    // it is.
    TestKit::PumpWhile([&] { return gate.Downs(uikit::VK_DOWN) == 1; });
    EXPECT_EQ(gate.Downs(uikit::VK_DOWN), 1);
    EXPECT_EQ(tree->GetSelectedItem(), first) << "a swallowed Down does not move the selection";
    gate.swallowDown = false;
    ASSERT_TRUE(sim.Char(WXK_DOWN));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return tree->GetSelectedItem() == second; }));
    // Both presses met the listener; the flag changed its answer, not whether it was asked.
    EXPECT_EQ(gate.Downs(uikit::VK_DOWN), 2);
    // A weak reference turns null when the window is destroyed, so the wait below can end on
    // either a hidden or a destroyed window without touching a dead one.
    const wxWeakRef<wxWindow> window = frame->GetPeer();
    frame->Close();
    TestKit::PumpWhile([&] { return !window || !window->IsShown(); });
}

// Escape pressed by the user in an edit of a page ends the dialog that hosts the page (cancel), whether the
// edit stands in a child page of the frame or in a tab page of a tab control inside it.
TEST(EscapeOnScreen, EscapeInAChildPageOrATabPageEndsTheHostingDialog)
{
    // The dialog is built anew for each edit, since the Escape of one round ends it.
    for (const wchar_t* identity : {L"pageEdit", L"tabEdit"}) {
        SCOPED_TRACE(os::text::ToUtf8(identity));
        LayoutFolder folder;
        CGraphDialogMgr mgr;
        ASSERT_EQ(mgr.BuildDialog(
                      folder.Write("escape.xml",
                                   LayoutFolder::Dialog(
                                       "caption=\"退出\" width=\"320\" height=\"240\" style=\"DT_Modeless\"",
                                       "<Page type=\"Dialog\" width=\"100%\" height=\"100%\" "
                                       "style=\"DT_Vertical|DT_Left|DT_Top\">"
                                       "<Control type=\"edit\" identity=\"pageEdit\" width=\"100%\" height=\"24\"/>"
                                       "<Control type=\"tabctrl\" identity=\"tabs\" width=\"100%\" height=\"150\">"
                                       "<Tab caption=\"一\"><Control type=\"edit\" identity=\"tabEdit\" "
                                       "width=\"100%\" height=\"24\"/></Tab></Control></Page>")),
                      nullptr, nullptr, nullptr, nullptr, nullptr),
                  1);
        auto* frame = dynamic_cast<CDialogFrame*>(mgr.GetDialog());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(ShownActive(mgr, *frame));
        auto* edit = Control<GUI::CNotifyEdit>(mgr, identity);
        ASSERT_NE(edit, nullptr);
        // The active dialog may be on screen before the edit inside its tab page is, and the click
        // needs the edit itself.
        ASSERT_TRUE(TestKit::PumpWhile([&] { return edit->GetPeer() && edit->GetPeer()->IsShownOnScreen(); }));
        const uikit::Rect er = edit->GetWindowRect();
        ASSERT_TRUE(uikit::SimulateClick(*edit, TestKit::Centre(uikit::Rect{0, 0, er.Width(), er.Height()})));
        ASSERT_TRUE(TestKit::PumpWhile([&] { return edit->GetPeer()->HasFocus(); }));
        ASSERT_TRUE(uikit::SimulateTyping(L"\x1b"));
        // The dialog is modeless, so there is no return value from ShowWindow to look at; the end
        // is read from the frame's own state and code.
        EXPECT_TRUE(TestKit::PumpWhile([&] { return frame->IsEnded(); }));
        EXPECT_EQ(frame->GetEndCode(), uikit::IDCANCEL);
        const wxWeakRef<wxWindow> window = frame->GetPeer();
        EXPECT_TRUE(TestKit::PumpWhile([&] { return !window || !window->IsShown(); }))
            << "the dialog, not only the page";
    }
}
