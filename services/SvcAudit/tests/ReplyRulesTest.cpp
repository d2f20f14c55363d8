// How the outputs turn canned replies into records: the conversions of each report, dates in local
// time, and what a malformed, reordered, compressed or faulty reply gives.
#include <algorithm>

#include "AuditFixture.h"
#include "CommonKit/SoapFault.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

// Adds helpers that bring record lists and dates into plain UTF-8 strings, which EXPECT_EQ can
// compare and print. The tests share one rhythm: script the reply first, then call Run or Records,
// which uses it up, then look at the output. A Run without its scripted reply has nothing to read.
class AuditReplyRulesTest : public AuditFixture {
protected:
    // Keeps the order and the number of entries, so one comparison checks conversion, order and
    // dropped entries together. The values stay texts: a leading blank is still there, and an
    // entry without a value shows as an empty second half.
    static std::vector<std::pair<std::string, std::string>> Pairs(const AuditAttrValues& values)
    {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const AuditAttrValue& v : values)
            pairs.emplace_back(os::text::ToUtf8(v.strProjAttr), os::text::ToUtf8(v.strVal));
        return pairs;
    }
    static std::string Local(const COleDateTime& date)
    {
        // The status is asked first so that a date which could not be represented compares as the
        // plain word "invalid" instead of as some formatted text.
        return date.GetStatus() == COleDateTime::valid ? os::text::ToUtf8(date.Format()) : "invalid";
    }
    using P = std::vector<std::pair<std::string, std::string>>;
};

// Runs the same service three times into one AuditDepartArea, so each step also shows what
// GetResult does with the values left from the step before. The reply names its children in
// another order than the record's fields, which proves that they are matched by name.
TEST_F(AuditReplyRulesTest, TheFourAreasComeInTheOrderTotalTjGjAz)
{
    // Fetched once and read after each of the three runs: the output object outlives the single
    // call, only its contents change.
    auto* out = Out<IWS_OutGetDepartArea>(kServGetDepartArea);
    // The "x" in all four fields makes a field that GetResult leaves untouched visible; starting
    // from empty texts it would look the same as an emptied one.
    AuditDepartArea area{L"x", L"x", L"x", L"x"};
    Answer("getDepartArea",
           "<return><azProjArea>4.5</azProjArea><gjProjArea>3</gjProjArea><tjProjArea>2</tjProjArea>"
           "<totalArea>1 平米</totalArea></return>");
    ASSERT_EQ(Run(kServGetDepartArea), 1);
    ASSERT_TRUE(out->GetResult(area));
    // The areas are passed on as texts and not parsed as numbers, so the unit behind the figure
    // survives.
    EXPECT_EQ(area.totalArea, L"1 平米");
    EXPECT_EQ(area.tjProjArea, L"2");
    EXPECT_EQ(area.gjProjArea, L"3");
    EXPECT_EQ(area.azProjArea, L"4.5");
    // Only the total: the others are emptied; no record at all: all four empty.
    Answer("getDepartArea", "<return><totalArea>9</totalArea></return>");
    ASSERT_EQ(Run(kServGetDepartArea), 1);
    ASSERT_TRUE(out->GetResult(area));
    EXPECT_EQ(area.totalArea, L"9");
    // This field held "4.5" from the first reply, so the empty text shows that a missing element
    // overwrites the old value.
    EXPECT_EQ(area.azProjArea, L"");
    Answer("getDepartArea", "");
    ASSERT_EQ(Run(kServGetDepartArea), 1);
    ASSERT_TRUE(out->GetResult(area));
    // Run gives 1 and GetResult gives true even though the reply holds no record; the "9" of the
    // step before must not remain.
    EXPECT_EQ(area.totalArea, L"");
}

