#include "SvcUser/SignInServices.h"
#include "SvcUserFixture.h"

using namespace NORQ_WSNS;

namespace {

TEST_F(SvcUserFixture, AServerThatIsDownEndsTheCallCleanly)
{
    PointAt("http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort()) + "/");
    In<IWSInValidInfo>(kServValidInfo)->SetUserName(L"张三");
    const CString logFile = GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile;
    std::string before;
    os::ReadFile(logFile, before);
    // A refused connection is the client side's failure: a client fault with the system's
    // message, which the rules answer with the general box; the caller then finds no result.
    EXPECT_EQ(Serv(kServValidInfo)->Run(), Serv_Ret::eClientFault);
    int status = 0;
    std::vector<EnterprisePair> list;
    EXPECT_EQ(Out<IWSOutValidInfo>(kServValidInfo)->GetValidResult(&status, &list), kNoResult);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"服务调用失败, 请重试!");
    EXPECT_TRUE(m_posts.empty());
    std::string log;
    os::ReadFile(logFile, log);
    log.erase(0, before.size());
    EXPECT_NE(log.find("Function:ValidInfo\r\nFaultCode:soap-env:client\r\nFaultStr:"), std::string::npos) << log;

    // The keep-alive fails quietly.
    m_boxes.clear();
    In<IWSInExitOrOnLine>(kServExitOrOnLine)->SetStatus(kStatusKeepAlive);
    EXPECT_EQ(Serv(kServExitOrOnLine)->Run(), 0);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SvcUserFixture, AServerThatNeverAnswersIsGivenUpAfterTheReceiveTimeout)
{
    StubHttpServer server;
    PointAt(server.BaseUrl());
    SetSetting(L"recvtimeout", L"1");
    server.Push({"", "", true});
    In<IWSInValidInfo>(kServValidInfo)->SetUserName(L"张三");
    EXPECT_EQ(Serv(kServValidInfo)->Run(), Serv_Ret::eClientFault);
    EXPECT_EQ(server.Requests().size(), 1u);
    // The same service object works again once the server answers.
    server.PushSoap(
        "<ns1:ValidInfoResponse xmlns:ns1=\"http://userService.webservice.platform/\"><return><status>0</status>"
        "</return></ns1:ValidInfoResponse>");
    EXPECT_EQ(Serv(kServValidInfo)->Run(), 1);
}

}  // namespace
