#pragma once

#include <string>

#include "os/CString.h"

namespace PrepCommon {

// A model length in metres: the decimal number at the start of the text (as the run-time's _wtof
// reads one: no hexadecimal, infinity or NaN; 0 without one) times its unit's factor (the model
// database's length units, km ×1000 ... mm ×0.001; any other code ×1).
double LengthValue(const std::wstring& text, int unit);
// What a model area in the given unit is multiplied by for square metres (km², dm², cm², mm²; any
// other code, m² among them, ×1).
double AreaFactor(int unit);
// A model area in square metres: the decimal number at the start of the text, as LengthValue reads
// it, times AreaFactor.
double AreaValue(const std::wstring& text, int unit);
// "%3lf.": six decimals and a dot (1.5 -> "1.500000."), the floor texts of the block files.
CString FloorNumberText(double value);

}  // namespace PrepCommon
