// The add-in against PlatformServer with the demo data, through a recording relay: the trees and
// lists of the rebar models, and the analyses checked against sums taken straight from the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "AddinTestKit/FaultLog.h"
#include "AddinTestKit/ServerFixture.h"
#include "CommonKit/SoapFault.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcUser/SignInServices.h"
#include "SvcXKB/XKBServices.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

// The SQL texts and the position values such as "3&F1-GJ01" below write this id out as a literal
// 3, so a change here has to be made in them as well.
constexpr int kModel = 3;  // series 3 of 1001, the rebar model of the demo with hand-checked figures

using Rows = std::vector<std::vector<std::string>>;

// The helpers share one pattern: fill the service's input object, Run it, then read the answer
// from its output object. Filters and attributes are set on each call even when empty, so a call
// does not lean on what an earlier one left in the input.
class XKBServerTest : public AddinTestKit::ServerFixture<XKBServerTest> {
public:
    // The recording relay is needed by the tests themselves: the fault texts are looked up under
    // its address, and the request count shows whether a Run went to the server.
    XKBServerTest() : ServerFixture(L"svcxkb-server", true, Route::RecordingRelay) {}

protected:
    // strtod gives 0 for an empty text. Where an empty column means "no value" instead of zero,
    // the caller has to test for it before converting.
    static double Num(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
    static std::string Utf8(const CString& text) { return os::text::ToUtf8(text); }
    // Gives the latest fault recorded for the relay's address, so it has to be read right after
    // the call that is expected to fail.
    static std::string LastFaultText() { return AddinTestKit::FaultLog::LastFaultText(Relay()->BaseUrl()); }

    // When expectRun is not 1 the output object is left unread and the result comes back default
    // constructed, so callers expecting a failure look at the fault text instead. The checks are
    // EXPECT and not ASSERT because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    static XKBCollResult Collection(const std::vector<DimFilterRecord>& filters, const std::vector<CString>& attrs,
                                    int expectRun = 1)
    {
        auto* in = In<IWSInXKBAnalysis>(kServXKBAnalysis);
        in->SetVDimFilter(filters);
        in->SetAttrList(attrs);
        XKBCollResult result;
        EXPECT_EQ(Run(kServXKBAnalysis), expectRun);
        if (expectRun == 1) {
            EXPECT_TRUE(Out<IWSOutXKBAnalysis>(kServXKBAnalysis)->GetResult(result));
        }
        return result;
    }
    // Has no expectRun parameter: a joint analysis that does not Run with 1 fails the calling
    // test.
    static XKBLapResult Joints(const std::vector<DimFilterRecord>& filters, const std::vector<CString>& attrs)
    {
        auto* in = In<IWSInXKBTieAnalysis>(kServXKBTieAnalysis);
        in->SetVDimFilter(filters);
        in->SetAttrList(attrs);
        XKBLapResult result;
        EXPECT_EQ(Run(kServXKBTieAnalysis), 1);
        EXPECT_TRUE(Out<IWSOutXKBTieAnalysis>(kServXKBTieAnalysis)->GetResult(result));
        return result;
    }
    // The type chooses between the bill items and the norm items, and the tests pass it as the
    // full Chinese name. As in Collection, the output is read only after an expected success.
    static QDDEAnalysisResult Bill(const std::vector<DimFilterRecord>& filters, const wchar_t* type,
                                   const std::vector<CString>& attrs, int expectRun = 1)
    {
        auto* in = In<IWSInStartXKBQDDEAnalysis>(kServGetXKBQDDEAnalysis);
        in->SetVDimFilter(filters);
        in->SetStrType(type);
        in->SetAttrList(attrs);
        QDDEAnalysisResult result;
        EXPECT_EQ(Run(kServGetXKBQDDEAnalysis), expectRun);
        if (expectRun == 1) {
            EXPECT_TRUE(Out<IWSOutStartXKBQDDEAnalysis>(kServGetXKBQDDEAnalysis)->GetResult(result));
        }
        return result;
    }
    // The id travels as text: 3 becomes the filter gj_ppid == "3".
    static DimFilterRecord ModelFilter(int ppid) { return {L"gj_ppid", L"==", {CString(std::to_wstring(ppid))}}; }
};

