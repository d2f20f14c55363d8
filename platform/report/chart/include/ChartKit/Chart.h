#pragma once

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ChartKit/Brush.h"
#include "PaintKit/Painter.h"
#include "os/Export.h"

typedef struct _cairo cairo_t;

namespace chart {

using paint::RectF;

struct PointF {
    double x = 0, y = 0;
};

struct SizeF {
    double w = 0, h = 0;
};

// Chart categories the callers set: the design's values for pie and bar; line is ours.
constexpr int kCategoryLine = 1;
constexpr int kCategoryPie = 2;
constexpr int kCategoryBar = 9;
constexpr int kChartTypeDefault = 1;

// What a point of the chart shows (HitInfo::kind). The mouse-tracking masks select among them.
enum HitKind : unsigned {
    kHitNone = 0,
    kHitChartArea = 0x1,  // inside the chart, on nothing else
    kHitDiagram = 0x2,    // the diagram (plot) area
    kHitAxis = 0x4,       // an axis line or its labels
    kHitTitle = 0x10,
    kHitLegend = 0x40,
    kHitLegendEntry = 0x80,
    kHitSeries = 0x100,     // a line of a line chart between its points
    kHitDataPoint = 0x200,  // a slice, a bar, a point of a line
    kHitDataLabel = 0x400,
    kHitAxisMark = 0x800,
};
// Mouse-tracking masks: everything (pies and bars), and the curves' choice (diagram, axis, title,
// legend, series, points, labels, marks).
constexpr unsigned kTrackAll = 0xFFFFF;
constexpr unsigned kTrackCurves = 0xFD6;

struct HitInfo {
    unsigned kind = kHitNone;
    int series = -1;
    int point = -1;
    int axis = -1;
    bool operator==(const HitInfo& o) const
    {
        return kind == o.kind && series == o.series && point == o.point && axis == o.axis;
    }
};

// Axes: the value axis, the category axis, and a second value axis at the right edge (a line only).
constexpr int kAxisY = 0;
constexpr int kAxisX = 1;
constexpr int kAxisY2 = 2;

// Legend positions.
enum LegendPosition : int {
    kLegendTop = 1,
    kLegendLeft = 2,
    kLegendRight = 3,  // the default
    kLegendBottom = 4,
};

// What a data label shows (flags; several join with ", ").
enum LabelContent : int {
    kLabelValue = 0x1,
    kLabelPercent = 0x2,
    kLabelSeriesName = 0x4,
    kLabelCategory = 0x8,
};

// Where a data label goes: pies put it outside with a line; bars above (below for negatives).
enum LabelPosition : int {
    kLabelPosDefault = 0,
    kLabelPosCenter = 1,
    kLabelPosOutsideEnd = 2,
    kLabelPosInsideEnd = 3,
};

// Line dash styles.
enum Dash : int {
    kDashSolid = 0,
    kDashDash = 1,
    kDashDot = 2,
    kDashDashDot = 3,
};

// Text alignment of a series' labels (the design's "leading" alignment is 0).
enum TextAlign : int {
    kTextLeading = 0,
    kTextCenter = 1,
    kTextTrailing = 2,
};

struct DataLabelOptions {
    int content = kLabelValue;
    int position = kLabelPosDefault;
    bool showLine = true;  // pies: a line from the slice to its label
};

struct SeriesFormat {
    int textAlign = kTextCenter;  // data labels and pie legend texts
    int legendTextAlign = kTextLeading;
    std::string valueFormat = "%.6g";  // printf format of values in data labels
};

struct DataPoint {
    std::string label;  // the category text; may hold line feeds
    double value = 0;
    double x = std::numeric_limits<double>::quiet_NaN();  // line charts; NaN: the point's index
    std::optional<Brush> fill;
    std::optional<Color> lineColor;
    std::optional<Color> labelLineColor;
    int labelContent = -1;  // -1: the chart's data-label content
};

struct Series {
    std::string name;
    std::vector<DataPoint> points;
    Brush fill;  // the automatic colour unless set
    int defaultGradient = kGradientNone;
    double lineWidth = 2;
    int dash = kDashSolid;
    std::optional<double> minValue;
    SeriesFormat format;
};

struct AxisMark {
    double value = 0;
    std::string label;
};

// An axis: range (automatic unless fixed), labels (the map, then the hook, then "%g"), rotation.
struct KVX_API Axis {
    bool visible = true;
    std::optional<double> fixedMin, fixedMax, majorUnit;
    double minMajorUnit = 0;
    // Head room over the data: at most 1.0 ends the axis at the data's maximum.
    double approximation = 1.1;
    double labelAngle = 0;  // degrees, counter-clockwise
    // Draw only every n-th label when the widest does not fit between two.
    bool interlace = false;
    std::map<double, std::string> labelMap;
    // The axis's displayed label of a value; false leaves the default.
    std::function<bool(double value, std::string& text)> labelHook;
    std::vector<AxisMark> marks;
    // Accepted and ignored: charts have no zoom or scroll bars.
    bool scrollBar = false;
    double maxZoomIn = 1;

