// The requests of every service as they go on the wire: element order, required and optional
// elements, empty versus absent, and UTF-8 for every text (GBK would not read back as these bytes).
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "ScriptedFixture.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"

using namespace NORQ_WSNS;

namespace {

using GoldenCase = AddinTestKit::RequestCase;

template <class I>
I* Input(const wchar_t* key)
{
    I* in = dynamic_cast<I*>(GetServiceCore()->GetWebServ(key)->GetInput());
    EXPECT_NE(in, nullptr);
    return in;
}

const std::vector<StDimFilter> kFilters = {
    {L"sttime", L"<>", {L"2024-03-01", L"2024-03-31"}},
    {L"楼层", L"", {L""}},
};
const char* const kFiltersXml =
    "<vDimFilters><contraintList>2024-03-01</contraintList><contraintList>2024-03-31</contraintList>"
    "<SDimName>sttime</SDimName><SFilterMode>&lt;&gt;</SFilterMode></vDimFilters>"
    "<vDimFilters><contraintList/><SDimName>楼层</SDimName><SFilterMode/></vDimFilters>";

template <class I>
GoldenCase FilterCase(const wchar_t* key, const std::string& op)
{
    return {key,
            [key] {
                auto* in = Input<I>(key);
                in->SetProxyId(17);
                in->SetVDimFilters(kFilters);
            },
            "<ns1:" + op + "><proxyId>17</proxyId>" + kFiltersXml + "</ns1:" + op + ">"};
}

std::vector<GoldenCase> Cases()
{
    return {
        // Untouched inputs: the id always goes, the filters stay out, a cost request carries an
        // empty project type.
        {kServGetQDSummary, [] {}, "<ns1:getQDSummary><proxyId>0</proxyId></ns1:getQDSummary>"},
        {kServGetQDCostInfo, [] {}, "<ns1:getQDCostInfo><proxyId>0</proxyId><projType/></ns1:getQDCostInfo>"},
        {kServGetProj3DFileRecSL, [] {}, "<ns1:getProj3DFileRec_SL></ns1:getProj3DFileRec_SL>"},
        FilterCase<IWSIn_getQDSummary>(kServGetQDSummary, "getQDSummary"),
        FilterCase<IWSIn_getDESummary>(kServGetDESummary, "getDESummary"),
        FilterCase<IWSIn_getQDDetail>(kServGetQDDetail, "getQDDetail"),
        FilterCase<IWSIn_getDEDetail>(kServGetDEDetail, "getDEDetail"),
        FilterCase<IWSIn_getEntityInfo>(kServGetEntityInfo, "getEntityInfo"),
        {kServGetQDCostInfo,
         [] {
             auto* in = Input<IWSIn_getQDCostInfo>(kServGetQDCostInfo);
             in->SetProxyId(3);
             in->SetProjType(L"土建预算");
         },
         "<ns1:getQDCostInfo><proxyId>3</proxyId><projType>土建预算</projType></ns1:getQDCostInfo>"},
        {kServGetDECostInfo,
         [] {
             auto* in = Input<IWSIn_getDECostInfo>(kServGetDECostInfo);
             in->SetProxyId(-3);
             in->SetProjType(L"钢筋");
         },
         "<ns1:getDECostInfo><proxyId>-3</proxyId><projType>钢筋</projType></ns1:getDECostInfo>"},
        {kServIsQDInfoExist, [] { Input<IWSIn_isQDInfoExist>(kServIsQDInfoExist)->SetProxyId(5); },
         "<ns1:isQDInfoExist><proxyId>5</proxyId></ns1:isQDInfoExist>"},
        {kServIsDEInfoExist, [] { Input<IWSIn_isDEInfoExist>(kServIsDEInfoExist)->SetProxyId(6); },
         "<ns1:isDEInfoExist><proxyId>6</proxyId></ns1:isDEInfoExist>"},
        {kServGetEntirePeriod, [] { Input<IWSIn_getEntirePeriod>(kServGetEntirePeriod)->SetProxyId(2147483647); },
         "<ns1:getEntirePeriod><proxyId>2147483647</proxyId></ns1:getEntirePeriod>"},
        {kServGetProj3DFileRecSL,
         [] {
             Input<IWSIn_getProj3DFileRec_SL>(kServGetProj3DFileRecSL)->SetNProjIDs({7, 12});
         },
         "<ns1:getProj3DFileRec_SL><nProjIDs>7</nProjIDs><nProjIDs>12</nProjIDs></ns1:getProj3DFileRec_SL>"},
    };
}

class GoldenRequestTest : public ScriptedFixture {};

TEST_F(GoldenRequestTest, EveryServiceSendsItsElementsInWireOrder)
{
    ExpectRequests(m_stub, kServiceNs, kServicePath, Cases());
}

TEST_F(GoldenRequestTest, ASecondFilterListReplacesTheFirstAndAnEmptyOneSendsNone)
{
    auto* in = In<IWSIn_getEntityInfo>(kServGetEntityInfo);
    in->SetProxyId(0);
    in->SetVDimFilters({StDimFilter{L"edtime", L"<>", {L"1"}}});
    in->SetVDimFilters({StDimFilter{L"projType", L"==", {L"土建"}}});
    Run(kServGetEntityInfo);
    EXPECT_NE(BodyOf(m_stub.LastRequest())
                  .find("<ns1:getEntityInfo><proxyId>0</proxyId><vDimFilters><contraintList>土建</contraintList>"
                        "<SDimName>projType</SDimName><SFilterMode>==</SFilterMode></vDimFilters></ns1:getEntityInfo>"),
              std::string::npos);
    in->SetVDimFilters({});
    Run(kServGetEntityInfo);
    EXPECT_NE(BodyOf(m_stub.LastRequest()).find("<ns1:getEntityInfo><proxyId>0</proxyId></ns1:getEntityInfo>"),
              std::string::npos);
    // A filter without a dimension name still names it, empty.
    in->SetVDimFilters({StDimFilter{L"", L"==", {L"1"}}});
    Run(kServGetEntityInfo);
    EXPECT_NE(BodyOf(m_stub.LastRequest())
                  .find("<vDimFilters><contraintList>1</contraintList><SDimName/><SFilterMode>==</SFilterMode>"
                        "</vDimFilters>"),
              std::string::npos)
        << BodyOf(m_stub.LastRequest());
}

// A failed call leaves the input as it was set: the next call sends the same request.
TEST_F(GoldenRequestTest, AFailedCallIsFollowedByTheSameRequest)
{
    auto* in = In<IWSIn_getQDCostInfo>(kServGetQDCostInfo);
    in->SetProxyId(9);
    in->SetProjType(L"安装");
    EXPECT_EQ(Run(kServGetQDCostInfo), 0);  // nothing scripted: 404
    const std::string failed = BodyOf(m_stub.LastRequest());
    EXPECT_NE(failed.find("<proxyId>9</proxyId><projType>安装</projType>"), std::string::npos) << failed;
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n",
                 Envelope("<ns1:getQDCostInfoResponse></ns1:getQDCostInfoResponse>")});
    EXPECT_EQ(Run(kServGetQDCostInfo), 1);
    EXPECT_EQ(BodyOf(m_stub.LastRequest()), failed);
    m_boxes.clear();
}

