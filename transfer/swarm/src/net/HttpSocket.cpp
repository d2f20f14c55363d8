#include "net/HttpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "Digest.h"
#include "Log4C.h"
#include "TlsClient/TlsClient.h"
#include "os/TextCodec.h"

namespace {

std::atomic<long long> g_bytesReceived{0};

const wchar_t* const kVerbs[] = {L"POST", L"GET", L"HEAD", L"PUT", L"LINK", L"DELETE", L"UNLINK", L"CONNECT"};
constexpr int kVerbCount = 8;
constexpr int kWaitSliceMs = 100;
constexpr int kDefaultConnectTimeoutMs = 20000;

int ParseDecimalPort(const CString& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10) & 0xffff); }

CString Widen(const std::string& bytes)
{
    CString out;
    out.reserve(bytes.size());
    for (char c : bytes) out.push_back(static_cast<wchar_t>(static_cast<signed char>(c)));
    return out;
}

// Position of a header field at the start of a line, names compared without case.
size_t FindField(const std::string& header, const std::string& name)
{
    size_t pos = 0;
    while ((pos = header.find("\r\n", pos)) != std::string::npos) {
        pos += 2;
        if (header.size() - pos >= name.size() && strncasecmp(header.c_str() + pos, name.c_str(), name.size()) == 0 &&
            pos + name.size() < header.size() && header[pos + name.size()] == ':')
            return pos;
    }
    return std::string::npos;
}

}  // namespace

long long CHttpSocket::TotalBytesReceived() { return g_bytesReceived.load(); }

CHttpSocket::CHttpSocket() = default;

CHttpSocket::~CHttpSocket() { Close(); }

int CHttpSocket::SetUrl(const CString& url, int verb)
{
    m_url = url;
    // scheme://host[:port][/path]; without a scheme, http.
    m_secure = tls_client::IsHttps(std::wstring_view(url.c_str(), url.GetLength()));
    CString rest = url;
    if (m_secure) rest = url.Mid(8);
    else if (url.Left(7).CompareNoCase(L"http://") == 0) rest = url.Mid(7);
    const int slash = rest.Find(L'/');
    CString hostPort = slash >= 0 ? rest.Left(slash) : rest;
    CString path = slash >= 0 ? rest.Mid(slash) : CString(L"/");
    int port = m_secure ? 443 : 80;
    const int colon = hostPort.ReverseFind(L':');
    if (colon >= 0) {
        port = ParseDecimalPort(hostPort.Mid(colon + 1));
        hostPort = hostPort.Left(colon);
    }
    return SetRequest(hostPort, path, port, verb);
}

int CHttpSocket::SetRequest(const CString& server, const CString& path, int port, int verb)
{
    if (verb < 0 || verb >= kVerbCount) {
        P2SPLog(L"[ERROR]: Invalid http verb:%d.", verb);
        return 0;
    }
    m_verb = kVerbs[verb];
    m_host = server;
    m_path = path;
    m_port = port;
    BuildRequestHead();
    return 1;
}

void CHttpSocket::ResetBuffers()
{
    m_address.Empty();
    m_requestText.Empty();
    m_responseHeader.clear();
    m_extraHeaders.Empty();
    m_headerLength = -1;
    m_headerRead = false;
    m_bodyAhead.clear();
    m_bodyAheadAt = 0;
}

void CHttpSocket::BuildRequestHead()
{
    ResetBuffers();
    // Through a proxy the request names the whole URL, but in a tunnel (https) only its path.
    CString text = m_verb + L" " + (m_proxyOn && !m_secure ? m_url : m_path) + L" HTTP/1.1\r\n";
    CString hostLine = m_port == (m_secure ? 443 : 80) ? m_host : CString::Formatted(L"%s:%d", m_host, m_port);
    if (hostLine.GetLength() > kHostLineCapacity) hostLine = hostLine.Left(kHostLineCapacity);
    text += L"host: " + hostLine + L"\r\n";
    text += L"user-Agent: HttpSocket\r\nconnection: Keep-Alive\r\naccept: */*\r\n";
    // A request line that does not fit is refused at send time rather than cut.
    m_requestText = text;
}

bool CHttpSocket::AppendExtraHeader(const CString& line)
{
    if (m_extraHeaders.GetLength() + line.GetLength() > kTextCapacity) return false;
    m_extraHeaders += line;
    return true;
}

void CHttpSocket::SetProxy(const CString& host, int port)
{
    CString h = host;
    if (h.Find(L"http=") >= 0) h = h.Mid(5);
    m_proxyHost = h;
    m_proxyPort = port;
    m_proxyOn = true;
}

