// The settings: defaults, the leading-digits rule, the remote switch, and the shipped files.

#include <filesystem>
#include <optional>
#include <thread>

#include "SchedulerFixture.h"
#include "TestKit/FileBytes.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

using namespace conductor;
namespace fs = std::filesystem;

namespace {

// One reading of all the settings. The aggregate lists below fill it by position, so the order of
// the fields is binding: two swapped ints would still compile and compare the wrong values. The
// version is held as GBK bytes.
struct Settings {
    int tcp, broadcast, udp, askMax, interval;
    bool remote;
    std::string version;
};

Settings ReadAll(const CString& ini)
{
    return {ReadTcpPort(ini),      ReadBroadcastPort(ini), ReadUdpPort(ini),   ReadAskMaxNum(ini),
            ReadIntervalTime(ini), IsRemoteOpen(ini),      ReadCfgVersion(ini)};
}

// Uses EXPECT throughout, so one run reports each field that differs, with the case's name beside
// it.
void ExpectSettings(const Settings& got, const Settings& want, const char* what)
{
    EXPECT_EQ(got.tcp, want.tcp) << what;
    EXPECT_EQ(got.broadcast, want.broadcast) << what;
    EXPECT_EQ(got.udp, want.udp) << what;
    EXPECT_EQ(got.askMax, want.askMax) << what;
    EXPECT_EQ(got.interval, want.interval) << what;
    EXPECT_EQ(got.remote, want.remote) << what;
    EXPECT_EQ(got.version, want.version) << what;
}

// Expected twice: when there is no file or no key, and from the shipped file, so the built-in
// defaults and that file must change together.
const Settings kDefaults{6661, 6662, 6663, 14, 500, false, "1.1"};

class SchedulerCfg : public SchedulerFolder {};

TEST_F(SchedulerCfg, NumbersAreTheirLeadingDigitsAndMissingKeysTheDefaults)
{
    struct Case {
        const char* what;
        // Kept apart from an empty text, which does make a file, one without sections.
        std::optional<std::wstring> ini;  // none: no file
        Settings want;
    };
    // A default stands in only for a missing key. A key that is there without leading digits gives
    // 0: TCPPORT=abc reads as 0, not 6661, while 250ms gives 250 and " 7000 " gives 7000. An empty
    // VERSION stays empty. The last case shows that section and key names match in either letter
    // case.
    const Case cases[] = {
        {"no file", std::nullopt, kDefaults},
        {"empty file", L"", kDefaults},
        {"sections without the keys", L"[SOCKET]\r\nX=1\r\n[SCHEDULER]\r\n", kDefaults},
        {"empty values",
         L"[SOCKET]\r\nTCPPORT=\r\n[SCHEDULER]\r\nASKMAXNUM=\r\nVERSION=\r\nINTERVALTIME=\r\n",
         {0, 6662, 6663, 0, 0, false, ""}},
        {"letters", L"[SOCKET]\r\nTCPPORT=abc\r\nUDPPORT=x7\r\n", {0, 6662, 0, 14, 500, false, "1.1"}},
        {"digits then a unit",
         L"[SCHEDULER]\r\nINTERVALTIME=250ms\r\n[SOCKET]\r\nBROADCASTPORT= 7000 \r\n",
         {6661, 7000, 6663, 14, 250, false, "1.1"}},
        {"other values",
         L"[socket]\r\ntcpport=1\r\n[SCHEDULER]\r\nVERSION=2.0版\r\nISOPEN=是\r\n",
         {1, 6662, 6663, 14, 500, true, os::text::ToGbk(L"2.0版")}},
    };
    for (const Case& c : cases) {
        const CString ini = GetSchedulerCfgPath();
        // Takes away the file of the case before, or a case without a file would read that one. In
        // the first round there is none, so the result is not checked.
        os::DeleteFile(ini);
        if (c.ini) {
            ASSERT_TRUE(os::WriteFile(ini, os::text::ToGbk(*c.ini))) << c.what;
        }
        ExpectSettings(ReadAll(ini), c.want, c.what);
    }
}

TEST_F(SchedulerCfg, OnlyTheTextYesSwitchesRemoteSchedulingOn)
{
    const CString ini = GetSchedulerCfgPath();
    EXPECT_EQ(U(ini), Root() + "config/SchedulerCfg.ini");
    EXPECT_FALSE(IsRemoteOpen(ini));  // no file
    struct Case {
        const wchar_t* value;
        bool on;
    };
    // A blank after the word still counts as on; other words and numbers do not. Each round
    // overwrites the same key, hence the ASSERT on the write: after a failed one the old value
    // would be judged.
    for (const Case& c : {Case{L"否", false}, Case{L"1", false}, Case{L"yes", false}, Case{L"", false},
                          Case{L"是 ", true}, Case{L"是", true}}) {
        ASSERT_TRUE(os::WritePrivateProfileString(cfg::kScheduler, cfg::kIsOpen, c.value, ini));
        EXPECT_EQ(IsRemoteOpen(ini), c.on) << U(c.value);
    }
}

TEST_F(SchedulerCfg, ShippedFilesHoldTheDefaultsAndTheModulesInGbkWithCrLf)
{
    // The shipped files beside the tests' data folder (which need not exist).
    const std::string source = fs::path(KVX_TEST_DATA_DIR).parent_path().parent_path().string() + "/config/";
    for (const char* name : {"SchedulerCfg.ini", "Version.ini"}) {
        const std::string bytes = TestKit::FileBytes(source + name);
        // Stops here on an empty result, since two empty ones would pass as equal copies below.
        ASSERT_FALSE(bytes.empty()) << name;
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Searching bytes works in GBK text because the second byte of a character is never a
            // line feed. The test i > 0 covers a file that begins with one.
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << name;
            }
        }
        // The scheduler's copy and the worker's copy.
        EXPECT_EQ(TestKit::FileBytes(std::string(KVX_BIN_DIR) + "/config/" + name), bytes) << name;
        EXPECT_EQ(TestKit::FileBytes(std::string(KVX_BIN_DIR) + "/server/config/" + name), bytes) << name;
    }
    const CString ini = W(source + "SchedulerCfg.ini");
    ExpectSettings(ReadAll(ini), kDefaults, "shipped");
    // IsRemoteOpen is false for a missing key too, so the raw text is read to show that the key is
    // there.
    EXPECT_EQ(os::GetPrivateProfileString(cfg::kScheduler, cfg::kIsOpen, L"", ini), L"否");
    struct Module {
        const wchar_t* section;
        const wchar_t* pre;
        const wchar_t* block;
        const wchar_t* common;
    };
    // An empty name equals the fallback passed below, so it matches an empty key and an absent one
    // alike.
    for (const Module& m :
         {Module{L"TJMODULE", L"PrepTJ.dll", L"SplitTJ.dll", L"DimsTJ.dll"},
          Module{L"AZMODULE", L"PrepAZ.dll", L"SplitAZ.dll", L"CommonAZ.dll"},
          Module{L"GJMODULE", L"PrepGJ.dll", L"SplitGJ.dll", L"CommonGJ.dll"},
          Module{L"REVITMODULE", L"PrepRevit.dll", L"", L"CommonRevit.dll"}, Module{L"ZJMODULE", L"", L"", L""}}) {
        EXPECT_EQ(os::GetPrivateProfileString(m.section, L"PRE_PROCESS", L"", ini), m.pre) << U(m.section);
        EXPECT_EQ(os::GetPrivateProfileString(m.section, L"BLOCK_PROCESS", L"", ini), m.block) << U(m.section);
        EXPECT_EQ(os::GetPrivateProfileString(m.section, L"COMMON_PROCESS", L"", ini), m.common) << U(m.section);
    }
    EXPECT_EQ(ReadDataVersion(W(source)), L"8.0.0");
    EXPECT_EQ(ReadDataVersion(W(Root() + "nowhere/")), L"");
}

