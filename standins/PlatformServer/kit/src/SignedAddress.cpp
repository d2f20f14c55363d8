#include "PlatformServer/SignedAddress.h"

#include <cryptopp/hmac.h>
#include <cryptopp/misc.h>
#include <cryptopp/sha.h>

#include <cctype>

#include "PlatformServer/PasswordHash.h"

namespace platform_server {

namespace {
constexpr std::size_t kSecretBytes = 32;
constexpr const char* kExpiresParam = "expires";
constexpr const char* kSignatureParam = "signature";
constexpr std::size_t kMostExpiryDigits = 18;  // within a long long
}  // namespace

AddressSigner::AddressSigner(std::chrono::seconds lifetime)
    : AddressSigner(PasswordHash::RandomHex(kSecretBytes), lifetime)
{}

std::string AddressSigner::Signature(const std::string& storePath, const std::string& expires) const
{
    CryptoPP::HMAC<CryptoPP::SHA256> mac(reinterpret_cast<const CryptoPP::byte*>(secret_.data()), secret_.size());
    // The path cannot hold a line feed that the mirrors would serve, so path and time cannot be shifted into
    // each other.
    const std::string text = storePath + "\n" + expires;
    unsigned char digest[CryptoPP::HMAC<CryptoPP::SHA256>::DIGESTSIZE];
    mac.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
    return PasswordHash::Hex(digest, sizeof digest);
}

std::string AddressSigner::Query(const std::string& storePath, std::time_t now) const
{
    const std::string expires = std::to_string(static_cast<long long>(now) + lifetime_.count());
    return std::string(kExpiresParam) + "=" + expires + "&" + kSignatureParam + "=" + Signature(storePath, expires);
}

bool AddressSigner::Valid(const std::string& storePath, const std::string& query, std::time_t now) const
{
    const std::string expires = QueryValue(query, kExpiresParam), given = QueryValue(query, kSignatureParam);
    if (expires.empty() || expires.size() > kMostExpiryDigits || given.empty()) return false;
    for (char c : expires)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    if (std::stoll(expires) < static_cast<long long>(now)) return false;
    const std::string wanted = Signature(storePath, expires);
    return given.size() == wanted.size() &&
           CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(given.data()),
                                     reinterpret_cast<const CryptoPP::byte*>(wanted.data()), wanted.size());
}

std::string QueryValue(const std::string& query, const std::string& name)
{
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string part = query.substr(start, end - start);
        if (part.size() > name.size() && part.compare(0, name.size(), name) == 0 && part[name.size()] == '=')
            return part.substr(name.size() + 1);
        start = end + 1;
    }
    return std::string();
}

}  // namespace platform_server
