#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "KVXShell/ClientMng.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace kvxshell;
namespace fs = std::filesystem;

namespace {

class ShellClientList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Ok());
        fs::create_directories(temp.Path() + "shell");
    }
    std::string ListFile() const
    {
        std::string bytes;
        os::ReadFile(paths.GetClientListPath(), bytes);
        return bytes;
    }
    std::vector<CString> Versions(const CClientMng& list) const
    {
        std::vector<CString> versions;
        for (const ClientEntry& e : list.Entries()) versions.push_back(e.version);
        return versions;
    }

    TestKit::TempFolder temp{"kvx-shell-clients"};
    CShellWaypoints paths{CString(os::text::FromUtf8(temp.Path())) + L"shell"};
};

}  // namespace

TEST(ShellVersions, ValuesAndComparisons)
{
    const struct {
        const wchar_t* version;
        int value;
    } values[] = {{L"1.2.3", 10203},
                  {L"2.10.5", 21005},
                  {L"1.2", 102},
                  {L"1.2.0", 10200},
                  {L"7", 7},
                  {L"", 0},
                  {L"a.b.c", 0},
                  // A number beyond the int range counts as the largest (or smallest) int.
                  {L"4294967297", INT_MAX},
                  {L"-4294967297", INT_MIN}};
    for (const auto& c : values) EXPECT_EQ(GetVersionValue(c.version), c.value) << c.version;
    EXPECT_TRUE(IsSameMajorMinor(L"1.2.9", L"1.2.10"));
    EXPECT_FALSE(IsSameMajorMinor(L"1.3.0", L"1.2.0"));
    EXPECT_FALSE(IsSameMajorMinor(L"1", L"1"));
    EXPECT_FALSE(IsSameMajorMinor(L"", L"1.2"));
    EXPECT_TRUE(IsNewerVersion(L"1.2.10", L"1.2.3"));
    EXPECT_FALSE(IsNewerVersion(L"1.2.3", L"1.2.3"));
    for (const wchar_t* folder : {L"5.0.12", L"7", L"0.0.0"}) EXPECT_TRUE(IsClientVersion(folder)) << folder;
    for (const wchar_t* text : {L"", L"abc", L"-rf", L"../1.0.0", L"1..0", L".1", L"1.", L"1.0 ", L"1/0", L"１.0"})
        EXPECT_FALSE(IsClientVersion(text)) << text;
}

TEST_F(ShellClientList, WithoutAFileTheFoldersWithTwoDotsAreListedAndNothingIsWritten)
{
    for (const char* folder : {"1.2.3", "1.2.10", "tools", "2.0"})
        fs::create_directories(temp.Path() + "client/" + folder);
    CClientMng list(paths);
    list.Load();
    EXPECT_FALSE(list.LoadedFromFile());
    EXPECT_EQ(Versions(list), (std::vector<CString>{L"1.2.10", L"1.2.3"}));
    EXPECT_EQ(list.Entries().front().path, CString(os::text::FromUtf8(temp.Path())) + L"client/1.2.10");
    EXPECT_FALSE(os::PathExists(paths.GetClientListPath()));

    ClientEntry found;
    ASSERT_TRUE(list.Find(L"1.2.9", found));
    EXPECT_EQ(found.version, CString(L"1.2.10"));
    EXPECT_FALSE(list.Find(L"1.3.0", found));
    EXPECT_EQ(list.GetNearestBase(L"1.3.0"), CString(L"1.2.10"));
    EXPECT_EQ(list.GetNearestBase(L"1.2.5"), CString(L"1.2.3"));
    EXPECT_EQ(list.GetNearestBase(L"1.0.0"), CString(L"0.0.0"));
    // A newer line in the list is never a base; no entries, no base.
    list.AddClient({L"$ROOT\\client\\1.4.1", L"1.4.1"});
    EXPECT_EQ(list.GetNearestBase(L"1.3.0"), CString(L"1.2.10"));
    EXPECT_EQ(CClientMng(paths).GetNearestBase(L"1.3.0"), CString(L"0.0.0"));
}

TEST_F(ShellClientList, TheFileIsSeededReadAndSavedAndAnotherVersionIsLeftAlone)
{
    CClientMng list(paths);
    ASSERT_TRUE(list.ReadList());
    EXPECT_EQ(ListFile(), "<?xml version=\"1.0\" encoding=\"gb2312\"?><qxclientmng version=\"1.0\"/>");
    list.AddClient({L"$ROOT\\client\\1.0.0", L"1.0.0"});
    list.AddClient({L"$ROOT\\client\\1.0.1", L"1.0.1"});
    ASSERT_TRUE(list.Save());
    EXPECT_NE(ListFile().find("gb2312"), std::string::npos) << ListFile();

    CClientMng again(paths);
    again.Load();
    EXPECT_TRUE(again.LoadedFromFile());
    EXPECT_EQ(Versions(again), (std::vector<CString>{L"1.0.1", L"1.0.0"}));
    EXPECT_EQ(again.Entries().back().path, CString(L"$ROOT\\client\\1.0.0"));

    const std::string other =
        "<?xml version=\"1.0\" encoding=\"gb2312\"?><qxclientmng version=\"2.0\"><client clientver=\"9.9.9\" "
        "path=\"x\"/></qxclientmng>";
    ASSERT_TRUE(os::WriteFile(paths.GetClientListPath(), other));
    CClientMng newer(paths);
    EXPECT_FALSE(newer.ReadList());
    EXPECT_TRUE(newer.Entries().empty());
    newer.AddClient({L"$ROOT\\client\\1.0.0", L"1.0.0"});
    EXPECT_FALSE(newer.Save());
    EXPECT_EQ(ListFile(), other);
}
