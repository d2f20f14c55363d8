#include "AxisIntersect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <CGAL/Arr_circle_segment_traits_2.h>
#include <CGAL/Cartesian.h>
#include <CGAL/Gmpq.h>
#include <CGAL/Surface_sweep_2_algorithms.h>

namespace AxisLocator {

namespace {

using NT = CGAL::Gmpq;
using Kernel = CGAL::Cartesian<NT>;
using Traits = CGAL::Arr_circle_segment_traits_2<Kernel, true>;
using Curve = Traits::Curve_2;
using SweepPoint = Traits::Point_2;
using RPoint = Kernel::Point_2;
using RLine = Kernel::Line_2;
using RCircle = Kernel::Circle_2;

// The line through two points in doubles.
struct RoughLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// An axis as an exact curve with the line or circle it lies on, and that line or circle in doubles
// for a first, rough test of the candidates.
struct ExactAxis {
    Curve curve;
    bool straight = true;  // supporting line, else supporting circle
    RLine line;
    RPoint centre;
    NT squaredRadius;
    RoughLine rough;
    double cx = 0, cy = 0, r2 = 0;  // the circle
};

RPoint Exact(const AxisPoint& p) { return RPoint(NT(static_cast<double>(p.x)), NT(static_cast<double>(p.y))); }

// The square root of a non-negative rational when it is rational.
std::optional<NT> RationalRoot(const NT& q)
{
    const CGAL::Gmpz num = q.numerator(), den = q.denominator();
    if (!mpz_perfect_square_p(num.mpz()) || !mpz_perfect_square_p(den.mpz())) return std::nullopt;
    CGAL::Gmpz rn, rd;
    mpz_sqrt(rn.mpz(), num.mpz());
    mpz_sqrt(rd.mpz(), den.mpz());
    return NT(rn, rd);
}

// The arc end point on the circle in the direction of `p` from the centre: exact, possibly irrational
// (centre + (p - centre) * sqrt(r² / d²)), so the arc's ends always lie on its circle.
SweepPoint OnCircle(const RPoint& centre, const NT& squaredRadius, const RPoint& p)
{
    const NT dx = p.x() - centre.x(), dy = p.y() - centre.y();
    const NT d2 = dx * dx + dy * dy;
    if (d2 == squaredRadius) return SweepPoint(p.x(), p.y());
    const NT k = squaredRadius / d2;
    if (std::optional<NT> root = RationalRoot(k)) return SweepPoint(centre.x() + dx * *root, centre.y() + dy * *root);
    using Coord = SweepPoint::CoordNT;
    return SweepPoint(Coord(centre.x(), dx, k), Coord(centre.y(), dy, k));
}

std::optional<ExactAxis> Segment(const RPoint& p1, const RPoint& p2)
{
    if (p1 == p2) return std::nullopt;
    ExactAxis e;
    e.curve = Curve(p1, p2);
    e.line = RLine(p1, p2);
    e.rough = {CGAL::to_double(p1.x()), CGAL::to_double(p1.y()), CGAL::to_double(p2.x()), CGAL::to_double(p2.y())};
    return e;
}

void SetCircle(ExactAxis& e, const RPoint& centre, const NT& squaredRadius)
{
    e.straight = false;
    e.centre = centre;
    e.squaredRadius = squaredRadius;
    e.cx = CGAL::to_double(centre.x());
    e.cy = CGAL::to_double(centre.y());
    e.r2 = CGAL::to_double(squaredRadius);
}

// Degenerate geometry (equal ends, a zero radius, ends that meet) gives no curve and never reaches a
// kernel constructor, whose preconditions it would break.
std::optional<ExactAxis> MakeExact(const CAxisObj& axis)
{
    const RPoint p1 = Exact(axis.points[0]), p2 = Exact(axis.points[1]), p3 = Exact(axis.points[2]);
    if (axis.kind == AXIS_LINE) return Segment(p1, p2);
    if (axis.kind == AXIS_ARC && !axis.thirdIsCentre) {
        if (CGAL::collinear(p1, p3, p2)) return Segment(p1, p2);
        ExactAxis e;
        e.curve = Curve(p1, p3, p2);
        const RCircle circle(p1, p3, p2);
        SetCircle(e, circle.center(), circle.squared_radius());
        return e;
    }
    // By centre: the circle about point 3 through point 1.
    ExactAxis e;
    SetCircle(e, p3, CGAL::squared_distance(p3, p1));
    if (CGAL::is_zero(e.squaredRadius)) return std::nullopt;
    const RCircle circle(p3, e.squaredRadius, CGAL::COUNTERCLOCKWISE);
    if (axis.kind == AXIS_CIRCLE) {
        e.curve = Curve(circle);
        return e;
    }
    // An arc from point 1 counter-clockwise to point 2; with the two ends on one ray it has no extent.
    if (p2 == p3) return std::nullopt;
    const SweepPoint source(p1.x(), p1.y());
    const SweepPoint target = OnCircle(p3, e.squaredRadius, p2);
    if (source.equals(target)) return std::nullopt;
    e.curve = Curve(circle, source, target);
    return e;
}

double ToDouble(const SweepPoint::CoordNT& c)
{
    if (!c.is_extended()) return CGAL::to_double(c.a0());
    return CGAL::to_double(c.a0()) + CGAL::to_double(c.a1()) * std::sqrt(CGAL::to_double(c.root()));
}

// The rough tests decide in doubles only where their rounding cannot change the answer; their margins
// are some seven orders of magnitude above double rounding, and anything within them goes to the exact
// test.

// Signed distance from (x, y) to the line in doubles (positive on its left), and a bound on its error.
double RoughSide(const RoughLine& e, double x, double y, double& margin)
{
    const double dx = e.x2 - e.x1, dy = e.y2 - e.y1, qx = x - e.x1, qy = y - e.y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    margin = 1e-9 * ((std::fabs(dx) + std::fabs(dy)) * (std::fabs(qx) + std::fabs(qy)) / length + std::fabs(x) +
                     std::fabs(y) + std::fabs(e.x1) + std::fabs(e.y1) + 1);
    return (dx * qy - dy * qx) / length;
}

double RoughDistance(const ExactAxis& e, double x, double y, double& margin)
{
    return std::fabs(RoughSide(e.rough, x, y, margin));
}

// Both ends of `axis` surely on one side of `line` and farther from it than the tolerance.
bool EndsBeyond(const RoughLine& axis, const RoughLine& line)
{
    double m1 = 0, m2 = 0;
    const double d1 = RoughSide(line, axis.x1, axis.y1, m1), d2 = RoughSide(line, axis.x2, axis.y2, m2);
    return std::fabs(d1) > kStraightTolerance + m1 && std::fabs(d2) > kStraightTolerance + m2 && (d1 > 0) == (d2 > 0);
}

// Both ends of `axis` surely on either side of `line` and farther from it than the tolerance.
bool EndsAcross(const RoughLine& axis, const RoughLine& line)
{
    double m1 = 0, m2 = 0;
    const double d1 = RoughSide(line, axis.x1, axis.y1, m1), d2 = RoughSide(line, axis.x2, axis.y2, m2);
    return std::fabs(d1) > kStraightTolerance + m1 && std::fabs(d2) > kStraightTolerance + m2 && (d1 > 0) != (d2 > 0);
}

RoughLine RoughOf(const CAxisObj& axis)
{
    return RoughLine{axis.points[0].x, axis.points[0].y, axis.points[1].x, axis.points[1].y};
}

// Two straight axes no candidate of the sweep can pass for: neither meets the other's line, so they
// have no crossing, and each end lies beyond `Near`'s first test of the other's line. Degenerate
// axes (a zero length gives NaN) are left to the exact path, which refuses them.
bool SurelyApart(const CAxisObj& a, const CAxisObj& b)
{
    const RoughLine ra = RoughOf(a), rb = RoughOf(b);
    return EndsBeyond(ra, rb) && EndsBeyond(rb, ra);
}

// Two straight axes that surely cross inside both, every end beyond `Near`'s first test of the other's
// line: of the sweep's candidates (the four ends and the crossing) only the crossing can pass, so it is
// the answer, made here as the sweep makes it (the exact crossing of the two lines, each part rounded
// by `CGAL::to_double`). None when the rounded crossing is not surely near both lines in doubles.
std::optional<AxisPoint> SurelyCrossing(const CAxisObj& a, const CAxisObj& b)
{
    const RoughLine ra = RoughOf(a), rb = RoughOf(b);
    if (!EndsAcross(ra, rb) || !EndsAcross(rb, ra)) return std::nullopt;
    double x = 0, y = 0;
    const auto vertical = [](const CAxisObj& axis) { return axis.points[0].x == axis.points[1].x; };
    const auto horizontal = [](const CAxisObj& axis) { return axis.points[0].y == axis.points[1].y; };
    if (vertical(a) && horizontal(b)) {
        // A vertical and a horizontal line cross exactly at the one's X and the other's Y.
        x = a.points[0].x;
        y = b.points[0].y;
    } else if (horizontal(a) && vertical(b)) {
        x = b.points[0].x;
        y = a.points[0].y;
    } else {
        const RPoint a1 = Exact(a.points[0]), a2 = Exact(a.points[1]), b1 = Exact(b.points[0]), b2 = Exact(b.points[1]);
        const NT ax = a2.x() - a1.x(), ay = a2.y() - a1.y(), bx = b2.x() - b1.x(), by = b2.y() - b1.y();
        // Ends across: not parallel.
        const NT t = ((b1.x() - a1.x()) * by - (b1.y() - a1.y()) * bx) / (ax * by - ay * bx);
        x = CGAL::to_double(a1.x() + t * ax);
        y = CGAL::to_double(a1.y() + t * ay);
    }
    double ma = 0, mb = 0;
    if (std::fabs(RoughSide(ra, x, y, ma)) >= kStraightTolerance - ma) return std::nullopt;
    if (std::fabs(RoughSide(rb, x, y, mb)) >= kStraightTolerance - mb) return std::nullopt;
    return AxisPoint{static_cast<float>(x), static_cast<float>(y)};
}

// False when (x, y) is surely off the supporting circle.
bool MaybeOnCircle(const ExactAxis& e, double x, double y)
{
    const double dx = x - e.cx, dy = y - e.cy;
    const double size = std::fabs(x) + std::fabs(y) + std::fabs(e.cx) + std::fabs(e.cy);
    return std::fabs(dx * dx + dy * dy - e.r2) <= 1e-9 * (size * size + e.r2 + 1);
}

bool ExactlyOn(const ExactAxis& e, double x, double y)
{
    if (e.straight) {
        double margin = 0;
        if (RoughDistance(e, x, y, margin) > margin) return false;
        return e.line.has_on(RPoint(NT(x), NT(y)));
    }
    if (!MaybeOnCircle(e, x, y)) return false;
    return CGAL::squared_distance(RPoint(NT(x), NT(y)), e.centre) == e.squaredRadius;
}

bool Near(const ExactAxis& e, double x, double y)
{
    double margin = 0;
    const double rough = RoughDistance(e, x, y, margin);
    if (rough > kStraightTolerance + margin) return false;
    if (rough < kStraightTolerance - margin) return true;
    const RPoint p{NT(x), NT(y)};
    // A point on the line is its own projection: distance 0, without the division.
    if (e.line.has_on(p)) return true;
    const RPoint q = e.line.projection(p);
    const double dx = x - CGAL::to_double(q.x()), dy = y - CGAL::to_double(q.y());
    return std::sqrt(dx * dx + dy * dy) <= kStraightTolerance;
}

// A straight and a curved axis, or two curved ones, whose supporting line or circles surely have no
// point in common: no candidate can lie exactly on both, so the pair has no crossing.
bool SurelyDisjoint(const ExactAxis& a, const ExactAxis& b)
{
    if (a.straight && b.straight) return false;
    if (a.straight || b.straight) {
        const ExactAxis& line = a.straight ? a : b;
        const ExactAxis& circle = a.straight ? b : a;
        double margin = 0;
        const double d = std::fabs(RoughSide(line.rough, circle.cx, circle.cy, margin));
        const double r = std::sqrt(circle.r2);
        return d > r + margin + 1e-9 * (r + 1);
    }
    const double dx = a.cx - b.cx, dy = a.cy - b.cy, d = std::sqrt(dx * dx + dy * dy);
    const double ra = std::sqrt(a.r2), rb = std::sqrt(b.r2);
    const double margin = 1e-9 * (std::fabs(a.cx) + std::fabs(a.cy) + std::fabs(b.cx) + std::fabs(b.cy) + ra + rb + 1);
    return d > ra + rb + margin || d < std::fabs(ra - rb) - margin;
}

// Two straight axes the rough tests leave open: the sweep's candidates made directly, in its order
// (X, then Y, exact, each point once). Of two segments they are the four ends and, when the segments
// meet in one point, that point; collinear segments overlap between ends. The first candidate near
// both lines is the answer, as after the sweep.
std::optional<AxisPoint> StraightCandidates(const CAxisObj& a, const CAxisObj& b, const ExactAxis& ea,
                                            const ExactAxis& eb)
{
    const RPoint a1 = Exact(a.points[0]), a2 = Exact(a.points[1]), b1 = Exact(b.points[0]), b2 = Exact(b.points[1]);
    std::vector<RPoint> candidates{a1, a2, b1, b2};
    const NT ax = a2.x() - a1.x(), ay = a2.y() - a1.y(), bx = b2.x() - b1.x(), by = b2.y() - b1.y();
    const NT d = ax * by - ay * bx;
    if (!CGAL::is_zero(d)) {
        const NT qx = b1.x() - a1.x(), qy = b1.y() - a1.y();
        const NT t = (qx * by - qy * bx) / d, u = (qx * ay - qy * ax) / d;
        if (!CGAL::is_negative(t) && t <= 1 && !CGAL::is_negative(u) && u <= 1)
            candidates.emplace_back(a1.x() + t * ax, a1.y() + t * ay);
    }
    const auto before = [](const RPoint& p, const RPoint& q) { return CGAL::compare_xy(p, q) == CGAL::SMALLER; };
    std::sort(candidates.begin(), candidates.end(), before);
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const RPoint& candidate : candidates) {
        const double x = CGAL::to_double(candidate.x()), y = CGAL::to_double(candidate.y());
        if (Near(ea, x, y) && Near(eb, x, y)) return AxisPoint{static_cast<float>(x), static_cast<float>(y)};
    }
    return std::nullopt;
}

std::vector<SweepPoint> Sweep(const ExactAxis& a, const ExactAxis& b)
{
    const Curve curves[2] = {a.curve, b.curve};
    std::vector<SweepPoint> points;
    CGAL::compute_intersection_points(std::begin(curves), std::end(curves), std::back_inserter(points), true);
    return points;
}

// By index: not made yet, or the form (none for degenerate geometry).
using MadeForms = std::vector<std::optional<std::optional<ExactAxis>>>;

// An axis's exact form, made when a pair first needs it and kept for its other pairs.
class ExactCache {
public:
    ExactCache(const std::vector<CAxisObj>& axes, MadeForms& made) : axes_(axes), made_(made)
    {
        made_.resize(axes.size());
    }
    const std::optional<ExactAxis>& operator[](std::size_t i)
    {
        if (!made_[i]) made_[i].emplace(MakeExact(axes_[i]));
        return *made_[i];
    }

private:
    const std::vector<CAxisObj>& axes_;
    MadeForms& made_;
};

// `exactA` and `exactB` give the axes' exact forms, made only when the rough test cannot decide. The
// crossing recorded for the pair, if any. `sweepOnly` sends every pair the rough tests leave open
// through the sweep: no candidates made directly, no supporting curves found apart first.
template <class ExactA, class ExactB>
std::optional<AxisPoint> CrossPair(const CAxisObj& a, const CAxisObj& b, ExactA&& exactA, ExactB&& exactB,
                                   bool sweepOnly = false)
{
    const bool bothStraight = a.kind == AXIS_LINE && b.kind == AXIS_LINE;
    if (bothStraight) {
        if (SurelyApart(a, b)) return std::nullopt;
        if (const std::optional<AxisPoint> crossing = SurelyCrossing(a, b)) return crossing;
    }
    const std::optional<ExactAxis>& ea = exactA();
    if (!ea) return std::nullopt;
    const std::optional<ExactAxis>& eb = exactB();
    if (!eb) return std::nullopt;
    if (!sweepOnly) {
        if (bothStraight) return StraightCandidates(a, b, *ea, *eb);
        if (SurelyDisjoint(*ea, *eb)) return std::nullopt;
    }
    for (const SweepPoint& candidate : Sweep(*ea, *eb)) {
        const double x = ToDouble(candidate.x()), y = ToDouble(candidate.y());
        const bool passes =
            bothStraight ? Near(*ea, x, y) && Near(*eb, x, y) : ExactlyOn(*ea, x, y) && ExactlyOn(*eb, x, y);
        if (passes) return AxisPoint{static_cast<float>(x), static_cast<float>(y)};
    }
    return std::nullopt;
}

// A pair's answer depends on the two axes' kinds and points alone, never on their labels. A model's
// grid meets the same pairs on every floor and every run over it, so answers found are kept for the
// process, keyed by the exact bits of both axes (a point that differs in its last bit is another
// pair). Pairs of straight axes surely apart cost less than a look-up and are not kept.
class KnownPairs {
public:
    using Key = std::array<std::uint32_t, 16>;