TEST_F(XKBServerTest, StructureRegionsAndComponentsOfTheDemoModel)
{
    In<IWSInGetGJStructList>(kServGetGJStructList)->SetPpid(kModel);
    ASSERT_EQ(Run(kServGetGJStructList), 1);
    std::vector<GJStructRecord> structs;
    Out<IWSOutGetGJStructList>(kServGetGJStructList)->GetResult(structs);
    ASSERT_EQ(structs.size(), 15u);
    EXPECT_EQ(structs[0].firstLevel, L"∮基础");
    EXPECT_EQ(structs[0].secondLevel, L"基础");
    EXPECT_EQ(structs[0].threeLevel, L"DJ-1");
    // The position filters join model id and tree key with an ampersand, as in "3&F1-GJ01", so a
    // key holding one itself would make such a value ambiguous.
    for (const GJStructRecord& s : structs) EXPECT_EQ(s.comptreeKey.find(L'&'), CString::npos);

    In<IWSInGetGJRegionList>(kServGetGJRegionList)->SetPpid(kModel);
    ASSERT_EQ(Run(kServGetGJRegionList), 1);
    std::vector<GJRegionRecord> regions;
    Out<IWSOutGetGJRegionList>(kServGetGJRegionList)->GetResult(regions);
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[2].regionName, L"未分区");

    // A civil model and a model of another enterprise have no rebar tree.
    const Rows other = QueryRows(
        "SELECT s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
        "WHERE e.code = '1002' AND s.id IN (SELECT ppid FROM gj_struct) LIMIT 1");
    // An ASSERT, since the loop header below reads other[0][0] and must not run without a row.
    ASSERT_EQ(other.size(), 1u);
    // The Run must succeed for these ids too: no tree is an empty answer, not a fault. On the
    // first pass structs still holds the 15 rows from above, so the check also needs GetResult to
    // replace the old content.
    for (int ppid : {1, std::atoi(other[0][0].c_str()), 0}) {
        In<IWSInGetGJStructList>(kServGetGJStructList)->SetPpid(ppid);
        ASSERT_EQ(Run(kServGetGJStructList), 1);
        Out<IWSOutGetGJStructList>(kServGetGJStructList)->GetResult(structs);
        EXPECT_TRUE(structs.empty()) << ppid;
    }

    // The catalogue grows in the service's list with every Run; every component of a structure row
    // is in it.
    auto* components = Out<IWSOutGetGJComponentList>(kServGetGJComponentList);
    std::vector<GJComponentRecord*> list;
    components->GetResult(list);
    // The list may already hold entries before this test runs the service, so growth is measured
    // from this count and not from zero.
    const size_t before = list.size();
    ASSERT_EQ(Run(kServGetGJComponentList), 1);
    ASSERT_EQ(Run(kServGetGJComponentList), 1);
    std::vector<GJComponentRecord*> after;
    components->GetResult(after);
    // Two Runs add 16 entries in total, 8 for each if both bring the same catalogue. The entries
    // are appended without merging duplicates, which is why the keys go into a set next.
    EXPECT_EQ(after.size(), before + 16);
    std::set<std::string> keys;
    for (const GJComponentRecord* c : after) keys.insert(Utf8(c->compKey));
    for (const auto& row : QueryRows("SELECT DISTINCT comp_key FROM gj_struct"))
        EXPECT_TRUE(keys.count(row[0])) << row[0];
    // The caller owns the records. Both lists are deleted in full although the second covers the
    // entries of the first, which works only because each GetResult hands out objects of its own.
    for (GJComponentRecord* c : list) delete c;
    for (GJComponentRecord* c : after) delete c;

    // "GetXKBStruct" answers without a word to the server.
    const size_t relayed = Relay()->RequestCount();
    EXPECT_EQ(Run(kServGetXKBStruct), 1);
    EXPECT_EQ(Relay()->RequestCount(), relayed);
}

