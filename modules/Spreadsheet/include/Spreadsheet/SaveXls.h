#pragma once

#include <cstdint>

#include "os/CString.h"
#include "os/Export.h"

// The spreadsheet writer: fills a workbook and saves it when deleted. Rows are 1-based sheet rows;
// columns are 0-based numbers (one letter, 'A' + n: A to Z only) or column letters.
class ISaveXls {
public:
    virtual ~ISaveXls() = default;
    virtual bool StartExcel(bool report) = 0;
    virtual bool NewWorkbook(const CString& path) = 0;
    virtual bool OpenWorkbook(const CString& path) = 0;
    virtual void SelectSheet(const CString& name) = 0;
    // alignment: 0 left, 2 right, anything else centred.
    virtual void WriteRange(bool merge, std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn,
                            std::int32_t lastColumn, const CString& text, std::int32_t alignment) = 0;
    virtual void WriteRangeAt(bool merge, std::int32_t firstRow, std::int32_t lastRow, const CString& firstColumn,
                              const CString& lastColumn, const CString& text, std::int32_t alignment) = 0;
    virtual void FreezePanesAt(const CString& cell) = 0;
    virtual void DrawBorder(std::int32_t firstRow, std::int32_t lastRow, const CString& firstColumn,
                            const CString& lastColumn) = 0;
    virtual void SetFont(std::int32_t firstRow, std::int32_t lastRow, const CString& firstColumn,
                         const CString& lastColumn, std::int32_t size) = 0;
    virtual void SetBold(std::int32_t row, const CString& column) = 0;
    virtual void SetColumnWidth(std::int32_t column, std::int32_t width) = 0;
};

// A new writer, owned by the caller (deleting it saves the workbook).
KVX_API ISaveXls* NewXlsOperPointer();
