// How the services read scripted replies: field layouts, code pages, time keys, what a second
// GetResult does, nil and missing elements, faults and compressed replies.
#include <cfloat>
#include <climits>
#include <memory>

#include "AddinTestKit/AddinRegistry.h"
#include "AddinTestKit/FaultLog.h"
#include "CommonKit/WebCookies.h"
#include "ScriptedFixture.h"
#include "os/Files.h"

using namespace NORQ_WSNS;

namespace {

class ReplyRulesTest : public ScriptedFixture {};

// Three over-height rows: the second is nil; time keys with a duplicate, one without "value" and
// one without "key".
const char* const kShighReply =
    "<return><analysis><attrQuanList><difference>12.5</difference><projAttr>CB</projAttr></attrQuanList>"
    "<attrQuanList><difference>x</difference><projAttr>ZB</projAttr></attrQuanList>"
    "<compdimkey>AZ-C01</compdimkey><dbQuantitiesFact>21</dbQuantitiesFact><dbQuantitiesPlan>20.5</dbQuantitiesPlan>"
    "<newAdd>true</newAdd><ppid>2</ppid><strCalItem>超高增加费</strCalItem><strCharacterist>5m以上</strCharacterist>"
    "<strComClass>管道</strComClass><strComNo>N1</strComNo><strMetaClass>给水管</strMetaClass><strProf>给排水</strProf>"
    "<strUnit>m</strUnit></analysis>"
    "<analysis xsi:nil=\"true\"/>"
    "<analysis><ppid>7</ppid></analysis>"
    "<timeType><entry><key>2024-02</key><value>3</value></entry><entry><key>2024-01</key><value>2</value></entry>"
    "<entry><key>2024-02</key><value>9</value></entry><entry><key>2024-03</key></entry><entry><value>4</value></entry>"
    "</timeType></return>";

// One reply is read twice into the same result. Rows are appended without a look for duplicates,
// so their count goes from 2 to 4, while the time map gains only keys it does not hold yet and is
// the same after the second read.
TEST_F(ReplyRulesTest, AnOverHeightReportKeepsTheFirstTimeValueAndAppendsRowsOnEveryRead)
{
    Answer("startAZShighAnalysis", kShighReply);
    ASSERT_EQ(Run(kServShighAnalysis), 1);
    auto* out = Out<IWSOutAZSHighAnalysis>(kServShighAnalysis);
    AZReportResult result;
    // A key held before the read: the reply carries 2 for 2024-01, yet 99 must survive.
    result.timeTypes[L"2024-01"] = 99;
    ASSERT_TRUE(out->GetResult(result));
    ASSERT_EQ(result.items.size(), 2u);  // the nil row is skipped
    const AZReportRecord& r = result.items[0];
    EXPECT_EQ(r.ppid, 2);
    EXPECT_EQ(r.strProf, L"给排水");
    EXPECT_EQ(r.strComClass, L"管道");
    EXPECT_EQ(r.strMetaClass, L"给水管");
    EXPECT_EQ(r.compdimkey, L"AZ-C01");
    EXPECT_EQ(r.strComNo, L"N1");
    EXPECT_EQ(r.strCalItem, L"超高增加费");
    EXPECT_EQ(r.strCharacterist, L"5m以上");
    EXPECT_EQ(r.strUnit, L"m");
    EXPECT_EQ(r.spareText, L"");
    EXPECT_DOUBLE_EQ(r.planQuantity, 20.5);
    EXPECT_DOUBLE_EQ(r.factQuantity, 21);
    EXPECT_TRUE(r.newAdd);
    ASSERT_EQ(r.attrDiffs.size(), 2u);
    // attrQuanList has no ppid of its own on the wire; the difference takes the ppid of its row.
    EXPECT_EQ(r.attrDiffs[0].ppid, 2);
    EXPECT_DOUBLE_EQ(r.attrDiffs[0].difference, 12.5);
    EXPECT_EQ(r.attrDiffs[0].differenceText, L"12.5");
    EXPECT_EQ(r.attrDiffs[1].projAttr, L"ZB");
    // A difference keeps its wire text beside the number, so "x" gives 0 and the reply is still
    // read. A dbQuantitiesPlan of "abc", by contrast, fails the reply.
    EXPECT_DOUBLE_EQ(r.attrDiffs[1].difference, 0);
    EXPECT_EQ(r.attrDiffs[1].differenceText, L"x");
    // A row with nothing but its ppid reads as empty texts and zeros.
    EXPECT_EQ(result.items[1].ppid, 7);
    EXPECT_EQ(result.items[1].strUnit, L"");
    EXPECT_FALSE(result.items[1].newAdd);
    EXPECT_TRUE(result.items[1].attrDiffs.empty());
    // 2024-01 keeps the caller's 99, 2024-02 takes 3 and ignores the later 9, 2024-03 came without
    // a value and becomes 1, and the entry without a key puts its 4 under the empty text.
    const std::map<CString, int> times = {{L"", 4}, {L"2024-01", 99}, {L"2024-02", 3}, {L"2024-03", 1}};
    EXPECT_EQ(result.timeTypes, times);

    ASSERT_TRUE(out->GetResult(result));
    EXPECT_EQ(result.items.size(), 4u);
    EXPECT_EQ(result.timeTypes, times);
}

// The Chinese texts of dimKey, attr and projAttr go into this reply as GBK bytes, unlike the UTF-8
// texts of the over-height reply. Decoding these three fields as UTF-8 would not give the expected
// texts, so a change to the text handling must keep the two kinds apart.
TEST_F(ReplyRulesTest, TheBillAnalysisReplacesItsItemsAndReadsKeysAndAttributesAsAnsi)
{
    Answer("startAZQDDEAnalysis",
           "<return><analysis><attrPriceList><attr>" + Gbk(L"成本") +
               "</attr><price>40.95</price></attrPriceList>"
               "<attrPriceList><attr>ZB</attr><price>50.05</price></attrPriceList>"
               "<attrQuanList><difference>-2.25</difference><projAttr>" +
               Gbk(L"成本") +
               "</projAttr></attrQuanList>"
               "<dbQuantitiesFact>11</dbQuantitiesFact><dbQuantitiesPlan>12</dbQuantitiesPlan><dbUnitPrice>45.5</"
               "dbUnitPrice>"
               "<dimKey>" +
               Gbk(L"清单-01") +
               "</dimKey><newAdd>false</newAdd><ppid>2</ppid></analysis>"
               "<analysis xsi:nil=\"true\"/><analysis><ppid>3</ppid></analysis>"
               "<timeType><entry><key>2024-01</key><value>1</value></entry></timeType></return>");
    ASSERT_EQ(Run(kServAZQDDEAnalysis), 1);
    auto* out = Out<IWSOutAZQDDEAnalysis>(kServAZQDDEAnalysis);
    QDDEAnalysisResult result;
    // Five stale items against two in the reply: a read that appended, or that overwrote in place
    // without shrinking, would leave a wrong count.
    result.items.resize(5);
    ASSERT_TRUE(out->GetResult(result));
    ASSERT_EQ(result.items.size(), 2u);
    const QDDEAnalysisRecord& item = result.items[0];
    EXPECT_EQ(item.dimKey, L"清单-01");
    EXPECT_DOUBLE_EQ(item.unitPrice, 45.5);
    EXPECT_DOUBLE_EQ(item.planQuantity, 12);
    EXPECT_DOUBLE_EQ(item.factQuantity, 11);
    EXPECT_EQ(item.ppid, 2);
    ASSERT_EQ(item.attrDiffs.size(), 1u);
    EXPECT_EQ(item.attrDiffs[0].projAttr, L"成本");
    EXPECT_DOUBLE_EQ(item.attrDiffs[0].difference, -2.25);
    ASSERT_EQ(item.attrPrices.size(), 2u);
    EXPECT_EQ(item.attrPrices[0].attr, L"成本");
    // Prices follow the same rule as differences: attrPriceList carries just attr and price, and
    // the ppid comes from the row.
    EXPECT_EQ(item.attrPrices[1].ppid, 2);
    EXPECT_DOUBLE_EQ(item.attrPrices[1].price, 50.05);
    EXPECT_TRUE(result.items[1].attrPrices.empty());
    EXPECT_TRUE(result.items[1].attrDiffs.empty());
    // A second read replaces the items and keeps a time key the caller holds with its value.
    result.timeTypes[L"2024-01"] = 42;
    ASSERT_TRUE(out->GetResult(result));
    EXPECT_EQ(result.items.size(), 2u);
    // The reply has 1 for this key, but the caller's 42 wins, while the items stay at 2 rather
    // than growing to 4.
    EXPECT_EQ(result.timeTypes, (std::map<CString, int>{{L"2024-01", 42}}));
}

// Answering with an empty text gives a response element with no "return" in it. The call still
// counts as made and GetResult as true, so a caller learns that nothing was found from the empty
// result, not from the return value. The bill and the names are filled beforehand to show that
// they get emptied.
TEST_F(ReplyRulesTest, AMissingReturnIsAnEmptyResult)
{
    Answer("startAZConsumAnalysis", "");
    ASSERT_EQ(Run(kServConsumAnalysis), 1);
    AZReportResult report;
    EXPECT_TRUE(Out<IWSOutAZConsumAnalysis>(kServConsumAnalysis)->GetResult(report));
    EXPECT_TRUE(report.items.empty());
    EXPECT_TRUE(report.timeTypes.empty());

    Answer("startAZQDDEAnalysis", "");
    ASSERT_EQ(Run(kServAZQDDEAnalysis), 1);
    QDDEAnalysisResult bill;
    // This stale item must go even though the reply has nothing to put in its place.
    bill.items.resize(1);
    EXPECT_TRUE(Out<IWSOutAZQDDEAnalysis>(kServAZQDDEAnalysis)->GetResult(bill));
    EXPECT_TRUE(bill.items.empty());

    Answer("getAZQDLibList", "");
    ASSERT_EQ(Run(kServGetAZQDLib), 1);
    std::vector<CString> names = {L"old"};
    EXPECT_TRUE(Out<IWSOutAZQDLib>(kServGetAZQDLib)->GetResult(names));
    EXPECT_TRUE(names.empty());
}

// A bill analysis that found nothing, with or without its wrapper: no items, the caller's time keys
// as they were, and still a result.
TEST_F(ReplyRulesTest, AnEmptyBillAnalysisKeepsTheCallersTimeKeys)
{
    // Three shapes of finding nothing: no wrapper, an empty wrapper, and a wrapper with an empty
    // time list. Each round starts from a fresh result with two items and two keys, so what one
    // round leaves cannot hide a failure in the next.
    for (const char* reply : {"", "<return></return>", "<return><timeType></timeType></return>"}) {
        Answer("startAZQDDEAnalysis", reply);
        ASSERT_EQ(Run(kServAZQDDEAnalysis), 1) << reply;
        QDDEAnalysisResult bill;
        bill.items.resize(2);
        bill.timeTypes = {{L"2024-01", 3}, {L"2024-02", 1}};
        EXPECT_TRUE(Out<IWSOutAZQDDEAnalysis>(kServAZQDDEAnalysis)->GetResult(bill)) << reply;
        EXPECT_TRUE(bill.items.empty()) << reply;
        EXPECT_EQ(bill.timeTypes, (std::map<CString, int>{{L"2024-01", 3}, {L"2024-02", 1}})) << reply;
    }
}

// This service repeats "return" itself for each row, with no "analysis" element inside it. Two
// rows are held beforehand and the nil one is skipped, so the count is 2 + 2 = 4 and the first row
// of the reply sits at index 2.
TEST_F(ReplyRulesTest, AccessoryRowsAreAppendedWithTheirDifferences)
{
    Answer("startAZAttachAnalysis",
           "<return><attrQuanList><difference>3</difference><projAttr>CB</projAttr></attrQuanList>"
           "<attrQuanList><difference>-1.5</difference><projAttr>ZB</projAttr></attrQuanList>"
           "<dbQuantities>16.5</dbQuantities><newAdd>1</newAdd><ppid>2</ppid><strCharacterist>90度</strCharacterist>"
           "<strComNo>DN25</strComNo><strProf>给排水</strProf><strType>管件</strType><strUnit>个</strUnit></return>"
           "<return xsi:nil=\"true\"/><return><ppid>2</ppid></return>");
    ASSERT_EQ(Run(kServAttachAnalysis), 1);
    std::vector<AttachReportRecord> rows(2);
    ASSERT_TRUE(Out<IWSOutAZAttachAnalysis>(kServAttachAnalysis)->GetResult(rows));
    ASSERT_EQ(rows.size(), 4u);
    const AttachReportRecord& r = rows[2];
    EXPECT_EQ(r.strProf, L"给排水");
    EXPECT_EQ(r.strType, L"管件");
    EXPECT_EQ(r.strComNo, L"DN25");
    EXPECT_EQ(r.strCharacterist, L"90度");
    EXPECT_EQ(r.strUnit, L"个");
    EXPECT_DOUBLE_EQ(r.quantity, 16.5);
    EXPECT_TRUE(r.newAdd);
    // Neither spareFlag nor spareText has an element in this reply; they read as false and empty.
    EXPECT_FALSE(r.spareFlag);
    EXPECT_EQ(r.spareText, L"");
    ASSERT_EQ(r.attrDiffs.size(), 2u);
    EXPECT_EQ(r.attrDiffs[1].ppid, 2);
    EXPECT_DOUBLE_EQ(r.attrDiffs[1].difference, -1.5);
    EXPECT_EQ(rows[3].strType, L"");
}

// The replies list their elements by name in alphabetical order, whatever the order of the fields
// in the records. Each text is therefore checked through its own field, where a pair swapped
// during copying would show.
TEST_F(ReplyRulesTest, TreeRecordsTakeTheCallersFieldOrderAndAreAppended)
{
    Answer("getAZStructList",
           "<return><sCompKey>K</sCompKey><sFloor>首层</sFloor><sSysKey>S</sSysKey><sZone>A区</sZone>"
           "<sZoneType>施工段</sZoneType></return><return xsi:nil=\"true\"/><return/>");
    ASSERT_EQ(Run(kServGetAZStructList), 1);
    std::vector<AZStructRecord> structure;
    auto* st = Out<IWSOut_getAZStructList>(kServGetAZStructList);
    EXPECT_EQ(st->GetResult(structure), 1);
    // Two reads of three returns, one of them nil, make (3 - 1) * 2 = 4 records. The self-closed
    // "return" counts as a record with empty texts; it is xsi:nil that drops one.
    EXPECT_EQ(st->GetResult(structure), 1);
    ASSERT_EQ(structure.size(), 4u);
    EXPECT_EQ(structure[0].sCompKey, L"K");
    EXPECT_EQ(structure[0].sSysKey, L"S");
    EXPECT_EQ(structure[0].sFloor, L"首层");
    EXPECT_EQ(structure[0].sZone, L"A区");
    EXPECT_EQ(structure[0].sZoneType, L"施工段");
    EXPECT_EQ(structure[1].sFloor, L"");

    Answer("getAZSystemList",
           "<return><sFirstSys>给水系统</sFirstSys><sSecSys>生活给水</sSecSys><sSysKey>K</sSysKey>"
           "<sThirdSys>加压</sThirdSys></return>");
    ASSERT_EQ(Run(kServGetAZSystemList), 1);
    // One record is held already, so the reply's record lands at index 1.
    std::vector<AZSystemRecord> systems(1);
    EXPECT_EQ(Out<IWSOut_getAZSystemList>(kServGetAZSystemList)->GetResult(systems), 1);
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[1].sSysKey, L"K");
    EXPECT_EQ(systems[1].sFirstSys, L"给水系统");
    EXPECT_EQ(systems[1].sSecSys, L"生活给水");
    EXPECT_EQ(systems[1].sThirdSys, L"加压");

