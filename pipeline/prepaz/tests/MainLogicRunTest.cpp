// The run in process over the installation fixture package: its blocks, public data and the texts
// it gives the frame.

#include <algorithm>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "AZPackage.h"
#include "AzResults.h"
#include "InnerTool.h"
#include "MainLogic.h"
#include "ModelStory/InstallLibraries.h"
#include "ModuleTestKit/LogicRun.h"
#include "QVIMDB/QVIMDBManager.h"
#include "RecordingTool.h"
#include "TestKit/FileBytes.h"

namespace {

namespace fs = std::filesystem;
using PrepAZ::CMainLogic;

using Run = ModuleTestKit::LogicRun<CMainLogic, RecordingTool>;

std::unique_ptr<Run> RunLogic(const AZPackage& package, const CString& projectPath)
{
    return Run::Over(package, projectPath, L"k1", 7);
}

TEST(PrepAZRun, FixturePackageGivesOrderedBlocksAndThePublicData)
{
    PrepAZ::CCheckCodeStore::Destroy();
    AZPackage package;
    ASSERT_TRUE(package.ok);
    auto run = RunLogic(package, package.Tree());
    ASSERT_EQ(run->result, RunResult::Done) << os::text::ToUtf8(run->tool.message);
    EXPECT_EQ(run->tool.resultKinds, L"AZQDDE");
    EXPECT_EQ(run->tool.calcMode, L"QDMODE");
    for (const wchar_t* line :
         {L"[开始]读取轴网信息", L"[结束]读取轴网信息", L"[开始]读取属性信息", L"[结束]读取属性信息"})
        EXPECT_NE(std::find(run->tool.status.begin(), run->tool.status.end(), CString(line)), run->tool.status.end());

    const fs::path folder = package.BlockFolder("k1", 7);
    ASSERT_FALSE(folder.empty());
    const std::vector<AZ_V8::BlockData> blocks = AZPackage::Blocks(folder);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(folder.filename().string(), "blocksfile-" + std::to_string(blocks.size() + 1));
    std::vector<PrepAZ::BlockIdentity> ids;
    for (const AZ_V8::BlockData& b : blocks) ids.emplace_back(b.Info.FloorText, b.Info.BlockKey);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end(), PrepAZ::IdentityLess()));
    int axisBlocks = 0;
    size_t results = 0;
    for (const AZ_V8::BlockData& b : blocks) {
        EXPECT_EQ(b.Info.CalcMode, L"清单");
        EXPECT_EQ(b.Info.Libs.QDLibGuid, ModelFixtureGen::kInstallLibraries.billGuid);
        axisBlocks += b.Info.BlockKey == L"$$axispos";
        results += b.Results.size();
        for (const AZ_V8::Result_Rec& r : b.Results) {
            EXPECT_EQ(r.Handle.Find(L'$'), -1) << "a row with \"$\" in its handle is skipped";
            EXPECT_NE(r.Handle.Left(1), L"*");
            EXPECT_NE(r.Handle.Right(1), L"*");
        }
    }
    EXPECT_EQ(axisBlocks, 3);  // one per floor
    EXPECT_GT(results, 0u);
    // The rows' handles meet the attribute GUIDs of "Result.mdb" and the catalogue's keys: a public
    // attribute's text is its value followed by the component's catalogue text, also for a name that
    // runs on with "（跨层" (looked up by its plain name, stored whole).
    std::map<CString, CString> publicTexts;
    for (const AZ_V8::BlockData& b : blocks)
        if (b.Info.FloorText == L"1")
            for (const AZ_V8::PubAttrRec& a : b.PubAttrs) publicTexts.emplace(a.Name, a.Attr);
    for (const wchar_t* name : {L"DN100", L"BV-2.5（跨层1-3）"}) {
        ASSERT_TRUE(publicTexts.count(name)) << os::text::ToUtf8(CString(name));
        EXPECT_NE(publicTexts[name].Find(L"é$#$é"), -1) << os::text::ToUtf8(publicTexts[name]);
    }

    AZ_V8::PublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(folder / "input.pubdata"), pub));
    EXPECT_EQ(pub.ProjectPath, package.Tree());
    EXPECT_FALSE(pub.ModelFilePath.IsEmpty());
    EXPECT_FALSE(pub.RegionFilePath.IsEmpty());
    EXPECT_FALSE(pub.QDDEDim.QDs.empty());
    EXPECT_FALSE(pub.QDDEDim.DEs.empty());
    EXPECT_EQ(pub.QDDEDim.Libs.QDLibGuid, ModelFixtureGen::kInstallLibraries.billGuid);
    const fs::path pubfiles = folder.parent_path() / "pubfiles";
    for (const char* name : {"CalItemMap.xml", "BIMExtend.mdb", "BIMExtend.xml", "EngExp.hsf", "Region.hsf"})
        EXPECT_TRUE(fs::is_regular_file(pubfiles / name)) << name;
}

