/*
 * Implements a wide-character string that takes int positions, along with case mapping, two
 * orderings and a printf-style formatter. Formatting runs in two passes: the format is rewritten
 * from MSVC to glibc conventions, then walked one conversion at a time, taking arguments from a
 * va_list and collecting the result in a separate buffer that replaces the string at the end.
 * FormatV and FormatRaw share that walk and differ in how integers are read from the list. The
 * trimming, slicing and inserting overloads funnel into a few workers that handle the limits.
 */
#include "os/CString.h"

#include <locale.h>
#include <sys/types.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "os/CaseMapping.h"
#include "os/NumberFormat.h"
#include "os/TextCodec.h"

namespace os::text {
namespace {

// A UTF-8 C locale object for towupper_l/towlower_l, so case mapping never depends on the
// process's global locale.
locale_t CaseLocale()
{
    // Built on first use and kept for the process. newlocale gives 0 when the locale is not
    // available, and the mappers then return non-ASCII characters unchanged.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l;
    }();
    return loc;
}

}  // namespace

// Builds the locale ahead of time, so that a later ToUpper or ToLower does not have to create it.
void PrepareCaseMapping() { CaseLocale(); }

wchar_t ToUpper(wchar_t c)
{
    // ASCII is mapped by arithmetic without touching the locale: 'a' (97) minus 32 is 'A' (65).
    if (c < 0x80) return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    locale_t l = CaseLocale();
    return l ? static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), l)) : c;
}

wchar_t ToLower(wchar_t c)
{
    if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    locale_t l = CaseLocale();
    return l ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), l)) : c;
}

// Orders by lower-cased characters, then by length. The direction of folding shows for characters
// between 'Z' and 'a': '_' (95) sorts before "A", which is compared as 'a' (97).
int CompareNoCase(std::wstring_view a, std::wstring_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wchar_t x = ToLower(a[i]);
        const wchar_t y = ToLower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

namespace {
// Walks a text as UTF-16 code units; units beyond the end are -1.
class Utf16Units {
public:
    explicit Utf16Units(std::wstring_view s) : m_s(s) {}
    long Next()
    {
        // The second half of a surrogate pair goes out before the next character is read.
        if (m_low >= 0) {
            const long low = m_low;
            m_low = -1;
            return low;
        }
        if (m_i >= m_s.size()) return -1;
        const unsigned long c = static_cast<unsigned long>(m_s[m_i++]);
        // A value above 0x10FFFF has no surrogate pair, so it is cut to its low 16 bits.
        if (c < 0x10000 || c > 0x10FFFF) return static_cast<long>(c & 0xFFFF);
        // For U+1F600, v is 0xF600: the high unit is 0xD800 + 0x3D = 0xD83D and the low unit
        // 0xDC00 + 0x200 = 0xDE00.
        const unsigned long v = c - 0x10000;
        m_low = static_cast<long>(0xDC00 + (v & 0x3FF));
        return static_cast<long>(0xD800 + (v >> 10));
    }

private:
    std::wstring_view m_s;
    size_t m_i = 0;
    // The low surrogate still to be handed out, or -1 when there is none.
    long m_low = -1;
};
}  // namespace

// Differs from code point order where surrogate pairs meet high 16-bit characters: U+1F600 starts
// with unit 0xD83D and so sorts before U+FF5E, although its code point is larger.
int CompareUtf16(std::wstring_view a, std::wstring_view b)
{
    // Equal characters give equal units: walk units only from the first character that differs
    // (sorts compare many texts that are equal or share long beginnings).
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    if (i == n) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    // Each wchar_t yields its units independently of its neighbours, so both walks can start at
    // the first difference.
    Utf16Units x(a.substr(i)), y(b.substr(i));
    for (;;) {
        const long u = x.Next();
        const long v = y.Next();
        if (u != v) return u < v ? -1 : 1;
        // Equal and negative means that both texts ended together. A text that ends earlier gives
        // -1, which is below every unit, and so sorts first.
        if (u < 0) return 0;
    }
}

}  // namespace os::text

