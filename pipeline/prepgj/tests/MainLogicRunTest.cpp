// The run in process over the rebar fixture package: its blocks, public data and the lines it
// reports, and the failures of a broken project.

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "GJPackage.h"
#include "MainLogic.h"
#include "ModuleTestKit/AxisDump.h"
#include "ModuleTestKit/LogicRun.h"
#include "QVIMDB/QVIMDBManager.h"
#include "RecordingTool.h"
#include "TestKit/FileBytes.h"
#include "TestKit/OwnProgramFolder.h"
#include "os/Profile.h"

namespace {

namespace fs = std::filesystem;
using PrepGJ::CMainLogic;

using Run = ModuleTestKit::LogicRun<CMainLogic, RecordingTool>;

// The runs keep the model database's work files in the server folder beside the program (server/work/):
// these tests run from a program folder of their own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

std::unique_ptr<Run> RunLogic(const GJPackage& package)
{
    PrepGJ::CCheckCodeStore::Destroy();
    return Run::Over(package, package.Tree() + L"/", L"k1", 7);
}

TEST(PrepGJRun, FixturePackageGivesOrderedBlocksAndThePublicData)
{
    GJPackage package;
    ASSERT_TRUE(package.ok);
    auto run = RunLogic(package);
    ASSERT_EQ(run->result, RunResult::Done) << os::text::ToUtf8(run->tool.message);
    for (const wchar_t* line :
         {L"[开始]读取楼层信息", L"[结束]读取轴网信息", L"[结束]处理构件属性信息", L"[开始]拷贝公共数据!",
          L"[结束]拷贝公共数据!", L"开始初始化文件夹数据", L"[结束]处理构件数据!", L"[结束]处理钢筋数据",
          L"[结束]处理相同构件数据!", L"[结束]拷贝工程三维文件!", L"[结束]拷贝施工段三维文件!",
          L"[结束]拷贝标注三维文件!", L"[结束]数据序列化!"})
        EXPECT_EQ(run->tool.Count(line), 1) << os::text::ToUtf8(line);
    EXPECT_EQ(run->tool.Count(L"钢筋数据:448"), 1);

    const fs::path folder = package.BlockFolder("k1", 7);
    ASSERT_FALSE(folder.empty());
    const std::vector<GJ_V8::BlockData> blocks = GJPackage::Blocks(folder);
    ASSERT_GT(blocks.size(), 8u);
    EXPECT_EQ(folder.filename().string(), "blocksfile-" + std::to_string(blocks.size() + 1));
    std::vector<PrepGJ::CGJData::BlockKey> keys;
    int area = 0, axis = 0, user = 0, cut = 0;
    size_t bars = 0;
    for (const GJ_V8::BlockData& b : blocks) {
        keys.emplace_back(b.info.blockName, b.info.comIndex);
        area += b.info.comIndex == L"$$area";
        axis += b.info.comIndex == L"$$axispos";
        user += b.info.typeFolder.Left(1) == L"∮";
        cut += b.info.subTypeFolder.Right(3) == L"...";
        bars += b.bars.size();
        EXPECT_LE(b.info.typeFolder.GetLength(), 32);
        if (GJ_V8::IsOrdinaryBlock(b.info)) {
            EXPECT_EQ(b.info.projectGuid, L"{e9b31629-0724-ba1b-6d2f-dd7949203bc6}");
            EXPECT_FALSE(b.components.empty());
            EXPECT_FALSE(b.folders.empty());
        }
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), PrepGJ::CGJData::KeyLess()));
    EXPECT_EQ(area, 4);
    EXPECT_EQ(axis, 4);
    EXPECT_GT(user, 0);  // the user folders under a floor
    EXPECT_GT(cut, 0);   // the one of 40 characters
    EXPECT_GT(bars, 0u);

    GJ_V8::PublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(folder / "input.pubdata"), pub));
    const CString hashIni = package.Tree() + L"/hash.ini";
    EXPECT_EQ(pub.projectGuid, os::GetPrivateProfileString(L"Eigenvalue", L"GUID", L"", hashIni));
    EXPECT_EQ(pub.projectPath, package.Tree() + L"/");
    EXPECT_FALSE(pub.projectModelFile.IsEmpty());
    EXPECT_FALSE(pub.regionModelFile.IsEmpty());
    EXPECT_FALSE(pub.tagModelFile.IsEmpty());
    EXPECT_FALSE(pub.uploadDir.IsEmpty());
    EXPECT_FALSE(pub.regionDimInfo.regions.empty());
    const fs::path templates = folder.parent_path() / "pubfiles" / "QDDEDir";
    EXPECT_TRUE(fs::exists(templates / "QDDE.conf"));
    EXPECT_EQ(pub.qddeDimInfo.qddeDir.Right(8), L"QDDEDir/");
}

