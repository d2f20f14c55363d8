// Hostile civil-works packages through the real scheduler: ConductorHost in an installation tree of
// its own runs PrepTJ in a Crunch worker against PlatformServer on loopback. A package whose results
// database the untrusted opener refuses, or whose results table is no table, fails the processing with
// the preprocessing's code and a line naming the file; the server never holds it as processed.
#include <gtest/gtest.h>

#include <string>

#include "HostChainKit/HostChain.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/InstallTree.h"
#include "TestKit/ProgramRun.h"

TEST(TjHostileChain, AHostilePackageFailsWithItsCodeAndIsNeverStoredAsProcessed)
{
    ServerTestKit::ServerProcessOptions options;
    options.peerExchange = true;  // the libraries' download
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    const auto query = [&](const std::string& sql) { return ServerTestKit::QueryStore(server.DbPath(), sql); };
    const HostChainKit::InstalledLibraries libraries;
    ASSERT_TRUE(libraries.Ok());
    TestKit::InstallTree tree("kvx-tjhostile");
    ASSERT_TRUE(tree.Ok());
    std::string missing;
    ASSERT_TRUE(HostChainKit::InstallScheduler(
        tree,
        {"LibraryVisitor.config", "PrepTJ.so", "SplitTJ.so", "DimsTJ.so", "libResultFeedTJ.so", "libResultFeedTJ1.so",
         "SnapshotTool", "PdfBatch", "libSwarm.so", "libItemVault.so", "libCatalogReader.so"},
        missing))
        << missing;

    struct Case {
        const char* results;  // the fixture's "hostile-results=" variant
        std::string line;     // what the preprocessing's log says of the file, before its path
    } cases[] = {
        // The view recursed for ever, or passed as a floor of no results ("楼层1共0条计算结果数据!").
        {"view", "计算结果数据库打开失败: ResultTable_QD is a view, not a table: "},
        // A generated column of 800 MB a row took the worker to 8.2 GB in 12 s.
        {"generated", "计算结果数据库打开失败: FloorTable_QD.EngFloor is a generated column: "},
        // A value past what the reader takes fails the floor's read, not the worker.
        {"long", "计算结果数据读取失败: a value or statement past the reader's lengths"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.results);
        const std::string fixtures = tree.Root() + "fixtures-" + c.results;
        ASSERT_TRUE(TestKit::RunProgram(
                        TestKit::InstallTree::BuildDir() + "ModelFixtureGen",
                        {"--kind", "tj", "--variant", std::string("hostile-results=") + c.results, "--out", fixtures},
                        {})
                        .Succeeded());
        std::string key, series, version;
        ASSERT_TRUE(HostChainKit::ReadyDemoVersion(server, fixtures + "/tj/tree/hash.ini", key, series, version));
        ASSERT_TRUE(
            ServerTestKit::ExecStore(server.DbPath(), "DELETE FROM extract_feed_job WHERE serial_id = " + series +
                                                          "; DELETE FROM block_check_code WHERE "
                                                          "serial_id = " +
                                                          series + ";"));
        std::string output;
        ASSERT_TRUE(HostChainKit::RunHost(tree, server, series, key, fixtures + "/tj/tj.kvx", output, 1)) << output;
        // Failed (2) with the preprocessing's code: the one the server holds with its text.
        const std::string info = "OnProcessInfo " + series + " " + key + " ";
        const std::size_t failed = output.find(info + "2 ");
        ASSERT_NE(failed, std::string::npos) << output;
        const std::string code = output.substr(failed + info.size() + 2, 32);
        EXPECT_EQ(query("SELECT DISTINCT name || '|' || info FROM extract_error WHERE code = '" + code + "'"),
                  "数据错误|获取计算结果失败！;");
        EXPECT_EQ(output.find(info + "1"), std::string::npos) << output;
        const std::size_t line = output.find("OnProcessLog " + series + " " + key + " " + c.line);
        ASSERT_NE(line, std::string::npos) << output;
        EXPECT_NE(output.substr(line, output.find('\n', line) - line).find("/CalResult.mdb"), std::string::npos)
            << output.substr(line, 300);
        // The fixture's first floor holds results: it is never read as a floor of none.
        EXPECT_EQ(output.find("楼层1共"), std::string::npos) << output;
        EXPECT_EQ(query("SELECT process_status FROM project WHERE id = " + version), "处理失败;");
        EXPECT_EQ(query("SELECT COUNT(*) FROM extract_feed_job WHERE serial_id = " + series), "0;");
        EXPECT_EQ(query("SELECT COUNT(*) FROM block_check_code WHERE serial_id = " + series), "0;");
    }
}
