// Block uploads over two server processes on one store and one files folder, as several processes behind one
// address run: the blocks of one upload go to either process, one process may go down between blocks, and both
// may be sent the same block at once. The file is stored whole once, its digest checked, and a booked upload takes
// blocks only from its booker on either process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "UploadClient.h"

namespace shared_upload {

using namespace upload_test;
namespace PasswordHash = platform_server::PasswordHash;

constexpr std::int64_t kBlock = 64 * 1024;

std::string Bytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed) % 251);
    return bytes;
}

std::string StoredBytes(const ServerTestKit::ServerProcess& server, const std::string& uuid)
{
    const std::string path = Query(server, "SELECT path FROM stored_file WHERE uuid = '" + uuid + "'");
    if (path.size() < 2) return {};
    std::ifstream in(std::filesystem::path(server.StorePath()) / path.substr(0, path.size() - 1), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const Account kOwner{"manager", PasswordHash::WireDigest("manager123")};
const Account kOtherMember{"admin", PasswordHash::WireDigest("admin123")};  // also of 1001, not the booker

// The blocks of one file, each to the process its route names ('a', 'b'; 'K' ends the first process at once,
// as a crashed host goes): the first anonymously, then sent again by the owner to the other process, which books
// the upload without writing a byte, the rest with the owner's account. After each block that is not the last,
// another member sends junk at the reached offset (as a next and as a last block), after the first block to the
// process that took it unbooked, after the others to the other process while both are up; it is refused.
TEST(SharedUpload, BlocksGoToEitherProcessAndTheFileIsStoredWholeOnce)
{
    struct Case {
        const char* name;
        const char* route;
        bool wrongDigest;
    } cases[] = {
        {"blocks taking turns", "ababab", false},
        {"blocks taking turns, the digest wrong", "ababab", true},
        {"the first process ended between blocks", "aabKbb", false},
        {"every block to the second after the first", "abbbbb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerTestKit::ServerProcess first;
        ASSERT_TRUE(first.Ok()) << first.Error();
        ServerTestKit::ServerProcess second(first.Beside());
        ASSERT_TRUE(second.Ok()) << second.Error();
        const ServerTestKit::ServerProcess* servers[] = {&first, &second};
        const std::string route = c.route;
        const auto blocks = static_cast<std::int64_t>(route.size() - std::count(route.begin(), route.end(), 'K'));
        const std::string bytes = Bytes(static_cast<std::size_t>(blocks * kBlock - 100), 7);
        const std::string md5 = PasswordHash::WireDigest(c.wrongDigest ? bytes + "x" : bytes);
        bool firstUp = true;
        Reply reply;
        std::int64_t offset = 0;
        for (const char to : route) {
            if (to == 'K') {
                first.Kill();
                firstUp = false;
                continue;
            }
            const auto& server = *servers[to == 'a' ? 0 : 1];
            const std::string block = bytes.substr(static_cast<std::size_t>(offset), kBlock);
            const std::int64_t end = offset + static_cast<std::int64_t>(block.size());
            const bool last = end == static_cast<std::int64_t>(bytes.size());
            reply = SendBlock(server, "127.0.0.1", "1001", "shared", md5, block, offset, last,
                              platform_server::kMdbUploadPath, offset == 0 ? nullptr : &kOwner);
            if (last) break;
            ASSERT_TRUE(reply.taken) << reply.fault << " at " << offset;
            ASSERT_EQ(reply.held, end);
            offset = end;
            const auto& other = *servers[to == 'a' || !firstUp ? 1 : 0];
            const auto refusesJunk = [&](const ServerTestKit::ServerProcess& at) {
                for (const bool lastJunk : {false, true}) {
                    const Reply junk = SendBlock(at, "127.0.0.66", "1001", "shared", md5, std::string(kBlock, 'j'),
                                                 offset, lastJunk, platform_server::kMdbUploadPath, &kOtherMember);
                    EXPECT_EQ(junk.fault, platform_server::kFaultPermissionDenied) << "junk at " << offset;
                }
            };
            if (offset == kBlock) {
                // The owner sends the first block again to the other process: it books the upload there, writing
                // nothing, and the process that took the block anonymously learns of it.
                const Reply again = SendBlock(other, "127.0.0.1", "1001", "shared", md5, block, 0, false,
                                              platform_server::kMdbUploadPath, &kOwner);
                EXPECT_EQ(again.held, kBlock) << again.fault;
                refusesJunk(server);
            } else {
                refusesJunk(other);
            }
        }
        const auto& up = firstUp ? first : second;
        if (c.wrongDigest) {
            EXPECT_EQ(reply.fault, platform_server::kFaultDigestMismatch);
            EXPECT_EQ(Query(up, "SELECT count(*) FROM stored_file WHERE client_uuid = 'shared'"), "0;");
        } else {
            ASSERT_TRUE(reply.taken) << reply.fault;
            EXPECT_EQ(reply.held, static_cast<std::int64_t>(bytes.size()));
            EXPECT_EQ(Query(up, "SELECT count(*) FROM stored_file WHERE client_uuid = 'shared'"), "1;");
            EXPECT_TRUE(StoredBytes(up, reply.uuid) == bytes) << "the stored file is not the file";
        }
        EXPECT_EQ(Query(up, "SELECT count(*) FROM upload_part"), "0;");
        EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(up.StorePath()) / ".partial"));
    }
}

// Both processes are sent every block at the same moment (a sender that sent again where it took an answer for
// lost): the part file is written by one of them at a time, each block's bytes once, and the last block stores
// the file once, both answers naming it. Before, both wrote each block at the end of the file.
TEST(SharedUpload, TheSameBlockSentToBothProcessesAtOnceIsWrittenOnce)
{
    ServerTestKit::ServerProcess first;
    ASSERT_TRUE(first.Ok()) << first.Error();
    ServerTestKit::ServerProcess second(first.Beside());
    ASSERT_TRUE(second.Ok()) << second.Error();
    const std::string bytes = Bytes(static_cast<std::size_t>(12 * kBlock), 3);
    const std::string md5 = PasswordHash::WireDigest(bytes);
    Reply replies[2];
    for (std::int64_t offset = 0; offset < static_cast<std::int64_t>(bytes.size()); offset += kBlock) {
        const std::string block = bytes.substr(static_cast<std::size_t>(offset), kBlock);
        const bool last = offset + kBlock == static_cast<std::int64_t>(bytes.size());
        std::thread other([&] {
            replies[1] = SendBlock(second, "127.0.0.2", "1001", "twice", md5, block, offset, last,
                                   platform_server::kMdbUploadPath, &kOwner);
        });
        replies[0] = SendBlock(first, "127.0.0.1", "1001", "twice", md5, block, offset, last,
                               platform_server::kMdbUploadPath, &kOwner);
        other.join();
        for (const Reply& reply : replies) {
            ASSERT_TRUE(reply.taken) << reply.fault << " at " << offset;
            ASSERT_EQ(reply.held, offset + kBlock) << "at " << offset;
        }
    }
    ASSERT_FALSE(replies[0].uuid.empty());
    EXPECT_EQ(replies[0].uuid, replies[1].uuid);
    EXPECT_EQ(Query(first, "SELECT count(*) FROM stored_file WHERE client_uuid = 'twice'"), "1;");
    EXPECT_TRUE(StoredBytes(first, replies[0].uuid) == bytes) << "the stored file is not the file";
    EXPECT_EQ(Query(first, "SELECT count(*) FROM upload_part"), "0;");
}

// Two senders race through one upload, each sending to its own process what its last answer said comes next (as a
// sender resumes from the held length), eight times over: the two processes take turns on the part file, neither
// writes a byte twice or leaves a gap, and the upload is stored whole once, both senders told its uuid.
TEST(SharedUpload, TwoSendersRacingThroughOneUploadOnTwoProcessesStoreItWholeOnce)
{
    ServerTestKit::ServerProcess first;
    ASSERT_TRUE(first.Ok()) << first.Error();
    ServerTestKit::ServerProcess second(first.Beside());
    ASSERT_TRUE(second.Ok()) << second.Error();
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const std::string uuid = "race-" + std::to_string(round);
        const std::string bytes = Bytes(static_cast<std::size_t>(24 * kBlock - 7 * round), round);
        const std::string md5 = PasswordHash::WireDigest(bytes);
        const auto size = static_cast<std::int64_t>(bytes.size());
        Reply last[2];
        const auto send = [&](int which) {
            const ServerTestKit::ServerProcess& server = which == 0 ? first : second;
            Reply reply;
            reply.held = 0;
            for (int tries = 0; tries < 200 && reply.uuid.empty(); ++tries) {
                const std::int64_t offset = reply.held;
                const std::string block = bytes.substr(static_cast<std::size_t>(offset), kBlock);
                const bool end = offset + static_cast<std::int64_t>(block.size()) == size;
                Reply next = SendBlock(server, "127.0.0.1", "1001", uuid, md5, block, offset, end,
                                       platform_server::kMdbUploadPath, &kOwner);
                if (!next.taken) break;
                reply = next;
            }
            last[which] = reply;
        };
        std::thread other(send, 1);
        send(0);
        other.join();
        for (const Reply& reply : last) {
            EXPECT_EQ(reply.held, size) << reply.fault;
            EXPECT_EQ(reply.uuid, last[0].uuid);
        }
        ASSERT_FALSE(last[0].uuid.empty());
        EXPECT_EQ(Query(first, "SELECT count(*) FROM stored_file WHERE client_uuid = '" + uuid + "'"), "1;");
        EXPECT_TRUE(StoredBytes(first, last[0].uuid) == bytes) << "the stored file is not the file";
    }
    EXPECT_EQ(Query(first, "SELECT count(*) FROM upload_part"), "0;");
}

