/*
 * Turns drawn curves into the plan axes that the crossing code works on, and converts labels to
 * and from GBK. BuildAxes has Read reduce each curve to a kind and its 3D points, drops repeats by
 * comparing those points, and only then narrows X and Y to float. Z therefore counts when repeats
 * are sought but never reaches an axis.
 */
#include "AxisObj.h"

#include <algorithm>

#include "os/TextCodec.h"

namespace AxisLocator {

namespace GPR = QVIM::GeometryPrimitiveResource;

CAxisObj::CAxisObj(std::string label_, std::string label2_, int kind_, const std::vector<AxisPoint>& points_,
                   std::string note_, bool thirdIsCentre_)
    : label(std::move(label_)), label2(std::move(label2_)), note(std::move(note_)), kind(kind_),
      thirdIsCentre(thirdIsCentre_)
{
    // A line takes two points and leaves the third at (0, 0), which the pair keys of the crossing
    // code also copy, so equal lines give equal keys.
    const size_t used = kind == AXIS_LINE ? 2 : 3;
    for (size_t i = 0; i < used && i < points_.size(); ++i) points[i] = points_[i];
}

std::string LabelToAnsi(const CString& label) { return os::text::ToGbk(label); }

CString LabelFromAnsi(const std::string& label) { return CString(os::text::FromGbk(label)); }

namespace {

struct ReadCurve {
    int kind = AXIS_LINE;
    bool thirdIsCentre = false;
    std::vector<GPR::CQVIMPosition> points;
};

// The points of a curve in stored order, or false for a curve that makes no axis.
bool Read(GPR::CQVIMCurve& curve, ReadCurve& out)
{
    switch (curve.GetType()) {
    case GPR::kCurveArc:
        if (auto* a = dynamic_cast<GPR::CQVIMArc*>(&curve)) {
            out = {AXIS_ARC, true, {a->GetStartPoint(), a->GetEndPoint(), a->GetCenter()}};
            return true;
        }
        return false;
    case GPR::kCurveCircle:
        if (auto* c = dynamic_cast<GPR::CQVIMCircle*>(&curve)) {
            out = {AXIS_CIRCLE, true, {c->getStartpt(), c->getEndpt(), c->getCenter()}};
            return true;
        }
        return false;
    case GPR::kCurveLineSegment:
        if (auto* s = dynamic_cast<GPR::CQVIMLineSegment*>(&curve)) {
            out = {AXIS_LINE, false, {s->GetStartPoint(), s->GetEndPoint()}};
            return true;
        }
        return false;
    case GPR::kCurvePolyline:
        // Only a polyline of exactly two points passes as a line; one with three points makes no
        // axis.
        if (auto* p = dynamic_cast<GPR::CQVIMPolyline*>(&curve); p && p->GetPoints().size() == 2) {
            out = {AXIS_LINE, false, p->GetPoints()};
            return true;
        }
        return false;
    case GPR::kCurveBoundArc:
        if (auto* b = dynamic_cast<GPR::CQVIMBoundArc*>(&curve)) {
            // The third point lies on the arc here, not at its centre, hence the false flag.
            out = {AXIS_ARC, false, {b->getStartpt(), b->getEndpt(), b->getMidPt()}};
            return true;
        }
        return false;
    default: return false;
    }
}

}  // namespace

void CAxisLineMng::BuildAxes(const std::vector<AxisLineRef>& lines, std::vector<CAxisObj>& out)
{
    axes.clear();
    seen_.clear();
    for (const AxisLineRef& line : lines) {
        ReadCurve read;
        if (!line.curve || !Read(*line.curve, read)) continue;
        // The kind is not compared: a segment and a two-point polyline with the same ends count as
        // one, while the same segment drawn backwards is kept.
        if (std::find(seen_.begin(), seen_.end(), read.points) != seen_.end()) continue;
        seen_.push_back(read.points);
        std::vector<AxisPoint> points;
        for (const GPR::CQVIMPosition& p : read.points)
            points.push_back({static_cast<float>(p.GetX()), static_cast<float>(p.GetY())});
        const std::string label = LabelToAnsi(line.label);
        axes.emplace_back(label, label, read.kind, points, std::string(), read.thirdIsCentre);
    }
    // The result is copied out before the shared working set is emptied for its next user.
    out = axes;
    axes.clear();
    seen_.clear();
}

}  // namespace AxisLocator
