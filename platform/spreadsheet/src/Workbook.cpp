/*
 * Answers questions about a sheet that has been read (values, shown text, merges, widths), picks
 * the reader for a file, and converts between cell names and 0-based positions. A reader fills
 * Sheet::Data and Finish then sorts and indexes the cells; Find relies on that order and index,
 * and Value, Text and FormatCode all go through Find. Expected failures are reported through an
 * Error and a false or null result, while a lookup that finds nothing gives an empty or default
 * value.
 */
#include "SheetKit/Workbook.h"

#include <sys/stat.h>
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "SheetData.h"
#include "SheetKit/NumberFormat.h"

namespace sheet {

namespace {

// TextOf and FormatOf return references, so their fallbacks must be objects that outlive the call.
const std::string kEmpty;
const std::string kGeneral = "General";

}  // namespace

// Picks the row's slice of cells through rowStarts, then searches it by column. It needs Finish to
// have run since the cells last changed. The pointer is into `cells` and lasts only as long as
// that vector is left alone.
const Sheet::Data::Cell* Sheet::Data::Find(int row, int column) const
{
    // The range check keeps at + 1 inside rowStarts, which has one entry more than the rows it
    // covers.
    if (cells.empty() || row < cells.front().Row() || row > cells.back().Row()) return nullptr;
    const size_t at = static_cast<size_t>(row - cells.front().Row());
    const auto begin = cells.begin() + rowStarts[at], end = cells.begin() + rowStarts[at + 1];
    const auto it = std::lower_bound(begin, end, column, [](const Cell& c, int col) { return c.Column() < col; });
    return it != end && it->Column() == column ? &*it : nullptr;
}

// A negative index counts from -1 into the shared strings: -1 is entry 0, -3 is entry 2. An index
// past either table gives the empty text.
const std::string& Sheet::Data::TextOf(const Cell& cell) const
{
    const std::int32_t text = cell.TextIndex();
    if (text >= 0) return static_cast<size_t>(text) < strings.size() ? strings[static_cast<size_t>(text)] : kEmpty;
    // Adding one before negating keeps the smallest 32-bit value from overflowing.
    const size_t index = static_cast<size_t>(-(text + 1));
    return shared && index < shared->size() ? (*shared)[index] : kEmpty;
}

const std::string& Sheet::Data::FormatOf(const Cell& cell) const
{
    return formats && cell.Style() < formats->size() ? (*formats)[cell.Style()] : kGeneral;
}

// Run this after the cells and merges are filled in, since both decide the used range. When the
// limit fails, the cells are already sorted and indexed but `used` is left empty.
bool Sheet::Data::Finish(Error& error)
{
    const auto before = [](const Cell& a, const Cell& b) {
        return a.Row() != b.Row() ? a.Row() < b.Row() : a.Column() < b.Column();
    };
    // The sort must be stable: the pass below lets the later of two cells at one place win, which
    // works only if equal cells keep the order they came in.
    if (!std::is_sorted(cells.begin(), cells.end(), before)) std::stable_sort(cells.begin(), cells.end(), before);
    // A later cell at the same place replaces the earlier one.
    size_t kept = 0;
    // Compacts in place: `kept` never passes i, so no cell is overwritten before it has been read.
    for (size_t i = 0; i < cells.size(); ++i) {
        if (kept > 0 && cells[kept - 1].Row() == cells[i].Row() && cells[kept - 1].Column() == cells[i].Column())
            cells[kept - 1] = cells[i];
        else cells[kept++] = cells[i];
    }
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(kept), cells.end());

    rowStarts.clear();
    if (!cells.empty()) {
        const int first = cells.front().Row();
        // For cells in rows 2, 2 and 4 the counts are 0, 2, 0, 1 and the running sums 0, 2, 2, 3.
        // Row 3 then runs from 2 to 2 and is empty.
        rowStarts.assign(static_cast<size_t>(cells.back().Row() - first + 2), 0);
        // Count each row's cells, then turn the counts into starts.
        for (const auto& c : cells) ++rowStarts[static_cast<size_t>(c.Row() - first + 1)];
        for (size_t r = 1; r < rowStarts.size(); ++r) rowStarts[r] += rowStarts[r - 1];
    }

