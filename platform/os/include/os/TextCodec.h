#pragma once

#include <string>
#include <string_view>

#include "os/Export.h"

// The one place where text changes encoding. Inside a process text is wide (wchar_t holds one
// code point on Linux); the design's "ANSI" code page is GBK (CP936) whatever the machine's locale;
// the SOAP wire is UTF-8; files and messages that store two-byte units are UTF-16LE.
//
// Invalid input never throws and never crashes: an undecodable byte sequence becomes U+FFFD when
// decoding, and a character the target cannot hold becomes '?' when encoding (as the Windows
// conversions do with their default character).
namespace os::text {

KVX_API std::string ToUtf8(std::wstring_view text);
// The same appended to `out`.
KVX_API void AppendUtf8(std::string& out, std::wstring_view text);
KVX_API std::wstring FromUtf8(std::string_view bytes);
// The same written over `out`, whose room is kept: a caller converting many texts one after the
// other reuses one buffer.
KVX_API void ToUtf8(std::wstring_view text, std::string& out);
KVX_API void FromUtf8(std::string_view bytes, std::wstring& out);

KVX_API std::string ToGbk(std::wstring_view text);
KVX_API std::wstring FromGbk(std::string_view bytes);

// UTF-16LE as raw bytes (two per unit, surrogate pairs beyond the basic plane), no BOM.
KVX_API std::string ToUtf16Le(std::wstring_view text);
// The same appended to `out`.
KVX_API void AppendUtf16Le(std::string& out, std::wstring_view text);
// The same written at `out`, which has room for 4 bytes a character; gives the end of what it wrote.
KVX_API char* WriteUtf16Le(char* out, std::wstring_view text);
// The same of the characters before the text's first NUL (all of them when it has none).
KVX_API char* WriteUtf16LeToNul(char* out, std::wstring_view text);
KVX_API std::wstring FromUtf16Le(std::string_view bytes);
// Number of UTF-16 code units the text takes.
KVX_API std::size_t Utf16Length(std::wstring_view text);

// A text of a SOAP message as our SOAP contexts read it (ReadTextsByteForByte): every byte above
// ASCII arrives as the Latin-1 character of its value and a character reference as the character
// it names, so the peer's bytes can be rebuilt whatever code page it wrote them in.
// FromWireUtf8 reads a field the wire carries as UTF-8; FromWireAnsi one it carries in the ANSI
// code page (GBK), always as GBK, however the bytes would read as UTF-8. WireBytes gives the peer's
// bytes themselves (a character reference as its UTF-8), for a field handed on undecoded.
KVX_API std::wstring FromWireUtf8(std::string_view engineText);
KVX_API std::wstring FromWireAnsi(std::string_view engineText);
KVX_API std::string WireBytes(std::string_view engineText);

// `utf8` as a JSON string appended to `out`: in quotes, its bytes as they are but for the quote, the backslash
// and the control characters (\b \f \n \r \t, the rest as \u00xx in lower case).
KVX_API void AppendJsonString(std::string& out, std::string_view utf8);

// True when every byte sequence of `bytes` is well-formed UTF-8.
KVX_API bool IsValidUtf8(std::string_view bytes);

// Any encoding iconv knows by name (GB2312, GBK, UTF-8, UTF-16LE, ...). Returns false when the
// encoding is unknown; bad sequences are replaced as above.
KVX_API bool Encode(std::wstring_view text, const char* encoding, std::string& out);
KVX_API bool Decode(std::string_view bytes, const char* encoding, std::wstring& out);

}  // namespace os::text
