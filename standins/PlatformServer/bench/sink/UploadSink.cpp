// The plain peer of the upload benchmarks: an HTTP sink on 127.0.0.1 that takes `count` uploads
// (`curl -T`, one connection each), writes each body to `file` and fsyncs it before it answers.
// With "keep", it takes `count` POSTs on one kept connection instead (a client's loop of blocks),
// appends each body to `file` and fsyncs it before it answers the last. With "keep-md5", as "keep"
// and each body goes into the MD5 of the file as it is written, before its answer (what a server
// that checks the file's digest does at the least), and the digest is printed ("md5=HEX") at the
// end. Prints "port=N" once it listens, after `file` was emptied and that synced: what an earlier
// sink left there is freed before its peer's clock starts, as the server's uploads each make a new file.
//
//   UploadSink <file> <count> [keep|keep-md5]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool SendAll(int fd, const std::string& text)
{
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The value of a head's Content-Length, or -1.
long long ContentLength(const std::string& head)
{
    std::size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (strncasecmp(head.c_str() + at, "Content-Length:", 15) == 0) return std::atoll(head.c_str() + at + 15);
    }
    return -1;
}

// Takes one request of `client` (what came after it stays in `pending`), appends its body to `out`
// (and to `md5` unless null), fsyncs `out` when `sync`, and answers it; the connection is kept when
// `keep`.
bool Take(int client, int out, std::vector<char>& buffer, std::string& pending, bool keep, bool sync,
          EVP_MD_CTX* md5 = nullptr)
{
    std::string& head = pending;
    std::size_t end;
    while ((end = head.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
        if (n <= 0 || head.size() > 65536) return false;
        head.append(buffer.data(), static_cast<std::size_t>(n));
    }
    std::string body = head.substr(end + 4);
    head.resize(end + 2);
    const long long length = ContentLength(head);
    if (length < 0) return false;
    if (strcasestr(head.c_str(), "Expect: 100-continue") && !SendAll(client, "HTTP/1.1 100 Continue\r\n\r\n"))
        return false;
    bool ok = true;
    auto write = [&](const char* data, std::size_t size) {
        if (md5) EVP_DigestUpdate(md5, data, size);
        while (ok && size > 0) {
            const ssize_t n = ::write(out, data, size);
            if (n <= 0) ok = false;
            else data += n, size -= static_cast<std::size_t>(n);
        }
    };
    // What came beyond this body is the next request's.
    const std::size_t here = std::min(body.size(), static_cast<std::size_t>(length));
    write(body.data(), here);
    pending = body.substr(here);
    long long got = static_cast<long long>(here);
    while (ok && got < length) {
        const ssize_t n =
            ::recv(client, buffer.data(), std::min(buffer.size(), static_cast<std::size_t>(length - got)), 0);
        if (n <= 0) ok = false;
        else write(buffer.data(), static_cast<std::size_t>(n)), got += n;
    }
    if (sync) ok = ok && ::fsync(out) == 0;
    return ok && SendAll(client, keep ? "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"
                                      : "HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const bool digest = argc == 4 && std::strcmp(argv[3], "keep-md5") == 0;
    const bool keep = digest || (argc == 4 && std::strcmp(argv[3], "keep") == 0);
    if (argc != 3 && !keep) {
        std::fprintf(stderr, "usage: UploadSink <file> <count> [keep|keep-md5]\n");
        return 2;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        std::perror("UploadSink");
        return 1;
    }
    const int out = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || ::fsync(out) != 0) {
        std::perror("UploadSink");
        return 1;
    }
    std::printf("port=%d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    std::vector<char> buffer(1024 * 1024);
    const int count = std::atoi(argv[2]);
    auto failed = [] {
        std::fprintf(stderr, "UploadSink: an upload failed\n");
        return 1;
    };
    if (keep) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return 1;
        std::string pending;
        EVP_MD_CTX* md5 = digest ? EVP_MD_CTX_new() : nullptr;
        bool ok = !digest || (md5 && EVP_DigestInit_ex(md5, EVP_md5(), nullptr) == 1);
        for (int i = 1; ok && i <= count; ++i) ok = Take(client, out, buffer, pending, true, i == count, md5);
        ::close(out);
        ::close(client);
        if (md5) {
            unsigned char sum[EVP_MAX_MD_SIZE];
            unsigned int size = 0;
            ok = ok && EVP_DigestFinal_ex(md5, sum, &size) == 1;
            std::printf("md5=");
            for (unsigned int i = 0; i < size; ++i) std::printf("%02x", sum[i]);
            std::printf("\n");
            EVP_MD_CTX_free(md5);
        }
        return ok ? 0 : failed();
    }
    // Each upload after the first writes the file again from its start.
    for (int i = count; i > 0; --i) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0 || (i < count && (::ftruncate(out, 0) != 0 || ::lseek(out, 0, SEEK_SET) != 0))) return 1;
        std::string pending;
        const bool ok = Take(client, out, buffer, pending, false, true);
        ::close(client);
        if (!ok) return failed();
    }
    ::close(out);
    return 0;
}
