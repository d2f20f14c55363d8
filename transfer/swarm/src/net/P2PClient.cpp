#include "net/P2PClient.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cerrno>

#include "Log4C.h"
#include "P2SPConfig.h"
#include "Threads.h"
#include "net/P2PSessionOnUDP.h"
#include "net/SharingService.h"
#include "store/SharedFileMng.h"

namespace pw = peerwire;

namespace {

std::mutex g_tableLock;  // the client table: this process's only
// Never destroyed: the engine releases its clients from the library's unload hook, which at process
// exit runs after the library's static objects are gone.
std::map<CString, std::unique_ptr<CP2PClient>>& g_clients = *new std::map<CString, std::unique_ptr<CP2PClient>>;
std::atomic<int> g_clientReceiveMs{3000};
std::atomic<int> g_heartBeatMs{3000};
constexpr int kShareReceiveMs = 5000;
constexpr std::size_t kReceiveBuffer = 1024;

CString W(const std::string& text) { return WireToText(text); }
std::string A(const CString& text) { return TextToWire(text); }

bool ResolveIPv4(const std::string& host, std::string& address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    address = text;
    return true;
}

}  // namespace

CString WireToText(const std::string& text) { return CString(pw::FromAnsiText(text).c_str()); }
std::string TextToWire(const CString& text)
{
    return pw::ToAnsiText(std::wstring_view(text.GetString(), text.GetLength()));
}

bool MakeUDPSocket(pw::UdpSocket& socket, unsigned short port)
{
    // With the binding setting every engine socket takes the local address.
    std::string bindTo = CP2SPConfig::Instance()->GetBindLocal() ? A(GetLocalIP()) : std::string();
    if (!socket.Open(bindTo, port)) {
        if (port == 0) P2SPLog(L"[ERROR]: Create socket failed!Error code is:%d.", errno);
        return false;
    }
    return true;
}

CString GetLocalIP()
{
    CString configured = CP2SPConfig::Instance()->GetLocalAddress();
    if (!configured.IsEmpty()) return configured;
    return W(pw::FirstNonLoopbackAddress());
}

void CP2PClient::SetTimings(int receiveMs, int heartBeatMs)
{
    g_clientReceiveMs = receiveMs;
    g_heartBeatMs = heartBeatMs;
}

CP2PClient::CP2PClient(const CString& host, unsigned short port)
{
    m_server.port = port;
    std::string address;
    if (ResolveIPv4(A(host), address)) {
        m_server.address = address;
        m_serverKnown = true;
    } else {
        P2SPLog(L"[ERROR]: GetHostByName('%s') failed!Error code:%d.", host, errno);
    }
    m_localAddr = GetLocalIP();
}

CP2PClient::~CP2PClient() { Stop(); }

CString CP2PClient::GetPeerId() const
{
    std::lock_guard<std::mutex> guard(m_fields);
    return m_peerId;
}

bool CP2PClient::OpenSocket(pw::UdpSocket& socket)
{
    if (!MakeUDPSocket(socket, 0)) {
        P2SPLog(L"[ERROR]: MakeUDPSocket Error! Server address is %s.", m_serverText);
        return false;
    }
    return true;
}

bool CP2PClient::Start()
{
    std::lock_guard<std::mutex> guard(m_startStop);
    return StartLocked(true);
}

