// Blocks of one upload in flight at once over several connections, as the block sender keeps them,
// against the PlatformServer program: those that come before the block they follow wait for it and
// are written with it, in the order of their offsets, so the stored file is the file and the last
// block's digest check holds; a wrong digest still discards the upload, whatever the order the
// blocks came in.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TestHttpClient.h"
#include "UploadClient.h"

namespace {

using namespace upload_test;

constexpr std::int64_t kBlock = 51200;

TEST(BlocksInFlight, BlocksThatComeBeforeTheOnesTheyFollowGiveTheFileAndItsDigestCheck)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const struct {
        const char* what;
        std::vector<int> late;  // blocks sent once the others are on their way
        bool wrongDigest;
        int repeated;  // a block sent twice at once, or -1
        std::int64_t size = 7 * kBlock + 999;
    } cases[] = {
        {"all at once", {}, false, -1},
        {"the first block late", {0}, false, -1},
        {"the first and a middle block late", {0, 3}, false, -1},
        {"a block twice at once", {0}, false, 2},
        {"the first block late, a wrong digest", {0}, true, -1},
        // A file of one block, as a model's files come: its digest is made beside its syncs.
        {"one block", {}, false, -1, 20000},
        {"one block, a wrong digest", {}, true, -1, 20000},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = Sample(static_cast<std::size_t>(c.size), static_cast<unsigned>(++n));
        const auto size = static_cast<std::int64_t>(bytes.size());
        const std::string uuid = "flight" + std::to_string(n);
        const std::string md5 = platform_server::PasswordHash::WireDigest(c.wrongDigest ? bytes + "x" : bytes);
        const int blocks = static_cast<int>((size + kBlock - 1) / kBlock);
        std::vector<Reply> replies(static_cast<std::size_t>(blocks) + 1);
        auto send = [&](int i, std::size_t into) {
            const std::int64_t offset = i * kBlock;
            const std::string block = bytes.substr(static_cast<std::size_t>(offset), kBlock);
            replies[into] = SendBlock(server, "127.0.0.1", "1001", uuid, md5, block, offset,
                                      offset + static_cast<std::int64_t>(block.size()) >= size);
        };
        std::vector<std::thread> flights;
        auto isLate = [&](int i) { return std::find(c.late.begin(), c.late.end(), i) != c.late.end(); };
        for (int i = 0; i < blocks; ++i)
            if (!isLate(i)) flights.emplace_back(send, i, static_cast<std::size_t>(i));
        if (c.repeated >= 0) flights.emplace_back(send, c.repeated, static_cast<std::size_t>(blocks));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (int i : c.late) flights.emplace_back(send, i, static_cast<std::size_t>(i));
        for (std::thread& t : flights) t.join();

        // Every block is answered at most what it brought to its end, and no fault but the digest's. A block
        // that waited longer than the server waits was not written; it goes again, as the sender sends it.
        std::string fault;
        std::int64_t held = 0;
        for (int i = 0; i < blocks; ++i) {
            const Reply& r = replies[static_cast<std::size_t>(i)];
            if (!r.fault.empty()) {
                fault = r.fault;
                continue;
            }
            ASSERT_TRUE(r.taken);
            // A block that comes once the file is stored is answered the stored file, one sent twice (the copy
            // that came second) what is held.
            if (i != c.repeated) {
                EXPECT_TRUE(r.held <= (i + 1) * kBlock || r.held == size) << "block " << i << ": " << r.held;
            }
            held = std::max(held, r.held);
        }
        std::string stored;
        if (fault.empty() && replies[static_cast<std::size_t>(blocks) - 1].uuid.empty()) {
            for (Reply r; held < size; held = r.held) {
                const std::string block = bytes.substr(static_cast<std::size_t>(held), kBlock);
                r = SendBlock(server, "127.0.0.1", "1001", uuid, md5, block, held,
                              held + static_cast<std::int64_t>(block.size()) >= size);
                if (!r.fault.empty()) {
                    fault = r.fault;
                    break;
                }
                ASSERT_GT(r.held, held);
                stored = r.uuid;
            }
        } else {
            stored = replies[static_cast<std::size_t>(blocks) - 1].uuid;
        }
        const std::string rows = Query(server, "SELECT size, md5 FROM stored_file WHERE client_uuid = '" + uuid + "'");
        // Every file under the stored files' folder is a stored file's: the last block's file, named so before its
        // digest is checked (beside its syncs), is removed when the digest does not hold.
        std::error_code ec;
        const auto named = std::distance(
            std::filesystem::directory_iterator(std::filesystem::path(server.StorePath()) / "uploads", ec), {});
        EXPECT_EQ(std::to_string(named) + ";",
                  Query(server, "SELECT count(*) FROM stored_file WHERE path LIKE 'uploads/%'"));
        if (c.wrongDigest) {
            EXPECT_EQ(fault, platform_server::kFaultDigestMismatch);
            EXPECT_EQ(rows, "");
            // The upload was discarded: it starts again at 0.
            const std::int64_t ahead = std::min(kBlock, size / 2);
            const Reply again = SendBlock(server, "127.0.0.1", "1001", uuid, md5,
                                          bytes.substr(static_cast<std::size_t>(ahead), kBlock), ahead, false);
            EXPECT_EQ(again.held, 0);
            continue;
        }
        ASSERT_EQ(fault, "");
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(rows, std::to_string(size) + "|" + md5 + ";");
        const std::string path = Query(server, "SELECT path FROM stored_file WHERE uuid = '" + stored + "'");
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(ReadAll(std::filesystem::path(server.StorePath()) / path.substr(0, path.size() - 1)) == bytes);
    }
}

