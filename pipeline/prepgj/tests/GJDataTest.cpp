// The data writer's rules: floors, the folder chain, blocks and their keys, the public data.

#include <filesystem>

#include <gtest/gtest.h>

#include "GJData.h"
#include "MainLogic.h"
#include "QVIMDB/QVIMProjectObject.h"
#include "RecordingTool.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "Utilities/Tools.h"
#include "os/TextCodec.h"

namespace {

using namespace QVIMEXPIMP::Interface;
using PrepGJ::CGJData;

// Gives back the four values it was built with. The id is the code again, and the elevations and
// the count are default values, so a test built on this floor shows nothing about how those are
// read.
struct FakeFloor : IQVIMFloor {
    FakeFloor(std::wstring c, std::wstring n, QVIMValue h, QVIMValue a)
        : code(std::move(c)), name(std::move(n)), height(std::move(h)), area(std::move(a))
    {}
    std::wstring code, name;
    QVIMValue height, area;
    std::wstring GetId() override { return code; }
    std::wstring GetCode() override { return code; }
    std::wstring GetName() override { return name; }
    QVIMValue GetHeight() override { return height; }
    QVIMValue GetElevation1() override { return {}; }
    QVIMValue GetElevation2() override { return {}; }
    QVIMValue GetTopElevation() override { return {}; }
    QVIMValue GetArea() override { return area; }
    QVIMValue GetCount() override { return {}; }
};

// Hands out pointers into its own vector, so a list from GetFloors holds only until floors is next
// changed. The tests fill the vector first and call ReadFloors afterwards.
struct FakeFloors : IQVIMFloorSource {
    std::vector<FakeFloor> floors;
    std::vector<IQVIMFloor*> GetFloors() override
    {
        std::vector<IQVIMFloor*> list{nullptr};  // null entries are passed over
        for (FakeFloor& f : floors) list.push_back(&f);
        return list;
    }
};

// Takes the digest with the library's own function, so the expected block keys are computed from
// readable folder paths instead of being written out as hex.
CString Md5(const wchar_t* text) { return KVX_TOOLS::GetStrMd5Code(CString(text)); }

// Heights come out in millimetres and areas in square metres: 3.3 m gives 3300, and 20000 square
// centimetres give 2. Two codes joined by a comma, plain or full-width, are the ends of a range,
// so "3,6" gives 3, 4, 5 and 6, while a slash only separates, so "3/6" gives 3 and 6.
TEST(GJData, FloorValuesAndCodes)
{
    struct {
        const wchar_t* code;
        QVIMValue height, area;
        double mm, m2;
        std::vector<CString> codes;
    } cases[] = {
        {L"1", {L"3.3", QVIM_UNIT_M}, {L"20000", QVIM_UNIT_CM2}, 3300, 2, {L"1"}},
        {L"3,4,5", {L"1", QVIM_UNIT_KM}, {L"5", QVIM_UNIT_KM2}, 1000000, 5000000, {L"3", L"4", L"5"}},
        {L"3,6", {L"2", QVIM_UNIT_DM}, {L"7", QVIM_UNIT_DM2}, 200, 0.07, {L"3", L"4", L"5", L"6"}},
        {L"3，5", {L"3", QVIM_UNIT_CM}, {L"9000000", QVIM_UNIT_MM2}, 30, 9, {L"3", L"4", L"5"}},
        {L"3/6", {L"7", QVIM_UNIT_MM}, {L"3", QVIM_UNIT_M2}, 7, 3, {L"3", L"6"}},
        // The leading decimal, as the design's _wtof reads it: no hexadecimal, infinity or NaN.
        {L"7", {L"0x10", QVIM_UNIT_M}, {L"inf", QVIM_UNIT_M2}, 0, 0, {L"7"}},
        {L"8", {L"2.5m", QVIM_UNIT_M}, {L"nan", QVIM_UNIT_M2}, 2500, 0, {L"8"}},
    };
    // A new CGJData for each case, because every floor here has the name "F" and would otherwise
    // meet the entry of the case before.
    for (const auto& c : cases) {
        FakeFloors source;
        source.floors.emplace_back(c.code, L"F", c.height, c.area);
        CGJData data;
        ASSERT_TRUE(data.ReadFloors(&source));
        // One entry, although the source lists two pointers: the leading null adds none.
        ASSERT_EQ(data.Floors().size(), 1u);
        // Entries are found by the floor's name, not by its code.
        const CGJData::FloorEntry& f = data.Floors().at(L"F");
        // Compared to within a few units in the last place, since a unit conversion such as 7
        // square decimetres to 0.07 need not be exact in binary.
        EXPECT_DOUBLE_EQ(f.height, c.mm) << os::text::ToUtf8(c.code);
        EXPECT_DOUBLE_EQ(f.area, c.m2) << os::text::ToUtf8(c.code);
        EXPECT_EQ(f.codes, c.codes) << os::text::ToUtf8(c.code);
    }
}

// A small model: a building, floor "1" (首层) with type folders, a user folder at floor level, and
// folders that lead nowhere.
class GJDataBlocks : public ::testing::Test {
protected:
    // Prepares everything a component needs before one is added: the tool with its paths, the
    // floors, the public values and the folder tree. The tests then add their components, attach
    // the folders and add the area and axis blocks, in that order.
    void SetUp() override
    {
        // Work path, project key and project id together make the output folder, here "k-3" below
        // the temporary folder.
        tool_.info.strWorkPath = os::text::FromUtf8(temp_.Path()) + L"/";
        tool_.info.strProjKey = L"k";
        tool_.info.nProjId = 3;
        // A static call, so the store outlives a single test; dropping it here keeps codes left by
        // an earlier test out of these blocks.
        PrepGJ::CCheckCodeStore::Destroy();
        floors_.floors.emplace_back(L"1", L"首层", QVIMValue{L"3", QVIM_UNIT_M}, QVIMValue{L"100", QVIM_UNIT_M2});
        data_.SetTool(&tool_);
        ASSERT_TRUE(data_.ReadFloors(&floors_));
        // The project guid and the qddeDir below are set before any component arrives. The columns
        // block is later expected to carry both, the area block neither.
        data_.Public().projectGuid = L"G";
        data_.Public().qddeDimInfo.qddeDir = L"pubfiles/QDDEDir/";
        // Each folder names its parent by id, and a component's place is found by going up. From
        // folder 4 the way is 3, 2, 1: sub-type 框架柱, type 柱, floor folder "1", building. The floor
        // folder is tied to its floor by the floor name 首层.
        const struct {
            int id, parent;
            const wchar_t *name, *type, *floorName;
        } folders[] = {
            {1, 0, L"建筑", L"buiding", L""},     {2, 1, L"1", L"myfloor", L"首层"},
            {3, 2, L"柱", L"comtypeflod", L""},   {4, 3, L"框架柱", L"ecadype", L""},
            {5, 2, L"梁", L"comtypeflod", L""},   {6, 1, L"自定义", L"userfold", L""},
            {7, 6, kLong40, L"comtypeflod", L""}, {8, 2, kExact32, L"comtypeflod", L""},
            {20, 21, L"a", L"userfold", L""},  // a cycle that never reaches the building
            {21, 20, L"b", L"userfold", L""},     {30, 1, L"?", L"other", L""},
        };
        for (const auto& f : folders) {
            GJ_V8::Fold_Rec r;
            r.Id = f.id;
            r.ParentId = f.parent;
            r.Count = 1;
            r.Name = f.name;
            r.Type = f.type;
            r.FloorName = f.floorName;
            data_.AddFolder(r);
        }
    }

