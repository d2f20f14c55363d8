#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Frame.h"
#include "uikit/ListCtrl.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

namespace kit_additions {

CString BuildFile(const wchar_t* name)
{
    return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name;
}

// Lets the display catch up with what the test did (boundedly).
template <typename Done>
bool PumpUntil(Done done)
{
    for (int i = 0; i < 100; ++i) {
        PumpEvents();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

Rect Union(const Rect& a, const Rect& b)
{
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace kit_additions

using namespace kit_additions;

TEST(KitAdditionsOnScreen, DoubleClickedTabFloatsAndDocksWhenItsFrameCloses)
{
    Frame frame(L"分页测试");
    TabWindow tabs;
    View overview, details;
    StaticText overviewText(0, L"分析概况的图表"), detailsText(0, L"分析明细的报表");
    overviewText.Create(&overview);
    detailsText.Create(&details);
    overview.SetColours(0, Rgb(0xD7, 0xE3, 0xF3));
    frame.SetView(&tabs);
    tabs.SetFont(L"微软雅黑", 13, 400, false, 134);
    tabs.AddTab(&overview, L"分析概况", -1, true);
    tabs.AddTab(&details, L"分析明细", -1, true);
    ASSERT_TRUE(frame.CreateFrame(Size{420, 300}));
    Rect frameRect = frame.GetWindowRect();
    frame.MoveWindow(Rect{40, 40, 40 + frameRect.Width(), 40 + frameRect.Height()});
    PumpEvents();
    ASSERT_TRUE(PumpUntil([&] { return details.GetWindowRect().Width() > 0; }));
    Rect docked = overview.GetWindowRect();

    // The first tab's label sits at the strip's left end.
    ASSERT_TRUE(SimulateClick(tabs, Point{30, 14}, true));
    ASSERT_TRUE(PumpUntil([&] { return tabs.IsTabDetached(0); }));
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    EXPECT_EQ(tabs.TabFromStripIndex(0), 1);
    PumpUntil([&] {
        Rect r = overview.GetWindowRect();
        return r.left != docked.left || r.top != docked.top;
    });
    Rect floating = overview.GetWindowRect();
    EXPECT_TRUE(overview.IsWindowVisible());
    EXPECT_GT(floating.Width(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    PumpEvents();
    EXPECT_TRUE(SaveScreenArea(Union(frame.GetWindowRect(), floating), kit_additions::BuildFile(L"UiKitTabDetached.png")));

    tabs.CloseFloatingFrame(0);
    ASSERT_TRUE(PumpUntil([&] { return !tabs.IsTabDetached(0); }));
    EXPECT_EQ(tabs.GetActiveTab(), 0);
    EXPECT_EQ(tabs.TabFromStripIndex(0), 0);
    ASSERT_TRUE(PumpUntil([&] {
        Rect r = overview.GetWindowRect();
        return r.left == docked.left && r.top == docked.top;
    })) << "the page is back in the tab window";
    frame.Close();
    PumpEvents();
}
