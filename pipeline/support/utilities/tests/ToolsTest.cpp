#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Utilities/Tools.h"
#include "os/Process.h"
#include "os/Registry.h"

namespace fs = std::filesystem;
using namespace KVX_TOOLS;

namespace {

std::vector<CString> Split(void (*fn)(const CString&, const CString&, std::vector<CString>&), const CString& text,
                           const CString& sep)
{
    std::vector<CString> out;
    fn(text, sep, out);
    return out;
}

using V = std::vector<CString>;

fs::path TempDir(const std::string& name)
{
    fs::path dir = fs::temp_directory_path() / ("kvx-tools-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(Tools, Splitting)
{
    EXPECT_EQ(Split(SplitString, L"a,,b,", L","), (V{L"a", L"", L"b"}));
    EXPECT_EQ(Split(SplitStringRaw, L"a,,b,", L","), (V{L"a", L"", L"b", L""}));
    EXPECT_EQ(Split(SplitString, L"", L","), V{});
    EXPECT_EQ(Split(SplitStringRaw, L"", L","), V{L""});
    EXPECT_EQ(Split(SplitString, L",a", L","), (V{L"", L"a"}));
    EXPECT_EQ(Split(SplitString, L"", L""), V{L""});
    EXPECT_EQ(Split(SplitString, L"a,b", L""), V{L"a,b"});
    V list{L"x"};
    SplitString(L"a", L",", list);
    EXPECT_EQ(list, (V{L"x", L"a"}));
}

TEST(Tools, FloorLists)
{
    struct Case {
        const wchar_t* text;
        V expected;
    } cases[] = {
        {L"1,5", {L"1", L"2", L"3", L"4", L"5"}},
        {L"-2，1", {L"-2", L"-1", L"0", L"1"}},
        {L"1,3,5", {L"1", L"2", L"3", L"4", L"5"}},
        {L"5,1", {L"5", L"1"}},
        {L"3,3", {L"3", L"3"}},
        {L"3,", {L"3", L"3"}},
        {L"1/3/5", {L"1", L"3", L"5"}},
        {L"1层2层", {L"1", L"2"}},
        {L"1,2000000000", {L"1", L"2000000000"}},  // wider than the cap: its two ends
    };
    for (const auto& c : cases) {
        V list{L"old"};
        SplitFloor(c.text, list);
        EXPECT_EQ(list, c.expected) << c.text;
    }
    // The cap counts the numbers of the range, both ends included.
    V capped;
    SplitFloor(L"1,1000", capped);
    EXPECT_EQ(capped.size(), 1000u);
    EXPECT_EQ(capped[999], L"1000");
    SplitFloor(L"0,1000", capped);
    EXPECT_EQ(capped, (V{L"0", L"1000"}));

    // The floor list of the tables and the axes splits at the first of its three separators only.
    EXPECT_EQ(SplitFloorList(L"1，3"), (V{L"1", L"2", L"3"}));
    EXPECT_EQ(SplitFloorList(L"B1/B2"), (V{L"B1", L"B2"}));
    EXPECT_EQ(SplitFloorList(L"1层2层"), (V{L"1层2层"}));
    EXPECT_EQ(SplitFloorList(L"B1"), (V{L"B1"}));

    V list{L"old"};
    SplitFloor(L"B1", list);
    EXPECT_EQ(list, (V{L"old", L"B1"}));
    SplitFloor(list, L",", L"");
    EXPECT_TRUE(list.empty());

    struct Count {
        const wchar_t* text;
        int count;
    } counts[] = {{L"1／5", 2}, {L"1，5", 5}, {L"B1", 1}, {L"1,3,5", 3}, {L"1/2/3", 3}, {L"1层2层", 1}};
    for (const auto& c : counts) EXPECT_EQ(GetFloorCount(c.text), c.count) << c.text;
}

TEST(Tools, Versions)
{
    struct Case {
        const wchar_t* text;
        int value;
    } cases[] = {{L"8", 8},        {L"8.0", 8000},   {L"8.1.2", 8001002}, {L"AZ 22.1.0", 22001000},
                 {L"AZ8.0", 8000}, {L" 8.0 ", 8000}, {L" AZ8.0", 0},      {L"ZA1", 1},
                 {L"", 0}};
    for (const auto& c : cases) EXPECT_EQ(ConvertVerToInt(c.text), c.value) << c.text;
    EXPECT_TRUE(IsCurVerSmall(L"21.9.9", L"22.1.0"));
    EXPECT_TRUE(IsCurVerSmall(L"8", L"7.0"));
    EXPECT_FALSE(IsCurVerSmall(L"23.0.0", L"22.1.0"));
}

TEST(Tools, Md5AndGuidTexts)
{
    EXPECT_EQ(GetStrMd5Code(CString()), L"");
    EXPECT_EQ(GetStrMd5Code(std::string()), L"");
    EXPECT_EQ(GetStrMd5Code(CString(L"abc")), L"900150983cd24fb0d6963f7d28e17f72");
    // Chinese text is hashed as its GBK bytes: "中文" is D6 D0 CE C4.
    EXPECT_EQ(GetStrMd5Code(CString(L"中文")), GetStrMd5Code(std::string("\xD6\xD0\xCE\xC4")));
    EXPECT_NE(GetStrMd5Code(CString(L"中文")), GetStrMd5Code(std::string("\xE4\xB8\xAD\xE6\x96\x87")));
    CString a, b;
    CreateGUID(a);
    CreateGUID(b);
    EXPECT_EQ(a.GetLength(), 32);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.SpanIncluding(L"0123456789ABCDEF"), a);
}

TEST(Tools, NumbersAndNames)
{
    struct Case {
        double value;
        const wchar_t* text;
    } cases[] = {{1.5, L"1.5"}, {2, L"2"}, {0.1234, L"0.123"}, {-0.0001, L"-0"}, {10, L"10"}};
    for (const auto& c : cases) EXPECT_EQ(FormatValue(c.value), c.text) << c.value;
    for (const wchar_t* t : {L"钢柱", L"钢梁", L"钢板", L"螺栓"}) EXPECT_TRUE(IsXkbComp(t));
    EXPECT_FALSE(IsXkbComp(L"钢筋"));
    EXPECT_FALSE(IsXkbComp(L""));
}

TEST(Tools, ProgramFolderPaths)
{
    CString dir = GetModuleDir();
    ASSERT_EQ(dir.Right(1), L"/");
    EXPECT_EQ(FormatDirPath(L"C:/a\\\\"), L"C:/a");
    EXPECT_EQ(FormatDirPath(L"/a/b/"), L"/a/b");
    CString folder = FormatDirPath(dir);
    CString parent = folder.Left(folder.ReverseFind(L'/'));
    EXPECT_EQ(GetRPathFromAPath(parent + L"/data/x.txt"), L"../data/x.txt");
    EXPECT_EQ(GetRPathFromAPath(folder + L"/cfg/a.ini"), L"cfg/a.ini");
    EXPECT_EQ(GetRPathFromAPath(folder), L"");
    EXPECT_EQ(GetAPathFromRPath(L"../data/x.txt"), parent + L"/data/x.txt");
    EXPECT_EQ(GetAPathFromRPath(L"cfg\\a.ini"), folder + L"/cfg/a.ini");
    EXPECT_EQ(GetAPathFromRPath(L""), folder + L"/");
    // Names that differ by letter case are other folders on this file system: a path whose last
    // folder differs from the program folder's only by case leaves the program folder.
    CString name = folder.Mid(folder.ReverseFind(L'/') + 1);
    CString other = name;
    other.MakeUpper();
    if (other == name) other.MakeLower();
    ASSERT_NE(other, name);
    EXPECT_EQ(GetRPathFromAPath(parent + L"/" + other + L"/x"), L"../" + other + L"/x");
    EXPECT_EQ(GetAPathFromRPath(GetRPathFromAPath(parent + L"/" + other + L"/x")), parent + L"/" + other + L"/x");
}

TEST(Tools, FolderOperations)
{
    fs::path dir = TempDir("folders");
    CString base = CString(dir.wstring());
    EXPECT_EQ(MyCreateDir(base + L"/a/b/c"), 1);
    EXPECT_EQ(MyCreateDir(base + L"/a/b/c"), 0);
    EXPECT_EQ(SeekFile(base + L"/a/b"), 1);
    EXPECT_EQ(SeekFile(base + L"/a/*"), 1);
    EXPECT_EQ(SeekFile(base + L"/nothing*"), 0);
    std::ofstream(dir / "a" / "f.txt") << "new";
    std::ofstream(dir / "a" / "b" / "g.txt") << std::string(2048, 'x');
    fs::create_directories(dir / "copy");
    std::ofstream(dir / "copy" / "f.txt") << "old content";
    EXPECT_EQ(MyCopyDir(base + L"/a", base + L"/copy"), 1);
    std::ifstream in(dir / "copy" / "f.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "new");
    EXPECT_TRUE(fs::exists(dir / "copy" / "b" / "g.txt"));
    EXPECT_NEAR(GetFileSize({base + L"/a"}), 2051.0 / 1048576.0, 1e-7);

    // Deleting never follows a link out of the folder.
    fs::path outside = TempDir("outside");
    std::ofstream(outside / "keep.txt") << "keep";
    fs::create_directory_symlink(outside, dir / "copy" / "link");
    EXPECT_EQ(DeleteNoNullDirectory((base + L"/copy/").c_str()), 1);
    EXPECT_FALSE(fs::exists(dir / "copy"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_EQ(DeleteNoNullDirectory(L""), 0);
    EXPECT_EQ(DeleteNoNullDirectory(nullptr), 0);
    fs::remove_all(dir);
    fs::remove_all(outside);
}

TEST(Tools, ProcessesByNameEndOnlyOurOwn)
{
    fs::path dir = TempDir("proc");
    // A copy of sleep under a name of its own, so no other process matches by accident.
    fs::copy_file("/bin/sleep", dir / "KvxSleeper");
    os::process::ProcessId pid = 0;
    ASSERT_TRUE(os::process::Start((dir / "KvxSleeper").wstring(), {L"30"}, pid));
    EXPECT_EQ(GetCurProcessCount(L"KvxSleeper"), 1);
    EXPECT_EQ(GetCurProcessCount(L"KvxSleeper.exe"), 1);
    EXPECT_EQ(GetCurProcessCount(L"kvxsleeper"), 0);
    EXPECT_EQ(KillProcess(L"kvxsleeper.exe"), 0);
    EXPECT_TRUE(os::process::IsRunning(pid));
    EXPECT_EQ(KillProcess(L"KvxSleeper.exe"), 0);
    EXPECT_FALSE(os::process::IsRunning(pid));
    EXPECT_EQ(GetCurProcessCount(L"KvxSleeper"), 0);

    // A process of that name this program did not start (another user's, say) is neither counted
    // nor ended, so a wait for the count to reach 0 ends.
    const std::string path = (dir / "KvxSleeper").string();
    char* const argv[] = {const_cast<char*>("KvxSleeper"), const_cast<char*>("30"), nullptr};
    pid_t stranger = 0;
    ASSERT_EQ(posix_spawn(&stranger, path.c_str(), nullptr, nullptr, argv, environ), 0);
    ASSERT_EQ(os::process::FindByName(L"KvxSleeper").size(), 1u);
    EXPECT_EQ(GetCurProcessCount(L"KvxSleeper"), 0);
    EXPECT_EQ(KillProcess(L"KvxSleeper"), 0);
    EXPECT_EQ(os::process::FindByName(L"KvxSleeper").size(), 1u);
    kill(stranger, SIGKILL);
    waitpid(stranger, nullptr, 0);
    fs::remove_all(dir);
}

TEST(Tools, RegistryValues)
{
    fs::path dir = TempDir("reg");
    os::registry::SetRegistryFolder(dir.wstring());
    CString value = L"unchanged";
    EXPECT_FALSE(QueryRegKey(L"SOFTWARE\\KVX", L"Path", value));
    EXPECT_TRUE(SetRegKey(L"SOFTWARE\\KVX", L"Path", L"/opt/kvx"));
    EXPECT_TRUE(QueryRegKey(L"software\\kvx", L"path", value));
    EXPECT_EQ(value, L"/opt/kvx");
    EXPECT_TRUE(SetRegKey(L"SOFTWARE\\KVX", L"Long", CString(L'x', 100)));
    value = L"unchanged";
    EXPECT_FALSE(QueryRegKey(L"SOFTWARE\\KVX", L"Long", value));
    EXPECT_EQ(value, L"unchanged");
    os::registry::SetRegistryFolder(L"");
    fs::remove_all(dir);
}
