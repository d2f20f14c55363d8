// How the getters read the replies, and the calls that are made or not: scripted replies, no server.
#include "AddinTestKit/AddinRegistry.h"
#include "CommonKit/WebCookies.h"
#include "ScriptedFixture.h"

using namespace NORQ_WSNS;

namespace {

class ReplyRulesTest : public ScriptedFixture {
protected:
    static QX_8_0::IWSInGetSLProjAnalysisInfo* AnalysisIn()
    {
        return dynamic_cast<QX_8_0::IWSInGetSLProjAnalysisInfo*>(Serv(kServGetSLProjAnalysisInfo)->GetInput());
    }
    static std::vector<StSLProjAnalysisInfo> AnalysisRecords()
    {
        std::vector<StSLProjAnalysisInfo> infos{StSLProjAnalysisInfo{}};  // replaced, not appended to
        auto* out = dynamic_cast<QX_8_0::IWSOutGetSLProjAnalysisInfo*>(Serv(kServGetSLProjAnalysisInfo)->GetOutput());
        EXPECT_TRUE(out->GetResult(infos));
        return infos;
    }
    // Runs `key` against the response `reply` and reads the statuses of its output `Output`.
    template <class Output>
    std::vector<StProjInverseStatus> Statuses(const wchar_t* key, const std::string& reply)
    {
        Answer(reply);
        EXPECT_EQ(Run(key), 1);
        std::vector<StProjInverseStatus> statuses;
        Out<Output>(key)->GetResult(statuses);
        return statuses;
    }
};

TEST_F(ReplyRulesTest, AreasReadTheLeadingNumberAndSkipNilEntries)
{
    In<IWSInSLProjAreaInfo>(kServGetSLProjAreaInfo)->SetVDimFilter({StDimFilter{L"PPid", L"==", {L"1"}}});
    Answer(
        "<ns1:getSLProjAreaInfoResponse><return><ppid>-5</ppid><projArea>12.5</projArea></return>"
        "<return xsi:nil=\"true\"/><return><ppid>7</ppid><projArea>3,5</projArea></return><other/>"
        "<return><ppid>8</ppid><projArea>abc</projArea></return><return><ppid>9</ppid></return>"
        "</ns1:getSLProjAreaInfoResponse>");
    ASSERT_EQ(Run(kServGetSLProjAreaInfo), 1);
    std::vector<StSLProjArea> areas{{1, 1.0}};
    auto* out = Out<IWSOutSLProjAreaInfo>(kServGetSLProjAreaInfo);
    EXPECT_EQ(out->GetResult(areas), 1);
    const std::vector<std::pair<int64_t, double>> expected = {{1, 1.0}, {-5, 12.5}, {7, 3.0}, {8, 0.0}, {9, 0.0}};
    ASSERT_EQ(areas.size(), expected.size());
    for (size_t i = 0; i < areas.size(); ++i) {
        EXPECT_EQ(areas[i].nPpid, expected[i].first);
        EXPECT_EQ(areas[i].dArea, expected[i].second);
    }
}

TEST_F(ReplyRulesTest, AnalysisRecordsTurnCodesIntoNumbersAndReplaceTheCallersList)
{
    AnalysisIn()->SetPpidList({1});
    Answer("<ns1:getSLProjAnalysisInfoResponse><return><dataType>TJQD</dataType><projAttr>" + Gbk(L"住宅") +
           "</projAttr><projxyId>1234</projxyId></return><return xsi:nil=\"true\"/><return><dataType>tjqd</dataType>"
           "<projxyId>-7</projxyId></return></ns1:getSLProjAnalysisInfoResponse>");
    ASSERT_EQ(Run(kServGetSLProjAnalysisInfo), 1);
    const std::vector<StSLProjAnalysisInfo> infos = AnalysisRecords();
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].strProjxyId, L"1234");
    EXPECT_EQ(infos[0].strProjAttr, L"住宅");
    EXPECT_EQ(infos[0].nDataType, 4);
    EXPECT_EQ(infos[1].strProjxyId, L"-7");
    EXPECT_EQ(infos[1].nDataType, 0);
}

