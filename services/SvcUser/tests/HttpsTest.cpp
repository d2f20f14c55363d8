#include "CommonKit/Digest.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/TlsFront.h"
#include "SvcUser/SignInServices.h"
#include "SvcUserFixture.h"

using namespace NORQ_WSNS;

namespace {

// The add-ins at an https:// server address: through the balancer ending TLS with a certificate the system
// trusts, the call goes through; a server whose certificate another CA signed, or that names another host, is
// refused before a byte of the request goes out, with the check's reason in the SOAP log.
class SvcUserHttpsTest : public SvcUserFixture {
protected:
    static void SetUpTestSuite()
    {
        if (ServerTestKit::TlsFront::Unavailable().empty())
            s_https = std::make_unique<ServerTestKit::ServerBehindFronts>();
    }
    static void TearDownTestSuite() { s_https.reset(); }
    void SetUp() override
    {
        SvcUserFixture::SetUp();
        if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(s_https->Ok()) << s_https->Error();
    }

    // ValidInfo of the demo estimator at `root`: the run's result, the status and the SOAP log's new lines.
    int ValidInfo(const std::string& root, int* status, std::string* log)
    {
        PointAt(root + "/");
        const CString logFile = GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile;
        std::string before;
        os::ReadFile(logFile, before);
        CString digest;
        TKVX_TOOLBOX::Md5EnCode(L"estimator123", digest);
        auto* in = In<IWSInValidInfo>(kServValidInfo);
        in->SetUserName(L"estimator");
        in->SetPassword(digest);
        const int run = Serv(kServValidInfo)->Run();
        std::vector<EnterprisePair> list;
        if (run == 1) Out<IWSOutValidInfo>(kServValidInfo)->GetValidResult(status, &list);
        os::ReadFile(logFile, *log);
        log->erase(0, before.size());
        return run;
    }

    static std::unique_ptr<ServerTestKit::ServerBehindFronts> s_https;
};

std::unique_ptr<ServerTestKit::ServerBehindFronts> SvcUserHttpsTest::s_https;

TEST_F(SvcUserHttpsTest, CallsTheServerThroughTheTlsFront)
{
    int status = -1;
    std::string log;
    EXPECT_EQ(ValidInfo(s_https->fronts->trusted->Root(), &status, &log), 1) << log;
    EXPECT_EQ(status, 0);
}

TEST_F(SvcUserHttpsTest, RefusesAServerItCannotTrust)
{
    const struct {
        const ServerTestKit::TlsFront& front;
        const char* reason;
    } cases[] = {{*s_https->fronts->untrusted, "certificate verify failed\nunable to get local issuer certificate"},
                 {*s_https->fronts->misnamed, "certificate verify failed\nIP address mismatch"}};
    for (const auto& c : cases) {
        int status = -1;
        std::string log;
        m_boxes.clear();
        EXPECT_EQ(ValidInfo(c.front.Root(), &status, &log), Serv_Ret::eClientFault) << c.front.Root();
        EXPECT_NE(log.find("FaultCode:soap-env:client"), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], L"服务调用失败, 请重试!");
    }
}

}  // namespace
