#pragma once

// The digits a number shows: its fixed form rounded as the spreadsheet program rounds, General, groups
// of three, padding.
#include <cstddef>
#include <string>
#include <string_view>

namespace sheet::format {

// printf of one number with a precision ("%.*f", "%.*E").
std::string Printf(const char* format, double value, int precision);

// The fixed form of a non-negative number with `decimals` decimals, rounded half away from zero
// on its 15 significant digits, as the program rounds what it shows (1234.5 -> "1235", 2.675 at
// two decimals -> "2.68"), where printf would round the binary value half to even.
std::string FixedHalfUp(double magnitude, int decimals);

// General in a standard column: at most 11 characters, integers in full up to 11 digits,
// scientific beyond and for very small magnitudes.
std::string General(double value);

// The digits with a comma between each group of three, into `out`.
void Group(std::string_view digits, std::string& out);
std::string Group(const std::string& digits);

std::string PadLeft(const std::string& text, std::size_t width, char fill);

}  // namespace sheet::format
