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

// A reply's optional text; "" when absent.
CString FromUtf8(const std::string* text);
// A reply text of a field that travels in the ANSI code page. The engine's UTF-8 reader keeps byte
// runs that happen to be UTF-8 and turns every other byte into the Latin-1 character of that
// value, so ANSI bytes never arrive as they were sent: a text holding such characters is taken
// back to its bytes and read in the ANSI code page; any other text is the UTF-8 that a server
// writing the XML it declares sends, and is read as UTF-8 (for ASCII the two agree).
std::wstring ReplyAnsiToWide(const std::string& text);
CString FromReplyAnsi(const std::string* text);

// Leading decimal number of a text the way atoi/_wtoi read it: white space, a sign, digits;
// 0 when there are none. Values beyond int are clamped.
int LeadingInt(const std::wstring& text);
// Leading floating-point number the way atof reads it; 0.0 when there is none.
double LeadingDouble(const std::string& text);

// A reply's date-time as local time text "YYYY-MM-DD hh:mm:ss"; "" when it cannot be converted.
CString LocalTimeText(std::time_t when);

}  // namespace svcproject
