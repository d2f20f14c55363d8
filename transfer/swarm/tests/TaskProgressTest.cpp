#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <list>
#include <vector>

#include "AutoLock.h"
#include "Log4C.h"
#include "SwarmTestUtil.h"
#include "TestKit/OpenDescriptors.h"
#include "os/Files.h"
#include "store/DealOrder.h"
#include "store/MappingFileMng.h"
#include "store/P2SPTaskProgress.h"
#include "store/SharedFileMng.h"

using namespace swarm_test;

namespace {

// Deals the listed blocks in the order listed, then any others in file order.
class ListedOrder : public Swarm::CDealOrder {
public:
    explicit ListedOrder(std::vector<int> ids) : m_ids(std::move(ids)) {}
    std::list<P2SPBlock> Order(std::list<P2SPBlock> unfinished, int) const override
    {
        std::list<P2SPBlock> order;
        for (const int id : m_ids) {
            auto it = std::find_if(unfinished.begin(), unfinished.end(),
                                   [id](const P2SPBlock& block) { return block.nBlockId == id; });
            if (it != unfinished.end()) order.splice(order.end(), unfinished, it);
        }
        order.splice(order.end(), unfinished);
        return order;
    }

private:
    std::vector<int> m_ids;
};

class TaskProgressTest : public ::testing::Test {
protected:
    void SetUp() override { GetEngine()->SetShareDir(dir_.WSub("Shared")); }
    void TearDown() override { ReleaseEngine(); }

    // A progress over a file of `blocks` blocks of `blockSize` bytes; `order`, when given, the ids in the order
    // the blocks are dealt (else the engine's order).
    std::unique_ptr<CP2SPTaskProgress> Make(const std::string& id, int blocks, int blockSize = 1000,
                                            std::vector<int> order = {})
    {
        MakeFile(dir_.Sub(id + ".src"), static_cast<long long>(blocks) * blockSize, 3);
        const std::string table = BlockTable(dir_.Sub(id + ".src"), blockSize);
        auto p = std::make_unique<CP2SPTaskProgress>(
            W(id), dir_.WSub(id + ".out"), order.empty() ? nullptr : std::make_unique<ListedOrder>(std::move(order)));
        EXPECT_FALSE(p->CreateBreakPointFile(NewBuffer(table), static_cast<int>(table.size())).IsEmpty());
        EXPECT_TRUE(p->Initialize());
        return p;
    }

    // Commits the whole block as one verified piece.
    bool CommitWhole(CP2SPTaskProgress& p, P2SPBlock block, const std::string& src)
    {
        block.nDownloaded = block.nLength;
        block.bVerified =
            p.VerifyBlockMD5(block, reinterpret_cast<const unsigned char*>(src.data()) + block.nOffset, block.nLength);
        if (!block.bVerified) return false;
        return p.CommitBlockData(block, reinterpret_cast<const unsigned char*>(src.data()) + block.nOffset,
                                 block.nLength);
    }

    TempDir dir_;
};

TEST_F(TaskProgressTest, DealsTheFrontFirstWithAFewTailBlocksBetween)
{
    // The front comes first so the file digest can follow the download; 1/32 of the blocks from
    // the end (at least one, at most five) go out between the first front blocks.
    const struct {
        int blocks;
        std::vector<int> head;  // the first deals
    } cases[] = {
        {1, {1}},
        {2, {1, 2}},
        {25, {1, 25, 2, 3, 4}},
        {100, {1, 100, 2, 99, 3, 98, 4, 5, 6}},
        {400, {1, 400, 2, 399, 3, 398, 4, 397, 5, 396, 6, 7}},
    };
    for (const auto& c : cases) {
        auto p = Make("deal" + std::to_string(c.blocks), c.blocks, 100);
        std::vector<int> order;
        P2SPBlock b;
        while (p->GetNextBlock(b)) order.push_back(b.nBlockId);
        ASSERT_EQ(order.size(), static_cast<size_t>(c.blocks)) << c.blocks;
        EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + static_cast<long>(c.head.size())), c.head)
            << c.blocks;
        // Every block once, and after the tail blocks the rest in file order.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < c.blocks; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i + 1);
        EXPECT_TRUE(std::is_sorted(order.begin() + static_cast<long>(c.head.size()) - 1, order.end())) << c.blocks;
        EXPECT_FALSE(p->GetNextBlock(b));
    }
}