// What the generator tells of the package ("results"): the blocks in key order, the bars of each kind
// with their counts and weights, the region records.
TEST(PrepGJRun, FixturePackageGivesWhatTheManifestTells)
{
    GJPackage package;
    ASSERT_TRUE(package.ok);
    const Json::Value results = package.Manifest()["results"];
    ASSERT_TRUE(results.isObject());
    auto run = RunLogic(package);
    ASSERT_EQ(run->result, RunResult::Done) << os::text::ToUtf8(run->tool.message);
    const fs::path folder = package.BlockFolder("k1", 7);
    const std::vector<GJ_V8::BlockData> blocks = GJPackage::Blocks(folder);

    std::vector<std::pair<std::string, std::string>> keys, told;
    std::map<int, std::pair<long long, double>> kinds;
    for (const GJ_V8::BlockData& b : blocks) {
        keys.emplace_back(os::text::ToUtf8(b.info.blockName), os::text::ToUtf8(b.info.comIndex));
        for (const GJ_V8::SteelBar_Rec& bar : b.bars) {
            kinds[bar.BarKind].first += bar.Count;
            kinds[bar.BarKind].second += bar.Real10;
        }
    }
    for (const Json::Value& pair : results["blocks"]) told.emplace_back(pair[0].asString(), pair[1].asString());
    EXPECT_EQ(keys, told);
    ASSERT_EQ(kinds.size(), results["bars"].size());
    for (const auto& [kind, sums] : kinds) {
        const Json::Value& t = results["bars"][std::to_string(kind)];
        EXPECT_EQ(sums.first, t["count"].asInt64()) << kind;
        EXPECT_NEAR(sums.second, t["weight"].asDouble(), 1e-6) << kind;
    }

    GJ_V8::PublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(folder / "input.pubdata"), pub));
    std::vector<std::vector<std::string>> regions, toldRegions;
    for (const GJ_V8::RegionRec& r : pub.regionDimInfo.regions)
        regions.push_back({os::text::ToUtf8(r.region), os::text::ToUtf8(r.category), os::text::ToUtf8(r.blockName)});
    for (const Json::Value& r : results["regions"])
        toldRegions.push_back({r[0].asString(), r[1].asString(), r[2].asString()});
    EXPECT_EQ(regions, toldRegions);
}

