#include "os/Time.h"

#include <cwchar>
#include <vector>

namespace os {

CString FormatLocalTime(const wchar_t* format) { return FormatLocalTime(format, std::time(nullptr)); }

CString FormatLocalTime(const wchar_t* format, std::time_t when)
{
    if (!format || !*format) return CString();
    std::tm local{};
    if (!::localtime_r(&when, &local)) return CString();
    // wcsftime gives 0 both for a short buffer and for an empty result; grow a few times only.
    for (size_t size = 128; size <= 64 * 1024; size *= 8) {
        std::vector<wchar_t> buf(size);
        const size_t n = std::wcsftime(buf.data(), buf.size(), format, &local);
        if (n > 0) return CString(std::wstring(buf.data(), n));
    }
    return CString();
}

}  // namespace os
