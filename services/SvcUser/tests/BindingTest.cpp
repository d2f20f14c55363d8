// The user service's binding, the generated proxy the add-in's services call: faults of either
// SOAP version read with their texts, replies read whatever they leave out, and the built-in address
// while no endpoint is given.
#include <gtest/gtest.h>

#include <string>

#include "AddinTestKit/StubHttpServer.h"
#include "CommonKit/SoapCall.h"
#include "UserSoapUserWebServiceServiceSoapBindingProxy.h"
#include "os/TextCodec.h"

namespace {

// The proxy with the context every service object of the add-in gives it.
class Proxy : public UserSoap::UserWebServiceServiceSoapBindingProxy {
public:
    Proxy() { TKVX_TOOLBOX::InitSoapContext(soap); }
};

const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
const char* const kFailed = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n";
const char* const kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

std::string Envelope(const char* env, const std::string& body)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + env +
           "\" xmlns:ns1=\"http://userService.webservice.platform/\"><SOAP-ENV:Body>" + body +
           "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// A text of the engine's as the add-in reads it: the engine keeps the reply's bytes as they came.
std::wstring Text(const char* text) { return text ? os::text::FromWireUtf8(text) : L"(null)"; }

TEST(UserSoapBinding, FaultsOfEitherVersionGiveTheirTextAndDetail)
{
    const struct {
        const char* name;
        const char* env;
        std::string fault;
        const wchar_t* text;
        const wchar_t* detail;
    } cases[] = {
        {"soap 1.1", kSoap11,
         "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>用户不存在</faultstring>"
         "<detail><table>users</table></detail></SOAP-ENV:Fault>",
         L"用户不存在", L"<table>users</table>"},
        {"soap 1.2", kSoap12,
         "<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value></SOAP-ENV:Code>"
         "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"zh\">数据库不可用</SOAP-ENV:Text></SOAP-ENV:Reason>"
         "<SOAP-ENV:Detail><table>users</table></SOAP-ENV:Detail></SOAP-ENV:Fault>",
         L"数据库不可用", L"<table>users</table>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddinTestKit::StubHttpServer stub;
        stub.Push({kFailed, Envelope(c.env, c.fault)});
        Proxy proxy;
        UserSoap::ns1__ValidInfo request;
        UserSoap::ns1__ValidInfoResponse response;
        EXPECT_NE(proxy.ValidInfo(stub.BaseUrl().c_str(), "", &request, response), SOAP_OK);
        EXPECT_EQ(Text(proxy.soap_fault_string()), c.text);
        EXPECT_EQ(Text(proxy.soap_fault_detail()), c.detail);
    }
}

// A reply leaves out what it likes or brings more: the sign-in's answer and its time-out are absent,
// its members come in another order, the keep-alive's answer has children it does not declare.
TEST(UserSoapBinding, RepliesReadWhateverTheyLeaveOut)
{
    AddinTestKit::StubHttpServer stub;
    Proxy proxy;
    stub.Push({kOk, Envelope(kSoap11, "<ns1:loginResponse/>")});
    UserSoap::ns1__login login;
    UserSoap::ns1__loginResponse signedIn;
    ASSERT_EQ(proxy.login(stub.BaseUrl().c_str(), "", &login, signedIn), SOAP_OK);
    EXPECT_EQ(signedIn.return_, nullptr);

    stub.Push({kOk, Envelope(kSoap11,
                             "<ns1:loginResponse><return><userId>7</userId><rolename>员</rolename><status>0</status>"
                             "</return></ns1:loginResponse>")});
    ASSERT_EQ(proxy.login(stub.BaseUrl().c_str(), "", &login, signedIn), SOAP_OK);
    ASSERT_NE(signedIn.return_, nullptr);
    EXPECT_EQ(signedIn.return_->sessionTimeout, nullptr);
    ASSERT_NE(signedIn.return_->userId, nullptr);
    EXPECT_EQ(*signedIn.return_->userId, "7");  // before the role name, which the binding lists first
    ASSERT_NE(signedIn.return_->rolename, nullptr);
    EXPECT_EQ(Text(signedIn.return_->rolename->c_str()), L"员");

    stub.Push({kOk, Envelope(kSoap11,
                             "<ns1:exitOrOnlineResponse><return>1</return><note>x</note>"
                             "</ns1:exitOrOnlineResponse>")});
    UserSoap::ns1__exitOrOnline keepAlive;
    UserSoap::ns1__exitOrOnlineResponse kept;
    EXPECT_EQ(proxy.exitOrOnline(stub.BaseUrl().c_str(), "", &keepAlive, kept), SOAP_OK);
}

// Children are taken by tag once each (a second of the same tag is skipped), a nil element leaves its
// pointer null, a flag is one of its four words, and a child in the envelope's namespace fails the read.
TEST(UserSoapBinding, RepliesAreReadByTheBindingsRules)
{
    const char* const kXsi = " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
    const struct {
        const char* name;
        std::string inner;  // of ns1:exitByUserNameResponse
        int result;
        bool flag;
    } flags[] = {
        {"true", "<return>true</return>", SOAP_OK, true},
        {"false", "<return>false</return>", SOAP_OK, false},
        {"one", "<return>1</return>", SOAP_OK, true},
        {"zero", "<return>0</return>", SOAP_OK, false},
        {"two", "<return>2</return>", SOAP_TYPE, false},
        {"capitals", "<return>TRUE</return>", SOAP_TYPE, false},
        {"typed as a text", std::string("<return") + kXsi + " xsi:type=\"xsd:string\">true</return>", SOAP_TYPE, false},
        {"typed as a flag",
         std::string("<return") + kXsi +
             " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
             "xsi:type=\"xsd:boolean\">true</return>",
         SOAP_OK, true},
        {"the first of two", "<return>true</return><return>false</return>", SOAP_OK, true},
        {"an envelope child", "<return>true</return><SOAP-ENV:Extra/>", SOAP_TAG_MISMATCH, true},
    };
    AddinTestKit::StubHttpServer stub;
    Proxy proxy;
    for (const auto& c : flags) {
        SCOPED_TRACE(c.name);
        stub.Push({kOk, Envelope(kSoap11, "<ns1:exitByUserNameResponse>" + c.inner + "</ns1:exitByUserNameResponse>")});
        UserSoap::ns1__exitByUserName request;
        UserSoap::ns1__exitByUserNameResponse response;
        EXPECT_EQ(proxy.exitByUserName(stub.BaseUrl().c_str(), "", &request, response), c.result);
        EXPECT_EQ(response.return_, c.flag);
    }

    stub.Push({kOk, Envelope(kSoap11, std::string("<ns1:loginResponse><return><userId>7</userId><userId>8</userId>"
                                                  "<rolename") +
                                          kXsi + " xsi:nil=\"true\"/></return></ns1:loginResponse>")});
    UserSoap::ns1__login login;
    UserSoap::ns1__loginResponse signedIn;
    ASSERT_EQ(proxy.login(stub.BaseUrl().c_str(), "", &login, signedIn), SOAP_OK);
    ASSERT_NE(signedIn.return_, nullptr);
    ASSERT_NE(signedIn.return_->userId, nullptr);
    EXPECT_EQ(*signedIn.return_->userId, "7");
    EXPECT_EQ(signedIn.return_->rolename, nullptr);
}

// An optional text set to an empty string is an empty element; one left null is not written.
TEST(UserSoapBinding, AnEmptyTextIsWrittenAndANullOneLeftOut)
{
    AddinTestKit::StubHttpServer stub;
    stub.Push({kOk, Envelope(kSoap11, "<ns1:ValidInfoResponse/>")});
    Proxy proxy;
    std::string empty;
    UserSoap::ns1__ValidInfo request;
    request.soap_default(proxy.soap);
    request.userName = &empty;
    UserSoap::ns1__ValidInfoResponse response;
    ASSERT_EQ(proxy.ValidInfo(stub.BaseUrl().c_str(), "", &request, response), SOAP_OK);
    const std::string sent = stub.LastRequest();
    EXPECT_NE(sent.find("<ns1:ValidInfo><userName/></ns1:ValidInfo>"), std::string::npos) << sent;
}

std::string g_opened;

SOAP_SOCKET RefuseAndRemember(struct soap* soap, const char* endpoint, const char*, int)
{
    g_opened = endpoint;
    soap->error = SOAP_TCP_ERROR;
    return SOAP_INVALID_SOCKET;
}

// The connection is refused by the open hook: nothing leaves the process.
TEST(UserSoapBinding, WithoutAnEndpointTheCallGoesToTheBuiltInAddress)
{
    Proxy proxy;
    proxy.soap->fopen = RefuseAndRemember;
    UserSoap::ns1__ValidInfo request;
    UserSoap::ns1__ValidInfoResponse response;
    EXPECT_NE(proxy.ValidInfo(nullptr, nullptr, &request, response), SOAP_OK);
    EXPECT_EQ(g_opened, "http://127.0.0.1:8080/qx/webservice/sys/userService");
}

}  // namespace
