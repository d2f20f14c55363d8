/*
 * Draws laid-out pages through cairo, in points from the page's top left corner. PagePainter turns
 * the items of a page into fills, frames and texts, and the functions after it point it at a
 * caller's context, a PDF or a PNG. PaintPage, WritePdf and WritePng work from a Layout whose rows
 * are in memory, while WritePdfRows cuts pages from a queue's stored heights and reads the rows of
 * one page at a time.
 */
#include <cairo.h>

#include <numeric>
#include <optional>

#include "ExportTable.h"
#include "Paging.h"
#include "PaintKit/Painter.h"
#include "PaintKit/PdfFile.h"
#include "Points.h"
#include "Records.h"
#include "ReportKit/Output.h"

namespace report {
namespace {

// The grid's line width is given in the units of the screen the design drew on; half a point prints
// the same weight.
constexpr double kLinePoints = 0.5;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The report and the layout are held by reference and must outlive the painter. Item positions and
// heights are taken as they come; only the column edges are worked out here.
class PagePainter {
public:
    PagePainter(cairo_t* cr, const Generated& g, const Layout& l) : cr_(cr), p_(cr), g_(g), l_(l)
    {
        printable_ = l.pageWidth - l.left - Pt(g.marginRight);
        // x_ holds one edge more than there are columns: left 30 with widths 50 and 70 gives 30,
        // 80, 150. Column i runs from x_[i] to x_[i + 1], and the last entry is the grid's right
        // edge.
        x_.push_back(l.left);
        for (double w : l.columnWidths) x_.push_back(x_.back() + w);
        double designed = 0;
        for (const auto& c : g.columns) designed += Pt(c.width);
        // The ratio of the widths in use to the designed ones: 1 when the columns were not fitted,
        // 0.5 when 800 points were fitted into 400.
        if (designed > 0) shrink_ = (x_.back() - l.left) / designed;
    }

    void Cell(const paint::RectF& r, const std::string& text, int align, bool wrap, const paint::FontSpec& font,
              std::uint32_t back)
    {
        // The page is white already: a white cell is only framed.
        if (back != kWhite) p_.FillRect(r, paint::Color::FromColorRef(back));
        p_.StrokeRect(r, paint::Color::FromColorRef(g_.lineColor), g_.lineWidth * kLinePoints);
        paint::TextStyle st;
        st.font = font;
        st.align = align;
        st.wordWrap = wrap;
        p_.DrawText({r.x + kPadding, r.y, r.w - 2 * kPadding, r.h}, text, st);
    }

    void Band(const GeneratedBand& b, double y, double height, int pageNo, int pages)
    {
        if (b.backColor) p_.FillRect({l_.left, y, printable_, height}, paint::Color::FromColorRef(*b.backColor));
        // A group's boxes stand under their columns, so they shrink with them.
        double k = b.kind == "groupHeader" || b.kind == "groupFooter" ? shrink_ : 1.0;
        for (const auto& box : b.boxes) {
            // A box without a positive width spans the whole printable width, and that width is
            // not scaled by k.
            paint::RectF r{l_.left + Pt(box.x) * k, y, box.width > 0 ? Pt(box.width) * k : printable_, height};
            if (box.border) p_.StrokeRect(r, paint::Color::FromColorRef(box.lineColor), kLinePoints);
            paint::TextStyle st;
            st.font = box.font;
            st.align = box.align;
            st.wordWrap = box.wordWrap;
            // The page numbers go in while drawing, because the total is known only once all pages
            // have been cut.
            std::string text = detail::WithPageNumbers(box.text, pageNo, pages);
            p_.DrawText({r.x + kPadding, r.y, r.w - 2 * kPadding, r.h}, text, st);
        }
    }

    void Titles(double y)
    {
        // For each column, the index of the caption above it, or -1: one caption with first 1 and
        // count 2 over four columns gives -1, 0, 0, -1.
        std::vector<int> under(g_.columns.size(), -1);
        for (size_t c = 0; c < g_.captions.size(); ++c)
            for (int i = g_.captions[c].first; i < g_.captions[c].first + g_.captions[c].count; ++i)
                if (i < static_cast<int>(under.size())) under[i] = static_cast<int>(c);
        for (const auto& cap : g_.captions) {
            // A caption may claim more columns than there are; the end is cut to the column count,
            // which is still a valid index into x_.
            int last = std::min<int>(cap.first + cap.count, static_cast<int>(g_.columns.size()));
            Cell({x_[cap.first], y, x_[last] - x_[cap.first], l_.captionHeight}, cap.text, cap.align, true, g_.font,
                 g_.titleBackColor);
        }
        for (size_t i = 0; i < g_.columns.size(); ++i) {
            const GeneratedColumn& c = g_.columns[i];
            // With a caption height of 20 and a title height of 15, a column under a caption
            // starts at y + 20 and is 15 high, while one without starts at y and is 35 high. Both
            // end on the same line, where the rows begin.
            double top = under[i] >= 0 ? y + l_.captionHeight : y;
            double h = l_.titleHeight + (under[i] >= 0 ? 0 : l_.captionHeight);
            Cell({x_[i], top, l_.columnWidths[i], h}, c.title, c.titleAlign, c.titleWrap, c.titleFont.value_or(g_.font),
                 c.titleBackColor.value_or(g_.titleBackColor));
        }
    }

