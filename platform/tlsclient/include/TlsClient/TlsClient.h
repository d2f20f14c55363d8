#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>
#include <string_view>

#include "os/Export.h"

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;
typedef struct x509_store_ctx_st X509_STORE_CTX;

namespace tls_client {

// Whether an address begins with the TLS scheme "https://" (any case; "https:\\" too, as the sign-in field
// takes it).
KVX_API bool IsHttps(std::string_view address);
KVX_API bool IsHttps(std::wstring_view address);
// A server address as a URL: "https://" kept where the address has it, else "http://" before what follows a
// leading "http://" (any case), so an address typed without a scheme is plain HTTP as before.
KVX_API std::string WithScheme(std::string_view address);
KVX_API std::wstring WithScheme(std::wstring_view address);

// The one rule every client of this system checks a server by. The server's certificate must lead to a
// certificate of the system's trust store (OpenSSL's default paths: /etc/ssl/certs; SSL_CERT_FILE and
// SSL_CERT_DIR name others, as a test's own CA), must be within its dates and must name the host the
// address names (a DNS name, or an IP address in its subjectAltName); TLS 1.2 at least. A failed check fails
// the connection with its reason: nothing is accepted without it.
//
// The process's client context under that rule, made on first use; null (with the reason) when OpenSSL
// cannot make it. Owned by this library; a caller that hands it to an owner takes a reference first
// (SSL_CTX_up_ref).
KVX_API SSL_CTX* ClientContext(std::string* error = nullptr);
// Puts the rule on a context the caller made (Boost.Asio's, the REST client's): the trust store, the check,
// the least version. False with the reason.
KVX_API bool ApplyClientRule(SSL_CTX* context, std::string* error = nullptr);
// Names the server on one connection: the host its certificate must name and the name sent in the
// handshake (SNI, for a DNS name). False when the host is empty.
KVX_API bool ExpectServer(SSL* ssl, const std::string& host);
// The name check of the rule for a library that checks certificates through a verify callback of its own
// (gSOAP): called with the chain's verdict so far for each certificate, it fails the server's own one when it
// does not name `host` (the chain's error is then "Hostname mismatch" or "IP address mismatch").
KVX_API int VerifyNamedServer(int preverified, X509_STORE_CTX* chain, const std::string& host);
// Why a handshake or a read failed: the certificate check's reason ("certificate verify failed: ...") when it
// failed, else OpenSSL's error, else `fallback`.
KVX_API std::string FailureText(SSL* ssl, const std::string& fallback);

// One TLS connection over a socket the caller connected and still owns (it closes it after the stream is
// gone). The socket is used without blocking while the stream lives; each call waits in slices of 100 ms,
// at most its time-out, and gives up once `stop` (when given) is set.
class KVX_API Stream {
public:
    Stream() = default;
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // The handshake with the server `host` (as the address names it) over the connected socket `fd`. False
    // with Error() when it fails or the server's certificate does not pass the rule above.
    bool Start(int fd, const std::string& host, int timeoutMs, const std::atomic<bool>* stop = nullptr);
    // Writes all of `data`; false with Error() on a failure, a time-out or a stop.
    bool Send(const void* data, std::size_t size, int timeoutMs);
    // Reads what has come, at most `size` bytes: > 0 bytes, 0 when the server closed the connection, -1 on a
    // failure, a time-out (errno ETIMEDOUT) or a stop.
    ssize_t Receive(void* buffer, std::size_t size, int timeoutMs);
    // Whether bytes already decrypted wait to be read (a poll of the socket does not see them).
    bool Pending() const;
    bool Started() const { return ssl_ != nullptr; }
    // Ends the TLS session (the socket stays the caller's, with its flags as they were); Start may follow.
    void Close();
    const std::string& Error() const { return error_; }

private:
    // Waits for the socket as the last call asked (`want`: SSL_ERROR_WANT_READ or _WRITE); false past the
    // deadline or on a stop.
    bool Wait(int want, long long deadlineMs);

    SSL* ssl_ = nullptr;
    int fd_ = -1;
    int flags_ = 0;
    const std::atomic<bool>* stop_ = nullptr;
    std::string error_;
};

}  // namespace tls_client
