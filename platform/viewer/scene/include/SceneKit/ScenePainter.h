#pragma once

#include <string>

#include "SceneKit/Scene.h"
#include "os/Export.h"

namespace scene {

// Draws a scene into a PNG without a display: flat-shaded faces from far to near, their edges, lines
// and labels, on the view's background (white). For goldens and `scene-render`.
KVX_API bool RenderScenePng(const Scene& scene, const std::string& pngPath, int width, int height, int viewMode);

}  // namespace scene
