// The cockpit data against the demo data through the cockpit add-in, as admin, with a recording
// relay in front of the server that fails, holds or scripts single calls.
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Reservoir/IVedivovData.h"
#include "SignInFixture.h"

namespace {

using KVX_VEDIVOV::VedivovEntityView;
using KVX_VEDIVOV::VedivovItemSummary;
using KVX_VEDIVOV::VedivovPeriod;
using KVX_VEDIVOV::WM_VEDIVOV_LOAD_FAILED;
using KVX_VEDIVOV::WM_VEDIVOV_WINDOW_LOADED;

constexpr int kSeries = 1;     // 土建 of 工程部, with tasks and entities from March to December 2024
constexpr int kScripted = 77;  // a project the relay answers alone
constexpr int kNoDates = 78;   // the same, with a period lacking a date

std::string Text(const COleDateTime& dt) { return os::text::ToUtf8(dt.Format(L"%Y-%m-%d %H:%M:%S")); }
std::string DayText(const COleDateTime& dt) { return os::text::ToUtf8(dt.Format(L"%Y-%m-%d")); }
COleDateTime At(int month, int day, int hour = 0) { return COleDateTime(2024, month, day, hour, 0, 0); }
COleDateTime DaysAfter(const COleDateTime& dt, int days) { return COleDateTime(dt.m_dt + days); }

// The loader's windows of a period: 31 days each, the last cut at the period's end.
std::vector<COleDateTime> WindowStarts(const COleDateTime& start, const COleDateTime& end)
{
    std::vector<COleDateTime> starts;
    for (COleDateTime cursor = start; cursor <= end; cursor = DaysAfter(cursor, 31)) starts.push_back(cursor);
    return starts;
}
std::string WindowEnd(const COleDateTime& windowStart, const COleDateTime& end)
{
    const COleDateTime windowEnd = DaysAfter(windowStart, 30);
    return Text(windowEnd > end ? end : windowEnd);
}

// The start of a window call of the loader on the wire (the operation, the project, the first day).
std::string WindowCall(const std::string& op, int id, const COleDateTime& from)
{
    return "<ns1:" + op + "><proxyId>" + std::to_string(id) + "</proxyId><vDimFilters><contraintList>" + DayText(from) +
           "</contraintList>";
}

// Stands in for the cockpit's window: records each posted message with the loaded-until date of
// the project at that moment, and lets a test wait for a number of them.
class RecordingPoster {
public:
    explicit RecordingPoster(int id) : m_id(id) {}
    KVX_VEDIVOV::WindowPoster Poster()
    {
        return [this](unsigned message, uintptr_t wParam, intptr_t lParam) {
            COleDateTime until;
            const bool loaded = GetVedivovData()->GetLoadedUntil(m_id, until);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(message);
            m_until.push_back(loaded ? Text(until) : "");
            m_zeroParams = m_zeroParams && wParam == 0 && lParam == 0;
            m_posted.notify_all();
        };
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_posted.wait_for(lock, std::chrono::seconds(60), [&] { return m_messages.size() >= count; });
    }
    std::vector<unsigned> Messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    std::vector<std::string> LoadedUntil()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_until;
    }
    bool ZeroParams()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_zeroParams;
    }

private:
    const int m_id;
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::vector<unsigned> m_messages;
    std::vector<std::string> m_until;
    bool m_zeroParams = true;
};

class VedivovDataTest : public RelayedSignInFixture {
protected:
    void SignInAdmin()
    {
        ASSERT_NO_FATAL_FAILURE(SignInAs(L"admin", L"admin123"));
        // Held calls must not run into the client's time-out.
        ASSERT_TRUE(
            os::WritePrivateProfileString(L"wsurl", L"recvtimeout", L"60", GetWaypoints()->GetUrlSettingFile()));
        ASSERT_TRUE(Data()->GetWholePeriod(kSeries, m_start, m_end));
        m_windows = WindowStarts(m_start, m_end);
        m_kind =
            CString(os::text::FromUtf8(One("SELECT kind FROM project_serial WHERE id = " + std::to_string(kSeries))));
    }
    void TearDown() override
    {
        Data()->StopLoad(kSeries);
        for (int id : {kSeries, kScripted, kNoDates}) Data()->ForgetPeriod(id);
        RelayedSignInFixture::TearDown();
    }
    static KVX_VEDIVOV::IVedivovData* Data() { return GetVedivovData(); }

