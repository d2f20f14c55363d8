#pragma once

#include <memory>

#include "Reservoir/Reservoir.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServiceCore/ServiceCore.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"

// What the data layer's benchmarks share: one server with the demo data, admin signed in through
// the data layer, and service calls straight through the web-service core as the yardstick.

inline ServerTestKit::ServerProcess& BenchServer()
{
    static auto server = std::make_unique<ServerTestKit::ServerProcess>();
    return *server;
}

inline bool& BenchPointed()
{
    static bool pointed = false;
    return pointed;
}

// Signs admin in through the data layer once; false when the server or the sign-in failed.
inline bool BenchSignedIn()
{
    static const bool ok = [] {
        if (!BenchServer().Ok()) return false;
        GetWaypointsInit()->SetServerName(L"reservoir-bench");
        BenchPointed() = true;
        os::WritePrivateProfileString(L"wsurl", L"endpoint", CString(BenchServer().BaseUrl() + "/"),
                                      GetWaypoints()->GetUrlSettingFile());
        ILoginDataOper* oper = GetLoginOperatorObj();
        return oper->ValidateUser(L"admin", L"admin123", 0) == kLoginSuccess &&
               oper->Login(L"admin", L"admin123", 0, L"1001") == kLoginSuccess;
    }();
    return ok;
}

// Removes the server folder the sign-in made under the installation's data folder.
inline void BenchCleanUp()
{
    if (BenchPointed()) os::DeleteTree(GetWaypoints()->GetServerDataDir());
}

// One service call straight through the web-service core, as the data layer's calls run but
// without it.
template <class In, class Out, class Set, class Get>
bool DirectCall(const wchar_t* key, Set&& set, Get&& get)
{
    NORQ_WSNS::IWebServ* serv = GetServiceCore()->GetWebServ(key);
    In* in = serv ? dynamic_cast<In*>(serv->GetInput()) : nullptr;
    if (!in) return false;
    set(in);
    if (serv->Run() == 0) return false;
    Out* out = dynamic_cast<Out*>(serv->GetOutput());
    return out && get(out);
}
