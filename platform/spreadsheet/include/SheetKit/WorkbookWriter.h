#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "SheetKit/Workbook.h"

namespace sheet {

enum class HAlign : std::uint8_t { General, Left, Center, Right };
enum class VAlign : std::uint8_t { Bottom, Top, Center };

struct CellStyle {
    std::string font;  // empty: the workbook's default
    double size = 0;   // points; 0: the default
    bool bold = false;
    HAlign align = HAlign::General;
    VAlign valign = VAlign::Bottom;
    bool wrap = false;
    bool border = false;                      // a thin border on all four sides
    std::uint32_t borderColour = 0;           // 0xRRGGBB
    std::optional<std::uint32_t> backColour;  // 0xRRGGBB, solid
    std::string numberFormat;                 // empty: General; "@" keeps numbers as text

    auto Key() const
    {
        return std::tie(font, size, bold, align, valign, wrap, border, borderColour, backColour, numberFormat);
    }
    bool operator==(const CellStyle& o) const { return Key() == o.Key(); }
    bool operator<(const CellStyle& o) const { return Key() < o.Key(); }
};

// A workbook built in memory and written as xlsx by Save. Sheets are chosen by name, ignoring
// case; rows and columns count from 0.
class KVX_API WorkbookWriter {
public:
    // Makes the sheet with that name current, adding it after the others when there is none.
    void SelectSheet(const std::string& name);
    void WriteText(int row, int column, const std::string& text, const CellStyle& style = {});
    void WriteNumber(int row, int column, double value, const CellStyle& style = {});
    void WriteBoolean(int row, int column, bool value, const CellStyle& style = {});
    // Merges the range and writes the text into it.
    void Merge(const Range& range, const std::string& text, const CellStyle& style = {});
    // Width in characters.
    void SetColumnWidth(int column, double width);
    void FreezePanes(int rows, int columns);

    // Writes the workbook beside the path and moves it into place, so a failed save leaves an
    // older file whole. A workbook with no sheet gets an empty "Sheet1".
    bool Save(const std::string& path, Error& error) const;

    // A writer holding a workbook's sheets, values, merges, column widths and frozen panes; other
    // styles than number formats are not carried over.
    static WorkbookWriter LoadFrom(const Workbook& book);

    struct Cell {
        CellType type = CellType::Empty;
        double number = 0;
        std::string text;
        CellStyle style;
    };
    struct Merged {
        Range range;
        std::string text;
        CellStyle style;
    };
    struct SheetModel {
        std::string name;
        std::map<std::pair<int, int>, Cell> cells;
        std::vector<Merged> merges;
        std::map<int, double> widths;
        int frozenRows = 0;
        int frozenColumns = 0;
    };
    const std::vector<SheetModel>& Sheets() const { return sheets_; }
    // Makes the sheet at the index current (false when there is none); the current sheet's model, for
    // styling cells and merges already written.
    bool SelectSheetAt(size_t index);
    SheetModel& CurrentSheet() { return Current(); }

private:
    SheetModel& Current();

    std::vector<SheetModel> sheets_;
    size_t current_ = 0;
};

}  // namespace sheet
