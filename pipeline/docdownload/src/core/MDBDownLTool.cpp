#include "MDBDownLTool.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <limits>

#include "DocDownload/DocDownload.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace Doc_Download {

namespace {

constexpr int kPieceBytes = 1024;
constexpr int kReceiveTimeoutMs = 10000;
constexpr int kMisses = 5;

constexpr const wchar_t* kNoAddress = L"下载服务地址为空";
constexpr const wchar_t* kNoSocket = L"创建套接字失败";
constexpr const wchar_t* kNoHost = L"获取IP地址失败";
constexpr const wchar_t* kNoConnect = L"套接字连接失败";
constexpr const wchar_t* kNoTimeout = L"套接字发送获取延迟，设置失败";
constexpr const wchar_t* kEmptyRequest = L"发送信息为空";
constexpr const wchar_t* kSendFailed = L"请求信息发送失败";
constexpr const wchar_t* kNoFile = L"下载失败，文件不存在";
constexpr const wchar_t* kCreateFailed = L"文件创建出错：";
constexpr const wchar_t* kReceiveFailed = L"获取信息失败";
constexpr const wchar_t* kWriteFailed = L"写文件出错";
constexpr const wchar_t* kStopped = L"下载已停止";
constexpr const wchar_t* kTlsRefused = L"服务器证书校验失败：";

}  // namespace

HttpTarget ParseUrl(CString url)
{
    HttpTarget t;
    t.secure = tls_client::IsHttps(std::wstring_view(url.c_str(), url.GetLength()));
    if (t.secure) {
        url = url.Mid(8);
        t.port = 443;
    }
    url.Replace(L"http://", L"");
    const int slash = url.Find(L'/');
    t.hostPart = slash < 0 ? url : url.Left(slash);
    t.path = slash < 0 ? CString(L"/") : url.Mid(slash);
    const int colon = t.hostPart.Find(L':');
    t.hostName = colon < 0 ? t.hostPart : t.hostPart.Left(colon);
    if (colon >= 0) t.port = std::atoi(os::text::ToUtf8(t.hostPart.Mid(colon + 1).GetString()).c_str());
    return t;
}

CString RequestText(const HttpTarget& target)
{
    return L"GET " + target.path + L" HTTP/1.1\r\n" + L"Host: " + target.hostPart + L"\r\n" + L"Accept:*/*\r\n" +
           L"Connection:Keep-Alive\r\n" + L"\r\n";
}

long long BodyLength(const std::string& head)
{
    // Only a found file is stored: an error page with a body is no document.
    const std::size_t space = head.find(' ');
    if (head.rfind("HTTP/", 0) != 0 || space == std::string::npos || head.compare(space + 1, 4, "200 ") != 0) return -1;
    static const std::string kName = "Content-Length: ";
    const std::size_t at = head.find(kName);
    if (at == std::string::npos) return -1;
    const std::size_t end = head.find('\r', at);
    if (end == std::string::npos) return -1;
    const std::string value = head.substr(at + kName.size(), end - at - kName.size());
    const long long length = std::strtoll(value.c_str(), nullptr, 10);
    if (length <= 0 || length > std::numeric_limits<int>::max()) return -1;
    return length;
}

void CMDBDownLTool::Run()
{
    m_task.SetState(STATE_RUNNING);
    const CString url = m_task.GetUrl();
    CString failure = kNoAddress;
    if (!url.IsEmpty()) {
        const HttpTarget target = ParseUrl(url);
        failure = Connect(target);
        if (failure.IsEmpty()) failure = Transfer(target);
    }
    m_tls.Close();
    if (m_socket >= 0) ::close(m_socket);
    m_socket = -1;
    if (failure.IsEmpty()) {
        m_task.SetState(STATE_FINISHED);
        return;
    }
    m_task.SetStatusText(failure);
    m_task.SetState(STATE_FAILED);
}

CString CMDBDownLTool::Connect(const HttpTarget& target)
{
    // Not getprotobyname: it is not thread-safe.
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_socket < 0) return kNoSocket;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(os::text::ToGbk(target.hostName.GetString()).c_str(), nullptr, &hints, &found) != 0 || !found)
        return kNoHost;
    sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    address.sin_port = htons(static_cast<uint16_t>(target.port));
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return kNoConnect;
    timeval timeout{kReceiveTimeoutMs / 1000, (kReceiveTimeoutMs % 1000) * 1000};
    if (::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) return kNoTimeout;
    if (target.secure && !m_tls.Start(m_socket, os::text::ToUtf8(target.hostName.GetString()), kReceiveTimeoutMs))
        return kTlsRefused + os::text::FromUtf8(m_tls.Error());
    return CString();
}

bool CMDBDownLTool::SendAll(const std::string& bytes)
{
    if (m_tls.Started()) return m_tls.Send(bytes.data(), bytes.size(), kReceiveTimeoutMs);
    return ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

ssize_t CMDBDownLTool::ReceiveSome(void* buffer, std::size_t size)
{
    if (m_tls.Started()) return m_tls.Receive(buffer, size, kReceiveTimeoutMs);
    return ::recv(m_socket, buffer, size, 0);
}

CString CMDBDownLTool::Transfer(const HttpTarget& target)
{
    const std::string request = os::text::ToGbk(RequestText(target).GetString());
    if (request.empty()) return kEmptyRequest;
    if (!SendAll(request)) return kSendFailed;

    // The head byte by byte, so that the body starts with the first byte after the empty line.
    std::string head;
    int lineChars = 0;
    char c = 0;
    while (ReceiveSome(&c, 1) == 1) {
        head += c;
        if (c == '\n') {
            if (lineChars == 0) break;
            lineChars = 0;
        } else if (c != '\r') {
            ++lineChars;
        }
    }
    const long long length = BodyLength(head);
    if (length < 0) return kNoFile;
    m_task.SetTotalSize(static_cast<int>(length));

    const int fd = ::open(os::NativePath(m_task.GetSavePath()).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return kCreateFailed;
    CString failure;
    char piece[kPieceBytes];
    int done = 0;
    int misses = 0;
    for (;;) {
        const ssize_t got = ReceiveSome(piece, sizeof piece);
        if (got <= 0) {
            if (++misses >= kMisses) {
                failure = kReceiveFailed;
                break;
            }
            continue;
        }
        misses = 0;
        if (::write(fd, piece, static_cast<size_t>(got)) != got) {
            failure = kWriteFailed;
            break;
        }
        done += static_cast<int>(got);
        m_task.SetDoneSize(done);
        // A stopped transfer is no finished file.
        if (m_task.IsStopped()) {
            failure = kStopped;
            break;
        }
        if (m_task.GetDoneSize() >= m_task.GetTotalSize()) break;
    }
    ::close(fd);
    return failure;
}

}  // namespace Doc_Download
