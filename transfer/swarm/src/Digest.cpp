#include "Digest.h"

#include <link.h>
// The digest functions are deprecated in OpenSSL 3 for the EVP interface, and kept (see MD5Context).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "os/Module.h"
#include "os/TextCodec.h"

// libcrypto's MD5 is about twice as fast as a portable one; blocks and whole files of hundreds
// of megabytes go through it. Its own functions rather than the EVP interface, whose first use loads
// the system's OpenSSL configuration and starts the default provider (0.6 ms and some 70 page faults
// in each process that digests) for the same block code at the same speed.
struct MD5Context::Impl {
    MD5_CTX ctx;
};

MD5Context::MD5Context() : m_impl(new Impl) { MD5_Init(&m_impl->ctx); }

MD5Context::~MD5Context() { delete m_impl; }

void MD5Context::Update(const void* data, std::size_t length)
{
    if (!m_finalised && length > 0) MD5_Update(&m_impl->ctx, data, length);
}

void MD5Context::Final()
{
    if (!m_finalised) {
        MD5_Final(m_digest, &m_impl->ctx);
        m_finalised = true;
    }
}

CString MD5Context::HexDigest()
{
    Final();
    return DigestToHex(m_digest);
}

CString DigestToHex(const unsigned char digest[16])
{
    static const wchar_t kHex[] = L"0123456789abcdef";
    CString out;
    out.reserve(32);
    for (int i = 0; i < 16; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0f]);
    }
    return out;
}

CString MD5OfText(const CString& text)
{
    const std::string ansi = os::text::ToGbk(text);
    return MD5OfBuffer(ansi.data(), ansi.size());
}

CString MD5OfBuffer(const void* data, std::size_t length)
{
    MD5Context ctx;
    ctx.Update(data, length);
    return ctx.HexDigest();
}

CString MD5OfFile(const CString& path)
{
    FILE* f = std::fopen(os::text::ToUtf8(path).c_str(), "rb");
    if (!f) return CString();
    MD5Context ctx;
    std::vector<unsigned char> buf(1 << 20);
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) ctx.Update(buf.data(), n);
    std::fclose(f);
    return ctx.HexDigest();
}

bool VerifyFileMD5(const CString& path, const CString& expected)
{
    const CString actual = MD5OfFile(path);
    return !actual.IsEmpty() && actual == expected;
}

static const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64EncodeBytes(const std::string& bytes)
{
    std::string out;
    size_t i = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (; i + 2 < bytes.size(); i += 3) {
        out += kB64[b[i] >> 2];
        out += kB64[((b[i] & 3) << 4) | (b[i + 1] >> 4)];
        out += kB64[((b[i + 1] & 15) << 2) | (b[i + 2] >> 6)];
        out += kB64[b[i + 2] & 63];
    }
    if (i + 1 == bytes.size()) {
        out += kB64[b[i] >> 2];
        out += kB64[(b[i] & 3) << 4];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        out += kB64[b[i] >> 2];
        out += kB64[((b[i] & 3) << 4) | (b[i + 1] >> 4)];
        out += kB64[(b[i + 1] & 15) << 2];
        out += '=';
    }
    return out;
}

CString Base64Encode(const wchar_t* text, int length)
{
    std::string bytes;
    for (int i = 0; i < length; ++i) bytes.push_back(static_cast<char>(text[i] & 0xff));
    return CString(os::text::FromUtf8(Base64EncodeBytes(bytes)));
}

static int B64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;  // outside the alphabet: stays inside the table
}

int Base64DecodeBytes(const unsigned char* in, std::vector<unsigned char>& out, int length)
{
    out.clear();
    unsigned char group[4];
    int n = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = in[i];
        if (c == '\r' || c == '\n' || c == 0x01 || c == 0x02) continue;
        group[n++] = c;
        if (n < 4) continue;
        n = 0;
        const int a = B64Value(group[0]), b = B64Value(group[1]), c3 = B64Value(group[2]), d = B64Value(group[3]);
        out.push_back(static_cast<unsigned char>((a << 2) | (b >> 4)));
        if (group[2] != '=') out.push_back(static_cast<unsigned char>(((b & 15) << 4) | (c3 >> 2)));
        if (group[3] != '=') out.push_back(static_cast<unsigned char>(((c3 & 3) << 6) | d));
    }
    const int produced = static_cast<int>(out.size());
    out.push_back(0);
    return produced;
}

int Base64Decode(const CString& in, CString& out)
{
    const std::string ansi = os::text::ToGbk(in);
    std::vector<unsigned char> bytes;
    const int n =
        Base64DecodeBytes(reinterpret_cast<const unsigned char*>(ansi.data()), bytes, static_cast<int>(ansi.size()));
    out = CString(os::text::FromGbk(std::string(reinterpret_cast<const char*>(bytes.data()))));
    return n;
}

void SplitText(CString text, const CString& separator, std::vector<CString>& parts)
{
    if (separator.IsEmpty()) return;
    int pos;
    while ((pos = text.Find(std::wstring_view(separator))) >= 0) {
        parts.push_back(text.Left(pos));
        text = text.Mid(pos + separator.GetLength());
    }
    if (!text.IsEmpty() && text != separator) parts.push_back(text);
}

static CString FolderOf(const std::wstring& path)
{
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos || slash == 0) return CString(L"/");
    return CString(path.substr(0, slash + 1));
}

CString GetExeFolder() { return os::GetProgramFolder(); }

CString GetEngineFolder()
{
    // The platform's updater and network service keep the shared folder beside them when loaded. The
    // loaded objects are walked in memory: a look-up by name (dlopen's RTLD_NOLOAD) searched every
    // folder of the library path for each name first (47 failed opens in a worker).
    for (const char* name : {"libNetUpdate.so", "libTavrelNet.so"}) {
        struct Wanted {
            const char* name;
            std::string path;
        } wanted{name, {}};
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                auto* w = static_cast<Wanted*>(data);
                if (!info->dlpi_name || !*info->dlpi_name) return 0;
                const char* slash = std::strrchr(info->dlpi_name, '/');
                if (std::strcmp(slash ? slash + 1 : info->dlpi_name, w->name) != 0) return 0;
                w->path = info->dlpi_name;
                return 1;
            },
            &wanted);
        if (!wanted.path.empty()) return FolderOf(os::text::FromUtf8(wanted.path));
    }
    return GetExeFolder();
}

bool IsSafeFileToken(const CString& token)
{
    if (token.IsEmpty() || token == L"." || token.Find(L"..") >= 0) return false;
    for (wchar_t c : token)
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}
