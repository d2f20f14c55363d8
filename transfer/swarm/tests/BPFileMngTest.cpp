/*
 * Checks the break-point file through full round trips: a block table is written to a temporary
 * folder, opened, changed, saved with UpdateBreakPoint and read back by a second manager, so that
 * what is compared comes from disk and not from memory. The cases cover how blocks are cut from
 * the file size, how finish tags and byte counts are read, and which tables are refused. Two
 * further checks guard the file itself: a deleted one is not written again, and one that did not
 * open keeps its bytes.
 */
#include <gtest/gtest.h>

#include "SwarmTestUtil.h"
#include "store/BPFileMng.h"

using namespace swarm_test;

namespace {

// The root carries an Extra attribute so that a test can see whether it survives rewriting, and no
// DownloadedSize, which matters to the tests that open the table.
std::string Table(long long fileSize, int blockSize, const std::vector<std::string>& items)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"gb2312\"?><QVFileBlockInfo FileMD5=\"0123456789abcdef0123456789abcdef\" "
        "BlockSize=\"" +
        std::to_string(blockSize) + "\" FileSize=\"" + std::to_string(fileSize) + "\" Extra=\"keep\">";
    for (const auto& item : items) xml += item;
    return xml + "</QVFileBlockInfo>";
}

std::string Item(int id, const char* extra = "")
{
    return "<BlockItem" + std::string(extra) + "><BlockId>" + std::to_string(id) + "</BlockId><BlockMD5>md5-" +
           std::to_string(id) + "</BlockMD5></BlockItem>";
}

}  // namespace

