/*
 * Runs CMainLogic directly on generated project packages, with a RecordingTool standing where the
 * frame would be, and checks what a run leaves behind. RunLogic wires the package's work and
 * project folders into the logic, runs it to the end and hands back the outcome together with the
 * tool and the logic, so tests can read the recorded kind, message and log lines afterwards. The
 * files written under the work folder are then loaded back and compared with the manifest that
 * came with the package. The check codes are process state that a test must fill before its run
 * and clear after it. Work folders here are named "k1-7", from the project key and the project id
 * set in RunLogic.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "MainLogic.h"
#include "ModuleTestKit/LogicRun.h"
#include "RecordingTool.h"
#include "TJPackage.h"
#include "TestKit/FileBytes.h"
#include "TestKit/OwnProgramFolder.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

using namespace PrepTJ;
namespace fs = std::filesystem;

// The runs keep the model database's work files in the server folder beside the program (server/work/):
// these tests run from a program folder of their own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

namespace {

// One finished run with the objects it used. The logic holds a pointer to the tool, so the order
// of members matters: logic is declared last and is therefore destroyed first, while the tool
// still exists.
struct Run {
    std::optional<RunResult> result;
    RecordingTool tool;
    std::unique_ptr<CMainLogic> logic;
};

// Drives one run synchronously: tool, then project path, then Run. The feeds can be replaced by
// pairs of library name and version tag to imitate an installation that lacks one or loads one
// slowly.
std::unique_ptr<Run> RunLogic(const TJPackage& package, const CString& key = L"k1",
                              const CMainLogic::FeedLibraries& feeds = CMainLogic::DefaultFeeds())
{
    // The Run lives on the heap because the logic is given the address of its tool below;
    // returning the struct by value could move the tool away from under that pointer.
    auto run = std::make_unique<Run>();
    run->tool.info.strWorkPath = os::text::FromUtf8(package.Work());
    run->tool.info.strProjKey = key;
    run->tool.info.nProjId = 7;
    run->logic = std::make_unique<CMainLogic>(feeds);
    run->logic->SetTool(&run->tool);
    run->logic->SetProjectPath(package.Tree());
    run->result = run->logic->Run();
    return run;
}

// The names in a folder, sorted because directory iteration has no defined order. A folder that
// does not exist gives an empty list, so an empty result does not prove that the folder is there.
std::vector<fs::path> Files(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

// Manifest texts are UTF-8, while the block fields they are compared with are wide strings.
CString W(const Json::Value& v) { return os::text::FromUtf8(v.asString()); }

// The numbered blocks of a run, in file order.
std::vector<TJ_V7_1::blockdata> NumberedBlocks(const fs::path& folder)
{
    std::vector<TJ_V7_1::blockdata> blocks;
    // Counts upwards and stops at the first missing number, so 10.block comes after 9.block,
    // unlike in a sorted list of names. A gap in the numbering ends the list early, which the
    // comparison of keys then shows.
    for (int i = 1; fs::exists(folder / (std::to_string(i) + ".block")); ++i) {
        blocks.emplace_back();
        EXPECT_TRUE(
            TextArchive::LoadFromText(TestKit::FileBytes(folder / (std::to_string(i) + ".block")), blocks.back()))
            << i;
    }
    return blocks;
}

// The blocks and the public data against the manifest's "results": the (floor, kind) keys in file
// order, the quantities summed per floor, item and section, and the region triples.
void ExpectManifestResults(const fs::path& folder, const Json::Value& results)
{
    const std::vector<TJ_V7_1::blockdata> blocks = NumberedBlocks(folder);
    std::vector<std::pair<CString, CString>> keys, expectedKeys;
    for (const auto& b : blocks) keys.emplace_back(b.stBlockInfo.strFloorKey, b.stBlockInfo.strKindKey);
    for (const auto& k : results["blocks"]) expectedKeys.emplace_back(W(k["floor"]), W(k["kind"]));
    // Compared as sequences, so a block in the wrong place, a missing one and a duplicate all fail
    // here.
    EXPECT_EQ(keys, expectedKeys);

    // A bill record carries the bill's number, which the price file gives for its index.
    std::map<CString, CString> indexOfNumber;
    for (const auto& p : results["billPrices"]) indexOfNumber[W(p["number"])] = W(p["index"]);
    using QuantityKey = std::tuple<CString, CString, CString, CString>;  // floor, kind, index, section
    std::map<QuantityKey, double> quantities, expected;
    for (const auto& b : blocks)
        for (const auto& c : b.vecCalResult) {
            // Item kind 1 is a bill record, identified by the number in strQD2; other records
            // carry their index in strDE1 already. A bill number without a price entry keeps its
            // own text as the key and then matches an expected entry only if that text happens to
            // be the index.
            const bool bill = c.nItemKind == 1;
            CString index = bill ? c.strQD2 : c.strDE1;
            if (bill && indexOfNumber.count(index)) index = indexOfNumber[index];
            // Records that share a key add up: two rows of 1.5 and 2.25 for the same floor, kind,
            // index and section count as 3.75. The map starts a new key at 0.
            quantities[{b.stBlockInfo.strFloorKey, bill ? L"bill" : L"norm", index, c.strRegion}] +=
                std::wcstod(c.strQuantity.c_str(), nullptr);
        }
    for (const auto& q : results["quantities"])
        expected[{W(q["floor"]), W(q["kind"]), W(q["index"]), W(q["section"])}] = q["quantity"].asDouble();
    // Without this, a manifest with no quantities and a run that wrote none would agree and prove
    // nothing.
    ASSERT_FALSE(expected.empty());
    // Equal sizes, together with finding each expected key below, also rule out extra keys in the
    // blocks.
    ASSERT_EQ(quantities.size(), expected.size());
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(os::text::ToUtf8(std::get<0>(key) + L"|" + std::get<1>(key) + L"|" + std::get<2>(key) + L"|" +
                                      std::get<3>(key)));
        // Must come before the lookup with [], which would insert a missing key with 0 and report
        // a wrong quantity where the record is in fact absent.
        ASSERT_EQ(quantities.count(key), 1u);
        // The quantities were written as text and summed in floating point, so they are compared
        // with a tolerance.
        EXPECT_NEAR(quantities[key], value, 1e-5);
    }

    // The other items of "QTResult.xml", in their floor's "Other" block: a bill item with its
    // features, the norms under it.
    const bool billMode = std::any_of(blocks.begin(), blocks.end(), [](const auto& b) {
        return std::any_of(b.vecCalResult.begin(), b.vecCalResult.end(),
                           [](const auto& c) { return c.nItemKind == 1; });
    });
    // The loop below would pass silently on an empty list.
    ASSERT_FALSE(results["otherItems"].empty());
    for (const auto& item : results["otherItems"]) {
        SCOPED_TRACE(item["floor"].asString() + " " + item["index"].asString());
        const auto other = std::find_if(blocks.begin(), blocks.end(), [&](const auto& b) {
            return b.stBlockInfo.strFloorKey == W(item["floor"]) && b.stBlockInfo.strKindKey == L"Other";
        });
        ASSERT_NE(other, blocks.end());
        const auto& rows = other->vecQTXM;
        // The item's own row is picked by its unit text, its quantity as written text, not as a
        // number, and its name. The name may stand in the bill column strQD3 or in the norm column
        // strDE2, which lets the same search serve both calculation modes.
        const auto own = std::find_if(rows.begin(), rows.end(), [&](const TJ_V7_1::QTXMRec& q) {
            return q.strText5 == W(item["item"]) && q.strText3 == W(item["quantity"]) &&
                   (q.strQD3 == W(item["name"]) || q.strDE2 == W(item["name"]));
        });
        ASSERT_NE(own, rows.end());
        // The features and the norms below an item are checked only when some block of the run has
        // a bill record and the manifest marks this item as a bill.
        if (billMode && item["bill"].asBool()) {
            EXPECT_NE(own->strQD5.Find(L"落地式"), -1) << os::text::ToUtf8(own->strQD5);
            for (const auto& norm : item["norms"]) {
                // A norm's row repeats the bill item's name in strQD3; matching both fields ties
                // the norm to this item and not to another one in the same block that uses the
                // same norm.
                EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const TJ_V7_1::QTXMRec& q) {
                    return q.strDE1 == W(norm) && q.strQD3 == W(item["name"]);
                })) << norm.asString();
            }
        }
    }

    TJ_V7_1::TJPublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(folder / "input.pubdata"), pub));
    // Sets, so neither the order of the regions nor a repeated triple matters here.
    std::set<std::tuple<CString, CString, CString>> regions, expectedRegions;
    for (const auto& r : pub.stRegionDim.vecRegion) regions.insert({r.strFloor, r.strRegion, r.strCategory});
    for (const auto& r : results["regions"]) expectedRegions.insert({W(r["floor"]), W(r["section"]), W(r["category"])});
    EXPECT_EQ(regions, expectedRegions);
}

}  // namespace

// The full check of one default package: folder layout, numbering, contents of each block, public
// data and log lines.
TEST(PrepTJMainLogic, FixtureRunWritesBlocksAndPublicData)
{
    TJPackage package;
    ASSERT_TRUE(package.ok);
    // A code for one block only, the axis block of floor 1. The check below that blocks of other
    // kinds have an empty code relies on no other block code being set.
    CheckCodeInfo().mapBlockCodes[{L"1", L"axispos"}] = {L"1", L"axispos", L"CODE-1-AXIS"};
    // The two dimension codes for the same type differ only in the case of the type's name. Q1 is
    // expected in the public data, so names match without regard to case and the first entry wins.
    CheckCodeInfo().vecDimCodes = {{L"R1", L"RegionDim"}, {L"Q1", L"QDDEDIM"}, {L"Q2", L"qddedim"}};
    auto run = RunLogic(package);
    // Cleared right after the run and before the first assertion on it, since a failing ASSERT
    // leaves the test and the codes would then reach the tests that follow in this process.
    CheckCodeInfo() = {};
    ASSERT_EQ(run->result, RunResult::Done) << os::text::ToUtf8(run->tool.message);
    EXPECT_EQ(run->tool.errors, 0);
    EXPECT_EQ(run->logic->GetCalcModeText(), L"QDMODE");
    EXPECT_FALSE(run->logic->GetDataType().IsEmpty());

    const fs::path work = package.Work() + "k1-7";
    // The run leaves one file in processtmp for each numbered block, and the block folder's number
    // is that count plus one: with 12 files there, the blocks are in "blocksfile-13".
    const std::vector<fs::path> temps = Files(work / "processtmp");
    const fs::path blocks = work / ("blocksfile-" + std::to_string(temps.size() + 1));
    ASSERT_TRUE(fs::is_directory(blocks));
    std::vector<fs::path> expected;
    for (size_t i = 1; i <= temps.size(); ++i) expected.push_back(std::to_string(i) + ".block");
    expected.push_back("input.pubdata");
    // Sorted the same way as Files does, as text: 1.block, 10.block, 2.block. In numeric order the
    // comparison would fail from ten blocks on.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(blocks), expected);
    for (const char* folder : {"pubfiles", "uploadfile"}) EXPECT_TRUE(fs::is_directory(work / folder)) << folder;
    EXPECT_TRUE(fs::exists(work / "pubfiles" / "CalItemMap.xml"));
    EXPECT_TRUE(fs::exists(work / "pubfiles" / "EngExp.hsf"));

    // Numbered files follow the key order; every floor has its axis block.
    const Json::Value& results = package.manifest["results"];
    std::vector<std::pair<CString, CString>> keys;
    int axisBlocks = 0, components = 0, doorRows = 0, sysVars = 0;
    for (size_t i = 1; i <= temps.size(); ++i) {
        TJ_V7_1::blockdata block;
        ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(blocks / (std::to_string(i) + ".block")), block));
        const auto& info = block.stBlockInfo;
        keys.emplace_back(info.strFloorKey, info.strKindKey);
        if (info.strKindKey == L"axispos") {
            axisBlocks++;
            EXPECT_FALSE(info.mapAxis.empty());
            if (info.strFloorKey == L"1") {
                // The code set before the run has come through to the block whose floor and kind
                // match it.
                EXPECT_EQ(info.strCheckCode, L"CODE-1-AXIS");
            }
        } else {
            EXPECT_TRUE(info.mapAxis.empty());
            EXPECT_TRUE(info.strCheckCode.IsEmpty());
        }
        components += static_cast<int>(block.vecCalResult.size());
        for (const auto& c : block.vecCalResult) EXPECT_TRUE(c.strEmpty16.IsEmpty() && c.strEmpty18.IsEmpty());
        for (const auto& q : block.vecQTXM) EXPECT_TRUE(q.strEmpty12.IsEmpty());
        for (const auto& d : block.vecDoorWin) {
            doorRows++;
            if (d.strByFloor == L"1") {
                EXPECT_EQ(d.strKindName, L"门");
            } else {
                EXPECT_TRUE(d.strKindName.IsEmpty());  // kind 57
            }
            // Looks the floor up in the manifest; a floor the manifest does not know is passed
            // over here and has to show in the total of rows compared after the loop.
            for (const auto& m : results["doorWindows"])
                if (os::text::FromUtf8(m["floor"].asString()) == std::wstring(d.strByFloor)) {
                    EXPECT_EQ(d.nCount, m["count"].asInt());
                }
        }
        for (const auto& v : block.vecSysVar) {
            sysVars++;
            EXPECT_EQ(info.strKindKey, L"Other");
            for (const auto& m : results["systemVariables"])
                if (os::text::FromUtf8(m["name"].asString()) == std::wstring(v.strVarName)) {
                    // Compared exactly, without a tolerance: the value has to survive being
                    // written to the block's text and read back.
                    EXPECT_EQ(v.dVarValue, m["value"].asDouble());
                }
        }
        if (info.strKindKey == L"Other" && info.strFloorKey == L"1") {
            EXPECT_EQ(block.stBlockFloor.strFloorName, L"1");
        }
    }
    // The same ordering of (floor, kind) pairs that the numbering is expected to follow; a plain
    // comparison of the pairs could order them differently.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), TextPairLess()));
    ExpectManifestResults(blocks, results);
    EXPECT_EQ(axisBlocks, 5);
    EXPECT_GT(components, 0);
    // The totals catch rows that are missing altogether, which the checks inside the loop cannot
    // see because they look only at rows that exist.
    EXPECT_EQ(doorRows, static_cast<int>(results["doorWindows"].size()));
    EXPECT_EQ(sysVars, static_cast<int>(results["systemVariables"].size()));

    TJ_V7_1::TJPublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(blocks / "input.pubdata"), pub));
    EXPECT_EQ(pub.stQDDEDim.strCheckCode, L"Q1");
    EXPECT_EQ(pub.stRegionDim.strCheckCode, L"R1");
    EXPECT_EQ(pub.strProjectPath, package.Tree());
    // Only the last 10 characters, the length of "EngExp.hsf" and of "Region.hsf", are compared,
    // because the folder part depends on where the program runs.
    EXPECT_TRUE(pub.strEngExpFile.Right(10) == L"EngExp.hsf") << os::text::ToUtf8(pub.strEngExpFile);
    EXPECT_TRUE(pub.strRegionFile.Right(10) == L"Region.hsf");
    EXPECT_FALSE(pub.stRegionDim.vecRegion.empty());
    // The bill and norm items of the results and the other items, under the model's libraries.
    std::set<CString> qdCodes, deCodes;
    for (const auto& q : pub.stQDDEDim.vecQD) qdCodes.insert(q.str1);
    for (const auto& d : pub.stQDDEDim.vecDE) deCodes.insert(d.str1);
    // One direction only: each item of the manifest must be present, while further codes in the
    // public data are not reported.
    for (const auto& b : results["billItems"]) EXPECT_TRUE(qdCodes.count(W(b["index"]))) << b["index"].asString();
    for (const auto& n : results["normItems"]) EXPECT_TRUE(deCodes.count(W(n["index"]))) << n["index"].asString();
    for (const auto& o : results["otherItems"]) {
        EXPECT_TRUE(qdCodes.count(W(o["index"]))) << o["index"].asString();
        for (const auto& norm : o["norms"]) EXPECT_TRUE(deCodes.count(W(norm))) << norm.asString();
    }
    EXPECT_EQ(pub.stQDDEDim.strQDLibName, L"房屋建筑与装饰工程工程量计算规范");
    EXPECT_EQ(pub.stQDDEDim.strDELibName, L"房屋建筑与装饰工程消耗量定额");
    for (const char* line : {"开始查找工程文件夹!", "[开始]读取轴网信息", "[结束]读取轴网信息", "开始拷贝公共文件!",
                             "[结束]复制施工段三维文件", "开始序列化输出"}) {
        EXPECT_TRUE(run->tool.Logged(os::text::FromUtf8(line))) << line;
    }
}

// More floors, both sections and the quota mode, against what their manifests say.
// A run again into the same work folder copies the public and 3-D files over the first run's (here
// longer files of other bytes), as the first run copied them into a new folder.
TEST(PrepTJMainLogic, ARunAgainCopiesThePublicAndThreeDFilesOverTheFirstRuns)
{
    TJPackage package;
    ASSERT_TRUE(package.ok);
    const fs::path pub = fs::path(package.Work()) / "k1-7" / "pubfiles";
    const std::pair<const char*, fs::path> copies[] = {{"CalItemMap.xml", package.projectFolder + "CalItemMap.xml"},
                                                       {"EngExp.hsf", package.tree + "/EngExp.hsf"},
                                                       {"Region.hsf", package.tree + "/Region.hsf"}};
    // Both rounds use the same package and so the same work folder. The end of the first round
    // replaces the copies with other bytes, which the second run has to overwrite.
    for (const char* round : {"a new folder", "over longer files"}) {
        SCOPED_TRACE(round);
        auto run = RunLogic(package);
        ASSERT_EQ(run->result, RunResult::Done) << os::text::ToUtf8(run->tool.message);
        for (const auto& [name, source] : copies) {
            const std::string bytes = TestKit::FileBytes(source);
            // With an empty source, an empty copy would pass the comparison below.
            ASSERT_FALSE(bytes.empty()) << name;
            EXPECT_EQ(TestKit::FileBytes(pub / name), bytes) << name;
            // 4096 bytes longer than the source, so a copy that writes over the old file without
            // cutting it would leave a tail of 'x' and fail in the next round. The temporary
            // stream closes at the end of the statement, before the next run starts.
            std::ofstream(pub / name, std::ios::binary | std::ios::trunc) << std::string(bytes.size() + 4096, 'x');
        }
    }
}

TEST(PrepTJMainLogic, ScaledAndQuotaModeRunsMatchTheirManifests)
{
    const struct {
        std::vector<std::string> variants;
        int scale;
    } cases[] = {{{}, 3}, {{"quota-mode"}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        TJPackage package(c.variants, c.scale);
        ASSERT_TRUE(package.ok);
        auto run = RunLogic(package);
        ASSERT_EQ(run->result, RunResult::Done) << os::text::ToUtf8(run->tool.message);
        const fs::path work = package.Work() + "k1-7";
        fs::path blocks;
        // The folder's number depends on how many blocks the run wrote, which changes with the
        // scale, so it is found by its prefix.
        for (const auto& e : fs::directory_iterator(work))
            if (e.path().filename().string().rfind("blocksfile-", 0) == 0) blocks = e.path();
        ASSERT_FALSE(blocks.empty());
        ExpectManifestResults(blocks, package.manifest["results"]);
    }
}

TEST(PrepTJMainLogic, VariantsFailWithTheirTexts)
{
    // One row for each variant with the outcome and the exact kind and message recorded. Empty
    // texts mean that nothing may have been recorded, which also holds for the rows that end in
    // Done.
    struct Case {
        std::vector<std::string> variants;
        RunResult result;
        const char* kind;
        const char* message;
    } cases[] = {
        {{"version=22.0.9"}, RunResult::Failed, "版本错误", "不支持22.0.9版本的数据!"},
        {{"version=22.1.0"}, RunResult::Done, "", ""},
        {{"decoy"}, RunResult::Failed, "数据错误", "没有找到QVIM数据库！"},
        {{"truncated"}, RunResult::Failed, "版本错误", "读取工程版本失败!"},
        {{"escape"}, RunResult::Failed, "版本错误", "读取工程版本失败!"},
        {{"fault=bill_quota"}, RunResult::Failed, "数据错误", "初始化QVIM信息失败！"},
        {{"fault=no_floor_source"}, RunResult::Failed, "数据错误", "初始化QVIM信息失败！"},
        {{"fault=prepare"}, RunResult::Done, "", ""},
        {{"quota-mode"}, RunResult::Done, "", ""},
        {{"no-3d", "no-bimextend"}, RunResult::Done, "", ""},
        {{"top-project-file"}, RunResult::Done, "", ""},
    };
    for (const Case& c : cases) {
        // The first variant names the case and also selects the extra checks below, so a row needs
        // at least one variant, and "no-3d" has to stay in front of "no-bimextend".
        SCOPED_TRACE(c.variants.front());
        TJPackage package(c.variants);
        ASSERT_TRUE(package.ok);
        auto run = RunLogic(package);
        EXPECT_EQ(run->result, c.result) << os::text::ToUtf8(run->tool.message);
        EXPECT_EQ(os::text::ToUtf8(run->tool.kind), c.kind);
        EXPECT_EQ(os::text::ToUtf8(run->tool.message), c.message);
        // The search starts two folders above the project tree, so it also finds an entry that was
        // unpacked beside the tree or beside its parent.
        if (c.variants.front() == "escape") {
            // The entry "../x" of the model package lands nowhere.
            for (const auto& e : fs::recursive_directory_iterator(fs::path(package.tree).parent_path().parent_path()))
                EXPECT_NE(e.path().filename(), "x") << e.path();
        }
        if (c.variants.front() == "quota-mode") {
            EXPECT_EQ(run->logic->GetCalcModeText(), L"DEMODE");
        }
        if (c.variants.front() == "no-3d") {
            // Without "EngExp.hsf" and "Region.hsf" the public data names neither.
            fs::path blocks;
            for (const auto& e : fs::directory_iterator(package.Work() + "k1-7"))
                if (e.path().filename().string().rfind("blocksfile-", 0) == 0) blocks = e.path();
            TJ_V7_1::TJPublicData pub;
            ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(blocks / "input.pubdata"), pub));
            EXPECT_TRUE(pub.strEngExpFile.IsEmpty()) << os::text::ToUtf8(pub.strEngExpFile);
            EXPECT_TRUE(pub.strRegionFile.IsEmpty()) << os::text::ToUtf8(pub.strRegionFile);
        }
    }
}

// A model without floors: the axis step writes its two lines and succeeds, the floor transfer asks for
// nothing and succeeds. (What the steps after them make of a project without floors belongs to the
// result feed, which reads the database the last floor transfer opened: none here.)
TEST(PrepTJMainLogic, AModelWithoutFloorsPassesTheAxisAndFloorSteps)
{
    TJPackage package({"no-floors"});
    ASSERT_TRUE(package.ok);
    // The result itself is not checked; the two messages below are those of the axis step and of
    // the floor step, and neither may be the one recorded.
    auto run = RunLogic(package);
    EXPECT_NE(run->tool.message, CString(L"获取工程轴网失败！"));
    EXPECT_NE(run->tool.message, CString(L"获取计算结果失败！"));
    const auto& lines = run->tool.lines;
    const auto begin = std::find(lines.begin(), lines.end(), CString(L"[开始]读取轴网信息"));
    ASSERT_NE(begin, lines.end());
    // Guards the dereference that follows. The end line must come directly after the start line,
    // with no floor reported between them.
    ASSERT_NE(begin + 1, lines.end());
    EXPECT_EQ(*(begin + 1), CString(L"[结束]读取轴网信息"));
    for (const CString& line : lines) EXPECT_EQ(line.Find(L"获取楼层属性信息开始"), -1) << os::text::ToUtf8(line);
    EXPECT_TRUE(Files(package.Work() + "k1-7/processtmp").empty());
}

// A project without "CalItemMap.xml": the run says so in its log and goes on.
TEST(PrepTJMainLogic, MissingCalItemMapIsLoggedAndTheRunGoesOn)
{
    TJPackage package;
    ASSERT_TRUE(package.ok);
    // Removal reports false when there was no such file, so this also makes sure that the package
    // normally contains it.
    ASSERT_TRUE(fs::remove(package.projectFolder + "CalItemMap.xml"));
    auto run = RunLogic(package);
    EXPECT_EQ(run->result, RunResult::Done) << os::text::ToUtf8(run->tool.message);
    EXPECT_TRUE(run->tool.Logged(L"没有发现CalItemMap.xml文件!"));
    EXPECT_FALSE(fs::exists(package.Work() + "k1-7/pubfiles/CalItemMap.xml"));
}

// The run fails but leaves no kind or text behind. The frame turns such a failure into its default
// code, as its own test with the project file removed expects.
TEST(PrepTJMainLogic, NoProjectFileRecordsNothing)
{
    TJPackage package;
    ASSERT_TRUE(package.ok);
    for (const auto& e : fs::recursive_directory_iterator(package.tree))
        if (e.path().extension() == ".wkp") fs::remove(e.path());
    auto run = RunLogic(package);
    EXPECT_EQ(run->result, RunResult::Failed);
    EXPECT_EQ(run->tool.errors, 0);
}

// The feeds' libraries load beside the module's first steps; the version check waits for them, so a
// feed that is slow to load is still the one the project's version takes.
TEST(PrepTJMainLogic, TheVersionCheckWaitsForAFeedThatIsSlowToLoad)
{
    TJPackage current({"version=23.0.0"});
    ASSERT_TRUE(current.ok);
    // The first feed cannot be loaded and the second loads slowly, so a 23.0.0 project can finish
    // only if the version check waits for the second. A check made too early would find no feed
    // and end in a version error.
    auto run = RunLogic(current, L"k1", {{L"NoSuchFeedTJ1.dll", L"V1"}, {L"KvxTestSlowFeed.dll", L"V2"}});
    EXPECT_EQ(run->result, RunResult::Done) << os::text::ToUtf8(run->tool.message);
    EXPECT_NE(run->tool.kind, L"版本错误");
}

// An installation without the older feed refuses its projects with an empty message.
TEST(PrepTJMainLogic, MissingOlderFeedIsAVersionError)
{
    TJPackage package({"version=22.1.0"});
    ASSERT_TRUE(package.ok);
    // The default feeds accept a 22.1.0 project, as the table of variants shows, so the refusal
    // here comes from the missing V1 library.
    auto run = RunLogic(package, L"k1", {{L"NoSuchFeedTJ1.dll", L"V1"}, {L"ResultFeedTJ.dll", L"V2"}});
    EXPECT_EQ(run->result, RunResult::Failed);
    EXPECT_EQ(run->tool.kind, L"版本错误");
    EXPECT_TRUE(run->tool.message.IsEmpty());
    // The counterpart with the same feeds: a 23.0.0 project takes V2 and is not held back by the
    // missing V1.
    TJPackage current({"version=23.0.0"});
    auto ok = RunLogic(current, L"k1", {{L"NoSuchFeedTJ1.dll", L"V1"}, {L"ResultFeedTJ.dll", L"V2"}});
    EXPECT_EQ(ok->result, RunResult::Done) << os::text::ToUtf8(ok->tool.message);
}
