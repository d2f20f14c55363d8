#include "PlatformServer/ServerApp.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <filesystem>

#include "Modules.h"
#include "PlatformServer/FileMirrors.h"
#include "PlatformServer/Forwarded.h"
#include "PlatformServer/HttpServer.h"
#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/PeerExchange.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/SignInThrottle.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/Store.h"
#include "PlatformServer/StoredFileAddress.h"
#include "PlatformServer/StoredSecret.h"
#include "PlatformServer/UploadModule.h"

namespace platform_server {

namespace {

// The installation's key of the download addresses (StoredSecret.h): 32 random bytes as hex.
constexpr const char* kAddressKeyName = "download-address-key";
constexpr std::size_t kAddressKeyBytes = 32;
// What is kept made ahead for a client's calls at once (a drawing export's uploads side by side): store readers for
// the workers' first reads (two descriptors each, the file and its log) and the block store's spare part files, one
// for every 64 descriptors of the limit (under a limit lowered to a few dozen, none: those are the workers').
std::size_t AheadForCallsAtOnce()
{
    constexpr std::size_t kMost = 4;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur == RLIM_INFINITY) return kMost;
    return std::min<std::size_t>(kMost, static_cast<std::size_t>(limit.rlim_cur / 64));
}

// Whether `path` is `folder` or lies within it, by their absolute forms (neither need exist yet).
bool Beneath(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    std::error_code ec;
    const auto inner = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    const auto outer = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    auto a = inner.begin(), b = outer.begin();
    for (; b != outer.end() && !b->empty(); ++a, ++b)
        if (a == inner.end() || *a != *b) return false;
    return true;
}

// The balancer's health check (config/haproxy.cfg), asked every few seconds by every balancer: no session, one
// read of the store and a look at the files folder. 503 when either fails, so that the balancer sends this
// process's callers to the others while it cannot serve them. A store known to be unreachable fails the read
// without a round trip but a probe at most every second (kit PostgresqlEngine.cpp, Reach): the checks bring the
// process back once its store answers.
HttpReply HealthAnswer(Store& store, const std::string& storeDir)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(storeDir, ec)) return HttpReply::Text(503, "files folder unreachable\n");
    if (store.SchemaVersion() <= 0) return HttpReply::Text(503, "store unreachable\n");
    return HttpReply::Text(200, "ok\n");
}

// The feedback tool's folder: as told, else beside the database (a PostgreSQL database: beside the store), or
// beside the store where the database lies in it.
std::string FeedbackFolder(const ServerOptions& options)
{
    if (!options.feedbackDir.empty()) return options.feedbackDir;
    auto beside = std::filesystem::path(options.db).parent_path();
    if (IsPostgresqlStore(options.db)) {
        std::error_code ignored;
        auto store = std::filesystem::absolute(options.store, ignored).lexically_normal();
        if (!store.has_filename()) store = store.parent_path();
        beside = store.parent_path();
    }
    std::string folder = (beside / "feedback").string();
    if (Beneath(folder, options.store)) folder = std::filesystem::path(options.store).lexically_normal().string();
    if (Beneath(folder, options.store)) {
        std::string store = std::filesystem::path(options.store).lexically_normal().string();
        while (store.size() > 1 && store.back() == '/') store.pop_back();
        folder = store + "-feedback";
    }
    return folder;
}

// Why a folder the server writes in could not be, empty when it can: a file made there and removed. A folder
// that is missing is made by the start where its parent can be written.
std::string WritableFolder(const std::string& what, const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::path probe = folder;
    while (!probe.empty() && !std::filesystem::exists(probe, ec)) probe = probe.parent_path();
    if (probe.empty()) probe = ".";
    if (!std::filesystem::is_directory(probe, ec))
        return what + " " + folder.string() + ": " + probe.string() + " is not a folder";
    std::string name = (probe / ".PlatformServer-check-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return what + " " + folder.string() + " cannot be written: " + std::strerror(errno);
    ::close(fd);
    ::unlink(name.c_str());
    return std::string();
}

}  // namespace

struct ServerApp::Impl {
    ServerOptions options;
    Store store;
    std::unique_ptr<SessionTable> sessions;
    std::unique_ptr<SignInThrottle> throttle;
    std::unique_ptr<CasSignOns> casSignOns;
    std::vector<std::shared_ptr<void>> services;  // the logic objects of the service halves
    std::unique_ptr<FileMirrors> mirrors;
    std::unique_ptr<FileMirrors> updates;  // the client update packages
    std::unique_ptr<PeerExchange> peers;
    std::unique_ptr<HttpServer> http;  // last: stopped and destroyed before what its routes use
};

