#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CommonKit/Digest.h"
#include "SignInFixture.h"
#include "TestKit/InstallTree.h"
#include "TestKit/OwnProgramFolder.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

// The data layer's sign-in fixture (one PlatformServer with the demo data per suite, the server's
// urlsetting.ini with short time-outs, its folders removed after each test), with what the
// client's tests add.
class SignInServerTest : public SignInFixture {
protected:
    static CString Address() { return CString(L"127.0.0.1:") + CString(std::to_wstring(s_server->Port())); }

    static CString Md5Of(const CString& text)
    {
        CString digest;
        TKVX_TOOLBOX::Md5EnCode(text, digest);
        return digest;
    }
};

// Handles the UI's events until `done` holds, at most `limitMs`; work of other threads and messages
// of other processes for the UI run in between. False when it did not come.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        uikit::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The scripted prompter's problems in one text ("" when there were none).
inline std::string FailuresOf(const uikit::ScriptedPrompter& script)
{
    std::string all;
    for (const CString& failure : script.Failures()) all += os::text::ToUtf8(failure) + "\n";
    return all;
}

// The client's tests write the program folder's settings and the launcher's (below): each test
// program runs in an installation of its own.
[[maybe_unused]] inline const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

// The launcher's files in the shell configuration folder (shellcfg.ini, userloginfo.xml): a test
// starts without either and leaves them as the build ships them.
class LauncherFiles {
public:
    LauncherFiles()
    {
        const CString folder = GetWaypoints()->GetShellConfigDir();
        std::filesystem::create_directories(os::NativePath(folder));
        os::DeleteFile(m_shellCfg);
        os::DeleteFile(m_history);
    }
    const CString& ShellCfg() const { return m_shellCfg; }
    const CString& History() const { return m_history; }
    // The launcher makes the history file; the client only fills it.
    bool MakeHistoryFile(const std::string& users = "") const
    {
        return os::WriteFile(
            m_history, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<usersloginfo>" + users + "</usersloginfo>\n");
    }

private:
    CString m_shellCfg = GetWaypoints()->GetShellConfigDir() + L"shellcfg.ini";
    CString m_history = GetWaypoints()->GetShellConfigDir() + L"userloginfo.xml";
    const TestKit::AsBuiltAfter m_asBuiltCfg{os::text::ToUtf8(m_shellCfg)};
    const TestKit::AsBuiltAfter m_asBuiltHistory{os::text::ToUtf8(m_history)};
};
