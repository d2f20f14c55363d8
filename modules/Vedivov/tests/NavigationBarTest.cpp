#include <gtest/gtest.h>

#include "Vedivov/NavigationBar.h"
#include "VedivovStandIns.h"
#include "uikit/Prompter.h"

using namespace KVX_VEDIVOV;

namespace {

struct Recorder : IVedivovObserver {
    std::vector<COleDateTime> times;
    void OnTimeChanged(const COleDateTime& t) override { times.push_back(t); }
};

// A 100-day period, everything loaded.
class NavigationBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.SetPeriod(Day(2024, 3, 1), Day(2024, 6, 9));
        bar.SetLoadedUntil(Day(2024, 6, 9));
        bar.Attach(&recorder);
    }
    CNavigationBar bar{59397};
    Recorder recorder;
};

}  // namespace

TEST(NavigationBar, SpeedsAndPercents)
{
    CNavigationBar bar(59397);
    EXPECT_TRUE(bar.IsPreviousEnabled());  // until a reset or a step back to the start
    const int ticks[] = {1, 3, 7, 14, 30};
    for (int i = 0; i < 5; ++i) {
        bar.SetSpeedIndex(i);
        EXPECT_EQ(bar.GetTicksPerSecond(), ticks[i]);
    }
    bar.SetPeriod(Day(2024, 3, 1), Day(2024, 3, 11));
    EXPECT_DOUBLE_EQ(bar.PercentOf(Day(2024, 3, 6)), 50);
    // A period under a day: every percent is 100.
    bar.SetPeriod(Day(2024, 3, 1), COleDateTime(2024, 3, 1, 12, 0, 0));
    EXPECT_DOUBLE_EQ(bar.PercentOf(Day(2024, 3, 1)), 100);
    // Whole days add half a second: an end a hair short of midnight still counts its day.
    bar.SetPeriod(Day(2024, 3, 1), COleDateTime(Day(2024, 3, 3).m_dt - 1e-6));
    EXPECT_DOUBLE_EQ(bar.WholeDays(), 2);
    EXPECT_DOUBLE_EQ(bar.PercentOf(Day(2024, 3, 2)), 50);
}

// A time type: the same one does nothing; another loads its period (kept when there is none) and
// goes back to the start.
TEST_F(NavigationBarTest, TimeTypesLoadTheirPeriods)
{
    const auto periodOf = [](int type, COleDateTime& s, COleDateTime& e) {
        if (type != 0) return false;
        s = Day(2024, 4, 1);
        e = Day(2024, 5, 1);
        return true;
    };
    bar.StepForward();
    bar.SetTimeType(2, periodOf);
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 3, 8));
    const struct {
        int type;
        COleDateTime start, end;
    } cases[] = {{3, Day(2024, 3, 1), Day(2024, 6, 9)},
                 {0, Day(2024, 4, 1), Day(2024, 5, 1)},
                 {1, Day(2024, 4, 1), Day(2024, 5, 1)}};
    for (const auto& c : cases) {
        bar.SetTimeType(c.type, periodOf);
        EXPECT_EQ(bar.GetTimeType(), c.type);
        EXPECT_EQ(bar.GetPeriodStart(), c.start) << c.type;
        EXPECT_EQ(bar.GetPeriodEnd(), c.end) << c.type;
        EXPECT_EQ(bar.GetCurrentTime(), c.start) << c.type;
        EXPECT_TRUE(bar.IsPaused());
    }
}

TEST_F(NavigationBarTest, TicksWrapAtTheEndAndStepsGoSevenDays)
{
    EXPECT_TRUE(bar.Tick());
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 3, 2));
    EXPECT_TRUE(bar.IsPreviousEnabled());
    bar.StepForward();
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 3, 9));
    bar.StepBackward();
    bar.StepBackward();
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 3, 1));
    EXPECT_FALSE(bar.IsPreviousEnabled());
    // The last day: the tick ends playback, the next one starts from the beginning.
    ASSERT_TRUE(bar.ApplyTypedTime(Day(2024, 6, 8)));
    bar.SetPaused(false);
    EXPECT_FALSE(bar.Tick());
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 6, 9));
    EXPECT_TRUE(bar.IsPaused());
    EXPECT_FALSE(bar.IsNextEnabled());
    EXPECT_TRUE(bar.Tick());
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 3, 1));
    EXPECT_FALSE(bar.IsPaused());
    bar.Reset();
    EXPECT_TRUE(bar.IsPaused());
    EXPECT_EQ(recorder.times.back(), Day(2024, 3, 1));
}

