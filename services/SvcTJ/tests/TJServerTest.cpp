// The add-in against PlatformServer with the demo data, through a recording relay: the civil
// models' trees and lists, and analyses that equal the sums taken straight from the seed tables.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "AddinTestKit/ServerFixture.h"
#include "CommonKit/SoapFault.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcSLCommon/CommonServices.h"
#include "SvcTJ/TJServices.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

// One HTTP POST of `body` to the service's path, without a cookie; the whole answer.
std::string RawPost(int port, const std::string& body)
{
    // A plain socket is used so that the test can send what the add-in would not: a cut envelope,
    // or a call without a session cookie.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // When the connection fails, the answer stays empty. The caller's check for an HTTP status
    // line at the start then fails, so the problem does not pass unseen.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // "Connection: close" makes the server end the connection after its answer, and that end
        // is what stops the read loop below. Content-Length counts the bytes of the body as given,
        // so a cut envelope still makes a complete HTTP request.
        const std::string request =
            "POST /qx/webservice/tj/tjService HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; "
            "charset=utf-8\r\nConnection: close\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body;
        if (::write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            // Reads until the server closes (0) or an error comes (negative). Each part is
            // appended by its length, so the answer may arrive in pieces of any size.
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}

// The database answers in UTF-8 while the results hold wide text. Seed values go through here
// before the two are compared.
CString W(const std::string& utf8) { return os::text::FromUtf8(utf8); }

// What an analysis should give for one group, computed row by row from the seed tables.
struct Expected {
    // Held in plain units: the tables store ten-thousandths, and FromRows divides before it adds.
    double plan = 0, fact = 0;
    bool isNew = false;
    // An attribute that no row carries has no entry here, which is not the same as a difference of
    // 0. The analyses leave such an attribute out too, so the sizes can be compared.
    std::map<std::string, double> diffs;  // attribute -> Σ(quantity − plan) over the rows carrying it
    // A set, because a period counts once for a group however many of its rows fall into it.
    std::set<std::string> periods;
};

class TJServerTest : public AddinTestKit::ServerFixture<TJServerTest> {
public:
    // The route through a recording relay is what lets the tests look at the request that went
    // out, by Relay()->LastRequest().
    TJServerTest() : ServerFixture(L"svctj-server", true, Route::RecordingRelay) {}

protected:
    // The rows of a set of series 1 (where `where` holds), grouped by `key` (an SQL expression), with
    // their CB and ZB differences.
    static std::map<std::string, Expected> FromRows(const std::string& set, const std::string& key,
                                                    const std::string& where)
    {
        std::map<std::string, Expected> groups;
        // Both `key` and `where` are pasted into the statement, so they have to be valid SQL and
        // name the row table as r. The columns are read by position below: id, key, plan, fact,
        // new flag, period.
        const auto rows = QueryRows("SELECT r.id, " + key +
                                    ", r.plan_e4, r.fact_e4, r.is_new, r.period FROM tj_row r JOIN project p "
                                    "ON p.id = r.project_id WHERE p.serial_id = 1 AND r.row_set = '" +
                                    set + "' AND " + where);
        for (const auto& row : rows) {
            Expected& e = groups[row[1]];
            // Quantities are stored as whole numbers of ten-thousandths: 36000 stands for 3.6.
            const double plan = std::stod(row[2]) / 10000;
            e.plan += plan;
            e.fact += std::stod(row[3]) / 10000;
            // One new row makes the whole group new, whatever the order of the rows.
            e.isNew = e.isNew || row[4] == "1";
            e.periods.insert(row[5]);
            // The plan is subtracted just for rows that carry the attribute. With plans 10 and 5
            // and a CB quantity of 12 on the first row alone, the CB difference is 12 - 10 = 2 and
            // not 12 - 15. Other attributes than CB and ZB are not gathered, so these sums fit
            // analyses that ask for no others.
            for (const auto& q :
                 QueryRows("SELECT attr, qty_e4 FROM tj_row_qty WHERE attr IN ('CB', 'ZB') AND row_id = " + row[0]))
                e.diffs[q[0]] += std::stod(q[1]) / 10000 - plan;
        }
        // The map is ordered by key. The comparison of the bill analyses relies on that when it
        // walks groups and items side by side.
        return groups;
    }

    // Sets the parameters, runs the analysis and reads the result. With expectRun 0 the run has to
    // fail, and the result comes back empty because the getter is not called.
    static StTJQDDEResult Bill(const std::vector<StDimFilter>& filters, const CString& type, std::vector<CString> attrs,
                               int expectRun = 1)
    {
        // All three parameters are set on each call, so nothing of an earlier analysis is left in
        // the in object.
        auto* in = In<IWSInTJQDDEAnalysis>(kServStartTJQDDEAnalysis);
        in->SetVDimFilter(filters);
        in->SetStrType(type);
        in->SetProjAttr(attrs);
        StTJQDDEResult result;
        EXPECT_EQ(Run(kServStartTJQDDEAnalysis), expectRun);
        if (expectRun == 1) {
            EXPECT_TRUE(Out<IWSOutTJQDDEAnalysis>(kServStartTJQDDEAnalysis)->GetResult(result));
        }
        return result;
    }
    // The consumption counterpart of Bill, for runs that must succeed. An empty category asks for
    // all items, and a named one narrows them.
    static StTJConsumptionResult Consumption(const std::vector<StDimFilter>& filters, const CString& category,
                                             std::vector<CString> attrs)
    {
        auto* in = In<IWSInTJGCLAnalysis>(kServStartTJGCLAnalysis);
        in->SetVDimFilter(filters);
        in->SetStrType(category);
        in->SetProjAttrs(attrs);
        StTJConsumptionResult result;
        EXPECT_EQ(Run(kServStartTJGCLAnalysis), 1);
        EXPECT_TRUE(Out<IWSOutTJGCLAnalysis>(kServStartTJGCLAnalysis)->GetResult(result));
        return result;
    }
    static std::vector<CString> Libraries(std::vector<int> ppids, int kind)
    {
        auto* in = In<IWSInGetTJProjLibInfo>(kServGetTJLib);
        in->SetPpids(ppids);
        in->SetLibType(kind);
        // Two old records go in on purpose. The getter has to replace them, so a name 旧 in the
        // answer means that it appended. After a failed run both are returned as well, and a test
        // that expects an empty list then fails.
        std::vector<StTJLibInfo*> libs{new StTJLibInfo{L"旧", L"QD"}, new StTJLibInfo{L"旧", L"DE"}};
        std::vector<CString> names;
        if (Run(kServGetTJLib) == 1) Out<IWSOutGetTJProjLibInfo>(kServGetTJLib)->GetResult(libs);
        for (StTJLibInfo* lib : libs) {
            names.push_back(lib->libName);
            delete lib;
        }
        return names;
    }
    // Copies the records into values and frees them, so the tests need not care about ownership. A
    // failed run looks the same as an empty list here.
    static std::vector<StTJQDDEItem> Items(std::vector<int64_t> ppids, const wchar_t* type, const CString& lib)
    {
        auto* in = In<IWSInGetQDDEItemList>(kServGetQDDEItemList);
        in->SetLibName(std::wstring(lib));
        in->SetProjAttrs({L"CB", L"目标"});
        in->SetType(type);
        in->SetPpids(ppids);
        std::vector<StTJQDDEItem*> records;
        std::vector<StTJQDDEItem> items;
        if (Run(kServGetQDDEItemList) == 1) Out<IWSOutGetQDDEItemList>(kServGetQDDEItemList)->GetResult(records);
        // The records belong to the caller once the getter has filled the list, so each is deleted
        // as soon as it is copied.
        for (StTJQDDEItem* r : records) {
            items.push_back(*r);
            delete r;
        }
        return items;
    }
    static std::string SoapLog()
    {
        // The log file is in GBK. It is turned into UTF-8 so that it can be searched with the
        // literals of this source. The text covers all that the file holds and not just the last
        // call, so a searched message should be one that no earlier call could have written.
        std::string log;
        os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, log);
        return os::text::ToUtf8(os::text::FromGbk(log));
    }
    // The pointer leads into the given result, so the result has to be kept in a variable for as
    // long as the pointer is used. A key that is not there gives null.
    static const StTJQDDEInfo* Find(const StTJQDDEResult& r, const wchar_t* key)
    {
        for (const StTJQDDEInfo& i : r.items)
            if (i.dimKey == key) return &i;
        return nullptr;
    }
    static double Diff(const std::vector<StTJQuantityDiff>& diffs, const wchar_t* attr)
    {
        for (const StTJQuantityDiff& d : diffs)
            if (d.projAttr == attr) return d.difference;
        // Zero is a real difference, so a missing attribute is told by NAN. Any comparison with
        // EXPECT_NEAR fails on it, and the dispatch chain test counts it with std::isnan.
        return NAN;
    }
};

