// GetAxisPos for every floor of a 20-floor model with 64 axes a floor (30 straight and 2 arcs
// model-wide, as many on each floor's own grid), beside the same pairs of the same axes handed to
// the exact sweep one pair at a time with nothing else. Prints both times (the best of three
// alternating rounds) and their ratio; the service should take at most 1.5 times the sweep alone.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "AxisLocator/AxisPosMng.h"
#include "ModelDbTestKit/BoundModel.h"
#include "QVIMModel/QVIMComponentType.h"
#include "TestKit/BenchRounds.h"
#include "core/AxisIntersect.h"
#include "core/AxisPosMain.h"

using namespace AxisLocator;
using namespace ModelDbTestKit;
namespace GPR = QVIM::GeometryPrimitiveResource;

namespace {

constexpr int kFloors = 20;
constexpr int kRounds = 3;

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 15 lines along y and 15 along x, 2000 apart and shifted by `offset`, and two bound arcs.
std::vector<AxisLine> GridLines(const std::wstring& prefix, double offset)
{
    std::vector<AxisLine> lines;
    for (int i = 0; i < 15; ++i) {
        const double at = offset + 2000.0 * i;
        lines.push_back({prefix + L"V" + std::to_wstring(i), Curve{89, {{at, -1000, 0}, {at, 31000, 0}}}});
        lines.push_back({prefix + L"H" + std::to_wstring(i), Curve{89, {{-1000, at, 0}, {31000, at, 0}}}});
    }
    lines.push_back(
        {prefix + L"R1",
         Curve{97,
               {{0, 15000 + offset, 0}, {15000 + offset, 30000, 0}, {30000, 15000 + offset, 0}, {15000, 15000, 0}}}});
    lines.push_back(
        {prefix + L"R2",
         Curve{97,
               {{5000, 5000 + offset, 0}, {10000, 10000 + offset, 0}, {15000, 5000 + offset, 0}, {10000, 5000, 0}}}});
    return lines;
}

Model BenchModel()
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_TJ;
    m.grids.push_back({L"整体轴网", std::nullopt, GridLines(L"M", 0)});
    for (int f = 1; f <= kFloors; ++f) {
        const std::wstring id = L"F" + std::to_wstring(f);
        m.floors.push_back(MakeFloor(id, std::to_wstring(f), L"层" + std::to_wstring(f)));
        m.grids.push_back({L"轴网" + id, id, GridLines(L"F", 1000.0 + 7.0 * f)});
    }
    return m;
}

// The axes of a model-wide grid and one floor's grid, built as the service builds them.
std::vector<CAxisObj> FloorAxes(const Model& m, int floor)
{
    std::vector<std::unique_ptr<GPR::CQVIMCurve>> curves;
    std::vector<AxisLineRef> refs;
    for (const AxisGrid* grid : {&m.grids[0], &m.grids[static_cast<size_t>(floor)]}) {
        for (const AxisLine& line : grid->lines) {
            const auto& p = line.curve->points;
            const auto pos = [&](size_t i) { return GPR::CQVIMPosition(p[i].x, p[i].y, p[i].z); };
            if (line.curve->type == 89) curves.emplace_back(new GPR::CQVIMLineSegment(pos(0), pos(1)));
            else curves.emplace_back(new GPR::CQVIMBoundArc(pos(0), pos(1), pos(2), pos(3)));
            refs.push_back({CString(line.label), curves.back().get()});
        }
    }
    CAxisLineMng mng;
    std::vector<CAxisObj> axes;
    mng.BuildAxes(refs, axes);
    return axes;
}

}  // namespace

int main()
{
    const Model model = BenchModel();
    BoundModel bound("axesbench");
    if (!bound.Bind(model)) {
        std::fprintf(stderr, "AxisLocatorBench: the model could not be bound\n");
        return 1;
    }
    std::vector<std::vector<CAxisObj>> floorAxes;
    for (int f = 1; f <= kFloors; ++f) floorAxes.push_back(FloorAxes(model, f));

    size_t records = 0, pairs = 0, candidates = 0;
    CAxisPosMain service;
    service.Init(bound.Manager(), bound.Project(), 1);
    // The two alternate, three rounds each; the best round of each counts (the machine is shared).
    double ours = 1e9, sweep = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        records = pairs = candidates = 0;
        ours = std::min(ours, Seconds([&] {
                            for (int f = 1; f <= kFloors; ++f) {
                                std::vector<AxisPointRec> out;
                                service.GetAxisPos(CString(std::to_wstring(f)), out);
                                records += out.size();
                            }
                        }));
        sweep = std::min(sweep, Seconds([&] {
                             for (const std::vector<CAxisObj>& axes : floorAxes)
                                 for (size_t i = 0; i < axes.size(); ++i)
                                     for (size_t j = i + 1; j < axes.size(); ++j, ++pairs)
                                         candidates += SweepPairOnly(axes[i], axes[j]);
                         }));
    }
    std::printf("%d floors, %zu axes a floor, %zu pairs, %zu candidates, %zu records\n", kFloors, floorAxes[0].size(),
                pairs, candidates, records);
    std::printf("GetAxisPos, every floor                 %8.1f ms\n", ours * 1000);
    std::printf("the exact sweep alone, pair by pair     %8.1f ms\n", sweep * 1000);
    std::printf("ratio %.2f (goal: at most 1.5)\n", ours / sweep);
    TestKit::PrintGoalRow("GetAxisPos, every floor, beside the exact sweep alone, pair by pair", ours * 1000,
                          sweep * 1000, "ms", "<= 1.5x", ours <= 1.5 * sweep);
    return 0;
}