TEST_F(NavigationBarTest, NeverBeyondTheLoadedDays)
{
    bar.SetLoadedUntil(Day(2024, 3, 31));
    // Typed: outside the period a message and nothing; beyond the loaded days the loaded-until time.
    {
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(L"请输入介于开始时间与结束时间之间的时间！", uikit::IDOK);
        EXPECT_FALSE(bar.ApplyTypedTime(Day(2024, 7, 1)));
        EXPECT_TRUE(prompter.Failures().empty());
    }
    EXPECT_TRUE(bar.ApplyTypedTime(Day(2024, 5, 1)));
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 3, 31));
    // A step past the loaded days is pulled back and announces nothing.
    const size_t told = recorder.times.size();
    bar.StepForward();
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 3, 31));
    EXPECT_EQ(recorder.times.size(), told);
    // Seeking: p = (x - 10) * 100 / (W - 20), kept below the loaded percent.
    bar.SeekTo(10 + 15, 120);  // 15 %
    EXPECT_DOUBLE_EQ(bar.GetProgress(), 15);
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 3, 16));
    bar.SeekTo(110, 120);  // 100 %, held at the loaded 30 %
    EXPECT_DOUBLE_EQ(bar.GetProgress(), 30);
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 3, 31));
}

// The ends: playback at 1X reaching the end stops paused with next disabled and the settings
// enabled; next near the end stops on it; a stop there keeps next disabled until a step back or a
// tick; a period under a day ends at its first tick; a date typed past the loaded days goes to them
// without a message.
TEST_F(NavigationBarTest, TheEndsOfThePeriodAndOfTheLoadedDays)
{
    bar.SetSpeedIndex(2);
    EXPECT_EQ(bar.GetTicksPerSecond(), 7);  // 1X: seven days a second
    ASSERT_TRUE(bar.ApplyTypedTime(Day(2024, 6, 8)));
    bar.SetPaused(false);
    bar.SetSettingsEnabled(false);
    EXPECT_FALSE(bar.Tick());
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 6, 9));
    EXPECT_TRUE(bar.IsPaused());
    EXPECT_FALSE(bar.IsNextEnabled());
    EXPECT_TRUE(bar.IsSettingsEnabled());

    ASSERT_TRUE(bar.ApplyTypedTime(Day(2024, 6, 5)));
    bar.StepForward();
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 6, 9));
    EXPECT_FALSE(bar.IsNextEnabled());
    bar.Reset();
    EXPECT_FALSE(bar.IsNextEnabled());
    bar.StepBackward();
    EXPECT_TRUE(bar.IsNextEnabled());
    ASSERT_TRUE(bar.ApplyTypedTime(Day(2024, 6, 5)));
    bar.StepForward();
    bar.Reset();
    EXPECT_TRUE(bar.Tick());
    EXPECT_TRUE(bar.IsNextEnabled());

    bar.SetPeriod(Day(2024, 3, 1), COleDateTime(2024, 3, 1, 12, 0, 0));
    bar.SetLoadedUntil(COleDateTime(2024, 3, 1, 12, 0, 0));
    bar.SetPaused(false);
    EXPECT_FALSE(bar.Tick());
    EXPECT_EQ(bar.GetCurrentTime(), COleDateTime(2024, 3, 1, 12, 0, 0));
    EXPECT_TRUE(bar.IsPaused());

    bar.SetPeriod(Day(2024, 3, 1), Day(2024, 6, 9));
    bar.SetLoadedUntil(Day(2024, 3, 31));
    uikit::ScriptedPrompter prompter;
    EXPECT_TRUE(bar.ApplyTypedTime(Day(2024, 5, 1)));
    EXPECT_EQ(bar.GetCurrentTime(), Day(2024, 3, 31));
    EXPECT_TRUE(prompter.Shown().empty());
    EXPECT_TRUE(prompter.Failures().empty());
}

// Stop is enabled only away from the period start; the buttons are drawn stop, previous, play, next,
// so next (drawn one pixel wider on its left) lies over play's edge and not under it.
TEST_F(NavigationBarTest, StopAwayFromTheStartAndPlayDrawnBeforeNext)
{
    bar.BuildButtons();
    const int stop = bar.IndexOf(kCmdStop);
    EXPECT_EQ(bar.GetButtonLook(stop), 0);
    bar.Tick();
    EXPECT_EQ(bar.GetButtonLook(stop), 1);
    bar.Reset();
    EXPECT_EQ(bar.GetButtonLook(stop), 0);
    bar.StepForward();
    EXPECT_EQ(bar.GetButtonLook(stop), 1);

    bar.MoveWindow(uikit::Rect{0, 0, 800, kNavigationRowHeight}, false);
    bar.Relayout();
    const auto drawnAt = [&](int command) {
        const uikit::Rect r = bar.GetButtonRect(bar.IndexOf(command));
        const std::vector<uikit::PaintOp>& ops = bar.GetLastPaint();
        for (size_t i = 0; i < ops.size(); ++i)
            if (ops[i].kind == uikit::PaintOp::Image && ops[i].rect.left == r.left - 1 && ops[i].rect.top == r.top)
                return int(i);
        return -1;
    };
    const int play = drawnAt(kCmdPlay), next = drawnAt(kCmdNext);
    ASSERT_GE(play, 0);
    ASSERT_GE(next, 0);
    EXPECT_LT(play, next);
}
