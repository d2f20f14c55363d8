#pragma once

#include <cstdint>
#include <vector>

#include "os/CString.h"

namespace kvxshell {

// A program's file on this system from its design name: "KVXClient.exe" is "KVXClient".
CString ProgramFileOf(const CString& designName);

// shellcfg.ini as the launcher reads it: every key read anew at each use, defaults for missing ones.
class CShellSettings {
public:
    explicit CShellSettings(const CString& settingsFile) : m_file(settingsFile) {}

    CString ClientName() const { return Read(L"clientname", L"KVXClient.exe"); }
    CString ClientType() const { return Read(L"clienttype", L"qx"); }
    int ProductId() const;
    CString ProductServKey() const { return Read(L"productservkey", L"KVXClient.exe"); }
    CString ThirdPartDir() const { return Read(L"thirdpartdir", L""); }
    CString LoginCaption() const { return Read(L"logincaption", L"qx"); }
    CString GetClientCaption() const { return Read(L"getclientcaption", L"版本获取"); }
    CString UpdateInfoUrl() const { return Read(L"updateinfourl", L""); }
    // The frame's and download dialog's background, and the login dialog's.
    CString BackgroundPic() const { return Read(L"backgroundpic", L"body-QX.jpg"); }
    CString LoginBackgroundPic() const { return Read(L"backgroundpic", L"body-FQ.png"); }
    CString LoginButtonPic() const { return Read(L"loginBtnpic", L"login.png"); }
    CString SetButtonPic() const { return Read(L"setBtnpic", L"set.png"); }
    CString ProductPic() const { return Read(L"projuctpic", L"TavrelFQ.png"); }
    CString CheckBoxPic() const { return Read(L"checkboxlist", L"CheckBoxList.bmp"); }
    CString CloseButtonPic() const { return Read(L"closedBtnpic", L"CloseWnd.png"); }
    CString WrongPic() const { return Read(L"wrongpic", L"wrong.png"); }
    // A decimal COLORREF; text that is no number reads as 0.
    uint32_t TipColor() const;
    // "false" in any case disables the server box.
    bool AddressEditable() const;
    CString LoginErrorInfo() const { return Read(L"loginerrorinfo", L""); }

    const CString& File() const { return m_file; }

private:
    CString Read(const wchar_t* key, const wchar_t* defaultValue) const;
    CString m_file;
};

// The sign-in servers of [log_serv] ("address1" ... "address40") and the default server of
// [log_company] (display name `servname`, real `address`).
class CServerList {
public:
    explicit CServerList(const CString& settingsFile) : m_file(settingsFile) {}

    // In key order, empty values and repeats (exact comparison) left out.
    std::vector<CString> ReadServers() const;
    // Keys 1-4 at most; key 4 gets the default server's display name when none of the first four is it.
    void SaveServers(const std::vector<CString>& servers) const;
    CString GetDefaultServerName() const;
    CString GetDefaultServerAddress() const;
    // The first server, the default server's address standing for its display name.
    CString GetCurrentServer() const;

private:
    CString m_file;
};

}  // namespace kvxshell
