// The server behind the shipped balancer: the caps it keeps per client address count the balancer's clients
// (X-Forwarded-For, believed from the trusted balancer alone), not the balancer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/TlsFront.h"
#include "TlsClient/TlsClient.h"

namespace {

constexpr const char* kClient = "127.0.0.33";  // the office machine the requests come from

// One feedback attachment posted from kClient to `address`:`port` (over TLS when `tls`), with `extraHead` lines;
// the answer's status line.
std::string PostAttachment(const std::string& address, int port, bool tls, const std::string& extraHead = {})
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
        return "no connection";
    }
    const std::string body =
        "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\nContent-Type: image/png\r\n\r\n"
        "picture\r\n--b--\r\n";
    const std::string request =
        "POST /rest/feedback/kvxclient/attach HTTP/1.1\r\nHost: " + address +
        "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n" + extraHead + "\r\n" + body;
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
    return answer.substr(0, answer.find("\r\n"));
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