TEST_F(TaskProgressTest, ReturnedBlocks)
{
    auto p = Make("ret", 25);
    std::vector<P2SPBlock> dealt(12);
    for (auto& b : dealt) ASSERT_TRUE(p->GetNextBlock(b));
    // The waiting queue now holds 10 (one pending moved in per deal): a return joins the pending list.
    P2SPBlock first = dealt[0];
    first.nDownloaded = 7;
    p->ReturnBlock(first, false);
    p->ReturnBlock(first, false);  // no longer held: only logged
    std::vector<int> rest;
    P2SPBlock b;
    while (p->GetNextBlock(b)) rest.push_back(b.nBlockId);
    EXPECT_EQ(rest.back(), first.nBlockId);
}

// A return takes back from the downloaded total what the queue had counted for the block, not
// what the returned copy says; the block waits again with its own count, once however often it
// is returned.
TEST_F(TaskProgressTest, AReturnTakesBackWhatWasCountedForTheBlock)
{
    auto p = Make("sub", 3, 1000, {1, 2, 3});
    const std::string src = ReadAll(dir_.Sub("sub.src"));
    P2SPBlock b;
    ASSERT_TRUE(p->GetNextBlock(b));
    ASSERT_EQ(b.nBlockId, 1);
    b.nDownloaded = 400;
    ASSERT_TRUE(p->CommitBlockData(b, reinterpret_cast<const unsigned char*>(src.data()), 400));
    EXPECT_EQ(p->GetDownloadedSize(), 400);
    P2SPBlock returned = b;
    returned.nDownloaded = 7;
    p->ReturnBlock(returned, true);
    EXPECT_EQ(p->GetDownloadedSize(), 0);
    p->ReturnBlock(returned, true);  // no longer being read: only logged
    EXPECT_EQ(p->GetDownloadedSize(), 0);
    std::vector<P2SPBlock> rest;
    while (p->GetNextBlock(b)) rest.push_back(b);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0].nBlockId, 2);
    EXPECT_EQ(rest[1].nBlockId, 3);
    EXPECT_EQ(rest[2].nBlockId, 1);
    EXPECT_EQ(rest[2].nDownloaded, 7);
}

TEST_F(TaskProgressTest, CommitsVerifyAndFinishTheFile)
{
    auto p = Make("fin", 3);
    const std::string src = ReadAll(dir_.Sub("fin.src"));
    P2SPBlock b;
    // A piece with the wrong bytes fails its digest.
    ASSERT_TRUE(p->GetNextBlock(b));
    std::string wrong(static_cast<size_t>(b.nLength), 'x');
    b.nDownloaded = b.nLength;
    EXPECT_FALSE(p->VerifyBlockMD5(b, reinterpret_cast<const unsigned char*>(wrong.data()), b.nLength));
    // Two pieces: the first is read back from the data file for the digest.
    b.nDownloaded = 400;
    ASSERT_TRUE(p->CommitBlockData(b, reinterpret_cast<const unsigned char*>(src.data()) + b.nOffset, 400));
    EXPECT_EQ(p->GetDownloadedSize(), 400);
    b.nDownloaded = b.nLength;
    b.bVerified =
        p->VerifyBlockMD5(b, reinterpret_cast<const unsigned char*>(src.data()) + b.nOffset + 400, b.nLength - 400);
    ASSERT_TRUE(b.bVerified);
    ASSERT_TRUE(
        p->CommitBlockData(b, reinterpret_cast<const unsigned char*>(src.data()) + b.nOffset + 400, b.nLength - 400));
    EXPECT_TRUE(p->IsBlockFinished(b.nBlockId));
    while (p->GetNextBlock(b)) ASSERT_TRUE(CommitWhole(*p, b, src));
    EXPECT_EQ(p->GetOutcome(), P2SP_OUTCOME_FINISHED);
    EXPECT_EQ(p->GetDownloadedSize(), 3000);
    EXPECT_EQ(ReadAll(dir_.Sub("fin.out")), src);
    struct stat st {};
    EXPECT_NE(stat(os::text::ToUtf8(p->GetBreakPointPath()).c_str(), &st), 0);
}

