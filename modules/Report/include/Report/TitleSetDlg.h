#pragma once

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
    void SetCheckName(bool check) { m_checkName = check; }
    void SetTitle(const CString& title) { m_title = title; }
    void SetDescription(const CString& desc) { m_desc = desc; }
    CString GetTitle() const { return m_title; }
    CString GetDescription() const { return m_desc; }

    uikit::Edit* TitleBox() const { return m_titleBox; }
    uikit::Edit* DescBox() const { return m_descBox; }
    uikit::Button* ConfirmButton() const { return m_confirm; }

protected:
    bool OnInitDialog() override;
    // Return does not close the dialog.
    void OnOK() override {}

private:
    void Confirm();

    bool m_checkName = false;
    CString m_title;
    CString m_desc;
    uikit::Edit* m_titleBox = nullptr;
    uikit::Edit* m_descBox = nullptr;
    uikit::Button* m_confirm = nullptr;
};
