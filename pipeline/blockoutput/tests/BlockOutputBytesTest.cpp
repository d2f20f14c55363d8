/*
 * Pins the exact archive text of BlockOutput and the region records, and the ownership behaviour
 * of the record's pointer lists. Most byte tests fill a record, pass it through Save and compare
 * with a literal built from kHeader, the numbers and U16 texts; some also load the text back.
 * Class ids are handed out in order of first use, so one more filled member can shift the numbers
 * after it.
 */
#include <gtest/gtest.h>

#include "BlockOutput/BlockOutput.h"
#include "os/TextCodec.h"

namespace {

// 22 is the length of the signature text that follows it.
const std::string kHeader = "22 serialization::archive 9";

// Text content is stored as UTF-16 bytes, while the count before it is in characters: "1,2" is
// written as 3 and then six bytes.
std::string U16(const std::wstring& s) { return os::text::ToUtf16Le(s); }

std::string Save(const BlockOutput& out)
{
    std::string text;
    EXPECT_TRUE(TextArchive::SaveToText(out, text));
    return text;
}

TEST(BlockOutputBytes, EmptyMapAndListsAreFourZerosEach)
{
    BlockOutput out;
    out.projectId = 12;
    out.projectKey = L"K";
    out.blockKey1 = L"1,2";
    out.blockKey2 = L"Other";
    // Texts of an empty record: count 0 and two spaces; no pair preamble and no class ids.
    EXPECT_EQ(Save(out), kHeader + " 0 0 12 0 0 1 " + U16(L"K") + " 3 " + U16(L"1,2") + " 5 " + U16(L"Other") +
                             " 0 0 0 0 0 0 0 0 0 0 0 0");

    BlockOutput blank;
    EXPECT_EQ(Save(blank), kHeader + " 0 0 0 0 0 0  0  0  0 0 0 0 0 0 0 0 0 0 0 0");
}

// Two tables and a serial file after a map entry (classes 5, 5, then 6 and 7; object ids 0, 1, 2):
// foundation/TextArchive's GoldenBytes.PointerListsUseClassIdsAndObjectIds, on this record.

TEST(BlockOutputBytes, WithoutTablesTheFileClassesMoveUp)
{
    BlockOutput out;
    // The record takes over the raw pointer, so the test deletes nothing itself.
    out.serialFiles.push_back(new SerialFileData{L"f", ""});
    // No map entry: BlockOutput 0, CString 1, map 2, table vector 3, file vector 4, SerialFileData 5.
    EXPECT_EQ(Save(out), kHeader + " 0 0 0 0 0 0  0  0  0 0 0 0 0 0 0 0 0 0 1 0 5 1 0\n0 1 " + U16(L"f") + " 0 ");
    // With a map entry (its pair class 3): the file vector 5, the first serial file 6.
    out.checkCodes[L"block"] = L"x";
    EXPECT_EQ(Save(out), kHeader + " 0 0 0 0 0 0  0  0  0 0 1 0 0 0 5 " + U16(L"block") + " 1 " + U16(L"x") +
                             " 0 0 0 0 0 0 1 0 6 1 0\n0 1 " + U16(L"f") + " 0 ");
}

TEST(BlockOutputBytes, NullElementIsMinusOneAlone)
{
    BlockOutput out;
    out.tables.push_back(nullptr);
    out.tables.push_back(new ImportTableData{L"t", L""});
    const std::string text = Save(out);
    // The list reads: count 2, item version 0, -1 for the null with no object id, then class 4 for
    // ImportTableData, after BlockOutput 0, CString 1, map 2 and the table vector 3.
    EXPECT_EQ(text, kHeader + " 0 0 0 0 0 0  0  0  0 0 0 0 0 0 2 0 -1 4 1 0\n0 1 " + U16(L"t") + " 0  0 0 0 0");

    BlockOutput back;
    ASSERT_TRUE(TextArchive::LoadFromText(text, back));
    ASSERT_EQ(back.tables.size(), 2u);
    EXPECT_EQ(back.tables[0], nullptr);
    EXPECT_EQ(back.tables[1]->name, L"t");
}

TEST(BlockOutputBytes, TextStopsAtItsFirstNul)
{
    BlockOutput out;
    // The explicit length 3 carries the NUL into the wstring; the literal alone would already stop
    // at "a". The archive then holds length 1.
    out.projectKey = CString(std::wstring(L"a\0b", 3));
    EXPECT_EQ(Save(out), kHeader + " 0 0 0 0 0 1 " + U16(L"a") + " 0  0  0 0 0 0 0 0 0 0 0 0 0 0");
}

TEST(BlockOutputRecord, MovesItsListsAndFreesThemOnce)
{
    BlockOutput a;
    a.projectId = 3;
    a.tables.push_back(new ImportTableData{L"t", L"r"});
    a.serialFiles.push_back(new SerialFileData{L"f", "x"});
    BlockOutput b(std::move(a));
    EXPECT_TRUE(a.tables.empty());
    EXPECT_TRUE(a.serialFiles.empty());
    BlockOutput c;
    // Gives the assignment target a table of its own, so that the move has an old list to replace.
    // All three records are destroyed at the end of the test, and a pointer left in two of them
    // would be deleted twice.
    c.tables.push_back(new ImportTableData{L"old", L""});
    c = std::move(b);
    EXPECT_EQ(c.projectId, 3);
    ASSERT_EQ(c.tables.size(), 1u);
    EXPECT_EQ(c.tables[0]->name, L"t");
    // ClearLists empties the two pointer lists only; the check code added here has to survive it.
    c.checkCodes[L"block"] = L"x";
    c.ClearLists();
    EXPECT_TRUE(c.tables.empty());
    EXPECT_TRUE(c.serialFiles.empty());
    EXPECT_EQ(c.checkCodes.size(), 1u);
}

TEST(BlockOutputRecord, RegionRecordHoldsKeyBeforeFloors)
{
    // The initializer gives floors "1" before key "k", but the archive writes the key first.
    // Different values make a swap visible, and the two equal element ids show that duplicates are
    // kept.
    std::vector<GJFILESERIAL::RegionCompInfo> regions{{L"1", L"k", {L"e", L"e"}}};
    std::string text;
    ASSERT_TRUE(TextArchive::SaveToText(regions, text));
    EXPECT_EQ(text, kHeader + " 0 0 1 0 0 0 0 0 1 " + U16(L"k") + " 1 " + U16(L"1") + " 0 0 2 0 1 " + U16(L"e") +
                        " 1 " + U16(L"e"));
    std::vector<GJFILESERIAL::RegionCompInfo> back;
    ASSERT_TRUE(TextArchive::LoadFromText(text, back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].floors, L"1");
    EXPECT_EQ(back[0].regionKey, L"k");
    EXPECT_EQ(back[0].elementIds.size(), 2u);
}

TEST(BlockOutputRecord, SeventeenDistinctErrorCodes)
{
    // The set drops repeats, so a code used twice would leave it smaller than kAll.
    std::set<std::wstring> codes;
    for (const wchar_t* c : PIPELINE_ERR::kAll) {
        EXPECT_EQ(std::wcslen(c), 8u) << c;
        codes.insert(c);
    }
    EXPECT_EQ(codes.size(), std::size(PIPELINE_ERR::kAll));
    EXPECT_STREQ(PIPELINE_ERR::kRunFailed, L"03050003");
    EXPECT_STREQ(PIPELINE_ERR::kModuleStart, L"07050001");
}

}  // namespace
