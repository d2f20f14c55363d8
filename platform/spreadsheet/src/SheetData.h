#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SheetKit/Workbook.h"

namespace sheet {

// What a reader fills for one sheet. Cells are kept sorted by row, then column, and only cells
// with a value are kept; texts are indices into the sheet's own strings or the workbook's shared
// strings.
struct Sheet::Data {
    // 16 bytes: a sheet of a million cells holds 16 MB of them.
    struct Cell {
        Cell(int row, int column, std::uint32_t style = 0)
            : row_(static_cast<std::uint32_t>(row)), column_(static_cast<std::uint32_t>(column)),
              type_(static_cast<std::uint32_t>(CellType::Number)), style_(std::min(style, kNoStyle)), number_(0)
        {}
        int Row() const { return static_cast<int>(row_); }
        int Column() const { return static_cast<int>(column_); }
        CellType Type() const { return static_cast<CellType>(type_); }
        // Index into formats; kNoStyle (General) for an index past any styles part.
        std::uint32_t Style() const { return style_; }
        // Number, and Boolean as 0 or 1; 0 for the others.
        double Number() const { return Type() == CellType::Number || Type() == CellType::Boolean ? number_ : 0; }
        // Text and Error: >= 0: strings[text]; < 0: (*shared)[-text - 1].
        std::int32_t TextIndex() const { return Type() == CellType::Text || Type() == CellType::Error ? text_ : 0; }
        void SetNumber(CellType type, double number)
        {
            type_ = static_cast<std::uint32_t>(type);
            number_ = number;
        }
        void SetText(CellType type, std::int32_t text)
        {
            type_ = static_cast<std::uint32_t>(type);
            number_ = 0;
            text_ = text;
        }

        // More than a styles part of at most Limits::kMaxPartBytes can hold (an xf takes 5 bytes).
        static constexpr std::uint32_t kNoStyle = (1u << 27) - 1;

    private:
        std::uint64_t row_ : 20;     // < Limits::kMaxRows
        std::uint64_t column_ : 14;  // < Limits::kMaxColumns
        std::uint64_t type_ : 3;
        std::uint64_t style_ : 27;
        union {
            double number_;
            std::int32_t text_;
        };
    };
    static_assert(Limits::kMaxRows <= (1 << 20) && Limits::kMaxColumns <= (1 << 14), "a cell's place fits its record");
    static_assert(Limits::kMaxPartBytes / 5 < Cell::kNoStyle, "every style of a styles part fits a cell's record");
    struct ColumnSpan {
        int first, last;  // 0-based, inclusive
        double width;
    };

    std::string name;
    std::vector<Cell> cells;
    // rowStarts[r - cells.front().Row()]: the first cell of row r (the next row's for a row without
    // cells); one more than the rows from the first cell's to the last's.
    std::vector<std::uint32_t> rowStarts;
    std::vector<std::string> strings;
    std::shared_ptr<const std::vector<std::string>> shared;
    std::shared_ptr<const std::vector<std::string>> formats;  // number format code per cell style
    std::vector<Range> merges;
    std::vector<ColumnSpan> widths;
    int frozenRows = 0;
    int frozenColumns = 0;
    bool date1904 = false;
    Range used;

    const Cell* Find(int row, int column) const;
    const std::string& TextOf(const Cell& cell) const;
    const std::string& FormatOf(const Cell& cell) const;
    // Sorts the cells (a later cell at the same place wins; cells that come in order are left as
    // they are), indexes their rows, computes the used range and checks it against the limits.
    bool Finish(Error& error);
};

// What one workbook's reading has taken so far, against the limits over all its sheets.
struct Budget {
    std::int64_t cells = 0;
    std::int64_t bytes = 0;  // zip parts, uncompressed

    // False with a TooLarge error once the cells read pass the workbook's limit.
    bool TakeCell(const std::string& sheet, Error& error);
};

std::unique_ptr<Workbook> ReadXlsx(const std::string& path, Error& error);
std::unique_ptr<Workbook> ReadXls(const std::string& path, Error& error);

}  // namespace sheet
