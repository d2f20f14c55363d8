// PlatformServer against requests meant to hurt it: each is refused with a fault or a 4xx, and the
// server goes on serving with its memory bounded.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/SoapCall.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/TestStore.h"
#include "SoapWire.h"
#include "TestHttpClient.h"

namespace {

using platform_server::PasswordHash::WireDigest;
constexpr const char* kPath = "/qx/webservice/sys/userService";

std::string Envelope(const std::string& body)
{
    return test_http::SoapEnvelope("http://userService.webservice.platform/", body);
}

std::string ValidInfo(const std::string& user, const std::string& password)
{
    return Envelope("<ns1:ValidInfo><userName>" + user + "</userName><password>" + WireDigest(password) +
                    "</password></ns1:ValidInfo>");
}

std::string Login(const std::string& user, const std::string& password, const std::string& enterprise)
{
    return Envelope("<ns1:login><loginParm><enterpriseId>" + enterprise + "</enterpriseId><password>" +
                    WireDigest(password) + "</password><username>" + user + "</username></loginParm></ns1:login>");
}

std::string StatusOf(const test_http::Response& r)
{
    const auto at = r.body.find("<status>");
    if (at == std::string::npos) return "none";
    return r.body.substr(at + 8, r.body.find('<', at + 8) - at - 8);
}

test_http::Response Post(int port, const std::string& body, const std::map<std::string, std::string>& headers = {},
                         const std::string& from = std::string())
{
    return test_http::Connection(port, from).Request("POST", kPath, headers, body, false);
}

// A gzip stream of `mib` MiB of blanks, about 1 KiB per MiB: the same compressed block repeated
// (a full flush makes each block stand alone). Its trailer does not fit the whole; the server
// must refuse it long before it gets there.
std::string GzipBomb(int mib)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string blanks(1 << 20, ' ');
    std::vector<char> buffer(1 << 20);
    auto step = [&](int flush) {
        z.next_in = reinterpret_cast<Bytef*>(blanks.data());
        z.avail_in = flush == Z_FINISH ? 0 : static_cast<uInt>(blanks.size());
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        deflate(&z, flush);
        return std::string(buffer.data(), buffer.size() - z.avail_out);
    };
    std::string out = step(Z_FULL_FLUSH);
    const std::string block = step(Z_FULL_FLUSH);
    for (int i = 1; i < mib; ++i) out += block;
    out += step(Z_FINISH);
    deflateEnd(&z);
    return out;
}

// A figure of the process's status in KiB ("VmHWM:", "VmRSS:"); -1 when unknown.
long StatusKib(int pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return -1;
}

// The server's peak resident memory stays under 384 MiB.
void ExpectPeakMemoryBounded(int pid, const std::string& after)
{
    const long peak = StatusKib(pid, "VmHWM:");
    std::cout << "PlatformServer peak memory after " << after << ": " << peak / 1024 << " MiB\n";
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak, 384L * 1024);
}

std::string PostHead(std::size_t length, const std::string& more = std::string(), const std::string& path = kPath)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\n" + more +
           "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

std::string SessionOf(const test_http::Response& login)
{
    const std::string cookie = login.Header("set-cookie");
    return cookie.substr(0, cookie.find(';'));
}

