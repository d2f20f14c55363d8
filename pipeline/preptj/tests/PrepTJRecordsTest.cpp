#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

#include "MainLogic.h"
#include "PrepTJ/TJ_V7_1.h"
#include "RecordingTool.h"
#include "TJData.h"

using namespace PrepTJ;

namespace {
// A block file as the blocking module reads it.
TJ_V7_1::blockdata LoadBlock(const std::string& path)
{
    TJ_V7_1::blockdata block;
    std::string bytes;
    EXPECT_TRUE(os::ReadFile(CString(os::text::FromUtf8(path)), bytes)) << path;
    EXPECT_TRUE(TextArchive::LoadFromText(bytes, block)) << path;
    return block;
}
}  // namespace

TEST(PrepTJRecords, EmptyBlockIs163Bytes)
{
    const std::string text = TJ_V7_1::FileText(TJ_V7_1::blockdata());
    EXPECT_EQ(text.size(), 163u) << text;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.rfind("22 serialization::archive 9 0 0 0 0 0 0", 0), 0u);
    // Piece by piece: the header and blockdata's class information; four "0" (class information,
    // count, item version) for each of the eight containers; the class information of blockInfo and of
    // CString; ten empty texts (a length, a blank, no bytes); the empty map with its class information;
    // TJBlockFloor's class information, its three empty texts and the empty set; the end of the line.
    std::string expected = "22 serialization::archive 9 0 0";
    for (int i = 0; i < 8; ++i) expected += " 0 0 0 0";
    expected += " 0 0 0 0";
    for (int i = 0; i < 10; ++i) expected += " 0 ";
    expected += " 0 0 0 0 0 0";
    for (int i = 0; i < 3; ++i) expected += " 0 ";
    expected += " 0 0 0 0\n";
    EXPECT_EQ(text, expected);
}

TEST(PrepTJRecords, TextsAreUtf16UnitsAndDoublesSeventeenDigits)
{
    TJ_V7_1::blockdata block;
    block.vecSysVar.push_back({L"\u4E0A", 0.1, L"", L""});
    block.vecSysVar.push_back({L"", 2.0, L"", L""});
    const std::string text = TJ_V7_1::FileText(block);
    EXPECT_NE(text.find(std::string("1 \x0A\x4E", 4)), std::string::npos);
    EXPECT_NE(text.find(" 0.10000000000000001 "), std::string::npos);
    // The second record whole: its empty name, the value 2 without a fraction, its two empty texts.
    EXPECT_NE(text.find(" 0  2 0  0 "), std::string::npos) << text;
    TJ_V7_1::blockdata back;
    ASSERT_TRUE(TextArchive::LoadFromText(text, back));
    ASSERT_EQ(back.vecSysVar.size(), 2u);
    EXPECT_EQ(back.vecSysVar[0].strVarName, L"\u4E0A");
    EXPECT_EQ(back.vecSysVar[0].dVarValue, 0.1);
}

// A text holding a NUL is written up to it (its length in UTF-16 units, then their bytes); read back, it is
// the part before.
TEST(PrepTJRecords, ATextEndsAtItsNul)
{
    TJ_V7_1::blockdata block;
    block.vecSysVar.push_back({CString(std::wstring(L"ab\0cd", 5)), 1.0, L"", L""});
    const std::string text = TJ_V7_1::FileText(block);
    EXPECT_NE(text.find(std::string(" 2 a\0b\0 ", 8)), std::string::npos) << text;  // two UTF-16 units
    EXPECT_EQ(text.find(std::string("c\0d", 3)), std::string::npos) << text;
    TJ_V7_1::blockdata back;
    ASSERT_TRUE(TextArchive::LoadFromText(text, back));
    ASSERT_EQ(back.vecSysVar.size(), 1u);
    EXPECT_EQ(back.vecSysVar[0].strVarName, L"ab");
}

