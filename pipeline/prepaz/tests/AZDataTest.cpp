// The collector of a run: blocks by identity, attributes, building areas, the public data and the
// files it writes.

#include <filesystem>

#include <gtest/gtest.h>

#include "AZData.h"
#include "AxisLocator/AxisPosMng.h"
#include "RecordingTool.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"

namespace {

namespace fs = std::filesystem;
using PrepAZ::BlockIdentity;
using PrepAZ::CAZData;
using PrepAZ::CCheckCodeStore;

AZ_V8::Result_Rec Row(const CString& qd, const CString& de = L"", const CString& billFlag = L"1")
{
    AZ_V8::Result_Rec r;
    r.Handle = L"H1";
    r.Region = L"未分区";
    r.QDCode = qd;
    r.DECode = de;
    r.BillFlag = billFlag;
    r.SystemKey = L"给排水&给水";
    r.AttrName = L"管径";
    r.AttrValue = L"DN100";
    return r;
}

struct AZDataTest : testing::Test {
    void SetUp() override
    {
        CCheckCodeStore::Destroy();
        data.SetTool(&tool);
        data.SetCalcMode(L"清单");
        AZ_V8::LibraryTexts libs;
        libs.QDLibGuid = L"QD-AZ";
        libs.DELibNumber = L"2";
        data.SetLibraryTexts(libs);
        data.SetGuidHandleMap(&guids);
    }
    void TearDown() override { CCheckCodeStore::Destroy(); }

    std::vector<BlockIdentity> Identities() const
    {
        std::vector<BlockIdentity> ids;
        for (const auto& [id, block] : data.Blocks()) ids.push_back(id);
        return ids;
    }

