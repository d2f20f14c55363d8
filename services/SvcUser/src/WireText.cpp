#include "WireText.h"

#include <cctype>
#include <climits>

#include "os/TextCodec.h"

namespace svcuser {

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

int DecimalOf(const std::string* text)
{
    if (!text) return 0;
    size_t i = 0;
    const std::string& s = *text;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace svcuser
