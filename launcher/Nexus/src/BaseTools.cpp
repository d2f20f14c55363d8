#include "Nexus/BaseTools.h"

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>

#include "os/TextCodec.h"

namespace BASETOOLS {

namespace {

// A source ends at its first zero, as the system conversions read it.
std::string UpToNul(const std::string& text) { return text.substr(0, text.find('\0')); }
std::wstring UpToNul(const std::wstring& text) { return text.substr(0, text.find(L'\0')); }

std::string Hex(const unsigned char* bytes, std::size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string Md5Hex(const std::string& bytes)
{
    CryptoPP::Weak::MD5 md5;
    unsigned char digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
    return Hex(digest, sizeof digest);
}

template <class S>
void ReplaceAll(S& text, const S& search, const S& replacement)
{
    if (search.empty()) return;
    for (typename S::size_type at = text.find(search); at != S::npos; at = text.find(search, at + replacement.size()))
        text.replace(at, search.size(), replacement);
}

template <class S>
bool SplitLeftRight(const S& source, const S& separator, S& left, S& right)
{
    const auto at = source.find(separator);
    if (at == S::npos) return false;
    left = source.substr(0, at);
    right = source.substr(at + separator.size());
    return true;
}

}  // namespace

std::wstring AnsiToUnicode(const std::string& text) { return os::text::FromGbk(UpToNul(text)); }
std::string UnicodeToAnsi(const std::wstring& text) { return os::text::ToGbk(UpToNul(text)); }
std::wstring UTF8ToUnicode(const std::string& text) { return os::text::FromUtf8(UpToNul(text)); }
std::string UnicodeToUTF8(const std::wstring& text) { return os::text::ToUtf8(UpToNul(text)); }
std::wstring ConvertUtf8ToGBK(const std::string& text) { return UTF8ToUnicode(text); }
std::string ConvertGBKToUtf8(const std::wstring& text) { return UnicodeToUTF8(text); }
std::string ConvertTStringToString(const std::wstring& text) { return UnicodeToAnsi(text); }
std::string ConvertGBKToAnsi(const std::wstring& text) { return ConvertGBKToUtf8(text); }
std::wstring ConvertAnsiToGBK(const std::string& text) { return AnsiToUnicode(text); }
std::wstring ConvertGBKToUnicode(const std::wstring& text) { return text; }
std::wstring ConvertUnicodeToGBK(const std::wstring& text) { return text; }

bool BuildMd5Code(std::string& input, std::string& output)
{
    output = Md5Hex(input);
    return !output.empty();
}

bool BuildMd5Code(const std::wstring& input, std::wstring& output)
{
    output = AnsiToUnicode(Md5Hex(UnicodeToAnsi(input)));
    return !output.empty();
}

void StringReplace(std::string& text, const std::string& search, const std::string& replacement)
{
    ReplaceAll(text, search, replacement);
}

void StringReplace(std::wstring& text, const std::wstring& search, const std::wstring& replacement)
{
    ReplaceAll(text, search, replacement);
}

void StringMulitSplit(const std::wstring& source, const std::wstring& delimiters, std::vector<std::wstring>& out)
{
    out.clear();
    const std::wstring copy = source;
    std::wstring::size_type at = 0;
    while (at < copy.size()) {
        const auto begin = copy.find_first_not_of(delimiters, at);
        if (begin == std::wstring::npos) break;
        auto end = copy.find_first_of(delimiters, begin);
        if (end == std::wstring::npos) end = copy.size();
        out.push_back(copy.substr(begin, end - begin));
        at = end;
    }
}

bool StringSplitLeftRight(const std::string& source, const std::string& separator, std::string& left,
                          std::string& right)
{
    return SplitLeftRight(source, separator, left, right);
}

bool StringSplitLeftRight(const std::wstring& source, const std::wstring& separator, std::wstring& left,
                          std::wstring& right)
{
    return SplitLeftRight(source, separator, left, right);
}

std::wstring& StringLtrim(std::wstring& text, wchar_t c)
{
    if (text.empty()) return text;
    const auto at = text.find_first_not_of(c);
    if (at == std::wstring::npos) text.clear();
    else text.erase(0, at);
    return text;
}

std::wstring& StringRtrim(std::wstring& text, wchar_t c)
{
    if (text.empty()) return text;
    const auto at = text.find_last_not_of(c);
    if (at == std::wstring::npos) text.clear();
    else text.erase(at + 1);
    return text;
}

std::wstring& StringTrim(std::wstring& text, wchar_t c) { return StringRtrim(StringLtrim(text, c), c); }

void StringSplitBySize(const std::wstring& source, int size, std::vector<std::wstring>& out)
{
    const std::string bytes = ConvertTStringToString(source);
    std::string piece;
    int units = 0;
    int halves = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes[at]);
        if (b >= 0x80) {
            piece += bytes.substr(at, 2);
            at += 2;
            ++units;
        } else {
            piece += bytes[at];
            ++at;
            if (++halves == 2) {
                halves = 0;
                ++units;
            }
        }
        if (units >= size) {
            out.push_back(ConvertAnsiToGBK(piece));
            piece.clear();
            units = 0;
            halves = 0;
        }
    }
    if (!piece.empty() && piece != "\n\r") out.push_back(ConvertAnsiToGBK(piece));
}

}  // namespace BASETOOLS
