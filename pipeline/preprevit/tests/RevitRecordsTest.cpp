// The public data of an exported model byte for byte, as the common stage reads what the
// preprocessing writes.

#include <gtest/gtest.h>

#include "PrepRevit/REVIT_PUB.h"
#include "TextArchiveTestKit/GoldenText.h"

namespace {

using TextArchive::LoadFromText;
using TextArchive::SaveToText;
using TextArchiveTestKit::kHeader;
using TextArchiveTestKit::Repeat;
using TextArchiveTestKit::U16;

// An empty record still spells out its whole structure, so the size is fixed; stale data in the
// target must not survive a load.
TEST(RevitRecords, EmptyPublicDataIs69Bytes)
{
    const std::string file = REVIT_PUB::FileText(REVIT_PUB::PublicData());
    // The record's and the text class's preambles, three empty texts, three empty lists.
    EXPECT_EQ(file, kHeader + " 0 0 0 0 0  0  0 " + Repeat(" 0 0 0 0", 3) + "\n");
    // An empty text is " 0 ", a length and an empty body after its separator, hence the double
    // blanks. After the header come 8 bytes of preambles, 3 x 3 of texts, 3 x 8 of lists and the
    // newline: 42, which leaves 27 for the header.
    EXPECT_EQ(file.size(), 69u);

    // Filled beforehand, so the checks below fail if loading skips an empty text or appends to a
    // list instead of replacing it.
    REVIT_PUB::PublicData back;
    back.uploadDir = L"stale";
    back.floors.resize(2);
    ASSERT_TRUE(LoadFromText(file, back));
    EXPECT_TRUE(back.uploadDir.IsEmpty());
    EXPECT_TRUE(back.floors.empty());
}

// One group with a single item; `first` lands in nameFromEntry4 and `second` in entry9Set.
REVIT_PUB::StGroupAttr Group(const wchar_t* name, bool first, bool second)
{
    return {name, {REVIT_PUB::StItemAttr{L"宽度", L"300", L"mm", first, second}}};
}

REVIT_PUB::PublicData FullRecord()
{
    REVIT_PUB::PublicData pub;
    pub.modelFile = L"work/k-25/pubfiles/EngExp.hsf";
    pub.uploadDir = L"work/k-25/uploadfile/";
    pub.scheduleFile = L"work/k-25/pubfiles/Schedule.rar";
    // The two groups carry opposite flags, so a reader that swaps the flags or the groups is
    // noticed.
    pub.templates.push_back({L"0123456789abcdef0123456789abcdef",
                             L"结构柱",
                             L"混凝土",
                             L"C30 矩形柱",
                             {Group(L"尺寸标注", true, false), Group(L"材质", false, true)}});
    REVIT_PUB::StFloorAttr floor{L"1", {}};
    // Takes its guid from the template pushed above, so the templates have to be filled first.
    floor.elements.push_back(
        {L"结构柱", L"混凝土", L"KZ1", pub.templates[0].guid, L"e-17", {Group(L"其他", true, true)}});
    pub.floors.push_back(floor);
    pub.floors.push_back({L"4,5", {}});  // a floor without elements keeps its record
    // Numbers stay texts here: "0.000" and "3600.0" must come back with their zeros, which a
    // detour through a number could lose.
    pub.axisPoints.push_back({L"1", L"3600", L"A", L"1", L"A/1", L"0.000", L"-12.500", L"3600.0"});
    return pub;
}

TEST(RevitRecords, EveryFieldReadsBackUnchanged)
{
    const REVIT_PUB::PublicData pub = FullRecord();
    REVIT_PUB::PublicData back;
    ASSERT_TRUE(LoadFromText(REVIT_PUB::FileText(pub), back));

    EXPECT_EQ(back.modelFile, pub.modelFile);
    EXPECT_EQ(back.uploadDir, pub.uploadDir);
    EXPECT_EQ(back.scheduleFile, pub.scheduleFile);

    // The sizes are asserted, not just expected, because the indexing after them would run past an
    // empty list.
    ASSERT_EQ(back.templates.size(), 1u);
    const REVIT_PUB::StTmplAttr& t = back.templates[0];
    EXPECT_EQ(t.guid, pub.templates[0].guid);
    EXPECT_EQ(t.category1, L"结构柱");
    EXPECT_EQ(t.category2, L"混凝土");
    EXPECT_EQ(t.text, L"C30 矩形柱");
    ASSERT_EQ(t.groups.size(), 2u);
    EXPECT_EQ(t.groups[1].name, L"材质");
    ASSERT_EQ(t.groups[0].items.size(), 1u);
    const REVIT_PUB::StItemAttr& item = t.groups[0].items[0];
    EXPECT_EQ(item.name, L"宽度");
    EXPECT_EQ(item.value, L"300");
    EXPECT_EQ(item.third, L"mm");
    EXPECT_TRUE(item.nameFromEntry4);
    EXPECT_FALSE(item.entry9Set);
    EXPECT_FALSE(t.groups[1].items[0].nameFromEntry4);
    EXPECT_TRUE(t.groups[1].items[0].entry9Set);

    ASSERT_EQ(back.floors.size(), 2u);
    EXPECT_EQ(back.floors[0].floorKey, L"1");
    ASSERT_EQ(back.floors[0].elements.size(), 1u);
    const REVIT_PUB::StHandleAttr& e = back.floors[0].elements[0];
    EXPECT_EQ(e.category1, L"结构柱");
    EXPECT_EQ(e.category2, L"混凝土");
    EXPECT_EQ(e.text, L"KZ1");
    EXPECT_EQ(e.templateGuid, t.guid);
    EXPECT_EQ(e.key, L"e-17");
    // The item inside this group is not checked field by field; the comparison of the two file
    // texts at the end covers it.
    ASSERT_EQ(e.groups.size(), 1u);
    EXPECT_EQ(e.groups[0].name, L"其他");
    EXPECT_EQ(back.floors[1].floorKey, L"4,5");
    EXPECT_TRUE(back.floors[1].elements.empty());

    ASSERT_EQ(back.axisPoints.size(), 1u);
    const REVIT_PUB::AxisJDPoint& p = back.axisPoints[0];
    EXPECT_EQ(p.floorKey, L"1");
    EXPECT_EQ(p.floorLevel, L"3600");
    EXPECT_EQ(p.axis1, L"A");
    EXPECT_EQ(p.axis2, L"1");
    EXPECT_EQ(p.label, L"A/1");
    EXPECT_EQ(p.x, L"0.000");
    EXPECT_EQ(p.y, L"-12.500");
    EXPECT_EQ(p.levelText, L"3600.0");

    // And the file it makes again is the same.
    EXPECT_EQ(REVIT_PUB::FileText(back), REVIT_PUB::FileText(pub));
}

// Flags as "1" and "0"; a Chinese text as its UTF-16 units and raw bytes, no code page between.
TEST(RevitRecords, FlagsAndChineseTextsAsWritten)
{
    // SaveToText gives the bare archive, without the newline that ends FileText's result. The two
    // empty texts give " 0  0 " and the flags follow as "1 0".
    const std::string item = SaveToText(REVIT_PUB::StItemAttr{L"高", L"", L"", true, false});
    EXPECT_EQ(item, kHeader + " 0 0 0 0 1 " + U16(L"高") + " 0  0  1 0");

    // The length counts UTF-16 units, not bytes: 2 for these two characters.
    const std::string floor = SaveToText(REVIT_PUB::StFloorAttr{L"首层", {}});
    EXPECT_EQ(floor, kHeader + " 0 0 0 0 2 " + U16(L"首层") + " 0 0 0 0");  // the list: preamble, count, item version
}

TEST(RevitRecords, NewerClassVersionIsRefused)
{
    // The empty record with the top record's class version raised to 1.
    std::string file = REVIT_PUB::FileText(REVIT_PUB::PublicData());
    // Swaps " 0 0" for " 0 1", four characters for four, so everything behind the version keeps
    // its place and only the version can cause the refusal.
    file.replace(kHeader.size(), 4, " 0 1");
    REVIT_PUB::PublicData back;
    TextArchive::ArchiveError error;
    EXPECT_FALSE(LoadFromText(file, back, &error));
}

}  // namespace
