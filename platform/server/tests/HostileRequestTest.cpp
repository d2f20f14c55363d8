// PlatformServer against requests meant to hurt it: each is refused with a fault or a 4xx, and the
// server goes on serving with its memory bounded.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "PlatformServer/PasswordHash.h"
#include "ServerTestKit/ServerProcess.h"
#include "TestHttpClient.h"

namespace {

using platform_server::PasswordHash::WireDigest;
constexpr const char* kPath = "/qx/webservice/sys/userService";

std::string Envelope(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:ns1=\"urn:platform:userService\"><SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string ValidInfo(const std::string& user, const std::string& password)
{
    return Envelope("<ns1:ValidInfo><userName>" + user + "</userName><password>" + WireDigest(password) +
                    "</password></ns1:ValidInfo>");
}

std::string Login(const std::string& user, const std::string& password, const std::string& enterprise)
{
    return Envelope("<ns1:login><loginParm><enterpriseId>" + enterprise + "</enterpriseId><password>" + WireDigest(password) +
                    "</password><username>" + user + "</username></loginParm></ns1:login>");
}

std::string StatusOf(const test_http::Response& r)
{
    const auto at = r.body.find("<status>");
    if (at == std::string::npos) return "none";
    return r.body.substr(at + 8, r.body.find('<', at + 8) - at - 8);
}

test_http::Response Post(int port, const std::string& body, const std::map<std::string, std::string>& headers = {},
                         const std::string& from = std::string())
{
    return test_http::Connection(port, from).Request("POST", kPath, headers, body, false);
}

// A gzip stream of `mib` MiB of blanks, about 1 KiB per MiB: the same compressed block repeated
// (a full flush makes each block stand alone). Its trailer does not fit the whole; the server
// must refuse it long before it gets there.
std::string GzipBomb(int mib)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string blanks(1 << 20, ' ');
    std::vector<char> buffer(1 << 20);
    auto step = [&](int flush) {
        z.next_in = reinterpret_cast<Bytef*>(blanks.data());
        z.avail_in = flush == Z_FINISH ? 0 : static_cast<uInt>(blanks.size());
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        deflate(&z, flush);
        return std::string(buffer.data(), buffer.size() - z.avail_out);
    };
    std::string out = step(Z_FULL_FLUSH);
    const std::string block = step(Z_FULL_FLUSH);
    for (int i = 1; i < mib; ++i) out += block;
    out += step(Z_FINISH);
    deflateEnd(&z);
    return out;
}

long PeakMemoryKiB(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

TEST(HostileRequest, CompressedBodiesAreInflatedOnlyWhenSaidAndOnlyUpToTheCap)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string bomb = GzipBomb(1024);
    ASSERT_LT(bomb.size(), 2u << 20);

    // Eight at once, each inflating to 1 GiB: each is refused, as too large or, while two others
    // inflate, as busy.
    std::vector<test_http::Response> answers(8);
    std::vector<std::thread> threads;
    for (auto& answer : answers)
        threads.emplace_back([&] { answer = Post(server.Port(), bomb, {{"Content-Encoding", "gzip"}}); });
    for (auto& t : threads) t.join();
    int tooLarge = 0;
    for (const auto& r : answers) {
        EXPECT_EQ(r.status, 500u);
        const bool large = r.body.find("Request body too large") != std::string::npos;
        EXPECT_TRUE(large || r.body.find("Server busy") != std::string::npos) << r.body.substr(0, 300);
        tooLarge += large;
    }
    EXPECT_GE(tooLarge, 1);
    // gzip's magic bytes without Content-Encoding are no envelope; an encoding not known is refused.
    for (const auto& headers : std::vector<std::map<std::string, std::string>>{{}, {{"Content-Encoding", "br"}}}) {
        const auto r = Post(server.Port(), bomb, headers);
        EXPECT_EQ(r.status, 500u);
        EXPECT_NE(r.body.find("SOAP-ENV:Client"), std::string::npos) << r.body.substr(0, 300);
    }
    // A compressed call of normal size is still read.
    std::string packed;
    {
        const std::string plain = ValidInfo("admin", "admin123");
        uLongf size = compressBound(static_cast<uLong>(plain.size()));
        packed.resize(size);
        ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                           static_cast<uLong>(plain.size())),
                  Z_OK);
        packed.resize(size);
    }
    EXPECT_EQ(StatusOf(Post(server.Port(), packed, {{"Content-Encoding", "deflate"}})), "0");
    EXPECT_EQ(StatusOf(Post(server.Port(), ValidInfo("admin", "admin123"))), "0");

    const long peak = PeakMemoryKiB(server.Pid());
    std::cout << "PlatformServer peak memory after eight 1 GiB gzip bodies: " << peak / 1024 << " MiB\n";
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak, 384L * 1024);
}