// Each floor's axis block holds the crossings and every floor's level that the axis library gives for the
// package's model, as AttrAxisDump prints them (the service the run read the model into, not a new one).
TEST(PrepGJRun, TheAxisBlocksHoldTheCrossingsAndLevelsOfTheModel)
{
    GJPackage package;
    ASSERT_TRUE(package.ok);
    auto run = RunLogic(package);
    ASSERT_EQ(run->result, RunResult::Done) << os::text::ToUtf8(run->tool.message);
    const ModuleTestKit::AxisDump dump("gj", package.TreePath() + "/Project.qvim");
    ASSERT_TRUE(dump.ok) << dump.output;
    ASSERT_FALSE(dump.elevations.empty()) << dump.output;

    std::map<std::string, std::vector<std::string>> held;
    int crossings = 0;
    for (const GJ_V8::BlockData& b : GJPackage::Blocks(package.BlockFolder("k1", 7))) {
        if (b.info.comIndex != L"$$axispos") continue;
        auto& lines = held[os::text::ToUtf8(b.info.blockName)];
        for (const GJ_V8::AxisJDPoint& p : b.axisPoints)
            lines.push_back(os::text::ToUtf8(p.Text3 + L" | " + p.Text1 + L" | " + p.Text2 + L" | " + p.Text4 + L" | " +
                                             p.Text5 + L" | " + p.Text6));
        crossings += static_cast<int>(lines.size());
        std::map<std::string, std::string> levels;
        for (const auto& [floor, level] : b.info.floorLevels) levels[os::text::ToUtf8(floor)] = os::text::ToUtf8(level);
        EXPECT_EQ(levels, dump.elevations) << os::text::ToUtf8(b.info.blockName);
    }
    EXPECT_EQ(held, dump.crossings);
    EXPECT_GT(crossings, 0);
}

TEST(PrepGJRun, BrokenProjectsFailWithTheirMessage)
{
    struct Case {
        std::vector<std::string> variants;
        const char* remove;  // a file of the tree taken away
        RunResult result;
        const wchar_t* message;
    } cases[] = {
        {{}, ".xkb", RunResult::Failed, L"读取工程GUID失败！"},
        {{}, "Project.qvim", RunResult::Failed, L"Project.QVIM文件不存在！"},
        {{"fault=check_model"}, nullptr, RunResult::Failed, L"获取QVIM接口失败！"},
        {{"truncated"}, nullptr, RunResult::Failed, L"获取QVIM接口失败！"},
        {{"no-3d"}, nullptr, RunResult::Done, L""},
        {{"escape"}, nullptr, RunResult::Failed, L"获取QVIM接口失败！"},
        {{"no-templates"}, nullptr, RunResult::Done, L""},
        {{"no-bars"}, nullptr, RunResult::Done, L""},
    };
    for (const Case& c : cases) {
        GJPackage package(c.variants);
        ASSERT_TRUE(package.ok);
        if (c.remove) {
            for (const auto& e : fs::directory_iterator(package.TreePath())) {
                const std::string name = e.path().filename().string();
                if (name.size() >= std::string(c.remove).size() &&
                    name.compare(name.size() - std::string(c.remove).size(), std::string::npos, c.remove) == 0)
                    fs::remove(e.path());
            }
        }
        std::vector<std::string> calls;
        QVIMDB::SetCallRecorder([&calls](const std::string& call) { calls.push_back(call); });
        auto run = RunLogic(package);
        QVIMDB::SetCallRecorder({});
        const std::string what = c.remove ? c.remove : c.variants.front();
        // Without a model file the model database is never asked (nor made: its end would say so).
        if (what == "Project.qvim") {
            EXPECT_TRUE(calls.empty()) << calls.front();
        }
        EXPECT_EQ(run->result, c.result) << what;
        EXPECT_EQ(run->tool.message, c.message) << what;
        if (c.result == RunResult::Failed) {
            EXPECT_EQ(run->tool.kind, L"数据错误") << what;
        }
        GJ_V8::PublicData pub;
        if (c.result == RunResult::Done) {
            ASSERT_TRUE(
                TextArchive::LoadFromText(TestKit::FileBytes(package.BlockFolder("k1", 7) / "input.pubdata"), pub))
                << what;
        }
        if (what == "no-3d") {
            // Each copy says it starts and no more; the public data names no file.
            for (const wchar_t* copy : {L"工程", L"施工段", L"标注"}) {
                EXPECT_EQ(run->tool.Count(CString(L"[开始]拷贝") + copy + L"三维文件!"), 1) << os::text::ToUtf8(copy);
                EXPECT_EQ(run->tool.Count(CString(L"[结束]拷贝") + copy + L"三维文件!"), 0) << os::text::ToUtf8(copy);
            }
            EXPECT_TRUE(pub.projectModelFile.IsEmpty());
            EXPECT_TRUE(pub.regionModelFile.IsEmpty());
            EXPECT_TRUE(pub.tagModelFile.IsEmpty());
        }
        if (what == "no-bars") {
            // The bar step starts and counts none; no end line.
            EXPECT_EQ(run->tool.Count(L"[开始]处理钢筋数据"), 1);
            EXPECT_EQ(run->tool.Count(L"钢筋数据:0"), 1);
            EXPECT_EQ(run->tool.Count(L"[结束]处理钢筋数据"), 0);
        }
        if (what == "no-templates") {
            // No templates: the run goes on with an empty template folder.
            EXPECT_EQ(run->tool.Count(L"[开始]拷贝公共数据!"), 1);
            EXPECT_EQ(run->tool.Count(L"[结束]拷贝公共数据!"), 0);
            EXPECT_TRUE(pub.qddeDimInfo.qddeDir.IsEmpty());
        }
        // The unpacked package never reaches outside its folder.
        EXPECT_FALSE(fs::exists(package.Root() + "x")) << what;
    }
}