// The named locks a download takes at its steps keep their lock files open once taken, to the end of what they
// guard (one file made a name, not one a step): the engine's (the task list's, the shared-file map's) while
// the engine lives, a task's data file's while the task lives.
TEST_F(TaskProgressTest, ADownloadsLockNamesKeepTheirFilesWhileItLasts)
{
    const auto openFiles = [](const CString& name) {
        return TestKit::DescriptorsOpenOn(os::NativePath(GetLockFolder() + L"AUTOLOCK_" + name + L".lock"));
    };
    const auto takeAndRelease = [](const CString& name) { CAutoLock step(name); };
    for (const wchar_t* name : {L"SAVEP2SPXML", L"AccessFilenameMap"}) {
        takeAndRelease(name);
        EXPECT_EQ(openFiles(name), 1) << os::text::ToUtf8(name);
    }
    auto p = Make("kept", 2);
    const CString digest = MD5OfText(p->GetDataFilePath());
    const std::vector<CString> names = {UpdateFileLockName(digest), CreateFileLockName(digest),
                                        FinishFileLockName(digest), FreeFileLockName(digest)};
    for (const CString& name : names) {
        takeAndRelease(name);
        EXPECT_EQ(openFiles(name), 1) << os::text::ToUtf8(name);
    }
    const std::string src = ReadAll(dir_.Sub("kept.src"));
    P2SPBlock b;
    while (p->GetNextBlock(b)) ASSERT_TRUE(CommitWhole(*p, b, src));
    ASSERT_EQ(p->GetOutcome(), P2SP_OUTCOME_FINISHED);
    for (const CString& name : names) EXPECT_EQ(openFiles(name), 1) << os::text::ToUtf8(name);
    p.reset();
    for (const CString& name : names) EXPECT_EQ(LockFilesNaming(name + L"."), 0) << os::text::ToUtf8(name);
}

TEST_F(TaskProgressTest, CommitBeyondTheFileSizeIsRefused)
{
    auto p = Make("over", 2);
    P2SPBlock b;
    ASSERT_TRUE(p->GetNextBlock(b));
    const std::string bytes(2000, 'a');
    b.nDownloaded = 500;
    ASSERT_TRUE(p->CommitBlockData(b, reinterpret_cast<const unsigned char*>(bytes.data()), 500));
    b.nDownloaded = 2600;  // a broken record
    EXPECT_FALSE(p->CommitBlockData(b, reinterpret_cast<const unsigned char*>(bytes.data()), 1));
    EXPECT_EQ(p->GetDownloadedSize(), 500);
}

TEST_F(TaskProgressTest, DamagedFileGetsItsBadBlocksAgain)
{
    // Once as finishing alone does it, once with the digest and copy threads following the blocks.
    for (const bool following : {false, true}) {
        SCOPED_TRACE(following ? "following" : "at the end");
        const std::string id = following ? "dmgf" : "dmg";
        // Block 4, 2, 3 first; block 1 last.
        auto p = Make(id, 4, 1000, {4, 2, 3, 1});
        if (following) p->StartFileHash();
        const std::string src = ReadAll(dir_.Sub(id + ".src"));
        P2SPBlock b;
        std::vector<P2SPBlock> blocks;
        while (p->GetNextBlock(b)) blocks.push_back(b);
        // Three blocks committed; then the data file is damaged behind the engine's back, in a
        // block the following digest cannot have reached yet (one after the missing block).
        for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(CommitWhole(*p, blocks[i], src));
        CFileMappingFile* data = p->GetDownloadingFile();
        ASSERT_NE(data, nullptr);
        const char junk[3] = {'j', 'u', 'n'};
        data->Write(blocks[0].nOffset + 10, junk, 3);
        ASSERT_TRUE(CommitWhole(*p, blocks[3], src));
        // The whole-file check finds the damaged block and queues it again instead of failing; nothing
        // unverified is at the final path.
        EXPECT_EQ(p->GetOutcome(), P2SP_OUTCOME_NONE);
        EXPECT_TRUE(p->TakeRequeuedFlag());
        struct stat st {};
        EXPECT_NE(stat(dir_.Sub(id + ".out").c_str(), &st), 0);
        ASSERT_TRUE(p->GetNextBlock(b));
        EXPECT_EQ(b.nBlockId, blocks[0].nBlockId);
        EXPECT_EQ(b.nDownloaded, 0);
        EXPECT_EQ(p->GetDownloadedSize(), 3000);
        ASSERT_TRUE(CommitWhole(*p, b, src));
        EXPECT_EQ(p->GetOutcome(), P2SP_OUTCOME_FINISHED);
        EXPECT_EQ(ReadAll(dir_.Sub(id + ".out")), src);
        EXPECT_NE(stat(dir_.Sub(id + ".out.p2sp.part").c_str(), &st), 0) << "the side copy took the final name";
    }
}

