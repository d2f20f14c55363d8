/*
 * Turns series, points and axes into pixel geometry and answers hit tests, coordinate conversions
 * and tooltips from it. Layout takes the title and the legend off the free rectangle, then lets
 * the pie, bar or line layout fill the rest, all inside layout_. ValueToScreen, ScreenToValue and
 * HitTest read layout_, so they describe the last layout, not model changes made since. GetSeries,
 * GetAxis and the functions built on them set laidW_ to -1, a width no chart has, to mark that
 * layout as stale.
 */
#include "ChartKit/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "TextMetrics.h"

namespace chart {
namespace {

constexpr double kMargin = 5;
constexpr double kLegendGap = 4;       // key to text
constexpr double kLabelGap = 4;        // axis line to its labels
constexpr double kPieLabelReach = 14;  // from the rim to a slice's label

bool Inside(const RectF& r, double x, double y)
{
    // Right and bottom edges are excluded, so two rectangles that touch never both claim a pixel.
    // An empty rectangle contains nothing, which lets HitTest ask about labels and bands that were
    // never laid out.
    return r.w > 0 && r.h > 0 && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// 1, 2 or 5 times a power of ten, at least `raw`.
double NiceStep(double raw)
{
    // Written as a negation so that NaN also ends here, before the logarithm.
    if (!(raw > 0)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // For raw 17.4, p is 10; 10 is too small and 20 is returned. The 1e-9 tolerance stops a value
    // a rounding error above 20 from jumping to 50.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw * (1 - 1e-9)) return m * p;
    return 10 * p;
}

SizeF Rotated(SizeF s, double degrees)
{
    // Size of the box around turned text: 100 x 12 at 90 degrees becomes 12 x 100. The sign of the
    // angle does not change the box. The formula holds up to 90 degrees either way.
    const double a = std::fabs(degrees) * kPi / 180;
    return SizeF{s.w * std::cos(a) + s.h * std::sin(a), s.w * std::sin(a) + s.h * std::cos(a)};
}

}  // namespace

std::string FormatValue(const char* format, double value)
{
    char buf[64];
    // The format must consume exactly one double. Text beyond 63 characters is cut off.
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

std::string Axis::DisplayedLabel(double value) const
{
    // The lookup needs the exact double, so a map key must equal the tick value as the layout
    // computes it.
    if (auto it = labelMap.find(value); it != labelMap.end()) return it->second;
    std::string text;
    if (labelHook && labelHook(value, text)) return text;
    // Once an axis has a label map, a value found neither there nor by the hook gets a blank label
    // instead of its number.
    if (!labelMap.empty()) return std::string();
    return FormatValue("%g", value);
}

Chart::Chart() = default;
Chart::~Chart() = default;

void Chart::CleanUpChartData(int series, bool removeSeries)
{
    // A negative index means every series; an index past the end changes no data.
    if (series < 0) {
        if (removeSeries) series_.clear();
        else
            for (Series& s : series_) s.points.clear();
    } else if (series < GetSeriesCount()) {
        // Erasing moves later series down by one, so indexes that callers hold for them shift too.
        if (removeSeries) series_.erase(series_.begin() + series);
        else series_[series].points.clear();
    }
    laidW_ = -1;
}

void Chart::SetChartType(int category, int type)
{
    category_ = category;
    type_ = type;
    laidW_ = -1;
}

int Chart::CreateSeries(const std::string& name)
{
    Series s;
    s.name = name;
    // The count before the push is the new series' own index, so the first series gets palette
    // colour 0.
    s.fill.color = PaletteColor(GetSeriesCount());
    series_.push_back(std::move(s));
    return GetSeriesCount() - 1;
}

Series& Chart::GetSeries(int index)
{
    while (GetSeriesCount() <= index) CreateSeries(std::string());
    // The caller may write through the returned reference, so the layout is marked stale up front.
    // A later call that adds a series can move the vector and invalidate the reference. The index
    // must not be negative.
    laidW_ = -1;
    return series_[index];
}

void Chart::AddChartData(const std::string& label, double value, int series)
{
    // x stays NaN here, which makes PointX fall back to the point's index.
    DataPoint p;
    p.label = label;
    p.value = value;
    GetSeries(series).points.push_back(std::move(p));
}

void Chart::AddChartData(double x, double value, int series)
{
    DataPoint p;
    p.x = x;
    p.value = value;
    GetSeries(series).points.push_back(std::move(p));
}

std::string Chart::GetCategoryText(int series, int point) const
{
    if (series < 0 || series >= GetSeriesCount()) return std::string();
    const auto& pts = series_[series].points;
    return point >= 0 && point < static_cast<int>(pts.size()) ? pts[point].label : std::string();
}

void Chart::SetSeriesFill(int series, int point, const Brush& brush)
{
    Series& s = GetSeries(series);
    // A negative point sets the fill of the whole series; a point that does not exist yet is
    // ignored, so add data before colouring it.
    if (point < 0) s.fill = brush;
    else if (point < static_cast<int>(s.points.size())) s.points[point].fill = brush;
}

void Chart::SetSeriesLineColor(int series, int point, const Color& color)
{
    Series& s = GetSeries(series);
    if (point >= 0 && point < static_cast<int>(s.points.size())) s.points[point].lineColor = color;
}

void Chart::SetDataLabelLineColor(int series, int point, const Color& color)
{
    Series& s = GetSeries(series);
    if (point >= 0 && point < static_cast<int>(s.points.size())) s.points[point].labelLineColor = color;
}

void Chart::SetMinValue(double value, int series) { GetSeries(series).minValue = value; }

Brush Chart::PointFill(int series, int point) const
{
    // at() throws for a series or point out of range, unlike the setters, which skip missing
    // points.
    const Series& s = series_.at(series);
    const DataPoint& p = s.points.at(point);
    // A point's own brush is returned unchanged, so the series' default gradient does not apply to
    // it.
    if (p.fill) return *p.fill;
    Brush b = s.fill;
    // Slices differ only by palette colour; opacity and gradient still come from the series' fill.
    if (category_ == kCategoryPie) b.color = PaletteColor(point);
    if (b.gradient == kGradientNone) b.gradient = s.defaultGradient;
    return b;
}

void Chart::SetDataLabelContent(int content, int point, int series)
{
    Series& s = GetSeries(series);
    // This writes to the points that exist now. Points added later keep -1 and follow the chart's
    // options.
    if (point < 0)
        for (DataPoint& p : s.points) p.labelContent = content;
    else if (point < static_cast<int>(s.points.size())) s.points[point].labelContent = content;
}

std::string Chart::DataLabelText(int series, int point) const
{
    const Series& s = series_.at(series);
    const DataPoint& p = s.points.at(point);
    // 0 is a real setting that gives an empty label; only a negative value falls back to the
    // chart's content.
    const int content = p.labelContent >= 0 ? p.labelContent : labelOptions_.content;
    std::vector<std::string> parts;
    if (content & kLabelSeriesName) parts.push_back(s.name);
    if (content & kLabelCategory) parts.push_back(p.label);
    if (content & kLabelValue) parts.push_back(FormatValue(s.format.valueFormat.c_str(), p.value));
    if (content & kLabelPercent) {
        double total = 0;
        // Negative values count as zero, as in LayoutPie, so percentages match the slices: 30, 10
        // and -5 give 75.0%, 25.0% and 0.0%.
        for (const DataPoint& q : s.points) total += std::max(0.0, q.value);
        parts.push_back(FormatValue("%.1f%%", total > 0 ? 100 * std::max(0.0, p.value) / total : 0));
    }
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
    return text;
}

Axis& Chart::GetAxis(int axis)
{
    laidW_ = -1;
    // The first request for an axis creates it with default settings. Map references stay valid
    // when other axes are added.
    return axes_[axis];
}

void Chart::AddAxisMark(int axis, double value, const std::string& label)
{
    GetAxis(axis).marks.push_back(AxisMark{value, label});
}

SizeF Chart::OnCalcLegendKeySize(const LegendEntry&) const { return SizeF{24, 12}; }

void Chart::OnCalcDataLabelRect(RectF& r, int, int) const
{
    // Reads the diagram from layout_, so the layouts must store its final rectangle before they
    // place labels. Right and bottom are corrected first and left and top last, so a label larger
    // than the diagram keeps its top left corner visible.
    const RectF& d = layout_.diagram;
    if (r.x + r.w > d.x + d.w) r.x = d.x + d.w - r.w;
    if (r.y + r.h > d.y + d.h) r.y = d.y + d.h - r.h;
    if (r.x < d.x) r.x = d.x;
    if (r.y < d.y) r.y = d.y;
    if (r.x < 3) r.x = 3;
}

double Chart::PointX(int series, int point) const
{
    const DataPoint& p = series_[series].points[point];
    return std::isnan(p.x) ? point : p.x;
}

RectF Chart::Layout(double w, double h)
{
    ChartLayout l;
    l.chart = RectF{0, 0, w, h};
    // Widths and heights are clamped at zero here and at each later cut, so a tiny chart never
    // gets a negative size.
    RectF rest{kMargin, kMargin, std::max(0.0, w - 2 * kMargin), std::max(0.0, h - 2 * kMargin)};
    if (!title_.empty()) {
        const double th = TextHeight(title_, kTitleSize, true) + 4;
        l.title = RectF{rest.x, rest.y, rest.w, th};
        rest.y += th;
        rest.h = std::max(0.0, rest.h - th);
    }
    l.points.resize(series_.size());
    // The type layouts index l.points[s][i] directly, so the table must match the model's series
    // and points before they run.
    for (size_t s = 0; s < series_.size(); ++s) l.points[s].resize(series_[s].points.size());
    // Must come before the layout steps: they fill layout_ by reference while ValueToScreen and
    // OnCalcDataLabelRect read the same object. Working on the local copy would make those two use
    // the previous layout.
    layout_ = l;
    LayoutLegend(layout_, rest);
    // Bars and lines shrink this rectangle further for their axis bands; a pie keeps it whole.
    layout_.diagram = rest;
    if (category_ == kCategoryPie) LayoutPie(layout_);
    else if (category_ == kCategoryLine) LayoutLines(layout_);
    else LayoutBars(layout_);
    // Replaces the -1 left by model changes, so the layout counts as current for this size.
    laidW_ = w;
    laidH_ = h;
    return layout_.diagram;
}

void Chart::LayoutLegend(ChartLayout& l, RectF& rest)
{
    // Returning with rest untouched gives the legend's room to the diagram.
    if (!showLegend_) return;
    if (category_ == kCategoryPie) {
        if (!series_.empty())
            for (size_t i = 0; i < series_[0].points.size(); ++i)
                l.legendEntries.push_back(LegendEntry{{},
                                                      {},
                                                      series_[0].points[i].label,
                                                      PointFill(0, static_cast<int>(i)).color,
                                                      Color{},
                                                      0,
                                                      static_cast<int>(i)});
    } else {
        // An entry shows the series' fill; colours set on single points do not appear here.
        for (size_t s = 0; s < series_.size(); ++s)
            l.legendEntries.push_back(
                LegendEntry{{}, {}, series_[s].name, series_[s].fill.color, Color{}, static_cast<int>(s), -1});
    }
    if (l.legendEntries.empty()) return;
    std::vector<SizeF> sizes;
    double widest = 0, tallest = 0;
    for (LegendEntry& e : l.legendEntries) {
        // The hook runs before measuring, so a changed text gets the room it needs. Key and text
        // rectangles are still empty when it is called.
        if (legendHook_) legendHook_(e, e.label, e.textColor);
        const SizeF key = OnCalcLegendKeySize(e);
        const SizeF text = TextSize(e.label, kTextSize);
        e.key = RectF{0, 0, key.w, key.h};
        e.text = RectF{0, 0, text.w, text.h};
        sizes.push_back(SizeF{key.w + kLegendGap + text.w, std::max(key.h, text.h)});
        widest = std::max(widest, sizes.back().w);
        tallest = std::max(tallest, sizes.back().h);
    }
    auto place = [](LegendEntry& e, double x, double y, double rowH) {
        e.key.x = x;
        e.key.y = y + (rowH - e.key.h) / 2;
        e.text.x = x + e.key.w + kLegendGap;
        e.text.y = y + (rowH - e.text.h) / 2;
    };
    const bool column = legendPosition_ == kLegendLeft || legendPosition_ == kLegendRight;
    if (column) {
        // The 10 pixels are 5 of padding on each side. With rest.x 5, rest.w 400 and widest 90,
        // the band is 100 wide and starts at 305, and rest.w becomes 295. The diagram then ends at
        // 300, 5 pixels before the band.
        const double bandW = widest + 10;
        double total = 0;
        for (const SizeF& s : sizes) total += s.h + 4;
        const double x = legendPosition_ == kLegendRight ? rest.x + rest.w - bandW + 5 : rest.x + 5;
        // Centres the column; one taller than the room starts at the top and runs past the bottom.
        double y = rest.y + std::max(0.0, (rest.h - total) / 2);
        l.legend = RectF{x - 5, y - 2, bandW, total + 2};
        for (size_t i = 0; i < sizes.size(); ++i) {
            place(l.legendEntries[i], x, y, sizes[i].h);
            y += sizes[i].h + 4;
        }
        if (legendPosition_ == kLegendLeft) rest.x += bandW + 5;
        rest.w = std::max(0.0, rest.w - bandW - 5);
        return;
    }
    // Rows: entries flow left to right, each row centred.
    std::vector<std::vector<size_t>> rows(1);
    double rowW = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        // The first entry of a row is accepted even when it is too wide, so no row stays empty. In
        // 200 pixels, entries of 80, 90 and 50 break after the second: 80 + 12 + 90 is 182, and
        // the third would make 244.
        if (!rows.back().empty() && rowW + 12 + sizes[i].w > rest.w) {
            rows.emplace_back();
            rowW = 0;
        }
        rowW += (rows.back().empty() ? 0 : 12) + sizes[i].w;
        rows.back().push_back(i);
    }
    const double bandH = rows.size() * (tallest + 4) + 4;
    // Left and right have returned above, so every position other than top ends up at the bottom.
    double y = legendPosition_ == kLegendTop ? rest.y + 4 : rest.y + rest.h - bandH + 4;
    l.legend = RectF{rest.x, y - 4, rest.w, bandH};
    for (const auto& row : rows) {
        double width = 0;
        for (size_t i : row) width += sizes[i].w;
        // Subtracting 1 from the unsigned size relies on each row holding at least one entry,
        // which the early return for an empty legend ensures.
        width += 12 * (row.size() - 1);
        double x = rest.x + std::max(0.0, (rest.w - width) / 2);
        for (size_t i : row) {
            place(l.legendEntries[i], x, y, tallest);
            x += sizes[i].w + 12;
        }
        y += tallest + 4;
    }
    // Only a legend at the top moves the diagram down; both positions take the band off its
    // height.
    if (legendPosition_ == kLegendTop) rest.y += bandH;
    rest.h = std::max(0.0, rest.h - bandH);
}

void Chart::LayoutPie(ChartLayout& l)
{
    const RectF d = l.diagram;
    if (series_.empty()) return;
    const Series& s = series_[0];
    double total = 0;
    for (const DataPoint& p : s.points) total += std::max(0.0, p.value);
    double labelW = 0, labelH = 0;
    if (showLabels_)
        for (size_t i = 0; i < s.points.size(); ++i) {
            const SizeF t = TextSize(DataLabelText(0, static_cast<int>(i)), kTextSize);
            labelW = std::max(labelW, t.w);
            labelH = std::max(labelH, t.h);
        }
    double r = std::min(d.w, d.h) / 2 - 4;
    // Leaves room for the largest label on every side. A 300 x 200 diagram with labels up to 60 x
    // 14 allows 72 across and 79 down, so the radius is 72.
    if (showLabels_) r = std::min(d.w / 2 - labelW - kPieLabelReach - 4, d.h / 2 - labelH / 2 - kPieLabelReach);
    // Long labels cannot shrink the pie below a quarter of the diagram's shorter side;
    // OnCalcDataLabelRect pulls the labels back inside afterwards.
    r = std::max(r, std::min(d.w, d.h) / 4);
    const PointF c{d.x + d.w / 2, d.y + d.h / 2};
    double angle = 0;
    for (size_t i = 0; i < s.points.size(); ++i) {
        PointGeometry& g = l.points[0][i];
        // When no value is positive, every slice gets zero width, and HitTest skips such slices.
        const double share = total > 0 ? std::max(0.0, s.points[i].value) / total : 0;
        g.centre = c;
        g.radius = r;
        g.start = angle;
        g.end = angle + share * 2 * kPi;
        angle = g.end;
        if (!showLabels_) continue;
        const double mid = (g.start + g.end) / 2;
        // Screen y grows downwards, hence the minus: angle 0 points up at (0, -1), and a quarter
        // turn points right at (1, 0).
        const double sx = std::sin(mid), sy = -std::cos(mid);
        g.labelText = DataLabelText(0, static_cast<int>(i));
        const SizeF t = TextSize(g.labelText, kTextSize);
        const PointF anchor{c.x + (r + kPieLabelReach) * sx, c.y + (r + kPieLabelReach) * sy};
        g.label = RectF{sx >= 0 ? anchor.x + 2 : anchor.x - t.w - 2, anchor.y - t.h / 2, t.w, t.h};
        g.lineFrom = PointF{c.x + r * sx, c.y + r * sy};
    }
    if (!showLabels_) return;
    // Labels of neighbouring small slices would cover each other: on each side, a label that
    // overlaps the one above it moves down below it.
    for (bool right : {true, false}) {
        std::vector<PointGeometry*> side;
        for (PointGeometry& g : l.points[0])
            if ((g.lineFrom.x >= c.x) == right) side.push_back(&g);
        // Sorting by top edge lets one pass cascade: each label is compared with the one above
        // after that one has moved.
        std::sort(side.begin(), side.end(),
                  [](const PointGeometry* a, const PointGeometry* b) { return a->label.y < b->label.y; });
        for (size_t k = 1; k < side.size(); ++k) {
            const RectF& above = side[k - 1]->label;
            RectF& me = side[k]->label;
            // Only labels that also overlap sideways are pushed. If the upper one is at 40 and 14
            // high, one at 50 moves to 55.
            const bool across = me.x < above.x + above.w && above.x < me.x + me.w;
            if (across && me.y < above.y + above.h + 1) me.y = above.y + above.h + 1;
        }
    }
    for (size_t i = 0; i < s.points.size(); ++i) {
        PointGeometry& g = l.points[0][i];
        // Runs after the pushing because the connecting line must end at the label's final place,
        // in the middle of the edge facing the pie.
        OnCalcDataLabelRect(g.label, 0, static_cast<int>(i));
        g.lineTo = PointF{g.lineFrom.x >= c.x ? g.label.x : g.label.x + g.label.w, g.label.y + g.label.h / 2};
    }
}

// Range, step and label texts of the value axis; the band it takes at the left of `rest`.
void Chart::LayoutValueAxis(ChartLayout& l, RectF& rest)
{
    const Axis& y = axes_[kAxisY];
    double lo = 0, hi = 0;
    bool any = false, minSet = false;
    for (const Series& s : series_) {
        if (s.minValue) {
            // From the first series with a minimum of its own, points no longer lower lo; only
            // further minimums do.
            lo = any || minSet ? std::min(lo, *s.minValue) : *s.minValue;
            minSet = true;
        }
        for (const DataPoint& p : s.points) {
            hi = any ? std::max(hi, p.value) : p.value;
            if (!minSet) lo = any ? std::min(lo, p.value) : p.value;
            any = true;
        }
    }
    // Without a set minimum the axis includes zero, so data from 20 to 80 starts at 0. A fixed
    // minimum overrides this.
    if (!minSet) lo = std::min(0.0, lo);
    if (y.fixedMin) lo = *y.fixedMin;
    if (!any) hi = lo + 1;
    // Aims at about five steps. For lo 0 and hi 87 the raw step 17.4 becomes 20; with the default
    // head room, 95.7 is rounded up to a top of 100.
    double step = y.majorUnit ? *y.majorUnit : NiceStep((std::max(hi, lo) - lo) / 5);
    step = std::max(step, y.minMajorUnit);
    // A zero or negative major unit would break the division below and keep the label loop from
    // advancing.
    if (!(step > 0)) step = 1;
    double top = hi;
    if (y.fixedMax) top = *y.fixedMax;
    else if (y.approximation > 1.0) {
        top = std::ceil(hi * y.approximation / step - 1e-9) * step;
        if (top < hi) top += step;
    }
    // ValueToScreen divides by yMax - yMin, and the clamping in LayoutBars needs yMin below yMax.
    if (top <= lo) top = lo + step;
    l.yMin = lo;
    l.yMax = top;
    l.yStep = step;
    double widest = 0;
    // Multiplying by k keeps rounding errors from adding up, the tolerance keeps the label at top
    // itself, and the cap of 1000 bounds the work for tiny steps.
    for (int k = 0; lo + k * step <= top + step * 1e-9 && k < 1000; ++k) {
        const double v = lo + k * step;
        AxisLabel a;
        // Snaps rounding residue to zero: -0.3 + 3 * 0.1 is about 5.6e-17 and would be printed
        // that way, and a map entry for 0 would be missed.
        a.text = y.DisplayedLabel(std::fabs(v) < step * 1e-9 ? 0 : v);
        a.size = TextSize(a.text, kTextSize);
        a.anchor.y = v;  // a value until the diagram is known
        widest = std::max(widest, a.size.w);
        l.yLabels.push_back(a);
    }
    const double band = y.visible ? widest + kLabelGap + 2 : 4;
    l.yBand = RectF{rest.x, rest.y, band, rest.h};
    rest.x += band;
    rest.w = std::max(0.0, rest.w - band);
    // The labels go only now because the range and step are needed even when the axis is hidden.
    if (!y.visible) l.yLabels.clear();
}

void Chart::LayoutCategoryLabels(ChartLayout& l, RectF& rest, const std::vector<std::pair<double, std::string>>& labels,
                                 double slot)
{
    const Axis& x = axes_[kAxisX];
    if (!x.visible) {
        // A band of height 0 is never hit, and the diagram keeps the full height.
        l.xBand = RectF{rest.x, rest.y + rest.h, rest.w, 0};
        return;
    }
    double tallest = 0, widest = 0;
    for (const auto& [value, text] : labels) {
        AxisLabel a;
        a.text = text;
        a.size = TextSize(text, kTextSize);
        // Holds a category index or axis value for now; the caller turns it into pixels once the
        // diagram is fixed.
        a.anchor.x = value;
        const SizeF r = Rotated(a.size, x.labelAngle);
        tallest = std::max(tallest, r.h);
        widest = std::max(widest, r.w);
        l.xLabels.push_back(a);
    }
    if (x.interlace && slot > 0 && widest > slot && !l.xLabels.empty()) {
        // With a widest label of 90 and a slot of 40, n is 3, so labels 0, 3, 6 and so on remain.
        // The band height still counts the dropped ones.
        const size_t n = std::max<size_t>(1, static_cast<size_t>(std::ceil(widest / slot)));
        std::vector<AxisLabel> kept;
        for (size_t i = 0; i < l.xLabels.size(); i += n) kept.push_back(l.xLabels[i]);
        l.xLabels.swap(kept);
    }
    const double band = tallest + kLabelGap + 2;
    rest.h = std::max(0.0, rest.h - band);
    l.xBand = RectF{rest.x, rest.y + rest.h, rest.w, band};
}

void Chart::LayoutBars(ChartLayout& l)
{
    RectF rest = l.diagram;
    rest.y += 8;  // half a label above the top value
    rest.h = std::max(0.0, rest.h - 8);
    std::vector<std::pair<double, std::string>> cats;
    // The first series decides the number of slots and their texts. Points of other series beyond
    // n keep empty geometry.
    const size_t n = series_.empty() ? 0 : series_[0].points.size();
    for (size_t i = 0; i < n; ++i) cats.emplace_back(static_cast<double>(i), series_[0].points[i].label);
    // The value axis goes first because the width of its band decides how wide a category slot is.
    LayoutValueAxis(l, rest);
    rest.w = std::max(0.0, rest.w - 10);
    LayoutCategoryLabels(l, rest, cats, n ? rest.w / n : 0);
    // Must precede the ValueToScreen calls below, which read this diagram and the value range.
    l.diagram = rest;
    // The band was measured before the category labels took their height, so it is cut to the
    // diagram.
    l.yBand.h = rest.h;
    l.xMin = 0;
    l.xMax = static_cast<double>(n);
    l.xStep = 1;
    const double slot = n ? rest.w / n : 0;
    for (AxisLabel& a : l.yLabels) a.anchor = PointF{rest.x - kLabelGap, ValueToScreen(kAxisY, a.anchor.y)};
    for (AxisLabel& a : l.xLabels) a.anchor = PointF{rest.x + (a.anchor.x + 0.5) * slot, l.xBand.y + kLabelGap};
    // Bars start at the zero line or, if zero is out of range, at the nearest end: on an axis from
    // 20 to 100 they rise from 20.
    const double base = ValueToScreen(kAxisY, std::clamp(0.0, l.yMin, l.yMax));
    const int ns = std::max(1, GetSeriesCount());
    // The series share 60 % of a slot, with 20 % free on either side. A slot of 50 with two series
    // gives bars 15 wide at offsets 10 and 25.
    const double barW = slot * 0.6 / ns;
    for (int s = 0; s < GetSeriesCount(); ++s)
        for (size_t i = 0; i < series_[s].points.size() && i < n; ++i) {
            PointGeometry& g = l.points[s][i];
            // Clamping keeps the bar inside the diagram, while its label still shows the true
            // value.
            const double v = std::clamp(series_[s].points[i].value, l.yMin, l.yMax);
            const double top = ValueToScreen(kAxisY, v);
            const double x = rest.x + i * slot + slot * 0.2 + s * barW;
            // Taking the smaller y and the absolute height gives bars below the base a positive
            // size too.
            g.bar = RectF{x, std::min(top, base), barW, std::fabs(base - top)};
            g.centre = PointF{x + barW / 2, top};
            if (!showLabels_) continue;
            g.labelText = DataLabelText(s, static_cast<int>(i));
            const SizeF t = TextSize(g.labelText, kTextSize);
            const bool negative = series_[s].points[i].value < 0;
            double ly = negative ? g.bar.y + g.bar.h + 2 : g.bar.y - t.h - 2;
            if (labelOptions_.position == kLabelPosCenter) ly = g.bar.y + (g.bar.h - t.h) / 2;
            else if (labelOptions_.position == kLabelPosInsideEnd)
                ly = negative ? g.bar.y + g.bar.h - t.h - 2 : g.bar.y + 2;
            g.label = RectF{g.centre.x - t.w / 2, ly, t.w, t.h};
            OnCalcDataLabelRect(g.label, s, static_cast<int>(i));
        }
}

void Chart::LayoutLines(ChartLayout& l)
{
    RectF rest = l.diagram;
    rest.y += 8;
    rest.h = std::max(0.0, rest.h - 8);
    const Axis& x = axes_[kAxisX];
    double lo = 0, hi = 0;
    bool any = false;
    for (int s = 0; s < GetSeriesCount(); ++s)
        for (size_t i = 0; i < series_[s].points.size(); ++i) {
            const double v = PointX(s, static_cast<int>(i));
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    if (x.fixedMin) lo = *x.fixedMin;
    if (x.fixedMax) hi = *x.fixedMax;
    // A single point at 3 gets the range 3 to 4; an empty range would divide by zero in
    // ValueToScreen.
    if (hi <= lo) hi = lo + 1;
    // The automatic step is never below 1, which suits points placed by index. A range from 0 to
    // 30 gives 2.5, rounded up to 5.
    double step = x.majorUnit ? *x.majorUnit : std::max(1.0, NiceStep((hi - lo) / 12));
    step = std::max(step, x.minMajorUnit);
    l.xMin = lo;
    l.xMax = hi;
    l.xStep = step;
    std::vector<std::pair<double, std::string>> cats;
    for (int k = 0; lo + k * step <= hi + step * 1e-9 && k < 1000; ++k)
        cats.emplace_back(lo + k * step, x.DisplayedLabel(lo + k * step));
    LayoutValueAxis(l, rest);
    // A turned axis's first label reaches left of its tick, the last one a little right of it.
    if (x.visible && x.labelAngle != 0 && !cats.empty()) {
        // The reach counts from the chart's left edge. A turned width of 60 needs 65, so a diagram
        // at 40 moves right by 25 and loses that width, and the value axis band widens to meet it.
        const double reach = Rotated(TextSize(cats.front().second, kTextSize), x.labelAngle).w + kMargin;
        if (rest.x < reach) {
            rest.w = std::max(0.0, rest.w - (reach - rest.x));
            rest.x = reach;
            l.yBand.w = rest.x - l.yBand.x;
        }
    }
    rest.w = std::max(0.0, rest.w - 16);
    const double count = (hi - lo) / step;
    LayoutCategoryLabels(l, rest, cats, count > 0 ? rest.w / count : 0);
    l.diagram = rest;
    l.yBand.h = rest.h;
    for (AxisLabel& a : l.yLabels) a.anchor = PointF{rest.x - kLabelGap, ValueToScreen(kAxisY, a.anchor.y)};
    for (AxisLabel& a : l.xLabels) a.anchor = PointF{ValueToScreen(kAxisX, a.anchor.x), l.xBand.y + kLabelGap};
    for (int s = 0; s < GetSeriesCount(); ++s)
        for (size_t i = 0; i < series_[s].points.size(); ++i) {
            PointGeometry& g = l.points[s][i];
            // Unlike bars, points are not clamped, so with a fixed range a centre can lie outside
            // the diagram.
            g.centre = PointF{ValueToScreen(kAxisX, PointX(s, static_cast<int>(i))),
                              ValueToScreen(kAxisY, series_[s].points[i].value)};
            if (!showLabels_) continue;
            g.labelText = DataLabelText(s, static_cast<int>(i));
            const SizeF t = TextSize(g.labelText, kTextSize);
            g.label = RectF{g.centre.x - t.w / 2, g.centre.y - t.h - 4, t.w, t.h};
            OnCalcDataLabelRect(g.label, s, static_cast<int>(i));
        }
}

double Chart::ValueToScreen(int axis, double value) const
{
    const ChartLayout& l = layout_;
    const RectF& d = l.diagram;
    if (axis == kAxisX) {
        if (category_ == kCategoryBar) {
            const double n = l.xMax > 0 ? l.xMax : 1;
            // Categories sit in the middle of their slots: with four in 200 pixels, index 1 lies
            // 75 from the left edge.
            return d.x + (value + 0.5) * d.w / n;
        }
        return d.x + (value - l.xMin) * d.w / (l.xMax - l.xMin);
    }
    // Larger values lie higher, so the offset is taken from the bottom edge. Every axis other than
    // kAxisX uses this one range, kAxisY2 included.
    return d.y + d.h - (value - l.yMin) * d.h / (l.yMax - l.yMin);
}

double Chart::ScreenToValue(int axis, double pixel) const
{
    const ChartLayout& l = layout_;
    const RectF& d = l.diagram;
    if (axis == kAxisX) {
        if (d.w <= 0) return l.xMin;
        // Inverse of ValueToScreen: 75 pixels into 200 with four categories gives 1.5 - 0.5 = 1.
        if (category_ == kCategoryBar) return (pixel - d.x) * (l.xMax > 0 ? l.xMax : 1) / d.w - 0.5;
        return l.xMin + (pixel - d.x) * (l.xMax - l.xMin) / d.w;
    }
    if (d.h <= 0) return l.yMin;
    return l.yMin + (d.y + d.h - pixel) * (l.yMax - l.yMin) / d.h;
}

PointF Chart::PointToScreen(int series, int point) const
{
    // Checked against the layout, so points added since then yield (0, 0). For a bar the result is
    // the middle of its value end; for every slice it is the pie's centre.
    if (series < 0 || series >= static_cast<int>(layout_.points.size())) return PointF{};
    const auto& pts = layout_.points[series];
    return point >= 0 && point < static_cast<int>(pts.size()) ? pts[point].centre : PointF{};
}

HitInfo Chart::HitTest(double x, double y) const
{
    // The first match wins, so the order runs from small targets to the areas that contain them.
    const ChartLayout& l = layout_;
    // Labels lie over everything else.
    for (size_t s = 0; s < l.points.size(); ++s)
        for (size_t i = 0; i < l.points[s].size(); ++i)
            if (Inside(l.points[s][i].label, x, y))
                return HitInfo{kHitDataLabel, static_cast<int>(s), static_cast<int>(i), -1};
    for (size_t s = 0; s < l.points.size(); ++s)
        for (size_t i = 0; i < l.points[s].size(); ++i) {
            const PointGeometry& g = l.points[s][i];
            const HitInfo hit{kHitDataPoint, static_cast<int>(s), static_cast<int>(i), -1};
            if (category_ == kCategoryPie) {
                const double dx = x - g.centre.x, dy = y - g.centre.y;
                if (g.end <= g.start || dx * dx + dy * dy > g.radius * g.radius) continue;
                // Gives the angle clockwise from 12 o'clock, as LayoutPie stores it. A point to
                // the left yields minus a quarter turn, which the next line makes three quarters.
                double a = std::atan2(dx, -dy);
                if (a < 0) a += 2 * kPi;
                // The end is excluded, so a shared border belongs to the following slice only.
                if (a >= g.start && a < g.end) return hit;
            } else if (category_ == kCategoryLine) {
                if (std::fabs(x - g.centre.x) <= precision_.w && std::fabs(y - g.centre.y) <= precision_.h) return hit;
            } else if (Inside(g.bar, x, y)) {
                return hit;
            }
        }
    // Segments come after all points, so a point wins over the lines that meet in it.
    if (category_ == kCategoryLine)
        for (size_t s = 0; s < l.points.size(); ++s)
            for (size_t i = 1; i < l.points[s].size(); ++i) {
                const PointF a = l.points[s][i - 1].centre, b = l.points[s][i].centre;
                const double vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
                // Finds the nearest place on the segment, clamped to its ends. From (0, 0) to (10,
                // 0), a mouse at (4, 2) gives t 0.4 and a squared distance of 4, within the limit
                // of 9 for 3 pixels. Two equal points use t 0.
                const double t = len2 > 0 ? std::clamp(((x - a.x) * vx + (y - a.y) * vy) / len2, 0.0, 1.0) : 0;
                const double dx = x - (a.x + t * vx), dy = y - (a.y + t * vy);
                if (dx * dx + dy * dy <= 9) return HitInfo{kHitSeries, static_cast<int>(s), -1, -1};
            }
    for (const auto& [id, axis] : axes_)
        for (const AxisMark& m : axis.marks) {
            const double p = ValueToScreen(id, m.value);
            // A mark is hit within 2 pixels of its line, and only inside the diagram.
            if ((id == kAxisX ? std::fabs(x - p) : std::fabs(y - p)) <= 2 && Inside(l.diagram, x, y))
                return HitInfo{kHitAxisMark, -1, -1, id};
        }
    for (const LegendEntry& e : l.legendEntries)
        if (Inside(e.key, x, y) || Inside(e.text, x, y)) return HitInfo{kHitLegendEntry, e.series, e.point, -1};
    // Reached for the padding and the gap between a key and its text.
    if (Inside(l.legend, x, y)) return HitInfo{kHitLegend, -1, -1, -1};
    if (category_ != kCategoryPie) {
        if (Inside(l.yBand, x, y)) return HitInfo{kHitAxis, -1, -1, kAxisY};
        if (Inside(l.xBand, x, y)) return HitInfo{kHitAxis, -1, -1, kAxisX};
    }
    if (Inside(l.diagram, x, y)) return HitInfo{kHitDiagram, -1, -1, -1};
    if (Inside(l.title, x, y)) return HitInfo{kHitTitle, -1, -1, -1};
    if (Inside(l.chart, x, y)) return HitInfo{kHitChartArea, -1, -1, -1};
    return HitInfo{};
}

std::string Chart::GetToolTip(double x, double y) const
{
    // The hook is also called when nothing was hit, so it must cope with kHitNone and indexes of
    // -1.
    return toolTipHook_ ? toolTipHook_(HitTest(x, y)) : std::string();
}

}  // namespace chart
