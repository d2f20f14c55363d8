/*
 * Derives colours by plain arithmetic on channels from 0 to 1; Rgb scales 0 to 255 integers into
 * that range for the named colours and the palette.
 */
#include "ChartKit/Brush.h"

#include <array>

namespace chart {

Brush Brush::MakeDarker(double amount) const
{
    // Starting from a copy keeps opacity and gradient; only the colour changes.
    Brush b = *this;
    const double keep = 1.0 - amount;
    b.color = Color{color.r * keep, color.g * keep, color.b * keep};
    return b;
}

Color Brush::Lighter() const { return Color{(color.r + 1) / 2, (color.g + 1) / 2, (color.b + 1) / 2}; }

Color Rgb(int r, int g, int b) { return Color{r / 255.0, g / 255.0, b / 255.0}; }

namespace named {
Color SaddleBrown() { return Rgb(139, 69, 19); }
Color DarkSeaGreen() { return Rgb(143, 188, 143); }
Color Red() { return Rgb(255, 0, 0); }
Color Blue() { return Rgb(0, 0, 255); }
}  // namespace named

Color PaletteColor(int index)
{
    // Ten colours far enough apart to tell neighbouring slices and curves apart (README).
    static const std::array<Color, kPaletteSize> kPalette = {
        Rgb(79, 129, 189), Rgb(192, 80, 77), Rgb(155, 187, 89), Rgb(128, 100, 162), Rgb(75, 172, 198),
        Rgb(247, 150, 70), Rgb(44, 77, 117), Rgb(119, 44, 42),  Rgb(95, 117, 48),   Rgb(182, 146, 0),
    };
    const int n = static_cast<int>(kPalette.size());
    // The second modulo brings negative indexes into range: -1 gives -1, then 9, then 9.
    return kPalette[((index % n) + n) % n];
}

}  // namespace chart
