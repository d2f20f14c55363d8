// The member centre over HTTP against the program: the address the client's "我的Tavrel" opens for the
// company server, its token made by the client's own functions with the key the server hands out,
// signs in the user it names, and nobody else; its key outlasts a restart on the same store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CommonKit/AutoLogin.h"
#include "CommonKit/EndPoint.h"
#include "PlatformServer/PasswordHash.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestHttpClient.h"
#include "TestKit/OwnProgramFolder.h"
#include "TestKit/TempFolder.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

// The client's member-centre settings are written into the program folder's config/.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

namespace {

using platform_server::PasswordHash::WireDigest;

std::string Line(const std::string& text, const std::string& name)
{
    const std::size_t at = text.find(name + "=");
    if (at == std::string::npos) return {};
    const std::size_t from = at + name.size() + 1;
    return text.substr(from, text.find('\n', from) - from);
}

// The query the client appends to the member centre's address for the user, with the server's key in
// its settings.
std::string ClientQuery(const std::string& keyAnswer, const std::string& user, const std::string& credential)
{
    const CString file = TKVX_TOOLBOX::GetINIPath(L"MemberCentre.ini");
    EXPECT_TRUE(
        os::WritePrivateProfileString(L"MemberCentre", L"AESIV", os::text::FromUtf8(Line(keyAnswer, "AESIV")), file));
    EXPECT_TRUE(os::WritePrivateProfileString(L"MemberCentre", L"RSAModulus",
                                              os::text::FromUtf8(Line(keyAnswer, "RSAModulus")), file));
    const CString key = L"k3y0fTh1sCl1ent!";
    const CString plain = os::text::FromUtf8(user + "###" + credential);
    return "?QVUserInfo=" + os::text::ToUtf8(TKVX_TOOLBOX::MyTavrelAutoLoginAESEncrypt(key, plain)) +
           "&KeyInfo=" + os::text::ToUtf8(TKVX_TOOLBOX::MyTavrelAutoLoginRSAEncrypt(key)) + "&forward_do=";
}

TEST(MemberCentre, TheClientsTokenSignsInTheUserItNames)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const test_http::Response key = test_http::Get(server.Port(), "/web/member-centre/key");
    ASSERT_EQ(key.status, 200u);
    ASSERT_EQ(Line(key.body, "RSAModulus").size(), 308u) << key.body;  // the client's block width
    ASSERT_EQ(Line(key.body, "AESIV").size(), 16u) << key.body;

    const struct {
        std::string query;
        const char* page;  // in the page's text
    } cases[] = {
        {ClientQuery(key.body, "admin", WireDigest("admin123")), "欢迎，admin：已自动登录。"},
        {ClientQuery(key.body, "estimator", WireDigest("estimator123")), "欢迎，estimator：已自动登录。"},
        {ClientQuery(key.body, "admin", WireDigest("estimator123")), "自动登录未通过，请登录。"},
        {ClientQuery(key.body, "nobody", WireDigest("admin123")), "自动登录未通过，请登录。"},
        {ClientQuery(key.body, "admin###x", ""), "自动登录未通过，请登录。"},
        // An address without a token, or with blocks that are no encryption of this key.
        {"", "没有可用的自动登录信息，请登录。"},
        {"?QVUserInfo=&KeyInfo=&forward_do=", "没有可用的自动登录信息，请登录。"},
        {"?QVUserInfo=00&KeyInfo=" + std::string(308, '9') + "&forward_do=", "没有可用的自动登录信息，请登录。"},
        {"?QVUserInfo=00&KeyInfo=12345&forward_do=", "没有可用的自动登录信息，请登录。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const test_http::Response got = test_http::Get(server.Port(), "/web/member-centre" + c.query);
        EXPECT_EQ(got.status, 200u);
        EXPECT_EQ(got.Header("content-type"), "text/html; charset=utf-8");
        EXPECT_NE(got.body.find("<title>会员中心</title>"), std::string::npos) << got.body;
        EXPECT_NE(got.body.find(c.page), std::string::npos) << got.body;
    }
}

TEST(MemberCentre, TheKeyOutlastsARestartOnTheSameStore)
{
    const TestKit::TempFolder work("member-centre-store");
    std::string first;
    for (int run = 0; run < 2; ++run) {
        ServerTestKit::ServerProcessOptions options;
        options.seedDemo = false;  // a new store: the first start makes the key, which the store keeps
        options.workDir = work.Path();
        ServerTestKit::ServerProcess server(options);
        ASSERT_TRUE(server.Ok()) << server.Error();
        const test_http::Response key = test_http::Get(server.Port(), "/web/member-centre/key");
        ASSERT_EQ(key.status, 200u);
        if (run == 0) first = key.body;
        else EXPECT_EQ(key.body, first);
    }
}

// A former server kept the key in the files folder, where the mirrors served it to anyone: the key is taken into the
// store (the clients' settings name it) and the file goes.
TEST(MemberCentre, AKeyAFormerServerKeptInTheFilesFolderGoesIntoTheStore)
{
    const TestKit::TempFolder store("member-centre-former");
    std::ofstream(store.Path() + "/member-centre.key") << "12345\n678\n0123456789abcdef\n";
    ServerTestKit::ServerProcessOptions options;
    options.seedDemo = false;
    options.storeDir = store.Path();
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    EXPECT_EQ(test_http::Get(server.Port(), "/web/member-centre/key").body,
              "RSAModulus=12345\nAESIV=0123456789abcdef\n");
    EXPECT_FALSE(std::filesystem::exists(store.Path() + "/member-centre.key"));
    EXPECT_EQ(test_http::Get(server.Port(), "/files/member-centre.key").status, 404u);
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(),
                                        "SELECT COUNT(*) FROM server_secret WHERE name = 'member-centre-key'"),
              "1;");
}

}  // namespace
