#include "PrepCommon/FloorValues.h"

#include <initializer_list>

#include "CommonKit/StringUtils.h"
#include "QVIMDB/QVIMProjectObject.h"

namespace PrepCommon {

using namespace QVIMEXPIMP::Interface;

namespace {
struct UnitFactor {
    int unit;
    double factor;
};
// The decimal number the text begins with, times the factor of its unit (1 for a unit not listed).
double Scaled(const std::wstring& text, int unit, std::initializer_list<UnitFactor> factors)
{
    double factor = 1;
    for (const UnitFactor& f : factors)
        if (f.unit == unit) factor = f.factor;
    return TKVX_TOOLBOX::LeadingDecimal(text) * factor;
}
}  // namespace

double LengthValue(const std::wstring& text, int unit)
{
    return Scaled(text, unit, {{QVIM_UNIT_KM, 1000}, {QVIM_UNIT_DM, 0.1}, {QVIM_UNIT_CM, 0.01}, {QVIM_UNIT_MM, 0.001}});
}

double AreaValue(const std::wstring& text, int unit)
{
    return Scaled(
        text, unit,
        {{QVIM_UNIT_KM2, 1000000}, {QVIM_UNIT_DM2, 0.01}, {QVIM_UNIT_CM2, 0.0001}, {QVIM_UNIT_MM2, 0.000001}});
}

CString FloorNumberText(double value) { return CString::Formatted(L"%3lf.", value); }

}  // namespace PrepCommon
