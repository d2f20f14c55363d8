#include "SoapEnv/KeptConnections.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <stdsoap2.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "PlainConnection.h"
#include "PluginData.h"
#include "SoapEnv/CallCancel.h"
#include "os/ThreadCancel.h"

namespace soap_env {
namespace {

constexpr const char* kKeptId = "kvx-kept-connections";
// Idle connections kept to one server: as many as a process's threads call it at once, within reason.
constexpr std::size_t kIdlePerServer = 8;
// A request kept for sending again keeps its room up to this; a larger one's goes after the call.
constexpr std::size_t kKeptRoom = 16 * 1024;
constexpr char kHeadEnd[] = "\r\n\r\n";

using KeptOpenFn = SOAP_SOCKET (*)(struct soap*, const char*, const char*, int);
using KeptSendFn = int (*)(struct soap*, const char*, size_t);
using KeptRecvFn = size_t (*)(struct soap*, char*, size_t);
using FinalRecvFn = int (*)(struct soap*);

// The process's idle connections, each with the server it goes to. Taken and given back under the
// lock, so a connection is in one context's hands or here, never both. Never destroyed: a thread may
// still give one back while the process ends, whose end closes them all.
class IdleConnections {
public:
    static IdleConnections& Process()
    {
        static IdleConnections* idle = new IdleConnections;
        return *idle;
    }

    SOAP_SOCKET Take(const std::string& server)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it) {
            if (it->server != server) continue;
            const SOAP_SOCKET socket = it->socket;
            m_idle.erase(std::next(it).base());
            return socket;
        }
        return SOAP_INVALID_SOCKET;
    }

    // Keeps `socket`; the oldest idle connection to the same server is closed past kIdlePerServer.
    void Give(struct soap* soap, const std::string& server, SOAP_SOCKET socket)
    {
        SOAP_SOCKET oldest = SOAP_INVALID_SOCKET;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::size_t same = 0;
            auto first = m_idle.end();
            for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
                if (it->server != server) continue;
                if (first == m_idle.end()) first = it;
                ++same;
            }
            if (same >= kIdlePerServer) {
                oldest = first->socket;
                m_idle.erase(first);
            }
            m_idle.push_back(Idle{server, socket});
        }
        if (soap_valid_socket(oldest)) soap->fclosesocket(soap, oldest);
    }

private:
    struct Idle {
        std::string server;
        SOAP_SOCKET socket;
    };
    std::mutex m_mutex;
    std::vector<Idle> m_idle;  // the most recently given back last
};

// The engine's transport the hooks stand in front of, and the context's connection of the call.
struct Kept {
    KeptOpenFn open = nullptr;
    KeptSendFn send = nullptr;
    KeptRecvFn recv = nullptr;
    FinalRecvFn finalRecv = nullptr;
    std::string server;  // empty: the call's connection is the engine's own, not kept
    std::string endpoint, host;
    int port = 0;
    bool fromIdle = false;  // the call's connection was kept from an earlier call
    bool awaiting = false;  // ... and no byte of its answer has come yet
    bool replayable = false;
    bool callerSendsAgain = false;   // the context's calls keep no copy of their requests
    bool newConnectionNext = false;  // the next call takes no idle connection
    std::string request;             // what went on it so far, while replayable
    // The answer as it came: its bytes so far, and from its first piece the length of its head (0 when
    // it was not there whole) and whether the server keeps the connection open after it.
    std::size_t answerBytes = 0;
    std::size_t answerHead = 0;
    bool answerKeepsOpen = false;
};

Kept* KeptHooks(struct soap* soap) { return static_cast<Kept*>(soap_lookup_plugin(soap, kKeptId)); }

std::string ServerOf(const struct soap* soap, const char* host, int port)
{
    std::string server = std::string(host ? host : "") + ":" + std::to_string(port);
    if (soap->proxy_host) server += " via " + std::string(soap->proxy_host) + ":" + std::to_string(soap->proxy_port);
    return server;
}

void ForgetRequest(Kept* kept)
{
    kept->awaiting = false;
    kept->replayable = false;
    if (kept->request.capacity() > kKeptRoom) std::string().swap(kept->request);
    else kept->request.clear();
}

void ForgetAnswer(Kept* kept)
{
    kept->answerBytes = 0;
    kept->answerHead = 0;
    kept->answerKeepsOpen = false;
}

