// The add-in against PlatformServer with the demo data: the loader's 30-day windows over the whole
// period, details and costs of the seeded tasks, the 3-D file records, refusals and rights.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "AddinTestKit/ServerFixture.h"
#include "CommonKit/SoapFault.h"
#include "ModelStory/StoryScene.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SvcVedivov/VedivovServices.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

constexpr int kCivilSeries = 1;  // 土建 of 工程部, seeded with tasks and entities
constexpr int kCostSeries = 4;   // 造价: no cockpit data
constexpr double kDay = 1.0;     // COleDateTime counts days

class VedivovServerTest : public AddinTestKit::ServerFixture<VedivovServerTest> {
public:
    VedivovServerTest() : ServerFixture(L"svcvedivov-server", false) {}

protected:
    static StTimeScope Period(int series)
    {
        In<IWSIn_getEntirePeriod>(kServGetEntirePeriod)->SetProxyId(series);
        StTimeScope scope;
        EXPECT_EQ(Run(kServGetEntirePeriod), 1);
        Out<IWSOut_getEntirePeriod>(kServGetEntirePeriod)->GetResult(scope);
        return scope;
    }
    static CString Day(const COleDateTime& d) { return d.Format(L"%Y-%m-%d"); }
    // The first column of each row of a query on the server's database.
    static std::vector<std::string> Rows(const std::string& sql)
    {
        const std::string text = Query(sql);
        std::vector<std::string> rows;
        for (size_t at = 0, end; (end = text.find(';', at)) != std::string::npos; at = end + 1)
            rows.push_back(text.substr(at, text.find('|', at) < end ? text.find('|', at) - at : end - at));
        return rows;
    }

    // One window's summaries (bill or norm items) or entities, as the loader asks for them.
    template <class In, class Out, class Record>
    static bool Window(const wchar_t* key, const wchar_t* dim, int series, const CString& from, const CString& to,
                       std::vector<Record*>& records, const wchar_t* kind = L"土建预算")
    {
        auto* in = dynamic_cast<In*>(Serv(key)->GetInput());
        in->SetProxyId(series);
        in->SetVDimFilters({StDimFilter{dim, L"<>", {from, to}}, StDimFilter{L"projType", L"==", {kind}}});
        if (Run(key) != 1) return false;
        dynamic_cast<Out*>(Serv(key)->GetOutput())->GetResult(records);
        return true;
    }
};

// The loader's walk: from the earlier start to the later end in windows of 30 days, each from
// the day after the last; every task and entity comes exactly once.
TEST_F(VedivovServerTest, TheWholePeriodWalkedInWindowsGivesEverythingOnce)
{
    ASSERT_TRUE(SignInAdmin());
    const StTimeScope p = Period(kCivilSeries);
    EXPECT_EQ(p.planStart.Format(), L"2024-03-01 08:00:00");
    const COleDateTime start = std::min(p.planStart, p.actualStart), end = std::max(p.planEnd, p.actualEnd);
    EXPECT_EQ(end.GetYear(), 2024);
    EXPECT_EQ(end.GetMonth(), 11);  // the last entities' ends

    std::multiset<std::wstring> qd, de, entities;
    int windows = 0;
    for (COleDateTime cursor = start; cursor <= end; ++windows) {
        COleDateTime windowEnd(cursor.m_dt + 30 * kDay);
        if (windowEnd > end) windowEnd = end;
        std::vector<StItemSummary*> q, d;
        std::vector<StEntityInfo*> e;
        ASSERT_TRUE((Window<IWSIn_getQDSummary, IWSOut_getQDSummary>(kServGetQDSummary, L"sttime", kCivilSeries,
                                                                     Day(cursor), Day(windowEnd), q)));
        ASSERT_TRUE((Window<IWSIn_getDESummary, IWSOut_getDESummary>(kServGetDESummary, L"sttime", kCivilSeries,
                                                                     Day(cursor), Day(windowEnd), d)));
        ASSERT_TRUE((Window<IWSIn_getEntityInfo, IWSOut_getEntityInfo>(kServGetEntityInfo, L"edtime", kCivilSeries,
                                                                       Day(cursor), Day(windowEnd), e)));
        for (StItemSummary* s : q) qd.insert(s->label), delete s;
        for (StItemSummary* s : d) de.insert(s->label), delete s;
        if (windows == 0 && !e.empty()) {
            // The first entity: the group key in its first text (field 1), the component in text0
            // (field 0), then its plan and actual dates in local time.
            EXPECT_EQ(e[0]->text1, L"0");
            EXPECT_EQ(e[0]->text0, L"tj-f0-b1");
            EXPECT_EQ(e[0]->date1.Format(), L"2024-03-01 08:00:00");
            EXPECT_EQ(e[0]->date2.Format(), L"2024-03-04 17:00:00");
            EXPECT_EQ(e[0]->date3, VedivovUnsetDate());  // no actual span
        }
        for (StEntityInfo* x : e) entities.insert(x->text0), delete x;
        cursor = COleDateTime(windowEnd.m_dt + kDay);
        cursor.SetDate(cursor.GetYear(), cursor.GetMonth(), cursor.GetDay());
    }
    EXPECT_GE(windows, 9);
    EXPECT_LE(windows, 11);
    // The civil data's ten bills and eight norms, a task each.
    EXPECT_EQ(qd.size(), 10u);
    EXPECT_EQ(std::set<std::wstring>(qd.begin(), qd.end()).size(), 10u);
    EXPECT_EQ(de.size(), 8u);
    EXPECT_EQ(std::set<std::wstring>(de.begin(), de.end()).size(), 8u);
    // Every component of the civil demo model, once.
    std::multiset<std::wstring> modelKeys;
    for (const auto& [group, key] : ModelFixtureGen::DemoModelEntities()) modelKeys.insert(os::text::FromUtf8(key));
    EXPECT_EQ(entities, modelKeys);
    EXPECT_TRUE(m_boxes.empty());
}

