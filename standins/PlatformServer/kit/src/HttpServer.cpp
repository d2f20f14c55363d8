#include "PlatformServer/HttpServer.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "ConnectionRegistry.h"
#include "LargeBodies.h"
#include "Listener.h"
#include "PlatformServer/Store.h"
#include "QuietWatch.h"
#include "ServedCount.h"
#include "Session.h"
#include "WorkerPool.h"

// The server's routing table and its start and stop. The transport's parts, one role a file pair: Listener (accepts,
// deals, backs off), Session (one connection: reads, answers, drains), RequestParser, AnswerHead (the answer heads
// written without Beast), Refusals (what a refused request is answered), ConnectionRegistry (the open connections),
// WorkerPool (the worker threads and their renewal), QuietWatch and ServedCount (when the server has gone quiet).
namespace platform_server {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Routes are found by (method, path) without copying the request's two strings into a key.
struct RouteLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        const std::string_view am(a.first), bm(b.first);
        return am != bm ? am < bm : std::string_view(a.second) < std::string_view(b.second);
    }
};
using RouteKey = std::pair<std::string_view, std::string_view>;
template <class Value>
using RouteMap = std::map<std::pair<std::string, std::string>, Value, RouteLess>;

}  // namespace

struct HttpServer::Impl {
    Options options;
    RouteMap<HttpHandler> exact;
    RouteMap<BodyLimit> bodyLimits;
    RouteMap<RefusalReply> refusals;
    std::vector<std::pair<std::pair<std::string, std::string>, HttpHandler>> prefixes;  // longest first
    transport::ConnectionRegistry connections;
    transport::LargeBodies largeBodies;
    // Declared after the routes and what the connections count themselves in: destroyed first, so no connection
    // outlives the table it reads.
    transport::WorkerPool pool;
    std::optional<transport::Listener> listener;
    std::optional<transport::QuietWatch> quietWatch;
    std::mutex stopMutex;
    std::string boundAddress;
    std::uint16_t boundPort = 0;

    explicit Impl(Options o)
        : options(std::move(o)), largeBodies(options.largeBodiesAtOnce, options.largeBodiesOfStrangers),
          pool(options.onQuietEachWorker, options.onQuiet)
    {}
};

HttpServer::HttpServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Route(std::string method, std::string path, HttpHandler handler)
{
    impl_->exact[{std::move(method), std::move(path)}] = std::move(handler);
}

void HttpServer::RoutePrefix(std::string method, std::string prefix, HttpHandler handler)
{
    auto& list = impl_->prefixes;
    list.emplace_back(std::make_pair(std::move(method), std::move(prefix)), std::move(handler));
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.first.second.size() > b.first.second.size(); });
}

void HttpServer::LimitBody(std::string method, std::string path, BodyLimit limit)
{
    impl_->bodyLimits[{std::move(method), std::move(path)}] = std::move(limit);
}

void HttpServer::AnswerRefusals(std::string method, std::string path, RefusalReply reply)
{
    impl_->refusals[{std::move(method), std::move(path)}] = std::move(reply);
}

const RefusalReply* HttpServer::RefusalFor(const HttpRequest& head) const
{
    auto it = impl_->refusals.find(RouteKey(head.method, head.path));
    return it == impl_->refusals.end() ? nullptr : &it->second;
}

std::size_t HttpServer::BodyLimitFor(const HttpRequest& head) const
{
    auto it = impl_->bodyLimits.find(RouteKey(head.method, head.path));
    return it == impl_->bodyLimits.end() ? impl_->options.bodyLimit
                                         : std::min(impl_->options.bodyLimit, it->second(head));
}

HttpReply HttpServer::Dispatch(const HttpRequest& request) const
{
    const std::string_view method =
        request.method == "HEAD" ? std::string_view("GET") : std::string_view(request.method);
    auto it = impl_->exact.find(RouteKey(method, request.path));
    transport::CountServedHere();
    // Each request's waits for a store that went end within one bound (Store.h).
    const StoreCall call;
    if (it != impl_->exact.end()) return it->second(request);
    for (const auto& p : impl_->prefixes)
        if (p.first.first == method && request.path.compare(0, p.first.second.size(), p.first.second) == 0)
            return p.second(request);

    bool otherMethod = false;
    for (const auto& e : impl_->exact)
        if (e.first.second == request.path) otherMethod = true;
    for (const auto& p : impl_->prefixes)
        if (request.path.compare(0, p.first.second.size(), p.first.second) == 0) otherMethod = true;
    if (otherMethod) return HttpReply::Text(405, "Method not allowed\n");
    return HttpReply::Text(404, "Not found\n");
}

bool HttpServer::Start(std::string* error)
{
    auto& d = *impl_;
    if (d.pool.Running()) return true;
    const std::size_t maxConnections =
        d.options.maxConnections > 0 ? d.options.maxConnections : transport::ConnectionsForDescriptorLimit();
    try {
        tcp::endpoint endpoint(net::ip::make_address(d.options.address), d.options.port);
        d.pool.Make(d.options.threads > 0 ? d.options.threads : transport::DefaultWorkers());
        d.listener.emplace(d.pool, transport::SessionShared{*this, d.options, d.connections, d.largeBodies},
                           maxConnections);
        d.listener->Open(endpoint);
        auto local = d.listener->LocalEndpoint();
        d.boundAddress = local.address().to_string();
        d.boundPort = local.port();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        d.listener.reset();
        return false;
    }
    d.pool.BeginRunning();
    d.listener->Accept();
    if (d.options.onQuietEachWorker || d.options.onQuiet) {
        d.quietWatch.emplace(d.pool, d.options.quietAfter);
        d.quietWatch->Watch();
    }
    d.pool.StartThreads();
    return true;
}

void HttpServer::Stop()
{
    auto& d = *impl_;
    std::lock_guard<std::mutex> guard(d.stopMutex);
    if (!d.pool.Running()) return;
    d.pool.EndRunning();
    net::post(d.pool.Context(0), [&d] {
        if (d.listener) d.listener->Close();
        if (d.quietWatch) d.quietWatch->Cancel();
    });
    d.connections.ShutdownAll();
    d.pool.StopAndJoin();
    d.listener.reset();
    d.quietWatch.reset();
}

std::string HttpServer::Address() const { return impl_->boundAddress; }

std::uint16_t HttpServer::Port() const { return impl_->boundPort; }

}  // namespace platform_server
