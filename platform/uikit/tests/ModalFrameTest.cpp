#include <gtest/gtest.h>

#include "uikit/Bars.h"
#include "uikit/Frame.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {

constexpr int kSave = 101;
constexpr int kEdit = 102;
constexpr int kQuit = 103;

// A frame whose save button is enabled only while it is modified and whose edit button shows checked
// while editing; quit ends the run with 7.
struct PlanFrame : Frame {
    ToolBar bar;
    bool modified = false;
    bool editing = false;
    int asked = 0;
    explicit PlanFrame(const CString& title) : Frame(title)
    {
        bar.AppendButton(kSave, -1, L"保存");
        bar.AppendSeparator();
        bar.AppendButton(kEdit, -1, L"编辑");
        bar.AppendButton(kQuit, -1, L"退出");
        AddTopBar(&bar);
        SetCommandHandler(kSave, [this](int) { modified = false; });
        SetCommandHandler(kEdit, [this](int) {
            editing = !editing;
            modified = true;
        });
        SetCommandHandler(kQuit, [this](int) { EndModal(7); });
    }
    void OnUpdateCommandUI(CmdUI& cmd) override
    {
        ++asked;
        if (cmd.id == kSave) cmd.enabled = modified;
        if (cmd.id == kEdit) cmd.checked = editing;
    }
};

}  // namespace

TEST(ModalFrame, RunsOverItsDisabledOwnerWithCommandStatesAndEndsWithItsResult)
{
    Window owner(1);
    ScriptedPrompter prompter;
    PlanFrame frame(L"1号楼主体结构进度计划");
    bool ownerDisabledWhileRunning = false;
    prompter.ExpectFrame([&](Frame& running) {
        EXPECT_EQ(&running, &frame);
        ownerDisabledWhileRunning = !owner.IsWindowEnabled();
        EXPECT_TRUE(frame.IsModalRunning());
        // Asked before the driver's first input: save is disabled, so its click does nothing.
        EXPECT_FALSE(frame.bar.GetButton(0).enabled);
        frame.bar.Click(0);
        frame.bar.Click(2);
        frame.UpdateCommandUI();
        EXPECT_TRUE(frame.bar.GetButton(0).enabled);
        EXPECT_TRUE(frame.bar.GetButton(2).checked);
        EXPECT_TRUE(frame.modified);
        frame.bar.Click(0);
        EXPECT_FALSE(frame.modified);
        frame.bar.Click(3);  // EndModal(7): the driver's own answer no longer counts
        return 99;
    });
    EXPECT_EQ(RunModalFrame(frame, &owner), 7);
    EXPECT_TRUE(ownerDisabledWhileRunning);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_FALSE(frame.IsModalRunning());
    EXPECT_GT(frame.asked, 0);
    EXPECT_TRUE(prompter.Failures().empty());
    EXPECT_EQ(prompter.Shown(), (std::vector<CString>{L"frame:1号楼主体结构进度计划"}));
}

TEST(ModalFrame, NestedRunsEachEndTheirOwnAndAClosedFrameGivesMinusOne)
{
    Window owner(1);
    ScriptedPrompter prompter;
    PlanFrame outer(L"外");
    PlanFrame inner(L"内");
    int innerResult = 0;
    bool outerDisabledInside = false;
    prompter.ExpectFrame([&](Frame&) {
        innerResult = RunModalFrame(inner, &outer);
        EXPECT_TRUE(outer.IsWindowEnabled());  // enabled again once the inner run ended
        EXPECT_FALSE(outer.IsModalEnded());
        return 3;  // the driver's answer: the outer frame did not end itself
    });
    prompter.ExpectFrame([&](Frame&) {
        outerDisabledInside = !outer.IsWindowEnabled();
        EXPECT_TRUE(inner.Close());
        return 42;
    });
    EXPECT_EQ(RunModalFrame(outer, &owner), 3);
    EXPECT_EQ(innerResult, Frame::kFrameClosed);
    EXPECT_TRUE(outerDisabledInside);
    EXPECT_TRUE(owner.IsWindowEnabled());

    // An owner disabled before the run stays disabled after it; an unexpected frame is a failure.
    owner.EnableWindow(false);
    EXPECT_EQ(RunModalFrame(outer, &owner), Frame::kFrameClosed);
    EXPECT_FALSE(owner.IsWindowEnabled());
    EXPECT_EQ(prompter.Failures(), (std::vector<CString>{L"unexpected frame:外"}));
}

TEST(ModalFrame, AFixedBottomPaneShownAndHiddenByCode)
{
    Frame frame(L"进度计划");
    View pane(50004);
    frame.AddPane(&pane, L"TaskInfo", L"任务信息", DockSide::Bottom, Size{600, 315});
    EXPECT_FALSE(frame.IsPaneFixed(&pane));
    frame.SetPaneFixed(&pane);
    EXPECT_TRUE(frame.IsPaneFixed(&pane));
    pane.ShowWindow(false);
    frame.RecalcLayout();
    EXPECT_FALSE(pane.IsWindowVisible());
    pane.ShowWindow(true);
    frame.RecalcLayout();
    EXPECT_TRUE(pane.IsWindowVisible());
}