// Each discipline's cockpit plays its own work: the tasks of the civil, installation and rebar series share
// no item, and each task stands on a floor of its series' demo model (whose components the cockpit plays).
TEST_F(VedivovServerTest, EachDisciplinesTasksAreItsOwnOnItsModelsFloors)
{
    ASSERT_TRUE(SignInAdmin());
    const struct {
        int series;
        const wchar_t* kind;
        const char* modelKind;  // the demo model's kind, as the seed names it
    } kSeries[] = {{1, L"土建预算", "土建预算"}, {2, L"安装预算", "安装预算"}, {3, L"钢筋预算", "钢筋预算"}};
    std::map<std::wstring, int> seriesOfName;
    for (const auto& s : kSeries) {
        std::set<std::wstring> floors;
        for (const auto& [group, key] : ModelFixtureGen::DemoModelEntities(s.modelKind))
            floors.insert(os::text::FromUtf8(group));
        ASSERT_FALSE(floors.empty()) << s.series;
        std::vector<StItemSummary*> rows;
        ASSERT_TRUE((Window<IWSIn_getQDSummary, IWSOut_getQDSummary>(kServGetQDSummary, L"sttime", s.series,
                                                                     L"2024-01-01", L"2025-12-31", rows, s.kind)));
        ASSERT_TRUE((Window<IWSIn_getDESummary, IWSOut_getDESummary>(kServGetDESummary, L"sttime", s.series,
                                                                     L"2024-01-01", L"2025-12-31", rows, s.kind)));
        EXPECT_GE(rows.size(), 18u) << s.series;  // the civil data's 10 bills and 8 norms, 30 a kind elsewhere
        for (StItemSummary* row : rows) {
            const auto [at, added] = seriesOfName.emplace(row->name.GetString(), s.series);
            EXPECT_EQ(at->second, s.series) << os::text::ToUtf8(row->name) << " is a task of two disciplines";
            EXPECT_TRUE(floors.count(row->floor.GetString()))
                << os::text::ToUtf8(row->name) << " on floor " << os::text::ToUtf8(row->floor) << " of series "
                << s.series;
            delete row;
        }
    }
}

