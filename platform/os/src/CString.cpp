#include "os/CString.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <vector>

#include "os/TextCodec.h"

namespace os::text {
namespace {

// A UTF-8 C locale object for towupper_l/towlower_l, so case mapping never depends on the
// process's global locale.
locale_t CaseLocale()
{
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l;
    }();
    return loc;
}

}  // namespace

wchar_t ToUpper(wchar_t c)
{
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
        if (!*p) break;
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

}  // namespace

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

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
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
    return at == npos ? *this : Left(static_cast<int>(at));
}

CString CString::SpanExcluding(std::wstring_view chars) const
{
    const size_t at = std::wstring_view(*this).find_first_of(chars);
    return at == npos ? *this : Left(static_cast<int>(at));
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t c) { return TrimRight(c).TrimLeft(c); }
CString& CString::Trim(std::wstring_view chars) { return TrimRight(chars).TrimLeft(chars); }
CString& CString::TrimLeft() { return TrimLeft(kWhite); }
CString& CString::TrimLeft(wchar_t c) { return TrimLeft(std::wstring_view(&c, 1)); }
CString& CString::TrimLeft(std::wstring_view chars)
{
    const size_t at = std::wstring_view(*this).find_first_not_of(chars);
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
    std::reverse(begin(), end());
    return *this;
}

int CString::Compare(std::wstring_view other) const
{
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
    if (from.empty()) return 0;
    int n = 0;
    std::wstring out;
    size_t pos = 0;
    for (;;) {
        const size_t at = std::wstring_view(*this).find(from, pos);
        if (at == npos) break;
        out.append(*this, pos, at - pos);
        out.append(to);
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
    erase(std::remove(begin(), end(), c), end());
    return static_cast<int>(old - size());
}

int CString::Insert(int index, wchar_t c) { return Insert(index, std::wstring_view(&c, 1)); }

int CString::Insert(int index, std::wstring_view s)
{
    index = Clamp(index, 0, GetLength());
    insert(static_cast<size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0) index = 0;
    if (index < GetLength() && count > 0) erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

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
    start = static_cast<int>(to) + 1;
    return CString(self.substr(from, to - from));
}

void CString::FormatV(const wchar_t* format, va_list args)
{
    const std::wstring fmt = TranslateFormat(format);
    std::vector<wchar_t> buf(256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        const int n = vswprintf(buf.data(), buf.size(), fmt.c_str(), copy);
        va_end(copy);
        if (n >= 0) {
            assign(buf.data(), static_cast<size_t>(n));
            return;
        }
        // vswprintf gives -1 both for a short buffer and for a bad conversion; stop growing at a
        // size no real message reaches.
        if (buf.size() >= (1u << 24)) {
            clear();
            return;
        }
        buf.resize(buf.size() * 4);
    }
}

void CString::FormatRaw(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}
