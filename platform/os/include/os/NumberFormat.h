#pragma once

#include <string>
#include <string_view>

#include "os/Export.h"

// The one place where a floating-point number becomes text. Files, messages and the wire of this
// system carry numbers in the form the design's runtime printed them, which differs from glibc's:
// the exponent always has a sign and at least three digits ("1e+020", "1.0000000000000001e-005").
// Everything else follows C printf for one %e %E %f %F %g %G conversion, in the classic locale
// (a point as decimal separator, never grouping), whatever the process locale is.
//
//     os::FormatNumber("%.17g", 0.1)     -> "0.10000000000000001"
//     os::FormatNumber("%g", 1e20)       -> "1e+020"
//     os::FormatNumber("%.17lG", 1e-5)   -> "1.0000000000000001E-005"
//     os::FormatNumber("%f", 1.5)        -> "1.500000"
//
// Infinities and NaN come out as printf writes them ("inf", "-inf", "nan"; upper case for the upper
// case conversions); the SOAP wire has its own words for them, see FormatWireDouble.
namespace os {

// One parsed conversion: "%[flags][width][.precision][l|L]conversion".
struct NumberSpec {
    bool leftAlign = false;  // '-'
    bool plusSign = false;   // '+'
    bool spaceSign = false;  // ' '
    bool alternate = false;  // '#'
    bool zeroPad = false;    // '0'
    int width = 0;
    int precision = -1;     // -1: the conversion's default (6)
    char conversion = 'g';  // one of e E f F g G
};

// Parses a conversion such as "%.17g" or "%-10.3E". False for anything else (a '*' width included).
KVX_API bool ParseNumberSpec(std::string_view spec, NumberSpec& out);

// Appends the value formatted by `spec` to `out`.
KVX_API void AppendNumber(std::string& out, double value, const NumberSpec& spec);

// The value formatted by a conversion text; an empty string when the text is not a conversion.
KVX_API std::string FormatNumber(std::string_view spec, double value);

// "%.17g": the form of doubles in the text archives.
KVX_API void AppendDouble17(std::string& out, double value);
// The same written at `out` (room for kShortDouble17Room characters) for the values it takes a short
// way (magnitudes from 1e-4 below 1e16, and zero); gives the end of what it wrote, or null for any
// other value (what it may have written then means nothing).
constexpr int kShortDouble17Room = 32;
KVX_API char* WriteShortDouble17(char* out, double value);

// The SOAP wire form of xsd:double: "NaN", "INF" at or above the largest finite double, "-INF" at or
// below its negative, otherwise "%.17lG".
KVX_API std::string FormatWireDouble(double value);
// The same for xsd:float with the float limits and "%.9G".
KVX_API std::string FormatWireFloat(float value);

}  // namespace os
