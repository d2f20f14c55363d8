// The installation block and public-data records byte for byte, as the blocking and common stages
// read what the preprocessing writes.

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "PrepAZ/AZ_V8.h"
#include "TextArchiveTestKit/GoldenText.h"

namespace {

using TextArchive::ArchiveError;
using TextArchive::LoadFromText;
using TextArchive::SaveToText;

using TextArchiveTestKit::kHeader;
using TextArchiveTestKit::Repeat;
using TextArchiveTestKit::U16;

TEST(AZRecords, EmptyBlockFileFromTheHeader)
{
    const std::string file = AZ_V8::FileText(AZ_V8::BlockData());
    const std::string expected = kHeader + " 0 0" + Repeat(" 0 0 0 0", 8)  // the eight containers
                                 + " 0 0" + " 0 0" + Repeat(" 0 ", 12)     // BlockInfo, text class, its texts
                                 + " 0 0 0 0"                              // the empty floor map
                                 + " 0 0" + Repeat(" 0 ", 7) + " 0 0"      // FloorInfo: texts, two areas
                                 + "\n";
    EXPECT_EQ(file, expected);
    EXPECT_EQ(file.substr(0, 31), "22 serialization::archive 9 0 0");
    EXPECT_EQ(file.find('\n'), file.size() - 1);

    AZ_V8::BlockData back;
    back.Info.CalcMode = L"stale";
    ASSERT_TRUE(LoadFromText(file, back));
    EXPECT_TRUE(back.Info.CalcMode.IsEmpty());
}

TEST(AZRecords, ResultsPreambleOnlyBeforeTheFirstRecord)
{
    AZ_V8::BlockData block;
    block.Results.resize(2);
    block.Results[0].Handle = L"h1";
    block.Results[0].Number = 5;
    block.Results[1].Handle = L"h2";
    block.Results[1].Number = -3;
    const std::string text = SaveToText(block);
    // header, BlockData, vector class, count, item version, record class, text class, first text
    const std::string first = " 2 " + U16(L"h1") + Repeat(" 0 ", 22) + " 5";
    const std::string second = " 2 " + U16(L"h2") + Repeat(" 0 ", 22) + " -3";
    const std::string start = kHeader + " 0 0" + " 0 0 2 0" + " 0 0" + " 0 0" + first + second;
    EXPECT_EQ(text.substr(0, start.size()), start);
    // The other vectors' record classes never occur, so each is written bare.
    EXPECT_EQ(text.substr(start.size(), 16), " 0 0 0 0 0 0 0 0");
    EXPECT_NE(text.back(), '\n');  // the in-memory text has no line feed

    AZ_V8::BlockData back;
    ASSERT_TRUE(LoadFromText(text, back));
    EXPECT_EQ(back.Results, block.Results);
}

TEST(AZRecords, EveryFieldReadsBackUnchanged)
{
    AZ_V8::BlockData block;
    AZ_V8::Result_Rec r;
    r.Handle = L"H";
    r.Region = L"未分区";
    r.Quantity = L"3.5";
    r.QDCode = L"030801001001";
    r.QDFeatures = L"材质:钢$";
    r.BillFlag = L"1";
    r.SystemHead = L"给排水";
    r.SystemKey = L"给排水&给水";
    r.AttrValue = L"\n";  // the bytes 0A 00
    r.Text22 = L"\r\x1A \U0001F600";
    r.Number = 7;
    block.Results.push_back(r);
    AZ_V8::S_Result_Rec s;
    s.QuantityName = L"长度";
    s.Number = 2;
    block.SResults.push_back(s);
    AZ_V8::S_High_Rec h;
    h.QuantityName = L"超高长度";
    h.Text18 = L"a";
    h.Text19 = L"b";
    block.SHighs.push_back(h);
    block.Annexes.push_back({L"H", L"R", L"A", L"4", L"5", L"6", L"V", L"8", L"9", L"S", L"K"});
    block.PipeLinks.push_back({L"H", L"R", L"3", L"S", L"K"});
    block.PubAttrs.insert({L"材质", L"钢基本属性"});
    block.PriAttrs[L"H材质"] = {L"h", L"铜"};
    block.AxisPoints.push_back({L"1", L"A", L"0", L"0", L"x", L"y"});
    block.Info.BlockKey = L"2\\1\\1";
    block.Info.FloorText = L"1.500000.";
    block.Info.Libs.QDLibName = L"清单库";
    block.Info.Libs.DELibNumber = L"3";
    block.Info.CalcMode = L"清单";
    block.Info.FloorMap[L"1"] = L"axis";
    block.Floor.MainArea = 0.1;
    block.Floor.BalconyArea = 1e20;
    const std::string file = AZ_V8::FileText(block);
    EXPECT_NE(file.find(" 0.10000000000000001 1e+020\n"), std::string::npos);

    AZ_V8::BlockData back;
    ASSERT_TRUE(LoadFromText(file, back));
    EXPECT_EQ(back.Results, block.Results);
    EXPECT_EQ(back.SResults, block.SResults);
    EXPECT_EQ(back.SHighs, block.SHighs);
    EXPECT_EQ(back.Annexes, block.Annexes);
    EXPECT_EQ(back.PipeLinks, block.PipeLinks);
    EXPECT_EQ(back.PubAttrs, block.PubAttrs);
    EXPECT_EQ(back.PriAttrs, block.PriAttrs);
    EXPECT_EQ(back.AxisPoints, block.AxisPoints);
    EXPECT_EQ(back.Info.FloorMap, block.Info.FloorMap);
    EXPECT_EQ(back.Info.Libs.DELibNumber, L"3");
    EXPECT_EQ(back.Floor.MainArea, 0.1);
    EXPECT_EQ(back.Floor.BalconyArea, 1e20);
    EXPECT_EQ(SaveToText(back) + "\n", file);
}

TEST(AZRecords, SuperHeightRecordsAreAClassOfTheirOwn)
{
    AZ_V8::BlockData block;
    block.SResults.resize(1);
    block.SHighs.resize(1);
    const std::string text = SaveToText(block);
    // Results empty; SResults: vector class, count, item version, record class, text class, 16 texts
    // and the int; SHighs: its own vector class and record class, 18 texts and the int.
    const std::string expected = kHeader + " 0 0" + " 0 0 0 0" + " 0 0 1 0 0 0 0 0" + Repeat(" 0 ", 16) + " 0" +
                                 " 0 0 1 0 0 0" + Repeat(" 0 ", 16) + " 0" + Repeat(" 0 ", 2);
    EXPECT_EQ(text.substr(0, expected.size()), expected);
}

TEST(AZRecords, SetsAndMapsKeepTheFirstOfEqualElements)
{
    // Two equal public attributes and a repeated private key, as a careless writer might leave them.
    const std::string text = kHeader + " 0 0" + Repeat(" 0 0 0 0", 5) + " 0 0 2 0 0 0 0 0 1 " + U16(L"a") + " 1 " +
                             U16(L"v") + " 1 " + U16(L"a") + " 1 " + U16(L"v") + " 0 0 2 0 0 0 1 " + U16(L"k") +
                             " 0 0 1 " + U16(L"1") + " 0  1 " + U16(L"k") + " 1 " + U16(L"2") + " 0 " + " 0 0 0 0" +
                             " 0 0" + Repeat(" 0 ", 12) + " 0 0 0 0" + " 0 0" + Repeat(" 0 ", 7) + " 0 0";
    AZ_V8::BlockData back;
    ASSERT_TRUE(LoadFromText(text, back));
    EXPECT_EQ(back.PubAttrs.size(), 1u);
    ASSERT_EQ(back.PriAttrs.size(), 1u);
    EXPECT_EQ(back.PriAttrs.begin()->second.Handle, L"1");
}

TEST(AZRecords, SetsOrderByUtf16UnitsFieldByField)
{
    AZ_V8::QDDEDimInfo dim;
    dim.QDs.insert({L"2", L"", L"", L""});
    dim.QDs.insert({L"1", L"b", L"", L""});
    dim.QDs.insert({L"1", L"a", L"z", L""});
    std::vector<CString> codes;
    for (const AZ_V8::QD& q : dim.QDs) codes.push_back(q.Code + q.Name);
    EXPECT_EQ(codes, (std::vector<CString>{L"1a", L"1b", L"2"}));

    // A character beyond the basic plane is a surrogate pair and sorts before U+E000..U+FFFF.
    AZ_V8::SysDimInfo sys;
    sys.SystemKeys = {L"\uFF01", L"\U0001F600", L"A"};
    EXPECT_EQ(*sys.SystemKeys.begin(), L"A");
    EXPECT_EQ(*std::next(sys.SystemKeys.begin()), L"\U0001F600");
    const std::string text = SaveToText(sys);
    EXPECT_EQ(text,
              kHeader + " 0 0 0 0 0  0 0 3 0 1 " + U16(L"A") + " 2 " + U16(L"\U0001F600") + " 1 " + U16(L"\uFF01"));
}

TEST(AZRecords, ResultRecordsSortByAllFieldsSoShuffledBlocksAgree)
{
    std::vector<AZ_V8::Result_Rec> records(6);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].Handle = (i % 2) ? L"b" : L"a";
        records[i].Quantity = L"1";
        records[i].Number = static_cast<int>(i % 3) - 1;  // signed: -1 before 0
    }
    records[5].AttrValue = L"\U0001F600";
    records[4].AttrValue = L"\uFF01";
    std::vector<AZ_V8::Result_Rec> shuffled = records;
    std::mt19937 rng(7);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    std::sort(records.begin(), records.end());
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(records, shuffled);
    EXPECT_EQ(records[0].Number, -1);
    EXPECT_EQ(records[0].Handle, L"a");
    EXPECT_TRUE(records[4] < records[5] || records[4].Handle != records[5].Handle);

    AZ_V8::Result_Rec a, b;
    a.Number = -1;
    EXPECT_TRUE(a < b);
    b.Text19 = L"x";
    a.Number = 9;
    EXPECT_TRUE(a < b);  // an earlier field decides
}