TEST(HostileRequest, CompressedBodiesAreInflatedOnlyWhenSaidAndOnlyUpToTheCap)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    // Under the body cap of a call without a session, so that it is read and inflated.
    const std::string bomb = GzipBomb(512);
    ASSERT_LT(bomb.size(), platform_server::kSessionlessBodyLimit);

    // Eight at once, each inflating to 512 MiB: each is refused, as too large or, while two others
    // inflate, as busy.
    std::vector<test_http::Response> answers(8);
    std::vector<std::thread> threads;
    for (auto& answer : answers)
        threads.emplace_back([&] { answer = Post(server.Port(), bomb, {{"Content-Encoding", "gzip"}}); });
    for (auto& t : threads) t.join();
    int tooLarge = 0;
    for (const auto& r : answers) {
        EXPECT_EQ(r.status, 500u);
        const bool large = r.body.find("Request body too large") != std::string::npos;
        EXPECT_TRUE(large || r.body.find("Server busy") != std::string::npos) << r.body.substr(0, 300);
        tooLarge += large;
    }
    EXPECT_GE(tooLarge, 1);
    // gzip's magic bytes without Content-Encoding are no envelope; an encoding not known is refused.
    for (const auto& headers : std::vector<std::map<std::string, std::string>>{{}, {{"Content-Encoding", "br"}}}) {
        const auto r = Post(server.Port(), bomb, headers);
        EXPECT_EQ(r.status, 500u);
        EXPECT_NE(r.body.find("SOAP-ENV:Client"), std::string::npos) << r.body.substr(0, 300);
    }
    // A compressed call of normal size is still read.
    std::string packed;
    {
        const std::string plain = ValidInfo("admin", "admin123");
        uLongf size = compressBound(static_cast<uLong>(plain.size()));
        packed.resize(size);
        ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                           static_cast<uLong>(plain.size())),
                  Z_OK);
        packed.resize(size);
    }
    EXPECT_EQ(StatusOf(Post(server.Port(), packed, {{"Content-Encoding", "deflate"}})), "0");
    EXPECT_EQ(StatusOf(Post(server.Port(), ValidInfo("admin", "admin123"))), "0");

    ExpectPeakMemoryBounded(server.Pid(), "eight 512 MiB gzip bodies");
}

TEST(HostileRequest, MalformedOrCostlyXmlGetsAFaultAtOnce)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    std::string manyAttributes = "<ns1:ValidInfo";
    for (int i = 0; i < 100000; ++i) manyAttributes += " a" + std::to_string(i) + "=\"\"";
    manyAttributes += "><userName>admin</userName></ns1:ValidInfo>";
    std::string manyNamespaces = "<ns1:ValidInfo";
    for (int i = 0; i < 50000; ++i) manyNamespaces += " xmlns:p" + std::to_string(i) + "=\"u\"";
    manyNamespaces += "><userName>admin</userName></ns1:ValidInfo>";
    std::string deep = "<ns1:ValidInfo>";
    for (int i = 0; i < 100000; ++i) deep += "<x>";
    for (int i = 0; i < 100000; ++i) deep += "</x>";
    deep += "</ns1:ValidInfo>";

    const std::string cases[] = {
        manyAttributes,
        manyNamespaces,
        deep,
        "<ns1:ValidInfo><userName>admin</userNameX></ns1:ValidInfo>",
        "<ns1:ValidInfo><userName>ad&#0;min</userName></ns1:ValidInfo>",
        "<ns1:ValidInfo><userName>ad&#1;min</userName></ns1:ValidInfo>",
        "<ns1:ValidInfo><userName>ad&#xD800;min</userName></ns1:ValidInfo>",
        "<ns1:ValidInfo><userName>ad&#x110000;min</userName></ns1:ValidInfo>",
        "<ns1:ValidInfo><userName>ad\xEF\xBF\xBEmin</userName></ns1:ValidInfo>",
        "<ns1:ValidInfo><userName>ad\x01min</userName></ns1:ValidInfo>",
    };
    for (const auto& body : cases) {
        const auto started = std::chrono::steady_clock::now();
        const auto r = Post(server.Port(), Envelope(body));
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        std::cout << "fault for " << body.substr(0, 40) << "... (" << body.size() << " bytes) in " << ms << " ms\n";
        EXPECT_EQ(r.status, 500u);
        EXPECT_NE(r.body.find("SOAP-ENV:Client"), std::string::npos) << r.body.substr(0, 300);
        EXPECT_NE(r.body.find("Malformed request"), std::string::npos) << r.body.substr(0, 300);
    }
    // Characters XML allows, written as references, still reach the service.
    EXPECT_EQ(StatusOf(Post(server.Port(), Envelope("<ns1:ValidInfo><userName>&#x5F20;&#24037;</userName><password>" +
                                                    WireDigest("zhang123") + "</password></ns1:ValidInfo>"))),
              "0");
}

