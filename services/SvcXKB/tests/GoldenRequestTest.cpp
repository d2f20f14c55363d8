// The requests of every service as they go on the wire: element names and order, optional
// elements before and after their setters, UTF-8 texts.
#include "XKBFixture.h"

using namespace NORQ_WSNS;

namespace {

template <class I>
I* In(const wchar_t* key)
{
    I* in = dynamic_cast<I*>(GetServiceCore()->GetWebServ(key)->GetInput());
    EXPECT_NE(in, nullptr);
    return in;
}

std::vector<AddinTestKit::RequestCase> Cases()
{
    const std::vector<DimFilterRecord> filters = {{L"gj_ppid", L"==", {L"3"}},
                                                  {L"gj_partition", L"==", {L"3&R1", L"3&R2"}}};
    const std::string filterXml =
        "<vDimFilter><contraintList>3</contraintList><SDimName>gj_ppid</SDimName><SFilterMode>==</SFilterMode></"
        "vDimFilter>"
        "<vDimFilter><contraintList>3&amp;R1</contraintList><contraintList>3&amp;R2</contraintList>"
        "<SDimName>gj_partition</SDimName><SFilterMode>==</SFilterMode></vDimFilter>";
    return {
        // Untouched inputs: empty lists and unset texts stay out; "ppid" goes as 0.
        {kServGetXKBLibList, [] {}, "<ns1:getXKBLibList></ns1:getXKBLibList>"},
        {kServGetXKBQDDEList, [] {}, "<ns1:getXKBQDDEList></ns1:getXKBQDDEList>"},
        {kServGetXKBCollList, [] {}, "<ns1:getXKBCollList></ns1:getXKBCollList>"},
        {kServGetXKBTieList, [] {}, "<ns1:getXKBTieList></ns1:getXKBTieList>"},
        {kServXKBAnalysis, [] {}, "<ns1:startXKBCollAnalysis></ns1:startXKBCollAnalysis>"},
        {kServXKBTieAnalysis, [] {}, "<ns1:startXKBJoinAnalysis></ns1:startXKBJoinAnalysis>"},
        {kServGetXKBQDDEAnalysis, [] {}, "<ns1:startXKBQDDEAnalysis></ns1:startXKBQDDEAnalysis>"},
        {kServGetGJStructList, [] {}, "<ns1:getGJStructList><ppid>0</ppid></ns1:getGJStructList>"},
        {kServGetGJRegionList, [] {}, "<ns1:getGJRegionList><ppid>0</ppid></ns1:getGJRegionList>"},
        {kServGetGJComponentList, [] {}, "<ns1:getGJComponentList></ns1:getGJComponentList>"},
        // Set: empty texts are sent as empty elements once set.
        {kServGetXKBLibList,
         [] {
             auto* in = In<IWSInXKBLibList>(kServGetXKBLibList);
             in->SetPpids({3, 8});
             in->SetLibType(L"钢筋清单");
         },
         "<ns1:getXKBLibList><ppids>3</ppids><ppids>8</ppids><libType>钢筋清单</libType></ns1:getXKBLibList>"},
        {kServGetXKBLibList,
         [] {
             auto* in = In<IWSInXKBLibList>(kServGetXKBLibList);
             in->SetPpids({});
             in->SetLibType(L"");
         },
         "<ns1:getXKBLibList><libType></libType></ns1:getXKBLibList>"},
        {kServGetXKBQDDEList,
         [] {
             auto* in = In<IWSInXKBQDDEList>(kServGetXKBQDDEList);
             in->SetPpidList({3});
             in->SetLibName(L"钢筋清单库");
             in->SetType(L"钢筋清单");
             in->SetProjAttrs({L"CB", L"成本"});
         },
         "<ns1:getXKBQDDEList><ppidList>3</ppidList><type>钢筋清单</type><LibName>钢筋清单库</LibName>"
         "<projAttrs>CB</projAttrs><projAttrs>成本</projAttrs></ns1:getXKBQDDEList>"},
        {kServGetXKBCollList,
         [] {
             In<IWSInGetXKBCollList>(kServGetXKBCollList)->SetPpids({3, -1});
         },
         "<ns1:getXKBCollList><ppids>3</ppids><ppids>-1</ppids></ns1:getXKBCollList>"},
        {kServGetXKBTieList, [] { In<IWSInGetXKBTieList>(kServGetXKBTieList)->SetPpids({8}); },
         "<ns1:getXKBTieList><ppids>8</ppids></ns1:getXKBTieList>"},
        {kServXKBAnalysis,
         [filters] {
             auto* in = In<IWSInXKBAnalysis>(kServXKBAnalysis);
             in->SetVDimFilter(filters);
             in->SetAttrList({L"CB", L"ZB"});
         },
         "<ns1:startXKBCollAnalysis>" + filterXml +
             "<attrList>CB</attrList><attrList>ZB</attrList></ns1:startXKBCollAnalysis>"},
        {kServXKBTieAnalysis,
         [filters] {
             auto* in = In<IWSInXKBTieAnalysis>(kServXKBTieAnalysis);
             in->SetVDimFilter(filters);
             in->SetAttrList({L"成本"});
         },
         "<ns1:startXKBJoinAnalysis>" + filterXml + "<attrList>成本</attrList></ns1:startXKBJoinAnalysis>"},
        {kServGetXKBQDDEAnalysis,
         [filters] {
             // Set in the data layer's order; the wire keeps its own.
             auto* in = In<IWSInStartXKBQDDEAnalysis>(kServGetXKBQDDEAnalysis);
             in->SetVDimFilter(filters);
             in->SetStrType(L"钢筋清单");
             in->SetAttrList({L"CB"});
         },
         "<ns1:startXKBQDDEAnalysis>" + filterXml +
             "<strType>钢筋清单</strType><attrList>CB</attrList></ns1:startXKBQDDEAnalysis>"},
        {kServGetXKBQDDEAnalysis,
         [] {
             auto* in = In<IWSInStartXKBQDDEAnalysis>(kServGetXKBQDDEAnalysis);
             in->SetVDimFilter({});
             in->SetStrType(L"");
             in->SetAttrList({});
         },
         "<ns1:startXKBQDDEAnalysis><strType></strType></ns1:startXKBQDDEAnalysis>"},
        // Emptied lists send nothing; a second list replaces the first.
        {kServGetXKBQDDEList,
         [] {
             auto* in = In<IWSInXKBQDDEList>(kServGetXKBQDDEList);
             in->SetPpidList({});
             in->SetLibName(L"");
             in->SetProjAttrs({});
         },
         "<ns1:getXKBQDDEList><type>钢筋清单</type><LibName></LibName></ns1:getXKBQDDEList>"},
        {kServGetXKBCollList, [] { In<IWSInGetXKBCollList>(kServGetXKBCollList)->SetPpids({}); },
         "<ns1:getXKBCollList></ns1:getXKBCollList>"},
        {kServGetXKBCollList,
         [] {
             auto* in = In<IWSInGetXKBCollList>(kServGetXKBCollList);
             in->SetPpids({1, 2});
             in->SetPpids({8});
         },
         "<ns1:getXKBCollList><ppids>8</ppids></ns1:getXKBCollList>"},
        {kServGetXKBTieList, [] { In<IWSInGetXKBTieList>(kServGetXKBTieList)->SetPpids({}); },
         "<ns1:getXKBTieList></ns1:getXKBTieList>"},
        {kServGetXKBTieList,
         [] {
             auto* in = In<IWSInGetXKBTieList>(kServGetXKBTieList);
             in->SetPpids({1, 2});
             in->SetPpids({9});
         },
         "<ns1:getXKBTieList><ppids>9</ppids></ns1:getXKBTieList>"},
        {kServXKBAnalysis,
         [] {
             auto* in = In<IWSInXKBAnalysis>(kServXKBAnalysis);
             in->SetVDimFilter({});
             in->SetAttrList({});
         },
         "<ns1:startXKBCollAnalysis></ns1:startXKBCollAnalysis>"},
        {kServXKBTieAnalysis,
         [filters] {
             auto* in = In<IWSInXKBTieAnalysis>(kServXKBTieAnalysis);
             in->SetVDimFilter(filters);
             in->SetVDimFilter({});
             in->SetAttrList({});
         },
         "<ns1:startXKBJoinAnalysis></ns1:startXKBJoinAnalysis>"},
        {kServGetXKBQDDEAnalysis,
         [filters] {
             auto* in = In<IWSInStartXKBQDDEAnalysis>(kServGetXKBQDDEAnalysis);
             in->SetVDimFilter(filters);
             in->SetVDimFilter({filters[0]});
             in->SetStrType(L"钢筋定额");
         },
         "<ns1:startXKBQDDEAnalysis><vDimFilter><contraintList>3</contraintList><SDimName>gj_ppid</SDimName>"
         "<SFilterMode>==</SFilterMode></vDimFilter><strType>钢筋定额</strType></ns1:startXKBQDDEAnalysis>"},
        {kServGetGJStructList, [] { In<IWSInGetGJStructList>(kServGetGJStructList)->SetPpid(3); },
         "<ns1:getGJStructList><ppid>3</ppid></ns1:getGJStructList>"},
        {kServGetGJRegionList, [] { In<IWSInGetGJRegionList>(kServGetGJRegionList)->SetPpid(8); },
         "<ns1:getGJRegionList><ppid>8</ppid></ns1:getGJRegionList>"},
    };
}

class GoldenRequestTest : public XKBFixture {};

TEST_F(GoldenRequestTest, EveryOperationSendsItsElementsInWireOrder)
{
    const std::vector<AddinTestKit::RequestCase> cases = Cases();
    // Each run gets an empty answer.
    for (size_t i = 0; i < cases.size(); ++i) m_stub.PushSoap("");
    ExpectRequests(m_stub, kServiceNs, kServicePath, cases);
}

TEST_F(GoldenRequestTest, ASecondFilterListReplacesTheFirst)
{
    auto* in = In<IWSInXKBAnalysis>(kServXKBAnalysis);
    in->SetVDimFilter({{L"gj_ppid", L"==", {L"3"}}});
    in->SetVDimFilter({{L"gj_ppid", L"==", {L"8"}}});
    in->SetAttrList({});
    m_stub.PushSoap("");
    Run(kServXKBAnalysis);
    const std::string body = BodyOf(m_stub.LastRequest());
    EXPECT_NE(body.find("<ns1:startXKBCollAnalysis><vDimFilter><contraintList>8</contraintList><SDimName>gj_ppid"
                        "</SDimName><SFilterMode>==</SFilterMode></vDimFilter></ns1:startXKBCollAnalysis>"),
              std::string::npos)
        << body;
}

TEST_F(GoldenRequestTest, GetXKBStructAnswersWithoutSendingAnything)
{
    auto* in = In<IWSInGetXKBProjStructInfo>(kServGetXKBStruct);
    in->SetParams(7);
    EXPECT_EQ(Run(kServGetXKBStruct), 1);
    EXPECT_EQ(Out<IWSOutGetXKBProjStructInfo>(kServGetXKBStruct)->GetResult(1, 2), 1);
    EXPECT_EQ(m_stub.RequestCount(), 0u);
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