// Lap counts below 1 are dropped, in order; an item with none left gives no record.
TEST_F(AuditReplyRulesTest, TheLapTableKeepsCountsOfOneAndAbove)
{
    // In the first item A (0.5) is too small, C ("abc") reads as 0, and the last entry is dropped
    // although its value is 9, because it has no strProjAttr. B and D remain. The second item
    // loses both of its entries (0.9 and no value), the third never had a list, so one record
    // comes out of three items.
    Answer(
        "getLapTargetReportData",
        "<return><FDiameter>12</FDiameter><m2QtyVct><strProjAttr>SLYS-SLMD</strProjAttr><strVal>7</strVal></m2QtyVct>"
        "<qtyVct><strProjAttr>A</strProjAttr><strVal>0.5</strVal></qtyVct>"
        "<qtyVct><strProjAttr>B</strProjAttr><strVal>1</strVal></qtyVct>"
        "<qtyVct><strProjAttr>C</strProjAttr><strVal>abc</strVal></qtyVct>"
        "<qtyVct><strProjAttr>D</strProjAttr><strVal> 2.5</strVal></qtyVct>"
        "<qtyVct><strVal>9</strVal></qtyVct><strLapType>绑扎</strLapType></return>"
        "<return><FDiameter>14</FDiameter><qtyVct><strProjAttr>A</strProjAttr><strVal>0.9</strVal></qtyVct>"
        "<qtyVct><strProjAttr>B</strProjAttr></qtyVct></return>"
        "<return><FDiameter>16</FDiameter></return>");
    // Records hands back an empty list when Run fails, so the size check below covers the success
    // of the call as well.
    auto laps = Records<IWS_OutGetLapTargetReportData, AuditLapTarget>(kServGetLapTargetReportData);
    ASSERT_EQ(laps.size(), 1u);
    EXPECT_EQ(laps[0]->strLapType, L"绑扎");
    EXPECT_EQ(laps[0]->FDiameter, 12.0f);
    // The number is read only to decide whether the entry stays; the text itself is handed on with
    // its leading blank. The parentheses around P{...} are needed because the preprocessor would
    // otherwise split the macro argument at the commas inside the braces.
    EXPECT_EQ(Pairs(laps[0]->qtyVct), (P{{"B", "1"}, {"D", " 2.5"}}));
    // The reply did carry an m2QtyVct entry, with the value 7: this report leaves that list out.
    EXPECT_TRUE(laps[0]->m2QtyVct.empty());
    EXPECT_EQ(laps[0]->nRowColor, kAuditNoRowColor);
}

// The texts' numbers are read as every reply number is: "inf", "nan" and a second sign read 0, so such a lap
// value is no lap and such a price or quantity gives the amount 0.
TEST_F(AuditReplyRulesTest, NumbersAreReadAsEveryReplyNumberIs)
{
    // Each text is read in two places: as a lap value, which must reach 1, and as a price, which
    // is multiplied by 4. " 1.5e1" is 15 and gives 60; "3,5" is read up to the comma, so 3 gives
    // 12; "-2" is a proper number, hence the amount -8, but too small for a lap.
    const struct {
        const char* text;
        bool lap;       // kept as a lap value
        double amount;  // of a bean with this price and the quantity 4
    } cases[] = {
        {"2", true, 8.0},    {" 1.5e1", true, 60.0}, {"inf", false, 0.0}, {"nan", false, 0.0},
        {"+-3", false, 0.0}, {"-2", false, -8.0},    {"3,5", true, 12.0}, {"", false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Answer("getLapTargetReportData", std::string("<return><qtyVct><strProjAttr>A</strProjAttr><strVal>") + c.text +
                                             "</strVal></qtyVct></return>");
        auto laps = Records<IWS_OutGetLapTargetReportData, AuditLapTarget>(kServGetLapTargetReportData);
        // An item whose entries are all dropped gives no record, so the number of records tells
        // whether the value was kept.
        EXPECT_EQ(laps.size(), c.lap ? 1u : 0u);
        // For the last case this sends an empty price element. It reads as 0 and the call
        // succeeds, unlike an empty FDiameter or FVal, which fails the whole reply.
        Answer("getDeptQDDEQtyAndPrice", std::string("<return><itemValList><price>") + c.text +
                                             "</price><projAttr>A</projAttr><qty>4</qty></itemValList></return>");
        auto bills = Records<IWS_OutGetDeptQDDEQtyAndPrice, AuditQDRecord>(kServGetDeptQDDEQtyAndPrice);
        // The bean gives its record even when the price reads as 0; only the amount differs
        // between the cases.
        ASSERT_EQ(bills.size(), 1u);
        EXPECT_EQ(bills[0]->amount, c.amount);
    }
}

// One record per bean with the item's texts; amount = price x quantity; no beans, no record.
TEST_F(AuditReplyRulesTest, EveryBeanOfAnItemIsARecord)
{
    Answer(
        "getDeptQDDEQtyAndPrice",
        "<return><isQD>1</isQD><itemValList><price>2.5</price><projAttr>SLYS-SLMD</projAttr><qty>4</qty></itemValList>"
        "<itemValList xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>"
        "<itemValList><projAttr>SLYS-ZB</projAttr><qty>3</qty></itemValList>"
        "<itemValList><price>abc</price><projAttr>SLSG-CB</projAttr><qty>1e1</qty></itemValList>"
        "<strCharacterist>C30</strCharacterist><strCode>010501001</strCode><strLevel>混凝土φ基础</strLevel>"
        "<strLevelCode>0105φ010501</strLevelCode><strProjName>垫层</strProjName><strProjType>土建</strProjType>"
        "<strUnit>m3</strUnit></return>"
        "<return><isQD>0</isQD><strCode>5-1</strCode></return>"
        // A missing flag reads as 0; the first of two codes counts.
        "<return><itemValList><projAttr>SLYS-JS</projAttr></itemValList><strCode>A</strCode>"
        "<strCode>B</strCode></return>");
    auto rows = Records<IWS_OutGetDeptQDDEQtyAndPrice, AuditQDRecord>(kServGetDeptQDDEQtyAndPrice);
    // Three records come from the first item, whose nil bean is skipped, none from the second,
    // which has no beans, and one from the third. Row 3 is therefore the third item's bean.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3]->isQD, 0);
    EXPECT_EQ(rows[3]->strCode, L"A");
    // 2.5 x 4 gives 10; the second bean has no price and the third has "abc", so both amounts are
    // 0 whatever their quantity. The nil bean leaves no gap in the numbering.
    const std::pair<const wchar_t*, double> expected[] = {{L"SLYS-SLMD", 10.0}, {L"SLYS-ZB", 0.0}, {L"SLSG-CB", 0.0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]->isQD, 1);
        // The code, name and level stand once in the item and are repeated in each of its records.
        EXPECT_EQ(rows[i]->strCode, L"010501001");
        EXPECT_EQ(rows[i]->strProjName, L"垫层");
        EXPECT_EQ(rows[i]->strCharacterist, L"C30");
        EXPECT_EQ(rows[i]->strLevel, L"混凝土φ基础");
        EXPECT_EQ(rows[i]->strLevelCode, L"0105φ010501");
        EXPECT_EQ(rows[i]->strProjAttr, expected[i].first);
        EXPECT_EQ(rows[i]->amount, expected[i].second);
    }
    EXPECT_EQ(rows[0]->price, 2.5);
    EXPECT_EQ(rows[0]->qty, 4.0);
    // The unreadable price of this bean does not touch its quantity: "1e1" is still read as 10.
    EXPECT_EQ(rows[2]->qty, 10.0);
    // This reply has no date elements, so the date keeps its default value.
    EXPECT_EQ(rows[0]->beginDate, COleDateTime());
}

