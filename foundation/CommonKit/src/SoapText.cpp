#include "CommonKit/SoapText.h"

#include <cctype>
#include <charconv>
#include <climits>

#include "os/TextCodec.h"

namespace TKVX_TOOLBOX {

void KeepUtf8(const std::wstring& value, std::string& kept, std::string*& member)
{
    kept = os::text::ToUtf8(value);
    member = &kept;
}

void KeepAnsi(const std::wstring& value, std::string& kept, std::string*& member)
{
    kept = os::text::ToGbk(value);
    member = &kept;
}

CString FromReplyUtf8(const std::string* text) { return text ? CString(os::text::FromWireUtf8(*text)) : CString(); }

std::wstring ReplyAnsiToWide(const std::string& text) { return os::text::FromWireAnsi(text); }

CString FromReplyAnsi(const std::string* text) { return text ? CString(ReplyAnsiToWide(*text)) : CString(); }

namespace {

template <typename Text>
int LeadingIntOf(const Text& text)
{
    size_t i = 0;
    while (i < text.size() && text[i] >= 0 && text[i] < 128 && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

int LeadingInt(const std::string& text) { return LeadingIntOf(text); }

int LeadingInt(const std::wstring& text) { return LeadingIntOf(text); }

int ReplyInt(const std::string* text) { return text ? LeadingInt(*text) : 0; }

double ReplyDouble(const std::string* text)
{
    if (!text) return 0.0;
    const char* p = text->c_str();
    const char* end = p + text->size();
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // A number starts with a digit, or a point and a digit: "inf", "nan" and a second sign are no number
    // here, though from_chars would read them.
    const auto digit = [&](const char* at) { return at < end && *at >= '0' && *at <= '9'; };
    if (!digit(p) && !(p < end && *p == '.' && digit(p + 1))) return 0.0;
    double value = 0.0;
    if (std::from_chars(p, end, value).ec != std::errc()) return 0.0;
    return negative ? -value : value;
}

}  // namespace TKVX_TOOLBOX