// A sign-in whose user name is a reference to an id, with the id given in the call or not.
struct IdCalls {
    std::string withId, refOnly;
    IdCalls()
    {
        const std::string password = "<password>" + WireDigest("admin123") + "</password>";
        withId =
            Envelope("<ns1:ValidInfo><userName href=\"#n\"/>" + password + "</ns1:ValidInfo><x id=\"n\">admin</x>");
        refOnly = Envelope("<ns1:ValidInfo><userName href=\"#n\"/>" + password + "</ns1:ValidInfo>");
    }
};

// A service's SOAP contexts serve call after call (shared by the workers), and a short call leaves the
// engine's id table for the next call to clear: an id given in one call is never found by a reference
// in the next on the same connection, nor does an id of the next call meet the earlier one's.
TEST(HostileRequest, AnIdOfOneCallIsUnknownToTheNext)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const IdCalls calls;
    test_http::Connection c(server.Port());
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(StatusOf(c.Request("POST", kPath, {}, calls.withId)), "0") << round;
        const auto r = c.Request("POST", kPath, {}, calls.refOnly);
        EXPECT_EQ(r.status, 500u) << round;
        EXPECT_NE(r.body.find("missing id for ref n"), std::string::npos) << r.body.substr(0, 400);
    }
    EXPECT_EQ(StatusOf(c.Request("POST", kPath, {}, ValidInfo("admin", "admin123"))), "0");
}

// The same from many connections at once, so that the contexts go from worker to worker between
// calls: each call sees its own ids, never another's that ran at the same time or before it.
TEST(HostileRequest, CallsAtOnceEachSeeOnlyTheirOwnIds)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const IdCalls calls;
    constexpr int kClients = 16, kRounds = 40;
    std::vector<int> wrong(kClients, 0);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] {
            test_http::Connection c(server.Port());
            for (int round = 0; round < kRounds; ++round) {
                // Half the clients start with the reference, so both kinds run at the same time.
                const bool id = (round + i) % 2 == 0;
                const auto r = c.Request("POST", kPath, {}, id ? calls.withId : calls.refOnly);
                const bool right = id ? StatusOf(r) == "0"
                                      : r.status == 500u && r.body.find("missing id for ref n") != std::string::npos;
                if (!right) ++wrong[i];
            }
        });
    for (auto& t : clients) t.join();
    for (int i = 0; i < kClients; ++i) EXPECT_EQ(wrong[i], 0) << "client " << i;
}

TEST(HostileRequest, IdleConnectionsBeyondTheDescriptorLimitDoNotKeepANewCallOut)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--open-files", "128"};
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();

    std::vector<int> idle;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 400; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << i;
        idle.push_back(fd);
    }
    test_http::Connection c(server.Port());
    timeval wait{30, 0};  // bounds the test; the answer comes in milliseconds
    ::setsockopt(c.Socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    EXPECT_EQ(StatusOf(c.Request("POST", kPath, {}, ValidInfo("admin", "admin123"))), "0");
    for (int fd : idle) ::close(fd);
}

// Guesses at a name from one address lock that name out from there alone: the user signs in from
// another address as ever, and so do other users from the guessing one.
TEST(HostileRequest, RepeatedWrongPasswordsLockTheNameOutFromThatAddressOnly)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--signin-lockout-failures", "3", "--signin-delay-ms", "0"};
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    const int port = server.Port();
    const std::string guesser = "127.0.0.2", user = "127.0.0.3";

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(StatusOf(Post(port, ValidInfo("admin", "guess" + std::to_string(i)), {}, guesser)), "2");
    // The right password is not even checked there now, and the answer is the one of a wrong one.
    EXPECT_EQ(StatusOf(Post(port, ValidInfo("admin", "admin123"), {}, guesser)), "2");
    const auto login = Post(port, Login("admin", "admin123", "1001"), {}, guesser);
    EXPECT_EQ(StatusOf(login), "2");
    EXPECT_EQ(login.Header("set-cookie"), "");
    // The user from another address signs in as ever, and the guesser stays locked out.
    EXPECT_EQ(StatusOf(Post(port, ValidInfo("admin", "admin123"), {}, user)), "0");
    const auto signedIn = Post(port, Login("admin", "admin123", "1001"), {}, user);
    EXPECT_EQ(StatusOf(signedIn), "0");
    EXPECT_NE(signedIn.Header("set-cookie"), "");
    EXPECT_EQ(StatusOf(Post(port, ValidInfo("admin", "admin123"), {}, guesser)), "2");
    // Another user from the guessing address signs in as ever.
    EXPECT_EQ(StatusOf(Post(port, ValidInfo("estimator", "estimator123"), {}, guesser)), "0");
    EXPECT_EQ(StatusOf(Post(port, Login("estimator", "estimator123", "1001"), {}, guesser)), "0");
}

