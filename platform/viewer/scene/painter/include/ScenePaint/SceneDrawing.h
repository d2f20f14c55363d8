#pragma once

#include <string>
#include <vector>

#include "SceneKit/Scene.h"
#include "os/Export.h"

namespace scene {

// What a drawing is made of, in the order it is drawn: the pixels themselves for a picture (the painter's
// pixel canvas), cairo's paths for the PDF (the text part's). Colours are RGB of 0 to 1.
class KVX_API DrawTarget {
public:
    virtual ~DrawTarget() = default;
    virtual void Background() = 0;
    virtual void Triangle(const double x[3], const double y[3], const Rgb& colour) = 0;
    // Segments x0 y0 x1 y1 ..., one stroke.
    virtual void Segments(const std::vector<double>& xy, const Rgb& colour) = 0;
    // False when the label cannot be drawn.
    virtual bool Label(double x, double y, const std::string& utf8, const Rgb& colour) = 0;
};

// Draws what a scene shows (CollectDrawItems) fitted in a view mode onto `width` x `height` units, background
// first: the one drawing behind the PNG and the PDF. False for an unknown view mode (nothing drawn), or when a
// label is to be drawn and cannot be.
KVX_API bool DrawScene(DrawTarget& target, const Scene& scene, double width, double height, int viewMode);

}  // namespace scene
