// The requests of every service as they go on the wire: element order, required and optional
// elements, and the code page each text field travels in (UTF-8, or GBK where the field is ANSI).
#include "CannedFixture.h"

using namespace NORQ_WSNS;

namespace {

template <class I>
I* Input(const wchar_t* key)
{
    return dynamic_cast<I*>(GetServiceCore()->GetWebServ(key)->GetInput());
}

std::string G(const wchar_t* text) { return os::text::ToGbk(text); }

const char* const kFilters =
    "<vDimFilter><contraintList>1&amp;2F</contraintList><contraintList>1&amp;3F</contraintList>"
    "<SDimName>TJ_Floor</SDimName><SFilterMode>==</SFilterMode></vDimFilter>"
    "<vDimFilter><SDimName>Partition</SDimName><SFilterMode/></vDimFilter>";

void SetFilters(void (*set)(const std::vector<StDimFilter>&))
{
    set({StDimFilter{L"TJ_Floor", L"==", {L"1&2F", L"1&3F"}}, StDimFilter{L"Partition", L"", {}}});
}

std::vector<AddinTestKit::RequestCase> Cases()
{
    return {
        // Untouched inputs: required values go as 0, optional ones stay out; the analysis type is
        // always there.
        {kServGetTJCompList, [] {}, "<ns1:getTJComponentList></ns1:getTJComponentList>"},
        {kServGetTJStructList, [] {}, "<ns1:getTJStructList><nProxyId>0</nProxyId></ns1:getTJStructList>"},
        {kServGetTJStruct, [] {}, "<ns1:getTJProjInfo><projid>0</projid></ns1:getTJProjInfo>"},
        {kServGetTJLib, [] {}, "<ns1:getTJProjLibInfo></ns1:getTJProjLibInfo>"},
        {kServStartTJQDDEAnalysis, [] {}, "<ns1:StartTJQDDEAnalysis><strType/></ns1:StartTJQDDEAnalysis>"},
        {kServStartTJGCLAnalysis, [] {}, "<ns1:StartTJConsumptionAnalysis><strType/></ns1:StartTJConsumptionAnalysis>"},
        {kServGetQDDEItemList, [] {}, "<ns1:getQDDEItemList></ns1:getQDDEItemList>"},
        {kServGetGCLItemList, [] {}, "<ns1:getGCLItemList></ns1:getGCLItemList>"},
        // Another library kind before any sends the empty kind; after DELIB it sends DELIB again.
        {kServGetTJLib,
         [] {
             auto* in = Input<IWSInGetTJProjLibInfo>(kServGetTJLib);
             in->SetPpids({3, 5});
             in->SetLibType(2);
         },
         "<ns1:getTJProjLibInfo><ppids>3</ppids><ppids>5</ppids><libType/></ns1:getTJProjLibInfo>"},
        {kServGetTJLib,
         [] {
             auto* in = Input<IWSInGetTJProjLibInfo>(kServGetTJLib);
             in->SetLibType(kTJLibDE);
             in->SetLibType(7);
         },
         "<ns1:getTJProjLibInfo><ppids>3</ppids><ppids>5</ppids><libType>DELIB</libType></ns1:getTJProjLibInfo>"},
        {kServGetTJLib, [] { Input<IWSInGetTJProjLibInfo>(kServGetTJLib)->SetLibType(kTJLibQD); },
         "<ns1:getTJProjLibInfo><ppids>3</ppids><ppids>5</ppids><libType>QDLIB</libType></ns1:getTJProjLibInfo>"},
        // Ids keep their low 32 bits; the attributes go as GBK after the type and library.
        {kServGetQDDEItemList,
         [] {
             auto* in = Input<IWSInGetQDDEItemList>(kServGetQDDEItemList);
             in->SetLibName(L"清单库2013");
             in->SetProjAttrs({L"CB", L"目标"});
             in->SetType(L"土建清单");
             in->SetPpids({(int64_t{1} << 32) + 1, -1});
         },
         "<ns1:getQDDEItemList><ppids>1</ppids><ppids>-1</ppids><type>土建清单</type><LibName>清单库2013</LibName>"
         "<projAttrs>CB</projAttrs><projAttrs>" +
             G(L"目标") + "</projAttrs></ns1:getQDDEItemList>"},
        // Id texts are read like a leading integer.
        {kServGetQDDEItemList,
         [] {
             Input<IWSInGetQDDEItemList>(kServGetQDDEItemList)->SetPpidTexts({L"12", L" 7", L"x", L"-3z"});
         },
         "<ns1:getQDDEItemList><ppids>12</ppids><ppids>7</ppids><ppids>0</ppids><ppids>-3</ppids>"
         "<type>土建清单</type><LibName>清单库2013</LibName><projAttrs>CB</projAttrs><projAttrs>" +
             G(L"目标") + "</projAttrs></ns1:getQDDEItemList>"},
        // Quantity items: attributes as UTF-8 before the type name.
        {kServGetGCLItemList,
         [] {
             auto* in = Input<IWSInGetGCLItemList>(kServGetGCLItemList);
             in->SetTypeName(L"混凝土");
             in->SetPpids({1});
             in->SetProjAttrs({L"目标"});
         },
         "<ns1:getGCLItemList><ppids>1</ppids><projAttrs>目标</projAttrs><typeName>混凝土</typeName>"
         "</ns1:getGCLItemList>"},
        {kServGetTJStruct, [] { Input<IWSInGetTJProjStructInfo>(kServGetTJStruct)->SetProjId(9); },
         "<ns1:getTJProjInfo><projid>9</projid></ns1:getTJProjInfo>"},
        {kServGetTJStructList, [] { Input<IWSInGetTJStructList>(kServGetTJStructList)->SetNProxyId(-4); },
         "<ns1:getTJStructList><nProxyId>-4</nProxyId></ns1:getTJStructList>"},
        // The bill analysis: filters, type, then the attributes (GBK) as "projAttr".
        {kServStartTJQDDEAnalysis,
         [] {
             auto* in = Input<IWSInTJQDDEAnalysis>(kServStartTJQDDEAnalysis);
             in->SetProjAttr({L"CB", L"目标", L""});
             SetFilters([](const std::vector<StDimFilter>& f) {
                 Input<IWSInTJQDDEAnalysis>(kServStartTJQDDEAnalysis)->SetVDimFilter(f);
             });
             in->SetStrType(L"土建清单");
         },
         std::string("<ns1:StartTJQDDEAnalysis>") + kFilters +
             "<strType>土建清单</strType><projAttr>CB</projAttr>"
             "<projAttr>" +
             G(L"目标") + "</projAttr><projAttr/></ns1:StartTJQDDEAnalysis>"},
        // A second filter list replaces the first; an empty one sends none.
        {kServStartTJQDDEAnalysis,
         [] {
             auto* in = Input<IWSInTJQDDEAnalysis>(kServStartTJQDDEAnalysis);
             in->SetVDimFilter({});
             in->SetProjAttr({});
         },
         "<ns1:StartTJQDDEAnalysis><strType>土建清单</strType></ns1:StartTJQDDEAnalysis>"},
        // Two filters after the empty list, set twice: exactly those two.
        {kServStartTJQDDEAnalysis,
         [] {
             for (int i = 0; i < 2; ++i)
                 SetFilters([](const std::vector<StDimFilter>& f) {
                     Input<IWSInTJQDDEAnalysis>(kServStartTJQDDEAnalysis)->SetVDimFilter(f);
                 });
         },
         std::string("<ns1:StartTJQDDEAnalysis>") + kFilters + "<strType>土建清单</strType></ns1:StartTJQDDEAnalysis>"},
        // The consumption analysis: the attributes (GBK) first, as "projAttrs".
        {kServStartTJGCLAnalysis,
         [] {
             auto* in = Input<IWSInTJGCLAnalysis>(kServStartTJGCLAnalysis);
             SetFilters([](const std::vector<StDimFilter>& f) {
                 Input<IWSInTJGCLAnalysis>(kServStartTJGCLAnalysis)->SetVDimFilter(f);
             });
             in->SetStrType(L"混凝土");
             in->SetProjAttrs({L"目标", L"ZB"});
         },
         "<ns1:StartTJConsumptionAnalysis><projAttrs>" + G(L"目标") + "</projAttrs><projAttrs>ZB</projAttrs>" +
             kFilters + "<strType>混凝土</strType></ns1:StartTJConsumptionAnalysis>"},
    };
}

class GoldenRequestTest : public CannedFixture {};

TEST_F(GoldenRequestTest, EveryServiceSendsItsElementsInWireOrderAndCodePages)
{
    const std::vector<AddinTestKit::RequestCase> cases = Cases();
    // Each run gets an empty answer.
    for (size_t i = 0; i < cases.size(); ++i) m_stub.PushSoap("");
    ExpectRequests(m_stub, kServiceNs, kServicePath, cases);
}

}  // namespace
