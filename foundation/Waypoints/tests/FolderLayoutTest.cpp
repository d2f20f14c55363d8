// The folders of a layout whose program folder has no install base two levels above it (a program
// in the first folder level of a drive): the data and shell folders go into the program folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "FolderLayout.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

// Program folders of one and two levels exist only at the top of the file system; here they are
// relative ones in a working folder of the test's own, put back afterwards.
class InWorkingFolder {
public:
    explicit InWorkingFolder(const std::string& folder)
    {
        m_ok = ::getcwd(m_previous, sizeof m_previous) != nullptr && ::chdir(folder.c_str()) == 0;
    }
    ~InWorkingFolder()
    {
        if (m_ok) m_ok = ::chdir(m_previous) == 0;
    }
    InWorkingFolder(const InWorkingFolder&) = delete;
    InWorkingFolder& operator=(const InWorkingFolder&) = delete;
    bool Ok() const { return m_ok; }

private:
    char m_previous[PATH_MAX] = {};
    bool m_ok = false;
};

TEST(FolderLayout, WithoutAnInstallBaseTheDataAndShellFoldersLieInTheProgramFolder)
{
    const struct {
        const wchar_t* programFolder;
        bool hasBase;
        const wchar_t* base;  // where data and shell go
    } cases[] = {
        {L"bin/", false, L"bin/"},
        {L"kvx/bin/", false, L"kvx/bin/"},
        {L"t/inst/bin/", true, L"t/"},
    };
    TestKit::TempFolder folder("kvx-layout");
    ASSERT_TRUE(folder.Ok());
    const InWorkingFolder here(folder.Path());
    ASSERT_TRUE(here.Ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.programFolder));
        // Each level of the program folder, as an installation has them.
        for (int at = 0; (at = CString(c.programFolder).Find(L'/', at)) >= 0; ++at)
            os::CreateDirectory(CString(c.programFolder).Left(at));
        ASSERT_TRUE(os::IsDirectory(c.programFolder));
        const waypoints::FolderLayout layout(c.programFolder);
        CString base;
        EXPECT_EQ(layout.InstallBase(base), c.hasBase);
        const CString b = c.base;
        EXPECT_EQ(layout.Data(), b + L"data/");
        EXPECT_EQ(layout.Shell(), b + L"shell/");
        EXPECT_EQ(layout.ShellConfig(), b + L"shell/shconfig/");
        EXPECT_TRUE(os::IsDirectory(b + L"data"));
        EXPECT_TRUE(os::IsDirectory(b + L"shell/shconfig"));
    }
}

// A settings file is copied from its template where it is missing and never over a file that exists; a
// template the installation lacks still gives the path, asked for again and again, and the file its caller
// writes there is kept.
TEST(FolderLayout, ASettingsFileIsMadeFromItsTemplateOnlyWhereItIsMissing)
{
    TestKit::TempFolder folder("kvx-settings");
    ASSERT_TRUE(folder.Ok());
    const CString root = os::text::FromUtf8(folder.Path());
    const waypoints::FolderLayout layout(root + L"bin/");
    ASSERT_TRUE(os::CreateDirectory(root + L"bin"));
    ASSERT_TRUE(os::WriteFile(layout.Template() + L"atmpl.ini", "[s]\r\nk=template\r\n"));
    const CString data = root;
    std::string bytes;

    EXPECT_EQ(waypoints::SettingsFile(data, L"a.ini", layout, L"atmpl.ini"), data + L"a.ini");
    ASSERT_TRUE(os::ReadFile(data + L"a.ini", bytes));
    EXPECT_EQ(bytes, "[s]\r\nk=template\r\n");
    ASSERT_TRUE(os::WriteFile(data + L"a.ini", "[s]\r\nk=mine\r\n"));
    EXPECT_EQ(waypoints::SettingsFile(data, L"a.ini", layout, L"atmpl.ini"), data + L"a.ini");
    ASSERT_TRUE(os::ReadFile(data + L"a.ini", bytes));
    EXPECT_EQ(bytes, "[s]\r\nk=mine\r\n");

    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(waypoints::SettingsFile(data, L"b.ini", layout, L"missingtmpl.ini"), data + L"b.ini");
        EXPECT_FALSE(os::PathExists(data + L"b.ini"));
    }
    ASSERT_TRUE(os::WriteFile(data + L"b.ini", "[s]\r\nk=caller\r\n"));
    EXPECT_EQ(waypoints::SettingsFile(data, L"b.ini", layout, L"missingtmpl.ini"), data + L"b.ini");
    ASSERT_TRUE(os::ReadFile(data + L"b.ini", bytes));
    EXPECT_EQ(bytes, "[s]\r\nk=caller\r\n");
}

}  // namespace
