// An office on several machines, all on this one: network namespaces the test makes (one host for PostgreSQL,
// three for server processes, one for the balancer, one for the clients), joined by a bridge in a namespace of
// their own. PostgreSQL, the servers on its store and one shared files folder, and the shipped balancer ending TLS
// with a certificate of the test's CA run each in its host; the clients' calls go from the client host through the
// balancer with the certificate checked, through the clients' own generated proxies and TLS stream.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FileAddrSoapFileDownloadAddressWebserviceImplServiceSoapBindingProxy.h"
#include "PlatformServer/FileAddressModule.h"
#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/ProjectSoapEndpoint.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/UserSoapEndpoint.h"
#include "ProjectSoapProjectWebServiceServiceSoapBindingProxy.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/TestStore.h"
#include "ServerTestKit/TlsFront.h"
#include "SoapEnv/ClientContext.h"
#include "TestKit/ProgramRun.h"
#include "TlsClient/TlsClient.h"
#include "UploadClient.h"
#include "UserSoapTestKit/SignInCycle.h"

namespace {

namespace fs = std::filesystem;
namespace PasswordHash = platform_server::PasswordHash;

constexpr const char* kIp = "/usr/sbin/ip";
constexpr const char* kNft = "/usr/sbin/nft";
constexpr const char* kSubnet = "10.77.0.0/24";  // every host's; each run's namespaces are its own
constexpr const char* kPostgresqlHost = "10.77.0.2";
constexpr const char* kBalancerHost = "10.77.0.10";
constexpr const char* kServerHosts[] = {"10.77.0.11", "10.77.0.12", "10.77.0.13"};
constexpr const char* kClientHost = "10.77.0.20";
constexpr int kCallMs = 30000;

// The hosts: a namespace each (named by this run's process id, so parallel runs never meet), its address on the
// office's network and the bridge's port it hangs on ("pg", "s1", ...).
struct Host {
    std::string port, address, name;
};

// Runs `ip` with `args`; its messages when it failed, empty when it succeeded.
std::string Ip(const std::vector<std::string>& args)
{
    const TestKit::ProgramRun run = TestKit::RunProgramWithMessages(kIp, args, {});
    if (run.Succeeded()) return {};
    std::string command = "ip";
    for (const std::string& a : args) command += " " + a;
    return command + ": " + (run.started ? run.output : "cannot run");
}

// The calling thread in namespace `name` while the object lives: the sockets it makes and the programs it starts
// are that host's. (A thread may change its network namespace alone.)
class InHost {
public:
    explicit InHost(const std::string& name)
        : own_(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)), ok_(Enter(("/run/netns/" + name).c_str()))
    {}
    ~InHost()
    {
        if (own_ >= 0) {
            ::setns(own_, CLONE_NEWNET);
            ::close(own_);
        }
    }
    InHost(const InHost&) = delete;
    InHost& operator=(const InHost&) = delete;
    bool Ok() const { return ok_; }

private:
    static bool Enter(const char* path)
    {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0) ::close(fd);
        return ok;
    }
    int own_;
    bool ok_;
};

