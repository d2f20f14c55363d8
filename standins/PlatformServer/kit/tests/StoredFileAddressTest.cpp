#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "PlatformServer/StoredFileAddress.h"
#include "ServerTestKit/TestStore.h"

namespace fs = std::filesystem;
using namespace platform_server;

namespace {

const std::vector<Migration> kStoredFiles = {
    {1,
     "CREATE TABLE stored_file (uuid TEXT PRIMARY KEY, path TEXT NOT NULL, block_table TEXT, size INTEGER NOT "
     "NULL, enterprise_id INTEGER NOT NULL)"},
};

// A seeded file is written under the store folder at its first address. A store folder that has gone (a share
// no longer mounted) is not made again for it: the health check must still find it gone.
TEST(StoredFileAddress, ASeededFileIsWrittenUnderTheStoreFolderButNeverMakesOneThatHasGone)
{
    char pattern[] = "/tmp/StoredFileAddressTest-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    Store store;
    std::string error;
    ASSERT_TRUE(store.Open(ServerTestKit::NewTestStore((dir / "store.db").string()), kStoredFiles, error)) << error;
    {
        auto use = store.Write();
        Statement s(store, "INSERT INTO stored_file (uuid, path, size, enterprise_id) VALUES ('u1', ?, 3000, 1)");
        ASSERT_TRUE(s.Bind(1, std::string(kDemoFileFolder) + "/lib/a.qdb").Run());
    }
    FileSettings files;
    files.storeDir = (dir / "files").string();
    files.mirrors = {"/files"};
    StoredFileAddress address;
    EXPECT_FALSE(FindStoredFileAddress(store, files, "", "http://127.0.0.1:1", "u1", 0, address));
    EXPECT_FALSE(fs::exists(files.storeDir));

    fs::create_directory(files.storeDir);
    ASSERT_TRUE(FindStoredFileAddress(store, files, "", "http://127.0.0.1:1", "u1", 0, address));
    EXPECT_EQ(fs::file_size(dir / "files" / kDemoFileFolder / "lib" / "a.qdb"), 3000u);
    EXPECT_FALSE(address.blockInfo.empty());
    ASSERT_EQ(address.urls.size(), 1u);
    EXPECT_EQ(address.urls[0], "http://127.0.0.1:1/files/demo/lib/a.qdb");
    int leftovers = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "files"))
        leftovers += entry.path().extension() == ".writing";
    EXPECT_EQ(leftovers, 0);
    fs::remove_all(dir);
}

}  // namespace