// The blocks of one upload written on one kept connection before any answer is read: each block's next
// request is waiting when its answer is sent, so the digest of what it wrote is left for later, a batch at a
// time for the store's hashers. The stored file is the file and its digest is checked all the same.
TEST(BlocksInFlight, BlocksSentOnOneConnectionBeforeTheirAnswersGiveTheFileAndItsDigestCheck)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    int n = 100;
    for (const bool wrongDigest : {false, true}) {
        SCOPED_TRACE(wrongDigest ? "a wrong digest" : "the file's digest");
        // Past two batches of the hashers, in blocks as the clients send them.
        const std::string bytes = Sample(12 * kBlock + 999, static_cast<unsigned>(++n));
        const auto size = static_cast<std::int64_t>(bytes.size());
        const std::string uuid = "pipelined" + std::to_string(n);
        const std::string md5 = platform_server::PasswordHash::WireDigest(wrongDigest ? bytes + "x" : bytes);
        std::string requests;
        int blocks = 0;
        for (std::int64_t offset = 0; offset < size; offset += kBlock, ++blocks)
            requests += BlockRequest(md5, uuid, bytes.substr(static_cast<std::size_t>(offset), kBlock), offset,
                                     offset + kBlock >= size);
        test_http::Connection connection(server.Port());
        boost::asio::write(connection.Socket(), boost::asio::buffer(requests));
        boost::beast::flat_buffer buffer;
        std::string last;
        for (int i = 0; i < blocks; ++i) {
            boost::beast::http::response<boost::beast::http::string_body> answer;
            boost::beast::http::read(connection.Socket(), buffer, answer);
            if (i + 1 < blocks) {
                ASSERT_EQ(answer.result_int(), 200u) << i << ": " << answer.body();
                EXPECT_NE(answer.body().find("<offset>" + std::to_string((i + 1) * kBlock) + "</offset>"),
                          std::string::npos)
                    << i << ": " << answer.body();
            }
            last = answer.body();
        }
        const std::string rows = Query(server, "SELECT size, md5 FROM stored_file WHERE client_uuid = '" + uuid + "'");
        if (wrongDigest) {
            EXPECT_NE(last.find(platform_server::kFaultDigestMismatch), std::string::npos) << last;
            EXPECT_EQ(rows, "");
            continue;
        }
        ASSERT_NE(last.find("<offset>" + std::to_string(size) + "</offset>"), std::string::npos) << last;
        EXPECT_EQ(rows, std::to_string(size) + "|" + md5 + ";");
        const std::string path = Query(server, "SELECT path FROM stored_file WHERE client_uuid = '" + uuid + "'");
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(ReadAll(std::filesystem::path(server.StorePath()) / path.substr(0, path.size() - 1)) == bytes);
    }
}

}  // namespace
