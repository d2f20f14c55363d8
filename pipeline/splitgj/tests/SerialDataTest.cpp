// The serial files "rpdata" and "rhdata": their bytes, their duplicate checks and the region records.

#include <gtest/gtest.h>

#include "BlockTools.h"
#include "GJSerialData.h"
#include "TextArchiveTestKit/GoldenText.h"

namespace {

using GJBlock::CGJSerialData_RegionHandle;
using GJBlock::CGJSerialData_Report;
using TextArchiveTestKit::kHeader;
using TextArchiveTestKit::U16;

// A text as the archive writes it: a blank, its length in characters, a blank, then the
// characters. 柱 therefore starts with " 1 ", and an empty text is " 0 " with its closing blank,
// which is how the expected strings below spell empty fields.
std::string T(const CString& s) { return " " + std::to_string(s.GetLength()) + " " + U16(std::wstring(s)); }

class SerialData : public ::testing::Test {
protected:
    // These texts come back in the expected file headers, region records and log lines, so
    // changing one here means changing them there. The index must be an ordinary one, as the keys
    // $$area and $$axispos lead to empty files.
    void SetUp() override
    {
        task_.info.blockName = L"1";
        task_.info.floorCode = L"1";
        task_.info.floorKey = L"1";
        task_.info.typeFolder = L"柱";
        task_.info.subTypeFolder = L"框架柱";
        task_.info.comIndex = L"0123456789abcdef0123456789abcdef";
    }
    // The kind matters for the key: a piccom component is keyed with its private key, a comp
    // component with an empty one.
    GJ_V8::Component_Rec Component(const wchar_t* name, const wchar_t* kind = L"piccom")
    {
        GJ_V8::Component_Rec c;
        c.Int1 = 1;
        c.Count = 2;
        c.Kind = kind;
        c.Text7 = L"type2001";
        c.Text12 = name;
        return c;
    }
    // Bars from here differ in their region alone, so two of them have different region keys just
    // when the region texts differ. Count 4, grade 3 and diameter 12 are the "4 3 12" in the
    // expected report.
    GJ_V8::SteelBar_Rec Bar(const wchar_t* region)
    {
        GJ_V8::SteelBar_Rec b;
        b.Diameter = 12;
        b.BarKind = 2;
        b.Grade = 3;
        b.Count = 4;
        b.JointType = L"绑扎";
        b.Region = region;
        b.Category = L"未分类";
        return b;
    }
    // Must stay declared before the task, which is given its address on construction.
    BlockRecorder tool_;
    FixedTask task_{&tool_};
};

TEST_F(SerialData, ReportWithTwoQuantitiesWritesSharedPointers)
{
    CGJSerialData_Report report(&tool_, &task_);
    const GJ_V8::Component_Rec c = Component(L"KZ1");
    ASSERT_TRUE(report.AddTuyuan(c, L"pk"));
    // Must be made from the same component and private key as the call above, because AddQuantity
    // finds the component by this key.
    const CString key = report.ComponentKey(c, L"pk");
    ASSERT_TRUE(report.AddQuantity(Bar(L"r1"), key));
    ASSERT_TRUE(report.AddQuantity(Bar(L"r2"), key));
    bool ok = false;
    const SerialFileData* file = report.Build(ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(file->name, L"rpdata");

    const auto& t = *report.Data().components.begin()->second;
    // The fields of one quantity, without the pointer data before them. The component is object 0
    // and the quantities are objects 1 and 2. The first quantity also carries its class data,
    // while the second repeats only the class number, hence the short " 8\n2" before it.
    const auto quantity = [&](const CString& regionKey) {
        return T(key) + T(regionKey) + " 0 " + T(L"绑扎") + " 0 " + " 2" + " 0 " + " 4 3 12 0 0 0";
    };
    const CString r1 = t.quantities[0]->regionKey, r2 = t.quantities[1]->regionKey;
    // classes: block 0, text 1, map 2, pair 3, shared pointer 4, component 5, list 6, shared pointer 7,
    // quantity 8, summaries 9, map 10
    const std::string expected = kHeader + " 0 0" + " 0 0" + T(L"柱") + T(L"框架柱") + T(L"1") + T(L"idkey") +
                                 " 0 0 1 0" + " 0 0" + T(key) + " 0 1 5 1 0\n0" + " 2" + T(L"idkey") + T(L"type2001") +
                                 " 0 " + T(L"KZ1") + " 0 " + T(key) + T(t.attributeKey) + T(L"pk") + " 0 0 2 1" +
                                 " 0 1 8 1 0\n1" + quantity(r1) + " 8\n2" + quantity(r2) + " 0 0 0 0" + " 0 0 0 0";
    EXPECT_EQ(file->content, expected);
    // Loading the text again shows that it is readable as well as equal, and that the quantities
    // keep the order in which they were added.
    GJFILESERIAL::SerialBlockData back;
    ASSERT_TRUE(TextArchive::LoadFromText(file->content, back));
    ASSERT_EQ(back.components.size(), 1u);
    EXPECT_EQ(back.components.begin()->second->quantities.size(), 2u);
    EXPECT_EQ(back.components.begin()->second->quantities[1]->regionKey, r2);
}

TEST_F(SerialData, RegionRecordsWriteTheRegionKeyBeforeTheBlockName)
{
    CGJSerialData_Report report(&tool_, &task_);
    const GJ_V8::Component_Rec c = Component(L"KZ1");
    ASSERT_TRUE(report.AddTuyuan(c, L""));
    const CString key = report.ComponentKey(c, L"");
    // The handles are added as h2, then h1, so that the ascending order expected below cannot come
    // from the order of adding.
    ASSERT_TRUE(report.AddJTTuyuan({1, 2, L"KZ1", L"h2"}, key));
    ASSERT_TRUE(report.AddJTTuyuan({1, 3, L"KZ1", L"h1"}, key));
    // The region r1 comes twice: three quantities must give two region records.
    for (const wchar_t* r : {L"r1", L"r2", L"r1"}) ASSERT_TRUE(report.AddQuantity(Bar(r), key));
    CGJSerialData_RegionHandle regions(&tool_, &task_);
    regions.CollectFrom(report.Data());
    ASSERT_EQ(regions.Regions().size(), 2u);
    // The 5 is the project id that the recorder returns; with another one the keys would not match
    // those in the records.
    const CString r1 = GJBlock::RegionKey(L"5", Bar(L"r1")), r2 = GJBlock::RegionKey(L"5", Bar(L"r2"));
    // The order of the two keys is not plain from the region names, so the test asks the archive's
    // own comparison which comes first.
    const bool r1First = TextArchive::FieldsLess(std::tie(r1), std::tie(r2));
    EXPECT_EQ(regions.Regions()[0].regionKey, r1First ? r1 : r2);
    // Handles are not divided among regions: each record lists both handles of the component.
    for (const auto& region : regions.Regions()) {
        EXPECT_EQ(region.floors, L"1");
        EXPECT_EQ(region.elementIds, (std::vector<CString>{L"h1", L"h2"}));
    }
    bool ok = false;
    const SerialFileData* file = regions.Build(ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(file->name, L"rhdata");
    const auto& first = regions.Regions()[0];
    // Just the start is compared, up to the handles of the first record. The first 2 counts the
    // regions, the second the handles, and the region key stands before the floor.
    const std::string start =
        kHeader + " 0 0 2 0" + " 0 0" + " 0 0" + T(first.regionKey) + T(L"1") + " 0 0 2 0" + T(L"h1") + T(L"h2");
    EXPECT_EQ(file->content.substr(0, start.size()), start);
    // The text must end without a line break.
    EXPECT_NE(file->content.back(), '\n');
}

TEST_F(SerialData, DuplicatesAreRefusedAndLogged)
{
    CGJSerialData_Report report(&tool_, &task_);
    const GJ_V8::Component_Rec c = Component(L"KZ1");
    ASSERT_TRUE(report.AddTuyuan(c, L""));
    EXPECT_FALSE(report.AddTuyuan(c, L""));
    const CString key = report.ComponentKey(c, L"");
    EXPECT_TRUE(report.AddJTTuyuan({1, 2, L"KZ1", L"h1"}, key));
    // The handle alone decides: another name and another component key do not make h1 acceptable
    // again.
    EXPECT_FALSE(report.AddJTTuyuan({1, 2, L"KZ2", L"h1"}, L"other"));
    EXPECT_EQ(report.Data().sameData.at(L"h1")->componentKey, key);  // the first stays
    EXPECT_FALSE(report.AddQuantity(Bar(L"r"), L"nokey"));
    EXPECT_TRUE(report.Data().components.at(key)->quantities.empty());  // in neither file
    // Three calls were refused, and each left one line, in the order of the calls. A line ends
    // with the key or handle that was refused.
    ASSERT_EQ(tool_.log.size(), 3u);
    EXPECT_EQ(tool_.log[0], L"添加图元key有重复-1-柱-框架柱-" + key);
    EXPECT_EQ(tool_.log[1], L"同一楼层有相同handle-1-柱-框架柱-h1");
    EXPECT_EQ(tool_.log[2], L"添加工程量信息时报-1-柱-框架柱-nokey");

    // A component without a drawing is keyed with the empty private key, as the element tables key
    // it, so its quantities find it.
    const GJ_V8::Component_Rec plain = Component(L"KZ9", L"comp");
    ASSERT_TRUE(report.AddTuyuan(plain, L"pk"));
    EXPECT_TRUE(report.AddQuantity(Bar(L"r"), report.ComponentKey(plain, L"")));
}

TEST_F(SerialData, FloorBlocksAndEmptyBlocksHaveEmptyFiles)
{
    for (const wchar_t* key : {L"$$area", L"$$axispos", L"ordinary"}) {
        task_.info.comIndex = key;
        CGJSerialData_Report report(&tool_, &task_);
        CGJSerialData_RegionHandle regions(&tool_, &task_);
        // The two special keys get a component, so their empty report is due to the key and not to
        // missing data. The ordinary block gets none and is empty for that reason.
        if (std::wstring(key) != L"ordinary") {
            ASSERT_TRUE(report.AddTuyuan(Component(L"KZ1"), L""));
        }
        bool ok = false;
        // An empty file is a success: Build still returns a file object, with empty content, and
        // sets `ok` to true.
        EXPECT_TRUE(report.Build(ok)->content.empty()) << key;
        EXPECT_TRUE(ok);
        EXPECT_TRUE(regions.Build(ok)->content.empty()) << key;
        EXPECT_TRUE(ok);
    }
}

// The report's components in ascending order of key, its handles in ascending order; a component
// without quantities writes an empty vector (count 0, item version 1); a region file needs both
// handles and quantities.
TEST_F(SerialData, OrderEmptyQuantitiesAndRegionsOfNeither)
{
    CGJSerialData_Report report(&tool_, &task_);
    const GJ_V8::Component_Rec c = Component(L"KZ1");
    ASSERT_TRUE(report.AddTuyuan(c, L"pk"));
    const CString key = report.ComponentKey(c, L"pk");
    bool ok = false;
    const auto& t = *report.Data().components.begin()->second;
    // Same as the report with two quantities up to the private key; after it the count is 0 and no
    // object data follows.
    const std::string expected = kHeader + " 0 0" + " 0 0" + T(L"柱") + T(L"框架柱") + T(L"1") + T(L"idkey") +
                                 " 0 0 1 0" + " 0 0" + T(key) + " 0 1 5 1 0\n0" + " 2" + T(L"idkey") + T(L"type2001") +
                                 " 0 " + T(L"KZ1") + " 0 " + T(key) + T(t.attributeKey) + T(L"pk") + " 0 0 0 1" +
                                 " 0 0 0 0" + " 0 0 0 0";
    EXPECT_EQ(report.Build(ok)->content, expected);
    CGJSerialData_RegionHandle none(&tool_, &task_);
    none.CollectFrom(report.Data());  // no handles
    EXPECT_TRUE(none.Build(ok)->content.empty());

    ASSERT_TRUE(report.AddJTTuyuan({1, 2, L"KZ1", L"h2"}, key));
    ASSERT_TRUE(report.AddJTTuyuan({1, 3, L"KZ1", L"h1"}, key));
    // A new collector is used for each state of the report, so nothing gathered earlier can
    // influence the result.
    CGJSerialData_RegionHandle handlesOnly(&tool_, &task_);
    handlesOnly.CollectFrom(report.Data());  // handles, no quantities
    EXPECT_TRUE(handlesOnly.Build(ok)->content.empty());
    EXPECT_TRUE(ok);

    const GJ_V8::Component_Rec other = Component(L"KZ0");
    ASSERT_TRUE(report.AddTuyuan(other, L"pk"));
    const CString otherKey = report.ComponentKey(other, L"pk");
    std::vector<CString> keys, handles;
    for (const auto& [k, v] : report.Data().components) keys.push_back(k);
    for (const auto& [h, v] : report.Data().sameData) handles.push_back(h);
    // As with the region keys, which component comes first is found with the archive's comparison,
    // since KZ0 sorting before KZ1 says nothing about their keys.
    const bool keyFirst = TextArchive::FieldsLess(std::tie(key), std::tie(otherKey));
    EXPECT_EQ(keys, keyFirst ? (std::vector<CString>{key, otherKey}) : (std::vector<CString>{otherKey, key}));
    EXPECT_EQ(handles, (std::vector<CString>{L"h1", L"h2"}));
    const std::string content = report.Build(ok)->content;
    // Looks for the keys with their length in front, as they are written. A key occurs again
    // inside its component, but `find` returns the first place, which is the map entry.
    EXPECT_LT(content.find(T(keyFirst ? key : otherKey)), content.find(T(keyFirst ? otherKey : key)));
}

}  // namespace
