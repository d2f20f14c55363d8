#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PaintKit/Painter.h"
#include "os/Export.h"

// What one generation produced: fixed texts (UTF-8), sizes in cm, colours as COLORREF. Layout and
// every output read this, never the live model, so a caller changing the report afterwards does not
// change a page already made.
namespace report {

struct GeneratedBox {
    std::string name;
    std::string text;
    double x = 0;      // from the left margin
    double width = 0;  // 0: the full printable width
    int align = 0x21;
    bool wordWrap = false;
    paint::FontSpec font;
    bool border = false;
    std::uint32_t lineColor = 0;
};

struct GeneratedBand {
    std::string kind;  // "header", "groupHeader", "groupFooter", "pageFooter"
    double height = 0;
    std::optional<std::uint32_t> backColor;
    std::vector<GeneratedBox> boxes;
};

struct GeneratedColumn {
    std::string name;
    std::string title;
    double width = 0;
    int titleAlign = 0x22;
    int align = 0x21;
    bool titleWrap = true;
    bool wordWrap = false;
    bool canGrow = false;
    std::optional<std::uint32_t> titleBackColor;  // otherwise the title row's
    std::optional<paint::FontSpec> titleFont;     // otherwise the report's font
    std::optional<paint::FontSpec> font;
};

// A caption over the visible columns [first, first + count).
struct GeneratedCaption {
    std::string name;
    std::string text;
    int first = 0;
    int count = 0;
    double height = 0;
    int align = 0x22;
};

struct GeneratedRow {
    std::vector<std::string> cells;
    std::uint32_t backColor = 0xFFFFFF;
};

struct Generated {
    double paperWidth = 29.7, paperHeight = 21.0;  // cm, after the orientation
    double marginLeft = 1, marginTop = 1, marginRight = 1, marginBottom = 1;
    paint::FontSpec font;
    std::vector<GeneratedBand> headers;
    std::vector<GeneratedColumn> columns;
    std::vector<GeneratedCaption> captions;
    double titleRowHeight = 0.8;
    std::uint32_t titleBackColor = 0xFFFFFF;
    bool repeatTitle = true;
    double contentRowHeight = 0.6;
    std::uint32_t lineColor = 0xC0C0C0;
    double lineWidth = 1;
    bool fitToWidth = false;  // the report's option kOptionFitColumnsToWidth
    std::optional<GeneratedBand> groupHeader, groupFooter, pageFooter;
    std::vector<GeneratedRow> rows;
};

// A stable text form of a generated report (cm with two decimals, colours in hex), for tests.
KVX_API std::string Dump(const Generated& g);

}  // namespace report
