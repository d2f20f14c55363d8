#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sheet::format {
namespace {

std::string TrimFraction(std::string text)
{
    if (text.find('.') == std::string::npos) return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// The scientific form that General uses: up to six significant digits, a two-digit exponent.
std::string GeneralScientific(double value, int significant)
{
    std::string text = Printf("%.*E", value, significant - 1);
    const size_t e = text.find('E');
    std::string mantissa = TrimFraction(text.substr(0, e));
    int exponent = std::atoi(text.c_str() + e + 1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return mantissa + tail;
}

}  // namespace

std::string Printf(const char* format, double value, int precision)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    return buffer;
}

std::string FixedHalfUp(double magnitude, int decimals)
{
    // Most numbers are a decimal of at most 15 digits with no more than `decimals` decimals (a
    // quantity, a price): when the double nearest n / 10^decimals is the number, its 15 digits
    // are n's and nothing rounds.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals >= 0 && decimals < 16 && magnitude < 1e15) {
        const double scale = kPowers[decimals];
        const double scaled = std::nearbyint(magnitude * scale);
        if (scaled < 1e15 && scaled / scale == magnitude) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(scaled)).ptr;
            const int count = static_cast<int>(end - digits);
            std::string out;
            if (count <= decimals) {
                out.reserve(static_cast<size_t>(decimals) + 2);
                out.append("0.").append(static_cast<size_t>(decimals - count), '0').append(digits, end);
            } else {
                out.reserve(static_cast<size_t>(count) + 1);
                out.append(digits, static_cast<size_t>(count - decimals));
                if (decimals > 0) out.append(".").append(end - decimals, end);
            }
            return out;
        }
    }
    // The 15 significant digits, rounded as printf's "%.14e" rounds them (to_chars with a
    // precision gives printf's digits, without its long division).
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude, std::chars_format::scientific, 14).ptr;
    *written = 0;
    char digits[32];
    int count = 0;
    for (const char* p = buffer; *p && *p != 'e' && count < 31; ++p)
        if (*p >= '0' && *p <= '9') digits[count++] = *p;
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    // digits[i] has the weight 10^(exponent - i); keep those down to 10^-decimals.
    const int keep = exponent + 1 + decimals;
    if (keep < 0 || magnitude == 0) return decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
    std::string kept(static_cast<size_t>(keep), '0');
    std::memcpy(kept.data(), digits, static_cast<size_t>(std::min(keep, count)));
    bool carry = keep < count && digits[keep] >= '5';
    for (size_t i = kept.size(); carry && i-- > 0;) {
        if (kept[i] == '9') {
            kept[i] = '0';
        } else {
            ++kept[i];
            carry = false;
        }
    }
    int integerDigits = exponent + 1;
    if (carry) {
        kept.insert(kept.begin(), '1');
        ++integerDigits;
    }
    // kept holds the digits from 10^(integerDigits-1) down to 10^-decimals.
    std::string out;
    out.reserve(kept.size() + static_cast<size_t>(std::max(0, -integerDigits)) + 3);
    if (integerDigits > 0) {
        const size_t whole = static_cast<size_t>(integerDigits);
        size_t first = 0;
        while (first < whole && kept[first] == '0') ++first;
        if (first == whole) out += '0';
        else out.append(kept, first, whole - first);
        if (decimals > 0) out.append(".").append(kept, whole, std::string::npos);
    } else {
        out += '0';
        if (decimals > 0) out.append(".").append(static_cast<size_t>(-integerDigits), '0').append(kept);
    }
    return out;
}

std::string General(double value)
{
    if (value == 0) return "0";
    if (!std::isfinite(value)) return "#NUM!";
    const double magnitude = std::fabs(value);
    const int width = 11 - (value < 0 ? 1 : 0);
    if (magnitude >= 1e11 || magnitude < 1e-9) return GeneralScientific(value, value < 0 ? 5 : 6);
    const int integerDigits = magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    const int decimals = std::max(0, width - integerDigits - 1);
    std::string text = TrimFraction((value < 0 ? "-" : "") + FixedHalfUp(magnitude, decimals));
    if (text == "0" || text == "-0") return GeneralScientific(value, value < 0 ? 5 : 6);
    // Rounding may have added a digit (99999999999.6): take the scientific form then.
    const size_t digits = text.find('.') == std::string::npos ? text.size() : text.find('.');
    if (static_cast<int>(digits) > 11) return GeneralScientific(value, value < 0 ? 5 : 6);
    // A small number keeps more digits in the scientific form.
    if (magnitude < 1e-4) {
        const std::string scientific = GeneralScientific(value, value < 0 ? 5 : 6);
        size_t shown = 0;
        for (char c : text.substr(text.find('.') + 1)) shown += (shown || c != '0') ? 1 : 0;
        size_t mantissa = 0;
        for (char c : scientific.substr(0, scientific.find('E'))) mantissa += (c >= '0' && c <= '9') ? 1 : 0;
        if (mantissa > shown) return scientific;
    }
    return text;
}

// The digits with a comma between each group of three, into `out`.
void Group(std::string_view digits, std::string& out)
{
    const size_t n = digits.size();
    out.reserve(out.size() + n + n / 3);
    size_t head = n % 3 == 0 ? 3 : n % 3;
    out.append(digits.substr(0, std::min(head, n)));
    for (size_t i = head; i < n; i += 3) out.append(",").append(digits.substr(i, 3));
}

std::string Group(const std::string& digits)
{
    std::string out;
    Group(digits, out);
    return out;
}

std::string PadLeft(const std::string& text, size_t width, char fill)
{
    return text.size() >= width ? text : std::string(width - text.size(), fill) + text;
}

}  // namespace sheet::format