TEST(HostileRequest, MalformedOrCostlyXmlGetsAFaultAtOnce)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    std::string manyAttributes = "<ns1:ValidInfo";
    for (int i = 0; i < 100000; ++i) manyAttributes += " a" + std::to_string(i) + "=\"\"";
    manyAttributes += "><userName>admin</userName></ns1:ValidInfo>";
    std::string manyNamespaces = "<ns1:ValidInfo";
    for (int i = 0; i < 50000; ++i) manyNamespaces += " xmlns:p" + std::to_string(i) + "=\"u\"";
    manyNamespaces += "><userName>admin</userName></ns1:ValidInfo>";
    std::string deep = "<ns1:ValidInfo>";
    for (int i = 0; i < 100000; ++i) deep += "<x>";
    for (int i = 0; i < 100000; ++i) deep += "</x>";
    deep += "</ns1:ValidInfo>";

    const std::string cases[] = {
        manyAttributes,
        manyNamespaces,
        deep,
        "<ns1:ValidInfo><userName>admin</userNameX></ns1:ValidInfo>",
        "<ns1:ValidInfo><userName>ad&#0;min</userName></ns1:ValidInfo>",
        "<ns1:ValidInfo><userName>ad&#1;min</userName></ns1:ValidInfo>",
        "<ns1:ValidInfo><userName>ad&#xD800;min</userName></ns1:ValidInfo>",
        "<ns1:ValidInfo><userName>ad&#x110000;min</userName></ns1:ValidInfo>",
        "<ns1:ValidInfo><userName>ad\xEF\xBF\xBEmin</userName></ns1:ValidInfo>",
        "<ns1:ValidInfo><userName>ad\x01min</userName></ns1:ValidInfo>",
    };
    for (const auto& body : cases) {
        const auto started = std::chrono::steady_clock::now();
        const auto r = Post(server.Port(), Envelope(body));
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        std::cout << "fault for " << body.substr(0, 40) << "... (" << body.size() << " bytes) in " << ms << " ms\n";
        EXPECT_EQ(r.status, 500u);
        EXPECT_NE(r.body.find("SOAP-ENV:Client"), std::string::npos) << r.body.substr(0, 300);
        EXPECT_NE(r.body.find("Malformed request"), std::string::npos) << r.body.substr(0, 300);
    }
    // Characters XML allows, written as references, still reach the service.
    EXPECT_EQ(StatusOf(Post(server.Port(), Envelope("<ns1:ValidInfo><userName>&#x5F20;&#24037;</userName><password>" +
                                                     WireDigest("zhang123") + "</password></ns1:ValidInfo>"))),
              "0");
}

TEST(HostileRequest, IdleConnectionsBeyondTheDescriptorLimitDoNotKeepANewCallOut)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--open-files", "128"};
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();

    std::vector<int> idle;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 400; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << i;
        idle.push_back(fd);
    }
    test_http::Connection c(server.Port());
    timeval wait{30, 0};  // bounds the test; the answer comes in milliseconds
    ::setsockopt(c.Socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    EXPECT_EQ(StatusOf(c.Request("POST", kPath, {}, ValidInfo("admin", "admin123"))), "0");
    for (int fd : idle) ::close(fd);
}

// Guesses at a name from one address lock that name out from there alone: the user signs in from
// another address as ever, and so do other users from the guessing one.
TEST(HostileRequest, RepeatedWrongPasswordsLockTheNameOutFromThatAddressOnly)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--signin-lockout-failures", "3", "--signin-delay-ms", "0"};
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    const int port = server.Port();
    const std::string guesser = "127.0.0.2", user = "127.0.0.3";

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(StatusOf(Post(port, ValidInfo("admin", "guess" + std::to_string(i)), {}, guesser)), "2");
    // The right password is not even checked there now, and the answer is the one of a wrong one.
    EXPECT_EQ(StatusOf(Post(port, ValidInfo("admin", "admin123"), {}, guesser)), "2");
    const auto login = Post(port, Login("admin", "admin123", "1001"), {}, guesser);
    EXPECT_EQ(StatusOf(login), "2");
    EXPECT_EQ(login.Header("set-cookie"), "");
    // The user from another address signs in as ever, and the guesser stays locked out.
    EXPECT_EQ(StatusOf(Post(port, ValidInfo("admin", "admin123"), {}, user)), "0");
    const auto signedIn = Post(port, Login("admin", "admin123", "1001"), {}, user);
    EXPECT_EQ(StatusOf(signedIn), "0");
    EXPECT_NE(signedIn.Header("set-cookie"), "");
    EXPECT_EQ(StatusOf(Post(port, ValidInfo("admin", "admin123"), {}, guesser)), "2");
    // Another user from the guessing address signs in as ever.
    EXPECT_EQ(StatusOf(Post(port, ValidInfo("estimator", "estimator123"), {}, guesser)), "0");
    EXPECT_EQ(StatusOf(Post(port, Login("estimator", "estimator123", "1001"), {}, guesser)), "0");
}

}  // namespace
