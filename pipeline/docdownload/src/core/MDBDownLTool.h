#pragma once

#include <string>

#include "HttpDownLTask.h"

namespace Doc_Download {

// Where a URL leads: "http://" removed everywhere, the host part up to the first "/", the path
// from it ("/" without one), the port after the host part's first ":" (80 without one).
struct HttpTarget {
    CString hostPart;
    CString hostName;
    int port = 80;
    CString path;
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

    IHttpDownLTask& m_task;
    int m_socket = -1;
};

}  // namespace Doc_Download