TEST(BPFileMngTest, GeometryOfTheBlocks)
{
    struct Case {
        long long fileSize;
        int blockSize;
        // Expected offset and length of each block. Ids count from 1, so block 3 of 2500 bytes in
        // blocks of 1000 starts at (3 - 1) * 1000 = 2000 and keeps the remaining 500; 2000 bytes
        // divide evenly and give no empty third block. The last case puts an offset at 3 << 30,
        // beyond a signed 32-bit integer.
        std::vector<std::pair<long long, int>> blocks;
    } cases[] = {
        {2500, 1000, {{0, 1000}, {1000, 1000}, {2000, 500}}},
        {2000, 1000, {{0, 1000}, {1000, 1000}}},
        {(3LL << 30) + 1000, 1 << 30, {{0, 1 << 30}, {1LL << 30, 1 << 30}, {2LL << 30, 1 << 30}, {3LL << 30, 1000}}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> items;
        for (size_t i = 0; i < c.blocks.size(); ++i) items.push_back(Item(static_cast<int>(i) + 1));
        const std::string table = Table(c.fileSize, c.blockSize, items);
        CBPFileMng bp;
        ASSERT_TRUE(bp.CreateBPFile(NewBuffer(table), static_cast<int>(table.size()), dir.WSub("t.bp")));
        ASSERT_TRUE(bp.OpenBPFile(dir.WSub("t.bp")));
        EXPECT_EQ(bp.m_nDownloaded, 0);
        const auto blocks = bp.GetUnfinishedBlock();
        ASSERT_EQ(blocks.size(), c.blocks.size());
        size_t i = 0;
        for (const auto& b : blocks) {
            EXPECT_EQ(b.nOffset, c.blocks[i].first);
            EXPECT_EQ(b.nLength, c.blocks[i].second);
            EXPECT_EQ(b.strBlockMD5, CString::Formatted(L"md5-%d", static_cast<int>(i) + 1));
            ++i;
        }
        EXPECT_NE(ReadAll(dir.Sub("t.bp")).find("Extra=\"keep\""), std::string::npos);
        // The downloaded total is saved and read back in full, past 32 bits too.
        bp.m_nDownloaded = c.fileSize - 1;
        ASSERT_TRUE(bp.UpdateBreakPoint());
        CBPFileMng again;
        ASSERT_TRUE(again.OpenBPFile(dir.WSub("t.bp")));
        EXPECT_EQ(again.m_nDownloaded, c.fileSize - 1);
        EXPECT_EQ(again.m_nFileSize, c.fileSize);
    }
}

TEST(BPFileMngTest, FinishTagsAndDownloadedSum)
{
    TempDir dir;
    // Written by hand: "TRUE" is finished for one reader and not for the other; item 3 has no
    // DownloadedSize.
    const std::string xml =
        "<?xml version=\"1.0\"?><QVFileBlockInfo DownloadedSize=\"99\" FileMD5=\"m\" BlockSize=\"10\" FileSize=\"30\">"
        "<BlockItem "
        "FinishTag=\"TRUE\"><BlockId>1</BlockId><BlockMD5>a</BlockMD5><DownloadedSize>10</DownloadedSize></BlockItem>"
        "<BlockItem FinishTag=\"false\"><BlockId>2</BlockId><BlockMD5>b</BlockMD5><DownloadedSize> "
        "4x</DownloadedSize></BlockItem>"
        "<BlockItem FinishTag=\"true\"><BlockId>3</BlockId><BlockMD5>c</BlockMD5></BlockItem>"
        "</QVFileBlockInfo>";
    std::ofstream(dir.Sub("h.bp")) << xml;
    CBPFileMng bp;
    ASSERT_TRUE(bp.OpenBPFile(dir.WSub("h.bp")));
    // Opening takes the total from the root attribute, whatever the items add up to.
    EXPECT_EQ(bp.m_nDownloaded, 99);
    EXPECT_EQ(bp.GetFinishedBlock(), (std::list<int>{1, 3}));
    const auto unfinished = bp.GetUnfinishedBlock();
    ASSERT_EQ(unfinished.size(), 2u);
    EXPECT_EQ(unfinished.front().nBlockId, 1);
    // The text " 4x" counts as 4: the leading space and the trailing letter are ignored.
    EXPECT_EQ(unfinished.back().nDownloaded, 4);
    // GetUnfinishedBlock has replaced the 99 with the sum of the items: 10 + 4, and nothing for
    // item 3.
    EXPECT_EQ(bp.m_nDownloaded, 14);

    // States: a finished block stays finished when a smaller count follows.
    P2SPBlock b;
    b.nBlockId = 2;
    b.nLength = 10;
    b.nDownloaded = 10;
    bp.SetBlockState(b);
    b.nDownloaded = 3;
    bp.SetBlockState(b);
    b.nBlockId = 3;  // an item without DownloadedSize gains one
    b.nDownloaded = 10;
    bp.SetBlockState(b);
    ASSERT_TRUE(bp.UpdateBreakPoint());
    CBPFileMng again;
    ASSERT_TRUE(again.OpenBPFile(dir.WSub("h.bp")));
    EXPECT_EQ(again.GetFinishedBlock(), (std::list<int>{1, 2, 3}));
    // Called for the total it recomputes, not for its list. Finished blocks count too, and block 2
    // adds its later 3 although it stays finished.
    again.GetUnfinishedBlock();
    EXPECT_EQ(again.m_nDownloaded, 10 + 3 + 10);

    ASSERT_TRUE(bp.DeleteBPFile());
    // Saving after the deletion has to fail and must not bring the file back.
    EXPECT_FALSE(bp.UpdateBreakPoint());
    std::ifstream gone(dir.Sub("h.bp"));
    EXPECT_FALSE(gone.good());
}

TEST(BPFileMngTest, RefusedTables)
{
    TempDir dir;
    CBPFileMng bp;
    EXPECT_FALSE(bp.CreateBPFile(nullptr, 0, dir.WSub("n.bp")));
    const std::string other = "<Other/>";
    EXPECT_FALSE(bp.CreateBPFile(NewBuffer(other), static_cast<int>(other.size()), dir.WSub("o.bp")));
    EXPECT_EQ(ReadAll(dir.Sub("o.bp")), other);  // left on disk
    const std::string noSize = "<QVFileBlockInfo FileMD5=\"m\" BlockSize=\"1\"/>";
    // Creating accepts a table without FileSize; the refusal comes only when it is opened.
    ASSERT_TRUE(bp.CreateBPFile(NewBuffer(noSize), static_cast<int>(noSize.size()), dir.WSub("s.bp")));
    EXPECT_FALSE(bp.OpenBPFile(dir.WSub("s.bp")));
    EXPECT_FALSE(bp.OpenBPFile(dir.WSub("missing.bp")));
}

// The sharing scan opens every break-point file of the shared folder, also one that a new task is
// still writing: a manager that could not read a file must never write into it.
TEST(BPFileMngTest, AFileThatDoesNotOpenIsLeftAsItIs)
{
    TempDir dir;
    const std::string raw = Table(2, 1, {Item(1), Item(2)});  // as the server sends it: no DownloadedSize yet
    std::ofstream(dir.Sub("raw.bp"), std::ios::binary) << raw;
    {
        // The inner scope destroys the manager before the bytes are compared, so a write from its
        // destructor would show up too.
        CBPFileMng bp;
        EXPECT_FALSE(bp.OpenBPFile(dir.WSub("raw.bp")));
        EXPECT_TRUE(bp.GetPath().IsEmpty());
    }
    EXPECT_EQ(ReadAll(dir.Sub("raw.bp")), raw);
}
