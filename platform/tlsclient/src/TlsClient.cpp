/*
 * Runs TLS client connections with OpenSSL under one certificate rule. A process-wide context
 * carries the trust store and the least version, and each connection adds the host it expects. A
 * stream takes its SSL object from that context, switches the caller's socket to non-blocking, and
 * then repeats each OpenSSL call, waiting in between for the direction OpenSSL asked for, until it
 * succeeds, fails, passes its deadline or is stopped. The socket's old flags are kept from the
 * start of a session and put back when it closes.
 */
#include "TlsClient/TlsClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cwctype>
#include <mutex>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace tls_client {

namespace {

constexpr int kSliceMs = 100;

// A steady clock, so setting the system time neither shortens nor extends a deadline.
long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

template <class Char>
bool StartsWithHttps(std::basic_string_view<Char> address)
{
    static constexpr char kScheme[] = "https:";
    if (address.size() < 8) return false;
    for (std::size_t i = 0; i < 6; ++i)
        if (std::towlower(static_cast<wint_t>(address[i])) != static_cast<wint_t>(kScheme[i])) return false;
    return (address[6] == '/' && address[7] == '/') || (address[6] == '\\' && address[7] == '\\');
}

template <class Char>
std::basic_string<Char> SchemeAdded(std::basic_string_view<Char> address)
{
    static constexpr char kHttp[] = "http://";
    if (StartsWithHttps(address)) return std::basic_string<Char>(address);
    bool plain = address.size() >= 7;
    for (std::size_t i = 0; plain && i < 7; ++i)
        plain = std::towlower(static_cast<wint_t>(address[i])) == static_cast<wint_t>(kHttp[i]);
    if (plain) address.remove_prefix(7);
    std::basic_string<Char> url(kHttp, kHttp + 7);
    return url.append(address);
}

// 16 bytes hold either kind of address. An IPv6 address counts only without brackets: "::1" does,
// "[::1]" does not.
bool IsIpAddress(const std::string& host)
{
    unsigned char bytes[16];
    return inet_pton(AF_INET, host.c_str(), bytes) == 1 || inet_pton(AF_INET6, host.c_str(), bytes) == 1;
}

}  // namespace

bool IsHttps(std::string_view address) { return StartsWithHttps(address); }

bool IsHttps(std::wstring_view address) { return StartsWithHttps(address); }

std::string WithScheme(std::string_view address) { return SchemeAdded(address); }

std::wstring WithScheme(std::wstring_view address) { return SchemeAdded(address); }

bool ApplyClientRule(SSL_CTX* context, std::string* error)
{
    if (!context) return false;
    // OpenSSL's default paths read SSL_CERT_FILE and SSL_CERT_DIR when set, else the system's store.
    if (SSL_CTX_set_default_verify_paths(context) != 1 || SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1) {
        if (error) *error = "cannot read the system's trust store";
        return false;
    }
    // With this mode and no callback, OpenSSL itself ends a client handshake whose certificate
    // check fails.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    return true;
}

SSL_CTX* ClientContext(std::string* error)
{
    static std::once_flag made;
    static SSL_CTX* context = nullptr;
    static std::string failure;
    // Runs once even when threads race here. A failure is kept too: later calls get null and the
    // same reason, with no second attempt.
    std::call_once(made, [] {
        SSL_CTX* candidate = SSL_CTX_new(TLS_client_method());
        if (!candidate) {
            failure = "cannot make a TLS context";
            return;
        }
        if (!ApplyClientRule(candidate, &failure)) {
            SSL_CTX_free(candidate);
            return;
        }
        // Published only after the rule is in place, so no caller gets a context without it.
        context = candidate;
    });
    if (!context && error) *error = failure;
    return context;
}

bool ExpectServer(SSL* ssl, const std::string& host)
{
    if (!ssl || host.empty()) return false;
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    // No partial wildcards ("w*.office"), as browsers check names.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // An IP address is matched against the certificate's address entries and sent without SNI,
    // which carries DNS names only.
    if (IsIpAddress(host)) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) == 1;
}

