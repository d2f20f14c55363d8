#include "CommonKit/AutoLogin.h"

#include <string>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>

#include "CommonKit/EndPoint.h"
#include "CommonKit/RSA.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace TKVX_TOOLBOX {
namespace {

constexpr const wchar_t* kSettingsFile = L"MemberCentre.ini";
constexpr const wchar_t* kSettingsSection = L"MemberCentre";
constexpr const wchar_t* kIvKey = L"AESIV";
constexpr const wchar_t* kModulusKey = L"RSAModulus";
// What the member centre's server expects unless the settings say otherwise.
constexpr const wchar_t* kDefaultIv = L"3b7e1d9a0c54f826";
constexpr const wchar_t* kPublicExponent = L"65537";
constexpr int kSettingChars = 512;

CString MemberCentreSetting(const wchar_t* key, const wchar_t* defaultValue)
{
    return os::GetPrivateProfileString(kSettingsSection, key, defaultValue, GetINIPath(kSettingsFile), kSettingChars);
}

std::string InitialisationVector()
{
    std::string iv = os::text::ToUtf8(MemberCentreSetting(kIvKey, kDefaultIv));
    if (iv.size() != CryptoPP::AES::BLOCKSIZE) iv = os::text::ToUtf8(kDefaultIv);
    return iv;
}

}  // namespace

CString MyTavrelAutoLoginAESEncrypt(const CString& strKey, const CString& strPlain)
{
    const std::string key = os::text::ToUtf8(strKey);
    if (key.size() < CryptoPP::AES::DEFAULT_KEYLENGTH) return CString();
    const std::string iv = InitialisationVector();
    const std::string plain = os::text::ToUtf8(strPlain);

    std::string hex;
    try {
        CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption aes;
        aes.SetKeyWithIV(reinterpret_cast<const CryptoPP::byte*>(key.data()), CryptoPP::AES::DEFAULT_KEYLENGTH,
                         reinterpret_cast<const CryptoPP::byte*>(iv.data()), iv.size());
        CryptoPP::StringSource source(
            plain, true,
            new CryptoPP::StreamTransformationFilter(aes, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true),
                                                     CryptoPP::StreamTransformationFilter::PKCS_PADDING));
    } catch (const CryptoPP::Exception&) {
        return CString();
    }
    return CString(os::text::FromUtf8(hex));
}

CString MyTavrelAutoLoginRSAEncrypt(const CString& strPlain)
{
    return CRSA(MemberCentreSetting(kModulusKey, L""), kPublicExponent).Encrypt(strPlain);
}

}  // namespace TKVX_TOOLBOX
