// Calls against scripted replies: what the requests carry, how the replies reach the caller, and
// failed calls, each of which leaves the caller's outputs as they were and writes exactly one record
// to the fault log.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <unistd.h>
#include <zlib.h>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/FaultLog.h"
#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapFault.h"
#include "ExtractSoapExtractMutualSCAServiceImplServiceSoapBindingProxy.h"
#include "ServerPaths/ServerPaths.h"
#include "SvcExtract/ExtractServices.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OpenStdin.h"
#include "TestKit/TempFolder.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

using namespace SvcExtract_Serv;
using Proxy = ExtractSoap::ExtractMutualSCAServiceImplServiceSoapBindingProxy;

namespace {

// The service's namespace, declared as ns1 in Envelope. The proxy matches the response element by
// this namespace and not by its prefix: replies further down use another prefix and are still
// read, while one bound to another namespace fails.
const char* const kNs = "http://extractMutualService.webservice.platform/";

// Wraps the body of a reply. env selects the SOAP version, 1.1 by default. header goes in before
// the Body and has to bring its own SOAP-ENV:Header element, so an empty one leaves none.
std::string Envelope(const std::string& body, const std::string& env = "http://schemas.xmlsoap.org/soap/envelope/",
                     const std::string& header = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + env + "\" xmlns:ns1=\"" +
           kNs + "\">" + header + "<SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The blank line that ends an HTTP head is left off here and in kFailed, so a test can append
// further header lines such as Content-Encoding or Set-Cookie.
const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
const char* const kFailed = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n";

using Reply = TestKit::LoopbackHttpServer::Reply;

// A server fault, as the service answers a call it refuses.
Reply ServerFault()
{
    // Also pushed where a test looks at the request alone: the call is over once the fault
    // arrives, and there is no answer to prepare.
    return {kFailed,
            Envelope(
                "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>x</faultstring></SOAP-ENV:Fault>")};
}
// An answer of the service in the SOAP 1.1 envelope.
Reply Answer(const std::string& body) { return {kOk, Envelope(body)}; }

// A request with its elements without content in the long form: the engine writes the short one
// ("<x/>"), the tables read either.
std::string LongForm(std::string body)
{
    // With "<p><id/></p>" the "/>" is found at 6 and the last "<" before it at 3, so the name is
    // the two characters from 4 on and the text becomes "<p><id></id></p>". Everything up to "/>"
    // counts as the name, so this holds for elements without attributes. The search starts over
    // after each replacement and ends because a replaced element holds no "/>" any more.
    for (size_t at = body.find("/>"); at != std::string::npos; at = body.find("/>")) {
        const size_t open = body.rfind('<', at);
        body.replace(at, 2, "></" + body.substr(open + 1, at - open - 1) + ">");
    }
    return body;
}

// The bytes compressed as "Content-Encoding: gzip" (a gzip stream) or "deflate" (a zlib stream) gives them.
std::string Compressed(const std::string& bytes, bool gzip)
{
    // compressBound covers the zlib form; the 64 extra bytes make room for the larger gzip header
    // and trailer, so a single deflate with Z_FINISH can take the whole input.
    std::string out(compressBound(bytes.size()) + 64, '\0');
    z_stream z{};
    // 15 is the window size in bits, with a zlib wrapper; adding 16 asks zlib for the gzip wrapper
    // instead.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Gives each test a server of its own and agent 42 registered on it, with the account estimator,
// digest and 1001 that the expected requests name. The registry behind the calls lives as long as
// the process, so what one test registers is still there in the next; the port in the key keeps
// their projects apart.
class ExtractFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings of a server folder of this process: test programs run side by side.
        GetWaypointsInit()->SetServerName(CString::Formatted(L"svcextract-%d", static_cast<int>(getpid())));
        paths_ = std::make_unique<TestKit::TempFolder>("svcextract-stub");
        setenv("KVX_SERVER_DIR", paths_->Path().c_str(), 1);
        // The paths of the endpoints come from this ini file, so it has to be in the config folder
        // before the first call builds an endpoint.
        os::CopyFile(os::GetProgramFolder() + L"server/config/ServUrl.ini",
                     GetServerPaths()->GetConfigFolder() + L"ServUrl.ini", false);
        // Registering asks the stub for the addresses first.
        stub_.Push({kOk, Envelope("<ns1:getServUrlResponse><return><serverName>extract</serverName><serverURL>" +
                                  stub_.BaseUrl() + "data</serverURL></return></ns1:getServUrlResponse>")});
        ProjServerInfo info;
        info.agentId = 42;
        info.projKey = key_;
        // The platform gets the stub's bare address while the extraction server was given the same
        // address with "data" behind it, so a request line shows which of the two a call used.
        info.platformUrl = os::text::FromUtf8(stub_.BaseUrl());
        info.userName = L"estimator";
        info.password = L"digest";
        info.enterpriseId = L"1001";
        // The reply must be queued by now: registering a platform that is not known yet asks it
        // for its server addresses.
        ASSERT_TRUE(GetExtractWebInterface()->SetProjServerInfo(info));
    }
    void TearDown() override
    {
        unsetenv("KVX_SERVER_DIR");
        // The folder is deleted while the server name is still the one of this process. With the
        // name cleared first, GetServerDataDir would answer for the empty name.
        os::DeleteTree(GetWaypoints()->GetServerDataDir());
        GetWaypointsInit()->SetServerName(L"");
    }

    TestKit::LoopbackHttpServer stub_;
    std::unique_ptr<TestKit::TempFolder> paths_;
    // Declared after stub_, because members are initialised in the order of their declaration and
    // the key needs the port.
    const CString key_ = os::text::FromUtf8("key-" + std::to_string(stub_.Port()));
};

// Some of these replies arrive with status 200 and a readable value of 5: one has a header entry
// that must be understood and is not, one has its response in a foreign namespace. They must fail
// like the faults do and must not let the 5 through.
TEST_F(ExtractFailureTest, EveryKindOfFailureLeavesTheOutputAndLogsOnce)
{
    const struct {
        const char* name;
        TestKit::LoopbackHttpServer::Reply reply;
        // The record writes fault codes in lower case, so "SOAP-ENV:Server" is looked for as
        // "soap-env:server". The reason of the SOAP 1.2 sender fault is expected as an empty
        // FaultStr, and a fault without a text leaves the code empty as well.
        const char* logged;  // part of the one record
    } cases[] = {
        {"server fault in Chinese",
         {kFailed, Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>数据库忙</faultstring>"
                            "</SOAP-ENV:Fault>")},
         "FaultCode:soap-env:server\r\nFaultStr:数据库忙"},
        {"SOAP 1.2 receiver",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
          Envelope("<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value></SOAP-ENV:Code>"
                   "<SOAP-ENV:Reason><SOAP-ENV:Text "
                   "xml:lang=\"en\">broken</SOAP-ENV:Text></SOAP-ENV:Reason></SOAP-ENV:Fault>",
                   "http://www.w3.org/2003/05/soap-envelope")},
         "FaultCode:soap-env:receiver\r\nFaultStr:"},
        {"SOAP 1.2 sender",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
          Envelope("<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value></SOAP-ENV:Code>"
                   "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">refused</SOAP-ENV:Text></SOAP-ENV:Reason>"
                   "</SOAP-ENV:Fault>",
                   "http://www.w3.org/2003/05/soap-envelope")},
         "FaultCode:soap-env:sender\r\nFaultStr:\r\n"},
        {"a fault with its code and no text",
         {kFailed, Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode></SOAP-ENV:Fault>")},
         "FaultCode:\r\nFaultStr:\r\n"},
        {"HTTP 500 with HTML",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\n", "<html>oops</html>"},
         "Function:getExtractStatus"},
        {"header entry that must be understood",
         {kOk, Envelope("<ns1:getExtractStatusResponse><return>5</return></ns1:getExtractStatusResponse>",
                        "http://schemas.xmlsoap.org/soap/envelope/",
                        "<SOAP-ENV:Header><x:Session xmlns:x=\"urn:x\" SOAP-ENV:mustUnderstand=\"1\">1</x:Session>"
                        "</SOAP-ENV:Header>")},
         "Function:getExtractStatus"},
        {"response in another namespace",
         {kOk,
          "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
          "xmlns:ns1=\"urn:other\"><SOAP-ENV:Body><ns1:getExtractStatusResponse><return>5</return>"
          "</ns1:getExtractStatusResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"},
         "Function:getExtractStatus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_.Push(c.reply);
        // Starts anew for each case, so that Since finds the records of this one call; the stub's
        // address narrows them to calls made to this server.
        const AddinTestKit::FaultLog faults;
        // 77 is in none of the replies, so a status still at 77 shows that the failed call wrote
        // nothing.
        int status = 77;
        EXPECT_FALSE(GetExtractWebInterface()->getExtractStatus(42, key_, status));
        EXPECT_EQ(status, 77);
        const auto records = faults.Since(stub_.BaseUrl());
        // Stops the test on a wrong count, because the next line reads records[0].
        ASSERT_EQ(records.size(), 1u);
        EXPECT_NE(records[0].find(c.logged), std::string::npos) << records[0];
    }
}

