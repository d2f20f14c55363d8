#include "os/TextCodec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace os::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsScalar(char32_t c) { return c < 0x110000 && (c < 0xD800 || c > 0xDFFF); }

// Writes the UTF-8 form of c (U+FFFD for a non-scalar) at p; the end of what was written.
char* PutUtf8(char* p, char32_t c)
{
    if (!IsScalar(c)) c = kReplacement;
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

void AppendUtf8(std::string& out, char32_t c)
{
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(PutUtf8(bytes, c) - bytes));
}

// Decodes one UTF-8 sequence at bytes[i]; advances i. Overlong forms, surrogates and truncated
// sequences give U+FFFD and consume one byte, so decoding always makes progress.
char32_t NextUtf8(std::string_view bytes, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + extra >= bytes.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || !IsScalar(c)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return c;
}

// The number of ASCII bytes the text starts with.
std::size_t AsciiHead(std::string_view bytes)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step: keys, codes and digits are ASCII throughout.
    for (; i + 16 <= bytes.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        if (const int high = _mm_movemask_epi8(v)) return i + static_cast<std::size_t>(__builtin_ctz(high));
    }
#endif
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
}

#if defined(__SSE2__)
// Sixteen bytes at p as sixteen wide characters at out (each byte its own value; the caller keeps
// those that are ASCII).
inline void Widen16(const void* p, wchar_t* out)
{
    static_assert(sizeof(wchar_t) == 4, "wide characters are UTF-32 here");
    const __m128i v = _mm_loadu_si128(static_cast<const __m128i*>(p));
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(lo, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(lo, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpacklo_epi16(hi, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm_unpackhi_epi16(hi, zero));
}
#endif

// n ASCII bytes widened at out.
void WidenAscii(const char* bytes, std::size_t n, wchar_t* out)
{
    std::size_t k = 0;
#if defined(__SSE2__)
    for (; k + 16 <= n; k += 16) Widen16(bytes + k, out + k);
#endif
    for (; k < n; ++k) out[k] = static_cast<wchar_t>(bytes[k]);
}

// The characters of bytes[i...] written at `out`, which has room for one a byte; the number
// written. ASCII runs go sixteen bytes a step and a valid three-byte character (the Chinese of
// names and units) is decoded here; anything else goes through NextUtf8.
std::size_t DecodeUtf8(std::string_view bytes, std::size_t i, wchar_t* out)
{
    const std::size_t n = bytes.size();
    const auto* const p = reinterpret_cast<const unsigned char*>(bytes.data());
    wchar_t* o = out;
    while (i < n) {
#if defined(__SSE2__)
        // All sixteen widened and stored, the ASCII ones kept: the room for the bytes left holds
        // them, and what lies past the ASCII run is written again.
        if (i + 16 <= n) {
            Widen16(p + i, o);
            const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
            const std::size_t run = high ? static_cast<std::size_t>(__builtin_ctz(high)) : 16;
            i += run;
            o += run;
            if (run == 16) continue;
        }
#endif
        const unsigned char b = p[i];
        if (b < 0x80) {
            *o++ = static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        if ((b & 0xF0) == 0xE0 && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            const char32_t c = char32_t(b & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6 | char32_t(p[i + 2] & 0x3F);
            if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
                *o++ = static_cast<wchar_t>(c);
                i += 3;
                continue;
            }
        }
        *o++ = static_cast<wchar_t>(NextUtf8(bytes, i));
    }
    return static_cast<std::size_t>(o - out);
}

struct IconvHandle {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    IconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (ok()) iconv_close(cd);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
    void reset() { iconv(cd, nullptr, nullptr, nullptr, nullptr); }
};

// wchar_t is UTF-32 in host order on Linux.
const char* WideName() { return "UTF-32LE"; }

bool EncodeWith(IconvHandle& h, std::wstring_view text, std::string& out)
{
    out.clear();
    if (!h.ok()) return false;
    h.reset();
    // One call for the whole text (digests of keys convert many short texts); a character the
    // target lacks, or one that is no scalar, sends the text through the loop below instead.
    std::u32string units(text.begin(), text.end());
    if (std::all_of(units.begin(), units.end(), IsScalar)) {
        out.resize(units.size() * 4 + 16);
        char* in = reinterpret_cast<char*>(units.data());
        size_t inLeft = units.size() * sizeof(char32_t);
        char* o = out.data();
        size_t oLeft = out.size();
        if (iconv(h.cd, &in, &inLeft, &o, &oLeft) != static_cast<size_t>(-1) &&
            iconv(h.cd, nullptr, nullptr, &o, &oLeft) != static_cast<size_t>(-1)) {
            out.resize(static_cast<size_t>(o - out.data()));
            return true;
        }
        h.reset();
        out.clear();
    }
    out.reserve(text.size() * 2);
    char buf[64];
    for (wchar_t wc : text) {
        char32_t c = static_cast<char32_t>(wc);
        if (!IsScalar(c)) c = kReplacement;
        uint32_t unit = static_cast<uint32_t>(c);
        char* in = reinterpret_cast<char*>(&unit);
        size_t inLeft = sizeof unit;
        char* o = buf;
        size_t oLeft = sizeof buf;
        if (iconv(h.cd, &in, &inLeft, &o, &oLeft) == static_cast<size_t>(-1)) {
            h.reset();
            out.push_back('?');
            continue;
        }
        out.append(buf, o - buf);
    }
    char* o = buf;
    size_t oLeft = sizeof buf;
    iconv(h.cd, nullptr, nullptr, &o, &oLeft);  // flush shift state (UTF-16 BOM-less targets write nothing)
    out.append(buf, o - buf);
    return true;
}

bool DecodeWith(IconvHandle& h, std::string_view bytes, std::wstring& out)
{
    out.clear();
    if (!h.ok()) return false;
    h.reset();
    out.reserve(bytes.size());
    std::string in(bytes);
    char* ip = in.data();
    size_t inLeft = in.size();
    uint32_t buf[256];
    while (inLeft > 0) {
        char* o = reinterpret_cast<char*>(buf);
        size_t oLeft = sizeof buf;
        const size_t r = iconv(h.cd, &ip, &inLeft, &o, &oLeft);
        const size_t produced = (reinterpret_cast<uint32_t*>(o) - buf);
        for (size_t k = 0; k < produced; ++k) out.push_back(static_cast<wchar_t>(buf[k]));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (truncated tail): replace one byte and go on.
            out.push_back(static_cast<wchar_t>(kReplacement));
            ++ip;
            --inLeft;
            h.reset();
        }
    }
    return true;
}

IconvHandle& GbkEncoder()
{
    thread_local IconvHandle h("GBK", WideName());
    return h;
}

IconvHandle& GbkDecoder()
{
    thread_local IconvHandle h(WideName(), "GBK");
    return h;
}

}  // namespace

void AppendUtf8(std::string& out, std::wstring_view text)
{
    // A short text (a field, a name) is encoded on the stack and appended once, without the
    // string being grown, filled and cut back.
    constexpr std::size_t kShort = 64;
    if (text.size() <= kShort) {
        char bytes[kShort * 4];
        char* p = bytes;
        for (const wchar_t c : text) {
            if (static_cast<uint32_t>(c) < 0x80) *p++ = static_cast<char>(c);
            else p = PutUtf8(p, static_cast<char32_t>(c));
        }
        out.append(bytes, static_cast<std::size_t>(p - bytes));
        return;
    }
    // The ASCII head is written in place: database columns and wire texts are mostly ASCII.
    const std::size_t at = out.size();
    out.resize(at + text.size());
    char* head = out.data() + at;
    std::size_t i = 0;
    for (; i < text.size() && static_cast<uint32_t>(text[i]) < 0x80; ++i) head[i] = static_cast<char>(text[i]);
    if (i == text.size()) return;
    // The rest written through a pointer into room for four bytes a character.
    out.resize(at + i + (text.size() - i) * 4);
    char* p = out.data() + at + i;
    for (; i < text.size(); ++i) p = PutUtf8(p, static_cast<char32_t>(text[i]));
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

void ToUtf8(std::wstring_view text, std::string& out)
{
    out.clear();
    AppendUtf8(out, text);
}

void FromUtf8(std::string_view bytes, std::wstring& out)
{
    const std::size_t ascii = AsciiHead(bytes);
    // A short text is decoded on the stack and stored at its own length: three bytes a Chinese
    // character would otherwise leave a string three times too long, on the heap where the
    // string's own room would hold it, and a new string's room is not cleared first. A string with
    // room enough (a reused buffer) is written where it lies.
    constexpr std::size_t kShort = 256;
    if (bytes.size() <= kShort && out.capacity() < bytes.size()) {
        wchar_t text[kShort];
        WidenAscii(bytes.data(), ascii, text);
        out.assign(text, ascii == bytes.size() ? ascii : ascii + DecodeUtf8(bytes, ascii, text + ascii));
        return;
    }
    out.resize(bytes.size());
    WidenAscii(bytes.data(), ascii, out.data());
    if (ascii < bytes.size()) out.resize(ascii + DecodeUtf8(bytes, ascii, out.data() + ascii));
}

std::wstring FromUtf8(std::string_view bytes)
{
    std::wstring out;
    FromUtf8(bytes, out);
    return out;
}

std::string WireBytes(std::string_view engineText)
{
    std::string bytes;
    bytes.reserve(engineText.size());
    std::size_t i = 0;
    while (i < engineText.size()) {
        const char32_t c = NextUtf8(engineText, i);
        if (c <= 0xFF) bytes.push_back(static_cast<char>(c));
        else AppendUtf8(bytes, c);
    }
    return bytes;
}

std::wstring FromWireUtf8(std::string_view engineText) { return FromUtf8(WireBytes(engineText)); }

std::wstring FromWireAnsi(std::string_view engineText)
{
    // Runs of bytes are GBK; a character beyond one byte came from a reference and is itself.
    std::wstring out;
    std::string run;
    std::size_t i = 0;
    while (i < engineText.size()) {
        const char32_t c = NextUtf8(engineText, i);
        if (c <= 0xFF) {
            run.push_back(static_cast<char>(c));
            continue;
        }
        out += FromGbk(run);
        run.clear();
        out.push_back(static_cast<wchar_t>(c));
    }
    return out + FromGbk(run);
}

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
#if defined(__SSE2__)
        // ASCII runs sixteen bytes a step, as DecodeUtf8 takes them.
        if (i + 16 <= bytes.size()) {
            const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i)));
            if (!high) {
                i += 16;
                continue;
            }
            i += static_cast<std::size_t>(__builtin_ctz(high));
        }
