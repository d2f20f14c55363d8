#pragma once

// Texts between the store (UTF-8) and the SOAP wire. The services read requests byte for byte
// (ReadTextsByteForByte): a field the client writes in UTF-8 and one it writes in its ANSI code
// page (GBK) are each rebuilt and decoded in their own code page; ANSI answer fields go out in GBK,
// as the platform's servers send them.

#include <string>
#include <utility>
#include <vector>

#include "os/TextCodec.h"

namespace platform_server {

// True when every byte is ASCII, which reads the same in every code page, UTF-8 included: such a field
// is its own UTF-8 text, taken in one copy instead of widened and narrowed again (a long field cost five
// times its size so).
inline bool IsAscii(const std::string& s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

inline std::string FromClientUtf8(const std::string* s)
{
    if (!s) return std::string();
    return IsAscii(*s) ? *s : os::text::ToUtf8(os::text::FromWireUtf8(*s));
}
// The same for a field the operation reads once: its text is taken, not copied, when it is its own UTF-8.
inline std::string TakeClientUtf8(std::string* s)
{
    if (s && IsAscii(*s)) return std::move(*s);
    return FromClientUtf8(s);
}
inline std::string FromClientAnsi(const std::string* s)
{
    if (!s) return std::string();
    return IsAscii(*s) ? *s : os::text::ToUtf8(os::text::FromWireAnsi(*s));
}
// An ASCII text is its own GBK as well (the bill analysis' keys and attributes mostly are).
inline std::string ToClientAnsi(const std::string& utf8)
{
    return IsAscii(utf8) ? utf8 : os::text::ToGbk(os::text::FromUtf8(utf8));
}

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
