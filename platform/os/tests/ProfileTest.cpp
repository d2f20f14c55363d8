#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>
#include <iterator>
#include <vector>

#include "TestFolder.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

using namespace os;

namespace {

std::string Read(const CString& file)
{
    std::string bytes;
    ReadFile(file, bytes);
    return bytes;
}

// The fixture file: GBK text, CR LF, with the layouts the design's files use.
const std::string kFixture = text::ToGbk(
    L"; settings\r\n"
    L"[WSURL]\r\n"
    L"Endpoint = http://host:8080/ \r\n"
    L"quoted=\"  padded  \"\r\n"
    L"single='x'\r\n"
    L"empty=\r\n"
    L"dup=first\r\n"
    L"dup=second\r\n"
    L"\r\n"
    L"[company]\r\n"
    L"name=张三建设\r\n"
    L"长度=1234567890\r\n"
    L"[ spaced ]\r\n"
    L"k=v\r\n");

TEST(Profile, ReadsWithTheWindowsRules)
{
    TestFolder dir;
    const CString file = dir / L"a.ini";
    ASSERT_TRUE(WriteFile(file, kFixture));

    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* def;
        int buffer;
        const wchar_t* expected;
    } const cases[] = {
        {L"wsurl", L"endpoint", L"", 260, L"http://host:8080/"},  // names without case, value trimmed
        {L"WsUrl", L"ENDPOINT", L"", 260, L"http://host:8080/"},
        {L"wsurl", L"quoted", L"", 260, L"  padded  "},  // one pair of quotes goes
        {L"wsurl", L"single", L"", 260, L"x"},
        {L"wsurl", L"empty", L"dflt", 260, L""},          // present but empty beats the default
        {L"wsurl", L"dup", L"", 260, L"first"},           // the first occurrence counts
        {L"wsurl", L"missing", L"dflt  ", 260, L"dflt"},  // default loses trailing blanks
        {L"nosection", L"name", L"d", 260, L"d"},
        {L"company", L"name", L"", 260, L"张三建设"},  // GBK file text
        {L"company", L"长度", L"", 5, L"1234"},        // buffer N gives N-1 characters
        {L"company", L"长度", L"", 1, L""},
        {L"company", L"长度", L"", 0, L""},
        {L"company", L"missing", L"defaultvalue", 4, L"def"},  // the default is cut the same way
        {L"spaced", L"k", L"", 260, L"v"},                     // blanks inside the brackets
        {L"company", L"endpoint", L"", 260, L""},              // keys belong to their section
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, file, c.buffer), CString(c.expected))
            << text::ToUtf8(c.section) << "/" << text::ToUtf8(c.key) << " buffer " << c.buffer;
    }
    EXPECT_EQ(GetPrivateProfileString(L"wsurl", L"endpoint", L"none", dir / L"missing.ini"), L"none");
}

TEST(Profile, ReadsIntegersAndNames)
{
    TestFolder dir;
    const CString file = dir / L"a.ini";
    ASSERT_TRUE(WriteFile(file, "[s]\r\nw=1008\r\nneg= -5x\r\ntext=abc\r\nempty=\r\n[t]\r\n"));
    EXPECT_EQ(GetPrivateProfileInt(L"s", L"w", 0, file), 1008);
    EXPECT_EQ(GetPrivateProfileInt(L"s", L"neg", 0, file), -5);
    EXPECT_EQ(GetPrivateProfileInt(L"s", L"text", 7, file), 0);
    EXPECT_EQ(GetPrivateProfileInt(L"s", L"empty", 7, file), 0);
    EXPECT_EQ(GetPrivateProfileInt(L"s", L"missing", 7, file), 7);
    EXPECT_EQ(GetPrivateProfileSectionNames(file), (std::vector<CString>{L"s", L"t"}));
    EXPECT_EQ(GetPrivateProfileKeys(L"S", file), (std::vector<CString>{L"w", L"neg", L"text", L"empty"}));
}

