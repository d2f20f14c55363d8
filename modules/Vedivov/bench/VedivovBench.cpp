// The cockpit over the civil fixture at scale 10 (the story ModelFixtureGen --scale 10 writes) with
// series 1's components seeded to match it, against PlatformServer on loopback:
//  - the whole period stepped day by day through the navigation bar with the plan-task bar, the
//    value curves and the 3-D view attached (each step drawn), beside the same number of plain
//    redraws of the unchanged 3-D view;
//  - the loader's merges of every 31-day window beside that window's three service calls.
// Both in the same run; prints both ratios. Needs a display; without one it runs itself again under
// xvfb-run.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchKit.h"
#include "LocalStore/LocalStore.h"
#include "ModelStory/Story.h"
#include "ModelStory/StoryScene.h"
#include "PaintWait.h"
#include "ReservoirTestKit/VedivovCaches.h"
#include "SceneKit/SceneFile.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/TempFolder.h"
#include "TestKit/XvfbRerun.h"
#include "Vedivov/VedivovFrame.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"
#include "vedivov/VedivovWindowCall.h"

using namespace KVX_VEDIVOV;

namespace {

namespace ns = NORQ_WSNS;
using Clock = std::chrono::steady_clock;
constexpr int kSeries = 1;
constexpr int kWindowDays = 30;  // a window runs from its first day to 30 days later

// Milliseconds with their fraction since a steady clock point, so a change of the wall clock does
// not disturb a measurement.
double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// The model file the cockpit opens, as the local store would hand it out.
struct LocalModel : I3DFileMng {
    CString path;
    int GetLocal3DFile(int, CString& out, CString&) override
    {
        // The id is ignored: whichever file is asked for, the caller gets the one path, and the
        // third argument stays as it was passed.
        out = path;
        return 1;
    }
    int Download3DFile(int) override { return 0; }
    int Delete3DFile(int) override { return 0; }
};

// Series 1's components replaced by the scene's: plan spans from March to December 2024, every sixth
// not begun, one in eight not finished, the others finished up to two days early or late.
bool SeedComponents(const scene::Scene& model, size_t& count)
{
    // Midnight of 1 March 2024 in local time: tm_year counts from 1900 and tm_mon from 0, so 2 is
    // March. The -1 leaves it to mktime to find out whether daylight saving applies.
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    const long long base = static_cast<long long>(std::mktime(&tm));
    // Seconds since the epoch as SQL text. Day 3 at 8 o'clock is base + 259200 + 28800. Days are a
    // flat 86400 seconds, so a clock change in the local zone moves the hour by one.
    const auto at = [&](int day, int hour) { return std::to_string(base + day * 86400LL + hour * 3600LL); };
    std::vector<std::pair<std::string, std::string>> components;
    for (const auto& [group, keys] : model.entities)
        for (const auto& [key, segment] : keys) {
            std::string lower = key;
            // The lambda takes an unsigned char because std::tolower is undefined for negative
            // values, which a plain char can hold.
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            components.emplace_back(group, lower);
        }
    count = components.size();
    // The old rows go in the same batch as the new ones come in, so a repeated run replaces the
    // series' rows instead of adding to them.
    std::string sql = "DELETE FROM vedivov_entity WHERE serial_id = " + std::to_string(kSeries) + ";";
    for (size_t i = 0; i < components.size(); ++i) {
        // Spreads the finishes evenly over days 3 to 292, the latest being 18 December. With 1000
        // components, number 500 finishes on day 3 + 145 = 148. A span is five days long, except
        // that the first ones are cut at day 0.
        const int planEnd = 3 + int(i * 290 / std::max<size_t>(1, components.size()));
        const int planStart = std::max(0, planEnd - 5);
        std::string factStart = "NULL", factEnd = "NULL";
        // Multiples of 6 keep NULL for both actual dates. The unfinished ones, i % 8 == 1, are odd
        // and so never among them: number 9 has a start and no finish.
        if (i % 6 != 0) {
            factStart = at(planStart, 8);
            // i % 5 - 2 runs from -2 to 2: number 5 finishes two days early, number 4 two days
            // late. As planEnd is at least 3, the actual finish still falls after the actual
            // start.
            if (i % 8 != 1) factEnd = at(planEnd + int(i % 5) - 2, 17);
        }
        sql +=
            "INSERT INTO vedivov_entity (serial_id, group_key, component, plan_start, plan_end, fact_start, fact_end) "
            "VALUES (" +
            std::to_string(kSeries) + ", '" + components[i].first + "', '" + components[i].second + "', " +
            at(planStart, 8) + ", " + at(planEnd, 17) + ", " + factStart + ", " + factEnd + ");";
    }
    std::string error;
    if (!ServerTestKit::ExecStore(BenchServer().DbPath(), sql, &error)) {
        std::printf("VedivovBench: seeding failed: %s\n", error.c_str());
        return false;
    }
    return true;
}

using paintwait::DrawNow;
using paintwait::PaintCounter;

// In and Out appear in no parameter and must be named at the call; Record is deduced from the
// vector that receives the records.
template <class In, class Out, class Record>
bool WindowCall(const wchar_t* key, const wchar_t* dateName, const COleDateTime& from, const COleDateTime& to,
                std::vector<std::unique_ptr<Record>>& kept)
{
    return VedivovWindowCall<In, Out>(kSeries, key, dateName, from, to, kept);
}

// Sums over one round, times in milliseconds. Zero windows also means that no round has been kept
// yet.
struct MergeFigures {
    double calls = 0, merges = 0;
    size_t windows = 0, entities = 0;
};

// Every window of the whole period: its three calls timed, then its merge into caches of their own.
bool MergeRound(MergeFigures& f)
{
    VedivovPeriod period;
    if (!GetVedivovData()->GetEntirePeriod(kSeries, period)) return false;
    CVedivovCaches::Spans spans;
    spans[CVedivovCaches::kWhole] = VedivovWholeSpan(period);
    VedivovPlanSpan(period, spans[CVedivovCaches::kPlan]);
    spans[CVedivovCaches::kActual] = VedivovActualSpan(period);
    // New caches in each round, so a merge does not meet what an earlier round put there.
    CVedivovCaches caches;
    caches.CreateBuckets(kSeries, spans);
    const VedivovSpan& whole = spans[CVedivovCaches::kWhole];
    MergeFigures round;
    for (COleDateTime cursor = whole.dtStart; cursor <= whole.dtEnd;) {
        // The last window is cut at the period's end. A period of days 1 to 100 gives 1–31, 32–62,
        // 63–93 and 94–100.
        const COleDateTime end = std::min(COleDateTime(cursor.m_dt + kWindowDays), whole.dtEnd);
        VedivovWindow window;
        auto start = Clock::now();
        // The summaries are selected by start time, the entities by end time. The first call that
        // fails ends the round, and f keeps its earlier figures.
        if (!WindowCall<ns::IWSIn_getQDSummary, ns::IWSOut_getQDSummary>(ns::kServGetQDSummary, L"sttime", cursor, end,
                                                                         window.qd) ||
            !WindowCall<ns::IWSIn_getDESummary, ns::IWSOut_getDESummary>(ns::kServGetDESummary, L"sttime", cursor, end,
                                                                         window.de) ||
            !WindowCall<ns::IWSIn_getEntityInfo, ns::IWSOut_getEntityInfo>(ns::kServGetEntityInfo, L"edtime", cursor,
                                                                           end, window.entities))
            return false;
        round.calls += Ms(start);
        round.entities += window.entities.size();
        start = Clock::now();
        caches.Merge(kSeries, window, spans, end);
        round.merges += Ms(start);
        ++round.windows;
        // m_dt counts days, so the next window begins the day after this one ended and no day is
        // asked for twice.
        cursor = COleDateTime(end.m_dt + 1);
    }
    // The round with the smallest total is kept whole, so the two times in the ratio come from the
    // same round.
    if (f.windows == 0 || round.calls + round.merges < f.calls + f.merges) f = round;
    return true;
}

// 0 stands for "nothing to compare with". The goal rows test their divisor themselves, so such a 0
// does not pass as a goal met.
double Ratio(double ours, double peer) { return peer > 0 ? ours / peer : 0.0; }

}  // namespace