// A component type text with separators keeps them in the block's information; an "Other" block of a
// floor the floor list lacks has no floor description.
TEST(PrepTJBlocks, BlockKeysKeepTheirTexts)
{
    TestKit::TempFolder dir{"preptj-keys"};
    CTJBlockData blocks(nullptr);
    blocks.m_floors = {{L"F-1", L"1", L"3.000000."}};
    RESULTFEEDTJ::StResultRecord rec;
    rec.m_strCompKind = L"a\\b/c";
    rec.m_strFloor = rec.m_strQualityFloor = L"1";
    rec.m_strCompGUID = rec.m_strCompKey = L"G";
    rec.m_strAttrName = L"x";
    blocks.AddComponent(rec);
    rec.m_strCompKind = L"Wall";
    blocks.AddComponent(rec);
    rec.m_strCompKind = L"wall";  // kind keys compare with case
    blocks.AddComponent(rec);
    blocks.AddSysVariable({L"FL_MainArea", L"", L"m2", L"9", L"Other", 2.0});
    ASSERT_TRUE(blocks.WriteTempBlocks(CString(os::text::FromUtf8(dir.Path()))));
    auto load = [&](const char* name) { return LoadBlock(dir.Path() + name); };
    EXPECT_EQ(load("1@a%5Cb%2Fc.block").stBlockInfo.strKindKey, L"a\\b/c");
    EXPECT_EQ(load("1@Wall.block").stBlockInfo.strKindKey, L"Wall");
    EXPECT_EQ(load("1@wall.block").stBlockInfo.strKindKey, L"wall");
    const auto other = load("9@Other.block");
    EXPECT_TRUE(other.stBlockFloor.strFloorText.IsEmpty() && other.stBlockFloor.strFloorName.IsEmpty());
    EXPECT_TRUE(other.stBlockFloor.setFloorNo.empty());
}

TEST(PrepTJRecords, EmptyPublicDataReadsBack)
{
    const std::string text = TJ_V7_1::FileText(TJ_V7_1::TJPublicData());
    TJ_V7_1::TJPublicData back;
    EXPECT_TRUE(TextArchive::LoadFromText(text, back));
    EXPECT_TRUE(back.stQDDEDim.vecQD.empty());
}

TEST(PrepTJBlocks, TempNamesEscapeSeparators)
{
    struct Case {
        const wchar_t* floor;
        const wchar_t* kind;
        const wchar_t* name;
    } cases[] = {
        {L"1", L"Other", L"1@Other.block"}, {L"1", L"a\\b", L"1@a%5Cb.block"},    {L"1", L"a_b", L"1@a_b.block"},
        {L"1", L"a/b", L"1@a%2Fb.block"},   {L"x@y", L"5%", L"x%40y@5%25.block"},
    };
    for (const Case& c : cases) EXPECT_EQ(CTJBlockData::TempFileName(c.floor, c.kind), CString(c.name));
}

TEST(PrepTJBlocks, FloorValuesAndVersions)
{
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"3600", 4), CString(L"3.600000."));
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"35", 2), CString(L"3.500000."));
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"3", 0), CString(L"3000.000000."));
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"abc", 1), CString(L"abc"));
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"7", 9), CString(L"7.000000."));
    // The number the text begins with, as the run-time's reading of a decimal takes it.
    EXPECT_EQ(CMainLogic::FormatFloorValue(L" 2.5m", 4), CString(L"0.002500."));
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"0x10", 0), CString(L"0.000000."));
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"inf", 0), CString(L"0.000000."));
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"nan", 2), CString(L"0.000000."));
    EXPECT_EQ(CMainLogic::NormalVersion(L"24"), CString(L"24.0.0"));
    EXPECT_EQ(CMainLogic::NormalVersion(L"24.0"), CString(L"24.0.0"));
    EXPECT_EQ(CMainLogic::NormalVersion(L"22.1.0"), CString(L"22.1.0"));
}