// A call that takes several values reads the file once: the values are those of that moment.
TEST(Profile, SnapshotGivesTheValuesOfItsReadAndAMissingFileReadsAsEmpty)
{
    TestFolder dir;
    const CString file = dir / L"a.ini";
    ASSERT_TRUE(WriteFile(file, kFixture));
    const ProfileSnapshot snapshot(file);
    ASSERT_TRUE(WritePrivateProfileString(L"wsurl", L"endpoint", L"http://other/", file));
    EXPECT_EQ(snapshot.GetString(L"wsurl", L"ENDPOINT", L"d"), L"http://host:8080/");
    EXPECT_EQ(snapshot.GetString(L"wsurl", L"endpoint", L"d", 5), L"http");
    EXPECT_EQ(snapshot.GetString(L"company", L"长度", L"d"), L"1234567890");
    EXPECT_EQ(snapshot.GetInt(L"company", L"长度", 7), 1234567890);
    EXPECT_EQ(snapshot.GetInt(L"company", L"missing", 7), 7);
    EXPECT_EQ(ProfileSnapshot(file).GetString(L"wsurl", L"endpoint", L"d"), L"http://other/");
    const ProfileSnapshot missing(dir / L"none.ini");
    EXPECT_EQ(missing.GetString(L"wsurl", L"endpoint", L"default "), L"default");
    EXPECT_EQ(missing.GetInt(L"wsurl", L"w", 3), 3);
}

TEST(Profile, WriteCreatesFileAndSectionInGbkWithCrLf)
{
    TestFolder dir;
    const CString file = dir / L"new.ini";
    ASSERT_TRUE(WritePrivateProfileString(L"waypoints", L"dldir", L"/data/下载", file));
    EXPECT_EQ(Read(file), text::ToGbk(L"[waypoints]\r\ndldir=/data/下载\r\n"));
    ASSERT_TRUE(WritePrivateProfileString(L"other", L"k", L"1", file));
    ASSERT_TRUE(WritePrivateProfileString(L"WAYPOINTS", L"3dinfo", L"x", file));
    ASSERT_TRUE(WritePrivateProfileString(L"waypoints", L"DLDIR", L"y", file));
    EXPECT_EQ(Read(file), text::ToGbk(L"[waypoints]\r\nDLDIR=y\r\n3dinfo=x\r\n[other]\r\nk=1\r\n"));
    EXPECT_EQ(GetPrivateProfileString(L"waypoints", L"dldir", L"", file), L"y");

    // No folder, no file: the write fails like the Windows call.
    EXPECT_FALSE(WritePrivateProfileString(L"s", L"k", L"v", dir / L"nofolder/x.ini"));
}

TEST(Profile, WriteKeepsOtherLinesByteForByte)
{
    TestFolder dir;
    const CString file = dir / L"a.ini";
    // A stray byte that is no GBK and LF-only lines: untouched lines keep their bytes.
    ASSERT_TRUE(WriteFile(file, "[a]\nx=\x80\xFF\n\n[b]\ny=2\n"));
    ASSERT_TRUE(WritePrivateProfileString(L"a", L"z", L"3", file));
    EXPECT_EQ(Read(file), "[a]\r\nx=\x80\xFF\r\nz=3\r\n\r\n[b]\r\ny=2\r\n");
    ASSERT_TRUE(DeletePrivateProfileKey(L"b", L"y", file));
    ASSERT_TRUE(DeletePrivateProfileSection(L"A", file));
    EXPECT_EQ(Read(file), "[b]\r\n");
}

TEST(Profile, ReadOnlyFileIsNotWritten)
{
    TestFolder dir;
    const CString file = dir / L"ro.ini";
    ASSERT_TRUE(WritePrivateProfileString(L"s", L"k", L"old", file));
    ASSERT_TRUE(SetFileAttributes(file, kAttrReadOnly));
    EXPECT_FALSE(WritePrivateProfileString(L"s", L"k", L"new", file));
    EXPECT_EQ(GetPrivateProfileString(L"s", L"k", L"", file), L"old");
    ASSERT_TRUE(SetFileAttributes(file, kAttrNormal));
    EXPECT_TRUE(WritePrivateProfileString(L"s", L"k", L"new", file));
    EXPECT_EQ(GetPrivateProfileString(L"s", L"k", L"", file), L"new");
}

// Writers in several processes each add their own keys to one file: none is lost.
TEST(Profile, WritersInSeveralProcessesKeepEachOthersKeys)
{
    TestFolder dir;
    const CString file = dir / L"shared.ini";
    constexpr int kWriters = 4;
    constexpr int kKeys = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; ++k)
                ok = WritePrivateProfileString(L"s", CString::Formatted(L"w%dk%d", w, k), L"值", file) && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(GetPrivateProfileKeys(L"s", file).size(), static_cast<size_t>(kWriters * kKeys));
    EXPECT_EQ(GetPrivateProfileString(L"s", L"w3k24", L"", file), L"值");
}

}  // namespace

