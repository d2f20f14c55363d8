#include <gtest/gtest.h>
#include <unistd.h>

#include "CommonKit/EndPoint.h"
#include "TestKit/OwnProgramFolder.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

using namespace TKVX_TOOLBOX;

namespace {

// The tests write the program folder's settings files: they run in a program folder of their own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

CString TemplName() { return CString::Formatted(L"CommonKitTestTmpl-%d.xml", static_cast<int>(getpid())); }
CString XmlName() { return CString::Formatted(L"CommonKitTest-%d.xml", static_cast<int>(getpid())); }
CString IniName() { return CString::Formatted(L"commonkit-test-%d.ini", static_cast<int>(getpid())); }

// Settings under a server folder of its own, removed afterwards.
class EndPointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Folders and files of this process only: test programs may run side by side.
        GetWaypointsInit()->SetServerName(
            CString::Formatted(L"commonkit-endpoint-test-%d", static_cast<int>(getpid())));
        m_urlFile = GetWaypoints()->GetUrlSettingFile();
    }
    void TearDown() override
    {
        os::DeleteTree(GetWaypoints()->GetServerDataDir());
        GetWaypointsInit()->SetServerName(L"");
    }
    CString m_urlFile;
};

TEST_F(EndPointTest, EndPointIsBaseThenSuffixAndKeepsTheLastBaseRead)
{
    ASSERT_TRUE(os::WritePrivateProfileString(kUrlSection, kUrlEndpointKey, L"http://127.0.0.1:8080/", m_urlFile));
    EXPECT_EQ(GetEndPoint(L"qx/webservice/sys/userService"), "http://127.0.0.1:8080/qx/webservice/sys/userService");
    EXPECT_EQ(GetEndPoint(L""), "http://127.0.0.1:8080/");
    ASSERT_TRUE(os::WritePrivateProfileString(kUrlSection, kUrlEndpointKey, L"", m_urlFile));
    EXPECT_EQ(GetEndPoint(L"a"), "http://127.0.0.1:8080/a");
    ASSERT_TRUE(os::WritePrivateProfileString(kUrlSection, kUrlEndpointKey, L"http://10.0.0.2/", m_urlFile));
    EXPECT_EQ(GetEndPoint(L"a"), "http://10.0.0.2/a");
}

TEST_F(EndPointTest, PublishedServiceUrlHasOneSlashBetween)
{
    const CString pubFile = GetINIPath(kPubAddinFile);
    const CString key = CString::Formatted(L"SvcFilesTest%d", static_cast<int>(getpid()));
    ASSERT_TRUE(os::WritePrivateProfileString(kPubAddinSection, key, L"qx/files", pubFile));
    EXPECT_EQ(GetPubServFullUrl(L"http://h:1", key), "http://h:1/qx/files");
    EXPECT_EQ(GetPubServFullUrl(L"http://h:1/", key), "http://h:1/qx/files");
    EXPECT_EQ(GetPubServFullUrl(L"http://h:1/", L"NoSuchKey"), "http://h:1/");
    EXPECT_EQ(GetPubServFullUrl(L"http://h:1", L"NoSuchKey"), "http://h:1/");
    os::DeletePrivateProfileKey(kPubAddinSection, key, pubFile);
}

TEST_F(EndPointTest, IniValuesAreCutToThirtyNineCharacters)
{
    const CString value(L'x', 45);
    WriteValueToINI(IniName(), L"level", value);
    CString read;
    GetValueFromINI(IniName(), L"level", read);
    EXPECT_EQ(read, value.Left(39));  // a buffer of 40 with its terminating zero
    GetValueFromINI(IniName(), L"missing", read);
    EXPECT_EQ(read, L"");

    // A read-only file is still written.
    const CString path = GetWaypoints()->GetShellConfigDir() + IniName();
    ASSERT_TRUE(os::SetFileAttributes(path, os::kAttrReadOnly));
    WriteValueToINI(IniName(), L"level", L"2");
    GetValueFromINI(IniName(), L"level", read);
    EXPECT_EQ(read, L"2");
    os::DeleteFile(path);

    ASSERT_TRUE(os::WritePrivateProfileString(L"s", L"k", L"配置值", GetINIPath(IniName())));
    GetValueFromConfigINI(IniName(), L"s", L"k", read);
    EXPECT_EQ(read, L"配置值");
    os::DeleteFile(GetINIPath(IniName()));
}

TEST_F(EndPointTest, XmlCopyComesFromTheTemplateOnlyWhenMissing)
{
    const CString templ = GetWaypoints()->GetTemplateDir() + TemplName();
    const CString user = GetWaypoints()->GetUserDataDir() + XmlName();
    EXPECT_EQ(InitXmlPath(XmlName(), TemplName()), L"");
    EXPECT_FALSE(os::PathExists(user));

    ASSERT_TRUE(os::WriteFile(templ, "<a/>"));
    EXPECT_EQ(InitXmlPath(XmlName(), TemplName()), user);
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(user, bytes));
    EXPECT_EQ(bytes, "<a/>");

    // An existing copy stays as it is, even when the template changes.
    ASSERT_TRUE(os::WriteFile(templ, "<b/>"));
    EXPECT_EQ(InitXmlPath(XmlName(), TemplName()), user);
    ASSERT_TRUE(os::ReadFile(user, bytes));
    EXPECT_EQ(bytes, "<a/>");
    os::DeleteFile(templ);
}

}  // namespace
