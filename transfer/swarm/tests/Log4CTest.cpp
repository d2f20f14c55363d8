#include <gtest/gtest.h>

#include <unistd.h>
#include <regex>

#include "Log4C.h"
#include "SwarmTestUtil.h"

using namespace swarm_test;

TEST(Log4CTest, LinesAreStampedAndWrittenInGbkWithCrLf)
{
    CLog4C* log = GetLog4C();
    const std::string path = os::text::ToUtf8(log->GetPath());
    EXPECT_NE(path.find("/log/log4cp2sp.log"), std::string::npos);
    EXPECT_EQ(log->Write(L""), 0);
    const CString marker = CString::Formatted(L"[INFO]: 日志测试 %d", static_cast<int>(::getpid()));
    EXPECT_EQ(log->Write(marker), marker.GetLength());
    ReleaseLog4C();  // what is queued reaches the file
    const std::string text = ReadAll(path);
    const std::string line = os::text::ToGbk(marker);
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.substr(at + line.size(), 2), "\r\n");
    const size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    EXPECT_TRUE(std::regex_match(text.substr(start, at - start),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} TID:0x[0-9a-f]+ )")));
}
