// The rebar fixture package through the real scheduler: ConductorHost in an installation tree of its
// own loads the scheduler, which runs PrepGJ, SplitGJ and CommonGJ in Crunch workers by the shipped
// settings' names ("GJMODULE"), merges and uploads the result, against PlatformServer on loopback.
#include <json/json.h>

#include <algorithm>
#include <cwchar>
#include <fstream>
#include <map>

#include "SvcExtract/ExtractServices.h"

#include "GJItemSums.h"
#include "HostChainKit/HostChain.h"

namespace fs = std::filesystem;
using namespace HostChainKit;

namespace {

// The items of a store answer joined with char(1), its row ended by ";".
std::set<std::string> Items(const std::string& text)
{
    std::set<std::string> items;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find_first_of("\x01;", at), text.size());
        if (end > at) items.insert(text.substr(at, end - at));
        at = end + 1;
    }
    return items;
}

}  // namespace

TEST(GjHostChain, TheFixturePackageThroughTheThreeModules)
{
    ServerTestKit::ServerProcessOptions options;
    options.peerExchange = true;  // the libraries' downloads
    ServerTestKit::ServerProcess server(options);
    ASSERT_TRUE(server.Ok()) << server.Error();
    const auto query = [&](const std::string& sql) { return ServerTestKit::QueryStore(server.DbPath(), sql); };
    const auto list = [&](const std::string& sql, const std::string& separator = ",") {
        return ServerTestKit::QueryStoreList(server.DbPath(), sql, separator);
    };

    // The workers read the library root from the registry of their configuration folder.
    const HostChainKit::InstalledLibraries libraries;
    ASSERT_TRUE(libraries.Ok());

    TestKit::InstallTree tree("kvx-gjchain");
    ASSERT_TRUE(tree.Ok());
    const std::string exe = tree.ExeDir();
    std::string missing;
    ASSERT_TRUE(InstallScheduler(tree,
                                 {"LibraryVisitor.config", "PrepGJ.so", "SplitGJ.so", "CommonGJ.so", "SnapshotTool",
                                  "libSwarm.so", "libItemVault.so", "libCatalogReader.so"},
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
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(),
                                         "DELETE FROM dim_check_code WHERE serial_id = " + p.series +
                                             "; DELETE FROM block_check_code WHERE serial_id = " + p.series + ";"));
    const auto againUnprocessed = [&] {
        return ServerTestKit::ExecStore(server.DbPath(),
                                        "UPDATE project SET status = 1, process_status = '' WHERE id = " + p.version);
    };
    const auto latestPackage = [&] {
        return query(
            "SELECT f.path FROM extract_feed_job j JOIN stored_file f ON f.uuid = j.file_uuid WHERE j.serial_id = " +
            p.series + " ORDER BY j.id DESC LIMIT 1");
    };
    const std::string done = "OnProcessInfo " + p.series + " " + p.key + " ";
    // The merge's log, for a run that did not end well.
    const auto mergeLog = [&] {
        return os::text::ToUtf8(os::text::FromGbk(TestKit::FileBytes(exe + "log/SerialFiles.log")));
    };
    const auto codes = [&] {
        return list("SELECT lower(dim_type) || '=' || check_sum FROM dim_check_code WHERE serial_id = " + p.series +
                    " ORDER BY lower(dim_type)");
    };

    // The blocks' codes as the server holds them; how many of `after` are not in `before`.
    const auto blockCodes = [&] {
        return list("SELECT floor || '|' || com_index || '|' || check_sum FROM block_check_code WHERE serial_id = " +
                        p.series + " ORDER BY 1",
                    "\x01");
    };
    const auto Changed = [](const std::string& before, const std::string& after) {
        const std::set<std::string> a = Items(before), b = Items(after);
        size_t n = 0;
        for (const std::string& code : b) n += !a.count(code);
        return n;
    };

    std::string output;
    ASSERT_TRUE(RunHost(tree, server, p.series, p.key, package, output, 3)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    EXPECT_EQ(query("SELECT process_status FROM project WHERE id = " + p.version), "处理成功;");
    EXPECT_EQ(query("SELECT type_text FROM extract_feed_job WHERE serial_id = " + p.series), "钢筋预算;");
    // The stored package holds the merged tables of the blocks and of the common stage, one file
    // "<key>.<table>" each: the blocks' tables, the bill and norm and the region dimensions.
    const std::string stored = latestPackage();
    ASSERT_FALSE(stored.empty());
    BlockOutputTestKit::DecodedOutput merged;
    const std::set<std::wstring> tables = PackageTables(server, stored, tree.Root() + "unpacked/", p.key, &merged);
    for (const wchar_t* table : {L"floordim", L"comptreedim_gj", L"gjqd_model", L"gjde_model", L"quantity_gjxhl",
                                 L"projqddim", L"projdedim", L"regiondim"})
        EXPECT_TRUE(tables.count(table)) << os::text::ToUtf8(CString(table));
    // The bill and norm rows link the template's items to the demo libraries' chapters; the code the
    // libraries lack goes to the other chapter.
    std::set<std::wstring> chapters;
    for (const CString table : {L"projqddim", L"projdedim"})
        for (const auto& row : merged.Rows(table)) chapters.insert(std::wstring(row[3]));
    EXPECT_TRUE(chapters.count(L"其他章φ其他节"));
    EXPECT_GT(chapters.size(), 1u);
    const size_t firstBars = merged.Rows(L"quantity_gjxhl").size();
    EXPECT_GT(firstBars, 0u);  // the ordinary blocks' rows
    // The codes booked; the blocks' serial files; the model files of the eight kinds.
    const std::string firstCodes = codes();
    EXPECT_NE(firstCodes.find("qddedim="), std::string::npos) << firstCodes;
    EXPECT_NE(firstCodes.find("regiondim="), std::string::npos) << firstCodes;
    // A code for every block the generator tells of.
    Json::Value manifest;
    std::ifstream manifestIn(tree.Root() + "fixtures/gj/manifest.json", std::ios::binary);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), manifestIn, &manifest, nullptr));
    std::set<std::string> told;
    for (const Json::Value& pair : manifest["results"]["blocks"])
        told.insert(pair[0].asString() + " " + pair[1].asString());
    std::set<std::string> booked;
    const std::string rows =
        query("SELECT floor || ' ' || com_index FROM block_check_code WHERE serial_id = " + p.series);
    for (size_t at = 0; at < rows.size();) {
        const size_t end = rows.find(';', at);
        booked.insert(rows.substr(at, end - at));
        at = end == std::string::npos ? rows.size() : end + 1;
    }
    EXPECT_FALSE(told.empty());
    EXPECT_EQ(booked, told);
    // Every bar once in the merged consumption table: per bar kind the manifest's count and weight
    // (each row's weight rounded to the thousandth).
    std::map<std::string, std::pair<long long, double>> kinds;
    const auto bars = merged.Rows(L"quantity_gjxhl");
    for (const auto& row : bars) {
        ASSERT_EQ(row.size(), 16u);
        auto& kind = kinds[os::text::ToUtf8(row[7])];
        kind.first += std::wcstoll(row[9].c_str(), nullptr, 10);
        kind.second += std::wcstod(row[13].c_str(), nullptr);
    }
    const Json::Value& toldBars = manifest["results"]["bars"];
    EXPECT_EQ(kinds.size(), toldBars.size());
    for (const auto& [kind, sums] : kinds) {
        EXPECT_EQ(sums.first, toldBars[kind]["count"].asInt64()) << kind;
        EXPECT_NEAR(sums.second, toldBars[kind]["weight"].asDouble(), 0.0005 * bars.size()) << kind;
    }
    // The bill and norm tables: per floor code and item key the quantities the generator worked
    // out from the story's bars and the template's rules.
    GJItemSums items;
    ASSERT_NO_FATAL_FAILURE(items.Add(merged));
    items.ExpectManifest(manifest["results"]["items"]);
    // The blocks' serial files went up as the serial packs "rpdata" and "rhdata": the server answers
    // both, each a stored document, and the package's serial-file table names them.
    SvcExtract_Serv::IExtractWebServ* web = SvcExtract_Serv::GetExtractWebInterface();
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"admin123", password);
    const int agent = std::atoi(p.series.c_str());
    const CString key = os::text::FromUtf8(p.key);
    ASSERT_TRUE(
        web->SetProjServerInfo({agent, key, os::text::FromUtf8(server.BaseUrl() + "/"), L"admin", password, L"1001"}));
    const auto serialPacks = [&] {
        std::vector<SvcExtract_Serv::StSerialFileInfo> files;
        EXPECT_TRUE(web->getSerialFileInfo(agent, key, files));
        std::map<std::string, std::string> packs;  // uuid by type
        for (const auto& f : files) packs[os::text::ToUtf8(f.type)] = os::text::ToUtf8(f.uuid);
        return packs;
    };
    // The files of a stored pack, unpacked into `folder`.
    const auto packFiles = [&](const std::string& uuid, const std::string& folder) {
        std::set<std::string> names;
        const std::string path = query("SELECT path FROM stored_file WHERE uuid = '" + uuid + "'");
        if (path.empty() ||
            PACKER_NS::CFaceZip::UnZip(os::text::FromUtf8(server.StorePath() + "/" + path.substr(0, path.size() - 1)),
                                       os::text::FromUtf8(folder)) <= 0)
            return names;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file()) names.insert(e.path().filename().string());
        return names;
    };
    const std::map<std::string, std::string> packs = serialPacks();
    for (const char* type : {"rpdata", "rhdata"}) {
        ASSERT_TRUE(packs.count(type)) << type;
        EXPECT_EQ(query("SELECT COUNT(*) FROM stored_file WHERE uuid = '" + packs.at(type) + "'"), "1;") << type;
    }
    std::set<std::wstring> packRows;
    for (const auto& row : merged.Rows(L"serialfile_data"))
        for (const auto& column : row) packRows.insert(std::wstring(column));
    EXPECT_TRUE(packRows.count(L"rpdata") && packRows.count(L"rhdata"));
    EXPECT_EQ(list("SELECT file_type FROM sl_model_upload WHERE serial_id = " + p.series + " AND md5 = '" + p.key +
                   "' ORDER BY file_type"),
              "engexp,hsfpic,hsfpic_big,newhsf,newqvg,region,taghsf,tagqvg;");
    // The snapshot's summaries beside the project's public files.
    int summaries = 0;
    for (const auto& e : fs::recursive_directory_iterator(tree.Root()))
        summaries += e.path().filename() == "comp.componentdetail" || e.path().filename() == "comp.region";
    EXPECT_GE(summaries, 1);

    const std::string firstBlockCodes = blockCodes();

    // A second run of the same package: every block unchanged (its component tree row alone), the
    // dimensions unchanged.
    ASSERT_TRUE(againUnprocessed());
    ASSERT_TRUE(RunHost(tree, server, p.series, p.key, package, output, 3)) << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output;
    const std::string log = os::text::ToUtf8(os::text::FromGbk(TestKit::FileBytes(exe + "log/CommonGJ.log")));
    EXPECT_NE(log.find("清单定额维度不需要更新！"), std::string::npos);
    EXPECT_NE(log.find("分区维度不需要更新。"), std::string::npos);
    std::set<std::wstring> secondTables = PackageTables(server, latestPackage(), tree.Root() + "unpacked2/", p.key);
    secondTables.erase(L"comptreedim_gj");
    secondTables.erase(L"serialfile_data");
    EXPECT_TRUE(secondTables.empty()) << os::text::ToUtf8(
        CString(secondTables.empty() ? L"" : secondTables.begin()->c_str()));
    EXPECT_EQ(codes(), firstCodes);
    EXPECT_EQ(blockCodes(), firstBlockCodes);

    // One bar's weight changed: that block alone is processed again; the merge fetches the server's
    // packs (the host is signed in), replaces that block's files in them and uploads them anew.
    ASSERT_TRUE(againUnprocessed());
    ASSERT_TRUE(
        RunHost(tree, server, p.series, p.key, generate(tree.Root() + "changed-bar", {"changed-bar"}), output, 3))
        << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output << mergeLog();
    BlockOutputTestKit::DecodedOutput bar;
    PackageTables(server, latestPackage(), tree.Root() + "unpacked3/", p.key, &bar);
    EXPECT_GT(bar.Rows(L"quantity_gjxhl").size(), 0u);
    EXPECT_LT(bar.Rows(L"quantity_gjxhl").size(), firstBars);
    EXPECT_EQ(Changed(firstBlockCodes, blockCodes()), 1u);
    // Each new pack is the previous one with that block's file replaced: the same number of files.
    const std::map<std::string, std::string> barPacks = serialPacks();
    for (const char* type : {"rpdata", "rhdata"}) {
        ASSERT_TRUE(barPacks.count(type)) << type;
        EXPECT_NE(barPacks.at(type), packs.at(type)) << type;
        const std::set<std::string> before = packFiles(packs.at(type), tree.Root() + "pack-first-" + type);
        EXPECT_FALSE(before.empty()) << type;
        EXPECT_EQ(packFiles(barPacks.at(type), tree.Root() + "pack-bar-" + type).size(), before.size()) << type;
    }

    // One template item's name changed: every ordinary block again, and a new bill and norm code.
    ASSERT_TRUE(againUnprocessed());
    ASSERT_TRUE(RunHost(tree, server, p.series, p.key, generate(tree.Root() + "changed-template", {"changed-template"}),
                        output, 3))
        << output;
    EXPECT_NE(output.find(done + "1"), std::string::npos) << output << mergeLog();
    BlockOutputTestKit::DecodedOutput templ;
    PackageTables(server, latestPackage(), tree.Root() + "unpacked4/", p.key, &templ);
    EXPECT_EQ(templ.Rows(L"quantity_gjxhl").size(), firstBars);
    // The renamed item's quantities under its new key.
    Json::Value templManifest;
    std::ifstream templIn(tree.Root() + "changed-template/gj/manifest.json", std::ios::binary);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), templIn, &templManifest, nullptr));
    GJItemSums templItems;
    ASSERT_NO_FATAL_FAILURE(templItems.Add(templ));
    templItems.ExpectManifest(templManifest["results"]["items"]);
    const std::string templCodes = codes();
    EXPECT_NE(templCodes.substr(0, templCodes.find(',')), firstCodes.substr(0, firstCodes.find(','))) << templCodes;
}
