/*
 * Turns a wire password into a salted PBKDF2 text for storing, and checks a password against such
 * a text. Make writes the scheme, iterations, salt and hash into one text and Verify reads them
 * back from it, so texts made with another iteration count still verify. VerifyKept puts a
 * process-wide memory of past successes before Verify, to spare repeated derivations. WireDigest
 * gives the MD5 digest of a password in hex; Make and Verify do not call it and take their input
 * as it comes.
 */
#include "PlatformServer/PasswordHash.h"

// Must stand before the Crypto++ includes: md5.h then offers MD5 under CryptoPP::Weak, the name
// WireDigest uses.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/hex.h>
#include <cryptopp/hmac.h>
#include <cryptopp/md5.h>
#include <cryptopp/misc.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>
#include <sys/random.h>

#include <array>
#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace platform_server::PasswordHash {

namespace {

constexpr unsigned kIterations = 1000;  // the wire value is already a digest; raise with care (sign-in cost)
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr const char* kScheme = "pbkdf2-sha256";

// Takes lower-case digits only, as Hex writes them: "a0" gives 10 * 16 + 0 = 160. On false, `out`
// may hold the bytes before the bad pair; after an odd length it is untouched.
bool FromHex(const std::string& hex, std::vector<unsigned char>& out)
{
    if (hex.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        auto v = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        int hi = v(hex[i]), lo = v(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

std::vector<unsigned char> Derive(const std::string& password, const std::vector<unsigned char>& salt,
                                  unsigned iterations)
{
    std::vector<unsigned char> out(kHashBytes);
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    kdf.DeriveKey(out.data(), out.size(), 0, reinterpret_cast<const CryptoPP::byte*>(password.data()), password.size(),
                  salt.data(), salt.size(), iterations);
    return out;
}

}  // namespace

std::string Hex(const unsigned char* data, std::size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0xF]);
    }
    return out;
}

std::string RandomHex(std::size_t bytes)
{
    std::vector<unsigned char> buf(bytes);
    std::size_t got = 0;
    // getrandom may give fewer bytes than asked for, so the loop goes on behind those already
    // there.
    while (got < bytes) {
        ssize_t n = getrandom(buf.data() + got, bytes - got, 0);
        if (n < 0) throw std::runtime_error("getrandom failed");
        got += static_cast<std::size_t>(n);
    }
    return Hex(buf.data(), buf.size());
}

std::string Make(const std::string& wirePassword)
{
    std::vector<unsigned char> salt;
    FromHex(RandomHex(kSaltBytes), salt);
    auto hash = Derive(wirePassword, salt, kIterations);
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + Hex(salt.data(), salt.size()) + "$" +
           Hex(hash.data(), hash.size());
}

bool Verify(const std::string& wirePassword, const std::string& stored)
{
    // scheme$iterations$salt$hash
    auto a = stored.find('$');
    // A missing `$` carries npos on to `c`, so the one test below covers all three.
    auto b = a == std::string::npos ? a : stored.find('$', a + 1);
    auto c = b == std::string::npos ? b : stored.find('$', b + 1);
    if (c == std::string::npos || stored.compare(0, a, kScheme) != 0) return false;
    unsigned long iterations = std::strtoul(stored.substr(a + 1, b - a - 1).c_str(), nullptr, 10);
    std::vector<unsigned char> salt, expected;
    // strtoul gives 0 for a text that does not start with a number, which is refused here. The
    // upper limit bounds how long a stored text can keep the derivation busy, so both tests come
    // before it.
    if (iterations == 0 || iterations > 10000000 || !FromHex(stored.substr(b + 1, c - b - 1), salt) ||
        !FromHex(stored.substr(c + 1), expected) || expected.size() != kHashBytes)
        return false;
    auto got = Derive(wirePassword, salt, static_cast<unsigned>(iterations));
    // Takes the same time wherever the bytes differ, so the time tells nothing about the expected
    // hash.
    return CryptoPP::VerifyBufsEqual(got.data(), expected.data(), kHashBytes);
}

namespace {

// The successes VerifyKept remembers, each as the keyed digest of its pair. Emptied when full: a
// server sees a few hundred callers, and a forgotten one pays one derivation more.
class KeptSuccesses {
public:
    static KeptSuccesses& Process()
    {
        static KeptSuccesses kept;
        return kept;
    }

    std::string Mark(const std::string& wirePassword, const std::string& stored) const
    {
        CryptoPP::HMAC<CryptoPP::SHA256> mac(key_.data(), key_.size());
        mac.Update(reinterpret_cast<const CryptoPP::byte*>(stored.data()), stored.size());
        const CryptoPP::byte separator = 0;
        // The zero byte keeps the two texts apart: without it "ab" with "c" and "a" with "bc"
        // would give the same mark.
        mac.Update(&separator, 1);
        mac.Update(reinterpret_cast<const CryptoPP::byte*>(wirePassword.data()), wirePassword.size());
        std::string mark(CryptoPP::HMAC<CryptoPP::SHA256>::DIGESTSIZE, '\0');
        mac.Final(reinterpret_cast<CryptoPP::byte*>(mark.data()));
        return mark;
    }

    bool Has(const std::string& mark)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return marks_.count(mark) != 0;
    }

    void Keep(std::string mark)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (marks_.size() >= kMost) marks_.clear();
        marks_.insert(std::move(mark));
    }

private:
    static constexpr std::size_t kMost = 4096;

    KeptSuccesses()
    {
        std::vector<unsigned char> key;
        FromHex(RandomHex(key_.size()), key);
        std::copy(key.begin(), key.end(), key_.begin());
    }

    // Drawn at random once a process and only read afterwards, so Mark needs no lock; the mutex is
    // for `marks_`.
    std::array<CryptoPP::byte, 32> key_{};
    std::mutex mutex_;
    std::unordered_set<std::string> marks_;
};

}  // namespace

// The mark covers both texts, so once `stored` changes, the old password's mark no longer matches.
// A failure is not remembered and pays the derivation each time. Two threads may derive the same
// pair at once; the second Keep then adds nothing.
bool VerifyKept(const std::string& wirePassword, const std::string& stored)
{
    KeptSuccesses& kept = KeptSuccesses::Process();
    std::string mark = kept.Mark(wirePassword, stored);
    if (kept.Has(mark)) return true;
    if (!Verify(wirePassword, stored)) return false;
    kept.Keep(std::move(mark));
    return true;
}

std::string WireDigest(const std::string& password)
{
    CryptoPP::Weak::MD5 md5;
    unsigned char digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(password.data()), password.size());
    return Hex(digest, sizeof digest);
}

}  // namespace platform_server::PasswordHash
