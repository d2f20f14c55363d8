#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "KVXShell/ShellLog.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace SHELL_LOG;

// The text after the stamp, as a text-mode stream writes it: every line feed as CR LF.
TEST(ShellLog, LineFormat)
{
    const struct {
        const wchar_t* text;
        const wchar_t* line;
    } cases[] = {
        {L"解压文件x不存在! 错误码:2", L"2026-03-04 05:06:07:008 TID:0x1a2b 解压文件x不存在! 错误码:2\r\n"},
        {L"two\nlines", L"2026-03-04 05:06:07:008 TID:0x1a2b two\r\nlines\r\n"},
        {L"already\r\nCR LF", L"2026-03-04 05:06:07:008 TID:0x1a2b already\r\r\nCR LF\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatLine(2026, 3, 4, 5, 6, 7, 8, 0x1a2b, c.text), CString(c.line)) << c.text;
}

// A path that names no folder has none to find or make.
TEST(ShellLog, APathWithoutAFolderGivesNoFile)
{
    CShellLog log;
    EXPECT_EQ(log.GetLogFile(L"shell.log"), nullptr);
}

TEST(ShellLog, LinesReachTheFileInOrderInGbkAndTheLastOnesWhenTheLogGoes)
{
    TestKit::TempFolder temp("kvx-shell-log");
    ASSERT_TRUE(temp.Ok());
    const CString path = CString(os::text::FromUtf8(temp.Path())) + L"a/b/shell.log";
    {
        CShellLog log;
        IShellLogFile* file = log.GetLogFile(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(file, log.GetLogFile(path));
        EXPECT_TRUE(std::filesystem::is_directory(temp.Path() + "a/b"));
        file->Write(L"第一行");
        file->Write(L"");
        file->Write(L"second");
    }
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(path, bytes));
    const std::string text = os::text::ToUtf8(os::text::FromGbk(bytes));
    const std::regex lines(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} TID:0x[0-9a-f]+ 第一行\r\n)"
                           R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} TID:0x[0-9a-f]+ second\r\n)");
    EXPECT_TRUE(std::regex_match(text, lines)) << text;
    EXPECT_NE(bytes.find(os::text::ToGbk(L"第一行")), std::string::npos);
}
