#pragma once

// What the launcher's tests share: a PlatformServer over a store with an update folder, the versions
// a client list names, and an installation tree of the build's launcher folder that signs in by
// itself.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KVXShell/ClientMng.h"
#include "Nexus/BaseTools.h"
#include "ServerTestKit/ServerProcess.h"
#include "TestKit/InstallTree.h"
#include "TestKit/TempFolder.h"
#include "os/DataProtection.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace ShellTestKit {

// A server whose update folder ("<store>/update/") the test fills.
struct UpdateServer {
    explicit UpdateServer(const std::string& name) : store(name)
    {
        std::filesystem::create_directories(store.Path() + "update");
        ServerTestKit::ServerProcessOptions options;
        options.storeDir = store.Path();
        server = std::make_unique<ServerTestKit::ServerProcess>(options);
    }
    std::string UpdateDir() const { return store.Path() + "update/"; }
    void WriteVersion(const std::string& text) const
    {
        std::ofstream(UpdateDir() + "version.txt", std::ios::binary) << text;
    }
    // The server holds its update folder open: emptied, never replaced.
    void EmptyUpdates() const
    {
        for (const auto& e : std::filesystem::directory_iterator(UpdateDir())) std::filesystem::remove_all(e.path());
    }
    std::string Address() const { return server->Host() + ":" + std::to_string(server->Port()); }

    TestKit::TempFolder store;
    std::unique_ptr<ServerTestKit::ServerProcess> server;
};

// Waits (at most `timeoutMs`) until no program named "KVXClient" started from beneath `folder` runs
// (the test's own tree or temporary folder): a stand-in lingers a moment after its report, and a
// launcher started meanwhile would refuse to start beside it. Clients of other programs on the machine
// are not the test's to wait for.
inline bool WaitForNoClient(const std::string& folder, int timeoutMs = 10000)
{
    std::error_code failed;
    const std::string root = std::filesystem::weakly_canonical(folder, failed).string();
    const auto ours = [&] {
        for (os::process::ProcessId pid : os::process::FindByName(L"KVXClient")) {
            std::error_code error;
            const std::string exe =
                std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
            if (!error && exe.rfind(root, 0) == 0) return true;
        }
        return false;
    };
    for (int waited = 0; ours(); waited += 50) {
        if (waited >= timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The versions the client list names, as a start would load it.
inline std::vector<std::wstring> ListedVersions(const kvxshell::CShellWaypoints& paths)
{
    kvxshell::CClientMng list(paths);
    list.Load();
    std::vector<std::wstring> versions;
    for (const kvxshell::ClientEntry& e : list.Entries()) versions.push_back(std::wstring(e.version));
    return versions;
}

// The build's launcher folder in the tree, the server first in its list and admin remembered with
// "自动登录": a start signs in by itself. Gives the settings folder.
inline CString SeedLauncher(const TestKit::InstallTree& tree, const std::string& serverAddress)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(KVX_BIN_DIR).parent_path().parent_path() / "shell", tree.ExeDir(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const CString config = os::text::FromUtf8(tree.ExeDir() + "shconfig/");
    os::WritePrivateProfileString(L"log_serv", L"address1", os::text::FromUtf8(serverAddress),
                                  config + L"shellcfg.ini");
    std::wstring digest, sealed;
    BASETOOLS::BuildMd5Code(L"admin123", digest);
    os::protect::ProtectText(digest, sealed);
    os::WriteFile(config + L"userloginfo.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<usersloginfo><user><name>admin</name><password>" +
                      os::text::ToUtf8(sealed) +
                      "</password><pwdlength>8</pwdlength><autologin>1</autologin>"
                      "<logintime>2026-01-01 10-00-00</logintime></user></usersloginfo>\n");
    return config;
}

}  // namespace ShellTestKit
