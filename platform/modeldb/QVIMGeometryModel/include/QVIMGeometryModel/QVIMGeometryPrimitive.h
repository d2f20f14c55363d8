#pragma once

#include <vector>

#include "os/Export.h"

// The model's stored geometry: points and the five curve kinds of axis lines. Nothing here
// computes; an arc's middle point and centre are stored as the model holds them. Classes are
// exported so a caller's dynamic_cast sees the same type information as this library.
namespace QVIM::GeometryPrimitiveResource {

class KVX_API CQVIMPosition {
public:
    CQVIMPosition() = default;
    CQVIMPosition(double x, double y, double z) : x_(x), y_(y), z_(z) {}
    double GetX() const { return x_; }
    double GetY() const { return y_; }
    double GetZ() const { return z_; }
    bool operator==(const CQVIMPosition& other) const { return x_ == other.x_ && y_ == other.y_ && z_ == other.z_; }

private:
    double x_ = 0, y_ = 0, z_ = 0;
};

// The type codes the model stores and GetType answers.
enum EQVIMCurveType {
    kCurveArc = 83,
    kCurveCircle = 85,
    kCurveLineSegment = 89,
    kCurvePolyline = 92,
    kCurveBoundArc = 97,
};

class KVX_API CQVIMCurve {
public:
    virtual ~CQVIMCurve();
    virtual int GetType() const = 0;
};

class KVX_API CQVIMLineSegment : public CQVIMCurve {
public:
    CQVIMLineSegment(const CQVIMPosition& start, const CQVIMPosition& end) : start_(start), end_(end) {}
    int GetType() const override;
    CQVIMPosition GetStartPoint() const { return start_; }
    CQVIMPosition GetEndPoint() const { return end_; }

private:
    CQVIMPosition start_, end_;
};

// An arc by its two ends and centre: the arc about the centre from the start counter-clockwise to
// the end (the axis library reads it so; the end lies on the circle up to the model's rounding).
class KVX_API CQVIMArc : public CQVIMCurve {
public:
    CQVIMArc(const CQVIMPosition& start, const CQVIMPosition& end, const CQVIMPosition& center)
        : start_(start), end_(end), center_(center)
    {}
    int GetType() const override;
    CQVIMPosition GetStartPoint() const { return start_; }
    CQVIMPosition GetEndPoint() const { return end_; }
    CQVIMPosition GetCenter() const { return center_; }

private:
    CQVIMPosition start_, end_, center_;
};

// An arc by three points on it and its centre.
class KVX_API CQVIMBoundArc : public CQVIMCurve {
public:
    CQVIMBoundArc(const CQVIMPosition& start, const CQVIMPosition& mid, const CQVIMPosition& end,
                  const CQVIMPosition& center)
        : start_(start), mid_(mid), end_(end), center_(center)
    {}
    int GetType() const override;
    CQVIMPosition getStartpt() const { return start_; }
    CQVIMPosition getMidPt() const { return mid_; }
    CQVIMPosition getEndpt() const { return end_; }
    CQVIMPosition getCenter() const { return center_; }

private:
    CQVIMPosition start_, mid_, end_, center_;
};

// A full circle, read through the bound-arc accessors (start = end): the circle about the centre
// through the start.
class KVX_API CQVIMCircle : public CQVIMBoundArc {
public:
    using CQVIMBoundArc::CQVIMBoundArc;
    int GetType() const override;
};

class KVX_API CQVIMPolyline : public CQVIMCurve {
public:
    explicit CQVIMPolyline(std::vector<CQVIMPosition> points) : points_(std::move(points)) {}
    int GetType() const override;
    const std::vector<CQVIMPosition>& GetPoints() const { return points_; }

private:
    std::vector<CQVIMPosition> points_;
};

class KVX_API CQVIMBoundingBox {
public:
    CQVIMBoundingBox() = default;
    CQVIMBoundingBox(const CQVIMPosition& min, const CQVIMPosition& max) : min_(min), max_(max) {}
    CQVIMPosition GetMin() const { return min_; }
    CQVIMPosition GetMax() const { return max_; }

private:
    CQVIMPosition min_, max_;
};

}  // namespace QVIM::GeometryPrimitiveResource
