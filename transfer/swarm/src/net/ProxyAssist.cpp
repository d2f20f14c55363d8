#include "net/ProxyAssist.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "AutoLock.h"
#include "Digest.h"
#include "Log4C.h"
#include "os/DataProtection.h"
#include "os/Registry.h"
#include "os/TextCodec.h"

namespace {

CString EnvText(const char* name)
{
    const char* v = std::getenv(name);
    return v ? CString(os::text::FromUtf8(v)) : CString();
}

bool HostBypassed(const CString& host)
{
    CString list = EnvText("no_proxy");
    if (list.IsEmpty()) list = EnvText("NO_PROXY");
    if (list.IsEmpty()) return false;
    CString h = host;
    h.MakeLower();
    int start = 0;
    for (CString item = list.Tokenize(L", ", start); start >= 0; item = list.Tokenize(L", ", start)) {
        item.MakeLower();
        item.TrimLeft(L'.');
        if (item == L"*" || h == item ||
            (h.GetLength() > item.GetLength() && h.Right(item.GetLength() + 1) == L"." + item))
            return true;
    }
    return false;
}

}  // namespace

bool GetSystemProxy(CString& proxyText, const CString& host)
{
    CString proxy = EnvText("http_proxy");
    if (proxy.IsEmpty()) proxy = EnvText("HTTP_PROXY");
    proxy.Trim();
    if (proxy.IsEmpty()) return false;
    if (HostBypassed(host.IsEmpty() ? CString(os::text::FromUtf8(kProxyTestHost)) : host)) return false;
    // "http://user@host:port/" names the same proxy as "host:port".
    const int scheme = proxy.Find(L"://");
    if (scheme >= 0) proxy = proxy.Mid(scheme + 3);
    const int at = proxy.ReverseFind(L'@');
    if (at >= 0) proxy = proxy.Mid(at + 1);
    const int slash = proxy.Find(L'/');
    if (slash >= 0) proxy = proxy.Left(slash);
    if (proxy.IsEmpty()) return false;
    proxyText = proxy;
    return true;
}

bool SystemProxyConfigured()
{
    CString proxy;
    return GetSystemProxy(proxy);
}

