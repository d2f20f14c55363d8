// The add-in against PlatformServer with the demo data: the trees and lists of the installation
// model (series 2), and analyses that equal the sums the test computes from the stored rows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "AddinTestKit/ServerFixture.h"
#include "CommonKit/SoapFault.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcAZ/AZServices.h"
#include "TestHttpClient.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

// Several queries and filter values in the tests spell this id as a literal 2, as in "ppid = 2" or
// L"2&首层", so changing the constant alone would make the two sides of a comparison look at
// different models.
constexpr int kModel = 2;  // 安装 series of 1001 with the hand-written data

// Query results are UTF-8 bytes while the add-in's records hold wide text, so stored values pass
// through here before they are compared with a record or put into a filter.
CString W(const std::string& utf8) { return os::text::FromUtf8(utf8); }

// One expected group: plan and fact sums, new flag, Σ(attribute − plan) per attribute, periods.
struct Expected {
    // Both sums must start at zero, because ExpectedGroups creates a group on its first row and
    // then only adds to it.
    double plan = 0, fact = 0;
    bool isNew = false;
    // An attribute that no row of the group has a quantity for gets no entry. That differs from a
    // difference of 0, since ExpectDiffs compares the number of attributes as well.
    std::map<std::string, double> diffs;
};

class AZServerTest : public AddinTestKit::ServerFixture<AZServerTest> {
public:
    AZServerTest() : ServerFixture(L"svcaz-server", true, Route::RecordingRelay) {}

protected:
    // The rows of a set of the model matching `where`, grouped by `key` (SQL over az_row r),
    // computed here row by row. The attribute differences are taken against the plan, the
    // accessories' against the actual quantity (the quantity their analysis answers).
    static std::map<std::string, Expected> ExpectedGroups(const std::string& set, const std::string& key,
                                                          const std::string& where = "1 = 1")
    {
        std::map<std::string, Expected> groups;
        // The key has to be a single SQL column, joined with || if it has several parts, because
        // the loop reads the columns by position: r[0] key, r[1] plan, r[2] fact, r[3] is_new,
        // r[4] seq.
        for (const auto& r :
             QueryRows("SELECT " + key + ", r.plan, r.fact, r.is_new, r.seq FROM az_row r WHERE r.ppid = " +
                       std::to_string(kModel) + " AND r.row_set = '" + set + "' AND " + where)) {
            Expected& e = groups[r[0]];
            e.plan += std::stod(r[1]);
            e.fact += std::stod(r[2]);
            // One new row is enough to mark the whole group as new.
            e.isNew = e.isNew || r[3] == "1";
            // The base is subtracted once per stored attribute quantity, so a row without a
            // quantity for an attribute adds nothing to it. With rows planned 10 and 20 and a CB
            // of 12 on the first only, the CB difference is 12 - 10 = 2, not 12 - 30 = -18.
            for (const auto& q : QueryRows("SELECT attr, quantity FROM az_row_qty WHERE ppid = " +
                                           std::to_string(kModel) + " AND seq = " + r[4]))
                e.diffs[q[0]] += std::stod(q[1]) - std::stod(set == "ATTACH" ? r[2] : r[1]);
        }
        return groups;
    }

    // Matches differences by attribute name, so their order in the reply does not matter here. An
    // ASSERT that fails in this helper leaves only the helper; the calling test goes on with its
    // next record.
    static void ExpectDiffs(const std::vector<AttrDiffRecord>& diffs, const Expected& e)
    {
        std::map<std::string, double> got;
        for (const AttrDiffRecord& d : diffs) {
            got[os::text::ToUtf8(d.projAttr)] = d.difference;
            // The number and its text form are two fields of the record, and both must give the
            // same value.
            EXPECT_DOUBLE_EQ(d.difference, std::stod(os::text::ToUtf8(d.differenceText)));
        }
        ASSERT_EQ(got.size(), e.diffs.size());
        for (const auto& [attr, diff] : e.diffs) EXPECT_NEAR(got[attr], diff, 1e-9) << attr;
    }

