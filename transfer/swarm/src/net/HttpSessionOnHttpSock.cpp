/*
 * Fetches a URL, or a byte range of it, over a CHttpSocket and admits the body just when the
 * answer matches the request. SetRange has to come before the connection it should affect, since
 * Connect sends the stored headers and checks the reply against the same bounds. Read connects
 * when needed and then receives the body. Proxy authentication and error messages in the header
 * lead to another attempt, up to a fixed limit; other failures end the connect at once.
 */
#include "net/HttpSessionOnHttpSock.h"

#include <cwchar>

#include "Digest.h"
#include "Log4C.h"
#include "P2SPConfig.h"
#include "net/ProxyAssist.h"
#include "os/TextCodec.h"

CHttpSessionOnHttpSock::CHttpSessionOnHttpSock(const CString& url) : m_url(url) {}

CHttpSessionOnHttpSock::~CHttpSessionOnHttpSock() = default;

void CHttpSessionOnHttpSock::SetRange(long long start, long long end)
{
    // Both ends are inclusive, so 0 to 99 asks for 100 bytes. An `end` of 0 or less leaves the
    // range open to the end of the file.
    m_rangeStart = start;
    m_rangeEnd = end;
    m_headers[L"range"] =
        end > 0 ? CString::Formatted(L"bytes=%lld-%lld", start, end) : CString::Formatted(L"bytes=%lld-", start);
}

bool PickupErrorMessage(const std::string& header, CString& message)
{
    // The message is a header field of its own, "msg" at the start of a line.
    size_t pos = header.find("\r\nmsg");
    if (pos == std::string::npos) return false;
    pos += 2;
    // Skips "msg" and the separator after it: in "msg: aGk=" the text starts at the blank, which
    // is trimmed below, and "aGk=" decodes to "hi".
    const size_t start = pos + 4;
    if (start > header.size()) return false;
    size_t end = header.find('\r', start);
    std::string text = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t first = text.find_first_not_of(" \r\n");
    text = first == std::string::npos ? std::string() : text.substr(first);
    std::vector<unsigned char> bytes;
    Base64DecodeBytes(reinterpret_cast<const unsigned char*>(text.data()), bytes, static_cast<int>(text.size()));
    message = CString(os::text::FromUtf8(reinterpret_cast<const char*>(bytes.data())));
    return true;
}

void ApplySocketProxy(CHttpSocket& socket)
{
    CString proxy;
    // The proxy look-up takes the socket's host, so SetUrl has to have run on this socket before.
    if (!GetSystemProxy(proxy, socket.GetHost())) return;
    socket.SetProxyText(proxy);
    CString user, password;
    if (GetProxyCredentials(user, password) && !user.IsEmpty()) socket.SetProxyAuth(user, password);
}

bool CHttpSessionOnHttpSock::Connect()
{
    for (int attempt = 0; attempt < kMaxConnectAttempts; ++attempt) {
        if (m_stop && m_stop->load()) return false;
        m_connected = false;
        // Every attempt gets a fresh socket, so the timeout, stop flag, proxy and extra headers
        // are applied anew each time round.
        m_socket = std::make_unique<CHttpSocket>();
        m_socket->SetReceiveTimeout(CP2SPConfig::Instance()->GetHttpReceiveTimeout());
        m_socket->SetStopFlag(m_stop);
        m_socket->SetHandOver(m_handOverAfterMs, m_handOver);
        // The host is known only after the URL is parsed; the proxy choice depends on it.
        if (!m_socket->SetUrl(m_url, CHttpSocket::VERB_GET)) return false;
        ApplySocketProxy(*m_socket);
        // The URL was first set without a proxy, so it is set again now that one is on.
        if (m_socket->IsProxyOn() && !m_socket->SetUrl(m_url, CHttpSocket::VERB_GET)) return false;
        for (const auto& [name, value] : m_headers)
            if (!m_socket->AppendExtraHeader(name + L": " + value + L"\r\n")) {
                P2SPLog(L"[ERROR]: Extra request headers are too long for '%s'!", m_url);
                return false;
            }
        m_socket->SendRequest();
        // Recorded before the empty header ends the attempt, so that a failed connection can be
        // told from a server that sent no answer.
        m_unreachable = m_socket->ConnectFailed();
        if (m_socket->GetResponseHeader().empty()) return false;
        const int status = m_socket->GetStatusCode();
        // The loop goes round just if the proxy request was handled; the next attempt then reads
        // the credentials again in ApplySocketProxy.
        if (status == 407) {
            if (!HandleProxyAuthRequest()) return false;
            continue;
        }
        if (status < 200 || status > 299) return false;
        // What follows must be the bytes asked for: the range's own start, or the whole file
        // from its first byte, and as many as were asked for. Anything else would be stored at
        // the wrong place, or end short of the block.
        if (m_rangeStart > 0 || status != 200) {
            // A plain 200 is accepted just for a start at the first byte. With a start of 1000 it
            // would deliver the file from byte 0, so a 206 with its Content-Range is required.
            CString range;
            if (status != 206 || !m_socket->GetHeaderValue(L"Content-Range", range)) {
                P2SPLog(L"[ERROR]: '%s' answered %d without the range asked for!", m_url, status);
                return false;
            }
            // For "bytes 1000-1999/5000" the space is at 5 and `first` is "1000-1999/5000". The
            // number parser stops at the dash and then at the slash, giving 1000 and 1999 to
            // compare with the bounds.
            const int space = range.Find(L' ');
            const CString first = range.Mid(space + 1);
            const int dash = first.Find(L'-');
            if (range.Left(space).CompareNoCase(L"bytes") != 0 ||
                std::wcstoll(first.c_str(), nullptr, 10) != (m_rangeStart > 0 ? m_rangeStart : 0) ||
                (m_rangeEnd > 0 &&
                 (dash < 0 || std::wcstoll(first.Mid(dash + 1).c_str(), nullptr, 10) != m_rangeEnd))) {
                P2SPLog(L"[ERROR]: '%s' answered another range(%s)!", m_url, range);
                return false;
            }
        } else if (m_rangeEnd > 0 && m_socket->GetContentLength() >= 0 && m_socket->GetContentLength() <= m_rangeEnd) {
            // The inclusive end needs one byte more than its value: for 0 to 99 a length of 99 is
            // refused and 100 passes. A negative length is not judged.
            P2SPLog(L"[ERROR]: '%s' has fewer bytes(%d) than asked for!", m_url, m_socket->GetContentLength());
            return false;
        }
        // A successful status can still carry an error message in its header; the body is then not
        // used and the attempt is spent.
        CString message;
        if (PickupErrorMessage(m_socket->GetResponseHeader(), message)) {
            P2SPLog(L"[ERROR]: Pickup error msg ok:%s.\nRequest header:\n%s", message,
                    m_socket->GetLoggableRequestText());
            continue;
        }
        m_connected = true;
        return true;
    }
    return false;
}

int CHttpSessionOnHttpSock::Read(const CString&, unsigned char* buffer, int bufferSize, long long, int length,
                                 bool keepConnection)
{
    // An open connection is continued just when the caller asks to keep it; otherwise a new one
    // starts at the range set by SetRange, as the unnamed position is ignored. -1 tells that
    // connecting failed.
    if (!(m_connected && keepConnection) && !Connect()) return -1;
    // The smaller of the buffer and the wanted length bounds the read, so neither is overrun.
    return m_socket->Receive(buffer, bufferSize < length ? bufferSize : length);
}
