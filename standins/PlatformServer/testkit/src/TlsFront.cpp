/*
 * Runs haproxy with the shipped configuration as a TLS front of test servers, and makes the
 * certificates it presents with the openssl program. A TestCertificates is a certificate authority
 * in a temporary folder; the PEM file it issues goes to a TlsFront, which claims a port, hands
 * haproxy its settings as environment variables and then follows the servers' states over
 * haproxy's admin socket. TlsFronts sets three such fronts before the same servers, differing in
 * what a client should think of their certificates. ServerBehindFronts starts the server first,
 * since the fronts need its port. Failures are kept as text for the caller to read, not thrown.
 */
#include "ServerTestKit/TlsFront.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace ServerTestKit {

namespace {

constexpr const char* kOpenssl = "/usr/bin/openssl";
constexpr const char* kHaproxy = "/usr/sbin/haproxy";
constexpr int kStartMs = 20000;
constexpr int kPollMs = 50;

bool Accepts(const std::string& address, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &in.sin_addr);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0;
    ::close(fd);
    return ok;
}

// The shipped configuration without its global section's privilege drop.
std::string TestConfiguration()
{
    std::ifstream in(std::string(ShippedConfigDir()) + "/haproxy.cfg");
    std::ostringstream out;
    // Judged line by line, whatever the section: "    user haproxy" is dropped, while "    users
    // x" stays, as white space must follow the word.
    static const std::regex kDropped(R"(^\s+(user|group|chroot)\s.*)");
    for (std::string line; std::getline(in, line);)
        if (!std::regex_match(line, kDropped)) out << line << '\n';
    return out.str();
}

}  // namespace

TestCertificates::TestCertificates() : folder_("kvx-test-ca")
{
    if (!folder_.Ok()) {
        error_ = "no temporary folder";
        return;
    }
    caFile_ = folder_.Path() + "ca.pem";
    caKey_ = folder_.Path() + "ca.key";
    // Openssl() keeps its own failure message in error_, so the result is not looked at here.
    // -nodes leaves the key without a passphrase, which nobody could type in a test.
    Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", caKey_,
             "-out", caFile_, "-days", "2", "-subj", "/CN=KVX test CA", "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

bool TestCertificates::Openssl(const std::vector<std::string>& args)
{
    const TestKit::ProgramRun run = TestKit::RunProgramWithMessages(kOpenssl, args, {});
    if (run.Succeeded()) return true;
    error_ = "openssl " + args[0] + " failed: " + run.output;
    return false;
}

std::string TestCertificates::ServerPem(const std::string& name, const std::vector<std::string>& names)
{
    if (!Ok()) return {};
    const std::string base = folder_.Path() + name;
    std::string alt = "subjectAltName=";
    for (std::size_t i = 0; i < names.size(); ++i) alt += (i ? "," : "") + names[i];
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(base + ".ext") << alt << "\nextendedKeyUsage=serverAuth\n";
    if (!Openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  base + ".key", "-out", base + ".csr", "-subj", "/CN=" + name}) ||
        !Openssl({"x509", "-req", "-in", base + ".csr", "-CA", caFile_, "-CAkey", caKey_, "-CAcreateserial", "-days",
                  "2", "-extfile", base + ".ext", "-out", base + ".crt"}))
        return {};
    std::ifstream cert(base + ".crt"), key(base + ".key");
    // Certificate and key go into one file; it is flushed and closed as the function returns,
    // before the caller can hand its path on.
    std::ofstream pem(base + ".pem");
    pem << cert.rdbuf() << key.rdbuf();
    return base + ".pem";
}

std::string TlsFront::Unavailable()
{
    if (::access(kHaproxy, X_OK) != 0)
        return std::string(kHaproxy) + " is not installed (scripts/packages.txt: haproxy)";
    if (::access(kOpenssl, X_OK) != 0) return std::string(kOpenssl) + " is not installed";
    return {};
}

TlsFront::TlsFront(Options options)
    : options_(std::move(options)), folder_("kvx-tls-front"), claim_(std::make_unique<OwnPort>())
{
    error_ = Unavailable();
    if (!error_.empty()) return;
    // An empty list has to be refused before the padding below, which repeats the last server:
    // {"a"} becomes {"a", "a", "a"}, because Start() fills three server variables.
    if (!folder_.Ok() || options_.servers.empty() || options_.certPem.empty()) {
        error_ = "a front needs a folder, a certificate and a server";
        return;
    }
    while (options_.servers.size() < 3) options_.servers.push_back(options_.servers.back());
    socket_ = folder_.Path() + "admin.sock";
    std::ofstream(folder_.Path() + "haproxy.cfg") << TestConfiguration();
    // A port taken between the look and the bind all the same (by a program that did not claim it) is tried once
    // more, with another.
    for (int attempt = 0; attempt < 3 && !Start(); ++attempt) {}
}

