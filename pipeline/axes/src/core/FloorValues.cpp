/*
 * Scales floor value texts to integer plan units and spreads one floor record over the single
 * floors its name lists. Both steps read numbers through IntValue, so a text kept under unit 4,
 * such as "3.6", still counts as 3 when elevations are added up.
 */
#include "FloorValues.h"

#include <climits>

#include "Utilities/Tools.h"

namespace AxisLocator {

namespace {

// The design's int, as its integer read gives it: clamped to the int range.
int IntValue(const CString& text)
{
    const long long v = KVX_TOOLS::LeadingInteger(text);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

unsigned UnitFactor(int unit)
{
    switch (unit) {
    case 0: return 1000000;
    case 1: return 1000;
    case 2: return 100;
    case 3: return 10;
    default: return 1;
    }
}

}  // namespace

CString ConvertValue(const CString& text, int unit)
{
    if (unit == 4) return text;
    // The product is taken in unsigned because a signed overflow would be undefined; "-6" with
    // unit 1 still comes back as -6000.
    return CString::Formatted(L"%d", static_cast<int>(static_cast<unsigned>(IntValue(text)) * UnitFactor(unit)));
}

std::vector<CString> SingleFloors(const CString& name) { return KVX_TOOLS::SplitFloorList(name); }

void AddFloorElevations(const CString& name, const CString& elevation, const CString& height,
                        std::map<CString, CString>& elevations)
{
    unsigned base = static_cast<unsigned>(IntValue(elevation));
    const unsigned step = static_cast<unsigned>(IntValue(height));
    for (const CString& floor : SingleFloors(name)) {
        elevations[floor] = CString::Formatted(L"%d", static_cast<int>(base));
        // Elevation "3000" and height "3600" over "3,5" give 3000, 6600 and 10200.
        base += step;
    }
}

}  // namespace AxisLocator