// Headless, a height set for a pane of a left or right column comes from its shown neighbour (the one
// below, the one above for the last); the column keeps its height.
TEST(FramePanes, AHeightSetInAColumnIsTheNeighboursToGiveOrTake)
{
    Frame frame(L"驾驶舱");
    View plan, curves, tree;
    frame.AddPane(&plan, L"plan", L"计划任务", DockSide::Left, Size{551, 400});
    frame.AddPane(&curves, L"curves", L"时间/造价曲线", DockSide::Left, Size{551, 250});
    frame.AddPane(&tree, L"tree", L"三维树结构", DockSide::Right, Size{220, 400});
    EXPECT_EQ(frame.GetPaneHeight(&curves), 250);
    frame.SetPaneHeight(&curves, 296);
    EXPECT_EQ(frame.GetPaneHeight(&curves), 296);
    EXPECT_EQ(frame.GetPaneHeight(&plan), 354);
    // No more than the two hold, a pixel left to the other.
    frame.SetPaneHeight(&plan, 1000);
    EXPECT_EQ(frame.GetPaneHeight(&plan), 649);
    EXPECT_EQ(frame.GetPaneHeight(&curves), 1);
    // Alone in its column, or with its neighbour hidden: nothing moves.
    frame.SetPaneHeight(&tree, 100);
    EXPECT_EQ(frame.GetPaneHeight(&tree), 400);
    curves.ShowWindow(false);
    frame.SetPaneHeight(&plan, 300);
    EXPECT_EQ(frame.GetPaneHeight(&plan), 649);
}

// The pane menu: what each command's entry says of the pane, the commands carried out, an owner that
// renames the entries or keeps a command from the frame, and no menu for a fixed pane.
TEST(FramePanes, ThePaneMenuFloatsDocksAndHidesAPane)
{
    Frame frame(L"属性框架");
    View pane(0), fixed(0);
    frame.AddPane(&pane, L"props", L"属性", DockSide::Left);
    frame.AddPane(&fixed, L"info", L"信息", DockSide::Bottom);
    frame.SetPaneFixed(&fixed);
    struct Entry {
        int id;
        CString text;
        bool checked;
        bool enabled;
        bool operator==(const Entry& o) const
        {
            return id == o.id && text == o.text && checked == o.checked && enabled == o.enabled;
        }
    };
    const auto entries = [](const Menu& menu) {
        std::vector<Entry> out;
        for (const Menu::Item& item : menu.Items())
            out.push_back(Entry{item.id, item.text, item.checked, item.enabled});
        return out;
    };
    EXPECT_EQ(entries(frame.MakePaneMenu(&pane)),
              (std::vector<Entry>{{Frame::kPaneFloat, L"Floating", false, true},
                                  {Frame::kPaneDock, L"Docking", true, true},
                                  {Frame::kPaneAutoHide, L"Auto Hide", false, false},
                                  {Frame::kPaneHide, L"Hide", false, true},
                                  {Frame::kPaneTabbedDocument, L"Tabbed Document", false, false}}));
    EXPECT_EQ(frame.MakePaneMenu(&fixed).GetMenuItemCount(), 0);

    ScriptedPrompter prompter;
    prompter.ExpectMenu(Frame::kPaneFloat);
    EXPECT_EQ(frame.ShowPaneMenu(&pane, Point{10, 10}), Frame::kPaneFloat);
    EXPECT_TRUE(frame.IsPaneFloating(&pane));
    const std::vector<Entry> floating = entries(frame.MakePaneMenu(&pane));
    EXPECT_TRUE(floating[0].checked && !floating[1].checked) << "floating checked, docking not";
    prompter.ExpectMenu(Frame::kPaneAutoHide);  // a disabled entry does nothing
    EXPECT_EQ(frame.ShowPaneMenu(&pane, Point{10, 10}), 0);
    EXPECT_TRUE(frame.IsPaneFloating(&pane));
    prompter.ExpectMenu(Frame::kPaneDock);
    EXPECT_EQ(frame.ShowPaneMenu(&pane, Point{10, 10}), Frame::kPaneDock);
    EXPECT_FALSE(frame.IsPaneFloating(&pane));
    EXPECT_EQ(frame.ShowPaneMenu(&fixed, Point{10, 10}), 0) << "no menu shown for a fixed pane";

    struct Owned : View, PaneMenuOwner {
        bool carryOut = false;
        std::vector<int> chosen;
        bool OnBeforeShowPaneMenu(Menu& menu) override
        {
            menu.ModifyMenu(Frame::kPaneHide, MF_STRING, Frame::kPaneHide, L"收起");
            return true;
        }
        bool OnAfterShowPaneMenu(int command) override
        {
            chosen.push_back(command);
            return carryOut;
        }
    } owned;
    frame.AddPane(&owned, L"owned", L"自己的", DockSide::Right);
    owned.ShowWindow(true);
    prompter.ExpectMenu(Frame::kPaneHide,
                        [](Menu& menu) { EXPECT_EQ(menu.FindItem(Frame::kPaneHide)->text, L"收起"); });
    EXPECT_EQ(frame.ShowPaneMenu(&owned, Point{10, 10}), Frame::kPaneHide);
    EXPECT_TRUE(owned.IsWindowVisible()) << "the owner kept the command from the frame";
    owned.carryOut = true;
    prompter.ExpectMenu(Frame::kPaneHide);
    frame.ShowPaneMenu(&owned, Point{10, 10});
    EXPECT_FALSE(owned.IsWindowVisible());
    EXPECT_EQ(owned.chosen, (std::vector<int>{Frame::kPaneHide, Frame::kPaneHide}));
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(prompter.Failures().empty());
}
