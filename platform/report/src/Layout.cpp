#include <algorithm>
#include <numeric>

#include "Points.h"
#include "ReportKit/Output.h"

namespace report {

Layout LayOut(const Generated& g)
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
    if (g.shrinkToWidth && total > printable)
        for (double& w : l.columnWidths) w *= printable / total;
    for (const auto& c : g.captions) l.captionHeight = std::max(l.captionHeight, Pt(c.height));
    l.titleHeight = Pt(g.titleRowHeight);

    paint::TextMeasurer measure;
    auto rowHeight = [&](const GeneratedRow& row) {
        double h = Pt(g.contentRowHeight);
        for (size_t i = 0; i < g.columns.size() && i < row.cells.size(); ++i) {
            const GeneratedColumn& c = g.columns[i];
            if (!c.canGrow || row.cells[i].empty()) continue;
            double width = std::max(1.0, l.columnWidths[i] - 2 * kPadding);
            h = std::max(h, measure.Height(row.cells[i], c.font.value_or(g.font), width, true) + 2 * kPadding);
        }
        return h;
    };

    double top = Pt(g.marginTop);
    double bottom = l.pageHeight - Pt(g.marginBottom) - (g.pageFooter ? Pt(g.pageFooter->height) : 0);
    double titles = l.captionHeight + l.titleHeight;
    Page page;
    double y = top;
    auto place = [&](PageItem::Kind kind, int index, double height) {
        page.items.push_back(PageItem{kind, index, y, height});
        y += height;
    };
    auto newPage = [&] {
        l.pages.push_back(std::move(page));
        page = Page();
        y = top;
        if (g.repeatTitle) place(PageItem::Kind::Titles, 0, titles);
    };
    for (size_t i = 0; i < g.headers.size(); ++i) place(PageItem::Kind::Header, static_cast<int>(i), Pt(g.headers[i].height));
    place(PageItem::Kind::Titles, 0, titles);
    if (g.groupHeader) place(PageItem::Kind::GroupHeader, 0, Pt(g.groupHeader->height));
    for (size_t i = 0; i < g.rows.size(); ++i) {
        double h = rowHeight(g.rows[i]);
        // A row taller than a page still goes on a page of its own, cut at the bottom.
        if (y + h > bottom && !page.items.empty() && page.items.back().kind != PageItem::Kind::Titles) newPage();
        place(PageItem::Kind::Row, static_cast<int>(i), h);
    }
    if (g.groupFooter) {
        double h = Pt(g.groupFooter->height);
        if (y + h > bottom) newPage();
        place(PageItem::Kind::GroupFooter, 0, h);
    }
    l.pages.push_back(std::move(page));
    return l;
}

}  // namespace report