TEST_F(ExtractFailureTest, ACompressedReplyIsReadLikeAPlainOne)
{
    for (const bool gzip : {true, false}) {
        SCOPED_TRACE(gzip ? "gzip" : "deflate");
        stub_.Push(
            {std::string(kOk) + "Content-Encoding: " + (gzip ? "gzip" : "deflate") + "\r\n",
             Compressed(Envelope("<ns1:getExtractStatusResponse><return>5</return></ns1:getExtractStatusResponse>"),
                        gzip)});
        int status = 0;
        ASSERT_TRUE(GetExtractWebInterface()->getExtractStatus(42, key_, status));
        EXPECT_EQ(status, 5);
    }
    // This is the request of the second round. The account registered by SetUp travels in it as
    // three neighbouring elements, and the SOAP action is empty but present.
    const std::string request = stub_.LastRequest();
    EXPECT_NE(request.find("SOAPAction: \"\""), std::string::npos);
    EXPECT_NE(
        request.find("<username>estimator</username><password>digest</password><enterpriseid>1001</enterpriseid>"),
        std::string::npos)
        << request;
}

TEST_F(ExtractFailureTest, ASilentServerFailsAfterTheReceiveTimeOut)
{
    TestKit::LoopbackHttpServer silent;
    ProjServerInfo info;
    info.agentId = 43;
    info.projKey = key_;
    info.platformUrl = os::text::FromUtf8(silent.BaseUrl());
    // An address answer without any entry is enough to register: getExtractStatus goes to the
    // platform address itself.
    silent.Push({kOk, Envelope("<ns1:getServUrlResponse/>")});
    ASSERT_TRUE(GetExtractWebInterface()->SetProjServerInfo(info));
    // Written before the call under test, whose wait for a reply it shortens.
    os::WritePrivateProfileString(L"wsurl", L"recvtimeout", L"1", GetWaypoints()->GetUrlSettingFile());
    // Neither head nor body: the client has nothing to read, so the call has to end through the
    // time-out, with the status left at 3.
    silent.Push({"", "", true});
    int status = 3;
    EXPECT_FALSE(GetExtractWebInterface()->getExtractStatus(43, key_, status));
    EXPECT_EQ(status, 3);
}

TEST_F(ExtractFailureTest, AnUnregisteredProjectFailsOnceTowardsTheRelativePathAlone)
{
    const AddinTestKit::FaultLog faults;
    // Agent 404 has no entry in the registry, so its base address is empty and the endpoint is the
    // bare path made from the ini file. The call is attempted all the same and fails on the
    // client's side.
    int status = 8;
    // No host: nothing goes to standard output, and nothing waits on standard input.
    const TestKit::StdioUse stdio = TestKit::RunWithOpenStdin(
        [&] { EXPECT_FALSE(GetExtractWebInterface()->getExtractStatus(404, L"never-registered", status)); });
    EXPECT_FALSE(stdio.waitedOnStdin);
    EXPECT_EQ(stdio.written, "");
    EXPECT_EQ(status, 8);
    // With no host in the endpoint the record is found by the path alone.
    const auto records = faults.Since("/qx/webservice/extract/extractMutualService");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(
        records[0].find("Function:getExtractStatus\r\nFaultCode:soap-env:client\r\nFaultStr:no host in the endpoint "
                        "address \"/qx/webservice/extract/extractMutualService\""),
        std::string::npos)
        << records[0];
}

TEST_F(ExtractFailureTest, AFailedFileNameLeavesTheNameAndStillGivesTheEnterprise)
{
    // The fault arrives after the account was looked up: name keeps its text, while enterprise
    // holds 1001, which comes from the registration and not from the server.
    stub_.Push(ServerFault());
    CString name = L"kept", enterprise;
    EXPECT_FALSE(Get3DFileMngInterface()->getVerifyFileName(42, key_, 2048, name, enterprise));
    EXPECT_EQ(name, CString(L"kept"));
    EXPECT_EQ(enterprise, CString(L"1001"));
}

// The file calls keep their proxies from one call to the next: a call after a reply that set a cookie
// and after a fault goes out byte for byte as the first did, with no cookie, and reads its own reply.
TEST_F(ExtractFailureTest, AFileCallAfterACookieAndAFaultGoesOutAsTheFirst)
{
    auto reply = [](const char* name) {
        return Envelope(std::string("<ns1:getVerifyFileNameResponse><return>") + name +
                        "</return></ns1:getVerifyFileNameResponse>");
    };
    // The cookie comes with the first reply. The proxy goes back to the pool after the call and
    // can be taken again by the next one, so anything left in it would show in the later requests.
    stub_.Push({std::string(kOk) + "Set-Cookie: JSESSIONID=first; Path=/\r\n", reply("first.qvim")});
    CString name, enterprise;
    ASSERT_TRUE(Get3DFileMngInterface()->getVerifyFileName(42, key_, 2048, name, enterprise));
    EXPECT_EQ(name, CString(L"first.qvim"));
    const std::string first = stub_.LastRequest();
    stub_.Push(ServerFault());
    EXPECT_FALSE(Get3DFileMngInterface()->getVerifyFileName(42, key_, 2048, name, enterprise));
    stub_.Push({kOk, reply("third.qvim")});
    ASSERT_TRUE(Get3DFileMngInterface()->getVerifyFileName(42, key_, 2048, name, enterprise));
    EXPECT_EQ(name, CString(L"third.qvim"));
    // Comparing the whole text covers the head, the length, the account and the body at once.
    // Together with the next line, which finds no cookie in the first request, it shows that the
    // third has none either.
    EXPECT_EQ(stub_.LastRequest(), first);
    EXPECT_EQ(first.find("Cookie"), std::string::npos) << first;
}

// The deletion's endpoint is the base address with "\\" as "/" and no trailing "/", then the
// service's path.
TEST_F(ExtractFailureTest, TheDeletionEndpointIgnoresTheBaseAddressEnding)
{
    // The base ends in "qx" and each ending adds one or two separators: "qx\/" has to give
    // "/qx/webservice" in the request line, with a single slash between the parts.
    const std::string base = stub_.BaseUrl() + "qx";
    for (const char* ending : {"\\", "/", "//", "\\/"}) {
        SCOPED_TRACE(ending);
        stub_.Push({kOk, Envelope("<ns1:deleteKvxFilesResponse><return>true</return></ns1:deleteKvxFilesResponse>")});
        EXPECT_TRUE(GetKvxFileServ()->deleteKvxFiles(os::text::FromUtf8(base + ending), 1001, 42));
        // rfind from position 0 can match at the very start alone, so this checks that the request
        // begins with the line.
        EXPECT_EQ(stub_.LastRequest().rfind("POST /qx/webservice/extract/extractMutualService HTTP/1.1\r\n", 0), 0u)
            << stub_.LastRequest();
    }
    const AddinTestKit::FaultLog faults;
    // An empty base leaves a path without a host. The call fails before anything is sent, writes
    // nothing to standard output and is logged once, under the path.
    const TestKit::StdioUse stdio =
        TestKit::RunWithOpenStdin([&] { EXPECT_FALSE(GetKvxFileServ()->deleteKvxFiles(L"", 1001, 42)); });
    EXPECT_EQ(stdio.written, "");
    const auto records = faults.Since("/webservice/extract/extractMutualService");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("Function:CDeleteKvxFilesServ::RunServ"), std::string::npos) << records[0];
}

