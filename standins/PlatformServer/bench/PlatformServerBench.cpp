// Figures of the stand-in server beside peers measured in the same run: a plain gSOAP server built
// from the same generated code (its own HTTP, one thread per connection, no store; the same
// password hashing where a call checks a password), once answering uncompressed and once gzipped,
// driven by the same generated client: uncompressed on both sides (the client without its line
// asking for gzip, so PlatformServer answers plain text too; the goal rows), and gzipped on both
// sides (the client as generated, which asks). Then
// project list pages at several client counts, with the cores the server used meanwhile. Then,
// each beside its peer call measured in the same run: the sign-in road of the client (sign-in and
// the organisation calls that load the user's departments, organisations and items) against one
// keep-alive round trip, and a batch of activity records against one operation-log entry (both
// one commit).
// The kept-alive rows at 1 and 4 clients are followed by their bound: the same calls with the threads kept on
// cores chosen alike for both servers.
// Then one round trip through the add-in stack (the web-service core and the user service add-in, whose
// calls keep their connection alive as every add-in call does) beside the same call of the generated
// client on a kept-alive connection, at PlatformServer and at the plain server (`--addin`: these rows alone).
// Each figure is the min and median of several rounds; the ratio compares the medians.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "CommonKit/WebCookies.h"
#include "KvxLogSoapKVXLogWebServiceImplServiceSoapBindingProxy.h"
#include "LogSoapLogWebServiceServiceSoapBindingProxy.h"
#include "OrgSoapOrgWebServiceServiceSoapBindingProxy.h"
#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/Store.h"
#include "ProjectSoapProjectWebServiceServiceSoapBindingProxy.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/TestStore.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcUser/SignInServices.h"
#include "TJSoapTJWebServiceServiceSoapBindingProxy.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "UploadClient.h"
#include "UserSoapUserWebServiceServiceSoapBindingProxy.h"
#include "UserSoapUserWebServiceServiceSoapBindingService.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"

namespace {

using Clock = std::chrono::steady_clock;
using UserProxy = UserSoap::UserWebServiceServiceSoapBindingProxy;
using UserService = UserSoap::UserWebServiceServiceSoapBindingService;
using ProjectProxy = ProjectSoap::ProjectWebServiceServiceSoapBindingProxy;

constexpr const char* kUserPath = "/qx/webservice/sys/userService";
constexpr const char* kProjectPath = "/qx/webservice/sys/projectService";
constexpr const char* kTJPath = "/qx/webservice/tj/tjService";
constexpr const char* kOrganPath = "/qx/webservice/sys/orgService";
constexpr const char* kOpLogPath = "/qx/webservice/sys/logService";
constexpr const char* kActivityLogPath = "/qx/webservice/qvws/kvxlog";
constexpr int kActivityBatch = 200;
constexpr const char* kCookie = "KVXSESSIONID";
constexpr int kRounds = 5;
constexpr auto kRoundTime = std::chrono::milliseconds(400);
constexpr int kClientCounts[] = {1, 4, 16, 64};
constexpr soap_mode kClientMode = SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE;

// The value of one HTTP header of each message a context reads, caught on its way to gSOAP's own
// header parser (the plain server's session cookie, the client's Set-Cookie).
struct HeaderCatch {
    const char* name;
    std::string value;
};
int (*gsoapParseHeader)(struct soap*, const char*, const char*) = nullptr;
int CatchHeader(struct soap* soap, const char* key, const char* value)
{
    auto* c = static_cast<HeaderCatch*>(soap->user);
    if (c && value && soap_tag_cmp(key, c->name) == 0) c->value = value;
    return gsoapParseHeader(soap, key, value);
}
void CatchHeaderOf(struct soap* soap, HeaderCatch* c)
{
    if (!gsoapParseHeader) gsoapParseHeader = soap->fparsehdr;
    soap->fparsehdr = CatchHeader;
    soap->user = c;
}

// A generated client built with zlib says in every request that it reads gzip answers; without that
// line PlatformServer answers uncompressed, as the plain server does, and both are measured alike.
int (*gsoapPostHeader)(struct soap*, const char*, const char*) = nullptr;
int PostHeaderButAcceptEncoding(struct soap* soap, const char* key, const char* value)
{
    if (key && soap_tag_cmp(key, "Accept-Encoding") == 0) return SOAP_OK;
    return gsoapPostHeader(soap, key, value);
}
void AskNoGzip(struct soap* soap)
{
    if (!gsoapPostHeader) gsoapPostHeader = soap->fposthdr;
    soap->fposthdr = PostHeaderButAcceptEncoding;
}

std::string SessionOf(const std::string& cookieText)
{
    const std::string key = std::string(kCookie) + "=";
    auto at = cookieText.find(key);
    if (at == std::string::npos) return std::string();
    at += key.size();
    return cookieText.substr(at, cookieText.find_first_of(";, ", at) - at);
}

// ---- the plain gSOAP server: its state and the operations of the generated skeleton ----

struct PlainState {
    std::string adminHash;
    std::mutex mutex;
    std::set<std::string> sessions;
};
PlainState* plain = nullptr;

bool LiveSession(struct soap* soap)
{
    const std::string sid = SessionOf(static_cast<HeaderCatch*>(soap->user)->value);
    std::lock_guard<std::mutex> guard(plain->mutex);
    return plain->sessions.count(sid) > 0;
}

std::string* NewString(struct soap* soap, const std::string& value)
{
    auto* s = UserSoap::soap_new_std__string(soap);
    *s = value;
    return s;
}

bool AdminPassword(const std::string* name, const std::string* password)
{
    return name && password && *name == "admin" && platform_server::PasswordHash::Verify(*password, plain->adminHash);
}

}  // namespace

// The plain server answers the calls the figures use; the others are not served.
namespace UserSoap {

int UserWebServiceServiceSoapBindingService::ValidInfo(ns1__ValidInfo* request, ns1__ValidInfoResponse& response)
{
    const bool ok = request && AdminPassword(request->userName, request->password);
    response.return_ = soap_new_ns1__validInfo(soap);
    response.return_->status = NewString(soap, ok ? "0" : "2");
    if (ok) {
        auto* info = soap_new_ns1__companyInfo(soap);
        info->enterpriseId = NewString(soap, "1001");
        info->enterpriseName = NewString(soap, "1001");
        response.return_->companyList.push_back(info);
    }
    return SOAP_OK;
}

int UserWebServiceServiceSoapBindingService::login(ns1__login* request, ns1__loginResponse& response)
{
    const bool ok =
        request && request->loginParm && AdminPassword(request->loginParm->username, request->loginParm->password);
    response.return_ = soap_new_ns1__loginInfo(soap);
    response.return_->status = NewString(soap, ok ? "0" : "2");
    if (ok) {
        const std::string sid = platform_server::PasswordHash::RandomHex(16);
        {
            std::lock_guard<std::mutex> guard(plain->mutex);
            plain->sessions.insert(sid);
        }
        soap_set_cookie(soap, kCookie, sid.c_str(), nullptr, "/");
    }
    return SOAP_OK;
}

int UserWebServiceServiceSoapBindingService::exitOrOnline(ns1__exitOrOnline* request, ns1__exitOrOnlineResponse&)
{
    if (!LiveSession(soap)) return soap_receiver_fault(soap, "no session", nullptr);
    if (!request || !request->status || (*request->status != "1" && *request->status != "2"))
        return soap_sender_fault(soap, "bad status", nullptr);
    return SOAP_OK;
}

int UserWebServiceServiceSoapBindingService::exitByUserName(ns1__exitByUserName*, ns1__exitByUserNameResponse&)
{
    return SOAP_NO_METHOD;
}
int UserWebServiceServiceSoapBindingService::addUser(ns1__addUser*, ns1__addUserResponse&) { return SOAP_NO_METHOD; }
int UserWebServiceServiceSoapBindingService::editUser(ns1__editUser*, ns1__editUserResponse&) { return SOAP_NO_METHOD; }
int UserWebServiceServiceSoapBindingService::editPassword(ns1__editPassword*, ns1__editPasswordResponse&)
{
    return SOAP_NO_METHOD;
}
int UserWebServiceServiceSoapBindingService::getUserInfo(ns1__getUserInfo*, ns1__getUserInfoResponse&)
{
    return SOAP_NO_METHOD;
}
int UserWebServiceServiceSoapBindingService::batDelUser(ns1__batDelUser*, ns1__batDelUserResponse&)
{
    return SOAP_NO_METHOD;
}

}  // namespace UserSoap

namespace {

// Serves one connection with keep-alive until the client closes it.
void ServeConnection(UserService* service)
{
    HeaderCatch cookie{"Cookie", {}};
    CatchHeaderOf(service->soap, &cookie);
    service->serve();
    service->destroy();
    delete service;
}

// `keptOpen`: its connections are never ended after gSOAP's 100 calls (a bound of the kept-alive rows only).
[[noreturn]] void RunPlainServer(int readyFd, bool gzip, bool keptOpen = false)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    PlainState state;
    state.adminHash = platform_server::PasswordHash::Make(platform_server::PasswordHash::WireDigest("admin123"));
    plain = &state;
    // gSOAP answers uncompressed by default; with SOAP_ENC_ZLIB it gzips for a client that accepts
    // it, as PlatformServer does (every generated client here says it does).
    const soap_mode mode = SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE;
    UserService service(mode, gzip ? mode | SOAP_ENC_ZLIB : mode);
    service.soap->bind_flags = SO_REUSEADDR;
    if (keptOpen) service.soap->max_keep_alive = 0;
    if (!soap_valid_socket(service.bind("127.0.0.1", 0, 256))) _exit(1);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(service.soap->master, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string port = std::to_string(ntohs(address.sin_port)) + "\n";
    if (::write(readyFd, port.data(), port.size()) < 0) _exit(1);
    ::close(readyFd);
    for (;;) {
        if (!soap_valid_socket(service.accept())) continue;
        UserService* copy = service.copy();
        if (copy) std::thread(ServeConnection, copy).detach();
    }
}

// ---- measuring ----

struct Figure {
    double min = 0, median = 0;
};
Figure Summary(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? Figure{} : Figure{values.front(), values[values.size() / 2]};
}

// CPU time of a process so far, in seconds.
double ProcessCpu(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;  // fields 3..13
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The CPU time so far of a database server: its first process `postmaster` and the processes it started (a
// connection's backend lives as long as the connection), in seconds; 0 without one.
double ClusterCpu(int postmaster)
{
    if (postmaster <= 0) return 0;
    double seconds = ProcessCpu(postmaster);
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const int pid = std::atoi(it->path().filename().c_str());
        if (pid <= 0 || pid == postmaster) continue;
        std::ifstream in(it->path() / "stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        int parent = 0;
        if (close != std::string::npos && std::sscanf(text.c_str() + close + 2, "%*c %d", &parent) == 1 &&
            parent == postmaster)
            seconds += ProcessCpu(pid);
    }
    return seconds;
}

// The cores this process may run on (the server it starts inherits them): those a round can have.
const cpu_set_t& UsableCores()
{
    static const cpu_set_t cores = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof set, &set) != 0)
            for (long i = 0; i < ::sysconf(_SC_NPROCESSORS_ONLN); ++i) CPU_SET(i, &set);
        return set;
    }();
    return cores;
}

