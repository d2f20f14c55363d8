/*
 * Converts between numbers and report texts, and builds the overview table of projects against
 * attribute keys. OverviewColumns and BuildOverview share one layout: two fixed columns, then for
 * key k the amount at 2 + 2k and its share at 3 + 2k. BuildOverview fills the amounts, and
 * ComputeTotalsAndShares then derives row 0 and the shares from the printed texts, not from the
 * raw values.
 */
#include "Scrutiny/Overview.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>

#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/Widget.h"

namespace Scrutiny {

double NumberOf(const CString& text)
{
    const wchar_t* s = text.c_str();
    // Plain decimal texts, the reports' own, are read without the locale's parser (the same
    // correctly rounded value); anything else (spaces, '+', hexadecimal, words, a range error) by it.
    char digits[64];
    std::size_t n = 0;
    for (const wchar_t* p = s; *p && n < sizeof(digits); ++p) {
        const wchar_t c = *p;
        if (!((c >= L'0' && c <= L'9') || c == L'-' || c == L'.' || c == L'e' || c == L'E')) break;
        digits[n++] = static_cast<char>(c);
    }
    const wchar_t* lead = s[0] == L'-' ? s + 1 : s;
    // Without this test "0x1A" would be cut at the x and read as 0, where wcstod gives 26.
    const bool hex = lead[0] == L'0' && (lead[1] == L'x' || lead[1] == L'X');
    // A full buffer may mean a cut number, so that goes to wcstod too. Trailing text does no harm:
    // "12.5%" reads as 12.5.
    if (n > 0 && n < sizeof(digits) && !hex) {
        double v = 0;
        const auto r = std::from_chars(digits, digits + n, v);
        if (r.ec == std::errc() && r.ptr != digits) return v;
    }
    wchar_t* end = nullptr;
    const double v = std::wcstod(s, &end);
    // Text that does not start with a number counts as 0.
    return end == s ? 0.0 : v;
}

CString NumberText(const wchar_t* format, double value)
{
    // "%" "." digits "f", or "%f".
    int precision = 6;
    const wchar_t* f = format;
    bool fixed = f[0] == L'%';
    if (fixed && f[1] == L'.') {
        // A point without digits means no decimals, as in printf, so "%.f" prints 3.2 as "3".
        precision = 0;
        f += 2;
        while (*f >= L'0' && *f <= L'9' && precision < 100) precision = precision * 10 + (*f++ - L'0');
        // Anything left over after the f, or a precision of more than three digits, sends the
        // format to the general formatter.
        fixed = f[0] == L'f' && f[1] == 0;
    } else if (fixed) {
        fixed = f[1] == L'f' && f[2] == 0;
    }
    if (!fixed || !std::isfinite(value) || std::fabs(value) >= 1e300) return CString::Formatted(format, value);
    char text[512];
    const auto r = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, precision);
    // A long precision can still overflow the buffer: 1e299 with "%.300f" needs 601 characters.
    // The general formatter then takes over.
    if (r.ec != std::errc()) return CString::Formatted(format, value);
    std::wstring wide(text, r.ptr);
    return CString(std::move(wide));
}

std::vector<OverviewColumn> OverviewColumns(int tab, const std::vector<CString>& keys)
{
    std::vector<OverviewColumn> columns;
    columns.push_back({L"工程", CString(), CString(), tab == kSummaryTab ? 143 : tab == kRebarTab ? 220 : 202, true});
    // The specialty column stays in the list on every tab, with only its flag changing, so the
    // positions of the key columns hold.
    columns.push_back({L"专业", CString(), CString(), 60, tab == kSummaryTab});
    const bool rebar = tab == kRebarTab;
    for (const CString& key : keys) {
        const CString caption = AttrKeyStore::Instance().GetCaption(key);
        columns.push_back({rebar ? L"总量(t)" : L"总造价(万元)", caption, key, 100, true});
        columns.push_back({rebar ? L"工程量比例(%)" : L"造价比例(%)", caption, key, 100, true});
    }
    return columns;
}

