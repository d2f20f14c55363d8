// The server behind the shipped balancer: the caps it keeps per client address count the balancer's clients
// (X-Forwarded-For, believed from the trusted balancer alone), not the balancer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformServer/PasswordHash.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/SignIn.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/TlsFront.h"
#include "SoapWire.h"
#include "TlsClient/TlsClient.h"

namespace {

constexpr const char* kClient = "127.0.0.33";  // the office machine the requests come from
constexpr const char* kUserPath = "/qx/webservice/sys/userService";

// What a POST of `body` (of `contentType`) to `target` from kClient to `address`:`port` (over TLS when `tls`), with
// `extraHead` lines, is answered: the status line and the body.
struct Answer {
    std::string status, body;
};
Answer Post(const std::string& address, int port, bool tls, const std::string& target, const std::string& contentType,
            const std::string& body, const std::string& extraHead = {})
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    ::inet_pton(AF_INET, kClient, &from.sin_addr);
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return {"no connection", {}};
    }
    const std::string request =
        "POST " + target + " HTTP/1.1\r\nHost: " + address + "\r\nContent-Type: " + contentType +
        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHead + "\r\n" + body;
    tls_client::Stream stream;
    std::string answer;
    char buffer[4096];
    if (tls) {
        if (stream.Start(fd, address, 10000) && stream.Send(request.data(), request.size(), 10000))
            for (ssize_t n; (n = stream.Receive(buffer, sizeof buffer, 10000)) > 0;) answer.append(buffer, n);
        stream.Close();
    } else if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
    }
    ::close(fd);
    const auto headEnd = answer.find("\r\n\r\n");
    return {answer.substr(0, answer.find("\r\n")), headEnd == std::string::npos ? "" : answer.substr(headEnd + 4)};
}

// One feedback attachment posted so: the answer's status line.
std::string PostAttachment(const std::string& address, int port, bool tls, const std::string& extraHead = {})
{
    const std::string body =
        "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\nContent-Type: image/png\r\n\r\n"
        "picture\r\n--b--\r\n";
    return Post(address, port, tls, "/rest/feedback/kvxclient/attach", "multipart/form-data; boundary=b", body,
                extraHead)
        .status;
}

}  // namespace

TEST(Balancer, TheClientsAddressCountsAndOnlyTheBalancerMayNameIt)
{
    if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ServerTestKit::ServerProcessOptions options;
    options.seedDemo = false;
    ServerTestKit::ServerBehindFronts https(options);
    ASSERT_TRUE(https.Ok()) << https.Error();
    const ServerTestKit::ServerProcess& server = https.server;
    const ServerTestKit::TlsFronts& fronts = *https.fronts;
    const auto addresses = [&] {
        return ServerTestKit::QueryStore(server.DbPath(), "SELECT address FROM feedback_attach ORDER BY time, address");
    };

    // Through the balancer (which connects from 127.0.0.1): the client's own address, whatever it claims.
    EXPECT_EQ(PostAttachment(fronts.trusted->Address(), fronts.trusted->Port(), true, "X-Forwarded-For: 10.9.9.9\r\n"),
              "HTTP/1.1 200 OK");
    EXPECT_EQ(addresses(), std::string(kClient) + ";");
    // Straight to the server: a caller that is no balancer names no other address and no scheme.
    EXPECT_EQ(
        PostAttachment("127.0.0.1", server.Port(), false, "X-Forwarded-For: 10.9.9.9\r\nX-Forwarded-Proto: https\r\n"),
        "HTTP/1.1 200 OK");
    EXPECT_EQ(addresses(), std::string(kClient) + ";" + kClient + ";");
}

// A call the store cannot serve on any process, nothing of it done (the sessions cannot be read: a signed-in call is
// answered 503 to the balancer), is sent on by the balancer to the other servers, and when each refuses it so the
// client is answered the fault as its SOAP engine reads one (500 and the fault's text), not a 503 it reads as an
// HTTP error.
TEST(Balancer, ACallEveryProcessRefusesAsNotServedIsSentOnThenAnsweredAsTheFault)
{
    if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ServerTestKit::ServerBehindFronts https;
    ASSERT_TRUE(https.Ok()) << https.Error();
    const ServerTestKit::ServerProcess& server = https.server;
    const ServerTestKit::TlsFront& front = *https.fronts->trusted;
    const std::string cookie = ServerTestKit::SignInCookie(
        server.Port(), "admin", platform_server::PasswordHash::WireDigest("admin123"), "1001");
    ASSERT_GT(cookie.size(), cookie.find('=') + 1) << cookie;
    std::string error;
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "ALTER TABLE sessions RENAME TO sessions_away", &error))
        << error;
    const std::string keepAlive = test_http::SoapEnvelope("http://userService.webservice.platform/",
                                                          "<ns1:exitOrOnline><status>2</status></ns1:exitOrOnline>");
    const Answer answer = Post(front.Address(), front.Port(), true, kUserPath, "text/xml; charset=utf-8", keepAlive,
                               "Cookie: " + cookie + "\r\n");
    EXPECT_EQ(answer.status.substr(0, 12), "HTTP/1.1 500") << answer.status;
    EXPECT_EQ(test_http::TextOf(answer.body, "faultstring"), "the store is unavailable") << answer.body;
    std::istringstream stat(front.Admin("show stat"));
    int sentOn = 0;  // the retries and redispatches of the balancer's servers (wretr, wredis)
    for (std::string line; std::getline(stat, line);) {
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        if (fields.size() > 16 && fields[0] == "platform_servers" && fields[1] != "BACKEND")
            sentOn += std::atoi(fields[15].c_str()) + std::atoi(fields[16].c_str());
    }
    EXPECT_GT(sentOn, 0) << "the balancer did not send the refused call on";
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "ALTER TABLE sessions_away RENAME TO sessions", &error))
        << error;
}