TEST_F(XKBServerTest, LibrariesItemsSpecificationsAndJointTypes)
{
    std::vector<CString> libraries;
    const std::pair<const wchar_t*, const wchar_t*> kinds[] = {{L"钢筋清单", L"2013国标钢筋清单"},
                                                               {L"钢筋定额", L"2013钢筋定额"}};
    for (const auto& [kind, library] : kinds) {
        auto* in = In<IWSInXKBLibList>(kServGetXKBLibList);
        // Model 1 is a civil model and must add no library: the answer is still the single one of
        // the rebar model. As libraries outlives the loop pass, the second comparison also needs
        // GetResult to drop the first pass's name.
        in->SetPpids({kModel, 1});
        in->SetLibType(kind);
        ASSERT_EQ(Run(kServGetXKBLibList), 1);
        Out<IWSOutXKBLibList>(kServGetXKBLibList)->GetResult(libraries);
        EXPECT_EQ(libraries, std::vector<CString>{library});

        auto* items = In<IWSInXKBQDDEList>(kServGetXKBQDDEList);
        items->SetPpidList({kModel});
        items->SetLibName(library);
        items->SetType(kind);
        items->SetProjAttrs({L"CB"});
        ASSERT_EQ(Run(kServGetXKBQDDEList), 1);
        std::vector<QDDEItemRecord*> records;
        Out<IWSOutXKBQDDEList>(kServGetXKBQDDEList)->GetResult(records);
        EXPECT_EQ(records.size(),
                  std::wstring(kind) == L"钢筋清单" ? 15u : 5u);  // a bill a specification, a norm a diameter
        // The records belong to the caller, so each is deleted here once its checks are done.
        for (const QDDEItemRecord* r : records) {
            EXPECT_NE(r->chapterName.find(L'φ'), std::wstring::npos);
            EXPECT_FALSE(r->projName.empty());
            delete r;
        }
    }

    auto* specs = In<IWSInGetXKBCollList>(kServGetXKBCollList);
    specs->SetPpids({kModel});
    ASSERT_EQ(Run(kServGetXKBCollList), 1);
    std::vector<XKBSpecItem*> items;
    Out<IWSOutGetXKBCollList>(kServGetXKBCollList)->GetResult(items);
    ASSERT_EQ(items.size(), 15u);  // 3 grades x 5 diameters, ascending
    // The sequence text counts from 1: the item at index 0 carries "1", the one at index 14
    // carries "15".
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->seqText, std::to_wstring(i + 1));
    // The order is by grade, then by diameter: with five diameters a grade, index 2 is the third
    // diameter of grade 1 and index 5 would begin the next grade.
    EXPECT_EQ(items[2]->grade, 1);
    // 12.5 has an exact binary form, so comparing the floats for equality needs no tolerance.
    EXPECT_EQ(items[2]->diameter, 12.5f);
    for (XKBSpecItem* item : items) delete item;

    auto* ties = In<IWSInGetXKBTieList>(kServGetXKBTieList);
    ties->SetPpids({kModel});
    ASSERT_EQ(Run(kServGetXKBTieList), 1);
    std::vector<XKBTieItem*> types;
    Out<IWSOutGetXKBTieList>(kServGetXKBTieList)->GetResult(types);
    // A set, so that the check does not depend on the order in which the server lists the types.
    std::set<std::wstring> names;
    for (XKBTieItem* t : types) {
        names.insert(t->name);
        delete t;
    }
    EXPECT_EQ(names, (std::set<std::wstring>{L"绑扎搭接", L"机械连接", L"电渣压力焊"}));
}

// Sums of the selected rows by group, straight from the tables, without the server's aggregation.
struct Sums {
    // The sums have to start at zero, because the map creates a group on the first row that names
    // it and the row is added at once.
    double plan = 0, fact = 0, hoopingPlan = 0, hoopingFact = 0;
    std::map<std::string, std::pair<double, double>> diffs;  // attribute -> (quantity, hooping) differences
};

