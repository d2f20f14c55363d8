#include <stdexcept>

#include "SvcUser/SignInServices.h"
#include "SvcUser/UserAdminServices.h"
#include "SvcUserFixture.h"
#include "os/Module.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

IWSAddin* LoadAddin()
{
    os::ModuleHandle module = os::LoadModule(L"SvcUser.dll");
    EXPECT_NE(module, nullptr) << os::text::ToUtf8(os::LastModuleError());
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    EXPECT_NE(entry, nullptr);
    return entry ? entry() : nullptr;
}

TEST(SvcUserContract, ServicesComeInTheirFixedOrderWithMatchingNames)
{
    IWSAddin* addin = LoadAddin();
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin, LoadAddin());
    const wchar_t* const kOrder[] = {kServAddUser, kServModfUser, kServModfUserPwd,    kServGetUser,  kServExitOrOnLine,
                                     kServDelUser, kServLogin,    kServExitByUserName, kServValidInfo};
    ASSERT_EQ(addin->GetServCount(), 9);
    for (unsigned i = 0; i < 9; ++i) {
        IWebServ* serv = addin->GetServ(i);
        EXPECT_EQ(serv->GetName(), kOrder[i]);
        EXPECT_EQ(serv->GetInput()->GetName(), kOrder[i]);
        EXPECT_EQ(serv->GetOutput()->GetName(), kOrder[i]);
        EXPECT_EQ(serv->GetInput(), serv->GetInput());
    }
    EXPECT_THROW(addin->GetServ(9), std::out_of_range);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

TEST(SvcUserContract, InputsAndOutputsCrossCastToTheirOperationsOnly)
{
    IWebServ* login = GetServiceCore()->GetWebServ(kServLogin);
    ASSERT_NE(login, nullptr);
    EXPECT_NE(dynamic_cast<IWSInLogin*>(login->GetInput()), nullptr);
    EXPECT_NE(dynamic_cast<IWSOutLogin*>(login->GetOutput()), nullptr);
    EXPECT_EQ(dynamic_cast<IWSInValidInfo*>(login->GetInput()), nullptr);
    IWebServ* getUser = GetServiceCore()->GetWebServ(kServGetUser);
    ASSERT_NE(getUser, nullptr);
    EXPECT_NE(dynamic_cast<IWSInBatchGetUserMsg*>(getUser->GetInput()), nullptr);
    EXPECT_NE(dynamic_cast<IWSOutBatchGetUserMsg*>(getUser->GetOutput()), nullptr);
}

TEST_F(SvcUserFixture, EndpointIsBaseThenSuffixAndIsReadBeforeEveryCall)
{
    StubHttpServer first;
    StubHttpServer second;
    first.PushSoap("");
    second.PushSoap("");
    PointAt(first.BaseUrl());
    In<IWSInExitOrOnLine>(kServExitOrOnLine)->SetStatus(kStatusKeepAlive);
    EXPECT_EQ(Serv(kServExitOrOnLine)->Run(), 1);
    // A new address in the settings takes effect at the next call.
    PointAt(second.BaseUrl());
    EXPECT_EQ(Serv(kServExitOrOnLine)->Run(), 1);
    EXPECT_EQ(first.Requests().size(), 1u);
    ASSERT_EQ(second.Requests().size(), 1u);
    EXPECT_EQ(second.LastRequest().rfind("POST /qx/webservice/sys/userService HTTP/1.1", 0), 0u);
}

TEST_F(SvcUserFixture, TooLongAnEndpointIsRefusedWithoutSending)
{
    StubHttpServer server;
    PointAt(server.BaseUrl() + std::string(3000, 'a') + "/");
    In<IWSInExitOrOnLine>(kServExitOrOnLine)->SetStatus(kStatusSignOut);
    EXPECT_EQ(Serv(kServExitOrOnLine)->Run(), 0);
    EXPECT_TRUE(server.Requests().empty());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"服务调用失败, 请重试!");
}

}  // namespace
