/*
 * Turns a worksheet into records that no longer depend on the workbook. GetExcelInterface hands
 * out the one reader held in g_reader; ReadSheet opens the file if needed, has Read build the
 * records, then closes the workbook whether or not the sheet number was valid. OpenSheet, by
 * contrast, leaves the workbook open. Release deletes the reader, but not the records already
 * handed over.
 */
#include "ExcelImpl.h"

#include <unordered_map>

#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace spreadsheet {

namespace {

constexpr const wchar_t* kDamagedWorkbook = L"请检查excel是否已损坏，读取数据失败！";

CExcelImpl* g_reader = nullptr;

// Text made only of spaces becomes empty; inner spaces stay, as do tabs.
CString TrimSpaces(std::wstring text)
{
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return CString();
    const size_t last = text.find_last_not_of(L' ');
    return CString(text.substr(first, last - first + 1));
}

}  // namespace

// A failed open leaves m_book null, even if a workbook was open before.
bool CExcelImpl::Start()
{
    m_book = sheet::Workbook::Open(os::text::ToUtf8(m_path), m_error);
    m_current = 0;
    return m_book != nullptr;
}

bool CExcelImpl::GetSheetNames(std::vector<ExcelSheetEntry>& sheets)
{
    // The workbook is opened again on every listing, as the program reopened it.
    if (!Start()) {
        uikit::MessageBox(kDamagedWorkbook, L"提示", uikit::MB_OK);
        return false;
    }
    const auto& all = m_book->Sheets();
    // The 1-based index is the number ReadSheet takes: the third sheet is listed as 3 and read
    // back from position 2.
    for (size_t i = 0; i < all.size(); ++i)
        sheets.push_back(ExcelSheetEntry{CString(os::text::FromUtf8(all[i].Name())), static_cast<std::int32_t>(i + 1)});
    return true;
}

bool CExcelImpl::OpenSheet(std::int32_t sheet)
{
    if (!IsRunning() && !Start()) return false;
    if (sheet < 1 || sheet > static_cast<std::int32_t>(m_book->Sheets().size())) return false;
    m_current = sheet;
    return true;
}

bool CExcelImpl::ReadSheet(std::int32_t sheet, ExcelSheetData** data)
{
    // Cleared before anything can fail, so the caller never sees a stale pointer after false.
    if (data) *data = nullptr;
    if (!data || (!IsRunning() && !Start())) return false;
    std::unique_ptr<ExcelSheetData> read;
    if (sheet >= 1 && sheet <= static_cast<std::int32_t>(m_book->Sheets().size())) {
        m_current = sheet;
        read = Read(m_book->Sheets()[static_cast<size_t>(sheet - 1)]);
    }
    // Every read ends as the program was quit: the next one opens the file anew.
    m_book.reset();
    m_current = 0;
    if (!read) return false;
    *data = read.release();
    return true;
}

std::unique_ptr<ExcelSheetData> CExcelImpl::Read(const sheet::Sheet& sheet)
{
    auto data = std::make_unique<ExcelSheetData>();
    sheet::Range used = sheet.UsedRange();
    // The program's used range of an empty sheet is its first cell.
    if (used.rows == 0 || used.columns == 0) used = sheet::Range{0, 0, 1, 1};
    data->rowCount = used.rows;
    data->colCount = used.columns;
    // Sheet numbers are 1-based while rowIndex counts from 0 within the range: a range starting at
    // 0-based row 2 gives firstRow 3, and its first record has rowIndex 0.
    data->firstRow = used.firstRow + 1;
    data->firstCol = used.firstColumn + 1;

    // The merges by their top-left cell, once for the sheet, instead of a look-up per cell.
    std::unordered_map<long long, sheet::Range> heads;
    // Row and column are packed into one key, the row in the upper 32 bits: row 2, column 3 gives
    // 8589934595. Single-cell merges are left out, since spans default to 1.
    for (const sheet::Range& merge : sheet.Merges())
        if (merge.rows > 1 || merge.columns > 1)
            heads[static_cast<long long>(merge.firstRow) << 32 | static_cast<unsigned>(merge.firstColumn)] = merge;
    m_mergeMap.assign(static_cast<size_t>(used.rows), std::vector<char>(static_cast<size_t>(used.columns), 0));

    data->rows.reserve(static_cast<size_t>(used.rows));
    for (int r = 0; r < used.rows; ++r) {
        auto row = std::make_unique<ExcelRowData>();
        row->cellCount = used.columns;
        row->rowIndex = r;
        row->reserved = -1;
        row->cells.reserve(static_cast<size_t>(used.columns));
        std::vector<char>& covered = m_mergeMap[static_cast<size_t>(r)];
        for (int c = 0; c < used.columns; ++c) {
            auto cell = std::make_unique<ExcelCellData>();
            cell->rowIndex = r;
            cell->colIndex = c;
            // Rows and columns are walked in ascending order, so a merge's top-left cell is met
            // before the cells it covers. Those keep their place but have span 1 and no text.
            if (!covered[static_cast<size_t>(c)]) {
                const int sheetRow = used.firstRow + r, sheetColumn = used.firstColumn + c;
                auto head =
                    heads.empty()
                        ? heads.end()
                        : heads.find(static_cast<long long>(sheetRow) << 32 | static_cast<unsigned>(sheetColumn));
                if (head != heads.end()) {
                    cell->rowSpan = head->second.rows;
                    cell->colSpan = head->second.columns;
                    // Marking stops at the edge of the used range, but the spans keep their full
                    // size: in a 5-row range, a 4-row merge starting at row 3 marks rows 3 and 4
                    // and still reports rowSpan 4.
                    for (int mr = r; mr < r + cell->rowSpan && mr < used.rows; ++mr)
                        for (int mc = c; mc < c + cell->colSpan && mc < used.columns; ++mc)
                            m_mergeMap[static_cast<size_t>(mr)][static_cast<size_t>(mc)] = 1;
                }
                const std::string text = sheet.Text(sheetRow, sheetColumn);
                if (!text.empty()) cell->text = TrimSpaces(os::text::FromUtf8(text));
            }
            row->cells.push_back(std::move(cell));
        }
        data->rows.push_back(std::move(row));
    }
    return data;
}

bool CExcelImpl::Release()
{
    // Cleared before the delete, so the next GetExcelInterface makes a new reader; pointers
    // fetched earlier are dead from here on.
    if (g_reader == this) g_reader = nullptr;
    delete this;
    return true;
}

}  // namespace spreadsheet

KVXExcel::IExcel* GetExcelInterface()
{
    if (!spreadsheet::g_reader) spreadsheet::g_reader = new spreadsheet::CExcelImpl();
    return spreadsheet::g_reader;
}
