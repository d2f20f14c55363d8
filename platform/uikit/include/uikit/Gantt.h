#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "os/OleDateTime.h"
#include "uikit/Grid.h"
#include "uikit/ItemPaint.h"
#include "uikit/Window.h"

namespace uikit {

class GanttCtrl;

// One bar of the chart. Items and grid rows are one sequence: chart item i is grid row i.
struct GanttItem {
    COleDateTime start;
    COleDateTime finish;
    CString name;
    int level = 0;        // hierarchy level: a row followed by deeper rows is their group row
    bool group = false;   // a summary bar
    double progress = 0;  // completed share, drawn clamped to 0..1
    uintptr_t data = 0;
};

// The two colours a bar is drawn in.
struct GanttBarColours {
    Colour body = Rgb(110, 160, 230);
    Colour complete = Rgb(40, 80, 160);
};

// What the renderer gets for one bar: the item, its rectangle and the visible chart area, and the
// fill colour (`colours.body`) and second fill colour (`colours.complete`) it draws in.
struct GanttBarContext {
    int index = -1;
    const GanttItem* item = nullptr;
    Rect bar;
    Rect clip;
    GanttBarColours colours;
};

// A row of the chart as laid out: the item and its row and bar rectangles (chart pixels).
struct GanttRowLayout {
    int index = -1;
    Rect row;
    Rect bar;
};

// Draws the bars. An override changes context.colours (or draws its own) and calls the base.
class KVX_API GanttRenderer {
public:
    virtual ~GanttRenderer() = default;
    virtual void DrawBar(ItemPainter& painter, GanttBarContext& context);
};

// A grid cell with its own back and text colours (CLR_DEFAULT: the grid's) that may lie in a range
// of rows merged in its column: the range shows the first row's value once, over all its rows.
class KVX_API GanttGridItem : public GridItem {
public:
    using GridItem::GridItem;
    void SetBackColour(Colour colour) { m_back = colour; }
    Colour GetBackColour() const { return m_back; }
    void SetTextColour(Colour colour) { m_text = colour; }
    Colour GetTextColour() const { return m_text; }
    // The merged rows this cell lies in (first == last: not merged).
    int GetMergeFirst() const { return m_mergeFirst; }
    int GetMergeLast() const { return m_mergeLast; }
    int GetRowSpan() const override { return m_mergeFirst < 0 ? 1 : m_mergeLast - m_mergeFirst + 1; }

    void OnDrawValue(ItemPainter& painter, Rect rect) override;
    void OnGetBorders(GridBorders& borders) const override;

private:
    friend class GanttGrid;
    Colour m_back = CLR_DEFAULT;
    Colour m_text = CLR_DEFAULT;
    int m_mergeFirst = -1;
    int m_mergeLast = -1;
};

// The grid side: every cell a GanttGridItem, except in columns given an item class of their own
// (SetColumnItemFactory, say GridDateItem); rows scroll with the chart.
class KVX_API GanttGrid : public GridCtrl {
public:
    explicit GanttGrid(int id = 0);
    GanttGridItem* GetCell(int row, int column) const;
    // Merges rows first..last of the column (the first row's value shows); false for a bad range.
    bool MergeCells(int firstRow, int lastRow, int column);
    void SetCellColours(int row, int column, Colour back, Colour text);
    void SetRowBackColour(int row, Colour back);
    // The merged range of a cell: {first, last}; {row, row} when not merged.
    std::pair<int, int> GetMergedRange(int row, int column) const;
    // The rectangle of the whole merged range of a cell, in the grid's client pixels.
    Rect GetMergedRect(int row, int column) const;

protected:
    std::unique_ptr<GridItem> CreateItem(int row, int column) override;
};

// The chart side: bars over a time axis, a header of months and days, the current-time line.
// Pixels are the chart's client pixels; rows lie where the grid's rows lie (same header height,
// row height and scroll row), so the chart scrolls vertically by whole rows.
class KVX_API GanttChart : public Window {
public:
    explicit GanttChart(int id = 0);
    ~GanttChart() override;

