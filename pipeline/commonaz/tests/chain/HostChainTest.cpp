// The installation fixture package through the real scheduler: ConductorHost in an installation tree
// of its own loads the scheduler, which runs PrepAZ, SplitAZ and CommonAZ in Crunch workers by the
// shipped settings' names, merges and uploads the result, against PlatformServer on loopback.
#include <fstream>

#include "HostChainKit/HostChain.h"

namespace fs = std::filesystem;
using namespace HostChainKit;

TEST(AzHostChain, TheFixturePackageThroughTheThreeModules)
{
    ServerTestKit::ServerProcessOptions options;
    options.peerExchange = true;  // the norm library's download
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    const auto query = [&](const std::string& sql) { return ServerTestKit::QueryStore(server.DbPath(), sql); };

    const InstalledLibraries libraries;
    ASSERT_TRUE(libraries.Ok());
    TestKit::InstallTree tree("kvx-azchain");
    ASSERT_NO_FATAL_FAILURE(MakeTree(tree, {"LibraryVisitor.config", "PrepAZ.so", "SplitAZ.so", "CommonAZ.so", "SnapshotTool",
                                            "PdfBatch", "libSwarm.so", "libItemVault.so", "libCatalogReader.so", "libLogKeeper.so"},
                                     "az"));
    const std::string exe = tree.ExeDir();
    const std::string fixtures = tree.Root() + "fixtures";
    Project p;
    ASSERT_NO_FATAL_FAILURE(ReadyProject(server, fixtures + "/az", p));
    const std::string& series = p.series;
    const std::string& key5 = p.key;
    const std::string& version = p.version;

    // The drawing export on for the series.
    { std::ofstream(exe + "ExportPDF.ini") << "[" << series << "]\r\nExportPDF=1\r\n"; }
    const std::string done = "OnProcessInfo " + series + " " + key5 + " ";
    std::string output;
    ASSERT_TRUE(RunHost(tree, server, series, key5, 2, fixtures + "/az/az.kvx", output)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    EXPECT_EQ(query("SELECT process_status FROM project WHERE id = " + version), "处理成功;");
    const std::string job = query("SELECT type_text FROM extract_feed_job WHERE serial_id = " + series);
    EXPECT_EQ(job, "安装预算;");
    // The stored upload package holds the outputs of the blocks and of the common stage, by their block
    // keys; their tables with rows include the bill model and the four dimension tables.
    const std::string stored = LatestPackage(server, p);
    ASSERT_FALSE(stored.empty());
    int outputs = 0;
    const std::set<std::wstring> tables = PackageTables(server, stored, tree.Root() + "unpacked/", outputs);
    EXPECT_GT(outputs, 3);
    for (const wchar_t* table : {L"azqd_model", L"azde_model", L"sysdim_az", L"projqddim", L"projdedim", L"regiondim"})
        EXPECT_TRUE(tables.count(table)) << os::text::ToUtf8(CString(table));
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
    ASSERT_NO_FATAL_FAILURE(AgainUnprocessed(server, p));
    ASSERT_TRUE(RunHost(tree, server, series, key5, 2, fixtures + "/az/az.kvx", output)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    const std::string log = os::text::ToUtf8(os::text::FromGbk(TestKit::FileBytes(exe + "log/CommonAZ.log")));
    for (const char* line : {"系统维度不需要更新。", "清单定额维度不需要更新！", "分区维度不需要更新。"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // Every output of the second package is header-only: no table has rows.
    const std::string second = LatestPackage(server, p);
    ASSERT_NE(second, stored);
    int secondOutputs = 0;
    EXPECT_TRUE(PackageTables(server, second, tree.Root() + "unpacked2/", secondOutputs).empty());
    EXPECT_EQ(secondOutputs, outputs);

    // The package with one Result quantity changed: that row's block alone has rows again.
    const std::string changed = Variant(tree, "az", "changed-row");
    ASSERT_EQ(os::GetPrivateProfileString(L"Eigenvalue", L"MD5Value", L"",
                                          os::text::FromUtf8(tree.Root() + "changed-row/az/tree/hash.ini")),
              os::text::FromUtf8(key5));
    ASSERT_NO_FATAL_FAILURE(AgainUnprocessed(server, p));
    ASSERT_TRUE(RunHost(tree, server, series, key5, 2, changed, output)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    const std::string third = LatestPackage(server, p);
    ASSERT_NE(third, second);
    int thirdOutputs = 0, changedOutputs = 0;
    PackageTables(server, third, tree.Root() + "unpacked3/", thirdOutputs, &changedOutputs);
    EXPECT_EQ(thirdOutputs, outputs);
    EXPECT_EQ(changedOutputs, 1);
}