TEST_F(XKBServerTest, TheCollectionAnalysisEqualsTheRowSums)
{
    // The key is grade, diameter, component type and component. Period, region and tree key are
    // left out, so rows that differ only in those fall into one sum, as they do in one result row.
    std::map<std::tuple<int, double, std::string, std::string>, Sums> expected;
    for (const auto& r :
         QueryRows("SELECT r.id, r.grade, r.diameter, s.comp_type, s.component, r.plan, r.fact, r.hooping_plan, "
                   "r.hooping_fact FROM gj_coll_row r JOIN gj_struct s ON s.ppid = r.ppid AND s.comptree_key = "
                   "r.comptree_key WHERE r.ppid = 3")) {
        // The diameter is compared exactly as a double. That holds because both sides parse a
        // decimal text: "12.5" and "12.50" give the same value.
        Sums& s = expected[{std::atoi(r[1].c_str()), Num(r[2]), r[3], r[4]}];
        s.plan += Num(r[5]);
        s.fact += Num(r[6]);
        s.hoopingPlan += Num(r[7]);
        s.hoopingFact += Num(r[8]);
        // The attributes are fetched by a query per row instead of a join above, since a join
        // would repeat a row for each of its attributes: one with both ZB and CB would add its
        // plan twice.
        for (const auto& a : QueryRows("SELECT attr, quantity, hooping FROM gj_coll_attr WHERE row_id = " + r[0])) {
            // A difference is the attribute's quantity minus the plan of the same row: 5.5 against
            // a plan of 5 adds 0.5. A row without the attribute adds nothing, where counting it as
            // zero would subtract its whole plan.
            s.diffs[a[0]].first += Num(a[1]) - Num(r[5]);
            s.diffs[a[0]].second += Num(a[2]) - Num(r[7]);
        }
    }
    const XKBCollResult result = Collection({ModelFilter(kModel)}, {L"ZB", L"CB"});
    // The loop below walks the returned rows and would not notice a group that is absent, so the
    // number of groups is compared first.
    ASSERT_EQ(result.records.size(), expected.size());
    for (const XKBCollRecord& row : result.records) {
        EXPECT_EQ(row.ppid, kModel);
        // An empty component in the table is shown as 其它 in the result and has to be turned back
        // to find its group.
        const std::string second = row.secondLevel == L"其它" ? "" : Utf8(row.secondLevel);
        const auto at = expected.find({row.grade, std::stod(Utf8(row.diameterText)), Utf8(row.firstLevel), second});
        // Must be an ASSERT: the iterator is dereferenced on the next line.
        ASSERT_NE(at, expected.end()) << Utf8(row.diameterText) << " " << Utf8(row.firstLevel);
        const Sums& s = at->second;
        EXPECT_NEAR(row.planQuantity, s.plan, 1e-4);
        EXPECT_NEAR(row.factQuantity, s.fact, 1e-4);
        EXPECT_NEAR(row.hoopingPlan, s.hoopingPlan, 1e-4);
        EXPECT_NEAR(row.hoopingFact, s.hoopingFact, 1e-4);
        // Asked order, only the attributes some row carries.
        std::vector<std::string> attrs;
        for (const AttrDiffRecord& d : row.attrDiffs) {
            attrs.push_back(Utf8(d.projAttr));
            // at() throws for an attribute that none of the group's rows carry, so an invented
            // difference fails the test instead of being compared with zero.
            EXPECT_NEAR(d.difference, s.diffs.at(Utf8(d.projAttr)).first, 1e-4);
            EXPECT_EQ(d.ppid, kModel);
        }
        for (const AttrDiffRecord& d : row.hoopingDiffs)
            EXPECT_NEAR(d.difference, s.diffs.at(Utf8(d.projAttr)).second, 1e-4);
        std::vector<std::string> carried;
        // Built by walking the asked order, because the map sorts its keys and would put CB before
        // ZB.
        for (const char* attr : {"ZB", "CB"})
            if (s.diffs.count(attr)) carried.push_back(attr);
        EXPECT_EQ(attrs, carried);
    }
    // Each period counts the result rows with rows in it.
    const Rows periods = QueryRows(
        "SELECT period, COUNT(*) FROM (SELECT DISTINCT r.period, r.grade, r.diameter, s.comp_type, "
        "s.component FROM gj_coll_row r JOIN gj_struct s ON s.ppid = r.ppid AND s.comptree_key = "
        "r.comptree_key WHERE r.ppid = 3) kept GROUP BY period");
    // The DISTINCT in the query counts a group once per period however many rows it has there. A
    // group with rows in two periods counts in both, so the counts may add up to more than the
    // number of result rows.
    ASSERT_EQ(result.timeTypes.size(), periods.size());
    for (const auto& p : periods)
        EXPECT_EQ(result.timeTypes.at(CString(os::text::FromUtf8(p[0]))), std::atoi(p[1].c_str()));
    EXPECT_EQ(result.timeTypes.begin()->first, L"2024-01");
}