bool CP2PClient::StartLocked(bool withMainLoop)
{
    if (m_started) return true;
    P2SPLog(L"[EVENT]: P2P server is starting...");
    m_stop = false;
    if (!m_main.IsOpen() && !OpenSocket(m_main)) return false;
    if (!Login()) return false;
    // A thread that cannot be made fails the start; those made before it are stopped again, so a
    // later start makes them anew.
    int error = 0;
    if (withMainLoop) {
        m_mainLoop = TryStartThread([this] { MainLoop(); }, error);
        if (!m_mainLoop.joinable()) {
            P2SPLog(L"[ERROR]: Create thread for UDP main loop failed!");
            return false;
        }
    }
    m_heartBeat = TryStartThread([this] { HeartBeatLoop(); }, error);
    if (!m_heartBeat.joinable()) {
        P2SPLog(L"[ERROR]: Create thread for heart beat service failed!");
        StopThreads(withMainLoop);
        return false;
    }
    m_started = true;  // before the sharing service, whose announcements need a started client
    m_sharing = TryStartThread([this] { SharingResourceThread(*this); }, error);
    if (!m_sharing.joinable()) {
        P2SPLog(L"[ERROR]: Create thread to commit local resource failed!");
        m_started = false;
        StopThreads(withMainLoop);
        return false;
    }
    P2SPLog(L"[EVENT]: P2P server is startup!Public address: %s.", GetEndpoint(true));
    return true;
}

bool CP2PClient::Stop()
{
    std::lock_guard<std::mutex> guard(m_startStop);
    if (!m_started && !m_mainLoop.joinable() && !m_heartBeat.joinable() && !m_sharing.joinable()) {
        m_main.Close();
        return true;
    }
    P2SPLog(L"[INFO]: P2P service is stopping...");
    m_stop = true;
    if (m_started) SendQuit();
    m_main.Shutdown();  // wakes the main loop's receive
    StopThreads(true);
    StopAcceptServices();
    m_main.Close();
    m_started = false;
    P2SPLog(L"[INFO]: P2P service is stopped.");
    return true;
}

void CP2PClient::StopThreads(bool withMainLoop)
{
    m_stop = true;
    {
        std::lock_guard<std::mutex> guard(m_pauseMutex);
        m_pauseWake.notify_all();
    }
    if (m_heartBeat.joinable()) m_heartBeat.join();
    if (m_sharing.joinable()) m_sharing.join();
    if (withMainLoop && m_mainLoop.joinable() && m_mainLoop.get_id() != std::this_thread::get_id()) m_mainLoop.join();
}

bool CP2PClient::Pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    return m_pauseWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
}

int CP2PClient::ReceiveFromServer(pw::UdpSocket& socket, int timeoutMs, std::string& text)
{
    text.clear();
    char buffer[kReceiveBuffer] = {};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0 || m_stop) return 0;
        pw::Endpoint from;
        bool timedOut = false;
        // In slices, so that a stop request ends the wait of a query or share socket too.
        int n = socket.ReceiveFrom(buffer, sizeof buffer, std::min(left, 200), from, &timedOut);
        if (n < 0) {
            if (!m_stop) P2SPLog(L"[ERROR]: Recv packet from server failed!Error code:%d.", errno);
            return -1;
        }
        if (timedOut) continue;
        // Only the server's datagrams are answers; anything else counts as nothing received.
        if (from != m_server) continue;
        std::size_t size = static_cast<std::size_t>(n);
        std::size_t zero = std::string_view(buffer, size).find('\0');
        text.assign(buffer, zero == std::string_view::npos ? size : zero);
        return static_cast<int>(text.size());
    }
}

int CP2PClient::Exchange(const std::string& request, int expected, pw::UdpSocket& socket, int timeoutMs,
                         std::string& answer)
{
    answer.clear();
    for (int attempt = 0; attempt < 2 && !m_stop; ++attempt) {
        if (socket.SendTo(m_server, request) < 0) {
            P2SPLog(L"[ERROR]: Send packet to server failed!Error code:%d.", errno);
            continue;
        }
        if (ReceiveFromServer(socket, timeoutMs, answer) <= 0) continue;
        std::size_t at = 0;
        if (pw::GetPacketType(answer, at) == expected) return static_cast<int>(at);
        P2SPLog(L"[EXCEPTION]: Unexpected packet!\n%s", W(answer));
    }
    return -1;
}

