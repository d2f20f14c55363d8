// The operation-log add-in through the web-service core against a scripted loopback stub: the
// group's objects, the requests as they go on the wire and how the answers are read.
#include <memory>

#include "AddinTestKit/AddinFixture.h"
#include "SvcOpLog/OpLogServices.h"
#include "TestKit/LoopbackHttp.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";

std::string Envelope(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:ns1=\"http://logService.webservice.platform/\"><SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

class OpLogAddinTest : public AddinTestKit::AddinFixture {
protected:
    OpLogAddinTest() : AddinFixture(L"svcoplog-test") {}
    void SetUp() override
    {
        AddinFixture::SetUp();
        m_stub = std::make_unique<TestKit::LoopbackHttpServer>();
        PointAt(m_stub->BaseUrl());
    }
    static IWebServGrp* Group() { return GetServiceCore()->GetWebServGrp(kServGrpAddOperLog); }
    // Runs `serv` with `reply` as the answer's Body content; the request's Body content.
    std::string Send(IWebServ* serv, const std::string& reply, int expectedRun = 1)
    {
        m_stub->Push({kOk, Envelope(reply)});
        EXPECT_EQ(serv->Run(), expectedRun);
        const std::string body = BodyOf(m_stub->LastRequest());
        const std::string start = AddinTestKit::RequestEnvelopeStart("http://logService.webservice.platform/");
        const std::string end = AddinTestKit::kRequestEnvelopeEnd;
        EXPECT_EQ(body.rfind(start, 0), 0u) << body;
        AddinTestKit::ExpectSoapRequestHead(HeadOf(m_stub->LastRequest()), "/qx/webservice/sys/logService");
        if (body.size() < start.size() + end.size()) return body;
        return body.substr(start.size(), body.size() - start.size() - end.size());
    }
    std::unique_ptr<TestKit::LoopbackHttpServer> m_stub;
};

TEST_F(OpLogAddinTest, TheGroupKeepsOneObjectPerExactKey)
{
    IWebServGrp* group = Group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), kServGrpAddOperLog);
    IWebServ* a = group->GetServ(L"资源分析");
    EXPECT_EQ(group->GetServ(L"资源分析"), a);
    EXPECT_NE(group->GetServ(L"abc"), group->GetServ(L"ABC"));
    IWebServ* empty = group->GetServ(L"");
    EXPECT_NE(empty, nullptr);
    EXPECT_NE(empty, a);
    EXPECT_EQ(group->ReleaseServ(a), 0);
    EXPECT_EQ(group->GetServ(L"资源分析"), a);
    for (IWebServ* serv : {a, empty}) {
        EXPECT_EQ(serv->GetName(), kServAddOperLog);
        EXPECT_EQ(serv->GetInput()->GetName(), kServAddOperLog);
        EXPECT_NE(dynamic_cast<IWSInAddOperLog*>(serv->GetInput()), nullptr);
        EXPECT_NE(dynamic_cast<IWSOutAddOperLog*>(serv->GetOutput()), nullptr);
    }
    EXPECT_NE(dynamic_cast<IWSInGetOperLog*>(Serv(kServGetOperLog)->GetInput()), nullptr);
}

TEST_F(OpLogAddinTest, AnEntryGoesOutWithItsDepartmentsAndTheAnswerIsRead)
{
    IWebServ* serv = Group()->GetServ(L"数据导入-test");
    // Nothing set: no logInfo.
    EXPECT_EQ(Send(serv, "<ns1:addOperLogInfoResponse><return>true</return></ns1:addOperLogInfoResponse>"),
              "<ns1:addOperLogInfo></ns1:addOperLogInfo>");
    EXPECT_TRUE(dynamic_cast<IWSOutAddOperLog*>(serv->GetOutput())->GetResult());

    StOperLogInParam entry;
    entry.vecDeptProj = {{1, 17}, {2, -3}};
    entry.strFuncName = L"数据导入";
    entry.nOperType = 1;
    entry.strOperDesc = L"导入一号楼";
    dynamic_cast<IWSInAddOperLog*>(serv->GetInput())->SetLogInfo(entry);
    EXPECT_EQ(Send(serv, "<ns1:addOperLogInfoResponse><return>1</return></ns1:addOperLogInfoResponse>"),
              "<ns1:addOperLogInfo><logInfo><NFuncFlag>数据导入</NFuncFlag><NOperType>1</NOperType>"
              "<SOperDesc>导入一号楼</SOperDesc><stPSDeptList><NDeptID>1</NDeptID><proxyId>17</proxyId></stPSDeptList>"
              "<stPSDeptList><NDeptID>2</NDeptID><proxyId>-3</proxyId></stPSDeptList></logInfo></ns1:addOperLogInfo>");
    EXPECT_TRUE(dynamic_cast<IWSOutAddOperLog*>(serv->GetOutput())->GetResult());

    // Empty texts go as empty elements; no departments, no list.
    dynamic_cast<IWSInAddOperLog*>(serv->GetInput())->SetLogInfo(StOperLogInParam{});
    EXPECT_EQ(Send(serv, "<ns1:addOperLogInfoResponse/>"),
              "<ns1:addOperLogInfo><logInfo><NFuncFlag/><NOperType>0</NOperType><SOperDesc/></logInfo>"
              "</ns1:addOperLogInfo>");
    EXPECT_FALSE(dynamic_cast<IWSOutAddOperLog*>(serv->GetOutput())->GetResult());
}