void CHttpSocket::SetProxyText(const CString& text)
{
    const int colon = text.Find(L':');
    if (colon < 0) SetProxy(text, 80);
    else SetProxy(text.Left(colon), ParseDecimalPort(text.Mid(colon + 1)));
}

void CHttpSocket::SetProxyAuth(const CString& user, const CString& password)
{
    m_proxyUser = user;
    m_proxyPassword = password;
    m_proxyAuthOn = true;
}

CString CHttpSocket::GetRequestText() const
{
    CString text = m_requestText + m_extraHeaders;
    // In a tunnel the request goes to the server: the proxy's credentials went with the CONNECT alone.
    if (m_proxyAuthOn && !m_secure) text += ProxyAuthorization();
    return text + L"\r\n";
}

CString CHttpSocket::ProxyAuthorization() const
{
    const CString credentials = m_proxyUser + L":" + m_proxyPassword;
    return L"Proxy-Authorization: Basic " + Base64Encode(credentials.c_str(), credentials.GetLength()) + L"\r\n";
}

CString CHttpSocket::GetLoggableRequestText() const
{
    CString text = m_requestText + m_extraHeaders;
    if (m_proxyAuthOn && !m_secure) text += L"Proxy-Authorization: \r\n";
    return text + L"\r\n";
}

bool CHttpSocket::CreateSocket()
{
    // getprotobyname is not thread-safe: under several downloads at once it answered nonsense.
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_socket < 0) return false;  // the caller logs it with errno
    const int one = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

bool CHttpSocket::Connect(const CString& host, int port)
{
    if (host.IsEmpty()) return false;
    if (m_connected) Close();
    if (!CreateSocket()) {
        P2SPLog(L"[ERROR]: Create socket failed!Error code:%d.", errno);
        return false;
    }
    const CString target = m_proxyOn ? m_proxyHost : host;
    const int targetPort = m_proxyOn ? m_proxyPort : port;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(os::text::ToUtf8(target).c_str(), nullptr, &hints, &found) != 0 || !found) {
        P2SPLog(L"[ERROR]: GetHostByName('%s') failed!Error code:%d.", target, errno);
        Close();
        return false;
    }
    sockaddr_in addr = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    addr.sin_port = htons(static_cast<uint16_t>(targetPort));
    const unsigned char* a = reinterpret_cast<const unsigned char*>(&addr.sin_addr);
    m_address.Format(L"%d.%d.%d.%d", a[0], a[1], a[2], a[3]);

    // Connect without blocking past the time-out, so a stop request is seen.
    const int flags = ::fcntl(m_socket, F_GETFL);
    ::fcntl(m_socket, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int error = rc == 0 ? 0 : errno;
    if (rc != 0 && errno == EINPROGRESS) {
        const int limit = m_receiveTimeoutMs > 0 ? m_receiveTimeoutMs : kDefaultConnectTimeoutMs;
        error = ETIMEDOUT;
        for (int waited = 0; waited < limit && !(m_stop && m_stop->load()); waited += kWaitSliceMs) {
            pollfd pfd{m_socket, POLLOUT, 0};
            const int r = ::poll(&pfd, 1, kWaitSliceMs);
            if (r > 0) {
                socklen_t len = sizeof error;
                ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &len);
                break;
            }
        }
    }
    ::fcntl(m_socket, F_SETFL, flags);
    if (error != 0) {
        if (m_proxyOn) P2SPLog(L"[ERROR]: Connect to proxy '%s' failed!Error code:%d.", m_proxyHost, error);
        else P2SPLog(L"[ERROR]: Connect to server '%s' failed!Error code:%d.", host, error);
        Close();
        return false;
    }
    if (m_proxyOn) P2SPLog(L"[INFO]: Connect to proxy '%s' ok!", m_proxyHost);
    else P2SPLog(L"[INFO]: Connect to server '%s' ok!", host);
    m_connected = true;
    if (m_secure && !StartTls(host, port)) {
        m_tlsRefused = true;
        Close();
        return false;
    }
    return true;
}

bool CHttpSocket::StartTls(const CString& host, int port)
{
    if (m_proxyOn) {
        CString connect = CString::Formatted(L"CONNECT %s:%d HTTP/1.1\r\nhost: %s:%d\r\n", host, port, host, port);
        if (m_proxyAuthOn) connect += ProxyAuthorization();
        // The tunnel carries nothing before the handshake: bytes after the proxy's answer are refused.
        if (!SendAll(os::text::ToGbk(connect + L"\r\n")) || !ReadResponseHeader() || GetStatusCode() != 200 ||
            !m_bodyAhead.empty()) {
            P2SPLog(L"[ERROR]: Proxy '%s' opened no tunnel to '%s:%d'.\n%s", m_proxyHost, host, port,
                    Widen(m_responseHeader));
            return false;
        }
        m_responseHeader.clear();
        m_headerRead = false;
    }
    const int limit = m_receiveTimeoutMs > 0 ? m_receiveTimeoutMs : kDefaultConnectTimeoutMs;
    m_tls = std::make_unique<tls_client::Stream>();
    if (!m_tls->Start(m_socket, os::text::ToUtf8(host), limit, m_stop)) {
        P2SPLog(L"[ERROR]: TLS with server '%s' failed: %s", host, os::text::FromUtf8(m_tls->Error()));
        return false;
    }
    P2SPLog(L"[INFO]: TLS with server '%s' ok!", host);
    return true;
}

