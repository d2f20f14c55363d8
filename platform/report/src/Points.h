#pragma once

#include "ReportKit/Output.h"

namespace report {

// Template sizes are in centimetres; the page is drawn in points.
inline double Pt(double cm) { return cm * kPointsPerCm; }

constexpr double kPadding = 0.1 * kPointsPerCm;  // inside each cell, left and right

}  // namespace report