TEST_F(XKBServerTest, TheJointAndBillAnalysesEqualTheRowSums)
{
    double plan = 0, fact = 0, cb = 0;
    // The left join keeps joint rows without a CB figure, whose third column then reads as empty.
    // Their plan and fact still belong in the totals.
    for (const auto& r :
         QueryRows("SELECT r.plan, r.fact, a.quantity FROM gj_lap_row r LEFT JOIN gj_lap_attr a ON a.row_id = r.id "
                   "AND a.attr = 'CB' WHERE r.ppid = 3")) {
        plan += Num(r[0]);
        fact += Num(r[1]);
        // Without the test for empty, a row with plan 12 and no CB figure would add 0 - 12 to the
        // difference.
        if (!r[2].empty()) cb += Num(r[2]) - Num(r[0]);
    }
    const XKBLapResult laps = Joints({ModelFilter(kModel)}, {L"CB"});
    double gotPlan = 0, gotFact = 0, gotCb = 0;
    for (const XKBLapRecord& row : laps.records) {
        gotPlan += row.lapcntPlan;
        gotFact += row.lapcntFact;
        for (const AttrDiffRecord& d : row.attrDiffs) gotCb += d.difference;
    }
    // These are sums of whole joint counts, which a double holds exactly, so no tolerance is
    // needed here. The attribute differences below get one.
    EXPECT_EQ(gotPlan, plan);
    EXPECT_EQ(gotFact, fact);
    EXPECT_NEAR(gotCb, cb, 1e-6);
    EXPECT_EQ(laps.timeTypes.size(), 6u);

    // The bill analysis: one item per bill item of the model, those whose rows carry ZB (all but the five
    // HRB335 ones, grade 2) with a ZB figure.
    std::map<std::string, std::pair<double, double>> items;  // dim key -> (plan, ZB difference)
    // The restriction to the library kind QD keeps the rows of the norms out. Joining the single
    // attribute ZB keeps it at one line per bill row as long as a row has one ZB entry, so the
    // plans are not added twice.
    for (const auto& r :
         QueryRows("SELECT r.dim_key, r.plan, a.quantity FROM gj_qdde_row r JOIN gj_item i ON i.dim_key = r.dim_key "
                   "JOIN gj_library l ON l.id = i.library_id LEFT JOIN gj_qdde_attr a ON a.row_id = r.id AND "
                   "a.attr = 'ZB' WHERE r.ppid = 3 AND l.kind = 'QD'")) {
        items[r[0]].first += Num(r[1]);
        if (!r[2].empty()) items[r[0]].second += Num(r[2]) - Num(r[1]);
    }
    const QDDEAnalysisResult bill = Bill({ModelFilter(kModel)}, L"钢筋清单", {L"ZB"});
    ASSERT_EQ(bill.items.size(), items.size());
    int withZb = 0;
    for (const QDDEAnalysisRecord& item : bill.items) {
        const auto& [itemPlan, itemZb] = items.at(Utf8(item.dimKey));
        EXPECT_NEAR(item.planQuantity, itemPlan, 1e-4);
        EXPECT_GT(item.unitPrice, 0);
        // An item whose rows lack the attribute comes back with an empty list, not with a
        // difference of zero, and this is what withZb counts. As ZB is the one attribute asked
        // for, its entry is at index 0.
        if (!item.attrDiffs.empty()) {
            ++withZb;
            EXPECT_NEAR(item.attrDiffs[0].difference, itemZb, 1e-4);
            ASSERT_EQ(item.attrPrices.size(), 1u);
            EXPECT_EQ(item.attrPrices[0].attr, L"ZB");
        }
    }
    // With 15 bill items, for example, 10 have to carry ZB. The cast keeps the subtraction and the
    // comparison signed.
    EXPECT_EQ(withZb, static_cast<int>(items.size()) - 5);
    EXPECT_EQ(Bill({ModelFilter(kModel)}, L"钢筋定额", {}).items.size(), 5u);
}

