/*
 * Checks a draggable bar between two layout panes and an area that shows scroll bars on overflow.
 * The splitter tests go from the helper, which turns pane sizes and minimums into drag limits, to
 * bars built from an XML layout, where press, moves and release rewrite the percent widths in the
 * template and lay the page out again. The scroll tests give content and view sizes, then step the
 * position. Bar ids come from a count shared by the process, so one test needs a fresh process.
 */
#include <gtest/gtest.h>

#include "FormBuilder/GraphDialogMgr.h"
#include "FormBuilder/ScrollArea.h"
#include "FormBuilder/SplitterBar.h"
#include "LayoutFixture.h"
#include "ListenerFactory.h"
#include "RectPrint.h"
#include "uikit/ItemPaint.h"
#include "uikit/Look.h"
#include "uikit/Prompter.h"

using namespace AutoUI;

TEST(SplitterHelper, LimitsFromMinsizeOrATenthAndTheDeadZone)
{
    // Limits are offsets from the bar's place: the lower is minus the first pane's size less its
    // minimum, the upper the second pane's size less its own. For "120,80" across they are -(300 -
    // 120) = -180 and 200 - 50 = 150; down they are -(100 - 80) = -20 and 80 - 18 = 62.
    struct Case {
        const wchar_t* minsize;
        int vertical;
        int lower;
        int upper;
    } cases[] = {
        {L"", 0, -250, 150},  // minimum (300 + 200) / 10 = 50 each
        {L"120,80", 0, -180, 150},
        {L"120,80", 1, -20, 62},  // heights 100 and 80: first minimum 80, second a tenth of 180
        {L"50", 0, -300, 150},    // a single number is the height: no horizontal minimum
        {L"50", 1, -50, 62},
    };
    for (const Case& c : cases) {
        CUIContaint first, second;
        first.SetMinSize(c.minsize);
        GUI::CSplitterHelper helper;
        helper.SetDirection(c.vertical);
        helper.SetTemplate(&first, &second);
        helper.Set(CRect{0, 0, 300, 100}, CRect{0, 0, 200, 80});
        EXPECT_EQ(helper.GetLowerLimit(), c.lower) << c.minsize << " " << c.vertical;
        EXPECT_EQ(helper.GetUpperLimit(), c.upper) << c.minsize << " " << c.vertical;
    }

    CUIContaint a, b;
    GUI::CSplitterHelper helper;
    helper.SetTemplate(&a, &b);
    helper.SetSplitterRt(CRect{0, 0, 4, 100});
    helper.Set(CRect{0, 0, 300, 100}, CRect{0, 0, 200, 100});
    helper.First(uikit::Point{300, 10});
    helper.Last(uikit::Point{300, 10});
    EXPECT_FALSE(helper.CanBeMove(uikit::Point{303, 10})) << "3 px in a 4-px bar";
    EXPECT_EQ(helper.GetOffSet(), 0);
    EXPECT_FALSE(helper.CanBeMove(uikit::Point{460, 10})) << "beyond the upper limit of 150";
    // A refused point leaves the start untouched, so 320 is still measured from 300 and gives 20,
    // whatever was tried before.
    EXPECT_TRUE(helper.CanBeMove(uikit::Point{320, 10}));
    EXPECT_EQ(helper.GetOffSet(), 20);
}

namespace {

// Two panes of 40 % and 60 % with a 4-pixel bar between them.
const std::string kPanes =
    LayoutFolder::Dialog("width=\"504\" height=\"200\" style=\"DT_Modeless\"",
                         "<Page type=\"Dialog\" width=\"100%\" height=\"100%\" style=\"DT_Horizontal|DT_Left|DT_Top\">"
                         "<Container identity=\"one\" width=\"40%\" height=\"100%\"/>"
                         "<Container identity=\"bar\" width=\"4\" height=\"100%\"><Control type=\"splitterbar\" "
                         "identity=\"split\" width=\"4\" height=\"100%\"/></Container>"
                         "<Container identity=\"two\" width=\"60%\" height=\"100%\"/>"
                         "</Page>");

struct Moves : GUI::INotifyWidgetEvent {
    int moved = 0;
    int sized = 0;
    void OnSplitterMoved(IControlBase*) override { ++moved; }
    void OnSizeChanged(IControlBase*) override { ++sized; }
};

// The two panes built, their bar and what the listener hears.
struct BuiltPanes : ::testing::Test {
    // Declaration order matters: the listener must exist before the factory that takes its
    // address, and members are destroyed in reverse, so the manager goes before the listener it
    // may still call.
    LayoutFolder folder;
    Moves moves;
    ListenerFactory events{&moves};
    CGraphDialogMgr mgr;
    GUI::CNotifySplitterBar* bar = nullptr;
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests use bar without
        // a null check.
        ASSERT_EQ(mgr.BuildDialog(folder.Write("s.xml", kPanes), &events, nullptr, nullptr, nullptr, nullptr), 1);
        bar = dynamic_cast<GUI::CNotifySplitterBar*>(mgr.GetControl(L"split"));
        ASSERT_NE(bar, nullptr);
    }
};

}  // namespace