TEST(PrepTJBlocks, ClassifyAndItemTexts)
{
    CTJData data;
    data.m_categories[L"F1$施工段1"] = L"基础";
    data.m_categories[L"F1$空"] = L"";
    struct Case {
        const wchar_t* region;
        const wchar_t* category;
    } cases[] = {{L"施工段1", L"基础"}, {L"未分区", L"其它类别"}, {L"空", L"其它类别"}};
    for (const Case& c : cases) {
        RESULTFEEDTJ::StResultRecord r;
        r.m_strFloor = L"F1";
        r.m_strRegion = c.region;
        data.ClassifyComponent(r);
        EXPECT_EQ(r.m_strCategory, CString(c.category));
    }
    // Keys differing only in letter case are two keys.
    data.m_categories[L"F1$a"] = L"小写";
    RESULTFEEDTJ::StResultRecord upper;
    upper.m_strFloor = L"F1";
    upper.m_strRegion = L"A";
    data.ClassifyComponent(upper);
    EXPECT_EQ(upper.m_strCategory, L"其它类别");
    RESULTFEEDTJ::StResultRecord r;
    r.m_strQdNumber = L" A ";
    EXPECT_TRUE(CTJData::HasItemTexts(r));
    EXPECT_EQ(r.m_strQdNumber, L"A");
    RESULTFEEDTJ::StResultRecord blank;
    blank.m_strDeName = L"  ";
    EXPECT_FALSE(CTJData::HasItemTexts(blank));
}

TEST(PrepTJBlocks, PlainFolderKeys)
{
    for (const wchar_t* bad : {L"", L".", L"..", L"../x", L"a/b", L"a\\b"}) EXPECT_FALSE(IsPlainFolderName(bad)) << bad;
    EXPECT_FALSE(IsPlainFolderName(CString(std::wstring(L"a\0b", 3))));
    EXPECT_TRUE(IsPlainFolderName(L"abc"));
}

namespace {
RESULTFEEDTJ::StResultRecord Component(const wchar_t* guid, const wchar_t* key, const wchar_t* attr, const wchar_t* sub)
{
    RESULTFEEDTJ::StResultRecord r;
    r.m_strCompKind = L"墙";
    r.m_strFloor = L"1";
    r.m_strQualityFloor = L"1";
    r.m_strCompGUID = guid;
    r.m_strCompKey = key;
    r.m_strAttrName = attr;
    r.m_strHasSubType = sub;
    return r;
}
}  // namespace

TEST(PrepTJBlocks, AttributeKeysOfComponents)
{
    struct Case {
        RESULTFEEDTJ::StResultRecord rec;
        const wchar_t* pub;
        const wchar_t* pri;  // null: no private pair
    } cases[] = {
        {Component(L"G", L"K", L"a-b", L""), L"plain", L"priv"},    // text 7 as it is
        {Component(L"G", L"K", L"x-b", L"1"), L"suffix", nullptr},  // text 7 "#" part after the last "-"
        {Component(L"G", L"K", L"y-z", L"1"), L"whole", nullptr},   // no "#z": "#" all of text 5
        {Component(L"G", L"G", L"x-b", L"1"), L"plain", L"priv"},   // text 7 equals text 6: no suffix
        {Component(L"H", L"K", L"a", L""), L"", nullptr},           // not in the floor map
    };
    const CTJBlockData::FloorAttrMap texts = {
        {L"G", {L"plain", L"priv"}}, {L"G#b", {L"suffix", L""}}, {L"G#y-z", {L"whole", L""}}};
    for (const Case& c : cases) {
        CTJBlockData blocks(nullptr);
        blocks.SetFloorAttributes(L"1", texts);
        blocks.AddComponent(c.rec);
        const TJ_V7_1::blockdata* block = blocks.GetBlock(L"1", L"墙");
        ASSERT_EQ(block->setPubAttr.size(), 1u);
        EXPECT_EQ(block->setPubAttr.begin()->strKey, c.rec.m_strAttrName);
        EXPECT_EQ(block->setPubAttr.begin()->strAttr, CString(c.pub));
        if (c.pri) {
            ASSERT_EQ(block->setPriAttr.size(), 1u);
            EXPECT_EQ(block->setPriAttr.begin()->strKey, CString(c.rec.m_strCompKey).MakeLower());
            EXPECT_EQ(block->setPriAttr.begin()->strAttr, CString(c.pri));
        } else {
            EXPECT_TRUE(block->setPriAttr.empty());
        }
    }
}