TEST_F(XKBServerTest, PositionValuesSelectTheirRowsOnly)
{
    // Adds up the plans of the result rows, so the comparison with the table does not depend on
    // how the server groups them.
    auto planOf = [](const XKBCollResult& r) {
        double sum = 0;
        for (const XKBCollRecord& row : r.records) sum += row.planQuantity;
        return sum;
    };
    // COALESCE turns the sum over no rows into 0, and an aggregate without grouping yields one row
    // in any case, so [0][0] exists even when the condition matches nothing.
    auto rowsPlan = [](const std::string& where) {
        return Num(QueryRows("SELECT COALESCE(SUM(plan), 0) FROM gj_coll_row WHERE ppid = 3 AND " + where)[0][0]);
    };
    // A position value is the model id, an ampersand and the key: "3&F1-GJ01" selects the rows of
    // model 3 whose comptree_key is F1-GJ01.
    const DimFilterRecord tree{L"gj_projtreedim", L"==", {L"3&F1-GJ01"}};
    const DimFilterRecord twoTrees{L"gj_projtreedim", L"==", {L"3&F1-GJ01", L"3&F2-GJ02"}};
    const DimFilterRecord region{L"gj_partition", L"==", {L"3&Q1"}};
    EXPECT_NEAR(planOf(Collection({tree}, {})), rowsPlan("comptree_key = 'F1-GJ01'"), 1e-4);
    // Values within one filter unite, so two trees give the IN list. The two filters of different
    // dimensions further down intersect, hence the AND.
    EXPECT_NEAR(planOf(Collection({twoTrees}, {})), rowsPlan("comptree_key IN ('F1-GJ01', 'F2-GJ02')"), 1e-4);
    EXPECT_NEAR(planOf(Collection({region}, {})), rowsPlan("region_key = 'Q1'"), 1e-4);
    EXPECT_NEAR(planOf(Collection({twoTrees, region}, {})),
                rowsPlan("comptree_key IN ('F1-GJ01', 'F2-GJ02') AND region_key = 'Q1'"), 1e-4);
    // The model filter gives the whole model whatever the positions say; "PPid" is the same filter.
    EXPECT_NEAR(planOf(Collection({tree, ModelFilter(kModel)}, {})), rowsPlan("1 = 1"), 1e-4);
    EXPECT_NEAR(planOf(Collection({{L"PPid", L"==", {L"3"}}}, {})), rowsPlan("1 = 1"), 1e-4);
    // Another enterprise's model, a civil model, nonsense: nothing.
    const Rows other = QueryRows(
        "SELECT s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
        "WHERE e.code = '1002' AND s.id IN (SELECT ppid FROM gj_coll_row) LIMIT 1");
    ASSERT_EQ(other.size(), 1u);
    const CString otherId(os::text::FromUtf8(other[0][0]));
    // Unusable values are passed over and not answered with a fault: Collection still expects the
    // Run to succeed, with no rows.
    EXPECT_TRUE(Collection({{L"gj_ppid", L"==", {otherId, L"1", L"x"}}}, {}).records.empty());
    // The second value lacks the model id before the ampersand and so names no region.
    EXPECT_TRUE(Collection({{L"gj_partition", L"==", {otherId + L"&Q1", L"Q1"}}}, {}).records.empty());
    // No filter at all selects nothing, and not every model of the enterprise.
    EXPECT_TRUE(Collection({}, {}).records.empty());
}

