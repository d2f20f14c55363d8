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

// A reply's optional UTF-8 text; "" when the element was absent.
KVX_API CString FromReplyUtf8(const std::string* text);

// A reply text of a field that the server writes in the ANSI code page (GBK). The engine's UTF-8
// reader keeps byte runs that happen to be UTF-8 and turns every other byte into the Latin-1
// character of that value, so ANSI bytes never arrive as they were sent: a text holding such
// characters is taken back to its bytes and read in the ANSI code page; any other text is the
// UTF-8 that a server writing the XML it declares sends, and is read as UTF-8 (for ASCII the two
// agree).
KVX_API std::wstring ReplyAnsiToWide(const std::string& text);
// The same for an optional element; "" when it was absent.
KVX_API CString FromReplyAnsi(const std::string* text);

// The leading decimal number of a text, read the way atoi reads it: white space, a sign, digits;
// 0 when there are none. Values beyond int are clamped.
KVX_API int LeadingInt(const std::string& text);
// The same for a number a reply carries as optional text; 0 when it is absent.
KVX_API int ReplyInt(const std::string* text);

}  // namespace TKVX_TOOLBOX
