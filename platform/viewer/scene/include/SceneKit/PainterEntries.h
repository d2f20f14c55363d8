#pragma once

#include <string>

#include "SceneKit/Scene.h"
#include "os/Files.h"

namespace scene {

// The painter's entries. The painter is two libraries of SceneKit's folder, loaded at the first picture or
// PDF, so a process that reads and writes scenes without drawing them (the processing modules' conversion)
// never loads the drawing libraries: libScenePaint.so (a pixel canvas and a PNG writer over zlib) draws the
// pictures, and its text part libScenePaintText.so (cairo and the paint kit: pango, fontconfig) draws their
// labels, loaded by the painter at the first label, and draws and writes the PDF. A model's snapshot without
// labels loads neither cairo nor the text part. RenderScenePng and WriteScenePdf call the first two entries; nothing else does.
// PreparePicture calls the third.
using PaintPngEntry = bool (*)(const Scene& scene, const std::string& pngPath, int width, int height, int viewMode);
using PaintPdfEntry = bool (*)(const Scene& scene, const std::string& path, double width, double height, int viewMode,
                               std::string& error, os::Flush flush);
inline constexpr const wchar_t* kPainterFile = L"libScenePaint.so";
inline constexpr const char* kPaintPngEntry = "ScenePaintPng";
// The pixels of the next picture of a size made ready ahead (ScenePainter.h, PreparePicture).
using PreparePngEntry = void (*)(int width, int height);
inline constexpr const char* kPreparePngEntry = "ScenePreparePng";
inline constexpr const wchar_t* kPainterTextFile = L"libScenePaintText.so";
inline constexpr const char* kPaintPdfEntry = "ScenePaintPdf";
// The text part's labels, for the painter: a label painter made on a picture's 32-bit xRGB pixels (`stride`
// bytes a row; written between labels by the painter too), a label drawn centred on a point in an RGB colour of
// 0 to 1, the label painter freed.
using LabelsBeginEntry = void* (*)(unsigned char* pixels, int width, int height, int stride);
using LabelDrawEntry = void (*)(void* labels, double x, double y, const std::string& utf8, const Rgb& colour);
using LabelsEndEntry = void (*)(void* labels);
inline constexpr const char* kLabelsBeginEntry = "SceneLabelsBegin";
inline constexpr const char* kLabelDrawEntry = "SceneLabelDraw";
inline constexpr const char* kLabelsEndEntry = "SceneLabelsEnd";

}  // namespace scene