TEST_F(XKBServerTest, AnAnalysisObjectChoiceNarrowsTheRun)
{
    auto planOf = [](const XKBCollResult& r) {
        double sum = 0;
        for (const XKBCollRecord& row : r.records) sum += row.planQuantity;
        return sum;
    };
    const Rows pair =
        QueryRows("SELECT grade, diameter FROM gj_coll_row WHERE ppid = 3 ORDER BY grade, diameter LIMIT 1");
    ASSERT_EQ(pair.size(), 1u);
    const double diameter = Num(pair[0][1]);
    // %g drops trailing zeros: grade 1 with a diameter read as "12.50" gives the key "1&12.5". The
    // SQL below uses the column's own text instead.
    const CString key = CString(os::text::FromUtf8(pair[0][0])) + CString::Formatted(L"&%g", diameter);
    const double rows = Num(QueryRows("SELECT SUM(plan) FROM gj_coll_row WHERE ppid = 3 AND grade = " + pair[0][0] +
                                      " AND diameter = " + pair[0][1])[0][0]);
    // grade&diameter, the values uniting; a value naming nothing adds nothing.
    const XKBCollResult one = Collection({ModelFilter(kModel), {L"gj_grade_diameter", L"==", {key, L"99&99"}}}, {});
    EXPECT_NEAR(planOf(one), rows, 1e-4);
    for (const XKBCollRecord& row : one.records) EXPECT_EQ(row.grade, std::atoi(pair[0][0].c_str()));
    // A choice that matches nothing must leave an empty result and not fall back to the whole
    // model.
    EXPECT_TRUE(Collection({ModelFilter(kModel), {L"gj_grade_diameter", L"==", {L"99&99"}}}, {}).records.empty());
    // The joint type, intersecting a position filter.
    const Rows lap = QueryRows("SELECT lap_type FROM gj_lap_row WHERE ppid = 3 LIMIT 1");
    ASSERT_EQ(lap.size(), 1u);
    const CString lapType(os::text::FromUtf8(lap[0][0]));
    const XKBLapResult laps = Joints({ModelFilter(kModel), {L"gj_laptype", L"==", {lapType}}}, {});
    // The loop below would pass without checking a single row if the result were empty.
    ASSERT_FALSE(laps.records.empty());
    for (const XKBLapRecord& row : laps.records) EXPECT_EQ(row.lapType, lapType);
    // Bill items by dimension key.
    const QDDEAnalysisResult all = Bill({ModelFilter(kModel)}, L"钢筋清单", {});
    ASSERT_GE(all.items.size(), 2u);
    const QDDEAnalysisResult chosen =
        Bill({ModelFilter(kModel), {L"QDDELabel", L"==", {all.items[1].dimKey}}}, L"钢筋清单", {});
    ASSERT_EQ(chosen.items.size(), 1u);
    EXPECT_EQ(chosen.items[0].dimKey, all.items[1].dimKey);
    EXPECT_NEAR(chosen.items[0].planQuantity, all.items[1].planQuantity, 1e-9);
}

