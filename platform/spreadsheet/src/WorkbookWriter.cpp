/*
 * Collects sheets in memory as models of cells, merges, widths and frozen panes, then turns them
 * into an xlsx file through libxlsxwriter in one pass. The write and layout calls act on the
 * current sheet, which the two select methods choose and which is created on first use. Nothing
 * reaches the disk before Save, which builds a temporary file beside the target and renames it
 * into place. LoadFrom fills the same models from a workbook that was read, so it can be edited
 * and saved again.
 */
#include "SheetKit/WorkbookWriter.h"

#include <unistd.h>
#include <cstdio>

#include <xlsxwriter.h>

namespace sheet {

namespace {

// Bytes are compared one by one, so "Data" equals "DATA". The cast to unsigned char is needed
// because tolower is undefined for negative values, which a plain char can hold in UTF-8 text.
bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Gives the libxlsxwriter format for a style, made once per Save and found again in `made` by
// later cells. The formats belong to `book` and are freed when it is closed, so the map must not
// serve a second workbook.
lxw_format* FormatFor(lxw_workbook* book, std::map<CellStyle, lxw_format*>& made, const CellStyle& style)
{
    // A null format means the default one to libxlsxwriter, so unstyled cells add no format to the
    // file.
    if (style == CellStyle{}) return nullptr;
    const auto it = made.find(style);
    if (it != made.end()) return it->second;
    lxw_format* f = workbook_add_format(book);
    if (!style.font.empty()) format_set_font_name(f, style.font.c_str());
    if (style.size > 0) format_set_font_size(f, style.size);
    if (style.bold) format_set_bold(f);
    switch (style.align) {
    case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
    case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    case HAlign::General: break;
    }
    // Horizontal and vertical alignment are kept apart inside the format, so this second call does
    // not undo the first.
    switch (style.valign) {
    case VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
    case VAlign::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
    case VAlign::Bottom: break;
    }
    if (style.wrap) format_set_text_wrap(f);
    if (style.border) {
        format_set_border(f, LXW_BORDER_THIN);
        format_set_border_color(f, style.borderColour);
    }
    if (style.backColour) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, *style.backColour);
    }
    if (!style.numberFormat.empty()) format_set_num_format(f, style.numberFormat.c_str());
    made.emplace(style, f);
    return f;
}

}  // namespace

// The reference points into `sheets_`, so it holds only until SelectSheet adds another sheet.
WorkbookWriter::SheetModel& WorkbookWriter::Current()
{
    if (sheets_.empty()) SelectSheet("Sheet1");
    return sheets_[current_];
}

// Sheets are saved in the order they were first selected. Selecting "DATA" after "Data" returns to
// the existing sheet, which keeps its first spelling.
void WorkbookWriter::SelectSheet(const std::string& name)
{
    for (size_t i = 0; i < sheets_.size(); ++i)
        if (SameNameIgnoringCase(sheets_[i].name, name)) {
            current_ = i;
            return;
        }
    sheets_.push_back(SheetModel{name, {}, {}, {}, 0, 0});
    current_ = sheets_.size() - 1;
}

// Never creates a sheet: an index past the end, or any index while there are none, leaves the
// selection as it was.
bool WorkbookWriter::SelectSheetAt(size_t index)
{
    if (index >= sheets_.size()) return false;
    current_ = index;
    return true;
}

// Rows and columns count from 0, so {0, 0} is A1. A second write to the same cell replaces its
// value, type and style together.
void WorkbookWriter::WriteText(int row, int column, const std::string& text, const CellStyle& style)
{
    Current().cells[{row, column}] = {CellType::Text, 0, text, style};
}

void WorkbookWriter::WriteNumber(int row, int column, double value, const CellStyle& style)
{
    Current().cells[{row, column}] = {CellType::Number, value, {}, style};
}

void WorkbookWriter::WriteBoolean(int row, int column, bool value, const CellStyle& style)
{
    // A boolean travels in the number field as 1 or 0, and Save turns it back by testing for
    // non-zero.
    Current().cells[{row, column}] = {CellType::Boolean, value ? 1.0 : 0.0, {}, style};
}

void WorkbookWriter::Merge(const Range& range, const std::string& text, const CellStyle& style)
{
    Current().merges.push_back({range, text, style});
}

void WorkbookWriter::SetColumnWidth(int column, double width) { Current().widths[column] = width; }

void WorkbookWriter::FreezePanes(int rows, int columns)
{
    Current().frozenRows = rows;
    Current().frozenColumns = columns;
}