// Dates are local time (Asia/Shanghai is 8 hours ahead of the wire's UTC); a missing time kind
// means the plan, a missing date keeps the zero date.
TEST_F(AuditReplyRulesTest, TimedItemsTakeLocalDatesAndThePlanByDefault)
{
    // The first item leaves out timeType, the second leaves out the price and both dates, so each
    // shows the defaults for what the other one sends.
    Answer("getDeptQDDEQtyAndPriceByTime",
           "<return><beginDate>2024-03-01T00:00:00Z</beginDate><endDate>2024-03-31T16:00:00Z</endDate><isQD>1</isQD>"
           "<strPrice>2.5</strPrice><strProjAttr>SLYS-SLMD</strProjAttr><strQty>4</strQty>"
           "<strSerialProjArea>100</strSerialProjArea></return>"
           "<return><isQD>0</isQD><strQty>3</strQty><timeType>2</timeType></return>");
    auto rows = Records<IWS_OutGetDeptQDDEQtyAndPriceByTime, AuditQDRecord>(kServGetDeptQDDEQtyAndPriceByTime);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Local(rows[0]->beginDate), "2024-03-01 08:00:00");
    // 16:00 UTC on 31 March is midnight of 1 April in local time: the conversion may move the day
    // and the month.
    EXPECT_EQ(Local(rows[0]->endDate), "2024-04-01 00:00:00");
    EXPECT_EQ(rows[0]->timeType, 1);
    EXPECT_EQ(rows[0]->amount, 10.0);
    EXPECT_EQ(rows[0]->strProjAttr, L"SLYS-SLMD");
    EXPECT_EQ(rows[1]->timeType, 2);
    // The quantity 3 is multiplied by a missing price, which counts as 0.
    EXPECT_EQ(rows[1]->amount, 0.0);
    // A missing date is a valid zero date and not an invalid one. The status is checked on its own
    // because the two cases mean different things to a caller.
    EXPECT_EQ(rows[1]->beginDate.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(rows[1]->beginDate, COleDateTime());

    Answer("getEVChartData",
           "<return><beginDate>2023-12-31T16:00:00Z</beginDate><endDate>1960-01-01T00:00:00Z</endDate><FVal>12.5</FVal>"
           "<strSeriesName>SLYS-SLMD</strSeriesName><timeType>1</timeType></return><return/>");
    auto points = Records<IWS_OutGetEVChartData, AuditLineChartPoint>(kServGetEVChartData);
    // The empty second item still gives a point, with zeros in its number fields.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->strSeriesName, L"SLYS-SLMD");
    EXPECT_EQ(points[0]->strReserved, L"");
    // The reply has no element for the key; it is filled from the series name, while strReserved
    // stays empty.
    EXPECT_EQ(points[0]->strSeriesKey, L"SLYS-SLMD");
    EXPECT_EQ(Local(points[0]->beginDate), "2024-01-01 00:00:00");
    // A date of 1960 reaches the record as an invalid date, but the call succeeds and the other
    // fields are filled. A text that is no date at all, such as "abc", fails the whole call
    // instead.
    EXPECT_EQ(Local(points[0]->endDate), "invalid");
    EXPECT_EQ(points[0]->FVal, 12.5);
    EXPECT_EQ(points[0]->timeType, 1);
    EXPECT_EQ(points[1]->FVal, 0.0);
    // A missing time kind stays 0 here, whereas the by-time price records turn it into 1.
    EXPECT_EQ(points[1]->timeType, 0);
}