    // Text12 differs for each id, so components sharing a block still bring separate public
    // attributes.
    void AddComponent(int id, int folder)
    {
        GJ_V8::Component_Rec c;
        c.Int1 = id;
        c.FolderId = folder;
        c.Text7 = L"kz";
        c.Text12 = CString::Formatted(L"C%d", id);
        data_.AddComponent(c);
    }

    // One name above the 32-unit limit and one exactly on it, to show on which side of the limit
    // the cutting begins.
    static constexpr const wchar_t* kLong40 =
        L"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    static constexpr const wchar_t* kExact32 = L"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二";
    TestKit::TempFolder temp_{"gjdata"};
    // data_ keeps company with tool_ through SetTool, which takes its address, so tool_ is
    // declared first and destroyed later.
    RecordingTool tool_;
    FakeFloors floors_;
    CGJData data_;
};

// Five of the eight components find a place and fill four blocks, as 1 and 2 share one. With the
// area and axis blocks of floor "1" that makes six.
TEST_F(GJDataBlocks, ComponentsGroupByFloorAndFolderPath)
{
    AddComponent(1, 4);
    AddComponent(2, 4);   // same floor, type and sub-type: the same block
    AddComponent(3, 5);   // no third level: "其它"
    AddComponent(4, 7);   // under the user folder at floor level
    AddComponent(5, 8);   // a 32-character type folder
    AddComponent(6, 99);  // a missing folder: dropped
    AddComponent(7, 20);  // a cycle: dropped, and the walk ends
    AddComponent(8, 30);  // a folder type of no meaning: dropped
    GJ_V8::SteelBar_Rec bar;
    // Int1 names the component a bar belongs to, so this bar goes to the columns block.
    bar.Int1 = 1;
    bar.Region = L"施工段1";
    bar.Category = L"";
    data_.AddRebar(bar);
    bar.Int1 = 6;  // of a dropped component
    data_.AddRebar(bar);
    // Components 1 and 2 lie in the same block, so the record ends there whichever of its two ids
    // is followed.
    data_.AddSameComponent({1, 2, L"x", L"h"});
    data_.AttachFolders();
    data_.AddAreaBlocks();
    // Without an axis source the floor still gets its axis block.
    data_.AddAxisBlocks(nullptr);

    // The digest covers the folder path alone, each level led by "$". The floor is the other half
    // of the key, so equal paths on two floors stay two blocks.
    const CString columns = Md5(L"$柱$框架柱"), beams = Md5(L"$梁$其它");
    const CString user = Md5((std::wstring(L"∮自定义$") + kLong40 + L"$其它").c_str());
    const CString exact = Md5((std::wstring(L"$") + kExact32 + L"$其它").c_str());
    std::vector<CGJData::BlockKey> keys;
    for (const auto& [key, block] : data_.GetBlocks()) keys.push_back(key);
    // Per group name: "$$area" and "$$axispos" before the digests, then the digests in order.
    std::vector<CGJData::BlockKey> digests = {{L"1", columns}, {L"1", beams}, {L"1", exact}};
    // The order of the digests depends on their values, so the expected keys are sorted with the
    // map's own comparison.
    std::sort(digests.begin(), digests.end(), CGJData::KeyLess());
    std::vector<CGJData::BlockKey> expected = {{L"1", L"$$area"}, {L"1", L"$$axispos"}};
    expected.insert(expected.end(), digests.begin(), digests.end());
    expected.push_back({L"∮自定义", user});
    EXPECT_EQ(keys, expected);

    const GJ_V8::BlockData& c = *data_.GetBlocks().at({L"1", columns});
    ASSERT_EQ(c.components.size(), 2u);
    EXPECT_EQ(c.info.floorName, L"首层");
    EXPECT_EQ(c.info.floorFolderId, 2);
    EXPECT_EQ(c.info.typeFolder, L"柱");
    EXPECT_EQ(c.info.subTypeFolder, L"框架柱");
    EXPECT_DOUBLE_EQ(c.info.floorHeight, 3000);
    EXPECT_DOUBLE_EQ(c.info.floorArea, 100);
    EXPECT_EQ(c.info.qddeDir, L"pubfiles/QDDEDir/");
    EXPECT_EQ(c.info.projectGuid, L"G");
    EXPECT_EQ(c.info.floorCodes, std::vector<CString>{L"1"});
    // Two bars were added; the one of component 6 went with its component.
    ASSERT_EQ(c.bars.size(), 1u);
    ASSERT_EQ(c.sameData.size(), 1u);
    std::vector<int> folderIds;
    for (const auto& f : c.folders) folderIds.push_back(f.Id);
    EXPECT_EQ(folderIds, (std::vector<int>{2, 3, 4}));  // not the building
    EXPECT_EQ(c.pubAttrs.size(), 2u);                   // C1 and C2, no catalogue entry

    EXPECT_EQ(data_.GetBlocks().at({L"1", beams})->info.subTypeFolder, L"其它");
    const GJ_V8::BlockInfo& u = data_.GetBlocks().at({L"∮自定义", user})->info;
    // A user folder at floor level stands in for the floor: its marked name is the key and its own
    // id, 6, the floor folder. No floor lies behind it, so name, area and codes stay empty.
    EXPECT_EQ(u.floorKey, L"∮自定义");
    EXPECT_TRUE(u.floorName.IsEmpty());
    EXPECT_EQ(u.floorArea, 0);
    EXPECT_TRUE(u.floorCodes.empty());
    EXPECT_EQ(u.floorFolderId, 6);

    const GJ_V8::BlockInfo& area = data_.GetBlocks().at({L"1", L"$$area"})->info;
    EXPECT_EQ(area.floorName, L"首层");
    // The block comes from the floor list and not from a folder, hence -1.
    EXPECT_EQ(area.floorFolderId, -1);
    EXPECT_TRUE(area.qddeDir.IsEmpty());
    EXPECT_TRUE(area.projectGuid.IsEmpty());

    // One region entry per bar and block; the empty classification becomes "未分类".
    ASSERT_EQ(data_.Public().regionDimInfo.regions.size(), 1u);
    EXPECT_EQ(*data_.Public().regionDimInfo.regions.begin(), (GJ_V8::RegionRec{L"施工段1", L"未分类", L"1"}));

    // Written: six blocks into folder 7; long names cut to 29 characters and "...", 32 kept.
    ASSERT_TRUE(data_.Write());
    EXPECT_EQ(tool_.info.nBlockFolderNo, 7);
    const std::filesystem::path folder = temp_.Path() + "/k-3/blocksfile-7";
    GJ_V8::BlockData last, exactBlock;
    // Files are numbered from 1 in key order, so the user folder's block, last among the keys, is
    // file 6.
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(folder / "6.block"), last));
    EXPECT_EQ(last.info.typeFolder, CString(kLong40).Left(29) + L"...");
    EXPECT_EQ(last.info.comIndex, user);
    bool found32 = false;
    // Files 1 and 2 are the area and axis blocks. The three digest blocks take 3 to 5 in an order
    // set by their digests, so all three are searched.
    for (int i = 3; i <= 5; ++i) {
        GJ_V8::BlockData b;
        ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(folder / (std::to_string(i) + ".block")), b));
        found32 = found32 || b.info.typeFolder == kExact32;
    }
    EXPECT_TRUE(found32);
    GJ_V8::PublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(folder / "input.pubdata"), pub));
    EXPECT_EQ(pub.projectGuid, L"G");
}