// The office's network: the namespaces, the bridge and a veth pair per host. Removed with the object; and, should
// the test program end without it (a crash, a kill), by a guard process that holds a pipe to the program: when
// the pipe closes it ends the processes still in the namespaces (they are this run's: only it made them) and
// removes the namespaces, and with them the veth pairs and the nftables tables made in them.
class OfficeNetwork {
public:
    OfficeNetwork()
    {
        const std::string prefix = "kvxoffice" + std::to_string(::getpid()) + "-";
        bridge_ = prefix + "net";
        const struct {
            const char* port;
            const char* address;
        } hosts[] = {{"pg", kPostgresqlHost}, {"s1", kServerHosts[0]}, {"s2", kServerHosts[1]},
                     {"s3", kServerHosts[2]}, {"lb", kBalancerHost},   {"cl", kClientHost}};
        for (const auto& h : hosts) hosts_.push_back({h.port, h.address, prefix + h.port});
        if (!StartGuard()) return;
        error_ = Ip({"netns", "add", bridge_});
        if (error_.empty()) made_.push_back(bridge_);
        for (const Host& h : hosts_) {
            if (!error_.empty()) return;
            error_ = Ip({"netns", "add", h.name});
            if (error_.empty()) made_.push_back(h.name);
        }
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"-n", bridge_, "link", "add", "br0", "type", "bridge"}, {"-n", bridge_, "link", "set", "br0", "up"}})
            if (error_.empty()) error_ = Ip(args);
        for (const Host& h : hosts_) {
            for (const auto& args : std::vector<std::vector<std::string>>{
                     {"-n", bridge_, "link", "add", h.port, "type", "veth", "peer", "name", "eth0", "netns", h.name},
                     {"-n", bridge_, "link", "set", h.port, "master", "br0", "up"},
                     {"-n", h.name, "addr", "add", h.address + "/24", "dev", "eth0"},
                     {"-n", h.name, "link", "set", "eth0", "up"},
                     {"-n", h.name, "link", "set", "lo", "up"}})
                if (error_.empty()) error_ = Ip(args);
        }
    }

    ~OfficeNetwork()
    {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) Ip({"netns", "delete", *it});
        if (guard_ >= 0) ::close(guard_);  // nothing left for the guard, which ends
        if (guardPid_ > 0) {
            int status = 0;
            ::waitpid(guardPid_, &status, 0);
        }
    }
    OfficeNetwork(const OfficeNetwork&) = delete;
    OfficeNetwork& operator=(const OfficeNetwork&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    const Host& Of(const std::string& port) const
    {
        for (const Host& h : hosts_)
            if (h.port == port) return h;
        return hosts_.front();
    }

private:
    bool StartGuard()
    {
        // The PostgreSQL host's processes are given 20 s to end by themselves first: the kit's guard of PostgreSQL
        // (one of them) stops the database and removes its folder when the program has gone.
        std::string names;
        for (const Host& h : hosts_) names += " " + h.name;
        names += " " + bridge_;
        const std::string ip = kIp;
        const std::string script = "read _; for n in" + names + "; do [ -e /run/netns/$n ] || continue; " +
                                   "if [ $n = " + Of("pg").name + " ]; then i=0; while [ -n \"$(" + ip +
                                   " netns pids $n)\" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done; fi; " +
                                   "for p in $(" + ip + " netns pids $n); do kill -9 $p; done; " + ip +
                                   " netns delete $n; done";
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            error_ = "pipe failed";
            return false;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();  // outlives a kill of the test's process group
            ::dup2(fds[0], 0);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[0]);
        if (pid < 0) {
            ::close(fds[1]);
            error_ = "cannot start the guard of the namespaces";
            return false;
        }
        guard_ = fds[1];
        guardPid_ = pid;
        return true;
    }

    std::string bridge_;
    std::vector<Host> hosts_;
    std::vector<std::string> made_;
    std::string error_;
    int guard_ = -1;
    int guardPid_ = 0;
};

// Why the office cannot be made here, empty when it can.
std::string Unavailable()
{
    if (::geteuid() != 0) return "the office's hosts are network namespaces, which need root (CAP_NET_ADMIN)";
    if (!fs::exists(kIp)) return std::string(kIp) + " is missing (iproute2)";
    if (!fs::exists(kNft)) return std::string(kNft) + " is missing (nftables)";
    if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) return why;
    const std::string probe = "kvxoffice" + std::to_string(::getpid()) + "-probe";
    if (const std::string why = Ip({"netns", "add", probe}); !why.empty())
        return "cannot make a network namespace (no CAP_NET_ADMIN?): " + why;
    Ip({"netns", "delete", probe});
    return {};
}