OverviewTable BuildOverview(int tab, const std::vector<CString>& keys,
                            const std::vector<KVX_SCRUTINY::UnitProjTarget*>& records)
{
    OverviewTable table;
    // No records means no cells at all, not even a total row.
    if (records.empty()) return table;
    // Indices are sorted instead of records, so table.order can lead from a table row back to its
    // record; -1 stands for the total row.
    std::vector<int> order(records.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = os::text::CompareUtf16(records[a]->projType, records[b]->projType);
        return c != 0 ? c < 0 : records[a]->unitProjId < records[b]->unitProjId;
    });
    const size_t width = 2 + 2 * keys.size();
    const CString& tabKey = TabKeyOf(tab);
    table.cells.push_back(std::vector<CString>(width));
    table.cells[0][0] = L"合计";
    table.order.push_back(-1);
    for (int index : order) {
        const KVX_SCRUTINY::UnitProjTarget& record = *records[index];
        std::vector<CString> row(width);
        row[0] = record.projName;
        row[1] = record.projType;
        for (size_t k = 0; k < keys.size(); ++k) {
            CString value;
            const auto found = std::find_if(record.values.begin(), record.values.end(),
                                            [&](const KVX_SCRUTINY::AttrValue& v) { return v.strProjAttr == keys[k]; });
            if (found != record.values.end() && !found->strVal.IsEmpty() && found->strVal != L"-")
                value = CString::Formatted(L"%.3f", NumberOf(found->strVal));
            if (InverseStatusIndex::Instance().Contains(keys[k], tabKey)) value.Empty();
            if (value.IsEmpty()) continue;
            // Scales to the unit in the heading: 25000 becomes 2.500 on a price tab and 25.000 on
            // the rebar tab.
            const double x = NumberOf(value) / (tab == kRebarTab ? 1000.0 : 10000.0);
            // Amounts next to zero stay blank, but a small one such as 0.0001 is written as
            // "0.000" and counts as present.
            if (std::fabs(x) >= 1e-6) row[2 + 2 * k] = CString::Formatted(L"%.3f", x);
        }
        table.cells.push_back(std::move(row));
        table.order.push_back(index);
    }
    ComputeTotalsAndShares(table.cells);
    return table;
}

void ComputeTotalsAndShares(std::vector<std::vector<CString>>& cells)
{
    if (cells.size() < 2) return;
    const size_t width = cells[0].size();
    for (size_t c = 2; c < width; ++c) {
        double sum = 0;
        bool counted = false;
        // Row 0 is summed as well, and the share columns too, so both must be blank on entry or
        // old figures would be counted again.
        for (size_t r = 0; r < cells.size(); ++r) {
            const CString& cell = cells[r][c];
            if (cell.IsEmpty() || cell == L"-") continue;
            sum += NumberOf(cell);
            counted = true;
        }
        // A column without amounts gets no total, and its shares then stay blank.
        if (counted) cells[0][c] = CString::Formatted(c % 2 ? L"%.2f" : L"%.3f", sum);
    }
    for (size_t r = 0; r < cells.size(); ++r) {
        for (size_t c = 3; c < width; c += 2) {
            const CString& amount = cells[r][c - 1];
            const CString& total = cells[0][c - 1];
            CString share;
            if (r == 0 && !total.IsEmpty()) {
                share = total == L"0.000" ? L"0.00" : L"100.00";
            } else if (!amount.IsEmpty() && !total.IsEmpty()) {
                // Comparing the printed total avoids dividing by zero when the amounts are all too
                // small to show.
                if (total == L"0.000") {
                    share = L"0.00";
                } else {
                    // Rounds to three decimals and cuts the last one: 2 of 3 gives "66.667" and
                    // then "66.66", not 66.67. Shares therefore need not add up to 100.00.
                    share = CString::Formatted(L"%.3f", NumberOf(amount) / NumberOf(total) * 100.0);
                    share = share.Left(share.GetLength() - 1);
                }
            }
            cells[r][c] = share;
        }
    }
}

}  // namespace Scrutiny
