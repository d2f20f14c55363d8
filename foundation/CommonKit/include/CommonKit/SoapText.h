#pragma once

#include <string>

#include "os/CString.h"
#include "os/Export.h"

// Texts between the callers' wide strings and the 8-bit members of the SOAP records: the wire
// carries UTF-8, but some fields travel in the ANSI code page (GBK), field by field.
namespace TKVX_TOOLBOX {

// A request text member that the input object owns: the value is converted and kept in `kept`,
// and the record's member points at it.
KVX_API void KeepUtf8(const std::wstring& value, std::string& kept, std::string*& member);
KVX_API void KeepAnsi(const std::wstring& value, std::string& kept, std::string*& member);

// Reply texts as the service contexts read them: byte for byte (ReadTextsByteForByte), so each
// is rebuilt into the bytes the server sent and decoded in the code page of its field.
// A reply's optional UTF-8 text; "" when the element was absent.
KVX_API CString FromReplyUtf8(const std::string* text);

// A reply text of a field that the server writes in the ANSI code page: always read as GBK, also
// when its bytes would happen to read as UTF-8.
KVX_API std::wstring ReplyAnsiToWide(const std::string& text);
// The same for an optional element; "" when it was absent.
KVX_API CString FromReplyAnsi(const std::string* text);

// The leading decimal number of a text, read the way atoi reads it: white space, a sign, digits;
// 0 when there are none. Values beyond int are clamped.
KVX_API int LeadingInt(const std::string& text);
// The same for a wide text (_wtoi's reading).
KVX_API int LeadingInt(const std::wstring& text);
// The same for a number a reply carries as optional text; 0 when it is absent.
KVX_API int ReplyInt(const std::string* text);

// The leading decimal number of a text that a reply carries as optional text ("3,5" gives 3,
// "12.5x" 12.5, "abc", "inf", "nan" and an absent text 0): white space, a sign, digits with "." as the
// decimal point whatever the locale, an exponent.
KVX_API double ReplyDouble(const std::string* text);

}  // namespace TKVX_TOOLBOX