    Answer("getAZComponentList",
           "<return><sBigComp>管道</sBigComp><sCompKey>K</sCompKey><sProfName>给排水</sProfName>"
           "<sSubComp>给水管</sSubComp></return>");
    ASSERT_EQ(Run(kServGetAZComponentList), 1);
    // Components come back as pointers to records the caller has to delete, unlike the structure
    // and system lists, which are filled with values.
    std::vector<AZComponentRecord*> components;
    EXPECT_EQ(Out<IWSOut_getAZComponentList>(kServGetAZComponentList)->GetResult(components), 1);
    ASSERT_EQ(components.size(), 1u);
    std::unique_ptr<AZComponentRecord> c(components[0]);
    EXPECT_EQ(c->sCompKey, L"K");
    EXPECT_EQ(c->sProfName, L"给排水");
    EXPECT_EQ(c->sBigComp, L"管道");
    EXPECT_EQ(c->sSubComp, L"给水管");
}

// The item lists hand out records by pointer and leave them to the caller, hence the unique_ptr
// around each. They differ in how they treat a vector that already holds something:
// getConsumItemList empties it, getAZQDDEItemList appends to it, and the library names of
// getAZDELibList are replaced.
TEST_F(ReplyRulesTest, ItemListsTakeTheCallersFieldOrder)
{
    Answer(
        "getAttachItemList",
        "<return><strName>弯头</strName><strProf>给排水</strProf><strType>管件</strType><strUnit>个</strUnit></return>"
        "<return xsi:nil=\"true\"/><return><strName>三通</strName></return>");
    ASSERT_EQ(Run(kServGetAttachItemList), 1);
    std::vector<AttachItemRecord*> attach;
    ASSERT_TRUE(Out<IWSOutAttachItem>(kServGetAttachItemList)->GetResult(attach));
    ASSERT_EQ(attach.size(), 2u);
    std::unique_ptr<AttachItemRecord> a0(attach[0]), a1(attach[1]);
    EXPECT_EQ(a0->strProf, L"给排水");
    EXPECT_EQ(a0->strType, L"管件");
    EXPECT_EQ(a0->strName, L"弯头");
    EXPECT_EQ(a0->strUnit, L"个");
    EXPECT_EQ(a1->strProf, L"");
    // Read again without a call: a second set of equal records.
    std::vector<AttachItemRecord*> again;
    ASSERT_TRUE(Out<IWSOutAttachItem>(kServGetAttachItemList)->GetResult(again));
    ASSERT_EQ(again.size(), 2u);
    std::unique_ptr<AttachItemRecord> b0(again[0]), b1(again[1]);
    // The reply stays readable after the first read and a second read allocates its own records,
    // so both sets can be deleted independently.
    EXPECT_NE(b0.get(), a0.get());
    EXPECT_EQ(b0->strName, L"弯头");
    EXPECT_EQ(b0->strUnit, L"个");
    EXPECT_EQ(b1->strName, L"三通");

    Answer("getConsumItemList",
           "<return><strComClass>管道</strComClass><strMetaClass>给水管</strMetaClass><strName>管道长度</strName>"
           "<strProf>给排水</strProf><strUnit>m</strUnit></return>");
    ASSERT_EQ(Run(kServGetConsumItemList), 1);
    // This record lives on the stack, so a read that deleted what the vector held would free
    // memory that never came from new.
    ConsumItemRecord kept;
    std::vector<ConsumItemRecord*> consum = {&kept};  // emptied, not deleted
    ASSERT_TRUE(Out<IWSOutConsumItem>(kServGetConsumItemList)->GetResult(consum));
    ASSERT_EQ(consum.size(), 1u);
    std::unique_ptr<ConsumItemRecord> c(consum[0]);
    EXPECT_EQ(c->strProf, L"给排水");
    EXPECT_EQ(c->strComClass, L"管道");
    EXPECT_EQ(c->strMetaClass, L"给水管");
    EXPECT_EQ(c->strName, L"管道长度");
    EXPECT_EQ(c->strUnit, L"m");

    Answer(
        "getAZQDDEItemList",
        "<return><chapterCode>0310</chapterCode><chapterName>给排水φ管道</chapterName><characterist>DN25</characterist>"
        "<dimensionKey>AZQD-01</dimensionKey><projCode>P</projCode><projName>镀锌钢管</projName><projUnit>m</projUnit>"
        "<standardCode>S</standardCode><standardName>标准</standardName><standardUnit>10m</standardUnit></return>"
        "<return/>");
    ASSERT_EQ(Run(kServGetAZQDDEItem), 1);
    QDDEItemRecord old;
    std::vector<QDDEItemRecord*> items = {&old};  // appended to
    ASSERT_TRUE(Out<IWSOutAZQDDEItem>(kServGetAZQDDEItem)->GetResult(items));
    ASSERT_EQ(items.size(), 3u);
    // Index 0 still points to the stack record and must not go into a unique_ptr.
    std::unique_ptr<QDDEItemRecord> i1(items[1]), i2(items[2]);
    EXPECT_EQ(i1->dimensionKey, L"AZQD-01");
    EXPECT_EQ(i1->spareText, L"");
    EXPECT_EQ(i1->chapterCode, L"0310");
    EXPECT_EQ(i1->chapterName, L"给排水φ管道");
    EXPECT_EQ(i1->standardCode, L"S");
    EXPECT_EQ(i1->standardName, L"标准");
    EXPECT_EQ(i1->standardUnit, L"10m");
    EXPECT_EQ(i1->projCode, L"P");
    EXPECT_EQ(i1->projName, L"镀锌钢管");
    EXPECT_EQ(i1->projUnit, L"m");
    EXPECT_EQ(i1->characterist, L"DN25");
    EXPECT_EQ(i2->dimensionKey, L"");

    Answer("getAZDELibList", "<return>安装定额库</return><return></return>");
    ASSERT_EQ(Run(kServGetAZDELib), 1);
    // Three names are held and two come back. The empty "return" is not skipped: it stays in the
    // list as an empty text.
    std::vector<CString> names = {L"a", L"b", L"c"};
    ASSERT_TRUE(Out<IWSOutAZDELib>(kServGetAZDELib)->GetResult(names));
    EXPECT_EQ(names, (std::vector<CString>{L"安装定额库", L""}));
}

