// The block table: the items a preprocessed project's block folder gives, their hand-out to the
// pool's workers (played in this process, ScriptedWorker.h), a send that fails and the second
// hand-out. Which result counts is the manager's (ProjectQueueTest.cpp).
#include "SchedulerFixture.h"
#include "ScriptedWorker.h"
#include "WorkerTree.h"
#include "manager/BlockFileTable.h"

using namespace conductor;
using namespace ScriptedWorkerKit;

namespace {

constexpr const wchar_t* kKey = L"0cc175b9c0f1b6a831c399e269772661";

class BlockTable : public SchedulerFolder {
protected:
    // The pool logs as it is made: after the scheduler's folder is the test's.
    void SetUp() override
    {
        SchedulerFolder::SetUp();
        pool_ = std::make_unique<ScriptedPool>(nullptr, Script{{}, 0});  // its workers hold what they get
    }
    void TearDown() override
    {
        pool_.reset();
        SchedulerFolder::TearDown();
    }
    std::string Srv() const { return Root() + "log/SchedulerSrv.log"; }
    // Hands the project's next item out; the code of a refusal in `code`.
    bool HandOut(CString& code) { return table_.DispatchOne(project_, *pool_, code); }
    bool HandOut()
    {
        CString code;
        return HandOut(code);
    }
    std::vector<CString> Names() const
    {
        std::vector<CString> names;
        for (const CBlockFile& item : table_.Items(project_)) names.push_back(item.name);
        return names;
    }

    CProjFile project_{1, kKey};
    CBlockFileTable table_;
    std::unique_ptr<ScriptedPool> pool_;
};

// A folder named for five items holding "input.pubdata" and four blocks gives five items, the
// common one first, and it is the first handed out.
TEST_F(BlockTable, AFolderOfFiveGivesFiveItemsTheCommonOneFirst)
{
    WorkerTree::WriteBlocks(1, kKey, 4, 5);
    ASSERT_TRUE(HandOut());
    const std::vector<CBlockFile> items = table_.Items(project_);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].name, kCommonItem);
    EXPECT_EQ(items[0].stage, STAGE_COMMON);
    EXPECT_EQ(items[0].state, BLOCK_HANDED_OUT);
    std::vector<CString> blocks;
    for (std::size_t i = 1; i < items.size(); ++i) {
        EXPECT_EQ(items[i].stage, STAGE_BLOCK);
        EXPECT_EQ(items[i].state, BLOCK_NEW);
        blocks.push_back(items[i].name);
    }
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(blocks, (std::vector<CString>{L"1.block", L"2.block", L"3.block", L"4.block"}));
    EXPECT_EQ(project_.nTotal, 5);
    EXPECT_EQ(project_.nDispatched, 1);
    ASSERT_TRUE(WaitForText(Srv(), "[加载分块]--1--0cc175b9c0f1b6a831c399e269772661--分块数5"));
}

// No block folder yet: the count line says 0 and nothing goes to a worker (the project then fails
// with "03050003", where the design would wait for ever).
TEST_F(BlockTable, NoBlockFolderYetHandsOutNothing)
{
    CString code;
    EXPECT_FALSE(HandOut(code));
    EXPECT_EQ(code, L"03050003");
    EXPECT_TRUE(table_.Items(project_).empty());
    EXPECT_EQ(pool_->Count(), 0u);
    ASSERT_TRUE(WaitForText(Srv(), "[加载分块]--1--0cc175b9c0f1b6a831c399e269772661--分块数0"));
}

// A send that fails puts the item back to waiting and takes the hand-out back, so the same item
// goes to the next worker.
TEST_F(BlockTable, ASendThatFailsPutsTheItemBackForTheNextHandOut)
{
    WorkerTree::WriteBlocks(1, kKey, 2, 3);
    pool_->AddRecordWithoutWorker();
    CString code;
    EXPECT_FALSE(HandOut(code));
    EXPECT_EQ(code, L"07050001");
    std::vector<CBlockFile> items = table_.Items(project_);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].state, BLOCK_WAITING);
    EXPECT_EQ(project_.nDispatched, 0);

    ASSERT_TRUE(HandOut());  // a new worker: the record without one is busy with its failed send
    ASSERT_EQ(pool_->Count(), 2u);
    items = table_.Items(project_);
    EXPECT_EQ(items[0].state, BLOCK_HANDED_OUT);
    EXPECT_EQ(project_.nDispatched, 1);
    // The second hand-out's line comes after the failed send's.
    EXPECT_TRUE(WaitForTexts(
        Srv(), {"[启动处理]--发送分块处理消息失败", "[任务分配]--1--input.pubdata--本机--分配成功--已分配数1"}))
        << Text(Srv());
}

// The second hand-out goes to idle workers and takes every block still out once, never the common
// item: a third idle worker finds nothing.
TEST_F(BlockTable, TheCommonItemIsNeverHandedOutASecondTime)
{
    WorkerTree::WriteBlocks(1, kKey, 2, 3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(HandOut()) << i;
    std::vector<ScriptedWorker*> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(static_cast<ScriptedWorker*>(pool_->StartNewWorker()));
    ASSERT_EQ(pool_->Count(), 6u);
    table_.Reassign(*pool_, project_);
    ASSERT_TRUE(idle[0]->WaitFor(PROC_COMM::CT_Disp_Block, 1));
    ASSERT_TRUE(idle[1]->WaitFor(PROC_COMM::CT_Disp_Block, 1));
    std::vector<CString> again = {idle[0]->Blocks().at(0), idle[1]->Blocks().at(0)};
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, (std::vector<CString>{L"1.block", L"2.block"}));
    EXPECT_EQ(idle[2]->State(), S_IDLE);
    for (const CBlockFile& item : table_.Items(project_)) EXPECT_EQ(item.handedTwice, item.name != kCommonItem);
    ASSERT_TRUE(WaitForText(Srv(), "[优化调度]--1--0cc175b9c0f1b6a831c399e269772661--没有需要调度分块"));
    EXPECT_EQ(Text(Srv()).find("[优化分配]--1--input.pubdata"), std::string::npos);
}

}  // namespace