    // Requests from the index on that contain the text, in arrival order.
    std::vector<std::string> RequestsWith(const std::string& text, size_t from = 0)
    {
        std::vector<std::string> found;
        const std::vector<std::string> requests = m_relay->Requests();
        for (size_t i = from; i < requests.size(); ++i)
            if (requests[i].find(text) != std::string::npos)
                found.push_back(TestKit::LoopbackHttpServer::BodyOf(requests[i]));
        return found;
    }
    // Starts the series again and waits for it to load to its end: the new start's first call is
    // the given window's, and each window from there on is loaded once.
    void ExpectResumeAt(size_t first)
    {
        const size_t seen = m_relay->RequestCount();
        RecordingPoster poster(kSeries);
        ASSERT_TRUE(Data()->StartLoad(kSeries, m_kind, poster.Poster()));
        ASSERT_TRUE(poster.WaitFor(m_windows.size() - first));
        const std::vector<std::string> resumed = RequestsWith("<ns1:getQDSummary>", seen);
        ASSERT_EQ(resumed.size(), m_windows.size() - first);
        EXPECT_NE(resumed[0].find(WindowCall("getQDSummary", kSeries, m_windows[first])), std::string::npos);
        COleDateTime until;
        ASSERT_TRUE(Data()->GetLoadedUntil(kSeries, until));
        EXPECT_EQ(Text(until), Text(m_end));
    }
    // The distinct views of all days of a kind's buckets.
    static std::set<const VedivovEntityView*> Distinct(const std::vector<VedivovEntityView*>& views)
    {
        return std::set<const VedivovEntityView*>(views.begin(), views.end());
    }

    COleDateTime m_start, m_end;  // the series' whole period
    std::vector<COleDateTime> m_windows;
    CString m_kind;
};

// ---- the orders of the merges ----

TEST(VedivovOrdersTest, FloorCodesAndLabelOrder)
{
    const struct {
        const wchar_t* floor;
        const wchar_t* code;
    } floors[] = {{L"0", L"10000"},
                  {L"3", L"00300"},
                  {L"2.7", L"00200"},
                  {L"99", L"09900"},
                  {L"-1", L"-00100"},
                  {L"0.0", L"00000"},
                  {L"", L"00000"},
                  {L"B1", L"00000"},
                  // The floor is the decimal number the text begins with: no hexadecimal, no infinity.
                  {L"0x10", L"00000"},
                  {L"inf", L"00000"},
                  {L" 12F", L"01200"}};
    for (const auto& f : floors) EXPECT_EQ(KVX_VEDIVOV::VedivovFloorCode(f.floor), f.code) << os::text::ToUtf8(f.floor);
    // The ground floor after the floors above it, basements before all.
    EXPECT_LT(KVX_VEDIVOV::VedivovFloorCode(L"99"), KVX_VEDIVOV::VedivovFloorCode(L"0"));
    EXPECT_LT(KVX_VEDIVOV::VedivovFloorCode(L"-2"), KVX_VEDIVOV::VedivovFloorCode(L"1"));

    const struct {
        const wchar_t *left, *right;
        bool before;
    } labels[] = {
        {L"1.9", L"1.10", true},   {L"1.10", L"1.9", false},  {L"2-1", L"10-1", true}, {L"10-1", L"2-1", false},
        {L"1.2", L"1.2.1", false}, {L"1.2.1", L"1.2", false}, {L"1.2", L"1.2", false}, {L"abc", L"1.1", false},
        {L"3-2", L"3.1", false},  // each label splits at its own separator: 3, 2 against 3, 1
    };
    for (const auto& l : labels)
        EXPECT_EQ(KVX_VEDIVOV::VedivovLabelBefore(l.left, l.right), l.before)
            << os::text::ToUtf8(l.left) << " before " << os::text::ToUtf8(l.right);
}

// ---- scripted answers ----

// A time as the cockpit service sends it.
// A local time as the server writes it: date and time joined by a T, with the zone.
std::string Wire(const char* local)
{
    if (!local || !*local) return std::string();
    std::string text = std::string(local) + "+08:00";
    if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
    return text;
}
std::string Element(const std::string& name, const std::string& value)
{
    return value.empty() ? std::string() : "<" + name + ">" + value + "</" + name + ">";
}
TestKit::LoopbackHttpServer::Reply PeriodAnswer(const char* planSt, const char* planEd, const char* factSt,
                                                const char* factEd)
{
    return SoapAnswer("vedivovService", "<ns1:getEntirePeriodResponse><return>" + Element("factTimeEd", Wire(factEd)) +
                                            Element("factTimeSt", Wire(factSt)) + Element("planTimeEd", Wire(planEd)) +
                                            Element("planTimeSt", Wire(planSt)) +
                                            "</return></ns1:getEntirePeriodResponse>");
}
// One bill-item ("qd") or norm-item ("de") summary row.
std::string SummaryRow(const std::string& kind, const char* level, const char* label, const char* floor,
                       const char* planSt, const char* factSt = nullptr)
{
    return "<return>" + Element("factTimeSt", Wire(factSt)) + Element("floor", floor) +
           Element("planTimeSt", Wire(planSt)) + Element("proj" + kind + "label", label) +
           Element("proj" + kind + "name", "n") + Element(kind + "levelinfo", level) + "</return>";
}
std::string PeriodCall(int id) { return "<ns1:getEntirePeriod><proxyId>" + std::to_string(id) + "<"; }
std::string ProjectCall(const std::string& op, int id)
{
    return "<ns1:" + op + "><proxyId>" + std::to_string(id) + "<";
}