namespace {

constexpr std::wstring_view kWhite = L" \t\r\n\v\f";

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Rewrites an MSVC wide format for glibc's wide printf: there %s and %c are narrow unless
// qualified with l, and the I64/I32 size prefixes do not exist.
std::wstring TranslateFormat(const wchar_t* format)
{
    std::wstring out;
    if (!format) return out;
    for (const wchar_t* p = format; *p; ++p) {
        out.push_back(*p);
        if (*p != L'%') continue;
        ++p;
        if (*p == L'%') {
            out.push_back(L'%');
            continue;
        }
        // flags, width, precision
        while (*p && wcschr(L"-+ #0123456789.*", *p)) out.push_back(*p++);
        bool narrow = false;
        bool wide = false;
        if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
            out += L"ll";
            p += 3;
        } else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') {
            p += 3;
        } else if (p[0] == L'I') {
            out += L"z";
            ++p;
        } else if (p[0] == L'h' && (p[1] == L's' || p[1] == L'c' || p[1] == L'S' || p[1] == L'C')) {
            narrow = true;
            ++p;
        } else if (p[0] == L'l' && (p[1] == L's' || p[1] == L'c' || p[1] == L'S' || p[1] == L'C')) {
            wide = true;
            ++p;
        } else if (p[0] == L'w' && (p[1] == L's' || p[1] == L'c')) {
            wide = true;
            ++p;
        } else {
            while (*p && wcschr(L"hlLqjzt", *p)) out.push_back(*p++);
        }
        // The format ended inside a specification. Leaving here keeps the loop's ++p from stepping
        // past the terminator; the part already copied is later emitted as text.
        if (!*p) break;
        // Settles the width of text conversions, so that the later walk can tell wide from narrow
        // by the l alone: plain %s becomes %ls, while plain %S becomes %s.
        switch (*p) {
        case L's': out += narrow ? L"s" : L"ls"; break;
        case L'c': out += narrow ? L"c" : L"lc"; break;
        case L'S': out += wide ? L"ls" : L"s"; break;
        case L'C': out += wide ? L"lc" : L"c"; break;
        default: out.push_back(*p); break;
        }
    }
    return out;
}

// Appends one printf conversion of one argument.
template <typename T>
void AppendOne(std::wstring& out, const std::wstring& conversion, T arg)
{
    // Grows 128, 512, 2048 and so on up to 2^25, the first size past the limit below; a conversion
    // that still fails there adds nothing.
    std::vector<wchar_t> buf(128);
    for (;;) {
        const int n = swprintf(buf.data(), buf.size(), conversion.c_str(), arg);
        if (n >= 0) {
            out.append(buf.data(), static_cast<size_t>(n));
            return;
        }
        // swprintf gives -1 both for a short buffer and for a bad conversion; stop growing at a
        // size no real message reaches.
        if (buf.size() >= (1u << 24)) return;
        buf.resize(buf.size() * 4);
    }
}

}  // namespace

// A null pointer gives an empty string.
CString::CString(const char* ansi) : std::wstring(os::text::FromGbk(ansi ? ansi : "")) {}
CString::CString(const std::string& ansi) : std::wstring(os::text::FromGbk(ansi)) {}

int CString::Find(wchar_t c, int start) const
{
    if (start < 0) start = 0;
    if (start >= GetLength()) return -1;
    const size_t at = find(c, static_cast<size_t>(start));
    return at == npos ? -1 : static_cast<int>(at);
}