TEST_F(TaskProgressTest, TheFileDigestTakesKeptPiecesNotStaleOnes)
{
    // Committed pieces are kept for the file digest; a block fetched again from its start replaces
    // what was kept of it (here a piece of junk, as a first fetch that failed its digest left it).
    for (const bool refetched : {false, true}) {
        SCOPED_TRACE(refetched ? "fetched again" : "fetched once");
        const std::string id = refetched ? "keep2" : "keep1";
        auto p = Make(id, 3, 1000, {1, 2, 3});
        const std::string src = ReadAll(dir_.Sub(id + ".src"));
        int kept = 0, returned = 0;
        p->SetBufferReturn([&](std::unique_ptr<unsigned char[]> buffer, int) { returned += buffer ? 1 : 0; });
        p->StartFileHash();
        auto piece = [](const char* bytes, int count) {
            std::unique_ptr<unsigned char[]> buffer(new unsigned char[static_cast<size_t>(count)]);
            std::memcpy(buffer.get(), bytes, static_cast<size_t>(count));
            return buffer;
        };
        std::vector<P2SPBlock> blocks;
        P2SPBlock b;
        while (p->GetNextBlock(b)) blocks.push_back(b);
        for (P2SPBlock& block : blocks) {
            if (refetched && block.nBlockId == 1) {
                const std::string junk(600, 'j');
                block.nDownloaded = 600;
                auto buffer = piece(junk.data(), 600);
                ASSERT_TRUE(p->KeepPiece(block, buffer, 600, 600));
                ++kept;
            }
            // Two pieces: 400 bytes, then the rest.
            for (const int end : {400, block.nLength}) {
                const int start = end == 400 ? 0 : 400;
                const char* bytes = src.data() + block.nOffset + start;
                block.nDownloaded = end;
                auto buffer = piece(bytes, end - start);
                const unsigned char* raw = buffer.get();
                kept += p->KeepPiece(block, buffer, end - start, end - start) ? 1 : 0;
                if (end == block.nLength) block.bVerified = p->VerifyBlockMD5(block, raw, end - start);
                ASSERT_TRUE(p->CommitBlockData(block, raw, end - start));
            }
        }
        EXPECT_GT(kept, 0);
        EXPECT_EQ(p->GetOutcome(), P2SP_OUTCOME_FINISHED);
        EXPECT_EQ(ReadAll(dir_.Sub(id + ".out")), src);
        EXPECT_EQ(returned, kept) << "every kept buffer comes back";
    }
}

TEST_F(TaskProgressTest, FinishingIntoAMissingFolderFailsTheCopy)
{
    MakeFile(dir_.Sub("nf.src"), 1500, 3);
    const std::string table = BlockTable(dir_.Sub("nf.src"), 1000);
    const std::string src = ReadAll(dir_.Sub("nf.src"));
    CP2SPTaskProgress p(L"nf", dir_.WSub("no/such/folder/nf.out"));
    ASSERT_FALSE(p.CreateBreakPointFile(NewBuffer(table), static_cast<int>(table.size())).IsEmpty());
    ASSERT_TRUE(p.Initialize());
    P2SPBlock b;
    while (p.GetNextBlock(b)) CommitWhole(p, b, src);
    EXPECT_EQ(p.GetOutcome(), P2SP_OUTCOME_COPY_FAILED);
}