std::vector<std::string> Labels(const std::vector<VedivovItemSummary*>& items)
{
    std::vector<std::string> labels;
    for (const VedivovItemSummary* item : items) labels.push_back(os::text::ToUtf8(item->label));
    return labels;
}
std::vector<std::string> Views(const std::vector<VedivovEntityView*>& views)
{
    std::vector<std::string> texts;
    for (const VedivovEntityView* v : views) texts.push_back(os::text::ToUtf8(v->strText1) + std::to_string(v->nState));
    return texts;
}

// The whole period takes the earlier start and the later end; the plan and actual periods their
// own dates, or the no-date value twice (false for the plan) when the answer lacked one.
TEST_F(VedivovDataTest, PeriodsFollowTheirRulesAndAreKeptUntilForgotten)
{
    ASSERT_NO_FATAL_FAILURE(SignInAdmin());
    // The stored times (seconds since 1970) as local times.
    const std::vector<std::vector<std::string>> bounds = ServerTestKit::QueryStoreRows(
        s_server->DbPath(),
        "SELECT MIN(plan_start), MAX(plan_end), MIN(fact_start), MAX(fact_end) FROM (SELECT plan_start, plan_end, "
        "fact_start, fact_end FROM vedivov_task WHERE serial_id = 1 UNION ALL SELECT plan_start, plan_end, fact_start, "
        "fact_end FROM vedivov_entity WHERE serial_id = 1) dated");
    ASSERT_EQ(bounds.size(), 1u);
    ASSERT_EQ(bounds[0].size(), 4u);
    std::string dates;
    for (const std::string& seconds : bounds[0])
        dates += (dates.empty() ? "" : "|") + Text(COleDateTime(static_cast<std::time_t>(std::atoll(seconds.c_str()))));
    VedivovPeriod period;
    ASSERT_TRUE(Data()->GetEntirePeriod(kSeries, period));
    EXPECT_EQ(Text(period.planStart) + "|" + Text(period.planEnd) + "|" + Text(period.actualStart) + "|" +
                  Text(period.actualEnd),
              dates);
    EXPECT_EQ(Count("getEntirePeriod"), 1);  // kept since the sign-in's call
    EXPECT_EQ(Data()->ForgetPeriod(kSeries), 1);
    ASSERT_TRUE(Data()->GetEntirePeriod(kSeries, period));
    EXPECT_EQ(Count("getEntirePeriod"), 2);

    const std::string unset = "2200-01-01 00:00:00";
    const struct {
        const char* what;
        const char *planSt, *planEd, *factSt, *factEd;
        std::string whole, plan, actual;
        bool planOk;
    } cases[] = {
        {"actual outside the plan", "2024-03-01 08:00:00", "2024-03-20 17:00:00", "2024-02-25 08:00:00",
         "2024-03-25 17:00:00", "2024-02-25 08:00:00|2024-03-25 17:00:00", "2024-03-01 08:00:00|2024-03-20 17:00:00",
         "2024-02-25 08:00:00|2024-03-25 17:00:00", true},
        {"actual inside the plan", "2024-03-01 08:00:00", "2024-03-20 17:00:00", "2024-03-02 08:00:00",
         "2024-03-18 17:00:00", "2024-03-01 08:00:00|2024-03-20 17:00:00", "2024-03-01 08:00:00|2024-03-20 17:00:00",
         "2024-03-02 08:00:00|2024-03-18 17:00:00", true},
        {"no actual end", "2024-03-01 08:00:00", "2024-03-20 17:00:00", "2024-03-02 08:00:00", "",
         "2024-03-01 08:00:00|2024-03-20 17:00:00", "2024-03-01 08:00:00|2024-03-20 17:00:00", unset + "|" + unset,
         true},
        {"no plan start", "", "2024-03-20 17:00:00", "2024-03-02 08:00:00", "2024-03-25 17:00:00",
         "2024-03-02 08:00:00|2024-03-25 17:00:00", unset + "|" + unset, "2024-03-02 08:00:00|2024-03-25 17:00:00",
         false},
    };
    for (const auto& c : cases) {
        m_relay->PushFor(PeriodCall(kNoDates), PeriodAnswer(c.planSt, c.planEd, c.factSt, c.factEd));
        COleDateTime start, end;
        ASSERT_TRUE(Data()->GetWholePeriod(kNoDates, start, end)) << c.what;
        EXPECT_EQ(Text(start) + "|" + Text(end), c.whole) << c.what;
        EXPECT_EQ(Data()->GetPlanPeriod(kNoDates, start, end), c.planOk) << c.what;
        EXPECT_EQ(Text(start) + "|" + Text(end), c.plan) << c.what;
        EXPECT_TRUE(Data()->GetActualPeriod(kNoDates, start, end)) << c.what;
        EXPECT_EQ(Text(start) + "|" + Text(end), c.actual) << c.what;
        Data()->ForgetPeriod(kNoDates);
    }
    // Without a plan end and an actual period there are no buckets to query.
    m_relay->PushFor(PeriodCall(kNoDates), PeriodAnswer("2024-03-01 08:00:00", "", "", ""));
    std::vector<VedivovEntityView*> views;
    EXPECT_FALSE(Data()->GetPlanEntities(kNoDates, At(1, 1), At(12, 31), views));
    EXPECT_FALSE(Data()->GetCompareEntities(kNoDates, At(1, 1), At(12, 31), views));
    Data()->ForgetPeriod(kNoDates);

    // A failed call: false everywhere, the dates untouched, nothing kept.
    const int asked = Count(PeriodCall(kNoDates));
    for (int i = 0; i < 4; ++i) m_relay->PushFor(PeriodCall(kNoDates), SoapFailure());
    COleDateTime start = At(5, 5), end = At(6, 6);
    EXPECT_FALSE(Data()->GetEntirePeriod(kNoDates, period));
    EXPECT_FALSE(Data()->GetWholePeriod(kNoDates, start, end));
    EXPECT_FALSE(Data()->GetActualPeriod(kNoDates, start, end));
    EXPECT_EQ(Text(start) + "|" + Text(end), "2024-05-05 00:00:00|2024-06-06 00:00:00");
    EXPECT_FALSE(Data()->GetPlanPeriod(kNoDates, start, end));
    EXPECT_EQ(Count(PeriodCall(kNoDates)), asked + 4);
}

