#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ServerTestKit/ServerProcess.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

namespace ServerTestKit {

class OwnPort;

// A certificate authority of the test's own and the certificates it signs, made with openssl in a temporary
// folder (removed with the object). Its CaFile() is what a test's clients trust (SSL_CERT_FILE); a second
// object is a CA they do not trust.
//
//   ServerTestKit::TestCertificates ca;
//   const std::string pem = ca.ServerPem("front", {"IP:127.0.0.5"});  // certificate, chain and key
class TestCertificates {
public:
    TestCertificates();
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    const std::string& CaFile() const { return caFile_; }
    // A server certificate signed by this CA for the subjectAltName entries `names` ("IP:127.0.0.5",
    // "DNS:cost.office"), as one PEM file with the certificate and its key (what HAProxy's `crt` reads); empty
    // (and Error()) when openssl fails.
    std::string ServerPem(const std::string& name, const std::vector<std::string>& names);

private:
    bool Openssl(const std::vector<std::string>& args);
    TestKit::TempFolder folder_;
    std::string error_;
    std::string caFile_;
    std::string caKey_;
};

// HAProxy with the configuration the server ships (standins/PlatformServer/config/haproxy.cfg), ending TLS on
// `address` and a port of its own (as the test PostgreSQL's: the README, "Its port") in front of up to three PlatformServer processes ("127.0.0.1:PORT"; fewer are
// repeated to fill the shipped three), waited for (bounded) until it accepts and its health checks have
// found a server up. The servers must trust the balancer's address (--trusted-proxy 127.0.0.1). Ended (and its
// folder removed) with the object. Only the shipped global section's privilege drop (user, group, chroot) is
// left out, so that the balancer runs as the test.
class TlsFront {
public:
    struct Options {
        std::string address = "127.0.0.1";
        std::string certPem;               // TestCertificates::ServerPem
        std::vector<std::string> servers;  // "address:port"
    };
    explicit TlsFront(Options options);
    ~TlsFront();
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    // Why a test cannot have a front here (haproxy or openssl missing), empty when it can.
    static std::string Unavailable();

    bool Ok() const { return port_ > 0; }
    const std::string& Error() const { return error_; }
    const std::string& Address() const { return options_.address; }
    int Port() const { return port_; }
    std::string Root() const;  // "https://ADDRESS:PORT", no trailing slash
    // The state HAProxy's health checks give each server ("platform1": "UP", "DOWN", ...).
    std::map<std::string, std::string> ServerStates() const;
    // Waits (bounded by timeoutMs) until `count` servers are up, or until none is when count is 0.
    bool WaitForServersUp(int count, int timeoutMs) const;
    // One command on the administration socket, its answer.
    std::string Admin(const std::string& command) const;

private:
    bool Start();
    Options options_;
    TestKit::TempFolder folder_;
    std::unique_ptr<OwnPort> claim_;  // the claim on port_ among the test programs, and the ports tried
    std::string error_;
    std::string socket_;
    int port_ = 0;
    std::unique_ptr<TestKit::StartedProgram> haproxy_;
};

// The CA this test program's clients trust: made on first use, its file set as SSL_CERT_FILE of the process
// (and so of the programs it starts), which OpenSSL reads when a process makes its first TLS context; so call
// it before any TLS connection of the program. OpenSSL's default folder still counts (no test CA is there).
TestCertificates& TrustedCa();

// The three fronts a client's https test needs before the same servers, each on an address of its own:
// `trusted` with the trusted CA's certificate naming its address (the calls go through), `untrusted` with another
// CA's (refused: the issuer is unknown), `misnamed` with the trusted CA's naming another address (refused: the
// name does not match).
struct TlsFronts {
    explicit TlsFronts(const std::vector<std::string>& servers);
    bool Ok() const { return error.empty(); }
    TestCertificates stranger;  // the CA nobody trusts
    std::unique_ptr<TlsFront> trusted, untrusted, misnamed;
    std::string error;
};

// A PlatformServer that trusts the balancers' address (--trusted-proxy 127.0.0.1 besides `options`' own) and the
// three fronts before it: what a client's https test starts. `fronts` is null when the server did not start.
//
//   if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) GTEST_SKIP() << why;
//   ServerTestKit::ServerBehindFronts https;
//   ASSERT_TRUE(https.Ok()) << https.Error();
//   Connect(https.fronts->trusted->Root());
struct ServerBehindFronts {
    explicit ServerBehindFronts(ServerProcessOptions options = {});
    bool Ok() const { return Error().empty(); }
    std::string Error() const;
    ServerProcess server;
    std::unique_ptr<TlsFronts> fronts;
};

// The folder of the configuration the server ships (config/ of standins/PlatformServer in the source tree).
const char* ShippedConfigDir();

}  // namespace ServerTestKit