    RecordingTool tool;
    PrepAZ::GuidHandleMap guids = PrepAZ::MakeGuidHandleMap();
    CAZData data;
};

TEST_F(AZDataTest, BlocksOrderByFloorTextThenKeyAndCarryTheirInfo)
{
    CCheckCodeStore::Get().blockCodes[{L"10", L"2\\1\\1"}] = {L"10", L"2\\1\\1", L"stored"};
    AZ_V8::Result_Rec r = Row(L"030801001001");
    for (const wchar_t* floor : {L"2", L"10", L"1"}) {
        AZ_V8::Result_Rec copy = r;
        data.AddResultRec(copy, {floor, L"2\\1\\1"}, L"F" + CString(floor));
    }
    data.SetFloorInfo({L"1", L"首层", L"", L"", L"", L""}, L"1");
    data.SetFloorAxes({}, L"1", {});
    const std::vector<BlockIdentity> expected = {
        {L"1", L"$$axispos"}, {L"1", L"$$floordim"}, {L"1", L"2\\1\\1"}, {L"10", L"2\\1\\1"}, {L"2", L"2\\1\\1"}};
    EXPECT_EQ(Identities(), expected);
    const AZ_V8::BlockInfo& info = data.Blocks().at({L"10", L"2\\1\\1"})->Info;
    EXPECT_EQ(info.FloorName, L"F10");
    EXPECT_EQ(info.CheckCode, L"stored");
    EXPECT_EQ(info.CalcMode, L"清单");
    EXPECT_EQ(info.Libs.QDLibGuid, L"QD-AZ");
    EXPECT_EQ(info.Libs.DELibNumber, L"2");
    EXPECT_TRUE(data.Blocks().at({L"2", L"2\\1\\1"})->Info.CheckCode.IsEmpty());
}

TEST_F(AZDataTest, ResultRowsTrimmedDroppedAndFeedingThePublicData)
{
    struct Case {
        const wchar_t* qd;
        const wchar_t* de;
        const wchar_t* billFlag;
        bool kept;
        bool addsNorm;
    } cases[] = {
        {L" 030801001001 ", L"", L"1", true, false},  // bill level: no norm item
        {L"", L" 10-1 ", L"2", true, true},
        {L"", L"10-2", L"", true, true},     // the empty flag is a norm row too
        {L"  ", L"\t", L"2", false, false},  // only white space: no trace
    };
    int blocks = 0;
    size_t norms = 0;
    for (const Case& c : cases) {
        AZ_V8::Result_Rec r = Row(c.qd, c.de, c.billFlag);
        r.Region = CString(L"R") + c.de;
        data.AddResultRec(r, {L"1", CString(c.qd) + c.de}, L"首层");
        blocks += c.kept;
        norms += c.addsNorm;
        EXPECT_EQ(data.Blocks().size(), static_cast<size_t>(blocks)) << c.qd << c.de;
        EXPECT_EQ(data.Public().QDDEDim.DEs.size(), norms) << c.qd << c.de;
    }
    const AZ_V8::BlockData& first = *data.Blocks().at({L"1", L" 030801001001 "});
    EXPECT_EQ(first.Results.at(0).QDCode, L"030801001001");
    EXPECT_EQ(data.Public().QDDEDim.DEs.begin()->Code, L"10-1");
    EXPECT_EQ(data.Public().QDDEDim.QDs.size(), 2u);  // "030801001001" and ""
    EXPECT_EQ(data.Public().SysDim.SystemKeys, (AZ_V8::TextSet{L"给排水&给水"}));
    EXPECT_EQ(data.Public().RegionDim.Regions.size(), 3u);
    EXPECT_EQ(data.Public().RegionDim.Regions.begin()->Type, L"其它类型");
    // Rows of two other blocks of one floor text and plan region add no region; their equal bill item
    // (code, name, unit and features) no bill item.
    for (const wchar_t* block : {L"2\\1\\1", L"3\\1\\1"}) {
        AZ_V8::Result_Rec r = Row(L"030801002001");
        r.Region = L"R2";
        data.AddResultRec(r, {L"1", block}, L"首层");
    }
    EXPECT_EQ(data.Public().RegionDim.Regions.size(), 4u);
    EXPECT_EQ(data.Public().QDDEDim.QDs.size(), 3u);
}

TEST_F(AZDataTest, FirstAttributeTextIsPublicLaterDifferentOnesPrivate)
{
    PrepAZ::AttributeCatalogue catalogue;
    catalogue[L"G1@材质"] = {L"", L"基本属性"};
    catalogue[L"@管径"] = {L"", L"G"};
    data.SetFloorAttributes(catalogue, L"首层");
    guids[{L"首层", L"H1"}] = L"G1";
    const BlockIdentity id{L"1", L"2\\1\\1"};
    struct Case {
        const wchar_t* handle;
        const wchar_t* name;
        const wchar_t* value;
        size_t pub;
        size_t pri;
    } cases[] = {
        {L"H1", L"材质（跨层1）", L"钢", 1, 0},  // looked up by the plain name, stored whole
        {L"H2", L"材质（跨层1）", L"钢", 1, 1},  // no GUID: "@材质" is not there, text "钢" differs
        {L"H3", L"材质（跨层1）", L"", 1, 1},    // an empty text adds nothing
        {L"H1", L"材质（跨层1）", L"钢", 1, 1},  // the same text adds nothing
        {L"H4", L"管径", L"", 2, 1},             // the first text is the public one, also when it is only the group
        {L"Hx", L"管径", L"DN1", 2, 2},
    };
    for (const Case& c : cases) {
        data.AddAttribute(id, L"首层", c.handle, c.name, c.value);
        const AZ_V8::BlockData& b = *data.Blocks().at(id);
        EXPECT_EQ(b.PubAttrs.size(), c.pub) << c.handle << c.name;
        EXPECT_EQ(b.PriAttrs.size(), c.pri) << c.handle << c.name;
    }
    const AZ_V8::BlockData& b = *data.Blocks().at(id);
    EXPECT_EQ(*b.PubAttrs.begin(), (AZ_V8::PubAttrRec{L"材质（跨层1）", L"钢标高信息"}));
    EXPECT_EQ(b.PriAttrs.at(L"H2材质（跨层1）"), (AZ_V8::PriAttrRec{L"h2", L"钢"}));
    EXPECT_EQ(b.PriAttrs.at(L"Hx管径"), (AZ_V8::PriAttrRec{L"hx", L"DN1G"}));
    // A floor without a catalogue gives no group.
    EXPECT_EQ(data.GetAttributeGroup(L"第2层", L"H1", L"材质"), L"");
}

// The collector's hash maps key several texts as one: texts that join to the same letters stay apart.
TEST_F(AZDataTest, TextsThatJoinAlikeStayApart)
{
    const std::pair<const wchar_t*, const wchar_t*> pairs[] = {{L"1", L"23"}, {L"12", L"3"}, {L"", L"123"}};
    for (const auto& [a, b] : pairs) {
        guids[{a, b}] = CString(a) + L"|" + b;
        data.GetBlock({a, b}, L"首层")->Info.FloorName = CString(a) + L"|" + b;
        data.AddRegionRec(a, b);
        data.AddRegionRec(a, b);  // once is enough
    }
    EXPECT_EQ(data.Blocks().size(), 3u);
    EXPECT_EQ(data.Public().RegionDim.Regions.size(), 3u);
    for (const auto& [a, b] : pairs) {
        const CString joined = CString(a) + L"|" + b;
        ASSERT_NE(guids.Find(a, b), nullptr) << joined;
        EXPECT_EQ(*guids.Find(a, b), joined);
        EXPECT_EQ(data.GetBlock({a, b}, L"首层")->Info.FloorName, joined);
    }
    EXPECT_EQ(guids.Find(L"123", L""), nullptr);
    // The public data's bill and norm items and system keys, each given twice.
    for (int twice = 0; twice < 2; ++twice)
        for (const auto& [a, b] : pairs) {
            AZ_V8::Result_Rec r = Row(a, a, L"2");
            r.QDName = b;
            r.DEName = b;
            r.SystemKey = CString(a) + b + CString(a);
            data.AddResultRec(r, {L"1", L"2\\1\\1"}, L"首层");
        }
    EXPECT_EQ(data.Public().QDDEDim.QDs.size(), 3u);
    EXPECT_EQ(data.Public().QDDEDim.DEs.size(), 3u);
    EXPECT_EQ(data.Public().SysDim.SystemKeys.size(), 3u);
    // The first text of an attribute by (floor name, block key, name): the same letters otherwise joined
    // are other attributes, each public in its block.
    const BlockIdentity one{L"1", L"K"}, other{L"1", L"K管"};
    data.AddAttribute(one, L"首层", L"H1", L"管径", L"DN1");
    data.AddAttribute(other, L"首层", L"H1", L"径", L"DN2");
    EXPECT_EQ(data.Blocks().at(one)->PubAttrs.size(), 1u);
    EXPECT_EQ(data.Blocks().at(other)->PubAttrs.size(), 1u);
    EXPECT_TRUE(data.Blocks().at(other)->PriAttrs.empty());
}

TEST_F(AZDataTest, EmptyCatalogueIsReported)
{
    data.SetFloorAttributes({}, L"第2层");
    ASSERT_EQ(tool.log.size(), 1u);
    EXPECT_EQ(tool.log[0], L"楼层第2层没有获取到属性!");
    EXPECT_EQ(tool.status, tool.log);
}

TEST_F(AZDataTest, BuildingAreasAndFloorInfo)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* quantity;
    } rows[] = {
        {L"主体建筑面积", L"12.5"}, {L"主体建筑面积", L"7.5"},  {L"阳台建筑面积", L"3.25m2"},
        {L"阳台建筑面积", L"x"},    {L"阳台建筑面积", L"0x10"},  // decimal numbers only: no hexadecimal, infinity or NaN
        {L"阳台建筑面积", L"inf"},  {L"其它", L"100"}};
    for (const Case& c : rows) {
        AZ_V8::Result_Rec r;
        r.AttrName = c.name;
        r.Quantity = c.quantity;
        data.AddBuildingArea(L"首层", r);
    }
    AZ_V8::Result_Rec none;
    data.AddBuildingArea(L"第2层", none);  // names no area: the floor block is made all the same
    data.SetFloorInfo({L"1", L"首层", L"3600.000000.", L"0.000000.", L"1", L"820.000000."}, L"1,3,5");
    const AZ_V8::FloorInfo& area = data.Blocks().at({L"首层", L"$$floordim"})->Floor;
    EXPECT_EQ(area.MainArea, 20.0);
    EXPECT_EQ(area.BalconyArea, 3.25);
    EXPECT_TRUE(area.FloorText.IsEmpty());
    EXPECT_EQ(data.Blocks().count({L"第2层", L"$$floordim"}), 1u);
    const AZ_V8::FloorInfo& info = data.Blocks().at({L"1,3,5", L"$$floordim"})->Floor;
    EXPECT_EQ(info.FloorText, L"1,3,5");
    EXPECT_EQ(info.FloorCount, L"5");
    EXPECT_EQ(info.Name, L"首层");
    EXPECT_EQ(info.Code, L"1");
    EXPECT_EQ(info.LengthText, L"3600.000000.");
    EXPECT_EQ(info.ValueText, L"820.000000.");
    EXPECT_EQ(info.MainArea, 0.0);
}

