// The engine object and its task list file.
#include <gtest/gtest.h>

#include "SwarmTestUtil.h"
#include "XMLTree.h"
#include "store/BPFileMng.h"

using namespace swarm_test;

namespace {

class TaskListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeFile(dir_.Sub("src.bin"), 2500, 5);
        table_ = BlockTable(dir_.Sub("src.bin"), 1000);
        engine_ = GetEngine();
        engine_->SetShareDir(dir_.WSub("Shared"));
    }
    void TearDown() override { ReleaseEngine(); }

    P2SP_DL::IP2SPTask* Create(const std::string& id, const std::string* table = nullptr)
    {
        if (!table) table = &table_;
        P2SP_DL::P2SPTaskInfo info;
        info.strTaskID = W(id);
        info.strFinalFullPath = dir_.WSub(id + ".out");
        info.pBlockInfo = NewBuffer(*table);
        info.nBlockInfoLen = static_cast<int>(table->size());
        info.lstMirrors = {L"http://127.0.0.1:1/a?x=1&y=2", L"http://127.0.0.1:2/b"};
        info.mapHttpHeads = {{L"Cookie", L"s=1"}, {L"Authorization", L"Bearer t"}};
        return engine_->CreateTask(info);
    }

    TempDir dir_;
    std::string table_;
    CP2SPDownload* engine_ = nullptr;
};

TEST_F(TaskListTest, MissingListIsCreatedWithTheFixedText)
{
    ASSERT_EQ(engine_->SetTaskListFile(dir_.WSub("P2SPTask.xml")), 1);
    EXPECT_EQ(ReadAll(dir_.Sub("P2SPTask.xml")), "<?xml version=\"1.0\" encoding=\"gb2312\"?><P2SPDL Version=\"1\"/>");
    EXPECT_EQ(ReadAll(dir_.Sub("P2SPTask.xml")).size(), 60u);
}

