// How the getters read canned replies: code pages, nil entries, missing and reordered children,
// appending versus replacing, faults in either SOAP version, compressed replies, and a server
// that is down or silent.
#include <cfloat>
#include <cmath>
#include <memory>

#include "AddinTestKit/AddinRegistry.h"
#include "TestKit/LoopbackHttp.h"
#include "ZJFixture.h"

using namespace NORQ_WSNS;
using namespace NORQ_WSNS::zj;

namespace {

class ReplyRulesTest : public ZJFixture {
protected:
    // The systems of an installation model tree answered with `reply`.
    std::vector<ModelSysItem> Systems(const std::string& reply)
    {
        Answer("getUnitProjModelTreeInfo_AZ_Sys", reply);
        EXPECT_EQ(Run(kServModelTreeAZSys), 1);
        std::vector<ModelSysItem> systems;
        Out<IWSOut_getUnitProjModelTreeInfo_AZ_Sys>(kServModelTreeAZSys)->GetResult(systems);
        return systems;
    }
};

TEST_F(ReplyRulesTest, ModelTypesReplaceTheListAndLevelsAppendSkippingNilEntries)
{
    Answer("getUnitProjModelType", "<return>3</return><other>9</other><return> 1 </return>");
    ASSERT_EQ(Run(kServGetUnitProjModelType), 1);
    std::vector<int> types{7, 7, 7};
    Out<IWSOut_getUnitProjModelType>(kServGetUnitProjModelType)->GetResult(types);
    EXPECT_EQ(types, (std::vector<int>{3, 1}));
    Answer("getUnitProjModelType", "");
    ASSERT_EQ(Run(kServGetUnitProjModelType), 1);
    Out<IWSOut_getUnitProjModelType>(kServGetUnitProjModelType)->GetResult(types);
    EXPECT_TRUE(types.empty());

    // Reordered and extra children are read; a nil entry is skipped; a missing lv reads empty.
    Answer("getUnitProjModelTreeInfo_GJ",
           "<return><lv3>柱</lv3><extra>x</extra><lv1>1层</lv1><lv2></lv2></return><return xsi:nil=\"true\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/><return><lv1>2层</lv1></return>");
    ASSERT_EQ(Run(kServModelTreeGJ), 1);
    std::vector<ModelLevelItem> levels{{L"old", L"", L""}};
    auto* out = Out<IWSOut_getUnitProjModelTreeInfo_GJ>(kServModelTreeGJ);
    out->GetResult(levels);
    out->GetResult(levels);  // the same reply again
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_EQ(levels[1].lv1, L"1层");
    EXPECT_EQ(levels[1].lv2, L"");
    EXPECT_EQ(levels[1].lv3, L"柱");
    EXPECT_EQ(levels[2].lv1, L"2层");
    EXPECT_EQ(levels[2].lv3, L"");
    EXPECT_EQ(levels[3].lv1, L"1层");

    Answer("getUnitProjModelTreeInfo_AZ_Floor", "<return>首层</return><return/><return>屋面</return>");
    ASSERT_EQ(Run(kServModelTreeAZFloor), 1);
    std::vector<CString> floors{L"old"};
    Out<IWSOut_getUnitProjModelTreeInfo_AZ_Floor>(kServModelTreeAZFloor)->GetResult(floors);
    EXPECT_EQ(floors, (std::vector<CString>{L"old", L"首层", L"", L"屋面"}));

    const std::vector<ModelSysItem> systems =
        Systems("<return><id>7</id><lv1>给排水</lv1><lv2>给水</lv2><lv3>冷水</lv3></return>");
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0].id, 7);
    EXPECT_EQ(systems[0].lv3, L"冷水");
}