// A break-point file that marks every block finished (here saved after a finish whose copy failed) is
// finished by the initialisation itself: the final file, the shared copy and the outcome are there, and
// the break-point file is gone, before any block is dealt.
TEST_F(TaskProgressTest, ABreakPointFileWithEveryBlockFinishedIsFinishedAtInitialisation)
{
    MakeFile(dir_.Sub("all.src"), 2500, 3);
    const std::string table = BlockTable(dir_.Sub("all.src"), 1000);
    const std::string src = ReadAll(dir_.Sub("all.src"));
    const CString finalPath = dir_.WSub("later/all.out");
    {
        CP2SPTaskProgress first(L"all", finalPath);
        ASSERT_FALSE(first.CreateBreakPointFile(NewBuffer(table), static_cast<int>(table.size())).IsEmpty());
        ASSERT_TRUE(first.Initialize());
        P2SPBlock b;
        while (first.GetNextBlock(b)) CommitWhole(first, b, src);
        ASSERT_EQ(first.GetOutcome(), P2SP_OUTCOME_COPY_FAILED);
        ASSERT_TRUE(first.SaveBlockItem());
    }
    ASSERT_EQ(mkdir(dir_.Sub("later").c_str(), 0700), 0);
    CP2SPTaskProgress again(L"all", finalPath);
    const CString bp = again.CreateBreakPointFile(NewBuffer(table), static_cast<int>(table.size()));
    ASSERT_FALSE(bp.IsEmpty());
    ASSERT_EQ(again.GetFinishedBlock().size(), 3u);
    ASSERT_TRUE(again.Initialize());
    EXPECT_EQ(again.GetOutcome(), P2SP_OUTCOME_FINISHED);
    EXPECT_EQ(again.GetDownloadedSize(), 2500);
    EXPECT_EQ(ReadAll(dir_.Sub("later/all.out")), src);
    const CString shared = CP2SPConfig::Instance()->GetShareDir() + L"all" + again.GetFileMD5() + L".shr";
    EXPECT_EQ(ReadAll(os::text::ToUtf8(shared)), src);
    EXPECT_FALSE(os::PathExists(again.GetDataFilePath()));
    EXPECT_FALSE(os::PathExists(bp));
    P2SPBlock b;
    EXPECT_FALSE(again.GetNextBlock(b));
}

// A break-point file whose data file has gone: the blocks it counts as stored are fetched again,
// instead of finishing a file that lacks them.
TEST_F(TaskProgressTest, ALostDataFileHasItsBlocksFetchedAgain)
{
    auto first = Make("lost", 3, 1000, {1, 2, 3});
    const std::string src = ReadAll(dir_.Sub("lost.src"));
    P2SPBlock b;
    ASSERT_TRUE(first->GetNextBlock(b));
    ASSERT_TRUE(CommitWhole(*first, b, src));
    ASSERT_TRUE(first->SaveBlockItem());
    const CString dataFile = first->GetDataFilePath(), fileMD5 = first->GetFileMD5();
    first.reset();
    // As after a restart: the pool no longer holds the file, which is then removed.
    GetMappingFileMng()->FreeBusyFile(dataFile, fileMD5);
    ASSERT_EQ(std::remove(os::text::ToUtf8(dataFile).c_str()), 0);
    const std::string table = BlockTable(dir_.Sub("lost.src"), 1000);
    CP2SPTaskProgress again(L"lost", dir_.WSub("lost.out"));
    ASSERT_FALSE(again.CreateBreakPointFile(NewBuffer(table), static_cast<int>(table.size())).IsEmpty());
    ASSERT_EQ(again.GetFinishedBlock().size(), 1u);
    ASSERT_TRUE(again.Initialize());
    EXPECT_EQ(again.GetDownloadedSize(), 0);
    int dealt = 0;
    while (again.GetNextBlock(b)) {
        ++dealt;
        ASSERT_TRUE(CommitWhole(again, b, src));
    }
    EXPECT_EQ(dealt, 3);
    EXPECT_EQ(again.GetOutcome(), P2SP_OUTCOME_FINISHED);
    EXPECT_EQ(ReadAll(dir_.Sub("lost.out")), src);
}