// Each case makes one call, which the stub refuses, and then looks for a piece of the body that
// the stub received. The order of the elements does not follow the order of the assignments:
// saveOrUpdateExtractPdf sets enterpriseId before it adds the drawings, yet addPdfs comes first on
// the wire.
TEST_F(ExtractFailureTest, RequestsCarryTheirElementsInWireOrder)
{
    const struct {
        const char* name;
        std::function<void()> call;
        // Matched as a part of the body in its long form, so an expected text may leave out what
        // varies, such as the port in the key.
        std::string body;
    } cases[] = {
        {"empty component map request",
         [this] {
             std::vector<StCompCalMapItem> v;
             GetExtractWebInterface()->getTJCompCalMap(42, key_, v);
         },
         "<ns1:getTJCompCalMap></ns1:getTJCompCalMap>"},
        {"empty component list request",
         [this] {
             std::vector<StTJComponent> v;
             GetExtractWebInterface()->getTJComponentList(42, key_, v);
         },
         "<ns1:getTJComponentList></ns1:getTJComponentList>"},
        {"status without code",
         [this] {
             // No error code is set, and it still goes out as an empty strErrorCode. The bare
             // proxy in MessagesWriteOnlyWhatIsPresent leaves the element out when the code is
             // absent.
             ExtractStatusInfo s;
             s.agentId = 42;
             s.projKey = key_;
             bool a;
             GetExtractWebInterface()->setExtractStatus(s, a);
         },
         "<ns1:setExtractStatus><nProxyId>42</nProxyId><nStatus>0</nStatus><strErrorCode></strErrorCode></"
         "ns1:setExtractStatus>"},
        {"error texts in UTF-8",
         [this] {
             GetExtractWebInterface()->setErrInfo(42, key_, {L"E1", L"模型", L"构件丢失"});
         },
         "<ns1:setErrInfo><errorCode>E1</errorCode><errorName>模型</errorName><errorInfo>构件丢失</errorInfo></"
         "ns1:setErrInfo>"},
        {"upload check",
         [this] {
             bool b;
             GetExtractWebInterface()->isProjFileUpload(42, key_, b);
         },
         "<nProxyId>42</nProxyId><sMD5>key-"},
        {"file name with a negative size",
         [this] {
             // The size keeps its sign on the way into the wider field: -1 stays -1 and does not
             // turn into a large positive number.
             CString n, e;
             Get3DFileMngInterface()->getVerifyFileName(42, key_, -1, n, e);
         },
         "<ns1:getVerifyFileName><nFileSize>-1</nFileSize></ns1:getVerifyFileName>"},
        {"drawings without a record",
         [this] {
             // Without replacements and additions the parameter holds the enterprise id alone; an
             // empty list leaves no element.
             GetDrawingExportWebServ()->saveOrUpdateExtractPdf({42, key_}, {}, {});
         },
         "<ns1:saveOrUpdateExtractPdf><param><enterpriseId>1001</enterpriseId></param></ns1:saveOrUpdateExtractPdf>"},
        {"replaced drawing with a negative size",
         [this] {
             // The drawing's size goes out as a 64-bit number, and -1 must pass through it
             // unchanged.
             PdfReplaceInfo r;
             r.fileSize = -1;
             GetDrawingExportWebServ()->saveOrUpdateExtractPdf({42, key_}, {r}, {});
         },
         "<pdfSize>-1</pdfSize>"},
        {"upload check of an empty key",
         [this] {
             // Registers agent 42 once more, now with an empty key and no account. The platform is
             // known from SetUp, so registering sends no request and the queued fault is left for
             // isProjFileUpload. The other cases name key_ and keep their own entry.
             ProjServerInfo info;
             info.agentId = 42;
             info.platformUrl = os::text::FromUtf8(stub_.BaseUrl());
             // Inside a lambda a failed ASSERT leaves the lambda and not the test, so the checks
             // of the loop still run after it.
             ASSERT_TRUE(GetExtractWebInterface()->SetProjServerInfo(info));
             bool b;
             GetExtractWebInterface()->isProjFileUpload(42, L"", b);
         },
         "<ns1:isProjFileUpload><nProxyId>42</nProxyId><sMD5></sMD5></ns1:isProjFileUpload>"},
        {"model check", [this] { Get3DFileMngInterface()->isSLModelUpload(42, key_, L"hsf"); },
         "<ns1:isSLModelUpload><nProxyId>42</nProxyId><sMD5>" + os::text::ToUtf8(key_) +
             "</sMD5><filetype>hsf</filetype></ns1:isSLModelUpload>"},
        {"file name of the largest size",
         [this] {
             CString n, e;
             Get3DFileMngInterface()->getVerifyFileName(42, key_, 2147483647, n, e);
         },
         "<ns1:getVerifyFileName><nFileSize>2147483647</nFileSize></ns1:getVerifyFileName>"},
        {"two drawings added, none replaced",
         [this] {
             // Apart from the name nothing is set, so the expected text shows the defaults: 0 for
             // the numbers, an empty element for the texts. ppid is the agent id 42, which the
             // facade adds to each record. The two names check that the records keep their order.
             PdfAddInfo a;
             a.fileName = L"a.pdf";
             PdfAddInfo b = a;
             b.fileName = L"b.pdf";
             GetDrawingExportWebServ()->saveOrUpdateExtractPdf({42, key_}, {}, {a, b});
         },
         "<param><addPdfs><classifyId>0</classifyId><fileMd5></fileMd5><pdfChecksum></pdfChecksum>"
         "<pdfFilename>a.pdf</pdfFilename><pdfHeight>0</pdfHeight><pdfSize>0</pdfSize><pdfWidth>0</pdfWidth>"
         "<ppid>42</ppid><uuid></uuid></addPdfs><addPdfs><classifyId>0</classifyId><fileMd5></fileMd5>"
         "<pdfChecksum></pdfChecksum><pdfFilename>b.pdf</pdfFilename><pdfHeight>0</pdfHeight><pdfSize>0</pdfSize>"
         "<pdfWidth>0</pdfWidth><ppid>42</ppid><uuid></uuid></addPdfs><enterpriseId>1001</enterpriseId></param>"},
        {"the largest finite width",
         [this] {
             PdfAddInfo a;
             // The largest finite double is expected as INF on the wire, not as digits.
             a.width = DBL_MAX;
             GetDrawingExportWebServ()->saveOrUpdateExtractPdf({42, key_}, {}, {a});
         },
         "<pdfWidth>INF</pdfWidth>"},
    };
    // The envelope up to where the header or the body begins.
    std::string envelope = AddinTestKit::RequestEnvelopeStart(kNs);
    // RequestEnvelopeStart ends with the opening tag of the Body. These requests have a Header in
    // between, so the tag is cut off and the rest is compared as a prefix.
    envelope.resize(envelope.size() - std::string("<SOAP-ENV:Body>").size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_.Push(ServerFault());
        c.call();
        const std::string request = stub_.LastRequest();
        const std::string body = TestKit::LoopbackHttpServer::BodyOf(request);
        EXPECT_NE(LongForm(body).find(c.body), std::string::npos) << body;
        EXPECT_EQ(body.rfind(envelope, 0), 0u) << body;
        EXPECT_EQ(body.find("xsi:type"), std::string::npos) << body;
        EXPECT_EQ(body.find("encodingStyle"), std::string::npos) << body;
        // The length counts bytes and not characters: the two characters of "模型" take six bytes in
        // UTF-8, and a smaller number would cut the request short.
        EXPECT_NE(TestKit::LoopbackHttpServer::HeadOf(request).find(
                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"),
                  std::string::npos)
            << request;
    }
}

// How the run time reads the values of a reply and writes the texts of a request. A value outside its
// XML Schema form fails the call (and is logged like any failed call), also an empty number or flag;
// a line feed in a text goes out as it stands, a carriage return as a character reference.
TEST_F(ExtractFailureTest, RepliesAreReadByTheOldRunTimesValueForms)
{
    // Spaces around a number and a plus sign are accepted; trailing letters, hexadecimal digits
    // and fractions are not. Empty content reads as 0. 2147483648 is one above the largest int,
    // and it fails instead of wrapping round.
    const struct {
        const char* text;
        bool read;
        int value;
    } numbers[] = {
        {"42", true, 42}, {" 42 ", true, 42}, {"+7", true, 7},   {"-3", true, -3},         {"12abc", false, 0},
        {"", true, 0},    {"0x10", false, 0}, {"4.5", false, 0}, {"2147483648", false, 0},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.text);
        stub_.Push({kOk, Envelope(std::string("<ns1:getExtractStatusResponse><return>") + n.text +
                                  "</return></ns1:getExtractStatusResponse>")});
        int status = 77;
        EXPECT_EQ(GetExtractWebInterface()->getExtractStatus(42, key_, status), n.read);
        // A number that is read replaces the 77, a refused one leaves it; "12abc" must not come
        // through as 12.
        EXPECT_EQ(status, n.read ? n.value : 77);
    }
    // The forms are matched exactly: true, false, 1 and 0 are read, "TRUE" in capitals is not, and
    // empty content reads as false. The refused rows expect true because answer starts as true and
    // a failed call must not change it.
    const struct {
        const char* text;
        bool read;
        bool value;
    } flags[] = {
        {"true", true, true},  {"false", true, false}, {"1", true, true},  {"0", true, false},
        {"TRUE", false, true}, {"yes", false, true},   {"2", false, true}, {"", true, false},
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(f.text);
        stub_.Push({kOk, Envelope(std::string("<ns1:setExtractStatusResponse><return>") + f.text +
                                  "</return></ns1:setExtractStatusResponse>")});
        ExtractStatusInfo info;
        info.agentId = 42;
        info.projKey = key_;
        bool answer = true;
        EXPECT_EQ(GetExtractWebInterface()->setExtractStatus(info, answer), f.read);
        EXPECT_EQ(answer, f.value);
    }
    // An optional number: nil is absent (0), and so is empty content (an empty int reads 0).
    const struct {
        // Both rows put a file name beside the id, so the drawing arrives although its id has no
        // value: one entry, with pdfId 0.
        const char* element;
        bool read;
    } optional[] = {
        {"<pdfId xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>", true},
        {"<pdfId></pdfId>", true},
    };
    for (const auto& o : optional) {
        SCOPED_TRACE(o.element);
        stub_.Push({kOk, Envelope(std::string("<ns1:getExtractPDFInfoResponse><return>") + o.element +
                                  "<pdfFilename>a</pdfFilename></return></ns1:getExtractPDFInfoResponse>")});
        std::vector<StPdfExtractInfo> pdfs;
        ExtractProjInfo proj;
        proj.agentId = 42;
        proj.projKey = key_;
        EXPECT_EQ(GetDrawingExportWebServ()->getExtractPDFInfo(proj, pdfs), o.read);
        EXPECT_EQ(pdfs.size(), o.read ? 1u : 0u);
        // The size check above does not stop the test, so the first element is looked at only if
        // there is one.
        if (!pdfs.empty()) {
            EXPECT_EQ(pdfs[0].pdfId, 0);
        }
    }
    stub_.Push(ServerFault());
    // Holds the characters that XML treats specially. The line feed and the carriage return are
    // expected as character references, the tab and both quotes as they stand, the angle brackets
    // and the ampersand as entities. A bare carriage return would not survive, since XML parsers
    // turn line ends into line feeds.
    GetExtractWebInterface()->setErrInfo(42, key_, {L"a\nb\rc\td", L"<&>\"'", L"x"});
    const std::string body = TestKit::LoopbackHttpServer::BodyOf(stub_.LastRequest());
    EXPECT_NE(body.find("<errorCode>a&#xA;b&#xD;c\td</errorCode><errorName>&lt;&amp;&gt;\"'</errorName>"),
              std::string::npos)
        << body;
    // The header's entries carry no id attribute.
    EXPECT_NE(body.find("<SOAP-ENV:Header><username>estimator</username>"), std::string::npos) << body;
}

