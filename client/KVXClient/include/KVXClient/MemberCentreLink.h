#pragma once

#include "os/CString.h"

// "我的Tavrel": the member centre with an automatic sign-in when the client is signed in to the company
// server (shellcfg.ini [log_company] address) and the data layer knows the member centre's address;
// otherwise the portal's home page ("MemberCentre.ini" [MemberCentre] HomePage).
class CMemberCentreLink {
public:
    void Open();
    bool IsCompanyServer();
    // "?QVUserInfo=" + AES token of "<user>###<digest>" + "&KeyInfo=" + RSA of the key + "&forward_do=".
    CString BuildQuery();
    void OpenHomePage();
};