// An empty id list asks for nothing: no request, success, and no records of an earlier call.
TEST_F(ReplyRulesTest, AnEmptyIdListSendsNothingAndAnswersEmpty)
{
    AnalysisIn()->SetPpidList({1});
    Answer(
        "<ns1:getSLProjAnalysisInfoResponse><return><dataType>ZJQD</dataType><projxyId>1</projxyId></return>"
        "</ns1:getSLProjAnalysisInfoResponse>");
    ASSERT_EQ(Run(kServGetSLProjAnalysisInfo), 1);
    ASSERT_EQ(AnalysisRecords().size(), 1u);

    In<IWSInGetSLProjInverseStatus>(kServGetSLProjInverseStatus)->SetProjxyIdList({6});
    std::vector<StProjInverseStatus> statuses = Statuses<IWSOutGetSLProjInverseStatus>(
        kServGetSLProjInverseStatus,
        "<ns1:getSLProjInverseStatusResponse><return><projAttr>住宅</projAttr><projxyId>6</projxyId>"
        "<status>1</status><username>estimator</username></return></ns1:getSLProjInverseStatusResponse>");
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].nProjxyId, 6);
    EXPECT_EQ(statuses[0].nStatus, 1);
    EXPECT_EQ(statuses[0].strProjAttr, L"住宅");
    EXPECT_EQ(statuses[0].strUserName, L"");  // not read from this answer

    const size_t before = m_stub.RequestCount();
    AnalysisIn()->SetPpidList({});
    EXPECT_EQ(Run(kServGetSLProjAnalysisInfo), 1);
    EXPECT_TRUE(AnalysisRecords().empty());
    In<IWSInGetSLProjInverseStatus>(kServGetSLProjInverseStatus)->SetProjxyIdList({});
    EXPECT_EQ(Run(kServGetSLProjInverseStatus), 1);
    statuses.clear();
    Out<IWSOutGetSLProjInverseStatus>(kServGetSLProjInverseStatus)->GetResult(statuses);
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(m_stub.RequestCount(), before);
    EXPECT_TRUE(m_boxes.empty());
}

// A failed analysis call keeps the records of the last successful one.
TEST_F(ReplyRulesTest, AFailedAnalysisCallKeepsTheLastRecords)
{
    AnalysisIn()->SetPpidList({3});
    Answer(
        "<ns1:getSLProjAnalysisInfoResponse><return><dataType>AZCGSWL</dataType><projxyId>3</projxyId></return>"
        "</ns1:getSLProjAnalysisInfoResponse>");
    ASSERT_EQ(Run(kServGetSLProjAnalysisInfo), 1);
    Answer(
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>会话已失效</faultstring>"
        "</SOAP-ENV:Fault>");
    EXPECT_EQ(Run(kServGetSLProjAnalysisInfo), 0);
    const std::vector<StSLProjAnalysisInfo> infos = AnalysisRecords();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].nDataType, 16);
}

TEST_F(ReplyRulesTest, TheProjectStatusAndTheDeletionAreReadWithTheirCodePages)
{
    In<IWSInGetProjInverseStatus>(kServGetProjInverseStatus)->SetPpid(6);
    auto* status = Out<IWSOutGetProjInverseStatus>(kServGetProjInverseStatus);
    std::vector<StProjInverseStatus> statuses;
    Answer(
        "<ns1:getProjInverseStatusResponse><return><attr>住宅</attr><dataType>TJQD</dataType><id>3</id>"
        "<ppid>6</ppid><status>1</status><username>张工</username></return></ns1:getProjInverseStatusResponse>");
    ASSERT_EQ(Run(kServGetProjInverseStatus), 1);
    status->GetResult(statuses);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].strProjAttr, L"住宅");
    EXPECT_EQ(statuses[0].strDataType, L"TJQD");
    EXPECT_EQ(statuses[0].strUserName, L"张工");
    EXPECT_EQ(statuses[0].nStatus, 1);
    // Without a ppid (or without a record) there is no status.
    Answer(
        "<ns1:getProjInverseStatusResponse><return><attr>住宅</attr><status>1</status></return>"
        "</ns1:getProjInverseStatusResponse>");
    ASSERT_EQ(Run(kServGetProjInverseStatus), 1);
    status->GetResult(statuses);
    EXPECT_EQ(statuses.size(), 1u);

    auto* del = Out<IWSOutDelProjectAttr>(kServDelProjectAttr);
    Answer("<ns1:delProjectAttrResponse><return><message>" + Gbk(L"属性正在编辑") +
           "</message><success>false</success></return></ns1:delProjectAttrResponse>");
    ASSERT_EQ(Run(kServDelProjectAttr), 1);
    EXPECT_FALSE(del->GetSucceeded());
    EXPECT_EQ(del->GetMessage(), L"属性正在编辑");
    Answer("<ns1:delProjectAttrResponse></ns1:delProjectAttrResponse>");
    ASSERT_EQ(Run(kServDelProjectAttr), 1);
    EXPECT_FALSE(del->GetSucceeded());
    EXPECT_EQ(del->GetMessage(), L"");
    Answer("<ns1:setSLProjInverseStatusResponse></ns1:setSLProjInverseStatusResponse>");
    ASSERT_EQ(Run(kServSetSLProjInverseStatus), 1);
    EXPECT_FALSE(Out<IWSOutSetSLProjInverseStatus>(kServSetSLProjInverseStatus)->GetResult());
}