// The plain services answer what the server holds; a failed call answers false and leaves the
// caller's list as it was.
TEST_F(VedivovDataTest, PlainServicesAnswerAndFailuresLeaveTheListsAlone)
{
    ASSERT_NO_FATAL_FAILURE(SignInAdmin());
    // The project cache's list of projects with 3-D files, here as the relay answers it.
    m_relay->PushFor("getProj3DFileRec_SL",
                     SoapAnswer("vedivovService",
                                "<ns1:getProj3DFileRec_SLResponse><return>7"
                                "</return><return>3</return></ns1:getProj3DFileRec_SLResponse>"));
    ASSERT_EQ(Oper()->LoadInitialData(), 1);
    EXPECT_TRUE(Data()->IsProjectKnown(7));
    EXPECT_TRUE(Data()->IsProjectKnown(3));
    EXPECT_FALSE(Data()->IsProjectKnown(1));
    EXPECT_TRUE(Data()->IsQDInfoExist(kSeries));
    EXPECT_TRUE(Data()->IsDEInfoExist(kSeries));
    EXPECT_FALSE(Data()->IsQDInfoExist(4));  // a series without cockpit data

    const CString qdLabel(os::text::FromUtf8(
        One("SELECT label FROM vedivov_task WHERE serial_id = 1 AND kind = 'QD' ORDER BY id LIMIT 1")));
    const CString deLabel(os::text::FromUtf8(
        One("SELECT label FROM vedivov_task WHERE serial_id = 1 AND kind = 'DE' ORDER BY id LIMIT 1")));
    std::vector<StQDDetail> qd;
    std::vector<StDEDetail> de;
    std::vector<StCostInfo> qdCosts, deCosts;
    ASSERT_TRUE(Data()->GetQDDetail(kSeries, {DimCondition{L"projqdlabel", L"==", {qdLabel}}}, qd));
    ASSERT_EQ(qd.size(), 2u);
    EXPECT_EQ(qd[0].attr, L"CB");
    EXPECT_DOUBLE_EQ(qd[0].amount, qd[0].quantity * qd[0].unitPrice);
    ASSERT_TRUE(Data()->GetDEDetail(kSeries, {DimCondition{L"projdelabel", L"==", {deLabel}}}, de));
    EXPECT_EQ(de.size(), 2u);
    EXPECT_NE(LastRequestWith("getDEDetail")
                  .find("<ns1:getDEDetail><proxyId>1</proxyId><vDimFilters><contraintList>" +
                        os::text::ToUtf8(deLabel) + "</contraintList><SDimName>projdelabel"),
              std::string::npos);
    EXPECT_TRUE(Data()->GetQDCostInfo(kSeries, m_kind, qdCosts));
    EXPECT_TRUE(Data()->GetDECostInfo(kSeries, m_kind, deCosts));
    EXPECT_FALSE(qdCosts.empty());
    EXPECT_FALSE(deCosts.empty());
    EXPECT_NE(LastRequestWith("getDECostInfo")
                  .find("<proxyId>1</proxyId><projType>" + os::text::ToUtf8(m_kind) + "</projType>"),
              std::string::npos);

    const size_t qdRows = qd.size(), deRows = de.size(), qdCostRows = qdCosts.size(), deCostRows = deCosts.size();
    for (const char* op :
         {"isQDInfoExist", "isDEInfoExist", "getQDDetail", "getDEDetail", "getQDCostInfo", "getDECostInfo"})
        m_relay->PushFor(std::string("<ns1:") + op + ">", SoapFailure());
    EXPECT_FALSE(Data()->IsQDInfoExist(kSeries));
    EXPECT_FALSE(Data()->IsDEInfoExist(kSeries));
    EXPECT_FALSE(Data()->GetQDDetail(kSeries, {}, qd));
    EXPECT_FALSE(Data()->GetDEDetail(kSeries, {}, de));
    EXPECT_FALSE(Data()->GetQDCostInfo(kSeries, m_kind, qdCosts));
    EXPECT_FALSE(Data()->GetDECostInfo(kSeries, m_kind, deCosts));
    EXPECT_EQ(qd.size(), qdRows);
    EXPECT_EQ(de.size(), deRows);
    EXPECT_EQ(qdCosts.size(), qdCostRows);
    EXPECT_EQ(deCosts.size(), deCostRows);
}

