// The rebar fixture package through the real scheduler: ConductorHost in an installation tree of its
// own loads the scheduler, which runs PrepGJ, SplitGJ and CommonGJ in Crunch workers by the shipped
// settings' names ("GJMODULE"), merges and uploads the result, against PlatformServer on loopback.
#include <json/json.h>

#include <fstream>

#include "HostChainKit/HostChain.h"

namespace fs = std::filesystem;
using namespace HostChainKit;

namespace {

// How many outputs of a stored package have rows in `table`; in any table but `except`; serial files.
struct RowCounts {
    int outputs = 0, with = 0, beyond = 0;
    int serial = 0;  // outputs with both serial files, "rpdata" and "rhdata"
};

std::vector<BlockOutputTestKit::DecodedOutput> PackageOutputs(const ServerTestKit::ServerProcess& server, const std::string& stored,
                                                               const std::string& folder)
{
    std::vector<BlockOutputTestKit::DecodedOutput> outputs;
    int count = 0;
    PackageTables(server, stored, folder, count, nullptr, &outputs);
    return outputs;
}

RowCounts CountRows(const ServerTestKit::ServerProcess& server, const std::string& stored, const std::string& folder,
                    const CString& table, const CString& except)
{
    RowCounts c;
    for (const auto& output : PackageOutputs(server, stored, folder)) {
        ++c.outputs;
        bool with = false, beyond = false;
        for (const auto& t : output.tables) {
            if (t.rows.empty()) continue;
            with = with || t.name == table;
            beyond = beyond || t.name != except;
        }
        c.serial += output.serialFiles.count(L"rpdata") && output.serialFiles.count(L"rhdata");
        c.with += with;
        c.beyond += beyond;
    }
    return c;
}

}  // namespace