TEST(AZRecords, LibraryVersionThreeIsReadAndTenRefused)
{
    // Version 3 writes no item version after a container's count.
    const std::string v3 = "22 serialization::archive 3 0 0" + std::string(" 0 0") + Repeat(" 0 ", 4) + " 0 0" +
                           Repeat(" 0 ", 8) + " 0 0 0" + " 0 0 0" + " 0 0" + " 0 " + " 0 0 1" + " 1 " + U16(L"S") +
                           " 0 0" + " 0 " + " 0 0 0\n";
    AZ_V8::PublicData data;
    ASSERT_TRUE(LoadFromText(v3, data));
    EXPECT_EQ(data.SysDim.SystemKeys, (AZ_V8::TextSet{L"S"}));

    std::string v10 = AZ_V8::FileText(AZ_V8::PublicData());
    v10.replace(26, 1, "10");
    ArchiveError error;
    EXPECT_FALSE(LoadFromText(v10, data, &error));
    EXPECT_EQ(error.message, "unsupported version");
}

TEST(AZRecords, HalfABlockIsRefused)
{
    AZ_V8::BlockData block;
    block.Results.resize(3);
    block.Results[2].Handle = L"last";
    const std::string text = SaveToText(block);
    AZ_V8::BlockData back;
    ArchiveError error;
    EXPECT_FALSE(LoadFromText(text.substr(0, text.size() / 2), back, &error));
    EXPECT_EQ(error.message, "input stream error");
    EXPECT_FALSE(LoadFromText("", back, &error));
}

TEST(AZRecords, RegionItemsArchiveIntThenTexts)
{
    std::vector<AZ_V8::RegionItem> items{{12, L"1", L"未分区", L"其它类型"}};
    const std::string text = SaveToText(items);
    EXPECT_EQ(text, kHeader + " 0 0 1 0 0 0 12 0 0 1 " + U16(L"1") + " 3 " + U16(L"未分区") + " 4 " + U16(L"其它类型"));
}

}  // namespace
