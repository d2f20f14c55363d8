// The loader in this process: names from the settings, one load per library that has the export.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>

#include "Journal/QXLog.h"
#include "ServerPaths/ServerPaths.h"
#include "TestKit/TempFolder.h"
#include "host/ModuleLoader.h"
#include "os/Profile.h"

using Crunch::CModuleLoader;

TEST(ModuleLoader, NamesComeFromTheSettingsAndALibraryWithTheExportLoadsOnce)
{
    TestKit::TempFolder folder("crunch-loader");
    setenv("KVX_SERVER_DIR", folder.Path().c_str(), 1);
    const CString cfg = GetServerPaths()->GetConfigFolder() + L"SchedulerCfg.ini";
    ASSERT_TRUE(os::WritePrivateProfileString(L"REVITMODULE", L"PRE_PROCESS", L"KvxTestStandIn.dll", cfg));
    ASSERT_TRUE(os::WritePrivateProfileString(L"REVITMODULE", L"BLOCK_PROCESS", L"KvxTestStandIn.dll", cfg));
    ASSERT_TRUE(os::WritePrivateProfileString(L"TJMODULE", L"COMMON_PROCESS", L"KvxTestNoEntry.dll", cfg));
    {
        CModuleLoader loader;
        EXPECT_EQ(loader.GetModuleName(DISCIPLINE_REVIT, STAGE_PREPROCESS), L"KvxTestStandIn.dll");
        EXPECT_EQ(loader.GetModuleName(DISCIPLINE_REVIT, STAGE_COMMON), L"");
        EXPECT_EQ(loader.GetModuleName(DISCIPLINE_NONE, STAGE_PREPROCESS), L"");
        EXPECT_EQ(loader.GetModuleName(DISCIPLINE_REVIT, 4), L"");

        // The library named for two stages: loaded once, a new object per request.
        std::unique_ptr<IKVXBaseModule> a(
            loader.CreateModule(loader.GetModuleName(DISCIPLINE_REVIT, STAGE_PREPROCESS)));
        std::unique_ptr<IKVXBaseModule> b(loader.CreateModule(loader.GetModuleName(DISCIPLINE_REVIT, STAGE_BLOCK)));
        ASSERT_TRUE(a && b);
        EXPECT_NE(a.get(), b.get());
        EXPECT_EQ(loader.LoadCount(), 1u);
        // Without the export nothing is kept, so every request loads it again.
        EXPECT_EQ(loader.CreateModule(L"KvxTestNoEntry.dll"), nullptr);
        EXPECT_EQ(loader.CreateModule(L"KvxTestNoEntry.dll"), nullptr);
        EXPECT_EQ(loader.LoadCount(), 3u);
        EXPECT_EQ(loader.CreateModule(L"NoSuchModule.dll"), nullptr);
        EXPECT_EQ(loader.LoadCount(), 3u);
        // The objects go before the loader frees their library.
    }
    // The lines the failed loads logged are written now, not by the log's writer after the folder has gone
    // (which made the log folder again inside it).
    GetQXLogMng()->FlushAll();
    unsetenv("KVX_SERVER_DIR");
}

// The load ahead reads the library's name and runs its first work while its caller is still busy (the
// worker's connection), and loads the library only once the caller answers yes: no for a connection that
// failed.
TEST(ModuleLoader, TheLoadAheadRunsItsFirstWorkBeforeItsAnswerAndLoadsOnlyOnAYes)
{
    TestKit::TempFolder folder("crunch-loader-ahead");
    setenv("KVX_SERVER_DIR", folder.Path().c_str(), 1);
    const CString cfg = GetServerPaths()->GetConfigFolder() + L"SchedulerCfg.ini";
    ASSERT_TRUE(os::WritePrivateProfileString(L"REVITMODULE", L"PRE_PROCESS", L"KvxTestStandIn.dll", cfg));
    const struct {
        bool answer;
        std::size_t loads;
    } cases[] = {{true, 1u}, {false, 0u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? "yes" : "no");
        CModuleLoader loader;
        std::promise<void> firstRan;
        std::promise<bool> answer;
        loader.LoadAheadBeside(
            DISCIPLINE_REVIT, STAGE_PREPROCESS, [&firstRan] { firstRan.set_value(); },
            [asked = answer.get_future().share()] { return asked.get(); });
        EXPECT_EQ(firstRan.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_TRUE(loader.LoadingAhead());
        answer.set_value(c.answer);
        EXPECT_EQ(loader.LoadCount(), c.loads);
    }
    GetQXLogMng()->FlushAll();
    unsetenv("KVX_SERVER_DIR");
}