int CString::Find(std::wstring_view sub, int start) const
{
    if (start < 0) start = 0;
    // Unlike the single-character overload, start may equal the length, where an empty sub is
    // still found: Find(L"", 3) on "abc" gives 3.
    if (start > GetLength()) return -1;
    const size_t at = std::wstring_view(*this).find(sub, static_cast<size_t>(start));
    return at == npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(wchar_t c) const
{
    const size_t at = rfind(c);
    return at == npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(std::wstring_view chars) const
{
    const size_t at = std::wstring_view(*this).find_first_of(chars);
    return at == npos ? -1 : static_cast<int>(at);
}

// The full length is more than can remain after a positive first; the clamp in the other overload
// cuts it down.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    // first is clamped before count, whose upper limit depends on it. On "hello", Mid(3, 10) gives
    // "lo", and Mid(-2, 3) gives "hel" because a negative start does not shorten count.
    first = Clamp(first, 0, GetLength());
    count = Clamp(count, 0, GetLength() - first);
    return CString(substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    count = Clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(std::wstring_view chars) const
{
    const size_t at = std::wstring_view(*this).find_first_not_of(chars);
    // npos means that no character falls outside the set, so the whole string is the span.
    return at == npos ? *this : Left(static_cast<int>(at));
}

CString CString::SpanExcluding(std::wstring_view chars) const
{
    const size_t at = std::wstring_view(*this).find_first_of(chars);
    return at == npos ? *this : Left(static_cast<int>(at));
}

// The right end goes first, which leaves fewer characters to shift when the left end is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t c) { return TrimRight(c).TrimLeft(c); }
CString& CString::Trim(std::wstring_view chars) { return TrimRight(chars).TrimLeft(chars); }
CString& CString::TrimLeft() { return TrimLeft(kWhite); }
// The view points at the by-value parameter, which lives until the inner call returns.
CString& CString::TrimLeft(wchar_t c) { return TrimLeft(std::wstring_view(&c, 1)); }
CString& CString::TrimLeft(std::wstring_view chars)
{
    const size_t at = std::wstring_view(*this).find_first_not_of(chars);
    // When the string holds nothing but trimmed characters, the full size is erased and it becomes
    // empty.
    erase(0, at == npos ? size() : at);
    return *this;
}
CString& CString::TrimRight() { return TrimRight(kWhite); }
CString& CString::TrimRight(wchar_t c) { return TrimRight(std::wstring_view(&c, 1)); }
CString& CString::TrimRight(std::wstring_view chars)
{
    const size_t at = std::wstring_view(*this).find_last_not_of(chars);
    erase(at == npos ? 0 : at + 1);
    return *this;
}

CString& CString::MakeUpper()
{
    // Maps one wchar_t to one wchar_t, so the length cannot change, even for letters whose full
    // upper-case form takes two characters.
    for (auto& c : *this) c = os::text::ToUpper(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (auto& c : *this) c = os::text::ToLower(c);
    return *this;
}

CString& CString::MakeReverse()
{
    // Works on single wchar_t elements, so a combining mark ends up ahead of its base character.
    std::reverse(begin(), end());
    return *this;
}

int CString::Compare(std::wstring_view other) const
{
    // The library may return any negative or positive number; callers get exactly -1, 0 or 1.
    // Characters compare by their wchar_t value, not by UTF-16 unit as in CompareUtf16.
    const int r = std::wstring_view(*this).compare(other);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(std::wstring_view other) const { return os::text::CompareNoCase(*this, other); }

int CString::Replace(wchar_t from, wchar_t to)
{
    int n = 0;
    for (auto& c : *this) {
        if (c == from) {
            c = to;
            ++n;
        }
    }
    return n;
}

int CString::Replace(std::wstring_view from, std::wstring_view to)
{
    // An empty pattern would match at pos without moving it forward, and the loop below would not
    // end.
    if (from.empty()) return 0;
    int n = 0;
    // Built apart from the string, so from and to may be views into this very string: it stays
    // unchanged until the assign.
    std::wstring out;
    size_t pos = 0;
    for (;;) {
        const size_t at = std::wstring_view(*this).find(from, pos);
        if (at == npos) break;
        out.append(*this, pos, at - pos);
        out.append(to);
        // Resumes after the match in the original text, so replacements are not searched again:
        // "a" to "aa" in "aba" gives "aabaa" and returns 2.
        pos = at + from.size();
        ++n;
    }
    if (n == 0) return 0;
    out.append(*this, pos, npos);
    assign(std::move(out));
    return n;
}

int CString::Remove(wchar_t c)
{
    const auto old = size();
    // std::remove packs the kept characters at the front and erase drops the tail, so the change
    // in size is the number removed.
    erase(std::remove(begin(), end(), c), end());
    return static_cast<int>(old - size());
}

int CString::Insert(int index, wchar_t c) { return Insert(index, std::wstring_view(&c, 1)); }

int CString::Insert(int index, std::wstring_view s)
{
    // A position outside the string means the nearest end. The return value is the new length, not
    // the position.
    index = Clamp(index, 0, GetLength());
    insert(static_cast<size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0) index = 0;
    // count may run past the end, where erase stops: Delete(3, 100) on "hello" leaves "hel" and
    // returns 3.
    if (index < GetLength() && count > 0) erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// The caller keeps the position in start, beginning at 0 and stopping when it becomes -1. Runs of
// delimiters give no empty tokens: "a,,b" split at "," yields "a" with start 2, "b" with start 5,
// then an empty string with start -1.
CString CString::Tokenize(std::wstring_view delimiters, int& start) const
{
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    const std::wstring_view self(*this);
    const size_t from = self.find_first_not_of(delimiters, static_cast<size_t>(start));
    if (from == npos) {
        start = -1;
        return CString();
    }
    size_t to = self.find_first_of(delimiters, from);
    if (to == npos) to = size();
    // Steps over the delimiter. After a token that reaches the end this is the length plus one, so
    // the end is reported by the next call, not together with the last token.
    start = static_cast<int>(to) + 1;
    return CString(self.substr(from, to - from));
}

// Integers are read at their ordinary C sizes, as a plain variadic call passes them.
void CString::FormatV(const wchar_t* format, va_list args) { FormatArgs(format, args, false); }

void CString::FormatArgs(const wchar_t* format, va_list args, bool widened)
{
    // One conversion at a time, so that every floating-point number is written by the platform's
    // number formatter (three-digit exponents) and narrow text is read as GBK.
    const std::wstring fmt = TranslateFormat(format);
    va_list ap;
    // Arguments are taken from a copy, which leaves the caller's list where it was.
    va_copy(ap, args);
    // Widened integers are cut to the size their conversion names, as the design's runtime reads
    // them: no size and "l" are 32 bits, "ll" (and "I64") 64 bits.
    auto nextSigned = [&ap, widened]() -> long long { return widened ? va_arg(ap, long long) : va_arg(ap, int); };
    // Collected apart from the string, so a %s argument pointing into this string stays readable
    // until the final assign.
    std::wstring out;
    const size_t n = fmt.size();
    size_t i = 0;
    while (i < n) {
        if (fmt[i] != L'%') {
            out.push_back(fmt[i++]);
            continue;
        }
        if (i + 1 < n && fmt[i + 1] == L'%') {
            out.push_back(L'%');
            i += 2;
            continue;
        }
        // i stays on the '%' while j runs ahead, so that the specification can still be copied as
        // text if it turns out incomplete or unknown.
        size_t j = i + 1;
        std::wstring spec = L"%";
        while (j < n && fmt[j] && wcschr(L"-+ #0", fmt[j])) spec.push_back(fmt[j++]);
        if (j < n && fmt[j] == L'*') {
            // The width is written into the specification as digits, because AppendOne passes a
            // single argument. A negative width turns into the '-' flag: "%*d" with -5 becomes
            // "%-5d".
            spec += std::to_wstring(static_cast<int>(nextSigned()));
            ++j;
        } else {
            while (j < n && iswdigit(fmt[j])) spec.push_back(fmt[j++]);
        }
        if (j < n && fmt[j] == L'.') {
            ++j;
            if (j < n && fmt[j] == L'*') {
                const int precision = static_cast<int>(nextSigned());
                // A negative precision counts as none given, so the dot is left out too; a dot
                // alone would mean precision zero.
                if (precision >= 0) spec += L"." + std::to_wstring(precision);
                ++j;
            } else {
                spec.push_back(L'.');
                while (j < n && iswdigit(fmt[j])) spec.push_back(fmt[j++]);
            }
        }
        std::wstring length;
        while (j < n && fmt[j] && wcschr(L"hlLqjzt", fmt[j])) length.push_back(fmt[j++]);
        if (j >= n) {
            out.append(fmt, i, npos);
            break;
        }
        const wchar_t conv = fmt[j++];
        const std::wstring conversion = spec + length + conv;
        const bool isLong = length == L"l";
        // glibc reads q and L before an integer conversion as ll, so all three take a 64-bit
        // argument.
        const bool isLongLong = length == L"ll" || length == L"q" || length == L"L";
        const bool is64 = isLongLong || length == L"z" || length == L"j" || length == L"t";
        // A conversion without flags, width or precision is its text alone: log lines and keys are
        // mostly "%s" and "%d", and a formatter call for each was some 2,000 instructions.
        const bool plain = spec.size() == 1;
        // Each argument must be fetched with the type the caller passed, or those after it are
        // misread.
        switch (conv) {
        case L'd':
        case L'i':
            if (plain && length.empty())
                out += std::to_wstring(widened ? static_cast<int>(va_arg(ap, long long)) : va_arg(ap, int));
            else if (widened) {
                // Without a 64-bit size the value is cut to int, and an l is dropped so that
                // printf does not expect a long: 4294967297 under "%ld" prints 1.
                const long long v = va_arg(ap, long long);
                if (is64) AppendOne(out, spec + L"ll" + conv, v);
                else AppendOne(out, isLong ? spec + conv : conversion, static_cast<int>(v));
            } else if (isLong) AppendOne(out, conversion, va_arg(ap, long));
            else if (isLongLong) AppendOne(out, conversion, va_arg(ap, long long));
            else if (length == L"z") AppendOne(out, conversion, va_arg(ap, ssize_t));
            else if (length == L"j") AppendOne(out, conversion, va_arg(ap, intmax_t));
            else if (length == L"t") AppendOne(out, conversion, va_arg(ap, ptrdiff_t));
            else AppendOne(out, conversion, va_arg(ap, int));
            break;
        case L'o':
        case L'u':
        case L'x':
        case L'X':
            if (widened) {
                // The same cut for unsigned conversions: a widened -1 under "%x" prints ffffffff,
                // not sixteen digits.
                const unsigned long long v = va_arg(ap, unsigned long long);
                if (is64) AppendOne(out, spec + L"ll" + conv, v);
                else AppendOne(out, isLong ? spec + conv : conversion, static_cast<unsigned int>(v));
            } else if (isLong) AppendOne(out, conversion, va_arg(ap, unsigned long));
            else if (isLongLong) AppendOne(out, conversion, va_arg(ap, unsigned long long));
            else if (length == L"z") AppendOne(out, conversion, va_arg(ap, size_t));
            else if (length == L"j") AppendOne(out, conversion, va_arg(ap, uintmax_t));
            else if (length == L"t") AppendOne(out, conversion, va_arg(ap, ptrdiff_t));
            else AppendOne(out, conversion, va_arg(ap, unsigned int));
            break;
        case L'c':
            if (isLong) {
                AppendOne(out, conversion, widened ? static_cast<wint_t>(va_arg(ap, long long)) : va_arg(ap, wint_t));
            } else {
                // A char arrives promoted to int, or as long long when widened. Its single byte is
                // decoded as GBK, and '?' stands in when decoding yields nothing.
                const char c = static_cast<char>(nextSigned());
                const std::wstring w = os::text::FromGbk(std::string_view(&c, 1));
                AppendOne(out, spec + L"lc", static_cast<wint_t>(w.empty() ? L'?' : w[0]));
            }
            break;
        case L's':
            if (isLong) {
                const wchar_t* s = va_arg(ap, const wchar_t*);
                if (plain) out += s ? s : L"(null)";
                else AppendOne(out, conversion, s ? s : L"(null)");
            } else {
                const char* s = va_arg(ap, const char*);
                // Decoded before padding, so width and precision count wide characters, not GBK
                // bytes.
                const std::wstring w = s ? os::text::FromGbk(s) : std::wstring(L"(null)");
                if (plain) out += w.c_str();
                else AppendOne(out, spec + L"ls", w.c_str());
            }
            break;
        case L'p': AppendOne(out, conversion, va_arg(ap, void*)); break;
        // The pointer is still taken from the list to keep later arguments in step.
        case L'n':
            (void)va_arg(ap, void*);  // never written through
            break;
        case L'e':
        case L'E':
        case L'f':
        case L'F':
        case L'g':
        case L'G': {
            // A long double has to be fetched as its own type before it is narrowed to double.
            const double v = length == L"L" ? static_cast<double>(va_arg(ap, long double)) : va_arg(ap, double);
            os::NumberSpec ns;
            std::string text;
            // spec holds just flags, digits and a dot, so it narrows to char without loss. A
            // specification that the parser rejects adds nothing.
            if (os::ParseNumberSpec(std::string(spec.begin(), spec.end()) + static_cast<char>(conv), ns))
                os::AppendNumber(text, v, ns);
            out.append(text.begin(), text.end());
            break;
        }
        case L'a':
        case L'A':
            if (length == L"L") AppendOne(out, conversion, va_arg(ap, long double));
            else AppendOne(out, conversion, va_arg(ap, double));
            break;
        // An unknown conversion takes no argument for its value and is copied as text.
        default: out.append(fmt, i, j - i); break;
        }
        i = j;
    }
    va_end(ap);
    assign(std::move(out));
}

// Integer arguments must already be widened to 64 bits by the caller, whatever size the format
// names; floating-point and pointer arguments are passed as usual.
void CString::FormatRaw(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatArgs(format, args, true);
    va_end(args);
}