// Eight 63 MiB bodies at once, first without a session (more than a sign-in may bring: refused
// before they are read), then with one (read two at a time, the others refused as busy): each is
// answered, a normal call goes on being answered, and the server's peak memory stays bounded.
TEST(HostileRequest, LargeBodiesAtOnceKeepTheServersMemoryBounded)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const int port = server.Port();
    const std::string session = SessionOf(Post(port, Login("admin", "admin123", "1001")));
    ASSERT_FALSE(session.empty());

    constexpr std::size_t kBody = 63u << 20;
    // The name itself huge without a session; with one, an element the call does not know.
    auto huge = [&](const std::string& open, const std::string& close, const std::string& user) {
        const std::string head =
            Envelope("<ns1:ValidInfo>" + open).substr(0, Envelope("<ns1:ValidInfo>" + open).find("</SOAP-ENV:Body>"));
        const std::string tail = close + "<userName>" + user + "</userName><password>" + WireDigest("admin123") +
                                 "</password></ns1:ValidInfo></SOAP-ENV:Body></SOAP-ENV:Envelope>";
        return head + std::string(kBody - head.size() - tail.size(), 'a') + tail;
    };
    struct Round {
        const char* what;
        std::string body;
        std::string cookie;
    };
    const Round rounds[] = {
        {"without a session", huge("<userName>", "</userName>", "admin"), ""},
        {"with a session", huge("<unknown>", "</unknown>", "admin"), "Cookie: " + session + "\r\n"},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.what);
        ASSERT_EQ(round.body.size(), kBody);
        std::vector<test_http::Response> answers(8);
        std::vector<std::thread> threads;
        for (auto& answer : answers)
            threads.emplace_back(
                [&] { answer = test_http::Raw(port, PostHead(round.body.size(), round.cookie), round.body); });
        // A normal call while they come in.
        EXPECT_EQ(StatusOf(Post(port, ValidInfo("admin", "admin123"))), "0");
        for (auto& t : threads) t.join();
        int answered = 0, busy = 0, tooLarge = 0;
        for (const auto& r : answers) {
            if (StatusOf(r) == "0") ++answered;
            else if (r.body.find("Server busy") != std::string::npos) ++busy;
            else if (r.body.find("Request body too large") != std::string::npos) ++tooLarge;
            else ADD_FAILURE() << r.status << ": " << r.body.substr(0, 300);
        }
        std::cout << round.what << ": " << answered << " answered, " << busy << " busy, " << tooLarge << " too large\n";
        if (round.cookie.empty()) {
            EXPECT_EQ(tooLarge, 8);
        } else {
            EXPECT_GE(answered, 1);
        }
    }
    EXPECT_EQ(StatusOf(Post(port, ValidInfo("admin", "admin123"))), "0");
    // The version check, the platform service's one call without a session, is held to the same cap.
    const std::string version =
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:ns1=\"http://platformService.webservice.platform/\"><SOAP-ENV:Body><ns1:compareVersion><version>" +
        std::string(2u << 20, '1') + "</version></ns1:compareVersion></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    const auto r = test_http::Raw(port, PostHead(version.size(), "", "/qx/webservice/sys/platformService"), version);
    EXPECT_NE(r.body.find("Request body too large"), std::string::npos) << r.status << ": " << r.body.substr(0, 300);

    ExpectPeakMemoryBounded(server.Pid(), "eight 63 MiB bodies at once, twice");
}

