#pragma once

// Text conversions, digests and string helpers of the framework. "Ansi" is the ANSI code page
// (GBK); in the names with GBK, "GBK" stands for the program's wide text.

#include <string>
#include <vector>

#include "os/Export.h"

namespace BASETOOLS {

KVX_API std::wstring AnsiToUnicode(const std::string& text);
KVX_API std::string UnicodeToAnsi(const std::wstring& text);
KVX_API std::wstring UTF8ToUnicode(const std::string& text);
KVX_API std::string UnicodeToUTF8(const std::wstring& text);
KVX_API std::wstring ConvertUtf8ToGBK(const std::string& text);
KVX_API std::string ConvertGBKToUtf8(const std::wstring& text);
KVX_API std::string ConvertTStringToString(const std::wstring& text);
// UTF-8, as the wide-to-UTF-8 conversion: callers rely on it.
KVX_API std::string ConvertGBKToAnsi(const std::wstring& text);
KVX_API std::wstring ConvertAnsiToGBK(const std::string& text);
KVX_API std::wstring ConvertGBKToUnicode(const std::wstring& text);
KVX_API std::wstring ConvertUnicodeToGBK(const std::wstring& text);

KVX_API bool BuildMd5Code(std::string& input, std::string& output);
// Digests the text's ANSI code page bytes.
KVX_API bool BuildMd5Code(const std::wstring& input, std::wstring& output);

// Replaces every occurrence, left to right; the inserted text is not searched again. An empty
// search text leaves the text as it is.
KVX_API void StringReplace(std::string& text, const std::string& search, const std::string& replacement);
KVX_API void StringReplace(std::wstring& text, const std::wstring& search, const std::wstring& replacement);
KVX_API void StringMulitSplit(const std::wstring& source, const std::wstring& delimiters,
                              std::vector<std::wstring>& out);
KVX_API bool StringSplitLeftRight(const std::string& source, const std::string& separator, std::string& left,
                                  std::string& right);
KVX_API bool StringSplitLeftRight(const std::wstring& source, const std::wstring& separator, std::wstring& left,
                                  std::wstring& right);
KVX_API std::wstring& StringLtrim(std::wstring& text, wchar_t c);
KVX_API std::wstring& StringRtrim(std::wstring& text, wchar_t c);
KVX_API std::wstring& StringTrim(std::wstring& text, wchar_t c);
// Pieces of `size` units (one double-byte character or two single-byte ones of the ANSI code page),
// appended to `out`.
KVX_API void StringSplitBySize(const std::wstring& source, int size, std::vector<std::wstring>& out);

}  // namespace BASETOOLS
