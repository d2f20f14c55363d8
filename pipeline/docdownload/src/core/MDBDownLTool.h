#pragma once

#include <string>

#include "TlsClient/TlsClient.h"

#include "HttpDownLTask.h"

namespace Doc_Download {

// Where a URL leads: "http://" removed everywhere, the host part up to the first "/", the path
// from it ("/" without one), the port after the host part's first ":" (80 without one). An "https://"
// URL (TlsClient's test) is fetched over TLS, 443 without a port.
struct HttpTarget {
    CString hostPart;
    CString hostName;
    int port = 80;
    CString path;
    bool secure = false;
};
HttpTarget ParseUrl(CString url);

// The GET request's text for a target.
CString RequestText(const HttpTarget& target);

// The body length of a response head: the value after "Content-Length: " up to the next CR, or -1
// when the head is no 200 answer or has no such positive value below 2 GiB.
long long BodyLength(const std::string& head);

// One HTTP GET of the task's URL into its save path, on the calling thread.
class CMDBDownLTool {
public:
    explicit CMDBDownLTool(IHttpDownLTask& task) : m_task(task) {}
    void Run();

private:
    // Empty when the step went; else the text the task fails with.
    CString Connect(const HttpTarget& target);
    CString Transfer(const HttpTarget& target);
    // One send or receive on the connection (TLS for a secure target), as send and recv answer.
    bool SendAll(const std::string& bytes);
    ssize_t ReceiveSome(void* buffer, std::size_t size);

    IHttpDownLTask& m_task;
    int m_socket = -1;
    tls_client::Stream m_tls;  // started for a secure target
};

}  // namespace Doc_Download