// Without a session cookie none goes; of several, the first only.
TEST_F(GoldenRequestTest, OnlyTheFirstSessionCookieGoes)
{
    const std::vector<TKVX_TOOLBOX::StWebCookie> before = TKVX_TOOLBOX::GetWebCookies();
    TKVX_TOOLBOX::SetWebCookies({});
    m_stub.Push(
        {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n", Envelope("<ns1:isQDInfoExistResponse/>")});
    Run(kServIsQDInfoExist);
    EXPECT_EQ(HeadOf(m_stub.LastRequest()).find("Cookie:"), std::string::npos);
    TKVX_TOOLBOX::SetWebCookies({{"KVXSESSIONID", "one", "127.0.0.1", "/"}, {"SECOND", "two", "127.0.0.1", "/"}});
    m_stub.Push(
        {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n", Envelope("<ns1:isQDInfoExistResponse/>")});
    Run(kServIsQDInfoExist);
    const std::string head = HeadOf(m_stub.LastRequest());
    TKVX_TOOLBOX::SetWebCookies(before);
    EXPECT_NE(head.find("\r\nCookie: KVXSESSIONID=one"), std::string::npos) << head;
    EXPECT_EQ(head.find("SECOND"), std::string::npos) << head;
}

// Faults go to the log under the operation's label; the 3-D record query's label spells its
// underscore as the generated code does.
TEST_F(GoldenRequestTest, FaultsAreLoggedUnderTheOperationsLabels)
{
    const CString logFile = GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile;
    std::string before;
    os::ReadFile(logFile, before);
    EXPECT_EQ(Run(kServGetProj3DFileRecSL), 0);  // nothing scripted: 404
    EXPECT_EQ(Run(kServGetQDSummary), 0);
    std::string log;
    os::ReadFile(logFile, log);
    log.erase(0, before.size());
    EXPECT_NE(log.find("Function:getProj3DFileRec_USCORESL\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Function:getQDSummary\r\n"), std::string::npos) << log;
    EXPECT_EQ(m_boxes.size(), 2u);
}

}  // namespace
