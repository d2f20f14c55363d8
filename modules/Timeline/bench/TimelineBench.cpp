// The timing plan at scale, each beside a peer measured in the same run:
//  1. a generated plan of 5,000 tasks loaded into a pool and filled into the Gantt view in mode 3
//     (10,000 rows), then one paint of its grid and chart on an image surface of the chart's size;
//     the peer is a bare GridCtrl holding the same 10,000 rows' texts plus PaintKit drawing the same
//     10,000 bars and their labels on an image surface of that size;
//  2. the change set of 500 changes over those tasks, against a plain pre-order walk copying the same
//     task records.
// Prints the best of a few rounds of each and the two ratios; it asserts nothing about time.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "FakeTimelineData.h"
#include "PaintKit/Painter.h"
#include "TestKit/BenchRounds.h"
#include "os/TextCodec.h"
#include "plan/Reservoir.h"
#include "uikit/Grid.h"
#include "view/TimelineView.h"

using namespace Timeline;

namespace {

constexpr int kSummaries = 100;
constexpr int kPerSummary = 49;  // with its summary: 50 tasks a group, 5,000 in all
constexpr int kWidth = 1100;
constexpr int kHeight = 600;

// m_dt counts days, so adding a whole number moves the date by that many days and keeps its time
// of day.
COleDateTime Plus(const COleDateTime& date, int days) { return COleDateTime(date.m_dt + days); }

// Times everything the callable does, the destruction of its own locals included, so freeing a
// pool, view or grid built inside it counts too. The steady clock never goes back, so a change of
// system time can't spoil a round.
double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The kit's item painter over a PaintKit painter on a cairo surface.
class SurfacePainter : public uikit::ItemPainter {
public:
    // The painter draws through cr without owning the Surface behind it. Callers declare the
    // Surface first, so that it is destroyed last.
    explicit SurfacePainter(cairo_t* cr) : m_paint(cr) {}
    uikit::Rect GetTextRect() const override { return uikit::Rect{0, 0, kWidth, kHeight}; }
    uikit::Colour GetBackground() const override { return uikit::Rgb(255, 255, 255); }
    uikit::Colour GetTextColour() const override { return uikit::Rgb(0, 0, 0); }
    int GetTextWidth(const CString& text) const override { return uikit::PlainTextWidth(text); }
    void FillRect(const uikit::Rect& r, uikit::Colour c) override
    {
        m_paint.FillRect(Box(r), paint::Color::FromColorRef(c));
    }
    void DrawText(const uikit::Rect& r, const CString& text, uikit::Colour c, bool) override
    {
        paint::TextStyle style;
        style.color = paint::Color::FromColorRef(c);
        m_paint.DrawText(Box(r), os::text::ToUtf8(text), style);
    }
    // Pictures are skipped, so their cost is missing from the measured paint.
    void DrawPicture(const uikit::Picture&, uikit::Point) override {}
    void SetClip(const uikit::Rect& r) override
    {
        // A new clip replaces the last one instead of nesting in it: the old one is popped before
        // the push, so this class keeps at most one clip on the painter's stack.
        ClearClip();
        m_paint.PushClip(Box(r));
        m_clipped = true;
    }
    void ClearClip() override
    {
        // The flag keeps pushes and pops paired; a call without a clip set does nothing.
        if (m_clipped) m_paint.PopClip();
        m_clipped = false;
    }

private:
    static paint::RectF Box(const uikit::Rect& r)
    {
        // The kit's rectangle has edges, PaintKit's has a corner and a size.
        return paint::RectF{double(r.left), double(r.top), double(r.Width()), double(r.Height())};
    }
    paint::Painter m_paint;
    bool m_clipped = false;
};

struct Surface {
    // Members are initialised in the order they are declared, and the context is made from the
    // surface, so the surface must stay first.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    ~Surface()
    {
        // Reverse order of creation: the context goes before the surface it draws on.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// 100 summaries of 49 tasks each, plan and actual dates on every task.
void Generate(FakeTimelineData& data)
{
    const COleDateTime unset = GetUnsetDate();
    // Runs through the whole plan without restarting in a group: S0 gets 0, its tasks 1 to 49, S1
    // gets 50. Siblings need only ascending values, which this gives.
    int order = 0;
    for (int s = 0; s < kSummaries; ++s) {
        const CString sid = CString::Formatted(L"S%d", s);
        auto summary = Task(sid, L"", CString::Formatted(L"第%d施工段", s + 1), unset, unset, 1);
        summary.itemOrder = order++;
        data.tasks.push_back(summary);
        for (int t = 0; t < kPerSummary; ++t) {
            // Each group begins three days after the one before, and its tasks spread over 20
            // days. For s = 2 and t = 25 the start is 6 + 5 = 11 days after 1 January, so 12
            // January, and the planned end 5 + 4 = 9 days later, 21 January.
            const COleDateTime start = Plus(Day(2024, 1, 1), s * 3 + t % 20);
            auto task = Task(CString::Formatted(L"T%d_%d", s, t), sid, CString::Formatted(L"第%d层结构施工", t + 1),
                             start, Plus(start, 5 + t % 7));
            // The actual start is 0 to 2 days late and the actual end 2 days early to 2 days late,
            // so plan and actual bars differ. The actual end still falls at least one day after
            // the actual start: the shortest case is 5 - 2 days against a start 2 days late.
            task.factBeginDate = Plus(start, t % 3);
            task.factEndDate = Plus(task.planEndDate, t % 5 - 2);
            task.itemOrder = order++;
            data.tasks.push_back(task);
        }
    }
}

void BM_PlanAtScale(benchmark::State& state)
{
    FakeTimelineData data;
    // One processed plan with id 5 in department 7; it comes back as records[0] below.
    data.plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L""}};
    Generate(data);
    CTPLocalData& local = CTPLocalData::GetInstance();
    local.Reset();
    // The singleton is handed the address of a local object, which is why the function ends with
    // another Reset.
    local.SetTimelineData(&data);
    std::vector<StTPLPlanRecord*> records;
    local.GetDeptPlans({7}, records);

