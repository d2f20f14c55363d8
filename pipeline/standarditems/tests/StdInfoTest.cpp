// Item look-ups over library files written by ItemVault's writer: the bill prefix and cut rules,
// repeated codes, chapter walks (missing chapters, a parent outside the table, a cycle of parents).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ItemVault/LibraryWriter.h"
#include "ItemVaultGen/InstalledTree.h"
#include "StandardItems/StdLibInfo.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace {

using ItemVault::LibraryContent;
using ZJPUBLIB::StdItemInfo;

// Each test writes the library it needs into its own temporary folder and then opens it by path,
// so the reader is tested on real files and not on records in memory.
class StdInfo : public ::testing::Test {
protected:
    CString Write(const std::string& name, const LibraryContent& content)
    {
        std::string error;
        // ASSERT cannot be used in a function that returns a value. After a failed write the path
        // is still returned, and the caller's InitLibrary assertion then stops the test.
        EXPECT_TRUE(ItemVault::WriteLibrary(temp.Path() + name, content, error)) << error;
        return os::text::FromUtf8(temp.Path() + name);
    }

    TestKit::TempFolder temp{"standarditems"};
};

// One row of a look-up table: the code asked for, whether it is found, and what the record must
// hold afterwards, also when nothing was found.
struct Lookup {
    const wchar_t* code;
    bool found;
    const wchar_t* itemCode;  // Code after the look-up
    const wchar_t* second;
    const wchar_t* chapterCode;
    const wchar_t* chapterPath;
};

// Its ASSERT leaves only this function, so a wrong row does not keep the caller's loop from
// checking the rows after it.
void Check(ZJPUBLIB::IStdQDInfo& qd, const Lookup& l)
{
    SCOPED_TRACE(os::text::ToUtf8(l.code));
    StdItemInfo info;
    // A filled-in chapter code shows whether a look-up touched the record: the rows that find
    // nothing expect this same text back. The path starts empty because a look-up puts its
    // chapters in front of what is already there.
    info.ChapterCode = L"999999999999";
    info.ChapterPath = L"";
    ASSERT_EQ(qd.GetItem(l.code, info), l.found);
    EXPECT_EQ(info.Code, l.itemCode);
    EXPECT_EQ(info.SecondText, l.second);
    EXPECT_EQ(info.ChapterCode, l.chapterCode);
    EXPECT_EQ(info.ChapterPath, l.chapterPath);
}

TEST_F(StdInfo, BillLibraryOfCodeLength12TakesTheItemOfTheCodesPrefix)
{
    auto qd = GetStdQDInfo();
    StdItemInfo before;
    // A look-up before InitLibrary simply finds nothing.
    EXPECT_FALSE(qd->GetItem(L"010502001", before));
    ASSERT_TRUE(qd->InitLibrary(Write("qd.qdk", ItemVaultGen::BillLibrary())));
    // The first two rows reach the same item: 010502001007 is matched by its first nine digits,
    // 010502001, yet Code keeps all twelve digits asked for.
    const Lookup cases[] = {
        {L"010502001", true, L"010502001", L"矩形柱", L"010502", L"混凝土及钢筋混凝土工程φ现浇混凝土柱"},
        {L"010502001007", true, L"010502001007", L"矩形柱", L"010502", L"混凝土及钢筋混凝土工程φ现浇混凝土柱"},
        {L"010509001001", false, L"", L"", L"999999999999", L""},
        // The second chapter set: its top chapter's parent is its own id.
        {L"011701001", true, L"011701001", L"综合脚手架", L"A.1", L"附录φ措施项目"},
    };
    for (const Lookup& l : cases) Check(*qd, l);
}

TEST_F(StdInfo, BillLibraryOfCodeLength9CutsLongCodes)
{
    LibraryContent c = ItemVaultGen::BillLibrary();
    // The profile is the only change made to the generated library, so the cutting seen below
    // comes from it.
    c.profile = {9, 3};
    auto qd = GetStdQDInfo();
    ASSERT_TRUE(qd->InitLibrary(Write("qd9.qdk", c)));
    // Here Code comes back cut: 010101002001 is looked up, and returned, as 010101002. A code
    // shorter than nine digits is not completed, so 0101010 finds nothing, and 010101009001 fails
    // because its cut form 010101009 is not in the library.
    const Lookup cases[] = {
        {L"010101002001", true, L"010101002", L"挖一般土方", L"010101", L"土石方工程φ土方工程"},
        {L"010101002", true, L"010101002", L"挖一般土方", L"010101", L"土石方工程φ土方工程"},
        {L"0101010", false, L"", L"", L"999999999999", L""},
        {L"010101009001", false, L"", L"", L"999999999999", L""},
    };
    for (const Lookup& l : cases) Check(*qd, l);
}

