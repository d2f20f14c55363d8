#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/AxisIntersect.h"

using namespace AxisLocator;

namespace {

CAxisObj Line(const char* label, float x1, float y1, float x2, float y2)
{
    return CAxisObj(label, label, AXIS_LINE, {{x1, y1}, {x2, y2}}, "");
}

// An arc from point 1 through point 3 to point 2 (a bound arc).
CAxisObj Arc3(const char* label, AxisPoint p1, AxisPoint p2, AxisPoint through)
{
    return CAxisObj(label, label, AXIS_ARC, {p1, p2, through}, "");
}

// An arc about a centre from point 1 counter-clockwise to point 2.
CAxisObj ArcC(const char* label, AxisPoint p1, AxisPoint p2, AxisPoint centre)
{
    return CAxisObj(label, label, AXIS_ARC, {p1, p2, centre}, "", true);
}

// The full circle about a centre through point 1.
CAxisObj Circle(const char* label, AxisPoint p1, AxisPoint centre)
{
    return CAxisObj(label, label, AXIS_CIRCLE, {p1, p1, centre}, "", true);
}

struct PairCase {
    const char* name;
    CAxisObj a, b;
    std::optional<AxisPoint> crossing;  // recorded in a under b's label
};

// Axes added to axes already crossed among themselves: only the new pairs are crossed, and every
// axis ends with the crossings, in the order, that crossing all of them at once gives.
TEST(AxisIntersectTest, AddedAxesCrossOnlyTheirOwnPairs)
{
    const std::vector<CAxisObj> model{Line("1", 0, 0, 0, 100), Line("A", -50, 50, 50, 50), Line("B", -50, 80, 50, 80)};
    const std::vector<CAxisObj> floor{Line("B", -50, 20, 50, 20), Line("2", 30, 0, 30, 100),
                                      Circle("C", {0, 30}, {0, 0})};
    std::vector<CAxisObj> all = model;
    all.insert(all.end(), floor.begin(), floor.end());
    IntersectAll(all);

    for (std::size_t split : {std::size_t{0}, std::size_t{1}, model.size(), all.size()}) {
        std::vector<CAxisObj> first(all.begin(), all.begin() + split);
        for (CAxisObj& axis : first) axis.crossings.clear();
        IntersectAll(first);
        std::vector<CAxisObj> added = first;
        added.insert(added.end(), all.begin() + split, all.end());
        for (std::size_t i = split; i < added.size(); ++i) added[i].crossings.clear();
        IntersectAll(added, split);
        ASSERT_EQ(added.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            std::vector<std::pair<std::string, std::pair<float, float>>> got, expected;
            for (const auto& [label, p] : added[i].crossings) got.push_back({label, {p.x, p.y}});
            for (const auto& [label, p] : all[i].crossings) expected.push_back({label, {p.x, p.y}});
            EXPECT_EQ(got, expected) << "split " << split << ", axis " << i;
        }
    }
    // Model axes cross the floor's: a horizontal one its vertical axis, the vertical one the circle.
    EXPECT_EQ(all[1].crossings.count("2"), 1u);
    EXPECT_EQ(all[0].crossings.count("C"), 1u);
}

std::vector<PairCase> PairCases()
{
    return {
        // Straight axes: an end point within 5.0 of the other line comes first in X-then-Y order.
        {"end point below the line", Line("A", 0, 0, 10000, 0), Line("B", 5000, -3, 5000, 8000), AxisPoint{5000, -3}},
        {"plain crossing", Line("A", 0, 0, 10000, 0), Line("B", 5000, -300, 5000, 8000), AxisPoint{5000, 0}},
        {"short of the line by 4", Line("A", 0, 0, 10000, 0), Line("B", 12000, 4, 12000, 8000), AxisPoint{12000, 4}},
        {"short of the line by 6", Line("A", 0, 0, 10000, 0), Line("B", 12000, 6, 12000, 8000), std::nullopt},
        {"short by exactly 5", Line("A", 0, 0, 10000, 0), Line("B", 12000, 5, 12000, 8000), AxisPoint{12000, 5}},
        {"short by a hair over 5", Line("A", 0, 0, 10000, 0), Line("B", 12000, 5.000001f, 12000, 8000), std::nullopt},
        // (7997, 6004) is exactly 5 from the line of A, whose projection is A's end (8000, 6000).
        {"exactly 5 from a slanted line", Line("A", 0, 0, 8000, 6000), Line("B", 7997, 6004, 7997, 20000),
         AxisPoint{7997, 6004}},
        {"a hair over 5 from a slanted line", Line("A", 0, 0, 8000, 6000), Line("B", 7997, 6004.001f, 7997, 20000),
         AxisPoint{8000, 6000}},
        {"identical", Line("A", 100, 50, 0, 50), Line("B", 100, 50, 0, 50), AxisPoint{0, 50}},
        {"parallel 4 apart", Line("A", 0, 0, 10000, 0), Line("B", 2000, 4, 8000, 4), AxisPoint{0, 0}},
        {"parallel 6 apart", Line("A", 0, 0, 10000, 0), Line("B", 2000, 6, 8000, 6), std::nullopt},
        {"degenerate first", Line("A", 5, 5, 5, 5), Line("B", 0, 0, 10, 10), std::nullopt},
        {"degenerate second", Line("A", 0, 0, 10, 10), Line("B", 5, 5, 5, 5), std::nullopt},
        {"single precision", Line("A", 0, 0, 2000000, 0), Line("B", 1234567, -900, 1234568, 100),
         AxisPoint{1234567.875f, 0}},
        // Arcs and circles: only candidates exactly on both supporting curves.
        {"bound arc end on a line", Arc3("R", {0, 5000}, {5000, 0}, {3000, 4000}), Line("L", 0, 0, 0, 9000),
         AxisPoint{0, 5000}},
        {"bound arc, irrational crossing", Arc3("R", {0, 5000}, {5000, 0}, {3000, 4000}), Line("L", 0, 0, 9000, 9000),
         std::nullopt},
        {"line before arc", Line("L", 0, 0, 0, 9000), Arc3("R", {0, 5000}, {5000, 0}, {3000, 4000}),
         AxisPoint{0, 5000}},
        {"collinear bound arc is a segment", Arc3("R", {0, 0}, {10000, 0}, {5000, 0}), Line("L", 5000, -900, 5000, 900),
         AxisPoint{5000, 0}},
        {"collinear bound arc is exact", Arc3("R", {0, 0}, {10000, 0}, {5000, 0}), Line("L", 5000, 3, 5000, 900),
         std::nullopt},
        {"arc by centre, short way", ArcC("C", {5000, 0}, {0, 5000}, {0, 0}), Line("L", 3000, -9000, 3000, 9000),
         AxisPoint{3000, 4000}},
        {"arc by centre, long way", ArcC("C", {0, 5000}, {5000, 0}, {0, 0}), Line("L", 3000, -9000, 3000, 9000),
         AxisPoint{3000, -4000}},
        {"arc by centre, end off the circle", ArcC("C", {5000, 0}, {0, 7000}, {0, 0}), Line("L", 0, 0, 0, 9000),
         AxisPoint{0, 5000}},
        {"circle", Circle("O", {5000, 0}, {0, 0}), Line("L", 3000, -9000, 3000, 9000), AxisPoint{3000, -4000}},
        // On one circle every candidate lies on both: the circle's leftmost point comes first.
        {"arc on the circle", Circle("O", {5000, 0}, {0, 0}), ArcC("C", {5000, 0}, {0, 5000}, {0, 0}),
         AxisPoint{-5000, 0}},
        // Degenerate curved axes give nothing and never reach the kernel.
        {"circle of radius 0", Circle("O", {7, 7}, {7, 7}), Line("L", 0, 0, 10, 10), std::nullopt},
        {"arc of radius 0", ArcC("C", {7, 7}, {9, 9}, {7, 7}), Line("L", 0, 0, 10, 10), std::nullopt},
        {"arc ending at its centre", ArcC("C", {5, 0}, {0, 0}, {0, 0}), Line("L", 0, -10, 0, 10), std::nullopt},
        {"arc by centre with equal ends", ArcC("C", {5, 0}, {5, 0}, {0, 0}), Line("L", 5, -10, 5, 10), std::nullopt},
        {"arc ends on one ray", ArcC("C", {5, 0}, {10, 0}, {0, 0}), Line("L", 5, -10, 5, 10), std::nullopt},
        {"bound arc with equal ends", Arc3("R", {0, 0}, {0, 0}, {5, 5}), Line("L", 0, -10, 0, 10), std::nullopt},
        {"bound arc, all points equal", Arc3("R", {3, 3}, {3, 3}, {3, 3}), Line("L", 0, 0, 10, 10), std::nullopt},
        {"circle meets a degenerate circle", Circle("O", {5, 0}, {0, 0}), Circle("P", {0, 0}, {0, 0}), std::nullopt},
    };
}

void ExpectCrossing(const CAxisObj& a, const PairCase& c)
{
    if (!c.crossing) {
        EXPECT_TRUE(a.crossings.empty());
        return;
    }
    EXPECT_EQ(a.crossings.size(), 1u);
    if (a.crossings.empty()) return;  // the other cases still run
    EXPECT_EQ(a.crossings.begin()->first, c.b.label);
    EXPECT_EQ(a.crossings.begin()->second.x, c.crossing->x);
    EXPECT_EQ(a.crossings.begin()->second.y, c.crossing->y);
}

}  // namespace

