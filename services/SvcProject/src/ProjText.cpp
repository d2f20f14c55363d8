#include "ProjText.h"

#include <climits>
#include <cstdlib>
#include <cwctype>

#include "os/TextCodec.h"
#include "os/Time.h"

namespace svcproject {

std::wstring Utf8ToWide(const std::string& text) { return os::text::FromUtf8(text); }
std::string WideToUtf8(const std::wstring& text) { return os::text::ToUtf8(text); }
std::wstring AnsiToWide(const std::string& text) { return os::text::FromGbk(text); }
std::string WideToAnsi(const std::wstring& text) { return os::text::ToGbk(text); }

CString AnsiToCString(const char* text) { return text ? CString(AnsiToWide(text)) : CString(); }

std::string CStringToAnsi(const CString& text) { return text.IsEmpty() ? std::string() : WideToAnsi(text); }

void AssignUtf8OrEmpty(const std::string* text, CString& target)
{
    target.Empty();
    if (text) target = Utf8ToWide(*text);
}

int LeadingInt(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double LeadingDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

CString LocalTimeText(std::time_t when) { return os::FormatLocalTime(L"%Y-%m-%d %H:%M:%S", when); }

}  // namespace svcproject