ServerApp::ServerApp(ServerOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

ServerApp::~ServerApp() { Stop(); }

bool ServerApp::Start(std::string& error)
{
    auto& d = *impl_;
    if (d.options.openFiles > 0) {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(d.options.openFiles);
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            error = "cannot lower the limit on open descriptors to " + std::to_string(d.options.openFiles);
            return false;
        }
    }
    std::error_code ec;
    auto dbFolder = std::filesystem::path(d.options.db).parent_path();
    if (!dbFolder.empty() && !IsPostgresqlStore(d.options.db)) std::filesystem::create_directories(dbFolder, ec);
    const auto& modules = ServerModules();
    if (d.options.storeWriters > 0) d.store.SetWriters(static_cast<std::size_t>(d.options.storeWriters));
    if (!OpenStore(d.store, d.options.db, modules, error)) return false;
    if (d.options.seed == "demo" && !SeedDemo(d.store, modules, error)) {
        error = "seeding the demo data failed: " + error;
        return false;
    }
    // A worker's first read takes a reader opened ahead instead of reading the whole schema on its call's path (a
    // new server, or one whose workers were renewed once quiet, has none of its own). A PostgreSQL reader connects at
    // its first statement, within its request's bound (README, "The store").
    if (!IsPostgresqlStore(d.options.db)) d.store.KeepReadersAhead(AheadForCallsAtOnce());
    d.sessions = std::make_unique<SessionTable>(d.store, d.options.sessionTimeout);
    d.throttle = std::make_unique<SignInThrottle>(d.store, d.options.signIn);
    d.casSignOns = std::make_unique<CasSignOns>(d.store, d.options.sessionTimeout);

    HttpServer::Options http;
    http.address = d.options.listen;
    http.port = static_cast<std::uint16_t>(d.options.port);
    http.threads = d.options.threads;
    http.trustedProxies = d.options.trustedProxies;
    // A signed-in client's large bodies never wait behind strangers'.
    http.knownCaller = [&sessions = *d.sessions](const HttpRequest& head) {
        return CarriesLiveSession(sessions, head);
    };
    http.strangerBodyTime = d.options.strangerBodyTime;
    // A burst of callers leaves a serving context of each service and a store reader on every worker that ran
    // one of its calls at once; once the callers have gone, the server gives them back.
    http.onQuietEachWorker = [&store = d.store] {
        store.CloseReaderOfThisThread();
        ReleaseIdleOfThisThread();
    };
    http.onQuiet = [&store = d.store] {
        store.ReleaseWriterCache();
        ReleaseIdleServing();
    };
    d.http = std::make_unique<HttpServer>(http);
    d.http->Route("GET", kHealthPath, [&d](const HttpRequest&) { return HealthAnswer(d.store, d.options.store); });

    FileMirrors::Options files;
    files.storeRoot = d.options.store;
    if (!d.options.mirrors.empty()) files.prefixes = d.options.mirrors;
    files.testSwitches = d.options.testSwitches;
    files.corruptCount = d.options.corruptCount;
    files.stallTime = d.options.stallTime;
    // The stored files (uploads, seeded files) only under the addresses the address calls sign, with the
    // installation's key: an address one process gave, another serves, until it expires.
    const std::string addressKey = StoredSecret(
        d.store, kAddressKeyName, [] { return PasswordHash::RandomHex(kAddressKeyBytes); }, error);
    if (addressKey.empty()) return false;
    auto signer = std::make_shared<const AddressSigner>(addressKey, d.options.downloadAddressLifetime);
    files.signer = signer;
    files.signedFolders = {kDemoFileFolder, kUploadFolder};
    d.mirrors = std::make_unique<FileMirrors>(files);
    d.mirrors->Register(*d.http);
    // The client update packages are downloads like the store's files, under their own prefix.
    FileMirrors::Options updates;
    updates.storeRoot = d.options.updateDir.empty() ? (std::filesystem::path(d.options.store) / "update").string()
                                                    : d.options.updateDir;
    updates.prefixes = {"/update"};
    std::error_code ignored;
    std::filesystem::create_directories(updates.storeRoot, ignored);
    d.updates = std::make_unique<FileMirrors>(updates);
    d.updates->Register(*d.http);
    FileSettings fileSettings;
    fileSettings.storeDir = d.options.store;
    fileSettings.updateDir = updates.storeRoot.string();
    fileSettings.blockSize = d.options.blockSize;
    fileSettings.uploadQuota = d.options.uploadQuotaMb < 0 ? -1 : d.options.uploadQuotaMb * 1024 * 1024;
    fileSettings.mirrors = files.prefixes;
    fileSettings.partialPerEnterprise = d.options.uploadPartialMb * 1024 * 1024;
    fileSettings.partialPerAddress = d.options.uploadAddressPartialMb * 1024 * 1024;
    fileSettings.anonymousPartialPerEnterprise = d.options.uploadAnonymousPartialMb * 1024 * 1024;
    fileSettings.uploadIdleTime = d.options.uploadIdleTime;
    fileSettings.anonymousIdleTime = d.options.uploadAnonymousIdleTime;
    fileSettings.spareParts = std::max<std::size_t>(1, AheadForCallsAtOnce());  // one as ever under a low limit
    fileSettings.signer = signer;
    FeedbackSettings feedback;
    feedback.folder = FeedbackFolder(d.options);
    feedback.perAddress = d.options.feedbackAddressMb * 1024 * 1024;
    feedback.total = d.options.feedbackTotalMb * 1024 * 1024;
    feedback.unnamedTime = d.options.feedbackUnnamedTime;
    feedback.keepTime = d.options.feedbackKeepTime;
    // Anyone may send attachments: none may lie where the mirrors serve files.
    if (Beneath(feedback.folder, d.options.store)) {
        error = "the feedback folder " + feedback.folder + " lies in the store folder " + d.options.store;
        return false;
    }
    if (d.options.p2pPort >= 0) {
        PeerExchange::Options p2p;
        p2p.address = d.options.listen;
        p2p.port = d.options.p2pPort;
        d.peers = std::make_unique<PeerExchange>(d.store, p2p);
        if (!d.peers->Start(error)) return false;
    }
    const ServiceContext context{d.store,
                                 *d.sessions,
                                 *d.http,
                                 d.throttle.get(),
                                 d.options.dispatchLockTime,
                                 d.options.clientVersion,
                                 fileSettings,
                                 d.peers ? d.peers->Address() : std::string(),
                                 d.casSignOns.get(),
                                 feedback,
                                 &modules};
    for (const auto* module : modules) d.services.push_back(module->start(context));

    if (!d.http->Start(&error)) {
        error = "cannot listen on " + d.options.listen + ":" + std::to_string(d.options.port) + ": " + error;
        return false;
    }
    for (std::size_t i = 0; i < modules.size(); ++i)
        if (modules[i]->listening) modules[i]->listening(d.services[i]);
    return true;
}

