// One against three server processes behind the shipped balancer (config/haproxy.cfg, ending TLS), in the same
// run: 256 clients (wrk's connections over TLS, kept alive) make the sign-in check ValidInfo, which reads the
// store and checks the password and needs no session, for a few seconds a round; the rounds of the two take
// turns. Printed: the calls a second, the answers that were no 200 or failed, and the cores the server
// processes and the balancer used beside the machine's busy cores (the load generator, the database and whatever
// else runs included) and its cores. The processes share one PostgreSQL database (the test
// kit's) and one files folder, as an office's do.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PlatformServer/PasswordHash.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/TestStore.h"
#include "ServerTestKit/TlsFront.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

namespace {

constexpr int kClients = 256;
constexpr int kRounds = 3;
constexpr const char* kSeconds = "3";
constexpr const char* kGeneratorThreads = "8";
constexpr const char* kUserPath = "/qx/webservice/sys/userService";

// The CPU time so far of a process and its threads, in seconds (0 when it is gone).
double CpuOf(int pid) { return ServerTestKit::ProcessCpuSeconds(pid); }

// The pid of the program listening on `port` of 127.0.0.1 (the balancer started by the kit), 0 when none is found.
int ListenerPid(int port)
{
    const TestKit::ProgramRun run =
        TestKit::RunProgram("/usr/bin/ss", {"-Hltnp", "sport = :" + std::to_string(port)}, {});
    const auto at = run.output.find("pid=");
    return at == std::string::npos ? 0 : std::atoi(run.output.c_str() + at + 4);
}

// The busy CPU time so far of the whole machine (every process, not idle and not waiting on the disk), seconds.
double MachineBusy()
{
    std::ifstream stat("/proc/stat");
    std::string cpu;
    double user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0;
    stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq;
    return (user + nice + system + irq + softirq) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct Round {
    bool ok = false;
    double callsPerSecond = 0;
    double serverCores = 0, balancerCores = 0, machineCores = 0;
    std::string failures;  // what wrk reported besides its 200s
};

// One round of wrk's kClients connections at `front`; the servers' and the balancer's CPU around it.
Round MeasureRound(const ServerTestKit::TlsFront& front, int balancerPid, const std::vector<int>& servers,
                   const std::string& script)
{
    double cpu0 = 0;
    for (int pid : servers) cpu0 += CpuOf(pid);
    const double balancer0 = CpuOf(balancerPid), machine0 = MachineBusy();
    const auto start = std::chrono::steady_clock::now();
    const TestKit::ProgramRun run = TestKit::RunProgram("/usr/bin/wrk",
                                                        {"-t", kGeneratorThreads, "-c", std::to_string(kClients), "-d",
                                                         kSeconds, "-s", script, front.Root() + kUserPath},
                                                        {"PATH=/usr/bin:/bin"});
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = -cpu0;
    for (int pid : servers) cpu += CpuOf(pid);
    Round r;
    const auto rate = run.output.find("Requests/sec:");
    for (const char* failure : {"Non-2xx", "Socket errors"})
        if (const auto at = run.output.find(failure); at != std::string::npos)
            r.failures += run.output.substr(at, run.output.find('\n', at) - at) + "; ";
    r.ok = run.Succeeded() && rate != std::string::npos;
    if (!r.ok) {
        std::fprintf(stderr, "BalancerBench: wrk at %s:\n%s\n", front.Root().c_str(), run.output.c_str());
        return r;
    }
    r.callsPerSecond = std::strtod(run.output.c_str() + rate + std::strlen("Requests/sec:"), nullptr);
    r.serverCores = cpu / wall;
    r.balancerCores = (CpuOf(balancerPid) - balancer0) / wall;
    r.machineCores = (MachineBusy() - machine0) / wall;
    return r;
}

// The median of one figure of the rounds.
double Median(const std::vector<Round>& rounds, double Round::*figure)
{
    std::vector<double> values;
    for (const Round& r : rounds) values.push_back(r.*figure);
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) {
        std::printf("one against three server processes behind the balancer: %s, not measured\n", why.c_str());
        return 0;
    }
    if (::access("/usr/bin/wrk", X_OK) != 0 || ::access("/usr/bin/ss", X_OK) != 0) {
        std::printf(
            "one against three server processes behind the balancer: wrk or ss is not installed, not "
            "measured\n");
        return 0;
    }
    ServerTestKit::PostgresqlTestServer& postgresql = ServerTestKit::PostgresqlTestServer::Get();
    std::string error;
    const std::string database = postgresql.Ok() ? postgresql.NewDatabase(postgresql.DemoDatabase(&error), &error) : "";
    if (database.empty()) {
        std::printf(
            "one against three server processes behind the balancer: no PostgreSQL store (%s%s), not "
            "measured\n",
            postgresql.Error().c_str(), error.c_str());
        return 0;
    }
    const TestKit::TempFolder files("BalancerBench-files");
    // Each process a third of the cores' threads, so that the three together have the threads one has alone
    // (and the database the connections): the rows differ in the processes alone.
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    const std::string threads = std::to_string(std::max(4L, 2 * cores / 3));
    std::vector<std::unique_ptr<ServerTestKit::ServerProcess>> servers;
    std::vector<std::string> addresses;
    for (int i = 0; i < 3; ++i) {
        ServerTestKit::ServerProcessOptions options;
        options.seedDemo = false;
        options.database = postgresql.Address(database);
        options.storeDir = files.Path();
        options.extraArgs = {"--trusted-proxy", "127.0.0.1", "--threads", threads};
        servers.push_back(std::make_unique<ServerTestKit::ServerProcess>(options));
        if (!servers.back()->Ok()) {
            std::printf("BalancerBench: a server did not start: %s\n", servers.back()->Error().c_str());
            return 1;
        }
        addresses.push_back("127.0.0.1:" + std::to_string(servers.back()->Port()));
    }
    // The one process alone with the threads of the three, behind a front of its own.
    ServerTestKit::ServerProcessOptions aloneOptions;
    aloneOptions.seedDemo = false;
    aloneOptions.database = postgresql.Address(database);
    aloneOptions.storeDir = files.Path();
    aloneOptions.extraArgs = {"--trusted-proxy", "127.0.0.1", "--threads", std::to_string(3 * std::stol(threads))};
    ServerTestKit::ServerProcess alone(aloneOptions);
    if (!alone.Ok()) {
        std::printf("BalancerBench: the server did not start: %s\n", alone.Error().c_str());
        return 1;
    }
    ServerTestKit::TestCertificates& ca = ServerTestKit::TrustedCa();
    const std::string pem = ca.ServerPem("front", {"IP:127.0.0.1"});
    ServerTestKit::TlsFront one({"127.0.0.1", pem, {"127.0.0.1:" + std::to_string(alone.Port())}});
    ServerTestKit::TlsFront three({"127.0.0.1", pem, addresses});
    if (!one.Ok() || !three.Ok()) {
        std::printf("BalancerBench: the balancer did not start: %s%s\n", one.Error().c_str(), three.Error().c_str());
        return 1;
    }
    const TestKit::TempFolder folder("BalancerBench");
    const std::string script = folder.Path() + "ValidInfo.lua";
    std::ofstream(script) << "wrk.method = \"POST\"\n"
                             "wrk.headers[\"Content-Type\"] = \"text/xml; charset=utf-8\"\n"
                             "wrk.headers[\"SOAPAction\"] = '\"\"'\n"
                             "wrk.body = '<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
                             "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                             "xmlns:ns1=\"http://userService.webservice.platform/\"><SOAP-ENV:Body><ns1:ValidInfo>"
                             "<userName>admin</userName><password>"
                          << platform_server::PasswordHash::WireDigest("admin123")
                          << "</password></ns1:ValidInfo></SOAP-ENV:Body></SOAP-ENV:Envelope>'\n";

    const int onePid = ListenerPid(one.Port()), threePid = ListenerPid(three.Port());
    std::vector<int> threePids;
    for (const auto& s : servers) threePids.push_back(s->Pid());
    std::vector<Round> ones, threes;
    std::string failures;
    for (int i = 0; i < kRounds; ++i) {
        ones.push_back(MeasureRound(one, onePid, {alone.Pid()}, script));
        threes.push_back(MeasureRound(three, threePid, threePids, script));
        if (!ones.back().ok || !threes.back().ok) return 1;
        if (!ones.back().failures.empty()) failures += "one process: " + ones.back().failures;
        if (!threes.back().failures.empty()) failures += "three processes: " + threes.back().failures;
    }
    std::printf(
        "ValidInfo over TLS through the balancer, %d clients kept alive, %s s a round, median of %d rounds "
        "(the machine has %ld cores):\n",
        kClients, kSeconds, kRounds, cores);
    const struct {
        std::string what;
        const std::vector<Round>& rounds;
    } rows[] = {{"one process (" + std::to_string(3 * std::stoi(threads)) + " threads):", ones},
                {"three processes (" + threads + " threads each):", threes}};
    for (const auto& row : rows)
        std::printf("  %-36s %8.0f calls/s, servers %5.2f cores, balancer %5.2f cores, machine busy %5.2f cores\n",
                    row.what.c_str(), Median(row.rounds, &Round::callsPerSecond),
                    Median(row.rounds, &Round::serverCores), Median(row.rounds, &Round::balancerCores),
                    Median(row.rounds, &Round::machineCores));
    std::printf("  answers that were no 200 or failed: %s\n", failures.empty() ? "none" : failures.c_str());
    TestKit::PrintGoalRow("ValidInfo calls at 256 clients through the balancer, three processes beside one",
                          Median(threes, &Round::callsPerSecond), Median(ones, &Round::callsPerSecond), "calls/s",
                          "no error; the cores' bound",
                          failures.empty() && Median(threes, &Round::machineCores) >= 0.9 * static_cast<double>(cores));
    return 0;
}
