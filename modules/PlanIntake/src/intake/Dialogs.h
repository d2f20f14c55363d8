#pragma once

#include <map>
#include <memory>
#include <vector>

#include "BindingGrids.h"
#include "MatchGrids.h"
#include "Spreadsheet/SheetBindDlg.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

namespace planintake {

constexpr int IDD_BIND_EXCEL = 7000;
constexpr int IDC_SHEET_LIST = 7000;
constexpr int IDC_DELETE_ROWS = 17006;
constexpr int IDD_BIND_PROJECT = 17004;
constexpr int IDD_HANDLE_MATCH = 17001;
constexpr int IDC_MATCH = 17002;
constexpr int IDC_UNMATCH = 17003;
constexpr unsigned WM_MATCH_SEL_CHANGED = 1124;  // WM_USER + 100

// The spreadsheet binding dialog: the workbook's sheets, one shown in the binding grid.
class CBindExcelDlg : public spreadsheet::CSheetBindDlg {
public:
    CBindExcelDlg(PlanIntakeData& data);
    ~CBindExcelDlg() override;
    CExcelGrid& Grid() { return m_grid; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void LoadSheet(const ExcelSheetData* sheet) override;

private:
    // The controls for a client area of this size: the sheet list above the grid, "删除行" at the
    // bottom left, 确定 and 取消 at the bottom right.
    void Place(int width, int height);
    PlanIntakeData& m_data;
    uikit::StaticText m_label;
    uikit::ComboBox m_sheets;
    CExcelGrid m_grid;
    uikit::Button m_deleteRows, m_ok, m_cancel;
};

// The schedule binding dialog: the file's task tree in the project grid.
class CBindProjectDlg : public uikit::Dialog {
public:
    CBindProjectDlg(PlanIntakeData& data, CString serverTable);
    void SetFile(const CString& path, const CString& name)
    {
        m_path = path;
        m_name = name;
    }
    CProjectGrid& Grid() { return *m_grid; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    PlanIntakeData& m_data;
    CString m_serverTable;
    CString m_path;
    CString m_name;
    PlanItemList m_tasks;
    CProjectGrid* m_grid;
};

// The manual matching dialog: the file's and the plan's unmatched tasks side by side.
class CHandleMatchDlg : public uikit::Dialog, public IPlanMatchOb {
public:
    CHandleMatchDlg(PlanIntakeData& data, const CString& caption);
    CImportPlanGrid& ImportGrid() { return *m_import; }
    CSoftPlanGrid& PlanGrid() { return *m_plan; }
    uikit::Button& MatchButton() { return *m_match; }
    uikit::Button& UnmatchButton() { return *m_unmatch; }
    void OnGridSelChanged() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateButtons();
    void Match();
    void Unmatch();
    PlanIntakeData& m_data;
    CImportPlanGrid* m_import;
    CSoftPlanGrid* m_plan;
    uikit::Button* m_match;
    uikit::Button* m_unmatch;
};

}  // namespace planintake
