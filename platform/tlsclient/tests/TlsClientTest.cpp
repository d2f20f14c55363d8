/*
 * Checks the TLS client's address helpers on tables of strings, then its certificate checking
 * against live servers. For the live part, ServerBehindFronts supplies the fronts, and each
 * request opens a plain TCP socket, hands it to a TLS stream and returns the outcome as one
 * string. Refusals come back as text too, so the test compares reasons as well as success.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/TlsFront.h"
#include "TlsClient/TlsClient.h"

namespace {

// Returns a connected descriptor that the caller must close, or -1 when the connection fails. The
// address must be dotted IPv4, since inet_pton looks up no host names.
int ConnectTo(const std::string& address, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &in.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// GET /health over one TLS connection: the answer, or "refused: <reason>".
std::string Health(const ServerTestKit::TlsFront& front)
{
    const int fd = ConnectTo(front.Address(), front.Port());
    if (fd < 0) return "no connection";
    tls_client::Stream tls;
    std::string answer;
    // The address goes in again as the name to check the certificate against; the socket alone
    // does not carry it.
    if (!tls.Start(fd, front.Address(), 10000)) {
        answer = "refused: " + tls.Error();
    } else {
        // "Connection: close" has the server end the connection after its answer, which is what
        // lets the read loop below finish.
        const std::string request =
            "GET /health HTTP/1.1\r\nHost: " + front.Address() + "\r\nConnection: close\r\n\r\n";
        EXPECT_TRUE(tls.Send(request.data(), request.size(), 10000)) << tls.Error();
        char buffer[4096];
        for (ssize_t n; (n = tls.Receive(buffer, sizeof buffer, 10000)) > 0;) answer.append(buffer, n);
    }
    ::close(fd);
    return answer;
}

}  // namespace

TEST(TlsClient, TellsTheSecureScheme)
{
    // Letter case is ignored and backslashes count as slashes, but a bare "https:" is not enough.
    const struct {
        const char* address;
        bool https;
    } cases[] = {{"https://cost.office/", true}, {"HTTPS://cost.office", true}, {"https:\\\\cost.office", true},
                 {"http://cost.office", false},  {"cost.office:443", false},    {"https:", false},
                 {"httpsx://cost.office", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(tls_client::IsHttps(std::string(c.address)), c.https) << c.address;
        // Widening char by char is right only for ASCII, so keep the table's addresses ASCII.
        const std::string narrow(c.address);
        EXPECT_EQ(tls_client::IsHttps(std::wstring(narrow.begin(), narrow.end())), c.https) << c.address;
    }
}

TEST(TlsClient, MakesAServerAddressAUrl)
{
    const struct {
        const char* address;
        const char* url;
    } cases[] = {{"cost.office:8080/kvx", "http://cost.office:8080/kvx"},
                 {"http://cost.office", "http://cost.office"},
                 {"HTTP://cost.office", "http://cost.office"},
                 {"https://cost.office", "https://cost.office"},
                 {"HTTPS://cost.office:8443", "HTTPS://cost.office:8443"}};
    for (const auto& c : cases) {
        EXPECT_EQ(tls_client::WithScheme(std::string(c.address)), c.url) << c.address;
        const std::string narrow(c.address), url(c.url);
        EXPECT_EQ(tls_client::WithScheme(std::wstring(narrow.begin(), narrow.end())),
                  std::wstring(url.begin(), url.end()));
    }
}

// The rule every client checks a server by: the trusted CA's certificate naming the address passes; another CA's,
// or the trusted CA's naming another address, is refused with its reason.
TEST(TlsClient, ChecksTheServersCertificate)
{
    if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ServerTestKit::ServerBehindFronts https;
    // A fatal check, so the fronts are not dereferenced after a failed start.
    ASSERT_TRUE(https.Ok()) << https.Error();
    const ServerTestKit::TlsFronts& fronts = *https.fronts;

    const std::string passed = Health(*fronts.trusted);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(passed.rfind("HTTP/1.1 200", 0), 0u) << passed;
    EXPECT_NE(passed.find("\r\n\r\nok\n"), std::string::npos) << passed;
    EXPECT_EQ(Health(*fronts.untrusted), "refused: certificate verify failed: unable to get local issuer certificate");
    EXPECT_EQ(Health(*fronts.misnamed), "refused: certificate verify failed: IP address mismatch");
}