TEST_F(BuiltPanes, ADragRewritesBothPercentPanesAndTheDropStaysInThePage)
{
    EXPECT_FALSE(bar->IsVertical());
    EXPECT_EQ(bar->GetWindowRect(), (CRect{200, 0, 204, 200}));
    // Mouse points are relative to the bar: 2 lies inside its 4 pixels, and the release at 22
    // gives a distance of 20.
    bar->LButtonDown(uikit::Point{2, 10});
    bar->MouseMove(uikit::Point{12, 10});
    bar->MouseMove(uikit::Point{22, 10});
    bar->LButtonUp(uikit::Point{22, 10});
    EXPECT_EQ(bar->GetLastDistance(), 20);
    Template* t = FindTemplate(mgr.GetTemplateId());
    CAutoUIBase* root = t->roots.front().get();
    // Without the bar 500 of the 504 pixels are left to the panes. The first grew from 200 to 220,
    // which is 44 %, and the second shrank from 300 to 280, which is 56 %.
    EXPECT_EQ(FindByIdentity(root, L"one").node->GetWidth(), L"44%");
    EXPECT_EQ(FindByIdentity(root, L"two").node->GetWidth(), L"56%");
    EXPECT_EQ(bar->GetWindowRect(), (CRect{220, 0, 224, 200})) << "laid out again after the drop";
    EXPECT_EQ(moves.moved, 1);

    // A drop far outside the page clamps to its edge; the drag feedback never left the limits.
    bar->LButtonDown(uikit::Point{2, 10});
    // With a tenth of 500 as its minimum, the 220-pixel pane allows 170 to the left at most, so
    // -5000 is refused and the last distance goes from 20 back to 0.
    bar->MouseMove(uikit::Point{-5000, 10});
    bar->LButtonUp(uikit::Point{-5000, 10});
    EXPECT_EQ(bar->GetLastDistance(), 0) << "no move was accepted";
    EXPECT_EQ(FindByIdentity(root, L"one").node->GetWidth(), L"44%");
}

// A release without a press in the bar moves nothing; one resize of the bar is heard twice.
TEST_F(BuiltPanes, AReleaseWithoutAPressMovesNothingAndAResizeIsHeardTwice)
{
    bar->MouseMove(uikit::Point{22, 10});
    bar->LButtonUp(uikit::Point{22, 10});
    EXPECT_EQ(moves.moved, 0);
    EXPECT_EQ(bar->GetWindowRect(), (CRect{200, 0, 204, 200}));
    Template* t = FindTemplate(mgr.GetTemplateId());
    EXPECT_EQ(FindByIdentity(t->roots.front().get(), L"one").node->GetWidth(), L"40%");

    moves.sized = 0;
    // The height changes from 200 to 150 and this one call gives two notices; the next call shifts
    // the bar by 10 at the same size and adds none.
    bar->Move_Window(CRect{200, 0, 204, 150});
    EXPECT_EQ(moves.sized, 2);
    bar->Move_Window(CRect{210, 0, 214, 150});
    EXPECT_EQ(moves.sized, 2) << "moved at the same size";
}