    // Runs either of the two analyses that answer an AZReportResult: it fills the input registered
    // under the key, runs the service and reads the output of the same key. The default attributes
    // CB and ZB are the ones whose differences the tests compare with the stored rows.
    static AZReportResult Report(const wchar_t* key, const std::vector<DimFilterRecord>& filters,
                                 const std::vector<CString>& attrs = {L"CB", L"ZB"})
    {
        auto* in = In<IWSInAZAnalysis>(key);
        in->SetVDimFilters(filters);
        in->SetProjAttrs(attrs);
        AZReportResult result;
        // The ASSERT macros work only in functions that return void, so a failed run is recorded
        // with EXPECT here and in Bill.
        EXPECT_EQ(Run(key), 1);
        // The key is wrapped in a wstring so that the text is compared and not the pointer. Any
        // key other than the over-height one is read through the consumption interface.
        if (std::wstring(key) == kServShighAnalysis) Out<IWSOutAZSHighAnalysis>(key)->GetResult(result);
        else Out<IWSOutAZConsumAnalysis>(key)->GetResult(result);
        return result;
    }

    // The type chooses between bill items (安装清单) and quota items (安装定额). With expectRun 0 the call
    // has to be refused; no output is read then and the returned result stays empty.
    static QDDEAnalysisResult Bill(const std::wstring& type, const std::vector<DimFilterRecord>& filters,
                                   int expectRun = 1)
    {
        auto* in = In<IWSInAZQDDEAnalysis>(kServAZQDDEAnalysis);
        in->SetVDimFilters(filters);
        in->SetProjAttrs({L"CB", L"ZB"});
        in->SetStrType(type);
        QDDEAnalysisResult result;
        EXPECT_EQ(Run(kServAZQDDEAnalysis), expectRun);
        if (expectRun == 1) Out<IWSOutAZQDDEAnalysis>(kServAZQDDEAnalysis)->GetResult(result);
        return result;
    }

    // The filter that selects a whole model: Model(2) gives the dimension azprojid, the mode ==
    // and the single value "2".
    static std::vector<DimFilterRecord> Model(int ppid)
    {
        return {{L"azprojid", L"==", {std::to_wstring(ppid).c_str()}}};
    }
};

// Groups the over-height and consumption rows. The order of the parts and the '|' between them
// must stay the same as in the key that the analysis test joins from a reply record, or no group
// is found. The r. prefix is the alias that ExpectedGroups gives az_row.
const char* const kReportKey = "r.item_key || '|' || r.cal_item || '|' || r.characterist || '|' || r.unit";

