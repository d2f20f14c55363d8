// The cost-estimate service's binding, the generated proxy the add-in's services call: the call's
// result for each fault code, the fault record of either SOAP version and an unexpected body element
// (its built-in address is in AddinKit's DefaultEndpointTest).
#include <gtest/gtest.h>

#include <string>

#include "AddinTestKit/StubHttpServer.h"
#include "CommonKit/SoapCall.h"
#include "ZJSoapZJWebServiceServiceSoapBindingProxy.h"
#include "os/TextCodec.h"

// Named, not anonymous: the test sources of the folder share translation units.
namespace zj_binding {

// The proxy with the context every service object of the add-in gives it.
class Proxy : public ZJSoap::ZJWebServiceServiceSoapBindingProxy {
public:
    Proxy() { TKVX_TOOLBOX::InitSoapContext(soap); }
};

const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
const char* const kFailed = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n";
const char* const kFailed12 =
    "HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n";
const char* const kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

std::string Envelope(const char* env, const std::string& body)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + env +
           "\" xmlns:ns1=\"http://zjService.webservice.platform/\"><SOAP-ENV:Body>" + body +
           "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string Fault11(const std::string& code)
{
    return "<SOAP-ENV:Fault><faultcode>" + code + "</faultcode><faultstring>x</faultstring></SOAP-ENV:Fault>";
}

std::string Fault12(const std::string& code)
{
    return "<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>" + code +
           "</SOAP-ENV:Value></SOAP-ENV:Code><SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"zh\">x</SOAP-ENV:Text>"
           "</SOAP-ENV:Reason></SOAP-ENV:Fault>";
}

std::wstring Text(const char* text) { return text ? os::text::FromWireUtf8(text) : L"(null)"; }

int CallModelType(Proxy& proxy, const std::string& url)
{
    ZJSoap::ns1__getUnitProjModelType request;
    request.soap_default(proxy.soap);
    ZJSoap::ns1__getUnitProjModelTypeResponse response;
    return proxy.getUnitProjModelType(url.c_str(), "", &request, response);
}

// The fault code decides the call's result.
TEST(ZJSoapBinding, TheFaultCodeGivesTheCallsResult)
{
    const struct {
        const char* head;
        std::string body;
        int result;
    } cases[] = {
        {kFailed, Envelope(kSoap11, Fault11("SOAP-ENV:Server")), SOAP_SVR_FAULT},
        {kFailed, Envelope(kSoap11, Fault11("SOAP-ENV:Client")), SOAP_CLI_FAULT},
        {kFailed, Envelope(kSoap11, Fault11("SOAP-ENV:MustUnderstand")), SOAP_MUSTUNDERSTAND},
        {kFailed, Envelope(kSoap11, Fault11("SOAP-ENV:VersionMismatch")), SOAP_VERSIONMISMATCH},
        {kFailed, Envelope(kSoap11, Fault11("ns1:Busy")), SOAP_FAULT},
        {kFailed12, Envelope(kSoap12, Fault12("SOAP-ENV:Receiver")), SOAP_SVR_FAULT},
        {kFailed12, Envelope(kSoap12, Fault12("SOAP-ENV:Sender")), SOAP_CLI_FAULT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        AddinTestKit::StubHttpServer stub;
        stub.Push({c.head, c.body});
        Proxy proxy;
        EXPECT_EQ(CallModelType(proxy, stub.BaseUrl()), c.result);
        EXPECT_EQ(Text(proxy.soap_fault_string()), L"x");
    }
}

// A fault code written with another prefix bound to the envelope's namespace is read as the same code,
// so it is reported as the one with the usual prefix.
TEST(ZJSoapBinding, AFaultCodeIsReadByItsNamespace)
{
    AddinTestKit::StubHttpServer stub;
    stub.Push({kFailed,
               "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
               "<e:Fault><faultcode>e:Server</faultcode><faultstring>x</faultstring></e:Fault></e:Body></e:Envelope>"});
    Proxy proxy;
    EXPECT_NE(CallModelType(proxy, stub.BaseUrl()), SOAP_OK);
    const char** code = soap_faultcode(proxy.soap);
    ASSERT_TRUE(code && *code);
    EXPECT_STREQ(*code, "SOAP-ENV:Server");
}

// A SOAP 1.2 fault fills the code record, the reason text and the detail record.
TEST(ZJSoapBinding, ASoap12FaultFillsItsOwnRecords)
{
    AddinTestKit::StubHttpServer stub;
    stub.Push({kFailed12, Envelope(kSoap12,
                                   "<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value>"
                                   "</SOAP-ENV:Code><SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"zh\">库不可用"
                                   "</SOAP-ENV:Text></SOAP-ENV:Reason><SOAP-ENV:Detail><lib>全国定额库</lib>"
                                   "</SOAP-ENV:Detail></SOAP-ENV:Fault>")});
    Proxy proxy;
    ASSERT_EQ(CallModelType(proxy, stub.BaseUrl()), SOAP_SVR_FAULT);
    ASSERT_NE(proxy.soap_fault(), nullptr);
    EXPECT_EQ(proxy.soap->version, 2);
    // The engine's places of the SOAP 1.2 code record's value and of the reason text.
    const char** code = soap_faultcode(proxy.soap);
    ASSERT_TRUE(code && *code);
    EXPECT_STREQ(*code, "SOAP-ENV:Receiver");
    EXPECT_EQ(Text(proxy.soap_fault_string()), L"库不可用");
    EXPECT_EQ(Text(proxy.soap_fault_detail()), L"<lib>全国定额库</lib>");
}

// A body whose first element is neither the response nor a fault fails the call with the element
// mismatch, as a client fault of the engine's own in either SOAP version (not with the HTTP status).
TEST(ZJSoapBinding, AnotherBodyElementFailsWithTheMismatch)
{
    const char* const kOk12 = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n";
    const struct {
        const char* head;
        const char* env;
        const char* code;
    } cases[] = {
        {kOk, kSoap11, "SOAP-ENV:Client"},
        {kOk12, kSoap12, "SOAP-ENV:Sender"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        AddinTestKit::StubHttpServer stub;
        stub.Push({c.head, Envelope(c.env, "<ns1:getZjProjInfoResponse/>")});
        Proxy proxy;
        EXPECT_EQ(CallModelType(proxy, stub.BaseUrl()), SOAP_TAG_MISMATCH);
        const char** code = soap_faultcode(proxy.soap);
        ASSERT_NE(code, nullptr);
        ASSERT_NE(*code, nullptr);
        EXPECT_STREQ(*code, c.code);
        EXPECT_NE(Text(proxy.soap_fault_string()).find(L"mismatch"), std::wstring::npos)
            << Text(proxy.soap_fault_string());
    }
}

}  // namespace zj_binding