TEST(AxisIntersectTest, PairsRecordTheFirstPassingCandidate)
{
    for (const PairCase& c : PairCases()) {
        SCOPED_TRACE(c.name);
        CAxisObj a = c.a;
        EXPECT_EQ(IntersectPair(a, c.b), c.crossing.has_value());
        ExpectCrossing(a, c);
    }
}

// Answers found are kept for the process by the axes' exact points: a pair met again (under other
// labels) gives the answer it gave first, and pairs a hair apart (5 and just over 5 from the line)
// keep answers of their own.
TEST(AxisIntersectTest, PairsMetAgainKeepTheirAnswers)
{
    for (const char* second : {"", "again "}) {
        for (PairCase c : PairCases()) {
            SCOPED_TRACE(std::string(second) + c.name);
            c.b.label = second + c.b.label;
            std::vector<CAxisObj> pair{c.a, c.b};
            IntersectAll(pair);
            ExpectCrossing(pair[0], c);
            EXPECT_TRUE(pair[1].crossings.empty());
        }
    }
}

TEST(AxisIntersectTest, AllPairsRecordInTheEarlierAxis)
{
    std::vector<CAxisObj> none;
    IntersectAll(none);
    std::vector<CAxisObj> one{Line("A", 0, 0, 10, 0)};
    IntersectAll(one);
    EXPECT_TRUE(one[0].crossings.empty());

    std::vector<CAxisObj> axes{Line("X", 0, 0, 0, 100), Line("B", -50, 80, 50, 80), Line("A", -50, 50, 50, 50),
                               Line("B", -50, 20, 50, 20), Line("Z", 5, 5, 5, 5)};
    IntersectAll(axes);
    // Keyed by the later axis's label, byte-wise; equal labels in the order recorded.
    std::vector<std::pair<std::string, float>> got;
    for (const auto& [label, p] : axes[0].crossings) got.emplace_back(label, p.y);
    const std::vector<std::pair<std::string, float>> expected{{"A", 50.0f}, {"B", 80.0f}, {"B", 20.0f}};
    EXPECT_EQ(got, expected);
    // Parallel lines 30 apart do not cross; the degenerate axis crosses nothing.
    for (size_t i = 1; i < axes.size(); ++i) EXPECT_TRUE(axes[i].crossings.empty()) << i;
}

