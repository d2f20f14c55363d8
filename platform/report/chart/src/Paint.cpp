/*
 * Paints a chart from the geometry held in layout_, which Paint first brings up to date for the
 * requested size. The picture is built back to front: white ground, title, axes, points, data
 * labels, legend, then the after-draw handler on top, so moving a step changes what covers what.
 * Drawing uses the same ChartFont that TextSize measures with, so text fits the boxes laid out for
 * it.
 */
#include <cairo.h>

#include <cmath>

#include "ChartKit/Chart.h"
#include "TextMetrics.h"

namespace chart {
namespace {

const Color kBlack{0, 0, 0};
const Color kAxisGrey{0.5, 0.5, 0.5};
const Color kGridGrey{0.87, 0.87, 0.87};

// Dash lengths grow with the line width, and widths below 1 count as 1: kDashDash at width 3 draws
// 12 and skips 6, at width 0.5 it draws 4 and skips 2. Cairo copies the array, so a local one will
// do.
void SetDash(cairo_t* cr, int dash, double width)
{
    const double u = std::max(1.0, width);
    switch (dash) {
    case kDashDash: {
        const double d[] = {4 * u, 2 * u};
        cairo_set_dash(cr, d, 2, 0);
        break;
    }
    case kDashDot: {
        const double d[] = {u, 2 * u};
        cairo_set_dash(cr, d, 2, 0);
        break;
    }
    case kDashDashDot: {
        const double d[] = {5 * u, 2 * u, u, 2 * u};
        cairo_set_dash(cr, d, 4, 0);
        break;
    }
    // Zero dashes means a solid line and clears a pattern left on the context by an earlier
    // stroke.
    default: cairo_set_dash(cr, nullptr, 0, 0);
    }
}

void SetSource(cairo_t* cr, const Color& c, double opacity = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, opacity); }

// The brush over a shape bounded by `box`; radial gradients centre on `centre`.
void SetBrush(cairo_t* cr, const Brush& b, const RectF& box, PointF centre, double radius)
{
    // Stays null for a brush without one of the three gradients, which then paints its flat colour
    // below.
    cairo_pattern_t* p = nullptr;
    const Color light = b.Lighter();
    if (b.gradient == kGradientRadial)
        p = cairo_pattern_create_radial(centre.x, centre.y, 0, centre.x, centre.y, radius);
    else if (b.gradient == kGradientHorizontal) p = cairo_pattern_create_linear(box.x, 0, box.x + box.w, 0);
    else if (b.gradient == kGradientVertical) p = cairo_pattern_create_linear(0, box.y, 0, box.y + box.h);
    if (!p) {
        SetSource(cr, b.color, b.opacity);
        return;
    }
    // The lighter shade sits at the centre, left or top, and the brush's own colour at the rim,
    // right or bottom. Both stops share the opacity.
    cairo_pattern_add_color_stop_rgba(p, 0, light.r, light.g, light.b, b.opacity);
    cairo_pattern_add_color_stop_rgba(p, 1, b.color.r, b.color.g, b.color.b, b.opacity);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so the one from the create call is
    // dropped here.
    cairo_pattern_destroy(p);
}

void Text(cairo_t* cr, const RectF& r, const std::string& text, double size, const Color& color, int align,
          bool bold = false)
{
    paint::TextStyle style;
    style.font = ChartFont(size, bold);
    style.align = align;
    style.color = color;
    // The lines of a label with line feeds align among themselves only as wrapped text.
    style.wordWrap = text.find('\n') != std::string::npos;
    // A little slack, so measured text is never clipped by rounding.
    paint::Painter(cr).DrawText(RectF{r.x - 1, r.y - 1, r.w + 2, r.h + 2}, text, style);
}

// Gives the horizontal flag alone, so callers add the vertical one. Values other than leading and
// trailing are centred.
int HAlign(int textAlign)
{
    return textAlign == kTextLeading    ? paint::kAlignLeft
           : textAlign == kTextTrailing ? paint::kAlignRight
                                        : paint::kAlignCenter;
}

}  // namespace

SizeF TextSize(const std::string& text, double size, bool bold)
{
    // One measurer is built on the first call and shared by later ones. Empty text returns before
    // it is asked.
    static paint::TextMeasurer measurer;
    if (text.empty()) return SizeF{};
    return SizeF{measurer.Width(text, ChartFont(size, bold)), measurer.Height(text, ChartFont(size, bold), 0, false)};
}

