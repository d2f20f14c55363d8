#include <gtest/gtest.h>

#include "CommonKit/EndPoint.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"

using namespace TKVX_TOOLBOX;

namespace {

// Settings under a server folder of its own, removed afterwards.
class EndPointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetWaypointsInit()->SetServerName(L"commonkit-endpoint-test");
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
    ASSERT_TRUE(os::WritePrivateProfileString(kPubAddinSection, L"SvcFiles", L"qx/files", pubFile));
    EXPECT_EQ(GetPubServFullUrl(L"http://h:1", L"SvcFiles"), "http://h:1/qx/files");
    EXPECT_EQ(GetPubServFullUrl(L"http://h:1/", L"SvcFiles"), "http://h:1/qx/files");
    EXPECT_EQ(GetPubServFullUrl(L"http://h:1/", L"NoSuchKey"), "http://h:1/");
    os::DeletePrivateProfileKey(kPubAddinSection, L"SvcFiles", pubFile);
}

TEST_F(EndPointTest, IniValuesAreCutToThirtyNineCharacters)
{
    const CString value(L'x', 45);
    WriteValueToINI(L"commonkit-test.ini", L"level", value);
    CString read;
    GetValueFromINI(L"commonkit-test.ini", L"level", read);
    EXPECT_EQ(read, value.Left(kIniValueChars - 1));
    GetValueFromINI(L"commonkit-test.ini", L"missing", read);
    EXPECT_EQ(read, L"");

    // A read-only file is still written.
    const CString path = GetWaypoints()->GetShellConfigDir() + L"commonkit-test.ini";
    ASSERT_TRUE(os::SetFileAttributes(path, os::kAttrReadOnly));
    WriteValueToINI(L"commonkit-test.ini", L"level", L"2");
    GetValueFromINI(L"commonkit-test.ini", L"level", read);
    EXPECT_EQ(read, L"2");
    os::DeleteFile(path);

    ASSERT_TRUE(os::WritePrivateProfileString(L"s", L"k", L"配置值", GetINIPath(L"commonkit-test.ini")));
    GetValueFromConfigINI(L"commonkit-test.ini", L"s", L"k", read);
    EXPECT_EQ(read, L"配置值");
    os::DeleteFile(GetINIPath(L"commonkit-test.ini"));
}

TEST_F(EndPointTest, XmlCopyComesFromTheTemplateOnlyWhenMissing)
{
    const CString templ = GetWaypoints()->GetTemplateDir() + L"CommonKitTestTmpl.xml";
    const CString user = GetWaypoints()->GetUserDataDir() + L"CommonKitTest.xml";
    EXPECT_EQ(InitXmlPath(L"CommonKitTest.xml", L"CommonKitTestTmpl.xml"), L"");
    EXPECT_FALSE(os::PathExists(user));

    ASSERT_TRUE(os::WriteFile(templ, "<a/>"));
    EXPECT_EQ(InitXmlPath(L"CommonKitTest.xml", L"CommonKitTestTmpl.xml"), user);
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(user, bytes));
    EXPECT_EQ(bytes, "<a/>");

    // An existing copy stays as it is, even when the template changes.
    ASSERT_TRUE(os::WriteFile(templ, "<b/>"));
    EXPECT_EQ(InitXmlPath(L"CommonKitTest.xml", L"CommonKitTestTmpl.xml"), user);
    ASSERT_TRUE(os::ReadFile(user, bytes));
    EXPECT_EQ(bytes, "<a/>");
    os::DeleteFile(templ);
}

}  // namespace