// A component's records come one after another: each still finds its own texts, and a floor's texts replaced
// between two records of one component are the ones the second finds.
TEST(PrepTJBlocks, AttributeKeysOfOneComponentsRecordsInARow)
{
    struct Case {
        RESULTFEEDTJ::StResultRecord rec;
        const wchar_t* pub;
    } cases[] = {
        {Component(L"G", L"K", L"a-b", L""), L"plain"},  {Component(L"G", L"K", L"x-b", L"1"), L"suffix"},
        {Component(L"G", L"K", L"y-z", L"1"), L"whole"}, {Component(L"G", L"K", L"x-b", L""), L"plain"},
        {Component(L"G", L"G", L"a-c", L"1"), L"plain"}, {Component(L"H", L"K", L"a-d", L""), L""},
        {Component(L"H", L"K", L"y-z", L"1"), L""},
    };
    CTJBlockData blocks(nullptr);
    blocks.SetFloorAttributes(L"1",
                              {{L"G", {L"plain", L"priv"}}, {L"G#b", {L"suffix", L""}}, {L"G#y-z", {L"whole", L""}}});
    for (const Case& c : cases) blocks.AddComponent(c.rec);
    blocks.SetFloorAttributes(L"1", {{L"H", {L"later", L""}}});
    blocks.AddComponent(Component(L"H", L"K", L"a-e", L""));
    std::set<std::pair<CString, CString>> got, want = {{L"a-e", L"later"}};
    for (const Case& c : cases) want.insert({c.rec.m_strAttrName, c.pub});
    for (const auto& pair : blocks.GetBlock(L"1", L"墙")->setPubAttr) got.insert({pair.strKey, pair.strAttr});
    EXPECT_EQ(got, want);
}

TEST(PrepTJBlocks, FirstAttributeListWinsAndUnknownDoorKind)
{
    TestKit::TempFolder dir{"preptj-blocks"};
    CTJBlockData blocks(nullptr);
    blocks.m_floors = {{L"F-1", L"1", L"3.000000."}};
    const auto rec = Component(L"G", L"K", L"a", L"");
    blocks.AddCalAttributes(rec, 5, {{L"n", L"first"}});
    blocks.AddCalAttributes(rec, 5, {{L"n", L"second"}});
    blocks.AddDoorWindows(L"1", {{57, L"1", L"A", L"S", 1}, {55, L"1", L"B", L"S", 2}});
    blocks.AddSysVariable({L"FL_MainArea", L"", L"m2", L"1", L"Other", 2.0});
    ASSERT_TRUE(blocks.WriteTempBlocks(CString(os::text::FromUtf8(dir.Path()))));
    ASSERT_EQ(blocks.FileCount(), 3u);  // (1, Other), (1, doorwin), (1, 墙)
    auto load = [&](const char* name) { return LoadBlock(dir.Path() + name); };
    const auto wall = load("1@墙.block");
    ASSERT_EQ(wall.vecAttr.size(), 1u);
    EXPECT_EQ(wall.vecAttr[0].vecParm[0].strValue, L"first");
    const auto door = load("1@doorwin.block");
    ASSERT_EQ(door.vecDoorWin.size(), 2u);
    EXPECT_TRUE(door.vecDoorWin[0].strKindName.IsEmpty());
    EXPECT_EQ(door.vecDoorWin[1].strKindName, L"墙洞");
    const auto other = load("1@Other.block");
    EXPECT_EQ(other.stBlockFloor.strFloorText, L"F-1");
    EXPECT_EQ(other.stBlockFloor.setFloorNo, (TJ_V7_1::TextSet{L"1"}));  // no floor set: the floor key itself
}

namespace {
// A work folder's "processtmp" and "blocksfile-1", and the bytes of a file below it.
struct BlockFolders {
    static CString W(const std::string& s) { return CString(os::text::FromUtf8(s)); }
    std::string Read(const std::string& path)
    {
        std::string bytes;
        EXPECT_TRUE(os::ReadFile(W(path), bytes)) << path;
        return bytes;
    }
    TestKit::TempFolder dir{"preptj-numbered"};
    const std::string scratch = dir.Path() + "processtmp/", numbered = dir.Path() + "blocksfile-1/";
    const bool made = os::CreateDirectory(W(scratch)) && os::CreateDirectory(W(numbered));
};
}  // namespace