    std::string DisplayedLabel(double value) const;
};

// The geometry Layout works out, in the units of the size it was given (pixels on screen).
struct PointGeometry {
    RectF bar;                              // bars
    PointF centre;                          // pies: the centre; lines: the point
    double radius = 0, start = 0, end = 0;  // pies: radians, clockwise from 12 o'clock
    std::string labelText;
    RectF label;              // empty when no label
    PointF lineFrom, lineTo;  // pies: the label line
};

struct LegendEntry {
    RectF key, text;
    std::string label;
    Color color;                 // the key's
    Color textColor;             // the label's (black unless the legend-label hook changes it)
    int series = 0, point = -1;  // pies: one entry per point
};

struct AxisLabel {
    PointF anchor;  // middle of the text's near edge
    std::string text;
    SizeF size;
};

struct ChartLayout {
    RectF chart, title, diagram, legend;
    std::vector<LegendEntry> legendEntries;
    std::vector<std::vector<PointGeometry>> points;  // [series][point]
    double yMin = 0, yMax = 1, yStep = 1;
    double xMin = 0, xMax = 1, xStep = 1;
    std::vector<AxisLabel> xLabels, yLabels;
    RectF xBand, yBand;  // where the axis labels go
};

// What an after-draw handler draws with: the chart's helpers on its cairo context.
class KVX_API Canvas {
public:
    explicit Canvas(cairo_t* cr) : cr_(cr) {}
    cairo_t* Context() const { return cr_; }
    void FillCircle(PointF centre, double radius, const Color& color);
    void DrawLine(PointF from, PointF to, const Color& color, double width, int dash);

private:
    cairo_t* cr_;
};

// One chart: its model, layout, hit test and painting. Subclasses override the hooks of the
// design's visual object (legend key size, where a data label goes).
class KVX_API Chart {
public:
    Chart();
    virtual ~Chart();

    // Empties one series' points (or every series' with -1); removeSeries drops the series too.
    void CleanUpChartData(int series = -1, bool removeSeries = false);
    void SetChartType(int category, int type = kChartTypeDefault);
    int GetCategory() const { return category_; }
    int GetChartType() const { return type_; }
    void SetTitle(const std::string& title) { title_ = title; }

    // A new series with the automatic colour; returns its index.
    int CreateSeries(const std::string& name);
    Series& GetSeries(int index);  // makes series up to index when missing
    int GetSeriesCount() const { return static_cast<int>(series_.size()); }
    void AddChartData(const std::string& label, double value, int series = 0);
    void AddChartData(double x, double value, int series);
    std::string GetCategoryText(int series, int point) const;

    // Per-point colours (pies: slices).
    void SetSeriesFill(int series, int point, const Brush& brush);
    void SetSeriesLineColor(int series, int point, const Color& color);
    void SetDataLabelLineColor(int series, int point, const Color& color);
    void SetMinValue(double value, int series = 0);
    // The brush a point is filled with: its own, else the palette's (pies) or the series'.
    Brush PointFill(int series, int point) const;

    void ShowDataLabels(bool show) { showLabels_ = show; }
    bool DataLabelsShown() const { return showLabels_; }
    DataLabelOptions GetDataLabelsOptions() const { return labelOptions_; }
    void SetDataLabelsOptions(const DataLabelOptions& options) { labelOptions_ = options; }
    void SetDataLabelContent(int content, int point, int series = 0);
    std::string DataLabelText(int series, int point) const;

