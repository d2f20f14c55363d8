#pragma once

#include <cairo.h>

#include "SceneKit/Scene.h"
#include "os/Export.h"

namespace scene {

// Draws what a scene shows (CollectDrawItems) fitted in a view mode onto a context of `width` x
// `height` units, background first: the one drawing behind the PNG and the PDF. False for an
// unknown view mode (nothing drawn), or when a label is to be drawn and the painter's text part
// (SceneKit/PainterEntries.h) does not load.
KVX_API bool DrawScene(cairo_t* cr, const Scene& scene, double width, double height, int viewMode, double lineWidth);

}  // namespace scene