    // The start values lie outside the sheet, so the first cell or merge replaces them; a bottom
    // still at -1 means there was neither. The type is long long because rows times columns can
    // pass the range of int.
    long long top = Limits::kMaxRows, left = Limits::kMaxColumns, bottom = -1, right = -1;
    if (!cells.empty()) {
        top = cells.front().Row();
        bottom = cells.back().Row();
    }
    for (const auto& c : cells) {
        left = std::min<long long>(left, c.Column());
        right = std::max<long long>(right, c.Column());
    }
    // A merge widens the used range even where it holds no cell.
    for (const auto& m : merges) {
        top = std::min<long long>(top, m.firstRow);
        bottom = std::max<long long>(bottom, m.firstRow + m.rows - 1);
        left = std::min<long long>(left, m.firstColumn);
        right = std::max<long long>(right, m.firstColumn + m.columns - 1);
    }
    used = Range{};
    if (bottom < 0) return true;
    if ((bottom - top + 1) * (right - left + 1) > Limits::kMaxCellsPerSheet) {
        error = {ErrorKind::TooLarge,
                 "sheet \"" + name + "\" spans " +
                     RangeName({static_cast<int>(top), static_cast<int>(left), static_cast<int>(bottom - top + 1),
                                static_cast<int>(right - left + 1)})};
        return false;
    }
    used = {static_cast<int>(top), static_cast<int>(left), static_cast<int>(bottom - top + 1),
            static_cast<int>(right - left + 1)};
    return true;
}

bool Budget::TakeCell(const std::string& sheet, Error& error)
{
    // The count goes up before the test and is not taken back, so once the limit is passed each
    // further call fails as well.
    if (++cells <= Limits::kMaxCellsPerWorkbook) return true;
    error = {ErrorKind::TooLarge, "the workbook has more cells than the reader takes (at sheet \"" + sheet + "\")"};
    return false;
}

const std::string& Sheet::Name() const { return data_->name; }
Range Sheet::UsedRange() const { return data_->used; }
const std::vector<Range>& Sheet::Merges() const { return data_->merges; }
int Sheet::FrozenRows() const { return data_->frozenRows; }
int Sheet::FrozenColumns() const { return data_->frozenColumns; }

CellValue Sheet::Value(int row, int column) const
{
    const auto* cell = data_->Find(row, column);
    if (!cell) return {};
    // Number() gives 0 for text and error cells, whose content goes into `text` instead.
    CellValue value{cell->Type(), cell->Number(), {}};
    if (cell->Type() == CellType::Text || cell->Type() == CellType::Error) value.text = data_->TextOf(*cell);
    return value;
}

std::string Sheet::FormatCode(int row, int column) const
{
    const auto* cell = data_->Find(row, column);
    return cell ? data_->FormatOf(*cell) : kGeneral;
}

std::string Sheet::Text(int row, int column) const
{
    const auto* cell = data_->Find(row, column);
    if (!cell) return {};
    switch (cell->Type()) {
    // Only numbers go through the format code; booleans and texts show the same whatever the
    // cell's style is.
    case CellType::Number: return FormatNumber(cell->Number(), data_->FormatOf(*cell), data_->date1904);
    case CellType::Boolean: return cell->Number() != 0 ? "TRUE" : "FALSE";
    case CellType::Text:
    case CellType::Error: return data_->TextOf(*cell);
    case CellType::Empty: break;
    }
    return {};
}

std::optional<Range> Sheet::MergeAt(int row, int column) const
{
    for (const auto& m : data_->merges)
        if (m.Contains(row, column)) return m;
    return std::nullopt;
}

double Sheet::ColumnWidth(int column) const
{
    // The first span that holds the column wins, and 0 means that none gives it a width.
    for (const auto& span : data_->widths)
        if (column >= span.first && column <= span.last) return span.width;
    return 0;
}

