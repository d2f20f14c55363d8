#pragma once

#include <string>

#include "ChartKit/Chart.h"
#include "PaintKit/Painter.h"

namespace chart {

constexpr double kPi = 3.14159265358979323846;

// Charts write in the design's dialog face at a pixel size.
inline paint::FontSpec ChartFont(double size, bool bold = false) { return paint::FontSpec{"微软雅黑", size, bold}; }

// Width and height of a text (lines split at line feeds), measured as it is drawn.
SizeF TextSize(const std::string& text, double size, bool bold = false);
inline double TextHeight(const std::string& text, double size, bool bold = false)
{
    return TextSize(text, size, bold).h;
}

}  // namespace chart
