#include "TextArchive/TextArchive.h"

#include "TextArchive/RecordRules.h"

#include <iostream>

namespace TextArchive::detail {

void Report(int code, const char* message, ArchiveError* error)
{
    if (error) {
        error->code = code;
        error->message = message ? message : "";
        return;
    }
    std::cout << code << '\n' << (message ? message : "") << '\n';
}

std::string UnitsToUtf16Le(const std::wstring& units)
{
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const wchar_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>((u >> 8) & 0xFF));
    }
    return bytes;
}

bool Utf16LeToUnits(std::string_view bytes, std::wstring& units)
{
    if (bytes.size() % 2 != 0) return false;
    units.clear();
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i]);
        const auto hi = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<wchar_t>(lo | (hi << 8)));
    }
    return true;
}

char* WriteSortKey(char* out, std::wstring_view text)
{
    // Each UTF-16 code unit as two big-endian bytes; a zero unit as 00 00 01 and the end as 00 00 00,
    // below every other unit and never the beginning of one. Characters above U+FFFF count as their
    // surrogate pairs, and other values as their low 16 bits, as os::text::CompareUtf16 reads them.
    const auto unit = [&out](std::uint32_t u) {
        if (u == 0) {
            *out++ = 0;
            *out++ = 0;
            *out++ = 1;
            return;
        }
        *out++ = static_cast<char>(u >> 8);
        *out++ = static_cast<char>(u & 0xFF);
    };
    for (const wchar_t w : text) {
        const auto c = static_cast<std::uint32_t>(w);
        if (c < 0x10000 || c > 0x10FFFF) {
            unit(c & 0xFFFF);
        } else {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    *out++ = 0;
    *out++ = 0;
    *out++ = 0;
    return out;
}

}  // namespace TextArchive::detail