// Selects series 1 as a whole. The model's number travels as text, like the other filter values.
const StDimFilter kProj1{L"TJ_Proj", L"==", {L"1"}};

TEST_F(TJServerTest, StructureEntriesUseCatalogueComponents)
{
    In<IWSInGetTJStructList>(kServGetTJStructList)->SetNProxyId(1);
    ASSERT_EQ(Run(kServGetTJStructList), 1);
    std::vector<StTJStruct> structs;
    Out<IWSOutGetTJStructList>(kServGetTJStructList)->GetResult(structs);
    // Sixteen entries in the seed data; further down series 11 has to give the same number.
    ASSERT_EQ(structs.size(), 16u);
    EXPECT_EQ(structs[0].floor, L"基础");
    EXPECT_EQ(structs[0].zone, L"A区");
    EXPECT_EQ(structs[0].regionType, L"住宅");
    std::set<CString> zones;
    for (const StTJStruct& s : structs) zones.insert(s.zone);
    // The whole set is compared, so a further zone fails as well. 未分区 is a zone value of its own
    // and not an empty text.
    EXPECT_EQ(zones, (std::set<CString>{L"A区", L"B区", L"未分区"}));

    ASSERT_EQ(Run(kServGetTJCompList), 1);
    std::vector<StTJComponent*> comps;
    Out<IWSOutGetTJCompList>(kServGetTJCompList)->GetResult(comps);
    // A lower bound is enough, because the catalogue may hold components that this model does not
    // use. The opposite, a used component missing from the catalogue, is checked below.
    EXPECT_GE(comps.size(), 8u);
    std::set<CString> keys;
    for (StTJComponent* c : comps) {
        // The key is copied into the set before the record is deleted, as the structure check
        // below still needs it.
        keys.insert(c->compKey);
        EXPECT_FALSE(c->bigComp.IsEmpty());
        delete c;
    }
    for (const StTJStruct& s : structs) EXPECT_TRUE(keys.count(s.compKey)) << os::text::ToUtf8(s.compKey);
    // The component list takes no parameters, so the request has to hold an empty element. This
    // must come before the next run, since the relay is asked for its last request.
    EXPECT_EQ(
        BodyOf(Relay()->LastRequest()).find("<ns1:getTJComponentList></ns1:getTJComponentList>") != std::string::npos,
        true);

    // Every other processed civil model has a structure too; another enterprise's has none for us.
    const auto models = QueryRows(
        "SELECT s.id, e.code FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id WHERE "
        "s.kind = '土建预算' AND s.id > 1 AND EXISTS (SELECT 1 FROM project p WHERE p.serial_id = s.id "
        "AND p.removed = 0 AND p.process_status = '处理成功') ORDER BY e.code DESC, s.id LIMIT 1");
    ASSERT_EQ(models.size(), 1u);
    // Makes sure that the query really found another enterprise's model. Otherwise the empty list
    // below could have some other cause.
    ASSERT_EQ(models[0][1], "1002");
    In<IWSInGetTJStructList>(kServGetTJStructList)->SetNProxyId(std::stoi(models[0][0]));
    // The run succeeds: a foreign model is answered with an empty list and not with a fault.
    ASSERT_EQ(Run(kServGetTJStructList), 1);
    // The vector still holds the 16 entries of series 1, so this also shows that an empty reply
    // clears it.
    Out<IWSOutGetTJStructList>(kServGetTJStructList)->GetResult(structs);
    EXPECT_TRUE(structs.empty());
    In<IWSInGetTJStructList>(kServGetTJStructList)->SetNProxyId(11);
    ASSERT_EQ(Run(kServGetTJStructList), 1);
    Out<IWSOutGetTJStructList>(kServGetTJStructList)->GetResult(structs);
    EXPECT_EQ(structs.size(), 16u);

    // Just the success of the call and its request are checked here. The getter is not used.
    In<IWSInGetTJProjStructInfo>(kServGetTJStruct)->SetProjId(1);
    EXPECT_EQ(Run(kServGetTJStruct), 1);
    EXPECT_NE(BodyOf(Relay()->LastRequest()).find("<projid>1</projid>"), std::string::npos);
}

