#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "os/CString.h"

namespace tls_client {
class Stream;
}

// The engine's minimal HTTP/1.1 client: one object serves one request. It sends the request,
// reads the response header in pieces of up to kHeadReadSize bytes, keeps what came after the head
// and hands the body out through Receive, those bytes first. It can go through an HTTP proxy with Basic authorisation. An "https://" URL is
// fetched over TLS, the server checked by the system's rule (TlsClient); through a proxy, in a tunnel the
// proxy opens (CONNECT), so the proxy sees neither the request nor its credentials' use.
class CHttpSocket {
public:
    static constexpr int kTextCapacity = 1024;
    static constexpr int kHostLineCapacity = 100;
    static constexpr int kHeaderValueCapacity = 200;
    // A response head that has not ended by then is a failed read: its bytes must never be taken
    // for body bytes.
    static constexpr int kMaxResponseHeader = 16384;
    // The most the head's reads take at once; what they take past the head's end is the body's start.
    static constexpr int kHeadReadSize = 4096;

    enum Verb { VERB_POST, VERB_GET, VERB_HEAD, VERB_PUT, VERB_LINK, VERB_DELETE, VERB_UNLINK, VERB_CONNECT };

    CHttpSocket();
    virtual ~CHttpSocket();
    CHttpSocket(const CHttpSocket&) = delete;
    CHttpSocket& operator=(const CHttpSocket&) = delete;

    int SetUrl(const CString& url, int verb);
    int SetRequest(const CString& server, const CString& path, int port, int verb);
    bool SendRequest();
    int Receive(unsigned char* buffer, int size);
    int GetStatusCode() const;
    bool GetHeaderValue(const CString& name, CString& value) const;
    long long GetContentLength() const;
    CString GetRequestText() const;
    // The request text as the log shows it: without the proxy credentials.
    CString GetLoggableRequestText() const;
    const std::string& GetResponseHeader() const { return m_responseHeader; }
    void SetProxy(const CString& host, int port);
    void SetProxyText(const CString& text);
    void SetProxyAuth(const CString& user, const CString& password);
    bool Connect(const CString& host, int port);
    bool Close();

    void SetReceiveTimeout(int ms) { m_receiveTimeoutMs = ms; }
    // Appends one header line ("name: value\r\n"); false when it does not fit.
    bool AppendExtraHeader(const CString& line);
    // Waits end early when this flag is set (the task's stop request).
    void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
    // After `afterMs` without a byte, a wait ends early when `handOver` says another source could
    // take the read over.
    void SetHandOver(int afterMs, std::function<bool()> handOver)
    {
        m_handOverAfterMs = afterMs;
        m_handOver = std::move(handOver);
    }
    // The last SendRequest reached no server (nothing was asked).
    bool ConnectFailed() const { return m_connectFailed; }

    const CString& GetHost() const { return m_host; }
    const CString& GetPath() const { return m_path; }
    int GetPort() const { return m_port; }
    bool IsProxyOn() const { return m_proxyOn; }
    bool IsSecure() const { return m_secure; }

    // Body bytes received by every socket of the process (for the figures of tests and tools).
    static long long TotalBytesReceived();

private:
    bool CreateSocket();
    bool ReadResponseHeader();
    void BuildRequestHead();
    void ResetBuffers();
    // Waits until the socket is readable (1), the time-out passed (0), or stop/error (-1).
    int WaitReadable();
    // After the TCP connect of a secure request: the proxy's tunnel (when one is on), then the handshake.
    bool StartTls(const CString& host, int port);
    // One send or receive, over TLS when the request is secure (receive as recv: bytes, 0 closed, -1).
    bool SendAll(const std::string& bytes);
    CString ProxyAuthorization() const;  // the header line with the proxy's credentials
    long ReceiveSome(void* buffer, size_t size);

    CString m_requestText;
    std::string m_responseHeader;
    // The body's bytes read with the head, handed out from m_bodyAheadAt on before the socket is read again.
    std::string m_bodyAhead;
    size_t m_bodyAheadAt = 0;
    bool m_connected = false;
    bool m_headerRead = false;
    int m_headerLength = -1;
    int m_socket = -1;
    bool m_secure = false;  // an https:// request
    std::unique_ptr<tls_client::Stream> m_tls;
    CString m_url;
    CString m_host;
    CString m_verb;
    CString m_path;
    int m_port = 80;
    CString m_address;
    int m_receiveTimeoutMs = 0;
    CString m_extraHeaders;
    bool m_proxyOn = false;
    bool m_proxyAuthOn = false;
    CString m_proxyHost;
    int m_proxyPort = 0;
    CString m_proxyUser;
    CString m_proxyPassword;
    const std::atomic<bool>* m_stop = nullptr;
    int m_handOverAfterMs = 0;
    std::function<bool()> m_handOver;
    bool m_connectFailed = false;
    bool m_tlsRefused = false;  // the last Connect reached the server, whose TLS failed
};