bool CP2PClient::Login()
{
    std::string answer;
    int at = Exchange(pw::BuildLogin(), pw::WELCOME, m_main, g_clientReceiveMs, answer);
    if (at < 0 || answer.size() < static_cast<std::size_t>(at) + 2) {
        P2SPLog(L"[EXCEPTION]: Packet miss parameter or recv error!\n%s", W(answer));
        return false;
    }
    auto fields = pw::SplitFields(pw::BodyOf(answer, static_cast<std::size_t>(at)));
    if (fields.size() < 3) return false;
    std::lock_guard<std::mutex> guard(m_fields);
    pw::Endpoint self;
    if (pw::ParseEndpoint(fields[0], self)) {
        m_publicAddr = W(self.address);
        m_publicPort = self.port;
    }
    m_peerId = W(fields[1]);
    m_welcome = pw::ReadNumber(fields[2]);
    return true;
}

void CP2PClient::MainLoop()
{
    P2SPLog(L"[EVENT]: P2P main loop service(0x%x) is startup!", CurrentThreadTag());
    while (!m_stop) {
        std::string text;
        int n = ReceiveFromServer(m_main, g_clientReceiveMs, text);
        if (n < 0) {
            if (m_stop) break;
            Pause(100);  // a socket error: do not spin
            continue;
        }
        if (n == 0 || m_stop) continue;
        std::size_t at = 0;
        int type = pw::GetPacketType(text, at);
        std::string body(pw::BodyOf(text, at));
        if (type == pw::MAKE_HOLE) {
            P2SPLog(L"[INFO]: Recv make hole request from '%s'", W(body));
            AcceptHoleRequest(body);
        } else if (type == pw::HEART_BEAT_RES) {
            if (pw::GetResultCode(body) == pw::RESULT_UNKNOW_PEER) Relogin();
        } else {
            P2SPLog(L"[INFO]: Undefined message : %s.", W(text));
        }
    }
    P2SPLog(L"[INFO]: Service thread exit as request!");
}

