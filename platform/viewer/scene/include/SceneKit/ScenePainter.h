#pragma once

#include <string>

#include "SceneKit/Scene.h"
#include "os/Export.h"

namespace scene {

// Draws a scene into a PNG without a display: flat-shaded faces from far to near, their edges, lines
// and labels, on the view's background (white). For goldens and `scene-render`.
KVX_API bool RenderScenePng(const Scene& scene, const std::string& pngPath, int width, int height, int viewMode);

// Loads the painter now and makes ready the pixels of the next picture of this size this process draws (allocated,
// their pages backed), where the picture would make them before its drawing: a program that knows its pictures'
// sizes before their scenes (SnapshotTool, while it waits for its line) has that done beside other work. From any
// thread; a picture of the size that comes meanwhile waits for them. Pixels no picture takes stay until the end.
KVX_API void PreparePicture(int width, int height);

}  // namespace scene