TEST_F(ReplyRulesTest, TheStructureReplacesBothListsOnlyWhenTheReplyHoldsOne)
{
    Owned<ZJStructNode> nodes;
    Owned<ZJStructRel> rels;
    nodes.list.push_back(new ZJStructNode{1, L"old", L"old", 1});
    auto* out = Out<IWSOutGetZjProjStructInfo>(kServGetZJStruct);

    Answer("getZjProjInfo", "");
    ASSERT_EQ(Run(kServGetZJStruct), 1);
    EXPECT_EQ(out->GetResult(11, nodes.list, rels.list), 0);
    ASSERT_EQ(nodes.list.size(), 1u);
    EXPECT_EQ(nodes.list[0]->pk, L"old");

    // pk, key and parKey are GBK, the name UTF-8; a node without a name gets an empty one.
    Answer("getZjProjInfo", "<return><nodeInfoList><name>住宅楼</name><pk>" + Gbk(L"工程-11") +
                                "</pk><prop>1</prop></nodeInfoList><nodeRelList><parKey>" + Gbk(L"工程-11") +
                                "</parKey><key>4294967407</key></nodeRelList><nodeInfoList><pk>4294967407</pk>"
                                "<prop>4</prop></nodeInfoList><nodeInfoList xsi:nil=\"true\" "
                                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/></return>");
    ASSERT_EQ(Run(kServGetZJStruct), 1);
    EXPECT_EQ(out->GetResult(11, nodes.list, rels.list), 1);
    ASSERT_EQ(nodes.list.size(), 2u);
    EXPECT_EQ(nodes.list[0]->projId, 11);
    EXPECT_EQ(nodes.list[0]->pk, L"工程-11");
    EXPECT_EQ(nodes.list[0]->name, L"住宅楼");
    EXPECT_EQ(nodes.list[1]->name, L"");
    EXPECT_EQ(nodes.list[1]->prop, 4);
    ASSERT_EQ(rels.list.size(), 1u);
    EXPECT_EQ(rels.list[0]->key, L"4294967407");
    EXPECT_EQ(rels.list[0]->parKey, L"工程-11");

    Answer("getZjProjInfo", "<return/>");
    ASSERT_EQ(Run(kServGetZJStruct), 1);
    EXPECT_EQ(out->GetResult(11, nodes.list, rels.list), 1);
    EXPECT_TRUE(nodes.list.empty());
    EXPECT_TRUE(rels.list.empty());
}

TEST_F(ReplyRulesTest, LibraryDetailsComeWithSameAndTheirCodePages)
{
    Owned<ZJQDLibEntry> rows;
    rows.list.push_back(new ZJQDLibEntry);
    int same = -1;
    auto* qd = Out<IWSOutGetZJQDLibDetailInfo>(kServGetZJQDLibDetailInfo);

    // Without the wrapper neither the flag nor the list is touched.
    Answer("getZJProjQDLibDetailInfo", "");
    ASSERT_EQ(Run(kServGetZJQDLibDetailInfo), 1);
    EXPECT_EQ(qd->GetResult(&same, rows.list), 0);
    EXPECT_EQ(same, -1);
    EXPECT_EQ(rows.list.size(), 1u);

    Answer("getZJProjQDLibDetailInfo", "<return><same>true</same></return>");
    ASSERT_EQ(Run(kServGetZJQDLibDetailInfo), 1);
    EXPECT_EQ(qd->GetResult(&same, rows.list), 1);
    EXPECT_EQ(same, 1);
    EXPECT_TRUE(rows.list.empty());

    Answer("getZJProjQDLibDetailInfo",
           "<return><QDZJDetailLibInfoList><characterist>C30 商品混凝土</characterist><pk>" + Gbk(L"清-1") +
               "</pk><quantities>12.5</quantities><unitPrice>400</unitPrice><sumPrice>5000</sumPrice>"
               "<standardName>矩形柱</standardName><timePt>2024-05-01</timePt><unitProjKey>4294967407</unitProjKey>"
               "<libType>" +
               Gbk(L"清单") + "</libType></QDZJDetailLibInfoList><same>0</same></return>");
    ASSERT_EQ(Run(kServGetZJQDLibDetailInfo), 1);
    EXPECT_EQ(qd->GetResult(&same, rows.list), 1);
    EXPECT_EQ(same, 0);
    ASSERT_EQ(rows.list.size(), 1u);
    const ZJQDLibEntry& row = *rows.list[0];
    EXPECT_EQ(row.pk, L"清-1");
    EXPECT_EQ(row.characterist, L"C30 商品混凝土");
    EXPECT_EQ(row.standardName, L"矩形柱");
    EXPECT_EQ(row.libName, L"");
    EXPECT_EQ(row.libType, L"清单");
    EXPECT_EQ(row.unitProjKey, L"4294967407");
    EXPECT_EQ(row.sumPrice, 5000);

    // The norm library reads its own list; a missing number reads 0.
    Owned<ZJDELibEntry> de;
    Answer("getZJProjDELibDetailInfo",
           "<return><DEZJDetailLibInfoList><libName>全国定额库</libName>"
           "<quantities>2</quantities></DEZJDetailLibInfoList></return>");
    ASSERT_EQ(Run(kServGetZJDELibDetailInfo), 1);
    EXPECT_EQ(Out<IWSOutGetZJDELibDetailInfo>(kServGetZJDELibDetailInfo)->GetResult(&same, de.list), 1);
    ASSERT_EQ(de.list.size(), 1u);
    EXPECT_EQ(de.list[0]->libName, L"全国定额库");
    EXPECT_EQ(de.list[0]->quantities, 2);
    EXPECT_EQ(de.list[0]->unitPrice, 0);

    Owned<ZJLibEntry> libs;
    libs.list.push_back(new ZJLibEntry);
    Answer("getZjUnitProjLibInfo", "<return><libType>" + Gbk(L"定额") +
                                       "</libType><name>全国定额库</name></return>"
                                       "<return><libType>QD</libType></return>");
    ASSERT_EQ(Run(kServGetZjLib), 1);
    EXPECT_EQ(Out<IWSOutGetZjProjLibInfo>(kServGetZjLib)->GetResult(libs.list), 1);
    ASSERT_EQ(libs.list.size(), 2u);
    EXPECT_EQ(libs.list[0]->libType, L"定额");
    EXPECT_EQ(libs.list[0]->name, L"全国定额库");
    EXPECT_EQ(libs.list[1]->name, L"");
}

TEST_F(ReplyRulesTest, StandardItemsAndResourceItemsAppend)
{
    Answer("getUnitProjStdQDItems",
           "<return><lvInfo>φ1</lvInfo><stdLabel>010101001</stdLabel><stdName>平整场地</stdName>"
           "<stdUnit>m2</stdUnit></return><return xsi:nil=\"true\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>");
    ASSERT_EQ(Run(kServGetUnitProjStdQDItems), 1);
    std::vector<UnitProjStdEntry> items(1);
    Out<IWSOut_getUnitProjStdQDItems>(kServGetUnitProjStdQDItems)->GetResult(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].stdName, L"平整场地");
    EXPECT_EQ(items[1].lvInfo, L"φ1");

    // projResAttr loses its spaces at both ends, the other texts keep theirs.
    Answer("getXHLItemList",
           "<return><code>R001</code><name> 综合工日 </name><projResAttr>  人工  </projResAttr>"
           "<resType>人工</resType><unit>工日</unit><projs><unitProjKey>1</unitProjKey></projs></return>");
    ASSERT_EQ(Run(kServGetXHLItemList), 1);
    Owned<XHLEntry> xhl;
    EXPECT_TRUE(Out<IWSOutGetXHLItemList>(kServGetXHLItemList)->GetResult(xhl.list));
    ASSERT_EQ(xhl.list.size(), 1u);
    EXPECT_EQ(xhl.list[0]->name, L" 综合工日 ");
    EXPECT_EQ(xhl.list[0]->projResAttr, L"人工");
    EXPECT_EQ(xhl.list[0]->resType, L"人工");
    EXPECT_TRUE(xhl.list[0]->projItems.empty());
}