// Children in any order, unknown ones skipped, nil entries skipped, a gzip reply read; GetResult
// appends the same answer again when asked twice.
TEST_F(AuditReplyRulesTest, ReorderedExtraAndNilChildrenAndGzip)
{
    // The reply is put together by hand because it must be compressed as a whole, envelope
    // included. It holds one real item, one nil item and one unknown element beside them.
    const std::string body = AddinTestKit::StubHttpServer::Envelope(AddinTestKit::StubHttpServer::Response(
        kNs, "getTJSWLReportData",
        "<return xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><strUnit>m3</strUnit><extra><x/></extra>"
        "<qtyVct><strVal>5</strVal><strProjAttr>SLYS-CB</strProjAttr></qtyVct><strSpec>C30</strSpec>"
        "<m2QtyVct><strProjAttr>SLYS-CB</strProjAttr><strVal>0.05</strVal></m2QtyVct><strName>混凝土</strName>"
        "<qtyVct "
        "xsi:nil=\"true\"/><qtyVct><strProjAttr>SLSG-CB</strProjAttr></qtyVct><strName>第二个</strName></return>"
        "<return xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/><other>1</other>"));
    // The Content-Encoding header has to go with the compressed body, as it tells the client to
    // unpack it before parsing.
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\n",
                 AddinTestKit::StubHttpServer::Gzip(body)});
    ASSERT_EQ(Run(kServGetTJSWLReportData), 1);
    std::vector<AuditTJSWLItem*> raw;
    auto* out = Out<IWS_OutGetTJSWLReportData>(kServGetTJSWLReportData);
    ASSERT_TRUE(out->GetResult(raw));
    ASSERT_TRUE(out->GetResult(raw));
    // Ownership is taken after both calls. Each call must have made its own records: the same
    // pointer twice in the list would be deleted twice here.
    std::vector<std::unique_ptr<AuditTJSWLItem>> items(raw.begin(), raw.end());
    // Two is one item times two calls; the nil item adds nothing.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->strName, L"混凝土");
    EXPECT_EQ(items[0]->strUnit, L"m3");
    EXPECT_EQ(items[0]->strSpec, L"C30");
    // The nil entry is gone, but the entry without a value stays with an empty text. The lap table
    // would have dropped it.
    EXPECT_EQ(Pairs(items[0]->qtyVct), (P{{"SLYS-CB", "5"}, {"SLSG-CB", ""}}));
    EXPECT_EQ(Pairs(items[0]->m2QtyVct), (P{{"SLYS-CB", "0.05"}}));
    // Of two strName elements the first one counts, in the second round of GetResult too.
    EXPECT_EQ(items[1]->strName, L"混凝土");
}

