/*
 * Turns a generated report into pages in points: PageFrame fixes the page, the column widths and
 * the title heights, RowHeight measures a row, and Paginator stacks bands and rows downwards until
 * the next one would cross the bottom limit. LayOut ties the three together for rows held in
 * memory. Paginator gets row heights through a callback and never looks at a row's contents, so
 * the same cutting serves rows that are stored elsewhere.
 */
#include <algorithm>
#include <numeric>

#include "Paging.h"
#include "Points.h"
#include "ReportKit/Output.h"

namespace report {
namespace detail {

Layout PageFrame(const Generated& g)
{
    Layout l;
    l.pageWidth = Pt(g.paperWidth);
    l.pageHeight = Pt(g.paperHeight);
    l.left = Pt(g.marginLeft);
    double printable = l.pageWidth - l.left - Pt(g.marginRight);
    double total = 0;
    for (const auto& c : g.columns) {
        l.columnWidths.push_back(Pt(c.width));
        total += Pt(c.width);
    }
    // Fitting works both ways: columns of 800 points on a printable width of 400 are halved,
    // columns of 200 are doubled. The test of the total avoids a division by zero when no column
    // has a width.
    if (g.fitToWidth && total > 0)
        for (double& w : l.columnWidths) w *= printable / total;
    for (const auto& c : g.captions) l.captionHeight = std::max(l.captionHeight, Pt(c.height));
    l.titleHeight = Pt(g.titleRowHeight);
    return l;
}

double RowHeight(const Generated& g, const Layout& l, paint::TextMeasurer& measure, const GeneratedRow& row,
                 std::vector<std::string>* shaped)
{
    double h = Pt(g.contentRowHeight);
    if (shaped) {
        shaped->resize(row.cells.size());
        for (std::string& s : *shaped) s.clear();
    }
    for (size_t i = 0; i < g.columns.size() && i < row.cells.size(); ++i) {
        const GeneratedColumn& c = g.columns[i];
        if (!c.canGrow || row.cells[i].empty()) continue;
        const double inner = l.columnWidths[i] - 2 * kPadding;
        double width = std::max(1.0, inner);
        double text = 0;
        // The painter draws with the unclamped inner width, so glyphs are kept only when the clamp
        // to 1 point changed nothing; otherwise they would be broken for another width than the
        // drawn one.
        if (shaped && inner >= 1) {
            // As the page painter draws the cell (PagePainter::Row).
            paint::TextStyle st;
            st.font = c.font.value_or(g.font);
            st.align = c.align;
            st.wordWrap = true;
            text = measure.HeightShaped(row.cells[i], st, width, (*shaped)[i]);
        } else {
            text = measure.Height(row.cells[i], c.font.value_or(g.font), width, true);
        }
        h = std::max(h, text + 2 * kPadding);
    }
    return h;
}

Paginator::Paginator(const Generated& g, const Layout& l, std::size_t rows, std::function<double(std::size_t)> height)
    : g_(g), rows_(rows), height_(std::move(height))
{
    top_ = Pt(g.marginTop);
    // The page footer's height is taken off here, so rows stop above the place where the painter
    // draws it.
    bottom_ = l.pageHeight - Pt(g.marginBottom) - (g.pageFooter ? Pt(g.pageFooter->height) : 0);
    titles_ = l.captionHeight + l.titleHeight;
    y_ = top_;
}

void Paginator::Place(PageItem::Kind kind, int index, double height)
{
    page_.items.push_back(PageItem{kind, index, y_, height});
    y_ += height;
}

void Paginator::NewPage()
{
    page_ = Page();
    y_ = top_;
    if (g_.repeatTitle) Place(PageItem::Kind::Titles, 0, titles_);
}

bool Paginator::Next(Page& out)
{
    if (finished_) return false;
    if (!started_) {
        started_ = true;
        for (size_t i = 0; i < g_.headers.size(); ++i)
            Place(PageItem::Kind::Header, static_cast<int>(i), Pt(g_.headers[i].height));
        Place(PageItem::Kind::Titles, 0, titles_);
        if (g_.groupHeader) Place(PageItem::Kind::GroupHeader, 0, Pt(g_.groupHeader->height));
    }
    for (; next_ < rows_; ++next_) {
        // A row that does not fit is met again on the following call, so its height is kept until
        // the row is placed. The callback may read from a cursor that moves on, and asking twice
        // would take the next row's height.
        if (nextHeight_ < 0) nextHeight_ = height_(next_);
        const double h = nextHeight_;
        // A row taller than a page still goes on a page of its own, cut at the bottom.
        if (y_ + h > bottom_ && !page_.items.empty() && page_.items.back().kind != PageItem::Kind::Titles) {
            // next_ is not advanced: with bottom_ at 100, y_ at 90 and a row of 20, this page goes
            // out and the next call places that same row. A page ending in titles takes the row
            // whatever its height, or a tall row would yield title pages without end.
            out = std::move(page_);
            NewPage();
            return true;
        }
        Place(PageItem::Kind::Row, static_cast<int>(next_), h);
        nextHeight_ = -1;
    }
    if (g_.groupFooter && !footerPlaced_) {
        // Set before the early return, so the call after it skips this block and hands out the
        // page that now holds the footer.
        footerPlaced_ = true;
        double h = Pt(g_.groupFooter->height);
        if (y_ + h > bottom_) {
            out = std::move(page_);
            NewPage();
            Place(PageItem::Kind::GroupFooter, 0, h);
            return true;
        }
        Place(PageItem::Kind::GroupFooter, 0, h);
    }
    // Reached once, also with no rows at all, so a report has at least one page.
    out = std::move(page_);
    finished_ = true;
    return true;
}

}  // namespace detail

Layout LayOut(const Generated& g)
{
    Layout l = detail::PageFrame(g);
    paint::TextMeasurer measure;
    detail::Paginator pages(g, l, g.rows.size(),
                            [&](std::size_t i) { return detail::RowHeight(g, l, measure, g.rows[i]); });
    for (Page page; pages.Next(page);) l.pages.push_back(std::move(page));
    return l;
}

}  // namespace report