TEST(PrepAZRun, WithoutTheProjectMarkerTheModelIsNotOpened)
{
    AZPackage package;
    ASSERT_TRUE(package.ok);
    for (const auto& e : fs::recursive_directory_iterator(package.TreePath()))
        if (e.path().extension() == ".qva") fs::remove(e.path());
    auto run = RunLogic(package, package.Tree());
    EXPECT_EQ(run->result, RunResult::Failed);
    EXPECT_EQ(run->tool.kind, L"数据错误");
    EXPECT_EQ(run->tool.message, L"获取QVIM接口失败！");
    EXPECT_TRUE(package.BlockFolder("k1", 7).empty());
}

TEST(PrepAZRun, FloorAndBlockTexts)
{
    const struct {
        const wchar_t* text;
        int unit;
        const wchar_t* length;
        const wchar_t* value;
    } cases[] = {
        {L"0", 1, L"0.000000.", L"0.000000."},      {L"1.5", 1, L"1.500000.", L"1.500000."},
        {L"3.6", 0, L"3600.000000.", L"3.600000."}, {L"360", 2, L"36.000000.", L"360.000000."},
        {L"12", 4, L"0.012000.", L"12.000000."},    {L"2", 5, L"2.000000.", L"2000000.000000."},
        {L"82.5m2", 6, L"82.500000.", L"82.5m2"},  // the value's kind 6 is kept as it is
        {L"100", 7, L"100.000000.", L"1.000000."},  {L"100", 9, L"100.000000.", L"0.000100."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMainLogic::FormatLength(c.text, c.unit), c.length) << c.text << " " << c.unit;
        EXPECT_EQ(CMainLogic::FormatValue(c.text, c.unit), c.value) << c.text << " " << c.unit;
    }
    CString major, typeText;
    CMainLogic::SplitTypePath(L"给排水\\给水\\热水", major, typeText);
    EXPECT_EQ(major, L"给排水");
    EXPECT_EQ(typeText, L"给排水&给水\\热水");
    CMainLogic::SplitTypePath(L"电气", major, typeText);
    EXPECT_EQ(major, L"");
    EXPECT_EQ(typeText, L"&电气");
    EXPECT_EQ(CMainLogic::BlockType(L"QTXM", L"给排水"), L"给排水\\QTXM");
    EXPECT_EQ(CMainLogic::BlockType(L"qtxm", L"给排水"), L"qtxm");
    EXPECT_EQ(CMainLogic::BlockType(L"2\\1\\1", L"给排水"), L"2\\1\\1");
}

}  // namespace

namespace {

TEST(PrepAZRun, VariantsOfThePackage)
{
    const struct {
        const char* variant;
        RunResult result;
        const wchar_t* message;
        const wchar_t* calcMode;           // on success
        const wchar_t* kinds = L"AZQDDE";  // the result kinds, on success
    } cases[] = {
        {"quota-mode", RunResult::Done, L"", L"DEMODE"},
        {"no-result-mdb", RunResult::Done, L"", L"QDMODE"},     // no GuidHandle table: no failure
        {"no-bill-archive", RunResult::Done, L"", L"QDMODE"},   // the features from "qvazAttData.xml"
        {"no-bimextend", RunResult::Done, L"", L"QDMODE"},      // every component "未分区"
        {"decoy", RunResult::Done, L"", L"QDMODE"},             // "Model.QVIM" comes before "qvim.qvim"
        {"no-bill-model", RunResult::Done, L"", L"QDMODE"},     // bill rows kept only without a library name
        {"quota-named-bill", RunResult::Done, L"", L"QDMODE"},  // a bill row of the quota library's name skipped
        {"twin-floor-codes", RunResult::Done, L"", L"QDMODE"},  // floor text 3 takes the first floor of code 3
        {"quantities-only", RunResult::Done, L"", L"QDMODE", L"AZXHL"},  // physical quantities alone
        {"fittings-only", RunResult::Done, L"", L"QDMODE", L""},         // no row that names a kind
        {"fault=bill_quota", RunResult::Failed, L"获取QVIM接口失败！", L""},
        {"fault=check_model", RunResult::Failed, L"获取QVIM接口失败！", L""},
        {"truncated", RunResult::Failed, L"获取QVIM接口失败！", L""},
        {"escape", RunResult::Failed, L"获取QVIM接口失败！", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        PrepAZ::CCheckCodeStore::Destroy();
        AZPackage package({c.variant});
        ASSERT_TRUE(package.ok);
        std::vector<std::string> calls;
        QVIMDB::SetCallRecorder([&calls](const std::string& call) { calls.push_back(call); });
        auto run = RunLogic(package, package.Tree());
        QVIMDB::SetCallRecorder({});
        EXPECT_EQ(run->result, c.result) << os::text::ToUtf8(run->tool.message);
        EXPECT_EQ(run->tool.message, c.message);
        if (c.result != RunResult::Done) {
            EXPECT_TRUE(package.BlockFolder("k1", 7).empty());
            continue;
        }
        EXPECT_EQ(run->tool.calcMode, c.calcMode);
        EXPECT_EQ(run->tool.resultKinds, c.kinds);
        // The norm library's texts are asked in the model's mode.
        const std::string quotaCall = CString(c.calcMode) == L"DEMODE" ? "IQVIMLibSetting::GetQuotaLibInfo(1)"
                                                                       : "IQVIMLibSetting::GetQuotaLibInfo(0)";
        EXPECT_NE(std::find(calls.begin(), calls.end(), quotaCall), calls.end());
        const std::vector<AZ_V8::BlockData> blocks = AZPackage::Blocks(package.BlockFolder("k1", 7));
        ASSERT_FALSE(blocks.empty());
        const CString mode = CString(c.calcMode) == L"DEMODE" ? L"定额" : L"清单";
        for (const AZ_V8::BlockData& b : blocks) EXPECT_EQ(b.Info.CalcMode, mode);
        if (std::string(c.variant) == "twin-floor-codes") {
            // Two floors of code 3: floor text 3's floor block holds the first one's record.
            const auto three = std::find_if(blocks.begin(), blocks.end(), [](const AZ_V8::BlockData& b) {
                return b.Info.FloorText == L"3" && b.Info.BlockKey == L"$$floordim";
            });
            ASSERT_NE(three, blocks.end());
            EXPECT_EQ(three->Floor.Code, L"AZ-F3");
            EXPECT_EQ(three->Floor.Name, L"3");
        }
        // Nothing lost: the blocks, quantities, systems and regions of the variant's own manifest.
        const Json::Value results = AzResults::Load(package.ManifestPath());
        AzResults::ExpectBlocks(blocks, results);
        AzResults::ExpectQuantities(blocks, results);
        AZ_V8::PublicData pub;
        ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(package.BlockFolder("k1", 7) / "input.pubdata"), pub));
        AzResults::ExpectPublicData(pub, results);
    }
}

