#pragma once

#include "Reservoir/ICurUserInfoMng.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

// The enterprise choice the sign-in shows when the user belongs to several enterprises. The name
// chosen last (LoginSetting.ini [company] "name") is preselected and written on OK.
class CDlgChCompany : public uikit::Dialog {
public:
    static constexpr int IDD = 241;
    static constexpr int IDC_COMPANY = 12320;

    CDlgChCompany();
    void SetEnterpriseList(const EnterpriseList& list) { m_list = list; }
    // True when the user confirmed; the chosen id is empty when the text named no enterprise.
    bool IsConfirmed() const { return m_confirmed; }
    CString GetChosenId() const { return m_chosenId; }

    uikit::ComboBox* Combo() const { return m_combo; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    EnterpriseList m_list;
    CString m_chosenId;
    CString m_settingFile;
    CString m_rememberedName;
    bool m_confirmed = false;
    uikit::ComboBox* m_combo = nullptr;
};