TEST_F(TaskListTest, TasksAreSavedInIdOrderAndComeBack)
{
    // Tasks made before the list is named are written by the first save after it.
    ASSERT_NE(Create("b-task"), nullptr);
    ASSERT_EQ(engine_->SetTaskListFile(dir_.WSub("P2SPTask.xml")), 1);
    ASSERT_NE(Create("a-task"), nullptr);
    engine_->FindTask(L"a-task")->SetP2PServer(L"127.0.0.1:8000");
    EXPECT_EQ(engine_->FindTask(L"zzz"), nullptr);
    // The id has its task: the table given again, here another file's, is not used.
    MakeFile(dir_.Sub("other.bin"), 7000, 6);
    const std::string otherTable = BlockTable(dir_.Sub("other.bin"), 1000);
    P2SP_DL::IP2SPTask* again = Create("a-task", &otherTable);
    EXPECT_EQ(again, engine_->FindTask(L"a-task"));
    EXPECT_EQ(again->GetTotalSize(), 2500);

    // Other content of the file survives a save.
    {
        auto tree = Swarm::CreateXMLTree();
        ASSERT_TRUE(tree->LoadFile(dir_.WSub("P2SPTask.xml")));
        ASSERT_TRUE(tree->SetCurNodeByAbs(L"/P2SPDL"));
        tree->AddChild(L"Note", L"keep");
        ASSERT_TRUE(tree->SaveFile(dir_.WSub("P2SPTask.xml")));
    }
    ReleaseEngine();  // the release saves once more, now with the server address

    auto tree = Swarm::CreateXMLTree();
    ASSERT_TRUE(tree->LoadFile(dir_.WSub("P2SPTask.xml")));
    ASSERT_TRUE(tree->SetCurNodeByAbs(L"/P2SPDL"));
    int count = 0;
    tree->GetChildCount(L"Task", count);
    ASSERT_EQ(count, 2);
    CString value;
    ASSERT_TRUE(tree->EnterChildAt(L"Task", 0));
    tree->GetAttribute(L"TaskID", value);
    EXPECT_EQ(value, L"a-task");
    tree->GetAttribute(L"P2PServer", value);
    EXPECT_EQ(value, L"127.0.0.1:8000");
    ASSERT_TRUE(tree->EnterChildAt(L"HttpHead", 0));
    tree->GetAttribute(L"Key", value);
    EXPECT_EQ(value, L"Authorization");
    EXPECT_TRUE(tree->GetValueByPath(L"/P2SPDL/Note", value));
    const std::string text = ReadAll(dir_.Sub("P2SPTask.xml"));
    EXPECT_LT(text.find("a-task"), text.find("b-task"));
    // Every attribute is written, the server address also when the task has none.
    const std::string b = text.substr(text.find("TaskID=\"b-task\""));
    EXPECT_LT(b.find("FinalFullPath=\""), b.find("BPPath=\""));
    EXPECT_EQ(b.find("P2PServer=\"\""), b.find("P2PServer="));
    EXPECT_LT(b.find("P2PServer="), b.find('>'));
    EXPECT_NE(text.find("x=1&amp;y=2"), std::string::npos);

    // A restarted engine gets both tasks back from their break-point files.
    engine_ = GetEngine();
    engine_->SetShareDir(dir_.WSub("Shared"));
    ASSERT_EQ(engine_->SetTaskListFile(dir_.WSub("P2SPTask.xml")), 1);
    P2SP_DL::IP2SPTask* a = engine_->FindTask(L"a-task");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetTotalSize(), 2500);
    EXPECT_EQ(a->GetState(), P2SP_DL::P2SP_STATE_STOPPED);
    EXPECT_EQ(engine_->DeleteTask(L"b-task"), 1);
    const std::string afterDelete = ReadAll(dir_.Sub("P2SPTask.xml"));
    EXPECT_EQ(afterDelete.find("b-task"), std::string::npos);
    EXPECT_EQ(engine_->DeleteTask(L"b-task"), 0);
    EXPECT_EQ(ReadAll(dir_.Sub("P2SPTask.xml")), afterDelete);
}

// The load saves the list after each task it makes again: a task that cannot be made (its
// break-point file has vanished) is missing from the rewritten list.
TEST_F(TaskListTest, TaskWhoseBreakPointFileVanishedDropsOut)
{
    ASSERT_EQ(engine_->SetTaskListFile(dir_.WSub("P2SPTask.xml")), 1);
    ASSERT_NE(Create("gone"), nullptr);
    ASSERT_NE(Create("kept"), nullptr);
    const CString bp = engine_->FindTask(L"gone")
                           ? static_cast<CTaskProxy*>(engine_->FindTask(L"gone"))->GetInfo().strBPPath
                           : CString();
    ReleaseEngine();
    std::remove(os::text::ToUtf8(bp).c_str());
    engine_ = GetEngine();
    engine_->SetShareDir(dir_.WSub("Shared"));
    ASSERT_EQ(engine_->SetTaskListFile(dir_.WSub("P2SPTask.xml")), 1);
    EXPECT_EQ(engine_->FindTask(L"gone"), nullptr);
    EXPECT_NE(engine_->FindTask(L"kept"), nullptr);
    const std::string text = ReadAll(dir_.Sub("P2SPTask.xml"));
    EXPECT_EQ(text.find("TaskID=\"gone\""), std::string::npos);
    EXPECT_NE(text.find("TaskID=\"kept\""), std::string::npos);
}

TEST_F(TaskListTest, ListsThatCannotBeUsed)
{
    std::ofstream(dir_.Sub("bad.xml")) << "<P2SPDL Version=\"1\"><Task";
    EXPECT_EQ(engine_->SetTaskListFile(dir_.WSub("bad.xml")), 0);
    std::ofstream(dir_.Sub("v2.xml"))
        << "<?xml version=\"1.0\" encoding=\"gb2312\"?><P2SPDL Version=\"2\"><Task TaskID=\"x\"/></P2SPDL>";
    EXPECT_EQ(engine_->SetTaskListFile(dir_.WSub("v2.xml")), 0);
    EXPECT_EQ(engine_->FindTask(L"x"), nullptr);
}

