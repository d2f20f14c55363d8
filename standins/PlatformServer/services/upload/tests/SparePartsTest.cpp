// Uploads that come side by side, as a drawing export sends its drawings: each first block names a part file the
// store made ahead, so no upload makes its file on its answer's path and the stored files are the files that were
// waiting.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "UploadClient.h"

namespace {

using namespace upload_test;
namespace fs = std::filesystem;

// The inodes of the unnamed files in the part folder that the server holds open ("#inode (deleted)" to the kernel).
std::set<ino_t> SparePartsOf(const ServerTestKit::ServerProcess& server)
{
    std::set<ino_t> inodes;
    std::error_code ec;
    const std::string folder = fs::weakly_canonical(fs::path(server.StorePath()) / platform_server::kPartFolder, ec);
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(server.Pid()) + "/fd", ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        struct stat st {};
        if (target.rfind(folder + "/#", 0) == 0 && ::stat(fd.path().c_str(), &st) == 0) inodes.insert(st.st_ino);
    }
    return inodes;
}

TEST(SpareParts, UploadsSideBySideAreEachStoredInAFileMadeAhead)
{
    constexpr std::size_t kSideBySide = 4;  // a drawing export's uploads at once
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    std::set<ino_t> spares = SparePartsOf(server);
    for (int wait = 0; wait < 500 && spares.size() < kSideBySide; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        spares = SparePartsOf(server);
    }
    ASSERT_EQ(spares.size(), kSideBySide);

    std::vector<Reply> replies(kSideBySide);
    std::vector<std::thread> senders;
    for (std::size_t i = 0; i < kSideBySide; ++i)
        senders.emplace_back([&, i] {
            const std::string bytes = "drawing " + std::to_string(i) + std::string(9000, static_cast<char>('a' + i));
            replies[i] = SendBlock(server, "127.0.0.1", "1001", "side-" + std::to_string(i),
                                   platform_server::PasswordHash::WireDigest(bytes), bytes, 0, true);
        });
    for (std::thread& sender : senders) sender.join();

    for (const Reply& reply : replies) {
        ASSERT_TRUE(reply.taken) << reply.fault;
        const std::string path = Query(server, "SELECT path FROM stored_file WHERE uuid = '" + reply.uuid + "'");
        ASSERT_FALSE(path.empty());
        struct stat st {};
        ASSERT_EQ(::stat((fs::path(server.StorePath()) / path.substr(0, path.size() - 1)).c_str(), &st), 0);
        EXPECT_EQ(spares.count(st.st_ino), 1u) << path;
    }
}

}  // namespace