// Compares the structure tree with the table, checks the system tree against fixed texts, and then
// ties the structure to the component list through the component keys.
TEST_F(AZServerTest, TheModelsTreesComeInTheCallersLayoutsWithChineseTexts)
{
    In<IWSIn_getAZStructList>(kServGetAZStructList)->SetPpid(kModel);
    ASSERT_EQ(Run(kServGetAZStructList), 1);
    std::vector<AZStructRecord> structure;
    Out<IWSOut_getAZStructList>(kServGetAZStructList)->GetResult(structure);
    // The loop below compares by index, so the service must answer the nodes in seq order too.
    const auto stored =
        QueryRows("SELECT comp_key, sys_key, floor, zone, zone_type FROM az_struct WHERE ppid = 2 ORDER BY seq");
    ASSERT_EQ(structure.size(), stored.size());
    // Keeps the comparison from passing on two empty lists and makes structure[0] valid further
    // down.
    ASSERT_GE(structure.size(), 8u);
    for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(structure[i].sCompKey, W(stored[i][0]));
        EXPECT_EQ(structure[i].sSysKey, W(stored[i][1]));
        EXPECT_EQ(structure[i].sFloor, W(stored[i][2]));
        EXPECT_EQ(structure[i].sZone, W(stored[i][3]));
        EXPECT_EQ(structure[i].sZoneType, W(stored[i][4]));
    }
    // A literal from the demo data checks the Chinese text itself, without a detour through the
    // database.
    EXPECT_EQ(structure[0].sFloor, L"地下一层");

    In<IWSIn_getAZSystemList>(kServGetAZSystemList)->SetPpid(kModel);
    ASSERT_EQ(Run(kServGetAZSystemList), 1);
    std::vector<AZSystemRecord> systems;
    Out<IWSOut_getAZSystemList>(kServGetAZSystemList)->GetResult(systems);
    ASSERT_EQ(systems.size(), 3u);
    EXPECT_EQ(systems[0].sSysKey, L"SYS-DQ");
    EXPECT_EQ(systems[0].sFirstSys, L"电气系统");
    EXPECT_EQ(systems[0].sSecSys, L"照明");
    EXPECT_EQ(systems[0].sThirdSys, L"应急照明");

    ASSERT_EQ(Run(kServGetAZComponentList), 1);
    std::vector<AZComponentRecord*> components;
    Out<IWSOut_getAZComponentList>(kServGetAZComponentList)->GetResult(components);
    std::set<CString> keys;
    // The list hands out raw pointers that the caller must delete. The keys are copied first, and
    // the deletes come before the next ASSERT, which could leave the test early.
    for (AZComponentRecord* c : components) {
        keys.insert(c->sCompKey);
        delete c;
    }
    ASSERT_GE(components.size(), 8u);
    // Each node of the structure must refer to a component that the component list knows.
    for (const AZStructRecord& s : structure) EXPECT_TRUE(keys.count(s.sCompKey)) << os::text::ToUtf8(s.sCompKey);

    // Another enterprise's model and a model of another kind have no trees.
    const auto other = QueryRows(
        "SELECT s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
        "WHERE e.code = '1002' AND s.kind = '安装预算' AND EXISTS (SELECT 1 FROM az_row r WHERE r.ppid = s.id) "
        "LIMIT 1");
    ASSERT_EQ(other.size(), 1u);
    // Both ids are expected to run successfully and answer an empty list; an inaccessible or
    // unsuitable model is not a fault here.
    for (int ppid : {std::stoi(other[0][0]), 1}) {
        In<IWSIn_getAZStructList>(kServGetAZStructList)->SetPpid(ppid);
        ASSERT_EQ(Run(kServGetAZStructList), 1);
        std::vector<AZStructRecord> none;
        Out<IWSOut_getAZStructList>(kServGetAZStructList)->GetResult(none);
        EXPECT_TRUE(none.empty());
    }
}