int VerifyNamedServer(int preverified, X509_STORE_CTX* chain, const std::string& host)
{
    // Depth 0 is the server's own certificate; those above it keep the chain's verdict. A verdict
    // that has already failed is passed on, so its first reason is not replaced by a name
    // mismatch.
    if (!preverified || X509_STORE_CTX_get_error_depth(chain) != 0) return preverified;
    X509* certificate = X509_STORE_CTX_get_current_cert(chain);
    const bool ip = IsIpAddress(host);
    const bool named = !host.empty() && certificate &&
                       (ip ? X509_check_ip_asc(certificate, host.c_str(), 0) == 1
                           : X509_check_host(certificate, host.c_str(), host.size(),
                                             X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1);
    if (named) return 1;
    X509_STORE_CTX_set_error(chain, ip ? X509_V_ERR_IP_ADDRESS_MISMATCH : X509_V_ERR_HOSTNAME_MISMATCH);
    return 0;
}

std::string FailureText(SSL* ssl, const std::string& fallback)
{
    if (ssl) {
        // Asked first because the error queue would only say that verification failed, not why.
        const long verified = SSL_get_verify_result(ssl);
        if (verified != X509_V_OK)
            return std::string("certificate verify failed: ") + X509_verify_cert_error_string(verified);
    }
    if (const unsigned long code = ERR_peek_last_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        ERR_clear_error();
        return text;
    }
    return fallback;
}

Stream::~Stream() { Close(); }

void Stream::Close()
{
    // Does nothing without a session, so it can be called repeatedly. The flags go back through
    // fd_, which is why the socket must still be open here.
    if (ssl_) {
        SSL_shutdown(ssl_);  // once, without waiting for the server's
        SSL_free(ssl_);
        ssl_ = nullptr;
        fcntl(fd_, F_SETFL, flags_);
    }
}

// True means only that the call is worth repeating: poll also wakes for a hang-up or an error,
// which the next OpenSSL call then reports.
bool Stream::Wait(int want, long long deadlineMs)
{
    for (;;) {
        if (stop_ && stop_->load()) {
            error_ = "stopped";
            return false;
        }
        const long long left = deadlineMs - NowMs();
        if (left <= 0) {
            error_ = "timed out";
            errno = ETIMEDOUT;
            return false;
        }
        pollfd pfd{fd_, static_cast<short>(want == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN), 0};
        // With 250 ms left the polls last at most 100, 100 and 50 ms. An empty slice or an
        // interrupting signal goes round again, past the stop and deadline checks.
        const int r = ::poll(&pfd, 1, static_cast<int>(left < kSliceMs ? left : kSliceMs));
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) {
            error_ = "poll failed";
            return false;
        }
    }
}

bool Stream::Start(int fd, const std::string& host, int timeoutMs, const std::atomic<bool>* stop)
{
    // Comes before fd_ and flags_ are overwritten, since closing an earlier session needs its own
    // values to restore that socket.
    Close();
    error_.clear();
    SSL_CTX* context = ClientContext(&error_);
    if (!context) return false;
    fd_ = fd;
    stop_ = stop;
    flags_ = fcntl(fd, F_GETFL);
    ssl_ = SSL_new(context);
    if (!ssl_ || !ExpectServer(ssl_, host) || SSL_set_fd(ssl_, fd) != 1) {
        error_ = FailureText(nullptr, "cannot set up TLS for " + host);
        // Freed directly instead of through Close(): no handshake has begun and the socket's flags
        // are still unchanged.
        if (ssl_) SSL_free(ssl_);
        ssl_ = nullptr;
        return false;
    }
    fcntl(fd, F_SETFL, flags_ | O_NONBLOCK);
    const long long deadline = NowMs() + timeoutMs;
    // SSL_get_error also looks at the thread's error queue, so an error left by earlier work could
    // be taken for this call's.
    ERR_clear_error();
    for (;;) {
        const int rc = SSL_connect(ssl_);
        if (rc == 1) return true;
        const int why = SSL_get_error(ssl_, rc);
        if ((why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE) && Wait(why, deadline)) continue;
        // If OpenSSL only wanted to wait, Wait() gave up and left "timed out" or "stopped" in
        // error_, which becomes the end of the sentence. The text is made before Close(), because
        // FailureText reads the session.
        if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE)
            error_ = FailureText(ssl_, "the TLS handshake with " + host + " failed");
        else error_ = "the TLS handshake with " + host + " " + error_;
        Close();
        return false;
    }
}

bool Stream::Send(const void* data, std::size_t size, int timeoutMs)
{
    if (!ssl_) return false;
    // One deadline covers the whole of `data`, however many writes it takes. An empty `data`
    // succeeds at once.
    const long long deadline = NowMs() + timeoutMs;
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        ERR_clear_error();
        std::size_t written = 0;
        const int rc = SSL_write_ex(ssl_, at, size, &written);
        if (rc == 1) {
            at += written;
            size -= written;
            continue;
        }
        const int why = SSL_get_error(ssl_, rc);
        // `at` and `size` are unchanged on a retry, as OpenSSL requires a write it could not
        // finish to be repeated with the same data. Either direction can be asked for, as TLS may
        // have to read in order to write.
        if ((why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE) && Wait(why, deadline)) continue;
        if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) error_ = FailureText(ssl_, "send failed");
        return false;
    }
    return true;
}

ssize_t Stream::Receive(void* buffer, std::size_t size, int timeoutMs)
{
    if (!ssl_) return -1;
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        ERR_clear_error();
        std::size_t read = 0;
        const int rc = SSL_read_ex(ssl_, buffer, size, &read);
        if (rc == 1) return static_cast<ssize_t>(read);
        const int why = SSL_get_error(ssl_, rc);
        // The server sent TLS's close message: an orderly end, not a failure.
        if (why == SSL_ERROR_ZERO_RETURN) return 0;
        if ((why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE) && Wait(why, deadline)) continue;
        // A server that closes without TLS's close message (as most do once an answer is whole) has closed.
        if (why == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) return 0;
        // Depending on its version, OpenSSL reports an end without the close message either as
        // above, with an empty queue, or as this error of its own; both give 0.
        if (why == SSL_ERROR_SSL && ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING) return 0;
        if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) error_ = FailureText(ssl_, "receive failed");
        return -1;
    }
}

// Counts only bytes OpenSSL has already processed, so false does not mean that the socket is
// empty.
bool Stream::Pending() const { return ssl_ && SSL_pending(ssl_) > 0; }

}  // namespace tls_client
