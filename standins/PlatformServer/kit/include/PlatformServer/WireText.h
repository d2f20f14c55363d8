#pragma once

// Texts between the store (UTF-8) and the SOAP wire. The services read requests byte for byte
// (ReadTextsByteForByte): a field the client writes in UTF-8 and one it writes in its ANSI code
// page (GBK) are each rebuilt and decoded in their own code page; ANSI answer fields go out in GBK,
// as the platform's servers send them.

#include <string>
#include <vector>

#include "os/TextCodec.h"

namespace platform_server {

inline std::string FromClientUtf8(const std::string* s) { return s ? os::text::ToUtf8(os::text::FromWireUtf8(*s)) : std::string(); }
inline std::string FromClientAnsi(const std::string* s) { return s ? os::text::ToUtf8(os::text::FromWireAnsi(*s)) : std::string(); }
inline std::string ToClientAnsi(const std::string& utf8) { return os::text::ToGbk(os::text::FromUtf8(utf8)); }

// Every piece between the separators, empty ones included ("a,,b" gives three, "" one).
inline std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace platform_server