TEST(CountFloors, SplitFloorsPiecesNotTheCount)
{
    const struct {
        const wchar_t* text;
        const wchar_t* count;
    } cases[] = {{L"1,5", L"5"},   {L"1,3,5", L"5"}, {L"5,5", L"2"}, {L"1，3", L"3"},
                 {L"2/4/6", L"3"}, {L"3", L"1"},     {L"B1", L"1"}};
    for (const auto& c : cases) EXPECT_EQ(PrepAZ::CountFloors(c.text), c.count) << c.text;
}

TEST_F(AZDataTest, AxisBlockHoldsTheMapAndPointTextsTwoToSeven)
{
    std::vector<AxisPosMng_Extract::AxisPointRec> points(1);
    points[0] = {L"首层", L"1", L"A", L"1/A", L"0.000", L"0.000", L"0.000"};
    data.SetFloorAxes({{L"首层", L"old"}}, L"首层", points);
    data.SetFloorAxes({{L"首层", L"axis"}}, L"首层", points);
    const AZ_V8::BlockData& b = *data.Blocks().at({L"首层", L"$$axispos"});
    EXPECT_EQ(b.Info.FloorMap, (AZ_V8::TextMap{{L"首层", L"axis"}}));
    ASSERT_EQ(b.AxisPoints.size(), 2u);
    EXPECT_EQ(b.AxisPoints[0], (AZ_V8::AxisJDPoint{L"1", L"A", L"1/A", L"0.000", L"0.000", L"0.000"}));
}

