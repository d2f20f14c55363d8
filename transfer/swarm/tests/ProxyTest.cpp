#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include "SwarmTestUtil.h"
#include "net/ProxyAssist.h"
#include "os/DataProtection.h"
#include "os/Registry.h"

using namespace swarm_test;

TEST(ProxyTest, ProxyFromTheUserSettings)
{
    struct Case {
        const char* proxy;
        const char* noProxy;
        const wchar_t* host;
        bool found;
        const wchar_t* text;
    } cases[] = {
        {"", "", L"files.example", false, L""},
        {"10.0.0.1:8080", "", L"files.example", true, L"10.0.0.1:8080"},
        {"http://user@proxy.corp:3128/", "", L"files.example", true, L"proxy.corp:3128"},
        {"10.0.0.1:8080", "localhost,127.0.0.1,.corp", L"127.0.0.1", false, L""},
        {"10.0.0.1:8080", "localhost,127.0.0.1,.corp", L"a.corp", false, L""},
        {"10.0.0.1:8080", "localhost,127.0.0.1,.corp", L"files.example", true, L"10.0.0.1:8080"},
    };
    for (const auto& c : cases) {
        setenv("http_proxy", c.proxy, 1);
        setenv("no_proxy", c.noProxy, 1);
        CString text;
        EXPECT_EQ(GetSystemProxy(text, c.host), c.found) << c.proxy << " " << os::text::ToUtf8(c.host);
        if (c.found) {
            EXPECT_EQ(text, c.text);
        }
    }
    // With a proxy configured a 407 is final; without one the session may answer it.
    setenv("http_proxy", "10.0.0.1:8080", 1);
    unsetenv("no_proxy");
    EXPECT_FALSE(HandleProxyAuthRequest());
    unsetenv("http_proxy");
    EXPECT_TRUE(HandleProxyAuthRequest());
}

TEST(ProxyTest, OldPasswordFormDecrypts)
{
    struct Case {
        std::string plain;
        const wchar_t* password;
    } cases[] = {
        {std::string("abc\n") + "\x11\x22\x33\x44", L"abc"},
        {std::string("a\nb\nxyz") + std::string(9, '\x05'), L"a\nb"},
        {"nolinefd", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecryptProxyPassword(W(EncryptProxyPasswordForTest(c.plain))), c.password);
    EXPECT_EQ(DecryptProxyPassword(L"YWJjZGVmZ2hpamts"), L"");  // 12 bytes: not whole blocks

    // Values computed apart from this code (tests/legacy_des_vectors.py, whose plain DES agrees
    // with openssl's des-ecb), with the built-in key.
    struct Vector {
        const wchar_t* stored;
        bool ok;
        const wchar_t* password;
    } vectors[] = {
        {L"YOJVUixD2Es=", true, L"kvx-pw"},
        {L"xoGChsom88Q=", true, L"密码12"},                  // GBK text
        {L"bwtAbIvA7oWCIs71l0NTRQ==", true, L"p@ss w0rd!"},  // a zero in the filler
        {L"8fnhhaW2E3eSDJYPTkIl6A==", true, L"a\nb"},        // up to the last line feed
        {L"bwtAbIvA7oWzw62JTAAS4Q==", false, L""},           // the cipher text holds a zero byte
    };
    for (const auto& v : vectors) {
        CString password = L"before";
        EXPECT_EQ(TryDecryptProxyPassword(v.stored, password), v.ok) << os::text::ToUtf8(v.stored);
        EXPECT_EQ(password, v.password) << os::text::ToUtf8(v.stored);
    }

    // Encryption and decryption are inverse for any key.
    DES des;
    const unsigned char key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    des.SetKey(key);
    unsigned char block[8] = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd'};
    des.Process(block, false);
    EXPECT_NE(std::string(reinterpret_cast<char*>(block), 8), "password");
    des.Process(block, true);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8), "password");
}

