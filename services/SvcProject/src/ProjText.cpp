#include "ProjText.h"

#include <climits>
#include <cstdlib>
#include <cwctype>

#include "os/TextCodec.h"
#include "os/Time.h"

namespace svcproject {
namespace {

// The characters the engine's reader makes of single bytes that are no UTF-8.
constexpr wchar_t kFirstLatin1 = 0x80;
constexpr wchar_t kLastLatin1 = 0xFF;

}  // namespace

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

CString FromUtf8(const std::string* text) { return text ? CString(Utf8ToWide(*text)) : CString(); }

std::wstring ReplyAnsiToWide(const std::string& text)
{
    const std::wstring utf8 = Utf8ToWide(text);
    bool latin1 = false;
    std::string bytes;
    for (wchar_t c : utf8) {
        if (c >= kFirstLatin1 && c <= kLastLatin1) {
            latin1 = true;
            bytes.push_back(static_cast<char>(c));
        } else {
            bytes += WideToUtf8(std::wstring(1, c));
        }
    }
    return latin1 ? AnsiToWide(bytes) : utf8;
}

CString FromReplyAnsi(const std::string* text) { return text ? CString(ReplyAnsiToWide(*text)) : CString(); }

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
