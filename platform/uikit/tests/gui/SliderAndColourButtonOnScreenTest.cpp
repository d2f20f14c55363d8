// The slider and the colour button on screen, driven with the real mouse and keys.
#include <gtest/gtest.h>

#include <wx/uiaction.h>
#include <wx/window.h>

#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"
#include "uikit/ColourButton.h"
#include "uikit/Frame.h"
#include "uikit/Prompter.h"
#include "uikit/Slider.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

namespace {

// Turns the peer's origin and extent into edges, so a window at x 10 that is 100 wide gives left
// 10 and right 110, one past its last pixel. The window must already have its peer.
Rect OnScreen(const Window& window)
{
    const wxRect r = window.GetPeer()->GetScreenRect();
    return Rect{r.x, r.y, r.x + r.width, r.y + r.height};
}

}  // namespace

TEST(SliderOnScreen, TheUsersKeysAndClicksMoveTheThumb)
{
    Frame frame(L"滑块");
    View view;
    frame.SetView(&view);
    Slider slider(1040);
    slider.SetRange(0, 10);
    std::vector<int> heard;
    slider.SetThumbMovedHandler([&](int pos) { heard.push_back(pos); });
    slider.Create(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{400, 200}));
    // The rectangle gives edges, so the slider is 300 by 40, and the click at (8, 20) lands at
    // mid-height near the left end, where the thumb stands at position 0.
    slider.MoveWindow(Rect{10, 10, 310, 50});
    ASSERT_TRUE(TestKit::PumpUntilShown(slider));
    WaitUntilPlaced(frame);
    ASSERT_NE(slider.GetPeer(), nullptr);

    // A click on the thumb gives the slider the focus; the arrow keys step it, End takes it to the end.
    ASSERT_TRUE(SimulateClick(slider, Point{8, 20}));
    wxUIActionSimulator sim;
    ASSERT_TRUE(sim.Char(WXK_RIGHT));
    // The key arrives through the event loop, hence the wait. Any move above 0 passes, so the size
    // of a step is not fixed here, but it must stay short of 10 for the comparison after End to
    // hold.
    ASSERT_TRUE(TestKit::PumpWhile([&] { return slider.GetPos() > 0; }));
    const int stepped = slider.GetPos();
    EXPECT_FALSE(heard.empty());
    ASSERT_TRUE(sim.Char(WXK_END));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return slider.GetPos() == 10; }));
    EXPECT_GT(slider.GetPos(), stepped);
    EXPECT_EQ(heard.back(), 10);
    EXPECT_TRUE(SaveScreenArea(OnScreen(slider), TestKit::ShotPath(L"KitSlider.png")));
    frame.Close();
    PumpEvents();
}

TEST(ColourButtonOnScreen, ThePaletteOpensUnderTheButtonAndItsPicksChoose)
{
    Frame frame(L"颜色按钮");
    View view;
    frame.SetView(&view);
    ColourButton button(1041, L"颜色");
    button.EnableOtherButton(L"其它");
    std::vector<Colour> heard;
    button.SetColourChosenHandler([&](Colour c) { heard.push_back(c); });
    button.Create(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{400, 300}));
    button.MoveWindow(Rect{10, 10, 110, 40});
    ASSERT_TRUE(TestKit::PumpUntilShown(button));
    WaitUntilPlaced(frame);
    ASSERT_NE(button.GetPeer(), nullptr);

    ASSERT_TRUE(SimulateClick(button, Point{50, 15}));
    // The palette window and its peer may not exist yet, so each pointer is tested before the next
    // call goes through it.
    ASSERT_TRUE(TestKit::PumpWhile([&] {
        return button.GetPaletteWindow() && button.GetPaletteWindow()->GetPeer() &&
               button.GetPaletteWindow()->GetPeer()->IsShownOnScreen();
    }));
    EXPECT_TRUE(TestKit::PumpUntilPainted(*button.GetPaletteWindow()));
    // This reference and the area below serve both openings, so the test relies on the palette's
    // window outliving its first closing and opening at the same place again.
    Window& palette = *button.GetPaletteWindow();
    const Rect area = OnScreen(palette);
    EXPECT_EQ(area.left, OnScreen(button).left);
    EXPECT_TRUE(area.top == OnScreen(button).bottom || area.bottom == OnScreen(button).bottom)
        << "under the button, or above its bottom low on the screen: " << area.top << " " << OnScreen(button).bottom;
    EXPECT_TRUE(SaveScreenArea(Rect{OnScreen(button).left, OnScreen(button).top, area.right, area.bottom},
                               TestKit::ShotPath(L"KitColourPalette.png")));
    // The cell of the second row's third colour.
    const Point cell = TestKit::Centre(button.GetPaletteCellRect(16));
    // The cell's rectangle is relative to the palette, so the palette's corner is added to get a
    // screen point. Index 16 picks both the cell here and the expected standard colour.
    ASSERT_TRUE(SimulateMouseClick(Point{area.left + cell.x, area.top + cell.y}));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return !heard.empty(); }));
    EXPECT_EQ(button.GetColour(), ColourButton::StandardColours()[16]);
    EXPECT_FALSE(button.IsPaletteOpen());
    // Waiting until it is hidden keeps the next wait for a shown palette from being met by this
    // first showing.
    EXPECT_TRUE(TestKit::PumpWhile([&] { return !palette.GetPeer()->IsShownOnScreen(); }));

    // Again, and the button for further colours: the colour box through the prompter.
    ScriptedPrompter script;
    // The answer is queued before the click that asks for it.
    script.ExpectColour(Rgb(12, 34, 56));
    ASSERT_TRUE(SimulateClick(button, Point{50, 15}));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return palette.GetPeer()->IsShownOnScreen(); }));
    EXPECT_TRUE(TestKit::PumpUntilPainted(palette));
    const Point other = TestKit::Centre(button.GetOtherButtonRect());
    ASSERT_TRUE(SimulateMouseClick(Point{area.left + other.x, area.top + other.y}));
    // The first pick left one entry, so the second makes two.
    ASSERT_TRUE(TestKit::PumpWhile([&] { return heard.size() == 2; }));
    EXPECT_EQ(button.GetColour(), Rgb(12, 34, 56));
    EXPECT_TRUE(script.AllAnswered());
    frame.Close();
    PumpEvents();
}