// One scripted window: the entity views in their states and buckets, the summaries in day and
// floor order, norm items of one level in label order, the queries' (from, to] edges.
TEST_F(VedivovDataTest, AScriptedWindowIsMergedIntoBucketsAndTimeLists)
{
    ASSERT_NO_FATAL_FAILURE(SignInAdmin());
    // Whole period 01-01 08:00 to 01-25 17:00 (25 buckets), plan to 01-20 (20), actual from 01-02 (24).
    m_relay->PushFor(PeriodCall(kScripted), PeriodAnswer("2024-01-01 08:00:00", "2024-01-20 17:00:00",
                                                         "2024-01-02 08:00:00", "2024-01-25 17:00:00"));
    m_relay->PushFor(
        ProjectCall("getQDSummary", kScripted),
        SoapAnswer("vedivovService",
                   "<ns1:getQDSummaryResponse>" + SummaryRow("qd", "L", "ground", "0", "2024-01-03 08:00:00") +
                       SummaryRow("qd", "L", "third", "3", "2024-01-03 09:00:00") +
                       SummaryRow("qd", "L", "basement", "-1", "2024-01-03 10:00:00") +
                       SummaryRow("qd", "L", "started-early", "2.7", "2024-01-03 08:00:00", "2024-01-02 08:00:00") +
                       SummaryRow("qd", "L", "twelfth", "12", "2024-01-03 08:00:00") + "</ns1:getQDSummaryResponse>"));
    m_relay->PushFor(
        ProjectCall("getDESummary", kScripted),
        SoapAnswer("vedivovService",
                   "<ns1:getDESummaryResponse>" + SummaryRow("de", "A", "1.10", "1", "2024-01-03 08:00:00") +
                       SummaryRow("de", "A", "1.9", "1", "2024-01-03 08:00:00") +
                       SummaryRow("de", "B", "10-1", "1", "2024-01-03 08:00:00") +
                       SummaryRow("de", "B", "2-1", "1", "2024-01-03 08:00:00") +
                       SummaryRow("de", "A", "1.2", "1", "2024-01-03 08:00:00") +
                       SummaryRow("de", "A", "0.1", "1", "2024-01-04 08:00:00", "2024-01-02 08:00:00") +
                       "</ns1:getDESummaryResponse>"));
    // group@component@planSt@planEnd@factSt@factEnd
    const std::string entities =
        "G@a@2024-01-03 08:00:00@2024-01-05 17:00:00@2024-01-03 08:00:00@2024-01-04 17:00:00#"   // early: 1
        "G@b@2024-01-03 08:00:00@2024-01-06 17:00:00@2024-01-03 08:00:00@2024-01-08 17:00:00#"   // late: 2
        "G@c@2024-01-03 08:00:00@2024-01-10 17:00:00@2024-01-03 08:00:00@2024-01-10 17:00:00#"   // on time: 0
        "G@d@2024-01-11 08:00:00@2024-01-12 17:00:00@@#"                                         // not started: 0
        "G@e@@@2024-01-13 08:00:00@2024-01-14 17:00:00#"                                         // no plan: 0
        "G@f@2024-02-01 08:00:00@2024-02-20 17:00:00@@#"                                         // past the buckets
        "G@g@2023-12-20 08:00:00@2024-01-02 17:00:00@2023-12-20 08:00:00@2023-12-28 17:00:00#";  // before them
    m_relay->PushFor(ProjectCall("getEntityInfo", kScripted),
                     SoapAnswer("vedivovService", "<ns1:getEntityInfoResponse><return>" + entities +
                                                      "</return></ns1:getEntityInfoResponse>"));
    RecordingPoster poster(kScripted);
    ASSERT_TRUE(Data()->StartLoad(kScripted, L"土建", poster.Poster()));
    ASSERT_TRUE(poster.WaitFor(1));
    EXPECT_EQ(poster.Messages(), std::vector<unsigned>{WM_VEDIVOV_WINDOW_LOADED});
    EXPECT_EQ(poster.LoadedUntil(), std::vector<std::string>{"2024-01-25 17:00:00"});
    EXPECT_TRUE(poster.ZeroParams());
    EXPECT_NE(
        LastRequestWith(ProjectCall("getEntityInfo", kScripted))
            .find("<contraintList>2024-01-01</contraintList><contraintList>2024-01-25</contraintList><SDimName>edtime"
                  "</SDimName><SFilterMode>&lt;&gt;</SFilterMode></vDimFilters><vDimFilters><contraintList>土建"
                  "</contraintList><SDimName>projType</SDimName><SFilterMode>==</SFilterMode>"),
        std::string::npos);
    EXPECT_NE(
        LastRequestWith(ProjectCall("getQDSummary", kScripted))
            .find("<contraintList>2024-01-01</contraintList><contraintList>2024-01-25</contraintList><SDimName>sttime"),
        std::string::npos);

    const COleDateTime wholeStart = At(1, 1, 8), before = DaysAfter(wholeStart, -1);
    std::vector<VedivovEntityView*> views;
    ASSERT_TRUE(Data()->GetCompareEntities(kScripted, before, DaysAfter(wholeStart, 24), views));
    // By bucket: g by its second date alone (1), a (3, 4), b (5, 7), c (9), d (11), e (13); f nowhere.
    EXPECT_EQ(Views(views), (std::vector<std::string>{"g1", "a1", "a1", "b2", "b2", "c0", "d0", "e0"}));
    EXPECT_EQ(Text(views[1]->dtFirst) + "|" + Text(views[1]->dtSecond), "2024-01-04 17:00:00|2024-01-05 17:00:00");
    EXPECT_EQ(views[1]->strText2, L"G");
    views.clear();
    ASSERT_TRUE(Data()->GetCompareEntities(kScripted, DaysAfter(wholeStart, 3), DaysAfter(wholeStart, 5), views));
    EXPECT_EQ(Views(views), (std::vector<std::string>{"a1", "b2"}));  // days 4 and 5
    views.clear();
    EXPECT_FALSE(Data()->GetCompareEntities(kScripted, before, DaysAfter(wholeStart, 25), views));  // past the last day
    EXPECT_TRUE(views.empty());
    ASSERT_TRUE(Data()->GetPlanEntities(kScripted, before, DaysAfter(wholeStart, 19), views));
    EXPECT_EQ(Views(views), (std::vector<std::string>{"g0", "a0", "b0", "c0", "d0"}));
    EXPECT_FALSE(Data()->GetPlanEntities(kScripted, before, DaysAfter(wholeStart, 20), views));
    views.clear();
    const COleDateTime actualStart = At(1, 2, 8);
    ASSERT_TRUE(Data()->GetActualEntities(kScripted, DaysAfter(actualStart, -1), DaysAfter(actualStart, 23), views));
    EXPECT_EQ(Views(views), (std::vector<std::string>{"a0", "b0", "c0", "e0"}));

    std::vector<VedivovItemSummary*> items;
    ASSERT_TRUE(Data()->QueryQDCache(kScripted, before, At(1, 25), items));
    EXPECT_EQ(Labels(items), (std::vector<std::string>{"started-early", "basement", "third", "twelfth", "ground"}));
    items.clear();
    ASSERT_TRUE(Data()->QueryQDCache(kScripted, At(1, 2, 8), At(1, 3, 9), items));  // (from, to]
    EXPECT_EQ(Labels(items), (std::vector<std::string>{"third", "twelfth", "ground"}));
    items.clear();
    ASSERT_TRUE(Data()->QueryDECache(kScripted, before, At(1, 25), items));
    // Runs of one level sorted by label; the last row is filed by its plan start's day.
    EXPECT_EQ(Labels(items), (std::vector<std::string>{"1.9", "1.10", "2-1", "10-1", "1.2", "0.1"}));
    EXPECT_FALSE(Data()->QueryQDCache(kNoDates, before, At(1, 25), items));  // never loaded
    Data()->StopLoad(kScripted);
}

