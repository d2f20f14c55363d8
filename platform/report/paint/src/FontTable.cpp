/*
 * Turns the font names of a design into faces to draw with: an exact match in a small table gives
 * the symbol family, and every other name, the empty one included, gives the one CJK face.
 * RegisterPrivateFont adds a font file to fontconfig's current configuration.
 */
#include "PaintKit/FontTable.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <array>
#include <utility>

namespace paint {
namespace {

constexpr const char* kCjkFace = "WenQuanYi Micro Hei";

// Faces that are drawn in themselves; everything else is text and takes the CJK face.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kOwnFaces{{
    {"QVIIFONT", "QVIIFONT"},
    {"QVII", "QVIIFONT"},
}};

}  // namespace

const char* CjkFace() { return kCjkFace; }

bool RegisterPrivateFont(const std::string& path)
{
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) return false;
    PangoFontMap* map = pango_cairo_font_map_get_default();
    // Without this pango could go on using matches it cached before the file was added.
    if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
    return true;
}

std::string MapFontName(std::string_view designFont)
{
    for (const auto& [design, face] : kOwnFaces)
        if (design == designFont) return std::string(face);
    return kCjkFace;
}

}  // namespace paint
