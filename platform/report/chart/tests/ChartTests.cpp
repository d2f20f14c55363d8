/*
 * Checks charts from their data through layout and hit-testing to painted pixels. FillPie,
 * FillBars and FillLines build the sample charts, and their numbers reappear in the expectations,
 * so a change there reaches several tests. Positions are mostly taken from the computed layout,
 * which must exist first: tests call Layout, or construct a Rendered, whose Paint call lays the
 * chart out for the image size.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>

#include "ChartKit/Chart.h"
#include "Golden.h"
#include "PaintKit/ImageCompare.h"
#include "TestKit/TempFolder.h"

using namespace chart;

namespace {

// The pies of the analysis charts: a fixed 15 x 15 legend key.
class FixedKeyChart : public Chart {
protected:
    // Replaces the plain Chart's key, which LegendKeyAndTwoLineLabels expects to be 24 wide.
    SizeF OnCalcLegendKeySize(const LegendEntry&) const override { return SizeF{15, 15}; }
};

// Eight slices, slices 6 and 7 in the darkened named colours, as the analysis pies colour them.
void FillPie(Chart& c)
{
    c.CleanUpChartData(-1, false);
    c.SetChartType(kCategoryPie);
    c.ShowDataLabels(true);
    const char* labels[] = {
        "土建工程\n一号楼", "安装工程", "钢筋工程", "装饰装修工程量较\n多的部分", "市政", "园林", "其他", "措施"};
    // The values add up to 100, so each one is also its percentage: 20 shows as 20.0%.
    const double values[] = {40, 20, 12, 9, 7, 5, 4, 3};
    for (int i = 0; i < 8; ++i) c.AddChartData(labels[i], values[i]);
    c.SetDataLabelContent(kLabelCategory, -1);
    c.GetSeries(0).defaultGradient = kGradientRadial;
    const Color table[] = {named::SaddleBrown(), named::DarkSeaGreen()};
    // Indices count from 0, so 5 and 6 are the sixth and seventh slices and read table entries 0
    // and 1.
    for (int i = 5; i <= 6; ++i) {
        Brush b{table[i - 5], 1.0, kGradientRadial};
        // Darkening by 0.2 multiplies the channels by 0.8, so a red of 139 becomes 111.2. Outline
        // and leader line take the same darkened colour.
        b = b.MakeDarker(0.2);
        c.SetSeriesFill(0, i, b);
        c.SetSeriesLineColor(0, i, b.color);
        c.SetDataLabelLineColor(0, i, b.color);
    }
}

// The data cover the edge cases: a name with a line feed, a zero that gives a bar without height,
// and 99.999, which two decimals round up to 100.00.
void FillBars(Chart& c)
{
    c.SetChartType(kCategoryBar);
    const char* labels[] = {"万科城市花园\n4号楼", "二号楼", "三号楼", "地下车库", "会所"};
    const double values[] = {1234.5, 800.25, 0, 310, 99.999};
    for (int i = 0; i < 5; ++i) c.AddChartData(labels[i], values[i]);
    c.GetSeries(0).name = "造价";
    c.GetSeries(0).format.valueFormat = "%.2f";
    c.ShowDataLabels(true);
    // This is a copy, so the changed position takes effect through the Set call below.
    DataLabelOptions o = c.GetDataLabelsOptions();
    o.position = kLabelPosOutsideEnd;
    c.SetDataLabelsOptions(o);
    c.SetLegendPosition(kLegendBottom);
    c.ShowAxis(kAxisY2, false);
    c.SetMinValue(0.0);
    // Gives the value axis two decimals, so its lowest label reads 0.00.
    c.GetAxis(kAxisY).labelHook = [](double v, std::string& text) {
        text = FormatValue("%.2f", v);
        return true;
    };
}

// Two cumulative curves over six periods, the planned one dash-dot.
void FillLines(Chart& c)
{
    c.SetChartType(kCategoryLine);
    int fact = c.CreateSeries("一号楼-实际时间");
    int plan = c.CreateSeries("一号楼-计划时间");
    c.GetSeries(plan).dash = kDashDashDot;
    const double f[] = {0, 1.5, 2.5, 4, 4.5, 7};
    const double p[] = {0.5, 1, 3, 3.5, 6, 6.5};
    // The x values are the period numbers 0 to 5, which become the ends of the X axis.
    for (int g = 0; g < 6; ++g) {
        c.AddChartData(g, f[g], fact);
        c.AddChartData(g, p[g], plan);
    }
    Axis x;
    x.minMajorUnit = 1;
    x.labelAngle = 30;
    const char* names[] = {"2024-1", "2024-2", "2024-3", "2024-4", "2024-5", "2024-6"};
    // The array of names is captured by value because the hook outlives this function. Whole
    // values from 0 to 5 get a name and others an empty text: 2 gives 2024-3, while 2.5 is cut to
    // 2, differs from it and gives nothing.
    x.labelHook = [names](double v, std::string& text) {
        int n = static_cast<int>(v);
        text = v == n && n >= 0 && n < 6 ? names[n] : "";
        return true;
    };
    c.ReplaceAxis(kAxisX, x);
    Axis y;
    y.fixedMin = 0;
    y.approximation = 1.0;
    c.ReplaceAxis(kAxisY, y);
    c.SetLegendPosition(kLegendBottom);
}

PointF Mid(const RectF& r) { return PointF{r.x + r.w / 2, r.y + r.h / 2}; }

// Touching edges count as inside; the 1e-9 absorbs rounding in the sums.
bool InsideOf(const RectF& inner, const RectF& outer)
{
    return inner.x >= outer.x - 1e-9 && inner.y >= outer.y - 1e-9 && inner.x + inner.w <= outer.x + outer.w + 1e-9 &&
           inner.y + inner.h <= outer.y + outer.h + 1e-9;
}

// Paints into an image and reads the colour at a point (0xRRGGBB).
struct Rendered {
    // Owned by this object and released in its destructor, so pixels can be read while it lives.
    cairo_surface_t* surface;
    Rendered(Chart& c, int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h))
    {
        cairo_t* cr = cairo_create(surface);
        // Lays the chart out at w x h where needed, so the chart's layout matches the picture once
        // the constructor is done.
        c.Paint(cr, w, h);
        cairo_destroy(cr);
        // Cairo asks for a flush before the pixel memory is read directly.
        cairo_surface_flush(surface);
    }
    ~Rendered() { cairo_surface_destroy(surface); }
    Color At(PointF p) const
    {
        const unsigned char* d = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // The point is cut down to the pixel that holds it: (10.7, 3.2) reads column 10 of row 3,
        // at 3 * stride + 40. There is no range check, so it must lie in the image.
        const unsigned char* px = d + static_cast<int>(p.y) * stride + static_cast<int>(p.x) * 4;
        // An RGB24 pixel is a 32-bit word with red in the higher bits, so on a little-endian
        // machine the bytes run blue, green, red.
        return Color{px[2] / 255.0, px[1] / 255.0, px[0] / 255.0};
    }
};

}  // namespace

TEST(ChartModel, CleanUpAndLabels)
{
    Chart c;
    FillPie(c);
    EXPECT_EQ(c.GetSeriesCount(), 1);
    EXPECT_EQ(c.GetCategoryText(0, 0), "土建工程\n一号楼");
    // Index 9 is past the eight slices and yields an empty text.
    EXPECT_EQ(c.GetCategoryText(0, 9), "");
    EXPECT_EQ(c.DataLabelText(0, 1), "安装工程");
    // FillPie set the content with -1 for the whole series; index 1 overrides it for the second
    // slice, whose parts are then joined by a comma.
    c.SetDataLabelContent(kLabelValue | kLabelPercent, 1);
    EXPECT_EQ(c.DataLabelText(0, 1), "20, 20.0%");
    // With false the points go and the series stays; with true the series goes as well.
    c.CleanUpChartData(-1, false);
    EXPECT_EQ(c.GetSeriesCount(), 1);
    EXPECT_TRUE(c.GetSeries(0).points.empty());
    c.CleanUpChartData(-1, true);
    EXPECT_EQ(c.GetSeriesCount(), 0);
}

TEST(ChartModel, ColoursAndPalette)
{
    const Brush brown{named::SaddleBrown(), 1.0, kGradientRadial};
    const Brush dark = brown.MakeDarker(0.2);
    EXPECT_NEAR(dark.color.r * 255, 139 * 0.8, 1e-9);
    EXPECT_NEAR(dark.color.g * 255, 69 * 0.8, 1e-9);
    EXPECT_NEAR(dark.color.b * 255, 19 * 0.8, 1e-9);
    EXPECT_EQ(dark.gradient, kGradientRadial);
    EXPECT_EQ(named::DarkSeaGreen(), Rgb(143, 188, 143));
    // The palette wraps round, so an index one past its end gives the first colour again.
    EXPECT_EQ(PaletteColor(0), PaletteColor(kPaletteSize));
    Chart c;
    FillPie(c);
    // A point with its own fill returns that brush unchanged, while point 2, which has none, takes
    // the palette colour of its index and the series' default gradient.
    EXPECT_EQ(c.PointFill(0, 5), dark);
    EXPECT_EQ(c.PointFill(0, 6).color, Brush{named::DarkSeaGreen()}.MakeDarker(0.2).color);
    EXPECT_EQ(c.PointFill(0, 2).color, PaletteColor(2));
    EXPECT_EQ(c.PointFill(0, 2).gradient, kGradientRadial);
}

// Hits on a pie and a bar chart: a point, its label, the rest.
TEST(ChartHitTest, PieAndBar)
{
    FixedKeyChart pie;
    FillPie(pie);
    pie.Layout(520, 340);
    const auto& g = pie.GetLayout().points[0];
    auto inSlice = [&](int i) {
        // A point on the slice's bisector at 60% of the radius, well away from its edges. Angles
        // run clockwise from the top, so x takes the sine and y the negative cosine: pi/2 points
        // right.
        const double mid = (g[i].start + g[i].end) / 2, r = g[i].radius * 0.6;
        return PointF{g[i].centre.x + r * std::sin(mid), g[i].centre.y - r * std::cos(mid)};
    };
    Chart bars;
    FillBars(bars);
    bars.Layout(420, 320);
    const auto& b = bars.GetLayout().points[0];
    // The wanted values are kind, series, point and axis, with -1 where one does not apply. The
    // pie is 520 wide, so x = 530 misses it. Near the top of the diagram above the second bar
    // there is bare diagram, as 800.25 stays well below the axis top of at least 1234.5.
    struct Case {
        Chart* chart;
        PointF at;
        HitInfo want;
    } cases[] = {
        {&pie, inSlice(0), {kHitDataPoint, 0, 0, -1}},
        {&pie, inSlice(3), {kHitDataPoint, 0, 3, -1}},
        {&pie, inSlice(7), {kHitDataPoint, 0, 7, -1}},
        {&pie, Mid(g[1].label), {kHitDataLabel, 0, 1, -1}},
        {&pie, Mid(g[6].label), {kHitDataLabel, 0, 6, -1}},
        {&pie, Mid(pie.GetLayout().legendEntries[2].key), {kHitLegendEntry, 0, 2, -1}},
        {&pie, PointF{1, 1}, {kHitChartArea, -1, -1, -1}},
        {&pie, PointF{530, 10}, {kHitNone, -1, -1, -1}},
        {&bars, Mid(b[0].bar), {kHitDataPoint, 0, 0, -1}},
        {&bars, Mid(b[4].bar), {kHitDataPoint, 0, 4, -1}},
        {&bars, Mid(b[1].label), {kHitDataLabel, 0, 1, -1}},
        {&bars, PointF{b[1].bar.x + 1, bars.GetDiagramArea().y + 2}, {kHitDiagram, -1, -1, -1}},
        {&bars, PointF{bars.GetLayout().yBand.x + 2, Mid(b[0].bar).y}, {kHitAxis, -1, -1, kAxisY}},
        {&bars, PointF{-3, 5}, {kHitNone, -1, -1, -1}},
    };
    for (const Case& k : cases) {
        const HitInfo hit = k.chart->HitTest(k.at.x, k.at.y);
        EXPECT_EQ(hit.kind, k.want.kind) << k.at.x << "," << k.at.y;
        EXPECT_EQ(hit.series, k.want.series) << k.at.x << "," << k.at.y;
        EXPECT_EQ(hit.point, k.want.point) << k.at.x << "," << k.at.y;
        EXPECT_EQ(hit.axis, k.want.axis) << k.at.x << "," << k.at.y;
    }
    // Pins the numeric values, so renumbering the hit kinds fails here.
    EXPECT_EQ(kHitDataPoint, 0x200u);
    EXPECT_EQ(kHitDataLabel, 0x400u);
}

// In a small chart the long labels would leave it: they are moved inside the diagram, x >= 3.
TEST(ChartLayout, LabelsStayInsideTheDiagram)
{
    for (const auto& [w, h] : {std::pair{420.0, 320.0}, {200.0, 150.0}, {120.0, 300.0}}) {
        Chart pie;
        FillPie(pie);
        pie.ShowLegend(false);
        pie.Layout(w, h);
        const RectF d = pie.GetDiagramArea();
        for (const PointGeometry& g : pie.GetLayout().points[0]) {
            EXPECT_GE(g.label.x, 3) << w;
            // A label larger than the diagram cannot fit into it, so it is held to the left limit
            // alone.
            if (g.label.w <= d.w && g.label.h <= d.h) {
                EXPECT_TRUE(InsideOf(g.label, d)) << w << " " << g.labelText;
            }
        }
    }
    Chart bars;
    FillBars(bars);
    bars.Layout(300, 200);
    // Labels sit beyond the bar ends here, so the tallest bar must still leave room for its own.
    for (const PointGeometry& g : bars.GetLayout().points[0]) EXPECT_TRUE(InsideOf(g.label, bars.GetDiagramArea()));
    EXPECT_EQ(bars.GetLayout().points[0][0].labelText, "1234.50");
    EXPECT_EQ(bars.GetLayout().points[0][4].labelText, "100.00");
}

TEST(ChartLayout, LegendKeyAndTwoLineLabels)
{
    FixedKeyChart pie;
    FillPie(pie);
    pie.Layout(420, 320);
    // A pie has one legend entry per slice, whereas the two-curve chart further down has one per
    // series.
    ASSERT_EQ(pie.GetLayout().legendEntries.size(), 8u);
    for (const LegendEntry& e : pie.GetLayout().legendEntries) {
        EXPECT_EQ(e.key.w, 15);
        EXPECT_EQ(e.key.h, 15);
    }
    const auto& g = pie.GetLayout().points[0];
    // The factor 1.6 leaves room for line spacing: if one line is 15 high, two must exceed 24.
    EXPECT_GT(g[0].label.h, 1.6 * g[1].label.h);  // "土建工程\n一号楼" takes two lines
    Chart plain;
    FillPie(plain);
    plain.Layout(420, 320);
    EXPECT_EQ(plain.GetLayout().legendEntries[0].key.w, 24);
    plain.ShowLegend(false);
    plain.Layout(420, 320);
    EXPECT_TRUE(plain.GetLayout().legendEntries.empty());
    // Hiding the legend gives its width back to the diagram.
    EXPECT_GT(plain.GetDiagramArea().w, pie.GetDiagramArea().w);
}

TEST(ChartLayout, BarAxesAndLegendBelow)
{
    Chart bars;
    FillBars(bars);
    const RectF d = bars.Layout(420, 320);
    const ChartLayout& l = bars.GetLayout();
    EXPECT_EQ(l.yMin, 0);
    // Just a lower bound, as the axis may end above the largest value.
    EXPECT_GE(l.yMax, 1234.5);
    ASSERT_FALSE(l.yLabels.empty());
    EXPECT_EQ(l.yLabels[0].text, "0.00");
    ASSERT_EQ(l.xLabels.size(), 5u);
    EXPECT_GT(l.xLabels[0].size.h, 1.6 * l.xLabels[1].size.h);
    EXPECT_GT(l.legend.y, d.y + d.h);  // legend position 4: below
    // The zero value keeps its place in the geometry, so indices still match the data points.
    EXPECT_EQ(l.points[0][2].bar.h, 0);
    bars.ShowAxis(kAxisY, false);
    bars.Layout(420, 320);
    EXPECT_TRUE(bars.GetLayout().yLabels.empty());
    // Here d is a copy from the first layout; without the axis labels the diagram starts further
    // left.
    EXPECT_LT(bars.GetDiagramArea().x, d.x);
}

TEST(ChartLines, HitValueScreenAndAxes)
{
    Chart c;
    FillLines(c);
    c.Layout(500, 300);
    const ChartLayout& l = c.GetLayout();
    EXPECT_EQ(l.yMax, 7);  // ends at the data's maximum
    EXPECT_EQ(l.xMin, 0);
    EXPECT_EQ(l.xMax, 5);
    ASSERT_EQ(l.xLabels.size(), 6u);
    EXPECT_EQ(l.xLabels[2].text, "2024-3");
    EXPECT_EQ(c.GetSeries(0).fill.color, PaletteColor(0));
    EXPECT_EQ(c.GetSeries(1).fill.color, PaletteColor(1));
    // Value <-> screen both ways.
    const RectF d = c.GetDiagramArea();
    // The ends of the axis range fall on the diagram's edges. Y is flipped, so the maximum 7 lies
    // at the top.
    EXPECT_DOUBLE_EQ(c.ValueToScreen(kAxisX, 0), d.x);
    EXPECT_DOUBLE_EQ(c.ValueToScreen(kAxisX, 5), d.x + d.w);
    EXPECT_DOUBLE_EQ(c.ValueToScreen(kAxisY, 7), d.y);
    EXPECT_NEAR(c.ScreenToValue(kAxisX, c.ValueToScreen(kAxisX, 2.25)), 2.25, 1e-9);
    EXPECT_NEAR(c.ScreenToValue(kAxisY, c.ValueToScreen(kAxisY, 3.5)), 3.5, 1e-9);
    // Point 3 of the first curve has the value 4 at period 3.
    const PointF p = c.PointToScreen(0, 3);
    EXPECT_DOUBLE_EQ(p.x, c.ValueToScreen(kAxisX, 3));
    EXPECT_DOUBLE_EQ(p.y, c.ValueToScreen(kAxisY, 4));
    // Data points are hit within 3 pixels each way.
    struct Case {
        // The offsets are tested per direction, so (3, 3) still hits the point although it is
        // about 4.2 away. At 4 to the right the point is missed but the curve, rising only from 4
        // to 4.5 over the whole period, is still close. At 6 below, neither is near.
        double dx, dy;
        unsigned kind;
    } cases[] = {
        {0, 0, kHitDataPoint}, {3, 3, kHitDataPoint}, {-3, 2, kHitDataPoint}, {4, 0, kHitSeries}, {0, 6, kHitDiagram}};
    for (const Case& k : cases) {
        const HitInfo hit = c.HitTest(p.x + k.dx, p.y + k.dy);
        EXPECT_EQ(hit.kind, k.kind) << k.dx << "," << k.dy;
        if (k.kind != kHitDiagram) {
            EXPECT_EQ(hit.series, 0);
        }
        if (k.kind == kHitDataPoint) {
            EXPECT_EQ(hit.point, 3);
        }
    }
    EXPECT_EQ(c.HitTest(d.x - 10, d.y + 10).kind, kHitAxis);
    // Pins the combined mask as a number, like the hit kinds above.
    EXPECT_EQ(kTrackCurves, 0xFD6u);
}

TEST(ChartLines, TurnedLabelsMarksLegendHookAndAfterDraw)
{
    Chart c;
    FillLines(c);
    // The same chart with level labels, laid out at the same size, so the angle is the one
    // difference between the two diagrams.
    const RectF flat = [] {
        Chart f;
        FillLines(f);
        f.GetAxis(kAxisX).labelAngle = 0;
        return f.Layout(500, 300);
    }();
    const RectF turned = c.Layout(500, 300);
    EXPECT_LT(turned.h, flat.h);  // turned labels need a deeper band
    c.AddAxisMark(kAxisX, 0, "2024-1");
    // Changes just the colour it is handed; the label text must come through untouched.
    c.SetLegendLabelHook([](const LegendEntry&, std::string&, Color& color) { color = named::Red(); });
    // Needed again so that the hook's colour reaches the legend entries, which the painter reads
    // from the layout.
    c.Layout(500, 300);
    // Value 0 lies on the diagram's left edge, where the mark must win over what else is there.
    EXPECT_EQ(c.HitTest(c.ValueToScreen(kAxisX, 0), c.GetDiagramArea().y + 30).kind, kHitAxisMark);
    ASSERT_EQ(c.GetLayout().legendEntries.size(), 2u);
    EXPECT_EQ(c.GetLayout().legendEntries[1].textColor, named::Red());
    EXPECT_EQ(c.GetLayout().legendEntries[1].label, "一号楼-计划时间");
    // After drawing: a dot at a point and a dashed blue line through the diagram.
    const PointF p = c.PointToScreen(1, 2);
    const RectF d = c.GetDiagramArea();
    // Rounded like the painter's own lines, so the one-pixel line fills a single column and can be
    // read back as pure blue.
    const double lineX = std::round(c.ValueToScreen(kAxisX, 4.5)) + 0.5;
    // The handler refers to the locals above, so they must outlive the painting, which happens
    // when the Rendered below is built.
    c.SetAfterDrawHandler([&](Canvas& canvas) {
        canvas.FillCircle(p, 3, named::SaddleBrown());
        canvas.DrawLine(PointF{lineX, d.y}, PointF{lineX, d.y + d.h}, named::Blue(), 1, kDashDash);
    });
    Rendered image(c, 500, 300);
    // One pixel right and down is about 1.4 from the centre, clear of the blended rim of a dot
    // with radius 3.
    EXPECT_EQ(image.At(PointF{p.x + 1, p.y + 1}), named::SaddleBrown());
    int blue = 0, white = 0;
    // Walks down the line's column row by row. At width 1 the dash is 4 on and 2 off, so about two
    // thirds of the rows are blue. The low limits allow for rows crossed by grid lines and curves
    // or blended at dash ends.
    for (double y = d.y + 2; y < d.y + d.h - 2; ++y) {
        const Color at = image.At(PointF{lineX, y});
        blue += at == named::Blue();
        white += at == Color{1, 1, 1};
    }
    EXPECT_GT(blue, 20);
    EXPECT_GT(white, 10);  // dashed
}

TEST(ChartPaint, SlicesSixAndSevenInTheDarkenedNamedColours)
{
    FixedKeyChart pie;
    FillPie(pie);
    pie.GetSeries(0).defaultGradient = kGradientNone;
    // The two slices carry brushes of their own, so clearing the series default does not reach
    // them. With a gradient the sampled pixel would be a mix with the lighter shade.
    for (int i = 5; i <= 6; ++i) {
        Brush b = pie.PointFill(0, i);
        b.gradient = kGradientNone;
        pie.SetSeriesFill(0, i, b);
    }
    Rendered image(pie, 420, 320);
    const auto& g = pie.GetLayout().points[0];
    for (int i : {5, 6}) {
        const double mid = (g[i].start + g[i].end) / 2, r = g[i].radius * 0.7;
        const Color at = image.At(PointF{g[i].centre.x + r * std::sin(mid), g[i].centre.y - r * std::cos(mid)});
        const Color want = pie.PointFill(0, i).color;
        // Painting rounds to whole steps of 1/255: 111.2 is stored as 111. The tolerance of one
        // and a half steps covers that.
        EXPECT_NEAR(at.r, want.r, 1.5 / 255) << i;
        EXPECT_NEAR(at.g, want.g, 1.5 / 255) << i;
        EXPECT_NEAR(at.b, want.b, 1.5 / 255) << i;
    }
}

// The eight-slice pie and the five bars against their goldens (rewritten by --update-goldens); copies
// land in the build's kvx folder to look at.
TEST(ChartPaint, PieAndBarsMatchTheirGoldens)
{
    TestKit::TempFolder dir("chart-png");
    FixedKeyChart pie;
    FillPie(pie);
    Chart bars;
    FillBars(bars);
    for (auto [chart, name] : {std::pair<Chart*, const char*>{&pie, "pie-eight-slices.png"}, {&bars, "bar-five.png"}}) {
        SCOPED_TRACE(name);
        // When goldens are being updated the picture is written over the golden itself, so the
        // comparison below then reads the same file twice.
        const std::string png = reporttest::UpdatingGoldens() ? reporttest::GoldenPath(name) : dir.Path() + name;
        Rendered image(*chart, 480, 320);
        ASSERT_EQ(cairo_surface_write_to_png(image.surface, png.c_str()), CAIRO_STATUS_SUCCESS);
        // The result is not checked, so a copy that cannot be written does not fail the test.
        cairo_surface_write_to_png(image.surface, (std::string(KVX_BIN_DIR) + "/../ChartKit-" + name).c_str());
        // A difference of up to half a percent passes, which leaves room for small variations in
        // rendering.
        EXPECT_LE(paint::DifferingShare(png, reporttest::GoldenPath(name)), 0.005) << "run with --update-goldens";
    }
}

// The value curves' X axis: a fixed range 0..n in steps of 1, labels from a map of values; a narrow
// chart with interlacing draws every n-th label only.
TEST(ChartLines, FixedRangeLabelMapAndInterlace)
{
    Chart c;
    c.SetChartType(kCategoryLine);
    const int s = c.CreateSeries("一号楼(计划)");
    for (int g = 1; g <= 12; ++g) c.AddChartData(g, g * 0.5, s);
    Axis x;
    x.fixedMin = 0;
    x.fixedMax = 12;
    x.majorUnit = 1;
    // The keys are axis values and the texts count from 1: 0 reads 2024-1 and 12 reads 2024-13.
    for (int g = 0; g <= 12; ++g) x.labelMap[g] = "2024-" + std::to_string(g + 1);
    x.labelMap.erase(5);  // a value without a label shows nothing
    c.ReplaceAxis(kAxisX, x);
    c.Layout(900, 300);
    // From 0 to 12 in steps of 1 makes 13 labels. The erased one stays as an empty entry, so index
    // and value still agree.
    ASSERT_EQ(c.GetLayout().xLabels.size(), 13u);
    EXPECT_EQ(c.GetLayout().xLabels[0].text, "2024-1");
    EXPECT_EQ(c.GetLayout().xLabels[5].text, "");
    // The data begin at 1, but the fixed minimum keeps 0 at the left edge.
    EXPECT_DOUBLE_EQ(c.ValueToScreen(kAxisX, 0), c.GetDiagramArea().x);
    c.GetAxis(kAxisX).interlace = true;
    c.Layout(200, 300);
    const auto& labels = c.GetLayout().xLabels;
    ASSERT_GT(labels.size(), 1u);
    EXPECT_LT(labels.size(), 13u);
    // Labels centred on their anchors stay clear of each other when the anchors are at least one
    // label width apart.
    EXPECT_GE(labels[1].anchor.x - labels[0].anchor.x, labels[0].size.w);
}