// The other report records: which element lands in which field, and the lists not taken over.
TEST_F(AuditReplyRulesTest, TheOtherReportsFillTheirRecords)
{
    // Both lists are sent to most of the reports below, including some that take over only one of
    // them. Without the m2 entry in the reply, the checks for an empty m2QtyVct would prove
    // nothing.
    const std::string qty = "<qtyVct><strProjAttr>SLYS-SLMD</strProjAttr><strVal>1.000</strVal></qtyVct>";
    const std::string m2 = "<m2QtyVct><strProjAttr>SLYS-SLMD</strProjAttr><strVal>0.010</strVal></m2QtyVct>";
    Answer("getGJMasterReportData", "<return>" + m2 + qty +
                                        "<strProjName>1号楼</strProjName><strProjType>钢筋</strProjType>"
                                        "<unitProjId>3</unitProjId></return><return/>");
    auto targets = Records<IWS_OutGetGJMasterReportData, AuditUnitProjTarget>(kServGetGJMasterReportData);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0]->unitProjId, 3);
    EXPECT_EQ(targets[0]->strProjName, L"1号楼");
    EXPECT_EQ(targets[0]->strProjType, L"钢筋");
    EXPECT_EQ(Pairs(targets[0]->m2QtyVct), (P{{"SLYS-SLMD", "0.010"}}));
    EXPECT_EQ(targets[1]->unitProjId, 0);  // the required element was missing: the reply's 0

    Answer("getGjGradeAndDiameterReportData",
           "<return><FDiameter>12.5</FDiameter><IGrade>3</IGrade>" + m2 + qty + "</return>");
    auto grades =
        Records<IWS_OutGetGjGradeAndDiameterReportData, AuditGjGradeDiameterItem>(kServGetGjGradeAndDiameterReportData);
    ASSERT_EQ(grades.size(), 1u);
    EXPECT_EQ(grades[0]->IGrade, 3);
    EXPECT_EQ(grades[0]->FDiameter, 12.5);
    EXPECT_EQ(Pairs(grades[0]->qtyVct), (P{{"SLYS-SLMD", "1.000"}}));
    // Sent in the reply but not taken over, as with the component report below; the master and
    // level reports do keep this list.
    EXPECT_TRUE(grades[0]->m2QtyVct.empty());

    Answer("getGjComponentReportData", "<return>" + m2 + qty +
                                           "<strComponent>柱</strComponent><strFloor>1层</strFloor>"
                                           "<strMetaComponent>框架柱</strMetaComponent></return>");
    auto components = Records<IWS_OutGetGjComponentReportData, AuditGjComponentItem>(kServGetGjComponentReportData);
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0]->strFloor, L"1层");
    EXPECT_EQ(components[0]->strMetaComponent, L"框架柱");
    EXPECT_TRUE(components[0]->m2QtyVct.empty());

    Answer("getAzMaterialTargetReportData",
           "<return>" + qty +
               "<strCalName>长度</strCalName><strCharacterist>DN100</strCharacterist><strComIndex>7</strComIndex>"
               "<strComName>管道</strComName><strComponent>给水</strComponent><strMetaComponent>钢管</strMetaComponent>"
               "<strProfession>给排水</strProfession><strUnit>m</strUnit></return>");
    auto materials =
        Records<IWS_OutGetAzMaterialTargetReportData, AuditAzMaterialTarget>(kServGetAzMaterialTargetReportData);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0]->strProfession, L"给排水");
    EXPECT_EQ(materials[0]->strCharacterist, L"DN100");
    // An index by name, but handled as text: no conversion to a number takes place.
    EXPECT_EQ(materials[0]->strComIndex, L"7");
    EXPECT_EQ(materials[0]->strCalName, L"长度");

    Answer("getGjQtyReportData", "<return><IGrade>2</IGrade>" + qty + "<strFloor>基础层</strFloor></return>");
    auto weights = Records<IWS_OutGetGjQtyReportData, AuditGjQtyItem>(kServGetGjQtyReportData);
    ASSERT_EQ(weights.size(), 1u);
    EXPECT_EQ(weights[0]->IGrade, 2);
    EXPECT_EQ(weights[0]->strFloor, L"基础层");

    Answer("getLevelTargetReportData", "<return>" + m2 + qty +
                                           "<strLevel>土方</strLevel><strLevelCode>0101</strLevelCode>"
                                           "<strProjType>土建</strProjType></return>");
    auto levels = Records<IWS_OutGetLevelTargetReportData, AuditLevelTarget>(kServGetLevelTargetReportData);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]->strLevelCode, L"0101");
    EXPECT_EQ(Pairs(levels[0]->m2QtyVct), (P{{"SLYS-SLMD", "0.010"}}));

    Answer("getAzAnnexReportData",
           "<return>" + qty +
               "<strCharacterist>φ20</strCharacterist><strComName>套管</strComName>"
               "<strComponent>附件</strComponent><strProfession>电气</strProfession><strUnit>个</strUnit></return>");
    auto annexes = Records<IWS_OutGetAzAnnexReportData, AuditAzAnnexItem>(kServGetAzAnnexReportData);
    ASSERT_EQ(annexes.size(), 1u);
    EXPECT_EQ(annexes[0]->strCharacterist, L"φ20");
    EXPECT_EQ(annexes[0]->strUnit, L"个");
}

