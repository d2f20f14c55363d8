#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Records.h"
#include "ReportKit/Output.h"

namespace paint {
class TextMeasurer;
}

// Layout and drawing a page at a time, for a report whose rows are not all held (a streamed PDF)
// as for one whose rows are (LayOut, PaintPage).
namespace report::detail {

// The page, its columns and title rows: a layout with no pages yet.
Layout PageFrame(const Generated& g);

// The height of a row: the content row's, or more for growing cells whose wrapped text needs it.
// With `shaped`, the glyphs of each growing cell measured anew are kept there as the row's painter
// will draw them (empty for the other cells), so they are not laid out again to be drawn.
double RowHeight(const Generated& g, const Layout& frame, paint::TextMeasurer& measure, const GeneratedRow& row,
                 std::vector<std::string>* shaped = nullptr);

// Cuts `rows` rows (their heights asked in order, once each) into pages, one page per Next.
class Paginator {
public:
    Paginator(const Generated& g, const Layout& frame, std::size_t rows, std::function<double(std::size_t)> height);
    // The next page; false once every page was given.
    bool Next(Page& page);

private:
    void Place(PageItem::Kind kind, int index, double height);
    void NewPage();

    const Generated& g_;
    std::size_t rows_;
    std::function<double(std::size_t)> height_;
    double top_ = 0, bottom_ = 0, titles_ = 0, y_ = 0;
    Page page_;
    std::size_t next_ = 0;
    double nextHeight_ = -1;  // the next row's, once asked
    bool started_ = false, footerPlaced_ = false, finished_ = false;
};

// The rows of a streamed PDF export as they are made, each measured then (its page and columns are
// known before the first row), so no row is read back but to be drawn.
class MeasuredRows {
public:
    MeasuredRows();
    ~MeasuredRows();
    void Add(const Generated& made, const GeneratedRow& row);
    RowQueue& Queue() { return rows_; }
    // The measurer that kept the rows' glyphs (and holds their fonts); null before the first row.
    const paint::TextMeasurer* Measurer() const { return measure_.get(); }

private:
    RowQueue rows_;
    std::optional<Layout> frame_;
    std::unique_ptr<paint::TextMeasurer> measure_;
    std::vector<std::string> shaped_;
};

// The PDF of a report whose rows wait measured in `rows` (the generated report holds none): the pages
// are cut once from the heights to count them, then again as they are drawn, each page's rows read
// then and given back once drawn; the glyphs the rows kept are drawn from `shapedBy`'s fonts.
bool WritePdfRows(const Generated& g, RowQueue& rows, const paint::TextMeasurer* shapedBy, const std::string& path,
                  std::string& error);

}  // namespace report::detail
