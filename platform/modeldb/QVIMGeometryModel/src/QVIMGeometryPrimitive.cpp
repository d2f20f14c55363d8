#include "QVIMGeometryModel/QVIMGeometryPrimitive.h"

// Out of line so the type information of every curve class lives in this library alone.
namespace QVIM::GeometryPrimitiveResource {

CQVIMCurve::~CQVIMCurve() = default;
int CQVIMLineSegment::GetType() const { return kCurveLineSegment; }
int CQVIMArc::GetType() const { return kCurveArc; }
int CQVIMBoundArc::GetType() const { return kCurveBoundArc; }
int CQVIMCircle::GetType() const { return kCurveCircle; }
int CQVIMPolyline::GetType() const { return kCurvePolyline; }

}  // namespace QVIM::GeometryPrimitiveResource
