#pragma once

#include <string>

#include "os/Export.h"

namespace paint {

// The share of pixels (0 to 1) that differ between two PNG files: a pixel differs when a colour
// channel is off by more than 48. Pictures that cannot be read or differ in size give 1. Tests
// compare drawings with their goldens by it (font rendering moves text by a pixel between versions).
KVX_API double DifferingShare(const std::string& pngA, const std::string& pngB);

}  // namespace paint
