#pragma once

#include "os/CString.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

class ILoginDataOper;

// The notice that the server wants another client version, with the address to get it from.
class CDlgUpdate : public uikit::Dialog {
public:
    static constexpr int IDD = 236;
    static constexpr int IDC_TEXT = 1126;
    static constexpr int IDC_ADDRESS = 1086;
    static constexpr int IDC_LINK = 1125;

    CDlgUpdate();
    void SetAddress(const CString& address) { m_address = address; }
    uikit::Edit* AddressEdit() const { return m_edit; }

protected:
    bool OnInitDialog() override;

private:
    CString m_address;
    uikit::Edit* m_edit = nullptr;
    uikit::Button* m_ok = nullptr;
};

// The version check before a sign-in: the client's version (Product.ini) against the server's.
class CChkVersion {
public:
    CChkVersion();
    // 0 up to date, 1 a newer version exists (its text kept for ShowUpdate), 2 the server did not
    // answer ("无法连接服务器!" shown).
    int Check();
    void ShowUpdate();
    const CString& GetAnswer() const { return m_strText; }

private:
    ILoginDataOper* m_pLoginOper;
    CString m_strText;
};
