#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "os/Export.h"

// Reading spreadsheet workbooks: xlsx (Office Open XML) with the text each cell shows, and the
// older xls through libfreexl (values and types only: no merges, no formats, no widths; dates
// come out as "YYYY-MM-DD"). Texts are UTF-8; rows and columns count from 0.
namespace sheet {

enum class ErrorKind {
    None,
    NotFound,     // no such file
    Damaged,      // not a readable workbook of its kind
    Unsupported,  // another kind of file, or an encrypted workbook
    TooLarge,     // beyond the reader's limits (see Limits)
};

struct Error {
    ErrorKind kind = ErrorKind::None;
    std::string detail;  // for logs: which part and why
};

// What the reader takes at most; beyond it a workbook is TooLarge.
struct Limits {
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr std::int64_t kMaxCellsPerSheet = 2000000;  // cells read, and cells of the used range
    static constexpr std::int64_t kMaxPartBytes = 256LL << 20;  // one zip part, uncompressed
    static constexpr std::int64_t kMaxPartRatio = 200;          // uncompressed : compressed, past 1 MiB
    static constexpr std::int64_t kMaxFileBytes = 200LL << 20;
    // Over all sheets of one workbook: a package can name one packed part from a thousand sheets.
    static constexpr std::int64_t kMaxCellsPerWorkbook = 4000000;   // cells read
    static constexpr std::int64_t kMaxWorkbookBytes = 512LL << 20;  // zip parts read, uncompressed
    static constexpr std::int64_t kMaxSheets = 10000;
};

// A block of cells; an empty range has no rows.
struct Range {
    int firstRow = 0;
    int firstColumn = 0;
    int rows = 0;
    int columns = 0;

    bool Contains(int row, int column) const
    {
        return row >= firstRow && row < firstRow + rows && column >= firstColumn && column < firstColumn + columns;
    }
    bool operator==(const Range& o) const
    {
        return firstRow == o.firstRow && firstColumn == o.firstColumn && rows == o.rows && columns == o.columns;
    }
    bool operator!=(const Range& o) const { return !(*this == o); }
};

enum class CellType : std::uint8_t { Empty, Number, Text, Boolean, Error };

struct CellValue {
    CellType type = CellType::Empty;
    double number = 0;  // Number, and Boolean as 0 or 1
    std::string text;   // Text, and the error's own text ("#DIV/0!")
};

class KVX_API Sheet {
public:
    struct Data;
    explicit Sheet(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

    const std::string& Name() const;
    // The cells with a value and the merges; empty for an empty sheet.
    Range UsedRange() const;
    // What the spreadsheet program shows in the cell (a number through its format); empty for an
    // empty cell and for the cells a merge covers.
    std::string Text(int row, int column) const;
    CellValue Value(int row, int column) const;
    // The merge that holds the cell, if any.
    std::optional<Range> MergeAt(int row, int column) const;
    const std::vector<Range>& Merges() const;
    // The width of a column in characters as the program shows it; 0 when the file sets none.
    double ColumnWidth(int column) const;
    // Frozen rows above and columns left of the scrolling pane.
    int FrozenRows() const;
    int FrozenColumns() const;
    // The number format that applies to the cell ("General" when none).
    std::string FormatCode(int row, int column) const;

private:
    std::shared_ptr<const Data> data_;
};

class KVX_API Workbook {
public:
    // Reads the whole workbook. The kind is taken from the content, not the name.
    static std::unique_ptr<Workbook> Open(const std::string& path, Error& error);

    const std::vector<Sheet>& Sheets() const { return sheets_; }
    // Serial 0 is 1904-01-01 rather than 1899-12-31.
    bool Date1904() const { return date1904_; }

    // Filled by the readers.
    std::vector<Sheet> sheets_;
    bool date1904_ = false;
};

// "A1" style names of cells and ranges, 0-based.
KVX_API std::string CellName(int row, int column);
KVX_API std::string RangeName(const Range& range);
// False for text that names no cell within the limits.
KVX_API bool ParseCellName(const char* text, int& row, int& column);
KVX_API bool ParseRangeName(const char* text, Range& range);

}  // namespace sheet
