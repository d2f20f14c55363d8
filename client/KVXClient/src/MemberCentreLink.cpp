#include "KVXClient/MemberCentreLink.h"

#include "CommonKit/AutoLogin.h"
#include "CommonKit/EndPoint.h"
#include "KVXClient/MainFrame.h"
#include "Reservoir/DataSupport.h"
#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/Reservoir.h"
#include "Waypoints/Waypoints.h"
#include "os/Profile.h"
#include "os/Shell.h"

bool CMemberCentreLink::IsCompanyServer()
{
    constexpr int kMaxAddress = 260;
    const CString address = os::GetPrivateProfileString(
        L"log_company", L"address", L"", GetWaypoints()->GetShellConfigDir() + L"shellcfg.ini", kMaxAddress);
    return !address.IsEmpty() && address.CompareNoCase(GetWaypoints()->GetServerName()) == 0;
}

CString CMemberCentreLink::BuildQuery()
{
    CString key;
    TKVX_TOOLBOX::GetValueFromConfigINI(L"MemberCentre.ini", L"MemberCentre", L"Key", key);
    ICurUserInfoMng* user = GetCurUserInfoMngInterface();
    const CString plain = user->GetUserName() + L"###" + user->GetPassword();
    return L"?QVUserInfo=" + TKVX_TOOLBOX::MyTavrelAutoLoginAESEncrypt(key, plain) + L"&KeyInfo=" +
           TKVX_TOOLBOX::MyTavrelAutoLoginRSAEncrypt(key) + L"&forward_do=";
}

void CMemberCentreLink::OpenHomePage() { CMainFrame::OpenConfiguredAddress(L"HomePage", L"我的Tavrel"); }

void CMemberCentreLink::Open()
{
    CString address;
    if (!IsCompanyServer() || !GetServUrlInterface()->GetMemberCentreUrl(address)) {
        OpenHomePage();
        return;
    }
    CMainFrame::OpenForUser(address + BuildQuery(), L"我的Tavrel");
}
