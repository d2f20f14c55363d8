#pragma once

#include <string>
#include <string_view>

#include "os/Export.h"

namespace paint {

// The installed face that stands in for a font the design names (宋体, 微软雅黑, MS Shell Dlg, ...).
// Chinese text needs a CJK face, so every text face maps to WenQuanYi Micro Hei; the rebar symbol
// font keeps its own name (our font, registered by whoever draws with it). The UI kit maps its
// window fonts through the same table. UTF-8 in and out.
KVX_API std::string MapFontName(std::string_view designFont);

// The face every text falls back to.
KVX_API const char* CjkFace();

// The rebar symbol font's file in the program folder's common/ folder, and its family.
constexpr const char* kRebarFontFile = "QVIIFONT.TTF";
constexpr const char* kRebarFontFamily = "QVIIFONT";

// Makes a font file's faces usable in this process only: fontconfig takes the file as an
// application font and pango's font map of the calling thread forgets what it found before. Nothing
// is written to font folders or the registry. False when fontconfig cannot read the file.
KVX_API bool RegisterPrivateFont(const std::string& path);

}  // namespace paint
