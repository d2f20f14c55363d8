#pragma once

#include <functional>
#include <string>

#include "os/CString.h"

// The user's proxy and the stored proxy credentials.
//
// The proxy is the user's own setting, the http_proxy (or HTTP_PROXY) environment variable; hosts
// that no_proxy names are reached directly. The credentials are "proxyName" and "proxyPW" under the
// current user's key "Software\Tavrelsoft\TavrelNet\"; the password is kept sealed with the user's
// data protection. A password still stored in the old DES form is read once and sealed again.

// The proxy for requests to `host` (empty: the proxy test address); false when there is none.
bool GetSystemProxy(CString& proxyText, const CString& host = CString());
// Whether the user has a proxy configured (for the proxy test address).
bool SystemProxyConfigured();
// After a 407: may the session answer it and send again (only when no proxy is configured)? One
// decision serves every session that met its 407 while it was being made; `proxyConfigured` makes
// it (tests give their own).
bool HandleProxyAuthRequest(const std::function<bool()>& proxyConfigured = SystemProxyConfigured);
bool GetProxyCredentials(CString& user, CString& password);
// Forget the credentials read so far (tests; a new read happens on next use).
void ResetProxyCredentials();

// The old stored form: Base64 of the DES-ECB cipher text of "password\n" plus filler.
CString DecryptProxyPassword(const CString& stored);
// The same, false when the value is no password of the old form (wrong length, no line feed).
bool TryDecryptProxyPassword(const CString& stored, CString& password);
std::string EncryptProxyPasswordForTest(const std::string& plainWithFiller);

// The single-DES variant of the old stored form (bit order from the least significant bit, S-box
// results from the low bit, no final swap).
class DES {
public:
    void SetKey(const unsigned char key[8]);
    void Process(unsigned char block[8], bool decrypt) const;

private:
    unsigned char m_subkeys[16][48];
};

constexpr const char* kProxyCredentialKey = "Software\\Tavrelsoft\\TavrelNet\\";
constexpr const char* kProxyTestHost = "www.kvx-platform.cn";
