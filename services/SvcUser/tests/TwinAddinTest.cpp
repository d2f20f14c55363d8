/*
 * Loads the user add-in and its twin into one service core and signs in through both, to show that
 * equal generated type names do not mix up their serialisers, namespaces or addresses. Both talk
 * to the same stub server, so the replies are queued in the order the services run.
 */
#include <memory>

#include "SvcUser/SignInServices.h"
#include "SvcUserFixture.h"

using namespace NORQ_WSNS;

namespace {

// Two add-ins whose generated code shares its type names run side by side in one process, each
// with its own serialisers and namespace.
TEST_F(SvcUserFixture, TwoAddinsWithTheSameGeneratedTypeNamesBothWork)
{
    StubHttpServer server;
    PointAt(server.BaseUrl());
    const CString config = GetWaypoints()->GetServerDataDir() + L"TwinCore.ini";
    ASSERT_TRUE(os::WritePrivateProfileString(kServiceCoreAddinSection, L"SvcUser.dll",
                                              L"qx/webservice/sys/userService", config));
    ASSERT_TRUE(os::WritePrivateProfileString(kServiceCoreAddinSection, L"SvcUserTwin.dll", L"qx/twin", config));
    // A core built from its own configuration file, in which each add-in gets a different URL
    // suffix; the shared core is not used here.
    std::unique_ptr<IServiceCore> core(CreateServiceCore(config));
    IWebServ* login = core->GetWebServ(kServLogin);
    IWebServ* twin = core->GetWebServ(L"TwinLogin");
    ASSERT_NE(login, nullptr);
    ASSERT_NE(twin, nullptr);

    server.PushSoap(
        "<ns1:loginResponse xmlns:ns1=\"http://userService.webservice.platform/\"><return><status>0</status>"
        "<userId>1</userId></return></ns1:loginResponse>");
    server.PushSoap(
        "<ns1:loginResponse xmlns:ns1=\"http://twinService.webservice.platform/\"><return><status>0</status>"
        "<userId>2</userId></return></ns1:loginResponse>");
    dynamic_cast<IWSInLogin*>(login->GetInput())->SetUserName(L"张三");
    ASSERT_EQ(login->Run(), 1);
    // The twin gives 1 only when it has read user id 2, so this also checks its reply.
    EXPECT_EQ(twin->Run(), 1);

    int userId = 0, timeout = 0, status = -1;
    CString role, config2;
    EXPECT_EQ(
        dynamic_cast<IWSOutLogin*>(login->GetOutput())->GetLoginResult(&userId, &timeout, &role, &config2, &status), 1);
    // Read after the twin has run: the first output must still hold its own id.
    EXPECT_EQ(userId, 1);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("POST /qx/webservice/sys/userService "), std::string::npos);
    EXPECT_NE(requests[0].find("xmlns:ns1=\"http://userService.webservice.platform/\""), std::string::npos);
    EXPECT_NE(requests[1].find("POST /qx/twin "), std::string::npos);
    EXPECT_NE(requests[1].find("xmlns:ns1=\"http://twinService.webservice.platform/\""), std::string::npos);
    // The twin's Run sets this name itself.
    EXPECT_NE(requests[1].find("<username>孪生</username>"), std::string::npos);
}

}  // namespace