int main(int argc, char** argv)
{
    if (!TestKit::HaveDisplayOrRerunUnderXvfb(argv, "VedivovBench")) return 0;
    if (!uikit::InitUi(argc, argv)) {
        std::printf("VedivovBench: no display\n");
        return 0;
    }
    ModelFixtureGen::Options options;
    options.scale = 10;
    const auto story =
        ModelFixtureGen::StoryModel(ModelFixtureGen::StoryProject(ModelFixtureGen::Kind::TJ, options), options);
    const std::vector<uint8_t> bytes = ModelFixtureGen::StorySceneBytes(story, ModelFixtureGen::SceneContent::Project);
    TestKit::TempFolder work("vedivov-bench");
    const std::string file = work.Path() + "EngExp.hsf";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before LoadSceneFile reads it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    scene::Scene model;
    size_t components = 0;
    // The order matters: seeding reads the entities that the load fills in, and the first failure
    // skips the rest.
    if (scene::LoadSceneFile(file, model) != scene::kLoaded || !BenchSignedIn() ||
        GetLoginOperatorObj()->LoadInitialData() != 1 || !SeedComponents(model, components)) {
        std::printf("VedivovBench: the model, the server or the sign-in failed\n");
        return 1;
    }

    // The merges first, apart from the cockpit's own loader.
    MergeFigures merges;
    for (int round = 0; round < 3; ++round)
        if (!MergeRound(merges)) {
            std::printf("VedivovBench: a window call failed\n");
            return 1;
        }

    LocalModel local;
    local.path = os::text::FromUtf8(file);
    VedivovEnv& env = GetVedivovEnv();
    // The environment keeps a reference to local, which must therefore live until ResetVedivovEnv.
    env.files3D = [&] { return &local; };
    env.close3DShow = [] {};
    env.hasRight = [](const CString&) { return true; };
    uikit::ScriptedPrompter prompter;
    StVedivovItem item{kSeries, L"土建预算", L"土建", L"模型一"};
    if (!GetVedivov()->ShowVedivov(item)) {
        for (const CString& shown : prompter.Shown()) std::printf("  %s\n", os::text::ToUtf8(shown).c_str());
        std::printf("VedivovBench: the cockpit did not open\n");
        return 1;
    }
    CVedivovFrame* frame = static_cast<CVedivovShow*>(GetVedivov())->GetFrame();
    CVedivovView& view = frame->GetView();
    for (int i = 0; i < 50; ++i) uikit::PumpEvents();
    // Fires the load timer by hand instead of waiting for it to run out.
    view.FireTimer(kLoadTimer);
    COleDateTime start, end;
    GetVedivovData()->GetWholePeriod(kSeries, start, end);
    // Waits until the loader reaches the period's end, for at most 1200 turns of 25 ms, about 30
    // seconds plus the event handling.
    for (int i = 0; i < 1200 && !(frame->HasLoadedUntil() && frame->GetLoadedUntil() >= end); ++i) {
        uikit::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (!view.IsModelLoaded() || !view.GetPeer() || !frame->HasLoadedUntil()) {
        std::printf("VedivovBench: the model or the cockpit's data did not load\n");
        return 1;
    }
    const PaintCounter counter(view.GetPeer());
    // One draw before any clock starts, so the cost of the first picture is not measured.
    DrawNow(view.GetPeer(), counter);

    // The whole period day by day, each step drawn; then as many redraws of the view unchanged.
    CNavigationBar& navigation = frame->GetNavigationBar();
    double stepping = 1e30, redraws = 1e30;
    int steps = 0, red = 0, green = 0;
    for (int round = 0; round < 3; ++round) {
        // The previous round left the current time at the end. The stop is drawn before the clock
        // starts, so it does not count as a step.
        frame->OnStop();
        DrawNow(view.GetPeer(), counter);
        int n = 0;
        auto begin = Clock::now();
        // The time is checked before Tick because a tick at the end goes back to the start. The
        // 2000 bounds the loop in any case.
        while (navigation.GetCurrentTime() < navigation.GetPeriodEnd() && n < 2000) {
            if (!navigation.Tick()) break;
            red += view.GetLastRedCount();
            green += view.GetLastGreenCount();
            DrawNow(view.GetPeer(), counter);
            ++n;
        }
        stepping = std::min(stepping, Ms(begin));
        steps = n;
        begin = Clock::now();
        // Exactly as many draws as there were steps, so the ratio compares equal numbers of
        // pictures.
        for (int i = 0; i < n; ++i) DrawNow(view.GetPeer(), counter);
        redraws = std::min(redraws, Ms(begin));
    }

    std::printf("civil fixture at scale 10: %zu bytes, %zu components seeded for series %d; best of 3\n", bytes.size(),
                components, kSeries);
    // red and green were summed over all three rounds, hence the division by 3; the times are
    // those of the best round.
    std::printf(
        "  stepping: %d days with the plan-task bar, the curves and the view attached %.1f ms (%.2f ms a day; "
        "%d red and %d green made visible a round)\n",
        steps, stepping, steps ? stepping / steps : 0.0, red / 3, green / 3);
    std::printf("  plain redraws of the unchanged view: %d in %.1f ms\n", steps, redraws);
    std::printf("  stepping ratio stepping / redraws: %.2f (goal at most 1.5)\n", Ratio(stepping, redraws));
    std::printf("  loader: %zu windows, %zu entity records; the windows' three calls %.1f ms, their merges %.1f ms\n",
                merges.windows, merges.entities, merges.calls, merges.merges);
    std::printf("  merge ratio merges / calls: %.2f (goal at most 0.5)\n", Ratio(merges.merges, merges.calls));
    // Compared as a product: 300 ms of redraws allow 450 ms of stepping. With no redraw time the
    // goal counts as missed.
    TestKit::PrintGoalRow("cockpit stepping day by day beside plain redraws of the unchanged view (best)", stepping,
                          redraws, "ms", "<= 1.5x", redraws > 0 && stepping <= 1.5 * redraws);
    TestKit::PrintGoalRow("loader's merges of each window beside the window's three calls", merges.merges, merges.calls,
                          "ms", "<= 0.5x", merges.calls > 0 && merges.merges <= 0.5 * merges.calls);
    // Closing comes first and the events are pumped so that windows can finish going away, while
    // the environment and the UI they may use still exist.
    GetVedivov()->CloseVedivov();
    for (int i = 0; i < 20; ++i) uikit::PumpEvents();
    ResetVedivovEnv();
    BenchCleanUp();
    uikit::ShutdownUi();
    return 0;
}
