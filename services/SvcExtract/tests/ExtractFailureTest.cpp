// Failed calls against scripted replies: each leaves the caller's outputs as they were and writes
// exactly one record to the fault log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include <unistd.h>
#include <zlib.h>

#include "AddinTestKit/FaultLog.h"
#include "CommonKit/SoapFault.h"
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

namespace {

const char* const kNs = "http://extractMutualService.webservice.platform/";

std::string Envelope(const std::string& body, const std::string& env = "http://schemas.xmlsoap.org/soap/envelope/",
                     const std::string& header = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + env + "\" xmlns:ns1=\"" +
           kNs + "\">" + header + "<SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
const char* const kFailed = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n";

// The records of the fault log written for calls to `base` since the log held `from` bytes.
std::string Gzip(const std::string& bytes)
{
    std::string out(compressBound(bytes.size()) + 64, '\0');
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

class ExtractFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings of a server folder of this process: test programs run side by side.
        GetWaypointsInit()->SetServerName(CString::Formatted(L"svcextract-%d", static_cast<int>(getpid())));
        paths_ = std::make_unique<TestKit::TempFolder>("svcextract-stub");
        setenv("KVX_SERVER_DIR", paths_->Path().c_str(), 1);
        os::CopyFile(os::GetProgramFolder() + L"server/config/ServUrl.ini",
                     GetServerPaths()->GetConfigFolder() + L"ServUrl.ini", false);
        // Registering asks the stub for the addresses first.
        stub_.Push({kOk, Envelope("<ns1:getServUrlResponse><return><serverName>extract</serverName><serverURL>" +
                                  stub_.BaseUrl() + "data</serverURL></return></ns1:getServUrlResponse>")});
        ProjServerInfo info;
        info.agentId = 42;
        info.projKey = key_;
        info.platformUrl = os::text::FromUtf8(stub_.BaseUrl());
        info.userName = L"estimator";
        info.password = L"digest";
        info.enterpriseId = L"1001";
        ASSERT_TRUE(GetExtractWebInterface()->SetProjServerInfo(info));
    }
    void TearDown() override
    {
        unsetenv("KVX_SERVER_DIR");
        os::DeleteTree(GetWaypoints()->GetServerDataDir());
        GetWaypointsInit()->SetServerName(L"");
    }

    TestKit::LoopbackHttpServer stub_;
    std::unique_ptr<TestKit::TempFolder> paths_;
    const CString key_ = os::text::FromUtf8("key-" + std::to_string(stub_.Port()));
};

TEST_F(ExtractFailureTest, EveryKindOfFailureLeavesTheOutputAndLogsOnce)
{
    const struct {
        const char* name;
        TestKit::LoopbackHttpServer::Reply reply;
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
        const AddinTestKit::FaultLog faults;
        int status = 77;
        EXPECT_FALSE(GetExtractWebInterface()->getExtractStatus(42, key_, status));
        EXPECT_EQ(status, 77);
        const auto records = faults.Since(stub_.BaseUrl());
        ASSERT_EQ(records.size(), 1u);
        EXPECT_NE(records[0].find(c.logged), std::string::npos) << records[0];
    }
}

TEST_F(ExtractFailureTest, ACompressedReplyIsReadLikeAPlainOne)
{
    stub_.Push({std::string(kOk) + "Content-Encoding: gzip\r\n",
                Gzip(Envelope("<ns1:getExtractStatusResponse><return>5</return></ns1:getExtractStatusResponse>"))});
    int status = 0;
    ASSERT_TRUE(GetExtractWebInterface()->getExtractStatus(42, key_, status));
    EXPECT_EQ(status, 5);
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
    silent.Push({kOk, Envelope("<ns1:getServUrlResponse/>")});
    ASSERT_TRUE(GetExtractWebInterface()->SetProjServerInfo(info));
    os::WritePrivateProfileString(L"wsurl", L"recvtimeout", L"1", GetWaypoints()->GetUrlSettingFile());
    silent.Push({"", "", true});
    int status = 3;
    EXPECT_FALSE(GetExtractWebInterface()->getExtractStatus(43, key_, status));
    EXPECT_EQ(status, 3);
}

TEST_F(ExtractFailureTest, AnUnregisteredProjectFailsOnceTowardsTheRelativePathAlone)
{
    const AddinTestKit::FaultLog faults;
    int status = 8;
    // No host: nothing goes to standard output, and nothing waits on standard input.
    const TestKit::StdioUse stdio = TestKit::RunWithOpenStdin(
        [&] { EXPECT_FALSE(GetExtractWebInterface()->getExtractStatus(404, L"never-registered", status)); });
    EXPECT_FALSE(stdio.waitedOnStdin);
    EXPECT_EQ(stdio.written, "");
    EXPECT_EQ(status, 8);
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
    stub_.Push({kFailed, Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>x</faultstring>"
                                  "</SOAP-ENV:Fault>")});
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
    stub_.Push({std::string(kOk) + "Set-Cookie: JSESSIONID=first; Path=/\r\n", reply("first.qvim")});
    CString name, enterprise;
    ASSERT_TRUE(Get3DFileMngInterface()->getVerifyFileName(42, key_, 2048, name, enterprise));
    EXPECT_EQ(name, CString(L"first.qvim"));
    const std::string first = stub_.LastRequest();
    stub_.Push({kFailed, Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>x</faultstring>"
                                  "</SOAP-ENV:Fault>")});
    EXPECT_FALSE(Get3DFileMngInterface()->getVerifyFileName(42, key_, 2048, name, enterprise));
    stub_.Push({kOk, reply("third.qvim")});
    ASSERT_TRUE(Get3DFileMngInterface()->getVerifyFileName(42, key_, 2048, name, enterprise));
    EXPECT_EQ(name, CString(L"third.qvim"));
    EXPECT_EQ(stub_.LastRequest(), first);
    EXPECT_EQ(first.find("Cookie"), std::string::npos) << first;
}

