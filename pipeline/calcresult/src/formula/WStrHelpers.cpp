#include "WStrHelpers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cwctype>
#include <string>

#include "os/TextCodec.h"

bool WStrEquals(const CString& text, const wchar_t* other) { return other && text == other; }

CString WStrLeft(const CString& text, std::size_t n) { return text.substr(0, n); }

CString WStrRight(const CString& text, std::size_t n)
{
    return text.size() <= n ? text : CString(text.substr(text.size() - n));
}

int WStrReplaceAll(CString& text, const wchar_t* from, const wchar_t* to)
{
    const std::wstring f(from ? from : L""), t(to ? to : L"");
    if (text.empty() || f.empty()) return 0;
    int count = 0;
    for (std::size_t at = text.find(f); at != CString::npos; at = text.find(f, at + t.size())) {
        text.replace(at, f.size(), t);
        ++count;
    }
    return count;
}

int WStrReplaceAllStr(CString& text, const CString& from, const CString& to)
{
    return WStrReplaceAll(text, from.c_str(), to.c_str());
}

bool JoinWStrings(const std::vector<CString>& list, CString& out, wchar_t separator)
{
    out.clear();
    for (const auto& s : list) {
        out += s;
        out += separator;
    }
    return true;
}

CString WStrConcat(const wchar_t* first, const CString& second) { return CString(first ? first : L"") + second; }

CString AnsiToWStr(const char* text) { return text ? CString(os::text::FromGbk(text)) : CString(); }

void TrimLeadingChars(CString& text, const wchar_t* set)
{
    if (!set || !*set) return;
    std::size_t k = text.find_first_not_of(set);
    text.erase(0, k == CString::npos ? text.size() : k);
}

void TrimTrailingChars(CString& text, const wchar_t* set)
{
    if (!set || !*set) return;
    std::size_t k = text.find_last_not_of(set);
    text.erase(k == CString::npos ? 0 : k + 1);
}

void TrimLeadingBlanks(CString& text) { TrimLeadingChars(text, L" "); }
void TrimTrailingBlanks(CString& text) { TrimTrailingChars(text, L" "); }

void WStrToUpper(CString& text)
{
    for (auto& c : text) c = static_cast<wchar_t>(std::towupper(c));
}

bool SplitWStr(const CString& text, std::vector<CString>& list, const CString& separator)
{
    if (separator.empty()) {
        list.push_back(text);
        return true;
    }
    CString copy = text;
    if (copy.size() < separator.size() ||
        copy.compare(copy.size() - separator.size(), separator.size(), separator) != 0)
        copy += separator;
    std::size_t start = 0;
    for (std::size_t at = copy.find(separator); at != CString::npos; at = copy.find(separator, start)) {
        list.push_back(copy.substr(start, at - start));
        start = at + separator.size();
    }
    return true;
}

bool SplitWStrByChar(const CString& text, std::vector<CString>& list, wchar_t separator)
{
    if (text.empty()) return false;
    return SplitWStr(text, list, CString(1, separator));
}

namespace {

// A blank as iswspace has it, the ASCII ones without the call.
bool IsBlank(wchar_t c) { return c >= 0 && c < 0x80 ? c == L' ' || (c >= L'\t' && c <= L'\r') : std::iswspace(c) != 0; }

// The number at the start of the text in ASCII, after blanks and a '+', on the stack (the numbers
// of the result lists are read by the million).
struct NumberHead {
    static constexpr std::size_t kMax = 400;
    char text[kMax];
    const char* begin = text;
    const char* end = text;

    explicit NumberHead(std::wstring_view from)
    {
        std::size_t i = 0;
        while (i < from.size() && IsBlank(from[i])) ++i;
        char* out = text;
        for (; i < from.size() && from[i] < 0x80 && out < text + kMax; ++i) *out++ = static_cast<char>(from[i]);
        end = out;
        SkipPlus();
    }
    // The same bytes taken where they lie in a UTF-8 text whose blanks before the number are ASCII
    // (`Utf8Head`): its ASCII head is its characters' head.
    NumberHead(const char* from, const char* to) : begin(from), end(to) { SkipPlus(); }
    void SkipPlus()
    {
        if (begin != end && *begin == '+' && (end - begin < 2 || begin[1] != '-')) ++begin;
    }
};

// The head of a UTF-8 text as NumberHead takes it from the text's characters; false when a
// character that is not ASCII comes before the number (it may be a blank: the wide reader decides).
// The head runs on to NumberHead's length: a byte that is not ASCII ends the number there as the
// character it starts ends it in the wide head.
bool Utf8Head(std::string_view from, const char*& begin, const char*& end)
{
    std::size_t i = 0;
    while (i < from.size() && static_cast<unsigned char>(from[i]) < 0x80 && IsBlank(from[i])) ++i;
    if (i < from.size() && static_cast<unsigned char>(from[i]) >= 0x80) return false;
    begin = from.data() + i;
    end = begin + std::min(from.size() - i, NumberHead::kMax);
    return true;
}

// A plain decimal (an optional '-', digits, a point and digits: the lists' "%.6f") of at most 15
// digits, read as from_chars reads it: the digits as an integer and the power of ten are exact in a
// double, so their quotient is the correctly rounded value. False for any other form.
bool ReadPlainDecimal(const char* p, const char* end, double& value)
{
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    int count = 0, fraction = 0;
    bool point = false;
    for (; p != end; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
            ++count;
            fraction += point;
        } else if (*p == '.' && !point && count > 0) {
            point = true;
        } else {
            break;
        }
    }
    if (count == 0 || count > 15 || (p != end && (*p == 'e' || *p == 'E'))) return false;
    const double v = static_cast<double>(digits) / kTens[fraction];
    value = negative ? -v : v;
    return true;
}

}  // namespace

namespace {

int IntOf(const NumberHead& head)
{
    long long value = 0;
    std::from_chars(head.begin, head.end, value);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double RealOf(const NumberHead& head)
{
    double value = 0;
    if (!ReadPlainDecimal(head.begin, head.end, value)) std::from_chars(head.begin, head.end, value);
    return value;
}

}  // namespace

int ReadWInt(std::wstring_view text) { return IntOf(NumberHead(text)); }

double ReadWReal(std::wstring_view text) { return RealOf(NumberHead(text)); }

int ReadWInt(std::string_view utf8)
{
    const char *begin = nullptr, *end = nullptr;
    if (!Utf8Head(utf8, begin, end)) return ReadWInt(os::text::FromUtf8(utf8));
    return IntOf(NumberHead(begin, end));
}

double ReadWReal(std::string_view utf8)
{
    const char *begin = nullptr, *end = nullptr;
    if (!Utf8Head(utf8, begin, end)) return ReadWReal(os::text::FromUtf8(utf8));
    return RealOf(NumberHead(begin, end));
}
