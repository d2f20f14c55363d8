#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>

#include "net/HttpSocket.h"
#include "net/INetSession.h"

// Fetches the rest of one block from an HTTP mirror with a range request.
class CHttpSessionOnHttpSock : public INetSession {
public:
    // Connect attempts of one read (answers that carry a message, or proxy authentication).
    static constexpr int kMaxConnectAttempts = 5;

    explicit CHttpSessionOnHttpSock(const CString& url);
    ~CHttpSessionOnHttpSock() override;

    int Read(const CString& fileMD5, unsigned char* buffer, int bufferSize, long long position, int length,
             bool keepConnection) override;
    int TestSpeed() override { return 0; }

    void SetRange(long long start, long long end);
    void SetHeader(const CString& name, const CString& value) { m_headers[name] = value; }
    const std::map<CString, CString>& GetHeaders() const { return m_headers; }
    void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
    void SetHandOver(int afterMs, std::function<bool()> handOver)
    {
        m_handOverAfterMs = afterMs;
        m_handOver = std::move(handOver);
    }
    bool Unreachable() const override { return m_unreachable; }
    bool Connect();

private:
    bool m_connected = false;
    CString m_url;
    std::map<CString, CString> m_headers;
    std::unique_ptr<CHttpSocket> m_socket;
    long long m_rangeStart = -1;
    long long m_rangeEnd = 0;
    const std::atomic<bool>* m_stop = nullptr;
    int m_handOverAfterMs = 0;
    std::function<bool()> m_handOver;
    bool m_unreachable = false;
};

// Whether an answer carries a message header ("msg: <Base64 of UTF-8 text>").
bool PickupErrorMessage(const std::string& header, CString& message);
void ApplySocketProxy(CHttpSocket& socket);