// The records as texts, to compare whole lists.
std::string U(const CString& text) { return os::text::ToUtf8(text); }
// The fields are joined without their names, so a missing one shows as a gap: an item without a
// name reads "3||2".
std::string Show(const StSLCalItem& r)
{
    return std::to_string(r.itemCode) + "|" + U(r.itemName) + "|" + std::to_string(r.id);
}
std::string Show(const StCompCalMapItem& r)
{
    return std::to_string(r.calItemID) + "|" + std::to_string(r.QType) + "|" + U(r.compKey);
}
std::string Show(const StTJComponent& r) { return U(r.compKey) + "|" + U(r.bigComp) + "|" + U(r.subComp); }
// The number that opens a StSerialFileInfo is not shown, so two lists are compared by their texts
// alone.
std::string Show(const StSerialFileInfo& r)
{
    return U(r.floor) + "|" + U(r.uuid) + "|" + U(r.comIndex) + "|" + U(r.md5) + "|" + U(r.type);
}
std::string Show(const StPdfExtractInfo& r)
{
    return std::to_string(r.pdfId) + "|" + U(r.pdfFilename) + "|" + U(r.pdfChecksum);
}
std::string Show(const StPdfClassifyInfo& r)
{
    return std::to_string(r.classifyId) + "|" + U(r.classifyName) + "|" + std::to_string(r.parentId);
}
std::string Show(const StDimCheckCode& r) { return U(r.checkSum) + "|" + U(r.dimType); }
// Key and value are both written out, as in "F1/1:F1|1|a", because the key repeats the floor and
// the index of the value and a test has to see that they agree.
std::string Show(const BlockCheckCodes::value_type& r)
{
    return U(r.first.floor) + "/" + U(r.first.comIndex) + ":" + U(r.second.floor) + "|" + U(r.second.comIndex) + "|" +
           U(r.second.checkSum);
}
// The texts follow the container's order: arrival for a vector, key order for the block codes. The
// Show overloads have to stand above this template: the record types come from another namespace,
// so look-up by argument type would not find an overload declared later in this one.
template <class Container>
std::vector<std::string> ShowAll(const Container& records)
{
    std::vector<std::string> texts;
    for (const auto& r : records) texts.push_back(Show(r));
    return texts;
}
using Texts = std::vector<std::string>;

// The arguments come as floor, index and sum, while the elements go out as checkSum, comIndex and
// floor.
std::string Block(const char* floor, const char* index, const char* sum)
{
    return std::string("<bkCodeList><checkSum>") + sum + "</checkSum><comIndex>" + index + "</comIndex><floor>" +
           floor + "</floor></bkCodeList>";
}
// The type is "t" in each of them, so Dim("1") shows up as "1|t" in the lists.
std::string Dim(const char* sum)
{
    return std::string("<dkCodeList><checkSum>") + sum + "</checkSum><dimType>t</dimType></dkCodeList>";
}
// This wrapper and the two below add the response element alone. The return element is left to the
// caller, so a case can repeat it, leave it empty or give it attributes.
std::string CheckCodes(const std::string& record)
{
    return "<ns1:getCheckCodeInfoResponse>" + record + "</ns1:getCheckCodeInfoResponse>";
}
std::string Status(const std::string& content)
{
    return "<ns1:getExtractStatusResponse>" + content + "</ns1:getExtractStatusResponse>";
}
std::string FileName(const std::string& content)
{
    return "<ns1:getVerifyFileNameResponse>" + content + "</ns1:getVerifyFileNameResponse>";
}
// Starts with a space, to be put inside a tag behind an attribute. Both prefixes are declared,
// since a value such as "xsd:int" is itself a prefixed name and could not be resolved without the
// second.
const char* const kSchemaNs =
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";