// The edges of the reply's reading: the first of two area records, a capitalised "Return" and
// another spelling of a member are unknown children, split lists join in document order, missing
// numbers are 0, a zoned time is the same instant as its UTC form.
TEST_F(AuditReplyRulesTest, TheEdgesOfTheRepliesReading)
{
    auto* areas = Out<IWS_OutGetDepartArea>(kServGetDepartArea);
    AuditDepartArea area;
    Answer("getDepartArea", "<return><totalArea>1</totalArea></return><return><totalArea>2</totalArea></return>");
    ASSERT_EQ(Run(kServGetDepartArea), 1);
    ASSERT_TRUE(areas->GetResult(area));
    EXPECT_EQ(area.totalArea, L"1") << "the first of two records";

    Answer("getGjComponentReportData", "<Return><strFloor>1层</strFloor></Return>");
    // The extra pair of parentheses keeps the comma between the template arguments from splitting
    // the macro argument.
    EXPECT_TRUE(
        (Records<IWS_OutGetGjComponentReportData, AuditGjComponentItem>(kServGetGjComponentReportData).empty()));
    // The three near spellings differ from strCharacterist in case or in their ending, and none of
    // them may fill it. The strUnit between the two qtyVct elements splits the list, which must
    // still come out as A, then B.
    Answer("getAzMaterialTargetReportData",
           "<return><StrCharacterist>DN50</StrCharacterist><strcharacterist>DN65</strcharacterist>"
           "<strCharacteristic>DN80</strCharacteristic>"
           "<qtyVct><strProjAttr>A</strProjAttr><strVal>1</strVal></qtyVct><strUnit>m</strUnit>"
           "<qtyVct><strProjAttr>B</strProjAttr><strVal>2</strVal></qtyVct></return>");
    auto materials =
        Records<IWS_OutGetAzMaterialTargetReportData, AuditAzMaterialTarget>(kServGetAzMaterialTargetReportData);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0]->strCharacterist, L"") << "no other spelling is the member";
    EXPECT_EQ(materials[0]->strUnit, L"m");
    EXPECT_EQ(Pairs(materials[0]->qtyVct), (P{{"A", "1"}, {"B", "2"}}));

    // An empty isQD reads as 0, and so does an empty IGrade below. The floating-point elements
    // FDiameter and FVal are stricter: when empty they fail the call.
    Answer("getDeptQDDEQtyAndPrice", "<return><isQD></isQD><itemValList><projAttr>X</projAttr></itemValList></return>");
    auto bills = Records<IWS_OutGetDeptQDDEQtyAndPrice, AuditQDRecord>(kServGetDeptQDDEQtyAndPrice);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0]->isQD, 0) << "an empty flag";

    Answer("getGjGradeAndDiameterReportData", "<return><IGrade></IGrade><strName>HRB400</strName></return>");
    auto grades =
        Records<IWS_OutGetGjGradeAndDiameterReportData, AuditGjGradeDiameterItem>(kServGetGjGradeAndDiameterReportData);
    ASSERT_EQ(grades.size(), 1u);
    EXPECT_EQ(grades[0]->IGrade, 0);
    // FDiameter is absent here and gives 0. An absent element is thus not the same as one that is
    // present but nil, which fails in the next step.
    EXPECT_EQ(grades[0]->FDiameter, 0.0);
    Answer("getGjGradeAndDiameterReportData",
           "<return xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><FDiameter xsi:nil=\"true\"/></return>");
    EXPECT_EQ(Run(kServGetGjGradeAndDiameterReportData), 0) << "a nil diameter fails as an empty one";

    Answer("getEVChartData",
           "<return xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<beginDate>2014-03-01T08:00:00+08:00</beginDate><endDate>2014-03-01T00:00:00Z</endDate>"
           "<FVal xsi:nil=\"true\"/></return>");
    auto points = Records<IWS_OutGetEVChartData, AuditLineChartPoint>(kServGetEVChartData);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(Local(points[0]->beginDate), Local(points[0]->endDate));
    // The comparison above would also hold if both dates were invalid or wrong by the same amount,
    // so the local time is pinned here: 08:00 at +08:00 is 00:00 UTC, which is 08:00 local again.
    EXPECT_EQ(Local(points[0]->beginDate), "2014-03-01 08:00:00");
    // FVal tolerates nil where FDiameter does not, so the two must not be treated alike.
    EXPECT_EQ(points[0]->FVal, 0.0) << "a nil value is absent";
    Answer("getEVChartData", "<return><FVal></FVal></return>");
    EXPECT_EQ(Run(kServGetEVChartData), 0) << "an empty value fails the read";
}

