/*
 * Checks the steps that turn raw attribute values into catalogue text: unit conversion, zero
 * clean-up, repairs that depend on the discipline, and the final layout. The first tests pass
 * values or maps that are changed in place, so each works on a copy of its table entry. The text
 * tests write a small GBK definition file, load it into a catalogue and build text from attribute
 * maps, where the definitions decide the order, labels and groups and the maps supply only values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AttrValues.h"
#include "AttributeMng.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace {

using AttrCatalog::AttributeMap;

TEST(ConvertAttributeValue, UnitsRoundingAndZeros)
{
    struct Case {
        const wchar_t* value;
        const wchar_t* label;
        const wchar_t* expected;
    };
    // The unit in the label sets the divisor: 2500 with (m) is divided by 1000 and printed as
    // 2.50, while 3000 gives a plain 3. With (mm) the value is rounded to a whole number, halves
    // away from zero, so -12.5 becomes -13. A result that rounds to zero loses its sign: -1 with
    // (m) is -0.001 and becomes 0. Text that does not start with a number stays, and an empty
    // label leaves even 0.0 alone.
    const Case cases[] = {
        {L"2500", L"长度(m)", L"2.50"},
        {L"3000", L"长度(m)", L"3"},
        {L"12.5", L"高度(MM)", L"13"},
        {L"-12.5", L"高度(mm)", L"-13"},
        {L"12.4", L"(mm)", L"12"},
        {L"0.000004", L"长度(m)", L"0.000004"},
        {L"-0.000", L"长度(m)", L"0"},
        {L"-0.000", L"无单位", L"0"},
        {L"-1", L"长度(m)", L"0"},
        {L"abc", L"长度(m)", L"abc"},
        {L"1500000", L"面积(m2)", L"1.50"},
        {L"2000000000", L"体积(m3)", L"2"},
        {L"1500000", L"面积", L"1500000"},
        {L"2500mm", L"长度(m)", L"2.50"},
        {L"  2.5e3", L"长度(m)", L"2.50"},
        {L"2500", L"", L"2500"},
        {L"", L"长度(m)", L""},
        {L"0.0", L"", L"0.0"},
        // "(mm)" is looked for first, then "(m)", "(m2)", "(m3)".
        {L"1500000", L"(m2)(mm)", L"1500000"},
        {L"1500000", L"(m3)(m2)", L"1.50"},
    };
    for (const Case& c : cases) {
        std::wstring value = c.value;
        AttrCatalog::ConvertAttributeValue(value, c.label);
        EXPECT_EQ(value, c.expected) << os::text::ToUtf8(c.value) << " " << os::text::ToUtf8(c.label);
    }
}

TEST(ConvertAttributeValue, NormaliseZeroOnlyChangesZeroTexts)
{
    // A text made up only of minus signs, points and zeros becomes 0, even "--." with no digit in
    // it. An empty text stays empty, and one other character, as in 0a, is enough to keep the
    // text.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {{L"-0", L"0"}, {L"0.00", L"0"},      {L"--.", L"0"},
                                                               {L"", L""},    {L"0.001", L"0.001"}, {L"0a", L"0a"}};
    for (const auto& [in, out] : cases) {
        std::wstring value = in;
        AttrCatalog::NormaliseZero(value);
        EXPECT_EQ(value, out) << os::text::ToUtf8(in);
    }
}

TEST(ApplyDisciplineFixes, RebarAndInstallationRepairs)
{
    struct Case {
        const char* what;
        int discipline;
        AttributeMap in, out;
    };
    const Case cases[] = {
        {"sloping by angle keeps the part before @",
         0,
         {{L"SlopingType", L"按放坡角度"}, {L"SlopingValue", L"30@0.5"}},
         {{L"SlopingType", L"按放坡角度"}, {L"SlopingValue", L"30"}}},
        {"other sloping types keep the part after @",
         0,
         {{L"SlopingType", L"按系数"}, {L"SlopingValue", L"30@0.5@1"}},
         {{L"SlopingType", L"按系数"}, {L"SlopingValue", L"0.5@1"}}},
        {"a value without @ stays",
         0,
         {{L"SlopingType", L"按系数"}, {L"SlopingValue", L"30"}},
         {{L"SlopingType", L"按系数"}, {L"SlopingValue", L"30"}}},
        {"no sloping type, no cut", 0, {{L"SlopingValue", L"30@0.5"}}, {{L"SlopingValue", L"30@0.5"}}},
        {"0 is 否", 0, {{L"CutCloumnHatBySlabEdge", L"0"}}, {{L"CutCloumnHatBySlabEdge", L"否"}}},
        {"否 stays", 0, {{L"CutCloumnHatBySlabEdge", L"否"}}, {{L"CutCloumnHatBySlabEdge", L"否"}}},
        {"anything else is 是", 0, {{L"CutCloumnHatBySlabEdge", L""}}, {{L"CutCloumnHatBySlabEdge", L"是"}}},
        {"civil works repairs nothing",
         1,
         {{L"CutCloumnHatBySlabEdge", L"0"}, {L"SlopingType", L"按放坡角度"}, {L"SlopingValue", L"30@0.5"}},
         {{L"CutCloumnHatBySlabEdge", L"0"}, {L"SlopingType", L"按放坡角度"}, {L"SlopingValue", L"30@0.5"}}},
        {"a whole pressure is exchanged",
         2,
         {{L"ConduitPress", L"50"}, {L"ThicknessOfProtection", L"1.6"}},
         {{L"ConduitPress", L"1.6"}, {L"ThicknessOfProtection", L"50"}}},
        {"a pressure with a point stays",
         2,
         {{L"ConduitPress", L"1.6"}, {L"ThicknessOfProtection", L"50"}},
         {{L"ConduitPress", L"1.6"}, {L"ThicknessOfProtection", L"50"}}},
        {"an empty value exchanges nothing",
         2,
         {{L"ConduitPress", L"50"}, {L"ThicknessOfProtection", L""}},
         {{L"ConduitPress", L"50"}, {L"ThicknessOfProtection", L""}}},
        {"rebar leaves the pressure",
         0,
         {{L"ConduitPress", L"50"}, {L"ThicknessOfProtection", L"1.6"}},
         {{L"ConduitPress", L"50"}, {L"ThicknessOfProtection", L"1.6"}}},
    };
    for (const Case& c : cases) {
        AttributeMap map = c.in;
        AttrCatalog::ApplyDisciplineFixes(map, c.discipline);
        // Comparing whole maps also shows that no repair adds a key that was absent from the
        // input.
        EXPECT_EQ(map, c.out) << c.what;
    }
}

TEST(BuildCatalogueText, RecordsInDefinitionOrderGroupedOnce)
{
    TestKit::TempFolder temp("attrtext");
    const std::string path = temp.Path() + "defs.xml";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the catalogue loads it. Binary mode keeps the GBK bytes unchanged.
    std::ofstream(path, std::ios::binary) << os::text::ToGbk(
        LR"x(<r><spec name="建筑"><type name="墙">
        <attr name="几何"><key name="长度(m)">Length</key><key name="高度(mm)">Height</key></attr>
        <attr name="材料"><key name="砼标号">ConcreteGrade</key></attr>
        <attr name="几何"><key name="宽度">Width</key></attr>
        <attr name="空"><key name="">Depth</key></attr></type></spec></r>)x");
    AttrCatalog::CAttributeMng catalogue;
    catalogue.Config().LoadDefinitionFile(path);
    // The names probe different paths: Height and Length are converted by their labels, Width has
    // no unit, ConcreteGrade is empty, Depth has a definition with an empty label, and Volume has
    // no definition. The last two must not appear in the text.
    const AttributeMap map = {{L"Height", L"2999.5"}, {L"Length", L"12000"}, {L"ConcreteGrade", L""},
                              {L"Width", L"240"},     {L"Depth", L"5"},      {L"Volume", L"9"}};
    const std::wstring text =
        AttrCatalog::BuildCatalogueText(catalogue, os::text::ToGbk(L"墙"), os::text::ToGbk(L"建筑"), 1001, map);
    // Length comes before Height because the definitions are in that order, although the map sorts
    // Height first. Neighbouring records share one group heading, but 几何 is written again after 材料
    // has come between. 12000 becomes 12, 2999.5 rounds to 3000, and the empty grade is written as
    // éEmptyé.
    EXPECT_EQ(text,
              L"é#$#é几何é$#$é长度(m)é*$*é12é$#$é高度(mm)é*$*é3000"
              L"é#$#é材料é$#$é砼标号é*$*ééEmptyé"
              L"é#$#é几何é$#$é宽度é*$*é240");
    // The map keeps its raw values; other names find no definitions.
    EXPECT_EQ(map.at(L"Length"), L"12000");
    // The type name selects the definitions; 柱 has none in the file, so the result is empty even
    // though the map has values.
    EXPECT_EQ(AttrCatalog::BuildCatalogueText(catalogue, os::text::ToGbk(L"柱"), os::text::ToGbk(L"建筑"), 1002, map),
              L"");
}

TEST(BuildCatalogueText, TemplateValuesFillWhatTheComponentLacks)
{
    TestKit::TempFolder temp("attrtext");
    const std::string path = temp.Path() + "defs.xml";
    std::ofstream(path, std::ios::binary) << os::text::ToGbk(
        LR"x(<r><spec name="建筑"><type name="墙">
        <attr name="几何"><key name="长度(m)">Length</key><key name="高度(mm)">Height</key></attr>
        <attr name="材料"><key name="砼标号">ConcreteGrade</key></attr></type></spec></r>)x");
    AttrCatalog::CAttributeMng catalogue;
    catalogue.Config().LoadDefinitionFile(path);
    // Takes the component's own values and, optionally, a pointer to template values that lie
    // beneath them; null means that there is no second layer.
    const auto text = [&](const AttributeMap& own, const AttributeMap* under) {
        return AttrCatalog::BuildCatalogueText(catalogue, os::text::ToGbk(L"墙"), os::text::ToGbk(L"建筑"), 1001, own,
                                               under);
    };
    struct Case {
        const char* what;
        AttributeMap own, fromTemplate;
    };
    // The cases place template names before, between and after the component's names in map order,
    // because a walk over two sorted maps could go wrong at either end or on a shared name.
    const Case cases[] = {
        {"no template values", {{L"Height", L"3000"}, {L"Length", L"2000"}}, {}},
        {"names apart", {{L"Height", L"3000"}}, {{L"ConcreteGrade", L"C30"}, {L"Length", L"2000"}}},
        {"the component's value wins",
         {{L"Height", L"3000"}, {L"Length", L"2000"}},
         {{L"Height", L"100"}, {L"Length", L"9000"}, {L"ConcreteGrade", L"C30"}}},
        {"template names before and after",
         {{L"Height", L"3000"}},
         {{L"Aaa", L"1"}, {L"ConcreteGrade", L"C30"}, {L"Zzz", L"2"}}},
        {"only unknown component names", {{L"Unknown", L"1"}}, {{L"Length", L"2000"}}},
    };
    for (const Case& c : cases) {
        // What the walk of both gives is the text of one map where the component's names win.
        AttributeMap combined = c.own;
        // Inserting a range leaves existing keys alone, so the component's value stays wherever
        // both maps have the name.
        combined.insert(c.fromTemplate.begin(), c.fromTemplate.end());
        EXPECT_EQ(text(c.own, &c.fromTemplate), text(combined, nullptr)) << c.what;
    }
    // The loop compares two results of the same function, so this literal text pins the actual
    // values. Length comes from the template, 9000 giving 9, while the component's Height of 3000
    // beats the template's 100. It refers to the third case by index, so the case order matters.
    EXPECT_EQ(text({{L"Height", L"3000"}}, &cases[2].fromTemplate),
              L"é#$#é几何é$#$é长度(m)é*$*é9é$#$é高度(mm)é*$*é3000é#$#é材料é$#$é砼标号é*$*éC30");
}

}  // namespace
