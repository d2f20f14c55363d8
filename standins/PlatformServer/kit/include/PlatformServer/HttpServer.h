#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform_server {

// One HTTP request as a handler sees it: the whole body is read before the handler runs.
struct HttpRequest {
    std::string method;                                        // "GET", "POST", ...
    std::string target;                                        // as sent: path and query
    std::string path;                                          // target without the query, not decoded
    std::string query;                                         // after '?', not decoded
    std::vector<std::pair<std::string, std::string>> headers;  // names as sent
    std::string body;
    std::string peer;           // client address, dotted (the balancer's client's, Forwarded.h)
    bool secure = false;        // came over TLS at the balancer (Forwarded.h)
    bool fromBalancer = false;  // came from a trusted balancer (Forwarded.h)

    // Value of the first header of that name (compared without case), empty when absent.
    const std::string& Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

// A body produced piece by piece (file downloads), so large bodies never sit in memory.
class ReplyStream {
public:
    // Read results besides a byte count.
    static constexpr std::ptrdiff_t kFailed = -1;  // close the connection at once
    static constexpr std::ptrdiff_t kStall = -2;   // send nothing more, close after StallTime()

    virtual ~ReplyStream() = default;
    virtual std::uint64_t Length() const = 0;
    // Fills up to `capacity` bytes of `buffer`; 0 when the body is complete.
    virtual std::ptrdiff_t Read(char* buffer, std::size_t capacity) = 0;
    virtual std::chrono::milliseconds StallTime() const { return std::chrono::milliseconds(0); }
};

struct HttpReply {
    unsigned status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                     // used when stream is null
    std::shared_ptr<ReplyStream> stream;  // the body, when set; Content-Length is its Length()
    bool close = false;                   // close the connection after this reply
    // Hold the answer back this long; the connection waits on a timer, no thread waits with it.
    std::chrono::milliseconds delay{0};
    // Work that can wait until the answer is written (or its write failed): run then, once, on the
    // connection's thread, while the client reads the answer and sends its next request.
    std::function<void()> afterSent;

    static HttpReply Text(unsigned status, std::string body, std::string contentType = "text/plain; charset=utf-8");
    // A SOAP 1.1 fault (status 500), for a SOAP call that fails before its service could answer.
    // `text` is plain text (markup characters are escaped).
    static HttpReply SoapFault(bool client, const std::string& text);
    void SetHeader(std::string name, std::string value);
};

// Inside an answer's `afterSent`: whether the connection's next request has begun to come (its bytes wait in
// the socket or were read already), so that work which could go on longer stops for it. False elsewhere.
bool NextRequestWaiting();

using HttpHandler = std::function<HttpReply(const HttpRequest&)>;
// How many body bytes a request may bring, decided from its head (`body` still empty).
using BodyLimit = std::function<std::size_t(const HttpRequest& head)>;
// The answer to a request refused before its handler runs (body too large, server busy, a coding
// not read), from the status HTTP would give and the reason.
using RefusalReply = std::function<HttpReply(unsigned status, const std::string& why)>;

// Multi-threaded HTTP/1.1 server with keep-alive and a route table. Routes are registered before
// Start; afterwards the table is only read. A GET route also answers HEAD (without the body).
// The head is read first; the body only when the head allows it. A request HTTP cannot read is
// answered before the connection closes: 400; 414 for a request line, 431 for a header field or a
// head past 8 KiB; 501 for a transfer coding other than chunked; 413 past the body limit; 503 when
// too many large bodies are being read (a SOAP fault instead for a POST, since every POST here is a
// SOAP call). A body refused unread is read to its end and dropped (up to the body limit), so
// the client that is still sending it gets to read the answer.
class HttpServer {
public:
    struct Options {
        std::string address = "127.0.0.1";
        std::uint16_t port = 0;  // 0: the system picks a free port
        int threads = 0;         // 0: two per core, at least 4 (fewer under a low descriptor limit)
        std::chrono::seconds idleTimeout{60};
        std::size_t bodyLimit = 64u * 1024 * 1024;
        // A body longer than this (or chunked, whose length is not known) is large: at most
        // `largeBodiesAtOnce` are read and served at once, a further one is refused as busy. Of them strangers
        // (callers whose head `knownCaller` does not vouch for; all of them without it) hold at most
        // `largeBodiesOfStrangers`, one a client address, and a stranger's body must have come whole
        // `strangerBodyTime` after its head; the rest are the known callers', whose request has the idle
        // time-out as every request.
        std::size_t largeBody = 1024u * 1024;
        int largeBodiesAtOnce = 2;
        int largeBodiesOfStrangers = 1;
        std::chrono::seconds strangerBodyTime{30};
        std::function<bool(const HttpRequest& head)> knownCaller;
        // The balancers whose X-Forwarded-For and X-Forwarded-Proto are believed (Forwarded.h), as addresses.
        std::vector<std::string> trustedProxies;
        // Open connections at most; 0: three quarters of the descriptor limit, less a reserve for
        // files and the store. Past it the connection idle longest is closed for a new one.
        std::size_t maxConnections = 0;
        // Once the server has served no request for `quietAfter` after serving some, `onQuietEachWorker`
        // runs on every worker thread (what a worker keeps for its calls, its store reader); then each worker's
        // thread ends and a new one goes on with its connections (what the allocator keeps for a thread goes only
        // with it), and `onQuiet` runs once, on one of the new threads, after all the old ones have ended (what
        // the threads share, and the heap's free pages): so a burst leaves behind no more than the server needs
        // idle. Once a burst; never while requests come.
        std::chrono::milliseconds quietAfter{1000};
        std::function<void()> onQuietEachWorker;
        std::function<void()> onQuiet;
    };

    explicit HttpServer(Options options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Exact path match for one method.
    void Route(std::string method, std::string path, HttpHandler handler);
    // Every path that starts with `prefix` for one method; the longest matching prefix wins, exact
    // routes win over prefixes.
    void RoutePrefix(std::string method, std::string prefix, HttpHandler handler);
    // A lower body limit for one exact route, decided per request from its head.
    void LimitBody(std::string method, std::string path, BodyLimit limit);
    // How one exact route answers refusals, for a route that speaks no SOAP (JSON, forms); by
    // default a POST is answered a SOAP fault, anything else plain text.
    void AnswerRefusals(std::string method, std::string path, RefusalReply reply);
    // That route's refusal answer; null when it has none of its own.
    const RefusalReply* RefusalFor(const HttpRequest& head) const;

    // Binds, listens and starts the threads. False with a reason when the address cannot be bound.
    bool Start(std::string* error = nullptr);
    // Stops accepting, ends every connection and joins the threads. Safe to call twice.
    void Stop();

    std::string Address() const;
    std::uint16_t Port() const;

    // The routing step alone (used by the connections; public for tests).
    HttpReply Dispatch(const HttpRequest& request) const;
    // The most body bytes the request whose head this is may bring.
    std::size_t BodyLimitFor(const HttpRequest& head) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform_server