TEST(PrepGJRun, APauseInTheBarLoopEndsTheRunAndTheNextRunsWhole)
{
    // The component loop and the bar loop alike.
    const struct {
        const wchar_t* progress;  // the loop's progress line ends so
        const wchar_t* end;       // its end line
        const wchar_t* next;      // the next loop's start line
    } loops[] = {{L"条构件数据", L"[结束]处理构件数据!", L"[开始]处理钢筋数据"},
                 {L"条钢筋数据", L"[结束]处理钢筋数据", L"[开始]处理相同构件数据!"}};
    for (const auto& loop : loops) {
        SCOPED_TRACE(os::text::ToUtf8(loop.progress));
        GJPackage package({}, 20);
        ASSERT_TRUE(package.ok);
        PrepGJ::CCheckCodeStore::Destroy();
        struct PausingTool : RecordingTool {
            CMainLogic* logic = nullptr;
            const wchar_t* progress = nullptr;
            void ReportStatus(const CString& text) override
            {
                RecordingTool::ReportStatus(text);
                if (text.Find(progress) >= 0) logic->SetPaused(true);
            }
        } tool;
        CMainLogic logic;
        tool.logic = &logic;
        tool.progress = loop.progress;
        tool.info.strWorkPath = package.WorkPath();
        tool.info.strProjKey = L"k1";
        tool.info.nProjId = 7;
        logic.SetTool(&tool);
        logic.SetProjectPath(package.Tree() + L"/");
        EXPECT_EQ(logic.Run(), RunResult::Paused);
        EXPECT_TRUE(tool.message.IsEmpty());
        // Noticed at the loop's first progress line and nowhere later.
        std::vector<CString> progress;
        for (const CString& line : tool.status)
            if (line.Right(5) == loop.progress) progress.push_back(line);
        ASSERT_EQ(progress.size(), 1u);
        EXPECT_EQ(progress[0].Left(9), L"正在处理500/共");
        EXPECT_EQ(tool.Count(loop.end), 0);
        EXPECT_EQ(tool.Count(loop.next), 0);
        // A later run starts clean and completes.
        struct PlainTool : RecordingTool {
        } plain;
        plain.info = tool.info;
        logic.SetTool(&plain);
        EXPECT_EQ(logic.Run(), RunResult::Done) << os::text::ToUtf8(plain.message);
        // Unpaused, the loop reports at every 500th item, with the total.
        std::vector<CString> lines;
        for (const CString& line : plain.status)
            if (line.Right(5) == loop.progress) lines.push_back(line);
        ASSERT_FALSE(lines.empty());
        const int total = std::stoi(std::wstring(lines[0].Mid(lines[0].Find(L"共") + 1)));
        const std::wstring format = std::wstring(L"正在处理%d/共%d") + loop.progress;
        std::vector<CString> expected;
        for (int n = 500; n <= total; n += 500) expected.push_back(CString::Formatted(format.c_str(), n, total));
        EXPECT_EQ(lines, expected);
    }
}

}  // namespace
