/*
 * Pins the text form of a block: its exact tokens, the blanking of the carried check code, number
 * and character encoding, set order, and the inputs that loading refuses. Most tests save a block
 * and compare bytes, since a changed byte matters even where the block would still load. ListBlock
 * stands in for another writer, to feed in sets that are unordered or hold repeats.
 */
#include <gtest/gtest.h>

#include "BlockData.h"

using SplitTJ::LoadBlockData;
using SplitTJ::SaveBlockData;

namespace {

// A block as a writer that kept its attribute lists in vectors would write it: same bytes as the
// sets, in whatever order it was given.
struct ListBlock {
    std::vector<TJ_V7_1::QTXMRec> vecQTXM;
    std::vector<TJ_V7_1::CalResultRec> vecCalResult;
    std::vector<TJ_V7_1::AttrRec> vecAttr;
    std::vector<TJ_V7_1::SysVarRec> vecSysVar;
    // Vectors, so that a test can write repeated or descending records, which a set could not
    // hold.
    std::vector<TJ_V7_1::PubAttrRec> pub;
    std::vector<TJ_V7_1::PriAttrRec> pri;
    std::vector<TJ_V7_1::AxisJDPoint> vecAxisJDPoint;
    std::vector<TJ_V7_1::TJDoorWinRec> vecDoorWin;
    TJ_V7_1::blockInfo stBlockInfo;
    TJ_V7_1::TJBlockFloor stBlockFloor;