// The network and PostgreSQL on its host, for the whole program: PostgreSQL listening on its host's address, the
// servers' store a new copy of the demo database each test.
struct Office {
    Office()
    {
        if (!network.Ok()) {
            error = network.Error();
            return;
        }
        InHost in(network.Of("pg").name);
        ServerTestKit::PostgresqlTestServer& postgresql = ServerTestKit::PostgresqlTestServer::Get();
        if (!in.Ok() || !postgresql.Ok()) {
            error = in.Ok() ? postgresql.Error() : "cannot enter the PostgreSQL host";
            return;
        }
        demo = postgresql.DemoDatabase(&error);
        if (!demo.empty() && !postgresql.ListenAlsoOn(kPostgresqlHost, kSubnet))
            error = "PostgreSQL did not come back on its host's address: " + postgresql.Error();
    }
    OfficeNetwork network;
    std::string demo;
    std::string error;
};

// The servers and the balancer of one test, on a new copy of the demo database.
class OfficeHosts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (Unavailable().empty()) s_office = std::make_unique<Office>();
    }
    static void TearDownTestSuite() { s_office.reset(); }

    void SetUp() override
    {
        if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(s_office && s_office->error.empty()) << s_office->error;
        ServerTestKit::TrustedCa();  // before the first TLS context of the program
        std::string error;
        std::string database;
        {
            InHost in(HostOf("pg").name);
            database = ServerTestKit::PostgresqlTestServer::Get().NewDatabase(s_office->demo, &error);
        }
        ASSERT_FALSE(database.empty()) << error;
        store = ServerTestKit::PostgresqlTestServer::Get().Address(database, kPostgresqlHost);
        std::vector<std::string> backends;
        for (int i = 0; i < 3; ++i) {
            ServerTestKit::ServerProcessOptions options;
            options.seedDemo = false;
            options.database = store;
            if (i > 0) options.storeDir = servers[0]->StorePath();
            options.extraArgs = {"--listen", kServerHosts[i], "--trusted-proxy", kBalancerHost};
            InHost in(ServerHost(i).name);
            servers[i] = std::make_unique<ServerTestKit::ServerProcess>(options);
            ASSERT_TRUE(servers[i]->Ok()) << servers[i]->Error();
            backends.push_back(std::string(kServerHosts[i]) + ":" + std::to_string(servers[i]->Port()));
        }
        const std::string pem = ServerTestKit::TrustedCa().ServerPem("office", {std::string("IP:") + kBalancerHost});
        ASSERT_FALSE(pem.empty()) << ServerTestKit::TrustedCa().Error();
        InHost in(HostOf("lb").name);
        front =
            std::make_unique<ServerTestKit::TlsFront>(ServerTestKit::TlsFront::Options{kBalancerHost, pem, backends});
        ASSERT_TRUE(front->Ok()) << front->Error();
        ASSERT_TRUE(front->WaitForServersUp(3, 15000)) << front->Admin("show stat");
    }

    static const Host& HostOf(const std::string& port) { return s_office->network.Of(port); }
    static const Host& ServerHost(int i) { return HostOf("s" + std::to_string(i + 1)); }

    // Waits (10 s at most) until the balancer's health checks give server `name` a state beginning with `state`.
    bool WaitForState(const std::string& name, const std::string& state) const
    {
        for (int i = 0; i < 100; ++i) {
            if (front->ServerStates()[name].rfind(state, 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // The requests the balancer has sent server `name` ("show stat"'s stot), empty when it names none.
    std::string Served(const std::string& name) const { return Stat(name, kSentRequests); }
    // The requests it sent on to another server after `name` failed them ("show stat"'s wretr and wredis).
    int SentOnFrom(const std::string& name) const
    {
        return std::atoi(Stat(name, kRetried).c_str()) + std::atoi(Stat(name, kRedispatched).c_str());
    }
    // Field `field` of server `name`'s row of "show stat", empty when it names none.
    std::string Stat(const std::string& name, std::size_t field) const
    {
        std::istringstream lines(front->Admin("show stat"));
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::istringstream row(line);
            for (std::string value; std::getline(row, value, ',');) fields.push_back(value);
            if (fields.size() > field && fields[0] == "platform_servers" && fields[1] == name) return fields[field];
        }
        return {};
    }
    static constexpr std::size_t kSentRequests = 7, kRetried = 15, kRedispatched = 16;

    std::string Query(const std::string& sql) const { return ServerTestKit::QueryStore(store, sql); }

    static std::unique_ptr<Office> s_office;
    std::string store;  // the servers' --db
    std::unique_ptr<ServerTestKit::ServerProcess> servers[3];
    std::unique_ptr<ServerTestKit::TlsFront> front;
};

std::unique_ptr<Office> OfficeHosts::s_office;

// ---- the clients' calls, from the client host ----

// The demo's admin of 1001 signed in at `root` with the user service's proxy: the "Cookie:" header line of its
// session, or why it failed.
struct SignedIn {
    std::string cookieHeader, fault;
};
SignedIn SignIn(const std::string& root, int timeoutSeconds = soap_env::kClientRecvTimeout)
{
    UserSoapTestKit::Proxy proxy(SOAP_C_UTFSTRING);
    soap_env::PrepareUtf8Client(proxy.soap);  // the clients' certificate rule and time-outs
    proxy.soap->recv_timeout = timeoutSeconds;
    UserSoap::ns1__loginResponse response;
    const std::string url = root + platform_server::kUserServicePath;
    SignedIn out;
    if (UserSoapTestKit::Login(proxy, url, "admin", PasswordHash::WireDigest("admin123"), "1001", response) !=
        SOAP_OK) {
        out.fault = upload_test::FaultText(proxy.soap);
    } else if (!response.return_ || !response.return_->status ||
               *response.return_->status != UserSoapTestKit::kSignedIn) {
        out.fault = "refused";
    }
    for (const struct soap_cookie* c = proxy.soap->cookies; c && out.fault.empty(); c = c->next)
        if (c->name && c->value && std::string(c->name) == platform_server::kSessionCookie)
            out.cookieHeader = std::string("Cookie: ") + c->name + "=" + c->value;
    proxy.destroy();
    return out;
}

// The first page of the signed-in user's projects: their guids, or the fault.
struct Page {
    std::vector<std::string> guids;
    std::string fault;
};
Page ProjectPage(const std::string& root, const std::string& cookieHeader)
{
    ProjectSoap::ProjectWebServiceServiceSoapBindingProxy proxy(SOAP_C_UTFSTRING);
    soap_env::PrepareUtf8Client(proxy.soap);  // the clients' certificate rule and time-outs
    proxy.soap->http_extra_header = cookieHeader.c_str();
    ProjectSoap::ns1__getProInfoOfUserDept request;
    request.page = 1;
    request.pageSize = 20;
    ProjectSoap::ns1__getProInfoOfUserDeptResponse response;
    const std::string url = root + platform_server::kProjectServicePath;
    Page page;
    if (proxy.getProInfoOfUserDept(url.c_str(), "", &request, response) != SOAP_OK) {
        page.fault = upload_test::FaultText(proxy.soap);
    } else if (response.return_) {
        for (const auto* p : response.return_->proList)
            if (p && p->guid) page.guids.push_back(*p->guid);
    }
    proxy.destroy();
    return page;
}

// The download address the address service gives the signed-in user for a stored file: its first URL, or the
// fault.
struct Address {
    std::string url, fault;
};
Address DownloadAddress(const std::string& root, const std::string& cookieHeader, const std::string& uuid)
{
    FileAddrSoap::FileDownloadAddressWebserviceImplServiceSoapBindingProxy proxy(SOAP_C_UTFSTRING);
    soap_env::PrepareUtf8Client(proxy.soap);  // the clients' certificate rule and time-outs
    proxy.soap->http_extra_header = cookieHeader.c_str();
    std::string fileUuid = uuid;
    FileAddrSoap::ns1__getBlockFileAddress request;
    request.uuid = &fileUuid;
    FileAddrSoap::ns1__getBlockFileAddressResponse response;
    const std::string url = root + platform_server::kFileAddressServicePath;
    Address address;
    if (proxy.getBlockFileAddress(url.c_str(), "", &request, response) != SOAP_OK) {
        address.fault = upload_test::FaultText(proxy.soap);
    } else if (response.return_ && !response.return_->urlList.empty()) {
        address.url = response.return_->urlList.front();
    } else {
        address.fault = "no address";
    }
    proxy.destroy();
    return address;
}

// GET `url` ("https://ADDRESS:PORT/...") over the clients' TLS stream: the status line and the body.
struct Fetched {
    std::string status, body;
};
Fetched Download(const std::string& url)
{
    Fetched out;
    const auto hostAt = url.find("://") + 3;
    const auto pathAt = url.find('/', hostAt);
    const std::string hostPort = url.substr(hostAt, pathAt - hostAt);
    const std::string host = hostPort.substr(0, hostPort.rfind(':'));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(std::stoi(hostPort.substr(hostPort.rfind(':') + 1))));
    if (url.rfind("https://", 0) != 0 || ::inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1) {
        out.status = "not an https address of an IP: " + url;
        return out;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        out.status = "no connection";
        return out;
    }
    const std::string request =
        "GET " + url.substr(pathAt) + " HTTP/1.1\r\nHost: " + hostPort + "\r\nConnection: close\r\n\r\n";
    std::string answer;
    tls_client::Stream stream;
    char buffer[65536];
    if (stream.Start(fd, host, kCallMs) && stream.Send(request.data(), request.size(), kCallMs)) {
        for (ssize_t n; (n = stream.Receive(buffer, sizeof buffer, kCallMs)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    } else {
        out.status = stream.Error();
    }
    stream.Close();
    ::close(fd);
    const auto headEnd = answer.find("\r\n\r\n");
    if (headEnd == std::string::npos) return out;
    out.status = answer.substr(0, answer.find("\r\n"));
    out.body = answer.substr(headEnd + 4);
    return out;
}

std::string Bytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed) % 251);
    return bytes;
}