bool CHttpSocket::SendAll(const std::string& bytes)
{
    if (m_tls && m_tls->Started()) {
        const int limit = m_receiveTimeoutMs > 0 ? m_receiveTimeoutMs : kDefaultConnectTimeoutMs;
        return m_tls->Send(bytes.data(), bytes.size(), limit);
    }
    return ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

long CHttpSocket::ReceiveSome(void* buffer, size_t size)
{
    if (m_tls && m_tls->Started()) {
        const int limit = m_receiveTimeoutMs > 0 ? m_receiveTimeoutMs : kDefaultConnectTimeoutMs;
        return m_tls->Receive(buffer, size, limit);
    }
    ssize_t n;
    do {
        n = ::recv(m_socket, buffer, size, 0);
    } while (n < 0 && errno == EINTR);
    return n;
}

bool CHttpSocket::Close()
{
    bool ok = true;
    m_tls.reset();
    if (m_socket >= 0 && ::close(m_socket) != 0) {
        P2SPLog(L"[ERROR]: Close socket failed!Error code:%d.", errno);
        ok = false;
    }
    m_socket = -1;
    m_connected = false;
    return ok;
}

int CHttpSocket::WaitReadable()
{
    const int limit = m_receiveTimeoutMs;
    for (int waited = 0;; waited += kWaitSliceMs) {
        if (m_stop && m_stop->load()) return -1;
        if (limit > 0 && waited >= limit) return 0;
        if (m_handOver && waited >= m_handOverAfterMs && waited % 500 == 0 && m_handOver()) return 0;
        if (m_tls && m_tls->Pending()) return 1;  // decrypted already: the socket has nothing new
        pollfd pfd{m_socket, POLLIN, 0};
        const int r = ::poll(&pfd, 1, kWaitSliceMs);
        if (r > 0) return 1;
        if (r < 0 && errno != EINTR) return -1;
    }
}

bool CHttpSocket::SendRequest()
{
    const CString request = GetRequestText();
    if (m_requestText.GetLength() > kTextCapacity) {
        P2SPLog(L"[ERROR]: Request head is too long!\n%s", GetLoggableRequestText());
        return false;
    }
    m_tlsRefused = false;
    if (!Connect(m_host, m_port)) {
        // A server whose certificate fails the check was reached and refused: a failed source, not one that may
        // come back.
        m_connectFailed = !m_tlsRefused;
        return false;
    }
    m_connectFailed = false;
    const std::string bytes = os::text::ToGbk(request);
    if (!SendAll(bytes)) {
        P2SPLog(L"[ERROR]: Send data to server failed!Error code:%d.\n%s", errno, GetLoggableRequestText());
        Close();
        return false;
    }
    m_headerRead = false;
    P2SPLog(L"[INFO]: Send date to server ok!\n%s", GetLoggableRequestText());
    ReadResponseHeader();
    const int status = GetStatusCode();
    if (status >= 200 && status <= 299) {
        P2SPLog(L"[INFO]: Read http response head ok!\n%s", Widen(m_responseHeader));
        return true;
    }
    P2SPLog(L"[EXCEPTION]: Unexpected status code(%d) from server.\n%s\n%s.", status, GetLoggableRequestText(),
            Widen(m_responseHeader));
    return false;
}

bool CHttpSocket::ReadResponseHeader()
{
    if (m_headerRead) return true;
    m_responseHeader.clear();
    m_bodyAhead.clear();
    m_bodyAheadAt = 0;
    for (;;) {
        if (static_cast<int>(m_responseHeader.size()) >= kMaxResponseHeader) {
            P2SPLog(L"[ERROR]: Response header is longer than %d bytes!Received data:\n%s.", kMaxResponseHeader,
                    Widen(m_responseHeader.substr(0, kTextCapacity)));
            return false;
        }
        const int ready = WaitReadable();
        if (ready <= 0) {
            P2SPLog(
                L"[ERROR]: Recv data from server failed while reading response header!Error code:%d.\nReceived "
                L"data:\n%s.",
                ready == 0 ? ETIMEDOUT : errno, Widen(m_responseHeader));
            return false;
        }
        char piece[kHeadReadSize];
        const long n = ReceiveSome(piece, sizeof piece);
        if (n == 0) {
            P2SPLog(L"[INFO]: Server has close the connection while reading response header!Received data:\n%s.",
                    Widen(m_responseHeader));
            return false;
        }
        if (n < 0) {
            if (!m_tls && (errno == EINTR || errno == EAGAIN)) continue;
            P2SPLog(
                L"[ERROR]: Recv data from server failed while reading response header!Error code:%d.\nReceived "
                L"data:\n%s.",
                errno, Widen(m_responseHeader));
            return false;
        }
        // The end may straddle the pieces: look again from the last three bytes of the piece before.
        const size_t from = m_responseHeader.size() < 3 ? 0 : m_responseHeader.size() - 3;
        m_responseHeader.append(piece, static_cast<size_t>(n));
        const size_t end = m_responseHeader.find("\r\n\r\n", from);
        if (end == std::string::npos) continue;
        const size_t headLength = end + 4;
        if (headLength > static_cast<size_t>(kMaxResponseHeader)) continue;  // refused above, as a head that never ends
        // What came after the head is the body's start: Receive hands it out first.
        m_bodyAhead.assign(m_responseHeader, headLength, std::string::npos);
        m_responseHeader.resize(headLength);
        break;
    }
    m_headerLength = static_cast<int>(m_responseHeader.size());
    m_headerRead = true;
    return true;
}

int CHttpSocket::GetStatusCode() const
{
    // Only a real status line counts: "HTTP/1.x " and three digits.
    if (!m_headerRead || m_responseHeader.size() < 12 || m_responseHeader.compare(0, 7, "HTTP/1.") != 0 ||
        m_responseHeader[8] != ' ')
        return -1;
    int code = 0;
    for (int i = 9; i < 12; ++i) {
        const char c = m_responseHeader[static_cast<size_t>(i)];
        if (c < '0' || c > '9') return -1;
        code = code * 10 + (c - '0');
    }
    if (m_responseHeader.size() > 12 && m_responseHeader[12] != ' ' && m_responseHeader[12] != '\r') return -1;
    return code;
}

bool CHttpSocket::GetHeaderValue(const CString& name, CString& value) const
{
    if (!m_headerRead || name.IsEmpty()) return false;
    const std::string n = os::text::ToGbk(name);
    const size_t pos = FindField(m_responseHeader, n);
    if (pos == std::string::npos) return false;
    size_t start = pos + n.size() + 1;
    while (start < m_responseHeader.size() && m_responseHeader[start] == ' ') ++start;
    const size_t end = m_responseHeader.find("\r\n", start);
    if (end == std::string::npos) return false;
    std::string v = m_responseHeader.substr(start, end - start);
    if (static_cast<int>(v.size()) >= kHeaderValueCapacity) v.resize(kHeaderValueCapacity - 1);
    value = Widen(v);
    return true;
}

long long CHttpSocket::GetContentLength() const
{
    CString value;
    if (GetHeaderValue(L"Content-Range", value)) {
        const int slash = value.Find(L'/');
        if (slash >= 0) return std::wcstoll(value.Mid(slash + 1).c_str(), nullptr, 10);
    }
    if (GetHeaderValue(L"Content-Length", value)) return std::wcstoll(value.c_str(), nullptr, 10);
    return -1;
}

int CHttpSocket::Receive(unsigned char* buffer, int size)
{
    if (!m_connected || m_socket < 0) {
        P2SPLog(L"[ERROR]: There is no connection to receive data.");
        return -1;
    }
    if (GetContentLength() == 0) return 0;
    if (m_bodyAheadAt < m_bodyAhead.size()) {
        const size_t n = std::min(static_cast<size_t>(size), m_bodyAhead.size() - m_bodyAheadAt);
        std::memcpy(buffer, m_bodyAhead.data() + m_bodyAheadAt, n);
        m_bodyAheadAt += n;
        g_bytesReceived += static_cast<long long>(n);
        return static_cast<int>(n);
    }
    const int ready = WaitReadable();
    long n = -1;
    int error = ready == 0 ? ETIMEDOUT : 0;
    if (ready > 0) {
        n = ReceiveSome(buffer, static_cast<size_t>(size));
        if (n < 0) error = errno;
    }
    if (n > 0) {
        g_bytesReceived += n;
        return static_cast<int>(n);
    }
    P2SPLog(L"[ERROR]: Recv %d bytes data from server failed!Return code:%d,Error code:%d.", size, static_cast<int>(n),
            error);
    Close();
    return static_cast<int>(n);
}
