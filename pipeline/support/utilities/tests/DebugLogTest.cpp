#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "TestKit/FileBytes.h"
#include "TestKit/OwnProgramFolder.h"
#include "Utilities/DebugLog.h"
#include "Utilities/Tools.h"
#include "os/LogFolder.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;

// The time probe writes its file into the program folder, the debug log into the log folder beside it.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

TEST(TimeProbe, LinesAndClearing)
{
    fs::path dir = fs::path(KVX_TOOLS::GetModuleDir().c_str());
    std::shared_ptr<KVX_TOOLS::IKVXTimeTest> probe;
    GetIKVXTimeTest(probe);
    ASSERT_TRUE(probe);
    CString name = CString::Formatted(L"time-%d.txt", static_cast<int>(getpid()));
    probe->SetFileName(name);
    fs::path file = dir / fs::path(name.c_str());
    fs::remove(file);
    probe->WriteElapsed(L"Extract");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    probe->WriteElapsed(L"again");
    std::string bytes = TestKit::FileBytes(file);
    std::smatch m;
    std::regex two(
        R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\]Extract--(\d+\.\d{6})s\r\n\[[^\]]{19}\]again--(\d+\.\d{6})s\r\n$)");
    ASSERT_TRUE(std::regex_match(bytes, m, two)) << bytes;
    EXPECT_LT(std::stod(m[1]), std::stod(m[2]));
    probe->ClearFile();
    EXPECT_EQ(fs::file_size(file), 0u);
    fs::remove(file);
    // No "Report" folder: the line is dropped, nothing is made.
    probe->SetReportFileName(L"missing-report-folder/t.txt");
    probe->WriteElapsed(L"x");
    EXPECT_FALSE(fs::exists(dir / "Report" / "missing-report-folder"));
    // Clearing a file that cannot be made is the caller's to hear of; the probe stays usable.
    EXPECT_THROW(probe->ClearFile(), std::runtime_error);
    EXPECT_FALSE(fs::exists(dir / "Report" / "missing-report-folder"));
    probe->SetFileName(name);
    probe->ClearFile();
    EXPECT_EQ(fs::file_size(file), 0u);
    fs::remove(file);
}

TEST(DebugLog, NarrowAndWideTextsWriteTheSameLine)
{
    auto* log = GetDebugLog();
    ASSERT_EQ(log, GetDebugLog());
    fs::path file = fs::path(os::text::ToUtf8(os::LogFolderIn(KVX_TOOLS::GetModuleDir()))) / "DebugLog.txt";
    EXPECT_TRUE(fs::is_directory(file.parent_path()));
    log->WriteText(std::string("\xD6\xD0\xCE\xC4 narrow"));
    log->WriteText(CString(L"中文 narrow"));
    // The buffered log writes every 2000 ms; wait for both lines (bounded).
    std::string bytes;
    for (int i = 0; i < 600 && bytes.size() < 2 * 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        bytes = TestKit::FileBytes(file);
    }
    auto first = bytes.find("\xD6\xD0\xCE\xC4 narrow\r\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(bytes.find("\xD6\xD0\xCE\xC4 narrow\r\n", first + 1), std::string::npos);
}