const upload_test::Account kManager{"manager", PasswordHash::WireDigest("manager123")};

// Sends block after block of `bytes` (`blockSize` each) to `root` as the transfer manager does: the next block
// from the length the last answer held, a block whose answer did not come sent again (at most `resends` times in
// all). `beforeBlock(i)` runs before the i-th block is sent. The last answer.
upload_test::Reply Upload(const std::string& root, const std::string& uuid, const std::string& bytes,
                          std::int64_t blockSize, int resends, const std::function<void(int)>& beforeBlock = {})
{
    const std::string md5 = PasswordHash::WireDigest(bytes);
    const auto size = static_cast<std::int64_t>(bytes.size());
    upload_test::Reply reply;
    reply.held = 0;
    const auto blocks = static_cast<int>((size + blockSize - 1) / blockSize);
    for (int i = 0; i < blocks + resends && (reply.held < size || reply.uuid.empty()); ++i) {
        if (beforeBlock) beforeBlock(i);
        const std::int64_t offset = reply.held;
        const std::string block = bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(blockSize));
        const bool last = offset + static_cast<std::int64_t>(block.size()) == size;
        upload_test::Reply next = upload_test::SendBlockTo(root, {}, "1001", uuid, md5, block, offset, last,
                                                           platform_server::kMdbUploadPath, &kManager);
        if (next.taken) reply = next;
        else reply.fault = next.fault;
    }
    return reply;
}