    static Key KeyOf(const CAxisObj& a, const CAxisObj& b)
    {
        Key key{};
        Put(a, key.data());
        Put(b, key.data() + 8);
        return key;
    }

    // True when the pair is known; `answer` is then its crossing, if any.
    bool Find(const Key& key, std::optional<AxisPoint>& answer)
    {
        std::lock_guard<std::mutex> hold(lock_);
        const auto found = answers_.find(key);
        if (found == answers_.end()) return false;
        answer = found->second;
        return true;
    }

    void Keep(const Key& key, const std::optional<AxisPoint>& answer)
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Bounded: a process that meets many grids starts afresh rather than growing without end.
        if (answers_.size() >= kMaxPairs) answers_.clear();
        answers_.emplace(key, answer);
    }

private:
    static constexpr std::size_t kMaxPairs = 1 << 16;

    struct Hash {
        std::size_t operator()(const Key& key) const
        {
            std::uint64_t h = 1469598103934665603ull;
            for (const std::uint32_t word : key) h = (h ^ word) * 1099511628211ull;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };

    static void Put(const CAxisObj& axis, std::uint32_t* out)
    {
        out[0] = static_cast<std::uint32_t>(axis.kind);
        out[1] = axis.thirdIsCentre ? 1 : 0;
        static_assert(sizeof(axis.points) == 6 * sizeof(std::uint32_t), "three points of two floats");
        std::memcpy(out + 2, axis.points, sizeof(axis.points));
    }

