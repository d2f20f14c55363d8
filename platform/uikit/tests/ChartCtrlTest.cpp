/*
 * Sends mouse positions to a pie chart control and checks what it reports to its parent view and
 * shows as a tooltip. The fixture builds the chart and records the parent's messages; the tests
 * take their positions from the computed layout, so a point is known to lie in a slice or on a
 * label. Each move is hit-tested, and the tracking mask decides whether the parent hears of it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "uikit/ChartCtrl.h"
#include "uikit/Frame.h"

using namespace uikit;

namespace {

// A pie in a view, the parent collecting what the control tells it.
struct PieInView {
    View view;
    ChartCtrl chart{2029};
    std::vector<std::pair<unsigned, ChartNotify>> heard;

    PieInView()
    {
        // The handlers capture this, so the fixture has to stay where it was built while messages
        // can arrive.
        for (unsigned m : {WM_CHART_MOUSE_TRACK, WM_CHART_MOUSE_UP})
            view.SetMessageHandler(m, [this, m](uintptr_t id, intptr_t l) -> intptr_t {
                EXPECT_EQ(id, 2029u);
                // The notify comes as a pointer in the second parameter; copying it keeps the
                // checks independent of how long the sender's object lives.
                heard.emplace_back(m, *reinterpret_cast<ChartNotify*>(l));
                return 1;
            });
        chart.Create(&view);
        chart.MoveWindow(Rect{0, 0, 400, 300});
        chart::Chart& c = chart.GetChart();
        c.SetChartType(chart::kCategoryPie);
        c.ShowDataLabels(true);
        c.SetDataLabelsOptions(chart::DataLabelOptions{chart::kLabelCategory});
        // Values 3 and 1 give slices of 270 and 90 degrees.
        c.AddChartData("一号楼", 3);
        c.AddChartData("二号楼", 1);
        chart.Redraw();
    }
};

}  // namespace

TEST(ChartCtrl, MouseTrackingNotifiesTheParentWithinTheMask)
{
    PieInView p;
    const chart::PointGeometry& g = p.chart.GetChart().GetLayout().points[0][0];
    // Half a radius to the right of the centre, well away from both the centre and the rim.
    const Point inSlice{static_cast<int>(g.centre.x + g.radius / 2), static_cast<int>(g.centre.y)};
    const Point onLabel{static_cast<int>(g.label.x + g.label.w / 2), static_cast<int>(g.label.y + g.label.h / 2)};
    p.chart.MouseMove(inSlice);
    EXPECT_TRUE(p.heard.empty());  // no mask yet
    // A mask for labels alone keeps a move over a slice silent.
    p.chart.EnableMouseTrackingMode(chart::kHitDataLabel);
    p.chart.MouseMove(inSlice);
    EXPECT_TRUE(p.heard.empty());
    p.chart.EnableMouseTrackingMode(chart::kTrackAll);
    p.chart.MouseMove(inSlice);
    p.chart.MouseMove(onLabel);
    // The corner lies outside the pie, so the release is reported as a hit on the chart area.
    p.chart.MouseUp(Point{1, 1});
    ASSERT_EQ(p.heard.size(), 3u);
    EXPECT_EQ(p.heard[0].first, WM_CHART_MOUSE_TRACK);
    EXPECT_EQ(p.heard[0].second.hit.kind, chart::kHitDataPoint);
    EXPECT_EQ(p.heard[0].second.hit.point, 0);
    EXPECT_EQ(p.heard[0].second.point.x, inSlice.x);
    EXPECT_EQ(p.heard[0].second.ctrl, &p.chart);
    EXPECT_EQ(p.heard[1].second.hit.kind, chart::kHitDataLabel);
    EXPECT_EQ(p.chart.GetChart().GetCategoryText(0, p.heard[1].second.hit.point), "一号楼");
    EXPECT_EQ(p.heard[2].first, WM_CHART_MOUSE_UP);
    EXPECT_EQ(p.heard[2].second.hit.kind, chart::kHitChartArea);
}

TEST(ChartCtrl, TooltipFollowsTheMouseAndTheLayoutTheSize)
{
    PieInView p;
    p.chart.EnableTooltip(true);
    // An empty string from the hook means no tooltip, which is how leaving the slice clears the
    // text. No tracking mask is set here: tooltips work without one.
    p.chart.GetChart().SetToolTipHook([&](const chart::HitInfo& h) {
        return h.kind == chart::kHitDataPoint ? p.chart.GetChart().GetCategoryText(0, h.point) : std::string();
    });
    const chart::PointGeometry& g = p.chart.GetChart().GetLayout().points[0][1];
    p.chart.MouseMove(Point{static_cast<int>(g.centre.x - g.radius / 2), static_cast<int>(g.centre.y)});
    EXPECT_EQ(p.chart.GetToolTipText(), "二号楼");
    p.chart.MouseMove(Point{1, 1});
    EXPECT_EQ(p.chart.GetToolTipText(), "");
    // A move after the control was resized hit-tests the new layout.
    p.chart.MoveWindow(Rect{0, 0, 200, 150});
    p.chart.MouseMove(Point{1, 1});
    EXPECT_EQ(p.chart.GetChart().GetLayout().chart.w, 200);
}
