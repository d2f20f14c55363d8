#pragma once

// The real scheduler for chain tests of the processing modules: ConductorHost run in an installation
// tree on one package against PlatformServer, and the import tables of a stored upload package.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Archiver/FaceZip.h"
#include "BlockOutputTestKit/OutputDecoder.h"
#include "CommonKit/Digest.h"
#include "ItemVaultGen/InstalledTree.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/FileBytes.h"
#include "TestKit/InstallTree.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/Profile.h"
#include "os/Registry.h"
#include "os/TextCodec.h"

namespace HostChainKit {

// The library root the workers read from the registry of their configuration folder: an installed
// tree of ItemVault's libraries. KVX_CONFIG_DIR names the folder while the object lives.
class InstalledLibraries {
public:
    InstalledLibraries()
    {
        setenv("KVX_CONFIG_DIR", config_.Path().c_str(), 1);
        std::string error;
        ok_ = ItemVaultGen::WriteInstalledTree(config_.Path() + "lib/", error);
        const os::registry::Key key{os::registry::Root::LocalMachine, L"SOFTWARE\\Tavrelsoft"};
        ok_ = ok_ && os::registry::CreateKey(key) &&
              os::registry::SetString(key, L"LibraryPath", os::text::FromUtf8(config_.Path() + "lib/"));
    }
    ~InstalledLibraries() { unsetenv("KVX_CONFIG_DIR"); }
    bool Ok() const { return ok_; }

private:
    TestKit::TempFolder config_{"chain-config"};
    bool ok_ = false;
};

// The scheduler installed in `tree`: the host, the scheduler and its worker with their settings, the
// model configuration, and `files` (the modules and what they load by name from the program folder).
// False with the first file that is missing in `missing`.
inline bool InstallScheduler(const TestKit::InstallTree& tree, const std::vector<std::string>& files,
                             std::string& missing)
{
    const std::string exe = tree.ExeDir();
    for (const char* dir : {"server/config", "config", "log"}) std::filesystem::create_directories(exe + dir);
    std::vector<std::string> all = {"ConductorHost", "libConductor.so", "Crunch", "config/SchedulerCfg.ini",
                                    "config/Version.ini", "config/WSPubAddin.ini", "server/config/ServUrl.ini",
                                    "libLogKeeper.so",
                                    // the host's sign-in: the user service add-in and the core's own
                                    "SvcUser.so", "ServiceCoreSys.so"};
    all.insert(all.end(), files.begin(), files.end());
    for (const std::string& file : all)
        if (!tree.CopyFromBuild(file)) {
            missing = file;
            return false;
        }
    std::filesystem::copy_file(exe + "config/SchedulerCfg.ini", exe + "server/config/SchedulerCfg.ini");
    // The web-service core of the host loads the user service alone.
    if (!(std::ofstream(exe + "ServiceCore.ini", std::ios::binary)
          << "[addins]\r\nSvcUser.dll=qx/webservice/sys/userService\r\n")) {
        missing = "ServiceCore.ini";
        return false;
    }
    missing = "the model configuration";
    return TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen", {"--kind", "config", "--out", exe},
                               {})
        .Succeeded();
}

// A fixture package's version (the MD5 of its "hash.ini") made the newest of its demo series, uploaded
// and not processed yet: later versions removed. `key` the MD5, `series` the series id, `version` a
// query giving the version's id. False when the demo data has no such version.
inline bool ReadyDemoVersion(const ServerTestKit::ServerProcess& server, const std::string& hashIni, std::string& key,
                             std::string& series, std::string& version)
{
    const CString md5 = os::GetPrivateProfileString(L"Eigenvalue", L"MD5Value", L"", os::text::FromUtf8(hashIni));
    if (md5.GetLength() != 32) return false;
    key = os::text::ToUtf8(md5);
    version = "(SELECT id FROM project WHERE md5 = '" + key + "' AND removed = 0)";
    const std::string agent =
        ServerTestKit::QueryStore(server.DbPath(), "SELECT serial_id FROM project WHERE id = " + version);
    if (agent.empty()) return false;
    series = agent.substr(0, agent.find(';'));
    return ServerTestKit::ExecStore(
        server.DbPath(), "UPDATE project SET removed = 1 WHERE serial_id = " + series + " AND id > " + version +
                             "; UPDATE project SET status = 1, process_status = '' WHERE id = " + version + ";");
}

