#pragma once

#include <string>

#include "SceneKit/Scene.h"

namespace scene {

// The painter's entries. The painter (cairo, pango through the paint kit, a PNG writer over zlib) is a library of its own,
// libScenePaint.so, which SceneKit loads from its own folder at the first picture: a process that reads and
// writes scenes without drawing them (the processing modules' conversion) never loads the drawing
// libraries. RenderScenePng and WriteScenePdf call these; nothing else does.
using PaintPngEntry = bool (*)(const Scene& scene, const std::string& pngPath, int width, int height, int viewMode);
using PaintPdfEntry = bool (*)(const Scene& scene, const std::string& path, double width, double height, int viewMode,
                               std::string& error);
inline constexpr const wchar_t* kPainterFile = L"libScenePaint.so";
inline constexpr const char* kPaintPngEntry = "ScenePaintPng";
inline constexpr const char* kPaintPdfEntry = "ScenePaintPdf";

}  // namespace scene