TEST_F(ReplyRulesTest, FaultsAndCompressedRepliesAreHandled)
{
    // The fault arrives under the same kOk head as a good reply, so it is the body that makes the
    // call return 0. Its envelope uses the SOAP 1.2 namespace, and the code and reason are nested
    // elements rather than faultcode and faultstring.
    m_stub.Push({kOk, Envelope("<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>"
                               "</SOAP-ENV:Code><SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"zh\">bad</SOAP-ENV:Text>"
                               "</SOAP-ENV:Reason></SOAP-ENV:Fault>",
                               "http://www.w3.org/2003/05/soap-envelope")});
    EXPECT_EQ(Run(kServGetAZQDLib), 0);
    EXPECT_FALSE(m_boxes.empty());

    // The body is compressed and announced by the added header; reading the right name back shows
    // that it was unpacked. The call also shows that the service works again straight after a
    // fault, with nothing reset in between.
    m_stub.Push({std::string(kOk) + "Content-Encoding: gzip\r\n",
                 AddinTestKit::StubHttpServer::Gzip(Envelope(
                     AddinTestKit::StubHttpServer::Response(kNs, "getAZQDLibList", "<return>安装清单库</return>")))});
    ASSERT_EQ(Run(kServGetAZQDLib), 1);
    EXPECT_NE(HeadOf(m_stub.LastRequest()).find("Accept-Encoding: gzip"), std::string::npos);
    std::vector<CString> names;
    Out<IWSOutAZQDLib>(kServGetAZQDLib)->GetResult(names);
    EXPECT_EQ(names, std::vector<CString>{L"安装清单库"});
}

