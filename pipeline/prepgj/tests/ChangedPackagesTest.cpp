// The check codes across runs: PrepGJ in process on the gj package and its changed variants, every
// block through SplitGJ's task with the real template service.

#include <map>

#include <gtest/gtest.h>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "BlockTools.h"
#include "GJBlockTask.h"
#include "GJPackage.h"
#include "MainLogic.h"
#include "ModelExtras/KVXPublicFile.h"
#include "RecordingTool.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"

namespace {

using Codes = std::map<std::pair<std::wstring, std::wstring>, CString>;

// The blocks of a preprocessed package with their new codes; `stored` is written into each block
// first (the codes of an earlier run), and `unchanged` counts the blocks whose tables came back empty
// but for the component tree. Every run uses one work folder, as one project's runs do (the blocks
// hold the relative path of the copied template folder).
Codes BlockCodes(const std::string& work, const std::vector<std::string>& variants, const Codes& stored = {},
                 int* unchanged = nullptr)
{
    GJPackage package(variants);
    EXPECT_TRUE(package.ok);
    PrepGJ::CCheckCodeStore::Destroy();
    RecordingTool tool;
    tool.info.strWorkPath = os::text::FromUtf8(work);
    tool.info.strProjKey = L"k1";
    tool.info.nProjId = 5;
    PrepGJ::CMainLogic logic;
    logic.SetTool(&tool);
    logic.SetProjectPath(package.Tree() + L"/");
    EXPECT_EQ(logic.Run(), RunResult::Done) << os::text::ToUtf8(tool.message);
    Codes codes;
    bool released = false;
    for (GJ_V8::BlockData block : GJPackage::Blocks(GJPackage::BlockFolderIn(work + "k1-5"))) {
        const std::pair<std::wstring, std::wstring> key{std::wstring(block.info.blockName),
                                                        std::wstring(block.info.comIndex)};
        if (stored.count(key)) block.info.checkCode = stored.at(key);
        // The service keeps a folder's template until the folder is released, as a new run's would be.
        if (!released && !block.info.qddeDir.IsEmpty())
            released = GetKVXPublicFile()->ReleaseProject(block.info.qddeDir);
        BlockRecorder blockTool;
        GJBlock::CGJBlockTask task(&blockTool, GetKVXPublicFile());
        task.SetBlockData(GJ_V8::FileText(block));
        EXPECT_EQ(task.Run(), RunResult::Done) << os::text::ToUtf8(blockTool.message);
        codes[key] = task.GetCheckCode();
        BlockOutputTestKit::DecodedOutput out;
        EXPECT_TRUE(BlockOutputTestKit::DecodeOutput(blockTool.result, out));
        bool empty = true;
        for (const auto& t : out.tables)
            if (t.name != L"comptreedim_gj") empty = empty && t.rows.empty();
        if (unchanged) *unchanged += empty;
    }
    return codes;
}

TEST(GJChangedPackages, OnlyWhatChangedIsProcessedAgain)
{
    TestKit::TempFolder work("gj-changed");
    const Codes first = BlockCodes(work.Path(), {});
    ASSERT_GT(first.size(), 8u);
    // The same package again with the codes stored: every block is unchanged.
    int unchanged = 0;
    EXPECT_TRUE(BlockCodes(work.Path(), {}, first, &unchanged) == first);
    EXPECT_EQ(unchanged, static_cast<int>(first.size()));

    // One bar's weight: exactly its block.
    const Codes bar = BlockCodes(work.Path(), {"changed-bar"});
    ASSERT_EQ(bar.size(), first.size());
    int differ = 0;
    for (const auto& [key, code] : first) differ += bar.at(key) != code;
    EXPECT_EQ(differ, 1);

    // One item's name: every ordinary block (whose code holds the template's digest), no floor block.
    const Codes tpl = BlockCodes(work.Path(), {"changed-template"});
    for (const auto& [key, code] : first) {
        const bool floorBlock = key.second == L"$$area" || key.second == L"$$axispos";
        EXPECT_EQ(tpl.at(key) != code, !floorBlock) << os::text::ToUtf8(key.first.c_str());
    }
}

}  // namespace