// The library names answered first become the input of the item queries, so the calls have to run
// in this order.
TEST_F(AZServerTest, LibrariesAndItemListsOfTheModel)
{
    std::vector<CString> qd, de;
    In<IWSInAZQDLib>(kServGetAZQDLib)->SetPpidList({kModel});
    ASSERT_EQ(Run(kServGetAZQDLib), 1);
    Out<IWSOutAZQDLib>(kServGetAZQDLib)->GetResult(qd);
    In<IWSInAZDELib>(kServGetAZDELib)->SetPpidList({kModel});
    ASSERT_EQ(Run(kServGetAZDELib), 1);
    Out<IWSOutAZDELib>(kServGetAZDELib)->GetResult(de);
    ASSERT_EQ(qd, std::vector<CString>{L"安装工程量清单2024"});
    ASSERT_EQ(de, std::vector<CString>{L"安装工程消耗量定额2024"});

    // Taking element 0 relies on the two ASSERTs above, which require exactly one library of each
    // sort.
    const std::pair<const wchar_t*, CString> kinds[] = {{L"清单", qd[0]}, {L"定额", de[0]}};
    for (const auto& [type, library] : kinds) {
        auto* in = In<IWSInAZQDDEItem>(kServGetAZQDDEItem);
        in->SetLibName(library);
        in->SetPpids({kModel});
        in->SetType(type);
        in->SetProjAttrs({L"CB"});
        ASSERT_EQ(Run(kServGetAZQDDEItem), 1);
        std::vector<QDDEItemRecord*> items;
        Out<IWSOutAZQDDEItem>(kServGetAZQDDEItem)->GetResult(items);
        // Fixed counts of the demo model: 10 bill items and 8 quota items.
        EXPECT_EQ(items.size(), std::wstring(type) == L"清单" ? 10u : 8u);
        for (QDDEItemRecord* item : items) {
            // The φ shows that a character outside ASCII arrives intact in the chapter name of
            // each item.
            EXPECT_NE(item->chapterName.find(L"φ"), std::wstring::npos);
            delete item;
        }
    }

    // Consumption items: type 0 (or none) the consumption rows, 1 the over-height rows.
    auto* consum = In<IWSInConsum>(kServGetConsumItemList);
    consum->SetPpids({kModel});
    consum->SetType(0);
    consum->SetProjAttrs({});
    ASSERT_EQ(Run(kServGetConsumItemList), 1);
    std::vector<ConsumItemRecord*> items;
    Out<IWSOutConsumItem>(kServGetConsumItemList)->GetResult(items);
    // Rows that differ only in other columns, such as the floor, count as one item, hence the
    // DISTINCT over the five columns.
    EXPECT_EQ(items.size(), QueryRows("SELECT DISTINCT prof, com_class, meta_class, cal_item, unit FROM az_row "
                                      "WHERE ppid = 2 AND row_set = 'CONSUM'")
                                .size());
    for (auto* i : items) delete i;
    // Only the type changes for the second run; the model and the empty attribute list set above
    // are expected to remain in the input object.
    consum->SetType(1);
    ASSERT_EQ(Run(kServGetConsumItemList), 1);
    Out<IWSOutConsumItem>(kServGetConsumItemList)->GetResult(items);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0]->strName, L"超高增加费");
    for (auto* i : items) delete i;
    // A type outside the known ones makes the run fail with 0, so there is no list to read or
    // free.
    consum->SetType(5);
    EXPECT_EQ(Run(kServGetConsumItemList), 0);

    In<IWSInAttach>(kServGetAttachItemList)->SetPpids({kModel});
    ASSERT_EQ(Run(kServGetAttachItemList), 1);
    std::vector<AttachItemRecord*> attach;
    Out<IWSOutAttachItem>(kServGetAttachItemList)->GetResult(attach);
    EXPECT_EQ(attach.size(), 4u);
    for (auto* a : attach) delete a;
}

// The same checks run for both services; the pair couples each service key with the row_set that
// holds its rows.
TEST_F(AZServerTest, OverHeightAndConsumptionAnalysesEqualTheStoredRows)
{
    for (const auto& [key, set] : {std::pair{kServShighAnalysis, "SHIGH"}, std::pair{kServConsumAnalysis, "CONSUM"}}) {
        SCOPED_TRACE(set);
        const AZReportResult result = Report(key, Model(kModel));
        const auto expected = ExpectedGroups(set, kReportKey);
        // The loop below walks the reply only and would not notice a group that is absent from it;
        // the equal counts do.
        ASSERT_EQ(result.items.size(), expected.size());
        for (const AZReportRecord& r : result.items) {
            // Built in the part order of kReportKey, with compdimkey standing against the item_key
            // column.
            const std::string k =
                os::text::ToUtf8(r.compdimkey + L"|" + r.strCalItem + L"|" + r.strCharacterist + L"|" + r.strUnit);
            ASSERT_TRUE(expected.count(k)) << k;
            const Expected& e = expected.at(k);
            EXPECT_EQ(r.ppid, kModel);
            EXPECT_NEAR(r.planQuantity, e.plan, 1e-9);
            EXPECT_NEAR(r.factQuantity, e.fact, 1e-9);
            ExpectDiffs(r.attrDiffs, e);
        }
        // Every month has rows of some item.
        EXPECT_EQ(result.timeTypes.size(), 6u);
        // Months are written year first, so their text order is also their order in time and the
        // first key is the earliest month.
        EXPECT_EQ(result.timeTypes.begin()->first, L"2024-01");
    }
}