TEST_F(TJServerTest, LibrariesItemListsAndQuantityItems)
{
    EXPECT_EQ(Libraries({1}, kTJLibQD), (std::vector<CString>{L"国标清单2013"}));
    // Two models are asked, and the library is named once and not once per model.
    EXPECT_EQ(Libraries({1, 11}, kTJLibDE), (std::vector<CString>{L"土建定额2018"}));
    EXPECT_TRUE(Libraries({2}, kTJLibQD).empty());  // an installation series is no civil model

    const auto qd = Items({1}, L"土建清单", L"国标清单2013");
    ASSERT_EQ(qd.size(), 10u);
    // The chapter name is a path whose levels are joined by φ, as in the next line: 土石方工程, then
    // 平整场地. Code that splits it depends on the sign being there.
    for (const StTJQDDEItem& item : qd) EXPECT_NE(item.chapterName.find(L"φ"), std::wstring::npos);
    EXPECT_EQ(qd[0].chapterName, L"土石方工程φ平整场地");
    EXPECT_EQ(Items({1, 11}, L"土建定额", L"土建定额2018").size(), 8u);
    // The library exists, but it is a bill library and the type asks for norm items. The two have
    // to fit together or the list is empty.
    EXPECT_TRUE(Items({1}, L"土建定额", L"国标清单2013").empty());

    // The pointer is used again in the loop below, where just the type name changes. The models
    // and the empty attribute list set here stay in force for those runs.
    auto* in = In<IWSInGetGCLItemList>(kServGetGCLItemList);
    in->SetTypeName(L"");
    in->SetPpids({1});
    in->SetProjAttrs({});
    ASSERT_EQ(Run(kServGetGCLItemList), 1);
    std::vector<StTJGCLItem*> gcl;
    Out<IWSOutGetGCLItemList>(kServGetGCLItemList)->GetResult(gcl);
    ASSERT_EQ(gcl.size(), 7u);  // five materials and two scaffoldings
    for (size_t i = 0; i < gcl.size(); ++i) {
        // The index counts from 0 in the order of the reply. The vector was empty before, so it
        // equals the place in the vector here.
        EXPECT_EQ(gcl[i]->index, std::to_wstring(i));
        delete gcl[i];
    }
    // A category narrows; the analysis-object dialog's codes ask for every one.
    const std::pair<const wchar_t*, size_t> categories[] = {
        {L"砌体", 2}, {L"脚手架", 2}, {L"SWL_QD", 7}, {L"SWL_DE", 7}};
    for (const auto& [category, count] : categories) {
        in->SetTypeName(category);
        ASSERT_EQ(Run(kServGetGCLItemList), 1);
        // The getter appends, and the old pointers were deleted at the end of the last round.
        // Without this the count would be too high (7 + 2 = 9 in the first round) and the records
        // would be freed twice.
        gcl.clear();
        Out<IWSOutGetGCLItemList>(kServGetGCLItemList)->GetResult(gcl);
        EXPECT_EQ(gcl.size(), count) << os::text::ToUtf8(category);
        for (StTJGCLItem* g : gcl) delete g;
    }
}

