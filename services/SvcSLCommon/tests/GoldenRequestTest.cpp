// The requests of every service as they go on the wire: element order, required and optional
// elements, and the code page each text field travels in (UTF-8, or GBK where the field is ANSI).
#include "ScriptedFixture.h"

using namespace NORQ_WSNS;

namespace {

using GoldenCase = AddinTestKit::RequestCase;

template <class I>
I* Input(const wchar_t* key)
{
    return dynamic_cast<I*>(GetServiceCore()->GetWebServ(key)->GetInput());
}

std::string G(const wchar_t* text) { return os::text::ToGbk(text); }

std::vector<GoldenCase> Cases()
{
    return {
        // Untouched inputs: optional elements stay out; the status record goes whole from the start.
        {kServGetProjInverseStatus, [] {}, "<ns1:getProjInverseStatus></ns1:getProjInverseStatus>"},
        {kServSetSLProjInverseStatus, [] {},
         "<ns1:setSLProjInverseStatus><inverseStatus><dataType/><projAttr/><projxyId>0</projxyId>"
         "<status>0</status><username/></inverseStatus></ns1:setSLProjInverseStatus>"},
        {kServGetSLProjDataType, [] { Input<IWSInSLProjDataType>(kServGetSLProjDataType)->SetProjAttr(L""); },
         "<ns1:getSLProjDataType><projAttr/></ns1:getSLProjDataType>"},
        {kServGetSLProjAreaInfo,
         [] {
             StDimFilter ppid{L"PPid", L"==", {L"a", L"b"}};
             StDimFilter floor{L"楼层", L"", {L"值"}};
             Input<IWSInSLProjAreaInfo>(kServGetSLProjAreaInfo)->SetVDimFilter({ppid, floor});
         },
         // Name and mode as GBK, values as UTF-8; an empty mode is an empty element.
         "<ns1:getSLProjAreaInfo><vDimFilter><contraintList>a</contraintList><contraintList>b</contraintList>"
         "<SDimName>PPid</SDimName><SFilterMode>==</SFilterMode></vDimFilter><vDimFilter><contraintList>值"
         "</contraintList><SDimName>" +
             G(L"楼层") + "</SDimName><SFilterMode/></vDimFilter></ns1:getSLProjAreaInfo>"},
        {kServGetSLProjDataType,
         [] {
             auto* in = Input<IWSInSLProjDataType>(kServGetSLProjDataType);
             in->SetPpid(6);
             in->SetProjAttr(L"住宅");
         },
         "<ns1:getSLProjDataType><ppid>6</ppid><projAttr>" + G(L"住宅") + "</projAttr></ns1:getSLProjDataType>"},
        {kServGetSLProjInverseStatus,
         [] {
             Input<IWSInGetSLProjInverseStatus>(kServGetSLProjInverseStatus)->SetProjxyIdList({6, -7});
         },
         "<ns1:getSLProjInverseStatus><projxyIdList>6</projxyIdList><projxyIdList>-7</projxyIdList>"
         "</ns1:getSLProjInverseStatus>"},
        {kServSetSLProjInverseStatus,
         [] {
             StProjInverseStatus status;
             status.nProjxyId = 6;
             status.strProjAttr = L"住宅";
             status.strUserName = L"张工";
             status.strDataType = L"TJQD";
             status.nStatus = 1;
             status.strReserved = L"不发送";
             Input<IWSInSetSLProjInverseStatus>(kServSetSLProjInverseStatus)->SetInverseStatus(status);
         },
         "<ns1:setSLProjInverseStatus><inverseStatus><dataType>TJQD</dataType><projAttr>住宅</projAttr>"
         "<projxyId>6</projxyId><status>1</status><username>张工</username></inverseStatus>"
         "</ns1:setSLProjInverseStatus>"},
        {kServGetProjInverseStatus,
         [] {
             auto* in = Input<IWSInGetProjInverseStatus>(kServGetProjInverseStatus);
             in->SetPpid(6);
             in->SetAttr(L"住宅");
             in->SetDataType(L"TJQD");
         },
         "<ns1:getProjInverseStatus><ppid>6</ppid><attr>" + G(L"住宅") +
             "</attr><dataType>TJQD</dataType></ns1:getProjInverseStatus>"},
        {kServDelProjectAttr,
         [] {
             auto* in = Input<IWSInDelProjectAttr>(kServDelProjectAttr);
             in->SetPpid(6);
             in->SetProjType(L"土建");
             in->SetAttrArrays({L"住宅", L"商业"});
         },
         "<ns1:delProjectAttr><ppid>6</ppid><attrArrays>住宅</attrArrays><attrArrays>商业</attrArrays>"
         "<projType>土建</projType></ns1:delProjectAttr>"},
        {kServGetSLProjAnalysisInfo,
         [] {
             dynamic_cast<QX_8_0::IWSInGetSLProjAnalysisInfo*>(
                 GetServiceCore()->GetWebServ(kServGetSLProjAnalysisInfo)->GetInput())
                 ->SetPpidList({1, 2});
         },
         "<ns1:getSLProjAnalysisInfo><ppidList>1</ppidList><ppidList>2</ppidList></ns1:getSLProjAnalysisInfo>"},
        // Each later case changes an input the cases above filled.
        {kServGetSLProjAnalysisInfo,
         [] {
             dynamic_cast<QX_8_0::IWSInGetSLProjAnalysisInfo*>(
                 GetServiceCore()->GetWebServ(kServGetSLProjAnalysisInfo)->GetInput())
                 ->SetPpidList({9, 3, 5});
         },
         "<ns1:getSLProjAnalysisInfo><ppidList>9</ppidList><ppidList>3</ppidList><ppidList>5</ppidList>"
         "</ns1:getSLProjAnalysisInfo>"},
        {kServGetSLProjAreaInfo, [] { Input<IWSInSLProjAreaInfo>(kServGetSLProjAreaInfo)->SetVDimFilter({}); },
         "<ns1:getSLProjAreaInfo></ns1:getSLProjAreaInfo>"},
        {kServDelProjectAttr, [] { Input<IWSInDelProjectAttr>(kServDelProjectAttr)->SetAttrArrays({}); },
         "<ns1:delProjectAttr><ppid>6</ppid><projType>土建</projType></ns1:delProjectAttr>"},
        {kServDelProjectAttr,
         [] {
             auto* in = Input<IWSInDelProjectAttr>(kServDelProjectAttr);
             in->SetAttrArrays({L"甲", L"乙"});
             in->SetAttrArrays({L"丙"});
         },
         "<ns1:delProjectAttr><ppid>6</ppid><attrArrays>丙</attrArrays><projType>土建</projType></ns1:delProjectAttr>"},
        // The markup characters go as their entities.
        {kServGetSLProjDataType, [] { Input<IWSInSLProjDataType>(kServGetSLProjDataType)->SetProjAttr(L"a<b&c"); },
         "<ns1:getSLProjDataType><ppid>6</ppid><projAttr>a&lt;b&amp;c</projAttr></ns1:getSLProjDataType>"},
    };
}

class GoldenRequestTest : public ScriptedFixture {};

TEST_F(GoldenRequestTest, EveryServiceSendsItsElementsInWireOrderAndCodePages)
{
    ExpectRequests(m_stub, "http://common.webservice.platform/", kServicePath, Cases());
}

TEST_F(GoldenRequestTest, ASecondFilterListReplacesTheFirst)
{
    auto* in = In<IWSInSLProjAreaInfo>(kServGetSLProjAreaInfo);
    in->SetVDimFilter({StDimFilter{L"PPid", L"==", {L"1"}}});
    in->SetVDimFilter({StDimFilter{L"PPid", L"==", {L"2"}}});
    Run(kServGetSLProjAreaInfo);
    const std::string body = BodyOf(m_stub.LastRequest());
    EXPECT_NE(body.find("<ns1:getSLProjAreaInfo><vDimFilter><contraintList>2</contraintList><SDimName>PPid</SDimName>"
                        "<SFilterMode>==</SFilterMode></vDimFilter></ns1:getSLProjAreaInfo>"),
              std::string::npos)
        << body;
}

TEST(DataTypeFromCode, MatchesWholeCodesExactly)
{
    const std::pair<const wchar_t*, int> cases[] = {{L"TJQD", 4}, {L"AZCGSWL", 16}, {L"ZJQD", 1}, {L"", 0},
                                                    {L"tjqd", 0}, {L"XYZ", 0},      {L"TJQ", 0},  {L"TJQDX", 0}};
    for (const auto& [code, number] : cases) EXPECT_EQ(DataTypeFromCode(code), number) << os::text::ToUtf8(code);
    for (size_t i = 0; i < kDataTypeCodes.size(); ++i) EXPECT_EQ(DataTypeFromCode(kDataTypeCodes[i]), int(i));
}

}  // namespace
