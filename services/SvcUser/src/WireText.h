#pragma once

#include <string>

#include "os/CString.h"

// Texts between the wide strings of the callers and the 8-bit members of the SOAP records.
namespace svcuser {

// Converts the value, keeps the bytes in `kept` and points the record's member at them.
void KeepUtf8(const std::wstring& value, std::string& kept, std::string*& member);
void KeepAnsi(const std::wstring& value, std::string& kept, std::string*& member);

// A number the reply carries as text: optional leading white space and sign, then the leading
// digits; 0 when there are none. Values beyond int are clamped.
int DecimalOf(const std::string* text);

}  // namespace svcuser
