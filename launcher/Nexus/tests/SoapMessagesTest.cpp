// The sign-on and client-update services' messages as the generated proxies write and read them,
// against a scripted server on loopback: answers in another order, with elements the types do not
// name, repeated, nil or of the wrong type; requests with their optional members left out; faults
// and redirects.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "NexusCasSoapCasLoginWebServiceImplServiceSoapBindingProxy.h"
#include "NexusUpdateSoapClientUpdateWebServiceImplServiceSoapBindingProxy.h"
#include "SoapEnv/ClientContext.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OwnNetwork.h"

using namespace NexusCasSoap;
using namespace NexusUpdateSoap;

namespace {

using CasProxy = NexusCasSoap::CasLoginWebServiceImplServiceSoapBindingProxy;
using UpdateProxy = NexusUpdateSoap::ClientUpdateWebServiceImplServiceSoapBindingProxy;
using TestKit::LoopbackHttpServer;

const char* kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
const char* kFault = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n";

std::string Envelope(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:SASS=\"http://casLoginService.webservice.platform/\" "
           "xmlns:CUpdate=\"http://clientUpdate.webservice.platform/\"><SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string Text(const std::string* text) { return text ? *text : "(null)"; }

class SoapMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        soap_env::PrepareUtf8Client(cas.soap);
        soap_env::PrepareUtf8Client(update.soap);
    }
    std::string Endpoint() const { return stub.BaseUrl() + "kvx/webservice/qvws/casLoginService"; }
    std::string Body() { return LoopbackHttpServer::BodyOf(stub.LastRequest()); }

    LoopbackHttpServer stub;
    CasProxy cas;
    UpdateProxy update;
};

}  // namespace

