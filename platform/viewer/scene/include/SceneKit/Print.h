#pragma once

#include <string>

#include "SceneKit/Scene.h"
#include "os/Export.h"
#include "os/Files.h"

namespace scene {

// The text metafile of a segment: the segment and every segment below it, then (following
// cross-references) what they include, each once, in that order; per segment its attributes and
// its geometry. Numbers through os::FormatNumber, LF line ends, strings quoted with every byte
// below 0x20 escaped, so no 0x1A ever appears and an unchanged scene gives the same bytes.
KVX_API std::string MetafileText(const Scene& scene, Key segment);

// One page of `width` x `height` points holding the scene fitted in a view mode, drawn by the
// painter of RenderScenePng (texts through the paint kit's font table). The file is written beside
// and moved over `path` once whole, flushed to disk first unless `flush` says not. False with the
// reason in `error`.
KVX_API bool WriteScenePdf(const Scene& scene, const std::string& path, double width, double height, int viewMode,
                           std::string& error, os::Flush flush = os::Flush::ToDisk);

// Loads WriteScenePdf's painter now, where it would load at the first PDF: a program that writes PDFs
// next can load it beside other work. From any thread; a WriteScenePdf meanwhile waits for the load.
KVX_API void LoadPdfPainter();

}  // namespace scene