// The demo series loads window by window: one 2281 each with the loaded-until date at the window's
// end; the caches then hold every summary and entity the server has for the series, in the states
// its dates give.
TEST_F(VedivovDataTest, ASeriesLoadsWindowByWindow)
{
    ASSERT_NO_FATAL_FAILURE(SignInAdmin());
    ASSERT_GE(m_windows.size(), 3u);
    RecordingPoster poster(kSeries);
    ASSERT_TRUE(Data()->StartLoad(kSeries, m_kind, poster.Poster()));
    int lock = 0;
    EXPECT_TRUE(GetProjectFileLockInterface()->GetLock(kSeries, lock));
    EXPECT_EQ(lock, 1);
    ASSERT_TRUE(poster.WaitFor(m_windows.size()));
    std::vector<std::string> ends;
    for (const COleDateTime& w : m_windows) ends.push_back(WindowEnd(w, m_end));
    EXPECT_EQ(poster.LoadedUntil(), ends);
    EXPECT_EQ(poster.Messages(), std::vector<unsigned>(m_windows.size(), WM_VEDIVOV_WINDOW_LOADED));
    for (size_t i = 0; i < m_windows.size(); ++i)
        for (const char* op : {"getQDSummary", "getDESummary", "getEntityInfo"})
            EXPECT_EQ(RequestsWith(WindowCall(op, kSeries, m_windows[i])).size(), 1u) << op << " " << i;

    const COleDateTime before = DaysAfter(m_start, -1);
    std::vector<VedivovItemSummary*> items;
    ASSERT_TRUE(Data()->QueryQDCache(kSeries, before, m_end, items));
    EXPECT_EQ(std::to_string(items.size()),
              One("SELECT COUNT(*) FROM vedivov_task WHERE serial_id = 1 AND kind = 'QD' AND "
                  "(plan_start IS NOT NULL OR fact_start IS NOT NULL)"));
    items.clear();
    ASSERT_TRUE(Data()->QueryDECache(kSeries, before, m_end, items));
    EXPECT_EQ(std::to_string(items.size()),
              One("SELECT COUNT(*) FROM vedivov_task WHERE serial_id = 1 AND kind = 'DE' AND "
                  "(plan_start IS NOT NULL OR fact_start IS NOT NULL)"));

    // Every entity once in the comparison, each with a plan end once in the plan period, each with
    // an actual end once in the actual period; the states as their dates give them.
    std::vector<VedivovEntityView*> views;
    ASSERT_TRUE(Data()->GetCompareEntities(kSeries, before, m_end, views));
    const auto compare = Distinct(views);
    int states[3] = {0, 0, 0};
    for (const VedivovEntityView* v : compare) ++states[v->nState];
    EXPECT_EQ(
        std::to_string(compare.size()) + "|" + std::to_string(states[1]) + "|" + std::to_string(states[2]),
        One("SELECT COUNT(*) || '|' || SUM(CASE WHEN fact_start IS NOT NULL AND fact_end IS NOT NULL AND plan_end > "
            "fact_end THEN 1 ELSE 0 END) || '|' || SUM(CASE WHEN fact_start IS NOT NULL AND (fact_end IS NULL OR "
            "plan_end < fact_end) THEN 1 ELSE 0 END) FROM vedivov_entity "
            "WHERE serial_id = 1"));
    COleDateTime start, end;
    ASSERT_TRUE(Data()->GetPlanPeriod(kSeries, start, end));
    views.clear();
    ASSERT_TRUE(Data()->GetPlanEntities(kSeries, DaysAfter(start, -1), end, views));
    EXPECT_EQ(std::to_string(views.size()), One("SELECT COUNT(*) FROM vedivov_entity WHERE serial_id = 1"));
    ASSERT_TRUE(Data()->GetActualPeriod(kSeries, start, end));
    views.clear();
    ASSERT_TRUE(Data()->GetActualEntities(kSeries, DaysAfter(start, -1), end, views));
    EXPECT_EQ(std::to_string(Distinct(views).size()),
              One("SELECT COUNT(*) FROM vedivov_entity WHERE serial_id = 1 AND fact_end IS NOT NULL"));
    // A range past the period's last day is not loaded, however much before it is.
    views.clear();
    EXPECT_FALSE(Data()->GetCompareEntities(kSeries, before, DaysAfter(m_end, 1), views));
    EXPECT_TRUE(views.empty());
}

