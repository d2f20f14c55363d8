#include "KVXClient/DlgModPsw.h"
#include "LoginHistory/LoginHistory.h"
#include "Reservoir/Reservoir.h"
#include "SignInServer.h"
#include "uikit/Prompter.h"

// The password change of a signed-in user against the demo server; the remembered credential of
// userloginfo.xml follows a change.
class ChangePassword : public SignInServerTest {
protected:
    void SetUp() override
    {
        SignInServerTest::SetUp();
        m_files.emplace();
        const std::string remembered =
            "<user><name>editor</name><password>" + os::text::ToUtf8(Md5Of(L"editor123")) +
            "</password><pwdlength>9</pwdlength><logintime>2026-01-01 08-00-00</logintime></user>";
        ASSERT_TRUE(m_files->MakeHistoryFile(remembered));
        ILoginDataOper* oper = GetLoginOperatorObj();
        ASSERT_EQ(oper->ValidateUser(L"editor", L"editor123", 0), 1);
        ASSERT_EQ(oper->Login(L"editor", L"editor123", 0, L"1001"), 1);
    }
    void TearDown() override
    {
        GetLoginOperatorObj()->NotifyExit();
        m_files.reset();
        SignInServerTest::TearDown();
    }
    // Types the three texts and clicks "修改"; true when the dialog closed.
    static bool Change(CDlgModPsw& dialog, const wchar_t* oldText, const wchar_t* newText, const wchar_t* repeat)
    {
        dialog.OldEdit()->Type(oldText);
        dialog.NewEdit()->Type(newText);
        dialog.RepeatEdit()->Type(repeat);
        dialog.OnCommand(uikit::IDOK);
        return dialog.IsEnded();
    }
    std::optional<LauncherFiles> m_files;
};

// The old password is checked in the client against the credential of the last change in this run,
// else against the history entry of exactly the signed-in name ("editor": an "Editor" is another). It
// comes first in the file: the last change is the process's.
TEST_F(ChangePassword, TheLastChangeThenTheHistoryEntryOfTheExactNameCheckTheOldPassword)
{
    ASSERT_TRUE(m_files->MakeHistoryFile(
        "<user><name>Editor</name><password>" + os::text::ToUtf8(Md5Of(L"other123")) +
        "</password><pwdlength>8</pwdlength><logintime>2026-01-01 08-00-00</logintime></user>"));
    const CString changed = L"密码修改成功!", refused = L"原始密码不正确,请重新输入!";
    auto run = [&](const wchar_t* oldText, const wchar_t* newText, const CString& box) {
        uikit::ScriptedPrompter script;
        script.ExpectDialog([&](uikit::Dialog& d) {
            const bool closed = Change(static_cast<CDlgModPsw&>(d), oldText, newText, newText);
            EXPECT_EQ(closed, box == changed) << os::text::ToUtf8(oldText);
            return closed ? uikit::IDOK : uikit::IDCANCEL;
        });
        script.ExpectBox(box, uikit::IDOK);
        CDlgModPsw dialog;
        dialog.DoModal();
        EXPECT_EQ(FailuresOf(script), "") << os::text::ToUtf8(oldText);
    };
    // "Editor" is not the user's entry: the server decides.
    run(L"editor123", L"tmppass1", changed);
    // Changed behind the client, the server would take "third12"; the client holds the last change.
    ILoginDataOper* oper = GetLoginOperatorObj();
    CString answer;
    ASSERT_NE(oper->ModifyPassword(Md5Of(L"tmppass1"), Md5Of(L"third12"), answer), 0);
    run(L"third12", L"editor12", refused);
    // Back as it was for the suite's other tests, the last change included.
    ASSERT_NE(oper->ModifyPassword(Md5Of(L"third12"), Md5Of(L"tmppass1"), answer), 0);
    run(L"tmppass1", L"editor123", changed);
    EXPECT_EQ(CDlgModPsw::GetLastChangedCredential(), Md5Of(L"editor123"));
}

