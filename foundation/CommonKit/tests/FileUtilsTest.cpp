#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

#include "CommonKit/FileUtils.h"
#include "CommonKit/SoapFault.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Module.h"

using namespace TKVX_TOOLBOX;

namespace {

class ToolboxFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.Ok());
        dir_ = os::FromNativePath(folder_.Path());
    }
    void Touch(const wchar_t* name) { ASSERT_TRUE(os::WriteFile(dir_ + name, "x")); }

    TestKit::TempFolder folder_{"kvx-toolbox"};
    CString dir_;
};

TEST_F(ToolboxFolder, ListingsAndSearches)
{
    Touch(L"b.ini");
    Touch(L"a.xml");
    Touch(L"工程.INI");
    ASSERT_TRUE(os::CreateDirectory(dir_ + L"sub.ini"));

    std::vector<CString> files = {L"kept"};
    GetDirFiles(dir_, files);  // with or without a trailing '/'
    EXPECT_EQ(files, (std::vector<CString>{L"kept", L"a.xml", L"b.ini", L"工程.INI"}));
    files.clear();
    GetSuffixFiles(dir_.Left(dir_.GetLength() - 1), L"ini", files);
    EXPECT_EQ(files, (std::vector<CString>{L"b.ini", L"工程.INI"}));

    EXPECT_EQ(SeekFile(dir_ + L"*.xml"), 1);
    EXPECT_EQ(SeekFile(dir_ + L"b.ini"), 1);
    EXPECT_EQ(SeekFile(dir_ + L"*.doc"), 0);
    EXPECT_EQ(IsEmptyDirectory(dir_), 0);
    EXPECT_EQ(IsEmptyDirectory(dir_ + L"sub.ini"), 1);
    EXPECT_EQ(IsEmptyDirectory(dir_ + L"missing"), 1);

    CString module;
    GetModulePath(module);
    EXPECT_EQ(module, os::GetProgramFolder());
    EXPECT_EQ(module.back(), L'/');
}

TEST_F(ToolboxFolder, CanOpenFile)
{
    Touch(L"free");
    EXPECT_EQ(CanOpenFile(dir_ + L"free"), 1);
    EXPECT_EQ(CanOpenFile(dir_ + L"missing"), 0);
    EXPECT_EQ(CanOpenFile(dir_), 0);
    // Another holder keeps it locked: it cannot be opened exclusively.
    const int fd = ::open(os::NativePath(dir_ + L"free").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(CanOpenFile(dir_ + L"free"), 0);
    ::close(fd);
    EXPECT_EQ(CanOpenFile(dir_ + L"free"), 1);
}

TEST_F(ToolboxFolder, DeleteNoNullDirectoryRemovesReadOnlyFiles)
{
    ASSERT_TRUE(os::CreateDirectory(dir_ + L"t"));
    ASSERT_TRUE(os::CreateDirectory(dir_ + L"t/sub"));
    Touch(L"t/sub/ro");
    Touch(L"t/a");
    ASSERT_TRUE(os::SetFileAttributes(dir_ + L"t/sub/ro", os::kAttrReadOnly));
    EXPECT_EQ(DeleteNoNullDirectory(dir_ + L"t"), 1);
    EXPECT_FALSE(os::PathExists(dir_ + L"t"));
    EXPECT_EQ(DeleteNoNullDirectory(L""), 0);
    EXPECT_EQ(DeleteNoNullDirectory(dir_ + L"missing"), 0);
}

TEST_F(ToolboxFolder, RemoveFileReadOnlyAttribute)
{
    Touch(L"ro");
    ASSERT_TRUE(os::SetFileAttributes(dir_ + L"ro", os::kAttrReadOnly));
    RemoveFileReadOnlyAttribute(dir_ + L"ro");
    EXPECT_FALSE(os::IsReadOnly(dir_ + L"ro"));
    EXPECT_TRUE(os::DeleteFile(dir_ + L"ro"));

    // A file whose attributes cannot be had is the one case that shows a box.
    std::vector<CString> shown;
    const auto previous = SetWarningPrompter([&shown](const CString& text) { shown.push_back(text); });
    RemoveFileReadOnlyAttribute(dir_ + L"missing");
    SetWarningPrompter(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"去除文件只读属性失败!");
}

}  // namespace