TEST(GjHostChain, TheFixturePackageThroughTheThreeModules)
{
    ServerTestKit::ServerProcessOptions options;
    options.peerExchange = true;  // the libraries' downloads
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    const auto query = [&](const std::string& sql) { return ServerTestKit::QueryStore(server.DbPath(), sql); };

    // The workers read the library root from the registry of their configuration folder.
    const HostChainKit::InstalledLibraries libraries;
    ASSERT_TRUE(libraries.Ok());

    TestKit::InstallTree tree("kvx-gjchain");
    ASSERT_TRUE(tree.Ok());
    const std::string exe = tree.ExeDir();
    std::string missing;
    ASSERT_TRUE(InstallScheduler(tree, {"LibraryVisitor.config", "PrepGJ.so", "SplitGJ.so", "CommonGJ.so", "SnapshotTool", "libSwarm.so",
                                        "libItemVault.so", "libCatalogReader.so"},
                                 missing))
        << missing;
    const auto generate = [&](const std::string& folder, const std::vector<std::string>& variants) {
        std::vector<std::string> args{"--kind", "gj", "--out", folder};
        for (const auto& v : variants) args.insert(args.end(), {"--variant", v});
        EXPECT_TRUE(TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen", args, {}).Succeeded());
        return folder + "/gj/gj.kvx";
    };
    const std::string package = generate(tree.Root() + "fixtures", {});
    struct {
        std::string key, series, version;
    } p;
    ASSERT_TRUE(ReadyDemoVersion(server, tree.Root() + "fixtures/gj/tree/hash.ini", p.key, p.series, p.version));
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "DELETE FROM dim_check_code WHERE serial_id = " + p.series +
                                                              "; DELETE FROM block_check_code WHERE serial_id = " + p.series + ";"));
    const auto againUnprocessed = [&] {
        return ServerTestKit::ExecStore(server.DbPath(), "UPDATE project SET status = 1, process_status = '' WHERE id = " + p.version);
    };
    const auto latestPackage = [&] {
        return query("SELECT f.path FROM extract_feed_job j JOIN stored_file f ON f.uuid = j.file_uuid WHERE j.serial_id = " + p.series +
                     " ORDER BY j.id DESC LIMIT 1");
    };
    const std::string done = "OnProcessInfo " + p.series + " " + p.key + " ";
    const auto codes = [&] {
        return query("SELECT group_concat(dim_type || '=' || check_sum) FROM (SELECT lower(dim_type) AS dim_type, check_sum "
                     "FROM dim_check_code WHERE serial_id = " + p.series + " ORDER BY 1)");
    };

    std::string output;
    ASSERT_TRUE(RunHost(tree, server, p.series, p.key, package, output, 3)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    EXPECT_EQ(query("SELECT process_status FROM project WHERE id = " + p.version), "处理成功;");
    EXPECT_EQ(query("SELECT type_text FROM extract_feed_job WHERE serial_id = " + p.series), "钢筋预算;");
    // The stored package holds the blocks' and the common stage's outputs: the blocks' tables, the
    // bill and norm and the region dimensions.
    const std::string stored = latestPackage();
    ASSERT_FALSE(stored.empty());
    int outputs = 0;
    const std::set<std::wstring> tables = PackageTables(server, stored, tree.Root() + "unpacked/", outputs);
    EXPECT_GT(outputs, 8);
    for (const wchar_t* table : {L"floordim", L"comptreedim_gj", L"gjqd_model", L"gjde_model", L"quantity_gjxhl", L"projqddim",
                                 L"projdedim", L"regiondim"})
        EXPECT_TRUE(tables.count(table)) << os::text::ToUtf8(CString(table));
    // The bill and norm rows link the template's items to the demo libraries' chapters; the code the
    // libraries lack goes to the other chapter.
    std::set<std::wstring> chapters;
    for (const auto& out : PackageOutputs(server, stored, tree.Root() + "unpacked/"))
        for (const CString table : {L"projqddim", L"projdedim"})
            for (const auto& row : out.Rows(table)) chapters.insert(std::wstring(row[3]));
    EXPECT_TRUE(chapters.count(L"其他章φ其他节"));
    EXPECT_GT(chapters.size(), 1u);
    const RowCounts first = CountRows(server, stored, tree.Root() + "unpacked/", L"quantity_gjxhl", L"comptreedim_gj");
    EXPECT_GT(first.with, 0);  // the ordinary blocks
    // The codes booked; the blocks' serial files; the model files of the eight kinds.
    const std::string firstCodes = codes();
    EXPECT_NE(firstCodes.find("qddedim="), std::string::npos) << firstCodes;
    EXPECT_NE(firstCodes.find("regiondim="), std::string::npos) << firstCodes;
    // A code for every block the generator tells of.
    Json::Value manifest;
    std::ifstream manifestIn(tree.Root() + "fixtures/gj/manifest.json", std::ios::binary);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), manifestIn, &manifest, nullptr));
    std::set<std::string> told;
    for (const Json::Value& pair : manifest["results"]["blocks"]) told.insert(pair[0].asString() + " " + pair[1].asString());
    std::set<std::string> booked;
    const std::string rows = query("SELECT floor || ' ' || com_index FROM block_check_code WHERE serial_id = " + p.series);
    for (size_t at = 0; at < rows.size();) {
        const size_t end = rows.find(';', at);
        booked.insert(rows.substr(at, end - at));
        at = end == std::string::npos ? rows.size() : end + 1;
    }
    EXPECT_FALSE(told.empty());
    EXPECT_EQ(booked, told);
    // The ordinary blocks' serial files travel in their outputs (the scheduler's merge keeps them in
    // the package; it uploads no serial pack of its own).
    EXPECT_EQ(first.serial, first.with);
    EXPECT_EQ(query("SELECT group_concat(file_type) FROM (SELECT file_type FROM sl_model_upload WHERE serial_id = " + p.series +
                    " AND md5 = '" + p.key + "' ORDER BY file_type)"),
              "engexp,hsfpic,hsfpic_big,newhsf,newqvg,region,taghsf,tagqvg;");
    // The snapshot's summaries beside the project's public files.
    int summaries = 0;
    for (const auto& e : fs::recursive_directory_iterator(tree.Root()))
        summaries += e.path().filename() == "comp.componentdetail" || e.path().filename() == "comp.region";
    EXPECT_GE(summaries, 1);

    // A second run of the same package: every block unchanged (its component tree row alone), the
    // dimensions unchanged.
    ASSERT_TRUE(againUnprocessed());
    ASSERT_TRUE(RunHost(tree, server, p.series, p.key, package, output, 3)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    const std::string log = os::text::ToUtf8(os::text::FromGbk(TestKit::FileBytes(exe + "log/CommonGJ.log")));
    EXPECT_NE(log.find("清单定额维度不需要更新！"), std::string::npos);
    EXPECT_NE(log.find("分区维度不需要更新。"), std::string::npos);
    const RowCounts second = CountRows(server, latestPackage(), tree.Root() + "unpacked2/", L"quantity_gjxhl", L"comptreedim_gj");
    EXPECT_EQ(second.outputs, first.outputs);
    EXPECT_EQ(second.beyond, 0);
    EXPECT_EQ(codes(), firstCodes);

    // One bar's weight changed: that block alone is processed again.
    ASSERT_TRUE(againUnprocessed());
    ASSERT_TRUE(RunHost(tree, server, p.series, p.key, generate(tree.Root() + "changed-bar", {"changed-bar"}), output, 3)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    const RowCounts bar = CountRows(server, latestPackage(), tree.Root() + "unpacked3/", L"quantity_gjxhl", L"comptreedim_gj");
    EXPECT_EQ(bar.with, 1);
    EXPECT_EQ(bar.beyond, 1);

    // One template item's name changed: every ordinary block again, and a new bill and norm code.
    ASSERT_TRUE(againUnprocessed());
    ASSERT_TRUE(RunHost(tree, server, p.series, p.key, generate(tree.Root() + "changed-template", {"changed-template"}), output, 3)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    const RowCounts templ =
        CountRows(server, latestPackage(), tree.Root() + "unpacked4/", L"quantity_gjxhl", L"comptreedim_gj");
    EXPECT_EQ(templ.with, first.with);
    const std::string templCodes = codes();
    EXPECT_NE(templCodes.substr(0, templCodes.find(',')), firstCodes.substr(0, firstCodes.find(','))) << templCodes;
}