bool StartsWithNoCase(const char* text, const char* end, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (text == end || std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
    return true;
}

// The head of an answer, from its first piece: an HTTP/1.1 answer keeps its connection open unless its
// "Connection" field says "close". The engine's own reading of it cannot be used: it ends the connection
// after every compressed answer, and leaves an HTTP/1.1 answer without the field undecided.
void ReadAnswerHead(Kept* kept, const char* bytes, std::size_t size)
{
    const char* end = bytes + size;
    const char* head = std::search(bytes, end, kHeadEnd, kHeadEnd + 4);
    if (head == end || !StartsWithNoCase(bytes, end, "http/1.1 ")) return;
    kept->answerHead = static_cast<std::size_t>(head - bytes) + 4;
    kept->answerKeepsOpen = true;
    for (const char* line = std::search(bytes, head, kHeadEnd, kHeadEnd + 2); line < head;
         line = std::search(line + 2, head, kHeadEnd, kHeadEnd + 2)) {
        if (!StartsWithNoCase(line + 2, head, "connection:")) continue;
        const char* lineEnd = std::search(line + 2, end, kHeadEnd, kHeadEnd + 2);
        std::string value(line + 13, lineEnd);
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (value.find("close") != std::string::npos) kept->answerKeepsOpen = false;
    }
}

// An idle connection is still good when nothing can be read on it: not the server's close, nor bytes
// out of turn. One system call, and no wait.
bool StillOpen(SOAP_SOCKET socket)
{
    pollfd watched{socket, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 0;
}

// A new connection that may be kept: programs the process starts do not inherit it, and its small
// writes go at once. The engine's own connect leaves Nagle's rule on: on a connection past its first
// packets the last piece of a request in several writes (an attachment's closing boundary) then
// waited for the server's delayed acknowledgement, some 40 ms.
void SetUpForKeeping(SOAP_SOCKET socket)
{
    ::fcntl(socket, F_SETFD, FD_CLOEXEC);
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// A kept connection that failed before its answer began: the server closed it (its end read, or a reset).
bool ClosedByServer(struct soap* soap)
{
    if (CallCancelled(soap)) return false;
    if (soap->errnum == ECONNRESET || soap->errnum == EPIPE) return true;
    char byte = 0;
    const ssize_t got = ::recv(soap->socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && (errno == ECONNRESET || errno == EPIPE));
}

// The request again on a new connection, which the rest of the call goes on.
bool SendAgainOnNewConnection(struct soap* soap, Kept* kept)
{
    std::string request;
    request.swap(kept->request);
    ForgetRequest(kept);
    kept->fromIdle = false;
    soap->fclosesocket(soap, soap->socket);
    soap->socket = SOAP_INVALID_SOCKET;
    soap->error = SOAP_OK;
    soap->errnum = 0;
    const SOAP_SOCKET fresh = kept->open(soap, kept->endpoint.c_str(), kept->host.c_str(), kept->port);
    if (!soap_valid_socket(fresh)) {
        if (!soap->error) soap->error = SOAP_TCP_ERROR;
        return false;
    }
    soap->socket = fresh;
    SetUpForKeeping(fresh);
    if (kept->send(soap, request.data(), request.size()) != SOAP_OK) return false;
    soap->error = SOAP_OK;
    soap->errnum = 0;
    return true;
}

SOAP_SOCKET OpenOrTakeKept(struct soap* soap, const char* endpoint, const char* host, int port)
{
    Kept* kept = KeptHooks(soap);
    if (!kept) {
        soap->error = SOAP_PLUGIN_ERROR;
        return SOAP_INVALID_SOCKET;
    }
    ForgetRequest(kept);
    ForgetAnswer(kept);
    kept->fromIdle = false;
    kept->server.clear();
    const bool mayTakeIdle = !std::exchange(kept->newConnectionNext, false);
    const std::atomic<bool>* stop = os::ThreadCancelFlag();
    if (!ConnectsPlainly(soap, endpoint) || (stop && *stop)) return kept->open(soap, endpoint, host, port);
    kept->server = ServerOf(soap, host, port);
    kept->endpoint = endpoint;
    kept->host = host ? host : "";
    kept->port = port;
    IdleConnections& idle = IdleConnections::Process();
    for (SOAP_SOCKET socket = mayTakeIdle ? idle.Take(kept->server) : SOAP_INVALID_SOCKET; soap_valid_socket(socket);
         socket = idle.Take(kept->server)) {
        if (!StillOpen(socket)) {
            soap->fclosesocket(soap, socket);
            continue;
        }
        soap->imode &= ~SOAP_ENC_SSL;
        soap->omode &= ~SOAP_ENC_SSL;
        kept->fromIdle = true;
        kept->awaiting = true;
        kept->replayable = !kept->callerSendsAgain;
        return socket;
    }
    const SOAP_SOCKET socket = kept->open(soap, endpoint, host, port);
    if (soap_valid_socket(socket)) SetUpForKeeping(socket);
    return socket;
}

int SendOrSendAgain(struct soap* soap, const char* bytes, size_t size)
{
    Kept* kept = KeptHooks(soap);
    if (!kept) return soap->error = SOAP_PLUGIN_ERROR;
    if (kept->replayable) {
        if (kept->request.size() + size <= kReplayBytes) kept->request.append(bytes, size);
        else ForgetRequest(kept);
    }
    const bool replayable = kept->replayable;
    const int sent = kept->send(soap, bytes, size);
    if (sent == SOAP_OK || !replayable || !ClosedByServer(soap)) return sent;
    return SendAgainOnNewConnection(soap, kept) ? SOAP_OK : soap->error;
}

size_t RecvOrSendAgain(struct soap* soap, char* bytes, size_t size)
{
    Kept* kept = KeptHooks(soap);
    if (!kept) return 0;
    const size_t got = kept->recv(soap, bytes, size);
    if (got > 0) {
        if (kept->answerBytes == 0) ReadAnswerHead(kept, bytes, got);
        kept->answerBytes += got;
        if (kept->awaiting) ForgetRequest(kept);
        return got;
    }
    if (!kept->awaiting) return 0;
    if (!kept->replayable || !ClosedByServer(soap) || !SendAgainOnNewConnection(soap, kept)) return 0;
    return kept->recv(soap, bytes, size);
}

// The whole answer has been read, and no byte beyond it: a connection the server keeps open goes back
// for the next call. An answer without a length (chunked) is not counted, and its connection closes.
int GiveBackAfterAnswer(struct soap* soap)
{
    Kept* kept = KeptHooks(soap);
    if (!kept) return soap->error = SOAP_PLUGIN_ERROR;
    const int result = kept->finalRecv ? kept->finalRecv(soap) : SOAP_OK;
    ForgetRequest(kept);
    bool tls = false;
#ifdef WITH_OPENSSL
    tls = soap->ssl != nullptr;
#endif
    const bool wholeAndNoMore =
        kept->answerHead > 0 && soap->length > 0 && kept->answerBytes == kept->answerHead + soap->length;
    if (result == SOAP_OK && soap->error == SOAP_OK && kept->answerKeepsOpen && wholeAndNoMore &&
        !kept->server.empty() && !tls && soap_valid_socket(soap->socket) && !soap->is) {
        IdleConnections::Process().Give(soap, kept->server, soap->socket);
        soap->socket = SOAP_INVALID_SOCKET;
    }
    // What is not given back closes at the call's end, as before.
    soap->keep_alive = 0;
    ForgetAnswer(kept);
    return result;
}

int CreateKeptHooks(struct soap* soap, struct soap_plugin* plugin, void*)
{
    auto* kept = new Kept;
    kept->open = soap->fopen;
    kept->send = soap->fsend;
    kept->recv = soap->frecv;
    kept->finalRecv = soap->fpreparefinalrecv;
    HoldPluginData(plugin, kKeptId, kept);
    soap->fopen = OpenOrTakeKept;
    soap->fsend = SendOrSendAgain;
    soap->frecv = RecvOrSendAgain;
    soap->fpreparefinalrecv = GiveBackAfterAnswer;
    soap_set_omode(soap, SOAP_IO_KEEPALIVE);
    // A kept connection the server closed meets a send now and then: an error, not a signal.
    soap->socket_flags |= MSG_NOSIGNAL;
    return SOAP_OK;
}

}  // namespace

void KeepConnectionsAlive(struct soap* soap)
{
    if (Kept* kept = KeptHooks(soap)) {
        kept->fromIdle = false;
        ForgetAnswer(kept);
        return;
    }
    soap_register_plugin(soap, CreateKeptHooks);
}

void CallerSendsAgain(struct soap* soap)
{
    if (Kept* kept = KeptHooks(soap)) kept->callerSendsAgain = true;
}

void NextCallOnNewConnection(struct soap* soap)
{
    if (Kept* kept = KeptHooks(soap)) kept->newConnectionNext = true;
}

bool CallWentOnKeptConnection(struct soap* soap)
{
    const Kept* kept = KeptHooks(soap);
    return kept && kept->fromIdle;
}

}  // namespace soap_env