TEST_F(XKBServerTest, UnknownFiltersModesAndTypesAreClientFaultsThatChangeNothing)
{
    // Row count and sum together show added, removed and altered rows, apart from changes that
    // cancel out in the sum.
    const Rows before = QueryRows("SELECT COUNT(*), SUM(plan) FROM gj_coll_row");
    Collection({ModelFilter(kModel), {L"gj_floor", L"==", {L"3&1"}}}, {}, 0);
    EXPECT_EQ(LastFaultText(), "未知的过滤维度: gj_floor");
    Collection({{L"gj_ppid", L"!=", {L"3"}}}, {}, 0);
    EXPECT_EQ(LastFaultText(), "不支持的过滤方式: !=");
    // The text is the common beginning of both valid types, so the type has to match in full.
    Bill({ModelFilter(kModel)}, L"钢筋", {}, 0);
    EXPECT_EQ(LastFaultText(), "未知的类型: 钢筋");
    EXPECT_EQ(QueryRows("SELECT COUNT(*), SUM(plan) FROM gj_coll_row"), before);
    // After signing out nothing is answered.
    In<IWSInExitOrOnLine>(kServExitOrOnLine)->SetStatus(kStatusSignOut);
    ASSERT_EQ(Run(kServExitOrOnLine), 1);
    Collection({ModelFilter(kModel)}, {}, 0);
    EXPECT_EQ(LastFaultText(), "请重新登录.");
}

TEST_F(XKBServerTest, TheFiguresOfTheDemoModelInTheReadmeHold)
{
    const XKBCollResult coll = Collection({ModelFilter(kModel)}, {});
    double plan = 0, fact = 0, hoopingPlan = 0, hoopingFact = 0;
    for (const XKBCollRecord& row : coll.records) {
        plan += row.planQuantity;
        fact += row.factQuantity;
        hoopingPlan += row.hoopingPlan;
        hoopingFact += row.hoopingFact;
    }
    // These totals are fixed figures, not derived from the tables as in the tests above, so a
    // change of the demo data has to be carried over here. The hooping plan is a quarter of the
    // plan: 35.25 / 4 = 8.8125.
    EXPECT_NEAR(plan, 35.25, 1e-6);
    EXPECT_NEAR(fact, 34.1925, 1e-6);
    EXPECT_NEAR(hoopingPlan, 8.8125, 1e-6);
    EXPECT_NEAR(hoopingFact, 9.165, 1e-6);
    const XKBLapResult laps = Joints({ModelFilter(kModel)}, {});
    int lapPlan = 0, lapFact = 0;
    for (const XKBLapRecord& row : laps.records) {
        lapPlan += row.lapcntPlan;
        lapFact += row.lapcntFact;
    }
    EXPECT_EQ(lapPlan, 551);
    EXPECT_EQ(lapFact, 494);
    const QDDEAnalysisResult bill = Bill({ModelFilter(kModel)}, L"钢筋清单", {L"CB"});
    ASSERT_FALSE(bill.items.empty());
    const QDDEAnalysisRecord& first = bill.items[0];
    // The checks below read the first item, so they also depend on the server listing GJQD01
    // first.
    EXPECT_EQ(first.dimKey, L"GJQD01");
    EXPECT_NEAR(first.planQuantity, 0.55, 1e-6);
    EXPECT_NEAR(first.factQuantity, 0.5335, 1e-6);
    ASSERT_EQ(first.attrDiffs.size(), 1u);
    // Compares the formatted text, not the number. Against the plan of 0.55 it stands for a CB
    // quantity of 0.561.
    EXPECT_EQ(first.attrDiffs[0].differenceText, L"0.011");
    // The bills weigh the collection's steel: their plans sum to its 35.25 t, as the norms' do.
    for (const wchar_t* type : {L"钢筋清单", L"钢筋定额"}) {
        double planned = 0;
        // The loop reads a member of the temporary result. Binding to a data member keeps the
        // whole temporary alive until the loop ends, which would not hold if items were reached
        // through a function returning a reference.
        for (const QDDEAnalysisRecord& item : Bill({ModelFilter(kModel)}, type, {}).items) planned += item.planQuantity;
        EXPECT_NEAR(planned, 35.25, 1e-6) << Utf8(type);
    }
}

}  // namespace