// The idle CPU time so far of the cores this process may run on (idle and waiting on the disk), in seconds.
double MachineIdle()
{
    std::ifstream in("/proc/stat");
    std::string line;
    double seconds = 0;
    while (std::getline(in, line)) {
        int core = -1;
        double user = 0, nice = 0, system = 0, idle = 0, iowait = 0;
        if (std::sscanf(line.c_str(), "cpu%d %lf %lf %lf %lf %lf", &core, &user, &nice, &system, &idle, &iowait) != 6)
            continue;
        if (core >= 0 && core < CPU_SETSIZE && CPU_ISSET(core, &UsableCores())) seconds += idle + iowait;
    }
    return seconds / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Where a round's threads run: where the scheduler puts them (the goal rows), or kept alike for both servers so
// that a row shows what the call itself costs: each side on cores of its own (the server's threads on the first
// `clients` usable cores, each client on one of the next), or the server and its one client on one core.
enum class Placement { Free, Apart, OneCore };

// The usable cores in order.
std::vector<int> UsableCoreList()
{
    std::vector<int> list;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &UsableCores())) list.push_back(core);
    return list;
}

cpu_set_t CoreSet(const std::vector<int>& cores, std::size_t from, std::size_t count)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t i = from; i < from + count && i < cores.size(); ++i) CPU_SET(cores[i], &set);
    return set;
}

// Keeps every thread of process `pid` on `cores`; the threads it starts later inherit the set from the one
// that starts them (the plain server's acceptor starts a thread a connection).
void KeepProcessOn(int pid, const cpu_set_t& cores)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        ::sched_setaffinity(std::atoi(it->path().filename().c_str()), sizeof cores, &cores);
}

// The round's placement is possible on the usable cores.
bool CanPlace(Placement placement, int clients)
{
    const std::size_t cores = UsableCoreList().size();
    return placement == Placement::Free || (placement == Placement::OneCore && clients == 1 && cores >= 1) ||
           (placement == Placement::Apart && cores >= 2 * static_cast<std::size_t>(clients));
}

struct Round {
    double callsPerSecond = 0;
    double microsPerCall = 0;  // wall time of one call as a client sees it
    double serverMicros = 0;   // server CPU per call
    double cores = 0;          // server CPU over wall time
    double clientCores = 0;    // the clients' CPU (this process) over wall time
    double idleCores = 0;      // the usable cores idle meanwhile (the room the server did not get)
    double storeCores = 0;     // the database server's CPU over wall time (a PostgreSQL store's)
    bool ok = true;
};

// `clients` threads make calls on their own keep-alive connection for one round.
// `call(i)` makes one call of client i and says whether it succeeded.
Round MeasureRound(int clients, int serverPid, const std::function<void*()>& open,
                   const std::function<bool(void*)>& call, const std::function<void(void*)>& close,
                   Placement placement = Placement::Free, int storePid = 0)
{
    std::vector<void*> connections;
    for (int i = 0; i < clients; ++i) connections.push_back(open());
    for (auto* c : connections) call(c);  // connect before the clock starts
    const std::vector<int> cores = UsableCoreList();
    // Client i's core, when kept on one.
    auto clientCore = [&](int i) {
        return placement == Placement::OneCore ? CoreSet(cores, 0, 1) : CoreSet(cores, clients + i, 1);
    };
    if (placement != Placement::Free)
        KeepProcessOn(serverPid, CoreSet(cores, 0, placement == Placement::OneCore ? 1 : clients));
    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    std::atomic<bool> failed{false};
    const double cpu0 = ProcessCpu(serverPid), idle0 = MachineIdle(), clientCpu0 = ProcessCpu(::getpid()),
                 storeCpu0 = ClusterCpu(storePid);
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < connections.size(); ++i)
        threads.emplace_back([&, c = connections[i], i] {
            if (placement != Placement::Free) {
                const cpu_set_t core = clientCore(static_cast<int>(i));
                ::sched_setaffinity(0, sizeof core, &core);
            }
            long n = 0;
            while (!stop) {
                if (!call(c)) {
                    failed = true;
                    break;
                }
                ++n;
            }
            calls += n;
        });
    std::this_thread::sleep_for(kRoundTime);  // the round's length, not a wait for an event
    stop = true;
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = ProcessCpu(serverPid) - cpu0, idle = MachineIdle() - idle0;
    const double clientCpu = ProcessCpu(::getpid()) - clientCpu0, storeCpu = ClusterCpu(storePid) - storeCpu0;
    if (placement != Placement::Free) KeepProcessOn(serverPid, UsableCores());
    for (auto* c : connections) close(c);
    Round r;
    r.ok = !failed && calls > 0;
    if (!r.ok) return r;
    r.callsPerSecond = calls / seconds;
    r.microsPerCall = seconds * 1e6 * clients / calls;
    r.serverMicros = cpu * 1e6 / calls;
    r.cores = cpu / seconds;
    r.clientCores = clientCpu / seconds;
    r.idleCores = idle / seconds;
    r.storeCores = storeCpu / seconds;
    return r;
}

struct Series {
    std::vector<double> perSecond, micros, serverMicros, cores, clientCores, idleCores, storeCores;
    bool ok = true;
    void Add(const Round& r)
    {
        storeCores.push_back(r.storeCores);
        ok = ok && r.ok;
        perSecond.push_back(r.callsPerSecond);
        micros.push_back(r.microsPerCall);
        serverMicros.push_back(r.serverMicros);
        cores.push_back(r.cores);
        clientCores.push_back(r.clientCores);
        idleCores.push_back(r.idleCores);
    }
};
Series Measure(int clients, int serverPid, const std::function<void*()>& open, const std::function<bool(void*)>& call,
               const std::function<void(void*)>& close)
{
    Series s;
    for (int i = 0; i < kRounds && s.ok; ++i) s.Add(MeasureRound(clients, serverPid, open, call, close));
    return s;
}

// Several measures taking turns round by round, so that a ratio compares rounds of the same moment of
// a shared machine.
std::vector<Series> MeasureInTurn(const std::vector<std::function<Round()>>& rounds)
{
    std::vector<Series> out(rounds.size());
    for (int i = 0; i < kRounds; ++i)
        for (std::size_t j = 0; j < rounds.size(); ++j)
            if (out[j].ok) out[j].Add(rounds[j]());
    return out;
}

// One figure of PlatformServer and of each peer, with the ratio of PlatformServer's median to each.
void PrintRow(const std::string& what, const char* unit, const std::vector<const std::vector<double>*>& values,
              int decimals = 1)
{
    std::printf("  %-40s", what.c_str());
    for (const auto* v : values) {
        const Figure f = Summary(*v);
        std::printf(" %9.*f / %9.*f", decimals, f.min, decimals, f.median);
    }
    std::printf(" %-7s ratio", unit);
    const double ours = Summary(*values[0]).median;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double peer = Summary(*values[i]).median;
        std::printf(" %5.2f", peer > 0 ? ours / peer : 0.0);
    }
    std::printf("\n");
}

// One user-service client: its proxy and the session cookie it sends with every call.
struct UserClient {
    UserClient(soap_mode mode, bool asksGzip) : proxy(mode)
    {
        if (!asksGzip) AskNoGzip(proxy.soap);
    }
    UserProxy proxy;
    std::string url, cookieHeader;
};

struct Target {
    std::string url;
    int pid;
    std::string cookieHeader;  // "Cookie: KVXSESSIONID=..." of a session signed in as admin
};

// Signs in as admin on `proxy`, whose Set-Cookie `setCookie` catches; the cookie header of the
// session, empty when refused.
std::string SignInOn(UserProxy& proxy, HeaderCatch& setCookie, const std::string& url, std::string* userId = nullptr)
{
    std::string name = "admin", password = platform_server::PasswordHash::WireDigest("admin123"), enterprise = "1001";
    UserSoap::ns1__loginParam param;
    param.username = &name;
    param.password = &password;
    param.enterpriseId = &enterprise;
    UserSoap::ns1__login request;
    request.loginParm = &param;
    UserSoap::ns1__loginResponse response;
    setCookie.value.clear();
    const bool ok = proxy.login(url.c_str(), "", &request, response) == SOAP_OK && response.return_ &&
                    response.return_->status && *response.return_->status == "0";
    if (ok && userId && response.return_->userId) *userId = *response.return_->userId;
    proxy.destroy();
    return ok ? "Cookie: " + std::string(kCookie) + "=" + SessionOf(setCookie.value) : std::string();
}

std::string SignIn(const std::string& url)
{
    UserProxy proxy(kClientMode);
    HeaderCatch setCookie{"Set-Cookie", {}};
    CatchHeaderOf(proxy.soap, &setCookie);
    return SignInOn(proxy, setCookie, url);
}

bool KeepAlive(void* p)
{
    auto* c = static_cast<UserClient*>(p);
    std::string status = "2";
    UserSoap::ns1__exitOrOnline request;
    request.status = &status;
    UserSoap::ns1__exitOrOnlineResponse response;
    c->proxy.soap->http_extra_header = c->cookieHeader.c_str();  // used for one call
    const bool ok = c->proxy.exitOrOnline(c->url.c_str(), "", &request, response) == SOAP_OK;
    c->proxy.destroy();
    return ok;
}

bool ValidInfo(void* p)
{
    auto* c = static_cast<UserClient*>(p);
    std::string name = "admin", password = platform_server::PasswordHash::WireDigest("admin123");
    UserSoap::ns1__ValidInfo request;
    request.userName = &name;
    request.password = &password;
    UserSoap::ns1__ValidInfoResponse response;
    const bool ok = c->proxy.ValidInfo(c->url.c_str(), "", &request, response) == SOAP_OK && response.return_ &&
                    response.return_->status && *response.return_->status == "0";
    c->proxy.destroy();
    return ok;
}

// One round of `clients` user-service clients making `call` at `t`.
Round MeasureUserRound(const Target& t, int clients, bool (*call)(void*), soap_mode mode = kClientMode,
                       bool asksGzip = true, Placement placement = Placement::Free)
{
    return MeasureRound(
        clients, t.pid,
        [&] {
            auto* c = new UserClient(mode, asksGzip);
            c->url = t.url;
            c->cookieHeader = t.cookieHeader;
            return static_cast<void*>(c);
        },
        call, [](void* p) { delete static_cast<UserClient*>(p); }, placement);
}

// ---- the same calls from a standard HTTP load generator (wrk), when it is installed ----

// The load generator's program on the PATH; empty when it is not installed.
std::string LoadGenerator()
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((folder + "/wrk").c_str(), X_OK) == 0) return folder + "/wrk";
    return std::string();
}

// The script that makes each of the generator's requests the kept-alive exitOrOnline of the generated client
// (uncompressed: it asks for no gzip), with the target's session cookie.
std::string LoadScript(const Target& t, const std::string& folder)
{
    const std::string path = folder + "exitOrOnline-" + std::to_string(t.pid) + ".lua";
    std::ofstream(path) << "wrk.method = \"POST\"\n"
                           "wrk.headers[\"Content-Type\"] = \"text/xml; charset=utf-8\"\n"
                           "wrk.headers[\"SOAPAction\"] = '\"\"'\n"
                           "wrk.headers[\"Cookie\"] = \""
                        << t.cookieHeader.substr(std::strlen("Cookie: "))
                        << "\"\n"
                           "wrk.body = '<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
                           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                           "xmlns:ns1=\"http://userService.webservice.platform/\"><SOAP-ENV:Body><ns1:exitOrOnline>"
                           "<status>2</status></ns1:exitOrOnline></SOAP-ENV:Body></SOAP-ENV:Envelope>'\n";
    return path;
}

