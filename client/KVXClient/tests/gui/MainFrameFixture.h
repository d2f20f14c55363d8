#pragma once

#include <optional>

#include "KVXClient/AuthFreeModule.h"
#include "KVXClient/MainFrame.h"
#include "KVXClient/Seams.h"
#include "KVXClient/VisualManager.h"
#include "Reservoir/Reservoir.h"
#include "SignInServer.h"
#include "TestKit/EnvironmentSwitch.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"

// How the frame last ended the process (-1: it did not).
inline int g_endStatus = -1;

// The desktop's opener the product hands addresses to (KVX_SHELL_OPENER; empty: the desktop's own).
inline const TestKit::EnvironmentSwitch g_shellOpener("KVX_SHELL_OPENER");

// The main frame after a sign-in of admin against the demo server. The add-in list is the shipped
// one (the upload library's module).
class MainFrameTest : public SignInServerTest {
protected:
    void SetUp() override
    {
        SignInServerTest::SetUp();
        uikit::SetLook(std::make_unique<CQXBCGPVisualManager2013>());
        m_files.emplace();
        // The frame keeps its size in the program folder's "Clientlog.ini" as it closes: each test starts
        // as a client's first run does, without one.
        os::DeleteFile(GetWaypoints()->GetConfigDir() + L"Clientlog.ini");
        SignInAs(L"admin", L"admin123");
        g_endStatus = -1;
        CMainFrame::SetProcessEnd([](int status) { g_endStatus = status; });
    }
    void TearDown() override
    {
        // A frame's exit ends the processing monitor, which the program then releases as it ends: the
        // next test's frame gets a monitor of its own, not the one this test ended.
        KVXClient::Seams::ReleaseProcessing();
        GetLoginOperatorObj()->NotifyExit();
        m_files.reset();
        uikit::SetLook(nullptr);
        SignInServerTest::TearDown();
    }
    // A sign-in as the client makes it, with the enterprise's data the project trees read.
    static void SignInAs(const wchar_t* user, const wchar_t* password)
    {
        ILoginDataOper* oper = GetLoginOperatorObj();
        ASSERT_EQ(oper->ValidateUser(user, std::wstring(Md5Of(password)), 1), 1);
        ASSERT_EQ(oper->Login(user, std::wstring(Md5Of(password)), 1, L"1001"), 1);
        ASSERT_EQ(oper->LoadInitialData(), 1);
    }
    // The current user signed out and another signed in, as the rights tests switch users (no
    // initial loading: the frame's rights need only the sign-in).
    static void SignInAgainAs(const wchar_t* user, const wchar_t* password, const wchar_t* enterprise)
    {
        ILoginDataOper* oper = GetLoginOperatorObj();
        oper->NotifyExit();
        ASSERT_EQ(oper->ValidateUser(user, std::wstring(Md5Of(password)), 1), 1);
        ASSERT_EQ(oper->Login(user, std::wstring(Md5Of(password)), 1, enterprise), 1);
    }
    static int CommandId(CMainFrame& frame, const wchar_t* code)
    {
        const KVX_AUTHMNG::StCmdInfo* info = frame.GetAuthFreeModule()->Find(code);
        return info ? info->id : 0;
    }
    CString SizeKey(const wchar_t* key)
    {
        return os::GetPrivateProfileString(L"tkvxmainframesize", key, L"", m_files->ShellCfg());
    }

    std::optional<LauncherFiles> m_files;
};
