#pragma once

#include <map>
#include <vector>

#include "os/CString.h"

namespace AxisLocator {

// A model value (text, unit code) as an integer text in plan units: unit 4 keeps the text as it is;
// otherwise its leading integer times the unit's factor, "%d" (int arithmetic: wraps as the
// design's did, far past any building).
CString ConvertValue(const CString& text, int unit);

// The single floor names of a floor's name ("3,5" gives 3, 4, 5; "B1/B2" gives B1, B2).
std::vector<CString> SingleFloors(const CString& name);

// Each single floor of `name` gets base, then base + step, ... (an existing entry is overwritten).
void AddFloorElevations(const CString& name, const CString& elevation, const CString& height,
                        std::map<CString, CString>& elevations);

}  // namespace AxisLocator
