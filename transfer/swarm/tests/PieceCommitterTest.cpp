// The commit thread of a task.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "BlockSharer.h"
#include "PieceCommitter.h"
#include "SwarmTestUtil.h"
#include "TaskState.h"
#include "store/P2SPTaskProgress.h"

using namespace swarm_test;

// A batch whose pieces all belong to finished blocks commits nothing: the data file keeps its
// bytes and the break-point file is not written.
TEST(PieceCommitterTest, PiecesOfFinishedBlocksAreNeitherWrittenNorSaved)
{
    TempDir work;
    GetEngine()->SetShareDir(work.WSub("Shared"));
    MakeFile(work.Sub("batch.src"), 3000, 3);
    const std::string src = ReadAll(work.Sub("batch.src"));
    const std::string table = BlockTable(work.Sub("batch.src"), 1000);
    {
        Swarm::TaskState task(L"batch", work.WSub("batch.out"));
        CP2SPTaskProgress& progress = *task.progress;
        ASSERT_FALSE(progress.CreateBreakPointFile(NewBuffer(table), static_cast<int>(table.size())).IsEmpty());
        ASSERT_TRUE(progress.Initialize());
        P2SPBlock block;
        ASSERT_TRUE(progress.GetNextBlock(block));
        block.nDownloaded = block.nLength;
        const auto* bytes = reinterpret_cast<const unsigned char*>(src.data()) + block.nOffset;
        block.bVerified = progress.VerifyBlockMD5(block, bytes, block.nLength);
        ASSERT_TRUE(progress.CommitBlockData(block, bytes, block.nLength));
        ASSERT_TRUE(progress.IsBlockFinished(block.nBlockId));
        const std::string bpPath = os::text::ToUtf8(progress.GetBreakPointPath());
        std::string dataPath = bpPath;
        dataPath.replace(dataPath.size() - 3, 3, ".p2sp");
        struct stat before {};
        ASSERT_EQ(::stat(bpPath.c_str(), &before), 0);
        const std::string data = ReadAll(dataPath);

        Swarm::CBlockSharer sharer(task);
        Swarm::CPieceCommitter committer(task, sharer, [] {});
        committer.Start();
        P2SPBlockData piece;
        piece.block = block;
        piece.block.nDownloaded = 500;
        piece.capacity = piece.length = 500;
        piece.data.reset(new unsigned char[500]);
        std::memset(piece.data.get(), 'j', 500);
        task.pieces.Push(std::move(piece), std::chrono::milliseconds(200), [] { return true; });
        EXPECT_TRUE(EngineLogShows("[EXCEPTION]: Ignore block-" + std::to_string(block.nBlockId) +
                                   " data commit,because it has been finished"));
        task.RequestStop();
        committer.Join();
        struct stat after {};
        ASSERT_EQ(::stat(bpPath.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the break-point file was written again";
        EXPECT_EQ(ReadAll(dataPath), data);
    }
    ReleaseEngine();
}