// The bar paints a 3-D border around the look's splitter ground.
TEST(SplitterBar, ItPaintsItsBorderAroundTheSplitterGround)
{
    const std::string panes = LayoutFolder::Dialog(
        "width=\"504\" height=\"200\" style=\"DT_Modeless\"",
        "<Page type=\"Dialog\" width=\"100%\" height=\"100%\" style=\"DT_Horizontal|DT_Left|DT_Top\">"
        "<Container identity=\"one\" width=\"40%\" height=\"100%\"/>"
        "<Container identity=\"bar\" width=\"4\" height=\"100%\"><Control type=\"splitterbar\" "
        "identity=\"split\" width=\"4\" height=\"100%\"/></Container>"
        "<Container identity=\"two\" width=\"60%\" height=\"100%\"><Control type=\"edit\" identity=\"e\" "
        "width=\"100%\" height=\"20\"/></Container></Page>");
    LayoutFolder folder;
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(folder.Write("s.xml", panes), nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    auto* bar = dynamic_cast<GUI::CNotifySplitterBar*>(mgr.GetControl(L"split"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->GetPaintHook());

    uikit::RecordingPainter painter(uikit::Rect{0, 0, 4, 200}, 0, 0, uikit::PlainTextWidth);
    bar->GetPaintHook()(painter, uikit::Rect{0, 0, 4, 200});
    const std::vector<uikit::PaintOp>& ops = painter.GetOps();
    // Four edges come first and the ground last: with one pixel taken on the left and one on the
    // right, the ground spans x 1 to 3.
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[0].colour, uikit::Rgb(255, 255, 255));
    EXPECT_EQ(ops[1].colour, uikit::Rgb(255, 255, 255));
    EXPECT_EQ(ops[2].colour, uikit::Rgb(160, 160, 160));
    EXPECT_EQ(ops[3].rect.left, 3);
    EXPECT_EQ(ops[4].rect.left, 1);
    EXPECT_EQ(ops[4].rect.right, 3);
    EXPECT_EQ(ops[4].colour, uikit::GetLook().SplitterBack());
}

TEST(SplitterBar, ABarWithoutAPaneOnOneSideDoesNotDrag)
{
    LayoutFolder folder;
    CGraphDialogMgr mgr;
    mgr.BuildDialog(
        folder.Write("s.xml", LayoutFolder::Dialog(
                                  "width=\"300\" height=\"100\" style=\"DT_Modeless\"",
                                  "<Page type=\"Dialog\" width=\"100%\" height=\"100%\" style=\"DT_Horizontal\">"
                                  "<Container identity=\"one\" width=\"50%\" height=\"100%\"/>"
                                  "<Container width=\"4\" height=\"100%\"><Control type=\"splitterbar\" "
                                  "identity=\"split\" width=\"4\" height=\"100%\"/></Container>"
                                  "</Page>")),
        nullptr, nullptr, nullptr, nullptr, nullptr);
    auto* bar = dynamic_cast<GUI::CNotifySplitterBar*>(mgr.GetControl(L"split"));
    ASSERT_NE(bar, nullptr);
    // The layout has a pane before the bar and none after it, so there is no pair to resize and
    // the press starts no drag.
    bar->LButtonDown(uikit::Point{2, 10});
    EXPECT_FALSE(bar->IsDragging());
}

TEST(ScrollArea, BarsRangesAndSteps)
{
    CScrollArea both(true, true);
    // A height of 500 overflows the 300-pixel view, so the vertical bar takes 17 pixels at the
    // right, 383 to 400; the width of 300 still fits in the remaining 383 and needs no bar.
    both.SetContent(CRect{0, 0, 300, 500}, uikit::Size{400, 300});
    EXPECT_GE(both.Vertical().id, 43982);
    EXPECT_TRUE(both.Vertical().shown);
    EXPECT_FALSE(both.Horizontal().shown);
    EXPECT_EQ(both.Vertical().rect, (CRect{383, 0, 400, 300}));
    // The furthest position is 200, content 500 less view 300, which is also maximum less page.
    EXPECT_EQ(both.Vertical().maximum, 400);
    EXPECT_EQ(both.Vertical().page, 200);
    // Each step starts where the one before ended: 0 to 10, then the page step stops at 200 and a
    // further line stays there; thumb tracking takes the given 77 as the position.
    struct Step {
        int code;
        int track;
        int position;
    } steps[] = {{CScrollArea::SB_LINEDOWN, 0, 10},  {CScrollArea::SB_PAGEDOWN, 0, 200},
                 {CScrollArea::SB_LINEDOWN, 0, 200}, {CScrollArea::SB_PAGEUP, 0, 0},
                 {CScrollArea::SB_LINEUP, 0, 0},     {CScrollArea::SB_THUMBTRACK, 77, 77}};
    for (const Step& s : steps) {
        both.Scroll(true, s.code, s.track);
        EXPECT_EQ(both.Vertical().position, s.position) << s.code;
    }

    // The vertical bar's room makes the width overflow too: both bars, each short of the other's room.
    CScrollArea tight(true, true);
    tight.SetContent(CRect{0, 0, 390, 500}, uikit::Size{400, 300});
    EXPECT_TRUE(tight.Horizontal().shown);
    EXPECT_EQ(tight.Vertical().rect, (CRect{383, 0, 400, 282}));
    EXPECT_EQ(tight.Horizontal().rect, (CRect{0, 283, 382, 300}));
    EXPECT_EQ(tight.Horizontal().page, 8);
    EXPECT_EQ(tight.Wheel(-120), -10);
}

TEST(ScrollAreaDeathTest, TheFirstBarOfTheProcessIs43982)
{
    // The threadsafe style runs the statement in a newly started process, where no earlier area
    // has taken an id; the test above can expect no more than an id of at least 43982.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CScrollArea area(false, true);
            area.SetContent(CRect{0, 0, 10, 500}, uikit::Size{100, 100});
            std::exit(area.Vertical().id == 43982 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
