/*
 * Checks the path service against temporary roots set through KVX_SERVER_DIR, then reads the
 * settings under the default root. The variable belongs to the whole process, so each test sets or
 * clears it before asking for a folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ServerPaths/ServerPaths.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace {

TEST(ServerPaths, FoldersLieUnderTheRootAndAreMadeWhenAsked)
{
    TestKit::TempFolder root("ServerPathsTest");
    ASSERT_TRUE(root.Ok());
    setenv("KVX_SERVER_DIR", root.Path().c_str(), 1);
    ServerPaths::IServerPaths* paths = GetServerPaths();
    ASSERT_EQ(paths, GetServerPaths());
    // The service adds a "/" to the root only if it is missing, whereas base is used as it stands;
    // the comparisons therefore rely on Path() ending in "/".
    const CString base = os::text::FromUtf8(root.Path());
    EXPECT_EQ(paths->GetConfigFolder(), base + L"config/");
    EXPECT_EQ(paths->GetLogFolder(), base + L"log/");
    EXPECT_EQ(paths->GetWorkFolder(), base + L"work/");
    EXPECT_EQ(paths->GetTempFolder(), base + L"temp/");
    EXPECT_EQ(paths->GetMsgFolder(), base + L"msg/");
    // The model database's two folders are the configuration and work folders.
    EXPECT_EQ(paths->GetDbConfigDir(), base + L"config/");
    EXPECT_EQ(paths->GetDbWorkDir(), base + L"work/");
    // Runs after the getters, since asking for a folder is what creates it.
    for (const wchar_t* leaf : {L"config", L"log", L"work", L"temp", L"msg"})
        EXPECT_TRUE(os::IsDirectory(base + leaf)) << os::text::ToUtf8(leaf);
    EXPECT_EQ(paths->GetBaseFolder(), os::GetProgramFolder());

    // The configuration folder is remembered per root: a root named later gets its own, made.
    TestKit::TempFolder other("ServerPathsOther");
    ASSERT_TRUE(other.Ok());
    setenv("KVX_SERVER_DIR", other.Path().c_str(), 1);
    EXPECT_EQ(paths->GetConfigFolder(), os::text::FromUtf8(other.Path()) + L"config/");
    EXPECT_TRUE(os::IsDirectory(os::text::FromUtf8(other.Path()) + L"config"));
    unsetenv("KVX_SERVER_DIR");
}

TEST(ServerPaths, TheShippedSettingsNameTheExtractionServicePaths)
{
    // Without the variable the root is "server/" under the program folder.
    unsetenv("KVX_SERVER_DIR");
    const CString ini = GetServerPaths()->GetConfigFolder() + L"ServUrl.ini";
    // The empty default makes a missing file or key fail the comparison.
    EXPECT_EQ(os::GetPrivateProfileString(L"qx", L"url", L"", ini),
              CString(L"qx/webservice/extract/extractMutualService"));
    EXPECT_EQ(os::GetPrivateProfileString(L"extract", L"url", L"", ini),
              CString(L"webservice/extract/extractMutualService"));
}

}  // namespace
