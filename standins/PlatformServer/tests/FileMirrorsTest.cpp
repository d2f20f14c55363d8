#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "PlatformServer/FileMirrors.h"
#include "PlatformServer/HttpServer.h"
#include "TestHttpClient.h"

namespace fs = std::filesystem;
using namespace platform_server;

namespace {

// A server with the file mirrors over a temporary store holding one 1000-byte file.
class FileMirrorsTest : public ::testing::Test {
protected:
    void SetUp() override { StartServer(false); }
    void TearDown() override
    {
        server_.reset();
        fs::remove_all(dir_);
    }

    void StartServer(bool testSwitches, int corruptCount = 1)
    {
        server_.reset();
        if (dir_.empty()) {
            char pattern[] = "/tmp/FileMirrorsTest-XXXXXX";
            dir_ = mkdtemp(pattern);
            fs::create_directories(dir_ / "store" / "proj");
            content_.resize(1000);
            for (std::size_t i = 0; i < content_.size(); ++i) content_[i] = static_cast<char>('a' + i % 26);
            std::ofstream(dir_ / "store" / "proj" / "data.bin", std::ios::binary) << content_;
            std::ofstream(dir_ / "secret.txt") << "outside";
            std::ofstream(dir_ / "store" / "empty.bin");
        }
        FileMirrors::Options o;
        o.storeRoot = dir_ / "store";
        o.testSwitches = testSwitches;
        o.corruptCount = corruptCount;
        o.stallTime = std::chrono::milliseconds(300);
        o.withoutOpenAt2 = withoutOpenAt2_;
        mirrors_ = std::make_unique<FileMirrors>(o);
        server_ = std::make_unique<HttpServer>(HttpServer::Options{});
        mirrors_->Register(*server_);
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
        port_ = server_->Port();
    }

    bool withoutOpenAt2_ = false;
    fs::path dir_;
    std::string content_;
    std::unique_ptr<FileMirrors> mirrors_;
    std::unique_ptr<HttpServer> server_;
    int port_ = 0;
};

TEST_F(FileMirrorsTest, AnswersRangesAsHttpSays)
{
    struct Case {
        const char* range;  // nullptr: no Range header
        unsigned status;
        const char* contentRange;
        std::size_t first, length;
    };
    const Case cases[] = {
        {nullptr, 200, "", 0, 1000},
        {"bytes=0-99", 206, "bytes 0-99/1000", 0, 100},
        {"bytes=900-999", 206, "bytes 900-999/1000", 900, 100},
        {"bytes=-10", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=500-", 206, "bytes 500-999/1000", 500, 500},
        {"bytes=50-40", 200, "", 0, 1000},
        {"bytes=1000-", 416, "bytes */1000", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range ? c.range : "(none)");
        std::map<std::string, std::string> h;
        if (c.range) h["range"] = c.range;  // the download engine writes the name in lower case
        auto r = test_http::Get(port_, "/files/proj/data.bin", h);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.Header("content-range"), c.contentRange);
        EXPECT_EQ(r.Header("accept-ranges"), "bytes");
        if (c.status != 416) {
            EXPECT_EQ(r.body, content_.substr(c.first, c.length));
            EXPECT_EQ(r.Header("content-length"), std::to_string(c.length));
        }
    }
    auto empty = test_http::Get(port_, "/files/empty.bin", {{"Range", "bytes=0-"}});
    EXPECT_EQ(empty.status, 416u);
    EXPECT_EQ(empty.Header("content-range"), "bytes */0");
}

TEST_F(FileMirrorsTest, ServesOneFileUnderEveryMirrorAndHead)
{
    for (const char* prefix : {"/files", "/mirror1", "/mirror2"}) {
        auto r = test_http::Get(port_, std::string(prefix) + "/proj/data.bin", {{"Range", "bytes=10-19"}});
        EXPECT_EQ(r.status, 206u) << prefix;
        EXPECT_EQ(r.body, content_.substr(10, 10)) << prefix;
    }
    test_http::Connection c(port_);
    auto head = c.Request("HEAD", "/files/proj/data.bin");
    EXPECT_EQ(head.status, 200u);
    EXPECT_EQ(head.Header("content-length"), "1000");
    EXPECT_TRUE(head.body.empty());
    // The connection is still usable after a HEAD.
    EXPECT_EQ(c.Request("GET", "/files/proj/data.bin").body, content_);
}

// The confinement checks, with openat2 and as on a kernel without it.
class FileMirrorsOpenTest : public FileMirrorsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        withoutOpenAt2_ = GetParam();
        StartServer(false);
    }
};

