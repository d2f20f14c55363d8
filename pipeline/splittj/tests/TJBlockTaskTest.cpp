/*
 * Runs blocks through CTJBlockTask directly and through CTJBlockFrame, which works on a thread of
 * its own, and checks the check code, the sort orders, the reported results and the rules for
 * starting, stopping and destroying a frame. A block begins as a blockdata, becomes text through
 * TJ_V7_1::FileText, and goes either to a task, whose check code is read back, or to a frame,
 * whose answer arrives at a recorder. A block carrying the code of its own content gets an answer
 * with the header alone; with another code, the table steps run. The inputs are set before Start,
 * and a test waits for the recorder before it looks at the answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "BlockData.h"
#include "BlockOutputTestKit/OutputDecoder.h"
#include "FakePublicFile.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "TJBlockFrame.h"

using namespace SplitTJ;
using namespace std::chrono_literals;

namespace {

// Builds four lists of equal length with values derived from the index, so two calls with the same
// count give equal blocks. With reversed, the lists hold the same records in the opposite order.
// Zero results leave the lists empty but still set the floor and kind keys.
TJ_V7_1::blockdata Block(int results, bool reversed = false)
{
    TJ_V7_1::blockdata block;
    for (int i = 0; i < results; ++i) {
        TJ_V7_1::CalResultRec r;
        r.strQuantity = CString::Formatted(L"%d", i);
        // Ids run from 0 to 6 and then repeat: record 7 has id 0 again, so in a longer block the
        // id alone does not fix the order.
        r.nCalcItemId = i % 7;
        r.strText8 = L"墙";
        block.vecCalResult.push_back(r);
        TJ_V7_1::AttrRec a;
        a.nNumber = i % 3;
        a.strText5 = CString::Formatted(L"%d", i);
        // The names stand in descending order, so sorting has work to do inside a record as well.
        a.vecParm = {{L"b", L"1"}, {L"a", L"2"}};
        block.vecAttr.push_back(a);
        block.vecSysVar.push_back({L"FL", i * 0.1, L"", L"m2"});
        block.vecDoorWin.push_back({L"门", L"1", L"M1", L"S", i});
    }
    if (reversed) {
        std::reverse(block.vecCalResult.begin(), block.vecCalResult.end());
        std::reverse(block.vecAttr.begin(), block.vecAttr.end());
        // Reversing the outer list moves whole records; their parameter lists need a turn of their
        // own.
        for (auto& a : block.vecAttr) std::reverse(a.vecParm.begin(), a.vecParm.end());
        std::reverse(block.vecSysVar.begin(), block.vecSysVar.end());
        std::reverse(block.vecDoorWin.begin(), block.vecDoorWin.end());
    }
    block.stBlockInfo.strFloorKey = L"1,2";
    block.stBlockInfo.strKindKey = L"墙";
    return block;
}

// Takes the code from a full task run over the block's text, read after Run has returned. Tests
// that compare a frame's answer with it show that frame and task agree.
CString CheckCodeOf(const TJ_V7_1::blockdata& block)
{
    CTJBlockTask task(StTJTaskParam{1, L"P", L"3", L"", TJ_V7_1::FileText(block)});
    task.Run(nullptr);
    return task.CheckCode();
}

// The same block carrying its own check code: an unchanged block.
std::string Unchanged(TJ_V7_1::blockdata block)
{
    // Storing the code does not change it, because the carried code is left out of the
    // computation; otherwise the block would stop matching itself.
    block.stBlockInfo.strCheckCode = CheckCodeOf(block);
    return TJ_V7_1::FileText(block);
}

// The service stands before the frame for the same reason as the recorder: members are destroyed
// in reverse order, and the frame holds pointers to both while its thread ends.
struct Frame {
    FakePublicFile service;
    // Declared before the frame so it outlives it: a frame destroyed while running still reports to it.
    ModuleTestKit::Recorder recorder;
    CTJBlockFrame frame;

    explicit Frame(bool observer = true)
    {
        if (observer) frame.SetSchedulerOb(&recorder);
        frame.SetPublicFile(&service);
    }
    // Sets the inputs again for each block and returns the frame's own verdict, so a refused start
    // shows as false. Id 12 and key PK are the values the tests look for in the answers.
    bool Start(const std::string& data, const wchar_t* key = L"3")
    {
        frame.SetBlockData(data);
        frame.SetBlockKey(key);
        frame.SetPubFilesDir(L"");
        const CString servers[4] = {L"s4", L"s2", L"s3", L"s1"};
        frame.SetServerInfo(servers);
        frame.SetProjectId(12);
        frame.SetProjectMd5(L"PK");
        return frame.Start();
    }
    // A fatal assertion needs a void function, so a timeout is recorded as a failure and the test
    // goes on with whatever ret holds.
    tagProcessRet Result()
    {
        tagProcessRet ret;
        EXPECT_TRUE(recorder.WaitResult(30s, ret));
        return ret;
    }
};

}  // namespace

TEST(TJBlockTask, CheckCodeIgnoresOrderAndCarriedCode)
{
    TJ_V7_1::blockdata forward = Block(20);
    TJ_V7_1::blockdata backward = Block(20, true);
    // A foreign code on one side only: equal codes then show that neither the order nor the
    // carried code counts. The 19-record block rules out a constant.
    backward.stBlockInfo.strCheckCode = L"0123456789abcdef0123456789abcdef";
    const CString code = CheckCodeOf(forward);
    EXPECT_EQ(code.size(), 32u);
    EXPECT_EQ(CheckCodeOf(backward), code);
    EXPECT_NE(CheckCodeOf(Block(19)), code);
}

TEST(TJBlockTask, SortOrders)
{
    TJ_V7_1::blockdata block = Block(0);
    // Name decides first, then value: a/-1, a/2, b/1. The record with -1 also has the text z, so
    // it would come second if that text were compared before the value.
    block.vecSysVar = {{L"b", 1, L"", L""}, {L"a", 2, L"", L""}, {L"a", -1, L"z", L""}};
    // The number leads: (1, a), (1, b), (2, a). Sorted by text first, place 1 would hold an a. The
    // two y parameters tie on the name and are settled by their value.
    block.vecAttr = {{2, L"a", {}}, {1, L"b", {{L"y", L"2"}, {L"y", L"1"}}}, {1, L"a", {}}};
    // The two rows differ in their count alone, so it has to take part in the order.
    block.vecDoorWin = {{L"门", L"1", L"", L"", 2}, {L"门", L"1", L"", L"", -1}};
    CTJBlockTask::SortBlockData(block);
    EXPECT_EQ(block.vecSysVar[0].dVarValue, -1);
    EXPECT_EQ(block.vecSysVar[2].strVarName, L"b");
    EXPECT_EQ(block.vecAttr[0].strText5, L"a");
    EXPECT_EQ(block.vecAttr[1].strText5, L"b");
    EXPECT_EQ(block.vecAttr[1].vecParm[0].strValue, L"1");
    EXPECT_EQ(block.vecDoorWin[0].nCount, -1);
}

TEST(TJBlockTask, CalculationResultsSortByTheirFieldsInTurn)
{
    // Formula by UTF-16 units (a character beyond U+FFFF before U+FF01), text 5, item id signed, kind,
    // then the element id and the later fields; the quantity names the expected place.
    struct Rec {
        const wchar_t* formula;
        const wchar_t* text5;
        int id, kind;
        const wchar_t* element;
        const wchar_t* place;
    };
    // B (0042) comes before b (0062). U+1F600 is stored as D83D DE00, which is below FF01, so it
    // takes place 8; by code points it would take 9. Id -1 comes before 2 because the id is
    // signed, and e10 comes before e9 because the element id is compared as text. The two e9
    // records differ in the quantity alone, so 2 precedes 3.
    const Rec recs[] = {
        {L"\uFF01", L"a", 0, 0, L"e", L"9"},     {L"b", L"y", -1, 1, L"e", L"6"},   {L"b", L"x", 2, 1, L"e", L"5"},
        {L"\U0001F600", L"a", 0, 0, L"e", L"8"}, {L"b", L"x", -1, 2, L"e", L"4"},   {L"B", L"z", 9, 9, L"e", L"0"},
        {L"b", L"x", -1, 1, L"e9", L"3"},        {L"b", L"x", -1, 1, L"e10", L"1"}, {L"b", L"x", -1, 1, L"e9", L"2"},
        {L"b", L"y", 0, 0, L"e", L"7"},
    };
    TJ_V7_1::blockdata block = Block(0);
    for (const Rec& r : recs) {
        TJ_V7_1::CalResultRec c;
        c.strFormula = r.formula;
        c.strText5 = r.text5;
        c.nCalcItemId = r.id;
        c.nItemKind = r.kind;
        c.strText6 = r.element;
        c.strQuantity = r.place;
        block.vecCalResult.push_back(c);
    }
    CTJBlockTask::SortBlockData(block);
    CString order;
    for (const TJ_V7_1::CalResultRec& r : block.vecCalResult) order += r.strQuantity;
    EXPECT_EQ(order, L"0123456789");
}

TEST(TJBlockFrame, IdleBeforeAnyStart)
{
    Frame f;
    EXPECT_EQ(f.frame.GetStatus(), S_IDLE);
    EXPECT_TRUE(f.frame.Pause());
    EXPECT_EQ(f.frame.GetStatus(), S_IDLE);
    EXPECT_EQ(f.frame.GetDiscipline(), 1);
    EXPECT_EQ(f.frame.GetModuleKind(), 2);
}

TEST(TJBlockFrame, UnchangedBlockAnswersTheHeaderOnly)
{
    Frame f;
    ASSERT_TRUE(f.Start(Unchanged(Block(5))));
    const tagProcessRet ret = f.Result();
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(ret.eStage, STAGE_BLOCK);
    EXPECT_EQ(ret.nProjId, 12);
    EXPECT_EQ(ret.strProjKey, L"PK");
    EXPECT_EQ(ret.strBlockKey, L"3");
    BlockOutputTestKit::DecodedOutput out;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(ret.strResult, out));
    EXPECT_EQ(out.projectId, 12);
    EXPECT_EQ(out.projectKey, L"PK");
    EXPECT_EQ(out.blockKey1, L"1,2");
    EXPECT_EQ(out.blockKey2, L"墙");
    // Comparing the whole map also shows that no other code is in the answer.
    EXPECT_EQ(out.checkCodes, (std::map<CString, CString>{{L"block", CheckCodeOf(Block(5))}}));
    EXPECT_TRUE(out.tables.empty());
    EXPECT_TRUE(out.serialFiles.empty());
}

TEST(TJBlockFrame, FailuresWithAndWithoutMessage)
{
    const std::string whole = TJ_V7_1::FileText(Block(5));
    struct Case {
        const char* name;
        std::string data;
        const wchar_t* code;
        const wchar_t* title;
        const wchar_t* text;
    } cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2), L"", L"分块处理错误", L"分块校验码生成失败！"},
        {"empty", "", L"", L"分块处理错误", L"分块校验码生成失败！"},
        {"item name lookup fails", whole, L"", L"分块处理错误", L"计算结果分块处理失败！"},
    };
    Frame f;
    // The failing ids stay set for the whole test. The two broken texts fail at the check code,
    // before a name is looked up; the whole text carries no code, counts as changed and so reaches
    // the look-up.
    f.service.failingItems = {0, 1, 2, 3, 4, 5, 6};
    for (const Case& c : cases) {
        ASSERT_TRUE(f.Start(c.data)) << c.name;
        const tagProcessRet ret = f.Result();
        EXPECT_EQ(ret.nRet, PROCESS_R_FAILED) << c.name;
        EXPECT_TRUE(ret.strResult.empty()) << c.name;
        EXPECT_EQ(ret.strErrorCode, CString(c.code)) << c.name;
        EXPECT_EQ(ret.strErrorTitle, CString(c.title)) << c.name;
        EXPECT_EQ(ret.strErrorText, CString(c.text)) << c.name;
    }
    // The same frame takes the next block.
    ASSERT_TRUE(f.Start(Unchanged(Block(0))));
    EXPECT_EQ(f.Result().nRet, PROCESS_R_SUCCESS);
    // Three failed blocks and one good one: each accepted start reports once.
    EXPECT_EQ(f.recorder.Results(), 4);

    // Only an output the archive cannot write fails without a message; the frame gives it the code.
    f.frame.NotifyResult({PROCESS_R_FAILED, 12, L"PK", L"3", {}, {}});
    const tagProcessRet ret = f.Result();
    // The code is filled in while title and text stay empty, the reverse of the cases above.
    EXPECT_EQ(ret.strErrorCode, L"03050003");
    EXPECT_TRUE(ret.strErrorTitle.IsEmpty());
    EXPECT_TRUE(ret.strErrorText.IsEmpty());
}

TEST(TJBlockFrame, ChangedBlockAnswersItsTables)
{
    Frame f;
    // Block(3) uses ids 0 to 2 and just 0 is named here. An id without a name does not fail the
    // run, unlike a look-up that fails.
    f.service.items = {{0, {L"墙体积", 1}}};
    TJ_V7_1::blockdata block = Block(3);
    block.stBlockInfo.strCheckCode = L"0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(f.Start(TJ_V7_1::FileText(block)));
    const tagProcessRet ret = f.Result();
    ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS);
    BlockOutputTestKit::DecodedOutput out;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(ret.strResult, out));
    // The answer carries the newly computed code, not the one the block came with.
    EXPECT_EQ(out.checkCodes.at(L"block"), CheckCodeOf(block));
    // Three results, each with its own (empty) floor list.
    EXPECT_EQ(out.Rows(L"vedivov_3d_time_fact").size(), 3u);
}

TEST(TJBlockFrame, StartFromTheObserverIsRefusedAndRestartReportsOnce)
{
    Frame f;
    // Starts as true, so the false expected below can only come from the refused call in the
    // callback.
    bool secondStart = true;
    int statusInside = 0;
    f.recorder.onResult = [&](const tagProcessRet&) {
        // The block's thread is still inside the notification.
        secondStart = f.frame.Start();
        statusInside = f.frame.GetStatus();
    };
    ASSERT_TRUE(f.Start(Unchanged(Block(3)), L"first"));
    const tagProcessRet first = f.Result();
    EXPECT_FALSE(secondStart);
    // The status is idle before the observer hears the result, although the thread has not ended;
    // an idle status seen inside the notification does not mean that Start will be accepted.
    EXPECT_EQ(statusInside, S_IDLE);
    EXPECT_EQ(first.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(first.strBlockKey, L"first");
    f.recorder.onResult = nullptr;
    ASSERT_TRUE(f.Start(Unchanged(Block(4)), L"second"));
    EXPECT_EQ(f.Result().strBlockKey, L"second");
    EXPECT_EQ(f.recorder.Results(), 2);
}

TEST(TJBlockFrame, StartWhileRunningIsRefused)
{
    Frame f;
    // 20000 records keep the block busy over the next lines; a small one could finish before the
    // status is read, and the second start would then be accepted.
    ASSERT_TRUE(f.Start(Unchanged(Block(20000)), L"first"));
    EXPECT_EQ(f.frame.GetStatus(), S_RUN);
    // The helper sets the new data and key before Start refuses, yet the answer below still names
    // the first block: setters called during a run do not reach it.
    EXPECT_FALSE(f.Start(Unchanged(Block(1)), L"second"));
    const tagProcessRet ret = f.Result();
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(ret.strBlockKey, L"first");
}

TEST(TJBlockFrame, StopRightAfterStartIsKept)
{
    Frame f;
    ASSERT_TRUE(f.Start(Unchanged(Block(20000))));
    // The stop may arrive before the new thread has begun its work and must still count. It is
    // reported as paused, with no result and no error texts.
    EXPECT_TRUE(f.frame.Pause());
    const tagProcessRet ret = f.Result();
    EXPECT_EQ(ret.nRet, PROCESS_R_PAUSED);
    EXPECT_TRUE(ret.strResult.empty());
    EXPECT_TRUE(ret.strErrorCode.IsEmpty());
    EXPECT_TRUE(ret.strErrorTitle.IsEmpty());
    EXPECT_TRUE(ret.strErrorText.IsEmpty());
}

// A stop that comes during the steps gives up their look-up under way: the run is stopped, not failed.
TEST(TJBlockFrame, AStopThatMakesAStepsLookUpFailReportsStopped)
{
    // Stops the frame from inside the look-up and then reports failure. Without the stop, a failed
    // look-up gives an error title and text, so the stop has to take precedence.
    struct StoppingLookUps : FakePublicFile {
        CTJBlockFrame* frame = nullptr;
        bool GetListItem(int, const CString&, int, CString&, int&) override
        {
            frame->Pause();
            return false;
        }
    } service;
    Frame f;
    service.frame = &f.frame;
    // Replaces the fixture's service. This one is declared before f, so it is still there when the
    // frame is destroyed.
    f.frame.SetPublicFile(&service);
    // The block carries no code, so it counts as changed; an unchanged one would be answered
    // before any look-up.
    ASSERT_TRUE(f.Start(TJ_V7_1::FileText(Block(5))));
    const tagProcessRet ret = f.Result();
    EXPECT_EQ(ret.nRet, PROCESS_R_PAUSED);
    EXPECT_TRUE(ret.strResult.empty());
    EXPECT_TRUE(ret.strErrorTitle.IsEmpty());
    EXPECT_TRUE(ret.strErrorText.IsEmpty());
}

TEST(TJBlockFrame, ABlockWithoutObserverDoesNotBlockTheNext)
{
    Frame f(false);
    ASSERT_TRUE(f.Start(Unchanged(Block(1))));
    // With no observer nothing signals the end, so the status is polled, for 3000 times 10 ms or
    // about 30 seconds at most.
    for (int i = 0; i < 3000 && f.frame.GetStatus() == S_RUN; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(f.frame.GetStatus(), S_IDLE);
    f.frame.SetSchedulerOb(&f.recorder);
    ASSERT_TRUE(f.Start(Unchanged(Block(2))));
    EXPECT_EQ(f.Result().nRet, PROCESS_R_SUCCESS);
}

TEST(TJBlockFrame, DestroyedWhileRunningWaits)
{
    // Held by pointer so that the test chooses the moment of destruction. There is nothing to
    // compare: the test passes if reset returns.
    auto f = std::make_unique<Frame>();
    ASSERT_TRUE(f->Start(Unchanged(Block(20000))));
    f.reset();  // the task stops at its next checkpoint and its thread is joined
}

TEST(TJBlockFrame, ChangedBlockWithoutRecordsAnswersTheHeader)
{
    // The lists stay empty and the code differs, so the steps do run; a table without rows is left
    // out of the answer.
    TJ_V7_1::blockdata block;
    block.stBlockInfo.strFloorKey = L"1";
    block.stBlockInfo.strKindKey = L"axispos";
    block.stBlockInfo.strCheckCode = L"0123456789abcdef0123456789abcdef";  // another code: changed
    Frame f;
    ASSERT_TRUE(f.Start(TJ_V7_1::FileText(block)));
    const tagProcessRet ret = f.Result();
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
    BlockOutputTestKit::DecodedOutput out;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(ret.strResult, out));
    EXPECT_EQ(out.blockKey2, L"axispos");
    EXPECT_EQ(out.checkCodes.at(L"block"), CheckCodeOf(block));
    EXPECT_TRUE(out.tables.empty());
}

// A stop before any start, or after a block has reported, reaches no run: the next block runs whole.
TEST(TJBlockFrame, AStopOutsideARunChangesNothing)
{
    Frame f;
    EXPECT_TRUE(f.frame.Pause());
    ASSERT_TRUE(f.Start(Unchanged(Block(3)), L"first"));
    EXPECT_EQ(f.Result().nRet, PROCESS_R_SUCCESS);
    EXPECT_TRUE(f.frame.Pause());
    EXPECT_EQ(f.frame.GetStatus(), S_IDLE);
    ASSERT_TRUE(f.Start(Unchanged(Block(4)), L"second"));
    const tagProcessRet ret = f.Result();
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(ret.strBlockKey, L"second");
    // Two blocks, two reports: neither stop produced one of its own.
    EXPECT_EQ(f.recorder.Results(), 2);
}
