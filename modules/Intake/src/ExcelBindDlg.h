/*
 * Declares a two-step dialog over one workbook: a sheet grid and a matching view are both members,
 * and a single flag says which step is current. The OK command is routed to OnNext, so confirming
 * goes through the step logic instead of straight to the base class. Controls and views are owned
 * through unique_ptr, while the workbook, the owner and the cached sheets are raw pointers.
 */
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "DataMatchView.h"
#include "ExcelView.h"
#include "Spreadsheet/Excel.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

namespace intake {

class CIntakeDlg;

// The workbook wizard (7000): step 1 the sheet with its bindings and row marks, step 2 the matching;
// "完成" merges into the holder and ends with IDOK.
class CExcelBindDlg : public uikit::Dialog {
public:
    enum : int {
        kNext = 1,
        kPrevious = 11001,
        kSheets = 7000,
        kRowMatch = 11002,
        kShowUnmatched = 11003,
        kCount = 11004
    };

    CExcelBindDlg(CIntakeDlg* owner, const CString& path);
    ~CExcelBindDlg() override;

    // Dereferenced unchecked, as are the match view and the sheet list, so they must exist before
    // a caller asks for them.
    CExcelView& SheetView() { return *m_sheetView; }
    CDataMatchView& MatchView() { return *m_matchView; }
    uikit::ComboBox& Sheets() { return *m_sheets; }
    uikit::Button* GetButton(int id) const;
    const CString& CountText() const { return m_countText; }
    bool InStepOne() const { return m_step; }
    int SheetsRead() const { return m_reads; }
    void Layout(int cx, int cy);

protected:
    bool OnInitDialog() override;
    void OnOK() override { OnNext(); }

private:
    void OnSheetChanged();
    void OnRowMatch();
    void OnNext();
    void OnPrevious();
    void Log();
    void FreeSheets();

    CIntakeDlg* m_owner;
    CString m_path;
    KVXExcel::IExcel* m_excel = nullptr;
    std::unique_ptr<CExcelView> m_sheetView;
    std::unique_ptr<CDataMatchView> m_matchView;
    std::unique_ptr<uikit::Button> m_next, m_previous, m_rowMatch;
    std::unique_ptr<uikit::CheckBox> m_showUnmatched;
    std::unique_ptr<uikit::ComboBox> m_sheets;
    std::unique_ptr<uikit::StaticText> m_sheetLabel, m_count;
    // True is step one, so a new dialog starts on the sheet.
    bool m_step = true;
    std::vector<ExcelSheetEntry> m_sheetList;
    // The map does not delete what it points to; erasing an entry does not free its sheet.
    std::map<int, ExcelSheetData*> m_cache;
    int m_total = -1;
    int m_reads = 0;
    unsigned m_matched = 0;
    CString m_countText = L"Static";
    uikit::Size m_size;
    std::map<CString, std::vector<StQDDEItem>> m_candidates;
    std::vector<StQDDEItem> m_unmatched;
};

}  // namespace intake
