/*
 * Pins the exact archive bytes of a floor's regions, since the digests are hashes of those bytes
 * and any change in layout or order would change them. One test fixes the smallest text, one the
 * layout with several regions and entities, and one the sort order and the edge cases of text
 * length.
 */
#include <gtest/gtest.h>

#include "FlrPR.h"
#include "Utilities/Tools.h"

using namespace modelextras;

namespace {

// Writes each unit low byte first, so "7" becomes the bytes 37 00.
std::string Wide(const std::u16string& units)
{
    std::string bytes;
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

TEST(FlrPRTest, OneRegionWithOneEntityIsTheSixtyNineByteText)
{
    FlrPR floor;
    floor.m_mapPR[L"R"].m_setEntity.insert(L"7");
    std::string text = "old";
    ASSERT_EQ(SaveFlrPRText(text, floor), 1);
    // The number before each text counts UTF-16 units, not bytes: "R" is announced as 1 but takes
    // two bytes.
    const std::string expected =
        "22 serialization::archive 9 0 0 0 0 1 0 0 0 0 0 1 " + Wide(u"R") + " 0 0 0 0 1 0 1 " + Wide(u"7");
    EXPECT_EQ(text.size(), 69u);
    EXPECT_EQ(text, expected);
    const auto digests = MakeFloorDigests({{L"F1", floor}, {L"F2", floor}});
    ASSERT_EQ(digests.size(), 2u);
    EXPECT_EQ(digests.at(L"F1"), KVX_TOOLS::GetStrMd5Code(expected));
    EXPECT_EQ(digests.at(L"F1"), digests.at(L"F2"));  // the floor name is not part of the text
    EXPECT_EQ(digests.at(L"F1").GetLength(), 32);
}

TEST(FlrPRTest, ClassInformationStandsOnlyBeforeTheFirstRegionAndEntitySet)
{
    FlrPR floor;
    floor.m_mapPR[L"B"].m_setEntity = {L"1", L"2"};
    floor.m_mapPR[L"A"].m_setEntity = {L"3"};
    std::string text;
    ASSERT_EQ(SaveFlrPRText(text, floor), 1);
    // Region "A" comes first although "B" was added first, and "B" goes straight from its name to
    // its entity count, 2.
    const std::string expected = "22 serialization::archive 9 0 0 0 0 2 0 0 0 0 0 1 " + Wide(u"A") + " 0 0 0 0 1 0 1 " +
                                 Wide(u"3") + " 1 " + Wide(u"B") + " 2 0 1 " + Wide(u"1") + " 1 " + Wide(u"2");
    EXPECT_EQ(text, expected);
}

TEST(FlrPRTest, NamesOrderByUtf16Units)
{
    const struct {
        std::wstring first;
        // The emoji sorts before U+FF01 because its first surrogate, D83D, is the smaller unit,
        // although its code point is larger.
        std::wstring second;
    } cases[] = {{L"B", L"a"}, {L"10", L"9"}, {L"\U0001F600", L"\uFF01"}, {L"z", L"\u4E00"}};
    for (const auto& c : cases) {
        FlrPR floor;
        floor.m_mapPR[c.second].m_setEntity.insert(c.second);
        floor.m_mapPR[c.first].m_setEntity.insert(c.first);
        floor.m_mapPR[c.first].m_setEntity.insert(c.second);
        EXPECT_EQ(floor.m_mapPR.begin()->first, CString(c.first));
        EXPECT_EQ(*floor.m_mapPR.begin()->second.m_setEntity.begin(), CString(c.first));
    }
    FlrPR floor;
    floor.m_mapPR[L"\u4E00"].m_setEntity.insert(L"");
    std::string text;
    ASSERT_EQ(SaveFlrPRText(text, floor), 1);
    // The explicit length 4 keeps the zero byte, where a plain C string would end.
    EXPECT_NE(text.find(std::string("1 \x00\x4E", 4)), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 6), std::string("1 0 0 "));  // an empty id: its length and the space after it
}

}  // namespace