TEST_F(SchedulerCfg, AReadOnceGivesItsThreadTheValuesOfItsStartAndNoOneElse)
{
    const CString ini = GetSchedulerCfgPath();
    const CString other = W(Root() + "other.ini");
    ASSERT_TRUE(os::WriteFile(ini, "[SOCKET]\r\nTCPPORT=1\r\n"));
    ASSERT_TRUE(os::WriteFile(other, "[SOCKET]\r\nTCPPORT=1\r\n"));
    int elsewhere = 0;
    {
        // Holds TCPPORT=1 and no ISOPEN from here to the end of the block, whatever is written to
        // the file meanwhile.
        const SettingsReadOnce once(ini);
        ASSERT_TRUE(os::WriteFile(ini, os::text::ToGbk(L"[SOCKET]\r\nTCPPORT=2\r\n[SCHEDULER]\r\nISOPEN=是\r\n")));
        ASSERT_TRUE(os::WriteFile(other, "[SOCKET]\r\nTCPPORT=2\r\n"));
        const SettingsReadOnce inner(ini);  // changes nothing: the first read stays
        EXPECT_EQ(ReadTcpPort(ini), 1);
        EXPECT_FALSE(IsRemoteOpen(ini));
        // Another path is not covered by the held values and is read from its file.
        EXPECT_EQ(ReadTcpPort(other), 2);
        // The new thread sees the file's 2 while this one still gets 1. The join comes before
        // elsewhere is read.
        std::thread([&] { elsewhere = ReadTcpPort(ini); }).join();
    }
    EXPECT_EQ(elsewhere, 2);
    // With both objects gone, the same thread reads the file again.
    EXPECT_EQ(ReadTcpPort(ini), 2);
    EXPECT_TRUE(IsRemoteOpen(ini));
}

TEST_F(SchedulerCfg, LocalTextIsGbk)
{
    // The literal is split because a hex escape takes in all hex digits that follow: the 1 would
    // become part of \xF1.
    EXPECT_EQ(ToLocalText(L"否1.1"), std::string("\xB7\xF1") + "1.1");
    EXPECT_EQ(ToLocalText(CString()), "");
}

}  // namespace
