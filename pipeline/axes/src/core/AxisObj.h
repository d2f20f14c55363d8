#pragma once

#include <map>
#include <string>
#include <vector>

#include "QVIMGeometryModel/QVIMGeometryPrimitive.h"
#include "os/CString.h"

namespace AxisLocator {

enum EAxisKind { AXIS_LINE = 0, AXIS_ARC = 1, AXIS_CIRCLE = 2 };

struct AxisPoint {
    float x = 0, y = 0;
};

// One axis: its label in the ANSI code page (GBK), its kind and defining points in the plane.
// Point 3 of an arc is a point on it (bound arcs) or its centre (arcs by centre); of a circle,
// its centre.
class CAxisObj {
public:
    CAxisObj() = default;
    CAxisObj(std::string label, std::string label2, int kind, const std::vector<AxisPoint>& points, std::string note,
             bool thirdIsCentre = false);
    virtual ~CAxisObj() = default;
    CAxisObj(const CAxisObj&) = default;
    CAxisObj& operator=(const CAxisObj&) = default;

    std::string label;
    std::string label2;                               // kept and copied, never read
    std::string note;                                 // always empty
    std::multimap<std::string, AxisPoint> crossings;  // by the later axis's label
    int kind = AXIS_LINE;
    AxisPoint points[3];
    bool thirdIsCentre = false;
};

struct AxisLineRef {
    CString label;
    QVIM::GeometryPrimitiveResource::CQVIMCurve* curve = nullptr;
};

// The working set of one service: axes being built or intersected, and the geometries seen in the
// current build.
class CAxisLineMng {
public:
    // Replaces `out` with the axes of `lines`, in order; a line whose points repeat an earlier
    // line's exactly (X, Y, Z, in order) is dropped.
    void BuildAxes(const std::vector<AxisLineRef>& lines, std::vector<CAxisObj>& out);

    std::vector<CAxisObj> axes;

private:
    std::vector<std::vector<QVIM::GeometryPrimitiveResource::CQVIMPosition>> seen_;
};

// The label in the ANSI code page and back.
std::string LabelToAnsi(const CString& label);
CString LabelFromAnsi(const std::string& label);

}  // namespace AxisLocator
