// The installation fixture package through the real scheduler: ConductorHost in an installation tree
// of its own loads the scheduler, which runs PrepAZ, SplitAZ and CommonAZ in Crunch workers by the
// shipped settings' names, merges and uploads the result, against PlatformServer on loopback.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <thread>

#include "AzResults.h"
#include "HostChainKit/HostChain.h"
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

namespace fs = std::filesystem;

using HostChainKit::PackageTables;
using HostChainKit::RunHost;

TEST(AzHostChain, TheFixturePackageThroughTheThreeModules)
{
    ServerTestKit::ServerProcessOptions options;
    options.peerExchange = true;  // the norm library's download
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    const auto query = [&](const std::string& sql) { return ServerTestKit::QueryStore(server.DbPath(), sql); };

    // The workers read the library root from the registry of their configuration folder.
    TestKit::TempFolder config("azchain-config");
    setenv("KVX_CONFIG_DIR", config.Path().c_str(), 1);
    struct Restore {
        ~Restore() { unsetenv("KVX_CONFIG_DIR"); }
    } restore;
    std::string error;
    ASSERT_TRUE(ItemVaultGen::WriteInstalledTree(config.Path() + "lib/", error)) << error;
    const os::registry::Key key{os::registry::Root::LocalMachine, L"SOFTWARE\\Tavrelsoft"};
    ASSERT_TRUE(os::registry::CreateKey(key));
    ASSERT_TRUE(os::registry::SetString(key, L"LibraryPath", os::text::FromUtf8(config.Path() + "lib/")));

    TestKit::InstallTree tree("kvx-azchain");
    ASSERT_TRUE(tree.Ok());
    const std::string exe = tree.ExeDir();
    std::string missing;
    ASSERT_TRUE(HostChainKit::InstallScheduler(tree, {"LibraryVisitor.config", "PrepAZ.so", "SplitAZ.so", "CommonAZ.so", "SnapshotTool",
                                                      "PdfBatch", "libSwarm.so", "libItemVault.so", "libCatalogReader.so"},
                                               missing))
        << missing;
    const std::string fixtures = tree.Root() + "fixtures";
    ASSERT_TRUE(TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen", {"--kind", "az", "--out", fixtures}, {})
                    .Succeeded());

    // The package's version is the newest of its demo series, uploaded and not processed yet.
    std::string key5, series, version;
    ASSERT_TRUE(HostChainKit::ReadyDemoVersion(server, fixtures + "/az/tree/hash.ini", key5, series, version));
    const CString md5 = os::text::FromUtf8(key5);
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "DELETE FROM dim_check_code WHERE serial_id = " + series +
                                                              "; DELETE FROM block_check_code WHERE serial_id = " + series + ";"));

    // The drawing export on for the series.
    { std::ofstream(exe + "ExportPDF.ini") << "[" << series << "]\r\nExportPDF=1\r\n"; }
    const std::string done = "OnProcessInfo " + series + " " + key5 + " ";
    std::string output;
    ASSERT_TRUE(RunHost(tree, server, series, key5, fixtures + "/az/az.kvx", output)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    EXPECT_EQ(query("SELECT process_status FROM project WHERE id = " + version), "处理成功;");
    const std::string job = query("SELECT type_text FROM extract_feed_job WHERE serial_id = " + series);
    EXPECT_EQ(job, "安装预算;");
    // The stored upload package holds the outputs of the blocks and of the common stage, by their block
    // keys; their tables with rows include the bill model and the four dimension tables.
    const std::string stored = query("SELECT f.path FROM extract_feed_job j JOIN stored_file f ON f.uuid = j.file_uuid "
                                     "WHERE j.serial_id = " + series);
    ASSERT_FALSE(stored.empty());
    int outputs = 0;
    std::vector<BlockOutputTestKit::DecodedOutput> decoded;
    const std::set<std::wstring> tables = PackageTables(server, stored, tree.Root() + "unpacked/", outputs, nullptr, &decoded);
    EXPECT_GT(outputs, 3);
    for (const wchar_t* table : {L"azqd_model", L"azde_model", L"sysdim_az", L"projqddim", L"projdedim", L"regiondim"})
        EXPECT_TRUE(tables.count(table)) << os::text::ToUtf8(CString(table));
    // What the package holds sums to the manifest's figures: the blocks' tables and the common
    // stage's dimensions.
    const Json::Value results = AzResults::Load(fixtures + "/az/manifest.json");
    ASSERT_FALSE(results.isNull());
    AzResults::ExpectBlockTables(decoded, results);
    int commons = 0;
    for (const auto& output : decoded)
        if (output.Find(L"sysdim_az")) {
            AzResults::ExpectCommonTables(output, results);
            ++commons;
        }
    EXPECT_EQ(commons, 1);
    // Beside the outputs, the component summary the snapshot run wrote for the upload.
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(tree.Root() + "unpacked/"))
        if (e.is_regular_file()) files.insert(e.path().filename().string());
    EXPECT_TRUE(files.count("comp.componentdetail")) << ::testing::PrintToString(files);
    // The common stage's codes and the blocks' codes are booked; its model files of the six kinds are stored.
    EXPECT_EQ(query("SELECT group_concat(dim_type) FROM (SELECT lower(dim_type) AS dim_type FROM dim_check_code WHERE serial_id = " +
                    series + " ORDER BY 1)"),
              "qddedim,regiondim,sysdim;");
    EXPECT_NE(query("SELECT COUNT(*) FROM block_check_code WHERE serial_id = " + series), "0;");
    EXPECT_EQ(query("SELECT group_concat(file_type) FROM (SELECT file_type FROM sl_model_upload WHERE serial_id = " + series +
                    " AND md5 = '" + key5 + "' ORDER BY file_type)"),
              "engexp,hsfpic,hsfpic_big,newhsf,newqvg,region;");
    // One drawing a floor, classified by its specialties: the first floor 给排水, the others (给排水+电气)
    // 安装多专业.
    EXPECT_EQ(query("SELECT group_concat(name) FROM (SELECT c.name FROM pdf_drawing d JOIN pdf_classify c ON c.id = d.classify_id "
                    "WHERE d.serial_id = " + series + " ORDER BY d.file_name)"),
              "安装多专业,安装多专业,给排水;") << query("SELECT file_name FROM pdf_drawing WHERE serial_id = " + series);

    // A second run of the same package: the server's codes make every dimension unchanged.
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "UPDATE project SET status = 1, process_status = '' WHERE id = " + version));
    ASSERT_TRUE(RunHost(tree, server, series, key5, fixtures + "/az/az.kvx", output)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    const std::string log = os::text::ToUtf8(os::text::FromGbk(TestKit::FileBytes(exe + "log/CommonAZ.log")));
    for (const char* line : {"系统维度不需要更新。", "清单定额维度不需要更新！", "分区维度不需要更新。"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // Every output of the second package is header-only: no table has rows.
    const std::string second = query("SELECT f.path FROM extract_feed_job j JOIN stored_file f ON f.uuid = j.file_uuid "
                                     "WHERE j.serial_id = " + series + " ORDER BY j.id DESC LIMIT 1");
    ASSERT_NE(second, stored);
    int secondOutputs = 0;
    std::vector<BlockOutputTestKit::DecodedOutput> again;
    EXPECT_TRUE(PackageTables(server, second, tree.Root() + "unpacked2/", secondOutputs, nullptr, &again).empty());
    EXPECT_EQ(secondOutputs, outputs);
    // Each output keeps the codes of the first run.
    const auto codes = [](const std::vector<BlockOutputTestKit::DecodedOutput>& list) {
        std::map<std::pair<CString, CString>, std::map<CString, CString>> byBlock;
        for (const auto& o : list) byBlock[{o.blockKey1, o.blockKey2}] = o.checkCodes;
        return byBlock;
    };
    EXPECT_EQ(codes(again), codes(decoded));

    // The package with one Result quantity changed: that row's block alone has rows again.
    const std::string changedFixtures = tree.Root() + "changed";
    ASSERT_TRUE(TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen",
                                    {"--kind", "az", "--variant", "changed-row", "--out", changedFixtures}, {})
                    .Succeeded());
    ASSERT_EQ(os::GetPrivateProfileString(L"Eigenvalue", L"MD5Value", L"", os::text::FromUtf8(changedFixtures + "/az/tree/hash.ini")),
              md5);
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "UPDATE project SET status = 1, process_status = '' WHERE id = " + version));
    ASSERT_TRUE(RunHost(tree, server, series, key5, changedFixtures + "/az/az.kvx", output)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    const std::string third = query("SELECT f.path FROM extract_feed_job j JOIN stored_file f ON f.uuid = j.file_uuid "
                                    "WHERE j.serial_id = " + series + " ORDER BY j.id DESC LIMIT 1");
    ASSERT_NE(third, second);
    int thirdOutputs = 0, changedOutputs = 0;
    PackageTables(server, third, tree.Root() + "unpacked3/", thirdOutputs, &changedOutputs);
    EXPECT_EQ(thirdOutputs, outputs);
    EXPECT_EQ(changedOutputs, 1);
}