TEST_F(ReplyRulesTest, TheAnalysesGroupByLibraryAndCarryTheirFigures)
{
    Answer("startZJQDDEAnalysis",
           "<return><strLibName>A</strLibName><strCode>1</strCode><unitProjKey>123</unitProjKey>"
           "<dbQuantities>2.5</dbQuantities><dbUnitPrice>4</dbUnitPrice><dbSumPrice>10</dbSumPrice></return>"
           "<return><strLibName>B</strLibName><strCode>2</strCode><unitProjKey>-5</unitProjKey></return>"
           "<return xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>"
           "<return><strCode>3</strCode><strLibName>A</strLibName><strName>矩形柱</strName></return>");
    ASSERT_EQ(Run(kServStartZJQDDEAnalysis), 1);
    std::map<CString, std::vector<ZJQDDEEntry>> byLib{{L"old", {}}};
    EXPECT_TRUE(Out<IWSOutZJQDDEAnalysis>(kServStartZJQDDEAnalysis)->GetResult(byLib));
    ASSERT_EQ(byLib.size(), 2u);
    ASSERT_EQ(byLib[L"A"].size(), 2u);
    EXPECT_EQ(byLib[L"A"][0].unitProjKey, L"123");
    EXPECT_EQ(byLib[L"A"][0].sumPrice, 10);
    EXPECT_EQ(byLib[L"A"][1].code, L"3");
    EXPECT_EQ(byLib[L"A"][1].name, L"矩形柱");
    EXPECT_EQ(byLib[L"A"][1].unitProjKey, L"0");
    EXPECT_EQ(byLib[L"B"].at(0).unitProjKey, L"-5");

    // The resource analysis: the attribute goes in resType, the figures per unit project.
    Answer("startZJXHLAnalysis",
           "<return><code>C1</code><projResAttr>材料</projResAttr><resType>ignored</resType><projs>"
           "<quantities>3</quantities><sumPrice>12</sumPrice><type>钢材</type><unitPrice>4</unitPrice>"
           "<unitProjKey>4294967407</unitProjKey></projs><projs xsi:nil=\"true\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/></return><return><code>C2</code></return>");
    ASSERT_EQ(Run(kServStartZJXHLAnalysis), 1);
    Owned<XHLEntry> items;
    EXPECT_TRUE(Out<IWSOutZJXHLAnalysis>(kServStartZJXHLAnalysis)->GetResult(items.list));
    ASSERT_EQ(items.list.size(), 2u);
    EXPECT_EQ(items.list[0]->resType, L"材料");
    EXPECT_EQ(items.list[0]->projResAttr, L"");
    ASSERT_EQ(items.list[0]->projItems.size(), 1u);
    EXPECT_EQ(items.list[0]->projItems[0]->unitProjKey, 4294967407LL);
    EXPECT_EQ(items.list[0]->projItems[0]->type, "钢材");
    EXPECT_EQ(items.list[0]->projItems[0]->sumPrice, 12);
    EXPECT_TRUE(items.list[1]->projItems.empty());

    // The type is handed on as the bytes the server sent, also when they are not UTF-8.
    Answer("startZJXHLAnalysis", "<return><code>C3</code><projs><type>" + Gbk(L"钢材") + "</type></projs></return>");
    ASSERT_EQ(Run(kServStartZJXHLAnalysis), 1);
    Owned<XHLEntry> gbkItems;
    EXPECT_TRUE(Out<IWSOutZJXHLAnalysis>(kServStartZJXHLAnalysis)->GetResult(gbkItems.list));
    ASSERT_EQ(gbkItems.list.size(), 1u);
    ASSERT_EQ(gbkItems.list[0]->projItems.size(), 1u);
    EXPECT_EQ(gbkItems.list[0]->projItems[0]->type, Gbk(L"钢材"));

    Answer("getZJProjAnalysisInfo",
           "<return><dataType>ZJQD</dataType></return><return><dataType>ZJDE</dataType>"
           "</return><return><dataType>ZJQD</dataType><projAttr>ZB</projAttr></return>");
    ASSERT_EQ(Run(kServGetZJDataType), 1);
    std::vector<CString> types{L"old"};
    Out<IWSOutGetZJDataType>(kServGetZJDataType)->GetResult(types);
    EXPECT_EQ(types, (std::vector<CString>{L"ZJQD", L"ZJDE"}));
}