namespace {

// A connection from `from` that sends a large body's head and then the body a byte at a time, every 100 ms, until
// the server closes it, 15 s have passed or the trickle goes; HeldFor() is how long the server held it (0 while it
// does).
class Trickle {
public:
    Trickle(int port, const std::string& from, const std::string& path, std::size_t length)
        : connection_(port, from), started_(std::chrono::steady_clock::now())
    {
        const std::string head = "POST " + path +
                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\n"
                                 "Content-Length: " +
                                 std::to_string(length) + "\r\n\r\n<";
        boost::asio::write(connection_.Socket(), boost::asio::buffer(head));
        thread_ = std::thread([this] {
            boost::system::error_code ec;
            while (!ec && !stop_ && std::chrono::steady_clock::now() - started_ < std::chrono::seconds(15)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                boost::asio::write(connection_.Socket(), boost::asio::buffer(" ", 1), ec);
            }
            heldFor_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        });
    }
    ~Trickle()
    {
        stop_ = true;
        thread_.join();
    }
    double HeldFor() const { return heldFor_; }

private:
    test_http::Connection connection_;
    std::chrono::steady_clock::time_point started_;
    std::atomic<bool> stop_{false};
    std::atomic<double> heldFor_{0};
    std::thread thread_;
};

}  // namespace

// Two strangers trickle large bodies to the model-database upload, which takes bodies without a sign-in, from two
// addresses. They hold the strangers' part of the large-body slots (one), and that only for the strangers' body
// time: meanwhile a signed-in client's large call is answered, another stranger's large body is busy, and once the
// trickle is closed a stranger's is answered too. Before, the two held both slots for the idle time-out (60 s) and
// every request over 1 MiB was answered "Server busy".
TEST(HostileRequest, StrangersTricklingLargeBodiesHoldTheirPartOfTheSlotsAndNotLong)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--stranger-body-seconds", "2"};
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    const int port = server.Port();
    const std::string session = SessionOf(Post(port, Login("admin", "admin123", "1001")));
    ASSERT_FALSE(session.empty());
    constexpr const char* kBlockPath = "/kvxdoc/webservice/KVXProjWebService";
    constexpr std::size_t kLarge = 2u << 20;
    Trickle first(port, "127.0.0.2", kBlockPath, kLarge);
    Trickle second(port, "127.0.0.3", kBlockPath, kLarge);

    const std::string padded = [&] {
        const std::string call = ValidInfo("admin", "admin123");
        const std::size_t at = call.find("<userName>");
        return call.substr(0, at) + "<unknown>" + std::string(kLarge - call.size() - 19, 'a') + "</unknown>" +
               call.substr(at);
    }();
    ASSERT_EQ(padded.size(), kLarge);
    const auto signedIn = test_http::Connection(port).Request("POST", kPath, {{"Cookie", session}}, padded, false);
    EXPECT_EQ(StatusOf(signedIn), "0") << signedIn.body.substr(0, 300);
    const auto stranger = [&] {
        return test_http::Connection(port, "127.0.0.4")
            .Request("POST", kBlockPath, {}, std::string(kLarge, 'x'), false);
    };
    EXPECT_NE(stranger().body.find("Server busy"), std::string::npos);

    // The trickle that holds the slot is closed at its body time; the other, refused, is drained for longer.
    double held = 0;
    for (int i = 0; i < 160 && held == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held = std::max(first.HeldFor(), second.HeldFor());
    }
    std::cout << "a stranger's trickled large body was held " << held << " s (strangers' body time 2 s)\n";
    ASSERT_GT(held, 0.0);
    EXPECT_LT(held, 15.0);
    const auto later = stranger();
    EXPECT_EQ(later.body.find("Server busy"), std::string::npos) << later.status << ": " << later.body.substr(0, 300);
    EXPECT_EQ(StatusOf(Post(port, ValidInfo("admin", "admin123"))), "0");
}