// Each call makes its own address: one longer than the engine holds is refused, nothing is sent.
TEST_F(ReplyRulesTest, AnOverlongEndpointIsRefusedWithNothingSent)
{
    // The path of 3000 letters makes the address too long. It is the endpoint that changes and not
    // a service, so both calls below meet the same limit.
    PointAt("http://127.0.0.1:" + std::to_string(m_stub.Port()) + "/" + std::string(3000, 'a') + "/");
    // Comparing with the count just before the calls makes the check independent of requests sent
    // earlier.
    const size_t before = m_stub.RequestCount();
    EXPECT_EQ(Run(kServGetAZQDLib), 0);
    EXPECT_EQ(Run(kServShighAnalysis), 0);
    EXPECT_EQ(m_stub.RequestCount(), before);
}

// What a call is sent to and with: the settings value and the suffix joined as they stand, each call
// reading both afresh, and the first session cookie alone. Without any address nothing is sent and the
// call fails with its box.
TEST_F(ReplyRulesTest, TheAddressAndTheCookieOfACall)
{
    ASSERT_NE(Serv(kServGetAZQDLib), nullptr);  // the core sets the suffix as it loads the add-in
    // This comes after the service lookup above. The core sets the suffix while loading, and if
    // that happened later it would overwrite the suffixes tried here.
    NORQ_WSNS::IWSAddin* addin = AddinTestKit::LoadAddin(L"SvcAZ.dll");
    ASSERT_NE(addin, nullptr);
    // No session cookies: none sent, the call made. (A cookie once attached stays in the service's
    // store for its later calls.)
    Answer("getAZQDLibList", "");
    EXPECT_EQ(Run(kServGetAZQDLib), 1);
    EXPECT_EQ(HeadOf(m_stub.LastRequest()).find("Cookie:"), std::string::npos);
    // Each row gives the settings part, the suffix and the path expected. "qx" with "webservice"
    // makes "/qxwebservice", as no slash is put in between, and "qx/" with "/webservice" keeps
    // both slashes. With an empty settings part the suffix alone makes up the usual service path.
    ExpectAddressesAndTheFirstCookie(*addin, m_stub,
                                     {
                                         {"qx", L"webservice", "/qxwebservice"},
                                         {"qx/", L"/webservice", "/qx//webservice"},
                                         {"", L"qx/webservice/qx/azService", kServicePath},
                                     },
                                     [&] {
                                         Answer("getAZQDLibList", "");
                                         return Run(kServGetAZQDLib);
                                     });

    // No [wsurl] at all and no suffix: the address is empty.
    ASSERT_TRUE(os::WriteFile(m_urlFile, "[other]\r\nendpoint=" + m_stub.BaseUrl() + "\r\n"));
    addin->SetURLSuffix(L"");
    const size_t sent = m_stub.RequestCount();
    // Boxes from the earlier calls are dropped, so the one counted below belongs to this call.
    m_boxes.clear();
    EXPECT_EQ(Run(kServGetAZQDLib), 0);
    EXPECT_EQ(m_stub.RequestCount(), sent);
    EXPECT_EQ(m_boxes.size(), 1u);
    // The add-in's manager is a static object that outlives this test, so an empty suffix left
    // behind would change the address of later calls.
    addin->SetURLSuffix(L"qx/webservice/qx/azService");
}