// One attempt: true once haproxy listens and at least one server behind it is up. Needs socket_
// and the written haproxy.cfg.
bool TlsFront::Start()
{
    const int port = claim_->Claim(options_.address);
    if (port <= 0) {
        error_ = "no port is free for the front on " + options_.address;
        return false;
    }
    const std::vector<std::string> env = {
        "PLATFORM_FRONT_BIND=" + options_.address + ":" + std::to_string(port),
        "PLATFORM_CERT=" + options_.certPem,
        "PLATFORM_SERVER_1=" + options_.servers[0],
        "PLATFORM_SERVER_2=" + options_.servers[1],
        "PLATFORM_SERVER_3=" + options_.servers[2],
        "PLATFORM_STATS_SOCKET=" + socket_,
    };
    // -db keeps haproxy in the foreground, so haproxy_ stands for the process that serves and not
    // for a parent that has already left.
    haproxy_ = TestKit::StartProgram(kHaproxy, {"-db", "-f", folder_.Path() + "haproxy.cfg"}, env,
                                     folder_.Path() + "haproxy.out");
    if (!haproxy_) {
        error_ = "cannot start haproxy";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // A haproxy that gave up, on a failed bind for instance, ends the wait at once instead of
        // after the full 20 seconds.
        if (haproxy_->WaitForEnd(0)) break;
        // The port alone is not enough: WaitForServersUp() asks through the admin socket, so its
        // file must be there too.
        if (Accepts(options_.address, port) && ::access(socket_.c_str(), F_OK) == 0) {
            port_ = port;
            if (WaitForServersUp(1, kStartMs)) return true;
            error_ = "no server came up behind the front: " + Admin("show stat");
            port_ = 0;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    // The output is read through haproxy_, so it has to be taken before the reset.
    error_ = "haproxy did not start: " + haproxy_->Output();
    haproxy_.reset();
    return false;
}

// The process is let go before the members are destroyed, among them the folder with its
// configuration and socket.
TlsFront::~TlsFront() { haproxy_.reset(); }

std::string TlsFront::Root() const { return "https://" + options_.address + ":" + std::to_string(port_); }

// Sends one command on a connection of its own and returns the whole answer; empty when the socket
// cannot be reached.
std::string TlsFront::Admin(const std::string& command) const
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un un{};
    un.sun_family = AF_UNIX;
    if (socket_.size() >= sizeof un.sun_path) return {};
    // copy() writes no terminating zero: un{} has zeroed the array, and the length check keeps at
    // least one byte of it free.
    socket_.copy(un.sun_path, socket_.size());
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&un), sizeof un) == 0) {
        const std::string line = command + "\n";
        if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
            char buffer[4096];
            // haproxy closes the connection after answering, which is what ends this loop.
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}

std::map<std::string, std::string> TlsFront::ServerStates() const
{
    // "show stat" is CSV: proxy name, server name, ..., the 18th field the status.
    std::map<std::string, std::string> states;
    std::istringstream rows(Admin("show stat"));
    for (std::string row; std::getline(rows, row);) {
        std::vector<std::string> fields;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        // The size check comes first, as it passes over blank and short rows before field 17 is
        // read. The BACKEND row sums up the whole proxy and would count as one more server.
        if (fields.size() > 17 && fields[0] == "platform_servers" && fields[1] != "BACKEND")
            states[fields[1]] = fields[17];
    }
    return states;
}

// A `count` of 0 waits until no server is up, any other until at least that many are. The states
// are looked at once even when `timeoutMs` is 0.
bool TlsFront::WaitForServersUp(int count, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        int up = 0;
        // Compared by its beginning, since haproxy adds check progress to a state: "UP 1/3"
        // counts, "DOWN 1/2" does not.
        for (const auto& [name, state] : ServerStates()) up += state.rfind("UP", 0) == 0;
        if (count == 0 ? up == 0 : up >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

TestCertificates& TrustedCa()
{
    // Removed with its folder when the program ends.
    static TestCertificates ca;
    // Being static, this runs once per program. OpenSSL looks at SSL_CERT_FILE when a client loads
    // the default authorities, so TrustedCa() has to be called before that.
    [[maybe_unused]] static const bool trusted = ca.Ok() && ::setenv("SSL_CERT_FILE", ca.CaFile().c_str(), 1) == 0;
    return ca;
}

TlsFronts::TlsFronts(const std::vector<std::string>& servers)
{
    TestCertificates& ca = TrustedCa();
    struct Made {
        std::unique_ptr<TlsFront>& front;
        TestCertificates& issuer;
        const char* address;
        const char* named;
    } const fronts[] = {{trusted, ca, "127.0.0.5", "IP:127.0.0.5"},
                        {untrusted, stranger, "127.0.0.6", "IP:127.0.0.6"},
                        {misnamed, ca, "127.0.0.7", "IP:127.0.0.99"}};
    for (const Made& m : fronts) {
        // The address in the name keeps apart the files of the two certificates that `ca` issues.
        const std::string pem = m.issuer.ServerPem(std::string("front-") + m.address, {m.named});
        if (pem.empty()) {
            error = m.issuer.Error();
            return;
        }
        m.front = std::make_unique<TlsFront>(TlsFront::Options{m.address, pem, servers});
        if (!m.front->Ok()) {
            error = m.front->Error();
            return;
        }
    }
}

namespace {

ServerProcessOptions TrustingTheFronts(ServerProcessOptions options)
{
    options.extraArgs.insert(options.extraArgs.end(), {"--trusted-proxy", "127.0.0.1"});
    return options;
}

}  // namespace

ServerBehindFronts::ServerBehindFronts(ServerProcessOptions options) : server(TrustingTheFronts(std::move(options)))
{
    if (server.Ok())
        fronts = std::make_unique<TlsFronts>(std::vector<std::string>{"127.0.0.1:" + std::to_string(server.Port())});
}

std::string ServerBehindFronts::Error() const
{
    // Asked first because `fronts` stays null when the server did not start.
    if (!server.Ok()) return server.Error();
    return fronts->error;
}

}  // namespace ServerTestKit
