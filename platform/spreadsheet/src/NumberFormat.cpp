#include "SheetKit/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace sheet {

namespace {

// The built-in formats, with the dates and times of the Chinese (PRC) locale.
const std::map<int, std::string>& BuiltinCodes()
{
    static const std::map<int, std::string> codes = {
        {0, "General"},
        {1, "0"},
        {2, "0.00"},
        {3, "#,##0"},
        {4, "#,##0.00"},
        {5, "\"¥\"#,##0;\"¥\"\\-#,##0"},
        {6, "\"¥\"#,##0;[Red]\"¥\"\\-#,##0"},
        {7, "\"¥\"#,##0.00;\"¥\"\\-#,##0.00"},
        {8, "\"¥\"#,##0.00;[Red]\"¥\"\\-#,##0.00"},
        {9, "0%"},
        {10, "0.00%"},
        {11, "0.00E+00"},
        {12, "# ?/?"},
        {13, "# ?\?/??"},
        {14, "yyyy/m/d"},
        {15, "d-mmm-yy"},
        {16, "d-mmm"},
        {17, "mmm-yy"},
        {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"},
        {20, "h:mm"},
        {21, "h:mm:ss"},
        {22, "yyyy/m/d h:mm"},
        {27, "yyyy\"年\"m\"月\""},
        {28, "m\"月\"d\"日\""},
        {29, "m\"月\"d\"日\""},
        {30, "m-d-yy"},
        {31, "yyyy\"年\"m\"月\"d\"日\""},
        {32, "h\"时\"mm\"分\""},
        {33, "h\"时\"mm\"分\"ss\"秒\""},
        {34, "上午/下午h\"时\"mm\"分\""},
        {35, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
        {36, "yyyy\"年\"m\"月\""},
        {37, "#,##0 ;(#,##0)"},
        {38, "#,##0 ;[Red](#,##0)"},
        {39, "#,##0.00;(#,##0.00)"},
        {40, "#,##0.00;[Red](#,##0.00)"},
        {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
        {42, "_(\"¥\"* #,##0_);_(\"¥\"* \\(#,##0\\);_(\"¥\"* \"-\"_);_(@_)"},
        {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
        {44, "_(\"¥\"* #,##0.00_);_(\"¥\"* \\(#,##0.00\\);_(\"¥\"* \"-\"??_);_(@_)"},
        {45, "mm:ss"},
        {46, "[h]:mm:ss"},
        {47, "mm:ss.0"},
        {48, "##0.0E+0"},
        {49, "@"},
        {50, "yyyy\"年\"m\"月\""},
        {51, "m\"月\"d\"日\""},
        {52, "yyyy\"年\"m\"月\""},
        {53, "m\"月\"d\"日\""},
        {54, "m\"月\"d\"日\""},
        {55, "上午/下午h\"时\"mm\"分\""},
        {56, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
        {57, "yyyy\"年\"m\"月\""},
        {58, "m\"月\"d\"日\""},
    };
    return codes;
}

enum class Kind {
    Literal,
    Zero,      // 0
    Hash,      // #
    Question,  // ?
    Point,
    Comma,
    Percent,
    Exponent,  // E+ or E- (text holds the sign)
    At,
    General,
    Slash,
    Year,
    Month,
    Minute,
    Day,
    Hour,
    Second,
    SubSecond,  // the "0"s after a point in a time
    AmPm,       // count: 0 AM/PM, 1 A/P, 2 上午/下午
    ElapsedHours,
    ElapsedMinutes,
    ElapsedSeconds,
};

struct Token {
    Token(Kind k, std::string t = {}, int c = 1) : kind(k), text(std::move(t)), count(c) {}
    Kind kind;
    std::string text;  // Literal, Exponent sign
    int count;         // run length of a date letter, style of AmPm, digits of SubSecond
};

bool StartsWithNoCase(const std::string& s, size_t at, const char* word)
{
    for (size_t i = 0; word[i]; ++i) {
        if (at + i >= s.size() ||
            std::tolower(static_cast<unsigned char>(s[at + i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    }
    return true;
}

size_t Utf8Length(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Splits a code into its sections at the semicolons outside quotes, brackets and escapes.
std::vector<std::string> SplitSections(const std::string& code)
{
    std::vector<std::string> sections(1);
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const size_t end = code.find('"', i + 1);
            const size_t stop = end == std::string::npos ? code.size() : end + 1;
            sections.back() += code.substr(i, stop - i);
            i = stop - 1;
        } else if (c == '[') {
            const size_t end = code.find(']', i + 1);
            const size_t stop = end == std::string::npos ? code.size() : end + 1;
            sections.back() += code.substr(i, stop - i);
            i = stop - 1;
        } else if ((c == '\\' || c == '_' || c == '*') && i + 1 < code.size()) {
            const size_t n = Utf8Length(static_cast<unsigned char>(code[i + 1]));
            sections.back() += code.substr(i, 1 + n);
            i += n;
        } else if (c == ';') {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

void AddLiteral(std::vector<Token>& tokens, const std::string& text)
{
    if (!tokens.empty() && tokens.back().kind == Kind::Literal) tokens.back().text += text;
    else tokens.push_back({Kind::Literal, text});
}

std::vector<Token> Tokenize(const std::string& section)
{
    std::vector<Token> tokens;
    const std::string& s = section;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '"') {
            const size_t end = s.find('"', i + 1);
            const size_t stop = end == std::string::npos ? s.size() : end;
            AddLiteral(tokens, s.substr(i + 1, stop - i - 1));
            i = stop + 1;
        } else if (c == '\\' || c == '_' || c == '*') {
            const size_t n = i + 1 < s.size() ? Utf8Length(static_cast<unsigned char>(s[i + 1])) : 0;
            if (c == '\\') AddLiteral(tokens, s.substr(i + 1, n));
            if (c == '_') AddLiteral(tokens, " ");  // the width of the next character
            i += 1 + n;                             // '*' fills the cell: nothing to show
        } else if (c == '[') {
            const size_t end = s.find(']', i + 1);
            const size_t stop = end == std::string::npos ? s.size() : end;
            const std::string tag = s.substr(i + 1, stop - i - 1);
            const char first = tag.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(tag[0])));
            const bool run =
                !tag.empty() && tag.find_first_not_of(std::string(1, first) + static_cast<char>(std::toupper(first))) ==
                                    std::string::npos;
            if (run && first == 'h') tokens.push_back({Kind::ElapsedHours, "", static_cast<int>(tag.size())});
            else if (run && first == 'm') tokens.push_back({Kind::ElapsedMinutes, "", static_cast<int>(tag.size())});
            else if (run && first == 's') tokens.push_back({Kind::ElapsedSeconds, "", static_cast<int>(tag.size())});
            else if (!tag.empty() && tag[0] == '$') {
                // [$¥-804]: a currency text before the locale id; [$-804]: the locale alone.
                const size_t dash = tag.find('-');
                AddLiteral(tokens, tag.substr(1, dash == std::string::npos ? std::string::npos : dash - 1));
            }
            // Colours and conditions change nothing in the text.
            i = stop + 1;
        } else if (c == '0' || c == '#' || c == '?') {
            tokens.push_back({c == '0' ? Kind::Zero : c == '#' ? Kind::Hash : Kind::Question});
            ++i;
        } else if (c == '.') {
            tokens.push_back({Kind::Point});
            ++i;
        } else if (c == ',') {
            tokens.push_back({Kind::Comma});
            ++i;
        } else if (c == '%') {
            tokens.push_back({Kind::Percent});
            ++i;
        } else if (lower == 'e' && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            tokens.push_back({Kind::Exponent, std::string(1, s[i + 1])});
            i += 2;
        } else if (c == '@') {
            tokens.push_back({Kind::At});
            ++i;
        } else if (StartsWithNoCase(s, i, "general")) {
            tokens.push_back({Kind::General});
            i += 7;
        } else if (StartsWithNoCase(s, i, "am/pm")) {
            tokens.push_back({Kind::AmPm, "", 0});
            i += 5;
        } else if (StartsWithNoCase(s, i, "a/p")) {
            tokens.push_back({Kind::AmPm, "", 1});
            i += 3;
        } else if (s.compare(i, strlen("上午/下午"), "上午/下午") == 0) {
            tokens.push_back({Kind::AmPm, "", 2});
            i += strlen("上午/下午");
        } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') {
            size_t j = i;
            while (j < s.size() && std::tolower(static_cast<unsigned char>(s[j])) == lower) ++j;
            const Kind kind = lower == 'y'   ? Kind::Year
                              : lower == 'm' ? Kind::Month
                              : lower == 'd' ? Kind::Day
                              : lower == 'h' ? Kind::Hour
                                             : Kind::Second;
            tokens.push_back({kind, "", static_cast<int>(j - i)});
            i = j;
        } else if (c == '/') {
            tokens.push_back({Kind::Slash});
            ++i;
        } else {
            const size_t n = Utf8Length(static_cast<unsigned char>(c));
            AddLiteral(tokens, s.substr(i, n));
            i += n;
        }
    }
    return tokens;
}

bool IsDatePart(Kind k)
{
    switch (k) {
    case Kind::Year:
    case Kind::Month:
    case Kind::Minute:
    case Kind::Day:
    case Kind::Hour:
    case Kind::Second:
    case Kind::AmPm:
    case Kind::ElapsedHours:
    case Kind::ElapsedMinutes:
    case Kind::ElapsedSeconds: return true;
    default: return false;
    }
}

bool IsDateSection(const std::vector<Token>& tokens)
{
    for (const auto& t : tokens)
        if (IsDatePart(t.kind)) return true;
    return false;
}

// In a date section: "m" after an hour or before a second is minutes; ".00" after seconds is a
// fraction of a second; slashes are plain text.
void ResolveDateTokens(std::vector<Token>& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::Month || tokens[i].count > 2) continue;
        bool minute = false;
        for (size_t j = i; j-- > 0;) {
            if (!IsDatePart(tokens[j].kind)) continue;
            minute = tokens[j].kind == Kind::Hour || tokens[j].kind == Kind::ElapsedHours;
            break;
        }
        for (size_t j = i + 1; !minute && j < tokens.size(); ++j) {
            if (!IsDatePart(tokens[j].kind)) continue;
            minute = tokens[j].kind == Kind::Second || tokens[j].kind == Kind::ElapsedSeconds;
            break;
        }
        if (minute) tokens[i].kind = Kind::Minute;
    }
    std::vector<Token> out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Kind::Point && i + 1 < tokens.size() && tokens[i + 1].kind == Kind::Zero) {
            int digits = 0;
            while (i + 1 < tokens.size() && tokens[i + 1].kind == Kind::Zero) {
                ++digits;
                ++i;
            }
            out.push_back({Kind::SubSecond, "", std::min(digits, 3)});
            continue;
        }
        Token t = tokens[i];
        if (t.kind == Kind::Slash || t.kind == Kind::Point || t.kind == Kind::Comma || t.kind == Kind::Zero ||
            t.kind == Kind::Hash || t.kind == Kind::Question || t.kind == Kind::Percent) {
            const char* text = t.kind == Kind::Slash      ? "/"
                               : t.kind == Kind::Point    ? "."
                               : t.kind == Kind::Comma    ? ","
                               : t.kind == Kind::Zero     ? "0"
                               : t.kind == Kind::Hash     ? "#"
                               : t.kind == Kind::Question ? "?"
                                                          : "%";
            if (!out.empty() && out.back().kind == Kind::Literal) out.back().text += text;
            else out.push_back({Kind::Literal, text});
            continue;
        }
        out.push_back(t);
    }
    tokens.swap(out);
}

std::string Printf(const char* format, double value, int precision)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    return buffer;
}

// The fixed form of a non-negative number with `decimals` decimals, rounded half away from zero
// on its 15 significant digits, as the program rounds what it shows (1234.5 -> "1235", 2.675 at
// two decimals -> "2.68"), where printf would round the binary value half to even.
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

// General in a standard column: at most 11 characters, integers in full up to 11 digits,
// scientific beyond and for very small magnitudes.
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

bool IsDigitPlaceholder(Kind k) { return k == Kind::Zero || k == Kind::Hash || k == Kind::Question; }

// The best fraction num/den with den < limit for a value in [0, 1).
void BestFraction(double value, int limit, long long& num, long long& den)
{
    num = 0;
    den = 1;
    double bestError = value;
    for (long long d = 1; d < limit; ++d) {
        const long long n = std::llround(value * static_cast<double>(d));
        const double error = std::fabs(value - static_cast<double>(n) / static_cast<double>(d));
        if (error < bestError - 1e-12) {
            bestError = error;
            num = n;
            den = d;
        }
    }
}

std::string PadLeft(const std::string& text, size_t width, char fill)
{
    return text.size() >= width ? text : std::string(width - text.size(), fill) + text;
}

std::string FormatFraction(double value, const std::vector<Token>& tokens, bool showSign)
{
    // [whole placeholders] literal numerator / denominator
    size_t slash = 0;
    while (tokens[slash].kind != Kind::Slash) ++slash;
    size_t numStart = slash;
    while (numStart > 0 && IsDigitPlaceholder(tokens[numStart - 1].kind)) --numStart;
    size_t denEnd = slash + 1;
    while (denEnd < tokens.size() && IsDigitPlaceholder(tokens[denEnd].kind)) ++denEnd;
    long long fixedDen = 0;
    if (denEnd == slash + 1 && denEnd < tokens.size() && tokens[denEnd].kind == Kind::Literal)
        fixedDen = std::atoll(tokens[denEnd].text.c_str());
    bool hasWhole = false;
    for (size_t i = 0; i < numStart; ++i) hasWhole = hasWhole || IsDigitPlaceholder(tokens[i].kind);

    const double magnitude = std::fabs(value);
    double whole = hasWhole ? std::floor(magnitude) : 0;
    double rest = magnitude - whole;
    long long num = 0, den = 1;
    const int denDigits = static_cast<int>(denEnd - slash - 1);
    if (fixedDen > 0) {
        den = fixedDen;
        num = std::llround(rest * static_cast<double>(den));
    } else {
        BestFraction(rest, static_cast<int>(std::pow(10, std::max(1, denDigits))), num, den);
    }
    if (num == den && hasWhole) {
        whole += 1;
        num = 0;
    }
    std::string out = showSign && value < 0 ? "-" : "";
    std::string wholeText = hasWhole ? Printf("%.*f", whole, 0) : "";
    const bool showWhole = hasWhole && (whole != 0 || num == 0);
    const bool showFraction = num != 0 || !hasWhole;
    bool placeholderSeen = false;
    for (size_t i = 0; i < numStart; ++i) {
        if (tokens[i].kind == Kind::Literal) {
            // Text before the number always shows; text between whole and fraction only with both.
            if (!placeholderSeen || (showWhole && showFraction)) out += tokens[i].text;
        } else if (IsDigitPlaceholder(tokens[i].kind)) {
            placeholderSeen = true;
            if (showWhole) out += wholeText;
            wholeText.clear();
        }
    }
    if (showFraction) {
        const size_t numWidth = slash - numStart;
        out += PadLeft(std::to_string(num), numWidth, ' ') + "/" +
               (fixedDen > 0 ? std::to_string(den) : std::to_string(den));
    }
    for (size_t i = fixedDen > 0 ? denEnd + 1 : denEnd; i < tokens.size(); ++i)
        if (tokens[i].kind == Kind::Literal) out += tokens[i].text;
    // A fraction with nothing before it and no whole part shows "0".
    if (out.empty() || out == "-") out += "0";
    return out;
}

// What a token of a number's section shows: the first integer slot takes every integer digit (or
// its own, with literals between the slots), each fraction slot one decimal, the first exponent
// slot the exponent.
enum class SlotRole : unsigned char { None, FirstInteger, Integer, Fraction, FirstExponent };

// Where the parts of a number go in a section's tokens: what FormatPlainNumber needs of the code
// alone, worked out once per code.
// A code is simple when its texts and digit slots fit these (a number's integer digits too).
constexpr size_t kSimpleDigits = 32;
constexpr size_t kSimpleLiterals = 64;

struct NumberPlan {
    bool simple = false;  // no exponent, no General, slots that take their digits in one piece
    std::vector<SlotRole> role;
    std::vector<int> fractionAt;  // a fraction slot's place among the fraction slots
    bool fraction = false;        // a slash after digit placeholders: a fraction
    bool onlyText = false;        // no digit placeholders
    size_t point = 0, exponent = 0;
    int percent = 0;
    std::vector<size_t> integerSlots, fractionSlots, exponentSlots;
    bool grouping = false;
    int scaleCommas = 0;
    std::vector<bool> droppedComma;
    bool engineering = false;
    int zerosFromFirst = 0;
    bool literalInside = false;
    int exponentZeros = 0;
};

NumberPlan PlanNumber(const std::vector<Token>& tokens)
{
    NumberPlan plan;
    for (const auto& t : tokens)
        if (t.kind == Kind::Slash) {
            bool digitsBefore = false;
            for (const auto& u : tokens) {
                if (&u == &t) break;
                digitsBefore = digitsBefore || IsDigitPlaceholder(u.kind);
            }
            if (digitsBefore) {
                plan.fraction = true;
                return plan;
            }
        }

    // Where the parts of the number are.
    size_t point = tokens.size(), exponent = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Kind::Point && point == tokens.size() && exponent == tokens.size()) point = i;
        if (tokens[i].kind == Kind::Exponent && exponent == tokens.size()) exponent = i;
        if (tokens[i].kind == Kind::Percent) ++plan.percent;
    }
    plan.point = point;
    plan.exponent = exponent;
    const size_t integerEnd = std::min(point, exponent);
    auto& integerSlots = plan.integerSlots;
    auto& fractionSlots = plan.fractionSlots;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!IsDigitPlaceholder(tokens[i].kind)) continue;
        if (i < integerEnd) integerSlots.push_back(i);
        else if (i < exponent) fractionSlots.push_back(i);
        else plan.exponentSlots.push_back(i);
    }
    // A comma between integer placeholders groups thousands; commas after the last placeholder
    // scale by a thousand each; any other comma shows nothing.
    plan.droppedComma.assign(tokens.size(), false);
    size_t lastSlot = 0;
    for (size_t i = 0; i < exponent; ++i)
        if (IsDigitPlaceholder(tokens[i].kind)) lastSlot = i;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::Comma) continue;
        const bool placeholderBefore = !integerSlots.empty() && integerSlots.front() < i;
        if (i < integerEnd && placeholderBefore && !integerSlots.empty() && integerSlots.back() > i)
            plan.grouping = true;
        else if (i > lastSlot && i < exponent && (placeholderBefore || !fractionSlots.empty())) ++plan.scaleCommas;
        plan.droppedComma[i] = true;
    }
    plan.onlyText = integerSlots.empty() && fractionSlots.empty();
    for (size_t slot : integerSlots) plan.engineering = plan.engineering || tokens[slot].kind == Kind::Hash;
    for (size_t k = 0; k < integerSlots.size(); ++k)
        if (tokens[integerSlots[k]].kind != Kind::Hash) {
            plan.zerosFromFirst = static_cast<int>(integerSlots.size() - k);
            break;
        }
    for (size_t i = integerSlots.empty() ? 0 : integerSlots.front(); !integerSlots.empty() && i < integerSlots.back();
         ++i)
        plan.literalInside = plan.literalInside || tokens[i].kind == Kind::Literal;
    for (size_t slot : plan.exponentSlots) plan.exponentZeros += tokens[slot].kind == Kind::Zero ? 1 : 0;
    plan.role.assign(tokens.size(), SlotRole::None);
    plan.fractionAt.assign(tokens.size(), -1);
    for (size_t k = 0; k < integerSlots.size(); ++k)
        plan.role[integerSlots[k]] = k == 0 ? SlotRole::FirstInteger : SlotRole::Integer;
    for (size_t k = 0; k < fractionSlots.size(); ++k) {
        plan.role[fractionSlots[k]] = SlotRole::Fraction;
        plan.fractionAt[fractionSlots[k]] = static_cast<int>(k);
    }
    if (!plan.exponentSlots.empty()) plan.role[plan.exponentSlots.front()] = SlotRole::FirstExponent;
    size_t literals = 0;
    bool general = false;
    for (const auto& t : tokens) {
        literals += t.kind == Kind::Literal ? t.text.size() : 1;
        general = general || t.kind == Kind::General;
    }
    plan.simple = !plan.onlyText && exponent == tokens.size() && !general && literals <= kSimpleLiterals &&
                  fractionSlots.size() <= kSimpleDigits &&
                  (integerSlots.empty() || plan.grouping || !plan.literalInside);
    return plan;
}