TEST_F(OfficeHosts, TheClientsRoadGoesThroughTheBalancerOverTls)
{
    InHost in(HostOf("cl").name);
    ASSERT_TRUE(in.Ok());
    const std::string root = front->Root();
    const SignedIn session = SignIn(root);
    ASSERT_FALSE(session.cookieHeader.empty()) << session.fault;

    const Page page = ProjectPage(root, session.cookieHeader);
    ASSERT_EQ(page.guids.size(), 20u) << page.fault;

    // An upload of 1001 in 1 MiB blocks, the blocks spread over the three servers; every one taken at once.
    const std::string bytes = Bytes(static_cast<std::size_t>(3 * upload_test::kMiB + 777), 5);
    const upload_test::Reply reply = Upload(root, "road", bytes, upload_test::kMiB, 0);
    ASSERT_EQ(reply.held, static_cast<std::int64_t>(bytes.size())) << reply.fault;
    ASSERT_FALSE(reply.uuid.empty());

    const Address address = DownloadAddress(root, session.cookieHeader, reply.uuid);
    ASSERT_EQ(address.url.rfind(root + "/", 0), 0u) << address.url << address.fault;
    const Fetched fetched = Download(address.url);
    EXPECT_EQ(fetched.status, "HTTP/1.1 200 OK");
    EXPECT_TRUE(fetched.body == bytes) << "the downloaded file is not the uploaded one (" << fetched.body.size()
                                       << " bytes)";
}

