#pragma once

#include "KVXClient/DlgLogin.h"
#include "uikit/Dialog.h"

// Changes the signed-in user's password on the server.
class CDlgModPsw : public uikit::Dialog {
public:
    static constexpr int IDD = 162;
    static constexpr int IDC_OLD = 1049;
    static constexpr int IDC_NEW = 1050;
    static constexpr int IDC_REPEAT = 1051;

    CDlgModPsw();
    CMyEditCtrl* OldEdit() const { return m_old; }
    CMyEditCtrl* NewEdit() const { return m_new; }
    CMyEditCtrl* RepeatEdit() const { return m_repeat; }

    // The digest set by the last successful change in this process (empty before).
    static CString GetLastChangedCredential();

protected:
    void OnOK() override;

private:
    void RetypeNew(const CString& message);
    CMyEditCtrl* m_old = nullptr;
    CMyEditCtrl* m_new = nullptr;
    CMyEditCtrl* m_repeat = nullptr;
};
