// The computer's description in the record.
#include <gtest/gtest.h>

#include <fstream>

#include "SystemInfo.h"
#include "TestKit/TempFolder.h"

TEST(SystemInfoText, NameBitnessAndProcessorWithTheirFallbacks)
{
    TestKit::TempFolder folder("feedback-sysinfo");
    const std::string osRelease = folder.Path() + "os-release", cpuinfo = folder.Path() + "cpuinfo";
    // The two lengths on either side of the limit: a processor name of 49 characters is kept
    // whole, one of 50 is dropped entirely and not shortened.
    const std::string name49(49, 'P'), name50(50, 'P');
    // Of several "model name" lines the first counts. One blank after the colon belongs to the
    // format and is dropped, so two blanks leave one in the result.
    struct Case {
        const char* what;
        std::string osText;  // empty: no file
        std::string cpuText;
        CString expected;
    } cases[] = {
        {"quoted name", "NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "processor\t: 0\nmodel name\t: AMD Ryzen 5 1600 Six-Core Processor\nmodel name\t: second\n",
         L"操作系统:Debian GNU/Linux 12 (bookworm) 64位 处理器:AMD Ryzen 5 1600 Six-Core Processor"},
        {"an unreadable os-release", "", "model name\t:  leading blank\n",
         L"操作系统:unknown OperatingSystem. 64位 处理器: leading blank"},
        {"no PRETTY_NAME", "NAME=Debian\n", "model name\t: " + name49 + "\n",
         L"操作系统:unknown OperatingSystem. 64位 处理器:" + CString(49, L'P')},
        {"a processor name of 50 characters", "PRETTY_NAME=Plain\n", "model name\t: " + name50 + "\n",
         L"操作系统:Plain 64位 处理器:"},
        {"no model name", "PRETTY_NAME='Single'\n", "processor\t: 0\n", L"操作系统:Single 64位 处理器:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty text stands for a file that is not there, so the one left by the previous case
        // has to go.
        std::remove(osRelease.c_str());
        if (!c.osText.empty()) std::ofstream(osRelease) << c.osText;
        std::ofstream(cpuinfo, std::ios::trunc) << c.cpuText;
        // Neither file states the bitness, yet the expected texts contain 64位, so they hold on a
        // 64-bit machine.
        EXPECT_EQ(feedback::GetSystemInfoText(osRelease, cpuinfo), c.expected);
    }
    // The bitness is tested by machine name, apart from the machine in use; armv7l and i686 must
    // give 32位.
    EXPECT_EQ(feedback::GetOsBitness("x86_64"), L"64位");
    EXPECT_EQ(feedback::GetOsBitness("aarch64"), L"64位");
    EXPECT_EQ(feedback::GetOsBitness("i686"), L"32位");
    EXPECT_EQ(feedback::GetOsBitness("armv7l"), L"32位");
}