TEST_F(TaskProgressTest, ACopyThatFailsHalfWayKeepsTheFileAtTheFinalPath)
{
    // No side copy can be made (a folder has its name), so finishing copies the file whole; the
    // copy then fails half-way (files may not grow past 1500 bytes).
    // The file's end first: the last block written (the first) stays below the size limit.
    auto p = Make("keep", 3, 1000, {3, 2, 1});
    const std::string src = ReadAll(dir_.Sub("keep.src"));
    const std::string old = "the version the user has now";
    std::ofstream(dir_.Sub("keep.out"), std::ios::binary) << old;
    ASSERT_EQ(mkdir(dir_.Sub("keep.out.p2sp.part").c_str(), 0700), 0);
    std::vector<P2SPBlock> blocks;
    P2SPBlock b;
    while (p->GetNextBlock(b)) blocks.push_back(b);
    ASSERT_EQ(blocks.size(), 3u);
    for (size_t i = 0; i < 2; ++i) ASSERT_TRUE(CommitWhole(*p, blocks[i], src));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1500;
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    CommitWhole(*p, blocks[2], src);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(p->GetOutcome(), P2SP_OUTCOME_COPY_FAILED);
    EXPECT_EQ(ReadAll(dir_.Sub("keep.out")), old);
}

TEST_F(TaskProgressTest, ServerNamesCannotLeaveTheSharedFolder)
{
    const std::string table =
        "<QVFileBlockInfo FileMD5=\"../../escape\" BlockSize=\"10\" FileSize=\"10\">"
        "<BlockItem><BlockId>1</BlockId><BlockMD5>x</BlockMD5></BlockItem></QVFileBlockInfo>";
    CP2SPTaskProgress p(L"t", dir_.WSub("t.out"));
    EXPECT_TRUE(p.CreateBreakPointFile(NewBuffer(table), static_cast<int>(table.size())).IsEmpty());
    unsigned char buf[16];
    EXPECT_EQ(CP2SPTaskProgress::ReadFile(L"../outside", 0, 16, buf, 16), -1);
}

// A peer's read of more than the buffer holds fills the buffer and no more.
TEST_F(TaskProgressTest, APeersReadTakesNoMoreThanItsBuffer)
{
    const std::string shared = os::text::ToUtf8(CP2SPConfig::Instance()->GetShareDir());
    MakeFile(shared + "peer.shr", 100, 4);
    const std::string src = ReadAll(shared + "peer.shr");
    unsigned char buf[12];
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(CP2SPTaskProgress::ReadFile(L"peer.shr", 20, 100, buf, 10), 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 10), src.substr(20, 10));
    EXPECT_EQ(buf[10], 0xEE);
    EXPECT_EQ(buf[11], 0xEE);
}

TEST_F(TaskProgressTest, PoolOpensAFileOnceAndRefusesAFileBeingFinished)
{
    CMappingFileMng* pool = GetMappingFileMng();
    const CString path = dir_.WSub("pooled.p2sp");
    CFileMappingFile* a = pool->AddBusyFile(path, 4096);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pool->AddBusyFile(path, 4096), a);
    EXPECT_EQ(a->GetSize(), 4096);
    EXPECT_EQ(a->Write(4000,
                       "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcde"
                       "f0123456789",
                       100),
              96);
    char out[8];
    EXPECT_EQ(a->Read(5000, out, 8), 0);
    pool->FreeBusyFile(path, L"key");
    {
        CAutoLock finishing(FinishFileLockName(MD5OfText(path)));
        std::atomic<bool> refused{false};
        std::thread([&] { refused = GetMappingFileMng()->AddBusyFile(path, 4096) == nullptr; }).join();
        EXPECT_TRUE(refused);
    }
    EXPECT_NE(pool->AddBusyFile(path, 4096), nullptr);
    const std::string log = os::text::ToUtf8(GetLog4C()->GetPath());
    ReleaseLog4C();  // what is queued reaches the file
    EXPECT_NE(ReadAll(log).find(os::text::ToGbk(L"[ERROR]: Other instance is finishing the file('" + path + L"').")),
              std::string::npos);
}

