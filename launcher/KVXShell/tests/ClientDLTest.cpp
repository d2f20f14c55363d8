#include <gtest/gtest.h>

#include "KVXShell/ClientDL.h"

using namespace kvxshell;

TEST(ShellDownloadTexts, SizesStatesAndVersionNames)
{
    const struct {
        std::int64_t bytes;
        const wchar_t* text;
    } sizes[] = {
        {0, L"0.0KB"}, {1024LL * 1024, L"1024.0KB"}, {1024LL * 1024 + 1, L"1.0M"}, {1536LL * 1024 * 1024, L"1536.0M"}};
    for (const auto& c : sizes) EXPECT_EQ(SizeText(c.bytes), CString(c.text)) << c.bytes;

    const struct {
        int state;
        const wchar_t* text;
    } states[] = {{3, L"校验MD5码失败，请重新下载..."},
                  {4, L"拷贝文件到最终目录失败，请重新下载..."},
                  {5, L"重命名下载文件出错，请重新下载..."},
                  {6, L"任务初始化失败，请重新下载..."}};
    for (const auto& c : states) {
        CString text;
        EXPECT_TRUE(ErrorText(c.state, text));
        EXPECT_EQ(text, CString(c.text));
    }
    for (int state : {0, 1, 2, 7}) {
        CString text;
        EXPECT_FALSE(ErrorText(state, text));
        EXPECT_TRUE(text.IsEmpty());
    }
}

// A task whose total is not known yet (or is 0) keeps the bar at its start, without a division.
TEST(ShellDownloadTexts, TheBarStandsAtItsStartWhileTheTotalIsZero)
{
    const struct {
        std::int64_t downloaded, total;
        int position;
    } cases[] = {{0, 0, 0},     {4096, 0, 0},    {0, 100, 0},
                 {50, 100, 50}, {100, 100, 100}, {3LL << 30, 4LL << 30, 75}};  // sizes past 32 bits
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPosition(c.downloaded, c.total), c.position) << c.downloaded << "/" << c.total;
}

// Before a download starts (or after it stopped) there is no task: no texts, no position, no end.
TEST(ShellDownloadTexts, WithoutATaskNothingIsShown)
{
    const CShellWaypoints paths(L"/tmp/kvx-no-such-launcher/shell");
    CClientDL download(paths);
    EXPECT_TRUE(download.ProgressText().IsEmpty());
    EXPECT_TRUE(download.ZeroProgressText().IsEmpty());
    EXPECT_EQ(download.Position(), 0);
    bool finished = true;
    EXPECT_FALSE(download.IsFinished(finished));
    EXPECT_FALSE(finished);
}
