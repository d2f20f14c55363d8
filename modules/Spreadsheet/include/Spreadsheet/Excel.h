#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The spreadsheet reader: lists the worksheets of a workbook and reads one worksheet's used range,
// cell by cell, into records the caller owns. One reader per process, from GetExcelInterface until
// IExcel::Release.

// One worksheet of the workbook: its name and its 1-based place among the worksheets.
struct ExcelSheetEntry {
    CString name;
    std::int32_t index = 0;
};

// One cell: the merge area it heads (1 x 1 otherwise, and for a covered cell), its place in the used
// range (0-based) and the text shown, trimmed of spaces (U+0020) at both ends.
struct ExcelCellData {
    std::int32_t rowSpan = 1;
    std::int32_t colSpan = 1;
    std::int32_t rowIndex = 0;
    std::int32_t colIndex = 0;
    CString text;
};

// One row of the used range: always colCount cells.
struct ExcelRowData {
    std::vector<std::unique_ptr<ExcelCellData>> cells;
    std::int32_t cellCount = 0;
    std::int32_t rowIndex = 0;
    std::int32_t reserved = -1;
};

// The used range of one worksheet: always rowCount rows; firstRow and firstCol are 1-based sheet
// numbers. The caller owns it; deleting it frees every row and cell.
struct ExcelSheetData {
    std::int32_t rowCount = 0;
    std::int32_t colCount = 0;
    std::int32_t firstRow = 0;
    std::int32_t firstCol = 0;
    std::vector<std::unique_ptr<ExcelRowData>> rows;
};

namespace KVXExcel {

class IExcel {
public:
    virtual ~IExcel() = default;
    virtual void SetFilePath(const CString& path) = 0;
    // Appends the worksheets (it never clears the vector); false, with the damaged-workbook box, when
    // the workbook cannot be read.
    virtual bool GetSheetNames(std::vector<ExcelSheetEntry>& sheets) = 0;
    // A new record for the worksheet (1-based) in `data` (null on false, without a box).
    virtual bool ReadSheet(std::int32_t sheet, ExcelSheetData** data) = 0;
    virtual bool OpenSheet(std::int32_t sheet) = 0;
    // Deletes the process's reader; always true.
    virtual bool Release() = 0;
};

}  // namespace KVXExcel

// The process's reader (made on first use, again after Release).
KVX_API KVXExcel::IExcel* GetExcelInterface();