// A record without content reads its defaults; a member given twice keeps the first value; escaped
// characters read back as themselves.
TEST_F(ReplyRulesTest, RecordsReadTheirDefaultsTheFirstOfTwoValuesAndEscapes)
{
    const std::vector<ModelSysItem> systems = Systems(
        "<return/><return><lv1>a&amp;b</lv1><lv1>second</lv1><lv2>&lt;给水&gt;</lv2><id>5</id><id>6</id></return>");
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[0].id, 0);
    EXPECT_EQ(systems[0].lv1, L"");
    EXPECT_EQ(systems[0].lv3, L"");
    EXPECT_EQ(systems[1].lv1, L"a&b");
    EXPECT_EQ(systems[1].lv2, L"<给水>");
    EXPECT_EQ(systems[1].id, 5);
}

// Only this service's answer is taken: a response element of another namespace, or a header entry
// the client must understand and does not, fails the call.
TEST_F(ReplyRulesTest, AnAnswerOfAnotherServiceOrWithAHeaderToUnderstandFails)
{
    m_stub.PushSoap(AddinTestKit::StubHttpServer::Response("http://otherService.webservice.platform/",
                                                           "getUnitProjModelType", "<return>2</return>"));
    EXPECT_EQ(Run(kServGetUnitProjModelType), 0);
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n",
                 AddinTestKit::StubHttpServer::Envelope(
                     AddinTestKit::StubHttpServer::Response(kServiceNs, "getUnitProjModelType", "<return>2</return>"),
                     "<h:Session xmlns:h=\"urn:other\" SOAP-ENV:mustUnderstand=\"1\">x</h:Session>")});
    EXPECT_EQ(Run(kServGetUnitProjModelType), 0);
    // The same answer without either is read.
    Answer("getUnitProjModelType", "<return>2</return>");
    ASSERT_EQ(Run(kServGetUnitProjModelType), 1);
    std::vector<int> types;
    Out<IWSOut_getUnitProjModelType>(kServGetUnitProjModelType)->GetResult(types);
    EXPECT_EQ(types, std::vector<int>{2});
}