// A server host goes down while the upload's blocks go through the balancer (its process killed at once, as a
// host that loses its power, while a block is on its way): the blocks from then on, and one that was cut off
// and is sent again, go to the two others, which find the upload's part in the shared folder and its record in
// the store. The file is stored whole and once; no part is left behind.
TEST_F(OfficeHosts, AServerHostKilledMidUploadTheUploadFinishesThroughTheOthers)
{
    InHost in(HostOf("cl").name);
    ASSERT_TRUE(in.Ok());
    const std::string root = front->Root();
    const std::int64_t block = 256 * 1024;
    const std::string bytes = Bytes(static_cast<std::size_t>(12 * block - 99), 9);
    std::thread killer;
    std::string tookPart;  // the requests the balancer had sent the host by then
    const upload_test::Reply reply = Upload(root, "killed", bytes, block, 3, [&](int i) {
        if (i != 5) return;
        tookPart = Served("platform1");
        killer = std::thread([&] { servers[0]->Kill(); });
    });
    if (killer.joinable()) killer.join();
    EXPECT_TRUE(!tookPart.empty() && tookPart != "0") << "the killed host had taken no block: " << tookPart;
    ASSERT_EQ(reply.held, static_cast<std::int64_t>(bytes.size())) << reply.fault;
    ASSERT_FALSE(reply.uuid.empty());
    EXPECT_EQ(Query("SELECT count(*), sum(size) FROM stored_file WHERE client_uuid = 'killed'"),
              "1|" + std::to_string(bytes.size()) + ";");
    EXPECT_EQ(Query("SELECT count(*) FROM upload_part"), "0;");
    EXPECT_TRUE(fs::is_empty(fs::path(servers[1]->StorePath()) / ".partial"));
    const SignedIn session = SignIn(root);
    ASSERT_FALSE(session.cookieHeader.empty()) << session.fault;
    const Fetched fetched = Download(DownloadAddress(root, session.cookieHeader, reply.uuid).url);
    EXPECT_EQ(fetched.status, "HTTP/1.1 200 OK");
    EXPECT_TRUE(fetched.body == bytes) << "the stored file is not the file (" << fetched.body.size() << " bytes)";
    // The balancer's health check takes the host out (two failures 2 s apart), the others stay.
    EXPECT_TRUE(WaitForState("platform1", "DOWN")) << front->Admin("show stat");
    EXPECT_EQ(front->ServerStates()["platform2"].rfind("UP", 0), 0u) << front->Admin("show stat");
}