// A failed call returns 0 whatever the fault rules make of its fault, and the fault reaches them as its
// code says: a server's text in UTF-8, a client's in the local code page, another code's not at all, and
// neither without both.
TEST_F(ReplyRulesTest, EveryFaultFailsTheCallAndIsReadByItsCode)
{
    const std::string soap12 = "http://www.w3.org/2003/05/soap-envelope";
    // The log has the code in lower case: "SOAP-ENV:Server" is written as "soap-env:server". The
    // client's text goes out as GBK bytes and is logged as UTF-8, while the receiver's "busy" is
    // left out although its code is kept. A sign-out is asked for in two rows: the text that tells
    // the user to log in again, and the code without a text, which is logged with both lines
    // empty.
    const struct {
        const char* what;
        std::string envelope;
        const char* logged;  // the record's code and text lines
        size_t posts;        // sign-outs asked of the main window
    } cases[] = {
        {"server",
         Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>服务器忙</faultstring>"
                  "</SOAP-ENV:Fault>"),
         "FaultCode:soap-env:server\r\nFaultStr:服务器忙\r\n", 0},
        {"client in the local code page",
         Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>" + Gbk(L"参数错误") +
                  "</faultstring></SOAP-ENV:Fault>"),
         "FaultCode:soap-env:client\r\nFaultStr:参数错误\r\n", 0},
        {"SOAP 1.2 receiver",
         Envelope("<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value></SOAP-ENV:Code>"
                  "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">busy</SOAP-ENV:Text></SOAP-ENV:Reason>"
                  "</SOAP-ENV:Fault>",
                  soap12),
         "FaultCode:soap-env:receiver\r\nFaultStr:\r\n", 0},
        {"a code without its text", Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode></SOAP-ENV:Fault>"),
         "FaultCode:\r\nFaultStr:\r\n", 1},
        {"permission denied",
         Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Permission denied</faultstring>"
                  "</SOAP-ENV:Fault>"),
         "FaultCode:soap-env:server\r\nFaultStr:Permission denied\r\n", 0},
        {"signed out",
         Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>请重新登录.</faultstring>"
                  "</SOAP-ENV:Fault>"),
         "FaultCode:soap-env:server\r\nFaultStr:请重新登录.\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sign-outs asked for in the previous round must not count towards this one.
        m_posts.clear();
        const AddinTestKit::FaultLog log;
        // Here the fault comes with HTTP status 500, while the compressed-reply test sends one
        // under kOk; the call returns 0 either way.
        m_stub.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n", c.envelope});
        EXPECT_EQ(Run(kServGetAZStructList), 0);
        // Records are picked by the stub's address, and one failed call has to leave exactly one.
        const std::vector<std::string> records = log.Since(m_stub.BaseUrl());
        ASSERT_EQ(records.size(), 1u);
        EXPECT_NE(records[0].find(std::string("\r\nFunction:getAZStructList\r\n") + c.logged), std::string::npos)
            << records[0];
        EXPECT_EQ(m_posts.size(), c.posts);
    }
}