// This analysis answers a plain vector of its own record type, so it cannot go through Report. It
// also names the model by the dimension PPid instead of azprojid.
TEST_F(AZServerTest, TheAccessoriesAnalysisEqualsTheStoredRows)
{
    In<IWSInAZAnalysis>(kServAttachAnalysis)->SetVDimFilters({{L"PPid", L"==", {L"2"}}});
    In<IWSInAZAnalysis>(kServAttachAnalysis)->SetProjAttrs({L"CB", L"ZB"});
    ASSERT_EQ(Run(kServAttachAnalysis), 1);
    std::vector<AttachReportRecord> rows;
    Out<IWSOutAZAttachAnalysis>(kServAttachAnalysis)->GetResult(rows);
    // Accessories are grouped by five columns, and the key joined from each record below must
    // follow the same order.
    const auto expected = ExpectedGroups(
        "ATTACH", "r.prof || '|' || r.type || '|' || r.com_no || '|' || r.characterist || '|' || r.unit");
    ASSERT_EQ(rows.size(), expected.size());
    for (const AttachReportRecord& r : rows) {
        const std::string k = os::text::ToUtf8(r.strProf + L"|" + r.strType + L"|" + r.strComNo + L"|" +
                                               r.strCharacterist + L"|" + r.strUnit);
        ASSERT_TRUE(expected.count(k)) << k;
        // The record carries one quantity, which is the sum of the fact column; the attribute
        // differences are measured from that quantity as well.
        EXPECT_NEAR(r.quantity, expected.at(k).fact, 1e-9);
        ExpectDiffs(r.attrDiffs, expected.at(k));
    }
}

// Runs once for bill items (set QD) and once for quota items (set DE). The dimension key alone
// identifies a group here.
TEST_F(AZServerTest, TheBillAnalysisEqualsTheStoredRowsAndItsKeysAreItemsOfTheModel)
{
    for (const wchar_t* type : {L"安装清单", L"安装定额"}) {
        SCOPED_TRACE(os::text::ToUtf8(type));
        const bool bill = std::wstring(type) == L"安装清单";
        const QDDEAnalysisResult result = Bill(type, Model(kModel));
        const auto expected = ExpectedGroups(bill ? "QD" : "DE", "r.item_key");
        ASSERT_EQ(result.items.size(), expected.size());
        int withCb = 0;
        for (const QDDEAnalysisRecord& item : result.items) {
            const std::string k = os::text::ToUtf8(item.dimKey);
            ASSERT_TRUE(expected.count(k)) << k;
            const Expected& e = expected.at(k);
            EXPECT_NEAR(item.planQuantity, e.plan, 1e-9);
            EXPECT_NEAR(item.factQuantity, e.fact, 1e-9);
            EXPECT_EQ(item.newAdd, e.isNew);
            ExpectDiffs(item.attrDiffs, e);
            withCb += e.diffs.count("CB") ? 1 : 0;
            // Exactly one az_item row must carry the key, which proves that it names a real item,
            // and that row supplies the expected unit price.
            const auto price = QueryRows("SELECT unit_price FROM az_item WHERE dim_key = '" + k + "'");
            ASSERT_EQ(price.size(), 1u);
            EXPECT_DOUBLE_EQ(item.unitPrice, std::stod(price[0][0]));
            // One price for each of the two attributes Bill asks for, even where an item has fewer
            // attribute differences.
            EXPECT_EQ(item.attrPrices.size(), 2u);
        }
        if (bill) {
            // In the demo data exactly one bill item has no CB quantity on any of its rows, so 9
            // of the 10 items count.
            EXPECT_EQ(withCb, static_cast<int>(result.items.size()) - 1);
        }
    }
}

