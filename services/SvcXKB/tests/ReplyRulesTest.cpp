// How the services read their answers: time keys, repeated reads, number forms, nil and missing
// parts, faults and compressed replies.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "CommonKit/SoapFault.h"
#include "Waypoints/Waypoints.h"
#include "XKBFixture.h"
#include "os/Files.h"

using namespace NORQ_WSNS;

namespace {

class ReplyRulesTest : public XKBFixture {
protected:
    template <class T>
    static void Delete(std::vector<T*>& items)
    {
        for (T* item : items) delete item;
        items.clear();
    }
};

const char* const kTimeType =
    "<timeType><entry><key>2024-01</key><value>3</value></entry><entry><key>2024-01</key><value>9</value></entry>"
    "<entry><key>2024-02</key></entry><entry><value>5</value></entry></timeType>";

TEST_F(ReplyRulesTest, CollectionRowsAppendAndTimeKeysKeepTheirFirstValue)
{
    const std::string row =
        "<infoList><attrHoopingList><difference>-2.25</difference><projAttr>" + Gbk(L"成本") +
        "</projAttr></attrHoopingList>"
        "<attrQuanList><difference>12.5</difference><projAttr>CB</projAttr></attrQuanList>"
        "<attrQuanList><difference>x</difference><projAttr>ZB</projAttr></attrQuanList>"
        "<dbQuantitiesFact>3</dbQuantitiesFact><dbQuantitiesPlan>5</dbQuantitiesPlan><diameter>25</diameter>"
        "<firstLevel>柱</firstLevel><grade>2</grade><hoopingFact>1.5</hoopingFact><hoopingPlan>2</hoopingPlan>"
        "<ppid>3</ppid></infoList>"
        "<infoList xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>"
        "<infoList><diameter>8.5</diameter><secondLevel>B1</secondLevel><ppid>3</ppid></infoList>";
    XKBCollResult result;
    result.timeTypes[L"2024-02"] = 7;
    for (int round = 0; round < 2; ++round) {
        Answer("startXKBCollAnalysis", "<return>" + row + kTimeType + "</return>");
        ASSERT_EQ(Run(kServXKBAnalysis), 1);
        // Reading twice appends the rows again.
        EXPECT_TRUE(Out<IWSOutXKBAnalysis>(kServXKBAnalysis)->GetResult(result));
    }
    ASSERT_EQ(result.records.size(), 4u);
    const XKBCollRecord& first = result.records[0];
    EXPECT_EQ(first.ppid, 3);
    EXPECT_EQ(first.diameterText, L"25.000000");
    EXPECT_EQ(first.firstLevel, L"柱");
    EXPECT_EQ(first.secondLevel, L"其它");
    EXPECT_EQ(first.grade, 2);
    EXPECT_EQ(first.planQuantity, 5);
    EXPECT_EQ(first.factQuantity, 3);
    EXPECT_EQ(first.hoopingPlan, 2);
    EXPECT_EQ(first.hoopingFact, 1.5);
    ASSERT_EQ(first.attrDiffs.size(), 2u);
    EXPECT_EQ(first.attrDiffs[0].ppid, 3);
    EXPECT_EQ(first.attrDiffs[0].difference, 12.5);
    EXPECT_EQ(first.attrDiffs[1].difference, 0);
    EXPECT_EQ(first.attrDiffs[1].differenceText, L"x");
    ASSERT_EQ(first.hoopingDiffs.size(), 1u);
    EXPECT_EQ(first.hoopingDiffs[0].projAttr, L"成本");
    EXPECT_EQ(first.hoopingDiffs[0].difference, -2.25);
    const XKBCollRecord& second = result.records[1];
    EXPECT_EQ(second.diameterText, L"8.500000");
    EXPECT_EQ(second.secondLevel, L"B1");
    EXPECT_EQ(second.firstLevel, L"");
    EXPECT_EQ(second.planQuantity, 0);
    const std::map<CString, int> times = {{L"", 5}, {L"2024-01", 3}, {L"2024-02", 7}};
    EXPECT_EQ(result.timeTypes, times);
}

TEST_F(ReplyRulesTest, LapCountsAreCutTowardZeroAndClampedToInt)
{
    struct Case {
        const char* plan;
        const char* fact;
        int wantPlan, wantFact;
    } cases[] = {
        {"12.7", "11.2", 12, 11},
        {"-2.5", "7.9", -2, 7},
        {"1e12", "-1e12", std::numeric_limits<int>::max(), std::numeric_limits<int>::min()},
        {"NaN", "INF", 0, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        Answer("startXKBJoinAnalysis",
               std::string("<return><infoList><attrLapList><difference>1</difference><projAttr>CB") +
                   "</projAttr></attrLapList><attrLapList><difference>2</difference></attrLapList>"
                   "<diameter>16</diameter><lapcntFact>" +
                   c.fact + "</lapcntFact><lapcntPlan>" + c.plan + "</lapcntPlan><ppid>8</ppid></infoList></return>");
        ASSERT_EQ(Run(kServXKBTieAnalysis), 1);
        XKBLapResult result;
        EXPECT_TRUE(Out<IWSOutXKBTieAnalysis>(kServXKBTieAnalysis)->GetResult(result));
        ASSERT_EQ(result.records.size(), 1u);
        const XKBLapRecord& row = result.records[0];
        EXPECT_EQ(row.lapcntPlan, c.wantPlan);
        EXPECT_EQ(row.lapcntFact, c.wantFact);
        EXPECT_EQ(row.diameterText, L"16.000000");
        EXPECT_EQ(row.lapType, L"");
        EXPECT_EQ(row.firstLevel, L"");  // no replacement text here
        ASSERT_EQ(row.attrDiffs.size(), 2u);
        EXPECT_EQ(row.attrDiffs[1].ppid, 8);
        EXPECT_EQ(row.attrDiffs[1].projAttr, L"");
    }
}

TEST_F(ReplyRulesTest, BillAnalysisReplacesItemsAndReadsAnsiFields)
{
    const std::string item = "<infoList><attrPriceList><attr>" + Gbk(L"成本") +
                             "</attr><price>4.5</price></attrPriceList>"
                             "<attrQuanList><difference>1.5</difference><projAttr>CB</projAttr></attrQuanList>"
                             "<dbQuantitiesFact>2</dbQuantitiesFact><dbQuantitiesPlan>3</dbQuantitiesPlan>"
                             "<dbUnitPrice>10</dbUnitPrice><dimKey>" +
                             Gbk(L"钢筋φ1") +
                             "</dimKey><newAdd>true</newAdd>"
                             "<ppid>3</ppid></infoList>";
    QDDEAnalysisResult result;
    for (int round = 0; round < 2; ++round) {
        Answer("startXKBQDDEAnalysis",
               "<return>" + item +
                   "<infoList xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>" + kTimeType +
                   "</return>");
        ASSERT_EQ(Run(kServGetXKBQDDEAnalysis), 1);
        EXPECT_TRUE(Out<IWSOutStartXKBQDDEAnalysis>(kServGetXKBQDDEAnalysis)->GetResult(result));
        ASSERT_EQ(result.items.size(), 1u);
    }
    const QDDEAnalysisRecord& r = result.items[0];
    EXPECT_EQ(r.dimKey, L"钢筋φ1");
    EXPECT_EQ(r.unitPrice, 10);
    EXPECT_EQ(r.planQuantity, 3);
    EXPECT_EQ(r.factQuantity, 2);
    EXPECT_EQ(r.ppid, 3);
    EXPECT_TRUE(r.newAdd);
    ASSERT_EQ(r.attrDiffs.size(), 1u);
    EXPECT_EQ(r.attrDiffs[0].difference, 1.5);
    ASSERT_EQ(r.attrPrices.size(), 1u);
    EXPECT_EQ(r.attrPrices[0].attr, L"成本");
    EXPECT_EQ(r.attrPrices[0].price, 4.5);
    EXPECT_EQ(r.attrPrices[0].ppid, 3);
    EXPECT_EQ(result.timeTypes.at(L"2024-01"), 3);

    // Items under "analysis" (another wrapper's name) are not this reply's items.
    Answer("startXKBQDDEAnalysis", "<return><analysis><dimKey>x</dimKey></analysis></return>");
    ASSERT_EQ(Run(kServGetXKBQDDEAnalysis), 1);
    EXPECT_TRUE(Out<IWSOutStartXKBQDDEAnalysis>(kServGetXKBQDDEAnalysis)->GetResult(result));
    EXPECT_TRUE(result.items.empty());
}

TEST_F(ReplyRulesTest, AMissingReturnIsAnEmptyResult)
{
    XKBCollResult coll;
    coll.records.resize(1);
    Answer("startXKBCollAnalysis", "");
    ASSERT_EQ(Run(kServXKBAnalysis), 1);
    EXPECT_TRUE(Out<IWSOutXKBAnalysis>(kServXKBAnalysis)->GetResult(coll));
    EXPECT_EQ(coll.records.size(), 1u);
    XKBLapResult lap;
    Answer("startXKBJoinAnalysis", "");
    ASSERT_EQ(Run(kServXKBTieAnalysis), 1);
    EXPECT_TRUE(Out<IWSOutXKBTieAnalysis>(kServXKBTieAnalysis)->GetResult(lap));
    EXPECT_TRUE(lap.records.empty());
    QDDEAnalysisResult bill;
    bill.items.resize(2);
    Answer("startXKBQDDEAnalysis", "");
    ASSERT_EQ(Run(kServGetXKBQDDEAnalysis), 1);
    EXPECT_TRUE(Out<IWSOutStartXKBQDDEAnalysis>(kServGetXKBQDDEAnalysis)->GetResult(bill));
    EXPECT_TRUE(bill.items.empty());
}

// The lists without any "return": the caller's entries are dropped (the lists of structures, regions,
// libraries and items) or nothing is added (specifications and joint types), and the read succeeds.
TEST_F(ReplyRulesTest, AListReplyWithoutReturnEmptiesOrAddsNothing)
{
    std::vector<GJStructRecord> structs(2);
    std::vector<GJRegionRecord> regions(2);
    std::vector<CString> names = {L"old"};
    auto oldItem = std::make_unique<QDDEItemRecord>();
    std::vector<QDDEItemRecord*> items = {oldItem.get()};
    XKBSpecItem oldSpec;
    std::vector<XKBSpecItem*> specs = {&oldSpec};
    XKBTieItem oldTie;
    std::vector<XKBTieItem*> ties = {&oldTie};
    const struct {
        const wchar_t* serv;
        const char* op;
        std::function<bool()> read;
        std::function<size_t()> size;
        size_t left;
    } lists[] = {
        {kServGetGJStructList, "getGJStructList",
         [&] { return Out<IWSOutGetGJStructList>(kServGetGJStructList)->GetResult(structs); },
         [&] { return structs.size(); }, 0},
        {kServGetGJRegionList, "getGJRegionList",
         [&] { return Out<IWSOutGetGJRegionList>(kServGetGJRegionList)->GetResult(regions); },
         [&] { return regions.size(); }, 0},
        {kServGetXKBLibList, "getXKBLibList",
         [&] { return Out<IWSOutXKBLibList>(kServGetXKBLibList)->GetResult(names); }, [&] { return names.size(); }, 0},
        {kServGetXKBQDDEList, "getXKBQDDEList",
         [&] { return Out<IWSOutXKBQDDEList>(kServGetXKBQDDEList)->GetResult(items); }, [&] { return items.size(); },
         0},
        {kServGetXKBCollList, "getXKBCollList",
         [&] { return Out<IWSOutGetXKBCollList>(kServGetXKBCollList)->GetResult(specs); }, [&] { return specs.size(); },
         1},
        {kServGetXKBTieList, "getXKBTieList",
         [&] { return Out<IWSOutGetXKBTieList>(kServGetXKBTieList)->GetResult(ties); }, [&] { return ties.size(); }, 1},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.op);
        Answer(l.op, "");
        ASSERT_EQ(Run(l.serv), 1);
        EXPECT_TRUE(l.read());
        EXPECT_EQ(l.size(), l.left);
    }
}

// The three analyses read alike: a time key's first value stays, on later reads too; an entry without
// a value counts 1 and one without a key stands under ""; each difference carries the row's model, a
// text that is no number counts 0 and is kept as it came. The collection and joint rows are added by
// every read, the bill rows replaced; a reply of no rows and no time keys changes no time key.
TEST_F(ReplyRulesTest, TheThreeAnalysesReadTimeKeysDifferencesAndRepeatsAlike)
{
    XKBCollResult coll;
    XKBLapResult lap;
    QDDEAnalysisResult bill;
    const struct {
        const wchar_t* serv;
        const char* op;
        const char* diffList;
        bool appends;
        std::function<bool()> read;
        std::function<size_t()> rows;
        std::function<std::map<CString, int>()> times;
        std::function<std::vector<AttrDiffRecord>()> diffs;  // of the first row
    } analyses[] = {
        {kServXKBAnalysis, "startXKBCollAnalysis", "attrQuanList", true,
         [&] { return Out<IWSOutXKBAnalysis>(kServXKBAnalysis)->GetResult(coll); }, [&] { return coll.records.size(); },
         [&] { return coll.timeTypes; }, [&] { return coll.records.at(0).attrDiffs; }},
        {kServXKBTieAnalysis, "startXKBJoinAnalysis", "attrLapList", true,
         [&] { return Out<IWSOutXKBTieAnalysis>(kServXKBTieAnalysis)->GetResult(lap); },
         [&] { return lap.records.size(); }, [&] { return lap.timeTypes; },
         [&] { return lap.records.at(0).attrDiffs; }},
        {kServGetXKBQDDEAnalysis, "startXKBQDDEAnalysis", "attrQuanList", false,
         [&] { return Out<IWSOutStartXKBQDDEAnalysis>(kServGetXKBQDDEAnalysis)->GetResult(bill); },
         [&] { return bill.items.size(); }, [&] { return bill.timeTypes; }, [&] { return bill.items.at(0).attrDiffs; }},
    };
    const std::map<CString, int> times = {{L"", 5}, {L"2024-01", 3}, {L"2024-02", 1}, {L"2024-03", 2}};
    for (const auto& a : analyses) {
        SCOPED_TRACE(a.op);
        const std::string list = a.diffList;
        const std::string row = "<infoList><" + list + "><difference>12.5</difference><projAttr>CB</projAttr></" +
                                list + "><" + list + "><difference>x</difference></" + list +
                                "><ppid>4</ppid></infoList>";
        Answer(a.op, "<return>" + row + kTimeType + "</return>");
        ASSERT_EQ(Run(a.serv), 1);
        EXPECT_TRUE(a.read());
        Answer(a.op, "<return>" + row +
                         "<timeType><entry><key>2024-01</key><value>4</value></entry><entry><key>2024-03</key>"
                         "<value>2</value></entry></timeType></return>");
        ASSERT_EQ(Run(a.serv), 1);
        EXPECT_TRUE(a.read());
        EXPECT_TRUE(a.read());  // the same reply read again
        EXPECT_EQ(a.rows(), a.appends ? 3u : 1u);
        EXPECT_EQ(a.times(), times);
        const std::vector<AttrDiffRecord> diffs = a.diffs();
        ASSERT_EQ(diffs.size(), 2u);
        EXPECT_EQ(diffs[0].difference, 12.5);
        EXPECT_EQ(diffs[0].differenceText, L"12.5");
        EXPECT_EQ(diffs[1].difference, 0);
        EXPECT_EQ(diffs[1].differenceText, L"x");
        EXPECT_EQ(diffs[1].ppid, 4);

        Answer(a.op, "<return><timeType></timeType></return>");
        ASSERT_EQ(Run(a.serv), 1);
        EXPECT_TRUE(a.read());
        EXPECT_EQ(a.rows(), a.appends ? 3u : 0u);
        EXPECT_EQ(a.times(), times);
    }
}

// A collection row's levels and lists: an empty second level is "其它" as a missing one is; three
// quantity differences and no hooping ones.
TEST_F(ReplyRulesTest, CollectionRowLevelsAndDifferenceLists)
{
    Answer("startXKBCollAnalysis",
           "<return><infoList><attrQuanList><difference>1</difference></attrQuanList><attrQuanList><difference>2"
           "</difference></attrQuanList><attrQuanList><difference>3</difference></attrQuanList><firstLevel>梁"
           "</firstLevel><ppid>6</ppid><secondLevel></secondLevel></infoList></return>");
    ASSERT_EQ(Run(kServXKBAnalysis), 1);
    XKBCollResult result;
    EXPECT_TRUE(Out<IWSOutXKBAnalysis>(kServXKBAnalysis)->GetResult(result));
    ASSERT_EQ(result.records.size(), 1u);
    const XKBCollRecord& row = result.records[0];
    EXPECT_EQ(row.firstLevel, L"梁");
    EXPECT_EQ(row.secondLevel, L"其它");
    ASSERT_EQ(row.attrDiffs.size(), 3u);
    for (const AttrDiffRecord& diff : row.attrDiffs) EXPECT_EQ(diff.ppid, 6);
    EXPECT_EQ(row.attrDiffs[2].difference, 3);
    EXPECT_TRUE(row.hoopingDiffs.empty());
}

TEST_F(ReplyRulesTest, SpecificationsAreNumberedFromOneOnEveryRead)
{
    Answer("getXKBCollList",
           "<return><diameter>12.5</diameter><grade>3</grade></return><return "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>"
           "<return><diameter>8</diameter><grade>1</grade></return><return/>");
    ASSERT_EQ(Run(kServGetXKBCollList), 1);
    std::vector<XKBSpecItem*> items;
    for (int round = 0; round < 2; ++round)
        EXPECT_TRUE(Out<IWSOutGetXKBCollList>(kServGetXKBCollList)->GetResult(items));
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0]->seqText, L"1");
    EXPECT_EQ(items[0]->grade, 3);
    EXPECT_EQ(items[0]->diameter, 12.5f);
    EXPECT_EQ(items[2]->seqText, L"3");
    EXPECT_EQ(items[2]->diameter, 0.0f);
    EXPECT_EQ(items[3]->seqText, L"1");
    Delete(items);

    Answer("getXKBTieList", "<return>绑扎</return><return></return><return>机械连接</return>");
    ASSERT_EQ(Run(kServGetXKBTieList), 1);
    std::vector<XKBTieItem*> ties;
    EXPECT_TRUE(Out<IWSOutGetXKBTieList>(kServGetXKBTieList)->GetResult(ties));
    ASSERT_EQ(ties.size(), 3u);
    EXPECT_EQ(ties[1]->name, L"");
    EXPECT_EQ(ties[2]->seqText, L"3");
    EXPECT_EQ(ties[2]->name, L"机械连接");
    Delete(ties);
}