// Straight pairs the rough tests leave open (ends near or on the other line, shared or close ends,
// parallel or identical axes) take the sweep's candidates made directly: the answers are the sweep's,
// from a few units to 2e10, integral and fractional.
TEST(AxisIntersectTest, StraightPairsAnswerAsTheSweep)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> pick(0, 9), small(-7, 7);
    for (const double range : {20.0, 30000.0, 2e6, 2e10}) {
        std::uniform_real_distribution<double> any(-range, range);
        for (int n = 0; n < 1000; ++n) {
            const bool integral = pick(rng) < 6;
            auto coord = [&] { return static_cast<float>(integral ? std::round(any(rng)) : any(rng)); };
            AxisPoint p[4];
            for (AxisPoint& q : p) q = {coord(), coord()};
            const auto near = [&](AxisPoint q) { return AxisPoint{q.x + small(rng), q.y + small(rng)}; };
            const float t = std::uniform_real_distribution<float>(0, 1)(rng);
            switch (pick(rng)) {
            case 0: p[2] = p[0]; break;
            case 1: p[2] = near(p[0]); break;
            case 2: p[2].x = p[3].x = p[0].x + small(rng); break;
            case 3: p[0].y = p[1].y = 0, p[2] = {p[3].x, static_cast<float>(small(rng))}; break;
            case 4: p[2] = near({p[0].x + t * (p[1].x - p[0].x), p[0].y + t * (p[1].y - p[0].y)}); break;
            case 5: p[2] = p[0], p[3] = p[1]; break;
            case 6: p[2] = {p[0].x + 4, p[0].y}, p[3] = {p[1].x + 4, p[1].y}; break;
            case 7: p[2] = p[1], p[3] = p[0]; break;
            default: break;
            }
            CAxisObj a = Line("A", p[0].x, p[0].y, p[1].x, p[1].y);
            const CAxisObj b = Line("B", p[2].x, p[2].y, p[3].x, p[3].y);
            const std::optional<AxisPoint> swept = SweptAnswer(a, b);
            IntersectPair(a, b);
            std::optional<AxisPoint> got;
            if (!a.crossings.empty()) got = a.crossings.begin()->second;
            const auto text = [](const std::optional<AxisPoint>& q) {
                return q ? std::to_string(q->x) + "," + std::to_string(q->y) : std::string("none");
            };
            ASSERT_EQ(text(got), text(swept)) << p[0].x << "," << p[0].y << " " << p[1].x << "," << p[1].y << " / "
                                              << p[2].x << "," << p[2].y << " " << p[3].x << "," << p[3].y;
        }
    }
}