TEST_F(ReplyRulesTest, AGzipReplyIsRead)
{
    const std::string body = AddinTestKit::StubHttpServer::Envelope(AddinTestKit::StubHttpServer::Response(
        kServiceNs, "getUnitProjModelType", "<return>2</return><return>3</return>"));
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\n",
                 AddinTestKit::StubHttpServer::Gzip(body)});
    ASSERT_EQ(Run(kServGetUnitProjModelType), 1);
    std::vector<int> types;
    Out<IWSOut_getUnitProjModelType>(kServGetUnitProjModelType)->GetResult(types);
    EXPECT_EQ(types, (std::vector<int>{2, 3}));
}

TEST_F(ReplyRulesTest, FaultsOfEitherSoapVersionAreReportedUnderTheLabel)
{
    // SOAP 1.1, a server fault in UTF-8.
    auto faults = std::make_unique<AddinTestKit::FaultLog>();
    m_stub.PushFault("SOAP-ENV:Server", "未知的过滤维度: 楼层");
    EXPECT_EQ(Run(kServStartZJQDDEAnalysis), 0);
    std::string log = faults->TextSince(m_stub.BaseUrl());
    EXPECT_NE(log.find("Function:startZJQDDEAnalysis\r\nFaultCode:soap-env:server\r\nFaultStr:未知的过滤维度: 楼层"),
              std::string::npos)
        << log;
    EXPECT_TRUE(m_boxes.empty());

    // SOAP 1.2: the code's value is read; a code that is neither server nor client carries no
    // text, and the general box is shown.
    faults = std::make_unique<AddinTestKit::FaultLog>();
    m_stub.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
                 "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault><env:Code><env:Value>"
                 "env:Receiver</env:Value></env:Code><env:Reason><env:Text xml:lang=\"en\">内部错误"
                 "</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>"});
    EXPECT_EQ(Run(kServModelTreeAZSys), 0);
    log = faults->TextSince(m_stub.BaseUrl());
    EXPECT_NE(log.find("Function:getUnitProjModelTreeInfo_USCOREAZ_USCORESys\r\nFaultCode:soap-env:receiver\r\n"
                       "FaultStr:\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(m_boxes, (std::vector<CString>{L"服务调用失败, 请重试!"}));

    // A fault without a fault string is reported with neither its code nor a text.
    faults = std::make_unique<AddinTestKit::FaultLog>();
    m_stub.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n",
                 AddinTestKit::StubHttpServer::Envelope(
                     "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode></SOAP-ENV:Fault>")});
    EXPECT_EQ(Run(kServGetZjLib), 0);
    log = faults->TextSince(m_stub.BaseUrl());
    EXPECT_NE(log.find("Function:getZjUnitProjLibInfo\r\nFaultCode:\r\nFaultStr:\r\n"), std::string::npos) << log;
}

