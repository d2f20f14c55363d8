/*
 * Checks the rules that check codes and archives rest on. The region and item tests archive small
 * lists and compare the text or its MD5, showing what does and does not affect a code: item order
 * does not, nor does a bill's library GUID. The others cover sort order, the block output's round
 * trip through the decoder, library names and the refusal of broken input.
 */
#include <gtest/gtest.h>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "DimsArchives.h"
#include "os/TextCodec.h"

using namespace DimsTJ;

TEST(DimsArchives, EmptyRegionListStillHasAFullCode)
{
    std::string text = "untouched";
    ASSERT_TRUE(RegionListToText({}, text));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("22 serialization::archive 9 ", 0), 0u) << text;
    EXPECT_EQ(text.back(), '0') << "a count of 0 and no final line feed: " << text;
    const CString code = Md5Hex(text);
    EXPECT_EQ(code.GetLength(), 32);
    // Empty text is a special case: it gives an empty code, not the 32-digit MD5 of zero bytes.
    EXPECT_EQ(Md5Hex(""), L"");
    EXPECT_EQ(Md5OfText(L""), L"");
    EXPECT_EQ(Md5OfText(L"首层").GetLength(), 32);
}

TEST(DimsArchives, BillItemsDifferingOnlyInTheirLibraryGuidArchiveAlike)
{
    TJ_V7_1::ProjQd a;
    a.nProjId = 7;
    a.strQDLibGuid = L"G1";
    a.strQDLibName = L"lib";
    a.strCode = L"010101001";
    TJ_V7_1::ProjQd b = a;
    b.strQDLibGuid = L"G2";
    std::string ta, tb;
    ASSERT_TRUE(QdDeTransToText({a}, {}, ta));
    ASSERT_TRUE(QdDeTransToText({b}, {}, tb));
    EXPECT_EQ(ta, tb);
    // Equal texts alone would not show that the GUID is left out, so its absence is checked as
    // well.
    EXPECT_EQ(ta.find("G1"), std::string::npos);
}

TEST(DimsArchives, InputOrderDoesNotChangeTheCodes)
{
    std::vector<TJ_V7_1::ProjQd> bills(3);
    const wchar_t* codes[] = {L"b", L"a", L"c"};
    for (int i = 0; i < 3; ++i) {
        bills[i].strQDLibName = L"lib";
        bills[i].strCode = codes[i];
    }
    std::vector<TJ_V7_1::DE> quotas = {{L"2", L"5-1", L"柱", L"10m3"}, {L"1", L"1-1", L"平整", L"100m2"}};
    std::vector<TJ_V7_1::RegionRec> regions = {{L"首层", L"施工段2", L"x"}, {L"首层", L"施工段1", L"x"}};
    // The lists are taken by value, so the sorts work on copies and the originals are still
    // unsorted when they are reversed below.
    auto code = [](std::vector<TJ_V7_1::ProjQd> q, std::vector<TJ_V7_1::DE> d, std::vector<TJ_V7_1::RegionRec> r) {
        SortProjQd(q);
        SortDE(d);
        SortRegions(r);
        std::string a, b;
        EXPECT_TRUE(QdDeTransToText(q, d, a));
        EXPECT_TRUE(RegionListToText(r, b));
        return std::make_pair(Md5Hex(a), Md5Hex(b));
    };
    const auto first = code(bills, quotas, regions);
    // The bills go in as b, a, c the first time and as c, a, b now; both must sort to a, b, c and
    // give the same code.
    std::reverse(bills.begin(), bills.end());
    std::reverse(quotas.begin(), quotas.end());
    std::reverse(regions.begin(), regions.end());
    EXPECT_EQ(code(bills, quotas, regions), first);
}

TEST(DimsArchives, SortsCompareUtf16CodeUnits)
{
    // U+1F600 is the pair D83D DE00 in UTF-16, which sorts before U+FF01; as one 32-bit unit it
    // would sort after.
    std::vector<TJ_V7_1::RegionRec> regions = {{L"\uFF01", L"", L""}, {L"\U0001F600", L"", L""}, {L"A", L"", L""}};
    SortRegions(regions);
    EXPECT_EQ(regions[0].strFloor, L"A");
    EXPECT_EQ(regions[1].strFloor, L"\U0001F600");
    EXPECT_EQ(regions[2].strFloor, L"\uFF01");
}

TEST(DimsArchives, BlockOutputWithOnlyTheItemCode)
{
    BlockOutput out;
    out.projectId = 12;
    out.projectKey = L"key";
    out.checkCodes[L"qddedim"] = L"0123456789abcdef0123456789abcdef";
    std::string text;
    // A null target must be accepted without a crash; the second call produces the text that is
    // decoded.
    BlockOutputToText(nullptr, out);
    BlockOutputToText(&text, out);
    BlockOutputTestKit::DecodedOutput decoded;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(text, decoded));
    EXPECT_EQ(decoded.projectId, 12);
    EXPECT_EQ(decoded.checkCodes.size(), 1u);
    EXPECT_TRUE(decoded.tables.empty());
    EXPECT_TRUE(decoded.serialFiles.empty());
    EXPECT_NE(text.back(), '\n');
}

TEST(DimsArchives, LibraryNames)
{
    // The expected names end before the first ".mdb" that is not at the very start: "x.mdb.mdb"
    // gives "x", while ".mdb.mdb" keeps its leading part and gives ".mdb". Whatever follows is
    // dropped too, so "a.mdbx" gives "a".
    const struct {
        const wchar_t* file;
        const wchar_t* name;
    } kCases[] = {{L"bomb.mdb", L"bomb"}, {L"x.mdb.mdb", L"x"},   {L"房屋建筑", L"房屋建筑"},
                  {L"a.mdbx", L"a"},      {L".mdb.mdb", L".mdb"}, {L"", L""}};
    for (const auto& c : kCases) EXPECT_EQ(LibraryName(c.file), c.name) << os::text::ToUtf8(c.file);
}

TEST(DimsArchives, ATruncatedOrForeignInputIsRefused)
{
    TJ_V7_1::TJPublicData data;
    data.strEngExpFile = L"pubfiles/EngExp.hsf";
    data.stQDDEDim.vecQD = {{L"1", L"010101001", L"平整场地", L"", L""}};
    const std::string text = TextArchive::SaveToText(data);
    TJ_V7_1::TJPublicData back;
    // The intact text is parsed first, so that the refusals below can be put down to the damage
    // and not to the data.
    EXPECT_TRUE(ParsePublicData(text, back));
    EXPECT_EQ(back.stQDDEDim.vecQD.size(), 1u);
    // The three cases are no text at all, a valid archive cut in half and text that is no archive.
    for (const std::string& bad : {std::string(), text.substr(0, text.size() / 2), std::string("hello world")}) {
        TJ_V7_1::TJPublicData d;
        EXPECT_FALSE(ParsePublicData(bad, d)) << bad;
    }
}
