#include <gtest/gtest.h>

#include "FormBuilder/VisualManagers.h"

namespace {

uikit::Picture TwoPixels()
{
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
