#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommonKit/Digest.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "ServerTestKit/ServerProcess.h"
#include "TestKit/KeptFile.h"
#include "Waypoints/Waypoints.h"
#include "os/FileLock.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

// One PlatformServer with the demo data for a suite of client sign-in tests. Each test's server
// folder (urlsetting.ini, LoginSetting.ini) is removed after it; calls time out after 2 s, so a
// server that is down fails quickly.
class SignInServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<ServerTestKit::ServerProcess>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_server->Ok()) << s_server->Error();
        TKVX_TOOLBOX::SetWebCookies({});
        TKVX_TOOLBOX::SetWarningPrompter([this](const CString& text) { m_warnings.push_back(text); });
        PrepareServer(Address());
    }
    void TearDown() override
    {
        TKVX_TOOLBOX::SetWarningPrompter({});
        TKVX_TOOLBOX::SetWebCookies({});
        for (const CString& folder : m_serverFolders) os::DeleteTree(folder);
        GetWaypointsInit()->SetServerName(L"");
    }

    static CString Address() { return CString(L"127.0.0.1:") + CString(std::to_wstring(s_server->Port())); }

    // The server's endpoint and short time-outs in its urlsetting.ini, and its folder removed after the test.
    void PrepareServer(const CString& server)
    {
        GetWaypointsInit()->SetServerName(server);
        m_serverFolders.push_back(GetWaypoints()->GetServerDataDir());
        const CString file = GetWaypoints()->GetUrlSettingFile();
        ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", L"endpoint", L"http://" + server + L"/", file));
        for (const wchar_t* key : {L"connecttimeout", L"sendtimeout", L"recvtimeout"})
            ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", key, L"2", file));
    }

    static CString Md5Of(const CString& text)
    {
        CString digest;
        TKVX_TOOLBOX::Md5EnCode(text, digest);
        return digest;
    }

    static inline std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    std::vector<CString> m_serverFolders;
    std::vector<CString> m_warnings;
};

// The launcher's files in the build's shell configuration folder (shellcfg.ini, userloginfo.xml),
// shared by the build's tests: one test at a time uses them, starting without either, and leaves
// them as it found them.
class LauncherFiles {
public:
    LauncherFiles()
    {
        const CString folder = GetWaypoints()->GetShellConfigDir();
        std::filesystem::create_directories(os::NativePath(folder));
        m_lock.emplace(folder + L"launcher-files.test.lock");
        m_lock->Lock();
        m_shellCfg = folder + L"shellcfg.ini";
        m_history = folder + L"userloginfo.xml";
        m_keptCfg.emplace(os::text::ToUtf8(m_shellCfg));
        m_keptHistory.emplace(os::text::ToUtf8(m_history));
        os::DeleteFile(m_shellCfg);
        os::DeleteFile(m_history);
    }
    ~LauncherFiles()
    {
        m_keptHistory.reset();
        m_keptCfg.reset();
        m_lock->Unlock();
    }
    const CString& ShellCfg() const { return m_shellCfg; }
    const CString& History() const { return m_history; }
    // The launcher makes the history file; the client only fills it.
    bool MakeHistoryFile(const std::string& users = "") const
    {
        return os::WriteFile(m_history, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<usersloginfo>" + users +
                                            "</usersloginfo>\n");
    }

private:
    std::optional<os::FileLock> m_lock;
    std::optional<TestKit::KeptFile> m_keptCfg;
    std::optional<TestKit::KeptFile> m_keptHistory;
    CString m_shellCfg;
    CString m_history;
};
