// The requests of every service as they go on the wire: element names and order, what is sent
// before a setter was called, and UTF-8 for every text.
#include "ScriptedFixture.h"

using namespace NORQ_WSNS;

namespace {

using GoldenCase = AddinTestKit::RequestCase;

// Fetches a service's live input by key and casts it to the setter interface a case needs. The
// cast yields null when the input does not implement I, and the setter call that follows would
// then go through a null pointer, so key and interface must match.
template <class I>
I* Input(const wchar_t* key)
{
    return dynamic_cast<I*>(GetServiceCore()->GetWebServ(key)->GetInput());
}

// The second filter has an empty mode and two values holding an ampersand, so one list covers a
// repeated value, an empty text and XML escaping.
const std::vector<DimFilterRecord> kFilters = {{L"azprojid", L"==", {L"2"}}, {L"azfloor", L"", {L"2&首层", L"2&二层"}}};
// What kFilters becomes on the wire: within a filter the values go first, then the name, then the
// mode. The ampersand in "2&首层" is escaped, and the empty mode is still sent as an empty element.
const char* const kFilterXml =
    "<vDimFilters><contraintList>2</contraintList><SDimName>azprojid</SDimName><SFilterMode>==</SFilterMode></"
    "vDimFilters>"
    "<vDimFilters><contraintList>2&amp;首层</contraintList><contraintList>2&amp;二层</contraintList>"
    "<SDimName>azfloor</SDimName><SFilterMode></SFilterMode></vDimFilters>";

// Expected body for the analyses that take IWSInAZAnalysis; only the operation name differs. The
// last of the three attributes is an empty text, which is sent as an empty projAttrs element
// rather than left out.
std::string AnalysisXml(const char* op)
{
    std::string xml = kFilterXml;
    return std::string("<ns1:") + op + ">" + xml +
           "<projAttrs>CB</projAttrs><projAttrs>成本</projAttrs><projAttrs></projAttrs></ns1:" + op + ">";
}

// The order of the table matters, since a service's input keeps what earlier cases set. The
// untouched cases must come before the first setter of their service, and later cases expect
// values set by previous ones. Building the table calls no setter, as each sits inside a lambda.
std::vector<GoldenCase> Cases()
{
    // Makes the setter closure for one analysis service. The inner lambda copies the key pointer,
    // because it runs after this call has returned. Attributes are set before filters although the
    // request has the filters first, so call order does not decide wire order.
    auto analysis = [](const wchar_t* key) {
        return [key] {
            auto* in = Input<IWSInAZAnalysis>(key);
            in->SetProjAttrs({L"CB", L"成本", L""});
            in->SetVDimFilters(kFilters);
        };
    };
    return {
        // Untouched inputs: lists and optional elements stay out, "ppid" goes as 0.
        {kServGetAZQDLib, [] {}, "<ns1:getAZQDLibList></ns1:getAZQDLibList>"},
        {kServGetAZQDDEItem, [] {}, "<ns1:getAZQDDEItemList></ns1:getAZQDDEItemList>"},
        {kServGetConsumItemList, [] {}, "<ns1:getConsumItemList></ns1:getConsumItemList>"},
        {kServAZQDDEAnalysis, [] {}, "<ns1:startAZQDDEAnalysis></ns1:startAZQDDEAnalysis>"},
        {kServShighAnalysis, [] {}, "<ns1:startAZShighAnalysis></ns1:startAZShighAnalysis>"},
        {kServGetAZComponentList, [] {}, "<ns1:getAZComponentList></ns1:getAZComponentList>"},
        {kServGetAZStructList, [] {}, "<ns1:getAZStructList><ppid>0</ppid></ns1:getAZStructList>"},
        {kServGetAZSystemList, [] {}, "<ns1:getAZSystemList><ppid>0</ppid></ns1:getAZSystemList>"},
        {kServGetAZQDLib,
         [] {
             Input<IWSInAZQDLib>(kServGetAZQDLib)->SetPpidList({2, -7});
         },
         "<ns1:getAZQDLibList><ppidList>2</ppidList><ppidList>-7</ppidList></ns1:getAZQDLibList>"},
        {kServGetAZDELib, [] { Input<IWSInAZDELib>(kServGetAZDELib)->SetPpidList({2}); },
         "<ns1:getAZDELibList><ppidList>2</ppidList></ns1:getAZDELibList>"},
        {kServGetAZQDDEItem,
         [] {
             // The setters run in another order than the elements are expected: the library name
             // is first here, but the wire has ppids, type, libName, projAttrs.
             auto* in = Input<IWSInAZQDDEItem>(kServGetAZQDDEItem);
             in->SetLibName(L"安装清单库");
             in->SetPpids({2, 7});
             in->SetType(L"清单");
             in->SetProjAttrs({L"CB"});
         },
         "<ns1:getAZQDDEItemList><ppids>2</ppids><ppids>7</ppids><type>清单</type><libName>安装清单库</libName>"
         "<projAttrs>CB</projAttrs></ns1:getAZQDDEItemList>"},
        // "type" goes only after SetType, then with every call.
        {kServGetConsumItemList,
         [] {
             // The two cases after this one build on these ids and attributes: the first adds the
             // type, the second empties the ids, after which no ppids element is sent.
             auto* in = Input<IWSInConsum>(kServGetConsumItemList);
             in->SetPpids({2});
             in->SetProjAttrs({L"成本"});
         },
         "<ns1:getConsumItemList><ppids>2</ppids><projAttrs>成本</projAttrs></ns1:getConsumItemList>"},
        {kServGetConsumItemList, [] { Input<IWSInConsum>(kServGetConsumItemList)->SetType(1); },
         "<ns1:getConsumItemList><ppids>2</ppids><projAttrs>成本</projAttrs><type>1</type></ns1:getConsumItemList>"},
        {kServGetConsumItemList, [] { Input<IWSInConsum>(kServGetConsumItemList)->SetPpids({}); },
         "<ns1:getConsumItemList><projAttrs>成本</projAttrs><type>1</type></ns1:getConsumItemList>"},
        {kServGetAttachItemList,
         [] {
             auto* in = Input<IWSInAttach>(kServGetAttachItemList);
             in->SetPpids({2});
             in->SetProjAttrs({L"CB", L"ZB"});
         },
         "<ns1:getAttachItemList><ppids>2</ppids><projAttrs>CB</projAttrs><projAttrs>ZB</projAttrs></"
         "ns1:getAttachItemList>"},
        {kServShighAnalysis, analysis(kServShighAnalysis), AnalysisXml("startAZShighAnalysis")},
        {kServConsumAnalysis, analysis(kServConsumAnalysis), AnalysisXml("startAZConsumAnalysis")},
        {kServAttachAnalysis, analysis(kServAttachAnalysis), AnalysisXml("startAZAttachAnalysis")},
        // A filter of nothing but empty texts: its name and mode as empty elements, no values.
        {kServAttachAnalysis,
         [] {
             // This replaces the filters alone. The three attributes expected below are still
             // those set by the previous case for this service.
             Input<IWSInAZAnalysis>(kServAttachAnalysis)->SetVDimFilters({{L"", L"", {}}});
         },
         "<ns1:startAZAttachAnalysis><vDimFilters><SDimName></SDimName><SFilterMode></SFilterMode></vDimFilters>"
         "<projAttrs>CB</projAttrs><projAttrs>成本</projAttrs><projAttrs></projAttrs></ns1:startAZAttachAnalysis>"},
        // The bill analysis: all filters, then the type, then the attributes, under its own names.
        {kServAZQDDEAnalysis,
         [] {
             auto* in = Input<IWSInAZQDDEAnalysis>(kServAZQDDEAnalysis);
             in->SetVDimFilters({{L"PPid", L"==", {L"2"}}});
             in->SetProjAttrs({L"CB", L"ZB"});
             // A type set to an empty text is still sent, as an empty strType; the untouched case
             // above has no such element.
             in->SetStrType(L"");
         },
         "<ns1:startAZQDDEAnalysis><vDimFilter><contraintList>2</contraintList><SDimName>PPid</SDimName>"
         "<SFilterMode>==</SFilterMode></vDimFilter><strType></strType><projAttr>CB</projAttr><projAttr>ZB</projAttr>"
         "</ns1:startAZQDDEAnalysis>"},
        {kServAZQDDEAnalysis, [] { Input<IWSInAZQDDEAnalysis>(kServAZQDDEAnalysis)->SetStrType(L"安装清单"); },
         "<ns1:startAZQDDEAnalysis><vDimFilter><contraintList>2</contraintList><SDimName>PPid</SDimName>"
         "<SFilterMode>==</SFilterMode></vDimFilter><strType>安装清单</strType><projAttr>CB</projAttr>"
         "<projAttr>ZB</projAttr></ns1:startAZQDDEAnalysis>"},
        {kServGetAZStructList, [] { Input<IWSIn_getAZStructList>(kServGetAZStructList)->SetPpid(2); },
         "<ns1:getAZStructList><ppid>2</ppid></ns1:getAZStructList>"},
        {kServGetAZSystemList, [] { Input<IWSIn_getAZSystemList>(kServGetAZSystemList)->SetPpid(-3); },
         "<ns1:getAZSystemList><ppid>-3</ppid></ns1:getAZSystemList>"},
    };
}

class GoldenRequestTest : public ScriptedFixture {};

TEST_F(GoldenRequestTest, EveryServiceSendsItsElementsInWireOrder)
{
    ExpectRequests(m_stub, kNs, kServicePath, Cases());
}

TEST_F(GoldenRequestTest, ASecondSetterCallReplacesTheFirst)
{
    // Both setters are called twice before the one run, so filter value "1" or attribute "CB"
    // would show up in the request if a setter added to its list instead of replacing it.
    auto* in = In<IWSInAZAnalysis>(kServConsumAnalysis);
    in->SetVDimFilters({{L"azprojid", L"==", {L"1"}}});
    in->SetProjAttrs({L"CB"});
    in->SetVDimFilters({{L"azprojid", L"==", {L"2"}}});
    in->SetProjAttrs({L"ZB"});
    Run(kServConsumAnalysis);
    EXPECT_EQ(
        BodyOf(m_stub.LastRequest()),
        AddinTestKit::RequestEnvelopeStart(kNs) +
            "<ns1:startAZConsumAnalysis><vDimFilters><contraintList>2</contraintList><SDimName>azprojid</SDimName>"
            "<SFilterMode>==</SFilterMode></vDimFilters><projAttrs>ZB</projAttrs></ns1:startAZConsumAnalysis>" +
            AddinTestKit::kRequestEnvelopeEnd);
}

}  // namespace