// The figures of series 2 that standins/PlatformServer/services/az/README.md lists.
TEST_F(AZServerTest, TheDocumentedFiguresOfTheDemoModelHold)
{
    // The other tests compare with sums taken from the tables and would follow a change of the
    // data; the fixed numbers here would not.
    const QDDEAnalysisResult bill = Bill(L"安装清单", Model(kModel));
    ASSERT_EQ(bill.items.size(), 10u);
    double plan = 0, fact = 0;
    for (const QDDEAnalysisRecord& i : bill.items) {
        plan += i.planQuantity;
        fact += i.factQuantity;
    }
    EXPECT_DOUBLE_EQ(plan, 3510);
    EXPECT_DOUBLE_EQ(fact, 3540);
    // The indexes 0, 1 and 2 rely on the order in which the analysis answers its items.
    const QDDEAnalysisRecord& first = bill.items[0];
    EXPECT_EQ(first.dimKey, L"AZQD-01");
    EXPECT_DOUBLE_EQ(first.planQuantity, 81);
    EXPECT_DOUBLE_EQ(first.factQuantity, 84);
    EXPECT_DOUBLE_EQ(first.unitPrice, 45.5);
    // Two attributes were requested, but this item has a difference for only one of them.
    ASSERT_EQ(first.attrDiffs.size(), 1u);
    EXPECT_EQ(first.attrDiffs[0].differenceText, L"3.75");
    ASSERT_EQ(bill.items[1].attrDiffs.size(), 2u);
    // A whole difference is written without decimals, "6", while a fraction keeps its digits, as
    // in "3.75" above.
    EXPECT_EQ(bill.items[1].attrDiffs[1].differenceText, L"6");
    EXPECT_TRUE(bill.items[2].newAdd);
    EXPECT_EQ(bill.timeTypes.at(L"2024-06"), 10);

    const AZReportResult shigh = Report(kServShighAnalysis, Model(kModel));
    double shighPlan = 0;
    for (const AZReportRecord& r : shigh.items) shighPlan += r.planQuantity;
    EXPECT_DOUBLE_EQ(shighPlan, 279);
    // Series 7 copies the model with its quantities times 1.5.
    double copied = 0;
    for (const QDDEAnalysisRecord& i : Bill(L"安装清单", Model(7)).items) copied += i.planQuantity;
    // 3510 from series 2 times 1.5 gives 5265.
    EXPECT_DOUBLE_EQ(copied, 5265);
}

TEST_F(AZServerTest, PositionFiltersSelectTheMatchingRowsOnly)
{
    // The floors of one item add up to the whole model.
    const AZReportResult whole = Report(kServConsumAnalysis, Model(kModel));
    ASSERT_FALSE(whole.items.empty());
    // Any item would do; the first one is followed through a separate report for each floor.
    const AZReportRecord& item = whole.items[0];
    double plan = 0;
    std::map<std::string, double> diffs;
    for (const auto& f : QueryRows("SELECT floor FROM model_floor WHERE ppid = 2")) {
        // A position value starts with the model id, then '&' and the name of the node, for
        // example "2&首层".
        const AZReportResult part = Report(kServConsumAnalysis, {{L"azfloor", L"==", {(L"2&" + W(f[0])).GetString()}}});
        for (const AZReportRecord& r : part.items)
            if (r.compdimkey == item.compdimkey && r.strCalItem == item.strCalItem &&
                r.strCharacterist == item.strCharacterist) {
                // An item may have no rows on some floors, so a report without it simply adds
                // nothing. The total matches only if each row is counted on exactly one floor.
                plan += r.planQuantity;
                for (const AttrDiffRecord& d : r.attrDiffs) diffs[os::text::ToUtf8(d.projAttr)] += d.difference;
            }
    }
    EXPECT_NEAR(plan, item.planQuantity, 1e-9);
    for (const AttrDiffRecord& d : item.attrDiffs) EXPECT_NEAR(diffs[os::text::ToUtf8(d.projAttr)], d.difference, 1e-9);

    // A zone of a partition, a floor and a system: trees intersect, values of one tree unite.
    const std::vector<DimFilterRecord> filters = {{L"Partition", L"==", {L"2&A区&施工段"}},
                                                  {L"azfloor", L"==", {L"2&首层", L"2&二层"}},
                                                  {L"azsys", L"==", {L"2&SYS-JS", L"2&SYS-DQ"}}};
    // The zone value has three parts: model, zone and zone type. The SQL below states the same
    // rule: AND between the dimensions, IN for the values within one.
    const QDDEAnalysisResult part = Bill(L"安装清单", filters);
    const auto expected = ExpectedGroups("QD", "r.item_key",
                                         "r.zone = 'A区' AND r.zone_type = '施工段' AND r.floor IN "
                                         "('首层', '二层') AND r.sys_key IN ('SYS-JS', 'SYS-DQ')");
    // Without a matching row the comparison would hold for two empty results and prove nothing
    // about the filters.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(part.items.size(), expected.size());
    for (const QDDEAnalysisRecord& i : part.items)
        EXPECT_NEAR(i.planQuantity, expected.at(os::text::ToUtf8(i.dimKey)).plan, 1e-9);

    // A component value alone.
    const AZReportResult prof = Report(kServShighAnalysis, {{L"azprof", L"==", {L"2&AZ-C05"}}});
    for (const AZReportRecord& r : prof.items) EXPECT_EQ(r.compdimkey, L"AZ-C05");
    // The loop above also passes on an empty reply, so the number of items is checked against the
    // stored rows.
    EXPECT_EQ(prof.items.size(), ExpectedGroups("SHIGH", kReportKey, "r.comp_key = 'AZ-C05'").size());
}