// The data types come as UTF-8 texts, appended after what the caller's list holds.
TEST_F(ReplyRulesTest, DataTypesAreDecodedFromUtf8AndAppended)
{
    In<IWSInSLProjDataType>(kServGetSLProjDataType)->SetPpid(6);
    Answer(
        "<ns1:getSLProjDataTypeResponse><return>TJQD</return><return>土建清单</return><return/>"
        "</ns1:getSLProjDataTypeResponse>");
    ASSERT_EQ(Run(kServGetSLProjDataType), 1);
    std::vector<CString> types{L"ZJQD"};
    Out<IWSOutSLProjDataType>(kServGetSLProjDataType)->GetResult(types);
    EXPECT_EQ(types, (std::vector<CString>{L"ZJQD", L"TJQD", L"土建清单", L""}));
}

// Replies at the edges of their form, each read by its getter.
TEST_F(ReplyRulesTest, RepliesAtTheEdgesOfTheirForm)
{
    const auto areas = [] {
        std::vector<StSLProjArea> list{{1, 1.0}};
        EXPECT_EQ(Out<IWSOutSLProjAreaInfo>(kServGetSLProjAreaInfo)->GetResult(list), 1);
        std::vector<std::pair<int64_t, double>> read;
        for (const StSLProjArea& a : list) read.push_back({a.nPpid, a.dArea});
        return read;
    };
    using Pairs = std::vector<std::pair<int64_t, double>>;
    In<IWSInSLProjAreaInfo>(kServGetSLProjAreaInfo)->SetVDimFilter({StDimFilter{L"PPid", L"==", {L"1"}}});
    const struct {
        const char* name;
        std::string reply;
        Pairs expected;  // after the caller's (1, 1.0)
    } kAreas[] = {
        {"no entries: the caller's list as it was", "<ns1:getSLProjAreaInfoResponse/>", {{1, 1.0}}},
        {"an entry without ppid, a nil area",
         "<ns1:getSLProjAreaInfoResponse><return><projArea>2.5</projArea></return><return><ppid>4</ppid>"
         "<projArea xsi:nil=\"true\"/></return></ns1:getSLProjAreaInfoResponse>",
         {{1, 1.0}, {0, 2.5}, {4, 0.0}}},
        {"an unexpected element skipped with what it holds",
         "<ns1:getSLProjAreaInfoResponse><return><ppid>2</ppid></return><other><return><ppid>99</ppid></return>"
         "</other><return><ppid>3</ppid></return></ns1:getSLProjAreaInfoResponse>",
         {{1, 1.0}, {2, 0.0}, {3, 0.0}}},
        {"a child of another namespace with the expected name",
         "<ns1:getSLProjAreaInfoResponse><return><ns9:ppid xmlns:ns9=\"urn:other\">5</ns9:ppid></return>"
         "</ns1:getSLProjAreaInfoResponse>",
         {{1, 1.0}, {5, 0.0}}},
    };
    for (const auto& c : kAreas) {
        SCOPED_TRACE(c.name);
        Answer(c.reply);
        ASSERT_EQ(Run(kServGetSLProjAreaInfo), 1);
        EXPECT_EQ(areas(), c.expected);
    }
    // Read twice after one call: the records twice.
    std::vector<StSLProjArea> twice;
    auto* out = Out<IWSOutSLProjAreaInfo>(kServGetSLProjAreaInfo);
    out->GetResult(twice);
    out->GetResult(twice);
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[1].nPpid, 5);

    // A SOAP 1.2 envelope is read as a 1.1 one.
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
                 "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
                 "xmlns:ns1=\"http://common.webservice.platform/\"><env:Body><ns1:getSLProjAreaInfoResponse>"
                 "<return><ppid>12</ppid><projArea>7</projArea></return></ns1:getSLProjAreaInfoResponse>"
                 "</env:Body></env:Envelope>"});
    ASSERT_EQ(Run(kServGetSLProjAreaInfo), 1);
    EXPECT_EQ(areas(), (Pairs{{1, 1.0}, {12, 7.0}}));

    // A boolean "1" is true; "yes" is no boolean and fails the call.
    auto* set = Out<IWSOutSetSLProjInverseStatus>(kServSetSLProjInverseStatus);
    Answer("<ns1:setSLProjInverseStatusResponse><return>1</return></ns1:setSLProjInverseStatusResponse>");
    ASSERT_EQ(Run(kServSetSLProjInverseStatus), 1);
    EXPECT_TRUE(set->GetResult());
    Answer("<ns1:setSLProjInverseStatusResponse><return>yes</return></ns1:setSLProjInverseStatusResponse>");
    EXPECT_EQ(Run(kServSetSLProjInverseStatus), 0);

    // The first of two project statuses is taken.
    const std::vector<StProjInverseStatus> one = Statuses<IWSOutGetProjInverseStatus>(
        kServGetProjInverseStatus,
        "<ns1:getProjInverseStatusResponse><return><ppid>6</ppid><status>1</status></return>"
        "<return><ppid>7</ppid><status>2</status></return></ns1:getProjInverseStatusResponse>");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].nProjxyId, 6);
    EXPECT_EQ(one[0].nStatus, 1);

    // The list of statuses carries no user name nor data type, whatever the entries hold.
    In<IWSInGetSLProjInverseStatus>(kServGetSLProjInverseStatus)->SetProjxyIdList({6, 7});
    const std::vector<StProjInverseStatus> listed = Statuses<IWSOutGetSLProjInverseStatus>(
        kServGetSLProjInverseStatus,
        "<ns1:getSLProjInverseStatusResponse><return><dataType>TJQD</dataType><projxyId>6</projxyId>"
        "<username>admin</username></return><return><dataType>ZJQD</dataType><projxyId>7</projxyId>"
        "<username>张工</username></return></ns1:getSLProjInverseStatusResponse>");
    ASSERT_EQ(listed.size(), 2u);
    for (const StProjInverseStatus& s : listed) {
        EXPECT_EQ(s.strUserName, L"");
        EXPECT_EQ(s.strDataType, L"");
    }
    EXPECT_EQ(listed[1].nProjxyId, 7);

    // A deletion that succeeded without a message.
    auto* del = Out<IWSOutDelProjectAttr>(kServDelProjectAttr);
    Answer("<ns1:delProjectAttrResponse><return><success>true</success></return></ns1:delProjectAttrResponse>");
    ASSERT_EQ(Run(kServDelProjectAttr), 1);
    EXPECT_TRUE(del->GetSucceeded());
    EXPECT_EQ(del->GetMessage(), L"");
}

