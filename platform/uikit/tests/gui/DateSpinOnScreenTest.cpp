#include <gtest/gtest.h>

#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"
#include "uikit/DateTimeCtrl.h"
#include "uikit/Frame.h"
#include "uikit/SpinButton.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

TEST(DateSpinOnScreen, TypedDateAndSpinArrows)
{
    Frame frame(L"日期");
    View view;
    view.SetPlacement([](Size) {});  // the controls keep their rectangles when the frame is framed
    frame.SetView(&view);
    DateTimeCtrl picker(3051);
    picker.SetFormat(L"yyyy-MM-dd");
    picker.SetTime(COleDateTime(2024, 3, 1, 18, 30, 0));
    int changes = 0;
    picker.SetChangeHandler([&] { ++changes; });
    SpinButton spin(1031);
    spin.SetRange(1, 9);
    spin.SetPos(5);
    picker.Create(&view);
    spin.Create(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{400, 200}));
    picker.MoveWindow(Rect{10, 10, 170, 40});
    spin.MoveWindow(Rect{200, 10, 230, 60});
    ASSERT_TRUE(TestKit::PumpUntilShown(picker));
    ASSERT_TRUE(TestKit::PumpUntilShown(spin));

    // Typing a date into the box and Enter: the date changes, the hidden time of day stays. The box is
    // clicked into from another control (the frame gave its first control the focus), which selects its text.
    spin.SetFocus();
    ASSERT_TRUE(SimulateClick(picker, Point{40, 15}));
    ASSERT_TRUE(SimulateTyping(L"2024-05-06\r"));
    EXPECT_EQ(picker.GetTime().Format(), CString(L"2024-05-06 18:30:00"));
    EXPECT_EQ(changes, 1);
    // Disabled, it shows but takes nothing.
    picker.EnableWindow(false);
    EXPECT_FALSE(picker.Type(L"2024-05-07"));

    // The spin's arrows as the user clicks them: the upper half steps up, the lower one down.
    ASSERT_NE(spin.GetPeer(), nullptr);
    ASSERT_TRUE(SimulateClick(spin, Point{15, 10}));
    EXPECT_EQ(spin.GetPos(), 6);
    ASSERT_TRUE(SimulateClick(spin, Point{15, 40}));
    ASSERT_TRUE(SimulateClick(spin, Point{15, 40}));
    EXPECT_EQ(spin.GetPos(), 4);
    frame.Close();
    PumpEvents();
}