TEST_F(VedivovServerTest, DetailsAndCostsOfTheSeededTasks)
{
    ASSERT_TRUE(SignInAdmin());
    std::vector<StItemSummary*> rows;
    ASSERT_TRUE((Window<IWSIn_getQDSummary, IWSOut_getQDSummary>(kServGetQDSummary, L"sttime", kCivilSeries,
                                                                 L"2024-01-01", L"2025-12-31", rows)));
    // The civil series' tasks are its civil data's bills: the first is 平整场地, as the data import shows it.
    ASSERT_EQ(rows.size(), 10u);
    std::unique_ptr<StItemSummary> first(rows[0]);
    for (size_t i = 1; i < rows.size(); ++i) delete rows[i];
    EXPECT_EQ(first->levelInfo, L"建筑工程φ土石方工程φ平整场地");
    EXPECT_EQ(first->label, L"010101001");

    auto* in = In<IWSIn_getQDDetail>(kServGetQDDetail);
    in->SetProxyId(kCivilSeries);
    in->SetVDimFilters({{L"projqdlabel", L"", {first->label}},
                        {L"projqdname", L"", {first->name}},
                        {L"floor", L"", {first->floor}},
                        {L"timetype", L"", {L"plan"}},
                        {L"begintime", L"", {Day(first->planStart)}},
                        {L"endtime", L"", {Day(first->planEnd)}},
                        {L"projType", L"", {L"土建预算"}}});
    ASSERT_EQ(Run(kServGetQDDetail), 1);
    std::vector<StQDDetail> details;
    Out<IWSOut_getQDDetail>(kServGetQDDetail)->GetResult(details);
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].attr, L"CB");
    EXPECT_EQ(details[0].characteristic, L"二类土");
    EXPECT_DOUBLE_EQ(details[0].quantity, 503);     // under CB, as the data import's grid shows it
    EXPECT_DOUBLE_EQ(details[0].unitPrice, 4.275);  // its price under CB (shown 4.28)
    EXPECT_DOUBLE_EQ(details[0].amount, 2150.325);  // the grid's 合价 2150.33
    EXPECT_EQ(details[0].beginTime, first->planStart);
    EXPECT_EQ(details[1].attr, L"ZB");

    std::vector<StCostInfo> qd, de;
    auto* cost = In<IWSIn_getQDCostInfo>(kServGetQDCostInfo);
    cost->SetProxyId(kCivilSeries);
    cost->SetProjType(L"土建预算");
    ASSERT_EQ(Run(kServGetQDCostInfo), 1);
    Out<IWSOut_getQDCostInfo>(kServGetQDCostInfo)->GetResult(qd);
    In<IWSIn_getDECostInfo>(kServGetDECostInfo)->SetProxyId(kCivilSeries);
    In<IWSIn_getDECostInfo>(kServGetDECostInfo)->SetProjType(L"");  // every discipline
    ASSERT_EQ(Run(kServGetDECostInfo), 1);
    Out<IWSOut_getDECostInfo>(kServGetDECostInfo)->GetResult(de);
    ASSERT_FALSE(qd.empty());
    for (const StCostInfo& c : qd) {
        EXPECT_TRUE(c.timeType == 1 || c.timeType == 2);
        EXPECT_TRUE(c.year == 2024 || (c.year == 2025 && c.month == 1)) << c.year << "/" << c.month;
    }
    // Merged: one record per attribute, kind and month at most.
    std::set<std::tuple<std::wstring, int, int, int>> keys;
    for (const StCostInfo& c : qd) keys.insert({c.attr, c.timeType, c.year, c.month});
    EXPECT_EQ(keys.size(), qd.size());
    EXPECT_GT(de.size(), qd.size());  // appended per task

    In<IWSIn_isQDInfoExist>(kServIsQDInfoExist)->SetProxyId(kCivilSeries);
    ASSERT_EQ(Run(kServIsQDInfoExist), 1);
    EXPECT_TRUE(Out<IWSOut_isQDInfoExist>(kServIsQDInfoExist)->GetResult());
    In<IWSIn_isDEInfoExist>(kServIsDEInfoExist)->SetProxyId(kCostSeries);
    ASSERT_EQ(Run(kServIsDEInfoExist), 1);
    EXPECT_FALSE(Out<IWSOut_isDEInfoExist>(kServIsDEInfoExist)->GetResult());
    // No data: no period, so all four dates unset.
    const StTimeScope none = Period(kCostSeries);
    EXPECT_EQ(none.planStart, VedivovUnsetDate());
    EXPECT_EQ(none.actualEnd, VedivovUnsetDate());
}

TEST_F(VedivovServerTest, AnUnknownOrMalformedFilterIsRefusedByName)
{
    ASSERT_TRUE(SignInAdmin());
    for (const StDimFilter& bad :
         {StDimFilter{L"楼层", L"==", {L"1"}}, StDimFilter{L"sttime", L"<>", {L"2024-13-01", L"x"}},
          StDimFilter{L"sttime", L"==", {L"2024-03-01"}}}) {
        const CString logFile = GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile;
        std::string before;
        os::ReadFile(logFile, before);
        auto* in = In<IWSIn_getQDSummary>(kServGetQDSummary);
        in->SetProxyId(kCivilSeries);
        in->SetVDimFilters({bad});
        EXPECT_EQ(Run(kServGetQDSummary), 0);
        std::string log;
        os::ReadFile(logFile, log);
        const std::string record = os::text::ToUtf8(os::text::FromGbk(log.substr(before.size())));
        EXPECT_NE(record.find("未知的过滤维度: " + os::text::ToUtf8(bad.name)), std::string::npos) << record;
    }
}

