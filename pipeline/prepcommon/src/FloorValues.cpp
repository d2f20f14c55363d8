#include "PrepCommon/FloorValues.h"

#include <cwchar>

namespace PrepCommon {

double LengthValue(const std::wstring& text, int unit)
{
    double factor = 1;
    switch (unit) {
    case 0: factor = 1000; break;
    case 2: factor = 0.1; break;
    case 3: factor = 0.01; break;
    case 4: factor = 0.001; break;
    default: break;
    }
    return std::wcstod(text.c_str(), nullptr) * factor;
}

CString FloorNumberText(double value) { return CString::Formatted(L"%3lf.", value); }

}  // namespace PrepCommon