// Children with a namespace prefix read as those without: the entries of a list and the members of a
// record, under the service's prefix or another one.
TEST_F(AuditReplyRulesTest, PrefixedChildrenReadAsUnprefixedOnes)
{
    // The reply mixes the service's prefix, a prefix bound to a foreign namespace and no prefix,
    // even within one qtyVct entry. All are found by their local names.
    Answer("getTJSWLReportData",
           "<ns1:return><ns1:strName>混凝土</ns1:strName><x:strUnit xmlns:x=\"urn:other\">m3</x:strUnit>"
           "<ns1:qtyVct><ns1:strProjAttr>SLYS-CB</ns1:strProjAttr><strVal>5</strVal></ns1:qtyVct></ns1:return>");
    auto items = Records<IWS_OutGetTJSWLReportData, AuditTJSWLItem>(kServGetTJSWLReportData);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->strName, L"混凝土");
    EXPECT_EQ(items[0]->strUnit, L"m3");
    EXPECT_EQ(Pairs(items[0]->qtyVct), (P{{"SLYS-CB", "5"}}));

    Answer("getGJMasterReportData", "<return><ns1:unitProjId>4</ns1:unitProjId></return>");
    auto targets = Records<IWS_OutGetGJMasterReportData, AuditUnitProjTarget>(kServGetGJMasterReportData);
    ASSERT_EQ(targets.size(), 1u);
    // A number that was skipped because of its prefix would show as 0, the value a missing
    // unitProjId gives.
    EXPECT_EQ(targets[0]->unitProjId, 4);
}

// The previous reply is freed at the next call, and with it the SOAP header it carried: the next
// request carries no header, not the empty one a kept reply would echo.
TEST_F(AuditReplyRulesTest, AnAnswersHeaderGoesWithTheAnswer)
{
    // Pushed by hand because this reply needs a SOAP header beside its body. The later reply comes
    // without one, so a header in the second request could only stem from this first reply.
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n",
                 AddinTestKit::StubHttpServer::Envelope(
                     AddinTestKit::StubHttpServer::Response(kNs, "getLapTargetReportData", ""),
                     "<h:Session xmlns:h=\"urn:other\">x</h:Session>")});
    ASSERT_EQ(Run(kServGetLapTargetReportData), 1);
    Answer("getLapTargetReportData", "");
    ASSERT_EQ(Run(kServGetLapTargetReportData), 1);
    const std::string next = BodyOf(m_stub.LastRequest());
    EXPECT_EQ(next.find("SOAP-ENV:Header"), std::string::npos) << next;
    // The check above would also pass on an empty or unrelated text; this one shows that the
    // expected request was sent and that its body follows directly.
    EXPECT_NE(next.find("<SOAP-ENV:Body><ns1:getLapTargetReportData>"), std::string::npos) << next;
}

// A second call with the same input sends the same request; its records are appended afresh, and the
// first call's records, which the caller owns, stay as they were.
TEST_F(AuditReplyRulesTest, ASecondRunSendsTheSameRequestAndAppendsFreshRecords)
{
    // The filters are set once and not again before the second run, which therefore shows that a
    // call leaves its input as it was.
    In<IWS_InGetLapTargetReportData>(kServGetLapTargetReportData)->SetVDimFilters({{L"deptid", 1, {L"6"}}});
    const std::string lap =
        "<return><FDiameter>12</FDiameter><qtyVct><strProjAttr>A</strProjAttr><strVal>2</strVal>"
        "</qtyVct><strLapType>绑扎</strLapType></return>";
    Answer("getLapTargetReportData", lap);
    auto first = Records<IWS_OutGetLapTargetReportData, AuditLapTarget>(kServGetLapTargetReportData);
    // Copied before the second run, since LastRequest then returns the newer request.
    const std::string request = BodyOf(m_stub.LastRequest());
    Answer("getLapTargetReportData", lap);
    ASSERT_EQ(Run(kServGetLapTargetReportData), 1);
    EXPECT_EQ(BodyOf(m_stub.LastRequest()), request);
    // The list starts with a record of the first run, so the size of 2 below proves that GetResult
    // appends and does not clear. The pointer is only lent: `first` still owns the record.
    std::vector<AuditLapTarget*> raw{first[0].get()};
    ASSERT_TRUE(Out<IWS_OutGetLapTargetReportData>(kServGetLapTargetReportData)->GetResult(raw));
    ASSERT_EQ(raw.size(), 2u);
    // Only the new record is taken over; raw[0] already has its owner in `first` and would
    // otherwise be deleted twice.
    std::unique_ptr<AuditLapTarget> second(raw[1]);
    EXPECT_NE(raw[1], raw[0]);
    EXPECT_EQ(first[0]->strLapType, L"绑扎");
    // Looked at after the second run on purpose: the first reply is freed by then, so the record
    // must hold its own copies of the texts.
    EXPECT_EQ(Pairs(first[0]->qtyVct), (P{{"A", "2"}}));
    EXPECT_EQ(second->strLapType, L"绑扎");
}

