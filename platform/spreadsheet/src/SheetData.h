#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SheetKit/Workbook.h"

namespace sheet {

// What a reader fills for one sheet. Cells are kept sorted by row, then column, and only cells
// with a value are kept; texts are indices into the sheet's own strings or the workbook's shared
// strings.
struct Sheet::Data {
    struct Cell {
        int row;
        int column;
        CellType type;
        std::uint32_t style;  // index into formats
        double number;
        std::int32_t text;  // >= 0: strings[text]; < 0: (*shared)[-text - 1]
    };
    struct ColumnSpan {
        int first, last;  // 0-based, inclusive
        double width;
    };

    std::string name;
    std::vector<Cell> cells;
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
    // Sorts the cells (a later cell at the same place wins), computes the used range and checks it
    // against the limits.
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
