// SvcExtractFeed's requests as they go on the wire, and its answers to scripted replies: the golden
// request texts of the three operations and how every kind of failure reaches the caller.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/FaultLog.h"
#include "AddinTestKit/StubHttpServer.h"
#include "CommonKit/SoapFault.h"
#include "ExtractFeedSoapExtractMutualWebServiceImplServiceSoapBindingProxy.h"
#include "SvcExtractFeed/ExtractImport.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OpenStdin.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace TKVX_WebServ;

namespace {

const char* const kNs = "http://extractdata.webservice.platform/";
const char* const kHeader =
    "<SOAP-ENV:Header><username>张工</username><password/><enterpriseid>1001</enterpriseid></SOAP-ENV:Header>";

std::string Reply(const char* op, const std::string& inner)
{
    return AddinTestKit::StubHttpServer::Response(kNs, op, inner);
}

class ExtractFeedWireTest : public AddinTestKit::AddinFixture {
protected:
    ExtractFeedWireTest() : AddinTestKit::AddinFixture(L"extractfeed-wire") {}

    // The account with an empty password: its element is sent all the same, empty.
    ExtractConnInfo Account() const { return {os::text::FromUtf8(m_stub.BaseUrl() + "data"), L"张工", L"", L"1001"}; }

    // The whole body of a request of this service: the shared envelope with the account's header.
    static std::string Body(const std::string& op)
    {
        std::string start = AddinTestKit::RequestEnvelopeStart(kNs);
        start.insert(start.size() - std::string("<SOAP-ENV:Body>").size(), kHeader);
        return start + op + AddinTestKit::kRequestEnvelopeEnd;
    }
    static ExtractImportParam Package()
    {
        ExtractImportParam p;
        p.proxyId = 12;
        p.md5 = L"abc";
        p.dataVer = 3;
        p.importFile = L"文件-1";
        p.extractVer = L"1.0";
        p.projType = L"钢筋预算";
        p.projDesc = L"desc";
        p.projMode = L"";
        p.zipId = L"z";
        return p;
    }

