#pragma once

#include <string>

#include "PaintKit/Painter.h"
#include "os/Export.h"

namespace chart {

using paint::Color;

// Gradient types of a fill. 3 is what the pies use: the colour lightened at the centre.
enum Gradient : int {
    kGradientNone = 0,
    kGradientHorizontal = 1,  // lighter on the left
    kGradientVertical = 2,    // lighter at the top
    kGradientRadial = 3,      // lighter at the centre
};

// A fill: colour, opacity and gradient.
struct KVX_API Brush {
    Color color;
    double opacity = 1.0;
    int gradient = kGradientNone;

    // Every channel times (1 - amount): MakeDarker(0.2) keeps 80 %.
    Brush MakeDarker(double amount) const;
    // The light end of a gradient: halfway to white.
    Color Lighter() const;
    bool operator==(const Brush& o) const { return color == o.color && opacity == o.opacity && gradient == o.gradient; }
};

KVX_API Color Rgb(int r, int g, int b);

// The design's named colours that callers use.
namespace named {
KVX_API Color SaddleBrown();   // 139, 69, 19
KVX_API Color DarkSeaGreen();  // 143, 188, 143
KVX_API Color Red();           // 255, 0, 0
KVX_API Color Blue();          // 0, 0, 255
}  // namespace named

// Our theme palette: pie slices take colour i % size, series of bar and line charts colour s % size.
constexpr int kPaletteSize = 10;
KVX_API Color PaletteColor(int index);

}  // namespace chart