// Runs the host on the package of the discipline (2 installation, 5 exported model; as the admin of
// enterprise 1001) until the scheduler reports the project's end, then "exit"; false when no end came.
// `output` is what the host printed; `extraEnv` ("NAME=value") goes to the host and its workers.
inline bool RunHost(const TestKit::InstallTree& tree, const ServerTestKit::ServerProcess& server,
                    const std::string& series, const std::string& key, const std::string& package, std::string& output,
                    int discipline = 2, const std::vector<std::string>& extraEnv = {})
{
    static int runs = 0;
    const std::string input = tree.Root() + "input" + std::to_string(++runs);
    if (::mkfifo(input.c_str(), 0600) != 0) return false;
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
    std::filesystem::create_directories(tree.Root() + "tmp");
    auto host = tree.Start(
        "ConductorHost",
        {"--server1", server.BaseUrl() + "/", "--server2", "admin", "--server3", os::text::ToUtf8(password),
         "--server4", "1001", "--package", series + "," + key + "," + std::to_string(discipline) + "," + package},
        [&] {
            std::vector<std::string> env = {"KVX_TEST_CONDUCTOR_WAIT_MS=20000", "TMPDIR=" + tree.Root() + "tmp"};
            env.insert(env.end(), extraEnv.begin(), extraEnv.end());
            return env;
        }(),
        input);
    if (!host || !host->Started()) return false;
    const int fd = ::open(input.c_str(), O_WRONLY);
    if (fd < 0) return false;
    const bool ended = host->WaitForOutput("OnProcessInfo " + series + " " + key + " ", 240000);
    const bool wrote = ::write(fd, "exit\n", 5) == 5;
    const bool exited = host->WaitForEnd(60000);
    ::close(fd);
    output = host->Output();
    return ended && wrote && exited;
}

// The import tables of a stored upload package (`path` as the store query gives it, with its ";"),
// unpacked into `folder`: the scheduler's merge writes one file "<key>.<table>" per table (UTF-8 rows,
// CR LF, TAB between escaped columns). Answers the names of the tables with rows; `merged`, when
// given, receives them as the tables of one record, in name order, their columns unescaped.
inline std::set<std::wstring> PackageTables(const ServerTestKit::ServerProcess& server, const std::string& path,
                                            const std::string& folder, const std::string& key,
                                            BlockOutputTestKit::DecodedOutput* merged = nullptr)
{
    std::set<std::wstring> tables;
    if (merged) *merged = BlockOutputTestKit::DecodedOutput();
    std::filesystem::create_directories(folder);
    if (path.empty() ||
        PACKER_NS::CFaceZip::UnZip(os::text::FromUtf8(server.StorePath() + "/" + path.substr(0, path.size() - 1)),
                                   os::text::FromUtf8(folder)) <= 0)
        return tables;
    std::set<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name.size() > key.size() + 1 && name.compare(0, key.size() + 1, key + ".") == 0)
            files.insert(e.path().string());
    }
    for (const std::string& file : files) {
        BlockOutputTestKit::DecodedTable table;
        table.name = os::text::FromUtf8(std::filesystem::path(file).filename().string().substr(key.size() + 1));
        table.rows = BlockOutputTestKit::SplitTable(os::text::FromUtf8(TestKit::FileBytes(file)));
        if (!table.rows.empty()) tables.insert(std::wstring(table.name));
        if (merged) merged->tables.push_back(std::move(table));
    }
    return tables;
}

}  // namespace HostChainKit