// The first bytes of the file choose the reader, whatever the file is called. The cheap checks on
// kind and size come before the file is opened, so a directory or a pipe is turned away without
// being read.
std::unique_ptr<Workbook> Workbook::Open(const std::string& path, Error& error)
{
    error = {};
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = {ErrorKind::NotFound, path};
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        error = {ErrorKind::Unsupported, path + " is not a file"};
        return nullptr;
    }
    if (st.st_size > Limits::kMaxFileBytes) {
        error = {ErrorKind::TooLarge, path + " is larger than the reader takes"};
        return nullptr;
    }
    unsigned char head[8] = {};
    size_t got = 0;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        got = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
    } else {
        error = {ErrorKind::NotFound, path + " cannot be read"};
        return nullptr;
    }
    static const unsigned char kZip[] = {'P', 'K'};
    static const unsigned char kOle2[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The count is tested first because a short file leaves the rest of `head` at zero.
    if (got >= 4 && std::memcmp(head, kZip, 2) == 0 && (head[2] == 3 || head[2] == 5) && (head[3] == 4 || head[3] == 6))
        return ReadXlsx(path, error);
    if (got == 8 && std::memcmp(head, kOle2, 8) == 0) return ReadXls(path, error);
    // An empty file is reported as damaged, any other unknown content as unsupported.
    error = {got == 0 ? ErrorKind::Damaged : ErrorKind::Unsupported, path + " is neither an xlsx nor an xls workbook"};
    return nullptr;
}

std::string CellName(int row, int column)
{
    // Letters from the right, then the row's digits: one string made once.
    char name[32];
    char* letters = name + 8;
    // Column letters are base 26 without a zero digit, hence the c - 1 in both steps. Column 27
    // starts as 28, gives 'B', leaves 1, gives 'A', and reads "AB".
    for (int c = column + 1; c > 0 && letters > name; c = (c - 1) / 26)
        *--letters = static_cast<char>('A' + (c - 1) % 26);
    const char* end = std::to_chars(name + 8, name + sizeof name, static_cast<long long>(row) + 1).ptr;
    return std::string(static_cast<const char*>(letters), end);
}

std::string RangeName(const Range& range)
{
    return CellName(range.firstRow, range.firstColumn) + ":" +
           CellName(range.firstRow + range.rows - 1, range.firstColumn + range.columns - 1);
}

// Takes names such as "B3" or "$b$3", both row 2 and column 1. `row` and `column` are written only
// on success.
bool ParseCellName(const char* text, int& row, int& column)
{
    if (!text) return false;
    const char* p = text;
    if (*p == '$') ++p;
    long long c = 0;
    int letters = 0;
    for (; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); ++p, ++letters) {
        // Clearing bit 0x20 turns a lower-case letter into its capital.
        c = c * 26 + ((*p & ~0x20) - 'A' + 1);
        // Stopping at the fourth letter, and below at the eighth digit, keeps the sums small
        // however long the text is.
        if (letters >= 3) return false;
    }
    if (*p == '$') ++p;
    long long r = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        r = r * 10 + (*p - '0');
        if (digits >= 7) return false;
    }
    // The text must end here, so anything after the digits fails. The limits are compared with
    // 1-based numbers, before one is taken off.
    if (*p || letters == 0 || digits == 0 || c > Limits::kMaxColumns || r < 1 || r > Limits::kMaxRows) return false;
    row = static_cast<int>(r - 1);
    column = static_cast<int>(c - 1);
    return true;
}

bool ParseRangeName(const char* text, Range& range)
{
    if (!text) return false;
    const char* colon = std::strchr(text, ':');
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!colon) {
        if (!ParseCellName(text, r1, c1)) return false;
        range = {r1, c1, 1, 1};
        return true;
    }
    // The first name is copied because ParseCellName reads up to a terminating zero. A second
    // colon makes the second name fail.
    if (!ParseCellName(std::string(text, colon).c_str(), r1, c1) || !ParseCellName(colon + 1, r2, c2)) return false;
    // The corners may come in any order: "C5:A2" gives first row 1, first column 0, 4 rows and 3
    // columns.
    range = {std::min(r1, r2), std::min(c1, c2), std::abs(r2 - r1) + 1, std::abs(c2 - c1) + 1};
    return true;
}

}  // namespace sheet