// In the main loop: the heart beat stops, the login is sent again on the same socket and a new heart
// beat starts; this loop goes on as the socket's only receiver.
void CP2PClient::Relogin()
{
    P2SPLog(L"[EXCEPTION]: Prepare relogin as server request!");
    // A Start may still hold the guard (an early refusal); a Stop sets the stop request once it
    // holds it, and then waits for this loop, so the relogin gives way.
    std::unique_lock<std::mutex> guard(m_startStop, std::defer_lock);
    while (!guard.try_lock()) {
        if (m_stop) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (m_stop) return;
    // The sharing service ends first: one still announcing would mark files shared after the map
    // was emptied, and the new start would not announce them again.
    StopThreads(false);
    GetSharedFileMng()->Clear();  // under "AccessFilenameMap"; the shares are announced again
    m_started = false;
    if (!StartLocked(false)) m_stop = false;  // the loop keeps listening; the next start tries again
}

void CP2PClient::AcceptHoleRequest(const std::string& peerAddress)
{
    P2SPSource requester;
    requester.ParsePeerAddress(W(peerAddress));
    requester.strServer = m_serverText;
    if (requester.strPublicAddr.IsEmpty()) return;
    if (IsSameNetwork(requester)) {
        CString self;
        {
            std::lock_guard<std::mutex> guard(m_fields);
            self = m_localAddr;
        }
        P2SPLog(L"[INFO]: Recv local request('%s'--'%s')!", requester.strLocalAddr, self);
        if (requester.strLocalAddr == self) {
            P2SPLog(L"[EXCEPTION]: Ignore p2p connect request from localhost!");
            return;
        }
    }
    std::lock_guard<std::mutex> guard(m_acceptGuard);
    // Services that have ended for other requesters are let go (each new session of a requester
    // comes from a port of its own, so its text seldom recurs).
    for (auto it = m_accepts.begin(); it != m_accepts.end();) {
        if (it->first != peerAddress && !it->second->IsAccepting()) it = m_accepts.erase(it);
        else ++it;
    }
    auto& session = m_accepts[peerAddress];
    if (session && session->IsAccepting()) {
        P2SPLog(L"[INFO]: Existing accept service for '%s'!", W(peerAddress));
        session->PunchHole();
        return;
    }
    if (!session) session = std::make_unique<CP2PSessionOnUDP>(requester, m_server, m_serverText);
    session->StartAcceptService();
}

void CP2PClient::StopAcceptServices()
{
    std::map<std::string, std::unique_ptr<CP2PSessionOnUDP>> accepts;
    {
        std::lock_guard<std::mutex> guard(m_acceptGuard);
        accepts.swap(m_accepts);
    }
    accepts.clear();  // each destructor stops its thread and waits for it
}

std::unique_ptr<CP2PSessionOnUDP> CP2PClient::CreateSession(const P2SPSource& peer, const std::atomic<bool>* stop)
{
    if (!m_started) {
        P2SPLog(L"[ERROR]: P2P service has not been startup!");
        return nullptr;
    }
    auto session = std::make_unique<CP2PSessionOnUDP>(peer, m_server, m_serverText);
    session->SetStopFlag(stop);
    if (!session->Connect()) return nullptr;
    return session;
}

void CP2PClient::HeartBeatLoop()
{
    P2SPLog(L"[EVENT]: Heart-beat service(0x%x) is startup!", CurrentThreadTag());
    const std::string beat = pw::BuildHeartBeat(A(GetPeerId()));
    while (!m_stop) {
        if (m_main.SendTo(m_server, beat) < 0) P2SPLog(L"[ERROR]: Send packet to server failed!Error code:%d.", errno);
        if (Pause(g_heartBeatMs)) break;
    }
    P2SPLog(L"[INFO]: Heart beat service thread exit as request!");
}

bool CP2PClient::QueryResource(const CString& key, int block, std::list<P2SPSource>& out)
{
    if (!m_started) {
        P2SPLog(L"[ERROR]: P2P service has not been startup!");
        return false;
    }
    pw::UdpSocket socket;
    if (!OpenSocket(socket)) return false;
    std::string request = pw::BuildQueryResource(A(key), block), answer;
    int at = Exchange(request, pw::QUERY_RSRC_RES, socket, g_clientReceiveMs, answer);
    socket.Close();
    if (at < 0 || answer.size() < static_cast<std::size_t>(at) + 2) {
        P2SPLog(L"[EXCEPTION]: Received packet miss parameter!\n%s", W(answer));
        return false;
    }
    P2SPLog(L"[INFO]:\n%s\n%s", W(request), W(answer));
    CString selfAddr;
    unsigned short selfPort = 0;
    {
        std::lock_guard<std::mutex> guard(m_fields);
        selfAddr = m_publicAddr;
        selfPort = m_publicPort;
    }
    for (const auto& piece : pw::SplitList(pw::BodyOf(answer, static_cast<std::size_t>(at)))) {
        P2SPSource source;
        source.ParsePeerAddress(W(piece));
        if (source.strPublicAddr.IsEmpty()) continue;
        if (source.strPublicAddr == selfAddr && source.nPublicPort == selfPort) {
            P2SPLog(L"[INFO]: Filter ownself peer-'%s'.", W(piece));
            continue;
        }
        source.strServer = m_serverText;
        out.push_back(source);
    }
    return true;
}

bool CP2PClient::ShareResource(const CString& key, const std::list<int>& blocks)
{
    if (!m_started) {
        P2SPLog(L"[ERROR]: P2P service has not been startup!");
        return false;
    }
    pw::UdpSocket socket;
    if (!OpenSocket(socket)) return false;
    std::string request = pw::BuildShareResource(A(GetPeerId()), A(key), blocks.empty(),
                                                 std::vector<int>(blocks.begin(), blocks.end())),
                answer;
    int at = Exchange(request, pw::SHARE_RSRC_RES, socket, kShareReceiveMs, answer);
    socket.Close();
    P2SPLog(L"%s", W(request));
    if (at < 0) return false;
    GetSharedFileMng()->SetBlocks(key, blocks);
    return true;
}

bool CP2PClient::CommitResource(const CString& key, const CString& baseName, const std::list<int>& blocks)
{
    // The map's operations take "AccessFilenameMap" themselves.
    CSharedFileMng* map = GetSharedFileMng();
    if (map->IsFullShared(key)) {
        P2SPLog(L"[INFO]: '%s' has been shared with full type.", baseName);
        return true;
    }
    if (map->GetFilePath(key).IsEmpty()) map->SetFilePath(key, baseName + L".p2sp");
    return ShareResource(key, blocks);
}

bool CP2PClient::LearnLocalEndpoint()
{
    if (m_main.SendTo(m_server, pw::BuildDummy()) < 0) return false;
    pw::Endpoint self;
    if (!m_main.LocalEndpoint(self)) {
        P2SPLog(L"[ERROR]: Get socket name failed!Error code:%d.", errno);
        return false;
    }
    std::lock_guard<std::mutex> guard(m_fields);
    m_localPort = self.port;
    m_localAddr = GetLocalIP();
    return true;
}

CString CP2PClient::GetEndpoint(bool publicEndpoint)
{
    CString text;
    if (publicEndpoint) {
        std::lock_guard<std::mutex> guard(m_fields);
        text.Format(L"%s:%d", m_publicAddr, static_cast<int>(m_publicPort));
        return text;
    }
    bool learn;
    {
        std::lock_guard<std::mutex> guard(m_fields);
        learn = m_localAddr.IsEmpty() || m_localPort == 0;
    }
    if (learn) LearnLocalEndpoint();
    std::lock_guard<std::mutex> guard(m_fields);
    text.Format(L"%s:%d", m_localAddr, static_cast<int>(m_localPort));
    return text;
}

bool CP2PClient::SendQuit()
{
    if (!m_started) {
        P2SPLog(L"[ERROR]: P2P service has not been startup!");
        return false;
    }
    return m_main.SendTo(m_server, pw::BuildQuit(A(GetPeerId()))) > 0;
}

CP2PClient* CreateP2PClientInstance(const CString& serverText)
{
    std::lock_guard<std::mutex> guard(g_tableLock);
    auto it = g_clients.find(serverText);
    if (it != g_clients.end()) return it->second.get();
    CString host;
    unsigned short port = 0;
    int colon = serverText.Find(L':');
    if (colon < 0) {
        P2SPLog(L"[ERROR]: server %s parse error!", serverText);
        P2SPLog(L"[ERROR]: Invalid P2P instance object!");
        return nullptr;
    }
    host = serverText.Left(colon);
    port = static_cast<unsigned short>(pw::ReadNumber(A(serverText.Mid(colon + 1))));
    auto client = std::make_unique<CP2PClient>(host, port);
    client->SetServerText(serverText);
    CP2PClient* made = client.get();
    g_clients[serverText] = std::move(client);
    made->Start();
    return made;
}

void ReleaseP2PClients()
{
    std::map<CString, std::unique_ptr<CP2PClient>> clients;
    {
        std::lock_guard<std::mutex> guard(g_tableLock);
        clients.swap(g_clients);
    }
    for (auto& [text, client] : clients) client->Stop();
    clients.clear();
    ClearSharingFiles();
}

bool IsSameNetwork(P2SPSource& source)
{
    if (source.bSameNetworkKnown) return source.bSameNetwork;
    CP2PClient* client = CreateP2PClientInstance(source.strServer);
    if (!client) return false;
    CString self = client->GetEndpoint(true);
    int colon = self.Find(L':');
    if (colon <= 0) return false;
    source.bSameNetwork = self.Left(colon) == source.strPublicAddr;
    source.bSameNetworkKnown = true;
    return source.bSameNetwork;
}