TEST_F(ChangePassword, ChecksComeFirstThenTheServerDecidesAndTheRememberedCredentialFollows)
{
    struct Case {
        const wchar_t* oldText;
        const wchar_t* newText;
        const wchar_t* repeat;
        const wchar_t* message;
        bool newEmptied;
    };
    const Case cases[] = {
        {L"", L"abcdef", L"abcdef", L"原密码为空,请重新输入!", false},
        {L"editor123", L"", L"", L"新密码为空，请重新输入!", false},
        {L"editor123", L"abcdef", L"abcdeg", L"新密码两次输入不一致,请重新输入!", true},
        {L"editor123", L"abcde", L"abcde", L"请输入一个6-12位的密码!", true},
        {L"editor123", L"abcdefghijklm", L"abcdefghijklm", L"请输入一个6-12位的密码!", true},
        // Against the remembered credential, before the server is asked; six and twelve pass the length.
        {L"wrong123", L"abcdef", L"abcdef", L"原始密码不正确,请重新输入!", false},
        {L"wrong123", L"abcdefghijkl", L"abcdefghijkl", L"原始密码不正确,请重新输入!", false},
    };
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dialog = static_cast<CDlgModPsw&>(d);
        for (const Case& c : cases) {
            EXPECT_FALSE(Change(dialog, c.oldText, c.newText, c.repeat)) << os::text::ToUtf8(c.message);
            EXPECT_EQ(dialog.NewEdit()->GetWindowText().IsEmpty(), c.newEmptied || !*c.newText)
                << os::text::ToUtf8(c.message);
        }
        EXPECT_TRUE(Change(dialog, L"editor123", L"newpass1", L"newpass1"));
        return uikit::IDOK;
    });
    for (const Case& c : cases) script.ExpectBox(c.message, uikit::IDOK);
    script.ExpectBox(L"密码修改成功!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONINFORMATION);
    {
        CDlgModPsw dialog;
        EXPECT_EQ(dialog.DoModal(), uikit::IDOK);
    }
    EXPECT_EQ(FailuresOf(script), "");
    EXPECT_EQ(CDlgModPsw::GetLastChangedCredential(), Md5Of(L"newpass1"));
    CLoginHistory history(m_files->History());
    history.Read();
    ASSERT_EQ(history.Entries().size(), 1u);
    EXPECT_EQ(history.Entries()[0].strPassword, Md5Of(L"newpass1"));

    // The server takes the new password; with the old one it answers INVALPWD.
    ILoginDataOper* oper = GetLoginOperatorObj();
    oper->NotifyExit();
    ASSERT_EQ(oper->ValidateUser(L"editor", std::wstring(Md5Of(L"newpass1")), 1), 1);
    ASSERT_EQ(oper->Login(L"editor", std::wstring(Md5Of(L"newpass1")), 1, L"1001"), 1);
    CString answer;
    EXPECT_EQ(oper->ModifyPassword(Md5Of(L"editor123"), Md5Of(L"other12"), answer), 0);
    EXPECT_EQ(answer, L"INVALPWD");
    // Back as it was for the suite's other tests.
    EXPECT_NE(oper->ModifyPassword(Md5Of(L"newpass1"), Md5Of(L"editor123"), answer), 0);
}

TEST_F(ChangePassword, WithoutARememberedCredentialTheServersInvalpwdIsShown)
{
    ASSERT_TRUE(m_files->MakeHistoryFile());
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        EXPECT_FALSE(Change(static_cast<CDlgModPsw&>(d), L"wrong123", L"abcdef", L"abcdef"));
        return uikit::IDCANCEL;
    });
    script.ExpectBox(L"原始密码不正确,请重新输入!", uikit::IDOK);
    CDlgModPsw dialog;
    EXPECT_EQ(dialog.DoModal(), uikit::IDCANCEL);
    EXPECT_EQ(FailuresOf(script), "");
}