// A call goes to the settings' address followed by the add-in's suffix (the address alone without
// one), with no cookie before a sign-in; a client fault's text is read in the ANSI code page.
TEST_F(ReplyRulesTest, TheAddressCookiesAndFaultTextsOfACall)
{
    // The core sets the add-in's suffix as it loads it: it is loaded before the suffix is changed.
    ASSERT_NE(Serv(kServGetZJDataType), nullptr);
    NORQ_WSNS::IWSAddin* addin = AddinTestKit::LoadAddin(L"SvcZJ.dll");
    ASSERT_NE(addin, nullptr);
    const struct {
        const wchar_t* suffix;
        const char* path;
    } suffixes[] = {{L"", "/"}, {L"x/y", "/x/y"}, {L"qx/webservice/qx/zjService", kServicePath}};
    for (const auto& c : suffixes) {
        SCOPED_TRACE(c.path);
        addin->SetURLSuffix(c.suffix);
        Answer("getZJProjAnalysisInfo", "");
        ASSERT_EQ(Run(kServGetZJDataType), 1);
        const std::string head = HeadOf(m_stub.LastRequest());
        EXPECT_EQ(head.rfind(std::string("POST ") + c.path + " HTTP/1.1\r\n", 0), 0u) << head;
        EXPECT_EQ(head.find("Cookie"), std::string::npos) << head;
    }

    auto faults = std::make_unique<AddinTestKit::FaultLog>();
    m_stub.PushFault("SOAP-ENV:Client", Gbk(L"参数错误"));
    EXPECT_EQ(Run(kServGetZJDataType), 0);
    std::string log = faults->TextSince(m_stub.BaseUrl());
    EXPECT_NE(log.find("FaultCode:soap-env:client\r\nFaultStr:参数错误\r\n"), std::string::npos) << log;
}

TEST_F(ReplyRulesTest, AServerThatIsDownOrSilentFailsWithOneRecordAndTheBox)
{
    const std::string closed = "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort()) + "/";
    PointAt(closed);
    auto faults = std::make_unique<AddinTestKit::FaultLog>();
    EXPECT_EQ(Run(kServGetZJStruct), 0);
    std::string log = faults->TextSince(closed);
    EXPECT_EQ(faults->Since(closed).size(), 1u) << log;
    EXPECT_NE(log.find("Function:getZjProjInfo\r\nFaultCode:soap-env:client\r\n"), std::string::npos) << log;
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"服务调用失败, 请重试!");

    // A server that takes the request and never answers is given up after the receive time-out.
    AddinTestKit::StubHttpServer silent;
    PointAt(silent.BaseUrl());
    SetSetting(L"recvtimeout", L"1");
    silent.Push({"", "", true});
    m_boxes.clear();
    faults = std::make_unique<AddinTestKit::FaultLog>();
    EXPECT_EQ(Run(kServGetZJDataType), 0);
    EXPECT_EQ(silent.RequestCount(), 1u);
    log = faults->TextSince(silent.BaseUrl());
    EXPECT_NE(log.find("Function:getZJProjAnalysisInfo\r\n"), std::string::npos) << log;
    EXPECT_EQ(m_boxes.size(), 1u);
}