TEST_F(ReplyRulesTest, ListsReplaceTheCallersEntries)
{
    Answer("getXKBLibList", "<return>钢筋清单库</return><return></return><return>钢筋清单库</return>");
    ASSERT_EQ(Run(kServGetXKBLibList), 1);
    std::vector<CString> names = {L"old"};
    EXPECT_TRUE(Out<IWSOutXKBLibList>(kServGetXKBLibList)->GetResult(names));
    EXPECT_EQ(names, (std::vector<CString>{L"钢筋清单库", L"", L"钢筋清单库"}));

    // The old records stay the caller's: the vector forgets them.
    auto oldA = std::make_unique<QDDEItemRecord>();
    auto oldB = std::make_unique<QDDEItemRecord>();
    std::vector<QDDEItemRecord*> items = {oldA.get(), oldB.get()};
    Answer("getXKBQDDEList",
           "<return><dimensionKey>K1</dimensionKey></return><return "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>"
           "<return><chapterCode>01</chapterCode><chapterName>钢筋工程φ现浇构件钢筋</chapterName>"
           "<characterist>HRB400</characterist><dimensionKey>K2</dimensionKey><projCode>P</projCode>"
           "<projName>PN</projName><projUnit>t</projUnit><standardCode>S</standardCode>"
           "<standardName>SN</standardName><standardUnit>kg</standardUnit></return>");
    ASSERT_EQ(Run(kServGetXKBQDDEList), 1);
    EXPECT_TRUE(Out<IWSOutXKBQDDEList>(kServGetXKBQDDEList)->GetResult(items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[0], oldA.get());
    EXPECT_NE(items[1], oldB.get());
    auto texts = [](const QDDEItemRecord& r) {
        return std::vector<std::wstring>{r.dimensionKey, r.spareText,    r.chapterCode,  r.chapterName,
                                         r.standardCode, r.standardName, r.standardUnit, r.projCode,
                                         r.projName,     r.projUnit,     r.characterist};
    };
    std::vector<std::wstring> onlyKey(11);
    onlyKey[0] = L"K1";
    EXPECT_EQ(texts(*items[0]), onlyKey);
    const std::vector<std::wstring> fields = texts(*items[1]);
    EXPECT_EQ(fields, (std::vector<std::wstring>{L"K2", L"", L"01", L"钢筋工程φ现浇构件钢筋", L"S", L"SN", L"kg", L"P",
                                                 L"PN", L"t", L"HRB400"}));
    Delete(items);

    Answer("getGJStructList",
           "<return><comptreeKey>3-1</comptreeKey></return><return "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>"
           "<return><comptreeKey>3-2</comptreeKey><firstLevel>∮基础</firstLevel><secondLevel>B</secondLevel>"
           "<threeLevel>C</threeLevel></return><return/>");
    ASSERT_EQ(Run(kServGetGJStructList), 1);
    std::vector<GJStructRecord> structs(5);
    EXPECT_TRUE(Out<IWSOutGetGJStructList>(kServGetGJStructList)->GetResult(structs));
    ASSERT_EQ(structs.size(), 3u);
    auto levels = [](const GJStructRecord& r) {
        return std::vector<CString>{r.comptreeKey, r.firstLevel, r.secondLevel, r.threeLevel};
    };
    EXPECT_EQ(levels(structs[0]), (std::vector<CString>{L"3-1", L"", L"", L""}));
    EXPECT_EQ(structs[1].firstLevel, L"∮基础");
    EXPECT_EQ(structs[1].threeLevel, L"C");
    EXPECT_EQ(levels(structs[2]), (std::vector<CString>{L"", L"", L"", L""}));

    Answer("getGJRegionList",
           "<return><regionKey>R1</regionKey><regionName>一区</regionName><regionType>分区</regionType></return>");
    ASSERT_EQ(Run(kServGetGJRegionList), 1);
    std::vector<GJRegionRecord> regions(2);
    EXPECT_TRUE(Out<IWSOutGetGJRegionList>(kServGetGJRegionList)->GetResult(regions));
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].regionName, L"一区");
    EXPECT_EQ(regions[0].regionType, L"分区");
}