    // A row is one fill (when not white), one stroke of its cells' frames, then the texts: the
    // fewest drawing operations for the same picture.
    void Row(const GeneratedRow& row, double y, double height, const std::vector<std::string>* shaped = nullptr)
    {
        if (row.backColor != kWhite)
            p_.FillRect({x_.front(), y, x_.back() - x_.front(), height}, paint::Color::FromColorRef(row.backColor));
        frames_.clear();
        // Frames are made for all columns even if the row has fewer cells, so the grid stays
        // closed; the text loop below stops at the shorter of the two.
        for (size_t i = 0; i < g_.columns.size(); ++i) frames_.push_back({x_[i], y, l_.columnWidths[i], height});
        p_.StrokeRects(frames_, paint::Color::FromColorRef(g_.lineColor), g_.lineWidth * kLinePoints);
        for (size_t i = 0; i < g_.columns.size() && i < row.cells.size(); ++i) {
            const GeneratedColumn& c = g_.columns[i];
            paint::TextStyle st;
            st.font = c.font.value_or(g_.font);
            st.align = c.align;
            // A growing cell wraps even if wordWrap is off, because RowHeight measured it wrapped.
            st.wordWrap = c.wordWrap || c.canGrow;
            const paint::RectF& r = frames_[i];
            // This must stay the width RowHeight shaped the text for, column width less the
            // padding on both sides, or the kept glyphs would not fit their cell.
            const paint::RectF inner{r.x + kPadding, r.y, r.w - 2 * kPadding, r.h};
            if (shaped && shapedBy_ && i < shaped->size() && !(*shaped)[i].empty())
                p_.DrawShaped(inner, row.cells[i], (*shaped)[i], st, *shapedBy_);
            else p_.DrawText(inner, row.cells[i], st);
        }
    }

    // The measurer whose glyphs a row's cells may come with.
    void ShapedBy(const paint::TextMeasurer* measurer) { shapedBy_ = measurer; }

    // One page's items; `row` gives the row of a Row item's index, `shaped` (when given) the glyphs
    // kept of its cells.
    void Items(const Page& page, int pageNo, int pages, const std::function<const GeneratedRow&(int index)>& row,
               const std::function<const std::vector<std::string>*(int index)>& shaped = nullptr)
    {
        // This ground is what lets white cells and rows go without a fill of their own. It also
        // matters for WritePng, as a new RGB24 image starts out black.
        p_.FillRect({0, 0, l_.pageWidth, l_.pageHeight}, paint::Color::FromColorRef(kWhite));
        for (const PageItem& item : page.items) {
            switch (item.kind) {
            case PageItem::Kind::Header: Band(g_.headers[item.index], item.y, item.height, pageNo, pages); break;
            case PageItem::Kind::GroupHeader: Band(*g_.groupHeader, item.y, item.height, pageNo, pages); break;
            case PageItem::Kind::GroupFooter: Band(*g_.groupFooter, item.y, item.height, pageNo, pages); break;
            case PageItem::Kind::Titles: Titles(item.y); break;
            case PageItem::Kind::Row:
                Row(row(item.index), item.y, item.height, shaped ? shaped(item.index) : nullptr);
                break;
            }
        }
        // The page footer is not among the page's items. It is drawn on each page, ending at the
        // bottom margin, in the strip that Paginator kept free of rows.
        if (g_.pageFooter) {
            double h = Pt(g_.pageFooter->height);
            Band(*g_.pageFooter, l_.pageHeight - Pt(g_.marginBottom) - h, h, pageNo, pages);
        }
    }

