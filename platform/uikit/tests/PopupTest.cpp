#include <gtest/gtest.h>

#include "uikit/Popup.h"
#include "uikit/UiThread.h"

using namespace uikit;

namespace {

// A popup whose save may refuse to close, as the design's popups do while a message box is up.
struct SavingPopup : Popup {
    SavingPopup() : Popup(40054) { SetInitialSize(Size{200, 100}); }
    bool refuse = false;
    int cancels = 0;
    void OnCancel() override
    {
        ++cancels;
        if (!refuse) Popup::OnCancel();
    }
};

struct PopupTest : ::testing::Test {
    void SetUp() override { SetScreenMetrics(ScreenMetrics{1000, 600, 4}); }
    void TearDown() override { SetScreenMetrics(ScreenMetrics{}); }
};

}  // namespace

TEST_F(PopupTest, OpensAtThePointAndStaysOnTheScreen)
{
    // Usable height 600 * 5 / 6 = 500.
    struct Case {
        Point at;
        Rect expected;
    } cases[] = {
        {{100, 100}, {100, 100, 300, 200}},  {{900, 100}, {800, 100, 1000, 200}},  // right edge: moved left
        {{800, 100}, {800, 100, 1000, 200}},                                       // exactly fits
        {{100, 450}, {100, 350, 300, 450}},                                        // lowest sixth: above the point
        {{100, 400}, {100, 400, 300, 500}},                                        // exactly fits
        {{950, 480}, {800, 380, 1000, 480}},                                       // corner: both
    };
    for (const auto& c : cases) {
        SavingPopup popup;
        popup.OpenAt(nullptr, c.at);
        Rect r = popup.GetWindowRect();
        EXPECT_EQ(r.left, c.expected.left) << c.at.x << "," << c.at.y;
        EXPECT_EQ(r.top, c.expected.top) << c.at.x << "," << c.at.y;
        EXPECT_EQ(r.Width(), 200);
        EXPECT_EQ(r.Height(), 100);
        EXPECT_TRUE(popup.IsWindowVisible());
    }
}

TEST_F(PopupTest, LosingActivationClosesItOnlyWithAutoCloseOn)
{
    SavingPopup popup;
    popup.OpenAt(nullptr, Point{10, 10});
    popup.SetAutoClose(false);  // as while a message box of its save is up
    popup.Deactivate();
    RunPendingUiTasks();
    EXPECT_EQ(popup.cancels, 0);
    EXPECT_FALSE(popup.IsEnded());

    popup.SetAutoClose(true);
    popup.refuse = true;
    popup.Deactivate();
    EXPECT_EQ(popup.cancels, 0);  // queued, not run at once
    RunPendingUiTasks();
    EXPECT_EQ(popup.cancels, 1);
    EXPECT_FALSE(popup.IsEnded());  // the save refused: it stays open

    popup.refuse = false;
    popup.Deactivate();
    RunPendingUiTasks();
    EXPECT_TRUE(popup.IsEnded());
    EXPECT_EQ(popup.GetEndCode(), IDCANCEL);
}

TEST_F(PopupTest, AQueuedCloseOfAPopupAlreadyGoneIsDropped)
{
    {
        SavingPopup popup;
        popup.OpenAt(nullptr, Point{10, 10});
        popup.Deactivate();
    }
    RunPendingUiTasks();  // nothing touches the deleted popup
}

TEST_F(PopupTest, DestroyWindowEndsInPostNcDestroyWhichMayDeleteThePopup)
{
    struct SelfDeleting : Popup {
        int* destroyed = nullptr;
        void PostNcDestroy() override
        {
            ++*destroyed;
            delete this;
        }
    };
    int destroyed = 0;
    auto* popup = new SelfDeleting;
    popup->destroyed = &destroyed;
    popup->OpenAt(nullptr, Point{10, 10});
    popup->Deactivate();  // a close queued for it, dropped once it is gone
    popup->DestroyWindow();
    EXPECT_EQ(destroyed, 1);
    RunPendingUiTasks();
}

TEST_F(PopupTest, TheBorderIsTheDragWidth)
{
    Popup popup;
    EXPECT_EQ(popup.GetBorderWidth(), 4);
    SetScreenMetrics(ScreenMetrics{1000, 600, 2});
    EXPECT_EQ(popup.GetBorderWidth(), 2);
    EXPECT_EQ(Popup::kPopupBorder, Rgb(185, 208, 237));
}

TEST(ProgressBar, ShowsTheTextUntilClosed)
{
    EXPECT_FALSE(IsProgressBarShown());
    ShowProgressBar(L"正在获取工程信息...", 0);
    EXPECT_TRUE(IsProgressBarShown());
    EXPECT_EQ(GetProgressBarText(), CString(L"正在获取工程信息..."));
    ShowProgressBar(L"正在获取信息等待刷新...", 0);
    EXPECT_EQ(GetProgressBarText(), CString(L"正在获取信息等待刷新..."));
    CloseProgressBar();
    EXPECT_FALSE(IsProgressBarShown());
    EXPECT_EQ(GetProgressBarText(), CString());
    CloseProgressBar();  // closing twice is harmless
}