#endif
        const std::size_t at = i;
        const char32_t c = NextUtf8(bytes, i);
        if (c == kReplacement && !(i - at == 3 && bytes.substr(at, 3) == "\xEF\xBF\xBD")) return false;
    }
    return true;
}

std::string ToGbk(std::wstring_view text)
{
    // ASCII is its own GBK: plain ASCII (ini files, logs) and the long ASCII runs of mixed texts (keys
    // of digests and codes with a name among them) are copied, and iconv sees only what lies between
    // them. GBK has no shift state, so the pieces' bytes are those of the whole text. A short ASCII
    // run between other characters stays in their piece: an iconv call costs more than a few units.
    constexpr std::size_t kLongRun = 8;
    const std::size_t n = text.size();
    std::uint32_t any = 0;
    for (wchar_t c : text) any |= static_cast<std::uint32_t>(c);
    if (any < 0x80) return std::string(text.begin(), text.end());
    std::string out;
    out.reserve(n);  // every character is one byte or more
    std::string piece;
    std::size_t pending = 0;  // the start of what is not written yet
    bool ok = true;
    auto encodePending = [&](std::size_t end) {
        if (end <= pending) return;
        ok = EncodeWith(GbkEncoder(), text.substr(pending, end - pending), piece) && ok;
        out += piece;
    };
    for (std::size_t i = 0; i < n;) {
        if (static_cast<uint32_t>(text[i]) >= 0x80) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < n && static_cast<uint32_t>(text[j]) < 0x80) ++j;
        if (i == pending || j == n || j - i >= kLongRun) {
            encodePending(i);
            const std::size_t at = out.size();
            out.resize(at + (j - i));
            for (std::size_t k = i; k < j; ++k) out[at + k - i] = static_cast<char>(text[k]);
            pending = j;
        }
        i = j;
    }
    encodePending(n);
    if (!ok) out.clear();
    return out;
}