// The envelope around a reply, its header, references in its body and strangers in its records. A
// call that fails leaves no earlier reply readable, also one that fails before anything is sent.
TEST_F(ReplyRulesTest, TheEnvelopeHeaderAndReferencesOfAReply)
{
    // Reads whatever reply the service holds now and joins the record keys, each followed by ";".
    // No records give an empty text, while one record with an empty key would give ";", so the two
    // can be told apart.
    const auto keys = [] {
        std::vector<AZStructRecord> records;
        Out<IWSOut_getAZStructList>(kServGetAZStructList)->GetResult(records);
        std::string text;
        for (const AZStructRecord& r : records) text += os::text::ToUtf8(r.sCompKey) + ";";
        return text;
    };
    const auto response = [](const std::string& inner) {
        return AddinTestKit::StubHttpServer::Response(kNs, "getAZStructList", inner);
    };
    const std::string one = "<return><sCompKey>A</sCompKey></return>";
    // "run" is what the call must return and "keys" what is readable afterwards. In the row with
    // strangers, the sCompKey inside x is skipped together with x, so just A counts. In the row
    // with a record after the response, href "#s1" is resolved to the later element with id "s1",
    // although that is named "entry". An href without a target, a truncated document and a header
    // entry marked mustUnderstand="1" each fail the whole call.
    const struct {
        const char* what;
        std::string envelope;
        int run;
        const char* keys;
    } cases[] = {
        {"a SOAP 1.2 envelope", Envelope(response(one), "http://www.w3.org/2003/05/soap-envelope"), 1, "A;"},
        {"another element than the response",
         Envelope("<ns1:getAZSystemListResponse>" + one + "</ns1:getAZSystemListResponse>"), 0, ""},
        {"strangers in a record",
         Envelope(response("<return><x><sCompKey>X</sCompKey></x><sCompKey>A</sCompKey><y/></return>")), 1, "A;"},
        {"a header entry to skip",
         AddinTestKit::StubHttpServer::Envelope(response(one), "<h:note xmlns:h=\"urn:note\">1</h:note>"), 1, "A;"},
        {"a header entry to understand",
         AddinTestKit::StubHttpServer::Envelope(
             response(one), "<h:note xmlns:h=\"urn:note\" SOAP-ENV:mustUnderstand=\"1\">1</h:note>"),
         0, ""},
        {"a record after the response",
         Envelope(response("<return href=\"#s1\"/>") + "<entry id=\"s1\"><sCompKey>R</sCompKey></entry>"), 1, "R;"},
        {"a reference to nothing", Envelope(response("<return href=\"#s1\"/>")), 0, ""},
        {"a reply cut short", Envelope(response(one)).substr(0, Envelope(response(one)).find("</sCompKey>")), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round begins with a good call, so "old;" would be found afterwards if a failing
        // call did not drop the earlier reply.
        Answer("getAZStructList", "<return><sCompKey>old</sCompKey></return>");
        ASSERT_EQ(Run(kServGetAZStructList), 1);
        m_stub.Push({kOk, c.envelope});
        EXPECT_EQ(Run(kServGetAZStructList), c.run);
        EXPECT_EQ(keys(), c.keys);
    }

    Answer("getAZStructList", "<return><sCompKey>old</sCompKey></return>");
    ASSERT_EQ(Run(kServGetAZStructList), 1);
    std::string closed;
    {
        // The server exists just for this block. Its address stays well formed, but the server
        // behind it is gone when the call is made, so the call fails without any reply.
        TestKit::LoopbackHttpServer gone;
        closed = gone.BaseUrl();
    }
    PointAt(closed);
    EXPECT_EQ(Run(kServGetAZStructList), 0);
    // No new reply arrived to overwrite the old one, so the failing call itself has to drop it.
    EXPECT_EQ(keys(), "");
}

// A reply of empty lists leaves what the caller holds as it was, save the bill analysis' items, which
// the reply replaces; a reply without "return" leaves the accessories the caller holds.
TEST_F(ReplyRulesTest, EmptyRepliesLeaveTheCallersResult)
{
    // This report appends its rows, so an empty reply adds nothing and the held row with ppid 5
    // stays.
    Answer("startAZConsumAnalysis", "<return><timeType/></return>");
    ASSERT_EQ(Run(kServConsumAnalysis), 1);
    AZReportResult report;
    report.items.resize(1);
    report.items[0].ppid = 5;
    report.timeTypes[L"2024-01"] = 3;
    ASSERT_TRUE(Out<IWSOutAZConsumAnalysis>(kServConsumAnalysis)->GetResult(report));
    ASSERT_EQ(report.items.size(), 1u);
    EXPECT_EQ(report.items[0].ppid, 5);
    EXPECT_EQ(report.timeTypes, (std::map<CString, int>{{L"2024-01", 3}}));

    // The same empty reply under the other rule: the two held items go, the held time key stays.
    Answer("startAZQDDEAnalysis", "<return><timeType></timeType></return>");
    ASSERT_EQ(Run(kServAZQDDEAnalysis), 1);
    QDDEAnalysisResult bill;
    bill.items.resize(2);
    bill.timeTypes[L"2024-01"] = 3;
    ASSERT_TRUE(Out<IWSOutAZQDDEAnalysis>(kServAZQDDEAnalysis)->GetResult(bill));
    EXPECT_TRUE(bill.items.empty());
    EXPECT_EQ(bill.timeTypes, (std::map<CString, int>{{L"2024-01", 3}}));

    // Rows are appended here too, so both held rows remain. The text in the second one shows that
    // they are the caller's own rows and not two blank ones made anew.
    Answer("startAZAttachAnalysis", "");
    ASSERT_EQ(Run(kServAttachAnalysis), 1);
    std::vector<AttachReportRecord> rows(2);
    rows[1].strType = L"管件";
    ASSERT_TRUE(Out<IWSOutAZAttachAnalysis>(kServAttachAnalysis)->GetResult(rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].strType, L"管件");
}

}  // namespace