void Canvas::FillCircle(PointF centre, double radius, const Color& color)
{
    cairo_save(cr_);
    // Cairo's save does not cover the path, and an arc is joined by a line to an existing current
    // point, so leftovers must go first.
    cairo_new_path(cr_);
    cairo_arc(cr_, centre.x, centre.y, radius, 0, 2 * kPi);
    SetSource(cr_, color);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

// Colour, width and dash are set between save and restore, so the caller's settings come back
// afterwards.
void Canvas::DrawLine(PointF from, PointF to, const Color& color, double width, int dash)
{
    cairo_save(cr_);
    cairo_new_path(cr_);
    SetSource(cr_, color);
    cairo_set_line_width(cr_, width);
    SetDash(cr_, dash, width);
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

// Changes the line width and source without restoring them; Paint wraps the call in its own save
// and restore.
void Chart::PaintAxes(cairo_t* cr) const
{
    const ChartLayout& l = layout_;
    const RectF& d = l.diagram;
    cairo_set_line_width(cr, 1);
    // Grid lines at the value axis's labels.
    for (int k = 0; l.yMin + k * l.yStep <= l.yMax + l.yStep * 1e-9 && k < 1000; ++k) {
        // Multiplying k by the step avoids the error a running sum would gather, the small
        // tolerance admits the line at yMax, and the cap of 1000 ends the loop if the step is 0.
        // Rounding plus 0.5 centres the line on a pixel row: 100.3 becomes 100.5 and fills row 100
        // instead of blending two rows.
        const double y = std::round(ValueToScreen(kAxisY, l.yMin + k * l.yStep)) + 0.5;
        SetSource(cr, kGridGrey);
        cairo_move_to(cr, d.x, y);
        cairo_line_to(cr, d.x + d.w, y);
        cairo_stroke(cr);
    }
    auto axisLine = [&](double x1, double y1, double x2, double y2) {
        SetSource(cr, kAxisGrey);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_stroke(cr);
    };
    const double left = std::round(d.x) + 0.5, bottom = std::round(d.y + d.h) + 0.5;
    // An axis missing from the map reads as a default Axis; nothing is inserted, as this method is
    // const.
    const auto find = [&](int id) {
        auto it = axes_.find(id);
        return it == axes_.end() ? Axis{} : it->second;
    };
    const Axis y = find(kAxisY), x = find(kAxisX), y2 = find(kAxisY2);
    if (y.visible) axisLine(left, d.y, left, d.y + d.h);
    if (x.visible) axisLine(d.x, bottom, d.x + d.w, bottom);
    // The right edge takes minus 0.5 to land on the last column inside the diagram: an edge at 400
    // gives 399.5.
    if (y2.visible) axisLine(std::round(d.x + d.w) - 0.5, d.y, std::round(d.x + d.w) - 0.5, d.y + d.h);
    // The anchor is the middle of the label's right edge: a 40 x 12 label anchored at (60, 100)
    // covers x 20 to 60 and y 94 to 106.
    for (const AxisLabel& a : l.yLabels)
        Text(cr, RectF{a.anchor.x - a.size.w, a.anchor.y - a.size.h / 2, a.size.w, a.size.h}, a.text, kTextSize, kBlack,
             paint::kAlignRight | paint::kAlignMiddle);
    for (const AxisLabel& a : l.xLabels) {
        if (x.labelAngle == 0) {
            Text(cr, RectF{a.anchor.x - a.size.w / 2, a.anchor.y, a.size.w, a.size.h}, a.text, kTextSize, kBlack,
                 paint::kAlignCenter | paint::kAlignTop);
            continue;
        }
        // Turned labels end at their tick and run down to the left.
        cairo_save(cr);
        cairo_translate(cr, a.anchor.x, a.anchor.y);
        // With y pointing down, the negative angle turns counter-clockwise. At 30 degrees the far
        // end of a label 60 wide lies about 52 left of the tick and 30 below it.
        cairo_rotate(cr, -x.labelAngle * kPi / 180);
        Text(cr, RectF{-a.size.w, 0, a.size.w, a.size.h}, a.text, kTextSize, kBlack,
             paint::kAlignRight | paint::kAlignTop);
        cairo_restore(cr);
    }
    for (const auto& [id, axis] : axes_)
        for (const AxisMark& m : axis.marks) {
            // The mark's value is converted on its own axis, so marks of kAxisY2 follow that
            // scale. Marks are drawn even where the axis line is hidden.
            const double p = std::round(ValueToScreen(id, m.value)) + 0.5;
            const SizeF t = TextSize(m.label, kTextSize);
            if (id == kAxisX) {
                axisLine(p, d.y, p, d.y + d.h);
                Text(cr, RectF{p + 3, d.y + 1, t.w, t.h}, m.label, kTextSize, kBlack, paint::kAlignLeft);
            } else {
                axisLine(d.x, p, d.x + d.w, p);
                Text(cr, RectF{d.x + d.w - t.w - 2, p - t.h - 1, t.w, t.h}, m.label, kTextSize, kBlack,
                     paint::kAlignRight);
            }
        }
}

void Chart::PaintLegend(cairo_t* cr) const
{
    for (const LegendEntry& e : layout_.legendEntries) {
        // A line chart's key is a sample of the series' line with its width and dash; other charts
        // get a filled box.
        if (category_ == kCategoryLine) {
            const Series& s = series_.at(e.series);
            Canvas(cr).DrawLine(PointF{e.key.x, e.key.y + e.key.h / 2},
                                PointF{e.key.x + e.key.w, e.key.y + e.key.h / 2}, e.color, s.lineWidth, s.dash);
        } else {
            SetSource(cr, e.color);
            cairo_rectangle(cr, e.key.x, e.key.y, e.key.w, e.key.h);
            cairo_fill(cr);
        }
        // The first series decides the alignment for the whole legend.
        const int align = series_.empty() ? kTextLeading : series_[0].format.legendTextAlign;
        Text(cr, e.text, e.label, kTextSize, e.textColor, HAlign(align) | paint::kAlignMiddle);
    }
}

void Chart::Paint(cairo_t* cr, double w, double h)
{
    // The sizes are compared exactly, so a layout is reused just for the size it was made for.
    if (w != laidW_ || h != laidH_) Layout(w, h);
    const ChartLayout& l = layout_;
    cairo_save(cr);
    SetSource(cr, Color{1, 1, 1});
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    if (!title_.empty()) Text(cr, l.title, title_, kTitleSize, kBlack, paint::kAlignCenter | paint::kAlignMiddle, true);
    if (category_ != kCategoryPie) PaintAxes(cr);
    for (int s = 0; s < GetSeriesCount(); ++s) {
        const Series& series = series_[s];
        // Geometry and data points are matched by index, so the layout must hold one entry per
        // point in the same order.
        const auto& geo = l.points[s];
        if (category_ == kCategoryLine) {
            cairo_save(cr);
            // The clip cuts off curve parts outside the diagram but leaves one pixel around it, so
            // a line running along the edge keeps its thickness. The inner restore lifts it before
            // the next series.
            cairo_rectangle(cr, l.diagram.x - 1, l.diagram.y - 1, l.diagram.w + 2, l.diagram.h + 2);
            cairo_clip(cr);
            cairo_new_path(cr);
            for (size_t i = 0; i < geo.size(); ++i)
                (i ? cairo_line_to : cairo_move_to)(cr, geo[i].centre.x, geo[i].centre.y);
            SetSource(cr, series.fill.color);
            cairo_set_line_width(cr, series.lineWidth);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            SetDash(cr, series.dash, series.lineWidth);
            cairo_stroke(cr);
            cairo_restore(cr);
            continue;
        }
        for (size_t i = 0; i < geo.size(); ++i) {
            const PointGeometry& g = geo[i];
            const Brush b = PointFill(s, static_cast<int>(i));
            const DataPoint& p = series.points[i];
            cairo_new_path(cr);
            if (category_ == kCategoryPie) {
                // A slice without sweep, as from a zero value, would otherwise leave its outline
                // as a stray spoke.
                if (g.end <= g.start) continue;
                cairo_move_to(cr, g.centre.x, g.centre.y);
                // Layout angles run clockwise from twelve o'clock, cairo's from three o'clock,
                // hence the quarter turn: 0 becomes -pi/2, straight up.
                cairo_arc(cr, g.centre.x, g.centre.y, g.radius, g.start - kPi / 2, g.end - kPi / 2);
                cairo_close_path(cr);
                SetBrush(cr, b, RectF{g.centre.x - g.radius, g.centre.y - g.radius, 2 * g.radius, 2 * g.radius},
                         g.centre, g.radius);
            } else {
                cairo_rectangle(cr, g.bar.x, g.bar.y, g.bar.w, g.bar.h);
                // A radial gradient on a bar uses the longer side as radius, which reaches past
                // the corners: in a 20 x 100 bar they lie 51 from the centre, about halfway to the
                // full colour.
                SetBrush(cr, b, g.bar, PointF{g.bar.x + g.bar.w / 2, g.bar.y + g.bar.h / 2},
                         std::max(g.bar.w, g.bar.h));
            }
            // Keeps the path, which the outline below strokes again.
            cairo_fill_preserve(cr);
            SetSource(cr, p.lineColor ? *p.lineColor : Color{1, 1, 1});
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
    // Labels get a second pass so that the bars of a later series cannot cover those of an earlier
    // one.
    if (showLabels_)
        for (int s = 0; s < GetSeriesCount(); ++s)
            for (size_t i = 0; i < l.points[s].size(); ++i) {
                const PointGeometry& g = l.points[s][i];
                // A label without width also loses its leader line.
                if (g.label.w <= 0) continue;
                const DataPoint& p = series_[s].points[i];
                if (category_ == kCategoryPie && labelOptions_.showLine)
                    Canvas(cr).DrawLine(g.lineFrom, g.lineTo, p.labelLineColor ? *p.labelLineColor : kAxisGrey, 1,
                                        kDashSolid);
                Text(cr, g.label, g.labelText, kTextSize, kBlack,
                     HAlign(series_[s].format.textAlign) | paint::kAlignMiddle);
            }
    PaintLegend(cr);
    cairo_restore(cr);
    // Runs after the restore above, so the handler starts from the caller's state, and its own
    // changes are undone. The Canvas lives just for this call and must not be kept.
    if (afterDraw_) {
        cairo_save(cr);
        Canvas canvas(cr);
        afterDraw_(canvas);
        cairo_restore(cr);
    }
}

}  // namespace chart