    AddinTestKit::StubHttpServer m_stub;
};

TEST_F(ExtractFeedWireTest, RequestsCarryTheirElementsInWireOrder)
{
    ExtractImportParam revit = Package();
    revit.revitReport = L"rr";
    ExtractImportParam emptyTexts;
    const struct {
        const char* name;
        std::function<void()> call;
        const char* path;
        std::string op;
    } cases[] = {
        {"import: codes written checkSum first, blocks before dimensions, three pairs",
         [&] {
             bool b = false;
             GetExtractImportInterface()->ImportExtractData(
                 Account(), Package(), {{L"首层", L"1", L"A1"}, {L"首层", L"2", L"a1"}, {L"二层", L"3", L"c"}},
                 {{L"d", L"floor"}}, &b);
         },
         "/data/webservice/extract/extractDataService",
         "<ns1:importExtractData><importParam><ckInfo>"
         "<bkCodeList><checkSum>A1</checkSum><comIndex>1</comIndex><floor>首层</floor></bkCodeList>"
         "<bkCodeList><checkSum>a1</checkSum><comIndex>2</comIndex><floor>首层</floor></bkCodeList>"
         "<bkCodeList><checkSum>c</checkSum><comIndex>3</comIndex><floor>二层</floor></bkCodeList>"
         "<dkCodeList><checkSum>d</checkSum><dimType>floor</dimType></dkCodeList></ckInfo>"
         "<clientType>1</clientType><dataVer>3</dataVer><extractVer>1.0</extractVer><importFile>文件-1</importFile>"
         "<md5>abc</md5><params><paramName>projdesc</paramName><paramVal>desc</paramVal></params>"
         "<params><paramName>projmode</paramName><paramVal/></params>"
         "<params><paramName>zipid</paramName><paramVal>z</paramVal></params>"
         "<projType>钢筋预算</projType><proxyID>12</proxyID></importParam></ns1:importExtractData>"},
        {"import: a revit report is the fourth pair; empty lists leave an empty ckInfo",
         [&] {
             bool b = false;
             GetExtractImportInterface()->ImportExtractData(Account(), revit, {}, {}, &b);
         },
         "/data/webservice/extract/extractDataService",
         "<ns1:importExtractData><importParam><ckInfo></ckInfo><clientType>1</clientType><dataVer>3</dataVer>"
         "<extractVer>1.0</extractVer><importFile>文件-1</importFile><md5>abc</md5>"
         "<params><paramName>projdesc</paramName><paramVal>desc</paramVal></params>"
         "<params><paramName>projmode</paramName><paramVal/></params>"
         "<params><paramName>zipid</paramName><paramVal>z</paramVal></params>"
         "<params><paramName>revitreport</paramName><paramVal>rr</paramVal></params>"
         "<projType>钢筋预算</projType><proxyID>12</proxyID></importParam></ns1:importExtractData>"},
        {"import: empty texts are empty elements; a negative proxy id",
         [&] {
             bool b = false;
             emptyTexts.proxyId = -4;
             GetExtractImportInterface()->ImportExtractData(Account(), emptyTexts, {}, {}, &b);
         },
         "/data/webservice/extract/extractDataService",
         "<ns1:importExtractData><importParam><ckInfo></ckInfo><clientType>1</clientType><dataVer>0</dataVer>"
         "<extractVer/><importFile/><md5/>"
         "<params><paramName>projdesc</paramName><paramVal/></params>"
         "<params><paramName>projmode</paramName><paramVal/></params>"
         "<params><paramName>zipid</paramName><paramVal/></params>"
         "<projType/><proxyID>-4</proxyID></importParam></ns1:importExtractData>"},
        {"inverse computation: data type and uuid as sent, pairs in order",
         [&] {
             bool b = false;
             GetExtractImportInterface()->StartInverseCompute(Account(), L"dt", L"u-1",
                                                              {{L"projattr", L"1"}, {L"ppid", L"12"}}, &b);
         },
         "/data/webservice/extract/extractDataService",
         "<ns1:startInverseCompute><dataType>dt</dataType><fileUuid>u-1</fileUuid>"
         "<params><paramName>projattr</paramName><paramVal>1</paramVal></params>"
         "<params><paramName>ppid</paramName><paramVal>12</paramVal></params></ns1:startInverseCompute>"},
        {"inverse computation: no pairs",
         [&] {
             bool b = false;
             GetExtractImportInterface()->StartInverseCompute(Account(), L"", L"", {}, &b);
         },
         "/data/webservice/extract/extractDataService",
         "<ns1:startInverseCompute><dataType/><fileUuid/></ns1:startInverseCompute>"},
        {"component-name upgrade: fileuuid in lower case",
         [&] { GetExtractImportInterface()->LoadBVCompnameUpgrade(Account(), 8, L"土建预算", L"f-8"); },
         "/data/webservice/extract/extractDataService",
         "<ns1:loadBVCompnameUpgrade><param><fileuuid>f-8</fileuuid><ppid>8</ppid><projType>土建预算</projType></param>"
         "</ns1:loadBVCompnameUpgrade>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_stub.PushFault("SOAP-ENV:Server", "stop");
        c.call();
        const std::string request = m_stub.LastRequest();
        AddinTestKit::ExpectSoapRequestHead(HeadOf(request), c.path);
        EXPECT_EQ(BodyOf(request), Body(c.op));
    }
}

TEST_F(ExtractFeedWireTest, OneKeyKeepsOneServiceObjectThatStartsEveryCallEmpty)
{
    // Proxy id 1 with md5 "2abc" and proxy id 12 with "abc" share the key "12abc": the second
    // request holds only its own codes and pairs.
    ExtractImportParam first = Package();
    first.proxyId = 1;
    first.md5 = L"2abc";
    first.revitReport = L"r";
    bool answer = false;
    m_stub.PushSoap(Reply("importExtractData", "<return>true</return>"));
    ASSERT_EQ(
        GetExtractImportInterface()->ImportExtractData(Account(), first, {{L"f", L"1", L"x"}}, {{L"y", L"t"}}, &answer),
        1);
    m_stub.PushSoap(Reply("importExtractData", "<return>true</return>"));
    ASSERT_EQ(GetExtractImportInterface()->ImportExtractData(Account(), Package(), {{L"g", L"2", L"z"}}, {}, &answer),
              1);
    const std::string body = BodyOf(m_stub.LastRequest());
    EXPECT_NE(
        body.find(
            "<ckInfo><bkCodeList><checkSum>z</checkSum><comIndex>2</comIndex><floor>g</floor></bkCodeList></ckInfo>"),
        std::string::npos)
        << body;
    EXPECT_EQ(body.find("revitreport"), std::string::npos);
    EXPECT_NE(body.find("<md5>abc</md5>"), std::string::npos);
    // The inverse computation's one object likewise starts with no pairs.
    for (int i = 0; i < 2; ++i) {
        m_stub.PushSoap(Reply("startInverseCompute", "<return>1</return>"));
        ASSERT_EQ(GetExtractImportInterface()->StartInverseCompute(Account(), L"t", L"u", {{L"n", L"v"}}, &answer), 1);
    }
    const std::string inverse = BodyOf(m_stub.LastRequest());
    EXPECT_EQ(inverse.find("<params>"), inverse.rfind("<params>")) << inverse;
}

TEST_F(ExtractFeedWireTest, TheEndpointIsTheBaseAndThePathAsTheyStand)
{
    ExtractConnInfo info = Account();
    info.baseUrl += L"/";
    m_stub.PushSoap(Reply("loadBVCompnameUpgrade", "<return>true</return>"));
    EXPECT_TRUE(GetExtractImportInterface()->LoadBVCompnameUpgrade(info, 1, L"", L""));
    EXPECT_NE(m_stub.LastRequest().find("POST /data//webservice/extract/extractDataService HTTP/1.1"),
              std::string::npos);
    // The ANSI fields go in GBK, the others in UTF-8.
    m_stub.PushSoap(Reply("startInverseCompute", "<return>true</return>"));
    bool answer = false;
    ASSERT_EQ(GetExtractImportInterface()->StartInverseCompute(Account(), L"土建", L"号", {{L"名", L"值"}}, &answer),
              1);
    const std::string body = BodyOf(m_stub.LastRequest());
    EXPECT_NE(body.find("<dataType>" + os::text::ToGbk(L"土建") + "</dataType><fileUuid>" + os::text::ToGbk(L"号") +
                        "</fileUuid>"),
              std::string::npos);
    EXPECT_NE(body.find("<paramName>名</paramName><paramVal>值</paramVal>"), std::string::npos);
}

TEST_F(ExtractFeedWireTest, AnswersAndFailuresReachTheCallerAsTheyShould)
{
    using Stub = AddinTestKit::StubHttpServer;
    const struct {
        const char* name;
        std::function<void(Stub&)> script;
        int result;          // of ImportExtractData
        bool answer;         // after the call; the caller's value was `!answer` unless the result is 1
        const char* logged;  // part of the one fault record, or null for none
    } cases[] = {
        {"true", [](Stub& s) { s.PushSoap(Reply("importExtractData", "<return>true</return>")); }, 1, true, nullptr},
        {"\"1\"", [](Stub& s) { s.PushSoap(Reply("importExtractData", "<return>1</return>")); }, 1, true, nullptr},
        {"false", [](Stub& s) { s.PushSoap(Reply("importExtractData", "<return>false</return>")); }, 1, false, nullptr},
        {"no return", [](Stub& s) { s.PushSoap(Reply("importExtractData", "")); }, 1, false, nullptr},
        {"return twice and strangers around it",
         [](Stub& s) { s.PushSoap(Reply("importExtractData", "<x>1</x><return>true</return><return>false</return>")); },
         1, true, nullptr},
        {"return with a prefix",
         [](Stub& s) { s.PushSoap(Reply("importExtractData", "<ns1:return>true</ns1:return>")); }, 1, true, nullptr},
        {"a header with children",
         [](Stub& s) {
             s.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n",
                     "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
                     "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Header><username>x</"
                     "username><session>9</session></SOAP-ENV:Header><SOAP-ENV:Body>" +
                         Reply("importExtractData", "<return>true</return>") + "</SOAP-ENV:Body></SOAP-ENV:Envelope>"});
         },
         1, true, nullptr},
        {"gzip answer",
         [](Stub& s) {
             s.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip\r\n",
                     Stub::Gzip(Stub::Envelope(Reply("importExtractData", "<return>true</return>")))});
         },
         1, true, nullptr},
        {"a word that is no boolean", [](Stub& s) { s.PushSoap(Reply("importExtractData", "<return>yes</return>")); },
         0, false, "Function:importExtractData\r\n"},
        {"wrong account", [](Stub& s) { s.PushFault("SOAP-ENV:Server", "用户名或密码错误"); }, 0, false,
         "FaultCode:soap-env:server\r\nFaultStr:用户名或密码错误\r\n"},
        {"server fault in other letter case", [](Stub& s) { s.PushFault("SOAP-ENV:SERVER", "指定代理工程不存在"); }, 0,
         false, "FaultCode:soap-env:server\r\nFaultStr:指定代理工程不存在\r\n"},
        {"SOAP 1.2 fault",
         [](Stub& s) {
             s.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml\r\n",
                     "<?xml version=\"1.0\"?><env:Envelope "
                     "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
                     "<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text "
                     "xml:lang=\"en\">"
                     "busy</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>"});
         },
         0, false, "FaultCode:soap-env:receiver\r\nFaultStr:\r\n"},
        {"HTML error page",
         [](Stub& s) {
             s.Push({"HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/html\r\n", "<html>down</html>"});
         },
         0, false, "Function:importExtractData\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(m_stub);
        const AddinTestKit::FaultLog faults;
        bool answer = !c.answer;
        EXPECT_EQ(GetExtractImportInterface()->ImportExtractData(Account(), Package(), {}, {}, &answer), c.result);
        EXPECT_EQ(answer, c.result == 1 ? c.answer : !c.answer);
        const std::string log = faults.TextSince(m_stub.BaseUrl());
        if (!c.logged) {
            EXPECT_EQ(log, "");
            continue;
        }
        const std::size_t at =
            log.find("EndPoint:" + m_stub.BaseUrl() + "data/webservice/extract/extractDataService\r\n");
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find("EndPoint:", at + 1), std::string::npos) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ExtractFeedWireTest, AServerThatIsDownOrAnEmptyBaseFailsEveryOperation)
{
    const ExtractConnInfo down = {
        os::text::FromUtf8("http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort()) + "/data"), L"u", L"p",
        L"1"};
    ExtractConnInfo empty = down;
    empty.baseUrl = L"";
    for (const ExtractConnInfo& info : {down, empty}) {
        SCOPED_TRACE(os::text::ToUtf8(info.baseUrl));
        const AddinTestKit::FaultLog faults;
        bool answer = true;
        // An address without a host sends nothing anywhere, standard output included.
        const TestKit::StdioUse stdio = TestKit::RunWithOpenStdin([&] {
            EXPECT_EQ(GetExtractImportInterface()->ImportExtractData(info, Package(), {}, {}, &answer), 0);
            EXPECT_EQ(GetExtractImportInterface()->StartInverseCompute(info, L"t", L"u", {}, &answer), 0);
            EXPECT_FALSE(GetExtractImportInterface()->LoadBVCompnameUpgrade(info, 1, L"t", L"u"));
        });
        EXPECT_FALSE(stdio.waitedOnStdin);
        EXPECT_EQ(stdio.written, "");
        EXPECT_TRUE(answer);
        const std::string log =
            faults.TextSince(os::text::ToUtf8(info.baseUrl) + "/webservice/extract/extractDataService");
        for (const char* op : {"importExtractData", "startInverseCompute", "loadBVCompnameUpgrade"})
            EXPECT_NE(log.find(std::string("Function:") + op + "\r\n"), std::string::npos) << op;
    }
    // An answer false from the server is false as well.
    m_stub.PushSoap(Reply("loadBVCompnameUpgrade", "<return>false</return>"));
    EXPECT_FALSE(GetExtractImportInterface()->LoadBVCompnameUpgrade(Account(), 1, L"t", L"u"));
}

// One import service object a key ("%d%s" of proxy id and md5), with one context for all its calls: a
// cookie the server set on a call of a key goes back with the next call of that key and of no other.
TEST_F(ExtractFeedWireTest, TheCallsOfAKeyShareOneContext)
{
    const struct {
        int proxyId;
        const wchar_t* md5;
        const char* setCookie;  // by the answer, or null
        const char* sent;       // the cookie the request carries, or null
    } calls[] = {
        {1, L"2abc", "A=1", nullptr}, {12, L"abc", nullptr, "A=1"},  // the key "12abc" again
        {4, L"abc", "B=2", nullptr},  {-4, L"abc", "C=3", nullptr},  // "-4abc", not "4abc"
        {-4, L"abc", nullptr, "C=3"},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(std::to_string(c.proxyId) + os::text::ToUtf8(c.md5));
        m_stub.PushSoap(Reply("importExtractData", "<return>true</return>"),
                        c.setCookie ? std::string("Set-Cookie: ") + c.setCookie + "; Path=/\r\n" : "");
        ExtractImportParam p = Package();
        p.proxyId = c.proxyId;
        p.md5 = c.md5;
        bool answer = false;
        ASSERT_EQ(GetExtractImportInterface()->ImportExtractData(Account(), p, {}, {}, &answer), 1);
        const std::string head = HeadOf(m_stub.LastRequest());
        const auto cookie = head.find("Cookie: ");
        if (c.sent) EXPECT_EQ(head.substr(cookie + 8, std::string(c.sent).size()), c.sent) << head;
        else EXPECT_EQ(cookie, std::string::npos) << head;
    }
}

// The messages as the engine writes them: an absent member writes no element, a required one its value; a
// null entry of a list writes nothing; a context without a header writes no header element.
TEST_F(ExtractFeedWireTest, MessagesWriteOnlyWhatIsPresent)
{
    ExtractFeedSoap::ExtractMutualWebServiceImplServiceSoapBindingProxy proxy(SOAP_C_UTFSTRING);
    const std::string endpoint = m_stub.BaseUrl() + "data/webservice/extract/extractDataService";
    ExtractFeedSoap::ns1__importParam bare;
    ExtractFeedSoap::ns1__importExtractData import;
    import.importParam = &bare;
    std::string name = "a", value = "1", other = "b";
    ExtractFeedSoap::ns1__paramBean first, second;
    first.paramName = &name;
    first.paramVal = &value;
    second.paramName = &other;
    ExtractFeedSoap::ns1__startInverseCompute inverse;
    inverse.params = {&first, nullptr, &second};
    const struct {
        const char* what;
        std::function<void()> call;
        std::string body;
    } cases[] = {
        {"an import record with every optional member absent",
         [&] {
             ExtractFeedSoap::ns1__importExtractDataResponse rs;
             proxy.importExtractData(endpoint.c_str(), "", &import, rs);
         },
         "<ns1:importExtractData><importParam><clientType>0</clientType><dataVer>0</dataVer><proxyID>0</proxyID>"
         "</importParam></ns1:importExtractData>"},
        {"a null pair between two",
         [&] {
             ExtractFeedSoap::ns1__startInverseComputeResponse rs;
             proxy.startInverseCompute(endpoint.c_str(), "", &inverse, rs);
         },
         "<ns1:startInverseCompute><params><paramName>a</paramName><paramVal>1</paramVal></params>"
         "<params><paramName>b</paramName></params></ns1:startInverseCompute>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_stub.PushFault("SOAP-ENV:Server", "stop");
        c.call();
        EXPECT_EQ(BodyOf(m_stub.LastRequest()),
                  AddinTestKit::RequestEnvelopeStart(kNs) + c.body + AddinTestKit::kRequestEnvelopeEnd);
    }
}

}  // namespace