    void SetLegendPosition(int position) { legendPosition_ = position; }
    int GetLegendPosition() const { return legendPosition_; }
    void ShowLegend(bool show) { showLegend_ = show; }
    bool LegendShown() const { return showLegend_; }
    // Changes a legend entry's label text or colour before it is drawn.
    void SetLegendLabelHook(std::function<void(const LegendEntry&, std::string& text, Color& color)> hook)
    {
        legendHook_ = std::move(hook);
    }

    Axis& GetAxis(int axis);
    void ShowAxis(int axis, bool show) { GetAxis(axis).visible = show; }
    // Replaces an axis (the callers' own axis classes): the new one's range and label rules hold.
    void ReplaceAxis(int axis, const Axis& with) { GetAxis(axis) = with; }
    void AddAxisMark(int axis, double value, const std::string& label);
    void RemoveAxisMarks(int axis) { GetAxis(axis).marks.clear(); }

    // Lines: a point is hit within half this box around it (3 x 3 by default).
    void SetHitTestDataPointPrecision(SizeF box) { precision_ = box; }
    SizeF GetHitTestDataPointPrecision() const { return precision_; }

    // Lays the chart out in w x h and returns the diagram area.
    RectF Layout(double w, double h);
    const ChartLayout& GetLayout() const { return layout_; }
    RectF GetDiagramArea() const { return layout_.diagram; }
    HitInfo HitTest(double x, double y) const;
    // Value <-> screen on an axis of the last layout (x for kAxisX, y for the value axes).
    double ValueToScreen(int axis, double value) const;
    double ScreenToValue(int axis, double pixel) const;
    PointF PointToScreen(int series, int point) const;

    // Paints the last layout (laid out again when the size changed), then the after-draw handler.
    void Paint(cairo_t* cr, double w, double h);
    void SetAfterDrawHandler(std::function<void(Canvas&)> handler) { afterDraw_ = std::move(handler); }
    // Tooltip of a point of the chart; empty without a hook.
    void SetToolTipHook(std::function<std::string(const HitInfo&)> hook) { toolTipHook_ = std::move(hook); }
    std::string GetToolTip(double x, double y) const;

    // The chart's fonts (pixels).
    static constexpr double kTextSize = 12;
    static constexpr double kTitleSize = 14;

protected:
    // The legend key of an entry; 24 x 12 unless a subclass fixes it.
    virtual SizeF OnCalcLegendKeySize(const LegendEntry& entry) const;
    // Moves a data label before it is drawn. Ours keeps its left edge at x >= 3 and the rectangle
    // inside the diagram area.
    virtual void OnCalcDataLabelRect(RectF& rect, int series, int point) const;

private:
    void LayoutPie(ChartLayout& l);
    void LayoutBars(ChartLayout& l);
    void LayoutLines(ChartLayout& l);
    void LayoutLegend(ChartLayout& l, RectF& rest);
    void LayoutValueAxis(ChartLayout& l, RectF& rest);
    void LayoutCategoryLabels(ChartLayout& l, RectF& rest, const std::vector<std::pair<double, std::string>>& labels,
                              double slot);
    double PointX(int series, int point) const;
    void PaintAxes(cairo_t* cr) const;
    void PaintLegend(cairo_t* cr) const;

    int category_ = kCategoryBar;
    int type_ = kChartTypeDefault;
    std::string title_;
    std::vector<Series> series_;
    bool showLabels_ = false;
    DataLabelOptions labelOptions_;
    int legendPosition_ = kLegendRight;
    bool showLegend_ = true;
    std::function<void(const LegendEntry&, std::string&, Color&)> legendHook_;
    std::map<int, Axis> axes_;
    SizeF precision_{3, 3};
    ChartLayout layout_;
    double laidW_ = -1, laidH_ = -1;
    std::function<void(Canvas&)> afterDraw_;
    std::function<std::string(const HitInfo&)> toolTipHook_;
};

// The standard fixed-decimals label used by the bar charts' value axis: "%.2f".
KVX_API std::string FormatValue(const char* format, double value);

}  // namespace chart
