/*
 * Checks that a theme recolours the main button's pictures when its colour has changed and
 * otherwise leaves them alone. The first test asks two theme objects directly; the second installs
 * one as the kit's look and reads what a ribbon button shows. SetDefaultMainButtonColor is called
 * on the class, so a colour set there reaches theme objects that already exist.
 */
#include <gtest/gtest.h>

#include "FormBuilder/VisualManagers.h"
#include "uikit/Ribbon.h"

namespace {

uikit::Picture TwoPixels()
{
    // One blue pixel that takes the new colour and one dark pixel (10, 20, 30) that must come
    // through unchanged.
    uikit::Picture p{2, 1, {0, 0, 192, 255, 10, 20, 30, 255}};
    return p;
}

}  // namespace

TEST(VisualManagers, TheMainButtonIsRecolouredOncePerColourChange)
{
    GUI::GUIVisualManagerScenic scenic(TwoPixels());
    EXPECT_FALSE(scenic.OnDrawRibbonMainButton()) << "no colour of our own";
    GUI::GUIVisualManagerScenic::SetDefaultMainButtonColor(uikit::Rgb(200, 0, 0));
    EXPECT_TRUE(scenic.OnDrawRibbonMainButton());
    EXPECT_EQ(scenic.GetMainButtonImages().rgba, (std::vector<std::uint8_t>{200, 0, 0, 255, 10, 20, 30, 255}));
    EXPECT_FALSE(scenic.OnDrawRibbonMainButton()) << "drawn again without a change: nothing redone";
    scenic.SetMainButtonColor(uikit::Rgb(0, 150, 0));
    EXPECT_TRUE(scenic.OnDrawRibbonMainButton());
    EXPECT_EQ(scenic.GetMainButtonImages().rgba[1], 150) << "made again from the theme's images";

    GUI::GUIVisialManager2010Custom office(TwoPixels());
    EXPECT_FALSE(office.OnDrawRibbonMainButton()) << "each theme has its own colour";
}

// A theme set as the kit's look gives the ribbon's main button its colour.
TEST(VisualManagers, AThemeAsTheKitsLookColoursTheRibbonsMainButton)
{
    uikit::SetLook(std::make_unique<GUI::GUIVisialManager2010Custom>());
    uikit::RibbonMainButton button;
    button.SetImage(TwoPixels());
    EXPECT_EQ(button.GetShownPicture().rgba[2], 192) << "no colour yet";
    GUI::GUIVisialManager2010Custom::SetDefaultMainButtonColor(uikit::Rgb(1, 2, 3));
    EXPECT_EQ(button.GetShownPicture().rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 10, 20, 30, 255}));
    // The colour belongs to the class and would outlive this look; the first test expects this
    // theme to start without one.
    GUI::GUIVisialManager2010Custom::SetDefaultMainButtonColor(GUI::GUIVisialManager2010Custom::kNone);
    uikit::SetLook(nullptr);
}
