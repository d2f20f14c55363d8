// The upgrade service's answers as a server may write them: elements in another order than the
// client writes them, elements it does not know, a list answer without its "return". The proxy
// talks to a scripted server on loopback.
#include <gtest/gtest.h>

#include <string>

#include "SoapEnv/ClientContext.h"
#include "TestKit/LoopbackHttp.h"
#include "UpgradeSoapQVUpgradeModuleFileWebServiceServiceSoapBindingProxy.h"

namespace {

using UpgradeSoap::QVUpgradeModuleFileWebServiceServiceSoapBindingProxy;

// Wraps `content` in the envelope of a successful answer. The operation's name gets "Response"
// appended in both tags, so "checkQVVersion" yields `<ns1:checkQVVersionResponse>`. The content
// goes in unescaped: it has to be well-formed XML, or empty.
TestKit::LoopbackHttpServer::Reply Answer(const std::string& operation, const std::string& content)
{
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
            "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:ns1=\"http://QVUpgradeModuleFile.webservice.platform/\">"
            "<SOAP-ENV:Body><ns1:" +
                operation + "Response>" + content + "</ns1:" + operation +
                "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>"};
}

class UpgradeWire : public ::testing::Test {
protected:
    // Runs before each test's body, so the proxy's soap context is set up before its first call.
    void SetUp() override { soap_env::PrepareUtf8Client(proxy.soap); }
    // Adds no separator of its own: the path follows directly on the last character of the base
    // URL.
    std::string Endpoint() const { return server.BaseUrl() + "webservice/upgrade/QVVersionCheck"; }

    // Declared before the proxy and so destroyed after it: the server outlives the client that
    // talks to it.
    TestKit::LoopbackHttpServer server;
    QVUpgradeModuleFileWebServiceServiceSoapBindingProxy proxy;
};

TEST_F(UpgradeWire, VersionAnswersAreReadInAnyOrderAndUnknownElementsAreSkipped)
{
    struct Case {
        const char* name;
        std::string content;
    };
    // Has no description element, which the null check at the end of the loop relies on.
    const std::string entry =
        "<addTime>2026-03-01T08:00:00Z</addTime><fileName>1.0.1.zip</fileName><fileSize>4000</fileSize>"
        "<title>t</title><version>1.0.1</version>";
    // All three cases carry the same values, so one set of expectations serves them. The last puts
    // unknown elements at each level: beside the known ones in "return", inside the entry (with a
    // child of its own) and after "return".
    const Case cases[] = {
        {"table order", "<return><downloadURL>http://d</downloadURL><QVVersionInfoList>" + entry +
                            "</QVVersionInfoList><productName>p</productName></return>"},
        {"reversed",
         "<return><productName>p</productName><QVVersionInfoList><version>1.0.1</version><title>t</title>"
         "<fileSize>4000</fileSize><fileName>1.0.1.zip</fileName><addTime>2026-03-01T08:00:00Z</addTime>"
         "</QVVersionInfoList><downloadURL>http://d</downloadURL></return>"},
        {"unknown elements",
         "<return><channel>beta</channel><downloadURL>http://d</downloadURL><QVVersionInfoList>"
         "<notes><line>x</line></notes>" +
             entry +
             "</QVVersionInfoList><productName>p</productName>"
             "<mirror>m</mirror></return><trailer/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer has to be queued before the call below, which waits for it.
        server.Push(Answer("checkQVVersion", c.content));
        // The request holds only pointers to these locals, so they have to live until the call has
        // returned.
        int productId = 7;
        std::string version = "1.0.0";
        UpgradeSoap::ns1__checkQVVersion request;
        request.productId = &productId;
        request.version = &version;
        // New for each case, so no value read in an earlier one can satisfy the checks.
        UpgradeSoap::ns1__checkQVVersionResponse response;
        ASSERT_EQ(proxy.checkQVVersion(Endpoint().c_str(), "", &request, response), SOAP_OK);
        ASSERT_NE(response.return_, nullptr);
        ASSERT_NE(response.return_->downloadURL, nullptr);
        EXPECT_EQ(*response.return_->downloadURL, "http://d");
        ASSERT_NE(response.return_->productName, nullptr);
        EXPECT_EQ(*response.return_->productName, "p");
        // Asserted, not just expected: the next line takes element 0.
        ASSERT_EQ(response.return_->QVVersionInfoList.size(), 1u);
        const UpgradeSoap::ns1__qvVersionInfo* info = response.return_->QVVersionInfoList[0];
        ASSERT_TRUE(info && info->fileSize && info->version && info->fileName && info->addTime);
        EXPECT_EQ(*info->fileSize, 4000);
        EXPECT_EQ(*info->version, "1.0.1");
        EXPECT_EQ(*info->fileName, "1.0.1.zip");
        // An element the answer lacks leaves its pointer null, not pointing to an empty string.
        EXPECT_EQ(info->description, nullptr);
        // The request named no user: the element is left out, not sent empty.
        EXPECT_EQ(TestKit::LoopbackHttpServer::BodyOf(server.LastRequest()).find("username"), std::string::npos);
    }
}

TEST_F(UpgradeWire, ADownloadListAnswerWithoutReturnIsAnEmptyList)
{
    // Empty content gives a response element with no children, hence 0 addresses; the second
    // content repeats "return" once per address, hence 2.
    for (const std::string& content :
         {std::string(), std::string("<return>http://a</return><return>http://b</return>")}) {
        SCOPED_TRACE(content);
        server.Push(Answer("getVersionDownloadURLList", content));
        int productId = 7;
        std::string version = "1.0.0";
        UpgradeSoap::ns1__getVersionDownloadURLList request;
        request.productId = &productId;
        // The member's spelling is also the element's name in the request, as the last check
        // shows.
        request.vsersion = &version;
        UpgradeSoap::ns1__getVersionDownloadURLListResponse response;
        // An answer without addresses still counts as success, not as a fault.
        ASSERT_EQ(proxy.getVersionDownloadURLList(Endpoint().c_str(), "", &request, response), SOAP_OK);
        EXPECT_EQ(response.return_.size(), content.empty() ? 0u : 2u);
        EXPECT_NE(TestKit::LoopbackHttpServer::BodyOf(server.LastRequest()).find("<vsersion>1.0.0</vsersion>"),
                  std::string::npos);
    }
}

}  // namespace