TEST(PrepAZRun, PauseDuringTheExtraction)
{
    PrepAZ::CCheckCodeStore::Destroy();
    AZPackage package({}, 30);  // 1,440 Result rows: progress lines at 500 and 1,000
    ASSERT_TRUE(package.ok);
    // The pause comes with the first progress line, as a worker's would between two checks.
    struct PausingTool : RecordingTool {
        CMainLogic* logic = nullptr;
        bool paused = false;
        void ReportStatus(const CString& text) override
        {
            RecordingTool::ReportStatus(text);
            if (!paused && text.Find(L"正在处理500/") == 0) logic->SetPaused(paused = true);
        }
    } tool;
    CMainLogic logic;
    tool.info.strWorkPath = package.WorkPath();
    tool.info.strProjKey = L"k1";
    tool.info.nProjId = 7;
    tool.logic = &logic;
    logic.SetTool(&tool);
    logic.SetProjectPath(package.Tree());
    EXPECT_EQ(logic.Run(), RunResult::Paused);
    EXPECT_EQ(tool.message, L"处理清单定额结果失败！");
    const CString progress = CString::Formatted(L"正在处理500/共%d条清单定额结果", 48 * 30);
    EXPECT_NE(std::find(tool.status.begin(), tool.status.end(), progress), tool.status.end());
    EXPECT_EQ(tool.status.back(), L"处理清单定额结果失败！");
    EXPECT_TRUE(package.BlockFolder("k1", 7).empty());
    // The next run goes through, with every block of the scaled manifest.
    EXPECT_EQ(logic.Run(), RunResult::Done);
    ASSERT_FALSE(package.BlockFolder("k1", 7).empty());
    AzResults::ExpectBlocks(AZPackage::Blocks(package.BlockFolder("k1", 7)), AzResults::Load(package.ManifestPath()));
}

}  // namespace

// The fixture's changed row: one Result quantity differs, so exactly the block that holds it has other
// content (SplitAZ's check code is taken over the block's text).
TEST(PrepAZRun, AChangedRowChangesItsBlockAlone)
{
    const auto texts = [](const std::vector<std::string>& variants) {
        PrepAZ::CCheckCodeStore::Destroy();
        AZPackage package(variants);
        std::map<std::pair<std::wstring, std::wstring>, std::pair<std::string, bool>> out;  // text, holds H1003
        if (!package.ok) return out;
        auto run = RunLogic(package, package.Tree());
        EXPECT_EQ(run->result, RunResult::Done) << os::text::ToUtf8(run->tool.message);
        for (AZ_V8::BlockData& b : AZPackage::Blocks(package.BlockFolder("k1", 7))) {
            b.Info.CheckCode.Empty();
            const bool holds = std::any_of(b.Results.begin(), b.Results.end(),
                                           [](const AZ_V8::Result_Rec& r) { return r.Handle == L"H1003"; });
            out[{b.Info.FloorText, b.Info.BlockKey}] = {TextArchive::SaveToText(b), holds};
        }
        return out;
    };
    const auto plain = texts({}), changed = texts({"changed-row"});
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(plain.size(), changed.size());
    std::vector<std::pair<std::wstring, std::wstring>> differing;
    for (const auto& [id, text] : plain)
        if (changed.at(id) != text) differing.push_back(id);
    ASSERT_EQ(differing.size(), 1u);
    EXPECT_TRUE(changed.at(differing[0]).second);
}
