#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "TestKit/ScreenTestEnv.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/ChartCtrl.h"
#include "uikit/Frame.h"

using namespace uikit;

namespace {

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

struct ChartFrame {
    Frame frame{L"图表"};
    View view;
    ChartCtrl chart{2030};
    std::vector<std::pair<unsigned, chart::HitInfo>> heard;
    int afterDraws = 0;

    ChartFrame()
    {
        for (unsigned m : {WM_CHART_MOUSE_TRACK, WM_CHART_MOUSE_UP})
            view.SetMessageHandler(m, [this, m](uintptr_t, intptr_t l) -> intptr_t {
                heard.emplace_back(m, reinterpret_cast<ChartNotify*>(l)->hit);
                return 1;
            });
        view.SetMessageHandler(WM_CHART_AFTER_DRAW, [this](uintptr_t, intptr_t l) -> intptr_t {
            ++afterDraws;
            EXPECT_NE(reinterpret_cast<ChartNotify*>(l)->canvas, nullptr);
            return 1;
        });
        frame.SetView(&view);
        chart.Create(&view);
        chart.MoveWindow(Rect{10, 10, 530, 350});
    }

    // Other programs' GUI tests may open their windows in the middle of the same display meanwhile:
    // the pointer must reach this one.
    void AwayFromTheCentre()
    {
        const Rect screen = GetDisplayRect();
        frame.MoveWindow(Rect{screen.right - 600, screen.bottom - 440, screen.right - 40, screen.bottom - 40});
        // The window manager frames the window and carries out the move later: the screen points come after.
        WaitUntilPlaced(frame);
    }

    // The screen point of a client point of the chart.
    Point Screen(chart::PointF p) const
    {
        const Rect r = chart.GetWindowRect();
        return Point{r.left + static_cast<int>(p.x), r.top + static_cast<int>(p.y)};
    }

    // Moves the pointer there and waits (bounded) for the parent to hear of it.
    bool MoveAndHear(chart::PointF p)
    {
        heard.clear();
        return SimulateMouseMove(Screen(p)) && Heard();
    }

    // Waits at most two seconds for the parent to hear something.
    bool Heard()
    {
        for (int i = 0; i < 200 && heard.empty(); ++i) {
            PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !heard.empty();
    }

    void Shot(const char* name)
    {
        // GTK draws at its next frame: the chart's paint waited for.
        EXPECT_TRUE(TestKit::PumpUntilPainted(chart));
        const Rect r = chart.GetWindowRect();
        EXPECT_TRUE(
            SaveScreenArea(r, CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + CString(os::text::FromUtf8(name))));
    }
};

chart::PointF InSlice(const chart::PointGeometry& g)
{
    const double mid = (g.start + g.end) / 2;
    return chart::PointF{g.centre.x + g.radius * 0.6 * std::sin(mid), g.centre.y - g.radius * 0.6 * std::cos(mid)};
}

}  // namespace

// One screenshot per test: on this wx and GTK a second capture of the screen in one process gives
// the first one's pixels (ctest runs every test in a process of its own).
TEST(ChartCtrlOnScreen, MouseOverAPieNotifiesTheParent)
{
    ChartFrame f;
    ASSERT_TRUE(f.frame.CreateFrame(Size{560, 400}));
    f.AwayFromTheCentre();
    chart::Chart& c = f.chart.GetChart();
    c.SetChartType(chart::kCategoryPie);
    c.ShowDataLabels(true);
    c.SetDataLabelsOptions(chart::DataLabelOptions{chart::kLabelCategory});
    const char* labels[] = {"土建工程\n一号楼", "安装工程", "钢筋工程", "装饰装修", "市政", "园林", "其它", "措施"};
    const double values[] = {40, 20, 12, 9, 7, 5, 4, 3};
    for (int i = 0; i < 8; ++i) c.AddChartData(labels[i], values[i]);
    c.GetSeries(0).defaultGradient = chart::kGradientRadial;
    f.chart.EnableMouseTrackingMode(chart::kTrackAll);
    f.chart.Redraw();
    f.Shot("UiKitChartPie.png");
    EXPECT_GT(f.afterDraws, 0);

    const auto& pie = c.GetLayout().points[0];
    ASSERT_TRUE(f.MoveAndHear(InSlice(pie[1])));
    EXPECT_EQ(f.heard.back().first, WM_CHART_MOUSE_TRACK);
    EXPECT_EQ(f.heard.back().second.kind, chart::kHitDataPoint);
    EXPECT_EQ(f.heard.back().second.point, 1);
    const chart::RectF label = pie[0].label;
    ASSERT_TRUE(f.MoveAndHear(chart::PointF{label.x + label.w / 2, label.y + label.h / 2}));
    EXPECT_EQ(f.heard.back().second.kind, chart::kHitDataLabel);
    EXPECT_EQ(f.heard.back().second.point, 0);
    f.frame.Close();
    PumpEvents();
}

TEST(ChartCtrlOnScreen, MouseOverABarAndAClickNotifyTheParent)
{
    ChartFrame f;
    ASSERT_TRUE(f.frame.CreateFrame(Size{560, 400}));
    f.AwayFromTheCentre();
    chart::Chart& c = f.chart.GetChart();
    c.SetChartType(chart::kCategoryBar);
    const char* bars[] = {"万科城市花园\n4号楼", "二号楼", "三号楼", "地下车库", "会所"};
    const double heights[] = {1234.5, 800.25, 0, 310, 99.999};
    for (int i = 0; i < 5; ++i) c.AddChartData(bars[i], heights[i]);
    c.GetSeries(0).name = "造价";
    c.GetSeries(0).format.valueFormat = "%.2f";
    c.ShowDataLabels(true);
    c.SetDataLabelsOptions(chart::DataLabelOptions{chart::kLabelValue, chart::kLabelPosOutsideEnd});
    c.SetLegendPosition(chart::kLegendBottom);
    c.ShowAxis(chart::kAxisY2, false);
    c.GetAxis(chart::kAxisY).labelHook = [](double v, std::string& text) {
        text = chart::FormatValue("%.2f", v);
        return true;
    };
    f.chart.EnableMouseTrackingMode(chart::kHitDataPoint);
    f.chart.Redraw();
    f.Shot("UiKitChartBar.png");
    const chart::RectF bar = c.GetLayout().points[0][3].bar;
    const chart::PointF mid{bar.x + bar.w / 2, bar.y + bar.h / 2};
    ASSERT_TRUE(f.MoveAndHear(mid));
    EXPECT_EQ(f.heard.back().first, WM_CHART_MOUSE_TRACK);
    EXPECT_EQ(f.heard.back().second.kind, chart::kHitDataPoint);
    EXPECT_EQ(f.heard.back().second.point, 3);
    f.heard.clear();
    ASSERT_TRUE(SimulateMouseClick(f.Screen(mid)));
    ASSERT_TRUE(f.Heard());
    EXPECT_EQ(f.heard.back().first, WM_CHART_MOUSE_UP);
    EXPECT_EQ(f.heard.back().second.point, 3);
    f.frame.Close();
    PumpEvents();
}
