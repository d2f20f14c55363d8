#include <gtest/gtest.h>

#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Frame.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

// Typed key by key into a text box: letters, digits and a path's signs as the keyboard has them, and
// characters no key carries (a Chinese project name, full-width brackets) as an input method gives them.
TEST(TypingOnScreen, KeyboardAndOtherCharactersReachTheTextBox)
{
    Frame frame(L"输入");
    View view;
    view.SetPlacement([](Size) {});
    frame.SetView(&view);
    Edit edit(3001);
    edit.Create(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{500, 120}));
    edit.MoveWindow(Rect{10, 10, 480, 40});
    ASSERT_TRUE(TestKit::PumpUntilShown(edit));
    ASSERT_TRUE(SimulateClick(edit, Point{20, 15}));
    const CString text = L"/tmp/new-version/tj/万科城市花园1号楼（土建）.kvx";
    ASSERT_TRUE(SimulateTyping(text));
    EXPECT_EQ(edit.GetWindowText(), text);
}