// The numbered blocks are the scratch blocks in key order, made in a new folder or over an earlier
// run's longer blocks.
TEST(PrepTJBlocks, NumberedBlocksAreTheScratchBlocksInKeyOrder)
{
    BlockFolders f;
    ASSERT_TRUE(f.made);
    CTJBlockData blocks(nullptr);
    blocks.AddDoorWindows(L"1", {{55, L"1", L"B", L"S", 2}});
    blocks.AddSysVariable({L"FL_MainArea", L"", L"m2", L"1", L"Other", 2.0});
    ASSERT_TRUE(blocks.WriteTempBlocks(f.W(f.scratch)));
    const std::string other = f.Read(f.scratch + "1@Other.block"), door = f.Read(f.scratch + "1@doorwin.block");
    ASSERT_NE(other, door);
    for (const char* round : {"a new folder", "over longer blocks"}) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(blocks.CopyNumberedBlocks(f.W(f.numbered), f.W(f.scratch)));
        EXPECT_EQ(f.Read(f.numbered + "1.block"), other);
        EXPECT_EQ(f.Read(f.numbered + "2.block"), door);
        for (const char* name : {"1.block", "2.block"})
            ASSERT_TRUE(os::WriteFile(f.W(f.numbered + name), std::string(4096, 'x')));
    }
}

// A later run's scratch blocks, written over the same names, leave an earlier run's numbered blocks as
// they were (a numbered block may be its scratch block's second name).
TEST(PrepTJBlocks, ALaterRunsScratchBlocksLeaveTheEarlierNumberedBlocks)
{
    BlockFolders f;
    ASSERT_TRUE(f.made);
    const auto run = [&](CTJBlockData& blocks, double value) {
        blocks.AddSysVariable({L"FL_MainArea", L"", L"m2", L"1", L"Other", value});
        EXPECT_TRUE(blocks.WriteTempBlocks(f.W(f.scratch)));
    };
    CTJBlockData first(nullptr), later(nullptr);
    run(first, 2.0);
    ASSERT_TRUE(first.CopyNumberedBlocks(f.W(f.numbered), f.W(f.scratch)));
    const std::string earlier = f.Read(f.numbered + "1.block");
    run(later, 3.0);
    EXPECT_NE(f.Read(f.scratch + "1@Other.block"), earlier);
    EXPECT_EQ(f.Read(f.numbered + "1.block"), earlier);
}

namespace {
RESULTFEEDTJ::StResultRecord Item(int kind, const wchar_t* qdCode, const wchar_t* deCode)
{
    RESULTFEEDTJ::StResultRecord r;
    r.m_nItemKind = kind;
    r.m_strQdCode = qdCode;
    r.m_strQdNumber = L"1";
    r.m_strQdName = L"n";
    r.m_strQdUnit = L"m3";
    r.m_strDeCode = deCode;
    r.m_strDeName = L"Y";
    r.m_strDeUnit = L"Z";
    r.m_strQualityFloor = L"1";
    return r;
}
}  // namespace