// 张工 has no cockpit right: every cockpit call is refused, but the 3-D file records of the
// project list are his to ask for.
TEST_F(VedivovServerTest, WithoutTheCockpitRightOnlyThe3DFileRecordsAnswer)
{
    ASSERT_TRUE(SignIn(L"张工", L"zhang123", L"1001"));
    In<IWSIn_getQDSummary>(kServGetQDSummary)->SetVDimFilters({});
    In<IWSIn_getQDSummary>(kServGetQDSummary)->SetProxyId(kCivilSeries);
    EXPECT_EQ(Run(kServGetQDSummary), 0);
    In<IWSIn_getEntirePeriod>(kServGetEntirePeriod)->SetProxyId(kCivilSeries);
    EXPECT_EQ(Run(kServGetEntirePeriod), 0);

    // The ids are versions: those of his departments' series with a model of their own answer, in
    // the order asked; a version he cannot see, the cost series' unit models and series ids do not.
    std::vector<int> withModel, others;
    for (const std::string& id :
         Rows("SELECT f.project_id FROM model_3d_file f JOIN project p ON p.id = f.project_id "
              "JOIN project_serial s ON s.id = p.serial_id WHERE f.unit_id IS NULL AND s.department_id IN "
              "(SELECT d.department_id FROM user_department d JOIN users u ON u.id = d.user_id "
              "WHERE u.name = '张工') ORDER BY f.project_id DESC"))
        withModel.push_back(std::stoi(id));
    for (const std::string& id : Rows("SELECT project_id FROM model_3d_file WHERE unit_id IS NULL ORDER BY project_id"))
        if (std::find(withModel.begin(), withModel.end(), std::stoi(id)) == withModel.end())
            others.push_back(std::stoi(id));
    ASSERT_GE(withModel.size(), 3u);
    ASSERT_FALSE(others.empty());
    std::vector<int> asked = withModel;
    asked.insert(asked.end(), others.begin(), others.end());
    asked.push_back(
        std::stoi(Rows("SELECT latest_id FROM project_serial WHERE id = " + std::to_string(kCostSeries)).at(0)));
    asked.insert(asked.end(), {kCivilSeries, 999999});
    In<IWSIn_getProj3DFileRec_SL>(kServGetProj3DFileRecSL)->SetNProjIDs(asked);
    ASSERT_EQ(Run(kServGetProj3DFileRecSL), 1);
    std::vector<int> ids{42};
    Out<IWSOut_getProj3DFileRec_SL>(kServGetProj3DFileRecSL)->GetResult(ids);
    EXPECT_EQ(ids, withModel);
}

// The loader's thread and the user-interface thread at once: each service object keeps its own
// request and reply.
TEST_F(VedivovServerTest, LoaderAndDetailServicesRunOnTwoThreadsWithoutCrosstalk)
{
    ASSERT_TRUE(SignInAdmin());
    constexpr int kCalls = 40;
    std::atomic<int> good{0};
    std::thread loader([&] {
        for (int i = 0; i < kCalls; ++i) {
            std::vector<StItemSummary*> rows;
            if (Window<IWSIn_getQDSummary, IWSOut_getQDSummary>(kServGetQDSummary, L"sttime", kCivilSeries,
                                                                L"2024-01-01", L"2025-12-31", rows) &&
                rows.size() == 10)
                ++good;
            for (StItemSummary* s : rows) delete s;
        }
    });
    std::thread ui([&] {
        auto* in = In<IWSIn_getDEDetail>(kServGetDEDetail);
        in->SetProxyId(kCivilSeries);
        in->SetVDimFilters({{L"projdelabel", L"", {L"A1-1"}}});
        for (int i = 0; i < kCalls; ++i) {
            if (Run(kServGetDEDetail) != 1) continue;
            std::vector<StDEDetail> rows;
            Out<IWSOut_getDEDetail>(kServGetDEDetail)->GetResult(rows);
            if (rows.size() == 2 && rows[0].attr == L"CB") ++good;
        }
    });
    loader.join();
    ui.join();
    EXPECT_EQ(good, 2 * kCalls);
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
