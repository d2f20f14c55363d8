#pragma once

#include <memory>

#include "BaseView.h"
#include "Intake/ImportData.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

namespace intake {

// The import dialog (10007 "数据导入"): the view of the data kind, Add, Delete, the workbook import,
// OK imports, Cancel releases the attribute.
class CIntakeDlg : public uikit::Dialog, public IIntakeResponse {
public:
    enum : int { kFrame = 10019, kAdd = 11000, kDelete = 4, kExcel = 3, kStatus = 7001, kOk = 7002 };

    CIntakeDlg();
    ~CIntakeDlg() override;

    void EnableDelete(bool enable) override;
    void LogFunctionUse(const CString& action);
    void ResetInverseStatus();

    CBaseView* GetView() const { return m_view.get(); }
    uikit::Button* GetButton(int id) const;
    const StImportHeader& Header() const { return m_header; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // The view over the buttons' row, by the window's line (from their contents).
    void LayOut();
    void Import();
    void FromWorkbook();

    int m_kind = 0;
    StImportHeader m_header;
    std::unique_ptr<CBaseView> m_view;
    std::unique_ptr<uikit::Button> m_add, m_delete, m_excel, m_ok, m_cancel;
    std::unique_ptr<uikit::StaticText> m_status;
    bool m_saving = false;  // the commit of an import runs
};

// The view of a data kind; null for a kind without one.
std::unique_ptr<CBaseView> MakeView(int kind);

}  // namespace intake
