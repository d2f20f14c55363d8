/*
 * Turns a generated report into plain text with a fixed order and fixed number formats, so two
 * reports can be compared line by line. Dump writes the page, headers, columns, captions, rows and
 * footers in turn, and DumpBand serves every band among them. Optional settings appear only when
 * they are present.
 */
#include <cstdio>
#include <sstream>

#include "ReportKit/Generated.h"

namespace report {
namespace {

// Two decimals, so 1.234 and 1.23 both print as 1.23.
std::string Cm(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The digit count is a minimum: Hex(0x1A, 6) gives 0x00001A, while Hex(0x123, 2) still gives
// 0x123.
std::string Hex(std::uint32_t v, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
    return buf;
}

// Escaping keeps a text on one line and its end recognisable: a"b comes out as "a\"b".
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') (out += '\\') += c;
        else out += c;
    }
    return out + "\"";
}

void DumpBand(std::ostringstream& out, const GeneratedBand& b, const std::string& label)
{
    out << label << " height=" << Cm(b.height);
    // Tests whether a colour is set, not its value, so black still prints as back=0x000000.
    if (b.backColor) out << " back=" << Hex(*b.backColor, 6);
    out << "\n";
    for (const auto& box : b.boxes) {
        // An empty name prints as "-", and a width of zero or less as "*" instead of a number.
        out << "  box " << (box.name.empty() ? "-" : box.name) << " " << Quoted(box.text) << " x=" << Cm(box.x)
            << " w=" << (box.width > 0 ? Cm(box.width) : std::string("*")) << " align=" << Hex(box.align, 2)
            << " font=" << box.font.face << "/" << Cm(box.font.size) << (box.font.bold ? "/bold" : "");
        if (box.wordWrap) out << " wrap";
        if (box.border) out << " border=" << Hex(box.lineColor, 6);
        out << "\n";
    }
}

}  // namespace

std::string Dump(const Generated& g)
{
    std::ostringstream out;
    out << "page " << Cm(g.paperWidth) << "x" << Cm(g.paperHeight) << " margins " << Cm(g.marginLeft) << " "
        << Cm(g.marginTop) << " " << Cm(g.marginRight) << " " << Cm(g.marginBottom) << " font " << g.font.face << "/"
        << Cm(g.font.size) << "\n";
    // Numbered from 1, as the rows are further down.
    for (size_t i = 0; i < g.headers.size(); ++i) DumpBand(out, g.headers[i], "header " + std::to_string(i + 1));
    out << "columns title=" << Cm(g.titleRowHeight) << " back=" << Hex(g.titleBackColor, 6)
        << (g.repeatTitle ? " repeat" : "") << " lines=" << Hex(g.lineColor, 6) << "/" << Cm(g.lineWidth) << "\n";
    for (const auto& c : g.columns) {
        out << "  " << c.name << " " << Quoted(c.title) << " w=" << Cm(c.width) << " align=" << Hex(c.align, 2)
            << " title=" << Hex(c.titleAlign, 2) << (c.wordWrap ? " wrap" : "") << (c.canGrow ? " grow" : "");
        // Only a column's own colour and fonts are printed; their absence means none was set on
        // the column.
        if (c.titleBackColor) out << " titleBack=" << Hex(*c.titleBackColor, 6);
        if (c.titleFont) out << " titleFont=" << c.titleFont->face << "/" << Cm(c.titleFont->size);
        if (c.font) out << " font=" << c.font->face << "/" << Cm(c.font->size);
        out << "\n";
    }
    // The range is printed from 1 with both ends included: first = 2 and count = 3 give "over
    // 3..5".
    for (const auto& c : g.captions)
        out << "caption " << c.name << " " << Quoted(c.text) << " over " << c.first + 1 << ".." << c.first + c.count
            << " height=" << Cm(c.height) << "\n";
    if (g.groupHeader) DumpBand(out, *g.groupHeader, "group header");
    // The count is printed even when there are no rows, so an empty report still shows this line.
    out << "rows " << g.rows.size() << " height=" << Cm(g.contentRowHeight) << "\n";
    for (size_t i = 0; i < g.rows.size(); ++i) {
        const auto& row = g.rows[i];
        out << "  " << i + 1 << " " << Hex(row.backColor, 6);
        for (const auto& cell : row.cells) out << " | " << cell;
        out << "\n";
    }
    if (g.groupFooter) DumpBand(out, *g.groupFooter, "group footer");
    if (g.pageFooter) DumpBand(out, *g.pageFooter, "page footer");
    return out.str();
}

}  // namespace report
