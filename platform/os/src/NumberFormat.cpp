#include "os/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace os {
namespace {

// The design's runtime writes at least this many exponent digits.
constexpr int kMinExponentDigits = 3;
constexpr int kDefaultPrecision = 6;
constexpr int kWireDoubleDigits = 17;
constexpr int kWireFloatDigits = 9;

// Room for the longest fixed-form double (309 integer digits) plus sign and point; the precision is
// added on top.
constexpr std::size_t kDigitsRoom = 330;

// The fixed form of a finite value with at most 9 decimals whose scaled value (the value times
// 10^decimals) lies below 2^52 in magnitude, worked out in integers: the scaled value is the
// product's double and its exact remainder (a fused multiply-add), so its whole part and the side
// of one half its fraction lies on are known exactly, and a tie goes to the even neighbour as
// printf's rounding does. False for any other value, which goes the long way.
bool AppendScaledFixed(std::string& out, double value, int precision)
{
    constexpr int kMostDecimals = 9;
    constexpr double kBelow = 4503599627370496.0;  // 2^52: a fraction of the product is then exact
    if (precision < 0 || precision > kMostDecimals) return false;
    std::uint64_t scale = 1;
    for (int i = 0; i < precision; ++i) scale *= 10;
    const double magnitude = std::fabs(value);
    const double product = magnitude * static_cast<double>(scale);
    if (!(product < kBelow)) return false;
    const double remainder = std::fma(magnitude, static_cast<double>(scale), -product);
    const double whole = std::floor(product);
    const double fraction = product - whole;  // exact: the product's bits below its units
    auto n = static_cast<std::uint64_t>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && (remainder > 0 || (remainder == 0 && n % 2 == 1)))) ++n;
    char text[48];
    char* p = text + sizeof text;
    std::uint64_t decimals = n % scale, units = n / scale;
    for (int i = 0; i < precision; ++i, decimals /= 10) *--p = static_cast<char>('0' + decimals % 10);
    if (precision > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (std::signbit(value)) *--p = '-';
    out.append(p, text + sizeof text);
    return true;
}

// Writes the digits of a finite value as printf would (sign included, no padding, two-digit
// exponents as std::to_chars gives them).
void AppendDigits(std::string& out, double value, char conv, int precision, bool alternate)
{
    const std::size_t start = out.size();
    const std::size_t room = kDigitsRoom + static_cast<std::size_t>(precision);
    auto write = [&](std::chars_format fmt, int prec) {
        const std::size_t at = out.size();
        out.resize(at + room);
        char* first = out.data() + at;
        const auto r = std::to_chars(first, first + room, value, fmt, prec);
        out.resize(at + static_cast<std::size_t>(r.ptr - first));
    };
    // A point after the leading digits when '#' asks for one and the form has none.
    auto ensurePoint = [&]() {
        const std::size_t e = out.find_first_of("eE", start);
        const std::size_t end = e == std::string::npos ? out.size() : e;
        if (out.find('.', start) == std::string::npos) out.insert(end, 1, '.');
    };

    switch (conv) {
    case 'f':
    case 'F':
        if (!AppendScaledFixed(out, value, precision)) write(std::chars_format::fixed, precision);
        if (alternate && precision == 0) ensurePoint();
        break;
    case 'e':
    case 'E':
        write(std::chars_format::scientific, precision);
        if (alternate && precision == 0) ensurePoint();
        break;
    default: {
        const int p = precision == 0 ? 1 : precision;
        if (!alternate) {
            write(std::chars_format::general, p);
            break;
        }
        // '#' keeps trailing zeros: choose the form by the exponent of the %e form, as C does.
        write(std::chars_format::scientific, p - 1);
        const std::size_t e = out.find('e', start);
        const int exponent = std::atoi(out.c_str() + e + 1);
        if (exponent >= -4 && exponent < p) {
            out.resize(start);
            write(std::chars_format::fixed, p - 1 - exponent);
        }
        ensurePoint();
        break;
    }
    }
    if (conv == 'E' || conv == 'G' || conv == 'F') {
        for (std::size_t i = start; i < out.size(); ++i) out[i] = static_cast<char>(std::toupper(out[i]));
    }
}

