// The exported model's fixture package through the real scheduler: ConductorHost in an installation
// tree of its own loads the scheduler, which runs PrepRevit and CommonRevit in Crunch workers by the
// shipped settings' names, merges and uploads the result, against PlatformServer on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "HostChainKit/HostChain.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/ProgramRun.h"
#include "os/Profile.h"

namespace fs = std::filesystem;

namespace {

// Every file under `folder`, by name.
std::set<std::string> FileNames(const std::string& folder)
{
    std::set<std::string> names;
    if (fs::is_directory(folder))
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file()) names.insert(e.path().filename().string());
    return names;
}

// The rows of "ikor_axis_intersection_base" in a package's merged tables, without their code (the last
// column), and the codes.
std::multiset<std::wstring> AxisRows(const BlockOutputTestKit::DecodedOutput& merged, std::set<std::wstring>& codes)
{
    std::multiset<std::wstring> rows;
    for (const auto& row : merged.Rows(L"ikor_axis_intersection_base")) {
        codes.insert(std::wstring(row.back()));
        std::wstring text;
        for (size_t i = 0; i + 1 < row.size(); ++i) text += std::wstring(row[i]) + L"\t";
        rows.insert(text);
    }
    return rows;
}

}  // namespace

TEST(RevitHostChain, TheFixturePackageThroughBothModules)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const auto query = [&](const std::string& sql) { return ServerTestKit::QueryStore(server.DbPath(), sql); };

    TestKit::InstallTree tree("kvx-revitchain");
    ASSERT_TRUE(tree.Ok());
    std::string missing;
    ASSERT_TRUE(HostChainKit::InstallScheduler(tree, {"PrepRevit.so", "CommonRevit.so", "SnapshotTool"}, missing))
        << missing;
    const std::string fixtures = tree.Root() + "fixtures";
    ASSERT_TRUE(TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen",
                                    {"--kind", "revit", "--out", fixtures}, {})
                    .Succeeded());

    // The package's version is the newest of its demo series, uploaded and not processed yet.
    std::string key, series, version;
    ASSERT_TRUE(HostChainKit::ReadyDemoVersion(server, fixtures + "/revit/tree/hash.ini", key, series, version));
    const std::string reset = "UPDATE project SET status = 1, process_status = '' WHERE id = " + version + ";";

    const std::string done = "OnProcessInfo " + series + " " + key + " ";
    std::string output;
    ASSERT_TRUE(HostChainKit::RunHost(tree, server, series, key, fixtures + "/revit/revit.kvx", output, 5)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    EXPECT_EQ(query("SELECT process_status FROM project WHERE id = " + version), "处理成功;");
    EXPECT_EQ(query("SELECT type_text FROM extract_feed_job WHERE serial_id = " + series), "Revit;");
    const std::string uuid = query(
        "SELECT p.value FROM extract_feed_param p JOIN extract_feed_job j ON j.id = p.job_id "
        "WHERE j.serial_id = " +
        series + " AND p.name = 'revitreport'");
    ASSERT_EQ(uuid.size(), 33u) << uuid;
    EXPECT_NE(query("SELECT path FROM stored_file WHERE uuid = '" + uuid.substr(0, 32) + "'"), "");

    // The stored upload package: the attribute files, the report's line, the snapshot's summaries and
    // the crossings' table.
    const std::string stored = query(
        "SELECT f.path FROM extract_feed_job j JOIN stored_file f ON f.uuid = j.file_uuid "
        "WHERE j.serial_id = " +
        series);
    ASSERT_FALSE(stored.empty());
    BlockOutputTestKit::DecodedOutput merged;
    const std::set<std::wstring> tables =
        HostChainKit::PackageTables(server, stored, tree.Root() + "unpacked/", key, &merged);
    EXPECT_TRUE(tables.count(L"ikor_axis_intersection_base"));
    const std::set<std::string> names = FileNames(tree.Root() + "unpacked/");
    // The exported model has no construction sections, so the snapshot writes no region summary.
    for (const char* name :
         {"revit.templateAttr", "revit.componentAttr", "revit.attrList", "revit.reportFile", "comp.componentdetail"})
        EXPECT_TRUE(names.count(name)) << name;
    std::set<std::wstring> codes;
    const std::multiset<std::wstring> rows = AxisRows(merged, codes);
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(codes.size(), 1u) << "one code in every row";

    // A second run: the same rows under a new code.
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), reset));
    ASSERT_TRUE(HostChainKit::RunHost(tree, server, series, key, fixtures + "/revit/revit.kvx", output, 5)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    const std::string second = query(
        "SELECT f.path FROM extract_feed_job j JOIN stored_file f ON f.uuid = j.file_uuid "
        "WHERE j.serial_id = " +
        series + " ORDER BY j.id DESC LIMIT 1");
    ASSERT_NE(second, stored);
    HostChainKit::PackageTables(server, second, tree.Root() + "unpacked2/", key, &merged);
    std::set<std::wstring> secondCodes;
    EXPECT_EQ(AxisRows(merged, secondCodes), rows);
    ASSERT_EQ(secondCodes.size(), 1u);
    EXPECT_NE(*secondCodes.begin(), *codes.begin());
}
