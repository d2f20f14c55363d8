#pragma once

#include <string>
#include <string_view>

#include "os/Export.h"

// Per-user data protection: secrets that must be stored (passwords in configuration files, saved
// credentials) are sealed with a key that only this user can read. The key is 32 random bytes in
// "protect.key" (mode 0600) in the user's configuration folder, created on first use; sealing is
// AES-256-GCM, so a changed or truncated blob is detected and refused.
//
// A sealed blob is "KVXP", one version byte, a 12-byte nonce, the cipher text and a 16-byte tag.
namespace os::protect {

KVX_API bool Protect(std::string_view plain, std::string& sealed);
// False (and `plain` untouched) for a blob that was not sealed by this user's key, or was changed.
KVX_API bool Unprotect(std::string_view sealed, std::string& plain);

// Text forms for files that hold text: the wide text is sealed as UTF-8 and the blob written as
// Base64.
KVX_API bool ProtectText(std::wstring_view plain, std::wstring& sealedBase64);
KVX_API bool UnprotectText(std::wstring_view sealedBase64, std::wstring& plain);
// True when the text has the form of a sealed blob (Base64 of a blob with the right header); a
// stored value that is not is a plain value written by hand.
KVX_API bool LooksProtected(std::wstring_view text);

}  // namespace os::protect
