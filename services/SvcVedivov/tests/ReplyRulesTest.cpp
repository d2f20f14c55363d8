// How the getters turn scripted replies into the caller's records: dates, amounts, the monthly
// cost split, the entity text, the period, and malformed or unusual replies.
#include <memory>
#include <tuple>

#include "ScriptedFixture.h"

using namespace NORQ_WSNS;

namespace {

std::string Fields(const COleDateTime& d) { return os::text::ToUtf8(d.Format()); }

class ReplyRulesTest : public ScriptedFixture {
protected:
    std::vector<StCostInfo> DECosts(const std::string& items, std::vector<StCostInfo> costs = {})
    {
        Answer("<ns1:getDECostInfoResponse>" + items + "</ns1:getDECostInfoResponse>");
        EXPECT_EQ(Run(kServGetDECostInfo), 1);
        EXPECT_EQ(Out<IWSOut_getDECostInfo>(kServGetDECostInfo)->GetResult(costs), 1);
        return costs;
    }
    std::vector<StCostInfo> QDCosts(const std::string& items, std::vector<StCostInfo> costs = {})
    {
        Answer("<ns1:getQDCostInfoResponse>" + items + "</ns1:getQDCostInfoResponse>");
        EXPECT_EQ(Run(kServGetQDCostInfo), 1);
        EXPECT_EQ(Out<IWSOut_getQDCostInfo>(kServGetQDCostInfo)->GetResult(costs), 1);
        return costs;
    }
    std::vector<std::unique_ptr<StEntityInfo>> Entities(const std::string& text)
    {
        Answer("<ns1:getEntityInfoResponse><return>" + text + "</return></ns1:getEntityInfoResponse>");
        EXPECT_EQ(Run(kServGetEntityInfo), 1);
        std::vector<StEntityInfo*> raw;
        Out<IWSOut_getEntityInfo>(kServGetEntityInfo)->GetResult(raw);
        std::vector<std::unique_ptr<StEntityInfo>> owned;
        for (StEntityInfo* e : raw) owned.emplace_back(e);
        return owned;
    }
    StTimeScope Period(const std::string& reply)
    {
        Answer("<ns1:getEntirePeriodResponse>" + reply + "</ns1:getEntirePeriodResponse>");
        EXPECT_EQ(Run(kServGetEntirePeriod), 1);
        StTimeScope scope;
        Out<IWSOut_getEntirePeriod>(kServGetEntirePeriod)->GetResult(scope);
        return scope;
    }
};

std::string CostItem(const char* begin, const char* end, double price, const char* attr = "CB", int timeType = 1)
{
    std::string item = "<return>";
    if (begin) item += std::string("<beginDate>") + begin + "T00:00:00</beginDate>";
    if (end) item += std::string("<endDate>") + end + "T00:00:00</endDate>";
    item += "<price>" + std::to_string(price) + "</price><projAttr>" + attr + "</projAttr><timeType>" +
            std::to_string(timeType) + "</timeType></return>";
    return item;
}

using Share = std::tuple<int, int, double>;  // year, month, amount

std::vector<Share> Shares(const std::vector<StCostInfo>& costs)
{
    std::vector<Share> shares;
    for (const StCostInfo& c : costs) shares.emplace_back(c.year, c.month, c.amount);
    return shares;
}

// Local dates on the wire (no zone): the test zone is fixed.
TEST_F(ReplyRulesTest, CostsAreSpreadOverCalendarMonthsDayByDay)
{
    struct Case {
        const char* begin;
        const char* end;
        double price;
        std::vector<Share> shares;
    };
    const Case cases[] = {
        {"2015-01-20", "2015-03-10", 500, {{2015, 1, 120}, {2015, 2, 280}, {2015, 3, 100}}},
        {"2015-05-05", "2015-05-05", 70, {{2015, 5, 70}}},
        {"2015-05-06", "2015-05-05", 70, {}},
        {"2016-01-31", "2016-03-01", 310, {{2016, 1, 10}, {2016, 2, 290}, {2016, 3, 10}}},
        {"2015-01-31", "2015-03-01", 300, {{2015, 1, 10}, {2015, 2, 280}, {2015, 3, 10}}},
        {"2015-12-31", "2016-01-01", 2, {{2015, 12, 1}, {2016, 1, 1}}},
        // A date local time cannot hold is no calendar date: the item gives nothing.
        {"1960-01-01", "2015-01-01", 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + ".." + c.end);
        const std::vector<Share> shares = Shares(DECosts(CostItem(c.begin, c.end, c.price)));
        ASSERT_EQ(shares.size(), c.shares.size());
        for (size_t i = 0; i < shares.size(); ++i) {
            EXPECT_EQ(std::get<0>(shares[i]), std::get<0>(c.shares[i]));
            EXPECT_EQ(std::get<1>(shares[i]), std::get<1>(c.shares[i]));
            EXPECT_NEAR(std::get<2>(shares[i]), std::get<2>(c.shares[i]), 1e-9);
        }
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ReplyRulesTest, ACostItemWithoutBeginRunsFromDayZeroAndARefusedItemLeavesTheOthers)
{
    const std::vector<StCostInfo> costs =
        DECosts(CostItem(nullptr, "1970-01-05", 1) + CostItem("1950-01-01", "2015-01-01", 5) +
                "<return xsi:nil=\"true\"/>" + CostItem("2015-01-01", "2015-01-31", 31, "ZB", 2));
    ASSERT_EQ(costs.size(), 1u + 70 * 12 + 1 + 1);
    EXPECT_EQ(costs.front().year, 1899);
    EXPECT_EQ(costs.front().month, 12);
    EXPECT_EQ(costs[costs.size() - 2].year, 1970);
    EXPECT_EQ(costs.back().attr, L"ZB");
    EXPECT_EQ(costs.back().timeType, 2);
    EXPECT_DOUBLE_EQ(costs.back().amount, 31);
}

TEST_F(ReplyRulesTest, BillCostsMergeByAttributeTimeTypeAndMonthWhileNormCostsAppend)
{
    const std::string items = CostItem("2015-03-01", "2015-03-31", 31) + CostItem("2015-02-28", "2015-03-01", 20) +
                              CostItem("2015-03-01", "2015-03-01", 7, "CB", 2) +
                              CostItem("2015-03-01", "2015-03-01", 5, "cb");
    // One record there before the call takes March's plan shares too.
    const std::vector<StCostInfo> qd = QDCosts(items, {StCostInfo{L"CB", 1, 1000, 2015, 3}});
    ASSERT_EQ(qd.size(), 4u);
    EXPECT_DOUBLE_EQ(qd[0].amount, 1000 + 31 + 10);
    EXPECT_EQ(qd[1].month, 2);
    EXPECT_DOUBLE_EQ(qd[1].amount, 10);
    EXPECT_EQ(qd[2].timeType, 2);
    EXPECT_EQ(qd[3].attr, L"cb");
    EXPECT_EQ(DECosts(items).size(), 5u);
}

TEST_F(ReplyRulesTest, SummariesReadTextsAndDatesAndMarkMissingDatesUnset)
{
    In<IWSIn_getQDSummary>(kServGetQDSummary)->SetProxyId(1);
    // Children reordered or unknown, a repeated date, a nil row and an empty row.
    Answer(
        "<ns1:getQDSummaryResponse><return><unknown>x</unknown><projqdname>挖土方</projqdname>"
        "<qdlevelinfo>土建φ基础</qdlevelinfo><projqdlabel>010101001</projqdlabel><floor>-1</floor>"
        "<planTimeSt>2024-03-01T08:00:00</planTimeSt><planTimeSt>2030-01-01T00:00:00</planTimeSt>"
        "<planTimeEd>2024-03-01T00:00:00Z</planTimeEd><factTimeSt>2024-03-02T00:00:00.250+08:00</factTimeSt>"
        "</return><return xsi:nil=\"true\"/><return/></ns1:getQDSummaryResponse>");
    ASSERT_EQ(Run(kServGetQDSummary), 1);
    std::vector<StItemSummary*> raw;
    EXPECT_EQ(Out<IWSOut_getQDSummary>(kServGetQDSummary)->GetResult(raw), 1);
    std::vector<std::unique_ptr<StItemSummary>> rows(raw.begin(), raw.end());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->levelInfo, L"土建φ基础");
    EXPECT_EQ(rows[0]->label, L"010101001");
    EXPECT_EQ(rows[0]->name, L"挖土方");
    EXPECT_EQ(rows[0]->floor, L"-1");
    EXPECT_EQ(Fields(rows[0]->planStart), "2024-03-01 08:00:00");
    EXPECT_EQ(Fields(rows[0]->planEnd), "2024-03-01 08:00:00");
    EXPECT_EQ(Fields(rows[0]->actualStart), "2024-03-02 00:00:00");
    EXPECT_EQ(Fields(rows[0]->actualEnd), "2200-01-01 00:00:00");
    EXPECT_EQ(rows[1]->label, L"");
    EXPECT_EQ(Fields(rows[1]->planStart), "2200-01-01 00:00:00");

    Answer(
        "<ns1:getDESummaryResponse><return><delevelinfo>a</delevelinfo><projdelabel>1-1</projdelabel>"
        "<projdename>n</projdename><floor>0</floor></return></ns1:getDESummaryResponse>");
    ASSERT_EQ(Run(kServGetDESummary), 1);
    raw.clear();
    Out<IWSOut_getDESummary>(kServGetDESummary)->GetResult(raw);
    std::vector<std::unique_ptr<StItemSummary>> de(raw.begin(), raw.end());
    ASSERT_EQ(de.size(), 1u);
    EXPECT_EQ(de[0]->levelInfo, L"a");
    EXPECT_EQ(de[0]->label, L"1-1");
}

// The times of a reply in each layout the wire brings, read through a summary's plan start: a zone
// or a fraction names the same instant, no zone is local time, the first day of year 1 is the
// epoch, and a date alone is no time at all (the call fails). Children with a namespace prefix
// read as those without.
TEST_F(ReplyRulesTest, TimesOfEveryLayoutAndPrefixedChildren)
{
    const struct {
        const char* wire;
        const char* local;  // Asia/Shanghai; nullptr: the call fails
    } cases[] = {
        {"2015-03-01T08:00:00+08:00", "2015-03-01 08:00:00"}, {"2015-03-01T00:00:00Z", "2015-03-01 08:00:00"},
        {"2015-03-01T00:00:00.250Z", "2015-03-01 08:00:00"},  {"2015-03-01T00:00:00", "2015-03-01 00:00:00"},
        {"0001-01-01T00:00:00Z", "1970-01-01 08:00:00"},      {"2015-03-01", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        Answer(std::string("<ns1:getQDSummaryResponse><return><planTimeSt>") + c.wire +
               "</planTimeSt></return></ns1:getQDSummaryResponse>");
        if (!c.local) {
            EXPECT_EQ(Run(kServGetQDSummary), 0);
            continue;
        }
        ASSERT_EQ(Run(kServGetQDSummary), 1);
        std::vector<StItemSummary*> raw;
        Out<IWSOut_getQDSummary>(kServGetQDSummary)->GetResult(raw);
        std::vector<std::unique_ptr<StItemSummary>> rows(raw.begin(), raw.end());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(Fields(rows[0]->planStart), c.local);
    }
    m_boxes.clear();

    Answer(
        "<ns1:getQDSummaryResponse><return><ns1:projqdname>挖土方</ns1:projqdname><ns1:floor>2</ns1:floor>"
        "</return></ns1:getQDSummaryResponse>");
    ASSERT_EQ(Run(kServGetQDSummary), 1);
    std::vector<StItemSummary*> raw;
    Out<IWSOut_getQDSummary>(kServGetQDSummary)->GetResult(raw);
    std::vector<std::unique_ptr<StItemSummary>> rows(raw.begin(), raw.end());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->name, L"挖土方");
    EXPECT_EQ(rows[0]->floor, L"2");
}

TEST_F(ReplyRulesTest, DetailsComputeTheirAmounts)
{
    Answer(
        "<ns1:getQDDetailResponse><return><projAttr>CB</projAttr><projqdunit>m3</projqdunit><characterist>"
        "C30</characterist><quantities>2.5</quantities><unitprice>4</unitprice><begintime>2024-03-01T00:00:00"
        "</begintime><begintimeStr>ignored</begintimeStr></return><return><projAttr>ZB</projAttr></return>"
        "</ns1:getQDDetailResponse>");
    ASSERT_EQ(Run(kServGetQDDetail), 1);
    std::vector<StQDDetail> qd;
    Out<IWSOut_getQDDetail>(kServGetQDDetail)->GetResult(qd);
    ASSERT_EQ(qd.size(), 2u);
    EXPECT_EQ(qd[0].characteristic, L"C30");
    EXPECT_DOUBLE_EQ(qd[0].amount, 10);
    EXPECT_EQ(Fields(qd[0].beginTime), "2024-03-01 00:00:00");
    EXPECT_EQ(Fields(qd[0].endTime), "2200-01-01 00:00:00");
    EXPECT_DOUBLE_EQ(qd[1].quantity, 0);
    EXPECT_DOUBLE_EQ(qd[1].amount, 0);

    Answer(
        "<ns1:getDEDetailResponse><return><projdeunit>t</projdeunit><quantities>3</quantities>"
        "<unitprice>1.5</unitprice></return></ns1:getDEDetailResponse>");
    ASSERT_EQ(Run(kServGetDEDetail), 1);
    std::vector<StDEDetail> de{StDEDetail{}};
    Out<IWSOut_getDEDetail>(kServGetDEDetail)->GetResult(de);
    ASSERT_EQ(de.size(), 2u);
    EXPECT_EQ(de[1].unit, L"t");
    EXPECT_DOUBLE_EQ(de[1].amount, 4.5);
}

TEST_F(ReplyRulesTest, EntityTextsAreCutIntoRecords)
{
    struct Case {
        std::string text;
        std::vector<std::vector<std::string>> records;  // text0, text1, date1..date4
    };
    const std::string d1 = "2015-01-01 00:00:00", d2 = "2015-02-01 00:00:00", d3 = "2015-03-01 00:00:00",
                      d4 = "2015-04-01 00:00:00", unset = "2200-01-01 00:00:00";
    const Case cases[] = {
        {"a@b@2015-01-01@2015-02-01@2015-03-01@2015-04-01#", {{"a", "b", d1, d2, d3, d4}}},
        {"a@b@2015-01-01@2015-02-01@2015-03-01@2015-04-01", {{"a", "b", d1, d2, d3, d4}}},
        {"a@b@x@2015-02-01@2015-03-01@2015-04-01#", {{"a", "b", unset, d2, d3, d4}}},
        // Seven parts: the sixth replaces field 4 and the seventh is field 5.
        {"a@b@c@d@e@f@g#", {{"a", "b", unset, unset, unset, unset}}},
        {"a@b@c@d@2015-01-01@2015-03-01@2015-04-01#", {{"a", "b", unset, unset, d3, d4}}},
        {"a@b@2015-01-01 08:30:00@2015-02-01@2015-03-01@2015-04-01#z#",
         {{"a", "b", "2015-01-01 08:30:00", d2, d3, d4}, {"a", "b", "2015-01-01 08:30:00", d2, d3, unset}}},
        {"组1@构件@2015-01-01@@@#", {{"组1", "构件", d1, unset, unset, unset}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto records = Entities(c.text);
        ASSERT_EQ(records.size(), c.records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            const auto& want = c.records[i];
            EXPECT_EQ(os::text::ToUtf8(records[i]->text0), want[0]);
            EXPECT_EQ(os::text::ToUtf8(records[i]->text1), want[1]);
            EXPECT_EQ(Fields(records[i]->date1), want[2]);
            EXPECT_EQ(Fields(records[i]->date2), want[3]);
            EXPECT_EQ(Fields(records[i]->date3), want[4]);
            EXPECT_EQ(Fields(records[i]->date4), want[5]);
        }
    }
    // A "g" in the seven-part record is field 5, "f" field 4; both are no dates, so unset.
    Answer("<ns1:getEntityInfoResponse></ns1:getEntityInfoResponse>");
    ASSERT_EQ(Run(kServGetEntityInfo), 1);
    std::vector<StEntityInfo*> none;
    Out<IWSOut_getEntityInfo>(kServGetEntityInfo)->GetResult(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(ReplyRulesTest, APeriodWithADateBefore1970OrNoneIsUnsetAsAWhole)
{
    const std::string unset = "2200-01-01 00:00:00";
    StTimeScope scope = Period(
        "<return><planTimeSt>2024-03-01T00:00:00</planTimeSt><planTimeEd>2024-12-31T00:00:00"
        "</planTimeEd><factTimeSt>2024-03-05T00:00:00</factTimeSt></return>");
    EXPECT_EQ(Fields(scope.planStart), "2024-03-01 00:00:00");
    EXPECT_EQ(Fields(scope.planEnd), "2024-12-31 00:00:00");
    EXPECT_EQ(Fields(scope.actualStart), "2024-03-05 00:00:00");
    EXPECT_EQ(Fields(scope.actualEnd), unset);
    for (const std::string reply : {"<return><planTimeSt>1969-06-01T00:00:00Z</planTimeSt><planTimeEd>"
                                    "2024-12-31T00:00:00</planTimeEd></return>",
                                    ""}) {
        scope = Period(reply);
        for (const COleDateTime* d : {&scope.planStart, &scope.planEnd, &scope.actualStart, &scope.actualEnd})
            EXPECT_EQ(Fields(*d), unset);
    }
}

TEST_F(ReplyRulesTest, ExistenceAndProjectIdsReadWhatCameAndNothingElse)
{
    auto* qd = Out<IWSOut_isQDInfoExist>(kServIsQDInfoExist);
    const std::pair<std::string, int> answers[] = {
        {"<return>true</return>", 1}, {"<return>1</return>", 1}, {"<return>0</return>", 0}, {"", 0}};
    for (const auto& [reply, expected] : answers) {
        Answer("<ns1:isQDInfoExistResponse>" + reply + "</ns1:isQDInfoExistResponse>");
        ASSERT_EQ(Run(kServIsQDInfoExist), 1);
        EXPECT_EQ(qd->GetResult(), expected == 1) << reply;
    }
    Answer("<ns1:isDEInfoExistResponse><return>yes</return></ns1:isDEInfoExistResponse>");
    EXPECT_EQ(Run(kServIsDEInfoExist), 0);

    std::vector<int> ids{99};
    Answer("<ns1:getProj3DFileRec_SLResponse><return>7</return><return>3</return></ns1:getProj3DFileRec_SLResponse>");
    ASSERT_EQ(Run(kServGetProj3DFileRecSL), 1);
    Out<IWSOut_getProj3DFileRec_SL>(kServGetProj3DFileRecSL)->GetResult(ids);
    EXPECT_EQ(ids, (std::vector<int>{7, 3}));
    Answer("<ns1:getProj3DFileRec_SLResponse></ns1:getProj3DFileRec_SLResponse>");
    ASSERT_EQ(Run(kServGetProj3DFileRecSL), 1);
    Out<IWSOut_getProj3DFileRec_SL>(kServGetProj3DFileRecSL)->GetResult(ids);
    EXPECT_TRUE(ids.empty());
}

}  // namespace
