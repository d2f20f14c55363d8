#pragma once

#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The report keys (the sections of "ReportSetting.ini") and each key's default column captions.
class KVX_API CReportColumnCatalog {
public:
    void SetReport(int tableKind, int analyseType, int single);
    void GetReportKey(CString& key) const;
    // The key and its captions; price captions removed for a user without "与价相关". The list is
    // rebuilt (and the rights asked) only when the key changes.
    void GetColumns(CString& key, std::vector<CString>& columns);
    static void GetPriceColumns(std::vector<CString>& columns);
    static bool IsPriceColumn(const CString& caption);
    void RemovePriceColumns();

private:
    int m_tableKind = 0;
    int m_single = 0;
    int m_analyseType = 0;
    CString m_key;
    std::vector<CString> m_columns;
};

KVX_API CReportColumnCatalog* GetReportColumnCatalog();
KVX_API void ReleaseReportColumnCatalog();

// The report page's small rules.
namespace ReportCommands {
constexpr int ID_EXPORT_EXCEL = 32774;
constexpr int ID_EXPORT_PDF = 32775;
constexpr int ID_EXPORT_WORD = 32776;
// 1 workbook for "EXCEL文件", 4 word-processor file for "WORD文件", 5 PDF for anything else.
KVX_API int ExportFormatOf(int command);
// "文件已存在,是否覆盖？" when the file exists: false when the user cancels.
KVX_API bool ConfirmOverwrite(const CString& path);
// The unit-price button shows for a user holding "01002001".
KVX_API bool ShowsUnitPriceButton();
}  // namespace ReportCommands