    // Lets a caller that keeps a painter between pages see whether it still belongs to the context
    // it was handed.
    cairo_t* Context() const { return cr_; }

private:
    cairo_t* cr_;
    paint::Painter p_;
    const Generated& g_;
    const Layout& l_;
    double printable_ = 0;
    double shrink_ = 1;
    std::vector<double> x_;
    std::vector<paint::RectF> frames_;
    const paint::TextMeasurer* shapedBy_ = nullptr;
};

}  // namespace

namespace detail {

// Defined here and not in the header, where TextMeasurer is only declared: the unique_ptr needs
// the complete type to destroy it.
MeasuredRows::MeasuredRows() = default;
MeasuredRows::~MeasuredRows() = default;

void MeasuredRows::Add(const Generated& made, const GeneratedRow& row)
{
    // The frame comes from the report as it stands at the first row and is used for all later
    // ones, so page and column sizes must be settled by then.
    if (!frame_) {
        frame_ = PageFrame(made);
        measure_ = std::make_unique<paint::TextMeasurer>();
    }
    const double height = RowHeight(made, *frame_, *measure_, row, &shaped_);
    // The height and the glyphs are stored with the row, so neither has to be worked out again
    // when the pages are cut and drawn.
    rows_.Add(row, height, shaped_);
}

bool WritePdfRows(const Generated& g, RowQueue& rows, const paint::TextMeasurer* shapedBy, const std::string& path,
                  std::string& error)
{
    const Layout frame = PageFrame(g);
    const std::size_t count = rows.Size();
    // The page count stands on every page: the heights are cut into pages once to count them, then
    // again as the pages are drawn, each page's rows read as it is drawn and given back after it.
    int pages = 0;
    Page page;
    {
        // This cursor moves over the heights alone, so counting the pages does not read any row.
        // Nothing is released in this pass, as the drawing pass starts again from the first
        // height.
        RowQueue::Cursor at;
        for (Paginator counting(g, frame, count, [&](std::size_t) { return rows.NextHeight(at); });
             counting.Next(page);)
            ++pages;
    }
    RowQueue::Cursor at;
    Paginator pager(g, frame, count, [&](std::size_t) { return rows.NextHeight(at); });
    std::vector<GeneratedRow> shown;
    std::vector<std::vector<std::string>> shaped;
    // One painter for every page, so a text drawn on a page before (a title, a unit) is laid out once.
    std::optional<PagePainter> painter;
    return paint::WritePdfPages(
        path, frame.pageWidth, frame.pageHeight, pages,
        [&](cairo_t* cr, int index) {
            // The pager gives the next page whatever the index is, so the pages have to be drawn
            // in ascending order; the index serves only for the printed page number.
            if (!pager.Next(page)) return;
            // A page's rows are the next ones in order.
            int first = -1, last = -1;
            for (const PageItem& item : page.items)
                if (item.kind == PageItem::Kind::Row) {
                    if (first < 0) first = item.index;
                    last = item.index;
                }
            // A page with rows 40 to 57 needs 18 places, and row 42 is then found at shown[2]. A
            // page without rows leaves both vectors empty, and the callbacks below are not called.
            shown.resize(first < 0 ? 0 : static_cast<std::size_t>(last - first + 1));
            shaped.resize(shown.size());
            for (std::size_t i = 0; i < shown.size(); ++i) rows.NextRow(at, shown[i], shaped[i]);
            if (!painter || painter->Context() != cr) {
                painter.emplace(cr, g, frame);
                painter->ShapedBy(shapedBy);
            }
            painter->Items(
                page, index + 1, pages, [&](int i) -> const GeneratedRow& { return shown[i - first]; },
                [&](int i) { return &shaped[i - first]; });
            // The pager may have read one height ahead, that of the row which did not fit. It
            // keeps that value itself, so the block it came from can go.
            rows.ReleaseBefore(at);
        },
        error);
}

}  // namespace detail

// Pages are counted from zero here, while the number printed on the page starts at one. An index
// out of range draws nothing.
void PaintPage(cairo_t* cr, const Generated& g, const Layout& l, int page)
{
    if (page < 0 || page >= static_cast<int>(l.pages.size())) return;
    PagePainter(cr, g, l).Items(l.pages[page], page + 1, static_cast<int>(l.pages.size()),
                                [&](int i) -> const GeneratedRow& { return g.rows[i]; });
}

bool WritePdf(const Generated& g, const std::string& path, std::string& error)
{
    Layout l = LayOut(g);
    const int pages = static_cast<int>(l.pages.size());
    std::optional<PagePainter> painter;
    return paint::WritePdfPages(
        path, l.pageWidth, l.pageHeight, pages,
        [&](cairo_t* cr, int page) {
            // The painter is kept as long as the context stays the same and made anew for another
            // one, since it draws to the context it was built with.
            if (!painter || painter->Context() != cr) painter.emplace(cr, g, l);
            painter->Items(l.pages[page], page + 1, pages, [&](int i) -> const GeneratedRow& { return g.rows[i]; });
        },
        error);
}

bool WritePng(const Generated& g, int page, double dpi, const std::string& path, std::string& error)
{
    Layout l = LayOut(g);
    if (page < 0 || page >= static_cast<int>(l.pages.size())) {
        // The message counts from one: index 4 in a report of three pages reads "no page 5".
        error = "the report has no page " + std::to_string(page + 1);
        return false;
    }
    // A point is 1/72 inch, so 144 dpi gives a scale of 2 and a page 595.3 points wide becomes
    // 1191 pixels after rounding. Scaling the context lets the painter go on working in points.
    double scale = dpi / 72.0;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(l.pageWidth * scale + 0.5),
                                                    static_cast<int>(l.pageHeight * scale + 0.5));
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    PaintPage(cr, g, l, page);
    cairo_destroy(cr);
    cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
    // Freed before the status is looked at, so the failing path needs no cleanup of its own.
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace report
