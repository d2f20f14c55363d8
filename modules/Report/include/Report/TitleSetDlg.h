#pragma once

#include <memory>

#include "os/Export.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

// "表头": the report's title ("名称：") and description ("说明："). With the name check on (saving),
// the title is the saved analysis's file name: an empty, invalid or existing name is asked about.
class KVX_API CTitleSetDlg : public uikit::Dialog {
public:
    static constexpr int IDD = 10504;
    static constexpr int IDC_TITLE = 10512;
    static constexpr int IDC_DESC = 10518;
    static constexpr int IDC_CONFIRM = 10519;

    CTitleSetDlg();
    ~CTitleSetDlg() override;
    void SetCheckName(bool check) { m_checkName = check; }
    void SetTitle(const CString& title) { m_title = title; }
    void SetDescription(const CString& desc) { m_desc = desc; }
    CString GetTitle() const { return m_title; }
    CString GetDescription() const { return m_desc; }

    uikit::Edit* TitleBox() const { return m_titleBox.get(); }
    uikit::Edit* DescBox() const { return m_descBox.get(); }
    uikit::Button* ConfirmButton() const { return m_confirm.get(); }
    uikit::Button* CancelButton() const { return m_cancel.get(); }

protected:
    bool OnInitDialog() override;
    // Return does not close the dialog.
    void OnOK() override {}

private:
    void Confirm();

    bool m_checkName = false;
    CString m_title;
    CString m_desc;
    // Children at the template's places (pixels), not in the dialog's rows: the description box is
    // as tall as the template makes it, the buttons stand under it.
    std::unique_ptr<uikit::StaticText> m_titleLabel;
    std::unique_ptr<uikit::Edit> m_titleBox;
    std::unique_ptr<uikit::StaticText> m_descLabel;
    std::unique_ptr<uikit::Edit> m_descBox;
    std::unique_ptr<uikit::Button> m_confirm;
    std::unique_ptr<uikit::Button> m_cancel;
};
