#include "PaintKit/FontTable.h"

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

const char* CjkFace()
{
    return kCjkFace;
}

std::string MapFontName(std::string_view designFont)
{
    for (const auto& [design, face] : kOwnFaces)
        if (design == designFont) return std::string(face);
    return kCjkFace;
}

}  // namespace paint
