#pragma once

#include <cstddef>
#include <cstdint>

#include "ReportKit/Report.h"

// What the report-event classes make alike on the engine.
namespace ReportEventKit {

constexpr int kAlignLeft = 0x21;
constexpr int kAlignCentre = 0x22;
constexpr int kAlignRight = 0x24;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBoxLine = 0xC0C0C0;  // RGB 192, 192, 192
constexpr double kBoxHeight = 0.74;

// One entry of a report's column vocabulary: the caption, the key of its column and field, the
// width (0: the caption's text width) and the content alignment.
struct ColumnCaption {
    const wchar_t* text;
    const wchar_t* key;
    double width;
    int align;
};

template <std::size_t N>
const ColumnCaption* FindCaption(const ColumnCaption (&table)[N], const CString& caption)
{
    for (const ColumnCaption& c : table)
        if (caption == c.text) return &c;
    return nullptr;
}

// A column with its record field: title centred and wrapped, content aligned, wrapped, growing.
// Null when the engine makes no column of that name.
inline report::Column AddColumn(report::Report& r, const CString& caption, const CString& key, double width, int align,
                                bool visible)
{
    report::DetailGrid grid = r.DetailGrid();
    report::Column column = grid.AddColumn(key, caption, key, width);
    if (!column) return column;
    column.TitleCell().SetTextAlign(kAlignCentre);
    column.TitleCell().SetWordWrap(true);
    report::Cell content = column.ContentCell();
    content.SetTextAlign(align);
    content.SetWordWrap(true);
    content.SetCanGrow(true);
    content.SetCanShrink(false);
    column.SetVisible(visible ? -1 : 0);
    grid.Recordset().AddField(key, report::kFieldText);
    return column;
}

// A caption over the columns of the keys.
template <class Keys>
void AddTitleGroup(report::Report& r, const CString& name, const CString& text, double height, bool visible,
                   const Keys& keys)
{
    report::TitleGroup group = r.DetailGrid().AddTitleGroup(name, text);
    if (!group) return;
    group.SetTextAlign(kAlignCentre);
    group.SetWordWrap(true);
    group.SetHeight(height);
    group.SetVisible(visible);
    for (const CString& key : keys) group.EncloseColumn(key);
}

// A box of a totals row under a column: both edges on the column, bordered in grey.
inline void AddBox(report::Controls& controls, const CString& column, const CString& text, int align)
{
    report::Control control = controls.Add(report::kControlTextBox);
    report::TextBox textBox = control.AsTextBox();
    control.SetAlignColumn(column);
    control.SetAlignColumnSide(report::kAlignSideBoth);
    control.SetStyleCode(report::kStyleFourSideBorder);
    textBox.SetText(text);
    textBox.SetTextAlign(align);
    control.SetHeight(kBoxHeight);
    textBox.SetWordWrap(true);
    control.SetLineColor(kBoxLine);
}

// Writes a record field when the report has it.
inline void SetField(report::Report& r, const CString& key, const CString& text)
{
    report::Field field = r.FieldByName(key);
    if (field) field.SetAsString(text);
}

}  // namespace ReportEventKit
