// The installation fixture package through the real scheduler: ConductorHost in an installation tree
// of its own loads the scheduler, which runs PrepAZ, SplitAZ and CommonAZ in Crunch workers by the
// shipped settings' names, merges and uploads the result, against PlatformServer on loopback.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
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
    const auto list = [&](const std::string& sql, const std::string& separator = ",") {
        return ServerTestKit::QueryStoreList(server.DbPath(), sql, separator);
    };

    // The workers read the library root from the registry of their configuration folder.
    const HostChainKit::InstalledLibraries libraries;
    ASSERT_TRUE(libraries.Ok());

    TestKit::InstallTree tree("kvx-azchain");
    ASSERT_TRUE(tree.Ok());
    const std::string exe = tree.ExeDir();
    std::string missing;
    ASSERT_TRUE(HostChainKit::InstallScheduler(
        tree,
        {"LibraryVisitor.config", "PrepAZ.so", "SplitAZ.so", "CommonAZ.so", "SnapshotTool", "PdfBatch", "libSwarm.so",
         "libItemVault.so", "libCatalogReader.so"},
        missing))
        << missing;
    const std::string fixtures = tree.Root() + "fixtures";
    ASSERT_TRUE(TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen",
                                    {"--kind", "az", "--out", fixtures}, {})
                    .Succeeded());

    // The package's version is the newest of its demo series, uploaded and not processed yet.
    std::string key5, series, version;
    ASSERT_TRUE(HostChainKit::ReadyDemoVersion(server, fixtures + "/az/tree/hash.ini", key5, series, version));
    const CString md5 = os::text::FromUtf8(key5);
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(),
                                         "DELETE FROM dim_check_code WHERE serial_id = " + series +
                                             "; DELETE FROM block_check_code WHERE serial_id = " + series + ";"));

    // The drawing export on for the series.
    {
        std::ofstream(exe + "ExportPDF.ini") << "[" << series << "]\r\nExportPDF=1\r\n";
    }
    const std::string done = "OnProcessInfo " + series + " " + key5 + " ";
    std::string output;
    ASSERT_TRUE(RunHost(tree, server, series, key5, fixtures + "/az/az.kvx", output)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    EXPECT_EQ(query("SELECT process_status FROM project WHERE id = " + version), "处理成功;");
    const std::string job = query("SELECT type_text FROM extract_feed_job WHERE serial_id = " + series);
    EXPECT_EQ(job, "安装预算;");
    // The stored upload package holds the merged import tables of the blocks and of the common stage,
    // one file "<key>.<table>" each: the bill model and the four dimension tables among them.
    const std::string stored = query(
        "SELECT f.path FROM extract_feed_job j JOIN stored_file f ON f.uuid = j.file_uuid "
        "WHERE j.serial_id = " +
        series);
    ASSERT_FALSE(stored.empty());
    BlockOutputTestKit::DecodedOutput merged;
    const std::set<std::wstring> tables = PackageTables(server, stored, tree.Root() + "unpacked/", key5, &merged);
    for (const wchar_t* table : {L"azqd_model", L"azde_model", L"sysdim_az", L"projqddim", L"projdedim", L"regiondim"})
        EXPECT_TRUE(tables.count(table)) << os::text::ToUtf8(CString(table));
    // What the package holds sums to the manifest's figures: the blocks' tables and the common
    // stage's dimensions.
    const Json::Value results = AzResults::Load(fixtures + "/az/manifest.json");
    ASSERT_FALSE(results.isNull());
    AzResults::ExpectBlockTables({merged}, results);
    AzResults::ExpectCommonTables(merged, results);
    // Beside the tables, the component summary the snapshot run wrote for the upload.
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(tree.Root() + "unpacked/"))
        if (e.is_regular_file()) files.insert(e.path().filename().string());
    EXPECT_TRUE(files.count("comp.componentdetail")) << ::testing::PrintToString(files);
    // The common stage's codes and the blocks' codes are booked; its model files of the six kinds are stored.
    EXPECT_EQ(list("SELECT lower(dim_type) FROM dim_check_code WHERE serial_id = " + series + " ORDER BY 1"),
              "qddedim,regiondim,sysdim;");
    EXPECT_NE(query("SELECT COUNT(*) FROM block_check_code WHERE serial_id = " + series), "0;");
    EXPECT_EQ(list("SELECT file_type FROM sl_model_upload WHERE serial_id = " + series + " AND md5 = '" + key5 +
                   "' ORDER BY file_type"),
              "engexp,hsfpic,hsfpic_big,newhsf,newqvg,region;");
    // One drawing a floor, classified by its specialties: the first floor 给排水, the others (给排水+电气)
    // 安装多专业.
    EXPECT_EQ(list("SELECT c.name FROM pdf_drawing d JOIN pdf_classify c ON c.id = d.classify_id WHERE d.serial_id = " +
                   series + " ORDER BY d.file_name"),
              "安装多专业,安装多专业,给排水;")
        << query("SELECT file_name FROM pdf_drawing WHERE serial_id = " + series);

    // The blocks' codes as the server holds them.
    const auto blockCodes = [&] {
        return list("SELECT floor || '|' || com_index || '|' || check_sum FROM block_check_code WHERE serial_id = " +
                        series + " ORDER BY 1",
                    "\x01");
    };
    const auto changedCodes = [](const std::string& before, const std::string& after) {
        std::set<std::string> a, b, changed;
        for (auto [text, set] : {std::pair{before, &a}, std::pair{after, &b}})
            for (size_t at = 0; at < text.size();) {
                const size_t end = std::min(text.find_first_of("\x01;", at), text.size());
                set->insert(text.substr(at, end - at));
                at = end + 1;
            }
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::inserter(changed, changed.end()));
        return changed.size();
    };
    const std::string firstBlockCodes = blockCodes();

    // A second run of the same package: the server's codes make every dimension unchanged.
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(),
                                         "UPDATE project SET status = 1, process_status = '' WHERE id = " + version));
    ASSERT_TRUE(RunHost(tree, server, series, key5, fixtures + "/az/az.kvx", output)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    const std::string log = os::text::ToUtf8(os::text::FromGbk(TestKit::FileBytes(exe + "log/CommonAZ.log")));
    for (const char* line : {"系统维度不需要更新。", "清单定额维度不需要更新！", "分区维度不需要更新。"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // Every output of the second run is header-only: the package holds no table with rows, and each
    // block keeps the code of the first run.
    const std::string second = query(
        "SELECT f.path FROM extract_feed_job j JOIN stored_file f ON f.uuid = j.file_uuid "
        "WHERE j.serial_id = " +
        series + " ORDER BY j.id DESC LIMIT 1");
    ASSERT_NE(second, stored);
    EXPECT_TRUE(PackageTables(server, second, tree.Root() + "unpacked2/", key5).empty());
    EXPECT_EQ(blockCodes(), firstBlockCodes);

    // The package with one Result quantity changed: that row's block alone is processed again (its code
    // changes, and the package holds its rows).
    const std::string changedFixtures = tree.Root() + "changed";
    ASSERT_TRUE(TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen",
                                    {"--kind", "az", "--variant", "changed-row", "--out", changedFixtures}, {})
                    .Succeeded());
    ASSERT_EQ(os::GetPrivateProfileString(L"Eigenvalue", L"MD5Value", L"",
                                          os::text::FromUtf8(changedFixtures + "/az/tree/hash.ini")),
              md5);
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(),
                                         "UPDATE project SET status = 1, process_status = '' WHERE id = " + version));
    ASSERT_TRUE(RunHost(tree, server, series, key5, changedFixtures + "/az/az.kvx", output)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    const std::string third = query(
        "SELECT f.path FROM extract_feed_job j JOIN stored_file f ON f.uuid = j.file_uuid "
        "WHERE j.serial_id = " +
        series + " ORDER BY j.id DESC LIMIT 1");
    ASSERT_NE(third, second);
    EXPECT_FALSE(PackageTables(server, third, tree.Root() + "unpacked3/", key5).empty());
    EXPECT_EQ(changedCodes(firstBlockCodes, blockCodes()), 1u);
}
