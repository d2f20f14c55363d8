#pragma once

// The real scheduler for chain tests of the processing modules: ConductorHost run in an installation
// tree on one package against PlatformServer, and the block outputs of a stored upload package.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "Archiver/FaceZip.h"
#include "BlockOutputTestKit/OutputDecoder.h"
#include "CommonKit/Digest.h"
#include "ServerTestKit/ServerProcess.h"
#include "TestKit/FileBytes.h"
#include "TestKit/InstallTree.h"
#include "os/TextCodec.h"

namespace HostChainKit {

inline bool WaitFor(TestKit::StartedProgram& host, const std::string& line, int seconds)
{
    for (int i = 0; i < seconds * 20 && host.Output().find(line) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return host.Output().find(line) != std::string::npos;
}

// Runs the host on the package of the discipline (2 installation, 5 exported model; as the admin of
// enterprise 1001) until the scheduler reports the project's end, then "exit"; false when no end came.
// `output` is what the host printed.
inline bool RunHost(const TestKit::InstallTree& tree, const ServerTestKit::ServerProcess& server, const std::string& series,
                    const std::string& key, const std::string& package, std::string& output, int discipline = 2)
{
    static int runs = 0;
    const std::string input = tree.Root() + "input" + std::to_string(++runs);
    if (::mkfifo(input.c_str(), 0600) != 0) return false;
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
    std::filesystem::create_directories(tree.Root() + "tmp");
    auto host = tree.Start("ConductorHost",
                           {"--server1", server.BaseUrl() + "/", "--server2", "admin", "--server3", os::text::ToUtf8(password),
                            "--server4", "1001", "--package", series + "," + key + "," + std::to_string(discipline) + "," + package},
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

// The tables with rows of the block outputs a stored upload package holds (`path` as the store
// query gives it, with its ";"), unpacked into `folder`; `outputs` the number of outputs, `withRows` of
// those with a table that has rows.
inline std::set<std::wstring> PackageTables(const ServerTestKit::ServerProcess& server, const std::string& path,
                                            const std::string& folder, int& outputs, int* withRows = nullptr)
{
    std::set<std::wstring> tables;
    outputs = 0;
    if (withRows) *withRows = 0;
    std::filesystem::create_directories(folder);
    if (path.empty() || PACKER_NS::CFaceZip::UnZip(os::text::FromUtf8(server.StorePath() + "/" + path.substr(0, path.size() - 1)),
                                                    os::text::FromUtf8(folder)) <= 0)
        return tables;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        BlockOutputTestKit::DecodedOutput output;
        if (!e.is_regular_file() || !BlockOutputTestKit::DecodeOutput(TestKit::FileBytes(e.path().string()), output)) continue;
        ++outputs;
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

}  // namespace HostChainKit
