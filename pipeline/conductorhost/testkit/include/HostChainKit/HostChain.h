#pragma once

// A fixture package through the real scheduler: ConductorHost in an installation tree of its own loads
// the scheduler, which runs a discipline's three modules in Crunch workers by the shipped settings'
// names, merges and uploads the result, against PlatformServer on loopback. What the discipline's
// chain tests share: the tree, the installed libraries, the package's version made ready, the host's
// run and the stored upload packages.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>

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

namespace fs = std::filesystem;

inline bool WaitFor(TestKit::StartedProgram& host, const std::string& line, int seconds)
{
    for (int i = 0; i < seconds * 20 && host.Output().find(line) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return host.Output().find(line) != std::string::npos;
}

// Runs the host on the package until the scheduler reports the project's end, then "exit"; false when
// no end came. `output` is what the host printed; `discipline` the package's (1, 2, 3).
inline bool RunHost(const TestKit::InstallTree& tree, const ServerTestKit::ServerProcess& server, const std::string& series,
                    const std::string& key, int discipline, const std::string& package, std::string& output)
{
    static int runs = 0;
    const std::string input = tree.Root() + "input" + std::to_string(++runs);
    if (::mkfifo(input.c_str(), 0600) != 0) return false;
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
    fs::create_directories(tree.Root() + "tmp");
    auto host = tree.Start("ConductorHost",
                           {"--server1", server.BaseUrl() + "/", "--server2", "admin", "--server3", os::text::ToUtf8(password),
                            "--server4", "1001", "--package",
                            series + "," + key + "," + std::to_string(discipline) + "," + package},
                           {"KVX_TEST_CONDUCTOR_WAIT_MS=20000", "TMPDIR=" + tree.Root() + "tmp"}, input);
    if (!host || !host->Started()) return false;
    const int fd = ::open(input.c_str(), O_WRONLY);
    if (fd < 0) return false;
    const bool ended = WaitFor(*host, "OnProcessInfo " + series + " " + key + " ", 240);
    const bool wrote = ::write(fd, "exit\n", 5) == 5;
    const bool exited = host->WaitForEnd(60000);
    ::close(fd);
    output = host->Output();
    return ended && wrote && exited;
}

// The block outputs of a stored upload package (`path` as the store query gives it, with its ";"),
// unpacked into `folder`.
inline std::vector<BlockOutputTestKit::DecodedOutput> PackageOutputs(const ServerTestKit::ServerProcess& server,
                                                                      const std::string& path, const std::string& folder)
{
    std::vector<BlockOutputTestKit::DecodedOutput> outputs;
    fs::create_directories(folder);
    if (path.empty() || PACKER_NS::CFaceZip::UnZip(os::text::FromUtf8(server.StorePath() + "/" + path.substr(0, path.size() - 1)),
                                                    os::text::FromUtf8(folder)) <= 0)
        return outputs;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        BlockOutputTestKit::DecodedOutput output;
        if (e.is_regular_file() && BlockOutputTestKit::DecodeOutput(TestKit::FileBytes(e.path().string()), output))
            outputs.push_back(std::move(output));
    }
    return outputs;
}

// The names of the tables with rows of those outputs; `outputs` their number, `withRows` of those
// with a table that has rows.
inline std::set<std::wstring> PackageTables(const ServerTestKit::ServerProcess& server, const std::string& path,
                                            const std::string& folder, int& outputs, int* withRows = nullptr)
{
    std::set<std::wstring> tables;
    const auto decoded = PackageOutputs(server, path, folder);
    outputs = int(decoded.size());
    if (withRows) *withRows = 0;
    for (const auto& output : decoded) {
        bool rows = false;
        for (const auto& t : output.tables)
            if (!t.rows.empty()) {
                tables.insert(std::wstring(t.name));
                rows = true;
            }
        if (withRows && rows) ++*withRows;
    }
    return tables;
}