TEST(ProxyTest, CredentialsAreReadAndTheOldFormIsSealed)
{
    TempDir dir;
    setenv("KVX_CONFIG_DIR", dir.Sub("config").c_str(), 1);
    os::registry::SetRegistryFolder(os::text::FromUtf8(dir.Sub("registry")));
    ResetProxyCredentials();
    CString user, password;
    EXPECT_FALSE(GetProxyCredentials(user, password));

    const os::registry::Key key{os::registry::Root::CurrentUser, os::text::FromUtf8(kProxyCredentialKey)};
    ASSERT_TRUE(os::registry::CreateKey(key));
    ASSERT_TRUE(os::registry::SetString(key, L"proxyName", L"张三"));
    ASSERT_TRUE(os::registry::SetString(
        key, L"proxyPW", W(EncryptProxyPasswordForTest(std::string("s3cret\n\x7f\x7f", 9) + std::string(7, 'f')))));
    ResetProxyCredentials();
    ASSERT_TRUE(GetProxyCredentials(user, password));
    EXPECT_EQ(user, L"张三");
    EXPECT_EQ(password, L"s3cret");
    std::wstring stored;
    ASSERT_TRUE(os::registry::GetString(key, L"proxyPW", stored));
    EXPECT_TRUE(os::protect::LooksProtected(stored));
    EXPECT_EQ(stored.find(L"s3cret"), std::wstring::npos);

    // The sealed value reads back the same.
    ResetProxyCredentials();
    ASSERT_TRUE(GetProxyCredentials(user, password));
    EXPECT_EQ(password, L"s3cret");

    // An old value that does not decrypt stays as it was: nothing empty is sealed over it.
    for (const CString& bad : {CString(L"YWJjZGVmZ2hpamts"), W(EncryptProxyPasswordForTest("nolinefd"))}) {
        ASSERT_TRUE(os::registry::SetString(key, L"proxyPW", bad));
        ResetProxyCredentials();
        ASSERT_TRUE(GetProxyCredentials(user, password));
        EXPECT_EQ(password, L"");
        ASSERT_TRUE(os::registry::GetString(key, L"proxyPW", stored));
        EXPECT_EQ(CString(stored), bad);
    }
    ResetProxyCredentials();
    os::registry::SetRegistryFolder(L"");
    unsetenv("KVX_CONFIG_DIR");
}

// Sessions that meet a 407 while its decision is being made take that decision: one look-up
// serves them all. A 407 met after it looks again.
TEST(ProxyTest, SessionsMeetingA407TogetherShareOneDecision)
{
    std::atomic<int> lookups{0};
    std::atomic<pid_t> second{0};
    const auto slowLookup = [&] {
        ++lookups;
        // The second session comes while this one decides: it waits for the decision's lock.
        for (int i = 0; i < 5000 && !ThreadIsSleeping(second); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;  // a proxy is configured: the 407 is final
    };
    std::atomic<bool> firstAllowed{true}, secondAllowed{true};
    std::thread first([&] { firstAllowed = HandleProxyAuthRequest(slowLookup); });
    for (int i = 0; i < 5000 && lookups == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread next([&] {
        second = static_cast<pid_t>(::syscall(SYS_gettid));
        secondAllowed = HandleProxyAuthRequest(slowLookup);
    });
    first.join();
    next.join();
    EXPECT_EQ(lookups, 1);
    EXPECT_FALSE(firstAllowed);
    EXPECT_FALSE(secondAllowed);
    EXPECT_TRUE(HandleProxyAuthRequest([&] {
        ++lookups;
        return false;
    }));
    EXPECT_EQ(lookups, 2);
}

// A stored key without a user name: no credentials on any call, and the failure is logged once.
TEST(ProxyTest, AKeyWithoutAUserNameGivesNoCredentialsAndIsLoggedOnce)
{
    TempDir dir;
    setenv("KVX_CONFIG_DIR", dir.Sub("config").c_str(), 1);
    os::registry::SetRegistryFolder(os::text::FromUtf8(dir.Sub("registry")));
    const os::registry::Key key{os::registry::Root::CurrentUser, os::text::FromUtf8(kProxyCredentialKey)};
    ASSERT_TRUE(os::registry::CreateKey(key));
    ASSERT_TRUE(os::registry::SetString(key, L"proxyPW", L""));
    ResetProxyCredentials();
    const EngineLogTail log;
    CString user = L"kept", password;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(GetProxyCredentials(user, password)) << i;
    EXPECT_EQ(user, L"kept");
    EXPECT_EQ(EngineLogTail::Count(log.Added(), os::text::ToGbk(L"获取proxyname失败")), 1);
    ResetProxyCredentials();
    os::registry::SetRegistryFolder(L"");
    unsetenv("KVX_CONFIG_DIR");
}