// A file sent whole in one block to both processes, the second a little later each round (a sender that sent again
// where it took an answer for lost): the later one may name a new part file once the first has renamed its file to
// the stored name and before its row is written. Stored once, both answers naming it, nothing left under the stored
// folder but the stored file. Before, the later process wrote its own file under the upload's row, which was still
// there, and stored the upload a second time.
TEST(SharedUpload, AWholeFileSentToBothProcessesOneAfterTheOtherIsStoredOnce)
{
    ServerTestKit::ServerProcess first;
    ASSERT_TRUE(first.Ok()) << first.Error();
    ServerTestKit::ServerProcess second(first.Beside());
    ASSERT_TRUE(second.Ok()) << second.Error();
    for (int round = 0; round < 48; ++round) {
        SCOPED_TRACE(round);
        const std::string uuid = "once-" + std::to_string(round);
        const std::string bytes = Bytes(static_cast<std::size_t>(kBlock / 2 + round), round);
        const std::string md5 = PasswordHash::WireDigest(bytes);
        Reply replies[2];
        // A sender sends the block again while it is answered that the write failed (two processes met on the file).
        const auto send = [&](const ServerTestKit::ServerProcess& server, const char* from) {
            Reply reply;
            for (int tries = 0; tries < 5 && !reply.taken; ++tries)
                reply = SendBlock(server, from, "1001", uuid, md5, bytes, 0, true);
            return reply;
        };
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(150 * (round % 16)));
            replies[1] = send(second, "127.0.0.2");
        });
        replies[0] = send(first, "127.0.0.1");
        other.join();
        for (const Reply& reply : replies) {
            ASSERT_TRUE(reply.taken) << reply.fault;
            EXPECT_EQ(reply.held, static_cast<std::int64_t>(bytes.size()));
        }
        ASSERT_FALSE(replies[0].uuid.empty());
        EXPECT_EQ(replies[0].uuid, replies[1].uuid);
        EXPECT_EQ(Query(first, "SELECT count(*) FROM stored_file WHERE client_uuid = '" + uuid + "'"), "1;");
        EXPECT_TRUE(StoredBytes(first, replies[0].uuid) == bytes) << "the stored file is not the file";
    }
    EXPECT_EQ(Query(first, "SELECT count(*) FROM upload_part"), "0;");
    const std::string stored = Query(first, "SELECT count(*) FROM stored_file WHERE path LIKE 'uploads/%'");
    const auto files = std::distance(
        std::filesystem::directory_iterator(std::filesystem::path(first.StorePath()) / platform_server::kUploadFolder),
        std::filesystem::directory_iterator());
    EXPECT_EQ(stored, std::to_string(files) + ";") << "a file under the stored folder that no row names";
}