// A failed call ends the load with 2282 and keeps what came before; the next start goes on after
// the loaded-until date.
TEST_F(VedivovDataTest, AFailedCallEndsTheLoadAndTheNextStartResumes)
{
    ASSERT_NO_FATAL_FAILURE(SignInAdmin());
    ASSERT_GE(m_windows.size(), 4u);
    m_relay->PushFor(WindowCall("getEntityInfo", kSeries, m_windows[2]), SoapFailure());
    RecordingPoster first(kSeries);
    ASSERT_TRUE(Data()->StartLoad(kSeries, m_kind, first.Poster()));
    ASSERT_TRUE(first.WaitFor(3));
    EXPECT_EQ(first.Messages(),
              (std::vector<unsigned>{WM_VEDIVOV_WINDOW_LOADED, WM_VEDIVOV_WINDOW_LOADED, WM_VEDIVOV_LOAD_FAILED}));
    COleDateTime until;
    ASSERT_TRUE(Data()->GetLoadedUntil(kSeries, until));
    EXPECT_EQ(Text(until), WindowEnd(m_windows[1], m_end));
    std::vector<VedivovItemSummary*> items;
    EXPECT_TRUE(Data()->QueryQDCache(kSeries, DaysAfter(m_start, -1), m_end, items));
    EXPECT_FALSE(items.empty());
    for (const VedivovItemSummary* item : items) EXPECT_LE(std::min(item->planStart, item->actualStart), until);

    ExpectResumeAt(2);
    EXPECT_EQ(first.Messages().size(), 3u);
}

