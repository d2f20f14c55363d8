#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Spreadsheet/Excel.h"
#include "os/Export.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

// What the imports' sheet-binding dialogs share: the process's reader (released with the dialog), the
// workbook's sheets in a list, each sheet read once (under the progress window) and kept, and the
// grid shown the sheet picked.
namespace spreadsheet {

class KVX_API CSheetBindDlg : public uikit::Dialog {
public:
    CSheetBindDlg(int templateId, const CString& title);
    ~CSheetBindDlg() override;
    void SetPath(const CString& path) { m_path = path; }
    uikit::ComboBox& SheetList() { return *m_sheets; }
    // How many sheets were read (each once).
    int ReadCount() const { return m_reads; }

protected:
    enum class Opened { Ok, NotListed, NotRead };
    // The subclass's layout adds the sheet list (its command shows the sheet picked).
    void SetSheetList(uikit::ComboBox* sheets);
    // The strip above the grid (no design gives its places): from the left edge, the label as wide as its
    // text (at least labelWidth) and the sheet list beside it.
    void PlaceSheetStrip(uikit::Window& label, int left, int labelWidth);
    // Lists the sheets, reads the first and shows it; what failed otherwise (the reader's own box
    // shown for a workbook it cannot list).
    Opened OpenWorkbook();
    // Shows the sheet at the list position, reading it the first time; a sheet that cannot be read
    // leaves the grid as it was.
    void ShowSheet(int position);
    virtual void LoadSheet(const ExcelSheetData* sheet) = 0;
    const CString& GetPath() const { return m_path; }

private:
    CString m_path;
    KVXExcel::IExcel* m_excel;
    std::vector<ExcelSheetEntry> m_entries;
    std::map<int, std::unique_ptr<ExcelSheetData>> m_read;
    uikit::ComboBox* m_sheets = nullptr;
    int m_reads = 0;
};

}  // namespace spreadsheet
