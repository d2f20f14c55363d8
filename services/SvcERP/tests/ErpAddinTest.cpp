// The ERP output add-in through the web-service core against scripted loopback replies: the
// requests it writes and how its getters read the answers.
#include <functional>
#include <memory>

#include "AddinTestKit/AddinFixture.h"
#include "CommonKit/SoapFault.h"
#include "SvcERP/ERPServices.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OwnProcess.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
const char* const kFailed = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n";

std::string Envelope(const std::string& body, const char* ns = "http://erpService.webservice.platform/")
{
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
               "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"") +
           ns + "\"><SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

class ErpAddinTest : public AddinTestKit::AddinFixture {
protected:
    ErpAddinTest() : AddinFixture(L"svcerp-test") {}
    void SetUp() override
    {
        AddinFixture::SetUp();
        m_stub = std::make_unique<TestKit::LoopbackHttpServer>();
        PointAt(m_stub->BaseUrl());
    }
    void Answer(const std::string& body, const char* head = kOk) { m_stub->Push({head, Envelope(body)}); }
    std::unique_ptr<TestKit::LoopbackHttpServer> m_stub;
};

TEST_F(ErpAddinTest, RequestsCarryTheProjectAndTheTagZero)
{
    const std::string start = AddinTestKit::RequestEnvelopeStart("http://erpService.webservice.platform/");
    const std::string end = AddinTestKit::kRequestEnvelopeEnd;
    const std::vector<AddinTestKit::RequestCase> cases = {
        {kServOutput, [] {}, "<ns1:notifyOutputERP><nProjId>0</nProjId><nOperTag>0</nOperTag></ns1:notifyOutputERP>"},
        {kServOutput,
         [] {
             auto* in = In<IWSInNotifyOutputERP>(kServOutput);
             in->SetProjId(1234);
             in->SetOperTag(7);
         },
         "<ns1:notifyOutputERP><nProjId>1234</nProjId><nOperTag>0</nOperTag></ns1:notifyOutputERP>"},
        // The id set before stays for the next run.
        {kServOutput, [] {},
         "<ns1:notifyOutputERP><nProjId>1234</nProjId><nOperTag>0</nOperTag></ns1:notifyOutputERP>"},
        {kServGetProgress, [] {}, "<ns1:getOutputProgress><nProjId>0</nProjId></ns1:getOutputProgress>"},
        {kServGetProgress, [] { In<IWSInGetDataExportProgress>(kServGetProgress)->SetNProjId(-5); },
         "<ns1:getOutputProgress><nProjId>-5</nProjId></ns1:getOutputProgress>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        c.fill();
        Answer("<ns1:getOutputProgressResponse><return>1</return></ns1:getOutputProgressResponse>");
        Run(c.key);
        const std::string request = m_stub->LastRequest();
        EXPECT_EQ(BodyOf(request), start + c.body + end);
        AddinTestKit::ExpectSoapRequestHead(HeadOf(request), "/webservice/partner/erpService");
    }
}

TEST_F(ErpAddinTest, OutputIsTrueOnlyForTheExactAnswer)
{
    // Before any Run (a fresh object): no answer.
    TestKit::ExpectPassesInAProcessOfItsOwn([] {
        CString text = L"old";
        EXPECT_FALSE(Out<IWSOutNotifyOutputERP>(kServOutput)->GetResult(text));
        EXPECT_EQ(std::wstring(text), L"NetErr");
    });
    struct Case {
        std::string reply;  // the response element's content
        bool result;
        std::wstring text;
    };
    const std::vector<Case> cases = {
        {"<return>Successed</return>", true, L"Successed"},
        {"<return>successed</return>", false, L"successed"},
        {"<return>Successed </return>", false, L"Successed "},
        // The answer is ANSI text.
        {"<return>" + os::text::ToGbk(L"工程不存在") + "</return>", false, L"工程不存在"},
        {"<return></return>", false, L""},
        {"", false, L"NetErr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Answer("<ns1:notifyOutputERPResponse>" + c.reply + "</ns1:notifyOutputERPResponse>");
        ASSERT_EQ(Run(kServOutput), 1);
        CString text = L"old";
        EXPECT_EQ(Out<IWSOutNotifyOutputERP>(kServOutput)->GetResult(text), c.result);
        EXPECT_EQ(std::wstring(text), c.text);
    }
}

TEST_F(ErpAddinTest, ProgressReadsTheAnswerOrZero)
{
    Answer("<ns1:getOutputProgressResponse><return>57</return></ns1:getOutputProgressResponse>");
    ASSERT_EQ(Run(kServGetProgress), 1);
    int progress = -1;
    Out<IWSOutGetDataExportProgress>(kServGetProgress)->GetResult(progress);
    EXPECT_EQ(progress, 57);

    Answer("<ns1:getOutputProgressResponse><other>3</other></ns1:getOutputProgressResponse>");
    ASSERT_EQ(Run(kServGetProgress), 1);
    Out<IWSOutGetDataExportProgress>(kServGetProgress)->GetResult(progress);
    EXPECT_EQ(progress, 0);
}

TEST_F(ErpAddinTest, AFaultIsReportedAndLeavesNoAnswer)
{
    Answer("<ns1:notifyOutputERPResponse><return>Successed</return></ns1:notifyOutputERPResponse>");
    ASSERT_EQ(Run(kServOutput), 1);

    // A server fault is logged under the operation's label, with its Chinese text.
    Answer(
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>工程尚未处理完成</faultstring>"
        "</SOAP-ENV:Fault>",
        kFailed);
    EXPECT_EQ(Run(kServOutput), 0);
    CString text;
    EXPECT_FALSE(Out<IWSOutNotifyOutputERP>(kServOutput)->GetResult(text));
    EXPECT_EQ(std::wstring(text), L"NetErr");
    std::string bytes;
    os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, bytes);
    const std::string log = os::text::ToUtf8(os::text::FromGbk(bytes));
    const size_t record = log.rfind("EndPoint:" + m_stub->BaseUrl());
    ASSERT_NE(record, std::string::npos) << log;
    EXPECT_NE(log.find("Function:notifyOutputERP", record), std::string::npos) << log.substr(record);
    EXPECT_NE(log.find("工程尚未处理完成", record), std::string::npos) << log.substr(record);

    // A client fault is shown in a box.
    Answer("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>bad</faultstring></SOAP-ENV:Fault>",
           kFailed);
    m_boxes.clear();
    EXPECT_EQ(Run(kServGetProgress), 0);
    EXPECT_EQ(m_boxes.size(), 1u);
    os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, bytes);
    const std::string after = os::text::ToUtf8(os::text::FromGbk(bytes));
    const size_t progress = after.rfind("Function:");
    ASSERT_NE(progress, std::string::npos);
    EXPECT_EQ(after.compare(progress, 27, "Function:getOutputProgress\r"), 0) << after.substr(progress);
    EXPECT_EQ(after.find("Function:getOutputProgress", progress + 1), std::string::npos);

    // A reply of another service's namespace is no answer either.
    m_stub->Push({kOk, Envelope("<ns1:getOutputProgressResponse><return>9</return></ns1:getOutputProgressResponse>",
                                "http://other.webservice.platform/")});
    EXPECT_EQ(Run(kServGetProgress), 0);
}

}  // namespace