INSTANTIATE_TEST_SUITE_P(OpenAt2, FileMirrorsOpenTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Stepwise" : "OpenAt2"; });

TEST_P(FileMirrorsOpenTest, RefusesPathsLeavingTheStore)
{
    fs::create_symlink(dir_ / "secret.txt", dir_ / "store" / "link.txt");
    fs::create_directory_symlink(dir_, dir_ / "store" / "out");
    fs::create_directory_symlink(dir_ / "store" / "proj", dir_ / "store" / "inside");
    struct Case {
        const char* target;
        unsigned status;
    };
    const Case cases[] = {
        {"/files/../secret.txt", 403},
        {"/files/%2e%2e/secret.txt", 403},
        {"/files/proj/%2E%2E/%2E%2E/secret.txt", 403},
        {"/files/proj/..%2f..%2fsecret.txt", 403},
        {"/files/link.txt", 403},
        {"/files/out/secret.txt", 403},  // a folder link leading out
        {"/files/out/store/proj/data.bin", 403},
        {"/files/inside/data.bin", 403},  // a link is refused even where it stays inside
        {"/files/proj%00/data.bin", 400},
        {"/files/proj/%zz", 400},
        {"/files/nothing.bin", 404},
        {"/files/proj", 404},  // a folder is not a file
        {"/files/proj/data.bin?x=1", 200},
        {"/files/proj/%64ata.bin", 200},
    };
    for (const auto& c : cases) {
        // Written raw: a client library could normalise the target.
        const auto r =
            test_http::Raw(port_, std::string("GET ") + c.target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(r.status, c.status) << c.target;
        EXPECT_EQ(r.body.find("outside"), std::string::npos) << c.target;
    }
}

TEST_F(FileMirrorsTest, TestMirrorsExistOnlyWithTheSwitch)
{
    EXPECT_EQ(test_http::Get(port_, "/test/corrupt/proj/data.bin").status, 404u);
    EXPECT_EQ(test_http::Get(port_, "/test/stall/proj/data.bin").status, 404u);
}

TEST_F(FileMirrorsTest, TestMirrorsMisbehaveAsDocumented)
{
    StartServer(true, 1);
    auto corrupt = test_http::Get(port_, "/test/corrupt/proj/data.bin", {{"Range", "bytes=100-199"}});
    EXPECT_EQ(corrupt.status, 206u);
    ASSERT_EQ(corrupt.body.size(), 100u);
    EXPECT_NE(corrupt.body, content_.substr(100, 100));
    EXPECT_EQ(corrupt.body[50], static_cast<char>(content_[150] ^ 0xFF));
    // Only the first answer was corrupt.
    EXPECT_EQ(test_http::Get(port_, "/test/corrupt/proj/data.bin", {{"Range", "bytes=100-199"}}).body,
              content_.substr(100, 100));

    EXPECT_EQ(test_http::Get(port_, "/test/missing/proj/data.bin").status, 404u);

    // The stall mirror sends the head and half of the body, then holds, then closes.
    test_http::Connection c(port_);
    std::string raw = "GET /test/stall/proj/data.bin HTTP/1.1\r\nHost: x\r\nRange: bytes=0-99\r\n\r\n";
    boost::asio::write(c.Socket(), boost::asio::buffer(raw));
    std::string got;
    boost::system::error_code ec;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        char buf[512];
        std::size_t n = c.Socket().read_some(boost::asio::buffer(buf), ec);
        if (ec) break;
        got.append(buf, n);
    }
    auto held = std::chrono::steady_clock::now() - start;
    auto bodyAt = got.find("\r\n\r\n");
    ASSERT_NE(bodyAt, std::string::npos);
    EXPECT_NE(got.find("Content-Length: 100"), std::string::npos);
    EXPECT_EQ(got.substr(bodyAt + 4), content_.substr(0, 50));
    EXPECT_GE(held, std::chrono::milliseconds(250));
}

TEST_F(FileMirrorsTest, KeepsTheConnectionAlive)
{
    test_http::Connection c(port_);
    for (int i = 0; i < 5; ++i) {
        auto r = c.Request("GET", "/files/proj/data.bin",
                           {{"Range", "bytes=" + std::to_string(i * 10) + "-" + std::to_string(i * 10 + 9)}});
        EXPECT_EQ(r.status, 206u);
        EXPECT_EQ(r.body, content_.substr(static_cast<std::size_t>(i) * 10, 10));
        EXPECT_TRUE(r.keepAlive);
    }
    auto last = c.Request("GET", "/files/proj/data.bin", {}, std::string(), false);
    EXPECT_FALSE(last.keepAlive);
}

// A connection's piece for streamed bodies is as large as the first body needed; a later, longer one (several
// pieces) and a short one after it come whole on the same connection.
TEST_F(FileMirrorsTest, BodiesLongerThanTheConnectionsFirstComeWhole)
{
    std::string large(2 * 1024 * 1024 + 777, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
    std::ofstream(dir_ / "store" / "proj" / "large.bin", std::ios::binary) << large;
    const struct {
        const char* path;
        std::string range;
        std::string body;
    } cases[] = {
        {"/files/proj/data.bin", "bytes=0-9", content_.substr(0, 10)},
        {"/files/proj/large.bin", "", large},
        {"/files/proj/large.bin", "bytes=1048570-1048589", large.substr(1048570, 20)},
        {"/files/proj/data.bin", "", content_},
    };
    test_http::Connection c(port_);
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.path) + " " + k.range);
        auto r = k.range.empty() ? c.Request("GET", k.path) : c.Request("GET", k.path, {{"Range", k.range}});
        EXPECT_EQ(r.status, k.range.empty() ? 200u : 206u);
        EXPECT_TRUE(r.body == k.body) << r.body.size() << " bytes";
    }
}

