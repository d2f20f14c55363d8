/*
 * Stresses the buffered log with several threads on one file, then reads the file back. Each line
 * must match the full stamped shape, so a torn or mixed line fails at once. A counter per thread
 * proves that its records arrive in order and without gaps.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "Journal/QXLog.h"
#include "LogCore/BufferedLog.h"

namespace fs = std::filesystem;

// Four threads write to one file; every line arrives whole and each thread's lines in order.
TEST(QXLog, ConcurrentWritersLoseAndInterleaveNothing)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    fs::path dir = fs::temp_directory_path() / ("kvx-qxlog-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        // A 20 ms period makes writer passes overlap the writing threads. The enclosing block
        // matters: the manager's destructor makes the final pass before the file is read.
        logcore::BufferedLogManager<QX_LOG::IQXLogMng, QX_LOG::IQXLogFile> m(20);
        // The folder "sub" does not exist yet; GetLogFile has to create it.
        auto* f = m.GetLogFile(CString((dir / "sub" / "w.log").wstring()));
        ASSERT_NE(f, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([f, t] {
                for (int i = 0; i < kPerThread; ++i) f->Write(CString::Formatted(L"writer %d record %d 工程", t, i));
            });
        for (auto& th : threads) th.join();
    }
    std::ifstream in(dir / "sub" / "w.log", std::ios::binary);
    std::string line;
    // getline removes the LF, so the pattern ends with the CR; the four bytes before it are the
    // two Chinese characters in GBK.
    std::regex shape(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} TID:0x[0-9a-f]+ writer (\d) record (\d+) \xB9\xA4\xB3\xCC\r$)");
    int next[kThreads] = {};
    int total = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
        int t = std::stoi(m[1]), i = std::stoi(m[2]);
        ASSERT_EQ(i, next[t]) << "thread " << t;
        ++next[t];
        ++total;
    }
    EXPECT_EQ(total, kThreads * kPerThread);
    fs::remove_all(dir);
    EXPECT_EQ(GetQXLogMng(), GetQXLogMng());
}