// Series 1's bill, norm and consumption analyses against the sums of its rows.
TEST_F(TJServerTest, AnalysesEqualTheSumsOfTheSeedRows)
{
    for (const char* set : {"QD", "DE"}) {
        SCOPED_TRACE(set);
        // The condition "1 = 1" takes all rows of the set, since the analysis below filters by the
        // model alone.
        const auto expected = FromRows(set, "r.item_key", "1 = 1");
        const StTJQDDEResult r = Bill({kProj1}, std::string(set) == "QD" ? L"土建清单" : L"土建定额", {L"CB", L"ZB"});
        // The sizes have to agree before the loop, because the iterator moves on once per item and
        // would otherwise run past the end of the map.
        ASSERT_EQ(r.items.size(), expected.size());
        // A period's number is the count of groups with rows in it, not the count of rows: a group
        // with three rows in one month adds 1 to that month.
        std::map<CString, int> periods;
        for (const auto& [key, e] : expected)
            for (const std::string& p : e.periods) ++periods[W(p)];
        EXPECT_EQ(r.timeTypes, periods);
        // Item and group are taken in step, so this also demands that the analysis gives its items
        // in the order of their keys.
        auto it = expected.begin();
        for (const StTJQDDEInfo& item : r.items) {
            SCOPED_TRACE(it->first);
            EXPECT_EQ(item.dimKey, W(it->first));
            EXPECT_EQ(item.projId, 1);
            EXPECT_NEAR(item.planQty, it->second.plan, 1e-9);
            EXPECT_NEAR(item.factQty, it->second.fact, 1e-9);
            EXPECT_EQ(item.newAdd, it->second.isNew);
            // Together with the loop below this proves both directions: none of the expected
            // attributes is missing, and no other one is given.
            ASSERT_EQ(item.attrQuantities.size(), it->second.diffs.size());
            for (const auto& [attr, diff] : it->second.diffs)
                EXPECT_NEAR(Diff(item.attrQuantities, W(attr)), diff, 1e-9);
            const auto price = QueryRows(
                "SELECT unit_price_e4 FROM tj_item i JOIN project p ON p.id = i.project_id WHERE "
                "p.serial_id = 1 AND i.dim_key = '" +
                it->first + "'");
            ASSERT_EQ(price.size(), 1u);
            EXPECT_NEAR(item.unitPrice, std::stod(price[0][0]) / 10000, 1e-9);
            // Both attributes that were asked for have a price on each item, even where the
            // quantity differences are fewer.
            EXPECT_EQ(item.attrPrices.size(), 2u);
            ++it;
        }
    }
    const auto expected = FromRows("XH", "r.item_key", "1 = 1");
    const StTJConsumptionResult c = Consumption({kProj1}, L"", {L"ZB", L"CB"});
    ASSERT_EQ(c.items.size(), expected.size());
    for (const StTJConsumptionItem& item : c.items) {
        // Found by name and not in step as above, so the order of the consumption items is left
        // open.
        const auto found = expected.find(os::text::ToUtf8(item.name));
        ASSERT_NE(found, expected.end());
        EXPECT_NEAR(item.planQty, found->second.plan, 1e-9);
        EXPECT_NEAR(item.factQty, found->second.fact, 1e-9);
        EXPECT_EQ(item.isNew, found->second.isNew);
        ASSERT_EQ(item.diffs.size(), found->second.diffs.size());
        // Attributes in request order.
        if (item.diffs.size() == 2) {
            EXPECT_EQ(item.diffs[0].projAttr, L"ZB");
        }
        for (const auto& [attr, diff] : found->second.diffs) EXPECT_NEAR(Diff(item.diffs, W(attr)), diff, 1e-9);
    }
    EXPECT_EQ(Consumption({kProj1}, L"砌体", {}).items.size(), 2u);
}

// Two models asked together: each one's groups as it gives them alone, in model order, and a period counts the
// groups of both (series 11 has series 1's items and periods, so its groups share keys and periods with 1's).
template <class Result>
void ExpectTheTwoModelsApart(const Result& both, const Result& first, const Result& second)
{
    ASSERT_EQ(both.items.size(), first.items.size() + second.items.size());
    // Past the end of the first model's items the index goes on into the second's: with 3 and 2
    // items, both.items[3] is compared with second.items[0].
    for (std::size_t i = 0; i < both.items.size(); ++i) {
        const auto& alone = i < first.items.size() ? first.items[i] : second.items[i - first.items.size()];
        EXPECT_EQ(both.items[i].projId, alone.projId) << i;
        EXPECT_EQ(both.items[i].planQty, alone.planQty) << i;
    }
    // Starts from the first model's counts and adds the second's. A period with 2 groups in each
    // gives 4, and one found in the second alone starts from 0.
    std::map<CString, int> periods = first.timeTypes;
    for (const auto& [period, groups] : second.timeTypes) periods[period] += groups;
    EXPECT_EQ(both.timeTypes, periods);
}