// A reply that cannot be read fails the call as a whole, with the fault reported.
TEST_F(AuditReplyRulesTest, MalformedRepliesAndFaultsFailTheCall)
{
    // The readable IGrade does not save the item: one bad element fails the call, and no partial
    // result is accepted.
    Answer("getGjGradeAndDiameterReportData", "<return><FDiameter></FDiameter><IGrade>1</IGrade></return>");
    EXPECT_EQ(Run(kServGetGjGradeAndDiameterReportData), 0);
    Answer("getDeptQDDEQtyAndPriceByTime", "<return><beginDate>abc</beginDate></return>");
    EXPECT_EQ(Run(kServGetDeptQDDEQtyAndPriceByTime), 0);
    // A SOAP 1.2 fault is read from its Code; a code other than Server or Client carries no text.
    m_stub.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
                 "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
                 "<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text "
                 "xml:lang=\"zh\">审核数据未就绪</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>"});
    // The boxes are counted from here, as the failed calls above may have added theirs.
    const size_t boxes = m_boxes.size();
    EXPECT_EQ(Run(kServGetEVChartData), 0);
    EXPECT_EQ(m_boxes.size(), boxes + 1);
    std::string log;
    os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, log);
    // The code is logged in lower case and under the prefix soap-env, whatever the reply used:
    // env:Receiver becomes soap-env:receiver.
    EXPECT_NE(log.rfind("Function:getEVChartData\r\nFaultCode:soap-env:receiver\r\n"), std::string::npos) << log;
}

}  // namespace

namespace {

// The added part of the fault log since `before`.
std::string LogSince(const std::string& before)
{
    std::string log;
    os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, log);
    // substr throws when the start lies beyond the end, so the start is limited to the present
    // size; a log that has become shorter gives an empty text. With an empty `before` the whole
    // log is returned.
    return log.substr(std::min(before.size(), log.size()));
}
size_t Count(const std::string& text, const std::string& word)
{
    size_t n = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// A server that is down or never answers: the call fails once the time-out has passed, with one
// fault record and the general box.
TEST_F(AuditReplyRulesTest, AServerThatIsDownOrSilentFailsWithOneRecordAndOneBox)
{
    // Must be set before the calls, or the silent server would hold the test up for the usual
    // time-out.
    SetSetting(L"recvtimeout", L"1");
    // With an empty argument this is the whole log so far, kept as the mark from which the new
    // part is cut off later.
    const std::string before = LogSince("");
    const std::string down = "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort()) + "/";
    PointAt(down);
    EXPECT_EQ(Run(kServGetLapTargetReportData), 0);
    PointAt(m_stub.BaseUrl());
    // The last member makes the stub take the request and never answer, so this call reaches the
    // time-out, while the one before found no listener at all.
    m_stub.Push({"", "", true});
    EXPECT_EQ(Run(kServGetEVChartData), 0);
    // An assertion that stops the test, because the next two lines index both boxes.
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0], L"服务调用失败, 请重试!");
    EXPECT_EQ(m_boxes[1], L"服务调用失败, 请重试!");
    // Other test programs log into the same file meanwhile: count the records of these addresses.
    const std::string log = LogSince(before);
    // The base addresses already end in a slash, so the leading one of the path is cut off.
    const std::string path = std::string(kServicePath).substr(1);
    // Two counts work together: this one shows that the address was logged just once, the next
    // that this single record names the right operation and fault code. The slash at the end of
    // the address keeps a longer port number with the same beginning from matching.
    EXPECT_EQ(Count(log, "EndPoint:" + down), 1u) << log;
    EXPECT_EQ(
        Count(log, "EndPoint:" + down + path + "\r\nFunction:getLapTargetReportData\r\nFaultCode:soap-env:client"), 1u)
        << log;
    EXPECT_EQ(Count(log, "EndPoint:" + m_stub.BaseUrl()), 1u) << log;
    // A time-out is logged as a client fault just like a refused connection, since in neither case
    // did a server report anything.
    EXPECT_EQ(
        Count(log, "EndPoint:" + m_stub.BaseUrl() + path + "\r\nFunction:getEVChartData\r\nFaultCode:soap-env:client"),
        1u)
        << log;
}

}  // namespace
