#pragma once

#include <string>

#include "os/CString.h"

namespace PrepCommon {

// A model length in millimetres: the number at the start of the text times the unit kind's factor
// (0 km ×1000 ... 4 mm ×0.001, as the model database numbers its length units; others ×1).
double LengthValue(const std::wstring& text, int unit);
// "%3lf.": six decimals and a dot (1.5 -> "1.500000."), the floor texts of the block files.
CString FloorNumberText(double value);

}  // namespace PrepCommon