TEST_F(ReplyRulesTest, TheComponentListGrowsWithEverySuccessfulRun)
{
    const std::string two =
        "<return><comnComName>a</comnComName><comnCompAbbr>b</comnCompAbbr><comnMetaComAbbr>c</comnMetaComAbbr>"
        "<comnMetaComName>d</comnMetaComName><compKey>K1</compKey><compName>柱</compName>"
        "<compSysCode>f</compSysCode><metaComName>g</metaComName></return><return "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>"
        "<return><compKey>K2</compKey></return>";
    IWebServ* serv = Serv(kServGetGJComponentList);
    auto* out = dynamic_cast<IWSOutGetGJComponentList*>(serv->GetOutput());
    ASSERT_NE(out, nullptr);
    EXPECT_NE(dynamic_cast<IWSInGetGJComponentList*>(serv->GetInput()), nullptr);
    std::vector<GJComponentRecord*> before;
    out->GetResult(before);
    const size_t held = before.size();
    Delete(before);
    Answer("getGJComponentList", two);
    ASSERT_EQ(Run(kServGetGJComponentList), 1);
    m_stub.PushFault("SOAP-ENV:Server", "down");
    EXPECT_EQ(Run(kServGetGJComponentList), 0);  // a failure adds nothing
    Answer("getGJComponentList", two);
    ASSERT_EQ(Run(kServGetGJComponentList), 1);
    std::vector<GJComponentRecord*> list;
    out->GetResult(list);
    ASSERT_EQ(list.size(), held + 4);
    const GJComponentRecord& r = *list[held];
    const std::vector<CString> fields = {r.compKey,  r.metaComName, r.comnMetaComName, r.comnMetaComAbbr,
                                         r.compName, r.compSysCode, r.comnComName,     r.comnCompAbbr};
    EXPECT_EQ(fields, (std::vector<CString>{L"K1", L"g", L"d", L"c", L"柱", L"f", L"a", L"b"}));
    EXPECT_EQ(list[held + 1]->compKey, L"K2");
    EXPECT_EQ(list[held + 3]->compKey, L"K2");
    out->GetResult(list);  // appends again
    EXPECT_EQ(list.size(), 2 * (held + 4));
    Delete(list);
    // A reply without components leaves the held list and succeeds.
    Answer("getGJComponentList", "");
    ASSERT_EQ(Run(kServGetGJComponentList), 1);
    out->GetResult(list);
    EXPECT_EQ(list.size(), held + 4);
    Delete(list);
}