// One round of the generator's `clients` connections (on up to four threads of its own) for a second at `t`:
// the calls a second from its summary, the server's CPU around it; not ok when any answer was not a 200.
Round MeasureGeneratorRound(const std::string& generator, const Target& t, const std::string& script, int clients)
{
    const std::string url = t.url.substr(0, t.url.find('/', std::strlen("http://"))) + kUserPath;
    const double cpu0 = ProcessCpu(t.pid);
    const auto start = Clock::now();
    const TestKit::ProgramRun run = TestKit::RunProgram(
        generator,
        {"-t", std::to_string(std::min(clients, 4)), "-c", std::to_string(clients), "-d", "1s", "-s", script, url},
        {"PATH=/usr/bin:/bin"});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = ProcessCpu(t.pid) - cpu0;
    Round r;
    const auto rate = run.output.find("Requests/sec:");
    r.ok = run.Succeeded() && rate != std::string::npos && run.output.find("Non-2xx") == std::string::npos &&
           run.output.find("Socket errors") == std::string::npos;
    if (!r.ok) {
        std::fprintf(stderr, "PlatformServerBench: the load generator at %s:\n%s\n", url.c_str(), run.output.c_str());
        return r;
    }
    r.callsPerSecond = std::strtod(run.output.c_str() + rate + std::strlen("Requests/sec:"), nullptr);
    r.microsPerCall = r.callsPerSecond > 0 ? 1e6 * clients / r.callsPerSecond : 0;
    // The generator's start and end lie outside its second of calls; the server is idle then.
    r.serverMicros = r.callsPerSecond > 0 ? cpu * 1e6 / (r.callsPerSecond * std::min(seconds, 1.0)) : 0;
    r.cores = cpu / seconds;
    return r;
}

Series MeasureUserCall(const Target& t, int clients, bool (*call)(void*), soap_mode mode = kClientMode)
{
    Series s;
    for (int i = 0; i < kRounds && s.ok; ++i) s.Add(MeasureUserRound(t, clients, call, mode));
    return s;
}

struct ProjectClient {
    ProjectProxy proxy{kClientMode};
    std::string url, cookieHeader;
    int page = 0;
    int fixedPage = 0;  // when set, every call asks for this page
};

bool ProjectPage(void* p)
{
    auto* c = static_cast<ProjectClient*>(p);
    ProjectSoap::ns1__getProInfoOfUserDept request;
    request.page = c->fixedPage > 0 ? c->fixedPage : 1 + (c->page++ % 23);  // 450 series, 20 a page
    request.pageSize = 20;
    ProjectSoap::ns1__getProInfoOfUserDeptResponse response;
    c->proxy.soap->http_extra_header = c->cookieHeader.c_str();
    const bool ok = c->proxy.getProInfoOfUserDept(c->url.c_str(), "", &request, response) == SOAP_OK &&
                    response.return_ && !response.return_->proList.empty();
    c->proxy.destroy();
    return ok;
}

// A keep-alive call through the web-service core and the user service add-in, as the client makes it.
bool AddinKeepAlive(void*)
{
    NORQ_WSNS::IWebServ* serv = GetServiceCore()->GetWebServ(NORQ_WSNS::kServExitOrOnLine);
    auto* in = serv ? dynamic_cast<NORQ_WSNS::IWSInExitOrOnLine*>(serv->GetInput()) : nullptr;
    if (!in) return false;
    in->SetStatus(NORQ_WSNS::kStatusKeepAlive);
    return serv->Run() == 1;
}

// The add-ins' sign-in of the test kit.
struct AddinSignIn : AddinTestKit::AddinFixture {
    using AddinTestKit::AddinFixture::SignInAdmin;
};

// The add-in stack's keep-alive against `baseUrl`, signed in as admin through the add-in.
Series MeasureAddinKeepAlive(const std::string& baseUrl, int serverPid)
{
    GetWaypointsInit()->SetServerName(CString::Formatted(L"platformserver-bench-%d", static_cast<int>(::getpid())));
    TKVX_TOOLBOX::SetWebCookies({});
    Series s;
    s.ok = os::WritePrivateProfileString(L"wsurl", L"endpoint", CString(baseUrl + "/"),
                                         GetWaypoints()->GetUrlSettingFile()) &&
           AddinSignIn::SignInAdmin();
    if (s.ok)
        s = Measure(
            1, serverPid, [] { return nullptr; }, AddinKeepAlive, [](void*) {});
    TKVX_TOOLBOX::SetWebCookies({});
    os::DeleteTree(GetWaypoints()->GetServerDataDir());
    GetWaypointsInit()->SetServerName(L"");
    return s;
}

// The client's sign-in road: sign-in, then the user's departments, the organisations and the
// items of the departments, as the data layer loads them (each road a new session).
constexpr const char* kRoadSteps[] = {"login", "getOrganizationByUserid", "getOrganInfo", "getSLBDDXInfo"};
struct RoadClient {
    UserProxy user{kClientMode};
    OrgSoap::OrgWebServiceServiceSoapBindingProxy org{kClientMode};
    HeaderCatch setCookie{"Set-Cookie", {}};
    std::string base;
    // Wall time of each step over all roads (warm-up included), and the roads.
    double* stepSeconds = nullptr;
    long* roads = nullptr;
    Clock::time_point stepStart;
    RoadClient() { CatchHeaderOf(user.soap, &setCookie); }
    void StepDone(int step)
    {
        const auto now = Clock::now();
        stepSeconds[step] += std::chrono::duration<double>(now - stepStart).count();
        stepStart = now;
    }
};

bool SignInRoad(void* p)
{
    auto* c = static_cast<RoadClient*>(p);
    std::string userId;
    ++*c->roads;
    c->stepStart = Clock::now();
    const std::string cookie = SignInOn(c->user, c->setCookie, c->base + kUserPath, &userId);
    if (cookie.empty()) return false;
    c->StepDone(0);
    const std::string orgUrl = c->base + kOrganPath;
    OrgSoap::ns1__getOrganizationByUserid byUser;
    byUser.userId = &userId;
    OrgSoap::ns1__getOrganizationByUseridResponse departments;
    c->org.soap->http_extra_header = cookie.c_str();
    bool ok = c->org.getOrganizationByUserid(orgUrl.c_str(), "", &byUser, departments) == SOAP_OK;
    OrgSoap::ns1__getSLBDDXInfo items;
    for (const auto* d : departments.return_)
        if (d && d->deptId) items.deptIdList.push_back(*d->deptId);
    ok = ok && !items.deptIdList.empty();
    c->org.destroy();
    c->StepDone(1);
    OrgSoap::ns1__getOrganInfo organisations;
    OrgSoap::ns1__getOrganInfoResponse organisationsAnswer;
    c->org.soap->http_extra_header = cookie.c_str();
    ok = ok && c->org.getOrganInfo(orgUrl.c_str(), "", &organisations, organisationsAnswer) == SOAP_OK &&
         !organisationsAnswer.return_.empty();
    c->org.destroy();
    c->StepDone(2);
    OrgSoap::ns1__getSLBDDXInfoResponse itemsAnswer;
    c->org.soap->http_extra_header = cookie.c_str();
    ok = ok && c->org.getSLBDDXInfo(orgUrl.c_str(), "", &items, itemsAnswer) == SOAP_OK && !itemsAnswer.return_.empty();
    c->org.destroy();
    c->StepDone(3);
    return ok;
}

// The log calls of one client on its own connections: a batch of activity records, and one
// operation-log entry on series 1 of department 1.
struct LogClient {
    KvxLogSoap::KVXLogWebServiceImplServiceSoapBindingProxy activity{kClientMode};
    LogSoap::LogWebServiceServiceSoapBindingProxy opLog{kClientMode};
    std::string base, cookieHeader;
    KvxLogSoap::ns1__addKVXOperLogs batch;
    std::vector<KvxLogSoap::ns1__kvxOperLogInfo> records;
    std::vector<KvxLogSoap::ns1__logBean> beans;
    std::string function = "资源分析", group = "施工管理", key = "工程", value = "万科城市花园1号楼（土建）";
    LogSoap::ns1__stpsDept dept;
    LogSoap::ns1__stLogInput entry;
    LogSoap::ns1__addOperLogInfo add;
    std::string flag = "资源分析", description = "打开工程 万科城市花园1号楼（土建）";

    LogClient()
    {
        records.resize(kActivityBatch);
        beans.resize(kActivityBatch);
        for (int i = 0; i < kActivityBatch; ++i) {
            beans[i].key = &key;
            beans[i].value = &value;
            records[i].function = &function;
            records[i].functionGroup = &group;
            records[i].operdeptIds = {1, 2};
            records[i].ppids = {1};
            records[i].extendInfos = {&beans[i]};
            batch.infos.push_back(&records[i]);
        }
        dept.NDeptID = 1;
        dept.proxyId = 1;
        entry.NFuncFlag = &flag;
        entry.NOperType = 1;
        entry.SOperDesc = &description;
        entry.stPSDeptList = {&dept};
        add.logInfo = &entry;
    }
};

bool ActivityBatch(void* p)
{
    auto* c = static_cast<LogClient*>(p);
    const std::string url = c->base + kActivityLogPath;
    KvxLogSoap::ns1__addKVXOperLogsResponse response;
    c->activity.soap->http_extra_header = c->cookieHeader.c_str();
    const bool ok = c->activity.addKVXOperLogs(url.c_str(), "", &c->batch, response) == SOAP_OK;
    c->activity.destroy();
    return ok;
}

bool OneOpLogEntry(void* p)
{
    auto* c = static_cast<LogClient*>(p);
    const std::string url = c->base + kOpLogPath;
    LogSoap::ns1__addOperLogInfoResponse response;
    c->opLog.soap->http_extra_header = c->cookieHeader.c_str();
    const bool ok = c->opLog.addOperLogInfo(url.c_str(), "", &c->add, response) == SOAP_OK && response.return_;
    c->opLog.destroy();
    return ok;
}

// ---- the civil bill analysis ----

// A civil-works client asking for the bill analysis of the models `ppids` with CB and ZB.
struct TJClient {
    TJSoap::TJWebServiceServiceSoapBindingProxy proxy{kClientMode};
    std::string url, cookieHeader;
    TJSoap::ns1__dimFilter filter;
    std::string name = "TJ_Proj", mode = "==", type = "土建清单";
    TJSoap::ns1__StartTJQDDEAnalysis request;
    TJClient(const std::string& u, const std::string& cookie, const std::vector<std::string>& ppids)
        : url(u), cookieHeader(cookie)
    {
        filter.SDimName = &name;
        filter.SFilterMode = &mode;
        filter.contraintList = ppids;
        request.vDimFilter.push_back(&filter);
        request.strType = &type;
        request.projAttr = {"CB", "ZB"};
    }
};