// Three floors give two blocks each. The floor coded "3,4" counts once and keeps both codes in its
// blocks.
TEST_F(GJDataBlocks, FloorsWithoutComponentsGiveTheirTwoBlocks)
{
    floors_.floors.clear();
    for (const wchar_t* code : {L"1", L"2", L"3,4"})
        floors_.floors.emplace_back(code, std::wstring(L"F") + code, QVIMValue{}, QVIMValue{});
    // A second reading replaces the first: were 首层 from SetUp still there, eight blocks would be
    // written and 7.block would exist.
    ASSERT_TRUE(data_.ReadFloors(&floors_));
    data_.AttachFolders();
    data_.AddAreaBlocks();
    data_.AddAxisBlocks(nullptr);
    ASSERT_TRUE(data_.Write());
    EXPECT_EQ(tool_.info.nBlockFolderNo, 7);
    const std::filesystem::path folder = temp_.Path() + "/k-3/blocksfile-7";
    EXPECT_TRUE(std::filesystem::exists(folder / "6.block"));
    EXPECT_FALSE(std::filesystem::exists(folder / "7.block"));
    EXPECT_TRUE(std::filesystem::exists(folder / "input.pubdata"));
    GJ_V8::BlockData b;
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(folder / "6.block"), b));
    EXPECT_EQ(b.info.comIndex, L"$$axispos");
    EXPECT_EQ(b.info.floorCodes, (std::vector<CString>{L"3", L"4"}));
}