    template <class A>
    void serialize(A& ar, const unsigned int)
    {
        // The archive stores no field names, so this order is the format: it must match the order
        // in which blockdata is read, or LoadBlockData would take one list for another.
        ar& vecQTXM& vecCalResult& vecAttr& vecSysVar& pub& pri& vecAxisJDPoint& vecDoorWin& stBlockInfo& stBlockFloor;
    }
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Changes the first match only. A missing text fails the test, so a case can't pass or fail on
    // an unedited block by accident.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A small block with a value in several of its parts. Refusals edits its text by searching for
// pieces such as \" 3 \", so changes here can move or remove what those cases replace.
TJ_V7_1::blockdata SampleBlock()
{
    TJ_V7_1::blockdata block;
    TJ_V7_1::CalResultRec r;
    r.strQuantity = L"1.5";
    r.nCalcItemId = 3;
    r.strText8 = L"墙";
    block.vecCalResult.push_back(r);
    // 0.1 has no exact binary form, which makes the seventeen digits visible in the saved text.
    block.vecSysVar.push_back({L"FL", 0.1, L"", L"m2"});
    block.setPubAttr.insert({L"a", L"b"});
    block.stBlockInfo.strFloorKey = L"1";
    block.stBlockInfo.strKindKey = L"墙";
    block.stBlockInfo.strCheckCode = L"0123456789abcdef0123456789abcdef";
    block.stBlockFloor.setFloorNo = {L"1"};
    return block;
}

}  // namespace

TEST(BlockData, EmptyBlockTokens)
{
    TJ_V7_1::blockdata block;
    std::string text;
    ASSERT_TRUE(SaveBlockData(block, text));
    // Header; the block; eight empty containers; the information (text class first, ten texts, the
    // map); the floor record (three texts, the set). An empty text is its count 0 and two spaces.
    std::string expected = "22 serialization::archive 9 0 0";
    // Four zeros for each of the eight empty containers.
    for (int i = 0; i < 8; ++i) expected += " 0 0 0 0";
    expected += " 0 0 0 0 0  0  0  0  0  0  0  0  0  0  0 0 0 0";
    expected += " 0 0 0  0  0  0 0 0 0";
    EXPECT_EQ(text, expected);
    // FileText ends with a line feed that SaveBlockData leaves out.
    EXPECT_EQ(text + "\n", TJ_V7_1::FileText(block));
}

TEST(BlockData, CarriedCodeBlankedAndRestored)
{
    TJ_V7_1::blockdata block = SampleBlock();
    std::string withCode;
    ASSERT_TRUE(SaveBlockData(block, withCode));
    // Saving must leave the caller's block with the code it came with.
    EXPECT_EQ(block.stBlockInfo.strCheckCode, L"0123456789abcdef0123456789abcdef");
    EXPECT_EQ(withCode.find("0123456789abcdef"), std::string::npos);
    block.stBlockInfo.strCheckCode = L"other";
    std::string otherCode;
    ASSERT_TRUE(SaveBlockData(block, otherCode));
    // Two blocks that differ only in the carried code save to the same bytes.
    EXPECT_EQ(withCode, otherCode);
    EXPECT_EQ(block.stBlockInfo.strCheckCode, L"other");
}

TEST(BlockData, RoundTripAndSeventeenDigits)
{
    TJ_V7_1::blockdata block = SampleBlock();
    // A whole number is written without a decimal point: 2.0 becomes 2.
    block.vecSysVar.push_back({L"FL", 2.0, L"", L""});
    std::string text;
    ASSERT_TRUE(SaveBlockData(block, text));
    EXPECT_NE(text.find(" 0.10000000000000001 "), std::string::npos);
    EXPECT_NE(text.find(" 2 "), std::string::npos);
    // "墙" (U+5899) goes out as its one UTF-16 code unit, low byte first, after its count.
    EXPECT_NE(text.find(std::string(" 1 \x99\x58", 5)), std::string::npos);
    EXPECT_EQ(text.find("\xE5\xA2\x99"), std::string::npos);  // not as UTF-8
    EXPECT_NE(text.back(), '\n');
    TJ_V7_1::blockdata back;
    ASSERT_TRUE(LoadBlockData(text, back));
    std::string again;
    ASSERT_TRUE(SaveBlockData(back, again));
    // Comparing the whole text also covers the fields that have no check of their own.
    EXPECT_EQ(again, text);
    EXPECT_EQ(back.vecCalResult.at(0).strText8, L"墙");
}

TEST(BlockData, DescendingSetsReSaveAscending)
{
    ListBlock desc;
    // Four records, of which two are equal. Both b records are given in descending order of their
    // second text, so the order within one key is tested too.
    desc.pub = {{L"b", L"2"}, {L"b", L"1"}, {L"a", L"9"}, {L"a", L"9"}};
    desc.pri = {{L"z", L""}, {L"y", L""}};
    TJ_V7_1::blockdata block;
    ASSERT_TRUE(LoadBlockData(TextArchive::SaveToText(desc), block));
    ASSERT_EQ(block.setPubAttr.size(), 3u);  // the repeated record is dropped
    EXPECT_EQ(block.setPubAttr.begin()->strKey, L"a");
    std::string text;
    ASSERT_TRUE(SaveBlockData(block, text));
    ListBlock asc;
    asc.pub = {{L"a", L"9"}, {L"b", L"1"}, {L"b", L"2"}};
    asc.pri = {{L"y", L""}, {L"z", L""}};
    // The lists not set here are empty on both sides, so only the order and the dropped repeat
    // could make a difference.
    EXPECT_EQ(text, TextArchive::SaveToText(asc));
}

TEST(BlockData, Refusals)
{
    const std::string good = TJ_V7_1::FileText(SampleBlock());
    TJ_V7_1::blockdata block;
    // The unedited text must load first; otherwise a refusal below would prove nothing about its
    // edit.
    ASSERT_TRUE(LoadBlockData(good, block));
    // Each case changes one thing in the good text. An older library version, 8 in place of 9, is
    // still read, while the newer 10 is refused.
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    } cases[] = {
        {"empty", "", false},
        {"library version 8", Replace(good, "archive 9 ", "archive 8 "), true},
        {"library version 10", Replace(good, "archive 9 ", "archive 10 "), false},
        {"bad signature", Replace(good, "serialization::archive", "serialization::archivX"), false},
        {"class version 1", Replace(good, "archive 9 0 0 ", "archive 9 0 1 "), false},
        {"cut mid-record", good.substr(0, good.size() / 2), false},
        {"not a number", Replace(good, " 3 ", " x "), false},
        {"header only", "22 serialization::archive 9", false},
    };
    for (const Case& c : cases) {
        // A new block for each case, so nothing from a failed load reaches the next one.
        TJ_V7_1::blockdata b;
        EXPECT_EQ(LoadBlockData(c.text, b), c.ok) << c.name;
    }
}