bool HandleProxyAuthRequest(const std::function<bool()>& proxyConfigured)
{
    static long long s_lastTick = 0;
    static bool s_allowed = false;
    using namespace std::chrono;
    const long long entered = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    CAutoLock lock(L"HANDLE_PROXY_AUTH_REQ");
    if (s_lastTick < entered) {
        s_allowed = !proxyConfigured();
        s_lastTick = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    return s_allowed;
}

namespace {

struct ProxyCredentials {
    CString user;
    CString password;
    bool loaded = false;

    bool Load()
    {
        const os::registry::Key key{os::registry::Root::CurrentUser, os::text::FromUtf8(kProxyCredentialKey)};
        std::wstring name, stored;
        if (!os::registry::KeyExists(key)) return false;
        if (!os::registry::GetString(key, L"proxyName", name)) {
            constexpr int kValueNotFound = 2;
            P2SPLog(L"获取proxyname失败, 用户名长度:%d 失败码：%d", static_cast<int>(name.size()) + 1, kValueNotFound);
            return false;
        }
        if (!os::registry::GetString(key, L"proxyPW", stored)) return false;
        user = name;
        if (stored.empty()) return true;
        std::wstring plain;
        if (os::protect::LooksProtected(stored)) {
            if (os::protect::UnprotectText(stored, plain)) password = plain;
            return true;
        }
        // The old form is read this once and stored sealed from now on; a value that does not
        // decrypt is left as it is (the password is then empty).
        if (!TryDecryptProxyPassword(stored, password)) return true;
        std::wstring sealed;
        if (os::protect::ProtectText(password, sealed)) os::registry::SetString(key, L"proxyPW", sealed);
        return true;
    }
};

std::mutex g_credentialsGuard;
ProxyCredentials* g_credentials = nullptr;

}  // namespace

bool GetProxyCredentials(CString& user, CString& password)
{
    {
        std::lock_guard<std::mutex> guard(g_credentialsGuard);
        if (!g_credentials) {
            g_credentials = new ProxyCredentials;
            g_credentials->Load();
        }
    }
    CAutoLock lock(L"PROXY_PROXY_AUTH_INFO");
    if (g_credentials->user.IsEmpty()) return false;
    user = g_credentials->user;
    password = g_credentials->password;
    return true;
}

void ResetProxyCredentials()
{
    std::lock_guard<std::mutex> guard(g_credentialsGuard);
    delete g_credentials;
    g_credentials = nullptr;
}

// ---- the old DES form ----

namespace {

// The built-in key of the old form; only used to read an old value once.
const unsigned char kLegacyKey[8] = {'4', '0', '2', '6', '3', '9', '1', '7'};

const unsigned char IP[64] = {58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
                              14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
                              27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};
const unsigned char FP[64] = {40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
                              62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
                              51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};
const unsigned char E[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                             12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                             22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
const unsigned char P[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                             2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
const unsigned char PC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                               35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                               46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
const unsigned char PC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                               26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                               51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
const unsigned char SHIFTS[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
const unsigned char SBOX[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8, 14, 6,  11, 3,  4, 9, 7, 2,  13, 12, 0, 5, 10, 3,  13, 4,  7, 15, 2,  8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0,  14, 7, 11, 10, 4,  13, 1, 5, 8, 12, 6,  9,  3, 2, 15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0, 8, 13, 3,  12, 9, 7, 5, 10, 6, 1, 13, 0,  11, 7, 4, 9, 1,  10, 14, 3, 5, 12, 2,  15, 8, 6,
     1, 4,  11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5,  9, 2, 6,  11, 13, 8, 1, 4, 10, 7,  9,  5, 0, 15, 14, 2,  3, 12},
    {13, 2, 8, 4, 6,  15, 11, 1, 10, 9,  3,  14, 5, 0, 12, 7, 1, 15, 13, 8, 10, 3, 7,  4,  12, 5, 6, 11, 0, 14, 9, 2, 7,
     11, 4, 1, 9, 12, 14, 2,  0, 6,  10, 13, 15, 3, 5, 8,  2, 1, 14, 7,  4, 10, 8, 13, 15, 12, 9, 0, 3,  5, 6,  11}};

// Bit n (1..64) is bit (n-1) mod 8, from the least significant, of byte (n-1) div 8.
void ToBits(const unsigned char* bytes, unsigned char* bits, int count)
{
    for (int i = 0; i < count; ++i) bits[i] = (bytes[i / 8] >> (i % 8)) & 1;
}

void FromBits(const unsigned char* bits, unsigned char* bytes, int count)
{
    std::memset(bytes, 0, static_cast<size_t>(count / 8));
    for (int i = 0; i < count; ++i) bytes[i / 8] |= static_cast<unsigned char>(bits[i] << (i % 8));
}

void Feistel(const unsigned char* r, const unsigned char* k, unsigned char* out)
{
    unsigned char x[48];
    for (int i = 0; i < 48; ++i) x[i] = r[E[i] - 1] ^ k[i];
    unsigned char s[32];
    for (int i = 0; i < 8; ++i) {
        const unsigned char* b = x + 6 * i;
        const int row = (b[0] << 1) | b[5];
        const int col = (b[1] << 3) | (b[2] << 2) | (b[3] << 1) | b[4];
        const int v = SBOX[i][row * 16 + col];
        for (int j = 0; j < 4; ++j) s[4 * i + j] = (v >> j) & 1;  // from the low bit
    }
    for (int i = 0; i < 32; ++i) out[i] = s[P[i] - 1];
}

}  // namespace

void DES::SetKey(const unsigned char key[8])
{
    unsigned char bits[64], cd[56];
    ToBits(key, bits, 64);
    for (int i = 0; i < 56; ++i) cd[i] = bits[PC1[i] - 1];
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < SHIFTS[round]; ++s) {
            const unsigned char c0 = cd[0], d0 = cd[28];
            std::memmove(cd, cd + 1, 27);
            cd[27] = c0;
            std::memmove(cd + 28, cd + 29, 27);
            cd[55] = d0;
        }
        for (int i = 0; i < 48; ++i) m_subkeys[round][i] = cd[PC2[i] - 1];
    }
}

void DES::Process(unsigned char block[8], bool decrypt) const
{
    unsigned char bits[64], lr[64];
    ToBits(block, bits, 64);
    for (int i = 0; i < 64; ++i) lr[i] = bits[IP[i] - 1];
    unsigned char* l = lr;
    unsigned char* r = lr + 32;
    unsigned char f[32], t[32];
    for (int round = 0; round < 16; ++round) {
        if (decrypt) {
            // (L, R) <- (f(L, K) xor R, L), K16 first
            Feistel(l, m_subkeys[15 - round], f);
            for (int i = 0; i < 32; ++i) t[i] = f[i] ^ r[i];
            std::memcpy(r, l, 32);
            std::memcpy(l, t, 32);
        } else {
            // (L, R) <- (R, L xor f(R, K)), K1 first
            Feistel(r, m_subkeys[round], f);
            for (int i = 0; i < 32; ++i) t[i] = l[i] ^ f[i];
            std::memcpy(l, r, 32);
            std::memcpy(r, t, 32);
        }
    }
    for (int i = 0; i < 64; ++i) bits[i] = lr[FP[i] - 1];
    FromBits(bits, block, 64);
}

bool TryDecryptProxyPassword(const CString& stored, CString& password)
{
    // The stored text is decoded to bytes directly: cipher text is no text in any code page.
    const std::string text = os::text::ToGbk(stored);
    std::vector<unsigned char> bytes;
    const int n =
        Base64DecodeBytes(reinterpret_cast<const unsigned char*>(text.data()), bytes, static_cast<int>(text.size()));
    std::string cipher(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(n));
    const size_t firstZero = cipher.find('\0');
    if (firstZero != std::string::npos) cipher.resize(firstZero);
    password.Empty();
    if (cipher.empty() || cipher.size() % 8 != 0) return false;
    DES des;
    des.SetKey(kLegacyKey);
    for (size_t i = 0; i < cipher.size(); i += 8) des.Process(reinterpret_cast<unsigned char*>(&cipher[i]), true);
    const size_t zero = cipher.find('\0');
    if (zero != std::string::npos) cipher.resize(zero);
    const size_t lf = cipher.rfind('\n');
    if (lf == std::string::npos) return false;
    password = CString(os::text::FromGbk(cipher.substr(0, lf)));
    return true;
}

CString DecryptProxyPassword(const CString& stored)
{
    CString password;
    TryDecryptProxyPassword(stored, password);
    return password;
}

std::string EncryptProxyPasswordForTest(const std::string& plainWithFiller)
{
    std::string cipher = plainWithFiller;
    DES des;
    des.SetKey(kLegacyKey);
    for (size_t i = 0; i + 8 <= cipher.size(); i += 8) des.Process(reinterpret_cast<unsigned char*>(&cipher[i]), false);
    return Base64EncodeBytes(cipher);
}