std::string FormatPlainNumber(double value, const std::vector<Token>& tokens, const NumberPlan& plan, bool showSign)
{
    if (plan.fraction) return FormatFraction(value, tokens, showSign);
    const size_t point = plan.point, exponent = plan.exponent;
    const auto& integerSlots = plan.integerSlots;
    const auto& fractionSlots = plan.fractionSlots;
    if (plan.onlyText) {
        // Only text: "-" for zero, or a literal section.
        std::string out;
        for (const auto& t : tokens)
            if (t.kind == Kind::Literal) out += t.text;
            else if (t.kind == Kind::Percent) out += "%";
        return out;
    }

    double magnitude = std::fabs(value);
    if (plan.percent) magnitude *= std::pow(100.0, plan.percent);
    if (plan.scaleCommas) magnitude /= std::pow(1000.0, plan.scaleCommas);
    int exp10 = 0;
    if (exponent < tokens.size() && magnitude != 0) {
        exp10 = static_cast<int>(std::floor(std::log10(magnitude)));
        const int step = std::max<int>(1, static_cast<int>(integerSlots.size()));
        if (plan.engineering && step > 1)
            exp10 = static_cast<int>(std::floor(static_cast<double>(exp10) / step)) * step;
        else exp10 -= std::max<int>(0, static_cast<int>(integerSlots.size()) - 1);
        magnitude /= std::pow(10.0, exp10);
        // Rounding may carry into another digit.
        const std::string rounded = FixedHalfUp(magnitude, static_cast<int>(fractionSlots.size()));
        if (std::atof(rounded.c_str()) >= std::pow(10.0, std::max<size_t>(1, integerSlots.size()))) {
            magnitude /= 10;
            ++exp10;
        }
    }
    const std::string fixed = FixedHalfUp(magnitude, static_cast<int>(fractionSlots.size()));
    const size_t dot = fixed.find('.');
    std::string_view integerDigits = std::string_view(fixed).substr(0, dot);
    const std::string_view fractionDigits =
        dot == std::string::npos ? std::string_view() : std::string_view(fixed).substr(dot + 1);
    if (integerDigits == "0") integerDigits = {};
    const bool negative = showSign && value < 0;
    const size_t lastShown = fractionDigits.find_last_not_of('0');

    if (plan.simple && integerDigits.size() <= kSimpleDigits &&
        static_cast<int>(integerDigits.size()) >= plan.zerosFromFirst) {
        // The usual code (digits with or without grouping, decimals, text around them), in one go.
        char text[2 * kSimpleDigits + 2 * kSimpleLiterals];
        size_t n = 0;
        if (negative) text[n++] = '-';
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            switch (t.kind) {
            case Kind::Literal:
                std::memcpy(text + n, t.text.data(), t.text.size());
                n += t.text.size();
                break;
            case Kind::Point:
                if (i == point) text[n++] = '.';
                break;
            case Kind::Percent: text[n++] = '%'; break;
            case Kind::Comma:
                if (!plan.droppedComma[i]) text[n++] = ',';
                break;
            default:
                if (plan.role[i] == SlotRole::FirstInteger) {
                    const size_t count = integerDigits.size();
                    for (size_t d = 0; d < count; ++d) {
                        if (plan.grouping && d > 0 && (count - d) % 3 == 0) text[n++] = ',';
                        text[n++] = integerDigits[d];
                    }
                } else if (plan.role[i] == SlotRole::Fraction) {
                    const size_t k = static_cast<size_t>(plan.fractionAt[i]);
                    if (lastShown != std::string::npos && k <= lastShown) text[n++] = fractionDigits[k];
                    else if (t.kind == Kind::Zero) text[n++] = '0';
                    else if (t.kind == Kind::Question) text[n++] = ' ';
                }
                break;
            }
        }
        return std::string(text, n);
    }

    // Integer digits into their slots, right to left; the leftmost slot takes the rest.
    const bool perSlot = !integerSlots.empty() && !plan.grouping && plan.literalInside;
    std::string integerText;                         // the first integer slot's, which takes every digit
    thread_local std::vector<std::string> slotText;  // each integer slot's, with literals between them
    const int zerosFromFirst = plan.zerosFromFirst;
    if (!integerSlots.empty()) {
        if (!perSlot && static_cast<int>(integerDigits.size()) >= zerosFromFirst) {
            if (plan.grouping) Group(integerDigits, integerText);
            else integerText = integerDigits;
        } else if (!perSlot) {
            std::string digits(integerDigits);
            if (static_cast<int>(digits.size()) < zerosFromFirst) {
                // Pad with zeros, or spaces for '?' slots.
                const int missing = zerosFromFirst - static_cast<int>(digits.size());
                std::string pad;
                for (int k = 0; k < missing; ++k) {
                    const size_t slot = integerSlots[integerSlots.size() - zerosFromFirst + k];
                    pad += tokens[slot].kind == Kind::Question ? ' ' : '0';
                }
                digits = pad + digits;
            }
            integerText = plan.grouping ? Group(digits) : digits;
        } else {
            slotText.assign(tokens.size(), std::string());
            std::string digits(integerDigits);
            for (size_t k = integerSlots.size(); k-- > 0;) {
                const size_t slot = integerSlots[k];
                if (k == 0) {
                    slotText[slot] = digits;
                } else if (!digits.empty()) {
                    slotText[slot] = digits.substr(digits.size() - 1);
                    digits.pop_back();
                }
                if (slotText[slot].empty())
                    slotText[slot] = tokens[slot].kind == Kind::Zero       ? "0"
                                     : tokens[slot].kind == Kind::Question ? " "
                                                                           : "";
            }
        }
    }
    // Fraction digits: trailing zeros vanish under '#' and turn to spaces under '?'.
    // Exponent digits.
    std::string exponentText;
    if (exponent < tokens.size())
        exponentText = PadLeft(std::to_string(std::abs(exp10)), static_cast<size_t>(plan.exponentZeros), '0');

    std::string out = negative ? "-" : "";
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case Kind::Literal: out += t.text; break;
        case Kind::Point:
            if (i == point) out += '.';
            break;
        case Kind::Percent: out += "%"; break;
        case Kind::Comma:
            if (!plan.droppedComma[i]) out += ",";
            break;
        case Kind::Exponent:
            out += "E";
            out += exp10 < 0 ? "-" : t.text == "+" ? "+" : "";
            break;
        case Kind::General: out += General(std::fabs(value)); break;
        default:
            switch (plan.role[i]) {
            case SlotRole::FirstInteger: out += perSlot ? slotText[i] : integerText; break;
            case SlotRole::Integer:
                if (perSlot) out += slotText[i];
                break;
            case SlotRole::Fraction: {
                const size_t k = static_cast<size_t>(plan.fractionAt[i]);
                if (lastShown != std::string::npos && k <= lastShown) out += fractionDigits[k];
                else if (t.kind == Kind::Zero) out += '0';
                else if (t.kind == Kind::Question) out += ' ';
                break;
            }
            case SlotRole::FirstExponent: out += exponentText; break;
            case SlotRole::None: break;
            }
            break;
        }
    }
    return out;
}