    for (auto _ : state) {
        // 1. Load, fill in mode 3, one paint; beside it the bare grid and PaintKit's bars.
        TestKit::BenchRounds ours, peer;
        int rows = 0;
        // Both sides run in turn within a round, so a slow spell of the machine tends to hit both
        // and disturbs the ratio less.
        for (int round = 0; round < 3; ++round) {
            ours.seconds.push_back(Seconds([&] {
                // Pool and view are new in each round, so no round profits from rows filled by an
                // earlier one. The pool is declared first because the view keeps working on it
                // until it is destroyed.
                CTPLReservoir pool;
                pool.Load(*records[0]);
                CTimelineView view;
                // The view divides its width between grid and chart, hence twice the width of the
                // surface.
                view.SetClientSize(uikit::Size{2 * kWidth, kHeight});
                view.AttachPlan(&pool);
                rows = view.GetItemCount();
                Surface surface;
                SurfacePainter painter(surface.cr);
                // Grid and chart are painted onto the same surface, one over the other; only the
                // time matters, not the picture.
                view.GetGrid().PaintVisible(painter);
                view.Chart().Paint(painter);
            }));
            peer.seconds.push_back(Seconds([&] {
                uikit::GridCtrl grid;
                for (int c = 0; c < CTimelineView::kColumnCount; ++c) grid.InsertColumn(c, L"列", 80);
                grid.SetClientSize(uikit::Size{kWidth, kHeight});
                Surface surface;
                paint::Painter bars(surface.cr);
                paint::TextStyle label;
                int row = 0;
                // Reads the generated records directly, so the peer pays for no pool and no task
                // tree.
                for (const StTPLTask& task : data.tasks) {
                    // Two rows a task, the plan dates first and the actual dates second: 5,000
                    // tasks make 10,000 rows.
                    for (int kind = 0; kind < 2; ++kind, ++row) {
                        uikit::GridRow* r = grid.AddRow(false);
                        const COleDateTime& start = kind ? task.factBeginDate : task.planBeginDate;
                        const COleDateTime& end = kind ? task.factEndDate : task.planEndDate;
                        // Both rows of a task show the same number: rows 0 and 1 give 1, rows 2
                        // and 3 give 2.
                        const CString texts[] = {CString::Formatted(L"%d", row / 2 + 1),
                                                 L"",
                                                 task.taskName,
                                                 L"6",
                                                 FormatPlanDate(task.planBeginDate),
                                                 FormatPlanDate(task.planEndDate),
                                                 FormatPlanDate(task.factBeginDate),
                                                 FormatPlanDate(task.factEndDate),
                                                 L"0"};
                        // The array above must have at least kColumnCount entries; a new column in
                        // the view needs a text there too.
                        for (int c = 0; c < CTimelineView::kColumnCount; ++c)
                            r->GetItem(c)->SetValue(uikit::GridValue(texts[c]), false);
                        // Four pixels a day, so a task of 9 days is 36 wide. Equal dates, such as
                        // the unset plan dates of a summary, would give 0 and are raised to 1.
                        const double x = (start.m_dt - 45292.0) * 4, w = std::max(1.0, (end.m_dt - start.m_dt) * 4);
                        // Rows wrap after 600 / 20 = 30, so row 31 is drawn at y = 20. Otherwise
                        // nearly all bars would lie below the surface and cost little to draw.
                        const double y = (row % (kHeight / 20)) * 20.0;
                        bars.FillRect(paint::RectF{x, y + 4, w, 12}, paint::Color{0.2, 0.6, 0.8});
                        bars.DrawText(paint::RectF{x + w + 5, y, 160, 20},
                                      os::text::ToUtf8(FormatPlanDate(start) + L" - " + FormatPlanDate(end)), label);
                    }
                }
                // One layout after the last row, not one for each row.
                grid.AdjustLayout();
            }));
        }
        // The ratio compares the best rounds, which are the least disturbed ones; the medians show
        // how far the rounds spread.
        std::printf(
            "plan of %zu tasks, %d rows in mode 3: load, fill and one paint %.3f s (median %.3f); bare grid and "
            "PaintKit bars %.3f s (median %.3f); ratio %.2f\n",
            data.tasks.size(), rows, ours.Best(), ours.Median(), peer.Best(), peer.Median(), ours.Best() / peer.Best());

        // 2. 500 changes: 300 renamed, 100 with new dates, 50 added, 50 deleted.
        CTPLReservoir pool;
        pool.SetMode(0);
        pool.Load(*records[0]);
        // Renames T0_0 to T99_0, then the tasks numbered 1 and 2 of each group: i = 250 gives
        // T50_2. The result of FindTask is used unchecked, so the ids must match those of
        // Generate.
        for (int i = 0; i < 300; ++i)
            pool.SetTaskName(pool.FindTask(CString::Formatted(L"T%d_%d", i % kSummaries, i / kSummaries)),
                             CString::Formatted(L"改名%d", i));
        for (int i = 0; i < 100; ++i) {
            // i / kSummaries is 0 throughout, so this is task 10 of each group, which the renaming
            // left alone. A task changed in both ways would be one modified record instead of two.
            StTPLTaskNode* node = pool.FindTask(CString::Formatted(L"T%d_%d", i % kSummaries, 10 + i / kSummaries));
            // The date is written straight into the node, past the pool's own methods, so
            // RecalcTask has to follow.
            node->values.planEndDate = Plus(node->values.planEndDate, 1);
            pool.RecalcTask(node);
        }
        std::vector<StTPLTask> added;
        // One new task under each of the first 50 summaries.
        for (int i = 0; i < 50; ++i)
            added.push_back(Task(CString::Formatted(L"N%d", i), CString::Formatted(L"S%d", i), L"新增任务",
                                 Day(2024, 5, 1), Day(2024, 5, 5)));
        pool.AddTasks(added);
        std::vector<CString> deleted;
        // Task 40 of the first 50 groups, neither renamed nor given new dates, so deleting it
        // takes away none of the changes made above.
        for (int i = 0; i < 50; ++i) deleted.push_back(CString::Formatted(L"T%d_%d", i, 40));
        pool.DeleteTasks(deleted);
        TestKit::BenchRounds changes, walk;
        size_t changed = 0, copied = 0;
        // The edits are made once, outside the timing; the rounds measure only the building of the
        // set and the walk.
        for (int round = 0; round < 5; ++round) {
            changes.seconds.push_back(Seconds([&] {
                const StTPLTaskChanges set = pool.MakeChanges();
                // Counts task records only; the relation lists of the set are left out.
                changed = set.addDetails.size() + set.modifyDetails.size() + set.delDetailIds.size();
            }));
            walk.seconds.push_back(Seconds([&] {
                std::vector<StTPLTask> out;
                // A lambda can't call itself by an auto name, hence std::function. Each child is
                // copied before its own children, and the root itself is not copied.
                std::function<void(const StTPLTaskNode&)> visit = [&](const StTPLTaskNode& node) {
                    for (const auto& child : node.children) {
                        out.push_back(child->values);
                        visit(*child);
                    }
                };
                visit(*pool.GetRootTask());
                copied = out.size();
            }));
        }
        std::printf(
            "change set of %zu records over %zu tasks: %.4f s (median %.4f); plain pre-order copy %.4f s (median "
            "%.4f); "
            "ratio %.2f\n",
            changed, copied, changes.Best(), changes.Median(), walk.Best(), walk.Median(),
            changes.Best() / walk.Best());
        // Manual timing reports just what is set here: the best load, fill and paint in seconds.
        // The peer and the change set appear only in the printed lines.
        state.SetIterationTime(ours.Best());
    }
    // The singleton outlives this function but data does not, so it must let go of the pointer
    // here.
    local.Reset();
}

}  // namespace

// One iteration is enough, as the function runs its own rounds; more would repeat the printed
// lines.
BENCHMARK(BM_PlanAtScale)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
