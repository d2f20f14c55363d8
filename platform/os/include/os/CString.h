#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

#include "os/Export.h"

// The wide string of the design's code. It is a std::wstring (so the two convert freely) with the
// operations the design's algorithms use, with MFC's index conventions: positions are int, a failed
// search gives -1, and out-of-range arguments are clamped instead of throwing.
class KVX_API CString : public std::wstring {
public:
    using std::wstring::wstring;
    CString() = default;
    CString(const std::wstring& s) : std::wstring(s) {}
    CString(std::wstring&& s) noexcept : std::wstring(std::move(s)) {}
    CString(const wchar_t* s) : std::wstring(s ? s : L"") {}
    CString(std::wstring_view s) : std::wstring(s) {}
    CString(wchar_t c, int count = 1) : std::wstring(count > 0 ? count : 0, c) {}
    // Narrow text is the design's ANSI code page: GBK.
    CString(const char* ansi);
    CString(const std::string& ansi);

    int GetLength() const { return static_cast<int>(size()); }
    bool IsEmpty() const { return empty(); }
    void Empty() { clear(); }
    const wchar_t* GetString() const { return c_str(); }
    operator const wchar_t*() const { return c_str(); }
    wchar_t GetAt(int i) const { return (*this)[static_cast<size_t>(i)]; }
    void SetAt(int i, wchar_t c) { (*this)[static_cast<size_t>(i)] = c; }
    wchar_t operator[](int i) const { return std::wstring::operator[](static_cast<size_t>(i)); }
    wchar_t& operator[](int i) { return std::wstring::operator[](static_cast<size_t>(i)); }

    int Find(wchar_t c, int start = 0) const;
    int Find(std::wstring_view sub, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const { return Find(std::wstring_view(sub ? sub : L""), start); }
    // A CString or std::wstring argument would otherwise be ambiguous between the two above.
    int Find(const std::wstring& sub, int start = 0) const { return Find(std::wstring_view(sub), start); }
    int ReverseFind(wchar_t c) const;
    int FindOneOf(std::wstring_view chars) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(std::wstring_view chars) const;
    CString SpanExcluding(std::wstring_view chars) const;

    CString& Trim();
    CString& Trim(wchar_t c);
    CString& Trim(std::wstring_view chars);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t c);
    CString& TrimLeft(std::wstring_view chars);
    CString& TrimRight();
    CString& TrimRight(wchar_t c);
    CString& TrimRight(std::wstring_view chars);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Compare(std::wstring_view other) const;
    int CompareNoCase(std::wstring_view other) const;

    int Replace(wchar_t from, wchar_t to);
    int Replace(std::wstring_view from, std::wstring_view to);
    int Remove(wchar_t c);
    int Insert(int index, wchar_t c);
    int Insert(int index, std::wstring_view s);
    int Delete(int index, int count = 1);

    // Returns the next token after `start`, skipping leading delimiters; at the end returns an
    // empty string and sets `start` to -1.
    CString Tokenize(std::wstring_view delimiters, int& start) const;

    // printf-style formatting with the design's (MSVC) wide conventions: %s and %c take wide text,
    // %S and %hs narrow text (GBK), %I64d a 64-bit integer; %e %f %g and their upper-case forms
    // print as os::FormatNumber does (three-digit exponents). CString and std::wstring arguments
    // may be passed directly.
    template <typename... Args>
    void Format(const wchar_t* format, const Args&... args)
    {
        FormatRaw(format, Pass(args)...);
    }
    template <typename... Args>
    void AppendFormat(const wchar_t* format, const Args&... args)
    {
        CString tail;
        tail.Format(format, args...);
        append(tail);
    }
    template <typename... Args>
    static CString Formatted(const wchar_t* format, const Args&... args)
    {
        CString s;
        s.Format(format, args...);
        return s;
    }

    void FormatV(const wchar_t* format, va_list args);

    CString& operator+=(const CString& s)
    {
        append(s);
        return *this;
    }
    CString& operator+=(const std::wstring& s)
    {
        append(s);
        return *this;
    }
    CString& operator+=(const wchar_t* s)
    {
        if (s) append(s);
        return *this;
    }
    CString& operator+=(wchar_t c)
    {
        push_back(c);
        return *this;
    }

private:
    // The arguments come through Pass: every integer as a 64-bit value.
    void FormatRaw(const wchar_t* format, ...);
    void FormatArgs(const wchar_t* format, va_list args, bool widened);

    // Integers travel as 64-bit values of their own signedness, so each conversion can take the
    // size it names whatever the argument's type was ("%ld" is 32 bits in the design's runtime, 64
    // here).
    template <typename T>
    static decltype(auto) Pass(const T& v)
    {
        if constexpr (std::is_base_of_v<std::wstring, T>) return v.c_str();
        else if constexpr (std::is_same_v<T, std::string>) return v.c_str();
        else if constexpr (std::is_enum_v<T>) return static_cast<long long>(v);
        else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) return static_cast<long long>(v);
        else if constexpr (std::is_integral_v<T>) return static_cast<unsigned long long>(v);
        else return (v);
    }
};

inline CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r.append(b);
    return r;
}
inline CString operator+(const CString& a, const wchar_t* b)
{
    CString r(a);
    if (b) r.append(b);
    return r;
}
inline CString operator+(const wchar_t* a, const CString& b)
{
    CString r(a);
    r.append(b);
    return r;
}
inline CString operator+(const CString& a, wchar_t b)
{
    CString r(a);
    r.push_back(b);
    return r;
}
inline CString operator+(wchar_t a, const CString& b)
{
    CString r(a);
    r.append(b);
    return r;
}
inline CString operator+(const CString& a, const std::wstring& b)
{
    CString r(a);
    r.append(b);
    return r;
}
inline CString operator+(const std::wstring& a, const CString& b)
{
    CString r(a);
    r.append(b);
    return r;
}

inline bool operator==(const CString& a, const CString& b) { return a.compare(b) == 0; }
inline bool operator==(const CString& a, const wchar_t* b) { return a.compare(b ? b : L"") == 0; }
inline bool operator==(const wchar_t* a, const CString& b) { return b == a; }
inline bool operator==(const CString& a, const std::wstring& b) { return a.compare(b) == 0; }
inline bool operator==(const std::wstring& a, const CString& b) { return b.compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
inline bool operator!=(const wchar_t* a, const CString& b) { return !(b == a); }
inline bool operator!=(const CString& a, const std::wstring& b) { return !(a == b); }
inline bool operator!=(const std::wstring& a, const CString& b) { return !(b == a); }
inline bool operator<(const CString& a, const CString& b) { return a.compare(b) < 0; }

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring>()(s); }
};

namespace os::text {
// Case mapping beyond ASCII (Latin, Greek, Cyrillic, full-width letters), independent of the
// process locale.
KVX_API wchar_t ToUpper(wchar_t c);
KVX_API wchar_t ToLower(wchar_t c);
KVX_API int CompareNoCase(std::wstring_view a, std::wstring_view b);
// Ordinal, case-sensitive comparison over UTF-16 code units, as the design's wide strings compare:
// a character above U+FFFF counts as its surrogate pair, so it sorts before U+E000..U+FFFF (plain
// comparison of the 32-bit units here would put it after them).
KVX_API int CompareUtf16(std::wstring_view a, std::wstring_view b);
// The ordering of sets and maps of texts whose order reaches files or peers.
struct Utf16Less {
    bool operator()(std::wstring_view a, std::wstring_view b) const { return CompareUtf16(a, b) < 0; }
};
}  // namespace os::text