TEST_F(SoapMessages, ServerListAnswersAreReadInAnyOrderWithTheirFirstValues)
{
    struct Case {
        const char* name;
        std::string returns;
        std::vector<std::string> entries;  // serverName|serverURL
    } cases[] = {
        {"none", "", {}},
        {"three in document order, the members in either order",
         "<return><serverName>A</serverName><serverURL>u1</serverURL></return>"
         "<return><serverURL>u2</serverURL><serverName>B</serverName></return>"
         "<return><serverName>C</serverName><serverURL>u3</serverURL></return>",
         {"A|u1", "B|u2", "C|u3"}},
        {"an undeclared child skipped with its content",
         "<return><extra><serverName>inner</serverName></extra><serverName>A</serverName></return>",
         {"A|(null)"}},
        {"a repeated member keeps the first",
         "<return><serverName>first</serverName><serverName>second</serverName></return>",
         {"first|(null)"}},
        {"nil and empty", "<return><serverName xsi:nil=\"true\"/><serverURL></serverURL></return>", {"(null)|"}},
        {"Chinese text as the server's UTF-8 bytes",
         "<return><serverName>服务器</serverName></return>",
         {"服务器|(null)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stub.Push({kOk, Envelope("<SASS:getServUrlResponse>" + c.returns + "</SASS:getServUrlResponse>")});
        SASS__getServUrl request;
        SASS__getServUrlResponse response;
        ASSERT_EQ(cas.getServUrl(Endpoint().c_str(), "", &request, response), SOAP_OK) << cas.soap_fault_string();
        std::vector<std::string> entries;
        for (const SASS__serverURL* entry : response.return_)
            entries.push_back(Text(entry->serverName) + "|" + Text(entry->serverURL));
        EXPECT_EQ(entries, c.entries);
    }
}

TEST_F(SoapMessages, ANumberWrittenInLettersFailsTheRead)
{
    stub.Push({kOk, Envelope("<SASS:getCompanyListResponse><return><enterpriseId>abc</enterpriseId></return>"
                             "</SASS:getCompanyListResponse>")});
    SASS__getCompanyList request;
    SASS__getCompanyListResponse response;
    EXPECT_EQ(cas.getCompanyList(Endpoint().c_str(), "", &request, response), SOAP_TYPE);
}

TEST_F(SoapMessages, RequestsLeaveOutTheirNullMembers)
{
    stub.Push({kOk, Envelope("<SASS:casLoginResponse/>")});
    SASS__casLogin bare;
    SASS__casLoginResponse answer;
    EXPECT_EQ(cas.casLogin(Endpoint().c_str(), "", &bare, answer), SOAP_OK);
    EXPECT_NE(Body().find("<SASS:casLogin></SASS:casLogin>"), std::string::npos) << Body();

    stub.Push({kOk, Envelope("<SASS:casLoginResponse/>")});
    int epid = 12;
    std::string platform = "pc64";
    SASS__kvxLoginParam param;
    param.epid = &epid;
    param.platform = &platform;
    SASS__casLogin withParam;
    withParam.param = &param;
    EXPECT_EQ(cas.casLogin(Endpoint().c_str(), "", &withParam, answer), SOAP_OK);
    EXPECT_NE(Body().find("<SASS:casLogin><param><epid>12</epid><platform>pc64</platform></param></SASS:casLogin>"),
              std::string::npos)
        << Body();

    stub.Push({kOk, Envelope("<CUpdate:getServerVersionResponse/>")});
    std::string user = "u";
    CUpdate__getServerVersion version;
    version.username = &user;
    CUpdate__getServerVersionResponse versionAnswer;
    EXPECT_EQ(update.getServerVersion(Endpoint().c_str(), "", &version, versionAnswer), SOAP_OK);
    EXPECT_NE(Body().find("<CUpdate:getServerVersion><username>u</username></CUpdate:getServerVersion>"),
              std::string::npos)
        << Body();
}

TEST_F(SoapMessages, ADownloadRecordWithoutSizeAndKindReadsZeroAndFalse)
{
    stub.Push({kOk, Envelope("<CUpdate:getClientUpgradeInfoResponse><return><downloadInfo><blockInfo>b</blockInfo>"
                             "</downloadInfo></return></CUpdate:getClientUpgradeInfoResponse>")});
    CUpdate__getClientUpgradeInfo request;
    CUpdate__getClientUpgradeInfoResponse response;
    ASSERT_EQ(update.getClientUpgradeInfo(Endpoint().c_str(), "", &request, response), SOAP_OK)
        << update.soap_fault_string();
    ASSERT_TRUE(response.return_ && response.return_->downloadInfo);
    EXPECT_EQ(response.return_->downloadInfo->fileSize, 0);
    EXPECT_FALSE(response.return_->downloadInfo->incremental);
    EXPECT_EQ(Text(response.return_->downloadInfo->blockInfo), "b");

    // Written back, the record carries both, as zero and false.
    std::ostringstream written;
    update.soap->os = &written;
    EXPECT_EQ(soap_write_CUpdate__upgradeDownloadInfo(update.soap, response.return_->downloadInfo), SOAP_OK);
    update.soap->os = nullptr;
    EXPECT_NE(written.str().find("<blockInfo>b</blockInfo><fileSize>0</fileSize><incremental>false</incremental>"),
              std::string::npos)
        << written.str();
}

TEST_F(SoapMessages, FaultsRedirectsAndASecondCall)
{
    const struct {
        const char* name;
        LoopbackHttpServer::Reply reply;
        int status;
        std::string faultString;
    } cases[] = {
        {"server fault",
         {kFault, Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>down</faultstring>"
                           "</SOAP-ENV:Fault>")},
         SOAP_SVR_FAULT,
         "down"},
        {"a fault of another code",
         {kFault, Envelope("<SOAP-ENV:Fault><faultcode>SASS:Custom</faultcode><faultstring>odd</faultstring>"
                           "</SOAP-ENV:Fault>")},
         SOAP_FAULT,
         "odd"},
        {"a SOAP 1.2 fault",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
          "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
          "<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text "
          "xml:lang=\"en\">from 1.2</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>"},
         SOAP_FAULT,
         "from 1.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub.Push(c.reply);
        SASS__getServUrl request;
        SASS__getServUrlResponse response;
        EXPECT_EQ(cas.getServUrl(Endpoint().c_str(), "", &request, response), c.status);
        EXPECT_EQ(std::string(cas.soap_fault_string() ? cas.soap_fault_string() : ""), c.faultString);
    }

    stub.Push({"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/elsewhere\r\n", ""});
    SASS__getServUrl request;
    SASS__getServUrlResponse moved;
    EXPECT_EQ(cas.getServUrl(Endpoint().c_str(), "", &request, moved), 302);
    EXPECT_STREQ(cas.soap->endpoint, "http://127.0.0.1:1/elsewhere");

    // Two calls on one proxy: the second on a new connection, the first's answer still readable.
    stub.Push({kOk, Envelope("<SASS:getServUrlResponse><return><serverName>one</serverName></return>"
                             "</SASS:getServUrlResponse>")});
    stub.Push({kOk, Envelope("<SASS:getServUrlResponse><return><serverName>two</serverName></return>"
                             "</SASS:getServUrlResponse>")});
    SASS__getServUrlResponse first, second;
    ASSERT_EQ(cas.getServUrl(Endpoint().c_str(), "", &request, first), SOAP_OK);
    ASSERT_EQ(cas.getServUrl(Endpoint().c_str(), "", &request, second), SOAP_OK);
    ASSERT_EQ(first.return_.size(), 1u);
    ASSERT_EQ(second.return_.size(), 1u);
    EXPECT_EQ(Text(first.return_[0]->serverName), "one");
    EXPECT_EQ(Text(second.return_[0]->serverName), "two");
}

// Without an endpoint a call goes to the service's own default address, on 127.0.0.1:8080, and the
// proxy keeps that address for the next call. The test owns port 8080 in a network namespace of its own.
TEST(SoapDefaults, WithoutAnEndpointACallGoesToTheDefaultAddressWhichStays)
{
    const bool ran = TestKit::RunInOwnNetwork([] {
        LoopbackHttpServer stub(0, 8080);
        CasProxy cas;
        UpdateProxy update;
        soap_env::PrepareUtf8Client(cas.soap);
        soap_env::PrepareUtf8Client(update.soap);
        for (int call = 0; call < 2; ++call) {
            SCOPED_TRACE(call);
            stub.Push({kOk, Envelope("<SASS:getServUrlResponse/>")});
            SASS__getServUrl request;
            SASS__getServUrlResponse response;
            EXPECT_EQ(cas.getServUrl(nullptr, nullptr, &request, response), SOAP_OK) << cas.soap_fault_string();
            EXPECT_EQ(stub.LastRequest().rfind("POST /kvx/webservice/qvws/casLoginService HTTP/1.1\r\n", 0), 0u)
                << stub.LastRequest();
            ASSERT_NE(cas.soap_endpoint, nullptr);
            EXPECT_STREQ(cas.soap_endpoint, "http://127.0.0.1:8080/kvx/webservice/qvws/casLoginService");

            stub.Push({kOk, Envelope("<CUpdate:getServerVersionResponse/>")});
            CUpdate__getServerVersion version;
            CUpdate__getServerVersionResponse versionAnswer;
            EXPECT_EQ(update.getServerVersion(nullptr, nullptr, &version, versionAnswer), SOAP_OK)
                << update.soap_fault_string();
            EXPECT_EQ(stub.LastRequest().rfind("POST /kvxcommon/webservice/common/clientUpdate HTTP/1.1\r\n", 0), 0u)
                << stub.LastRequest();
            ASSERT_NE(update.soap_endpoint, nullptr);
            EXPECT_STREQ(update.soap_endpoint, "http://127.0.0.1:8080/kvxcommon/webservice/common/clientUpdate");
        }
        EXPECT_EQ(stub.RequestCount(), 4u);
    });
    if (!ran) GTEST_SKIP() << "no network namespace of the test's own here";
}