// Files the estimating programs save as UTF-16 read as their GBK twins; keys and sections list too.
TEST(Profile, ReadsUtf16WithItsByteOrderMark)
{
    TestFolder dir;
    const CString utf16 = dir / L"u16.ini";
    const CString gbk = dir / L"gbk.ini";
    const std::wstring body = L"[Eigenvalue]\r\nGUID={ABC}\r\nPRODUCT=土建预算\r\n";
    ASSERT_TRUE(WriteFile(utf16, std::string("\xFF\xFE") + text::ToUtf16Le(body)));
    ASSERT_TRUE(WriteFile(gbk, text::ToGbk(body)));
    for (const CString& file : {utf16, gbk}) {
        EXPECT_EQ(GetPrivateProfileString(L"Eigenvalue", L"PRODUCT", L"", file), CString(L"土建预算")) << file;
        EXPECT_EQ(GetPrivateProfileString(L"eigenvalue", L"guid", L"", file), CString(L"{ABC}")) << file;
        EXPECT_EQ(GetPrivateProfileKeys(L"Eigenvalue", file).size(), 2u) << file;
    }
    // Without the mark the same bytes are no profile text.
    ASSERT_TRUE(WriteFile(utf16, text::ToUtf16Le(body)));
    EXPECT_EQ(GetPrivateProfileString(L"Eigenvalue", L"PRODUCT", L"-", utf16), CString(L"-"));
}

// Reads of a file that has not changed may come from memory; every kind of change is seen by the
// next read, also one that keeps the size, one that sets the old times back, one right after the
// read, and one of a file read a few clock ticks after it was written (kept since then).
TEST(Profile, ARepeatedReadSeesEveryChangeOfTheFile)
{
    struct Case {
        const char* name;
        int writtenMsBefore;  // the first read's file was written this long before it; kSettled: seconds
        void (*change)(const std::string& path);
    };
    // In place: the same inode.
    static const auto kRewrite = [](const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        const std::string bytes = "[s]\r\nk=2\r\n";
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    };
    constexpr int kSettled = -1;
    const Case cases[] = {
        {"rewritten, same size", kSettled, kRewrite},
        {"rewritten at once, same size", 0, kRewrite},
        {"rewritten a few ticks after its write, same size", 60, kRewrite},
        {"rewritten, old times set back", kSettled,
         [](const std::string& path) {
             struct stat st {};
             ASSERT_EQ(::stat(path.c_str(), &st), 0);
             kRewrite(path);
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         }},
        {"replaced by a rename", kSettled,
         [](const std::string& path) {
             ASSERT_TRUE(WriteFile(FromNativePath(path + ".new"), "[s]\r\nk=2\r\n"));
             ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
         }},
        {"removed", kSettled, [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }},
    };
    // The files read after a while are written first, and left alone together.
    TestFolder dir;
    std::vector<CString> files;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        files.push_back(dir / (L"case" + std::to_wstring(i) + L".ini").c_str());
        if (cases[i].writtenMsBefore == kSettled) {
            ASSERT_TRUE(WriteFile(files.back(), "[s]\r\nk=1\r\n"));
        }
    }
    ::sleep(4);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const CString& file = files[i];
        if (c.writtenMsBefore != kSettled) {
            ASSERT_TRUE(WriteFile(file, "[s]\r\nk=1\r\n"));
            ::usleep(static_cast<useconds_t>(c.writtenMsBefore) * 1000);
        }
        EXPECT_EQ(ProfileSnapshot(file).GetInt(L"s", L"k", 0), 1);
        EXPECT_EQ(GetPrivateProfileInt(L"s", L"k", 0, file), 1);
        c.change(NativePath(file));
        const int expected = std::string(c.name) == "removed" ? 0 : 2;
        EXPECT_EQ(ProfileSnapshot(file).GetInt(L"s", L"k", 0), expected);
        EXPECT_EQ(GetPrivateProfileString(L"s", L"k", L"0", file), expected == 2 ? L"2" : L"0");
    }
}
