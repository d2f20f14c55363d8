#include <gtest/gtest.h>

#include <sys/stat.h>

#include "SwarmTestUtil.h"
#include "TestKit/OwnProgramFolder.h"

using namespace swarm_test;

// The engine's shared folder is made beside the program by default ("Shared/"): these tests make theirs
// in a program folder of their own.
[[maybe_unused]] static const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

TEST(P2SPConfigTest, SharedFolder)
{
    TempDir dir;
    CP2SPConfig* config = CP2SPConfig::Instance();
    EXPECT_EQ(config->GetShareDir().Right(8), L"/Shared/");  // beside the program by default
    config->SetShareDir(dir.WSub("S"));
    EXPECT_EQ(config->GetShareDir(), dir.WSub("S/"));
    EXPECT_EQ(config->GetShareDir(), dir.WSub("S/"));
    struct stat st {};
    EXPECT_EQ(stat(dir.Sub("S").c_str(), &st), 0);
    // One level only: a folder whose parent is missing is not made, its text is returned.
    config->SetShareDir(dir.WSub("no/such"));
    EXPECT_EQ(config->GetShareDir(), dir.WSub("no/such/"));
    EXPECT_NE(stat(dir.Sub("no").c_str(), &st), 0);
    config->SetShareDir(L"");
    EXPECT_EQ(config->GetShareDir(), L"");
    EXPECT_EQ(config->GetHttpWriteUnit(), 51200);
    EXPECT_EQ(config->GetWaitingQueueLength(), 10);
    CP2SPConfig::Release();
}
