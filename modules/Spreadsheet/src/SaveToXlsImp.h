#pragma once

#include <string>

#include "SheetKit/WorkbookWriter.h"
#include "Spreadsheet/SaveXls.h"

namespace spreadsheet {

// The writer over SheetKit's workbook writer: the workbook is built in memory and written to its path
// when the writer is deleted (as the program saved it on close).
class CSaveToXlsImp : public ISaveXls {
public:
    ~CSaveToXlsImp() override;
    bool StartExcel(bool report) override;
    bool NewWorkbook(const CString& path) override;
    bool OpenWorkbook(const CString& path) override;
    void SelectSheet(const CString& name) override;
    void WriteRange(bool merge, std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn,
                    std::int32_t lastColumn, const CString& text, std::int32_t alignment) override;
    void WriteRangeAt(bool merge, std::int32_t firstRow, std::int32_t lastRow, const CString& firstColumn,
                      const CString& lastColumn, const CString& text, std::int32_t alignment) override;
    void FreezePanesAt(const CString& cell) override;
    void DrawBorder(std::int32_t firstRow, std::int32_t lastRow, const CString& firstColumn,
                    const CString& lastColumn) override;
    void SetFont(std::int32_t firstRow, std::int32_t lastRow, const CString& firstColumn, const CString& lastColumn,
                 std::int32_t size) override;
    void SetBold(std::int32_t row, const CString& column) override;
    void SetColumnWidth(std::int32_t column, std::int32_t width) override;

private:
    // The writer's cells of a block given as sheet rows and column letters (false when it names none).
    static bool ToRange(std::int32_t firstRow, std::int32_t lastRow, const CString& firstColumn,
                        const CString& lastColumn, sheet::Range& range);
    // Applies the change to the style of every cell of the block (written or not) and of the merges
    // lying in it.
    template <typename Change>
    void Restyle(const sheet::Range& range, Change change);

    sheet::WorkbookWriter m_book;
    std::string m_path;  // empty until a workbook is made or opened
};

}  // namespace spreadsheet