// How the replies of the service reach the caller: each case's replies answer its calls in turn; a
// case that reads its replies writes no fault record, one that fails writes one a call.
TEST_F(ExtractFailureTest, RepliesReachTheCallerAsTheyCame)
{
    IExtractWebServ* web = GetExtractWebInterface();
    // The lists start with one entry, so a case shows whether a call added to them, replaced them
    // or left them alone.
    const StBlockCheckKey heldKey{L"F0", L"0"};
    const BlockCheckCodes held{{heldKey, {L"F0", L"0", L"held"}}};
    const std::vector<StDimCheckCode> heldDims{{L"held", L"t"}};
    // Works on fresh copies of the held lists, so one case leaves nothing behind for the next.
    const auto checkCodes = [&](bool expected, const Texts& blocks, const Texts& dims) {
        BlockCheckCodes b = held;
        std::vector<StDimCheckCode> d = heldDims;
        EXPECT_EQ(web->getCheckCodeInfo(42, key_, b, d), expected);
        EXPECT_EQ(ShowAll(b), blocks);
        EXPECT_EQ(ShowAll(d), dims);
    };
    // read is the expected result of the call and expected the status after it; 77 stands for
    // untouched.
    const auto status = [&](bool read, int expected) {
        int value = 77;
        EXPECT_EQ(web->getExtractStatus(42, key_, value), read);
        EXPECT_EQ(value, expected);
    };
    const auto fileName = [&](bool read, const char* expected) {
        CString name = L"kept", enterprise;
        EXPECT_EQ(Get3DFileMngInterface()->getVerifyFileName(42, key_, 10, name, enterprise), read);
        EXPECT_EQ(U(name), expected);
    };
    const std::string kHeld = "F0/0:F0|0|held";
    const struct {
        const char* what;
        std::vector<Reply> replies;
        std::function<void()> call;
        // The number of fault records, one for each call that failed as a SOAP call. A reply that
        // was read but held no name or no record makes the method return false and still counts 0
        // here.
        int failures;
    } cases[] = {
        {"a check-code answer without its record answers false and fills nothing",
         {Answer("<ns1:getCheckCodeInfoResponse/>")},
         [&] { checkCodes(false, {kHeld}, {"held|t"}); },
         0},
        {"an empty check-code record adds nothing",
         {Answer(CheckCodes("<return/>"))},
         [&] { checkCodes(true, {kHeld}, {"held|t"}); },
         0},
        {"five dimension codes and no block code",
         {Answer(CheckCodes("<return>" + Dim("1") + Dim("2") + Dim("3") + Dim("4") + Dim("5") + "</return>"))},
         [&] {
             // The five codes follow the held one in the order of their arrival, and the block
             // list stays as it was.
             checkCodes(true, {kHeld}, {"held|t", "1|t", "2|t", "3|t", "4|t", "5|t"});
         },
         0},
        {"block and dimension codes that alternate go each to its list in order",
         {Answer(CheckCodes("<return>" + Block("F2", "1", "b") + Dim("x1") + Block("F1", "1", "a") + Dim("x2") +
                            "</return>"))},
         [&] {
             // The blocks arrive as F2, F1 and are listed as F1, F2, because their container is
             // ordered by key; the dimension codes keep the order of their arrival.
             checkCodes(true, {kHeld, "F1/1:F1|1|a", "F2/1:F2|1|b"}, {"held|t", "x1|t", "x2|t"});
         },
         0},
        {"block keys in code-unit order: capitals first, a character above U+FFFF before U+E000",
         {Answer(CheckCodes("<return>" + Block("a1", "1", "l") + Block("\xEE\x80\x80", "1", "p") +
                            Block("\xF0\x90\x80\x80", "1", "s") + Block("A1", "2", "u") + Block("A1", "10", "v") +
                            "</return>"))},
         [&] {
             // Keys compare as texts, so the index "10" comes before "2", and capitals come before
             // small letters, with F0 between A1 and a1. U+10000 begins with the UTF-16 unit D800,
             // which is below E000, so it is listed first although its code point is the larger
             // one.
             checkCodes(true,
                        {"A1/10:A1|10|v", "A1/2:A1|2|u", kHeld, "a1/1:a1|1|l",
                         "\xF0\x90\x80\x80/1:\xF0\x90\x80\x80|1|s", "\xEE\x80\x80/1:\xEE\x80\x80|1|p"},
                        {"held|t"});
         },
         0},
        {"twice into the same containers: one entry a key, the dimension answers one after the other",
         {Answer(CheckCodes("<return>" + Block("F1", "1", "a") + Dim("d1") + "</return>")),
          Answer(CheckCodes("<return>" + Block("F1", "1", "b") + Dim("d2") + "</return>"))},
         [&] {
             BlockCheckCodes b;
             std::vector<StDimCheckCode> d;
             ASSERT_TRUE(web->getCheckCodeInfo(42, key_, b, d));
             // The second answer repeats the key F1/1 with the sum b, which replaces a. The
             // dimension codes have no key and add up.
             ASSERT_TRUE(web->getCheckCodeInfo(42, key_, b, d));
             EXPECT_EQ(ShowAll(b), (Texts{"F1/1:F1|1|b"}));
             EXPECT_EQ(ShowAll(d), (Texts{"d1|t", "d2|t"}));
         },
         0},
        {"empty answers empty the lists that held entries",
         {Answer("<ns1:getTJCompCalMapResponse/>"), Answer("<ns1:getSLCalItemInfoResponse/>"),
          Answer("<ns1:getTJComponentListResponse/>")},
         [&] {
             // These three calls replace the caller's list, unlike the check codes, which are
             // added to it. An answer without any return therefore gives true and an empty list.
             std::vector<StCompCalMapItem> map{{1, 2, L"old"}};
             std::vector<StSLCalItem> items{{1, L"old", 2}};
             std::vector<StTJComponent> components{{L"old", L"old", L"old"}};
             EXPECT_TRUE(web->getTJCompCalMap(42, key_, map));
             EXPECT_TRUE(web->getSLCalItemInfo(42, key_, 1, items));
             EXPECT_TRUE(web->getTJComponentList(42, key_, components));
             EXPECT_TRUE(map.empty());
             EXPECT_TRUE(items.empty());
             EXPECT_TRUE(components.empty());
         },
         0},
        {"calculation items in arrival order, with strangers between them and within, members in any order",
         {Answer("<ns1:getSLCalItemInfoResponse><return><strItemName>甲</strItemName></return>"
                 "<other><return><id>9</id></return></other>"
                 "<return><NItemCode>3</NItemCode><stranger>1</stranger><id>2</id></return>"
                 "<return><strItemName>乙</strItemName><NItemCode>7</NItemCode><id>8</id></return>"
                 "</ns1:getSLCalItemInfoResponse>")},
         [&] {
             std::vector<StSLCalItem> items{{1, L"old", 2}};
             ASSERT_TRUE(web->getSLCalItemInfo(42, key_, 3, items));
             // The first record has a name and no numbers, which read 0. The id 9 sits in a return
             // inside an unknown element and must not count. The old entry is gone, and the order
             // of the members within a record makes no difference.
             EXPECT_EQ(ShowAll(items), (Texts{"0|甲|0", "3||2", "7|乙|8"}));
         },
         0},
        {"a component map entry without QType",
         {Answer("<ns1:getTJCompCalMapResponse><return><calItemID>5</calItemID><compKey>k</compKey></return>"
                 "</ns1:getTJCompCalMapResponse>")},
         [&] {
             std::vector<StCompCalMapItem> map;
             ASSERT_TRUE(web->getTJCompCalMap(42, key_, map));
             EXPECT_EQ(ShowAll(map), (Texts{"5|0|k"}));
         },
         0},
        {"a component's child key does not arrive",
         {Answer("<ns1:getTJComponentListResponse><return><SBigComp>b</SBigComp><SChildComp>c</SChildComp>"
                 "<SCompKey>k</SCompKey><SSubComp>s</SSubComp></return></ns1:getTJComponentListResponse>")},
         [&] {
             std::vector<StTJComponent> components;
             ASSERT_TRUE(web->getTJComponentList(42, key_, components));
             EXPECT_EQ(ShowAll(components), (Texts{"k|b|s"}));
         },
         0},
        {"serial files are appended, their members in reverse order",
         {Answer("<ns1:getSerialFileInfoListResponse><return><uuid>u</uuid><type>t</type><md5>m</md5>"
                 "<floor>f</floor><comIndex>c</comIndex></return></ns1:getSerialFileInfoListResponse>")},
         [&] {
             std::vector<StSerialFileInfo> files{{0, L"F", L"U", L"C", L"M", L"T"}};
             ASSERT_TRUE(web->getSerialFileInfo(42, key_, files));
             // The members are matched by name and not by position, and the entry that was there
             // before stays in front.
             EXPECT_EQ(ShowAll(files), (Texts{"F|U|C|M|T", "f|u|c|m|t"}));
         },
         0},
        {"answers without their return give 0 and false",
         {Answer("<ns1:getExtractStatusResponse/>"), Answer("<ns1:isProjFileUploadResponse/>")},
         [&] {
             status(true, 0);
             // Starts as true, so that the false below must have come from the call.
             bool uploaded = true;
             EXPECT_TRUE(web->isProjFileUpload(42, key_, uploaded));
             EXPECT_FALSE(uploaded);
         },
         0},
        {"a value given twice keeps the first",
         {Answer(Status("<return>5</return><return>6</return>"))},
         [&] { status(true, 5); },
         0},
        {"an element the service does not name is skipped with its content",
         {Answer(Status("<newer><return>9</return></newer><return>5</return>"))},
         [&] { status(true, 5); },
         0},
        {"an element of the envelope's namespace fails the read",
         {Answer(Status("<SOAP-ENV:newer/><return>5</return>"))},
         [&] { status(false, 77); },
         1},
        {"the response under another prefix",
         {{kOk, Envelope(std::string("<x:getExtractStatusResponse xmlns:x=\"") + kNs +
                         "\"><return>5</return></x:getExtractStatusResponse>")}},
         [&] { status(true, 5); },
         0},
        {"the response under a default namespace",
         {{kOk, Envelope(std::string("<getExtractStatusResponse xmlns=\"") + kNs +
                         "\"><return>5</return></getExtractStatusResponse>")}},
         [&] { status(true, 5); },
         0},
        {"children with the service's prefix",
         {Answer(Status("<ns1:return>5</ns1:return>")),
          Answer("<ns1:getSLCalItemInfoResponse><ns1:return><ns1:NItemCode>3</ns1:NItemCode><x:id xmlns:x=\"urn:x\">2"
                 "</x:id><strItemName>甲</strItemName></ns1:return></ns1:getSLCalItemInfoResponse>")},
         [&] {
             // Neither the service's prefix nor an unrelated one keeps a child from being read:
             // children go by their local names. The response element itself is stricter, as the
             // case with another namespace in EveryKindOfFailureLeavesTheOutputAndLogsOnce shows.
             status(true, 5);
             std::vector<StSLCalItem> items;
             ASSERT_TRUE(web->getSLCalItemInfo(42, key_, 1, items));
             EXPECT_EQ(ShowAll(items), (Texts{"3|甲|2"}));
         },
         0},
        {"a SOAP 1.2 envelope",
         {{"HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
           Envelope(Status("<return>5</return>"), "http://www.w3.org/2003/05/soap-envelope")}},
         [&] { status(true, 5); },
         0},
        {"a header entry that must be understood by another actor is skipped",
         {{kOk, Envelope(Status("<return>5</return>"), "http://schemas.xmlsoap.org/soap/envelope/",
                         "<SOAP-ENV:Header><x:Session xmlns:x=\"urn:x\" SOAP-ENV:mustUnderstand=\"1\" "
                         "SOAP-ENV:actor=\"urn:someone-else\">1</x:Session></SOAP-ENV:Header>")}},
         [&] { status(true, 5); },
         0},
        {"a number typed short",
         {Answer(Status(std::string("<return xsi:type=\"xsd:short\"") + kSchemaNs + ">5</return>"))},
         [&] { status(true, 5); },
         0},
        {"a number typed as a text fails the read",
         {Answer(Status(std::string("<return xsi:type=\"xsd:string\"") + kSchemaNs + ">5</return>"))},
         [&] { status(false, 77); },
         1},
        {"a text's type is not looked at",
         {Answer(FileName(std::string("<return xsi:type=\"xsd:int\"") + kSchemaNs + ">n.qvim</return>"))},
         [&] { fileName(true, "n.qvim"); },
         0},
        {"a nil name is no name; an empty one is a name",
         {Answer(FileName(std::string("<return xsi:nil=\"true\"") + kSchemaNs + "/>")), Answer(FileName("<return/>"))},
         [&] {
             // A nil return counts as no name: the method gives false and the name stays, yet the
             // SOAP call itself succeeded, so no fault is logged. The empty element in the second
             // reply is a name of length 0 and does overwrite the text.
             fileName(false, "kept");
             fileName(true, "");
         },
         0},
        {"a line feed in a text", {Answer(FileName("<return>a&#xA;b</return>"))}, [&] { fileName(true, "a\nb"); }, 0},
        {"a reference to an element after the response",
         {Answer(FileName("<return href=\"#n1\"/>") + "<name id=\"n1\">r.qvim</name>")},
         [&] { fileName(true, "r.qvim"); },
         0},
        {"drawings without an id or a name, appended over two calls",
         {Answer("<ns1:getExtractPDFInfoResponse><return><pdfFilename>a.pdf</pdfFilename></return>"
                 "<return><pdfId>3</pdfId></return></ns1:getExtractPDFInfoResponse>"),
          Answer("<ns1:getExtractPDFInfoResponse><return><pdfChecksum>c</pdfChecksum><pdfFilename>b.pdf</pdfFilename>"
                 "<pdfId>4</pdfId></return></ns1:getExtractPDFInfoResponse>")},
         [&] {
             std::vector<StPdfExtractInfo> pdfs;
             ASSERT_TRUE(GetDrawingExportWebServ()->getExtractPDFInfo({42, key_}, pdfs));
             // The same list is passed again, so the third record lands behind the first two.
             // Missing ids read 0 and missing texts are empty.
             ASSERT_TRUE(GetDrawingExportWebServ()->getExtractPDFInfo({42, key_}, pdfs));
             EXPECT_EQ(ShowAll(pdfs), (Texts{"0|a.pdf|", "3||", "4|b.pdf|c"}));
         },
         0},
        {"a drawing class without its parent",
         {Answer("<ns1:getPDFClassifyListResponse><return><classifyId>2</classifyId><classifyName>平面</classifyName>"
                 "</return></ns1:getPDFClassifyListResponse>")},
         [&] {
             // The held class stays in front, since this call appends, and the missing parent
             // reads 0.
             std::vector<StPdfClassifyInfo> classes{{1, L"held", 0}};
             ASSERT_TRUE(GetDrawingExportWebServ()->getPDFClassifyList({42, key_}, classes));
             EXPECT_EQ(ShowAll(classes), (Texts{"1|held|0", "2|平面|0"}));
         },
         0},
        {"an address answer naming one server keeps the caller's other entries",
         {Answer("<ns1:getServUrlResponse><return><serverName>extract</serverName><serverURL>http://x/</serverURL>"
                 "</return></ns1:getServUrlResponse>")},
         [&] {
             ProjServerInfo info;
             // No agent and no key are given: this look-up goes by the platform address alone. The
             // answer is merged into the caller's map, so the mongodb entry survives beside the
             // new one.
             info.platformUrl = os::text::FromUtf8(stub_.BaseUrl());
             std::map<CString, CString> urls{{L"mongodb", L"old"}};
             ASSERT_TRUE(web->getServUrl(info, urls));
             EXPECT_EQ(urls, (std::map<CString, CString>{{L"extract", L"http://x/"}, {L"mongodb", L"old"}}));
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Reply& reply : c.replies) stub_.Push(reply);
        const size_t before = stub_.RequestCount();
        const AddinTestKit::FaultLog faults;
        c.call();
        // Each queued reply must have been taken by one request. A call too few would leave a
        // reply in the queue and shift the answers of the cases that follow.
        EXPECT_EQ(stub_.RequestCount(), before + c.replies.size());
        EXPECT_EQ(faults.Since(stub_.BaseUrl()).size(), static_cast<size_t>(c.failures));
    }
}

// Every failed call is reported once, under its label.
TEST_F(ExtractFailureTest, EveryFailedCallIsReportedUnderItsLabel)
{
    IExtractWebServ* web = GetExtractWebInterface();
    I3DFileMngService* models = Get3DFileMngInterface();
    IDrawingExportWebServ* drawings = GetDrawingExportWebServ();
    const ExtractProjInfo proj{42, key_};
    // The labels are the names under which the services log, and some differ from the method's:
    // isProjFileUpload logs with a capital I, and isSLModelUpload under a class name followed by
    // RunServ.
    const struct {
        const char* label;
        std::function<void()> call;
    } cases[] = {
        {"getExtractStatus",
         [&] {
             // Left without a value: the refused call must not write it, and the test does not
             // read it.
             int v;
             web->getExtractStatus(42, key_, v);
         }},
        {"setExtractStatus",
         [&] {
             bool a;
             ExtractStatusInfo s;
             s.agentId = 42;
             s.projKey = key_;
             web->setExtractStatus(s, a);
         }},
        {"getExtractDataVersion",
         [&] {
             int v;
             web->getExtractDataVersion(42, key_, v);
         }},
        {"IsProjFileUpload",
         [&] {
             bool b;
             web->isProjFileUpload(42, key_, b);
         }},
        {"getCheckCodeInfo",
         [&] {
             BlockCheckCodes b;
             std::vector<StDimCheckCode> d;
             web->getCheckCodeInfo(42, key_, b, d);
         }},
        {"getTJCompCalMap",
         [&] {
             std::vector<StCompCalMapItem> v;
             web->getTJCompCalMap(42, key_, v);
         }},
        {"getSLCalItemInfo",
         [&] {
             std::vector<StSLCalItem> v;
             web->getSLCalItemInfo(42, key_, 1, v);
         }},
        {"getTJComponentList",
         [&] {
             std::vector<StTJComponent> v;
             web->getTJComponentList(42, key_, v);
         }},
        {"getServUrl",
         [&] {
             ProjServerInfo info;
             // The call is sent to the platform address; without it the request would not reach
             // the stub, and the record would not carry the stub's address.
             info.platformUrl = os::text::FromUtf8(stub_.BaseUrl());
             std::map<CString, CString> urls;
             web->getServUrl(info, urls);
         }},
        {"getSerialFileInfo",
         [&] {
             std::vector<StSerialFileInfo> v;
             web->getSerialFileInfo(42, key_, v);
         }},
        {"CSetErrInfoServ::RunServ",
         [&] {
             web->setErrInfo(42, key_, {L"E", L"N", L"I"});
         }},
        {"getExtractPDFInfo",
         [&] {
             std::vector<StPdfExtractInfo> v;
             drawings->getExtractPDFInfo(proj, v);
         }},
        {"getPDFClassifyList",
         [&] {
             std::vector<StPdfClassifyInfo> v;
             drawings->getPDFClassifyList(proj, v);
         }},
        {"saveOrUpdateExtractPdf", [&] { drawings->saveOrUpdateExtractPdf(proj, {}, {}); }},
        {"CGetVerifyFileName::RunServ",
         [&] {
             // The drawing facade logs the same label as the model facade, since both run through
             // VerifyFileName.
             CString n;
             drawings->getVerifyFileName(proj, 1, n);
         }},
        {"CIsSLModelUploadServ::RunServ", [&] { models->isSLModelUpload(42, key_, L"hsf"); }},
        {"CUploadSL3DCompleteServ::RunServ", [&] { models->uploadSL3DComplete(42, key_, L"n", L"m", L"hsf"); }},
        {"CDeleteKvxFilesServ::RunServ",
         [&] { GetKvxFileServ()->deleteKvxFiles(os::text::FromUtf8(stub_.BaseUrl() + "qx"), 1001, 42); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        stub_.Push(ServerFault());
        const AddinTestKit::FaultLog faults;
        c.call();
        const auto records = faults.Since(stub_.BaseUrl());
        ASSERT_EQ(records.size(), 1u);
        // The line breaks on both sides make the label match as a whole line, so a longer name
        // that merely contains it would not pass.
        EXPECT_NE(records[0].find(std::string("\r\nFunction:") + c.label + "\r\n"), std::string::npos) << records[0];
    }
}

// The value of a request's Cookie header, or "".
std::string CookieOf(const std::string& request)
{
    const std::string head = TestKit::LoopbackHttpServer::HeadOf(request);
    const size_t at = head.find("\r\nCookie: ");
    if (at == std::string::npos) return "";
    // 10 is the length of the text searched for: the line break, "Cookie:" and a space. The value
    // runs from there to the next line break.
    const size_t from = at + 10;
    return head.substr(from, head.find("\r\n", from) - from);
}

// A kept service object carries the cookies its server set from call to call, and only its own:
// the calculation items keep one object a project type, the upload check one a calling thread. A
// kept object's call made again goes out as it went the first time.
TEST_F(ExtractFailureTest, KeptServiceObjectsCarryTheirOwnCookies)
{
    IExtractWebServ* web = GetExtractWebInterface();
    // Builds an empty answer that sets one cookie for the whole server, its Path being "/".
    const auto setting = [](const char* response, const std::string& cookie) {
        return Reply{std::string(kOk) + "Set-Cookie: " + cookie + "; Path=/\r\n",
                     Envelope(std::string("<ns1:") + response + "/>")};
    };
    std::vector<StSLCalItem> items;
    // The port goes into the value because the kept objects can outlive a test; it ties the cookie
    // to the server of this one.
    stub_.Push(setting("getSLCalItemInfoResponse", "type3=" + std::to_string(stub_.Port())));
    ASSERT_TRUE(web->getSLCalItemInfo(42, key_, 3, items));
    stub_.Push(setting("getSLCalItemInfoResponse", "type1=" + std::to_string(stub_.Port())));
    ASSERT_TRUE(web->getSLCalItemInfo(42, key_, 1, items));
    EXPECT_EQ(CookieOf(stub_.LastRequest()).find("type3="), std::string::npos) << stub_.LastRequest();
    // The third call goes back to project type 3. Its object holds the type3 cookie from the first
    // call and must not know the type1 cookie that was set in between.
    stub_.Push(Answer("<ns1:getSLCalItemInfoResponse/>"));
    ASSERT_TRUE(web->getSLCalItemInfo(42, key_, 3, items));
    EXPECT_NE(CookieOf(stub_.LastRequest()).find("type3=" + std::to_string(stub_.Port())), std::string::npos)
        << stub_.LastRequest();
    EXPECT_EQ(CookieOf(stub_.LastRequest()).find("type1="), std::string::npos) << stub_.LastRequest();

    // The upload check from this thread, from two other threads (each alive until every call is
    // made, so no thread id is used twice), then from this thread again.
    bool uploaded = false;
    // The cookie set here is expected back in this thread's last call, after two other threads
    // have made theirs.
    stub_.Push(setting("isProjFileUploadResponse", "main=1"));
    ASSERT_TRUE(web->isProjFileUpload(42, key_, uploaded));
    std::promise<void> allCalled;
    const std::shared_future<void> released = allCalled.get_future().share();
    std::vector<std::thread> threads;
    std::vector<std::string> cookies;
    for (int t = 0; t < 2; ++t) {
        stub_.Push(setting("isProjFileUploadResponse", "thread" + std::to_string(t) + "=1"));
        std::promise<void> called;
        std::future<void> done = called.get_future();
        // The promise is moved into the thread, because the loop's own variable ends with the
        // round while the thread lives on until allCalled is set. What is captured by reference
        // outlives the join. The lambda is mutable since set_value changes the promise it holds.
        threads.emplace_back([&, called = std::move(called)]() mutable {
            bool answer = false;
            EXPECT_TRUE(web->isProjFileUpload(42, key_, answer));
            called.set_value();
            released.wait();
        });
        // Waits for this thread's call before the next thread is started, so the calls run one
        // after the other and LastRequest is the request of this thread.
        done.wait();
        cookies.push_back(CookieOf(stub_.LastRequest()));
    }
    stub_.Push(Answer("<ns1:isProjFileUploadResponse/>"));
    ASSERT_TRUE(web->isProjFileUpload(42, key_, uploaded));
    cookies.push_back(CookieOf(stub_.LastRequest()));
    // Lets both threads end; without it the joins below would wait for ever.
    allCalled.set_value();
    for (std::thread& t : threads) t.join();
    for (const char* name : {"main=", "thread0=", "thread1="}) {
        SCOPED_TRACE(name);
        // The first thread's own object carries "main" alone; the other threads' objects start with none.
        EXPECT_EQ(cookies[0].find(name), std::string::npos) << cookies[0];
        EXPECT_EQ(cookies[1].find(name), std::string::npos) << cookies[1];
        // The last request came from this thread again, so it must carry "main=" and neither of
        // the threads' cookies: the comparison expects a find for that one name and none for the
        // other two.
        EXPECT_EQ(cookies[2].find(name) != std::string::npos, std::string(name) == "main=") << cookies[2];
    }

    int status = 0;
    stub_.Push(Answer(Status("<return>1</return>")));
    ASSERT_TRUE(web->getExtractStatus(42, key_, status));
    const std::string first = stub_.LastRequest();
    stub_.Push(Answer(Status("<return>1</return>")));
    ASSERT_TRUE(web->getExtractStatus(42, key_, status));
    // Neither of the two replies sets a cookie, so the repeated call has to match the first one
    // byte for byte.
    EXPECT_EQ(stub_.LastRequest(), first);
}

// A thread's upload check object ends with the thread: a thread started after it ended (which the system mostly gives
// the ended one's id) starts without the cookies the server set for the ended one.
TEST_F(ExtractFailureTest, AnEndedThreadsUploadCheckObjectEndsWithIt)
{
    IExtractWebServ* web = GetExtractWebInterface();
    std::thread::id ended, next;
    // Runs one check on a thread of its own and joins it before returning, so the first thread is
    // gone before the second one starts. id is written by the new thread and read after the join.
    const auto ask = [&](std::thread::id& id) {
        std::thread([&] {
            id = std::this_thread::get_id();
            bool uploaded = false;
            EXPECT_TRUE(web->isProjFileUpload(42, key_, uploaded));
        }).join();
    };
    stub_.Push(
        Reply{std::string(kOk) + "Set-Cookie: ended=1; Path=/\r\n", Envelope("<ns1:isProjFileUploadResponse/>")});
    ask(ended);
    stub_.Push(Answer("<ns1:isProjFileUploadResponse/>"));
    ask(next);
    // The check holds whether or not the system reuses the id. The message tells which case it
    // was, because a reused id is the one that could bring an old object back.
    EXPECT_EQ(CookieOf(stub_.LastRequest()).find("ended="), std::string::npos)
        << stub_.LastRequest() << (ended == next ? "(the same thread id)" : "");
}

// The platform of the fixture answered the extraction server's address alone: the other kinds have
// no address, and their look-up still gives the account. A second project of the same agent on
// the same platform takes the addresses known for it, without asking again, and keeps an account
// of its own.
TEST_F(ExtractFailureTest, EachProjectKeepsItsAccountBesideItsPlatformsAddresses)
{
    IServUrl* urls = GetServUrlInterface();
    // SetUp's answer gave this address for "extract"; the platform's address is the one the
    // project was registered with.
    const CString extract = os::text::FromUtf8(stub_.BaseUrl() + "data");
    ExtractConnInfo info;
    ASSERT_TRUE(urls->GetServUrl(42, key_, kExtractServer, info));
    EXPECT_EQ(info.baseUrl, extract);
    ASSERT_TRUE(urls->GetServUrl(42, key_, kPlatformServer, info));
    EXPECT_EQ(info.baseUrl, os::text::FromUtf8(stub_.BaseUrl()));
    for (int kind : {kDocumentServer, kManagementServer}) {
        SCOPED_TRACE(kind);
        ExtractConnInfo none;
        // Starts with a text, so the empty address afterwards shows that a look-up without an
        // address clears it.
        none.baseUrl = L"held";
        EXPECT_FALSE(urls->GetServUrl(42, key_, kind, none));
        EXPECT_EQ(none.baseUrl, CString());
        EXPECT_EQ(none.userName, CString(L"estimator"));
        EXPECT_EQ(none.password, CString(L"digest"));
        EXPECT_EQ(none.enterpriseId, CString(L"1001"));
    }

    // The count must stay the same through the second registration. No reply is queued for it,
    // because the addresses are stored under the platform and the new project takes them from
    // there.
    const size_t asked = stub_.RequestCount();
    ProjServerInfo second;
    second.agentId = 42;
    second.projKey = key_ + L"-b";
    second.platformUrl = os::text::FromUtf8(stub_.BaseUrl());
    second.userName = L"planner";
    second.password = L"other-digest";
    second.enterpriseId = L"1002";
    ASSERT_TRUE(GetExtractWebInterface()->SetProjServerInfo(second));
    EXPECT_EQ(stub_.RequestCount(), asked);
    ExtractConnInfo a, b;
    ASSERT_TRUE(urls->GetServUrl(42, second.projKey, kExtractServer, b));
    EXPECT_EQ(b.baseUrl, extract);
    EXPECT_EQ(b.userName, CString(L"planner"));
    EXPECT_EQ(b.enterpriseId, CString(L"1002"));
    // Asked again after the second project is in: both share agent 42, and the first must still
    // get its own account.
    ASSERT_TRUE(urls->GetServUrl(42, key_, kExtractServer, a));
    EXPECT_EQ(a.userName, CString(L"estimator"));
    EXPECT_EQ(a.enterpriseId, CString(L"1001"));
}

// One kept service object serves the calls of two projects on two platforms: each call goes to its
// own project's server with its own account, nothing of the call before it left in force.
TEST_F(ExtractFailureTest, AKeptServiceObjectCallsEachProjectsServerWithItsAccount)
{
    TestKit::LoopbackHttpServer other;
    other.Push(Answer("<ns1:getServUrlResponse/>"));
    ProjServerInfo info;
    info.agentId = 43;
    info.projKey = L"other-key";
    info.platformUrl = os::text::FromUtf8(other.BaseUrl());
    info.userName = L"planner";
    info.password = L"other-digest";
    info.enterpriseId = L"1002";
    ASSERT_TRUE(GetExtractWebInterface()->SetProjServerInfo(info));
    IExtractWebServ* web = GetExtractWebInterface();
    const std::string mine =
        "<username>estimator</username><password>digest</password><enterpriseid>1001</enterpriseid>";
    const std::string theirs =
        "<username>planner</username><password>other-digest</password><enterpriseid>1002</enterpriseid>";
    // Two rounds, so that the call for the first project is also made after one for the second,
    // and the kept object has to change back.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int status = 0;
        stub_.Push(Answer(Status("<return>1</return>")));
        ASSERT_TRUE(web->getExtractStatus(42, key_, status));
        EXPECT_EQ(status, 1);
        EXPECT_NE(stub_.LastRequest().find(mine), std::string::npos) << stub_.LastRequest();
        other.Push(Answer(Status("<return>2</return>")));
        ASSERT_TRUE(web->getExtractStatus(43, L"other-key", status));
        EXPECT_EQ(status, 2);
        EXPECT_NE(other.LastRequest().find(theirs), std::string::npos) << other.LastRequest();
        EXPECT_EQ(other.LastRequest().find("estimator"), std::string::npos) << other.LastRequest();
    }
}

// The generated proxy with bare messages: optional members that are absent leave no element, a
// present empty text is an empty element, a list writes one element an item; no element carries a
// type and no encoding style is named, and the envelope declares every prefix of its table.
TEST_F(ExtractFailureTest, MessagesWriteOnlyWhatIsPresent)
{
    // Calls the proxy without the services and their accounts, so what arrives at the stub is the
    // proxy's own writing.
    ExtractSoap::ExtractMutualSCAServiceImplServiceSoapBindingProxy proxy(SOAP_C_UTFSTRING);
    const std::string endpoint = stub_.BaseUrl() + "qx/webservice/extract/extractMutualService";
    std::string empty, first = "mongodb", second = "extract";
    double height = 2.5;
    ExtractSoap::ns1__pdfAddParam add;
    // Makes the optional members absent before the height is chosen, so the others stay out of the
    // message.
    add.soap_default(proxy.soap);
    add.pdfHeight = &height;
    ExtractSoap::ns1__pdfUploadParam bare, adding;
    bare.soap_default(proxy.soap);
    adding.soap_default(proxy.soap);
    // The list holds a record and a null pointer. The expected body has a single addPdfs, so the
    // null item leaves no element.
    adding.addPdfs = {&add, nullptr};
    ExtractSoap::ns1__setExtractStatus status;
    ExtractSoap::ns1__isProjFileUpload uploadNull, uploadEmpty;
    ExtractSoap::ns1__setErrInfo errors;
    ExtractSoap::ns1__getServUrl noNames, twoNames;
    ExtractSoap::ns1__deleteKvxFiles deletion;
    ExtractSoap::ns1__saveOrUpdateExtractPdf saveBare, saveAdd;
    status.soap_default(proxy.soap);
    uploadNull.soap_default(proxy.soap);
    uploadEmpty.soap_default(proxy.soap);
    // A pointer to an empty string means present and empty, a null pointer means absent; the two
    // upload requests differ in nothing else.
    uploadEmpty.sMD5 = &empty;
    errors.soap_default(proxy.soap);
    noNames.soap_default(proxy.soap);
    twoNames.soap_default(proxy.soap);
    twoNames.serverNames = {first, second};
    deletion.soap_default(proxy.soap);
    saveBare.soap_default(proxy.soap);
    saveBare.param = &bare;
    saveAdd.soap_default(proxy.soap);
    saveAdd.param = &adding;
    const char* const at = endpoint.c_str();
    const struct {
        const char* what;
        std::function<void()> call;
        std::string body;
    } cases[] = {
        {"no error code",
         [&] {
             ExtractSoap::ns1__setExtractStatusResponse r;
             proxy.setExtractStatus(at, nullptr, &status, r);
         },
         "<ns1:setExtractStatus><nProxyId>0</nProxyId><nStatus>0</nStatus></ns1:setExtractStatus>"},
        {"no key",
         [&] {
             ExtractSoap::ns1__isProjFileUploadResponse r;
             proxy.isProjFileUpload(at, nullptr, &uploadNull, r);
         },
         "<ns1:isProjFileUpload><nProxyId>0</nProxyId></ns1:isProjFileUpload>"},
        {"an empty key",
         [&] {
             ExtractSoap::ns1__isProjFileUploadResponse r;
             proxy.isProjFileUpload(at, nullptr, &uploadEmpty, r);
         },
         "<ns1:isProjFileUpload><nProxyId>0</nProxyId><sMD5></sMD5></ns1:isProjFileUpload>"},
        {"no error texts",
         [&] {
             ExtractSoap::ns1__setErrInfoResponse r;
             proxy.setErrInfo(at, nullptr, &errors, r);
         },
         "<ns1:setErrInfo></ns1:setErrInfo>"},
        {"no server names",
         [&] {
             ExtractSoap::ns1__getServUrlResponse r;
             proxy.getServUrl(at, nullptr, &noNames, r);
         },
         "<ns1:getServUrl></ns1:getServUrl>"},
        {"two server names",
         [&] {
             ExtractSoap::ns1__getServUrlResponse r;
             proxy.getServUrl(at, nullptr, &twoNames, r);
         },
         "<ns1:getServUrl><serverNames>mongodb</serverNames><serverNames>extract</serverNames></ns1:getServUrl>"},
        {"a deletion of nothing",
         [&] {
             ExtractSoap::ns1__deleteKvxFilesResponse r;
             proxy.deleteKvxFiles(at, nullptr, &deletion, r);
         },
         "<ns1:deleteKvxFiles></ns1:deleteKvxFiles>"},
        {"an empty parameter",
         [&] {
             ExtractSoap::ns1__saveOrUpdateExtractPdfResponse r;
             proxy.saveOrUpdateExtractPdf(at, nullptr, &saveBare, r);
         },
         "<ns1:saveOrUpdateExtractPdf><param></param></ns1:saveOrUpdateExtractPdf>"},
        {"an add with its height alone",
         [&] {
             ExtractSoap::ns1__saveOrUpdateExtractPdfResponse r;
             proxy.saveOrUpdateExtractPdf(at, nullptr, &saveAdd, r);
         },
         "<ns1:saveOrUpdateExtractPdf><param><addPdfs><pdfHeight>2.5</pdfHeight></addPdfs></param>"
         "</ns1:saveOrUpdateExtractPdf>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stub_.Push(ServerFault());
        c.call();
        // Compares the whole body, unlike the search for a part in
        // RequestsCarryTheirElementsInWireOrder. No Header stands before the Body here, since no
        // account was given.
        EXPECT_EQ(LongForm(TestKit::LoopbackHttpServer::BodyOf(stub_.LastRequest())),
                  AddinTestKit::RequestEnvelopeStart(kNs) + c.body + AddinTestKit::kRequestEnvelopeEnd);
    }
}

// A proxy whose endpoint nobody set posts to the service's default address, and keeps pointing
// there (reached here through the stub as its HTTP proxy, so nothing leaves the machine). An empty
// endpoint, on a context set up as the library's are, names no address at all: the call fails before
// anything is sent, and never goes to the default.
TEST_F(ExtractFailureTest, AProxyWithoutEndpointPostsToTheDefaultAddress)
{
    const char* const kDefault = "http://127.0.0.1:8080/data/webservice/extract/extractMutualService";
    Proxy proxy(SOAP_C_UTFSTRING);
    // The endpoint is null after construction. The first call with a null endpoint fills in the
    // default, and the check further down finds it still there.
    ASSERT_EQ(proxy.soap_endpoint, nullptr);
    proxy.soap->proxy_host = "127.0.0.1";
    proxy.soap->proxy_port = stub_.Port();
    ExtractSoap::ns1__getExtractStatus request;
    request.soap_default(proxy.soap);
    ExtractSoap::ns1__getExtractStatusResponse response;
    stub_.Push(Answer(Status("<return>4</return>")));
    EXPECT_EQ(proxy.getExtractStatus(nullptr, nullptr, &request, response), SOAP_OK);
    EXPECT_EQ(response.return_, 4);
    EXPECT_STREQ(proxy.soap_endpoint, kDefault);
    // A client that talks through an HTTP proxy writes the full address into the request line,
    // which is how the stub can show where the call was meant to go.
    EXPECT_EQ(stub_.LastRequest().rfind(std::string("POST ") + kDefault + " HTTP/1.1\r\n", 0), 0u)
        << stub_.LastRequest();

    Proxy unaddressed(SOAP_C_UTFSTRING);
    TKVX_TOOLBOX::InitSoapContext(unaddressed.soap);
    TKVX_TOOLBOX::PrepareSoapCall(unaddressed.soap, false);
    // The stub is the HTTP proxy here too, so a request that was sent after all would arrive there
    // and raise the count.
    unaddressed.soap->proxy_host = "127.0.0.1";
    unaddressed.soap->proxy_port = stub_.Port();
    request.soap_default(unaddressed.soap);
    const size_t before = stub_.RequestCount();
    int result = SOAP_OK;
    const TestKit::StdioUse stdio =
        TestKit::RunWithOpenStdin([&] { result = unaddressed.getExtractStatus("", nullptr, &request, response); });
    EXPECT_NE(result, SOAP_OK);
    // The empty endpoint stays an empty text and is not replaced by the default, as the null one
    // was.
    EXPECT_STREQ(unaddressed.soap_endpoint, "");
    EXPECT_EQ(stub_.RequestCount(), before);
    EXPECT_EQ(stdio.written, "");
    EXPECT_FALSE(stdio.waitedOnStdin);
}

// The generated proxy reads an empty text as a present one, a missing one as absent.
TEST_F(ExtractFailureTest, AnEmptyAddressIsAPresentText)
{
    Proxy proxy(SOAP_C_UTFSTRING);
    ExtractSoap::ns1__getServUrl request;
    request.soap_default(proxy.soap);
    ExtractSoap::ns1__getServUrlResponse response;
    stub_.Push(
        Answer("<ns1:getServUrlResponse><return><serverName>extract</serverName><serverURL/></return>"
               "<return><serverName>mongodb</serverName></return></ns1:getServUrlResponse>"));
    const std::string endpoint = stub_.BaseUrl() + "qx/webservice/extract/extractMutualService";
    ASSERT_EQ(proxy.getServUrl(endpoint.c_str(), nullptr, &request, response), SOAP_OK);
    ASSERT_EQ(response.return_.size(), 2u);
    // The pointer tells the two records apart: an empty element gives a pointer to an empty
    // string, a missing one a null pointer. Code that reads such a member has to check the pointer
    // first.
    ASSERT_NE(response.return_[0]->serverURL, nullptr);
    EXPECT_EQ(*response.return_[0]->serverURL, "");
    EXPECT_EQ(response.return_[1]->serverURL, nullptr);
}

// A fault of either SOAP version, under any prefix of its envelope's namespace, gives the context
// its code (with the table's prefix), its text and its detail, where the fault report reads them.
TEST_F(ExtractFailureTest, AFaultGivesItsCodeTextAndDetailInEitherVersion)
{
    const std::string soap12 = "http://www.w3.org/2003/05/soap-envelope";
    const struct {
        const char* what;
        std::string envelope;
        // Expected with the SOAP-ENV prefix even where the reply writes "e:Receiver", because the
        // context translates the namespace into the prefix of its own table.
        const char* code;
    } cases[] = {
        {"SOAP 1.1",
         Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>bad</faultstring>"
                  "<detail><why>x</why></detail></SOAP-ENV:Fault>"),
         "SOAP-ENV:Client"},
        {"SOAP 1.2",
         Envelope("<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value></SOAP-ENV:Code>"
                  "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">bad</SOAP-ENV:Text></SOAP-ENV:Reason>"
                  "<SOAP-ENV:Node>urn:node</SOAP-ENV:Node><SOAP-ENV:Role>urn:role</SOAP-ENV:Role>"
                  "<SOAP-ENV:Detail><why>x</why></SOAP-ENV:Detail></SOAP-ENV:Fault>",
                  soap12),
         "SOAP-ENV:Sender"},
        {"SOAP 1.2 under another prefix",
         "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"" + soap12 +
             "\"><e:Body><e:Fault><e:Code><e:Value>e:Receiver</e:Value></e:Code><e:Reason><e:Text "
             "xml:lang=\"en\">bad</e:Text></e:Reason><e:Detail><why>x</why></e:Detail></e:Fault></e:Body>"
             "</e:Envelope>",
         "SOAP-ENV:Receiver"},
    };
    const std::string endpoint = stub_.BaseUrl() + "qx/webservice/extract/extractMutualService";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new proxy for each case: the fault is read from its context, so one left by the case
        // before cannot be mistaken for it.
        Proxy proxy(SOAP_C_UTFSTRING);
        ExtractSoap::ns1__getExtractStatus request;
        request.soap_default(proxy.soap);
        ExtractSoap::ns1__getExtractStatusResponse response;
        stub_.Push({kFailed, c.envelope});
        EXPECT_NE(proxy.getExtractStatus(endpoint.c_str(), nullptr, &request, response), SOAP_OK);
        // Gives the address of the pointer to the code, hence the check of both before the text is
        // compared.
        const char** code = soap_faultcode(proxy.soap);
        ASSERT_TRUE(code && *code);
        EXPECT_STREQ(*code, c.code);
        EXPECT_STREQ(soap_fault_string(proxy.soap), "bad");
        const char* detail = soap_fault_detail(proxy.soap);
        ASSERT_NE(detail, nullptr);
        // The detail arrives as XML text, so the test looks for the element within it and does not
        // compare the whole.
        EXPECT_NE(std::string(detail).find("<why>x</why>"), std::string::npos) << detail;
    }
}

}  // namespace
