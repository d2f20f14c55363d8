#include "TextArchive/TextArchive.h"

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

}  // namespace TextArchive::detail