// "e+20" becomes "e+020".
void WidenExponent(std::string& out, std::size_t start)
{
    const std::size_t e = out.find_first_of("eE", start);
    if (e == std::string::npos || e + 1 >= out.size()) return;
    const std::size_t digits = e + 2;  // after the sign
    const std::size_t count = out.size() - digits;
    if (count < static_cast<std::size_t>(kMinExponentDigits)) out.insert(digits, kMinExponentDigits - count, '0');
}

}  // namespace

bool ParseNumberSpec(std::string_view spec, NumberSpec& out)
{
    NumberSpec s;
    std::size_t i = 0;
    if (i >= spec.size() || spec[i] != '%') return false;
    ++i;
    for (; i < spec.size(); ++i) {
        const char c = spec[i];
        if (c == '-') s.leftAlign = true;
        else if (c == '+') s.plusSign = true;
        else if (c == ' ') s.spaceSign = true;
        else if (c == '#') s.alternate = true;
        else if (c == '0') s.zeroPad = true;
        else break;
    }
    auto number = [&](int& v) {
        v = 0;
        while (i < spec.size() && std::isdigit(static_cast<unsigned char>(spec[i]))) {
            if (v < 100000) v = v * 10 + (spec[i] - '0');
            ++i;
        }
    };
    number(s.width);
    if (i < spec.size() && spec[i] == '.') {
        ++i;
        number(s.precision);
    }
    if (i < spec.size() && (spec[i] == 'l' || spec[i] == 'L')) ++i;
    if (i + 1 != spec.size() || !std::strchr("eEfFgG", spec[i])) return false;
    s.conversion = spec[i];
    out = s;
    return true;
}

void AppendNumber(std::string& out, double value, const NumberSpec& spec)
{
    const std::size_t start = out.size();
    const bool upper = spec.conversion == 'E' || spec.conversion == 'F' || spec.conversion == 'G';
    const bool finite = std::isfinite(value);
    if (!std::signbit(value)) {
        if (spec.plusSign) out.push_back('+');
        else if (spec.spaceSign) out.push_back(' ');
    }
    if (finite) {
        AppendDigits(out, value, spec.conversion, spec.precision < 0 ? kDefaultPrecision : spec.precision,
                     spec.alternate);
        WidenExponent(out, start);
    } else {
        if (std::signbit(value)) out.push_back('-');
        out += std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    }
    const std::size_t len = out.size() - start;
    if (spec.width <= 0 || len >= static_cast<std::size_t>(spec.width)) return;
    const std::size_t pad = static_cast<std::size_t>(spec.width) - len;
    if (spec.leftAlign) {
        out.append(pad, ' ');
    } else if (spec.zeroPad && finite) {
        const bool signed_ = out[start] == '-' || out[start] == '+' || out[start] == ' ';
        out.insert(start + (signed_ ? 1 : 0), pad, '0');
    } else {
        out.insert(start, pad, ' ');
    }
}

std::string FormatNumber(std::string_view spec, double value)
{
    NumberSpec s;
    std::string out;
    if (ParseNumberSpec(spec, s)) AppendNumber(out, value, s);
    return out;
}

void AppendDouble17(std::string& out, double value)
{
    NumberSpec s;
    s.precision = 17;
    AppendNumber(out, value, s);
}

std::string FormatWireDouble(double value)
{
    constexpr double kMax = std::numeric_limits<double>::max();
    if (std::isnan(value)) return "NaN";
    if (value >= kMax) return "INF";
    if (value <= -kMax) return "-INF";
    NumberSpec s;
    s.precision = kWireDoubleDigits;
    s.conversion = 'G';
    std::string out;
    AppendNumber(out, value, s);
    return out;
}

std::string FormatWireFloat(float value)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    if (std::isnan(value)) return "NaN";
    if (value >= kMax) return "INF";
    if (value <= -kMax) return "-INF";
    NumberSpec s;
    s.precision = kWireFloatDigits;
    s.conversion = 'G';
    std::string out;
    AppendNumber(out, static_cast<double>(value), s);
    return out;
}

}  // namespace os