TEST_F(ReplyRulesTest, AServerFaultIsReportedAndAnotherNamespaceFails)
{
    Answer(
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>未知的过滤维度: X</faultstring>"
        "</SOAP-ENV:Fault>");
    EXPECT_EQ(Run(kServGetSLProjAreaInfo), 0);
    m_stub.Push(
        {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n",
         "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
         " xmlns:ns9=\"urn:other\"><SOAP-ENV:Body><ns9:getSLProjDataTypeResponse><return>TJQD</return>"
         "</ns9:getSLProjDataTypeResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"});
    EXPECT_EQ(Run(kServGetSLProjDataType), 0);
}

// A call goes to the settings' address followed by the add-in's suffix, both read afresh for every call
// (a new address in the settings between two Runs of one service object is the second's), and carries
// no cookie before a sign-in and the session's first cookie after it: the services over the add-in's
// proxy and the analysis service, which makes its context per Run, alike.
TEST_F(ReplyRulesTest, TheAddressAndTheCookieOfACall)
{
    ASSERT_NE(Serv(kServGetSLProjDataType), nullptr);  // the core sets the suffix as it loads the add-in
    IWSAddin* addin = AddinTestKit::LoadAddin(L"SvcSLCommon.dll");
    ASSERT_NE(addin, nullptr);
    In<IWSInSLProjDataType>(kServGetSLProjDataType)->SetPpid(1);
    AnalysisIn()->SetPpidList({1});
    const struct {
        const wchar_t* key;
        const char* operation;
    } services[] = {{kServGetSLProjDataType, "getSLProjDataType"},
                    {kServGetSLProjAnalysisInfo, "getSLProjAnalysisInfo"}};
    for (const auto& s : services) {
        SCOPED_TRACE(s.operation);
        Answer(std::string("<ns1:") + s.operation + "Response/>");
        EXPECT_EQ(Run(s.key), 1);
        EXPECT_EQ(HeadOf(m_stub.LastRequest()).find("Cookie:"), std::string::npos);
        ExpectAddressesAndTheFirstCookie(*addin, m_stub,
                                         {
                                             {"qx", L"webservice", "/qxwebservice"},
                                             {"", L"qx/webservice/common/slService", kServicePath},
                                         },
                                         [&] {
                                             Answer(std::string("<ns1:") + s.operation + "Response/>");
                                             return Run(s.key);
                                         });
    }
}

TEST_F(ReplyRulesTest, AnOverlongEndpointIsRefusedWithNothingSent)
{
    PointAt("http://127.0.0.1:" + std::to_string(m_stub.Port()) + "/" + std::string(3000, 'a') + "/");
    const size_t before = m_stub.RequestCount();
    AnalysisIn()->SetPpidList({1});
    EXPECT_EQ(Run(kServGetSLProjAnalysisInfo), 0);
    EXPECT_EQ(Run(kServGetSLProjDataType), 0);
    EXPECT_EQ(m_stub.RequestCount(), before);
}

}  // namespace
