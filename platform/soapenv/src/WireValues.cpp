/*
 * Converts between the text of simple XML values and C++ numbers, times and booleans, and reads or
 * writes the elements around them. The WireIn readers hand ReadValue a table of accepted type
 * names and a text converter; the numeric WireOut writers format first and pass the text to
 * WriteValue. The WireTextTo converters leave the context's error alone: they return SOAP_OK or
 * SOAP_TYPE and do not touch the target value on refusal. ReadValue and the WireS2 functions put
 * that result into the context, where the engine looks for it.
 */
#include "SoapEnv/WireValues.h"

#include <stdsoap2.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include "os/NumberFormat.h"

namespace soapenv {

namespace {

// The xsi:type local parts each reader takes (a name behind any prefix, or behind none).
const char* const kIntTypes[] = {"int", "short", "byte"};
// Serves WireInDouble and WireInFloat alike. Integer types are welcome although large ones lose
// digits: a double holds whole numbers exactly only up to 2^53.
const char* const kDoubleTypes[] = {"double",
                                    "float",
                                    "decimal",
                                    "integer",
                                    "positiveInteger",
                                    "negativeInteger",
                                    "nonPositiveInteger",
                                    "nonNegativeInteger",
                                    "long",
                                    "int",
                                    "short",
                                    "byte",
                                    "unsignedLong",
                                    "unsignedInt",
                                    "unsignedShort",
                                    "unsignedByte"};

const char* const kDateTimeTypes[] = {"dateTime"};
// Signed and unbounded integer types only; an element marked unsignedInt is refused whatever its
// value. The unbounded ones may still overflow, which WireTextToLong reports.
const char* const kLongTypes[] = {
    "integer", "positiveInteger", "negativeInteger", "nonPositiveInteger", "nonNegativeInteger", "long", "int", "short",
    "byte"};

template <size_t N>
bool TakesType(const char* type, const char* const (&names)[N])
{
    // An element without a type name is taken on trust of its tag; only a name that is present can
    // be refused.
    if (!*type) return true;
    const char* colon = std::strrchr(type, ':');
    const char* local = colon ? colon + 1 : type;
    for (const char* name : names)
        if (!std::strcmp(local, name)) return true;
    return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the decimal number at the start of `text` (optional sign, digits with an optional
// point and fraction, an optional exponent), 0 when it does not begin with one.
size_t LeadingDecimalLength(const char* text)
{
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    while (IsDigit(text[i])) ++i, ++digits;
    if (text[i] == '.') {
        ++i;
        while (IsDigit(text[i])) ++i, ++digits;
    }
    // A sign or a point alone is no number, while "5." and ".5" both are: one digit on either side
    // is enough.
    if (!digits) return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        // The exponent counts only if a digit follows, so j looks ahead and i stays before the "e"
        // until then: "2e5" has length 3, "2em" has length 1.
        size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-') ++j;
        if (IsDigit(text[j])) {
            while (IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// The shape every value reader shares: the element, its type name, the value text, the end tag.
template <class T, size_t N, class Convert>
T* ReadValue(struct soap* soap, const char* tag, T* p, int typeNumber, const char* const (&types)[N], Convert convert)
{
    if (soap_element_begin_in(soap, tag, 0, nullptr)) return nullptr;
    if (!TakesType(soap->type, types)) {
        // The type is checked before the value is read, so soap_revert can still put the element
        // back for another reader to try.
        soap->error = SOAP_TYPE;
        soap_revert(soap);
        return nullptr;
    }
    // Enters the target under the element's id so that references elsewhere can find it; when the
    // caller passes no target, the engine allocates one, which then belongs to the context.
    p = static_cast<T*>(soap_id_enter(soap, soap->id, p, typeNumber, sizeof(T), nullptr, nullptr, nullptr, nullptr));
    if (!p) return nullptr;
    if (*soap->href != '#') {
        // The end tag is read even after a failed conversion, and the failure still makes the
        // result null. An element without a body (soap->body is 0) has no end tag to wait for.
        const int err = convert(soap_value(soap), *p);
        if (err) soap->error = err;
        if ((soap->body && soap_element_end_in(soap, tag)) || err) return nullptr;
    } else {
        // The element only refers to another one by "#id": the engine copies the value from there,
        // at once or when that id turns up later, so *p may not be filled yet on return.
        p = static_cast<T*>(
            soap_id_forward(soap, soap->href, p, 0, typeNumber, typeNumber, sizeof(T), 0, nullptr, nullptr));
        if (soap->body && soap_element_end_in(soap, tag)) return nullptr;
    }
    return p;
}

// A value element whose text is `text`.
int WriteValue(struct soap* soap, const char* tag, int id, const void* p, const char* type, int typeNumber,
               const char* text)
{
    // soap_send writes the text without escaping, so callers may pass only text free of markup
    // characters, as formatted numbers are.
    if (soap_element_begin_out(soap, tag, soap_embedded_id(soap, id, p, typeNumber), type) || soap_send(soap, text))
        return soap->error;
    return soap_element_end_out(soap, tag);
}

}  // namespace

int WireTextToInt(const char* text, int& value)
{
    // Empty text counts as 0 here, and so as false in WireTextToBool; the long, double and date
    // readers refuse it.
    if (!*text) {
        value = 0;
        return SOAP_OK;
    }
    const char* digits = text + (*text == '+' || *text == '-');
    if (!*digits) return SOAP_TYPE;
    long long n = 0;
    for (const char* c = digits; *c; ++c) {
        if (!IsDigit(*c)) return SOAP_TYPE;
        n = n * 10 + (*c - '0');
        // The bound is one above the largest int so that "-2147483648" gets through; the check
        // after the sign is applied then refuses "2147483648". Stopping inside the loop also keeps
        // n from overflowing on long digit strings.
        if (n > 2147483648LL) return SOAP_TYPE;
    }
    if (*text == '-') n = -n;
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return SOAP_TYPE;
    value = static_cast<int>(n);
    return SOAP_OK;
}

int WireTextToDouble(const char* text, double& value)
{
    constexpr double kMax = std::numeric_limits<double>::max();
    // The special words must be the whole text, in any case. Infinity becomes the largest finite
    // double, so "-INF" gives its negative.
    if (!strcasecmp(text, "INF") || !strcasecmp(text, "+INF")) {
        value = kMax;
        return SOAP_OK;
    }
    if (!strcasecmp(text, "-INF")) {
        value = -kMax;
        return SOAP_OK;
    }
    if (!strcasecmp(text, "NaN")) {
        value = std::numeric_limits<double>::quiet_NaN();
        return SOAP_OK;
    }
    // Only the leading number has to be valid: "12.5kg" reads as 12.5, "kg" is refused.
    const size_t length = LeadingDecimalLength(text);
    if (!length) return SOAP_TYPE;
    // from_chars takes no leading plus and reads "." whatever the locale.
    const char* first = text + (*text == '+');
    double number = 0;
    const auto [end, ec] = std::from_chars(first, text + length, number);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the range of doubles: the infinity or zero of its sign, as the C library reads it.
        number = std::strtod(std::string(first, text + length).c_str(), nullptr);
    } else if (ec != std::errc()) {
        return SOAP_TYPE;
    }
    (void)end;
    value = number;
    return SOAP_OK;
}

int WireTextToLong(const char* text, LONG64& value)
{
    // The number the text begins with; what follows it does not count.
    const char* digits = text + (*text == '+' || *text == '-');
    if (!IsDigit(*digits)) return SOAP_TYPE;
    const char* last = digits;
    while (IsDigit(*last)) ++last;
    LONG64 number = 0;
    // from_chars accepts a minus but no plus, so a plus is stepped over and a minus stays in. A
    // number beyond 64 bits comes back as an error and is refused.
    const auto [end, ec] = std::from_chars(*text == '+' ? digits : text, last, number);
    if (ec != std::errc()) return SOAP_TYPE;
    (void)end;
    value = number;
    return SOAP_OK;
}

int WireTextToDateTime(struct soap* soap, const char* text, time_t& value)
{
    (void)soap;
    // The layout is chosen by the characters present; fewer than six numbers is no time. What follows
    // the seconds is the zone.
    int n[6];
    // Starts empty because sscanf leaves it alone when nothing follows the seconds; 31 characters
    // and the terminator fill it.
    char zone[32] = "";
    const char* layout = std::strchr(text, '-')   ? "%d-%d-%dT%d:%d:%d%31s"
                         : std::strchr(text, ':') ? "%4d%2d%2dT%d:%d:%d%31s"
                                                  : "%4d%2d%2dT%2d%2d%2d%31s";
    if (std::sscanf(text, layout, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], zone) < 6) return SOAP_TYPE;
    struct tm fields {};
    // Year 1, the usual "no date" value of 0001-01-01, is read as 1970; with midnight and "Z" it
    // gives 0.
    fields.tm_year = n[0] == 1 ? 70 : n[0] - 1900;
    fields.tm_mon = n[1] - 1;
    fields.tm_mday = n[2];
    fields.tm_hour = n[3];
    fields.tm_min = n[4];
    fields.tm_sec = n[5];
    // Fractions of a second are skipped, not rounded: ".789Z" leaves "Z" to be read as the zone.
    const char* rest = zone;
    if (*rest == '.')
        for (++rest; IsDigit(*rest);) ++rest;
    if (!*rest) {
        // No zone: the machine's local time.
        fields.tm_isdst = -1;
        value = std::mktime(&fields);
        return SOAP_OK;
    }
    if (*rest == '+' || *rest == '-') {
        // +hh:mm or +hhmm, subtracted from the fields; timegm carries across the day.
        int hours = 0, minutes = 0;
        // The sign stands only before the hours, so it is passed on to the minutes: "-05:30" gives
        // -5 and -30.
        if (std::sscanf(rest, "%d:%d", &hours, &minutes) == 2) {
            if (hours < 0) minutes = -minutes;
        } else {
            // Without a colon the digits arrive as one number. Division truncates toward zero, so
            // both parts keep the sign: "-0530" is -530, giving -30 minutes and -5 hours.
            minutes = hours % 100;
            hours /= 100;
        }
        // For 05:00 at +08:00 the hour becomes -3, which timegm turns into 21:00 UTC of the day
        // before.
        fields.tm_hour -= hours;
        fields.tm_min -= minutes;
    }
    // Anything else ("Z" among it) leaves the fields in UTC.
    value = timegm(&fields);
    return SOAP_OK;
}

int WireTextToFloat(const char* text, float& value)
{
    double number = 0;
    if (WireTextToDouble(text, number) != SOAP_OK) return SOAP_TYPE;
    constexpr double kMax = std::numeric_limits<float>::max();
    // NaN compares false with both bounds and is set apart first. The rest is clamped before the
    // cast, as converting a double outside float's range is undefined: "1e300" and "INF" both give
    // the largest float.
    if (std::isnan(number)) value = std::numeric_limits<float>::quiet_NaN();
    else value = static_cast<float>(number >= kMax ? kMax : number <= -kMax ? -kMax : number);
    return SOAP_OK;
}

int WireTextToBool(const char* text, bool& value)
{
    if (!std::strcmp(text, "true")) {
        value = true;
        return SOAP_OK;
    }
    if (!std::strcmp(text, "false")) {
        value = false;
        return SOAP_OK;
    }
    int n = 0;
    // Goes through the int reader, so "1", "+1" and "01" are all true, and "2" is refused.
    if (WireTextToInt(text, n) != SOAP_OK || (n != 0 && n != 1)) return SOAP_TYPE;
    value = n == 1;
    return SOAP_OK;
}

int WireTextToBoolAnyCase(const char* text, bool& value)
{
    if (!strcasecmp(text, "true") || !strcasecmp(text, "false")) {
        value = !strcasecmp(text, "true");
        return SOAP_OK;
    }
    return WireTextToBool(text, value);
}

int* WireInInt(struct soap* soap, const char* tag, int* p, const char* type, int typeNumber)
{
    (void)type;
    return ReadValue(soap, tag, p, typeNumber, kIntTypes, WireTextToInt);
}

double* WireInDouble(struct soap* soap, const char* tag, double* p, const char* type, int typeNumber)
{
    (void)type;
    return ReadValue(soap, tag, p, typeNumber, kDoubleTypes, WireTextToDouble);
}

float* WireInFloat(struct soap* soap, const char* tag, float* p, const char* type, int typeNumber)
{
    (void)type;
    return ReadValue(soap, tag, p, typeNumber, kDoubleTypes, WireTextToFloat);
}

int WireOutFloat(struct soap* soap, const char* tag, int id, const float* p, const char* type, int typeNumber)
{
    // The temporary string lives until WriteValue has returned, so its c_str() stays valid for the
    // whole write.
    return WriteValue(soap, tag, id, p, type, typeNumber, os::FormatWireFloat(*p).c_str());
}

int WireOutDouble(struct soap* soap, const char* tag, int id, const double* p, const char* type, int typeNumber)
{
    return WriteValue(soap, tag, id, p, type, typeNumber, os::FormatWireDouble(*p).c_str());
}

// Writes no terminator and returns the position after the last character. The longest result has
// 24 characters, as in "-1.7976931348623157E+308"; the caller adds room for the terminator.
char* WriteShortestDouble(char* out, double value)
{
    const auto put = [&out](const char* text) {
        const std::size_t n = std::strlen(text);
        std::memcpy(out, text, n);
        return out + n;
    };
    if (std::isnan(value)) return put("NaN");
    if (std::isinf(value)) return put(value > 0 ? "INF" : "-INF");
    // "[-]d[.ddd]e(+|-)XX": the shortest digits that read back, and the exponent of the first.
    char scientific[kShortestDoubleRoom];
    const char* end =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
    const char* c = scientific;
    if (*c == '-') *out++ = *c++;
    // The shortest form of a double has at most 17 significant digits, so 20 places are enough.
    char digits[20];
    int count = 0;
    for (; *c != 'e'; ++c)
        if (*c != '.') digits[count++] = *c;
    int exponent = 0;
    // c stands on the "e"; from_chars refuses a plus, so that is skipped, while a minus is read as
    // part of the number.
    std::from_chars(c + 1 + (c[1] == '+'), end, exponent);
    // Plain notation covers exponents -4 to 16: 1e16 is written out with its 16 zeros, 1e17
    // becomes "1E+17" and 0.000015 becomes "1.5E-05", the exponent padded to two digits.
    if (exponent < -4 || exponent >= 17) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + count, out);
        }
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) *out++ = '0';
        return std::to_chars(out, out + 4, magnitude).ptr;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        // 0.00012 has digits "12" and exponent -4, so three zeros go between the point and the
        // digits.
        out = std::fill_n(out, -exponent - 1, '0');
        return std::copy(digits, digits + count, out);
    }
    // The integral digits (zeros where the shortest ones end before the point), then the fraction's.
    const int integral = exponent + 1;
    // 1234.5 has digits "12345" and exponent 3: four go before the point, one after. 1200 has only
    // "12", and the return below adds the two missing zeros without a point.
    out = std::copy(digits, digits + std::min(count, integral), out);
    if (count <= integral) return std::fill_n(out, integral - count, '0');
    *out++ = '.';
    return std::copy(digits + integral, digits + count, out);
}