std::wstring FromGbk(std::string_view bytes)
{
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) return std::wstring(bytes.begin(), bytes.end());
    std::wstring out;
    DecodeWith(GbkDecoder(), bytes, out);
    return out;
}

std::string ToUtf16Le(std::wstring_view text)
{
    std::string out;
    AppendUtf16Le(out, text);
    return out;
}

void AppendUtf16Le(std::string& out, std::wstring_view text)
{
    // Written in place after one count of the units: archives write tables of millions of characters.
    const std::size_t at = out.size();
    out.resize(at + 2 * Utf16Length(text));
    WriteUtf16Le(out.data() + at, text);
}

namespace {

// The UTF-16LE bytes of the text at `out`; with `toNul` of its characters before the first NUL.
template <bool toNul>
char* EncodeUtf16Le(char* out, std::wstring_view text)
{
    unsigned char* p = reinterpret_cast<unsigned char*>(out);
    auto put = [&p](uint32_t u) {
        *p++ = static_cast<unsigned char>(u & 0xFF);
        *p++ = static_cast<unsigned char>(u >> 8);
    };
    for (wchar_t wc : text) {
        char32_t c = static_cast<char32_t>(wc);
        // One comparison for the common characters, U+0001 to U+D7FF; NUL comes by the longer way.
        if (c - 1 < 0xD7FF) {
            put(c);
            continue;
        }
        if (c == 0) {
            if (toNul) break;
            put(0);
            continue;
        }
        if (!IsScalar(c)) c = kReplacement;
        if (c < 0x10000) {
            put(c);
        } else {
            c -= 0x10000;
            put(0xD800 | (c >> 10));
            put(0xDC00 | (c & 0x3FF));
        }
    }
    return reinterpret_cast<char*>(p);
}

}  // namespace