TEST_F(FileMirrorsTest, ServesConcurrentClients)
{
    constexpr int kClients = 16;
    constexpr int kRequests = 40;
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kClients; ++t) {
        threads.emplace_back([&, t] {
            test_http::Connection c(port_);
            for (int i = 0; i < kRequests; ++i) {
                std::size_t first = static_cast<std::size_t>((t * kRequests + i) % 900);
                auto r = c.Request("GET", "/files/proj/data.bin",
                                   {{"Range", "bytes=" + std::to_string(first) + "-" + std::to_string(first + 99)}});
                if (r.status == 206 && r.body == content_.substr(first, 100)) ++good;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(good, kClients * kRequests);
}

TEST_P(FileMirrorsOpenTest, AFileSwappedForALinkWhileServedIsNeverFollowedOut)
{
    // A writer swaps store/swap.bin between a regular file and a link to a file outside the store,
    // each by an atomic rename, while the file is fetched over and over.
    const fs::path store = dir_ / "store";
    std::ofstream(store / "swap.bin") << "inside";
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        std::error_code ec;
        while (!stop) {
            std::ofstream(store / "swap.new") << "inside";
            fs::rename(store / "swap.new", store / "swap.bin", ec);
            fs::create_symlink(dir_ / "secret.txt", store / "swap.lnk", ec);
            fs::rename(store / "swap.lnk", store / "swap.bin", ec);
        }
    });
    int inside = 0, refused = 0, outside = 0;
    test_http::Connection c(port_);
    for (int i = 0; i < 3000; ++i) {
        const auto r = c.Request("GET", "/files/swap.bin");
        if (r.status == 200 && r.body == "inside") ++inside;
        else if (r.status == 403) ++refused;
        else if (r.body == "outside") ++outside;
        else ADD_FAILURE() << "status " << r.status << ": " << r.body;
    }
    stop = true;
    swapper.join();
    std::cout << "swapped file: " << inside << " served, " << refused << " refused as links\n";
    EXPECT_EQ(outside, 0);
}

}  // namespace
