#pragma once

// A section of a format code that shows a date or time.
#include <string>
#include <vector>

#include "FormatCode.h"

namespace sheet::format {

// The text of a serial date (days, the time as the fraction) under a date section's tokens, in the
// 1900 system with its 29 February 1900, or in 1904.
std::string FormatDate(double value, const std::vector<Token>& tokens, bool date1904);

}  // namespace sheet::format