// Adds a filter on the analysed objects to the model filter and expects exactly the chosen part of
// the unfiltered result.
TEST_F(AZServerTest, AnAnalysisObjectChoiceNarrowsTheRun)
{
    // Consumption and over-height items by their component description (the calc item).
    for (const auto& [key, filter] :
         {std::pair{kServConsumAnalysis, L"azconsumfilter"}, std::pair{kServShighAnalysis, L"azshighfilter"}}) {
        SCOPED_TRACE(os::text::ToUtf8(filter));
        const AZReportResult all = Report(key, Model(kModel));
        ASSERT_FALSE(all.items.empty());
        const CString calc = all.items[0].strCalItem;
        std::vector<DimFilterRecord> filters = Model(kModel);
        // The second value matches nothing and must neither cause a fault nor keep the first value
        // from matching.
        filters.push_back({filter, L"==", {calc, L"没有的构件"}});
        const AZReportResult some = Report(key, filters);
        ASSERT_FALSE(some.items.empty());
        for (const AZReportRecord& r : some.items) EXPECT_EQ(r.strCalItem, calc);
        size_t expected = 0;
        // The comparison yields 0 or 1, so the sum counts the records of the full report that have
        // this calc item.
        for (const AZReportRecord& r : all.items) expected += r.strCalItem == calc;
        EXPECT_EQ(some.items.size(), expected);
        // With only the unknown value left, the run still succeeds but answers no items.
        filters.back().values = {L"没有的构件"};
        EXPECT_TRUE(Report(key, filters).items.empty());
    }
    // Bill items by dimension key.
    const QDDEAnalysisResult bill = Bill(L"安装清单", Model(kModel));
    ASSERT_GE(bill.items.size(), 2u);
    std::vector<DimFilterRecord> filters = Model(kModel);
    // Choosing the second item shows that the filter is applied; an analysis that just answered
    // its first item would fail.
    filters.push_back({L"QDDELabel", L"==", {bill.items[1].dimKey}});
    const QDDEAnalysisResult one = Bill(L"安装清单", filters);
    ASSERT_EQ(one.items.size(), 1u);
    EXPECT_EQ(one.items[0].dimKey, bill.items[1].dimKey);
    // Accessories by name.
    const auto names =
        QueryRows("SELECT DISTINCT name FROM az_row WHERE row_set = 'ATTACH' AND ppid = 2 ORDER BY 1 LIMIT 1");
    ASSERT_EQ(names.size(), 1u);
    In<IWSInAZAnalysis>(kServAttachAnalysis)
        ->SetVDimFilters({{L"PPid", L"==", {L"2"}}, {L"azattachfilter", L"==", {W(names[0][0])}}});
    // Only the number of rows is compared below, so no attributes are requested.
    In<IWSInAZAnalysis>(kServAttachAnalysis)->SetProjAttrs({});
    ASSERT_EQ(Run(kServAttachAnalysis), 1);
    std::vector<AttachReportRecord> rows;
    Out<IWSOutAZAttachAnalysis>(kServAttachAnalysis)->GetResult(rows);
    // Counts the groups by the same five columns as the accessories analysis, restricted to the
    // chosen name.
    const auto count = QueryRows(
        "SELECT COUNT(*) FROM (SELECT DISTINCT prof, type, com_no, characterist, unit FROM az_row WHERE "
        "row_set = 'ATTACH' AND ppid = 2 AND name = '" +
        names[0][0] + "') kept");
    // Query values are text, so the size is turned into text for the comparison.
    EXPECT_EQ(std::to_string(rows.size()), count[0][0]);
}