TEST_F(OpLogAddinTest, TheQueryCarriesItsFiltersAndPagesAreCounted)
{
    IWebServ* serv = Serv(kServGetOperLog);
    auto* in = In<IWSInGetOperLog>(kServGetOperLog);
    auto* out = Out<IWSOutGetOperLog>(kServGetOperLog);
    EXPECT_EQ(Send(serv, "<ns1:getOperLogByPSIDResponse/>"),
              "<ns1:getOperLogByPSID><nCurPage>0</nCurPage><nCountPerPage>0</nCountPerPage></ns1:getOperLogByPSID>");
    std::vector<StOperLogItem> items(2);
    EXPECT_FALSE(out->GetLogs(items));
    EXPECT_TRUE(items.empty());
    out->SetPageSize(50);
    EXPECT_EQ(out->GetPageCount(), 0);

    in->SetVDimFilter({{L"ignored", 1, {L"x"}}});
    in->SetVDimFilter({{L"funcfilter", 1, {L"资源"}}, {L"", 0, {}}});
    in->SetCurPage(3);
    in->SetCountPerPage(50);
    EXPECT_EQ(Send(serv,
                   "<ns1:getOperLogByPSIDResponse><return><NTotalRow>101</NTotalRow><stOperLogList>"
                   "<SUserName>张工</SUserName><SFuncDesc>资源分析</SFuncDesc><SOperDesc>分析</SOperDesc>"
                   "<SDateTime>2024-03-01 08:00:00</SDateTime></stOperLogList><stOperLogList xsi:nil=\"true\" "
                   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/><stOperLogList><other>1</other>"
                   "</stOperLogList></return></ns1:getOperLogByPSIDResponse>"),
              "<ns1:getOperLogByPSID><vDimFilter><filterName>funcfilter</filterName><NFilterMode>1</NFilterMode>"
              "<vctFact>资源</vctFact></vDimFilter><vDimFilter><filterName/><NFilterMode>0</NFilterMode></vDimFilter>"
              "<nCurPage>3</nCurPage><nCountPerPage>50</nCountPerPage></ns1:getOperLogByPSID>");
    ASSERT_TRUE(out->GetLogs(items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].strUserName, L"张工");
    EXPECT_EQ(items[0].strFuncDesc, L"资源分析");
    EXPECT_EQ(items[0].strOperDesc, L"分析");
    EXPECT_EQ(items[0].strDateTime, L"2024-03-01 08:00:00");
    EXPECT_EQ(items[1].strUserName, L"");

    // The result's children in another order and among other elements: read the same.
    Send(serv,
         "<ns1:getOperLogByPSIDResponse><return><extra>x</extra><stOperLogList><SUserName>李工</SUserName>"
         "</stOperLogList><NTotalRow>7</NTotalRow><stOperLogList><SFuncDesc>导出</SFuncDesc></stOperLogList>"
         "</return></ns1:getOperLogByPSIDResponse>");
    ASSERT_TRUE(out->GetLogs(items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].strUserName, L"李工");
    EXPECT_EQ(items[1].strFuncDesc, L"导出");
    out->SetPageSize(5);
    EXPECT_EQ(out->GetPageCount(), 2);
    // A result without entries: true and an empty list.
    Send(serv,
         "<ns1:getOperLogByPSIDResponse><return><NTotalRow>0</NTotalRow></return></ns1:getOperLogByPSIDResponse>");
    EXPECT_TRUE(out->GetLogs(items));
    EXPECT_TRUE(items.empty());
    // A nil result is none: no logs, the list emptied.
    items.resize(1);
    Send(serv,
         "<ns1:getOperLogByPSIDResponse><return xsi:nil=\"true\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/></ns1:getOperLogByPSIDResponse>");
    EXPECT_FALSE(out->GetLogs(items));
    EXPECT_TRUE(items.empty());
    // An empty filter list after filters: none goes.
    in->SetVDimFilter({});
    EXPECT_EQ(Send(serv, "<ns1:getOperLogByPSIDResponse/>"),
              "<ns1:getOperLogByPSID><nCurPage>3</nCurPage><nCountPerPage>50</nCountPerPage></ns1:getOperLogByPSID>");

    struct Case {
        int total, size, pages;
    };
    for (const Case& c : {Case{0, 50, 0}, Case{50, 50, 1}, Case{51, 50, 2}, Case{101, 50, 3}, Case{101, 0, 0}}) {
        SCOPED_TRACE(c.total);
        Send(serv, "<ns1:getOperLogByPSIDResponse><return><NTotalRow>" + std::to_string(c.total) +
                       "</NTotalRow></return></ns1:getOperLogByPSIDResponse>");
        out->SetPageSize(c.size);
        EXPECT_EQ(out->GetPageCount(), c.pages);
    }
}

}  // namespace