char* WriteUtf16Le(char* out, std::wstring_view text) { return EncodeUtf16Le<false>(out, text); }

char* WriteUtf16LeToNul(char* out, std::wstring_view text) { return EncodeUtf16Le<true>(out, text); }

std::wstring FromUtf16Le(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size() / 2);
    const std::size_t units = bytes.size() / 2;
    auto at = [&bytes](std::size_t k) {
        return static_cast<uint16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                     (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
    };
    for (std::size_t k = 0; k < units; ++k) {
        const uint16_t u = at(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const uint16_t v = at(k + 1);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00)));
                ++k;
                continue;
            }
        }
        out.push_back(static_cast<wchar_t>((u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u));
    }
    if (bytes.size() % 2) out.push_back(static_cast<wchar_t>(kReplacement));
    return out;
}

std::size_t Utf16Length(std::wstring_view text)
{
    std::size_t n = 0;
    for (wchar_t c : text) n += (static_cast<uint32_t>(c) >= 0x10000 && IsScalar(c)) ? 2 : 1;
    return n;
}

bool Encode(std::wstring_view text, const char* encoding, std::string& out)
{
    IconvHandle h(encoding, WideName());
    return EncodeWith(h, text, out);
}

void AppendJsonString(std::string& out, std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += kHex[static_cast<unsigned char>(c) >> 4];
                out += kHex[static_cast<unsigned char>(c) & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

bool Decode(std::string_view bytes, const char* encoding, std::wstring& out)
{
    IconvHandle h(WideName(), encoding);
    return DecodeWith(h, bytes, out);
}

}  // namespace os::text