TEST_F(TJServerTest, TwoModelsGiveEachOnesGroupsAndAPeriodCountsBoth)
{
    // The filter names 11 before 1, yet the groups of series 1 are expected first. The order comes
    // from the models and not from the request.
    const StDimFilter proj11{L"TJ_Proj", L"==", {L"11"}}, both{L"TJ_Proj", L"==", {L"11", L"1"}};
    const StTJQDDEResult bill1 = Bill({kProj1}, L"土建清单", {L"CB"}), bill11 = Bill({proj11}, L"土建清单", {L"CB"});
    ASSERT_FALSE(bill11.items.empty());
    // Shows that these groups really carry the number 11. Comparing projId could otherwise not
    // tell the two models' groups apart.
    ASSERT_EQ(bill11.items[0].projId, 11);
    ExpectTheTwoModelsApart(Bill({both}, L"土建清单", {L"CB"}), bill1, bill11);
    // C++ leaves open in which order the three arguments are computed. Each call sets all of its
    // parameters itself, so any order gives the same results.
    ExpectTheTwoModelsApart(Consumption({both}, L"", {L"ZB"}), Consumption({kProj1}, L"", {L"ZB"}),
                            Consumption({proj11}, L"", {L"ZB"}));
}

// The models' groups come model by model in the models' order also when the first model's version is the newer one
// (a version processed later has the larger id): series 1 gets a new version with the rows of its bill.
TEST_F(TJServerTest, TheGroupsComeByModelWhicheverModelsVersionIsNewer)
{
    // Read before the new version is stored, because afterwards the largest id of series 1 is the
    // new one. The text ends with one extra character, which is cut off where the id is put into
    // the statement.
    const std::string older = Query(
        "SELECT MAX(id) FROM project WHERE serial_id = 1 AND removed = 0 AND "
        "process_status = '处理成功'");
    std::string error;
    // The new version gets an id above all others, that of series 11's version included. The
    // second statement asks for MAX(id) again and so finds the project that the first has just
    // stored. Just the QD rows are copied, which is enough for a bill analysis.
    ASSERT_TRUE(ServerTestKit::ExecStore(
        Server()->DbPath(),
        "INSERT INTO project (id, serial_id, name, process_status, create_date, upload_date) SELECT MAX(id) + 1, 1, "
        "'newer', '处理成功', 0, 0 FROM project;"
        "INSERT INTO tj_row (project_id, row_set, item_key, category, spec, characterist, unit, floor, zone, comp_key, "
        "period, plan_e4, fact_e4, is_new) SELECT (SELECT MAX(id) FROM project), row_set, item_key, category, spec, "
        "characterist, unit, floor, zone, comp_key, period, plan_e4, fact_e4, is_new FROM tj_row WHERE project_id = " +
            older.substr(0, older.size() - 1) + " AND row_set = 'QD'",
        &error))
        << error;
    const StDimFilter proj11{L"TJ_Proj", L"==", {L"11"}}, both{L"TJ_Proj", L"==", {L"11", L"1"}};
    const StTJQDDEResult bill1 = Bill({kProj1}, L"土建清单", {L"CB"}), bill11 = Bill({proj11}, L"土建清单", {L"CB"});
    // Proves that the new version was given its rows. With an empty list the comparison below
    // would say nothing about the order.
    ASSERT_FALSE(bill1.items.empty());
    EXPECT_EQ(bill1.items[0].projId, 1);
    ExpectTheTwoModelsApart(Bill({both}, L"土建清单", {L"CB"}), bill1, bill11);
}

// The hand-computed figures of the README.
TEST_F(TJServerTest, TheDocumentedFiguresOfSeries1Hold)
{
    // The attributes are asked as CB, then ZB, and the checks below read the differences by place:
    // 0 is CB and 1 is ZB.
    const StTJQDDEResult r = Bill({kProj1}, L"土建清单", {L"CB", L"ZB"});
    const StTJQDDEInfo* q1 = Find(r, L"010101001");
    ASSERT_NE(q1, nullptr);
    EXPECT_EQ(q1->planQty, 500);
    EXPECT_EQ(q1->factQty, 505);
    ASSERT_EQ(q1->attrQuantities.size(), 2u);
    // The texts are compared and not the numbers, which fixes the written form: 3 without
    // decimals, 0.65 and -0.3 without trailing zeros.
    EXPECT_EQ(q1->attrQuantities[0].differenceText, L"3");
    // A difference of zero is still listed, because the item has a ZB quantity. It is left out
    // just when there is none.
    EXPECT_EQ(q1->attrQuantities[1].differenceText, L"0");
    const StTJQDDEInfo* q5 = Find(r, L"010502001");
    ASSERT_NE(q5, nullptr);
    EXPECT_EQ(q5->planQty, 120);
    EXPECT_EQ(q5->factQty, 121);
    EXPECT_EQ(q5->attrQuantities[0].differenceText, L"0.65");
    EXPECT_EQ(q5->attrQuantities[1].differenceText, L"-0.3");
    EXPECT_TRUE(Find(r, L"010504001")->newAdd);
    // Two groups have rows in this month and three in 2024-06.
    EXPECT_EQ(r.timeTypes.at(L"2024-01"), 2);
    EXPECT_EQ(r.timeTypes.at(L"2024-06"), 3);
}

