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
    return TKVX_TOOLBOX::LeadingDecimal(text) * factor;
}

double AreaValue(const std::wstring& text, int unit)
{
    double factor = 1;
    switch (unit) {
    case QVIM_UNIT_KM2: factor = 1000000; break;
    case QVIM_UNIT_DM2: factor = 0.01; break;
    case QVIM_UNIT_CM2: factor = 0.0001; break;
    case QVIM_UNIT_MM2: factor = 0.000001; break;
    default: break;
    }
    return TKVX_TOOLBOX::LeadingDecimal(text) * factor;
}

CString FloorNumberText(double value) { return CString::Formatted(L"%3lf.", value); }

}  // namespace PrepCommon
