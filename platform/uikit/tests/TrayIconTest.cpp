#include <gtest/gtest.h>

#include "uikit/TrayIcon.h"

using namespace uikit;

// Without a display there is no tray; the icon's state and its input still work, and input reaches
// the handlers only while the icon is added.
TEST(TrayIcon, PlainStateAndInputWhileAdded)
{
    EXPECT_FALSE(TrayIcon::IsAvailable());
    TrayIcon tray;
    int doubleClicks = 0, rightUps = 0;
    tray.SetDoubleClickHandler([&] { ++doubleClicks; });
    tray.SetRightButtonUpHandler([&] { ++rightUps; });
    tray.DoubleClick();
    EXPECT_EQ(doubleClicks, 0) << "no icon yet";

    ASSERT_TRUE(tray.Add(128, 127, L"TavrelProjX"));
    EXPECT_TRUE(tray.IsAdded());
    EXPECT_FALSE(tray.IsOnScreen());
    EXPECT_EQ(tray.GetId(), 128);
    EXPECT_EQ(tray.GetPicture(), 127);
    EXPECT_EQ(tray.GetTip(), L"TavrelProjX");
    tray.DoubleClick();
    tray.RightButtonUp();
    tray.RightButtonUp();
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(rightUps, 2);

    tray.Remove();
    tray.Remove();
    EXPECT_FALSE(tray.IsAdded());
    tray.DoubleClick();
    tray.RightButtonUp();
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(rightUps, 2);
}
