#pragma once

#include <cairo.h>

#include "SceneKit/Scene.h"
#include "os/Export.h"

namespace scene {

// The painter's drawing of a scene (ScenePaint/SceneDrawing.h) as cairo paths on a context of `width` x
// `height` units, its labels through the paint kit: the PDF's page. False as DrawScene is.
KVX_API bool DrawSceneOnCairo(cairo_t* cr, const Scene& scene, double width, double height, int viewMode,
                              double lineWidth);

}  // namespace scene