TEST(GJRunRecords, BarKindAndDefaults)
{
    // Names are measured and cut in UTF-16 code units, never inside a character beyond U+FFFF.
    const std::wstring wide(17, L'\U00020000');  // 34 units
    // The limit is 32 units; a longer name keeps at most 29 before the dots. Seventeen wide
    // characters are 34 units, and 29 would split the fifteenth, so 14 stay, 28 units. After
    // fifteen "a" seven wide characters fit exactly, 15 + 14 = 29; after twenty "a" only four do,
    // 28 units.
    const struct {
        std::wstring text, cut;
    } names[] = {
        {L"abc", L"abc"},
        {std::wstring(32, L'a'), std::wstring(32, L'a')},
        {std::wstring(33, L'a'), std::wstring(29, L'a') + L"..."},
        {wide.substr(0, 16), wide.substr(0, 16)},
        {wide, wide.substr(0, 14) + L"..."},
        {std::wstring(15, L'a') + wide.substr(0, 9), std::wstring(15, L'a') + wide.substr(0, 7) + L"..."},
        {std::wstring(20, L'a') + wide.substr(0, 7), std::wstring(20, L'a') + wide.substr(0, 4) + L"..."},
    };
    for (const auto& n : names)
        EXPECT_EQ(PrepGJ::CGJData::CutName(CString(n.text)), CString(n.cut)) << os::text::ToUtf8(n.text);
    // Bit 0x200 gives kind 2 and is asked before 0x400, which gives 3, so 0x600 is 2. With neither
    // bit set the kind is 1, whatever the lowest bit says.
    struct {
        int flags, kind;
    } kinds[] = {{0, 1}, {0x200, 2}, {0x400, 3}, {0x600, 2}, {0x1, 1}};
    for (const auto& k : kinds) EXPECT_EQ(PrepGJ::CMainLogic::BarKind(k.flags), k.kind) << k.flags;
}

}  // namespace
