#pragma once

#include <string>
#include <vector>

#include "ReportKit/Output.h"

// What the workbook and word-processor exports share: the report as a table of rows, in the order
// the pages show them, and the columns each band's box covers.
namespace report::detail {

// The columns [first, first + count) a band's box stands over.
struct BoxSpan {
    int first = 0;
    int count = 0;
    const GeneratedBox* box = nullptr;
};

// The boxes of a band in column order; a box without a column covers them all.
std::vector<BoxSpan> SpansOf(const GeneratedBand& band, const std::vector<GeneratedColumn>& columns);

// The items of each page, or of one page holding the whole report (the headers, the titles once,
// the group's rows and every record).
std::vector<std::vector<PageItem>> TableParts(const Generated& g, const Layout& layout, bool perPage);

// The page number fields of a band's text.
std::string WithPageNumbers(std::string text, int page, int pages);

// True for texts a reader takes as a number without losing anything: an optional sign, digits
// without a leading zero (or a single zero), an optional fraction. "0012" and "1,234" are not.
bool IsPlainNumber(const std::string& text);

}  // namespace report::detail
