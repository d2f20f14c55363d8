// The xls reader over libfreexl: sheets, cell values and types. The format's merges, number
// formats and column widths are not read; dates come as "YYYY-MM-DD" texts.
#include <cstdio>
#include <cstring>

#include <freexl.h>

#include "SheetData.h"

namespace sheet {

namespace {

// Closes the freexl handle on every way out of ReadXls, early error returns included. The null
// test covers an open that gave no handle.
struct Handle {
    const void* h = nullptr;
    ~Handle()
    {
        if (h) freexl_close(h);
    }
};

// Encrypted Office files are compound files that hold an "EncryptedPackage" stream; freexl
// would only call them damaged.
bool HoldsEncryptedPackage(const std::string& path)
{
    // Compound files store stream names as UTF-16 with the low byte first, so the 16 letters
    // become 32 bytes: 'E' turns into 0x45 0x00. Splitting by shifts gives that order on any
    // machine.
    static const char16_t kName[] = u"EncryptedPackage";
    std::string needle;
    for (const char16_t* p = kName; *p; ++p) {
        needle += static_cast<char>(*p & 0xff);
        needle += static_cast<char>(*p >> 8);
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened is not reported here; freexl_open then fails on it and ReadXls
    // gives the error.
    if (!f) return false;
    std::string window;
    char buffer[65536];
    bool found = false;
    size_t got;
    while (!found && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        window.append(buffer, got);
        found = window.find(needle) != std::string::npos;
        // The last 32 bytes stay in the window, so a name split between two reads is still found,
        // while memory stays at about one buffer however large the file is.
        if (window.size() > needle.size()) window.erase(0, window.size() - needle.size());
    }
    std::fclose(f);
    return found;
}

}  // namespace

// Returns the complete workbook, or null with `error` set; sheets already read are dropped when a
// later one fails.
std::unique_ptr<Workbook> ReadXls(const std::string& path, Error& error)
{
    if (HoldsEncryptedPackage(path)) {
        error = {ErrorKind::Unsupported, path + " is encrypted"};
        return nullptr;
    }
    Handle xls;
    const int opened = freexl_open(path.c_str(), &xls.h);
    if (opened != FREEXL_OK) {
        error = {opened == FREEXL_INSUFFICIENT_MEMORY ? ErrorKind::TooLarge : ErrorKind::Damaged,
                 path + " is not a readable xls workbook (freexl " + std::to_string(opened) + ")"};
        return nullptr;
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        error = {ErrorKind::Unsupported, path + " is protected by a password"};
        return nullptr;
    }
    auto book = std::make_unique<Workbook>();
    // The date mode is optional: if freexl cannot tell it, the workbook keeps its default.
    if (freexl_get_info(xls.h, FREEXL_BIFF_DATEMODE, &info) == FREEXL_OK)
        book->date1904_ = info == FREEXL_BIFF_DATEMODE_1904;
    unsigned int sheets = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) {
        error = {ErrorKind::Damaged, path + ": no sheet list"};
        return nullptr;
    }
    if (sheets > Limits::kMaxSheets) {
        error = {ErrorKind::TooLarge, path + " has more sheets than the reader takes"};
        return nullptr;
    }
    // One budget serves all sheets, so its cell count runs on from sheet to sheet.
    Budget budget;
    // freexl takes the sheet index as an unsigned short, which the second bound keeps from
    // wrapping.
    for (unsigned int s = 0; s < sheets && s < 0xffff; ++s) {
        auto data = std::make_shared<Sheet::Data>();
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        // The order matters: selecting the sheet makes it the active one, and both the dimensions
        // and the cell values below are those of the active sheet.
        if (freexl_get_worksheet_name(xls.h, static_cast<unsigned short>(s), &name) != FREEXL_OK ||
            freexl_select_active_worksheet(xls.h, static_cast<unsigned short>(s)) != FREEXL_OK ||
            freexl_worksheet_dimensions(xls.h, &rows, &columns) != FREEXL_OK) {
            error = {ErrorKind::Damaged, path + ": sheet " + std::to_string(s + 1) + " cannot be read"};
            return nullptr;
        }
        data->name = name ? name : "";
        data->date1904 = book->date1904_;
        // Widened before multiplying, as the product can pass 32 bits: 70000 rows by 65535 columns
        // is 4587450000. The check comes before the cell loop, so an oversized sheet costs no
        // reading.
        if (static_cast<long long>(rows) * columns > Limits::kMaxCellsPerSheet || rows > Limits::kMaxRows) {
            error = {ErrorKind::TooLarge, path + ": sheet \"" + data->name + "\" is larger than the reader takes"};
            return nullptr;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xls.h, r, c, &value) != FREEXL_OK) {
                    error = {ErrorKind::Damaged,
                             path + ": cell " + CellName(static_cast<int>(r), c) + " cannot be read"};
                    return nullptr;
                }
                Sheet::Data::Cell cell(static_cast<int>(r), c);
                switch (value.type) {
                // Empty cells are skipped before the budget is charged, so they are neither stored
                // nor counted.
                case FREEXL_CELL_NULL: continue;
                case FREEXL_CELL_INT: cell.SetNumber(CellType::Number, value.value.int_value); break;
                case FREEXL_CELL_DOUBLE: cell.SetNumber(CellType::Number, value.value.double_value); break;
                default:
                    // The index is taken before the string is added: with three strings stored,
                    // the new cell gets 3, the slot filled on the next line. The text is copied
                    // there because freexl's own memory goes away with the handle.
                    cell.SetText(CellType::Text, static_cast<std::int32_t>(data->strings.size()));
                    data->strings.emplace_back(value.value.text_value ? value.value.text_value : "");
                    break;
                }
                if (!budget.TakeCell(data->name, error)) return nullptr;
                data->cells.push_back(cell);
            }
        }
        // Finish runs once per sheet, after its last cell and before the workbook takes the data
        // over.
        if (!data->Finish(error)) return nullptr;
        book->sheets_.emplace_back(std::move(data));
    }
    return book;
}

}  // namespace sheet