// Serial day number to calendar date in the 1900 system with its 29 February 1900, or in 1904.
void SerialToDate(long long serial, bool date1904, int& year, int& month, int& day)
{
    long long days;  // days since 1970-01-01
    if (date1904) {
        days = serial - 24107;  // 1904-01-01
    } else if (serial == 0) {
        year = 1900, month = 1, day = 0;
        return;
    } else if (serial == 60) {
        year = 1900, month = 2, day = 29;
        return;
    } else {
        days = serial - (serial < 60 ? 25568 : 25569);
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

int WeekDay(long long serial, bool date1904)
{
    // 0 = Sunday. Serial 1 of 1900 was a Sunday by the program's count; 1904-01-01 was a Friday.
    return date1904 ? static_cast<int>((serial + 5) % 7) : static_cast<int>((serial + 6) % 7);
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Two(long long v) { return PadLeft(std::to_string(v), 2, '0'); }

std::string FormatDate(double value, const std::vector<Token>& tokens, bool date1904)
{
    int subDigits = 0;
    bool ampm = false;
    for (const auto& t : tokens) {
        if (t.kind == Kind::SubSecond) subDigits = std::max(subDigits, t.count);
        if (t.kind == Kind::AmPm) ampm = true;
    }
    const long long unitsPerSecond = subDigits == 0 ? 1 : subDigits == 1 ? 10 : subDigits == 2 ? 100 : 1000;
    const long long unitsPerDay = 86400LL * unitsPerSecond;
    long long units = std::llround(value * static_cast<double>(unitsPerDay));
    const long long serial = units / unitsPerDay;
    const long long inDay = units % unitsPerDay;
    const long long seconds = inDay / unitsPerSecond;
    const long long fraction = inDay % unitsPerSecond;
    int year = 0, month = 0, day = 0;
    SerialToDate(serial, date1904, year, month, day);
    const long long hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;

    std::string out;
    for (const auto& t : tokens) {
        switch (t.kind) {
        case Kind::Literal: out += t.text; break;
        case Kind::Year: out += t.count <= 2 ? Two(year % 100) : std::to_string(year); break;
        case Kind::Month:
            out += t.count == 1   ? std::to_string(month)
                   : t.count == 2 ? Two(month)
                   : t.count == 3 ? std::string(kMonths[month - 1], 3)
                   : t.count == 5 ? std::string(kMonths[month - 1], 1)
                                  : std::string(kMonths[month - 1]);
            break;
        case Kind::Day:
            if (t.count <= 2) out += t.count == 1 ? std::to_string(day) : Two(day);
            else
                out += t.count == 3 ? std::string(kDays[WeekDay(serial, date1904)], 3)
                                    : std::string(kDays[WeekDay(serial, date1904)]);
            break;
        case Kind::Hour: {
            long long h = hour;
            if (ampm) h = h % 12 == 0 ? 12 : h % 12;
            out += t.count == 1 ? std::to_string(h) : Two(h);
            break;
        }
        case Kind::Minute: out += t.count == 1 ? std::to_string(minute) : Two(minute); break;
        case Kind::Second: out += t.count == 1 ? std::to_string(second) : Two(second); break;
        case Kind::SubSecond:
            out += "." + PadLeft(std::to_string(fraction), static_cast<size_t>(subDigits), '0').substr(0, t.count);
            break;
        case Kind::AmPm:
            out += t.count == 2   ? (hour < 12 ? "上午" : "下午")
                   : t.count == 1 ? (hour < 12 ? "A" : "P")
                                  : (hour < 12 ? "AM" : "PM");
            break;
        case Kind::ElapsedHours:
            out += PadLeft(std::to_string(units / (3600 * unitsPerSecond)), static_cast<size_t>(t.count), '0');
            break;
        case Kind::ElapsedMinutes:
            out += PadLeft(std::to_string(units / (60 * unitsPerSecond)), static_cast<size_t>(t.count), '0');
            break;
        case Kind::ElapsedSeconds:
            out += PadLeft(std::to_string(units / unitsPerSecond), static_cast<size_t>(t.count), '0');
            break;
        default: break;
        }
    }
    return out;
}

// The condition tag of a section ("[>=100]"), as its operator and number; false when none.
bool Condition(const std::string& section, std::pair<std::string, double>& condition)
{
    condition = {};
    for (size_t at = section.find('['); at != std::string::npos; at = section.find('[', at + 1)) {
        const size_t end = section.find(']', at);
        if (end == std::string::npos) return false;
        const std::string tag = section.substr(at + 1, end - at - 1);
        const size_t digits = tag.find_first_not_of("<>=!");
        if (digits == 0 || digits == std::string::npos) continue;
        char* stop = nullptr;
        const double limit = std::strtod(tag.c_str() + digits, &stop);
        if (stop == tag.c_str() + digits) continue;
        condition = {tag.substr(0, digits), limit};
        return true;
    }
    return false;
}

}  // namespace

std::string BuiltinFormatCode(int id)
{
    const auto& codes = BuiltinCodes();
    const auto it = codes.find(id);
    return it == codes.end() ? std::string() : it->second;
}

bool IsDateFormat(const std::string& formatCode) { return IsDateSection(Tokenize(SplitSections(formatCode).front())); }

namespace {

// A format code read once: its sections (a fourth, for text, left out), each tokenized with its
// condition and what kind of section it is.
struct CompiledSection {
    std::vector<Token> tokens;
    std::pair<std::string, double> condition;
    bool date = false;
    bool onlyGeneral = false;
    NumberPlan plan;
};

struct CompiledFormat {
    std::vector<CompiledSection> sections;
    bool conditional = false;
};

std::shared_ptr<const CompiledFormat> Compile(const std::string& formatCode)
{
    auto compiled = std::make_shared<CompiledFormat>();
    std::vector<std::string> sections = SplitSections(formatCode);
    // A fourth section is for text; numbers use the first three.
    if (sections.size() > 3) sections.resize(3);
    for (const std::string& text : sections) {
        CompiledSection section;
        compiled->conditional = Condition(text, section.condition) || compiled->conditional;
        section.tokens = Tokenize(text);
        section.onlyGeneral = section.tokens.empty();
        for (const auto& t : section.tokens)
            section.onlyGeneral = section.onlyGeneral || t.kind == Kind::General || t.kind == Kind::At;
        section.date = IsDateSection(section.tokens);
        if (section.date) ResolveDateTokens(section.tokens);
        else section.plan = PlanNumber(section.tokens);
        compiled->sections.push_back(std::move(section));
    }
    return compiled;
}

// The compiled form of a code, from a small cache of this thread's codes (a workbook has a few).
const CompiledFormat& CompiledFor(const std::string& formatCode)
{
    struct Entry {
        std::string code;
        std::shared_ptr<const CompiledFormat> compiled;
    };
    constexpr size_t kKept = 64;
    thread_local std::vector<Entry> cache;
    thread_local size_t last = 0;
    if (last < cache.size() && cache[last].code == formatCode) return *cache[last].compiled;
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache[i].code == formatCode) {
            last = i;
            return *cache[i].compiled;
        }
    if (cache.size() >= kKept) cache.clear();
    cache.push_back({formatCode, Compile(formatCode)});
    last = cache.size() - 1;
    return *cache[last].compiled;
}

}  // namespace

std::string FormatNumber(double value, const std::string& formatCode, bool date1904)
{
    if (!std::isfinite(value)) return "#NUM!";
    const CompiledFormat& format = CompiledFor(formatCode);
    const auto& sections = format.sections;
    size_t pick = 0;
    bool showSign = true;
    if (format.conditional) {
        // The first section whose condition holds, or the first without one.
        pick = sections.size();
        for (size_t i = 0; i < sections.size() && pick == sections.size(); ++i) {
            const auto& [op, limit] = sections[i].condition;
            if (op.empty() || (op == "<" && value < limit) || (op == "<=" && value <= limit) ||
                (op == ">" && value > limit) || (op == ">=" && value >= limit) || (op == "=" && value == limit) ||
                ((op == "<>" || op == "!=") && value != limit))
                pick = i;
        }
        if (pick == sections.size()) return General(value);
    } else if (sections.size() >= 2 && value < 0) {
        pick = 1;
        showSign = false;
    } else if (sections.size() >= 3 && value == 0) {
        pick = 2;
    }
    const CompiledSection& section = sections[pick];
    const std::vector<Token>& tokens = section.tokens;
    const double shown = showSign ? value : -value;
    if (section.date) {
        // Dates before the first day or after 9999-12-31 cannot be shown as dates.
        if (shown < 0 || shown >= 2958466) return General(value);
        return FormatDate(shown, tokens, date1904);
    }
    if (section.onlyGeneral) {
        std::string out;
        bool general = false;
        for (const auto& t : tokens) {
            if (t.kind == Kind::Literal) out += t.text;
            if (t.kind == Kind::General || t.kind == Kind::At) {
                out += General(shown);
                general = true;
            }
        }
        return general ? out : General(value);
    }
    return FormatPlainNumber(shown, tokens, section.plan, showSign);
}

}  // namespace sheet
