#pragma once

#include <ctime>
#include <string>

#include "os/CString.h"

// Texts between the callers' wide strings and the 8-bit members of the SOAP records: the wire
// carries UTF-8, but some fields travel in the ANSI code page (GBK), field by field.
namespace svcproject {

std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
CString AnsiToCString(const char* text);  // null gives ""
std::string CStringToAnsi(const CString& text);
// Empties `target`, then stores the UTF-8 text when there is one.
void AssignUtf8OrEmpty(const std::string* text, CString& target);

// A reply's date-time as local time text "YYYY-MM-DD hh:mm:ss"; "" when it cannot be converted.
CString LocalTimeText(std::time_t when);
// The same with every part at its full width, the year in four digits (a cost file's times).
CString LocalTimeDigits(std::time_t when);

}  // namespace svcproject
