/*
 * Signs a user in from a link: the page route passes two query values to Decode, which recovers
 * the token's AES key with RSA and then the token's text with that key, and the route splits that
 * text into name and credential for CheckHeaderAccount. Open has to come first, as it fills the
 * modulus, exponent and vector that the routes work with. One three-line text form serves both the
 * store and the older key file. A query that does not decode gets a page asking for a sign-in, not
 * an HTTP error.
 */
#include "MemberCentre.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/integer.h>
#include <cryptopp/modes.h>
#include <cryptopp/nbtheory.h>
#include <cryptopp/osrng.h>
#include <cryptopp/rsa.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PlatformServer/HeaderAccount.h"
#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/SignedAddress.h"
#include "PlatformServer/StoredSecret.h"

namespace platform_server {

namespace {

constexpr const char* kSecretName = "member-centre-key";
// Where servers before the key was kept in the store kept it (the store folder, which the mirrors serve).
constexpr const char* kFormerKeyFile = "member-centre.key";
// 2^1023 is about 8.99 * 10^307, so a modulus below it, and every number below that modulus, fits
// in 308 digits.
constexpr std::size_t kBlockDigits = 308;
constexpr std::size_t kIvChars = 16;
constexpr std::size_t kKeyChars = 16;  // what the client's token key counts of its text

std::string Decimal(const CryptoPP::Integer& n) { return CryptoPP::IntToString(n, 10); }

bool Make(std::string& modulus, std::string& exponent, std::string& iv)
{
    CryptoPP::AutoSeededRandomPool rng;
    const CryptoPP::Integer limit = CryptoPP::Integer::Power2(1023);  // below 10^308
    CryptoPP::InvertibleRSAFunction key;
    try {
        do key.Initialize(rng, 1023, CryptoPP::Integer(65537));
        while (key.GetModulus() >= limit);
    } catch (const CryptoPP::Exception&) {
        return false;
    }
    modulus = Decimal(key.GetModulus());
    exponent = Decimal(key.GetPrivateExponent());
    // Two hex digits to a byte give the 16 characters ReadKey insists on; Decode uses the
    // characters themselves as the vector, not the bytes they spell.
    iv = PasswordHash::RandomHex(kIvChars / 2);
    return true;
}

std::string HtmlText(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// `paragraph` goes in as markup, so text that comes from data must pass through HtmlText first.
HttpReply Page(const std::string& paragraph)
{
    return HttpReply::Text(200,
                           "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>会员中心</title></head><body>\n"
                           "<h1>会员中心</h1>\n<p>" +
                               paragraph + "</p>\n</body></html>\n",
                           "text/html; charset=utf-8");
}

// The key's text: modulus, private exponent and vector, a line each.
bool ReadKey(std::istream& in, std::string& modulus, std::string& exponent, std::string& iv)
{
    return std::getline(in, modulus) && std::getline(in, exponent) && std::getline(in, iv) && iv.size() == kIvChars &&
           !modulus.empty() && !exponent.empty();
}

}  // namespace

bool MemberCentreKey::Open(Store& store, const std::string& folder, std::string& error)
{
    // A key a former server kept in the store folder is taken into the store (the clients' settings name it) and
    // its file removed: the mirrors served it to anyone.
    const std::string former = folder.empty() ? std::string() : folder + "/" + kFormerKeyFile;
    const std::string text = StoredSecret(
        store, kSecretName,
        [&] {
            std::string modulus, exponent, iv;
            // A missing or malformed file falls through to Make, which overwrites whatever ReadKey
            // had already filled in.
            if (std::ifstream in(former); !former.empty() && ReadKey(in, modulus, exponent, iv))
                return modulus + "\n" + exponent + "\n" + iv + "\n";
            return Make(modulus, exponent, iv) ? modulus + "\n" + exponent + "\n" + iv + "\n" : std::string();
        },
        error);
    if (text.empty()) return false;
    std::istringstream in(text);
    if (!ReadKey(in, modulus_, exponent_, iv_)) {
        error = "the member-centre key in the store does not read";
        return false;
    }
    std::error_code ignored;
    // Removed only once the store's key has been read back, so a failing store does not cost the
    // former key; a file that is not there is no error.
    if (!former.empty()) std::filesystem::remove(former, ignored);
    return true;
}

bool MemberCentreKey::Decode(const std::string& keyInfo, const std::string& token, std::string& plain) const
{
    // Whole blocks only: 308 or 616 digits pass, the five of "12345" do not.
    if (keyInfo.empty() || keyInfo.size() % kBlockDigits != 0 || token.empty()) return false;
    if (keyInfo.find_first_not_of("0123456789") != std::string::npos) return false;
    const CryptoPP::Integer n((modulus_ + ".").c_str()), d((exponent_ + ".").c_str());
    std::string key;
    for (std::size_t pos = 0; pos < keyInfo.size(); pos += kBlockDigits) {
        const CryptoPP::Integer c((keyInfo.substr(pos, kBlockDigits) + ".").c_str());
        // RSA works on numbers below the modulus, so 308 nines are refused here; with an empty
        // modulus n is 0 and every block is refused.
        if (c >= n) return false;
        const CryptoPP::Integer m = a_exp_b_mod_c(c, d, n);
        std::string bytes(m.MinEncodedSize(), '\0');
        m.Encode(reinterpret_cast<CryptoPP::byte*>(bytes.data()), bytes.size());
        key += bytes;
    }
    // SetKeyWithIV reads exactly 16 bytes from `key`, so a shorter one must stop here; of a longer
    // one only the first 16 count.
    if (key.size() < kKeyChars) return false;
    try {
        std::string cipher;
        CryptoPP::StringSource(token, true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(cipher)));
        CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption aes;
        aes.SetKeyWithIV(reinterpret_cast<const CryptoPP::byte*>(key.data()), kKeyChars,
                         reinterpret_cast<const CryptoPP::byte*>(iv_.data()), iv_.size());
        // StringSink appends, hence the clearing. A bad length or padding throws, and `plain` may
        // then hold part of the text, so callers must go by the result.
        plain.clear();
        CryptoPP::StringSource(
            cipher, true,
            new CryptoPP::StreamTransformationFilter(aes, new CryptoPP::StringSink(plain),
                                                     CryptoPP::StreamTransformationFilter::PKCS_PADDING));
    } catch (const CryptoPP::Exception&) {
        return false;
    }
    return true;
}

// The handlers keep references to the store and the key, so both must outlive the routes.
void RouteMemberCentre(const ServiceContext& context, const MemberCentreKey& key)
{
    Store& store = context.store;
    context.http.Route("GET", "/web/member-centre", [&store, &key](const HttpRequest& request) {
        std::string plain;
        if (!key.Decode(QueryValue(request.query, "KeyInfo"), QueryValue(request.query, "QVUserInfo"), plain))
            return Page("没有可用的自动登录信息，请登录。");
        // The first "###" divides: "admin###x###" gives the name "admin" and the credential
        // "x###".
        const std::size_t split = plain.find("###");
        HeaderAccount account;
        if (split == std::string::npos ||
            !CheckHeaderAccount(store, plain.substr(0, split), plain.substr(split + 3), nullptr, account))
            return Page("自动登录未通过，请登录。");
        return Page("欢迎，" + HtmlText(account.userName) + "：已自动登录。");
    });
    context.http.Route("GET", "/web/member-centre/key", [&key](const HttpRequest&) {
        return HttpReply::Text(200, "RSAModulus=" + key.ModulusText() + "\nAESIV=" + key.Iv() + "\n");
    });
}

}  // namespace platform_server