TEST_F(ReplyRulesTest, FaultsAreReportedUnderTheOperationsName)
{
    const std::string soap12 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<env:Body><env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text "
        "xml:lang=\"en\">broken</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>";
    // The log is shared with earlier runs: only what these calls add counts.
    const CString logFile = GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile;
    std::string before;
    os::ReadFile(logFile, before);
    m_stub.Push(
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n", soap12});
    EXPECT_EQ(Run(kServGetXKBQDDEAnalysis), 0);
    m_stub.PushFault("SOAP-ENV:Server", "down");
    EXPECT_EQ(Run(kServGetGJStructList), 0);
    m_stub.PushFault("SOAP-ENV:Client", "bad");
    EXPECT_EQ(Run(kServGetGJComponentList), 0);
    std::string bytes;
    os::ReadFile(logFile, bytes);
    ASSERT_GE(bytes.size(), before.size());
    const std::string log = os::text::ToUtf8(os::text::FromGbk(bytes.substr(before.size())));
    EXPECT_NE(log.find("Function:startXKBQDDEAnalysis\r\nFaultCode:soap-env:receiver"), std::string::npos) << log;
    EXPECT_NE(log.find("Function:getGJStructList\r\nFaultCode:soap-env:server\r\nFaultStr:down"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Function:getGJComponentList\r\nFaultCode:soap-env:client\r\nFaultStr:bad"), std::string::npos)
        << log;
}

TEST_F(ReplyRulesTest, AGzipReplyIsRead)
{
    using AddinTestKit::StubHttpServer;
    const struct {
        const char* encoding;
        std::string (*pack)(const std::string&);
    } encodings[] = {{"gzip", &StubHttpServer::Gzip}, {"deflate", &StubHttpServer::Deflate}};
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.encoding);
        m_stub.Push({std::string("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: ") +
                         e.encoding + "\r\n",
                     e.pack(StubHttpServer::Envelope(
                         StubHttpServer::Response(kServiceNs, "getXKBTieList", "<return>绑扎</return>")))});
        ASSERT_EQ(Run(kServGetXKBTieList), 1);
        // The request offers both codings (a list, its spaces aside).
        const std::string head = HeadOf(m_stub.LastRequest());
        const size_t at = head.find("\r\nAccept-Encoding:");
        ASSERT_NE(at, std::string::npos) << head;
        std::string offered = head.substr(at + 18, head.find("\r\n", at + 2) - at - 18);
        offered.erase(std::remove(offered.begin(), offered.end(), ' '), offered.end());
        EXPECT_EQ(offered, "gzip,deflate");
        std::vector<XKBTieItem*> ties;
        Out<IWSOutGetXKBTieList>(kServGetXKBTieList)->GetResult(ties);
        ASSERT_EQ(ties.size(), 1u);
        EXPECT_EQ(ties[0]->name, L"绑扎");
        Delete(ties);
    }
}

}  // namespace

namespace {

TEST_F(ReplyRulesTest, AnAddressTooLongIsRefusedWithoutSending)
{
    // Each call makes its own address: one over the limit fails that call alone.
    PointAt(m_stub.BaseUrl() + std::string(3000, 'a') + "/");
    EXPECT_EQ(Run(kServGetXKBTieList), 0);
    EXPECT_EQ(m_stub.RequestCount(), 0u);
    PointAt(m_stub.BaseUrl());
    Answer("getXKBTieList", "");
    EXPECT_EQ(Run(kServGetXKBTieList), 1);
    EXPECT_EQ(m_stub.RequestCount(), 1u);
}

}  // namespace
