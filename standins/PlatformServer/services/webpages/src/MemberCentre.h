#pragma once

#include <string>

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The member centre's key: the RSA key pair the client encrypts its token's key to (textbook RSA on
// blocks of 308 decimal digits, so the modulus stays below 10^308) and the token's initialisation
// vector (16 characters). Kept in the store (StoredSecret.h), made at the first start, so the clients' settings
// outlast a restart and every server process on the store has the same.
class MemberCentreKey {
public:
    // Reads the store's key, making it when missing (or taking the one a former server kept in the files folder
    // `folder`, whose file then goes); false with a reason when neither works.
    bool Open(Store& store, const std::string& folder, std::string& error);
    std::string ModulusText() const { return modulus_; }
    const std::string& Iv() const { return iv_; }
    // The plain text of a member-centre address's query: "KeyInfo", the token's key as RSA blocks, and
    // "QVUserInfo", the token (AES-CBC, hex); false when either does not decode.
    bool Decode(const std::string& keyInfo, const std::string& token, std::string& plain) const;

private:
    std::string modulus_, exponent_, iv_;  // decimal, decimal, 16 characters
};

// The member centre's routes: "/web/member-centre", which signs in the user its query names (the
// client's "%s###%s" of user name and sign-in digest) and shows who, and "/web/member-centre/key",
// the public key and vector the client's settings need ("RSAModulus=", "AESIV=" lines).
void RouteMemberCentre(const ServiceContext& context, const MemberCentreKey& key);

}  // namespace platform_server
