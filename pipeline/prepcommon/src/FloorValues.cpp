/*
 * Converts length and area texts to metres and square metres by multiplying the number read with a
 * factor for its unit. A unit not listed has the factor 1, so its number passes unchanged.
 */
#include "PrepCommon/FloorValues.h"

#include "CommonKit/StringUtils.h"
#include "QVIMDB/QVIMProjectObject.h"

namespace PrepCommon {

using namespace QVIMEXPIMP::Interface;

double LengthValue(const std::wstring& text, int unit)
{
    double factor = 1;
    switch (unit) {
    case QVIM_UNIT_KM: factor = 1000; break;
    case QVIM_UNIT_DM: factor = 0.1; break;
    case QVIM_UNIT_CM: factor = 0.01; break;
    case QVIM_UNIT_MM: factor = 0.001; break;
    default: break;
    }
    // With millimetres, "2500" gives 2500 * 0.001 = 2.5.
    return TKVX_TOOLBOX::LeadingDecimal(text) * factor;
}

// Each factor is the square of the length factor: 0.01 for centimetres becomes 0.0001 here.
double AreaFactor(int unit)
{
    switch (unit) {
    case QVIM_UNIT_KM2: return 1000000;
    case QVIM_UNIT_DM2: return 0.01;
    case QVIM_UNIT_CM2: return 0.0001;
    case QVIM_UNIT_MM2: return 0.000001;
    default: return 1;
    }
}

double AreaValue(const std::wstring& text, int unit) { return TKVX_TOOLBOX::LeadingDecimal(text) * AreaFactor(unit); }

CString FloorNumberText(double value) { return CString::Formatted(L"%3lf.", value); }

}  // namespace PrepCommon