struct WrittenBlocks : AZDataTest {
    void SetUp() override
    {
        AZDataTest::SetUp();
        ASSERT_TRUE(folder.Ok());
        tool.info.strWorkPath = os::FromNativePath(folder.Path());
        tool.info.strProjKey = L"key";
        tool.info.nProjId = 7;
    }
    fs::path Project() const { return fs::path(folder.Path()) / "key-7"; }
    TestKit::TempFolder folder{"prepaz-blocks"};
};

TEST_F(WrittenBlocks, NumberedInIdentityOrderThenThePublicData)
{
    CCheckCodeStore::Get().dimCodes = {{L"q", L"QDDEDIM"}, {L"s", L"sysdim"}, {L"s2", L"sysdim"}};
    for (const wchar_t* floor : {L"2", L"1", L"10"}) {
        AZ_V8::Result_Rec r = Row(L"030801001001");
        data.AddResultRec(r, {floor, L"QTXM"}, floor);
    }
    ASSERT_TRUE(data.WriteBlocks());
    const fs::path blocks = Project() / "blocksfile-4";
    std::vector<CString> floors;
    for (int i = 1; i <= 3; ++i) {
        std::string bytes;
        ASSERT_TRUE(os::ReadFile(os::FromNativePath((blocks / (std::to_string(i) + ".block")).string()), bytes));
        EXPECT_EQ(bytes.substr(0, 31), "22 serialization::archive 9 0 0");
        EXPECT_EQ(bytes.find('\n'), bytes.size() - 1);
        AZ_V8::BlockData b;
        ASSERT_TRUE(TextArchive::LoadFromText(bytes, b));
        floors.push_back(b.Info.FloorText);
    }
    EXPECT_EQ(floors, (std::vector<CString>{L"1", L"10", L"2"}));
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(os::FromNativePath((blocks / "input.pubdata").string()), bytes));
    AZ_V8::PublicData pub;
    ASSERT_TRUE(TextArchive::LoadFromText(bytes, pub));
    EXPECT_EQ(pub.QDDEDim.CheckCode, L"q");  // found ignoring case
    EXPECT_EQ(pub.SysDim.CheckCode, L"s");   // the first of a type
    EXPECT_EQ(pub.RegionDim.CheckCode, L"");
    EXPECT_EQ(pub.QDDEDim.Libs.QDLibGuid, L"QD-AZ");
}

TEST_F(WrittenBlocks, WithoutBlocksOnlyThePublicDataInFolderOne)
{
    ASSERT_TRUE(data.WriteBlocks());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Project() / "blocksfile-1")) names.push_back(e.path().filename());
    EXPECT_EQ(names, (std::vector<std::string>{"input.pubdata"}));
}

TEST_F(WrittenBlocks, StopsAtTheFirstUnwritableFile)
{
    for (const wchar_t* key : {L"a", L"b", L"c", L"d"}) {
        AZ_V8::Result_Rec r = Row(L"1");
        data.AddResultRec(r, {L"1", key}, L"1");
    }
    fs::create_directories(Project() / "blocksfile-5" / "3.block");  // a folder where the third file goes
    EXPECT_FALSE(data.WriteBlocks());
    const fs::path blocks = Project() / "blocksfile-5";
    EXPECT_TRUE(fs::is_regular_file(blocks / "1.block"));
    EXPECT_TRUE(fs::is_regular_file(blocks / "2.block"));
    EXPECT_FALSE(fs::exists(blocks / "4.block"));
    EXPECT_FALSE(fs::exists(blocks / "input.pubdata"));
}

}  // namespace