// Single values as the wire gives them, through the whole service: a double is the number its text
// begins with ("12abc" is 12, "INF" the largest finite double), an integer only a whole signed decimal
// within 32 bits, a boolean "true", "false", 0 or 1; empty integers and booleans are 0 and false, an
// empty double fails the reply; white space around the text does not count, and a type name the
// member cannot take fails the reply.
TEST_F(ReplyRulesTest, SingleValuesReadAsTheWireRulesSay)
{
    // Binds the xsd prefix that the xsi:type values use. Of the two types tried, "short" is
    // accepted for the integer member, while "long" fails the reply even though its value 5 would
    // fit.
    const std::string xsd = " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";
    // Each row sends one of the three elements and leaves the others out. A missing element reads
    // as 0 or false, whereas an empty dbQuantitiesPlan fails the reply. The integer limits are
    // tried on both sides: -2147483648 is read, while 2147483648, one past the largest int, is
    // refused. Where "read" is false, the values after it are not compared.
    const struct {
        std::string plan, ppid, newAdd;
        bool read;
        double planQuantity;
        int ppidValue;
        bool newAddValue;
    } cases[] = {
        {"<dbQuantitiesPlan>0.1</dbQuantitiesPlan>", "", "", true, 0.1, 0, false},
        {"<dbQuantitiesPlan>12abc</dbQuantitiesPlan>", "", "", true, 12, 0, false},
        {"<dbQuantitiesPlan>1,5</dbQuantitiesPlan>", "", "", true, 1, 0, false},
        {"<dbQuantitiesPlan> 42 </dbQuantitiesPlan>", "", "", true, 42, 0, false},
        {"<dbQuantitiesPlan>+7</dbQuantitiesPlan>", "", "", true, 7, 0, false},
        {"<dbQuantitiesPlan>INF</dbQuantitiesPlan>", "", "", true, DBL_MAX, 0, false},
        {"<dbQuantitiesPlan>-inf</dbQuantitiesPlan>", "", "", true, -DBL_MAX, 0, false},
        {"<dbQuantitiesPlan></dbQuantitiesPlan>", "", "", false, 0, 0, false},
        {"<dbQuantitiesPlan>abc</dbQuantitiesPlan>", "", "", false, 0, 0, false},
        {"", "<ppid> 42 </ppid>", "", true, 0, 42, false},
        {"", "<ppid>+7</ppid>", "", true, 0, 7, false},
        {"", "<ppid></ppid>", "", true, 0, 0, false},
        {"", "<ppid>-2147483648</ppid>", "", true, 0, INT_MIN, false},
        {"", "<ppid>4.5</ppid>", "", false, 0, 0, false},
        {"", "<ppid>0x10</ppid>", "", false, 0, 0, false},
        {"", "<ppid>2147483648</ppid>", "", false, 0, 0, false},
        {"", "<ppid" + xsd + " xsi:type=\"xsd:short\">5</ppid>", "", true, 0, 5, false},
        {"", "<ppid" + xsd + " xsi:type=\"xsd:long\">5</ppid>", "", false, 0, 0, false},
        {"", "", "<newAdd>1</newAdd>", true, 0, 0, true},
        {"", "", "<newAdd> true </newAdd>", true, 0, 0, true},
        {"", "", "<newAdd></newAdd>", true, 0, 0, false},
        {"", "", "<newAdd>TRUE</newAdd>", false, 0, 0, false},
        {"", "", "<newAdd>2</newAdd>", false, 0, 0, false},
    };
    for (const auto& c : cases) {
        const std::string row = c.plan + c.ppid + c.newAdd;
        SCOPED_TRACE(row);
        Answer("startAZShighAnalysis", "<return><analysis>" + row + "</analysis></return>");
        const bool ran = Run(kServShighAnalysis) == 1;
        AZReportResult result;
        // GetResult is asked only if the call succeeded. A bad value counts as refused whether the
        // call or the read turns it down.
        const bool read = ran && Out<IWSOutAZSHighAnalysis>(kServShighAnalysis)->GetResult(result);
        ASSERT_EQ(read, c.read);
        if (!read) continue;
        ASSERT_EQ(result.items.size(), 1u);
        // The comparison is exact, not EXPECT_DOUBLE_EQ with its tolerance: "0.1" must come back
        // as the very double the literal 0.1 stands for.
        EXPECT_EQ(result.items[0].planQuantity, c.planQuantity);
        EXPECT_EQ(result.items[0].ppid, c.ppidValue);
        EXPECT_EQ(result.items[0].newAdd, c.newAddValue);
    }
}
