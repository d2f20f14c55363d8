#pragma once

#include "os/CString.h"
#include "os/Export.h"

// The token of the member centre's automatic sign-in. Both results stand in a URL query; neither
// is logged. The initialisation vector and the RSA modulus are settings: "MemberCentre.ini" in
// the configuration folder, section "MemberCentre", keys "AESIV" (16 ASCII characters) and
// "RSAModulus" (the member centre's public modulus, up to 308 decimal digits).
namespace TKVX_TOOLBOX {

// AES-128-CBC with PKCS #7 padding of the UTF-8 text, keyed with the first 16 bytes of the UTF-8
// key text, as upper-case hexadecimal. A key shorter than 16 bytes gives an empty text.
KVX_API CString MyTavrelAutoLoginAESEncrypt(const CString& strKey, const CString& strPlain);

// The text encrypted with the member centre's public key (exponent 65537), as 308-digit decimal
// blocks. Empty for an empty text, or when no usable modulus is configured.
KVX_API CString MyTavrelAutoLoginRSAEncrypt(const CString& strPlain);

}  // namespace TKVX_TOOLBOX