// The deletion's endpoint is the base address with "\\" as "/" and no trailing "/", then the
// service's path.
TEST_F(ExtractFailureTest, TheDeletionEndpointIgnoresTheBaseAddressEnding)
{
    const std::string base = stub_.BaseUrl() + "qx";
    for (const char* ending : {"\\", "/", "//", "\\/"}) {
        SCOPED_TRACE(ending);
        stub_.Push({kOk, Envelope("<ns1:deleteKvxFilesResponse><return>true</return></ns1:deleteKvxFilesResponse>")});
        EXPECT_TRUE(GetKvxFileServ()->deleteKvxFiles(os::text::FromUtf8(base + ending), 1001, 42));
        EXPECT_EQ(stub_.LastRequest().rfind("POST /qx/webservice/extract/extractMutualService HTTP/1.1\r\n", 0), 0u)
            << stub_.LastRequest();
    }
    const AddinTestKit::FaultLog faults;
    const TestKit::StdioUse stdio =
        TestKit::RunWithOpenStdin([&] { EXPECT_FALSE(GetKvxFileServ()->deleteKvxFiles(L"", 1001, 42)); });
    EXPECT_EQ(stdio.written, "");
    const auto records = faults.Since("/webservice/extract/extractMutualService");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("Function:CDeleteKvxFilesServ::RunServ"), std::string::npos) << records[0];
}

TEST_F(ExtractFailureTest, RequestsCarryTheirElementsInWireOrder)
{
    const struct {
        const char* name;
        std::function<void()> call;
        const char* body;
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
             CString n, e;
             Get3DFileMngInterface()->getVerifyFileName(42, key_, -1, n, e);
         },
         "<ns1:getVerifyFileName><nFileSize>-1</nFileSize></ns1:getVerifyFileName>"},
        {"drawings without a record",
         [this] {
             GetDrawingExportWebServ()->saveOrUpdateExtractPdf({42, key_}, {}, {});
         },
         "<ns1:saveOrUpdateExtractPdf><param><enterpriseId>1001</enterpriseId></param></ns1:saveOrUpdateExtractPdf>"},
        {"replaced drawing with a negative size",
         [this] {
             PdfReplaceInfo r;
             r.fileSize = -1;
             GetDrawingExportWebServ()->saveOrUpdateExtractPdf({42, key_}, {r}, {});
         },
         "<pdfSize>-1</pdfSize>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_.Push(
            {kFailed, Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>x</faultstring>"
                               "</SOAP-ENV:Fault>")});
        c.call();
        std::string body = TestKit::LoopbackHttpServer::BodyOf(stub_.LastRequest());
        // gSOAP writes an empty element either way; compare in the long form.
        for (const char* tag : {"ns1:getTJCompCalMap", "ns1:getTJComponentList", "strErrorCode"}) {
            const std::string shortForm = std::string("<") + tag + "/>";
            for (size_t at = body.find(shortForm); at != std::string::npos; at = body.find(shortForm))
                body.replace(at, shortForm.size(), std::string("<") + tag + "></" + tag + ">");
        }
        EXPECT_NE(body.find(c.body), std::string::npos) << body;
    }
}

// How the run time reads the values of a reply and writes the texts of a request. A value outside its
// XML Schema form fails the call (and is logged like any failed call), also an empty number or flag;
// a line feed in a text goes out as it stands, a carriage return as a character reference.
TEST_F(ExtractFailureTest, RepliesAreReadByTheOldRunTimesValueForms)
{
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
        EXPECT_EQ(status, n.read ? n.value : 77);
    }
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
        if (!pdfs.empty()) {
            EXPECT_EQ(pdfs[0].pdfId, 0);
        }
    }
    stub_.Push({kFailed, Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>x</faultstring>"
                                  "</SOAP-ENV:Fault>")});
    GetExtractWebInterface()->setErrInfo(42, key_, {L"a\nb\rc\td", L"<&>\"'", L"x"});
    const std::string body = TestKit::LoopbackHttpServer::BodyOf(stub_.LastRequest());
    EXPECT_NE(body.find("<errorCode>a&#xA;b&#xD;c\td</errorCode><errorName>&lt;&amp;&gt;\"'</errorName>"),
              std::string::npos)
        << body;
    // The header's entries carry no id attribute.
    EXPECT_NE(body.find("<SOAP-ENV:Header><username>estimator</username>"), std::string::npos) << body;
}

}  // namespace