bool BillAnalysis(void* p)
{
    auto* c = static_cast<TJClient*>(p);
    TJSoap::ns1__StartTJQDDEAnalysisResponse response;
    c->proxy.soap->http_extra_header = c->cookieHeader.c_str();
    const bool ok = c->proxy.StartTJQDDEAnalysis(c->url.c_str(), "", &c->request, response) == SOAP_OK &&
                    response.return_ && !response.return_->infoList.empty();
    c->proxy.destroy();
    return ok;
}

Series MeasureBill(const Target& t, const std::string& url, const std::vector<std::string>& ppids)
{
    return Measure(
        1, t.pid, [&] { return static_cast<void*>(new TJClient(url, t.cookieHeader, ppids)); }, BillAnalysis,
        [](void* p) { delete static_cast<TJClient*>(p); });
}

// The same aggregation as one SQL query on the database file: sums, new flag and both attributes'
// differences of one version's bill rows; microseconds per query, one figure per round.
std::vector<double> MeasureBillQuery(const std::string& dbPath)
{
    std::vector<double> micros;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(
            db,
            "SELECT r.item_key, SUM(r.plan_e4), SUM(r.fact_e4), MAX(r.is_new), SUM(cb.qty_e4 - r.plan_e4), "
            "SUM(zb.qty_e4 - r.plan_e4), r.period FROM tj_row r "
            "LEFT JOIN tj_row_qty cb ON cb.row_id = r.id AND cb.attr = 'CB' "
            "LEFT JOIN tj_row_qty zb ON zb.row_id = r.id AND zb.attr = 'ZB' "
            "WHERE r.project_id = (SELECT MAX(p.id) FROM project p WHERE p.serial_id = 1 AND p.removed = 0 "
            "AND p.process_status = '处理成功') AND r.row_set = 'QD' GROUP BY r.item_key ORDER BY r.item_key",
            -1, &st, nullptr) == SQLITE_OK) {
        for (int round = 0; round < kRounds; ++round) {
            long n = 0;
            const auto start = Clock::now();
            while (Clock::now() - start < kRoundTime) {
                while (sqlite3_step(st) == SQLITE_ROW) {}
                sqlite3_reset(st);
                ++n;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / n);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return micros;
}

// Makes `factor` times the demo series of 1001, each copy with one version, by the server's own
// triggers; the number of 1001's listed series after, or -1.
long SeedSeries(const std::string& dbPath, int factor)
{
    sqlite3* db = nullptr;
    long listed = -1;
    const std::string copies =
        "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " + std::to_string(factor - 1) +
        ") INSERT INTO project_serial (enterprise_id, department_id, name, kind) "
        "SELECT s.enterprise_id, s.department_id, s.name || '#' || n.k, s.kind FROM n, project_serial s "
        "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001' AND s.latest_id IS NOT NULL;"
        "INSERT INTO project (serial_id, name, process_status, create_date, upload_date) "
        "SELECT id, name, '待处理', 0, 0 FROM project_serial WHERE latest_id IS NULL;";
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* st = nullptr;
        if ((factor <= 1 || sqlite3_exec(db, ("BEGIN IMMEDIATE;" + copies + "COMMIT;").c_str(), nullptr, nullptr,
                                         nullptr) == SQLITE_OK) &&
            sqlite3_prepare_v2(db,
                               "SELECT COUNT(*) FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
                               "WHERE e.code = '1001' AND s.latest_id IS NOT NULL",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            listed = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return listed;
}

// The first and the last list page (20 a page, admin) at 1, 10 and 100 times the demo series, one
// keep-alive client, each server on its own database.
void MeasureProjectPagesAtScale()
{
    std::printf(
        "project list pages at more series (getProInfoOfUserDept, 20 a page, admin, one keep-alive client), "
        "round trip min / median, ratio of the medians to the first page at 1x:\n");
    double base = 0;
    for (int factor : {1, 10, 100}) {
        ServerTestKit::ServerProcess server;
        const long listed = server.Ok() ? SeedSeries(server.DbPath(), factor) : -1;
        const std::string cookie = listed > 0 ? SignIn(server.BaseUrl() + kUserPath) : std::string();
        if (cookie.size() <= 22) {
            std::printf("  %3dx: the server or its seeding failed\n", factor);
            continue;
        }
        const int last = static_cast<int>((listed + 19) / 20);
        for (int page : {1, last}) {
            const Series s = Measure(
                1, server.Pid(),
                [&] {
                    auto* c = new ProjectClient;
                    c->url = server.BaseUrl() + kProjectPath;
                    c->cookieHeader = cookie;
                    c->fixedPage = page;
                    return static_cast<void*>(c);
                },
                ProjectPage, [](void* p) { delete static_cast<ProjectClient*>(p); });
            if (!s.ok) {
                std::printf("  %3dx page %d: calls failed\n", factor, page);
                continue;
            }
            const Figure f = Summary(s.micros);
            if (base == 0) base = f.median;
            std::printf("  %3dx (%6ld series) page %5d %-5s %8.0f / %8.0f us   ratio %.2f (goal: at most 2 at 100x)\n",
                        factor, listed, page, page == 1 ? "first" : "last", f.min, f.median, f.median / base);
            if (factor == 100)
                TestKit::PrintGoalRow(std::string("project list's ") + (page == 1 ? "first" : "last") +
                                          " page at 100x the series, beside the first page at 1x (median)",
                                      f.median, base, "us", "<= 2x", f.median <= 2 * base);
        }
    }
}

// Seconds from the start of a server on an empty database to its ready line, with or without the demo data.
// A figure of a process's /proc status in KiB ("VmHWM:" its peak resident memory so far, "VmRSS:" its
// resident memory now); -1 when unknown.
long StatusKib(int pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return -1;
}
long PeakKib(int pid) { return StatusKib(pid, "VmHWM:"); }

// A server's resident memory at the end of a load and once it has given back what the load left idle (a second
// after its last call), in MiB.
struct AfterLoad {
    double endMib, quietMib;
};
AfterLoad MemoryAfterLoad(int pid)
{
    const double endMib = StatusKib(pid, "VmRSS:") / 1024.0;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return {endMib, StatusKib(pid, "VmRSS:") / 1024.0};
}

// Posts `body` as it stands to the target's address with its session cookie and reads the answer to
// its end; the answer's bytes (empty when the connection failed).
std::string PostRaw(const Target& target, const std::string& body)
{
    const std::size_t hostAt = target.url.find("//") + 2, portAt = target.url.find(':', hostAt) + 1;
    const std::size_t pathAt = target.url.find('/', portAt);
    const int port = std::stoi(target.url.substr(portAt, pathAt - portAt));
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string head = "POST " + target.url.substr(pathAt) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                 "Content-Type: text/xml; charset=utf-8\r\n" + target.cookieHeader +
                                 "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        bool sent = true;
        for (const std::string* part : {&head, &body}) {
            for (std::size_t at = 0; sent && at < part->size();) {
                const ssize_t n = ::send(fd, part->data() + at, part->size() - at, MSG_NOSIGNAL);
                if (n <= 0) sent = false;
                else at += static_cast<std::size_t>(n);
            }
        }
        char buffer[65536];
        for (ssize_t n; sent && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

// A signed-in ValidInfo whose user name is a 63 MiB text (the bulk of the body in the one field the
// call reads): how much each server's peak memory grows while it reads and answers it, beside the
// body's size. The plain gSOAP server reads the body from its socket in pieces (no body of its own
// in memory) and compares the name in place; PlatformServer holds the body, pre-scans it and hands
// the name to its half. Measured first, while both peaks are still those of an idle server.
void MeasureLargeBodyMemory(const std::vector<Target>& targets)
{
    constexpr std::size_t kBody = 63u << 20;
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:ns1=\"http://userService.webservice.platform/\"><SOAP-ENV:Body><ns1:ValidInfo><userName>";
    const std::string tail = "</userName><password>" + platform_server::PasswordHash::WireDigest("admin123") +
                             "</password></ns1:ValidInfo></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    const std::string body = head + std::string(kBody - head.size() - tail.size(), 'a') + tail;
    const double bodyMib = static_cast<double>(body.size()) / (1 << 20);
    std::printf(
        "memory of a signed-in 63 MiB ValidInfo body (the user name is the bulk): peak growth of each server\n");
    double growth[2] = {0, 0};
    const char* names[2] = {"PlatformServer", "plain gSOAP"};
    for (int i = 0; i < 2; ++i) {
        const long before = PeakKib(targets[i].pid);
        const std::string answer = PostRaw(targets[i], body);
        const long after = PeakKib(targets[i].pid);
        if (answer.find("<status>") == std::string::npos || before < 0 || after < 0) {
            std::printf("  %s: the call failed\n", names[i]);
            return;
        }
        growth[i] = static_cast<double>(after - before) / 1024;
    }
    std::printf(
        "  body %.1f MiB   PlatformServer %.1f MiB (%.2fx the body)   plain gSOAP %.1f MiB (%.2fx)   ratio %.2f\n",
        bodyMib, growth[0], growth[0] / bodyMib, growth[1], growth[1] / bodyMib,
        growth[1] > 0 ? growth[0] / growth[1] : 0.0);
    std::printf("  goal: PlatformServer within 3x the body\n");
    // The plain server's own growth for the same body is printed beside the goal: what gSOAP's parse of it costs.
    char goal[96];
    std::snprintf(goal, sizeof goal, "<= 3x the body (plain gSOAP's growth %.2fx)", growth[1] / bodyMib);
    TestKit::PrintGoalRow("PlatformServer's peak growth for a signed-in 63 MiB ValidInfo body, beside the body",
                          growth[0], bodyMib, "MiB", goal, growth[0] <= 3 * bodyMib);
}

double StartSeconds(bool seed)
{
    ServerTestKit::ServerProcessOptions options;
    options.seedDemo = seed;
    options.reuseSeed = false;  // the seed itself, not a copy of the test kit's
    const auto start = Clock::now();
    ServerTestKit::ServerProcess server(options);
    return server.Ok() ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
}

// Forks a plain gSOAP server (before any thread starts, so its CPU time can be read as the
// server's is); its pid and port, or pid -1.
std::pair<pid_t, std::string> StartPeer(bool gzip, bool keptOpen = false)
{
    int ready[2];
    if (::pipe(ready) != 0) return {-1, {}};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        RunPlainServer(ready[1], gzip, keptOpen);
    }
    ::close(ready[1]);
    char port[16] = {};
    const bool started = pid > 0 && ::read(ready[0], port, sizeof port - 1) > 1;
    ::close(ready[0]);
    if (!started) return {-1, {}};
    return {pid, std::string(port, std::strlen(port) - 1)};
}

// The project list pages at each client count, PlatformServer alone, against one client's. Each page costs
// CPU on both sides (the server answers it, a client parses it) and both run on this machine, so N clients
// cannot give more than the usable cores (this process's affinity, which the server inherits) over the cores
// one client keeps busy (server and client together) times one client's pages; that bound is printed beside
// each count and in the goal rows.
void MeasureListPages(const ServerTestKit::ServerProcess& server, const std::string& cookieHeader)
{
    const double machineCores = CPU_COUNT(&UsableCores());
    std::printf(
        "project list (getProInfoOfUserDept, 20 a page, admin: 450 series), PlatformServer alone, %.0f usable cores "
        "of %ld:\n",
        machineCores, ::sysconf(_SC_NPROCESSORS_ONLN));
    const std::string projectUrl = server.BaseUrl() + kProjectPath;
    double onePage = 0, oneCores = 0;
    for (int clients : kClientCounts) {
        const Series s = Measure(
            clients, server.Pid(),
            [&] {
                auto* c = new ProjectClient;
                c->url = projectUrl;
                c->cookieHeader = cookieHeader;
                return static_cast<void*>(c);
            },
            ProjectPage, [](void* p) { delete static_cast<ProjectClient*>(p); });
        if (!s.ok) {
            std::printf("  %d clients: calls failed\n", clients);
            continue;
        }
        const Figure pages = Summary(s.perSecond), cores = Summary(s.cores), clientCores = Summary(s.clientCores),
                     idle = Summary(s.idleCores);
        // CPU microseconds a page on each side, each round's own.
        std::vector<double> serverMicros, clientMicros, busy;
        for (std::size_t i = 0; i < s.perSecond.size(); ++i) {
            serverMicros.push_back(s.cores[i] * 1e6 / s.perSecond[i]);
            clientMicros.push_back(s.clientCores[i] * 1e6 / s.perSecond[i]);
            busy.push_back(s.cores[i] + s.clientCores[i]);
        }
        if (clients == 1) {
            onePage = pages.median;
            oneCores = Summary(busy).median;
        }
        std::printf(
            "  %2d %-8s pages/s %9.1f / %9.1f   ratio to 1 client %.2f   cores in use: server %.2f / %.2f, "
            "clients %.2f / %.2f, idle (of the usable) %.2f / %.2f; CPU a page: server %.0f us, client %.0f us\n",
            clients, clients == 1 ? "client" : "clients", pages.min, pages.median,
            onePage > 0 ? pages.median / onePage : 0.0, cores.min, cores.median, clientCores.min, clientCores.median,
            idle.min, idle.median, Summary(serverMicros).median, Summary(clientMicros).median);
        if (clients == 1 || onePage <= 0 || oneCores <= 0) continue;
        // The bound at one client's CPU a page: every core of the machine, and those the run had (used and idle).
        const double bound = machineCores / oneCores, hadBound = (Summary(busy).median + idle.median) / oneCores;
        std::printf(
            "     bound: %.0f cores / %.2f cores one client keeps busy = %.2fx one client; the cores this run had "
            "(%.2f used + %.2f idle) give %.2fx; measured %.2f of the bound\n",
            machineCores, oneCores, bound, Summary(busy).median, idle.median, hadBound, pages.median / onePage / bound);
        // The goal at a count is its multiple of one client, or 0.9 of the bound where the machine cannot give
        // that multiple: a goal row holds what this machine can reach.
        const double wanted = clients == 16 ? 8 : clients == 64 ? 16 : 0;
        if (wanted <= 0) continue;
        const double goal = std::min(wanted, 0.9 * bound);
        char text[200];
        std::snprintf(text, sizeof text, ">= %.1fx (%s; bound %.1fx: %.0f usable cores / %.2f busy at 1 client)", goal,
                      goal < wanted ? "0.9 of the bound, below the count's own goal" : "the count's own goal", bound,
                      machineCores, oneCores);
        TestKit::PrintGoalRow("list pages a second, " + std::to_string(clients) + " clients : 1 client", pages.median,
                              onePage, "pages/s", text, pages.median >= goal * onePage);
    }
}

// ---- the two stores: SQLite and PostgreSQL ----

// One block upload of the model-database service a call, 64 KiB blocks of a 1 MiB file, a new file once one is
// whole (its bytes its own, so each is stored anew): the booking, the part's row and the stored file's rows.
constexpr std::size_t kUploadBlock = 64 * 1024, kUploadFile = 1024 * 1024;
struct UploadClient {
    const ServerTestKit::ServerProcess* server = nullptr;
    std::size_t fileSize = kUploadFile;
    std::string bytes, md5, uuid;
    std::size_t offset = 0;
    int files = 0;
    void NewFile()
    {
        bytes.assign(fileSize, static_cast<char>('a' + files % 26));
        const std::string mark = std::to_string(::getpid()) + "-" +
                                 std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" + std::to_string(++files);
        bytes.replace(0, mark.size(), mark);
        md5 = platform_server::PasswordHash::WireDigest(bytes);
        uuid = platform_server::PasswordHash::RandomHex(16);
        offset = 0;
    }
};

bool UploadBlock(void* p)
{
    auto* c = static_cast<UploadClient*>(p);
    if (c->offset >= c->bytes.size()) c->NewFile();
    const bool last = c->offset + kUploadBlock >= c->bytes.size();
    // Each block a connection of its own, from the address the system picks (127.0.0.1, as the server's): bound to
    // a named address first, its port was searched for by bind, which steps over every port a closed connection of
    // any program on the machine still holds (tens of thousands here), in the kernel under its locks; the 16 clients'
    // CPU went mostly to that when the machine had many, whichever store a round's server had.
    const upload_test::Reply r =
        upload_test::SendBlock(*c->server, "", "1001", c->uuid, c->md5, c->bytes.substr(c->offset, kUploadBlock),
                               static_cast<std::int64_t>(c->offset), last);
    if (!r.taken) {
        static std::once_flag told;
        std::call_once(
            told, [&] { std::fprintf(stderr, "PlatformServerBench: a block was refused: %s\n", r.fault.c_str()); });
        return false;
    }
    c->offset = last ? c->bytes.size() : static_cast<std::size_t>(r.held);
    return true;
}

// The disk's part of the block uploads without a server, the peer of their 16-client row: each writer appends the
// same 64 KiB blocks to a file of its own and at 1 MiB fsyncs it, renames it into the stored folder and fsyncs that
// folder, as the server stores an upload. Its blocks a second at 16 writers are what the disk lets 16 uploads reach.
struct DiskWriter {
    std::string partial, stored;
    std::size_t fileSize;
    std::string block;
    int fd = -1;
    int files = 0;
    std::size_t written = 0;
    DiskWriter(const std::string& folder, int writer, std::size_t size = kUploadFile)
        : partial(folder + "partial/" + std::to_string(writer) + "-"),
          stored(folder + "stored/" + std::to_string(writer) + "-"), fileSize(size),
          block(std::min(kUploadBlock, size), 'd')
    {}
    ~DiskWriter()
    {
        if (fd >= 0) ::close(fd);
    }
};

bool DiskBlock(void* p)
{
    auto* w = static_cast<DiskWriter*>(p);
    const std::string part = w->partial + std::to_string(w->files);
    if (w->fd < 0) {
        w->fd = ::open(part.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        w->written = 0;
        if (w->fd < 0) return false;
    }
    if (::write(w->fd, w->block.data(), w->block.size()) != static_cast<ssize_t>(w->block.size())) return false;
    w->written += w->block.size();
    if (w->written < w->fileSize) return true;
    const bool synced = ::fsync(w->fd) == 0;
    ::close(w->fd);
    w->fd = -1;
    const std::string folder = std::filesystem::path(w->stored).parent_path().string();
    const bool renamed = ::rename(part.c_str(), (w->stored + std::to_string(w->files++)).c_str()) == 0;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool listed = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    return synced && renamed && listed;
}

// Each sign-in a new session of admin (the password's hash checked, the session's row).
struct SignInClient {
    UserProxy proxy{kClientMode};
    HeaderCatch setCookie{"Set-Cookie", {}};
    std::string url;
    SignInClient() { CatchHeaderOf(proxy.soap, &setCookie); }
};

bool OneSignIn(void* p)
{
    auto* c = static_cast<SignInClient*>(p);
    return !SignInOn(c->proxy, c->setCookie, c->url).empty();
}

// The mixed load: each client in turn a list page, a keep-alive, an operation-log entry (a commit) and a check of
// a password; a call that fails is counted and the client goes on.
struct MixedClient {
    ProjectClient pages;
    UserClient user{kClientMode, true};
    LogClient log;
    std::atomic<long>* failed = nullptr;
    int next = 0;
};

bool MixedCall(void* p)
{
    auto* c = static_cast<MixedClient*>(p);
    bool ok = true;
    switch (c->next++ % 4) {
    case 0: ok = ProjectPage(&c->pages); break;
    case 1: ok = KeepAlive(&c->user); break;
    case 2: ok = OneOpLogEntry(&c->log); break;
    default: ok = ValidInfo(&c->user); break;
    }
    if (!ok) ++*c->failed;
    return true;
}

struct StoreServer {
    const char* name;
    ServerTestKit::ServerProcess* server;
    std::string cookieHeader;
    std::atomic<long> failed{0};
    int storePid = 0;  // the database server's first process, whose CPU the rounds count too (PostgreSQL)
};

Round StoreRound(StoreServer& s, int clients, const std::string& what)
{
    const ServerTestKit::ServerProcess& server = *s.server;
    const std::string base = server.BaseUrl();
    // The database's CPU is counted too (a PostgreSQL store's cluster).
    auto MeasureRound = [&](int count, int pid, const std::function<void*()>& open,
                            const std::function<bool(void*)>& call, const std::function<void(void*)>& close) {
        return ::MeasureRound(count, pid, open, call, close, Placement::Free, s.storePid);
    };
    if (what == "list pages")
        return MeasureRound(
            clients, server.Pid(),
            [&] {
                auto* c = new ProjectClient;
                c->url = base + kProjectPath;
                c->cookieHeader = s.cookieHeader;
                return static_cast<void*>(c);
            },
            ProjectPage, [](void* p) { delete static_cast<ProjectClient*>(p); });
    if (what == "sign-ins")
        return MeasureRound(
            clients, server.Pid(),
            [&] {
                auto* c = new SignInClient;
                c->url = base + kUserPath;
                return static_cast<void*>(c);
            },
            OneSignIn, [](void* p) { delete static_cast<SignInClient*>(p); });
    if (what == "block uploads")
        return MeasureRound(
            clients, server.Pid(),
            [&] {
                auto* c = new UploadClient;
                c->server = &server;
                c->NewFile();
                return static_cast<void*>(c);
            },
            UploadBlock, [](void* p) { delete static_cast<UploadClient*>(p); });
    return MeasureRound(
        clients, server.Pid(),
        [&] {
            auto* c = new MixedClient;
            c->pages.url = base + kProjectPath;
            c->pages.cookieHeader = s.cookieHeader;
            c->user.url = base + kUserPath;
            c->user.cookieHeader = s.cookieHeader;
            c->log.base = base;
            c->log.cookieHeader = s.cookieHeader;
            c->failed = &s.failed;
            return static_cast<void*>(c);
        },
        MixedCall, [](void* p) { delete static_cast<MixedClient*>(p); });
}

// One bare round trip to the PostgreSQL server through the store's engine, microseconds (median of five rounds of
// a thousand `SELECT 1`, each a prepared statement on a read connection, as a call's statements are): the part
// of a call's time on PostgreSQL that no work of the server can take away, one a round trip it must make.
double BareRoundTripMicros(ServerTestKit::PostgresqlTestServer& postgresql)
{
    const std::string database = postgresql.NewDatabase();
    platform_server::Store store;
    std::string error;
    if (database.empty() ||
        !store.Open(postgresql.Address(database), {{1, "CREATE TABLE probe (id INTEGER PRIMARY KEY)"}}, error))
        return 0;
    std::vector<double> micros;
    for (int round = 0; round < kRounds; ++round) {
        auto use = store.Read();
        const Clock::time_point start = Clock::now();
        constexpr int kTrips = 1000;
        for (int i = 0; i < kTrips; ++i) {
            platform_server::Statement one(store, "SELECT 1");
            if (!one.Step()) return 0;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kTrips);
    }
    return Summary(micros).median;
}

// The round trips to the database a call makes on PostgreSQL (the store's README counts them), where SQLite reads
// and writes in the server's process: the bound of a call's time at one client is SQLite's time and these.
int RoundTripsOf(const std::string& what) { return what == "list pages" ? 1 : what == "sign-ins" ? 2 : 0; }

// The same calls on a SQLite store and on a PostgreSQL one (the test kit's PostgreSQL 15, on loopback with its
// commits not flushed, as SQLite's are not), the two servers' rounds taking turns.
int MeasureStores()
{
    ServerTestKit::PostgresqlTestServer& postgresql = ServerTestKit::PostgresqlTestServer::Get();
    std::string error;
    const std::string demo = postgresql.DemoDatabase(&error);
    const std::string database = demo.empty() ? std::string() : postgresql.NewDatabase(demo, &error);
    if (database.empty()) {
        std::printf("the stores: no PostgreSQL to measure on: %s\n", error.c_str());
        return 0;
    }
    ServerTestKit::ServerProcessOptions onSqlite, onPostgresql;  // the kit's own store: a SQLite file
    onPostgresql.database = postgresql.Address(database);
    ServerTestKit::ServerProcess sqliteServer(onSqlite), postgresqlServer(onPostgresql);
    StoreServer stores[2] = {{"SQLite", &sqliteServer, {}, {}, 0},
                             {"PostgreSQL", &postgresqlServer, {}, {}, postgresql.Pid()}};
    for (StoreServer& s : stores) {
        s.cookieHeader = s.server->Ok() ? SignIn(s.server->BaseUrl() + kUserPath) : std::string();
        if (s.cookieHeader.size() <= 22) {
            std::fprintf(stderr, "PlatformServerBench: the %s server: %s\n", s.name,
                         s.server->Ok() ? "sign-in failed" : s.server->Error().c_str());
            return 1;
        }
    }
    std::printf("the stores: PlatformServer on SQLite and on PostgreSQL (%s, over TCP), rounds taking turns\n",
                postgresql.Address(database).c_str());
    const double roundTrip = BareRoundTripMicros(postgresql);
    std::printf("  a bare round trip to PostgreSQL through the store: %.1f us\n", roundTrip);
    const double machineCores = CPU_COUNT(&UsableCores());
    for (const char* what : {"list pages", "sign-ins", "block uploads"}) {
        double perSecond[2][2] = {};  // [store][1 client, 16 clients]
        double busy[2][2] = {};       // the cores in use, server, clients and database together
        const bool uploads = std::string(what) == "block uploads";
        double diskPerSecond[2] = {};  // the disk peer's blocks a second, [1 writer, 16 writers]
        const TestKit::TempFolder disk("PlatformServerBench-disk");
        std::atomic<int> writers{0};
        if (uploads) {
            std::filesystem::create_directories(disk.Path() + "partial");
            std::filesystem::create_directories(disk.Path() + "stored");
        }
        for (int at = 0; at < 2; ++at) {
            const int clients = at == 0 ? 1 : 16;
            std::vector<std::function<Round()>> rounds = {[&] { return StoreRound(stores[0], clients, what); },
                                                          [&] { return StoreRound(stores[1], clients, what); }};
            // The block uploads' disk peer takes its turns beside them, so it meets the disk as they do.
            if (uploads)
                rounds.push_back([&] {
                    return MeasureRound(
                        clients, ::getpid(), [&] { return static_cast<void*>(new DiskWriter(disk.Path(), ++writers)); },
                        DiskBlock, [](void* p) { delete static_cast<DiskWriter*>(p); });
                });
            const std::vector<Series> s = MeasureInTurn(rounds);
            if (uploads && s[2].ok) diskPerSecond[at] = Summary(s[2].perSecond).median;
            if (!s[0].ok || !s[1].ok) {
                std::printf("  %s, %d clients: calls failed (SQLite %s, PostgreSQL %s)\n", what, clients,
                            s[0].ok ? "ok" : "failed", s[1].ok ? "ok" : "failed");
                continue;
            }
            double databaseMicros = 0;
            for (int k = 0; k < 2; ++k) {
                perSecond[k][at] = Summary(s[k].perSecond).median;
                std::vector<double> inUse, micros;
                for (std::size_t i = 0; i < s[k].perSecond.size(); ++i) {
                    inUse.push_back(s[k].cores[i] + s[k].clientCores[i] + s[k].storeCores[i]);
                    micros.push_back(s[k].storeCores[i] * 1e6 / s[k].perSecond[i]);
                }
                busy[k][at] = Summary(inUse).median;
                if (k == 1) databaseMicros = Summary(micros).median;
            }
            std::printf(
                "  %-13s %2d %-7s SQLite %8.1f/s (server CPU %.0f us a call), PostgreSQL %8.1f/s (%.0f us, "
                "and the database's %.0f us); cores in use (server, clients, database) SQLite %.2f, PostgreSQL %.2f\n",
                what, clients, clients == 1 ? "client" : "clients", perSecond[0][at], Summary(s[0].serverMicros).median,
                perSecond[1][at], Summary(s[1].serverMicros).median, databaseMicros, busy[0][at], busy[1][at]);
        }
        if (perSecond[0][0] > 0 && perSecond[1][0] > 0) {
            const double sqliteMicros = 1e6 / perSecond[0][0];
            // The bound beside the goal: SQLite's call with the round trips PostgreSQL's must make added. The goal
            // row carries it, so a goal below what the round trips alone cost reads as such in the table.
            std::string goal = "<= 1.5x SQLite";
            if (const int trips = RoundTripsOf(what); trips > 0 && roundTrip > 0) {
                const double bound = (sqliteMicros + trips * roundTrip) / sqliteMicros;
                std::printf(
                    "  %-13s bound at 1 client: SQLite's %.0f us and %d bare round trips, %.0f us: %.2fx "
                    "SQLite's time (goal 1.5x)\n",
                    what, sqliteMicros, trips, trips * roundTrip, bound);
                char text[120];
                std::snprintf(text, sizeof text,
                              "<= 1.5x SQLite (bound %.2fx: SQLite's time and %d bare round trips%s)", bound, trips,
                              bound > 1.5 ? ", above the goal" : "");
                goal = text;
            }
            TestKit::PrintGoalRow(std::string(what) + ", time a call at 1 client, PostgreSQL : SQLite",
                                  1e6 / perSecond[1][0], sqliteMicros, "us", goal,
                                  perSecond[1][0] * 1.5 >= perSecond[0][0]);
        }
        if (perSecond[0][0] > 0 && perSecond[1][0] > 0 && perSecond[0][1] > 0 && perSecond[1][1] > 0) {
            const double sqliteScale = perSecond[0][1] / perSecond[0][0], pgScale = perSecond[1][1] / perSecond[1][0];
            // Each store's bound at 16 clients: the usable cores over the cores one client keeps busy (on
            // PostgreSQL the database's processes among them), as the list pages' own rows print it.
            std::string goal = "as SQLite's";
            if (busy[0][0] > 0 && busy[1][0] > 0) {
                const double sqliteBound = machineCores / busy[0][0], pgBound = machineCores / busy[1][0];
                std::printf(
                    "  %-13s bound at 16 clients: %.0f usable cores over the cores one client keeps busy, SQLite "
                    "%.2f: %.2fx (measured %.2f of it), PostgreSQL %.2f: %.2fx (measured %.2f of it)\n",
                    what, machineCores, busy[0][0], sqliteBound, sqliteScale / sqliteBound, busy[1][0], pgBound,
                    pgScale / pgBound);
                char text[320];
                std::snprintf(text, sizeof text,
                              "as SQLite's (bounds %.2fx and %.2fx: %.0f cores / cores busy at 1 client)", pgBound,
                              sqliteBound, machineCores);
                goal = text;
                // The disk's bound: what 16 plain writers of the same files reach, over each store's one client.
                if (uploads && diskPerSecond[0] > 0 && diskPerSecond[1] > 0) {
                    const double pgDisk = diskPerSecond[1] / perSecond[1][0],
                                 sqliteDisk = diskPerSecond[1] / perSecond[0][0];
                    std::printf(
                        "  %-13s the disk's bound at 16 clients: plain writers of the same files (64 KiB writes, the "
                        "fsync, the rename, the folder's fsync) %.1f blocks/s at 1, %.1f at 16 (%.2fx): %.2fx "
                        "PostgreSQL's one client (measured %.2f of it), %.2fx SQLite's (measured %.2f of it)\n",
                        what, diskPerSecond[0], diskPerSecond[1], diskPerSecond[1] / diskPerSecond[0], pgDisk,
                        pgScale / pgDisk, sqliteDisk, sqliteScale / sqliteDisk);
                    std::snprintf(text, sizeof text,
                                  "as SQLite's (bounds %.2fx and %.2fx: %.0f cores / cores busy at 1 client; the "
                                  "disk's %.2fx and %.2fx: 16 plain writers / 1 client)",
                                  pgBound, sqliteBound, machineCores, pgDisk, sqliteDisk);
                    goal = text;
                }
            }
            TestKit::PrintGoalRow(std::string(what) + ", 16 clients : 1, PostgreSQL beside SQLite", pgScale,
                                  sqliteScale, "x", goal, pgScale >= 0.9 * sqliteScale);
        }
    }
    // The sign-ins above signed admin in anew, each ending the session before.
    for (StoreServer& s : stores) s.cookieHeader = SignIn(s.server->BaseUrl() + kUserPath);
    for (int clients : {64, 256}) {
        for (StoreServer& s : stores) s.failed = 0;
        const std::vector<Series> s = MeasureInTurn({[&] { return StoreRound(stores[0], clients, "mixed"); },
                                                     [&] { return StoreRound(stores[1], clients, "mixed"); }});
        const double sqlite = s[0].ok ? Summary(s[0].perSecond).median : 0,
                     pg = s[1].ok ? Summary(s[1].perSecond).median : 0;
        std::printf(
            "  mixed load  %3d clients: SQLite %8.1f calls/s, %ld failed; PostgreSQL %8.1f calls/s, %ld failed\n",
            clients, sqlite, stores[0].failed.load(), pg, stores[1].failed.load());
        TestKit::PrintGoalRow("mixed load, " + std::to_string(clients) + " clients, PostgreSQL : SQLite", pg, sqlite,
                              "calls/s", "no call failed", stores[1].failed == 0 && s[1].ok);
    }
    return 0;
}

void StopPeers(const std::vector<Target>& peers)
{
    for (std::size_t i = 1; i < peers.size(); ++i) {
        int status = 0;
        ::kill(peers[i].pid, SIGKILL);
        ::waitpid(peers[i].pid, &status, 0);
    }
}

// A processing chain's model files, each stored whole by its one block (its sender's last): the block's call against
// the disk's bare store of the same file (write it, fsync it, rename it into the stored folder, fsync the folder),
// rounds taking turns so that both meet the disk alike; each call on a connection of its own, as the upload half's
// test client sends its blocks. Most of such a block's time is the two syncs: the server makes them at once, the
// bare store one after the other.
constexpr std::size_t kModelFile = 32 * 1024;
void MeasureSmallFileUploads(const ServerTestKit::ServerProcess& server)
{
    const TestKit::TempFolder disk("PlatformServerBench-disk");
    std::filesystem::create_directories(disk.Path() + "partial");
    std::filesystem::create_directories(disk.Path() + "stored");
    int writers = 0;
    const std::vector<Series> s = MeasureInTurn(
        {[&] {
             return MeasureRound(
                 1, server.Pid(),
                 [&] {
                     auto* c = new UploadClient;
                     c->server = &server;
                     c->fileSize = kModelFile;
                     return static_cast<void*>(c);
                 },
                 UploadBlock, [](void* p) { delete static_cast<UploadClient*>(p); });
         },
         [&] {
             return MeasureRound(
                 1, ::getpid(), [&] { return static_cast<void*>(new DiskWriter(disk.Path(), ++writers, kModelFile)); },
                 DiskBlock, [](void* p) { delete static_cast<DiskWriter*>(p); });
         }});
    if (s[0].ok && s[1].ok) PrintRow("a 32 KiB file stored by one block : bare", "us", {&s[0].micros, &s[1].micros});
    else std::printf("  a 32 KiB file stored by one block: %s failed\n", s[0].ok ? "the bare store" : "the calls");
}

// The civil bill analysis of series 1 beside a keep-alive round trip plus the one SQL query of its aggregation, and
// of every civil model of 1001, for the signed-in `again`.
void MeasureBillAnalysis(const ServerTestKit::ServerProcess& server, const Target& again)
{
    std::printf("civil bill analysis (StartTJQDDEAnalysis, 土建清单, CB and ZB), one keep-alive client:\n");
    const std::string tjUrl = server.BaseUrl() + kTJPath;
    // `again` holds admin's latest session (a sign-in replaces the one before).
    const Series one = MeasureBill(again, tjUrl, {"1"});
    const Series roundTrip = MeasureUserCall(again, 1, KeepAlive);
    const std::vector<double> query = MeasureBillQuery(server.DbPath());
    if (one.ok && roundTrip.ok && !query.empty()) {
        std::vector<double> peer;
        for (std::size_t i = 0; i < query.size() && i < roundTrip.micros.size(); ++i)
            peer.push_back(roundTrip.micros[i] + query[i]);
        PrintRow("series 1 / round trip + one query", "us", {&one.micros, &peer});
        PrintRow("  (the keep-alive round trip alone)", "us", {&roundTrip.micros});
        PrintRow("  (the one SQL query alone)", "us", {&query});
        PrintRow("  (the server's CPU an analysis)", "us", {&one.serverMicros});
        std::printf("  goal: the analysis within 3x the round trip plus the query\n");
        const double analysis = Summary(one.micros).median, plain = Summary(peer).median;
        TestKit::PrintGoalRow("civil bill analysis of series 1, beside a round trip plus the one query (median)",
                              analysis, plain, "us", "<= 3x", analysis <= 3 * plain);
    } else {
        std::printf("  series 1: calls failed\n");
    }
    std::vector<std::string> civil;
    {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(server.DbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db,
                               "SELECT s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
                               "WHERE e.code = '1001' AND s.kind = '土建预算' ORDER BY s.id",
                               -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) civil.push_back(std::to_string(sqlite3_column_int64(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    const Series all = MeasureBill(again, tjUrl, civil);
    if (all.ok) PrintRow("every civil model of 1001 (" + std::to_string(civil.size()) + ")", "us", {&all.micros});
    else std::printf("  every civil model of 1001: calls failed\n");
}

// One client's calls one after another for `ms` milliseconds (a program's argument): the count of calls on the
// standard output and 0, or 1 at the first failed call.
int CallFor(void* client, bool (*call)(void*), const char* ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(std::atoi(ms));
    long n = 0;
    while (Clock::now() < end) {
        if (!call(client)) return 1;
        ++n;
    }
    std::printf("%ld\n", n);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // `--pages`: the project pages at more series alone.
    if (argc > 1 && std::string(argv[1]) == "--pages") {
        MeasureProjectPagesAtScale();
        return 0;
    }
    // `--list`: the project list pages at each client count alone.
    if (argc > 1 && std::string(argv[1]) == "--list") {
        ServerTestKit::ServerProcess server;
        const std::string cookieHeader = server.Ok() ? SignIn(server.BaseUrl() + kUserPath) : std::string();
        if (cookieHeader.size() <= 22) {
            std::fprintf(stderr, "PlatformServerBench: %s\n", server.Ok() ? "sign-in failed" : server.Error().c_str());
            return 1;
        }
        MeasureListPages(server, cookieHeader);
        return 0;
    }
    // `--bill`: the civil bill analysis alone.
    if (argc > 1 && std::string(argv[1]) == "--bill") {
        ServerTestKit::ServerProcess server;
        Target ours{server.BaseUrl() + kUserPath, server.Pid(), {}};
        ours.cookieHeader = server.Ok() ? SignIn(ours.url) : std::string();
        if (ours.cookieHeader.size() <= 22) {
            std::fprintf(stderr, "PlatformServerBench: %s\n", server.Ok() ? "sign-in failed" : server.Error().c_str());
            return 1;
        }
        MeasureBillAnalysis(server, ours);
        return 0;
    }
    // `--small-files`: the files stored by one block alone.
    if (argc > 1 && std::string(argv[1]) == "--small-files") {
        ServerTestKit::ServerProcess server;
        if (!server.Ok()) {
            std::fprintf(stderr, "PlatformServerBench: %s\n", server.Error().c_str());
            return 1;
        }
        std::printf("PlatformServer, one client, beside its peer in this run:     measured         peer\n");
        MeasureSmallFileUploads(server);
        return 0;
    }
    // `--stores`: the same calls on the SQLite store and on a PostgreSQL one alone.
    if (argc > 1 && std::string(argv[1]) == "--stores") return MeasureStores();
    // `--client URL COOKIE MS`: the generated client's kept-alive exitOrOnline alone at URL for MS milliseconds, the
    // count of calls on the standard output (one server measured or profiled at a time with the rows' own client).
    if (argc > 4 && std::string(argv[1]) == "--client") {
        UserClient c(kClientMode, false);
        c.url = argv[2];
        c.cookieHeader = std::string("Cookie: ") + argv[3];
        return CallFor(&c, KeepAlive, argv[4]);
    }
    // `--bill-client URL MS`: the bill analysis of series 1 by one kept-alive client signed in as admin at the server of
    // URL (its base, "http://127.0.0.1:PORT") for MS milliseconds, the count of analyses on the standard output (a
    // server profiled with the bill rows' own client).
    if (argc > 3 && std::string(argv[1]) == "--bill-client") {
        const std::string base = argv[2];
        const std::string cookieHeader = SignIn(base + kUserPath);
        if (cookieHeader.empty()) return 1;
        TJClient c(base + kTJPath, cookieHeader, {"1"});
        return CallFor(&c, BillAnalysis, argv[3]);
    }
    // `--plain`: the plain gSOAP server alone, its port on the standard output (for a profiler).
    if (argc > 1 && std::string(argv[1]) == "--plain") RunPlainServer(STDOUT_FILENO, false);
    // `--calls`: the user service's keep-alive rows and calls per second alone; `--kept-alive`: of them the calls per
    // second at 1 and 4 clients (their goal rows and bounds) and from wrk at 1 and 4 connections alone.
    const bool keptAliveOnly = argc > 1 && std::string(argv[1]) == "--kept-alive";
    const bool callsOnly = keptAliveOnly || (argc > 1 && std::string(argv[1]) == "--calls");
    std::vector<int> clientCounts(std::begin(kClientCounts), std::end(kClientCounts));
    if (keptAliveOnly) clientCounts = {1, 4};
    // PlatformServer, then the peers: the plain server, the one that gzips, and the plain server with its connections
    // kept open (the kept-alive rows' bound).
    std::vector<Target> targets(1);
    for (auto [gzip, keptOpen] : {std::pair{false, false}, {true, false}, {false, true}}) {
        auto [pid, port] = StartPeer(gzip, keptOpen);
        if (pid < 0) {
            std::fprintf(stderr, "PlatformServerBench: the plain gSOAP server did not start\n");
            StopPeers(targets);
            return 1;
        }
        targets.push_back(Target{"http://127.0.0.1:" + port + kUserPath, pid, {}});
    }
    ServerTestKit::ServerProcess server;
    if (!server.Ok()) {
        std::fprintf(stderr, "PlatformServerBench: %s\n", server.Error().c_str());
        StopPeers(targets);
        return 1;
    }
    targets[0] = Target{server.BaseUrl() + kUserPath, server.Pid(), {}};
    for (auto& t : targets) {
        t.cookieHeader = SignIn(t.url);
        if (t.cookieHeader.size() <= 22) {
            std::fprintf(stderr, "PlatformServerBench: sign-in failed at %s\n", t.url.c_str());
            StopPeers(targets);
            return 1;
        }
    }
    const Target& ours = targets[0];
    // Signed in, before any other call: the server idle.
    const long idleKib = StatusKib(ours.pid, "VmRSS:");
    const long idleFileKib = StatusKib(ours.pid, "RssFile:");
    // `--memory`: the large body's memory alone; it goes first in a full run too, while the servers are fresh.
    const bool memoryOnly = argc > 1 && std::string(argv[1]) == "--memory";
    const bool addinOnly = argc > 1 && std::string(argv[1]) == "--addin";
    if (!addinOnly && !keptAliveOnly) MeasureLargeBodyMemory(targets);
    if (memoryOnly) {
        StopPeers(targets);
        return 0;
    }

    std::printf(
        "PlatformServerBench: min / median of %d rounds of %lld ms, for PlatformServer, a plain gSOAP server "
        "answering uncompressed and one answering gzip as PlatformServer does; ratio = PlatformServer's median "
        "to each peer's\n",
        kRounds, static_cast<long long>(kRoundTime.count()));
    if (!callsOnly) {
        std::printf(
            "exitOrOnline round trip, kept-alive connections:  add-in stack at PlatformServer / generated client at "
            "PlatformServer / generated client at plain gSOAP, gzipped answers on all three (the plain pair)\n");
        const Series addin = MeasureAddinKeepAlive(server.BaseUrl(), server.Pid());
        // The add-in's sign-in as admin ended the session signed in before it.
        targets[0].cookieHeader = SignIn(targets[0].url);
        // The add-in's calls keep their connection (the process's kept connections), so the generated client keeps
        // its own: on a new connection a call, the plain pair paid a connect, an accept and a close the add-in did not.
        // The add-in asks for gzip and PlatformServer gzips its answer, so the plain pair is the plain server that
        // gzips, asked by the generated client as generated.
        const Series direct = MeasureUserCall(ours, 1, KeepAlive);
        const Series pair = MeasureUserCall(targets[2], 1, KeepAlive);
        if (addin.ok && direct.ok && pair.ok) {
            PrintRow("round trip", "us", {&addin.micros, &direct.micros, &pair.micros});
            PrintRow("server CPU per call", "us", {&addin.serverMicros, &direct.serverMicros, &pair.serverMicros});
            std::printf("  goal: the add-in stack within 1.25x the plain pair\n");
            const double stack = Summary(addin.micros).median, plain = Summary(pair.micros).median;
            TestKit::PrintGoalRow(
                "exitOrOnline round trip on kept-alive connections, add-in stack beside the plain pair (median)", stack,
                plain, "us", "<= 1.25x", stack <= 1.25 * plain);
        } else {
            std::printf("  calls failed\n");
        }
    }
    if (addinOnly) {
        StopPeers(targets);
        return 0;
    }

    // Each call rows twice, the rounds of the four taking turns: uncompressed on both sides (a client
    // that does not ask for gzip at PlatformServer, beside the plain server, which never gzips), and
    // gzipped on both sides (the generated client as it is, which asks, beside the plain server that gzips).
    const Target& raw = targets[1];
    const Target& rawGzip = targets[2];
    const Target& keptOpen = targets[3];
    auto measureAll = [&](int clients, bool (*call)(void*), std::vector<Series>& out) {
        out = MeasureInTurn({[&] { return MeasureUserRound(ours, clients, call, kClientMode, false); },
                             [&] { return MeasureUserRound(raw, clients, call, kClientMode, false); },
                             [&] { return MeasureUserRound(ours, clients, call, kClientMode, true); },
                             [&] { return MeasureUserRound(rawGzip, clients, call, kClientMode, true); }});
        return std::all_of(out.begin(), out.end(), [](const Series& s) { return s.ok; });
    };
    auto printPairs = [](const std::string& label, const char* unit, const std::vector<double> Series::*figure,
                         const std::vector<Series>& s, int decimals = 1) {
        PrintRow(label, unit, {&(s[0].*figure), &(s[1].*figure)}, decimals);
        PrintRow(label + ", gzip", unit, {&(s[2].*figure), &(s[3].*figure)}, decimals);
    };
    if (!keptAliveOnly)
        std::printf(
            "user service, one keep-alive client:  PlatformServer      plain gSOAP   (uncompressed on both sides; "
            "then \", gzip\": gzipped on both)\n");
    std::vector<Series> series;
    for (auto [label, call] :
         {std::pair<const char*, bool (*)(void*)>{"exitOrOnline", KeepAlive}, {"ValidInfo", ValidInfo}}) {
        if (keptAliveOnly) break;
        if (!measureAll(1, call, series)) {
            std::printf("  %s: calls failed\n", label);
            continue;
        }
        printPairs(std::string(label) + " round trip", "us", &Series::micros, series);
        printPairs(std::string(label) + " server CPU per call", "us", &Series::serverMicros, series);
    }
    std::printf("user service, exitOrOnline calls per second on keep-alive connections:\n");
    for (int clients : clientCounts) {
        const std::string label = std::to_string(clients) + (clients == 1 ? " client" : " clients");
        if (!measureAll(clients, KeepAlive, series)) {
            std::printf("  %s: calls failed\n", label.c_str());
            continue;
        }
        printPairs(label, "calls/s", &Series::perSecond, series);
        printPairs(label + ", server cores", "", &Series::cores, series, 2);
        // Uncompressed on both sides, as the goals are set.
        const double ours = Summary(series[0].perSecond).median, peer = Summary(series[1].perSecond).median;
        TestKit::PrintGoalRow("exitOrOnline kept-alive calls, " + label, ours, peer, "calls/s", ">= 1.0x raw gSOAP",
                              ours >= peer);
        const double oursCpu = ours > 0 ? Summary(series[0].cores).median / ours * 1e6 : 0;
        const double peerCpu = peer > 0 ? Summary(series[1].cores).median / peer * 1e6 : 0;
        TestKit::PrintGoalRow("server CPU a call, " + label, oursCpu, peerCpu, "us", "<= 1.1x raw gSOAP",
                              oursCpu <= 1.1 * peerCpu);
        // Where each connection has a worker of its own, every call wakes a thread on an idle core on both sides,
        // and where the scheduler puts the threads moves the rows above. The bound rows make the same calls with
        // the threads kept alike for both servers (uncompressed, the two taking turns): apart, so that every call
        // pays its two wake-ups across fixed cores, and on one core, where it pays none (what the call costs).
        // Last, beside the plain server with its connections kept open: the plain server's connections end every
        // 100 calls (gSOAP's keep-alive limit), and what an ended connection leaves to the kernel keeps its cores'
        // scheduler tick running, so its wake-ups skip the tick's stop and start, which this machine makes dear.
        if (clients > 4) continue;
        struct Bound {
            Placement placement;
            const Target& peer;
            const char* where;
        };
        for (const Bound& bound :
             {Bound{Placement::Apart, raw, "server and clients each on cores of their own"},
              Bound{Placement::OneCore, raw, "server and client on one core"},
              Bound{Placement::Free, keptOpen,
                    "beside the plain server with its connections kept open (no end every 100 calls)"}}) {
            if (!CanPlace(bound.placement, clients)) continue;
            const std::vector<Series> kept = MeasureInTurn(
                {[&] { return MeasureUserRound(targets[0], clients, KeepAlive, kClientMode, false, bound.placement); },
                 [&] {
                     return MeasureUserRound(bound.peer, clients, KeepAlive, kClientMode, false, bound.placement);
                 }});
            if (!kept[0].ok || !kept[1].ok) {
                std::printf("  %s, %s: calls failed\n", label.c_str(), bound.where);
                continue;
            }
            std::printf("     bound, %s:\n", bound.where);
            PrintRow("  " + label, "calls/s", {&kept[0].perSecond, &kept[1].perSecond});
            PrintRow("  " + label + ", server CPU a call", "us", {&kept[0].serverMicros, &kept[1].serverMicros});
        }
    }
    // The same calls from the standard load generator, PlatformServer's rounds and the plain server's in turn.
    const std::string generator = LoadGenerator();
    if (generator.empty()) {
        std::printf("user service, exitOrOnline from the load generator: wrk is not installed, not measured\n");
    } else {
        std::printf(
            "user service, exitOrOnline calls per second from wrk (its own threads, kept-alive, "
            "uncompressed):  PlatformServer      plain gSOAP\n");
        const TestKit::TempFolder folder("PlatformServerBench-wrk");
        const std::string oursScript = LoadScript(ours, folder.Path()), rawScript = LoadScript(raw, folder.Path());
        for (int clients : clientCounts) {
            const std::string label = std::to_string(clients) + (clients == 1 ? " connection" : " connections");
            series = MeasureInTurn({[&] { return MeasureGeneratorRound(generator, ours, oursScript, clients); },
                                    [&] { return MeasureGeneratorRound(generator, raw, rawScript, clients); }});
            if (!series[0].ok || !series[1].ok) {
                std::printf("  %s: calls failed\n", label.c_str());
                continue;
            }
            PrintRow(label, "calls/s", {&series[0].perSecond, &series[1].perSecond});
            PrintRow(label + ", server cores", "", {&series[0].cores, &series[1].cores}, 2);
            const double oursRate = Summary(series[0].perSecond).median, peer = Summary(series[1].perSecond).median;
            TestKit::PrintGoalRow("exitOrOnline kept-alive calls from wrk, " + label, oursRate, peer, "calls/s",
                                  ">= 1.0x raw gSOAP", oursRate >= peer);
        }
    }

    if (keptAliveOnly) {
        StopPeers(targets);
        return 0;
    }
    // The kept-alive calls at every client count, both ways, and the large body before them.
    const double idleMib = idleKib / 1024.0;
    const AfterLoad calls = MemoryAfterLoad(ours.pid);
    std::printf(
        "PlatformServer's resident memory: idle (signed in) %.1f MiB, at the end of the kept-alive calls "
        "%.1f MiB, 2 s after them %.1f MiB\n",
        idleMib, calls.endMib, calls.quietMib);
    TestKit::PrintGoalRow("PlatformServer's memory after the kept-alive calls : idle", calls.quietMib, idleMib, "MiB",
                          "<= 1.5x idle", idleKib > 0 && calls.quietMib <= 1.5 * idleMib);
    if (callsOnly) {
        StopPeers(targets);
        return 0;
    }

    MeasureListPages(server, ours.cookieHeader);
    MeasureProjectPagesAtScale();

    // The road signs admin in afresh each time, so the keep-alive peer and the log calls sign in
    // again after it.
    std::printf(
        "PlatformServer, one keep-alive client, each beside its peer in this run:     "
        "measured         peer\n");
    double stepSeconds[4] = {};
    long roads = 0;
    const Series road = Measure(
        1, server.Pid(),
        [&] {
            auto* c = new RoadClient;
            c->base = server.BaseUrl();
            c->stepSeconds = stepSeconds;
            c->roads = &roads;
            return static_cast<void*>(c);
        },
        SignInRoad, [](void* p) { delete static_cast<RoadClient*>(p); });
    Target again = ours;
    again.cookieHeader = SignIn(again.url);
    const Series keepAlive = MeasureUserCall(again, 1, KeepAlive);
    if (road.ok && keepAlive.ok) {
        PrintRow("sign-in road (4 calls) : exitOrOnline", "us", {&road.micros, &keepAlive.micros});
        std::printf("    mean wall time of its steps:");
        for (int i = 0; i < 4; ++i)
            std::printf(" %s %.1f us%s", kRoadSteps[i], stepSeconds[i] * 1e6 / roads, i < 3 ? "," : "\n");
    } else {
        std::printf("  sign-in road: calls failed\n");
    }
    auto logCalls = [&](bool (*call)(void*)) {
        return Measure(
            1, server.Pid(),
            [&] {
                auto* c = new LogClient;
                c->base = server.BaseUrl();
                c->cookieHeader = again.cookieHeader;
                return static_cast<void*>(c);
            },
            call, [](void* p) { delete static_cast<LogClient*>(p); });
    };
    const Series batch = logCalls(ActivityBatch), single = logCalls(OneOpLogEntry);
    if (batch.ok && single.ok)
        PrintRow(std::to_string(kActivityBatch) + " activity records : 1 log entry", "us",
                 {&batch.micros, &single.micros});
    else std::printf("  log calls failed\n");

    MeasureSmallFileUploads(server);
    MeasureBillAnalysis(server, again);

    // After the whole mixed load above (new connections, up to 64 kept-alive clients, list pages at every count).
    const auto [endMib, quietMib] = MemoryAfterLoad(ours.pid);
    std::printf(
        "PlatformServer's resident memory: idle %.1f MiB (of it %.1f MiB file-backed: the program and its "
        "libraries), at the end of the whole run %.1f MiB, 2 s after it %.1f MiB\n",
        idleMib, idleFileKib / 1024.0, endMib, quietMib);
    TestKit::PrintGoalRow("PlatformServer's memory after the whole run : idle", quietMib, idleMib, "MiB",
                          "<= 1.5x idle", idleKib > 0 && quietMib <= 1.5 * idleMib);

    const double bare = StartSeconds(false), seeded = StartSeconds(true);
    std::printf(
        "demo data: server start on an empty database %.3f s without and %.3f s with --seed demo: the seed "
        "takes %.3f s (goal under 1.5 s)\n",
        bare, seeded, seeded - bare);
    TestKit::PrintGoalRow(
        "demo data's seed at the server's start (with --seed demo less without), beside the start without",
        seeded - bare, bare, "s", "under 1.5 s", bare >= 0 && seeded >= 0 && seeded - bare < 1.5);
    StopPeers(targets);
    return MeasureStores();
}
