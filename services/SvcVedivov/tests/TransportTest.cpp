// The calls themselves: SOAP 1.2 faults, compressed replies, a server that is down or silent,
// many calls on one service object.
#include <malloc.h>

#include <string>
#include <vector>

#include "AddinTestKit/FaultLog.h"
#include "CommonKit/SoapFault.h"
#include "ScriptedFixture.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"

using namespace NORQ_WSNS;

namespace {

class TransportTest : public ScriptedFixture {};

TEST_F(TransportTest, ASoap12FaultIsReportedAndAGzipReplyIsRead)
{
    const AddinTestKit::FaultLog faults;
    m_stub.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
                 Envelope("<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>"
                          "</SOAP-ENV:Code><SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">Permission denied"
                          "</SOAP-ENV:Text></SOAP-ENV:Reason></SOAP-ENV:Fault>",
                          "http://www.w3.org/2003/05/soap-envelope")});
    EXPECT_EQ(Run(kServGetEntirePeriod), 0);
    // A code that is neither server nor client passes no text on.
    const std::string log = faults.TextSince(m_stub.BaseUrl());
    EXPECT_NE(log.find("Function:getEntirePeriod\r\nFaultCode:soap-env:sender\r\nFaultStr:\r\n"), std::string::npos)
        << log;
    EXPECT_EQ(m_boxes.size(), 1u);

    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\n",
                 AddinTestKit::StubHttpServer::Gzip(
                     Envelope("<ns1:isDEInfoExistResponse><return>true</return></ns1:isDEInfoExistResponse>"))});
    ASSERT_EQ(Run(kServIsDEInfoExist), 1);
    EXPECT_TRUE(Out<IWSOut_isDEInfoExist>(kServIsDEInfoExist)->GetResult());
    // A reply in another namespace is no answer.
    m_stub.Push(
        {"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n",
         "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
         " xmlns:ns9=\"urn:other\"><SOAP-ENV:Body><ns9:isDEInfoExistResponse><return>true</return>"
         "</ns9:isDEInfoExistResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"});
    EXPECT_EQ(Run(kServIsDEInfoExist), 0);
}

// A server that is down, or that takes the request and never answers, fails the call within the
// receive time-out: one log record and the general box each.
TEST_F(TransportTest, AServerThatIsDownOrSilentFailsWithOneRecordAndTheBox)
{
    SetSetting(L"recvtimeout", L"1");
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "down");
        m_boxes.clear();
        const std::string base =
            silent ? m_stub.BaseUrl() : "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort()) + "/";
        PointAt(base);
        if (silent) m_stub.Push({"", "", true});
        const AddinTestKit::FaultLog faults;
        EXPECT_EQ(Run(kServGetQDSummary), 0);
        const std::vector<std::string> records = faults.Since(base);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].find("EndPoint:" + base +
                                  "qx/webservice/qx/vedivovService\r\nFunction:getQDSummary\r\n"
                                  "FaultCode:soap-env:client\r\n"),
                  0u)
            << records[0];
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], L"服务调用失败, 请重试!");
    }
    // The same service object works again once the server answers.
    PointAt(m_stub.BaseUrl());
    Answer("<ns1:getQDSummaryResponse><return><projqdlabel>1</projqdlabel></return></ns1:getQDSummaryResponse>");
    EXPECT_EQ(Run(kServGetQDSummary), 1);
}

// Each call frees the previous reply: many calls on one object read only the last reply, and the
// heap does not grow with the calls.
TEST_F(TransportTest, ManyCallsEachReadTheirOwnReplyOnly)
{
    std::string rows;
    for (int i = 0; i < 100; ++i) rows += "<return><projqdlabel>" + std::to_string(i) + "</projqdlabel></return>";
    auto* out = Out<IWSOut_getQDSummary>(kServGetQDSummary);
    size_t heapAfterFirst = 0;
    for (int call = 0; call < 1000; ++call) {
        if (call == 10) heapAfterFirst = mallinfo2().uordblks;
        Answer("<ns1:getQDSummaryResponse>" + rows + "<return><projqdname>" + std::to_string(call) +
               "</projqdname></return></ns1:getQDSummaryResponse>");
        ASSERT_EQ(Run(kServGetQDSummary), 1);
        std::vector<StItemSummary*> got;
        out->GetResult(got);
        ASSERT_EQ(got.size(), 101u);
        EXPECT_EQ(got.back()->name, std::to_wstring(call));
        for (StItemSummary* s : got) delete s;
    }
    EXPECT_EQ(m_stub.RequestCount(), 1000u);
    // Kept replies would hold tens of MiB of rows by now (101 rows of each of 990 calls); the
    // stub's own record of the requests takes about one.
    EXPECT_LT(mallinfo2().uordblks, heapAfterFirst + 4 * 1024 * 1024);
}

// Each object holds its own address for its call; one the engine could not hold whole is refused
// before anything is sent, and the next call with a sound address works.
TEST_F(TransportTest, AnOverlongEndpointIsRefusedWithNothingSent)
{
    PointAt(m_stub.BaseUrl() + std::string(3000, 'a') + "/");
    const size_t before = m_stub.RequestCount();
    EXPECT_EQ(Run(kServGetEntityInfo), 0);
    EXPECT_EQ(m_stub.RequestCount(), before);
    EXPECT_EQ(m_boxes.size(), 1u);
    PointAt(m_stub.BaseUrl());
    Answer("<ns1:getEntityInfoResponse><return>a@b@@@@#</return></ns1:getEntityInfoResponse>");
    EXPECT_EQ(Run(kServGetEntityInfo), 1);
}

}  // namespace