// Separates two outcomes: a valid filter that matches nothing gives an empty result, while an
// unknown dimension, mode or type makes the run fail.
TEST_F(AZServerTest, OtherModelsSelectNothingAndBadFiltersAreClientFaults)
{
    const auto other = QueryRows(
        "SELECT s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
        "WHERE e.code = '1002' AND s.kind = '安装预算' AND EXISTS (SELECT 1 FROM az_row r WHERE r.ppid = s.id) "
        "LIMIT 1");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_TRUE(Bill(L"安装清单", Model(std::stoi(other[0][0]))).items.empty());
    EXPECT_TRUE(Bill(L"安装清单", Model(1)).items.empty());  // a civil model
    EXPECT_TRUE(Report(kServShighAnalysis, {{L"azfloor", L"==", {L"2&无此楼层"}}}).items.empty());

    // The row count together with the plan sum shows whether the refused calls added, removed or
    // changed stored plan values; it is compared again at the end.
    const auto before = QueryRows("SELECT COUNT(*), SUM(plan) FROM az_row");
    const size_t boxes = m_boxes.size();
    Bill(L"安装清单", {{L"楼层X", L"==", {L"2"}}}, 0);
    Bill(L"安装清单", {{L"azprojid", L"like", {L"2"}}}, 0);
    Bill(L"安装其它", Model(kModel), 0);
    // Each of the three refused calls must show exactly one message box.
    EXPECT_EQ(m_boxes.size(), boxes + 3);
    // The fault log names what was refused, one record per call.
    std::string bytes;
    // The log is written in GBK, so it is decoded and converted to UTF-8 before the narrow
    // literals below can be found in it.
    os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, bytes);
    const std::string log = os::text::ToUtf8(os::text::FromGbk(bytes));
    for (const char* named :
         {"FaultStr:未知的过滤维度: 楼层X", "FaultStr:未知的过滤方式: like", "FaultStr:未知的类型: 安装其它"})
        EXPECT_NE(log.find(named), std::string::npos) << named;
    EXPECT_EQ(QueryRows("SELECT COUNT(*), SUM(plan) FROM az_row"), before);
}

// Malformed envelopes and calls without a session are faults; nothing is stored or computed.
TEST_F(AZServerTest, MalformedAndSessionlessRequestsAreFaults)
{
    const auto before = QueryRows("SELECT COUNT(*), SUM(plan) FROM az_row");
    // A well-formed analysis call for model 2 that carries no session.
    const std::string request =
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:ns1=\"http://azService.webservice.platform/"
        "\"><SOAP-ENV:Body><ns1:startAZQDDEAnalysis><vDimFilter><contraintList>2"
        "</contraintList><SDimName>azprojid</SDimName><SFilterMode>==</SFilterMode></vDimFilter><strType>安装清单"
        "</strType></ns1:startAZQDDEAnalysis></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    // Three cases in turn: the request cut in half, text that is no XML at all, and the complete
    // request, which can fail only for its absent session.
    for (const std::string& body : {request.substr(0, request.size() / 2), std::string("not xml"), request}) {
        // Talks to the server's port directly instead of through the add-in, with a fresh
        // connection for each body.
        test_http::Connection connection(Server()->Port());
        const test_http::Response answer = connection.Request("POST", "/qx/webservice/qx/azService",
                                                              {{"Content-Type", "text/xml; charset=utf-8"}}, body);
        // SOAP 1.1 over HTTP reports a fault with status 500, whichever side caused it.
        EXPECT_EQ(answer.status, 500u) << body;
        EXPECT_NE(answer.body.find("Fault"), std::string::npos) << answer.body;
        EXPECT_EQ(answer.body.find("analysis"), std::string::npos) << answer.body;
    }
    EXPECT_EQ(QueryRows("SELECT COUNT(*), SUM(plan) FROM az_row"), before);
}

}  // namespace