    GanttCtrl* GetOwner() const { return m_owner; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const GanttItem& GetItem(int index) const { return m_items.at(static_cast<size_t>(index)); }
    GanttItem& GetItem(int index) { return m_items.at(static_cast<size_t>(index)); }

    // Time axis. The time step (days; one hour by default) is the grain bars and clicks snap to.
    void SetTimeDelta(double days);
    double GetTimeDelta() const { return m_delta; }
    // The left end of the axis: midnight one day before the earliest start.
    COleDateTime GetOrigin() const { return m_origin; }
    int TimeToX(const COleDateTime& time) const;
    // The time at x, rounded down to the time step.
    COleDateTime XToTime(int x) const;
    COleDateTime SnapTime(const COleDateTime& time) const;

    // Scale steps: pixels a day, from the table of steps; Ctrl+wheel walks it.
    static const std::vector<double>& ScaleSteps();
    int GetScaleIndex() const { return m_scale; }
    void SetScaleIndex(int index);
    // The whole axis on view: the axis reaches at least from midnight a day before `first` to two
    // days after `last`, and the scale is what fits it into the chart area, kept so as the area and
    // the items change, until a scale step is set or walked to (Ctrl+wheel goes to the next step
    // finer or coarser than the fitted scale).
    void FitRange(const COleDateTime& first, const COleDateTime& last);
    bool IsFitted() const { return m_fitted; }
    double GetPixelsPerDay() const;
    bool IncreaseScale();
    bool DecreaseScale();

    // Scrolling. Vertical positions are pixels in whole rows (the grid's scroll row times the row height).
    int GetScrollX() const { return m_scrollX; }
    void SetScrollX(int x);
    int GetScrollY() const;
    void SetScrollY(int y);
    // The vertical scroll range: 0 .. the rows' height; the page is the visible height.
    int GetScrollMaxY() const;
    int GetTotalWidth() const;

    // The current time and its line.
    void SetCurrentTime(const COleDateTime& time);
    COleDateTime GetCurrentTime() const { return m_current; }
    void ShowCurrentTime(bool show)
    {
        m_showCurrent = show;
        Invalidate();
    }
    bool IsCurrentTimeShown() const { return m_showCurrent; }
    void SetCurrentTimeColour(Colour colour)
    {
        m_currentColour = colour;
        Invalidate();
    }
    Colour GetCurrentTimeColour() const { return m_currentColour; }
    // Scrolls so the time lies in the middle of the view (clamped to the axis).
    void GotoDate(const COleDateTime& time);
    // Scrolls so the time lies at the left edge of the view (clamped to the axis).
    void GotoDateTime(const COleDateTime& time);
    // The times at the left and right edges of the visible chart area.
    std::pair<COleDateTime, COleDateTime> GetVisibleRange() const;
    // Scrolls sideways by whole line steps (20 pixels; right for positive lines).
    void ScrollHorzLines(int lines);
    static constexpr int kHorzLineStep = 20;

    // A read-only chart takes no edits of its bars (clicks still select); plain state for the owner.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }
    // Row lines drawn on below the last item down to the bottom of the view.
    void ShowEmptyRows(bool show)
    {
        m_emptyRows = show;
        Invalidate();
    }
    bool AreEmptyRowsShown() const { return m_emptyRows; }
    void EnableToolTips(bool enable) { m_toolTips = enable; }
    bool AreToolTipsEnabled() const { return m_toolTips; }

    // Selection by code: the item and its grid row; ClearSelection leaves none.
    void SelectItem(int index);
    void ClearSelection();

    // Geometry.
    void SetClientSize(Size size);
    Size GetClientSize() const { return m_client; }
    int GetRowHeight() const;
    int GetHeaderHeight() const;
    // The visible chart area under the header.
    Rect GetChartArea() const;
    Rect GetRowRect(int index) const;
    // The bar's rectangle (zero wide for an item that starts where it finishes).
    Rect GetBarRect(int index) const;
    // The item whose bar is under the point, -1 for none; a thin bar takes a point a pixel either side.
    int HitTest(Point point) const;
    int GetFirstVisibleItem() const;
    int GetLastVisibleItem() const;  // -1 when none
    // The rows on view as laid out (after OnLayoutBar), top to bottom.
    std::vector<GanttRowLayout> GetVisibleRows() const;

    // Input, as the user gives it.
    void LButtonDown(Point point) { OnLButtonDown(point); }
    void MouseMove(Point point) { OnMouseMove(point); }
    // delta in wheel units (120 a notch); keys MK_CONTROL, MK_SHIFT.
    void MouseWheel(int delta, unsigned keys) { OnMouseWheel(delta, keys); }
    int GetSelectedItem() const { return m_selected; }

    // A click on a bar: the item and its bar rectangle (chart pixels); true when handled.
    void SetItemClickHandler(std::function<bool(int index, Rect bar)> handler) { m_onClick = std::move(handler); }
    // Runs after the chart's own painting, over it.
    void SetPaintHook(std::function<void(ItemPainter& painter)> hook) { m_paintHook = std::move(hook); }
    void SetRenderer(std::unique_ptr<GanttRenderer> renderer);
    GanttRenderer& GetRenderer() { return *m_renderer; }

    // The rectangle cut to the visible chart area: horizontal 1 uncut, 2 left cut, 3 right cut;
    // vertical 1 uncut, 4 top cut, 5 bottom cut; both 0 when nothing is left.
    void ClipToChartArea(Rect& rect, int& horizontal, int& vertical) const;
    // "%Y-%m-%d - %Y-%m-%d" of the item's start and finish; false without the item.
    bool GetBarLabel(int index, CString& text) const;

    // Painting: DoPaint (the chart's own, overridable), then the paint hook.
    void Paint(ItemPainter& painter);
    // Headless painting with a recording painter.
    std::vector<PaintOp> PaintChart();
    int GetTextWidth(const CString& text) const;

protected:
    // Runs after the kit placed a bar: an override may move or resize it (the rectangle hits and
    // paints use).
    virtual void OnLayoutBar(int index, Rect& bar) const
    {
        (void)index;
        (void)bar;
    }
    // Draws a row's background before its line and bar (nothing by default); index -1 for an empty
    // row below the items.
    virtual void OnDrawRowBackground(ItemPainter& painter, int index, Rect row)
    {
        (void)painter;
        (void)index;
        (void)row;
    }
    virtual void DoPaint(ItemPainter& painter);
    // The chart's own painting: background, header, bars through the renderer, the current-time line.
    void PaintOwn(ItemPainter& painter);
    // The date label of each task bar of the rows first..last (not a summary bar, not one of no
    // length) in 宋体 12: one line 5 pixels right of the bar and 2 above its top, cut to the chart
    // area; centred when uncut, against the side kept when cut (the right end of a line cut at the
    // left, the bottom of one cut at the top). One the area's right edge would cut stands 5 pixels
    // left of the bar where it is whole there, else centred over the bar's part in sight where that
    // holds it, else it ends in an ellipsis at the edge.
    void DrawBarLabels(ItemPainter& painter, int first, int last);
    virtual void OnLButtonDown(Point point);
    // The pointer moved over the chart (chart pixels); nothing by default.
    virtual void OnMouseMove(Point point) { (void)point; }
    // Ctrl: a scale step (down for a delta of 0 or below); Shift: a horizontal line step a notch
    // (right for a positive delta); else a row a notch (up for a positive delta).
    virtual void OnMouseWheel(int delta, unsigned keys);
    virtual bool OnClickItem(int index, Rect bar);
    void SetTextMeasure(std::function<int(const CString&)> measure) { m_measure = std::move(measure); }

    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    friend class GanttCtrl;
    friend struct GanttPeerAccess;
    void Invalidate();
    void ItemsChanged();
    void SetScaleKeeping(int index);
    GanttCtrl* m_owner = nullptr;
    std::vector<GanttItem> m_items;
    double m_delta = 1.0 / 24;
    COleDateTime m_origin;
    COleDateTime m_end;
    int m_scale = 3;
    bool m_fitted = false;
    bool m_hasRange = false;  // the axis reaches over m_rangeFirst .. m_rangeLast
    COleDateTime m_rangeFirst;
    COleDateTime m_rangeLast;
    int m_scrollX = 0;
    Size m_client{400, 300};
    COleDateTime m_current;
    bool m_showCurrent = true;
    Colour m_currentColour = Rgb(255, 0, 0);
    int m_selected = -1;
    bool m_readOnly = false;
    bool m_emptyRows = false;
    bool m_toolTips = true;
    std::unique_ptr<GanttRenderer> m_renderer;
    std::function<bool(int, Rect)> m_onClick;
    std::function<void(ItemPainter&)> m_paintHook;
    std::function<int(const CString&)> m_measure;
};

// The Gantt control: the kit grid on the left and the chart on the right, in a splitter. The
// grid and the chart come from the factories the first time either is asked for.
class KVX_API GanttCtrl : public Window {
public:
    explicit GanttCtrl(int id = 0);
    ~GanttCtrl() override;

