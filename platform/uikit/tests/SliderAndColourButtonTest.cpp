// The slider and the colour button as plain state: what the user's input does to them.
#include <gtest/gtest.h>

#include <vector>

#include "uikit/ColourButton.h"
#include "uikit/Prompter.h"
#include "uikit/Slider.h"

using namespace uikit;

// Moves by the user are clamped to the range and reported; positions set by code are not reported.
TEST(Slider, TheThumbStaysInTheRangeAndOnlyAMoveIsHeard)
{
    Slider slider;
    std::vector<int> heard;
    slider.SetThumbMovedHandler([&](int pos) { heard.push_back(pos); });
    slider.SetRange(10, 20);
    EXPECT_EQ(slider.GetPos(), 10) << "the position moves into a new range";
    // The second 15 changes nothing and is not heard. 25 is cut to 20 and -3 is raised to 10, and
    // the handler gets the clamped values, hence 15, 20, 10.
    struct Case {
        int to;
        int pos;
    } moves[] = {{15, 15}, {15, 15}, {25, 20}, {-3, 10}};
    for (const Case& c : moves) {
        slider.MoveThumb(c.to);
        EXPECT_EQ(slider.GetPos(), c.pos) << c.to;
    }
    EXPECT_EQ(heard, (std::vector<int>{15, 20, 10}));
    slider.SetPos(12);
    slider.EnableWindow(false);
    slider.MoveThumb(18);
    EXPECT_EQ(slider.GetPos(), 12);
    EXPECT_EQ(heard.size(), 3u) << "set by code or moved while disabled: nothing heard";
    // Limits given in the wrong order are swapped, not refused.
    slider.SetRange(5, 1);
    EXPECT_EQ(slider.GetRangeMin(), 1);
    EXPECT_EQ(slider.GetRangeMax(), 5);
}

// Follows the button through its palette: the layout of the cells, a pick, the colour box
// cancelled and answered, and closing without a choice.
TEST(ColourButton, APaletteColourOrOneFromTheColourBoxIsChosen)
{
    ColourButton button(7, L"颜色");
    std::vector<Colour> heard;
    button.SetColourChosenHandler([&](Colour c) { heard.push_back(c); });
    EXPECT_EQ(button.GetColour(), ColourButton::kAutomatic);
    EXPECT_EQ(button.GetPalette().size(), 42u);
    EXPECT_EQ(button.GetColumns(), 14);
    EXPECT_EQ(button.GetOtherButtonRect().Width(), 0) << "no button for further colours until enabled";
    button.EnableOtherButton(L"其它");
    // Three rows of 14 cells, the button for further colours under them, as wide as the rows.
    const Rect first = button.GetPaletteCellRect(0), last = button.GetPaletteCellRect(41);
    // Cell 13 ends the first row and cell 14 starts the second, two pixels lower. Cell 41 is in
    // the same last column as 13, so their right edges agree.
    EXPECT_EQ(button.GetPaletteCellRect(14).top, button.GetPaletteCellRect(13).bottom + 2);
    EXPECT_EQ(last.right, button.GetPaletteCellRect(13).right);
    EXPECT_GT(button.GetOtherButtonRect().top, last.bottom);
    EXPECT_EQ(button.GetOtherButtonRect().Width(), last.right - first.left);
    // The cells are numbered 0 to 41; an index past the end gives an empty rectangle.
    EXPECT_EQ(button.GetPaletteCellRect(42).Width(), 0);

    button.PickPaletteColour(3);
    EXPECT_TRUE(heard.empty()) << "a closed palette takes no pick";
    button.Click();
    EXPECT_TRUE(button.IsPaletteOpen());
    button.PickPaletteColour(20);
    EXPECT_FALSE(button.IsPaletteOpen());
    EXPECT_EQ(button.GetColour(), ColourButton::StandardColours()[20]);

    ScriptedPrompter script;
    // The answers are used in the order they are queued: the first colour box is cancelled, the
    // second returns a colour.
    script.ExpectColourCancel().ExpectColour(Rgb(1, 2, 3));
    button.Click();
    button.ClickOther();
    EXPECT_FALSE(button.IsPaletteOpen());
    EXPECT_EQ(button.GetColour(), ColourButton::StandardColours()[20]) << "cancelled: unchanged";
    // The palette has to be opened again, because going to the colour box closed it even though
    // that was cancelled.
    button.Click();
    button.ClickOther();
    EXPECT_EQ(button.GetColour(), Rgb(1, 2, 3));
    // Two entries only: neither the pick on the closed palette nor the cancelled box reached the
    // handler.
    EXPECT_EQ(heard, (std::vector<Colour>{ColourButton::StandardColours()[20], Rgb(1, 2, 3)}));
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(script.Shown(), (std::vector<CString>{L"colour", L"colour"}));

    button.Click();
    button.ClosePalette();
    EXPECT_FALSE(button.IsPaletteOpen());
    button.EnableWindow(false);
    button.Click();
    EXPECT_FALSE(button.IsPaletteOpen());
}