// Requests HTTP answers with a status of its own, written raw so that no client library mends
// them first.
TEST(HostileRequest, HeadsAndCodingsGetTheirOwnStatus)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const int port = server.Port();
    const std::string content(1000, 'x');
    std::ofstream(server.StorePath() + "/a.bin", std::ios::binary) << content;
    // Written more than a second ago, so its date is a validator too.
    std::filesystem::last_write_time(server.StorePath() + "/a.bin",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const auto first = test_http::Get(port, "/files/a.bin");
    const std::string etag = first.Header("etag"), date = first.Header("last-modified");
    ASSERT_FALSE(etag.empty());
    ASSERT_FALSE(date.empty());

    const std::string get = "GET /files/a.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    const std::string validInfo = ValidInfo("admin", "admin123");
    std::ostringstream chunked;
    chunked << std::hex << validInfo.size() << "\r\n" << validInfo << "\r\n0\r\n\r\n";
    struct Case {
        const char* what;
        std::string head;
        std::string body;
        unsigned status;
        bool soapFault;
        std::size_t length;  // of the body answered, when not a fault
    };
    const Case cases[] = {
        {"64 KiB SOAPAction", PostHead(validInfo.size(), "SOAPAction: \"" + std::string(65536, 'a') + "\"\r\n"),
         validInfo, 431, true, 0},
        {"16 KiB header field", get + "X-Pad: " + std::string(16384, 'a') + "\r\n\r\n", "", 431, false, 0},
        {"request line past 8 KiB", "GET /files/" + std::string(20000, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
         "", 414, false, 0},
        {"If-Range of another file", get + "Range: bytes=0-9\r\nIf-Range: \"other\"\r\n\r\n", "", 200, false, 1000},
        {"If-Range of a weak tag", get + "Range: bytes=0-9\r\nIf-Range: W/" + etag + "\r\n\r\n", "", 200, false, 1000},
        {"If-Range of another date", get + "Range: bytes=0-9\r\nIf-Range: Thu, 01 Jan 1970 00:00:00 GMT\r\n\r\n", "",
         200, false, 1000},
        {"If-Range of this file", get + "Range: bytes=0-9\r\nIf-Range: " + etag + "\r\n\r\n", "", 206, false, 10},
        {"If-Range of this date", get + "Range: bytes=0-9\r\nIf-Range: " + date + "\r\n\r\n", "", 206, false, 10},
        {"gzip under chunked",
         std::string("POST ") + kPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n",
         chunked.str(), 501, true, 0},
        {"gzip alone", std::string("POST ") + kPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: gzip\r\n\r\n",
         validInfo, 501, true, 0},
        {"two codings in two fields",
         std::string("POST ") + kPath +
             " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
         chunked.str(), 501, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = test_http::Raw(port, c.head, c.body);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body.find("SOAP-ENV:Fault") != std::string::npos, c.soapFault) << r.body.substr(0, 300);
        if (!c.soapFault && c.length > 0) {
            EXPECT_EQ(r.body, content.substr(0, c.length));
        }
    }
    // Plain chunks are still read.
    const auto r = test_http::Raw(
        port, std::string("POST ") + kPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n",
        chunked.str());
    EXPECT_EQ(StatusOf(r), "0");
}

// Connections by the hundred against a limit of 32 descriptors: accepting fails for want of one,
// the server backs off and makes room, keeps running, and answers as soon as they are gone.
TEST(HostileRequest, RunningOutOfDescriptorsOnlyHoldsNewConnectionsBack)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = {"--open-files", "56", "--threads", "12"};
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> held;
    std::size_t mostOpen = 0;
    const std::string fdFolder = "/proc/" + std::to_string(server.Pid()) + "/fd";
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << i;
        held.push_back(fd);
        std::error_code ec;
        const auto open =
            static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(fdFolder, ec), {}));
        mostOpen = std::max(mostOpen, open);
    }
    std::cout << "most descriptors the server held: " << mostOpen << " of 56\n";
    EXPECT_GE(mostOpen, 55u);  // it did run out
    for (int fd : held) ::close(fd);
    // The server closes its ends as it reads the hang-ups; until then a call may still find no
    // descriptor for its store connection and fail. It answers once they are gone (bounded wait).
    std::string status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        const auto r = test_http::Raw(server.Port(), PostHead(ValidInfo("admin", "admin123").size()),
                                      ValidInfo("admin", "admin123"));
        status = StatusOf(r);
        if (status == "0") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(status, "0");
}

