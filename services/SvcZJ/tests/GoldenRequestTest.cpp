// The requests of every service as they go on the wire: element order, required and optional
// elements, the code page each text field travels in (UTF-8, or GBK where the field is ANSI), and
// the label a failed call is logged under.
#include "ZJFixture.h"

using namespace NORQ_WSNS;
using namespace NORQ_WSNS::zj;

namespace {

struct GoldenCase {
    AddinTestKit::RequestCase request;
    const char* label;  // the operation's label in the fault log
};

template <class I>
I* Input(const wchar_t* key)
{
    return dynamic_cast<I*>(GetServiceCore()->GetWebServ(key)->GetInput());
}

std::string G(const wchar_t* text) { return os::text::ToGbk(text); }

std::vector<GoldenCase> Cases()
{
    const std::vector<DimFilterEntry> filters = {
        {L"UnitProjKey", L"==", {L"4294967407", L"4294967408"}},
        {L"LibName", L"==", {L"全国清单库"}},
        {L"TimePt", L"<>", {}},
    };
    return {
        // Untouched inputs: required numbers go as 0, texts that are always sent go empty, the
        // optional ones and empty lists stay out.
        {{kServGetZJStruct, [] {}, "<ns1:getZjProjInfo><projid>0</projid></ns1:getZjProjInfo>"}, "getZjProjInfo"},
        {{kServGetUnitProjModelType, [] {},
          "<ns1:getUnitProjModelType><unitProjKey>0</unitProjKey></ns1:getUnitProjModelType>"},
         "getUnitProjModelType"},
        {{kServGetUnitProjStdQDItems, [] {},
          "<ns1:getUnitProjStdQDItems><libName></libName></ns1:getUnitProjStdQDItems>"},
         "getUnitProjStdQDItems"},
        {{kServGetZJQDLibDetailInfo, [] {},
          "<ns1:getZJProjQDLibDetailInfo><RecNum>0</RecNum></ns1:getZJProjQDLibDetailInfo>"},
         "getZJProjQDLibDetailInfo"},
        {{kServGetZjLib, [] {}, "<ns1:getZjUnitProjLibInfo></ns1:getZjUnitProjLibInfo>"}, "getZjUnitProjLibInfo"},
        {{kServGetXHLItemList, [] {}, "<ns1:getXHLItemList><userID>0</userID></ns1:getXHLItemList>"}, "getXHLItemList"},
        {{kServStartZJQDDEAnalysis, [] {}, "<ns1:startZJQDDEAnalysis><strType></strType></ns1:startZJQDDEAnalysis>"},
         "startZJQDDEAnalysis"},
        {{kServStartZJXHLAnalysis, [] {}, "<ns1:startZJXHLAnalysis></ns1:startZJXHLAnalysis>"}, "startZJXHLAnalysis"},
        {{kServGetZJDataType, [] {}, "<ns1:getZJProjAnalysisInfo></ns1:getZJProjAnalysisInfo>"},
         "getZJProjAnalysisInfo"},

        // Filled inputs.
        {{kServGetZJStruct, [] { Input<IWSInGetZjProjStructInfo>(kServGetZJStruct)->SetProjid(11); },
          "<ns1:getZjProjInfo><projid>11</projid></ns1:getZjProjInfo>"},
         "getZjProjInfo"},
        // A key above 32 bits goes unchanged; the others as strtoll reads them.
        {{kServModelTreeGJ,
          [] { Input<IWSIn_getUnitProjModelTreeInfo_GJ>(kServModelTreeGJ)->SetUnitProjKey(L"4294967407"); },
          "<ns1:getUnitProjModelTreeInfo_GJ><unitProjKey>4294967407</unitProjKey></ns1:getUnitProjModelTreeInfo_GJ>"},
         "getUnitProjModelTreeInfo_USCOREGJ"},
        {{kServModelTreeTJ,
          [] { Input<IWSIn_getUnitProjModelTreeInfo_TJ>(kServModelTreeTJ)->SetUnitProjKey(L"  -12abc3"); },
          "<ns1:getUnitProjModelTreeInfo_TJ><unitProjKey>-12</unitProjKey></ns1:getUnitProjModelTreeInfo_TJ>"},
         "getUnitProjModelTreeInfo_USCORETJ"},
        {{kServModelTreeAZFloor,
          [] {
              Input<IWSIn_getUnitProjModelTreeInfo_AZ_Floor>(kServModelTreeAZFloor)
                  ->SetUnitProjKey(L"99999999999999999999");
          },
          "<ns1:getUnitProjModelTreeInfo_AZ_Floor><unitProjKey>9223372036854775807</unitProjKey>"
          "</ns1:getUnitProjModelTreeInfo_AZ_Floor>"},
         "getUnitProjModelTreeInfo_USCOREAZ_USCOREFloor"},
        {{kServModelTreeAZProf,
          [] { Input<IWSIn_getUnitProjModelTreeInfo_AZ_Prof>(kServModelTreeAZProf)->SetUnitProjKey(L""); },
          "<ns1:getUnitProjModelTreeInfo_AZ_Prof><unitProjKey>0</unitProjKey></ns1:getUnitProjModelTreeInfo_AZ_Prof>"},
         "getUnitProjModelTreeInfo_USCOREAZ_USCOREProf"},
        {{kServModelTreeAZSys,
          [] {
              Input<IWSIn_getUnitProjModelTreeInfo_AZ_Sys>(kServModelTreeAZSys)
                  ->SetUnitProjKey(L"-99999999999999999999");
          },
          "<ns1:getUnitProjModelTreeInfo_AZ_Sys><unitProjKey>-9223372036854775808</unitProjKey>"
          "</ns1:getUnitProjModelTreeInfo_AZ_Sys>"},
         "getUnitProjModelTreeInfo_USCOREAZ_USCORESys"},
        // The standard items send their keys and library as UTF-8.
        {{kServGetUnitProjStdDEItems,
          [] {
              auto* in = Input<IWSIn_getUnitProjStdDEItems>(kServGetUnitProjStdDEItems);
              in->SetUnitProjKeyList({L"UP-1"});
              in->SetUnitProjKeyList({L"4294967407", L"单位一"});
              in->SetLibName(L"全国定额库");
          },
          "<ns1:getUnitProjStdDEItems><unitProjKeyList>4294967407</unitProjKeyList><unitProjKeyList>单位一"
          "</unitProjKeyList><libName>全国定额库</libName></ns1:getUnitProjStdDEItems>"},
         "getUnitProjStdDEItems"},
        {{kServGetZJDELibDetailInfo,
          [] {
              auto* in = Input<IWSInGetZJDELibDetailInfo>(kServGetZJDELibDetailInfo);
              in->SetRecNum(5);
              in->SetDELibName(L"全国定额库");
          },
          "<ns1:getZJProjDELibDetailInfo><DELibName>全国定额库</DELibName><RecNum>5</RecNum>"
          "</ns1:getZJProjDELibDetailInfo>"},
         "getZJProjDELibDetailInfo"},
        // The library keys and the resource type go in the ANSI code page.
        {{kServGetZjLib,
          [] {
              Input<IWSInGetZjProjLibInfo>(kServGetZjLib)->SetUnitProjKeyList({L"4294967407", L"单位一"});
          },
          "<ns1:getZjUnitProjLibInfo><unitProjKeyList>4294967407</unitProjKeyList><unitProjKeyList>" + G(L"单位一") +
              "</unitProjKeyList></ns1:getZjUnitProjLibInfo>"},
         "getZjUnitProjLibInfo"},
        {{kServGetXHLItemList,
          [] {
              auto* in = Input<IWSInGetXHLItemList>(kServGetXHLItemList);
              in->SetUserID(3);
              in->SetProjectID({4294967407LL, -1});
              in->SetTypeName(L"材料");
          },
          "<ns1:getXHLItemList><userID>3</userID><projectID>4294967407</projectID><projectID>-1</projectID>"
          "<typeName>" +
              G(L"材料") + "</typeName></ns1:getXHLItemList>"},
         "getXHLItemList"},
        // Filters: every text as UTF-8; a filter without values has no contraintList.
        {{kServStartZJQDDEAnalysis,
          [filters] {
              auto* in = Input<IWSInZJQDDEAnalysis>(kServStartZJQDDEAnalysis);
              in->SetStrType(L"ZJQD");
              in->SetVDimFilter(filters);
          },
          "<ns1:startZJQDDEAnalysis><vDimFilter><contraintList>4294967407</contraintList><contraintList>4294967408"
          "</contraintList><SDimName>UnitProjKey</SDimName><SFilterMode>==</SFilterMode></vDimFilter><vDimFilter>"
          "<contraintList>全国清单库</contraintList><SDimName>LibName</SDimName><SFilterMode>==</SFilterMode>"
          "</vDimFilter><vDimFilter><SDimName>TimePt</SDimName><SFilterMode>&lt;&gt;</SFilterMode></vDimFilter>"
          "<strType>ZJQD</strType></ns1:startZJQDDEAnalysis>"},
         "startZJQDDEAnalysis"},
        {{kServStartZJXHLAnalysis,
          [] {
              auto* in = Input<IWSInZJXHLAnalysis>(kServStartZJXHLAnalysis);
              in->SetDimFilters({{L"UnitProjKey", L"==", {L"1"}}, {L"LibName", L"==", {L"a"}}, {L"X", L"", {}}});
              in->SetDimFilters({{L"单位工程", L"==", {L"4294967407"}}});
          },
          "<ns1:startZJXHLAnalysis><dimFilters><contraintList>4294967407</contraintList><SDimName>单位工程</SDimName>"
          "<SFilterMode>==</SFilterMode></dimFilters></ns1:startZJXHLAnalysis>"},
         "startZJXHLAnalysis"},
        // A text set empty goes as an empty element; a list set empty again, and filters set again,
        // leave only what the last call gave.
        {{kServGetZJQDLibDetailInfo,
          [] { Input<IWSInGetZJQDLibDetailInfo>(kServGetZJQDLibDetailInfo)->SetQDLibName(L""); },
          "<ns1:getZJProjQDLibDetailInfo><QDLibName></QDLibName><RecNum>0</RecNum></ns1:getZJProjQDLibDetailInfo>"},
         "getZJProjQDLibDetailInfo"},
        {{kServGetUnitProjStdQDItems,
          [] { Input<IWSIn_getUnitProjStdQDItems>(kServGetUnitProjStdQDItems)->SetUnitProjKeyList({L"单位二"}); },
          "<ns1:getUnitProjStdQDItems><unitProjKeyList>单位二</unitProjKeyList><libName></libName>"
          "</ns1:getUnitProjStdQDItems>"},
         "getUnitProjStdQDItems"},
        {{kServGetUnitProjStdQDItems,
          [] { Input<IWSIn_getUnitProjStdQDItems>(kServGetUnitProjStdQDItems)->SetUnitProjKeyList({}); },
          "<ns1:getUnitProjStdQDItems><libName></libName></ns1:getUnitProjStdQDItems>"},
         "getUnitProjStdQDItems"},
        {{kServStartZJQDDEAnalysis,
          [filters] {
              auto* in = Input<IWSInZJQDDEAnalysis>(kServStartZJQDDEAnalysis);
              in->SetVDimFilter(filters);
              in->SetVDimFilter({{L"TimePt", L"==", {L"2024"}}});
          },
          "<ns1:startZJQDDEAnalysis><vDimFilter><contraintList>2024</contraintList><SDimName>TimePt</SDimName>"
          "<SFilterMode>==</SFilterMode></vDimFilter><strType>ZJQD</strType></ns1:startZJQDDEAnalysis>"},
         "startZJQDDEAnalysis"},
        {{kServGetZJDataType,
          [] {
              Input<IWSInGetZJDataType>(kServGetZJDataType)->SetUnitProjKeyList({L"4294967407", L"单位一"});
          },
          "<ns1:getZJProjAnalysisInfo><unitProjKeyList>4294967407</unitProjKeyList><unitProjKeyList>" + G(L"单位一") +
              "</unitProjKeyList></ns1:getZJProjAnalysisInfo>"},
         "getZJProjAnalysisInfo"},
    };
}

class GoldenRequestTest : public ZJFixture {};

TEST_F(GoldenRequestTest, EveryServiceSendsItsElementsInWireOrderAndCodePagesAndLogsUnderItsLabel)
{
    const std::string start = AddinTestKit::RequestEnvelopeStart(kServiceNs);
    for (const GoldenCase& c : Cases()) {
        SCOPED_TRACE(os::text::ToUtf8(c.request.key));
        c.request.fill();
        const size_t before = m_stub.RequestCount();
        const AddinTestKit::FaultLog faults;
        // No reply is scripted: the call fails and is logged under the operation's label.
        EXPECT_EQ(Run(c.request.key), 0);
        ASSERT_EQ(m_stub.RequestCount(), before + 1);
        const std::string request = m_stub.LastRequest();
        EXPECT_EQ(BodyOf(request), start + c.request.body + AddinTestKit::kRequestEnvelopeEnd);
        AddinTestKit::ExpectSoapRequestHead(HeadOf(request), kServicePath);
        const std::string log = faults.TextSince(m_stub.BaseUrl());
        EXPECT_NE(log.find(std::string("Function:") + c.label + "\r\n"), std::string::npos) << log;
    }
}

}  // namespace