// PostgreSQL restarted under the office (a fast shutdown and a start on the same data and port) while clients
// upload and list through the balancer: every upload the servers acknowledged is in the store afterwards, each
// call during the restart either answered rightly (the page the user had before, an upload stored whole) or
// refused with a fault, never a signed-in user told to sign in again; after it, every call is answered.
TEST_F(OfficeHosts, PostgresqlRestartedNoAcknowledgedWriteIsLostAndNoCallAnsweredWrongly)
{
    std::string root;
    SignedIn session;
    Page first;
    {
        InHost in(HostOf("cl").name);
        root = front->Root();
        session = SignIn(root);
        ASSERT_FALSE(session.cookieHeader.empty()) << session.fault;
        first = ProjectPage(root, session.cookieHeader);
        ASSERT_EQ(first.guids.size(), 20u) << first.fault;
    }
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<std::string> acknowledged, wrong;
    int refused = 0;
    const auto note = [&](const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex);
        wrong.push_back(what);
    };
    std::thread writer([&] {
        InHost in(HostOf("cl").name);
        for (int i = 0; !stop; ++i) {
            const std::string uuid = "restart-" + std::to_string(i);
            const std::string bytes = Bytes(64 * 1024 + static_cast<std::size_t>(i), static_cast<unsigned>(i));
            const upload_test::Reply reply = Upload(root, uuid, bytes, upload_test::kMiB, 0);
            std::lock_guard<std::mutex> lock(mutex);
            if (reply.held == static_cast<std::int64_t>(bytes.size()) && !reply.uuid.empty())
                acknowledged.push_back(uuid);
            else if (!reply.fault.empty()) ++refused;
            else wrong.push_back(uuid + ": neither stored nor refused");
        }
    });
    std::thread reader([&] {
        InHost in(HostOf("cl").name);
        while (!stop) {
            const Page page = ProjectPage(root, session.cookieHeader);
            if (!page.fault.empty() && page.guids.empty()) {
                if (page.fault.find("登录") != std::string::npos) note("the page: " + page.fault);
                std::lock_guard<std::mutex> lock(mutex);
                ++refused;
            } else if (page.guids != first.guids) {
                note("the page: other projects");
            }
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const auto uploaded = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return acknowledged.size();
    };
    bool restarted = false;
    const std::size_t beforeRestart = uploaded();
    {
        InHost in(HostOf("pg").name);
        restarted = ServerTestKit::PostgresqlTestServer::Get().Restart();
    }
    const std::size_t afterRestart = uploaded();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    stop = true;
    writer.join();
    reader.join();
    ASSERT_TRUE(restarted) << ServerTestKit::PostgresqlTestServer::Get().Error();
    EXPECT_GT(beforeRestart, 0u) << "no upload before the restart";
    EXPECT_GT(uploaded(), afterRestart) << "no upload after the restart";
    EXPECT_TRUE(wrong.empty()) << wrong.size()
                               << " answered wrongly, the first: " << (wrong.empty() ? "" : wrong.front());
    ASSERT_FALSE(acknowledged.empty());
    InHost in(HostOf("cl").name);  // the store is reached from the office's hosts
    std::string stored, once;
    for (const std::string& uuid : acknowledged) {
        stored += Query("SELECT count(*) FROM stored_file WHERE client_uuid = '" + uuid + "'");
        once += "1;";
    }
    EXPECT_EQ(stored, once) << "an acknowledged upload is missing or doubled";
    std::printf(
        "uploads acknowledged: %zu before the restart, %zu during it, %zu in all; %d calls refused with a "
        "fault\n",
        beforeRestart, afterRestart - beforeRestart, acknowledged.size(), refused);

    const Page after = ProjectPage(root, session.cookieHeader);
    EXPECT_EQ(after.guids, first.guids) << after.fault;
    const std::string bytes = Bytes(100 * 1024, 3);
    const upload_test::Reply reply = Upload(root, "after-restart", bytes, upload_test::kMiB, 0);
    EXPECT_EQ(reply.held, static_cast<std::int64_t>(bytes.size())) << reply.fault;
}

// A server host cut off from PostgreSQL (a firewall on the host dropping its packets to the database: an nftables
// table in its namespace), while a client signs in and lists its first page through the balancer, call after call:
// a sign-in straight to the host is answered, within a bound a client waits, the fault that the store is
// unavailable; the host's health check fails and the balancer takes it out; every call of the client is answered
// meanwhile, one the cut host refused (having done nothing of it) sent on to another; once the cut is lifted the
// host comes back and signs in again.
TEST_F(OfficeHosts, AServerHostCutOffFromPostgresqlIsTakenOutAndTheOthersAnswerEveryCall)
{
    const std::string table = "kvxcut" + std::to_string(::getpid());
    const std::string cut = "add table inet " + table + "; add chain inet " + table +
                            " out { type filter hook output priority 0; policy accept; }; add rule inet " + table +
                            " out ip daddr " + kPostgresqlHost + " tcp dport " +
                            std::to_string(ServerTestKit::PostgresqlTestServer::Get().Port()) + " drop";
    const std::string cutHost = ServerHost(1).name;
    std::string root;
    {
        InHost in(HostOf("cl").name);
        root = front->Root();
        ASSERT_FALSE(SignIn(root).cookieHeader.empty());
    }
    ASSERT_EQ(Ip({"netns", "exec", cutHost, kNft, cut}), "");

    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::vector<std::string> failed;
    std::thread client([&] {
        InHost in(HostOf("cl").name);
        while (!stop) {
            const SignedIn session = SignIn(root);
            const Page page = session.cookieHeader.empty() ? Page{} : ProjectPage(root, session.cookieHeader);
            calls += 2;
            std::lock_guard<std::mutex> lock(mutex);
            if (session.cookieHeader.empty()) failed.push_back("the sign-in: " + session.fault);
            else if (page.guids.size() != 20u) failed.push_back("the page: " + page.fault);
        }
    });
    SignedIn straight;
    const auto asked = std::chrono::steady_clock::now();
    {
        // A client that names the host itself; it waits 15 s for the answer here.
        InHost in(HostOf("cl").name);
        straight = SignIn(servers[1]->BaseUrl(), 15);
    }
    const auto answeredIn = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    const bool down = WaitForState("platform2", "DOWN");
    const std::string sentToTheCutHost = Served("platform2");
    for (const int until = calls + 10; calls < until && !stop;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string sentAfterItsDown = Served("platform2");
    const int sentOn = SentOnFrom("platform2");
    const std::string stat = front->Admin("show stat");
    stop = true;
    client.join();
    const std::string lifted = Ip({"netns", "exec", cutHost, kNft, "delete table inet " + table});

    EXPECT_TRUE(straight.cookieHeader.empty());
    EXPECT_EQ(straight.fault, "the store is unavailable") << "neither a refused sign-in nor a session";
    EXPECT_TRUE(down) << stat;
    EXPECT_EQ(sentAfterItsDown, sentToTheCutHost) << "the balancer sent the host calls after it took it out";
    EXPECT_EQ(front->ServerStates()["platform1"].rfind("UP", 0), 0u) << stat;
    EXPECT_EQ(front->ServerStates()["platform3"].rfind("UP", 0), 0u) << stat;
    EXPECT_TRUE(failed.empty()) << failed.size() << " of " << calls
                                << " calls failed, the first: " << (failed.empty() ? "" : failed.front());
    EXPECT_GT(sentOn, 0) << "no call the cut host refused was sent on: " << stat;
    std::printf(
        "the sign-in straight to the cut host answered in %.1f s; calls through the balancer during the cut: "
        "%d, of them %d refused by the cut host and sent on\n",
        answeredIn, calls.load(), sentOn);

    ASSERT_EQ(lifted, "");
    EXPECT_TRUE(WaitForState("platform2", "UP")) << front->Admin("show stat");
    InHost in(HostOf("cl").name);
    const SignedIn again = SignIn(servers[1]->BaseUrl());
    EXPECT_FALSE(again.cookieHeader.empty()) << again.fault;
}

}  // namespace