void ServerApp::Stop()
{
    if (impl_->http) impl_->http->Stop();
    if (impl_->peers) impl_->peers->Stop();
}

std::string ServerApp::Address() const { return impl_->http ? impl_->http->Address() : std::string(); }

int ServerApp::Port() const { return impl_->http ? impl_->http->Port() : 0; }

std::string ServerApp::PeerExchangeAddress() const { return impl_->peers ? impl_->peers->Address() : std::string(); }

std::string ServerApp::ReadyLine() const
{
    std::string line = "PlatformServer listening on " + Address() + ":" + std::to_string(Port());
    if (impl_->peers) line += ", peer exchange on udp " + impl_->peers->Address();
    return line;
}

std::vector<std::string> ServerApp::Check() const
{
    const auto& o = impl_->options;
    std::vector<std::string> problems;
    std::vector<Migration> steps;
    std::string error;
    if (!SchemaOf(ServerModules(), steps, error)) problems.push_back(error);
    for (std::string& p : Store::Check(o.db, steps)) problems.push_back(std::move(p));
    std::error_code ec;
    // A folder of a network share that is not mounted is an empty folder to a start, which would serve nothing.
    if (!std::filesystem::is_directory(o.store, ec))
        problems.push_back("the store folder " + o.store + " is not there");
    else if (std::string p = WritableFolder("the store folder", o.store); !p.empty()) problems.push_back(p);
    const std::string feedback = FeedbackFolder(o);
    if (Beneath(feedback, o.store))
        problems.push_back("the feedback folder " + feedback + " lies in the store folder " + o.store);
    else if (std::string p = WritableFolder("the feedback folder", feedback); !p.empty()) problems.push_back(p);
    if (!o.updateDir.empty() && !std::filesystem::is_directory(o.updateDir, ec))
        problems.push_back("the update folder " + o.updateDir + " is not there");
    if (o.port > 0) {
        // The port the start would listen on: taken by another program, or the address none of this machine's?
        addrinfo hints{}, *found = nullptr;
        hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
        hints.ai_socktype = SOCK_STREAM;
        if (::getaddrinfo(o.listen.c_str(), std::to_string(o.port).c_str(), &hints, &found) == 0 && found) {
            const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const int one = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0)
                problems.push_back("cannot listen on " + o.listen + ":" + std::to_string(o.port) + ": " +
                                   std::strerror(errno));
            if (fd >= 0) ::close(fd);
            ::freeaddrinfo(found);
        }
    }
    // A balancer on another machine never reaches a server that listens on this machine's loopback alone.
    if (IsLoopbackAddress(o.listen))
        for (const std::string& proxy : o.trustedProxies)
            if (!IsLoopbackAddress(proxy))
                problems.push_back("the trusted proxy " + proxy + " cannot reach a server listening on " + o.listen +
                                   " (--listen: an address of this machine the balancer reaches)");
    return problems;
}

}  // namespace platform_server
