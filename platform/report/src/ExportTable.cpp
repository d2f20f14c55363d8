/*
 * Prepares a generated report for table-shaped exports: a band's boxes become column spans, the
 * report's items become ordered parts, and small text helpers fill in page numbers and recognise
 * plain numbers. The functions share no state. Each span points into the band it was made from, so
 * that band must outlive its spans unchanged.
 */
#include "ExportTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace report::detail {

std::vector<BoxSpan> SpansOf(const GeneratedBand& band, const std::vector<GeneratedColumn>& columns)
{
    constexpr double kSlack = 0.005;  // cm; boxes are placed at sums of the same widths
    const int n = static_cast<int>(columns.size());
    std::vector<BoxSpan> spans;
    for (const auto& box : band.boxes) {
        BoxSpan s{0, n, &box};
        if (box.width > 0 && n > 0) {
            double left = 0;
            int first = -1, last = -1;
            // With columns 2, 3 and 4 cm wide, a box at x 2 with width 3 gets first 1 and last 1:
            // the slack keeps rounding in the summed edges from pulling in a neighbour.
            for (int i = 0; i < n; ++i) {
                double right = left + columns[i].width;
                if (first < 0 && box.x < right - kSlack) first = i;
                if (left < box.x + box.width - kSlack) last = i;
                left = right;
            }
            if (first < 0 || last < first) continue;  // beyond the columns
            s = BoxSpan{first, last - first + 1, &box};
        }
        spans.push_back(s);
    }
    // The sort is stable, so boxes that start in the same column keep the band's order.
    std::stable_sort(spans.begin(), spans.end(), [](const BoxSpan& a, const BoxSpan& b) { return a.first < b.first; });
    return spans;
}

std::vector<std::vector<PageItem>> TableParts(const Generated& g, const Layout& layout, bool perPage)
{
    std::vector<std::vector<PageItem>> parts;
    if (perPage) {
        for (const Page& p : layout.pages) parts.push_back(p.items);
        return parts;
    }
    std::vector<PageItem> all;
    for (size_t i = 0; i < g.headers.size(); ++i) all.push_back({PageItem::Kind::Header, static_cast<int>(i), 0, 0});
    all.push_back({PageItem::Kind::Titles, 0, 0, 0});
    if (g.groupHeader) all.push_back({PageItem::Kind::GroupHeader, 0, 0, 0});
    for (size_t i = 0; i < g.rows.size(); ++i) all.push_back({PageItem::Kind::Row, static_cast<int>(i), 0, 0});
    if (g.groupFooter) all.push_back({PageItem::Kind::GroupFooter, 0, 0, 0});
    parts.push_back(std::move(all));
    return parts;
}

std::string WithPageNumbers(std::string text, int page, int pages)
{
    auto substitute = [&text](const std::string& key, const std::string& value) {
        // The search goes on behind the inserted value, so replaced text is not scanned again.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    };
    substitute("[#PageNumber#]", std::to_string(page));
    substitute("[#PageCount#]", std::to_string(pages));
    return text;
}

bool IsPlainNumber(const std::string& text)
{
    size_t i = 0, n = text.size();
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digits) return false;
    // "0.5" passes with its single zero, "007" does not.
    if (text[digits] == '0' && i - digits > 1) return false;
    if (i < n && text[i] == '.') {
        size_t fraction = ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == fraction) return false;
    }
    // The sign is not counted but the decimal point is, so a number with a fraction may have 14
    // digits.
    return i == n && n - digits <= 15;  // beyond 15 digits a double loses them
}

}  // namespace report::detail
