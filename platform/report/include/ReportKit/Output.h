#pragma once

#include <string>
#include <vector>

#include "ReportKit/Generated.h"
#include "os/Export.h"

typedef struct _cairo cairo_t;

namespace report {

// A generated report cut into pages. Lengths in points (1/72 in), the unit of the PDF and image
// surfaces, from the paper's top-left corner.
struct PageItem {
    enum class Kind { Header, GroupHeader, Titles, Row, GroupFooter };
    Kind kind = Kind::Row;
    int index = 0;  // the header or the row
    double y = 0;
    double height = 0;
};

struct Page {
    std::vector<PageItem> items;
};

struct Layout {
    double pageWidth = 0, pageHeight = 0;
    double left = 0;                   // x of the first column
    std::vector<double> columnWidths;  // after shrinking to the page
    double captionHeight = 0;          // 0 without title groups
    double titleHeight = 0;
    std::vector<Page> pages;
};

constexpr double kPointsPerCm = 72.0 / 2.54;

// Places the report on pages: headers, the title rows (again on every page when they repeat), the
// rows (a growing row takes the height its wrapped text needs), the group's bands; shrinks the
// columns to the printable width when the report asks for it.
KVX_API Layout LayOut(const Generated& g);

// Draws one page (0-based) on any cairo context whose unit is the point.
KVX_API void PaintPage(cairo_t* cr, const Generated& g, const Layout& layout, int page);

// The files below replace an existing one only once they are whole: a failed write leaves it as it
// was and no other file behind. False with `error` on failure.

// Every page into one PDF file; one page into a PNG at `dpi`.
KVX_API bool WritePdf(const Generated& g, const std::string& path, std::string& error);
KVX_API bool WritePng(const Generated& g, int page, double dpi, const std::string& path, std::string& error);

// The workbook and word-processor exports; the switches are those of Report.h's kSheetSwitch... and
// kWordSwitch... constants.
struct WorkbookSwitches {
    bool pageBands = false;
    bool keepStyle = false;
    bool sheetPerPage = false;
    bool freezeTitles = false;
};
struct RichTextSwitches {
    bool pageBands = false;
    bool borders = false;
    bool landscape = false;
};

// An xlsx workbook: each report header a row merged across the columns, the caption rows (two with
// merges where title groups stand), the group's rows and one row per record; widths from the
// columns, and with keepStyle back colours, thin borders in the line colour and texts that read as
// plain numbers written as numbers ("0012" stays text).
KVX_API bool WriteWorkbook(const Generated& g, const std::string& path, const WorkbookSwitches& switches,
                           std::string& error);
// An RTF document: the headers as paragraphs, then one table (widths in twips, merged captions).
KVX_API std::string RichText(const Generated& g, const RichTextSwitches& switches);
KVX_API bool WriteRichText(const Generated& g, const std::string& path, const RichTextSwitches& switches,
                           std::string& error);

}  // namespace report