// A whole file in one block to one process while the same upload is under way on the other (its first block
// taken there): the whole file is not stored beside that upload, which it finishes, once; no upload's row, no part
// file and no file the rows do not name are left. A stored one sent whole again is answered the stored file.
TEST(SharedUpload, AWholeFileOfAnUploadUnderWayOnTheOtherProcessFinishesThatUpload)
{
    ServerTestKit::ServerProcess first;
    ASSERT_TRUE(first.Ok()) << first.Error();
    ServerTestKit::ServerProcess second(first.Beside());
    ASSERT_TRUE(second.Ok()) << second.Error();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const std::string uuid = "whole-" + std::to_string(round);
        const std::string bytes = Bytes(static_cast<std::size_t>(kBlock + 1000 * round), round);
        const std::string md5 = PasswordHash::WireDigest(bytes);
        const Reply begun = SendBlock(first, "127.0.0.1", "1001", uuid, md5, bytes.substr(0, kBlock / 2), 0, false);
        ASSERT_TRUE(begun.taken) << begun.fault;
        ASSERT_EQ(begun.held, kBlock / 2);
        Reply whole;
        for (int tries = 0; tries < 5 && !whole.taken; ++tries)
            whole = SendBlock(second, "127.0.0.2", "1001", uuid, md5, bytes, 0, true);
        ASSERT_TRUE(whole.taken) << whole.fault;
        EXPECT_EQ(whole.held, static_cast<std::int64_t>(bytes.size()));
        ASSERT_FALSE(whole.uuid.empty());
        EXPECT_EQ(Query(first, "SELECT count(*) FROM stored_file WHERE client_uuid = '" + uuid + "'"), "1;");
        EXPECT_TRUE(StoredBytes(first, whole.uuid) == bytes) << "the stored file is not the file";
        const Reply again = SendBlock(round % 2 ? first : second, "127.0.0.1", "1001", uuid, md5, bytes, 0, true);
        EXPECT_EQ(again.uuid, whole.uuid);
        EXPECT_EQ(again.held, static_cast<std::int64_t>(bytes.size()));
    }
    EXPECT_EQ(Query(first, "SELECT count(*) FROM upload_part"), "0;");
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(first.StorePath()) / ".partial", ec) || ec)
        << "a part file left";
    const std::string stored = Query(first, "SELECT count(*) FROM stored_file WHERE path LIKE 'uploads/%'");
    const auto files = std::distance(
        std::filesystem::directory_iterator(std::filesystem::path(first.StorePath()) / platform_server::kUploadFolder),
        std::filesystem::directory_iterator());
    EXPECT_EQ(stored, std::to_string(files) + ";") << "a file under the stored folder that no row names";
}

}  // namespace shared_upload
