/*
 * Points the process at a server and signs it in there through the web-service core. PointAt must
 * come before LogIn, whose service call goes to the address stored by it. Both answer failure with
 * false.
 */
#include "HostSignIn.h"

#include "ServiceCore/ServiceCore.h"
#include "SvcUser/SignInServices.h"
#include "Waypoints/Waypoints.h"
#include "os/Profile.h"

namespace ConductorHost {

bool PointAt(const CString& server)
{
    CString base = server;
    if (base.Right(1) != L"/") base += L"/";
    // The server's settings folder is named by its host and port, as the client's sign-in names it.
    CString name = base.Left(base.GetLength() - 1);
    const int scheme = name.Find(L"://");
    if (scheme >= 0) name = name.Mid(scheme + 3);
    GetWaypointsInit()->SetServerName(name);
    return os::WritePrivateProfileString(L"wsurl", L"endpoint", base, GetWaypoints()->GetUrlSettingFile());
}

bool LogIn(const CString& user, const CString& passwordDigest, const CString& enterprise)
{
    NORQ_WSNS::IWebServ* login = GetServiceCore() ? GetServiceCore()->GetWebServ(NORQ_WSNS::kServLogin) : nullptr;
    auto* in = login ? dynamic_cast<NORQ_WSNS::IWSInLogin*>(login->GetInput()) : nullptr;
    // Also reached without a core or a login service, since the null is carried along.
    if (!in) return false;
    in->SetUserName(user.GetString());
    in->SetPassword(passwordDigest.GetString());
    in->SetEnterpriseId(enterprise.GetString());
    if (login->Run() != 1) return false;
    int userId = 0, timeout = 0, status = -1;
    CString role, rights;
    auto* out = dynamic_cast<NORQ_WSNS::IWSOutLogin*>(login->GetOutput());
    // A completed run is not enough: the result must be 1 too. The values filled in are not used.
    return out && out->GetLoginResult(&userId, &timeout, &role, &rights, &status) == 1;
}

}  // namespace ConductorHost