// A burst of callers on many workers leaves a serving context and a store reader on each; once the callers
// have gone, the server frees them and what its heap holds free, and the next burst is answered as the first was.
TEST(HostileRequest, ABurstLeavesNothingBehindAndTheNextIsAnsweredAlike)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    auto burst = [&] {
        constexpr int kClients = 16, kRounds = 20;
        std::vector<int> wrong(kClients, 0);
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i)
            clients.emplace_back([&, i] {
                test_http::Connection c(server.Port());
                for (int round = 0; round < kRounds; ++round)
                    if (StatusOf(c.Request("POST", kPath, {}, ValidInfo("admin", "admin123"))) != "0") ++wrong[i];
            });
        for (auto& t : clients) t.join();
        for (int i = 0; i < kClients; ++i) EXPECT_EQ(wrong[i], 0) << "client " << i;
    };
    // On PostgreSQL a reader keeps no pages of its own: what a burst leaves is a connection (a server process of
    // PostgreSQL) a worker, and those go once quiet, down to the ones of before the burst (the writer's, the
    // start's).
    auto connections = [&] {
        const std::string n =
            ServerTestKit::QueryStore(server.DbPath(),
                                      "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                      "pid <> pg_backend_pid()");
        return std::atoi(n.c_str());
    };
    // What the burst took is the server's peak during it (its high-water mark, set back before each burst):
    // what it holds right after the burst is taken too late on a loaded machine, where the test's thread
    // comes to read it after the second in which the server has already given back.
    const auto resetPeak = [&] {
        std::ofstream clear("/proc/" + std::to_string(server.Pid()) + "/clear_refs");
        clear << "5" << std::flush;
        return clear.good();
    };
    // One call first: what the server makes once and keeps (its store's first pages, the service's first
    // use) is not the burst's, and left inside the first burst's figures it halved what that one gave back.
    {
        test_http::Connection c(server.Port());
        EXPECT_EQ(StatusOf(c.Request("POST", kPath, {}, ValidInfo("admin", "admin123"))), "0");
    }
    const int before = ServerTestKit::TestOnPostgresql() ? connections() : 0;
    for (int time = 0; time < 2; ++time) {
        const bool peakReset = resetPeak();
        if (ServerTestKit::TestOnPostgresql()) {
            // The most connections while the burst runs (read after it, they may be gone already).
            std::atomic<bool> bursting{true};
            int busy = 0;
            std::thread watch([&] {
                while (bursting) {
                    busy = std::max(busy, connections());
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
            burst();
            bursting = false;
            watch.join();
            int quiet = connections();
            for (int i = 0; i < 50 && quiet > before; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                quiet = connections();
            }
            std::cout << "burst " << time << ": " << busy << " connections after it, " << quiet << " once quiet\n";
            EXPECT_GT(busy, before) << "burst " << time;
            EXPECT_LE(quiet, before) << "burst " << time;
            continue;
        }
        burst();
        const long busy = StatusKib(server.Pid(), peakReset ? "VmHWM:" : "VmRSS:");
        // Bounded: the server gives back a second after the last request.
        long quiet = StatusKib(server.Pid(), "VmRSS:");
        for (int i = 0; i < 300 && quiet > busy - 1024; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            quiet = StatusKib(server.Pid(), "VmRSS:");
        }
        std::cout << "burst " << time << ": " << busy / 1024 << (peakReset ? " MiB at its height, " : " MiB after it, ")
                  << quiet / 1024 << " MiB once quiet\n";
        EXPECT_LE(quiet, busy - 1024) << "burst " << time;
    }
}

}  // namespace
