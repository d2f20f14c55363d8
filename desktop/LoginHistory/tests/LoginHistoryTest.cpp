#include <gtest/gtest.h>

#include <memory>

#include "LoginHistory/LoginHistory.h"
#include "TestKit/TempFolder.h"
#include "XmlKit/XMLTreeCreator.h"
#include "os/DataProtection.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

CString UserXml(int i, const CString& password, const CString& extra = L"")
{
    return CString::Formatted(
        L"<user><name>user%d</name><password>%s</password><pwdlength>%d</pwdlength>"
        L"<logintime>2026-01-%02d 08-00-00</logintime>%s</user>",
        i, password.c_str(), i, i, extra.c_str());
}

class LoginHistoryFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Ok());
        m_path = CString(os::text::FromUtf8(m_temp.Path())) + L"userloginfo.xml";
    }
    void WriteFile(const CString& users)
    {
        ASSERT_TRUE(
            os::WriteFile(m_path, os::text::ToUtf8(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<usersloginfo>" +
                                                   users + L"</usersloginfo>\n")));
    }
    TestKit::TempFolder m_temp{"kvx-history"};
    CString m_path;
};

}  // namespace

TEST_F(LoginHistoryFile, TwelveUsersAreReadNewestFirstAndWrittenBackAsTheTenNewest)
{
    CString users;
    for (int i = 1; i <= 12; ++i) users += UserXml(i, L"");
    WriteFile(users);
    CLoginHistory history(m_path);
    history.Read();
    ASSERT_EQ(history.Entries().size(), 12u);
    EXPECT_EQ(history.Entries().front().strUserName, L"user12");
    EXPECT_EQ(history.Entries().front().nPwdLength, 12);
    ASSERT_TRUE(history.Write());
    CLoginHistory again(m_path);
    again.Read();
    ASSERT_EQ(again.Entries().size(), 10u);
    EXPECT_EQ(again.Entries().back().strUserName, L"user3");
}

TEST_F(LoginHistoryFile, APlainCredentialIsAcceptedAndWrittenBackProtectedAndUnknownChildrenStay)
{
    WriteFile(UserXml(1, L"0192023a7bbd73250516f069df18b500", L"<autologin>1</autologin>"));
    CLoginHistory history(m_path);
    history.Read();
    ASSERT_EQ(history.Entries().size(), 1u);
    EXPECT_EQ(history.Entries()[0].strPassword, L"0192023a7bbd73250516f069df18b500");
    ASSERT_TRUE(history.Write());

    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    ASSERT_TRUE(tree->LoadFile(m_path));
    ASSERT_TRUE(tree->EnterNode(L"/usersloginfo/user"));
    CString stored, flag;
    tree->GetChildText(L"password", stored);
    tree->GetChildText(L"autologin", flag);
    EXPECT_TRUE(os::protect::LooksProtected(stored));
    EXPECT_EQ(flag, L"1");
    CLoginHistory again(m_path);
    again.Read();
    EXPECT_EQ(again.Entries()[0].strPassword, L"0192023a7bbd73250516f069df18b500");
}

TEST_F(LoginHistoryFile, WithoutAFileNothingIsReadAndNoneIsCreated)
{
    CLoginHistory history(m_path);
    EXPECT_FALSE(history.Read());
    EXPECT_TRUE(history.Entries().empty());
    LoginHistoryEntry entry;
    entry.strUserName = L"admin";
    history.AddOrUpdate(entry);
    EXPECT_FALSE(history.Write());
    EXPECT_FALSE(os::PathExists(m_path));
}

// The file as it is shipped, the root without users: read, no entries; a file of another root is not.
TEST_F(LoginHistoryFile, ARootWithoutUsersIsAnEmptyHistory)
{
    WriteFile(L"");
    CLoginHistory history(m_path);
    EXPECT_TRUE(history.Read());
    EXPECT_TRUE(history.Entries().empty());
    ASSERT_TRUE(os::WriteFile(m_path, std::string("<users/>")));
    EXPECT_FALSE(history.Read());
}

// A field given twice in one user: the first is read (and the launcher's flag too), the second dropped.
TEST_F(LoginHistoryFile, ARepeatedFieldIsReadFromItsFirstElement)
{
    WriteFile(
        L"<user><name>first</name><pwdlength>4</pwdlength><name>second</name><pwdlength>9</pwdlength>"
        L"<autologin>1</autologin><autologin>0</autologin><logintime>2026-01-01 08-00-00</logintime></user>");
    CLoginHistory history(m_path);
    ASSERT_TRUE(history.Read());
    ASSERT_EQ(history.Entries().size(), 1u);
    EXPECT_EQ(history.Entries()[0].strUserName, L"first");
    EXPECT_EQ(history.Entries()[0].nPwdLength, 4);
    using Field = std::pair<CString, CString>;
    EXPECT_EQ(history.Entries()[0].others, (std::vector<Field>{{L"autologin", L"1"}}));
}