    GanttGrid& GetGrid();
    GanttChart& GetChart();

    // Adds a chart item with its grid row (a cell per column); its index.
    int AddItem(const GanttItem& item);
    int GetItemCount() { return GetChart().GetItemCount(); }
    GanttItem& GetItem(int index) { return GetChart().GetItem(index); }
    void RemoveAll();
    // Rows added while redraw is off are laid out when it comes back on.
    void SetRedraw(bool redraw);
    bool IsRedraw() const { return m_redraw; }
    // The grid side after an item's dates or colours changed.
    void Invalidate();

    // Group rows: a row followed by rows of a deeper level; its children are those rows.
    bool IsGroupRow(int index);
    std::vector<int> GetChildRows(int index);

    // Layout: the grid pane's width (at least the minimum), the splitter between the panes.
    void SetGridWidth(int width);
    int GetGridWidth() const { return m_gridWidth; }
    // The splitter's ideal grid width (taken at once) and the narrowest a pane may be (20 by default).
    void SetSplitterWidths(int ideal, int minimum);
    int GetSplitterMinWidth() const { return m_minPane; }
    static constexpr int kSplitterWidth = 4;
    void SetClientSize(Size size);
    Size GetClientSize() const { return m_client; }

protected:
    virtual std::unique_ptr<GanttGrid> CreateGrid();
    virtual std::unique_ptr<GanttChart> CreateChart();

    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    friend struct GanttPeerAccess;
    void EnsureParts();
    void Layout();
    std::unique_ptr<GanttGrid> m_grid;
    std::unique_ptr<GanttChart> m_chart;
    bool m_redraw = true;
    int m_gridWidth = 300;
    int m_minPane = 20;
    Size m_client{800, 400};
};

}  // namespace uikit
