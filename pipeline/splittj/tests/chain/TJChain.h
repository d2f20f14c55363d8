#pragma once

// The civil-works chain as the worker runs it, in this process: the fixture package through
// PrepTJ, then every numbered block file through SplitTJ (both loaded by their design names through
// ModuleTestKit), against PlatformServer on loopback (demo seed, the estimator of enterprise 1001).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "CommonKit/Digest.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "ModuleTestKit/ServerConfig.h"
#include "PrepTJ/TJ_V7_1.h"
#include "ServerPaths/ServerPaths.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TJPackage.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace TJChain {

namespace fs = std::filesystem;

constexpr int kSeries = 4;
constexpr const wchar_t* kProjectKey = L"tjkey";

inline std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One numbered block file and what SplitTJ answered for it.
struct BlockRun {
    int number = 0;
    std::string data;
    TJ_V7_1::blockdata block;
    tagProcessRet ret;
    BlockOutputTestKit::DecodedOutput out;
};

// The server (one per test program), the package and the two modules.
class ChainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_serverDir = std::make_unique<TestKit::TempFolder>("tjchain-server");
        s_server = std::make_unique<ServerTestKit::ServerProcess>(ServerOptions());
        if (!s_server->Ok()) return;
        s_paths = std::make_unique<TestKit::TempFolder>("tjchain-paths");
        ModuleTestKit::UseServerFolder(s_paths->Path());
        ServerTestKit::ExecStore(s_server->DbPath(),
                                 "DELETE FROM block_check_code WHERE serial_id = 4;"
                                 "DELETE FROM dim_check_code WHERE serial_id = 4;");
    }
    static void TearDownTestSuite()
    {
        s_server.reset();
        ModuleTestKit::LeaveServerFolder();
        s_paths.reset();
        s_serverDir.reset();
    }
    // The server's database and store stay in a folder of the suite, so it can be started again.
    static ServerTestKit::ServerProcessOptions ServerOptions()
    {
        ServerTestKit::ServerProcessOptions o;
        o.workDir = s_serverDir->Path();
        return o;
    }
    static void StopServer() { s_server->Kill(); }
    // Over the same database; it has a new port.
    static void StartServerAgain()
    {
        s_server.reset();
        ServerTestKit::ServerProcessOptions o = ServerOptions();
        o.seedDemo = false;
        s_server = std::make_unique<ServerTestKit::ServerProcess>(o);
        ASSERT_TRUE(s_server->Ok()) << s_server->Error();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : "");
        // No block codes of an earlier test: every block is new.
        ServerTestKit::ExecStore(s_server->DbPath(), "DELETE FROM block_check_code WHERE serial_id = 4;");
        Register(ServerUrl());
    }

    // The extraction service of this process talks to `url` for the series.
    static void Register(const std::string& url)
    {
        ASSERT_TRUE(ModuleTestKit::RegisterDemoProject(kSeries, kProjectKey, url));
    }
    static std::string ServerUrl() { return s_server->BaseUrl() + "/"; }

    // PrepTJ over the package; the numbered block files in their order.
    void Preprocess(const TJPackage& package, std::vector<BlockRun>& blocks)
    {
        blocks.clear();
        ModuleTestKit::Dispatch d;
        d.projectPath = package.Tree();
        d.workPath = os::text::FromUtf8(package.Work());
        d.projId = kSeries;
        d.projKey = kProjectKey;
        ModuleTestKit::ModuleRun prep(L"PrepTJ.dll");
        ASSERT_TRUE(prep.Ok()) << prep.Error();
        tagProcessRet ret;
        ASSERT_TRUE(prep.Run(d, ret, std::chrono::seconds(120)));
        ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
        const fs::path work = package.Work() + os::text::ToUtf8(kProjectKey) + "-" + std::to_string(kSeries);
        fs::path folder;
        for (const auto& e : fs::directory_iterator(work))
            if (e.path().filename().string().rfind("blocksfile-", 0) == 0) folder = e.path();
        ASSERT_FALSE(folder.empty());
        for (int n = 1; fs::exists(folder / (std::to_string(n) + ".block")); ++n) {
            BlockRun b;
            b.number = n;
            b.data = ReadBytes(folder / (std::to_string(n) + ".block"));
            ASSERT_TRUE(TextArchive::LoadFromText(b.data, b.block)) << n;
            blocks.push_back(std::move(b));
        }
        ASSERT_FALSE(blocks.empty());
        m_blockFolder = folder;
    }

    static ModuleTestKit::BlockDispatch BlockDispatch(const BlockRun& b)
    {
        ModuleTestKit::BlockDispatch d;
        d.blockData = b.data;
        d.blockKey = CString::Formatted(L"%d", b.number);
        // As the worker hands a dispatch's servers on: 4, 2, 3, 1.
        d.serverInfo[0] = L"1001";
        d.serverInfo[1] = L"estimator";
        d.projId = kSeries;
        d.projKey = kProjectKey;
        return d;
    }

    // One block through SplitTJ on `run`'s module object; the answer decoded when it succeeded.
    static void RunBlock(ModuleTestKit::ModuleRun& run, BlockRun& b)
    {
        ASSERT_TRUE(run.Run(BlockDispatch(b), b.ret, std::chrono::seconds(120))) << b.number;
        if (b.ret.nRet == PROCESS_R_SUCCESS) {
            ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(b.ret.strResult, b.out)) << b.number;
        }
    }

    static bool IsResultBlock(const BlockRun& b)
    {
        const CString& kind = b.block.stBlockInfo.strKindKey;
        return kind != L"axispos" && kind != L"doorwin" && kind != L"Other";
    }

    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    static std::unique_ptr<TestKit::TempFolder> s_paths;
    static std::unique_ptr<TestKit::TempFolder> s_serverDir;
    fs::path m_blockFolder;
};

inline std::unique_ptr<ServerTestKit::ServerProcess> ChainTest::s_server;
inline std::unique_ptr<TestKit::TempFolder> ChainTest::s_paths;
inline std::unique_ptr<TestKit::TempFolder> ChainTest::s_serverDir;

}  // namespace TJChain