// StopLoad while the loader's call is held returns with the call still open, clears the project's
// loaded data and keeps its period; nothing is posted afterwards, and the next start's first call
// reaches the server only once the held call came back.
TEST_F(VedivovDataTest, StopLoadDuringAHeldCallReturnsAtOnceAndPostsNothingMore)
{
    ASSERT_NO_FATAL_FAILURE(SignInAdmin());
    m_relay->HoldFor(WindowCall("getDESummary", kSeries, m_windows[1]));
    RecordingPoster first(kSeries);
    ASSERT_TRUE(Data()->StartLoad(kSeries, m_kind, first.Poster()));
    ASSERT_TRUE(m_relay->WaitHeld());
    EXPECT_EQ(Data()->StopLoad(kSeries), 0);
    EXPECT_EQ(m_relay->HeldCount(), 1);  // the call is still open
    EXPECT_EQ(first.Messages(), std::vector<unsigned>{WM_VEDIVOV_WINDOW_LOADED});
    int lock = 0;
    EXPECT_FALSE(GetProjectFileLockInterface()->GetLock(kSeries, lock));

    COleDateTime until;
    EXPECT_FALSE(Data()->GetLoadedUntil(kSeries, until));
    std::vector<VedivovItemSummary*> items;
    EXPECT_FALSE(Data()->QueryQDCache(kSeries, DaysAfter(m_start, -1), m_end, items));
    std::vector<VedivovEntityView*> views;
    EXPECT_FALSE(Data()->GetCompareEntities(kSeries, DaysAfter(m_start, -1), m_start, views));
    const int periodCalls = Count("getEntirePeriod");
    VedivovPeriod period;
    EXPECT_TRUE(Data()->GetEntirePeriod(kSeries, period));
    EXPECT_EQ(Count("getEntirePeriod"), periodCalls);  // the period stays

    // A new start: its thread waits for the one left in the call.
    m_relay->HoldFor(WindowCall("getQDSummary", kSeries, m_windows[0]));
    RecordingPoster second(kSeries);
    ASSERT_TRUE(Data()->StartLoad(kSeries, m_kind, second.Poster()));
    const size_t whileHeld = m_relay->RequestCount();
    m_relay->Release();
    ASSERT_TRUE(m_relay->WaitHeld());  // the new thread's first call: the old thread has ended
    EXPECT_EQ(RequestsWith("<ns1:getQDSummary>", whileHeld).size(), 1u);
    EXPECT_EQ(m_relay->RequestCount(), whileHeld + 1);
    EXPECT_EQ(first.Messages().size(), 1u);
    m_relay->Release();
    ASSERT_TRUE(second.WaitFor(m_windows.size()));
    EXPECT_EQ(first.Messages().size(), 1u);
    EXPECT_EQ(second.Messages(), std::vector<unsigned>(m_windows.size(), WM_VEDIVOV_WINDOW_LOADED));
}

// A start for another project while one loads takes nothing over; TerminateLoad keeps the caches
// and a later start goes on after the loaded-until date.
TEST_F(VedivovDataTest, AnotherStartLoadsNothingNewAndTerminateLoadLetsAStartResume)
{
    ASSERT_NO_FATAL_FAILURE(SignInAdmin());
    m_relay->HoldFor(WindowCall("getQDSummary", kSeries, m_windows[1]));
    RecordingPoster first(kSeries);
    ASSERT_TRUE(Data()->StartLoad(kSeries, m_kind, first.Poster()));
    ASSERT_TRUE(m_relay->WaitHeld());
    EXPECT_TRUE(Data()->StartLoad(2, m_kind, first.Poster()));
    EXPECT_EQ(Data()->TerminateLoad(kSeries), 1);
    m_relay->Release();
    COleDateTime until;
    ASSERT_TRUE(Data()->GetLoadedUntil(kSeries, until));
    EXPECT_EQ(Text(until), WindowEnd(m_windows[0], m_end));
    EXPECT_FALSE(Data()->GetLoadedUntil(2, until));

    ExpectResumeAt(1);
    EXPECT_EQ(first.Messages(), std::vector<unsigned>{WM_VEDIVOV_WINDOW_LOADED});
    for (const char* op : {"getEntirePeriod", "getQDSummary", "getDESummary", "getEntityInfo"})
        EXPECT_EQ(Count(ProjectCall(op, 2)), 0) << op;
    Data()->StopLoad(2);
}

}  // namespace