// Const, so a writer can be saved repeatedly or written to further afterwards. On failure the
// temporary file is removed and whatever stood at `path` is left alone.
bool WorkbookWriter::Save(const std::string& path, Error& error) const
{
    // The temporary file shares the target's folder, so the final rename stays on one file system.
    // The process id keeps two processes saving to the same path apart.
    const std::string temporary = path + ".writing-" + std::to_string(getpid());
    lxw_workbook* book = workbook_new(temporary.c_str());
    if (!book) {
        error = {ErrorKind::NotFound, "cannot write " + temporary};
        return false;
    }
    std::map<CellStyle, lxw_format*> formats;
    // The work is done on a copy, so that an empty writer can get the one sheet a workbook needs
    // without changing `sheets_`.
    std::vector<SheetModel> sheets = sheets_;
    if (sheets.empty()) sheets.push_back(SheetModel{"Sheet1", {}, {}, {}, 0, 0});
    for (const auto& model : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, model.name.c_str());
        if (!sheet) {
            // Closing is also what frees the workbook, and it may write a file while doing so;
            // hence the removal comes after it.
            workbook_close(book);
            std::remove(temporary.c_str());
            error = {ErrorKind::Unsupported, "sheet name \"" + model.name + "\" is refused"};
            return false;
        }
        for (const auto& [column, width] : model.widths)
            worksheet_set_column(sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width, nullptr);
        // Merges first: a value written at a merge's top-left cell then stands in it.
        for (const auto& m : model.merges) {
            // libxlsxwriter takes the last row and column inclusively, while Range holds counts:
            // firstRow 2 with 3 rows ends at 2 + 3 - 1 = 4.
            worksheet_merge_range(sheet, static_cast<lxw_row_t>(m.range.firstRow),
                                  static_cast<lxw_col_t>(m.range.firstColumn),
                                  static_cast<lxw_row_t>(m.range.firstRow + m.range.rows - 1),
                                  static_cast<lxw_col_t>(m.range.firstColumn + m.range.columns - 1), m.text.c_str(),
                                  FormatFor(book, formats, m.style));
        }
        for (const auto& [at, cell] : model.cells) {
            const auto row = static_cast<lxw_row_t>(at.first);
            const auto col = static_cast<lxw_col_t>(at.second);
            lxw_format* f = FormatFor(book, formats, cell.style);
            switch (cell.type) {
            case CellType::Number: worksheet_write_number(sheet, row, col, cell.number, f); break;
            case CellType::Boolean: worksheet_write_boolean(sheet, row, col, cell.number != 0, f); break;
            case CellType::Text:
            // An error value is written as its text, so it becomes an ordinary string cell in the
            // new file.
            case CellType::Error: worksheet_write_string(sheet, row, col, cell.text.c_str(), f); break;
            case CellType::Empty: worksheet_write_blank(sheet, row, col, f); break;
            }
        }
        if (model.frozenRows > 0 || model.frozenColumns > 0)
            worksheet_freeze_panes(sheet, static_cast<lxw_row_t>(model.frozenRows),
                                   static_cast<lxw_col_t>(model.frozenColumns));
    }
    // The file is actually written here, so errors such as a full disk show up now. The close
    // frees `book` and its formats even when it fails; neither may be used below.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        std::remove(temporary.c_str());
        error = {ErrorKind::Damaged, std::string("cannot write ") + path + ": " + lxw_strerror(closed)};
        return false;
    }
    // The rename replaces an existing file in one step, so a reader of `path` finds either the old
    // workbook or the complete new one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = {ErrorKind::NotFound, "cannot move the workbook into " + path};
        return false;
    }
    return true;
}

// Carries over values, number formats, merges, column widths within the used range and frozen
// panes. Fonts, colours, borders and alignment are not taken from the source.
WorkbookWriter WorkbookWriter::LoadFrom(const Workbook& book)
{
    WorkbookWriter writer;
    for (const auto& sheet : book.Sheets()) {
        writer.SelectSheet(sheet.Name());
        SheetModel& model = writer.Current();
        const Range used = sheet.UsedRange();
        for (int r = used.firstRow; r < used.firstRow + used.rows; ++r) {
            for (int c = used.firstColumn; c < used.firstColumn + used.columns; ++c) {
                const CellValue value = sheet.Value(r, c);
                if (value.type == CellType::Empty) continue;
                CellStyle style;
                const std::string code = sheet.FormatCode(r, c);
                // "General" is left out so that the style stays equal to the default one and
                // FormatFor needs no format for it.
                if (code != "General") style.numberFormat = code;
                model.cells[{r, c}] = {value.type, value.number, value.text, style};
            }
        }
        // A merge keeps the value of its top-left cell, which Save writes into it.
        for (const auto& m : sheet.Merges()) {
            // The cells must be loaded before this lookup. The merge takes the top-left cell's
            // style, or the default one if that cell is empty, so the whole merged area shows one
            // format.
            const auto top = model.cells.find({m.firstRow, m.firstColumn});
            model.merges.push_back({m, {}, top != model.cells.end() ? top->second.style : CellStyle{}});
        }
        for (int c = used.firstColumn; c < used.firstColumn + used.columns; ++c)
            if (const double w = sheet.ColumnWidth(c); w > 0) model.widths[c] = w;
        model.frozenRows = sheet.FrozenRows();
        model.frozenColumns = sheet.FrozenColumns();
    }
    return writer;
}

}  // namespace sheet
