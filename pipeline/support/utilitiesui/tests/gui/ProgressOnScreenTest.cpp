#include <gtest/gtest.h>

#include <memory>

#include "TestKit/ScreenTestEnv.h"
#include "Utilities/ExProgress.h"
#include "UtilitiesUi/ProgressView.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"
#include "uikit/ImageList.h"

using namespace uikit;

namespace {

const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("UtilitiesUiGuiTests"));

struct Rgb8 {
    int r, g, b;
    bool operator==(const Rgb8& o) const { return r == o.r && g == o.g && b == o.b; }
};

Rgb8 PixelAt(const Picture& pic, int x, int y)
{
    const std::uint8_t* p = &pic.rgba[(static_cast<size_t>(y) * pic.width + x) * 4];
    return Rgb8{p[0], p[1], p[2]};
}

// The smallest rectangle holding every pixel of the colour; empty when there is none.
Rect BoundsOf(const Picture& pic, Rgb8 colour)
{
    Rect r{pic.width, pic.height, 0, 0};
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            if (!(PixelAt(pic, x, y) == colour)) continue;
            r.left = std::min(r.left, x);
            r.top = std::min(r.top, y);
            r.right = std::max(r.right, x + 1);
            r.bottom = std::max(r.bottom, y + 1);
        }
    }
    return r.right > r.left ? r : Rect{};
}

}  // namespace

// The box over a frame: placed across the frame's lower half, the first text shown, the bar half
// filled on its green ground. The screenshot is left in the build folder to look at.
TEST(ProgressOnScreen, DrawsTheTextAndTheBarOverTheParent)
{
    Frame frame(L"进度窗口");
    View view;
    frame.SetView(&view);
    ASSERT_TRUE(frame.CreateFrame(Size{640, 400}));
    // The box is placed from the frame's rectangle: the one the window manager gave it.
    WaitUntilPlaced(frame);

    InstallProgressView();
    std::unique_ptr<IExProgress> progress(GetExProgress());
    progress->CreateProgress(&frame, L"正在处理工程数据，请稍候…");
    progress->CreateProgress(&frame, L"第二次");
    progress->SetProgressRange(250);
    progress->SetProgressPos(125);
    progress->ShowProgress();
    // The window manager maps the box and it draws itself before the screen is read.
    TestKit::Settle();
    SetProgressViewFactory(nullptr);

    const ProgressState& s = GetProgressState(progress.get());
    Rect f = frame.GetWindowRect();
    EXPECT_EQ(s.left, f.right - f.Width() / 2 - 119);
    EXPECT_EQ(s.top, f.top + f.Height() / 2);
    CString shot = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../UtilitiesProgress.png";
    ASSERT_TRUE(SaveScreenArea(f, shot));
    Picture pic = Picture::Load(shot);
    ASSERT_FALSE(pic.IsEmpty());

    // The box's face colour fills the box inside its thin edge.
    Rect box = BoundsOf(pic, Rgb8{213, 228, 242});
    Rect want{s.left - f.left, s.top - f.top, s.left - f.left + s.width, s.top - f.top + s.height};
    EXPECT_NEAR(box.left, want.left, 2);
    EXPECT_NEAR(box.top, want.top, 2);
    EXPECT_NEAR(box.right, want.right, 2);
    EXPECT_NEAR(box.bottom, want.bottom, 2);

    // The text line holds dark pixels (the glyphs) on the face colour.
    int dark = 0;
    for (int y = want.top + 11; y < want.top + 24; ++y) {
        for (int x = want.left + 10; x < want.left + 227; ++x) {
            Rgb8 c = PixelAt(pic, x, y);
            if (c.r + c.g + c.b < 200) ++dark;
        }
    }
    EXPECT_GT(dark, 40);

    // Along the bar's middle: 125 of 250 is filled, the rest shows the green ground.
    Rect bar = BoundsOf(pic, Rgb8{0, 255, 0});
    ASSERT_GT(bar.Width(), 0);
    int middle = (bar.top + bar.bottom) / 2;
    int green = 0, filled = 0;
    for (int x = want.left + 10; x < want.left + 227; ++x) {
        Rgb8 c = PixelAt(pic, x, middle);
        if (c == Rgb8{0, 255, 0}) ++green;
        else if (!(c == Rgb8{213, 228, 242})) ++filled;
    }
    ASSERT_GT(green + filled, 0);
    EXPECT_NEAR(static_cast<double>(filled) / (green + filled), 0.5, 0.08)
        << green << " green, " << filled << " filled";

    progress.reset();
    frame.Close();
    PumpEvents();
}

// A second CreateProgress over another frame: the box made for the first one is shown over the second,
// with the first text.
TEST(ProgressOnScreen, AppearsOverTheParentOfTheLastCreateProgress)
{
    const Rect screen = GetDisplayRect();
    Frame first(L"第一个窗口"), second(L"第二个窗口");
    View firstView, secondView;
    first.SetView(&firstView);
    second.SetView(&secondView);
    ASSERT_TRUE(first.CreateFrame(Size{400, 300}));
    ASSERT_TRUE(second.CreateFrame(Size{400, 300}));
    first.MoveWindow(Rect{screen.left + 20, screen.top + 20, screen.left + 420, screen.top + 320});
    WaitUntilPlaced(first);
    second.MoveWindow(Rect{screen.right - 420, screen.bottom - 320, screen.right - 20, screen.bottom - 20});
    WaitUntilPlaced(second);

    InstallProgressView();
    std::unique_ptr<IExProgress> progress(GetExProgress());
    progress->CreateProgress(&first, L"正在处理工程数据，请稍候…");
    progress->CreateProgress(&second, L"第二次");
    progress->ShowProgress();
    TestKit::Settle();
    SetProgressViewFactory(nullptr);

    const Rect f = second.GetWindowRect();
    const ProgressState& s = GetProgressState(progress.get());
    EXPECT_EQ(s.left, f.right - f.Width() / 2 - 119);
    EXPECT_EQ(s.top, f.top + f.Height() / 2);
    CString shot = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../UtilitiesProgressSecondParent.png";
    ASSERT_TRUE(SaveScreenArea(f, shot));
    Picture pic = Picture::Load(shot);
    ASSERT_FALSE(pic.IsEmpty());
    Rect box = BoundsOf(pic, Rgb8{213, 228, 242});
    EXPECT_NEAR(box.left, s.left - f.left, 2);
    EXPECT_NEAR(box.top, s.top - f.top, 2);
    EXPECT_NEAR(box.right, s.left - f.left + s.width, 2);
    EXPECT_EQ(s.text, L"正在处理工程数据，请稍候…");

    progress.reset();
    second.Close();
    first.Close();
    PumpEvents();
}
