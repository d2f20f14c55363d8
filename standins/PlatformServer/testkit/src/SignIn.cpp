#include "ServerTestKit/SignIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>

namespace ServerTestKit {

namespace {

constexpr const char* kUserServicePath = "/qx/webservice/sys/userService";
constexpr std::size_t kAnswerLimit = 1 << 20;
constexpr int kWaitSeconds = 30;

// The whole answer to `request` (the server closes the connection), empty when none came.
std::string Exchange(int port, const std::string& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string();
    timeval wait{kWaitSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (ssize_t n; answer.size() < kAnswerLimit && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

}  // namespace

std::string SignInCookie(int port, const std::string& user, const std::string& passwordDigest,
                         const std::string& enterprise)
{
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:ns1=\"http://userService.webservice.platform/\"><SOAP-ENV:Body><ns1:login><loginParm><enterpriseId>" +
        enterprise + "</enterpriseId><password>" + passwordDigest + "</password><username>" + user +
        "</username></loginParm></ns1:login></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    const std::string answer = Exchange(port, std::string("POST ") + kUserServicePath +
                                                  " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                  "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                                                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    const std::string head = answer.substr(0, answer.find("\r\n\r\n"));
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find("\r\nset-cookie:");
    if (at == std::string::npos) return std::string();
    std::size_t from = at + 13;
    while (from < head.size() && head[from] == ' ') ++from;
    return head.substr(from, head.find_first_of(";\r", from) - from);
}

}  // namespace ServerTestKit
