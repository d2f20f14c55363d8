#pragma once

#include <string>

#include "os/CString.h"
#include "os/Export.h"

// Texts of the replies a service object reads from its SOAP context.
namespace TKVX_TOOLBOX {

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

}  // namespace TKVX_TOOLBOX
