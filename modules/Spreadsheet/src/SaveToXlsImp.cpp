#include "SaveToXlsImp.h"

#include <algorithm>
#include <cwctype>

#include "os/TextCodec.h"

namespace spreadsheet {

namespace {

// The range's outline, as the program's thin automatic border around it.
sheet::CellStyle WrittenStyle(std::int32_t alignment)
{
    sheet::CellStyle style;
    style.numberFormat = "@";
    style.border = true;
    style.wrap = true;
    style.align = alignment == 0 ? sheet::HAlign::Left : alignment == 2 ? sheet::HAlign::Right : sheet::HAlign::Center;
    style.valign = sheet::VAlign::Center;
    return style;
}

bool SameNameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

}  // namespace

CSaveToXlsImp::~CSaveToXlsImp()
{
    if (m_path.empty()) return;
    sheet::Error error;
    m_book.Save(m_path, error);
}

bool CSaveToXlsImp::StartExcel(bool report)
{
    // Nothing to start: the workbook is written by the library itself.
    (void)report;
    return true;
}

bool CSaveToXlsImp::NewWorkbook(const CString& path)
{
    m_path = os::text::ToUtf8(path);
    m_book = sheet::WorkbookWriter();
    m_book.SelectSheet("Sheet1");
    sheet::Error error;
    m_book.Save(m_path, error);
    return true;
}

bool CSaveToXlsImp::OpenWorkbook(const CString& path)
{
    m_path = os::text::ToUtf8(path);
    sheet::Error error;
    std::unique_ptr<sheet::Workbook> book = sheet::Workbook::Open(m_path, error);
    m_book = book ? sheet::WorkbookWriter::LoadFrom(*book) : sheet::WorkbookWriter();
    // Stored again in the writer's own form under its name before it is worked on. The save writes a
    // whole copy beside the file and renames it over it: the user's file is never deleted first.
    m_book.Save(m_path, error);
    return true;
}

void CSaveToXlsImp::SelectSheet(const CString& name)
{
    const auto& sheets = m_book.Sheets();
    for (size_t i = sheets.size(); i-- > 0;) {
        if (SameNameIgnoringCase(os::text::FromUtf8(sheets[i].name), name)) {
            m_book.SelectSheetAt(i);
            return;
        }
    }
    // Added after the others under the name (a name met only in another case was matched above).
    m_book.SelectSheet(os::text::ToUtf8(name));
}

bool CSaveToXlsImp::ToRange(std::int32_t firstRow, std::int32_t lastRow, const CString& firstColumn,
                            const CString& lastColumn, sheet::Range& range)
{
    sheet::Range first, last;
    if (!sheet::ParseRangeName((os::text::ToUtf8(firstColumn) + std::to_string(firstRow)).c_str(), first)) return false;
    if (!sheet::ParseRangeName((os::text::ToUtf8(lastColumn) + std::to_string(lastRow)).c_str(), last)) return false;
    const int top = std::min(first.firstRow, last.firstRow), bottom = std::max(first.firstRow, last.firstRow);
    const int left = std::min(first.firstColumn, last.firstColumn),
              right = std::max(first.firstColumn, last.firstColumn);
    range = sheet::Range{top, left, bottom - top + 1, right - left + 1};
    return true;
}

void CSaveToXlsImp::WriteRange(bool merge, std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn,
                               std::int32_t lastColumn, const CString& text, std::int32_t alignment)
{
    // One letter each: the design reaches only A to Z this way.
    const CString first(static_cast<wchar_t>(L'A' + firstColumn));
    const CString last(static_cast<wchar_t>(L'A' + lastColumn));
    WriteRangeAt(merge, firstRow, lastRow, first, last, text, alignment);
}

void CSaveToXlsImp::WriteRangeAt(bool merge, std::int32_t firstRow, std::int32_t lastRow, const CString& firstColumn,
                                 const CString& lastColumn, const CString& text, std::int32_t alignment)
{
    sheet::Range range;
    if (!ToRange(firstRow, lastRow, firstColumn, lastColumn, range)) return;
    const sheet::CellStyle style = WrittenStyle(alignment);
    const std::string value = os::text::ToUtf8(text);
    if (merge && (range.rows > 1 || range.columns > 1)) {
        m_book.Merge(range, value, style);
        return;
    }
    // The value goes into every cell of the block, as text.
    for (int r = range.firstRow; r < range.firstRow + range.rows; ++r)
        for (int c = range.firstColumn; c < range.firstColumn + range.columns; ++c)
            m_book.WriteText(r, c, value, style);
}

void CSaveToXlsImp::FreezePanesAt(const CString& cell)
{
    int row = 0, column = 0;
    if (sheet::ParseCellName(os::text::ToUtf8(cell).c_str(), row, column)) m_book.FreezePanes(row, column);
}

template <typename Change>
void CSaveToXlsImp::Restyle(const sheet::Range& range, Change change)
{
    sheet::WorkbookWriter::SheetModel& model = m_book.CurrentSheet();
    auto inMerge = [&model](int r, int c) {
        for (const auto& merged : model.merges)
            if (merged.range.Contains(r, c)) return true;
        return false;
    };
    // A merge's cells take its style; the block's other cells, written or blank, their own.
    for (int r = range.firstRow; r < range.firstRow + range.rows; ++r)
        for (int c = range.firstColumn; c < range.firstColumn + range.columns; ++c)
            if (!inMerge(r, c)) change(model.cells[{r, c}].style);
    for (auto& merged : model.merges)
        if (range.Contains(merged.range.firstRow, merged.range.firstColumn)) change(merged.style);
}

void CSaveToXlsImp::DrawBorder(std::int32_t firstRow, std::int32_t lastRow, const CString& firstColumn,
                               const CString& lastColumn)
{
    sheet::Range range;
    if (ToRange(firstRow, lastRow, firstColumn, lastColumn, range))
        Restyle(range, [](sheet::CellStyle& s) { s.border = true; });
}

void CSaveToXlsImp::SetFont(std::int32_t firstRow, std::int32_t lastRow, const CString& firstColumn,
                            const CString& lastColumn, std::int32_t size)
{
    sheet::Range range;
    if (ToRange(firstRow, lastRow, firstColumn, lastColumn, range))
        Restyle(range, [size](sheet::CellStyle& s) {
            s.bold = true;
            s.size = size;
        });
}

void CSaveToXlsImp::SetBold(std::int32_t row, const CString& column)
{
    sheet::Range range;
    if (ToRange(row, row, column, column, range)) Restyle(range, [](sheet::CellStyle& s) { s.bold = true; });
}

void CSaveToXlsImp::SetColumnWidth(std::int32_t column, std::int32_t width)
{
    // One letter, as WriteRange: column n is 'A' + n.
    m_book.SetColumnWidth(column, width);
}

}  // namespace spreadsheet

ISaveXls* NewXlsOperPointer() { return new spreadsheet::CSaveToXlsImp(); }