// A free closes the path's mapping (another opener may then have the file) and the next use opens
// a new one. It empties the shared-file name of its key whether the pool held the path or not, so
// no peer is given a file for that key until a new name is set.
TEST_F(TaskProgressTest, AFreeEmptiesTheKeysNameAndTheNextUseOpensANewMapping)
{
    CMappingFileMng* pool = GetMappingFileMng();
    const CString path = dir_.WSub("freed.p2sp");
    const CString heldKey = L"0123456789abcdef0123456789abcdef", otherKey = L"fedcba9876543210fedcba9876543210";
    CFileMappingFile* first = pool->AddBusyFile(path, 4096);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->Write(0, "old", 3), 3);
    GetSharedFileMng()->SetFilePath(heldKey, L"freed.p2sp");
    GetSharedFileMng()->SetFilePath(otherKey, L"never.shr");
    EXPECT_TRUE(pool->FreeBusyFile(path, heldKey));
    EXPECT_TRUE(pool->FreeBusyFile(dir_.WSub("never-pooled.p2sp"), otherKey));
    EXPECT_TRUE(GetSharedFileMng()->GetFilePath(heldKey).IsEmpty());
    EXPECT_TRUE(GetSharedFileMng()->GetFilePath(otherKey).IsEmpty());
    {
        CFileMappingFile other;  // opens without sharing: only once the pool has let go
        EXPECT_TRUE(other.Open(path, 0, true, true));
    }
    CFileMappingFile* again = pool->AddBusyFile(path, 4096);
    ASSERT_NE(again, nullptr);
    char bytes[3];
    ASSERT_EQ(again->Read(0, bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "old");
    GetSharedFileMng()->Clear();
}

}  // namespace

// A data file cut short since it was made (a full disk, a copy that stopped) is grown back to the
// file's size when it is opened for writing, so the blocks past its end can be written; its bytes
// stay. A reader never changes the file.
TEST(FileMappingFileTest, ShortDataFileIsGrownWhenOpenedForWriting)
{
    TempDir dir;
    const std::string path = dir.Sub("short.p2sp");
    std::ofstream(path, std::ios::binary) << std::string(100, 'x');
    {
        CFileMappingFile reader;
        ASSERT_TRUE(reader.Open(dir.WSub("short.p2sp"), 5000, false, false));
        EXPECT_EQ(reader.GetSize(), 100);
    }
    CFileMappingFile file;
    ASSERT_TRUE(file.Open(dir.WSub("short.p2sp"), 5000, true, true));
    EXPECT_EQ(file.GetSize(), 5000);
    EXPECT_EQ(file.Write(4990, "0123456789", 10), 10);
    char head[100];
    ASSERT_EQ(file.Read(0, head, 100), 100);
    EXPECT_EQ(std::string(head, 100), std::string(100, 'x'));
    file.Close();
    EXPECT_EQ(ReadAll(path).size(), 5000u);
}

// The mapping's bounds: a new file takes the size asked for, an empty one with no size cannot be
// mapped, reads past the end copy nothing, and an object that never opened closes fine.
TEST(FileMappingFileTest, NewEmptyAndUnopenedFiles)
{
    TempDir dir;
    {
        CFileMappingFile made;
        ASSERT_TRUE(made.Open(dir.WSub("new.p2sp"), 4096, true, true));
        EXPECT_EQ(made.GetSize(), 4096);
        char out[4];
        std::memset(out, 'z', sizeof out);
        EXPECT_EQ(made.Read(5000, out, 4), 0);
        EXPECT_EQ(std::string(out, 4), "zzzz");
    }
    EXPECT_EQ(ReadAll(dir.Sub("new.p2sp")).size(), 4096u);
    std::ofstream(dir.Sub("empty.p2sp"), std::ios::binary).close();
    for (const bool writable : {false, true}) {
        CFileMappingFile empty;
        EXPECT_FALSE(empty.Open(dir.WSub("empty.p2sp"), 0, writable, writable)) << writable;
    }
    CFileMappingFile never;
    EXPECT_TRUE(never.Close());
}
