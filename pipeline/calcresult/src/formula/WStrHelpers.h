#pragma once

#include <string_view>
#include <vector>

#include "os/CString.h"

// The library's small text helpers: every text is a wide string, a blank is U+0020 only.

// out = the format applied to the arguments; empty for a missing format; ends at a NUL character.
template <typename... Args>
void FormatWStr(CString& out, const wchar_t* format, const Args&... args)
{
    out.clear();
    if (!format) return;
    out.Format(format, args...);
    std::size_t nul = out.find(L'\0');
    if (nul != CString::npos) out.resize(nul);
}

bool WStrEquals(const CString& text, const wchar_t* other);
CString WStrLeft(const CString& text, std::size_t n);
CString WStrRight(const CString& text, std::size_t n);
// Replaces every occurrence, going on behind each inserted text; the number of replacements.
int WStrReplaceAll(CString& text, const wchar_t* from, const wchar_t* to);
int WStrReplaceAllStr(CString& text, const CString& from, const CString& to);
// Every element followed by the separator.
bool JoinWStrings(const std::vector<CString>& list, CString& out, wchar_t separator);
CString WStrConcat(const wchar_t* first, const CString& second);
// From the ANSI code page (GBK); empty when the text does not convert.
CString AnsiToWStr(const char* text);
void TrimLeadingChars(CString& text, const wchar_t* set);
void TrimTrailingChars(CString& text, const wchar_t* set);
void TrimLeadingBlanks(CString& text);
void TrimTrailingBlanks(CString& text);
void WStrToUpper(CString& text);
// Appends the pieces between separators; a separator at the very end adds no empty last piece,
// the empty text gives one empty piece.
bool SplitWStr(const CString& text, std::vector<CString>& list, const CString& separator);
// The same with one character; false (and nothing appended) for the empty text.
bool SplitWStrByChar(const CString& text, std::vector<CString>& list, wchar_t separator);

// The integer and real readings of a text field: leading blanks, a sign and the longest number
// that follows; 0 when none (the design's _wtoi and wcstod in the classic locale).
int ReadWInt(std::wstring_view text);
double ReadWReal(std::wstring_view text);
// The same read from a text's UTF-8 bytes (the list columns as stored): the same value as from its
// wide characters.
int ReadWInt(std::string_view utf8);
double ReadWReal(std::string_view utf8);