int WireOutShortestDouble(struct soap* soap, const char* tag, int id, const double* p, const char* type, int typeNumber)
{
    char text[kShortestDoubleRoom];
    *WriteShortestDouble(text, *p) = '\0';
    return WriteValue(soap, tag, id, p, type, typeNumber, text);
}

time_t* WireInDateTime(struct soap* soap, const char* tag, time_t* p, const char* type, int typeNumber)
{
    (void)type;
    return ReadValue(soap, tag, p, typeNumber, kDateTimeTypes,
                     [soap](const char* text, time_t& value) { return WireTextToDateTime(soap, text, value); });
}

LONG64* WireInLong(struct soap* soap, const char* tag, LONG64* p, const char* type, int typeNumber)
{
    (void)type;
    return ReadValue(soap, tag, p, typeNumber, kLongTypes, WireTextToLong);
}

int WireOutEmptyString(struct soap* soap, const char* tag, int id, const char* type)
{
    if (soap_element_begin_out(soap, tag, id, type)) return soap->error;
    return soap_element_end_out(soap, tag);
}

int WireStringOut(struct soap* soap, const char* text, int flag)
{
    // Each line feed goes out as a character reference through soap_send, because soap_string_out
    // would escape its ampersand. The text between line feeds is still escaped as usual, and the
    // part after the last one ends the loop.
    for (;;) {
        const char* lineFeed = std::strchr(text, '\n');
        if (!lineFeed) return soap_string_out(soap, text, flag);
        const std::string piece(text, lineFeed);
        if (soap_string_out(soap, piece.c_str(), flag) || soap_send(soap, "&#xA;")) return soap->error;
        text = lineFeed + 1;
    }
}

int WireS2Bool(struct soap* soap, const char* text, bool* p)
{
    // Null text hands on whatever error the context already holds; with none, the result is
    // SOAP_OK and *p keeps its value.
    if (!text) return soap->error;
    if (WireTextToBool(text, *p) != SOAP_OK) return soap->error = SOAP_TYPE;
    return SOAP_OK;
}

int WireS2BoolAnyCase(struct soap* soap, const char* text, bool* p)
{
    if (!text) return soap->error;
    if (WireTextToBoolAnyCase(text, *p) != SOAP_OK) return soap->error = SOAP_TYPE;
    return SOAP_OK;
}

}  // namespace soapenv
