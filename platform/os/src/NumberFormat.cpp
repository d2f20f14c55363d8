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

// "%.17g" of a value of magnitude in [1e-4, 1e16) (and of zero), which is the fixed form of its 17
// significant digits with the trailing zeros of its decimals dropped. The 17 digits are the value
// times a power of ten rounded half to even, as C rounds, worked out exactly: the 53-bit significand
// times at most 10^20 fits 128 bits, and the value's binary point lies at most 66 bits down. An
// integral value is its integer. Null for any other value, which goes the long way.
char* WriteShortDouble17(char* out, double value)
{
    using Wide = unsigned __int128;
    constexpr std::uint64_t kLow = 10000000000000000ULL;  // 10^16: the least 17-digit number
    constexpr std::uint64_t kHigh = kLow * 10;
    static constexpr std::uint64_t kPow10[] = {1ULL,
                                               10ULL,
                                               100ULL,
                                               1000ULL,
                                               10000ULL,
                                               100000ULL,
                                               1000000ULL,
                                               10000000ULL,
                                               100000000ULL,
                                               1000000000ULL,
                                               10000000000ULL,
                                               100000000000ULL,
                                               1000000000000ULL,
                                               10000000000000ULL,
                                               100000000000000ULL,
                                               1000000000000000ULL,
                                               10000000000000000ULL,
                                               100000000000000000ULL,
                                               1000000000000000000ULL,
                                               10000000000000000000ULL};
    const auto power = [](int k) -> Wide { return k <= 19 ? Wide(kPow10[k]) : Wide(kPow10[19]) * 10; };

    char* at = out;
    if (std::signbit(value)) *at++ = '-';
    const double a = std::fabs(value);
    if (a == 0) {
        *at++ = '0';
        return at;
    }
    if (!(a >= 1e-4 && a < 1e16)) return nullptr;
    // A normal value (the range holds no other): its 52 stored bits and the leading one.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52);  // a = m / 2^shift
    if (shift <= 0 || (shift < 64 && (m & ((std::uint64_t(1) << shift) - 1)) == 0)) {
        const auto whole = shift <= 0 ? m << -shift : m >> shift;
        return std::to_chars(at, at + 24, whole).ptr;
    }
    // k decimals give 17 digits: 10^16 <= a * 10^k < 10^17. First guess from 2^(52 - shift) <= a
    // (log10(2) is about 1233 / 4096), corrected below.
    int k = std::min(20, 16 - (((52 - shift) * 1233) >> 12));
    Wide n = 0;
    std::uint64_t q = 0;
    for (int tries = 0;; ++tries) {
        if (tries > 2 || k < 1 || k > 20) return nullptr;
        n = Wide(m) * power(k);
        q = static_cast<std::uint64_t>(n >> shift);
        if (q >= kHigh) --k;
        else if (q < kLow) ++k;
        else break;
    }
    const Wide rest = n & ((Wide(1) << shift) - 1);
    const Wide half = Wide(1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    if (q == kHigh) {
        // 9.99...95 and up: one digit more in front, one decimal less.
        q = kLow;
        --k;
    }
    char digits[20];
    std::to_chars(digits, digits + sizeof digits, q);  // 17 digits
    int last = 16;                                     // the last digit kept: trailing zeros of the decimals go
    while (last >= 17 - k && digits[last] == '0') --last;
    if (k < 17) {
        at = std::copy(digits, digits + 17 - k, at);
        if (last >= 17 - k) {
            *at++ = '.';
            at = std::copy(digits + 17 - k, digits + last + 1, at);
        }
    } else {
        *at++ = '0';
        *at++ = '.';
        at = std::fill_n(at, k - 17, '0');
        at = std::copy(digits, digits + last + 1, at);
    }
    return at;
}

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
    char text[kShortDouble17Room];
    if (char* end = WriteShortDouble17(text, value)) {
        out.append(text, end);
        return;
    }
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