// Curved pairs whose supporting curves are surely apart record nothing without the sweep: lines
// and circles near or at tangency, circles near or at touching from outside and from inside, an arc
// on a circle's side, in both orders, give the sweep's answers.
TEST(AxisIntersectTest, CurvedPairsAnswerAsTheSweep)
{
    std::mt19937 rng(4321);
    std::uniform_int_distribution<int> pick(0, 4), small(-2, 2);
    for (const double range : {20.0, 30000.0, 2e6}) {
        std::uniform_real_distribution<double> any(-range, range), size(2, range);
        for (int n = 0; n < 150; ++n) {
            const AxisPoint c{static_cast<float>(std::round(any(rng))), static_cast<float>(std::round(any(rng)))};
            const float r = static_cast<float>(std::round(size(rng))), off = static_cast<float>(small(rng));
            const CAxisObj circle = Circle("O", {c.x + r, c.y}, c);
            CAxisObj other;
            switch (pick(rng)) {
            case 0: other = Line("L", c.x - 2 * r, c.y + r + off, c.x + 2 * r, c.y + r + off); break;
            case 1: other = Line("L", c.x - r - off, c.y - 2 * r, c.x - r - off, c.y + 2 * r); break;
            case 2: other = Circle("P", {c.x + r + off, c.y}, {c.x + 2 * r + off, c.y}); break;
            case 3: other = Circle("P", {c.x + r + off, c.y}, {c.x + r / 2, c.y}); break;
            default: other = ArcC("C", {c.x + 2 * r + off, c.y}, {c.x + r + off, c.y + r}, {c.x + r + off, c.y}); break;
            }
            for (const bool swap : {false, true}) {
                CAxisObj a = swap ? other : circle;
                const CAxisObj b = swap ? circle : other;
                const std::optional<AxisPoint> swept = SweptAnswer(a, b);
                IntersectPair(a, b);
                std::optional<AxisPoint> got;
                if (!a.crossings.empty()) got = a.crossings.begin()->second;
                ASSERT_EQ(got.has_value(), swept.has_value()) << c.x << "," << c.y << " r " << r << " off " << off;
                if (got) {
                    EXPECT_TRUE(got->x == swept->x && got->y == swept->y);
                }
            }
        }
    }
}