TEST_F(StdInfo, ChapterWalksAndRepeatedCodes)
{
    LibraryContent c;
    c.kind = ItemVault::LibraryKind::Quota;
    // Each chapter gives its own id first and its parent's id second; the walks below climb along
    // the second number until it leads nowhere new.
    c.chapters = {
        {1, 0, L"A", L"顶", 1},     {2, 1, L"A.1", L"中", 1},
        {3, 2, L"A.1.1", L"底", 1}, {4, 77, L"B.1", L"无父", 1},  // a parent outside the table
        {5, 6, L"C.1", L"环甲", 1},                               // 5 -> 6 -> 5
        {6, 5, L"C.2", L"环乙", 1},
    };
    // The last number is the id of the item's chapter. Code 1-1 appears twice with different texts
    // to show which record wins, and chapter 99 does not exist.
    c.quotaItems = {
        {0, L"1-1", L"先", L"m", L"", L"", 0, 3},    {0, L"1-1", L"后", L"m", L"", L"", 0, 3},
        {0, L"2-1", L"无章", L"m", L"", L"", 0, 99}, {0, L"3-1", L"外父", L"m", L"", L"", 0, 4},
        {0, L"4-1", L"环", L"m", L"", L"", 0, 5},
    };
    auto de = GetStdDEInfo();
    ASSERT_TRUE(de->InitLibrary(Write("de.dek", c)));
    struct Case {
        const wchar_t* code;
        const wchar_t* held;  // the record's chapter path before the look-up
        const wchar_t* second;
        const wchar_t* chapterCode;
        const wchar_t* chapterPath;
    };
    // For 1-1 the later record wins, and its walk 3, 2, 1 gives 顶φ中φ底. For 2-1 the text is filled
    // but chapter code and path stay as they were. For 4-1 the walk goes from 5 to 6 and stops
    // when 6 points back to 5, so each name appears once.
    const Case cases[] = {
        {L"1-1", L"", L"后", L"A.1.1", L"顶φ中φ底"},
        {L"2-1", L"keep", L"无章", L"keep", L"keep"},
        {L"3-1", L"", L"外父", L"B.1", L"无父"},
        {L"4-1", L"", L"环", L"C.1", L"环乙φ环甲"},
        // The path goes in front of what the record holds, trailing "φ" cut.
        {L"1-1", L"前", L"后", L"A.1.1", L"顶φ中φ底φ前"},
        {L"4-1", L"φ", L"环", L"C.1", L"环乙φ环甲"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(os::text::ToUtf8(k.code) + " holding " + os::text::ToUtf8(k.held));
        StdItemInfo info;
        info.ChapterCode = L"keep";
        info.ChapterPath = k.held;
        ASSERT_TRUE(de->GetItem(k.code, info));
        EXPECT_EQ(info.SecondText, k.second);
        EXPECT_EQ(info.ChapterCode, k.chapterCode);
        EXPECT_EQ(info.ChapterPath, k.chapterPath);
    }
    // Codes are exact: no cutting for quota items.
    StdItemInfo info;
    // The trailing blank makes this a different code.
    EXPECT_FALSE(de->GetItem(L"1-1 ", info));
}

TEST_F(StdInfo, MaterialItemsNameTheirTopChapter)
{
    LibraryContent c = ItemVaultGen::MaterialLibrary();
    // Chapters 7 and 8 are each other's parent, so a search for the top chapter has no natural end
    // here.
    c.chapters.push_back({7, 8, L"X", L"环一", 1});
    c.chapters.push_back({8, 7, L"Y", L"环二", 1});
    ItemVault::MaterialItemRecord cyclic;
    cyclic.Text1 = L"99", cyclic.ChapterId = 7;
    c.materialItems.push_back(cyclic);
    auto rcj = GetStdRCJInfo();
    ASSERT_TRUE(rcj->InitLibrary(Write("m.rcj", c)));
    ZJPUBLIB::StdRcjItemInfo info;
    ASSERT_TRUE(rcj->GetItem(L"01010101", info));
    EXPECT_EQ(info.SecondText, L"钢筋");
    EXPECT_EQ(info.FourthText, L"t");
    EXPECT_EQ(info.FifthText, L"材料");
    EXPECT_EQ(info.NinthText, L"C");
    EXPECT_EQ(info.TopChapterName, L"材料");
    ZJPUBLIB::StdRcjItemInfo cycle;
    ASSERT_TRUE(rcj->GetItem(L"99", cycle));
    // The item sits in chapter 7; its parent 8 is taken, and 8 leads back to 7, already visited.
    // The walk ends at 8, whose name 环二 is reported.
    EXPECT_EQ(cycle.TopChapterName, L"环二");
    EXPECT_FALSE(rcj->GetItem(L"none", info));
}

TEST_F(StdInfo, ALibraryOfAnotherKindFailsInitLibrary)
{
    // This file opens in the bill tests above, so the refusals below come from asking the wrong
    // manager for it, not from a damaged file.
    const CString bill = Write("b.qdk", ItemVaultGen::BillLibrary());
    EXPECT_FALSE(GetStdDEInfo()->InitLibrary(bill));
    EXPECT_FALSE(GetStdRCJInfo()->InitLibrary(bill));
    EXPECT_FALSE(GetStdQDInfo()->InitLibrary(Write("q.dek", ItemVaultGen::QuotaLibrary())));
    // A path with no file is answered with false as well, not with an exception.
    EXPECT_FALSE(GetStdQDInfo()->InitLibrary(os::text::FromUtf8(temp.Path() + "missing.qdk")));
}

// Managers of several threads open one file at once: each InitLibrary runs whole under the one lock.
TEST_F(StdInfo, ManagersOfSeveralThreadsLoadAtOnce)
{
    // Written once before any thread starts, so the threads share it for reading only.
    const CString path = Write("shared.qdk", ItemVaultGen::BillLibrary());
    // Ints and not bools: vector<bool> packs its elements into shared words, and threads writing
    // neighbouring elements would then race. With int each thread has an object of its own.
    std::vector<int> answers(8, 0);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while the threads run;
    // the rest is captured by reference and outlives them through the join below.
    for (size_t t = 0; t < answers.size(); ++t)
        threads.emplace_back([&, t] {
            auto qd = GetStdQDInfo();
            StdItemInfo info;
            answers[t] = qd->InitLibrary(path) && qd->GetItem(L"010503002001", info) && info.SecondText == L"矩形梁";
        });
    // The answers may be read only after every thread has been joined.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(answers, std::vector<int>(answers.size(), 1));
}

}  // namespace