// One item of series 1: its per-floor results add up to the whole model's.
TEST_F(TJServerTest, PerFloorResultsAddUpAndPositionsSelectTheirRowsOnly)
{
    // Kept in a variable because `all` points into it.
    const StTJQDDEResult whole = Bill({kProj1}, L"土建清单", {L"CB"});
    const StTJQDDEInfo* all = Find(whole, L"010502001");
    ASSERT_NE(all, nullptr);
    double plan = 0, fact = 0, cb = 0;
    // A floor is named by its model and its own name, joined by &: "1&基础" is the floor 基础 of
    // series 1.
    for (const wchar_t* floor : {L"1&基础", L"1&1", L"1&2", L"1&3"}) {
        const StTJQDDEResult part = Bill({StDimFilter{L"TJ_Floor", L"==", {floor}}}, L"土建清单", {L"CB"});
        // A floor need not have the item. It then adds nothing, and the sums must still come to
        // the whole.
        if (const StTJQDDEInfo* i = Find(part, L"010502001")) {
            plan += i->planQty;
            fact += i->factQty;
            cb += Diff(i->attrQuantities, L"CB");
        }
    }
    // The parts are added as floating-point numbers, so a tiny tolerance takes the place of
    // equality.
    EXPECT_NEAR(plan, all->planQty, 1e-9);
    EXPECT_NEAR(fact, all->factQty, 1e-9);
    EXPECT_NEAR(cb, Diff(all->attrQuantities, L"CB"), 1e-9);

    // One leaf: floor 2, component 201.
    auto leaf = FromRows("QD", "r.item_key", "r.floor = '2' AND r.comp_key = '201'");
    // A leaf is named by three parts, model, floor and component: "1&2&201" stands for the row
    // condition used above.
    StTJQDDEResult r = Bill({StDimFilter{L"TJ_Meta", L"==", {L"1&2&201"}}}, L"土建清单", {});
    ASSERT_EQ(r.items.size(), leaf.size());
    // Fixes the number itself besides the agreement with the table. If both were empty, the first
    // check would pass and reading the first group would be invalid.
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].planQty, leaf.begin()->second.plan);
    // A zone, and a zone together with a floor (the two trees intersect).
    auto zone = FromRows("QD", "r.item_key", "r.zone = 'B区'");
    // A zone is named by model and zone, like a floor. The filter's name tells which of the two is
    // meant.
    r = Bill({StDimFilter{L"Partition", L"==", {L"1&B区"}}}, L"土建清单", {});
    ASSERT_EQ(r.items.size(), zone.size());
    auto it = zone.begin();
    for (const StTJQDDEInfo& item : r.items) EXPECT_NEAR(item.planQty, (it++)->second.plan, 1e-9);
    auto both = FromRows("QD", "r.item_key", "r.zone = 'A区' AND r.floor IN ('1', '3')");
    // Two floors in one filter unite, while the two filters narrow each other, just as the IN and
    // the AND of the statement above do.
    r = Bill({StDimFilter{L"Partition", L"==", {L"1&A区"}}, StDimFilter{L"TJ_Floor", L"==", {L"1&1", L"1&3"}}},
             L"土建清单", {});
    EXPECT_EQ(r.items.size(), both.size());
    // Another enterprise's model, and a model that is no civil one, give nothing.
    const auto other = QueryRows(
        "SELECT s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = "
        "'1002' AND s.kind = '土建预算' ORDER BY s.id LIMIT 1");
    ASSERT_EQ(other.size(), 1u);
    // Both models stand in one filter, and each has to be dropped without turning the call into a
    // fault: Bill expects the run to succeed.
    EXPECT_TRUE(Bill({StDimFilter{L"TJ_Proj", L"==", {W(other[0][0]), L"2"}}}, L"土建清单", {}).items.empty());
}

