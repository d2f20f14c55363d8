// The rebar block and public-data records byte for byte, as the blocking and common stages read what
// the preprocessing writes.

#include <algorithm>

#include <gtest/gtest.h>

#include "PrepGJ/GJ_V8.h"
#include "TextArchiveTestKit/GoldenText.h"

namespace {

using TextArchive::ArchiveError;
using TextArchive::LoadFromText;
using TextArchive::SaveToText;

using TextArchiveTestKit::kHeader;
using TextArchiveTestKit::Repeat;
using TextArchiveTestKit::U16;

// Pins the layout of the public data with no content. An empty text is its count 0 and a blank
// with no bytes after it, which is why two blanks meet in places.
TEST(GJRecords, EmptyPublicDataIs79Bytes)
{
    const std::string file = GJ_V8::FileText(GJ_V8::PublicData());
    EXPECT_EQ(file, kHeader + " 0 0 0 0 0  0  0  0  0  0  0 0 0  0  0 0 0 0 0 0 0 \n");
    EXPECT_EQ(file.size(), 79u);
    // The text a code is taken over: the same without the closing line feed.
    EXPECT_EQ(SaveToText(GJ_V8::PublicData()), file.substr(0, 78));

    // Loading into an object already in use must overwrite it: the empty text in the file replaces
    // the old guid.
    GJ_V8::PublicData back;
    back.projectGuid = L"stale";
    ASSERT_TRUE(LoadFromText(file, back));
    EXPECT_TRUE(back.projectGuid.IsEmpty());
}

TEST(GJRecords, EmptyBlockBringsTheTextPreambleToBlockInfo)
{
    // The expected text is spelled out field by field, so a field added, dropped or moved in the
    // block records fails here, before the stages disagree about a file.
    const std::string file = GJ_V8::FileText(GJ_V8::BlockData());
    const std::string expected = kHeader + " 0 0" + Repeat(" 0 0 0 0", 7)  // the seven containers
                                 + " 0 0" + " 0 0" + Repeat(" 0 ", 3)      // BlockInfo, text class, fields 1-3
                                 + " -1" + Repeat(" 0 ", 4)                // folder id, fields 5-8
                                 + " 0 0" + Repeat(" 0 ", 3)               // area, height, fields 11-13
                                 + " 0 0 0 0" + " 0 0 0 0"                 // the floor codes and levels
                                 + "\n";
    EXPECT_EQ(file, expected);
    // The folder id starts at -1, not 0, and the reader has to bring back the sign.
    GJ_V8::BlockData back;
    ASSERT_TRUE(LoadFromText(file, back));
    EXPECT_EQ(back.info.floorFolderId, -1);
}

// A text is written as its number of UTF-16 units, a blank, and two bytes per unit, low byte
// first: "AB" is 2 and four bytes. The length 4 given to std::string keeps the NUL bytes in the
// expectation.
TEST(GJRecords, TextsAreCountedUnitsAndRawBytes)
{
    GJ_V8::PubAttrRec a{L"AB", L""};
    const std::string text = SaveToText(a);
    EXPECT_EQ(text, kHeader + " 0 0 0 0 2 " + std::string("A\0B\0", 4) + " 0 ");

    // A line feed and a NUL inside texts: the line feed travels as it is, the NUL ends the text.
    GJ_V8::BlockData block;
    block.info.blockName = CString(L"a\nb");
    // The text is taken from a pointer, so it ends at the NUL before anything is saved; the file
    // holds just "x".
    block.info.floorName = CString(std::wstring(L"x\0y", 3).c_str());
    GJ_V8::BlockData back;
    // The line feed survives because the reader takes as many units as the count says and does not
    // look for an end of line.
    ASSERT_TRUE(LoadFromText(GJ_V8::FileText(block), back));
    EXPECT_EQ(back.info.blockName, L"a\nb");
    EXPECT_EQ(back.info.floorName, L"x");
}

// Fills the records with values that are easily lost on the way and compares them container by
// container, so a failure names the part that changed.
TEST(GJRecords, EveryFieldReadsBackUnchanged)
{
    GJ_V8::BlockData block;
    GJ_V8::SteelBar_Rec bar;
    bar.Int1 = 3;
    bar.Diameter = 0.1;
    bar.BarKind = 2;
    bar.Grade = 4;
    bar.Count = 7;
    bar.JointType = L"绑扎";
    // Needs 17 significant digits; written with fewer, it would read back as a neighbouring double
    // and the bars would differ.
    bar.Real12 = 1.0000000000000001e-05;
    bar.Int14 = -9;
    // Ends in a vertical tab, which a reader that skips white space would drop.
    bar.Text23 = L"接头个数:2\x0b";
    bar.Region = L"未分区";
    bar.Category = L"未分类";
    block.bars = {bar, bar};
    block.bars[1].Int14 = 8;
    block.components.push_back({1, 2, 3, L"a", L"piccom", L"c", L"d", 5, L"e", L"f", L"g", L"KZ1", L"h"});
    block.folders.push_back({2, 1, 6, L"F", L"myfloor", L"", L"首层", L"", L""});
    block.sameData.push_back({1, 2, L"x", L"h1"});
    block.pubAttrs = {{L"b", L"1"}, {L"a", L"2"}};
    block.priAttrs = {{L"k", L"v"}};
    block.axisPoints.push_back({L"1", L"2", L"3", L"4", L"5", L"6"});
    block.info.comIndex = L"$$axispos";
    block.info.floorArea = 12.5;
    block.info.floorCodes = {L"1", L"2"};
    block.info.floorLevels[L"2"] = L"3300";
    block.info.floorLevels[L"1"] = L"0";
    GJ_V8::BlockData back;
    ASSERT_TRUE(LoadFromText(GJ_V8::FileText(block), back));
    EXPECT_EQ(back.bars, block.bars);
    EXPECT_EQ(back.components, block.components);
    EXPECT_EQ(back.folders, block.folders);
    EXPECT_EQ(back.sameData, block.sameData);
    EXPECT_EQ(back.pubAttrs, block.pubAttrs);
    EXPECT_EQ(back.priAttrs, block.priAttrs);
    EXPECT_EQ(back.axisPoints, block.axisPoints);
    EXPECT_EQ(back.info, block.info);
    // The index "$$axispos" marks an axis block, which does not count as ordinary.
    EXPECT_FALSE(GJ_V8::IsOrdinaryBlock(back.info));
}

// Capitals come before small letters, as their code units do. The first text decides before the
// second is looked at, so each "a" entry precedes "ab", even though the second text of "ab" is
// empty.
TEST(GJRecords, SetsOrderByCodeUnits)
{
    std::set<GJ_V8::PubAttrRec> attrs = {{L"a", L"b"}, {L"A", L"z"}, {L"a", L"a"}, {L"ab", L""}, {L"a", L""}};
    std::vector<std::wstring> seen;
    for (const auto& a : attrs) seen.push_back(std::wstring(a.Text1) + L"|" + std::wstring(a.Text2));
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"A|z", L"a|", L"a|a", L"a|b", L"ab|"}));

    // An equal region entry is one entry; the first stays.
    GJ_V8::RegionDimInfo regions;
    regions.regions.insert({L"r", L"c", L"1"});
    EXPECT_FALSE(regions.regions.insert({L"r", L"c", L"1"}).second);
    // All three texts take part in the comparison, so floor "10" is a new entry beside "1".
    EXPECT_TRUE(regions.regions.insert({L"r", L"c", L"10"}).second);
}

