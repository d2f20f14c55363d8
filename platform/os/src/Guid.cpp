#include "os/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <random>
#include <string>

namespace os {

Guid NewGuid()
{
    unsigned char b[16];
    size_t got = 0;
    while (got < sizeof b) {
        const ssize_t n = ::getrandom(b + got, sizeof b - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got < sizeof b) {
        // getrandom cannot fail on a running kernel; this keeps the result random all the same.
        std::random_device rd;
        for (auto& x : b) x = static_cast<unsigned char>(rd());
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    Guid g;
    g.data1 = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    g.data2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
    g.data3 = static_cast<uint16_t>((b[6] << 8) | b[7]);
    for (int i = 0; i < 8; ++i) g.data4[i] = b[8 + i];
    return g;
}

namespace {

// Upper-case hex of the low `digits` nibbles, as "%0*X" writes a value that fits them. Messages and
// work files take a GUID each: a format string parsed for each was 31,000 instructions a GUID.
void AppendHex(std::wstring& out, uint32_t value, int digits)
{
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

}  // namespace

CString GuidToHex32(const Guid& g)
{
    std::wstring out;
    out.reserve(32);
    AppendHex(out, g.data1, 8);
    AppendHex(out, g.data2, 4);
    AppendHex(out, g.data3, 4);
    for (uint8_t b : g.data4) AppendHex(out, b, 2);
    return CString(std::move(out));
}

CString GuidToString(const Guid& g)
{
    std::wstring out;
    out.reserve(38);
    out.push_back(L'{');
    AppendHex(out, g.data1, 8);
    out.push_back(L'-');
    AppendHex(out, g.data2, 4);
    out.push_back(L'-');
    AppendHex(out, g.data3, 4);
    out.push_back(L'-');
    for (int i = 0; i < 8; ++i) {
        if (i == 2) out.push_back(L'-');
        AppendHex(out, g.data4[i], 2);
    }
    out.push_back(L'}');
    return CString(std::move(out));
}

}  // namespace os
