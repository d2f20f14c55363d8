// The activity-log add-in through the web-service core against a scripted loopback stub: the
// batch as it goes on the wire, and that every Run empties it.
#include <memory>

#include "AddinTestKit/AddinFixture.h"
#include "CommonKit/SoapFault.h"
#include "SvcActivityLog/ActivityLogServices.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
const std::string kAccepted =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:ns1=\"http://kvxlog.webservice.platform/\"><SOAP-ENV:Body><ns1:addKVXOperLogsResponse/></SOAP-ENV:Body></"
    "SOAP-ENV:Envelope>";

StFunctionLog Log(const wchar_t* group, const wchar_t* function, std::vector<int> depts = {},
                  std::vector<int> ppids = {}, std::vector<std::pair<CString, CString>> infos = {})
{
    return StFunctionLog{group, function, std::move(depts), std::move(ppids), std::move(infos)};
}

class ActivityLogAddinTest : public AddinTestKit::AddinFixture {
protected:
    ActivityLogAddinTest() : AddinFixture(L"svcactivitylog-test") {}
    void SetUp() override
    {
        AddinFixture::SetUp();
        m_stub = std::make_unique<TestKit::LoopbackHttpServer>();
        PointAt(m_stub->BaseUrl());
    }
    static IWSIn_addKVXOperLogs* Batch() { return In<IWSIn_addKVXOperLogs>(kServAddKVXOperLogs); }
    // Runs with the stub accepting; the Body's content that went out.
    std::string Send()
    {
        m_stub->Push({kOk, kAccepted});
        EXPECT_EQ(Run(kServAddKVXOperLogs), 1);
        const std::string body = BodyOf(m_stub->LastRequest());
        const std::string start = AddinTestKit::RequestEnvelopeStart("http://kvxlog.webservice.platform/");
        const std::string end = AddinTestKit::kRequestEnvelopeEnd;
        EXPECT_EQ(body.rfind(start, 0), 0u) << body;
        if (body.size() < start.size() + end.size()) return body;
        return body.substr(start.size(), body.size() - start.size() - end.size());
    }
    std::unique_ptr<TestKit::LoopbackHttpServer> m_stub;
};

TEST_F(ActivityLogAddinTest, TheObjectIsItsOwnInputAndOutput)
{
    IWebServ* serv = Serv(kServAddKVXOperLogs);
    ASSERT_NE(serv, nullptr);
    EXPECT_EQ(serv->GetName(), kServAddKVXOperLogs);
    EXPECT_EQ(serv->GetInput()->GetName(), kServAddKVXOperLogs);
    EXPECT_EQ(serv->GetOutput()->GetName(), kServAddKVXOperLogs);
    EXPECT_NE(dynamic_cast<IWSOut_addKVXOperLogs*>(serv->GetOutput()), nullptr);
    EXPECT_EQ(dynamic_cast<IWebServ*>(serv->GetInput()), serv);
}

TEST_F(ActivityLogAddinTest, ABatchGoesOutInOrderWithFunctionBeforeItsGroup)
{
    const std::list<StFunctionLog> logs = {
        Log(L"施工管理", L"资源分析", {3, -4}, {17}, {{L"工程", L"一号楼"}, {L"", L""}}),
        Log(L"", L""),
        Log(L"G", L"F", {}, {1, 2}),
    };
    Batch()->SetLogs(logs);
    EXPECT_EQ(
        Send(),
        "<ns1:addKVXOperLogs>"
        "<infos><extendInfos><key>工程</key><value>一号楼</value></extendInfos><extendInfos><key/><value/>"
        "</extendInfos><function>资源分析</function><functionGroup>施工管理</functionGroup><operdeptIds>3</operdeptIds>"
        "<operdeptIds>-4</operdeptIds><ppids>17</ppids></infos>"
        // Empty texts are written, as empty elements.
        "<infos><function/><functionGroup/></infos>"
        "<infos><function>F</function><functionGroup>G</functionGroup><ppids>1</ppids><ppids>2</ppids></infos>"
        "</ns1:addKVXOperLogs>");
    EXPECT_EQ(logs.size(), 3u);  // the caller keeps its list
    // The batch went with the call.
    EXPECT_EQ(Send(), "<ns1:addKVXOperLogs></ns1:addKVXOperLogs>");
}

TEST_F(ActivityLogAddinTest, TheLastBatchSetIsSentAndTheHeldOneGivenBackChangesNothing)
{
    Batch()->SetLogs({Log(L"A", L"a")});
    Batch()->SetLogs({Log(L"B", L"b")});
    EXPECT_EQ(Send(),
              "<ns1:addKVXOperLogs><infos><function>b</function><functionGroup>B</functionGroup></infos>"
              "</ns1:addKVXOperLogs>");
}

TEST_F(ActivityLogAddinTest, WithTheServerDownTheBatchIsReportedAndDropped)
{
    PointAt("http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort()) + "/");
    Batch()->SetLogs({Log(L"施工管理", L"资源分析")});
    m_boxes.clear();
    EXPECT_EQ(Run(kServAddKVXOperLogs), 0);
    EXPECT_EQ(m_boxes.size(), 1u);
    std::string bytes;
    os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, bytes);
    const std::string log = os::text::ToUtf8(os::text::FromGbk(bytes));
    EXPECT_NE(log.find("Function:addKVXOperLogs"), std::string::npos) << log;

    PointAt(m_stub->BaseUrl());
    EXPECT_EQ(Send(), "<ns1:addKVXOperLogs></ns1:addKVXOperLogs>");
}

}  // namespace