TEST_F(TaskListTest, TaskStatesAndUnsafeIds)
{
    P2SP_DL::IP2SPTask* task = Create("states");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->Stop(), 1);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_STOPPED);
    EXPECT_EQ(task->GetDownloadedSize(), 0);
    task->Reserved8(5);
    task->Reserved9(-1);
    EXPECT_EQ(task->GetTaskID(), L"states");
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_STOPPED);
    EXPECT_EQ(task->GetDownloadedSize(), 0);
    EXPECT_EQ(task->GetTotalSize(), 2500);
    EXPECT_EQ(Create("../escape"), nullptr);
    EXPECT_EQ(Create("a/b"), nullptr);
}

TEST_F(TaskListTest, CompleteBreakPointFileFinishesAtCreation)
{
    // A task is made, its break-point file is marked complete and its data file filled, as a
    // download that ended just before its finishing step would leave them.
    P2SP_DL::IP2SPTask* first = Create("done");
    ASSERT_NE(first, nullptr);
    const P2SP_DL::P2SPTaskInfo info = static_cast<CTaskProxy*>(first)->GetInfo();
    engine_->DeleteTask(L"done");
    const std::string src = ReadAll(dir_.Sub("src.bin"));
    {
        CBPFileMng bp;
        ASSERT_TRUE(bp.OpenBPFile(info.strBPPath));
        for (auto& b : bp.GetUnfinishedBlock()) {
            b.nDownloaded = b.nLength;
            bp.SetBlockState(b);
        }
        ASSERT_TRUE(bp.UpdateBreakPoint());
        CString data = info.strBPPath;
        data.Replace(L".bp", L".p2sp");
        std::ofstream(os::text::ToUtf8(data), std::ios::binary) << src;
    }
    P2SP_DL::P2SPTaskInfo resume = info;
    P2SP_DL::IP2SPTask* task = engine_->CreateTask(resume);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_FINISHED);
    EXPECT_EQ(ReadAll(dir_.Sub("done.out")), src);
    std::ifstream bpGone(os::text::ToUtf8(info.strBPPath));
    EXPECT_FALSE(bpGone.good());
    // The shared copy is there for peers, under the task id and the file digest.
    CString shared = info.strBPPath;
    shared.Replace(L".bp", L".shr");
    EXPECT_EQ(ReadAll(os::text::ToUtf8(shared)), src);
}

}  // namespace

namespace {

TEST_F(TaskListTest, LostDataFileMeansTheBlocksAreFetchedAgain)
{
    P2SP_DL::IP2SPTask* first = Create("lost");
    ASSERT_NE(first, nullptr);
    const P2SP_DL::P2SPTaskInfo info = static_cast<CTaskProxy*>(first)->GetInfo();
    engine_->DeleteTask(L"lost");
    {
        // The break-point file claims every block, but the data file is gone.
        CBPFileMng bp;
        ASSERT_TRUE(bp.OpenBPFile(info.strBPPath));
        for (auto& b : bp.GetUnfinishedBlock()) {
            b.nDownloaded = b.nLength;
            bp.SetBlockState(b);
        }
        bp.m_nDownloaded = 2500;
        ASSERT_TRUE(bp.UpdateBreakPoint());
        CString data = info.strBPPath;
        data.Replace(L".bp", L".p2sp");
        std::remove(os::text::ToUtf8(data).c_str());
    }
    P2SP_DL::P2SPTaskInfo resume = info;
    P2SP_DL::IP2SPTask* task = engine_->CreateTask(resume);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetState(), P2SP_DL::P2SP_STATE_STOPPED);  // not a file of zeros, not failed
    EXPECT_EQ(task->GetDownloadedSize(), 0);
}

}  // namespace
