// The block store's room over HTTP, against the PlatformServer program with the demo data:
// anonymous partial uploads naming one enterprise leave another its room, one client address holds
// only its share, an idle partial upload goes with its bytes, and a booked upload takes blocks only
// from its account. Clients speak from addresses of their own on loopback (127.0.0.x), as the
// model-database client sends its blocks.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestKit/FileBytes.h"
#include "UploadClient.h"

namespace {

using namespace upload_test;

// A partial upload of 4 MiB: a first block that is not the last.
Reply StartPartial(const ServerTestKit::ServerProcess& server, const std::string& from, const std::string& epid,
                   const std::string& uuid)
{
    static const std::string block(4 * kMiB, 'p');
    return SendBlock(server, from, epid, uuid, platform_server::PasswordHash::WireDigest(uuid), block, 0, false);
}

std::unique_ptr<ServerTestKit::ServerProcess> StartServer(std::vector<std::string> args)
{
    ServerTestKit::ServerProcessOptions options;
    options.extraArgs = std::move(args);
    return std::make_unique<ServerTestKit::ServerProcess>(options);
}

// Fifteen anonymous 4 MiB partial uploads naming 1002, from one address or from fifteen, under a
// 64 MiB quota: 1002 holds what its own limits let it, and a 5 MiB file of 1001 is stored whole.
TEST(UploadRoom, PartialUploadsOfOneEnterpriseLeaveAnotherItsRoom)
{
    struct Case {
        const char* what;
        const char* partialMb;
        const char* addressPartialMb;
        bool fromOneAddress;
        int taken;               // of the fifteen
        bool anotherAddressToo;  // may a further address still start one for 1002
    };
    const Case cases[] = {
        {"the quota is each enterprise's own", "64", "64", false, 15, true},
        {"one address holds its share", "64", "16", true, 4, true},
        {"one enterprise holds its share", "32", "64", false, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto server = StartServer({"--upload-quota-mb", "64", "--upload-partial-mb", c.partialMb,
                                   "--upload-address-partial-mb", c.addressPartialMb});
        ASSERT_TRUE(server->Ok()) << server->Error();
        int taken = 0;
        for (int i = 0; i < 15; ++i) {
            const std::string from = c.fromOneAddress ? "127.0.0.2" : "127.0.0." + std::to_string(10 + i);
            const Reply reply = StartPartial(*server, from, "1002", "squat-" + std::to_string(i));
            if (reply.taken) {
                EXPECT_EQ(reply.held, 4 * kMiB);
                ++taken;
            } else {
                EXPECT_EQ(reply.fault, platform_server::kFaultSpaceShortage);
            }
        }
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(StartPartial(*server, "127.0.0.3", "1002", "another").taken, c.anotherAddressToo);

        std::string bytes(5 * kMiB, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
        const Reply stored = UploadFile(*server, "127.0.0.1", "1001", "ours", bytes);
        ASSERT_TRUE(stored.taken) << stored.fault;
        EXPECT_EQ(stored.held, 5 * kMiB);
        ASSERT_EQ(stored.uuid.size(), 32u);
        EXPECT_EQ(Query(*server,
                        "SELECT e.code, f.size FROM stored_file f JOIN enterprise e ON e.id = f.enterprise_id "
                        "WHERE f.uuid = '" +
                            stored.uuid + "'"),
                  "1001|" + std::to_string(5 * kMiB) + ";");
    }
}

// Two addresses each starting four anonymous 4 MiB uploads for 1001 (32 MiB of partial room, 16 per
// address, 16 without a sign-in): they hold the anonymous share together, not the whole room; a member's
// upload still has the rest, also when the member's name is beyond ASCII (张工, carried in UTF-8).
TEST(UploadRoom, AnonymousUploadsHoldTheirOwnShareOfAnEnterprise)
{
    auto server = StartServer(
        {"--upload-partial-mb", "32", "--upload-address-partial-mb", "16", "--upload-anonymous-partial-mb", "16"});
    ASSERT_TRUE(server->Ok()) << server->Error();
    int taken = 0;
    for (const char* from : {"127.0.0.2", "127.0.0.3"})
        for (int i = 0; i < 4; ++i)
            taken += StartPartial(*server, from, "1001", from + std::to_string(i)).taken ? 1 : 0;
    EXPECT_EQ(taken, 4);
    EXPECT_TRUE(StartPartial(*server, "127.0.0.4", "1002", "another enterprise").taken);
    const Account zhang{"张工", platform_server::PasswordHash::WireDigest("zhang123")};
    const std::string block(kMiB, 'm');
    const Reply member =
        SendBlock(*server, "127.0.0.5", "1001", "member", platform_server::PasswordHash::WireDigest("m"), block, 0,
                  false, platform_server::kMdbUploadPath, &zhang);
    EXPECT_TRUE(member.taken) << member.fault;
}

// An address at its share is still answered what its uploads hold, and adds nothing more.
TEST(UploadRoom, AnAddressAtItsShareAddsNothing)
{
    auto server = StartServer({"--upload-address-partial-mb", "8"});
    ASSERT_TRUE(server->Ok()) << server->Error();
    ASSERT_TRUE(StartPartial(*server, "127.0.0.2", "1001", "a").taken);
    ASSERT_TRUE(StartPartial(*server, "127.0.0.2", "1002", "b").taken);
    EXPECT_EQ(StartPartial(*server, "127.0.0.2", "1001", "c").fault, platform_server::kFaultSpaceShortage);
    const std::string more(kMiB, 'q');
    const std::string md5 = platform_server::PasswordHash::WireDigest("a");
    EXPECT_EQ(SendBlock(*server, "127.0.0.2", "1001", "a", md5, more, 4 * kMiB, false).fault,
              platform_server::kFaultSpaceShortage);
    // A block it already sent: nothing new to hold, so it is answered.
    const Reply again = StartPartial(*server, "127.0.0.2", "1001", "a");
    EXPECT_TRUE(again.taken) << again.fault;
    EXPECT_EQ(again.held, 4 * kMiB);
    // The same upload's next block from an address with room: its bytes go with it.
    const Reply moved = SendBlock(*server, "127.0.0.4", "1001", "a", md5, more, 4 * kMiB, false);
    EXPECT_TRUE(moved.taken) << moved.fault;
    EXPECT_EQ(moved.held, 5 * kMiB);
    EXPECT_TRUE(StartPartial(*server, "127.0.0.2", "1001", "c").taken);
}

// With a two-second idle time: two idle uploads that fill an address's share go, with their files
// and rows, and let a third in; an upload that keeps sending stays. The wait is bounded.
TEST(UploadRoom, AnIdlePartialUploadGoesWithItsBytes)
{
    auto server = StartServer({"--upload-address-partial-mb", "8", "--upload-idle-seconds", "2"});
    ASSERT_TRUE(server->Ok()) << server->Error();
    ASSERT_TRUE(StartPartial(*server, "127.0.0.2", "1002", "idle-1").taken);
    ASSERT_TRUE(StartPartial(*server, "127.0.0.2", "1002", "idle-2").taken);
    const std::string busyMd5 = platform_server::PasswordHash::WireDigest("busy");
    std::int64_t busyHeld = 0;
    bool third = false;
    std::string parts;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        const Reply busy = SendBlock(*server, "127.0.0.5", "1002", "busy", busyMd5, "b", busyHeld, false);
        ASSERT_TRUE(busy.taken) << busy.fault;
        ASSERT_EQ(busy.held, busyHeld + 1);
        busyHeld = busy.held;
        if (!third) {
            const Reply reply = StartPartial(*server, "127.0.0.2", "1002", "third");
            third = reply.taken;
            if (!third) {
                ASSERT_EQ(reply.fault, platform_server::kFaultSpaceShortage);
            }
        }
        parts = Query(*server, "SELECT client_uuid FROM upload_part ORDER BY client_uuid");
        if (third && parts == "busy;third;") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(third);
    EXPECT_EQ(parts, "busy;third;");
    EXPECT_GE(busyHeld, 2);  // it sent blocks through more than the idle time
    // The idle uploads start anew: a block after what they held is not written.
    const Reply idle =
        SendBlock(*server, "127.0.0.2", "1002", "idle-1", platform_server::PasswordHash::WireDigest("idle-1"),
                  std::string(kMiB, 'p'), 4 * kMiB, false);
    EXPECT_TRUE(idle.taken) << idle.fault;
    EXPECT_EQ(idle.held, 0);
    std::size_t files = 0;
    std::int64_t bytes = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(server->StorePath() + "/" + platform_server::kPartFolder)) {
        ++files;
        bytes += static_cast<std::int64_t>(entry.file_size());
    }
    EXPECT_EQ(bytes, 4 * kMiB + busyHeld);
    EXPECT_LE(files, 3u);  // busy, third and the new idle-1, which holds nothing
}

}  // namespace

// Eight strangers' anonymous 4 MiB partial uploads from eight addresses fill 1001's partial room; a
// package the transfer manager sends for a signed-in member of 1001 carries the account, so it is
// booked: the strangers' uploads give it their room, the longest idle first. Without the account,
// or with a wrong one, or with one of another enterprise, a package is a stranger's and refused.
TEST(UploadRoom, ABookedUploadTakesTheRoomStrangersHold)
{
    auto server = StartServer(
        {"--upload-partial-mb", "32", "--upload-address-partial-mb", "32", "--upload-anonymous-partial-mb", "32"});
    ASSERT_TRUE(server->Ok()) << server->Error();
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(
            StartPartial(*server, "127.0.0." + std::to_string(10 + i), "1001", "squat-" + std::to_string(i)).taken);
    std::string bytes(5 * kMiB, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
    const Account estimator{"estimator", platform_server::PasswordHash::WireDigest("estimator123")};
    const Account wrong{"estimator", platform_server::PasswordHash::WireDigest("guess")};
    const Account outsider{"guest", platform_server::PasswordHash::WireDigest("guest123")};  // of 1002
    for (const Account* stranger : {static_cast<const Account*>(nullptr), &wrong, &outsider}) {
        const Reply refused = UploadFile(*server, "127.0.0.1", "1001", "ours", bytes, stranger);
        EXPECT_EQ(refused.fault, platform_server::kFaultSpaceShortage) << (stranger ? stranger->user : "none");
    }
    const Reply stored = UploadFile(*server, "127.0.0.1", "1001", "ours", bytes, &estimator);
    ASSERT_TRUE(stored.taken) << stored.fault;
    EXPECT_EQ(stored.held, 5 * kMiB);
    EXPECT_EQ(Query(*server, "SELECT count(*) FROM stored_file WHERE uuid = '" + stored.uuid + "'"), "1;");
    // Two of the strangers' uploads made room for it (4 + 4 MiB of 32 held, 5 MiB asked).
    EXPECT_EQ(Query(*server, "SELECT count(*) FROM upload_part"), "6;");
}

// Strangers' partial uploads go after their own, shorter idle time; a booked one keeps the whole.
TEST(UploadRoom, StrangersPartialUploadsGoSooner)
{
    auto server = StartServer({"--upload-idle-seconds", "600", "--upload-anonymous-idle-seconds", "2"});
    ASSERT_TRUE(server->Ok()) << server->Error();
    const Account estimator{"estimator", platform_server::PasswordHash::WireDigest("estimator123")};
    ASSERT_TRUE(StartPartial(*server, "127.0.0.2", "1001", "stranger").taken);
    const std::string block(kMiB, 'b');
    ASSERT_TRUE(SendBlock(*server, "127.0.0.3", "1001", "booked", platform_server::PasswordHash::WireDigest("booked"),
                          block, 0, false, platform_server::kMdbUploadPath, &estimator)
                    .taken);
    std::string parts;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        StartPartial(*server, "127.0.0.4", "1002", "sweeper");  // a block sweeps
        parts = Query(*server, "SELECT client_uuid FROM upload_part WHERE client_uuid <> 'sweeper' ORDER BY 1");
        if (parts == "booked;") break;
    }
    EXPECT_EQ(parts, "booked;");
}

// From the wire: strangers who know a booked upload's client uuid and digest send junk blocks into it
// at the offset it has reached, also as its last block: without an account, with a wrong password,
// with another member's account. None is written; the owner's upload goes on and is stored whole,
// its digest checked. Before, the junk was written and the owner's upload failed its check.
TEST(BookedUpload, TakesBlocksOnlyFromTheAccountThatBookedIt)
{
    auto server = StartServer({});
    ASSERT_TRUE(server->Ok()) << server->Error();
    std::string bytes(5 * kMiB, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
    const std::string md5 = platform_server::PasswordHash::WireDigest(bytes);
    const std::string junk(kMiB, 'j');
    const Account estimator{"estimator", platform_server::PasswordHash::WireDigest("estimator123")};
    const Account wrong{"estimator", platform_server::PasswordHash::WireDigest("guess")};
    const Account zhang{"张工", platform_server::PasswordHash::WireDigest("zhang123")};  // another member of 1001
    const Account* const strangers[] = {nullptr, &wrong, &zhang};
    const auto junkBlock = [&](const Account* stranger, std::int64_t offset, bool last) {
        return SendBlock(*server, "127.0.0.66", "1001", "ours", md5, junk, offset, last,
                         platform_server::kMdbUploadPath, stranger);
    };
    Reply reply;
    int refused = 0;
    for (std::int64_t offset = 0; offset < static_cast<std::int64_t>(bytes.size()); offset = reply.held) {
        const std::string block = bytes.substr(static_cast<std::size_t>(offset), kMiB);
        const bool last = offset + static_cast<std::int64_t>(block.size()) >= static_cast<std::int64_t>(bytes.size());
        reply = SendBlock(*server, "127.0.0.1", "1001", "ours", md5, block, offset, last,
                          platform_server::kMdbUploadPath, &estimator);
        ASSERT_TRUE(reply.taken) << reply.fault;
        ASSERT_EQ(reply.held, offset + static_cast<std::int64_t>(block.size()));
        if (last) break;
        for (const Account* stranger : strangers) {
            for (const bool lastJunk : {false, true}) {
                const Reply junked = junkBlock(stranger, reply.held, lastJunk);
                EXPECT_EQ(junked.fault, platform_server::kFaultPermissionDenied)
                    << (stranger ? stranger->user : "none");
                refused += junked.taken ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(refused, 4 * 6);
    ASSERT_EQ(reply.uuid.size(), 32u) << reply.fault;
    const std::string path = Query(*server, "SELECT path FROM stored_file WHERE uuid = '" + reply.uuid + "'");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(TestKit::FileBytes(server->StorePath() + "/" + path.substr(0, path.size() - 1)), bytes);
}
