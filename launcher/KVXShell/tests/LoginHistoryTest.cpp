#include <gtest/gtest.h>

#include <string>

#include "KVXShell/LoginHistory.h"
#include "TestKit/TempFolder.h"
#include "os/DataProtection.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace kvxshell;

namespace {

class ShellLoginHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.Ok()); }
    // The launcher's folder ships the file with its root element only.
    void MakeFile(const std::string& users = "")
    {
        ASSERT_TRUE(os::WriteFile(
            path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<usersloginfo>\n" + users + "</usersloginfo>\n"));
    }
    static ShellLoginEntry Entry(const wchar_t* user, const wchar_t* time, bool autoLogin = false)
    {
        ShellLoginEntry e;
        e.user = user;
        e.digest = L"0192023a7bbd73250516f069df18b500";
        e.passwordLength = 8;
        e.autoLogin = autoLogin;
        e.loginTime = time;
        return e;
    }
    std::string File() const
    {
        std::string bytes;
        os::ReadFile(path, bytes);
        return bytes;
    }

    TestKit::TempFolder temp{"kvx-shell-history"};
    CString path = CString(os::text::FromUtf8(temp.Path())) + L"userloginfo.xml";
};

}  // namespace

TEST_F(ShellLoginHistoryTest, SavesTheTenNewestIntoAnExistingFileOnly)
{
    CShellLoginHistory history(path);
    EXPECT_FALSE(history.Load());
    history.Update(Entry(L"a", L"2026-01-01 10-00-00"));
    EXPECT_FALSE(history.Save());  // the launcher never creates the file
    EXPECT_FALSE(os::PathExists(path));

    MakeFile();
    for (int i = 0; i < 12; ++i) {
        CString user, time;
        user.Format(L"u%02d", i);
        time.Format(L"2026-01-%02d 10-00-00", i + 1);
        history.Update(Entry(user, time, i % 2 == 0));
    }
    ASSERT_TRUE(history.Save());
    CShellLoginHistory again(path);
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.Entries().size(), 10u);
    EXPECT_EQ(again.Entries().front().user, CString(L"u11"));
    EXPECT_EQ(again.Entries().back().user, CString(L"u02"));
    EXPECT_FALSE(again.Entries().front().autoLogin);
    EXPECT_TRUE(again.Entries()[1].autoLogin);
    EXPECT_EQ(again.Entries().front().digest, CString(L"0192023a7bbd73250516f069df18b500"));
    // The digest is stored sealed, never as it is.
    EXPECT_EQ(File().find("0192023a7bbd73250516f069df18b500"), std::string::npos);
}

TEST_F(ShellLoginHistoryTest, EqualTimesKeepFileOrderAndARepeatedUserIsUpdated)
{
    MakeFile(
        "<user><name>first</name><logintime>2026-02-01 08-00-00</logintime></user>\n"
        "<user><name>second</name><logintime>2026-02-01 08-00-00</logintime></user>\n"
        "<user><name>old</name><logintime>2025-02-01 08-00-00</logintime><autologin>1</autologin></user>\n");
    CShellLoginHistory history(path);
    ASSERT_TRUE(history.Load());
    ASSERT_EQ(history.Entries().size(), 3u);
    EXPECT_EQ(history.Entries()[0].user, CString(L"first"));
    EXPECT_EQ(history.Entries()[1].user, CString(L"second"));
    EXPECT_TRUE(history.Entries()[2].autoLogin);

    // "old" signs in again without "记住密码": moved to the front, password gone, name kept.
    ShellLoginEntry old = Entry(L"old", L"2026-03-01 09-30-00");
    old.digest.Empty();
    old.passwordLength = 0;
    history.Update(old);
    ASSERT_TRUE(history.Save());
    CShellLoginHistory again(path);
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.Entries().size(), 3u);
    EXPECT_EQ(again.Entries()[0].user, CString(L"old"));
    EXPECT_TRUE(again.Entries()[0].digest.IsEmpty());
    EXPECT_EQ(again.Entries()[0].passwordLength, 0);
    EXPECT_FALSE(again.Entries()[0].autoLogin);
    const auto newest = again.Newest();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->user, CString(L"old"));
}

TEST_F(ShellLoginHistoryTest, AnotherAccountsSealCountsAsEmptyAndTheClientsFieldsStay)
{
    std::wstring sealed;
    ASSERT_TRUE(os::protect::ProtectText(L"0192023a7bbd73250516f069df18b500", sealed));
    // Sealed under another key: the form is right, the tag does not match.
    std::wstring foreign = sealed;
    foreign[foreign.size() / 2] = foreign[foreign.size() / 2] == L'A' ? L'B' : L'A';
    ASSERT_TRUE(os::protect::LooksProtected(foreign));
    MakeFile("<user><name>admin</name><password>" + os::text::ToUtf8(foreign) +
             "</password><pwdlength>8</pwdlength><logintime>2026-01-01 10-00-00</logintime>"
             "<clientflag>x</clientflag></user>\n");
    CShellLoginHistory history(path);
    ASSERT_TRUE(history.Load());
    ASSERT_EQ(history.Entries().size(), 1u);
    EXPECT_TRUE(history.Entries()[0].digest.IsEmpty());
    ASSERT_TRUE(history.Save());
    EXPECT_NE(File().find("<clientflag>x</clientflag>"), std::string::npos) << File();
    EXPECT_NE(File().find("<autologin>0</autologin>"), std::string::npos) << File();
}

// The file as the launcher ships it (the root only) loads; the fields are written in the order
// name, password, pwdlength, autologin, logintime.
TEST_F(ShellLoginHistoryTest, AFileWithoutUsersLoadsAndFieldsAreWrittenInTheirOrder)
{
    MakeFile();
    CShellLoginHistory history(path);
    EXPECT_TRUE(history.Load());
    EXPECT_TRUE(history.Entries().empty());
    history.Update(Entry(L"admin", L"2026-01-01 10-00-00", true));
    ASSERT_TRUE(history.Save());
    const std::string file = File();
    std::size_t at = 0;
    for (const char* tag : {"<name>", "<password>", "<pwdlength>", "<autologin>", "<logintime>"}) {
        const std::size_t next = file.find(tag, at);
        ASSERT_NE(next, std::string::npos) << tag << " after byte " << at << " of " << file;
        at = next;
    }
}