// The public data's items by the records' kinds: each set of texts once, texts differing in case apart
// in ordinal order; a norm item as its code twice, name and unit; the data type from the lists; the
// dimension codes by a type compared without case, the first match winning.
TEST(PrepTJPublicData, ItemsAndTypeByKind)
{
    const struct {
        const char* name;
        std::vector<RESULTFEEDTJ::StResultRecord> records;
        const wchar_t* type;
        std::size_t qd, de;
    } cases[] = {
        {"norms only", {Item(2, L"a", L"X"), Item(2, L"a", L"X")}, L"TJDE", 0, 1},
        {"bills only", {Item(1, L"a", L"X"), Item(1, L"a", L"X"), Item(1, L"A", L"X")}, L"TJQD", 2, 0},
        {"both", {Item(1, L"a", L"X"), Item(2, L"a", L"X")}, L"TJQDDE", 1, 1},
        {"none", {}, L"", 0, 0},
    };
    CheckCodeInfo().vecDimCodes = {{L"first", L"QDDEDIM"}, {L"second", L"qddedim"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTJPubData pub;
        for (const auto& r : c.records) pub.AddRecord(r);
        pub.BuildPublicData();
        EXPECT_EQ(pub.GetDataType(), CString(c.type));
        const auto& dims = pub.m_public.stQDDEDim;
        EXPECT_EQ(dims.vecQD.size(), c.qd);
        ASSERT_EQ(dims.vecDE.size(), c.de);
        if (c.de) {
            EXPECT_EQ(dims.vecDE[0].str1, L"X");
            EXPECT_EQ(dims.vecDE[0].str2, L"X");
            EXPECT_EQ(dims.vecDE[0].str3, L"Y");
            EXPECT_EQ(dims.vecDE[0].str4, L"Z");
        }
        if (c.qd == 2) {
            EXPECT_EQ(dims.vecQD[0].str1, L"A");
            EXPECT_EQ(dims.vecQD[1].str1, L"a");
        }
        EXPECT_EQ(pub.m_public.stRegionDim.vecRegion.size(), c.records.empty() ? 0u : 1u);
        EXPECT_EQ(dims.strCheckCode, L"first");
        EXPECT_TRUE(pub.m_public.stRegionDim.strCheckCode.IsEmpty());  // no region pair
    }
    CheckCodeInfo() = {};

    // An earlier public data file in the folder is replaced.
    TestKit::TempFolder dir{"preptj-pub"};
    const CString folder = CString(os::text::FromUtf8(dir.Path()));
    ASSERT_TRUE(os::WriteFile(folder + L"input.pubdata", std::string(4096, 'x')));
    CTJPubData pub;
    pub.AddRecord(Item(1, L"q", L"d"));
    ASSERT_TRUE(pub.Save(folder));
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(folder + L"input.pubdata", bytes));
    EXPECT_EQ(bytes, TJ_V7_1::FileText(pub.m_public));
}

// The project's work folder is the work path joined to "<key>-<id>" as it is: with its closing "/" a
// folder inside it, without one a name that goes on the path's last part.
TEST(PrepTJBlocks, WorkFoldersJoinThePathAsItIs)
{
    TestKit::TempFolder dir{"preptj-work"};
    const CString root = CString(os::text::FromUtf8(dir.Path()));
    TJWorkInfo info;
    info.strProjKey = L"abc";
    info.nProjId = 7;
    info.strWorkPath = root + L"work/";
    ASSERT_TRUE(os::CreateDirectory(info.strWorkPath));
    EXPECT_EQ(ProjectWorkFolder(info), root + L"work/abc-7/");
    EXPECT_EQ(ProcessingFolder(info), root + L"work/abc-7/processtmp/");
    EXPECT_TRUE(os::IsDirectory(root + L"work/abc-7/processtmp"));
    info.strWorkPath = root + L"work";
    EXPECT_EQ(ProjectWorkFolder(info), root + L"workabc-7/");
}

// A flush of the blocks that fails gives 0 and leaves the block folder's number, and any block folder or
// public data, as they were.
TEST(PrepTJBlocks, AFailedFlushChangesNoOutput)
{
    TestKit::TempFolder dir{"preptj-flush"};
    RecordingTool tool;
    tool.info.strWorkPath = CString(os::text::FromUtf8(dir.Path()));
    tool.info.strProjKey = L"k";
    tool.info.nProjId = 1;
    tool.info.nBlockFolderNo = 5;
    ASSERT_TRUE(os::CreateDirectory(tool.info.strWorkPath + L"k-1"));
    ASSERT_TRUE(os::WriteFile(tool.info.strWorkPath + L"k-1/processtmp", "a file where the folder goes"));
    CTJData data;
    data.SetTool(&tool);
    data.m_blocks->AddSysVariable({L"FL_MainArea", L"", L"m2", L"1", L"Other", 2.0});
    EXPECT_EQ(data.Serialize(), 0);
    EXPECT_EQ(tool.info.nBlockFolderNo, 5);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path() + "k-1")) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"processtmp"});
}