    std::mutex lock_;
    std::unordered_map<Key, std::optional<AxisPoint>, Hash> answers_;
};

KnownPairs& Known()
{
    static KnownPairs known;
    return known;
}

}  // namespace

bool IntersectPair(CAxisObj& a, const CAxisObj& b)
{
    const std::optional<AxisPoint> crossing = CrossPair(
        a, b, [&] { return MakeExact(a); }, [&] { return MakeExact(b); });
    if (crossing) a.crossings.emplace(b.label, *crossing);
    return crossing.has_value();
}

struct ExactForms::Made {
    MadeForms forms;
};

ExactForms::ExactForms() : made_(std::make_unique<Made>()) {}

ExactForms::~ExactForms() = default;

void ExactForms::KeepFirst(std::size_t count)
{
    if (made_->forms.size() > count) made_->forms.resize(count);
}

void IntersectAll(std::vector<CAxisObj>& axes, std::size_t crossed, ExactForms* forms)
{
    MadeForms own;
    ExactCache exact(axes, forms ? forms->made_->forms : own);
    KnownPairs& known = Known();
    for (size_t i = 0; i + 1 < axes.size(); ++i) {
        for (size_t j = std::max(i + 1, crossed); j < axes.size(); ++j) {
            CAxisObj& a = axes[i];
            const CAxisObj& b = axes[j];
            if (a.kind == AXIS_LINE && b.kind == AXIS_LINE && SurelyApart(a, b)) continue;
            const KnownPairs::Key key = KnownPairs::KeyOf(a, b);
            std::optional<AxisPoint> crossing;
            if (!known.Find(key, crossing)) {
                crossing = CrossPair(
                    a, b, [&]() -> const std::optional<ExactAxis>& { return exact[i]; },
                    [&]() -> const std::optional<ExactAxis>& { return exact[j]; });
                known.Keep(key, crossing);
            }
            if (crossing) a.crossings.emplace(b.label, *crossing);
        }
    }
}

std::optional<AxisPoint> SweptAnswer(const CAxisObj& a, const CAxisObj& b)
{
    return CrossPair(
        a, b, [&] { return MakeExact(a); }, [&] { return MakeExact(b); }, true);
}

std::size_t SweepPairOnly(const CAxisObj& a, const CAxisObj& b)
{
    const std::optional<ExactAxis> ea = MakeExact(a), eb = MakeExact(b);
    return ea && eb ? Sweep(*ea, *eb).size() : 0;
}

}  // namespace AxisLocator