TEST_F(TJServerTest, AnAnalysisObjectChoiceNarrowsTheRun)
{
    const StTJQDDEResult whole = Bill({kProj1}, L"土建清单", {});
    // Both pointers lead into `whole`, which therefore stays unchanged while `r` is filled again
    // below.
    const StTJQDDEInfo* column = Find(whole, L"010502001");
    const StTJQDDEInfo* beam = Find(whole, L"010503002");
    ASSERT_NE(column, nullptr);
    ASSERT_NE(beam, nullptr);
    // Values of one filter unite.
    StTJQDDEResult r = Bill({kProj1, StDimFilter{L"QDDELabel", L"==", {L"010502001", L"010503002"}}}, L"土建清单", {});
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_NEAR(Find(r, L"010502001")->planQty, column->planQty, 1e-9);
    EXPECT_NEAR(Find(r, L"010503002")->factQty, beam->factQty, 1e-9);
    // The filter intersects the position filters.
    const StTJQDDEResult floor = Bill({StDimFilter{L"TJ_Floor", L"==", {L"1&1"}}}, L"土建清单", {});
    r = Bill({StDimFilter{L"TJ_Floor", L"==", {L"1&1"}}, StDimFilter{L"QDDELabel", L"==", {L"010502001"}}}, L"土建清单",
             {});
    // The expectation is taken from the floor's own analysis, so the test holds whether or not the
    // seed data has this item on floor 1.
    ASSERT_EQ(r.items.size(), Find(floor, L"010502001") ? 1u : 0u);
    if (!r.items.empty()) {
        EXPECT_NEAR(r.items[0].planQty, Find(floor, L"010502001")->planQty, 1e-9);
    }
    // A value naming nothing, and a filter without values, select nothing.
    EXPECT_TRUE(Bill({kProj1, StDimFilter{L"QDDELabel", L"==", {L"没有的清单"}}}, L"土建清单", {}).items.empty());
    // A filter without values is not the same as no filter: leaving QDDELabel out gives the whole
    // bill, and giving it empty yields nothing.
    EXPECT_TRUE(Bill({kProj1, StDimFilter{L"QDDELabel", L"==", {}}}, L"土建清单", {}).items.empty());

    // Consumption items by name&unit&characteristic (the item's characteristic text).
    const StTJConsumptionResult all = Consumption({kProj1}, L"", {});
    ASSERT_FALSE(all.items.empty());
    const StTJConsumptionItem& first = all.items[0];
    // The third part of the key is read from the spec column of the item's rows. One row is enough
    // to build the key.
    const auto spec = QueryRows("SELECT spec FROM tj_row WHERE row_set = 'XH' AND item_key = '" +
                                os::text::ToUtf8(first.name) + "' LIMIT 1");
    ASSERT_EQ(spec.size(), 1u);
    const CString key = first.name + L"&" + first.unit + L"&" + W(spec[0][0]);
    // The second value has two parts where three are needed. It selects nothing, raises no fault
    // and does not disturb the valid key beside it.
    const StTJConsumptionResult one =
        Consumption({kProj1, StDimFilter{L"TJConsumption", L"==", {key, L"不成&对"}}}, L"", {});
    ASSERT_EQ(one.items.size(), 1u);
    EXPECT_EQ(one.items[0].name, first.name);
    EXPECT_NEAR(one.items[0].planQty, first.planQty, 1e-9);
}

TEST_F(TJServerTest, UnknownFiltersModesAndTypesAreClientFaultsThatChangeNothing)
{
    // The row count and the sum of the plans serve as a fingerprint: a row added or removed, or a
    // changed plan, would show in the comparison at the end.
    const std::vector<std::string> before = QueryRows("SELECT COUNT(*), SUM(plan_e4) FROM tj_row")[0];
    // Each of the three calls has one wrong thing, in turn the dimension, the mode and the
    // analysis type, so the message in the log can be tied to it.
    Bill({StDimFilter{L"楼层", L"==", {L"1"}}}, L"土建清单", {}, 0);
    EXPECT_NE(SoapLog().find("未知的过滤维度: 楼层"), std::string::npos);
    Bill({StDimFilter{L"TJ_Proj", L"!=", {L"1"}}}, L"土建清单", {}, 0);
    EXPECT_NE(SoapLog().find("不支持的过滤方式: !="), std::string::npos);
    Bill({kProj1}, L"土建", {}, 0);
    EXPECT_NE(SoapLog().find("未知的分析类型: 土建"), std::string::npos);
    // The log has to name the operation too and not just the server's message.
    EXPECT_NE(SoapLog().find("StartTJQDDEAnalysis"), std::string::npos);
    EXPECT_EQ(QueryRows("SELECT COUNT(*), SUM(plan_e4) FROM tj_row")[0], before);
}

// A malformed envelope and a call without session are faults; nothing is stored or computed.
TEST_F(TJServerTest, MalformedEnvelopesAndCallsWithoutSessionAreFaults)
{
    // The same fingerprint as in the test before: neither of the two requests may touch the rows.
    const std::vector<std::string> before = QueryRows("SELECT COUNT(*), SUM(plan_e4) FROM tj_row")[0];
    const std::string envelope =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/"
        "envelope/\" "
        "xmlns:ns1=\"http://tjService.webservice.platform/\"><SOAP-ENV:Body><ns1:getTJComponentList/></SOAP-ENV:Body>"
        "</SOAP-ENV:Envelope>";
    // The first body is cut in the middle and is no well-formed XML. The second is complete, so
    // the missing session alone is what makes it fail.
    for (const std::string& body : {envelope.substr(0, envelope.size() / 2), envelope}) {
        const std::string answer = RawPost(Server()->Port(), body);
        EXPECT_EQ(answer.rfind("HTTP/1.1 500", 0), 0u) << answer;
        // The closing bracket without a prefix lets the check match whatever namespace prefix the
        // server puts before Fault.
        EXPECT_NE(answer.find("Fault>"), std::string::npos) << answer;
        EXPECT_EQ(answer.find("<return>"), std::string::npos) << answer;
    }
    EXPECT_EQ(QueryRows("SELECT COUNT(*), SUM(plan_e4) FROM tj_row")[0], before);
}

