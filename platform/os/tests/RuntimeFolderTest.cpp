#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TestFolder.h"
#include "os/Files.h"
#include "os/RuntimeFolder.h"

namespace {

unsigned ModeOf(const CString& path)
{
    struct stat st {};
    if (::lstat(os::NativePath(path).c_str(), &st) != 0) return ~0u;
    return st.st_mode & 0777;
}

}  // namespace

TEST(RuntimeFolder, IsPrivateToTheUser)
{
    const CString folder = os::GetRuntimeFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(folder.Right(1), L"/");
    EXPECT_TRUE(os::IsDirectory(folder));
    EXPECT_EQ(ModeOf(folder.Left(folder.GetLength() - 1)), 0700u);
}

TEST(RuntimeFolder, PrivateFolderRule)
{
    TestFolder tmp;
    const std::string base = os::NativePath(tmp.Path());
    // A fresh name is made 0700; an open folder of the user is tightened.
    EXPECT_EQ(os::MakePrivateFolder(tmp / L"fresh"), tmp / L"fresh/");
    EXPECT_EQ(ModeOf(tmp / L"fresh"), 0700u);
    ::mkdir((base + "open").c_str(), 0755);
    ::chmod((base + "open").c_str(), 0777);
    EXPECT_EQ(os::MakePrivateFolder(tmp / L"open"), tmp / L"open/");
    EXPECT_EQ(ModeOf(tmp / L"open"), 0700u);
    // A link (even to a folder of the user) and a file are refused.
    ASSERT_EQ(::symlink((base + "fresh").c_str(), (base + "link").c_str()), 0);
    EXPECT_TRUE(os::MakePrivateFolder(tmp / L"link").IsEmpty());
    ASSERT_TRUE(os::WriteFile(tmp / L"file", "x"));
    EXPECT_TRUE(os::MakePrivateFolder(tmp / L"file").IsEmpty());
    // A folder of another user is refused (only root can make one here).
    ::mkdir((base + "other").c_str(), 0700);
    if (::chown((base + "other").c_str(), 4242, 4242) == 0) {
        EXPECT_TRUE(os::MakePrivateFolder(tmp / L"other").IsEmpty());
    }
}

TEST(RuntimeFolder, FileNames)
{
    const struct {
        const wchar_t* name;
        const wchar_t* file;
    } cases[] = {
        {L"FERRY_DLGINITEVENT", L"FERRY_DLGINITEVENT"},
        {L"上传下载管理器", L"上传下载管理器"},
        {L"a/b%c", L"a%2Fb%25c"},
        {L"line\nend", L"line%0Aend"},
        {L".", L"%2E"},
        {L"..", L"%2E%2E"},
        {L"...", L"..."},
    };
    for (const auto& c : cases) EXPECT_EQ(os::RuntimeFileName(c.name), CString(c.file)) << c.file;
}
