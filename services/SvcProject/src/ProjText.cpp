#include "ProjText.h"

#include <climits>
#include <cstdlib>
#include <cwctype>

#include "os/TextCodec.h"
#include "os/Time.h"

namespace svcproject {

// Reply texts arrive byte for byte (ReadTextsByteForByte); the UTF-8 ones are rebuilt and read here.
std::wstring Utf8ToWide(const std::string& text) { return os::text::FromWireUtf8(text); }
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

CString LocalTimeText(std::time_t when) { return os::FormatLocalTime(L"%Y-%m-%d %H:%M:%S", when); }

CString LocalTimeDigits(std::time_t when)
{
    std::tm local{};
    if (!::localtime_r(&when, &local)) return CString();
    return CString::Formatted(L"%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d", local.tm_year + 1900, local.tm_mon + 1,
                              local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace svcproject