// The library root the workers read from the registry of their configuration folder (an installed
// tree of ItemVault's libraries); the configuration folder goes with the object.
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

// The installation tree: the host, the scheduler, the worker, the shipped settings (also in
// "server/config"), the model configuration, and `files` from the build; the fixture package of
// `kind` (and its `variants`) generated under the tree's "fixtures".
inline void MakeTree(TestKit::InstallTree& tree, std::initializer_list<const char*> files, const std::string& kind)
{
    ASSERT_TRUE(tree.Ok());
    const std::string exe = tree.ExeDir();
    for (const char* dir : {"server/config", "config", "log"}) fs::create_directories(exe + dir);
    for (const char* file : {"ConductorHost", "libConductor.so", "Crunch", "config/SchedulerCfg.ini", "config/Version.ini",
                             "config/WSPubAddin.ini", "server/config/ServUrl.ini"})
        ASSERT_TRUE(tree.CopyFromBuild(file)) << file;
    for (const char* file : files) ASSERT_TRUE(tree.CopyFromBuild(file)) << file;
    fs::copy_file(exe + "config/SchedulerCfg.ini", exe + "server/config/SchedulerCfg.ini");
    ASSERT_TRUE(TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen", {"--kind", "config", "--out", exe}, {})
                    .Succeeded());
    ASSERT_TRUE(TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen", {"--kind", kind, "--out", tree.Root() + "fixtures"}, {})
                    .Succeeded());
}

// A variant of the fixture package under the tree's `folder`; its path.
inline std::string Variant(const TestKit::InstallTree& tree, const std::string& kind, const std::string& variant)
{
    const std::string folder = tree.Root() + variant;
    EXPECT_TRUE(TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen",
                                    {"--kind", kind, "--variant", variant, "--out", folder}, {})
                    .Succeeded());
    return folder + "/" + kind + "/" + kind + ".kvx";
}

// The package's version on the server: the newest of its demo series, uploaded and not processed yet.
struct Project {
    std::string key;      // the package's MD5 text
    std::string series;   // the agent id
    std::string version;  // SQL that selects the version's id
};

// The version back to uploaded and not processed, for another run.
inline void AgainUnprocessed(const ServerTestKit::ServerProcess& server, const Project& p)
{
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "UPDATE project SET status = 1, process_status = '' WHERE id = " + p.version));
}

inline void ReadyProject(const ServerTestKit::ServerProcess& server, const std::string& packageFolder, Project& p)
{
    const CString md5 = os::GetPrivateProfileString(L"Eigenvalue", L"MD5Value", L"", os::text::FromUtf8(packageFolder + "/tree/hash.ini"));
    ASSERT_EQ(md5.GetLength(), 32);
    p.key = os::text::ToUtf8(md5);
    p.version = "(SELECT id FROM project WHERE md5 = '" + p.key + "' AND removed = 0)";
    const std::string agent = ServerTestKit::QueryStore(server.DbPath(), "SELECT serial_id FROM project WHERE id = " + p.version);
    ASSERT_FALSE(agent.empty()) << "the demo data has no version " << p.key;
    p.series = agent.substr(0, agent.find(';'));
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "UPDATE project SET removed = 1 WHERE serial_id = " + p.series + " AND id > " +
                                                              p.version + "; DELETE FROM dim_check_code WHERE serial_id = " + p.series +
                                                              "; DELETE FROM block_check_code WHERE serial_id = " + p.series + ";"));
    AgainUnprocessed(server, p);
}

// The stored file of the series' newest import job.
inline std::string LatestPackage(const ServerTestKit::ServerProcess& server, const Project& p)
{
    return ServerTestKit::QueryStore(server.DbPath(), "SELECT f.path FROM extract_feed_job j JOIN stored_file f ON f.uuid = j.file_uuid "
                                                      "WHERE j.serial_id = " + p.series + " ORDER BY j.id DESC LIMIT 1");
}

}  // namespace HostChainKit