// Bar a has the smallest Int1 but the larger Int14, so it goes last. Bars b and c tie on both, and
// the empty category puts b first.
TEST(GJRecords, BarsSortByField14First)
{
    GJ_V8::SteelBar_Rec a, b, c;
    a.Int14 = 2;
    a.Int1 = 1;
    b.Int14 = 1;
    b.Int1 = 9;
    c.Int14 = 1;
    c.Int1 = 9;
    c.Category = L"x";
    std::vector<GJ_V8::SteelBar_Rec> bars = {a, c, b};
    std::sort(bars.begin(), bars.end());
    EXPECT_EQ(bars, (std::vector<GJ_V8::SteelBar_Rec>{b, c, a}));
}

TEST(GJRecords, TemplateItemsComeFromTheTenPositions)
{
    // A local type is enough, because From takes whatever type has the strText array.
    struct Item {
        CString strText[10];
    } item;
    // Each position holds its number counted from 1, so Unit reading "6" shows it comes from
    // strText[5].
    for (int i = 0; i < 10; ++i) item.strText[i] = CString(std::to_wstring(i + 1).c_str());
    const auto qd = GJ_V8::GJQDTemplItem::From(item);
    EXPECT_EQ(qd.Factor, L"1");
    EXPECT_EQ(qd.Unit, L"6");
    EXPECT_EQ(qd.Text10, L"10");
}

TEST(GJRecords, CommonStageRecords)
{
    // The region item's project id is not written.
    std::vector<GJ_V8::GJRegionItem> items{{7, L"z", L"c", L"b"}};
    // The 7 appears nowhere in the text, so an item read back cannot regain its project id from
    // the file.
    EXPECT_EQ(SaveToText(items), kHeader + " 0 0 1 0 0 0 0 0 1 " + U16(L"z") + " 1 " + U16(L"c") + " 1 " + U16(L"b"));
    GJ_V8::QDDETempDimInfo empty;
    EXPECT_EQ(SaveToText(empty), kHeader + " 0 0 0 0" + Repeat(" 0 ", 7) + " 0 0 0 0" + " 0 0 0 0");
}

TEST(GJRecords, NewerLibraryOrClassVersionsAndCutTextsAreRefused)
{
    const std::string file = GJ_V8::FileText(GJ_V8::PublicData());
    ArchiveError error;
    GJ_V8::PublicData back;
    // The first 27 characters are the signature and the library version. They are replaced by the
    // same signature with version 10, and the rest of the file stays valid, so only the version
    // can cause the refusal.
    EXPECT_FALSE(LoadFromText("22 serialization::archive 10" + file.substr(27), back, &error));
    EXPECT_EQ(error.message, "unsupported version");
    // Raises the class version of the public data from 0 to 1 by replacing the four characters
    // after the header.
    EXPECT_FALSE(LoadFromText(kHeader + " 0 1" + file.substr(31), back, &error));
    EXPECT_FALSE(LoadFromText(file.substr(0, 50), back, &error));
    EXPECT_EQ(error.message, "input stream error");
    // Doubles with two- and three-digit exponents read alike.
    GJ_V8::BlockData block;
    block.info.floorArea = 1e-5;
    std::string text = SaveToText(block);
    // The writer gives the exponent three digits. The test shortens it to two in the finished text
    // and expects exactly the same value back.
    const std::size_t e = text.find("e-005");
    ASSERT_NE(e, std::string::npos);
    GJ_V8::BlockData two;
    ASSERT_TRUE(LoadFromText(text.replace(e, 5, "e-05"), two));
    EXPECT_EQ(two.info.floorArea, 1e-5);
}

}  // namespace
