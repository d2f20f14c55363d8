#pragma once

#include <memory>
#include <vector>

#include "SheetKit/Workbook.h"
#include "Spreadsheet/Excel.h"

namespace spreadsheet {

// The reader over SheetKit. "Starting the spreadsheet program" is opening the stored path; the open
// workbook is what a running program held, and it is dropped after every ReadSheet as the program
// was quit. Nothing is ever written to the file.
class CExcelImpl : public KVXExcel::IExcel {
public:
    void SetFilePath(const CString& path) override { m_path = path; }
    bool GetSheetNames(std::vector<ExcelSheetEntry>& sheets) override;
    bool ReadSheet(std::int32_t sheet, ExcelSheetData** data) override;
    bool OpenSheet(std::int32_t sheet) override;
    bool Release() override;

private:
    // Opens the stored path; false (the error kept) when it is no readable workbook.
    bool Start();
    bool IsRunning() const { return m_book != nullptr; }
    std::unique_ptr<ExcelSheetData> Read(const sheet::Sheet& sheet);

    CString m_path;
    std::vector<std::vector<char>> m_mergeMap;  // covered cells of the last sheet read
    std::unique_ptr<sheet::Workbook> m_book;
    int m_current = 0;  // the selected worksheet, 1-based; 0 none
    sheet::Error m_error;
};

}  // namespace spreadsheet
