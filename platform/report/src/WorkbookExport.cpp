/*
 * Writes a generated report as a workbook, one sheet for the whole report or one for each page.
 * WriteWorkbook obtains the list of page items from TableParts, and a SheetFiller turns each item
 * into spreadsheet rows. A row cursor moves down as bands, titles and records are written and
 * starts again at the top for every sheet. The writer collects the sheets, and the target path is
 * used only in the final Save.
 */
#include <algorithm>

#include "ExportTable.h"
#include "Points.h"
#include "SheetKit/WorkbookWriter.h"

// The workbook export through SheetKit's writer.
namespace report {
namespace {

using detail::BoxSpan;

// A column of the spreadsheet program is as wide as n characters of 7 pixels plus 5 pixels.
double CharsOf(double cm)
{
    // Goes through pixels at 96 per inch: 2.6 cm is 98.27 pixels, which gives (98.27 - 5) / 7 =
    // 13.32 characters. Below 5 pixels the result would be negative, hence the floor of 0.
    double pixels = cm / 2.54 * 96.0;
    return std::max(0.0, (pixels - 5) / 7);
}

std::uint32_t Rgb(std::uint32_t colorRef)
{
    // Swaps the lowest and the third byte and keeps the middle one: 0x112233 becomes 0x332211.
    return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

sheet::CellStyle StyleOf(const paint::FontSpec& font, int align, bool wrap)
{
    sheet::CellStyle st;
    st.font = font.face;
    st.size = font.size;
    st.bold = font.bold;
    // When several bits are set, right wins over centre and top over bottom; with none set the
    // cell is left and vertically centred. So 0x22 is centred both ways.
    st.align = align & 0x04 ? sheet::HAlign::Right : align & 0x02 ? sheet::HAlign::Center : sheet::HAlign::Left;
    st.valign = align & 0x10 ? sheet::VAlign::Top : align & 0x40 ? sheet::VAlign::Bottom : sheet::VAlign::Center;
    st.wrap = wrap;
    return st;
}

// Holds references to the book, the report and the switches, so all three must outlive it. One
// filler serves several sheets, provided the sheet is selected before each Fill.
class SheetFiller {
public:
    SheetFiller(sheet::WorkbookWriter& book, const Generated& g, const WorkbookSwitches& sw)
        : book_(book), g_(g), sw_(sw), n_(static_cast<int>(g.columns.size()))
    {}

    void Fill(const std::vector<PageItem>& items, int page, int pages)
    {
        row_ = 0;
        for (int c = 0; c < n_; ++c) book_.SetColumnWidth(c, CharsOf(g_.columns[c].width));
        for (const PageItem& item : items) {
            switch (item.kind) {
            case PageItem::Kind::Header: Band(g_.headers[item.index], page, pages, true); break;
            // Dereferenced without a test: a group item may be listed only when the report has
            // that band. The same trust applies to the indexes into headers and rows.
            case PageItem::Kind::GroupHeader: Band(*g_.groupHeader, page, pages, false); break;
            case PageItem::Kind::GroupFooter: Band(*g_.groupFooter, page, pages, false); break;
            case PageItem::Kind::Titles:
                Titles();
                // Must follow Titles, which has moved row_ past the captions and titles. The
                // frozen part then includes them and the bands above.
                if (sw_.freezeTitles) book_.FreezePanes(row_, 0);
                break;
            case PageItem::Kind::Row: Record(g_.rows[item.index]); break;
            }
        }
        if (sw_.pageBands && g_.pageFooter) Band(*g_.pageFooter, page, pages, true);
    }

private:
    // Without keepStyle the style passes through untouched, so font and alignment stay while lines
    // and fills are left out. Without a back colour the cell gets lines but no fill.
    sheet::CellStyle Dressed(sheet::CellStyle st, std::optional<std::uint32_t> back) const
    {
        if (!sw_.keepStyle) return st;
        st.border = true;
        st.borderColour = Rgb(g_.lineColor);
        if (back) st.backColour = Rgb(*back);
        return st;
    }

    void Put(int row, int first, int rows, int columns, const std::string& text, const sheet::CellStyle& st)
    {
        if (rows > 1 || columns > 1) book_.Merge({row, first, rows, columns}, text, st);
        else book_.WriteText(row, first, text, st);
    }

    // A report header (and the page footer) spans the columns as one cell; a group's boxes stand
    // under their columns.
    void Band(const GeneratedBand& band, int page, int pages, bool whole)
    {
        if (n_ == 0) return;
        std::vector<BoxSpan> spans = detail::SpansOf(band, g_.columns);
        if (whole) {
            std::string text;
            // Joins the texts that are not empty with two blanks: "a", "", "b" gives "a  b". The
            // single cell can have one style only, so the first box supplies it. A band without
            // text still takes a row.
            for (const auto& s : spans) {
                std::string t = detail::WithPageNumbers(s.box->text, page, pages);
                if (t.empty()) continue;
                text += (text.empty() ? "" : "  ") + t;
            }
            sheet::CellStyle st = spans.empty()
                                      ? sheet::CellStyle{}
                                      : StyleOf(spans[0].box->font, spans[0].box->align, spans[0].box->wordWrap);
            if (sw_.keepStyle && band.backColor) st.backColour = Rgb(*band.backColor);
            Put(row_, 0, 1, n_, text, st);
        } else {
            std::vector<bool> used(n_, false);
            for (const auto& s : spans) {
                // A box that touches even one taken column is dropped whole: after a box on
                // columns 0 to 2, one on columns 2 and 3 does not appear. The spans must lie
                // within the columns, as they index this vector directly.
                if (std::any_of(used.begin() + s.first, used.begin() + s.first + s.count, [](bool u) { return u; }))
                    continue;  // boxes laid over each other: the first one shows
                std::fill(used.begin() + s.first, used.begin() + s.first + s.count, true);
                sheet::CellStyle st = StyleOf(s.box->font, s.box->align, s.box->wordWrap);
                st = Dressed(st, band.backColor);
                if (!s.box->border && sw_.keepStyle) st.border = true;  // the grid's lines run through the band
                Put(row_, s.first, 1, s.count, detail::WithPageNumbers(s.box->text, page, pages), st);
            }
            // Columns without a box get empty styled cells, otherwise the fill and lines would
            // break off between boxes.
            for (int c = 0; c < n_; ++c)
                if (!used[c] && sw_.keepStyle)
                    book_.WriteText(row_, c, "", Dressed(sheet::CellStyle{}, band.backColor));
        }
        ++row_;
    }

    void Titles()
    {
        const bool twoRows = !g_.captions.empty();
        std::vector<bool> under(n_, false);
        for (const auto& cap : g_.captions) {
            // Cuts a caption that runs past the last column; one that starts beyond it gives a
            // count of 0 or less and is skipped.
            int count = std::min(cap.count, n_ - cap.first);
            if (count <= 0) continue;
            std::fill(under.begin() + cap.first, under.begin() + cap.first + count, true);
            Put(row_, cap.first, 1, count, cap.text, Dressed(StyleOf(g_.font, cap.align, true), g_.titleBackColor));
        }
        for (int c = 0; c < n_; ++c) {
            const GeneratedColumn& col = g_.columns[c];
            sheet::CellStyle st = StyleOf(col.titleFont.value_or(g_.font), col.titleAlign, col.titleWrap);
            st = Dressed(st, col.titleBackColor.value_or(g_.titleBackColor));
            // A title below a caption takes the second row. With captions present, the other
            // titles are merged over both rows, so the header has no gap.
            if (under[c]) Put(row_ + 1, c, 1, 1, col.title, st);
            else Put(row_, c, twoRows ? 2 : 1, 1, col.title, st);
        }
        row_ += twoRows ? 2 : 1;
    }

    void Record(const GeneratedRow& r)
    {
        for (int c = 0; c < n_; ++c) {
            const GeneratedColumn& col = g_.columns[c];
            // A record may have fewer cells than there are columns. kEmpty is a lasting object so
            // that the reference binds without a copy or a dangling temporary.
            const std::string& text = c < static_cast<int>(r.cells.size()) ? r.cells[c] : kEmpty;
            sheet::CellStyle st =
                Dressed(StyleOf(col.font.value_or(g_.font), col.align, col.wordWrap || col.canGrow), r.backColor);
            if (sw_.keepStyle && detail::IsPlainNumber(text)) {
                // "3041.00" has its dot at 4 and length 7, so 7 - 4 - 1 = 2 zeros give the format
                // "0.00". The check above must come first, since std::stod throws on text it
                // cannot read.
                size_t dot = text.find('.');
                // The format shows the number as the report did, to the same decimals.
                st.numberFormat = dot == std::string::npos ? "0" : "0." + std::string(text.size() - dot - 1, '0');
                book_.WriteNumber(row_, c, std::stod(text), st);
            } else {
                book_.WriteText(row_, c, text, st);
            }
        }
        ++row_;
    }

    static inline const std::string kEmpty;
    sheet::WorkbookWriter& book_;
    const Generated& g_;
    const WorkbookSwitches& sw_;
    const int n_;
    int row_ = 0;
};

}  // namespace

bool WriteWorkbook(const Generated& g, const std::string& path, const WorkbookSwitches& switches, std::string& error)
{
    sheet::WorkbookWriter book;
    SheetFiller filler(book, g, switches);
    if (switches.sheetPerPage) {
        Layout l = LayOut(g);
        auto parts = detail::TableParts(g, l, true);
        for (size_t p = 0; p < parts.size(); ++p) {
            book.SelectSheet("第" + std::to_string(p + 1) + "页");
            filler.Fill(parts[p], static_cast<int>(p + 1), static_cast<int>(parts.size()));
        }
    } else {
        book.SelectSheet("Sheet1");
        // Without paging no layout is worked out, and the first part holds the sheet's items. Page
        // numbers in the bands read 1 of 1.
        filler.Fill(detail::TableParts(g, Layout{}, false)[0], 1, 1);
    }
    sheet::Error e;
    // The error text is set only when saving fails; on success the caller's string stays
    // untouched.
    if (book.Save(path, e)) return true;
    error = e.detail;
    return false;
}

}  // namespace report
