/*
 * Seals bytes or text with AES-256-GCM under a per-user key file in the configuration folder, and
 * opens them again. A sealed value is the magic, a version byte, the nonce, the ciphertext and the
 * tag; the text functions wrap this in Base64. Both directions load the key on each call, so a
 * value can be opened only while the key file that sealed it is still in place. Failure returns
 * false and leaves the caller's output as it was.
 */
#include "os/DataProtection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/osrng.h>

#include <cstdio>
#include <mutex>

#include "os/ConfigFolder.h"
#include "os/TextCodec.h"

namespace os::protect {
namespace {

constexpr char kMagic[4] = {'K', 'V', 'X', 'P'};
constexpr unsigned char kVersion = 1;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// 4 + 1 + 12 = 17 bytes. With the 16-byte tag, the shortest sealed value, that of an empty text,
// has 33 bytes.
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 1 + kNonceSize;
constexpr const char* kKeyFileName = "protect.key";

bool ReadAll(int fd, std::string& out)
{
    char buf[256];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

bool ReadKey(const std::string& path, std::string& key)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    std::string bytes;
    // The checks use the open descriptor, not the path, so they concern the very file that is
    // read: a regular file owned by the effective user.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && ReadAll(fd, bytes);
    close(fd);
    if (!ok || bytes.size() != kKeySize) return false;
    key = bytes;
    return true;
}

// Loads this user's key, creating it the first time. Two processes creating it at once agree on
// one key: each writes a private temporary file and links it into place; the loser reads the
// winner's key.
bool LoadKey(std::string& key)
{
    // Keeps threads of this process apart; the link below settles races between processes.
    static std::mutex mutex;
    std::lock_guard<std::mutex> guard(mutex);
    std::wstring folder = UserConfigFolder();
    std::string path = text::ToUtf8(folder) + "/" + kKeyFileName;
    if (ReadKey(path, key)) return true;
    if (!EnsurePrivateFolder(folder)) return false;

    // Placed beside the key because a hard link cannot cross file systems.
    std::string tmp = path + ".XXXXXX";
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    fchmod(fd, 0600);
    std::string fresh(kKeySize, '\0');
    CryptoPP::AutoSeededRandomPool rng;
    rng.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(fresh.data()), fresh.size());
    // Written in full and flushed before it gets its final name, so that a reader does not meet a
    // partial key.
    bool written = write(fd, fresh.data(), fresh.size()) == static_cast<ssize_t>(fresh.size()) && fsync(fd) == 0;
    close(fd);
    // link fails if the name exists, where rename would replace another process's key. Either way
    // the read below returns the key that is in place.
    if (written) link(tmp.c_str(), path.c_str());
    unlink(tmp.c_str());
    return ReadKey(path, key);
}

const CryptoPP::byte* Bytes(const std::string& s) { return reinterpret_cast<const CryptoPP::byte*>(s.data()); }

}  // namespace

bool Protect(std::string_view plain, std::string& sealed)
{
    std::string key;
    if (!LoadKey(key)) return false;
    try {
        // Each call draws a new nonce, since GCM must not reuse one under the same key. It is
        // stored in the clear because opening needs it.
        std::string nonce(kNonceSize, '\0');
        CryptoPP::AutoSeededRandomPool rng;
        rng.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(nonce.data()), nonce.size());
        CryptoPP::GCM<CryptoPP::AES>::Encryption enc;
        enc.SetKeyWithIV(Bytes(key), key.size(), Bytes(nonce), nonce.size());
        std::string out(kMagic, sizeof kMagic);
        out.push_back(static_cast<char>(kVersion));
        out += nonce;
        std::string cipher;
        // The source pumps all input during construction. The filter owns the sink and appends the
        // tag to the ciphertext.
        CryptoPP::StringSource(
            reinterpret_cast<const CryptoPP::byte*>(plain.data()), plain.size(), true,
            new CryptoPP::AuthenticatedEncryptionFilter(enc, new CryptoPP::StringSink(cipher), false, kTagSize));
        sealed = out + cipher;
        return true;
    } catch (const CryptoPP::Exception&) {
        return false;
    }
}

bool Unprotect(std::string_view sealed, std::string& plain)
{
    // The length is tested first, so that the header can be read without running past the end.
    if (sealed.size() < kHeaderSize + kTagSize ||
        sealed.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic) ||
        static_cast<unsigned char>(sealed[sizeof kMagic]) != kVersion)
        return false;
    std::string key;
    if (!LoadKey(key)) return false;
    try {
        std::string nonce(sealed.substr(sizeof kMagic + 1, kNonceSize));
        CryptoPP::GCM<CryptoPP::AES>::Decryption dec;
        dec.SetKeyWithIV(Bytes(key), key.size(), Bytes(nonce), nonce.size());
        // Text is held here until the tag is verified; a mismatch throws, and plain keeps its old
        // value.
        std::string out;
        std::string_view body = sealed.substr(kHeaderSize);
        CryptoPP::AuthenticatedDecryptionFilter filter(
            dec, new CryptoPP::StringSink(out), CryptoPP::AuthenticatedDecryptionFilter::THROW_EXCEPTION, kTagSize);
        // The Redirector forwards to the filter without owning it; attached directly, the stack
        // object would be deleted by the source.
        CryptoPP::StringSource(reinterpret_cast<const CryptoPP::byte*>(body.data()), body.size(), true,
                               new CryptoPP::Redirector(filter));
        plain = out;
        return true;
    } catch (const CryptoPP::Exception&) {
        return false;
    }
}

namespace {

std::string ToBase64(const std::string& bytes)
{
    std::string out;
    // false turns line breaks off, which FromBase64 would reject.
    CryptoPP::StringSource(bytes, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
    return out;
}

bool FromBase64(std::wstring_view text, std::string& bytes)
{
    std::string narrow;
    for (wchar_t c : text) {
        // Checked by hand because the Crypto++ decoder skips foreign characters instead of
        // failing.
        bool ok = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'+' ||
                  c == L'/' || c == L'=';
        if (!ok) return false;
        narrow.push_back(static_cast<char>(c));
    }
    if (narrow.empty() || narrow.size() % 4 != 0) return false;
    bytes.clear();
    CryptoPP::StringSource(narrow, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(bytes)));
    return true;
}

}  // namespace

bool ProtectText(std::wstring_view plain, std::wstring& sealedBase64)
{
    std::string sealed;
    if (!Protect(text::ToUtf8(plain), sealed)) return false;
    sealedBase64 = text::FromUtf8(ToBase64(sealed));
    return true;
}

bool UnprotectText(std::wstring_view sealedBase64, std::wstring& plain)
{
    std::string sealed, bytes;
    if (!FromBase64(sealedBase64, sealed) || !Unprotect(sealed, bytes)) return false;
    plain = text::FromUtf8(bytes);
    return true;
}

// Tests the form alone, without key or tag, so true does not promise that UnprotectText will
// succeed.
bool LooksProtected(std::wstring_view text)
{
    std::string sealed;
    return FromBase64(text, sealed) && sealed.size() >= kHeaderSize + kTagSize &&
           sealed.compare(0, sizeof kMagic, kMagic, sizeof kMagic) == 0 &&
           static_cast<unsigned char>(sealed[sizeof kMagic]) == kVersion;
}

}  // namespace os::protect