// The dispatch window's chain: every key of the civil bill analysis is an item of the model's bill
// library, and all but one carry a CB difference.
TEST_F(TJServerTest, TheDispatchChainHolds)
{
    const std::vector<CString> libs = Libraries({1}, kTJLibQD);
    ASSERT_EQ(libs.size(), 1u);
    std::set<CString> keys;
    // The item's key is a standard wide string while the analysis gives CString, so it is
    // converted once here for the lookups below.
    for (const StTJQDDEItem& item : Items({1}, L"土建清单", libs[0])) keys.insert(item.dimensionKey.c_str());
    const StTJQDDEResult r = Bill({kProj1}, L"土建清单", {L"CB"});
    ASSERT_FALSE(r.items.empty());
    int withoutCB = 0;
    for (const StTJQDDEInfo& item : r.items) {
        EXPECT_TRUE(keys.count(item.dimKey)) << os::text::ToUtf8(item.dimKey);
        // NAN from Diff means that the item has no CB difference at all. One that has a difference
        // of 0 is not counted.
        if (std::isnan(Diff(item.attrQuantities, L"CB"))) ++withoutCB;
    }
    // The item without one is 010801001: in the next test it is asked for both 目标 and CB and gives
    // 目标 alone.
    EXPECT_EQ(withoutCB, 1);
}

// A Chinese attribute goes out as GBK, is found among the stored rows and comes back readable.
TEST_F(TJServerTest, AChineseAttributeWorksBothWays)
{
    const StTJQDDEResult r = Bill({kProj1}, L"土建清单", {L"目标", L"CB"});
    // The bytes on the wire are compared, so the attribute is turned into GBK for the search.
    // UTF-8 bytes would not be found in the request.
    EXPECT_NE(BodyOf(Relay()->LastRequest()).find("<projAttr>" + os::text::ToGbk(L"目标") + "</projAttr>"),
              std::string::npos);
    const StTJQDDEInfo* q10 = Find(r, L"010801001");
    ASSERT_NE(q10, nullptr);
    // CB was asked for too. The item has no CB quantity, so the attribute is left out and not
    // given as 0.
    ASSERT_EQ(q10->attrQuantities.size(), 1u);
    EXPECT_EQ(q10->attrQuantities[0].projAttr, L"目标");
    EXPECT_EQ(q10->attrQuantities[0].differenceText, L"3.6");
    ASSERT_EQ(q10->attrPrices.size(), 1u);  // no price under 目标
    EXPECT_EQ(q10->attrPrices[0].attr, L"CB");
    const StTJConsumptionResult c = Consumption({kProj1}, L"", {L"目标"});
    int withTarget = 0;
    for (const StTJConsumptionItem& item : c.items)
        for (const StTJQuantityDiff& d : item.diffs) {
            EXPECT_EQ(d.projAttr, L"目标");
            ++withTarget;
        }
    // Counted over all items: exactly one consumption item carries this attribute, and the others
    // come back with no differences at all.
    EXPECT_EQ(withTarget, 1);
}

TEST_F(TJServerTest, FloorAreasOfTheCommonService)
{
    // Each call sets its filter, runs the service and reads into a new list, so no areas of an
    // earlier call can remain.
    auto areas = [](std::vector<StDimFilter> filters) {
        In<IWSInSLProjAreaInfo>(kServGetSLProjAreaInfo)->SetVDimFilter(filters);
        EXPECT_EQ(Run(kServGetSLProjAreaInfo), 1);
        std::vector<StSLProjArea> result;
        Out<IWSOutSLProjAreaInfo>(kServGetSLProjAreaInfo)->GetResult(result);
        return result;
    };
    // Floors and whole models go under different filter names in one request. The result has one
    // record per model: the two floors of series 1 together, then series 2.
    auto floors = areas({StDimFilter{L"PPId_Floor", L"==", {L"1&1", L"1&3"}}, StDimFilter{L"PPid", L"==", {L"2"}}});
    ASSERT_EQ(floors.size(), 2u);
    EXPECT_EQ(floors[0].nPpid, 1);
    // The areas of the two chosen floors are added into one figure: 620.5 + 605.25 = 1225.75.
    EXPECT_DOUBLE_EQ(floors[0].dArea, 620.5 + 605.25);
    const auto version =
        QueryRows("SELECT p.area FROM project_serial s JOIN project p ON p.id = s.latest_id WHERE s.id = 2");
    // Series 2 is no civil model and has no structure in this service, yet the common service
    // knows its area. It comes from the version that the series names as its latest.
    EXPECT_DOUBLE_EQ(floors[1].dArea, std::stod(version[0][0]));
    auto whole = areas({StDimFilter{L"PPid", L"==", {L"1"}}});
    ASSERT_EQ(whole.size(), 1u);
    // For a model asked as a whole the area is the one stored with its latest version, and not a
    // sum over its floors.
    EXPECT_DOUBLE_EQ(
        whole[0].dArea,
        std::stod(QueryRows(
            "SELECT p.area FROM project_serial s JOIN project p ON p.id = s.latest_id WHERE s.id = 1")[0][0]));
}

}  // namespace