// The value forms of a reply as the run time reads them: a figure written "INF" stands for the largest
// finite double; a number or flag outside its XML Schema form, an empty one included, fails the call.
TEST_F(ReplyRulesTest, FiguresNumbersAndFlagsAreReadByTheirWireForms)
{
    // The first figures of a resource analysis whose one item holds `projs`; the call's result.
    const auto readProjs = [this](const std::string& projs, XHLProjEntry& figures) {
        Answer("startZJXHLAnalysis", "<return><code>C1</code><projs>" + projs + "</projs></return>");
        const int rc = Run(kServStartZJXHLAnalysis);
        Owned<XHLEntry> items;
        if (rc == 1 && Out<IWSOutZJXHLAnalysis>(kServStartZJXHLAnalysis)->GetResult(items.list) &&
            items.list.size() == 1 && items.list[0]->projItems.size() == 1)
            figures = *items.list[0]->projItems[0];
        return rc;
    };
    // A figure and a key of each form; an element the reply lacks reads 0, a failed call leaves -1.
    const struct {
        const char* projs;
        int rc;
        double sumPrice;
        long long key;
    } cases[] = {
        {"<sumPrice>12.5</sumPrice>", 1, 12.5, 0},      {"<sumPrice> 12.5 </sumPrice>", 1, 12.5, 0},
        {"<sumPrice>1E3</sumPrice>", 1, 1000, 0},       {"<sumPrice>INF</sumPrice>", 1, DBL_MAX, 0},
        {"<sumPrice>+INF</sumPrice>", 1, DBL_MAX, 0},   {"<sumPrice>-INF</sumPrice>", 1, -DBL_MAX, 0},
        {"<sumPrice>inf</sumPrice>", 1, DBL_MAX, 0},    {"<sumPrice>12abc</sumPrice>", 1, 12, 0},
        {"<sumPrice></sumPrice>", 0, -1, -1},           {"<sumPrice>1,5</sumPrice>", 1, 1, 0},
        {"<sumPrice>abc</sumPrice>", 0, -1, -1},        {"<unitProjKey>42</unitProjKey>", 1, 0, 42},
        {"<unitProjKey> 42 </unitProjKey>", 1, 0, 42},  {"<unitProjKey>+7</unitProjKey>", 1, 0, 7},
        {"<unitProjKey>12abc</unitProjKey>", 1, 0, 12}, {"<unitProjKey></unitProjKey>", 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projs);
        XHLProjEntry read;
        read.sumPrice = -1;
        read.unitProjKey = -1;
        EXPECT_EQ(readProjs(c.projs, read), c.rc);
        EXPECT_EQ(read.sumPrice, c.sumPrice);
        EXPECT_EQ(read.unitProjKey, c.key);
    }
    XHLProjEntry nan;
    EXPECT_EQ(readProjs("<sumPrice>NaN</sumPrice>", nan), 1);
    EXPECT_TRUE(std::isnan(nan.sumPrice));

    // The analysis figures and a library row's optional figures are read the same way.
    Answer("startZJQDDEAnalysis", "<return><strLibName>A</strLibName><dbSumPrice>-INF</dbSumPrice></return>");
    ASSERT_EQ(Run(kServStartZJQDDEAnalysis), 1);
    std::map<CString, std::vector<ZJQDDEEntry>> byLib;
    EXPECT_TRUE(Out<IWSOutZJQDDEAnalysis>(kServStartZJQDDEAnalysis)->GetResult(byLib));
    EXPECT_EQ(byLib[L"A"].at(0).sumPrice, -DBL_MAX);
    Answer("getZJProjDELibDetailInfo",
           "<return><DEZJDetailLibInfoList><quantities>INF</quantities></DEZJDetailLibInfoList></return>");
    ASSERT_EQ(Run(kServGetZJDELibDetailInfo), 1);
    Owned<ZJDELibEntry> de;
    int same = -1;
    EXPECT_EQ(Out<IWSOutGetZJDELibDetailInfo>(kServGetZJDELibDetailInfo)->GetResult(&same, de.list), 1);
    EXPECT_EQ(de.list.at(0)->quantities, DBL_MAX);

    const struct {
        const char* text;
        int rc;
        int same;
    } flags[] = {{"true", 1, 1},  {"1", 1, 1},  {"false", 1, 0}, {"0", 1, 0}, {"TRUE", 1, 1},
                 {"False", 1, 0}, {"2", 0, -1}, {"yes", 0, -1},  {"", 1, 0}};
    for (const auto& f : flags) {
        SCOPED_TRACE(f.text);
        Answer("getZJProjQDLibDetailInfo", std::string("<return><same>") + f.text + "</same></return>");
        ASSERT_EQ(Run(kServGetZJQDLibDetailInfo), f.rc);
        Owned<ZJQDLibEntry> rows;
        int flag = -1;
        if (f.rc == 1) Out<IWSOutGetZJQDLibDetailInfo>(kServGetZJQDLibDetailInfo)->GetResult(&flag, rows.list);
        EXPECT_EQ(flag, f.same);
    }

    const struct {
        const char* text;
        int rc;
        int type;
    } types[] = {{" 3 ", 1, 3}, {"", 1, 0}, {"3abc", 0, 0}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.text);
        Answer("getUnitProjModelType", std::string("<return>") + t.text + "</return>");
        ASSERT_EQ(Run(kServGetUnitProjModelType), t.rc);
        if (t.rc != 1) continue;
        std::vector<int> read;
        Out<IWSOut_getUnitProjModelType>(kServGetUnitProjModelType)->GetResult(read);
        EXPECT_EQ(read, std::vector<int>{t.type});
    }
}

}  // namespace
