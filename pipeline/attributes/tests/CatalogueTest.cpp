/*
 * Checks the attribute catalogue from a model built in memory to the finished texts, section
 * categories and template store. Most tests build a Model, bind it through the fixture, load their
 * own small definitions and compare a floor's whole map of texts with a literal one. Others look
 * at the stages beneath: the template store, a component's own attribute list and the order of
 * calls on the model. The order in which names are walked matters in several of them, since it
 * decides which of two equal keys is kept or overwritten.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "AttributeMng.h"
#include "ModelBinding.h"
#include "QVIMModel/QVIMComponentType.h"
#include "TemplateAttributes.h"

namespace {

using namespace ModelDbTestKit;
using AttrCatalog::CAttributeMng;
using Texts = AttrMng_Extract::AttributeTexts;

// Attribute numbers as the model stores them. The key table turns a number into the key that the
// definitions name, 8011 into CSCategory for example, so a number used here shows in a text only
// if the test's XML holds its key.
constexpr int kHeight = 10, kThickness = 11, kLength = 14, kWidth = 15, kCSCategory = 8011;
constexpr int kCutColumnHat = 6002, kSlopingType = 9005, kSlopingValue = 9006;
constexpr int kProtection = 20004, kPress = 20005;

// The name of a key element is the label shown in the text, and its content is the attribute key.
// A type such as 墙-QVIMBeam serves a template part of type QVIMBeam on a wall, and 门-墙 serves a
// door that depends on a wall. There is no spec for 装饰, so the door's text also depends on that
// domain being read as 建筑.
const wchar_t kCivilDefinitions[] =
    LR"x(<r><spec name="建筑">
 <type name="墙"><attr name="几何"><key name="长度(m)">Length</key><key name="高度(mm)">Height</key><key name="厚度">Thickness</key></attr>
  <attr name="其他"><key name="类型">QVIMType</key><key name="自定义">自定义</key><key name="施工段类别">CSCategory</key></attr></type>
 <type name="墙-QVIMBeam"><attr name="部件"><key name="长度(m)">Length</key><key name="类型">QVIMType</key></attr></type>
 <type name="门-墙"><attr name="门"><key name="宽度">Width</key></attr></type>
 <type name="柱"><attr name="柱"><key name="高度(mm)">Height</key></attr></type>
 <type name="施工段"><attr name="段"><key name="施工段类别">CSCategory</key></attr></type>
</spec></r>)x";

// One floor with components and one without, plus a wall template with two parts that several
// components share. The expected texts of many tests are worked out from these values, so a change
// here must be followed through all of them.
Model CivilModel()
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_TJ;
    m.floors = {MakeFloor(L"F1", L"1", L"首层"), MakeFloor(L"F2", L"2", L"二层")};
    Template wall = MakeTemplate(L"墙模板", 0, 1001, L"墙模板文本");
    // The template supplies a height and a section category. W1 has neither of its own and takes
    // both, while S1 and S2 have a category of their own that competes with the template's.
    wall.attributes.values = {{1, {{kHeight, L"3000"}, {kCSCategory, L"模板类"}}}};
    wall.parts = {MakePart(L"部件A", L"A文本", 0, 1003), MakePart(L"部件B", L"B文本", 6, 1004)};
    wall.parts[0].attributes.values = {{-1, {{kLength, L"500"}}}};
    m.templates = {wall};

    Component w1 = MakeComponent(L"W1", L"F1", 0, 1001, L"墙1", L"结构\\墙\\墙1", L"墙模板");
    // Thickness is given under discipline 1 and under the common -1, and 240 wins over 999. Length
    // stands only under -1, so 12000 is used.
    w1.attributes.values = {{1, {{kThickness, L"240"}}}, {-1, {{kLength, L"12000"}, {kThickness, L"999"}}}};
    // A user attribute is a record of numbered fields: for a component, 4 holds the name and 1 the
    // value. The name 自定义 is also a key in the definitions, which is how 甲 gets into W1's text.
    w1.attributes.user = {{{4, L"自定义"}, {1, L"甲"}}, {{0, L"模板名"}, {1, L"乙"}}};
    Component d1 = MakeComponent(L"D1", L"F1", 6, 1007, L"门1", L"装饰\\门\\门1", L"", L"W1", true);
    d1.attributes.values = {{1, {{kWidth, L"900"}}}};
    Component s1 = MakeComponent(L"S1", L"F1", 0, 1210, L"施工段1", L"施工段1", L"墙模板");
    // Present but empty, which differs from absent: the text shows an empty marker, while the
    // section category falls back to the template's.
    s1.attributes.values = {{1, {{kCSCategory, L""}}}};
    Component s2 = MakeComponent(L"S2", L"F1", 0, 1210, L"施工段2", L"施工段2", L"墙模板");
    s2.attributes.values = {{1, {{kCSCategory, L"主体"}}}};
    Component i1 =
        MakeComponent(L"I1", L"F1", 0, QVIM::Product::QVIM_COMP_TEMPLATE_INSTANCE, L"实例1", L"结构\\实例1", L"墙模板");
    Component dependentChild = MakeComponent(L"I1-a", L"F1", 0, 1001, L"子墙", L"结构\\墙\\子墙", L"", L"", true);
    dependentChild.attributes.values = {{1, {{kThickness, L"200"}}}};
    Component freeChild = MakeComponent(L"I1-b", L"F1", 0, 1002, L"子柱", L"结构\\柱\\子柱");
    freeChild.attributes.values = {{1, {{kHeight, L"100"}}}};
    // The first child is marked dependent and is filed under the instance's name and its own path;
    // the second is free and is filed under its own name, 子柱.
    i1.children = {dependentChild, freeChild};
    m.components = {w1, d1, s1, s2, i1};
    return m;
}

// Binds a model and gives the tests a catalogue with definitions they control. The catalogue
// itself is made by the test, so one test can bind it several times or release it.
class AttrCatalogue : public ModelBinding {
protected:
    // Init, then the test's definitions in place of the installed ones.
    bool Init(CAttributeMng& catalogue, const Model& model, int discipline, const wchar_t* definitions)
    {
        QVIMEXPIMP::Interface::IQVIMProjectObject* project = Bind(model);
        const bool ok = catalogue.Init(Manager(), project, discipline);
        // Must follow Init, which loads the installed definitions; loading a file replaces what
        // was there. With a null pointer the installed ones stay.
        if (definitions) catalogue.Config().LoadDefinitionFile(WriteDefinitions(definitions));
        return ok;
    }
    // Starts from an empty map, so an unknown floor and a floor without components look alike in
    // the result. A test that must tell them apart calls GetAttributes with a filled map.
    static Texts Floor(CAttributeMng& catalogue, const wchar_t* key)
    {
        Texts texts;
        CString floor = key;
        catalogue.GetAttributes(floor, texts);
        return texts;
    }
};

TEST_F(AttrCatalogue, CivilWorksKeysTextsAndSections)
{
    CAttributeMng catalogue;
    ASSERT_TRUE(Init(catalogue, CivilModel(), 1, kCivilDefinitions));
    // é#$#é opens a group, é$#$é a label within it, and é*$*é parts the label from its value.
    // Groups and labels follow the order of the definitions. 类型 is not among the template's
    // values: it comes from the type's name.
    const std::wstring wallTemplate =
        L"é#$#é几何é$#$é高度(mm)é*$*é3000é#$#é其他é$#$é类型é*$*éQVIMWallé$#$é施工段类别é*$*é模板类";
    // The stored 500 is shown as 0.50 under 长度(m), and the definitions are those of 墙-QVIMBeam.
    const std::wstring partA = L"é#$#é部件é$#$é长度(m)é*$*é0.50é$#$é类型é*$*éQVIMBeam";
    // The first text of a pair is the template's, the second the component's full text. Components
    // are filed under their key (W1), but parts under the component's name and the part's text
    // (墙1#A文本).
    const Texts expected = {
        // Own attributes win over the template's; discipline values over common ones.
        {L"W1",
         {wallTemplate,
          L"é#$#é几何é$#$é长度(m)é*$*é12é$#$é高度(mm)é*$*é3000é$#$é厚度é*$*é240"
          L"é#$#é其他é$#$é类型é*$*éQVIMWallé$#$é自定义é*$*é甲é$#$é施工段类别é*$*é模板类"}},
        // A template part: only a template text, named with the part's type.
        {L"墙1#A文本", {partA, L""}},
        // A dependent door on a wall: "-" and the host's name; 装饰 reads as 建筑.
        {L"D1", {L"", L"é#$#é门é$#$é宽度é*$*é900"}},
        {L"S1", {L"é#$#é段é$#$é施工段类别é*$*é模板类", L"é#$#é段é$#$é施工段类别é*$*ééEmptyé"}},
        {L"S2", {L"é#$#é段é$#$é施工段类别é*$*é模板类", L"é#$#é段é$#$é施工段类别é*$*é主体"}},
        // A template instance is named by its template's domain and type.
        {L"I1", {wallTemplate, L""}},
        {L"实例1#A文本", {partA, L""}},
        {L"实例1#结构\\墙\\子墙", {L"", L"é#$#é几何é$#$é厚度é*$*é200é#$#é其他é$#$é类型é*$*éQVIMWall"}},
        {L"子柱", {L"", L"é#$#é柱é$#$é高度(mm)é*$*é100"}},
    };
    // The stale entry must be gone afterwards: a known floor replaces the map's content instead of
    // adding to it.
    Texts texts = {{L"stale", {L"x", L"y"}}};
    CString floor = L"1";
    catalogue.GetAttributes(floor, texts);
    EXPECT_EQ(texts, expected);
    // The comparison above already decides; this loop names the unexpected keys in readable UTF-8
    // when it fails.
    for (const auto& [key, pair] : texts) EXPECT_TRUE(expected.count(key)) << os::text::ToUtf8(key);

    std::map<CString, CString> sections = {{L"stale", L"x"}};
    // Keys are the floor's code, a dollar sign and the section's name. S1 reads differently here
    // than in its text, where the own empty value is shown as éEmptyé.
    catalogue.GetSectionCategories(sections);
    // The own empty value falls back to the template's.
    EXPECT_EQ(sections, (std::map<CString, CString>{{L"1$施工段1", L"模板类"}, {L"1$施工段2", L"主体"}}));

    // A floor without components empties the map; an unknown one leaves it.
    Texts kept = {{L"k", {L"a", L"b"}}};
    floor = L"9";
    catalogue.GetAttributes(floor, kept);
    EXPECT_EQ(kept.size(), 1u);
    floor = L"2";
    catalogue.GetAttributes(floor, kept);
    EXPECT_TRUE(kept.empty());

    // Release keeps the section categories of the last civil-works floor.
    catalogue.GetAttributes(floor = L"1", kept);
    catalogue.Release();
    // 4 is the code of a catalogue that is not bound; a refused Init gives the same.
    EXPECT_EQ(catalogue.DisciplineCode(), 4);
    sections.clear();
    catalogue.GetSectionCategories(sections);
    EXPECT_EQ(sections.size(), 2u);
    EXPECT_TRUE(catalogue.Floors().empty());
    EXPECT_TRUE(catalogue.Config().Definitions().empty());
    // The map goes in empty, so this proves that a released catalogue adds nothing.
    catalogue.GetAttributes(floor = L"1", kept = {});
    EXPECT_TRUE(kept.empty());
}

// The model's templates, components and children are walked in UTF-16 unit order, as the design's
// maps hand them out: a name above U+FFFF (a surrogate pair) before one from U+E000 to U+FFFF. The
// first template's part of a name stays; of two children that give one key, the later writes last.
TEST_F(AttrCatalogue, ModelMapsAreWalkedInUtf16Order)
{
    Model m = CivilModel();
    m.templates.clear();
    m.components.clear();
    // By code point U+E000 comes first. In UTF-16 U+10000 starts with the unit D800, which is
    // below E000, so it comes first there. The list is in code point order, so the expected
    // results can't come from the order of insertion.
    const std::pair<const wchar_t*, const wchar_t*> names[] = {{L"\uE000", L"111"}, {L"\U00010000", L"222"}};
    // The part under U+E000 gets 1003 and the one under U+10000 gets 1004, so the type found tells
    // which template was read first.
    int type = 1003;
    for (const auto& [name, height] : names) {
        Template t = MakeTemplate(name, 0, 1001, name);
        t.parts = {MakePart(L"部件", L"文本", 0, type++)};
        m.templates.push_back(t);
        Component parent = MakeComponent(name, L"F1", 0, 1002, name, name);
        // Both children are free and named 子柱, so both write under that key. The heights 111 and
        // 222 show which came last.
        Component child = MakeComponent(std::wstring(name) + L"-c", L"F1", 0, 1002, L"子柱", L"结构\\柱\\子柱");
        child.attributes.values = {{1, {{kHeight, height}}}};
        parent.children = {child};
        m.components.push_back(parent);
    }
    CAttributeMng catalogue;
    ASSERT_TRUE(Init(catalogue, m, 1, kCivilDefinitions));
    int domain = -1, partType = -1;
    ASSERT_TRUE(catalogue.Templates().FindType(L"部件", domain, partType));
    // Where the first entry stays, the earlier name wins: U+10000 with 1004.
    EXPECT_EQ(partType, 1004) << "the part of the template named above U+FFFF comes first";
    const Texts texts = Floor(catalogue, L"1");
    ASSERT_TRUE(texts.count(L"子柱"));
    // Where the last write stays, the later name wins: U+E000 with 111.
    EXPECT_EQ(texts.at(L"子柱").second, L"é#$#é柱é$#$é高度(mm)é*$*é111");
}

// A component's attributes come in UTF-16 unit order of their names: of two user attributes whose
// names have the same local-code-page bytes ("x" and a character GBK lacks), the one whose name lies
// above U+FFFF (a surrogate pair) comes before the one from U+E000 to U+FFFF and is the one the text
// takes.
TEST_F(AttrCatalogue, AttributesComeInUtf16OrderOfTheirNames)
{
    Model m = CivilModel();
    Component wall = MakeComponent(L"W9", L"F1", 0, 1001, L"墙9", L"结构\\墙\\墙9");
    // The unit D840 that begins U+20000 is below FFFD, so 甲 is met first. Both the order in this
    // list and code point order would give 乙.
    wall.attributes.user = {{{4, L"x\uFFFD"}, {1, L"乙"}}, {{4, L"x\U00020000"}, {1, L"甲"}}};
    m.components = {wall};
    CAttributeMng catalogue;
    // GBK has neither character, so both names become the bytes of "x?", the key defined here.
    ASSERT_TRUE(Init(
        catalogue, m, 1,
        LR"(<r><spec name="建筑"><type name="墙"><attr name="其他"><key name="名">x?</key></attr></type></spec></r>)"));
    const Texts texts = Floor(catalogue, L"1");
    ASSERT_TRUE(texts.count(L"W9"));
    EXPECT_EQ(texts.at(L"W9").second, L"é#$#é其他é$#$é名é*$*é甲");
}

TEST_F(AttrCatalogue, TemplatesKeepTypesAttributesAndParts)
{
    Model m = CivilModel();
    Template other = MakeTemplate(L"柱模板", 0, 1002, L"");
    // 部件A repeats a part name of 墙模板, and the second part bears the name of its own template: the
    // two ways in which names can collide.
    other.parts = {MakePart(L"部件A", L"另一A", 6, 1004), MakePart(L"柱模板", L"同名", 6, 1003)};
    other.parts[1].attributes.values = {{1, {{kHeight, L"7"}}}};
    other.attributes.values = {{1, {{kHeight, L"8"}}}};
    m.templates.push_back(other);
    CAttributeMng catalogue;
    // The installed definitions are kept, since this test reads the template store and builds no
    // text.
    ASSERT_TRUE(Init(catalogue, m, 1, nullptr));
    const auto& templates = catalogue.Templates();
    // 部件A is (0, 1003) from 墙模板 and not (6, 1004); 柱模板 is (6, 1003) from the part and not (0,
    // 1002) from the template.
    const std::map<std::wstring, std::pair<int, int>> types = {
        {L"墙模板", {0, 1001}}, {L"部件B", {6, 1004}}, {L"柱模板", {6, 1003}}, {L"部件A", {0, 1003}}};
    // 墙模板 comes first in name order, so its 部件A stays; 柱模板's part named like it wins over it.
    EXPECT_EQ(templates.Types(), types);
    // 7 is the part's height; the template's own 8 is dropped along with its type.
    EXPECT_EQ(templates.Attributes().at(L"柱模板"), (AttrCatalog::AttributeMap{{L"Height", L"7"}}));
    // The store holds the raw 500, unlike the 0.50 of the texts.
    EXPECT_EQ(templates.Attributes().at(L"部件A"), (AttrCatalog::AttributeMap{{L"Length", L"500"}}));
    EXPECT_EQ(templates.Attributes().count(L"部件B"), 0u);  // types only: it has no attributes
    const auto parts = templates.GetParts(L"墙模板");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, L"部件A");
    EXPECT_EQ(parts[0].text, L"A文本");
    EXPECT_EQ(parts[0].typeName, L"QVIMBeam");
    EXPECT_EQ(parts[1].name, L"部件B");
    // Both parts are listed, although 部件A has lost its name in the type map to the other template.
    EXPECT_EQ(templates.GetParts(L"柱模板").size(), 2u);
    EXPECT_TRUE(templates.GetParts(L"无").empty());
    AttrCatalog::AttributeMap map = {{L"Height", L"1"}};
    EXPECT_TRUE(templates.MergeAttributes(L"墙模板", map));
    // The height of 1 given by the caller stays against the template's 3000; only the missing
    // category is added.
    EXPECT_EQ(map, (AttrCatalog::AttributeMap{{L"Height", L"1"}, {L"CSCategory", L"模板类"}}));
    // True although the name is unknown, because the project does have templates.
    EXPECT_TRUE(templates.MergeAttributes(L"无", map));
    EXPECT_EQ(map.size(), 2u);
}

// A template's value in metres is converted once in each text that shows it: the template text and
// the full text of a component that lacks the attribute.
TEST_F(AttrCatalogue, TemplateValuesAreConvertedOnceInEachText)
{
    Model m = CivilModel();
    // 2500 must become 2.50 in both texts. Converting the stored value itself while building one
    // text would leave the other to divide it again.
    m.templates[0].attributes.values[1][kLength] = L"2500";
    Component w2 = MakeComponent(L"W2", L"F1", 0, 1001, L"墙2", L"结构\\墙\\墙2", L"墙模板");
    w2.attributes.values = {{1, {{kThickness, L"240"}}}};
    m.components = {w2};
    CAttributeMng catalogue;
    ASSERT_TRUE(Init(catalogue, m, 1, kCivilDefinitions));
    const Texts texts = Floor(catalogue, L"1");
    ASSERT_TRUE(texts.count(L"W2"));
    // The closing é belongs to the next marker and pins the end of the number, so a value with
    // further digits would not match.
    const std::wstring length = L"é$#$é长度(m)é*$*é2.50é";
    EXPECT_NE(texts.at(L"W2").first.find(length), std::wstring::npos) << os::text::ToUtf8(texts.at(L"W2").first);
    EXPECT_NE(texts.at(L"W2").second.find(length), std::wstring::npos) << os::text::ToUtf8(texts.at(L"W2").second);
}

// Without templates no template text is built and no QVIMType added.
TEST_F(AttrCatalogue, WithoutTemplatesOnlyOwnAttributesCount)
{
    Model m = CivilModel();
    m.templates.clear();
    CAttributeMng catalogue;
    ASSERT_TRUE(Init(catalogue, m, 1, kCivilDefinitions));
    const Texts texts = Floor(catalogue, L"1");
    // Compared with the first test, W1 loses the height and category it took from the template,
    // and also 类型.
    EXPECT_EQ(texts.at(L"W1"), std::make_pair(CString(), CString(L"é#$#é几何é$#$é长度(m)é*$*é12é$#$é厚度é*$*é240"
                                                                 L"é#$#é其他é$#$é自定义é*$*é甲")));
    // The instance has no attributes of its own, so without the template text nothing is left to
    // file.
    EXPECT_EQ(texts.count(L"I1"), 0u);
    AttrCatalog::AttributeMap map;
    // Init succeeded, so a template source exists but lists nothing; that is enough for
    // MergeAttributes to give false.
    EXPECT_FALSE(catalogue.Templates().MergeAttributes(L"墙模板", map));
    EXPECT_TRUE(catalogue.Templates().Types().empty());
    EXPECT_TRUE(catalogue.Templates().Attributes().empty());
}

// A component's own attributes come as one list in key order, as the map the templates' sets make
// would hold them: numbers before user attributes of the same name, the first of a name winning.
TEST_F(AttrCatalogue, OwnAttributesAsTheAttributeMapHoldsThem)
{
    struct Case {
        const char* what;
        std::map<int, std::map<int, std::wstring>> values;  // discipline -> number -> value
        std::vector<std::map<int, std::wstring>> user;
    };
    // The third case should give A=a, then B=first: the list is sorted by key, and the second B is
    // dropped although it stands later.
    const Case cases[] = {
        {"discipline over common, a number without a key dropped",
         {{1, {{kThickness, L"240"}, {123456, L"x"}}}, {-1, {{kLength, L"12000"}, {kThickness, L"999"}}}},
         {}},
        {"a user attribute named as a number's key loses, one named otherwise joins in key order",
         {{1, {{kLength, L"1"}, {kWidth, L"2"}}}},
         {{{4, L"Length"}, {1, L"user"}},
          {{4, L"Height"}, {1, L"h"}},
          {{4, L"Zeta"}, {1, L"z"}},
          {{4, L"甲"}, {1, L"j"}}}},
        {"the first of two user attributes of a name wins; no name, an empty name or no value count for nothing",
         {},
         {{{4, L"B"}, {1, L"first"}},
          {{4, L"A"}, {1, L"a"}},
          {{4, L"B"}, {1, L"second"}},
          {{1, L"nameless"}},
          {{4, L""}, {1, L"empty"}},
          {{4, L"C"}}}},
    };
    Model m = CivilModel();
    m.components.clear();
    for (size_t i = 0; i < std::size(cases); ++i) {
        Component c = MakeComponent(L"K" + std::to_wstring(i), L"F1", 0, 1001, L"墙", L"结构\\墙");
        c.attributes.values = cases[i].values;
        c.attributes.user = cases[i].user;
        m.components.push_back(c);
    }
    CAttributeMng catalogue;
    ASSERT_TRUE(Init(catalogue, m, 1, kCivilDefinitions));
    // The test reads the project's collection directly and not through GetAttributes, so it
    // selects the floor and the domains itself.
    catalogue.SelectionView()->Select(catalogue.Floors().at(L"1"), catalogue.Domains());
    const auto components = catalogue.Project()->GetComponentCollection(1)->GetComponents();
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto& component = *components.at(L"K" + std::to_wstring(i));
        QVIMEXPIMP::Interface::IQVIMAttributeSet* set = component.GetAttributeSet(1);
        // The set must exist even for the third case, which has no numbered values.
        ASSERT_NE(set, nullptr) << cases[i].what;
        // The reference is made by the same two functions that the template store uses, with the
        // name field for components in place of the one for templates.
        const AttrCatalog::AttributeMap expected = AttrCatalog::ToAttributeMap(
            catalogue, AttrCatalog::ReadAttributeSet(*set, 1, AttrCatalog::kComponentNameField));
        AttrCatalog::OwnAttributes own = AttrCatalog::CollectOwnAttributes(catalogue, component);
        std::vector<std::pair<std::wstring, std::wstring>> list;
        // Entries refer to their key and value through pointers, so the texts are copied out for
        // the comparison.
        for (const auto& entry : own.entries) list.emplace_back(*entry.key, *entry.value);
        // Compared as lists and not as maps, so a wrong order or a repeated key would fail too.
        EXPECT_EQ(list, (std::vector<std::pair<std::wstring, std::wstring>>(expected.begin(), expected.end())))
            << cases[i].what;
    }
}

// Covers the keys of pipes and wires, which add the last part of the path, and leads, which show
// the attributes of the components they are related to.
TEST_F(AttrCatalogue, InstallationKeysAndLeads)
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_AZ;
    m.floors = {MakeFloor(L"F1", L"1", L"首层")};
    auto pipe = [](const wchar_t* key, const wchar_t* path) {
        Component c = MakeComponent(key, L"F1", 1, 3001, key, path);
        // The expected text has the two values exchanged: 压力 shows the 1.6 stored under
        // kProtection, and 保护层 the 50 stored under kPress.
        c.attributes.values = {{2, {{kPress, L"50"}, {kProtection, L"1.6"}}}};
        return c;
    };
    auto wire = [](const wchar_t* key, const wchar_t* path, const wchar_t* length) {
        Component c = MakeComponent(key, L"F1", 2, 3005, key, path);
        // An empty length leaves the wire without attributes, which is how W4 ends up with no
        // text.
        if (*length) c.attributes.values = {{-1, {{kLength, length}}}};
        return c;
    };
    Component lead = MakeComponent(L"L1", L"F1", 2, QVIM::Product::QVIM_COMP_INSTALL_LEAD, L"引线1", L"电\\l1.dwg");
    // The lead's own length of 1 appears in no expected text.
    lead.attributes.values = {{-1, {{kLength, L"1"}}}};
    // Relations of another kind (P1) and targets that don't exist (none) must leave no trace. W1
    // and W3 share the path tail w1.dwg, so they meet under one key.
    lead.relations = {{L"Lead", L"W1"},  {L"Lead", L"W3"},   {L"Lead", L"W4"},
                      {L"Other", L"P1"}, {L"Lead", L"none"}, {L"Lead", L"W5"}};
    // A path with folders, a bare file name, no path, and a path ending in a backslash. The last
    // two have no tail, so their keys are the plain P3 and P4.
    m.components = {pipe(L"P1", L"给排水\\a\\b.dwg"),
                    pipe(L"P2", L"c.dwg"),
                    pipe(L"P3", L""),
                    pipe(L"P4", L"x\\"),
                    wire(L"W1", L"电\\w1.dwg", L"3000"),
                    wire(L"W3", L"其他\\w1.dwg", L"5000"),
                    wire(L"W4", L"w1.dwg", L""),
                    wire(L"W5", L"电\\w5.dwg", L"7000"),
                    lead};
    CAttributeMng catalogue;
    ASSERT_TRUE(Init(catalogue, m, 2,
                     LR"x(<r><spec name="给排水"><type name="管道"><attr name="管">
        <key name="压力">ConduitPress</key><key name="保护层">ThicknessOfProtection</key></attr></type></spec>
        <spec name="电气"><type name="电线导管"><attr name="线"><key name="长度(m)">Length</key></attr></type></spec></r>)x"));
    std::vector<std::string> calls;
    QVIMDB::SetCallRecorder([&](const std::string& call) { calls.push_back(call); });
    const Texts texts = Floor(catalogue, L"1");
    // The recorder refers to the local list of calls, so it is taken off once the floor has been
    // read.
    QVIMDB::SetCallRecorder({});
    const std::wstring pipeText = L"é#$#é管é$#$é压力é*$*é1.6é$#$é保护层é*$*é50";
    // The four pipes have one text, so the path affects the key and not the choice of definitions.
    const Texts expected = {{L"P1@b.dwg", {L"", pipeText}},
                            {L"P2@c.dwg", {L"", pipeText}},
                            {L"P3", {L"", pipeText}},
                            {L"P4", {L"", pipeText}},
                            {L"W1@w1.dwg", {L"", L"é#$#é线é$#$é长度(m)é*$*é3"}},
                            {L"W3@w1.dwg", {L"", L"é#$#é线é$#$é长度(m)é*$*é5"}},
                            // W3 writes after W1 under the same key; W4 has no text and replaces nothing.
                            {L"L1@w1.dwg", {L"", L"é#$#é线é$#$é长度(m)é*$*é5"}},
                            {L"W5@w5.dwg", {L"", L"é#$#é线é$#$é长度(m)é*$*é7"}},
                            // A lead to a target of another path tail: a key of its own.
                            {L"L1@w5.dwg", {L"", L"é#$#é线é$#$é长度(m)é*$*é7"}}};
    EXPECT_EQ(texts, expected);
    // Relations are asked with 1, then with 0; the collection is finished last.
    const auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    // A call that was not made gets the index calls.size(), so this check comes before the
    // comparison of positions.
    ASSERT_LT(at("IQVIMComponent::GetRelations(1)"), static_cast<long>(calls.size()));
    EXPECT_EQ(at("IQVIMComponent::GetRelations(0)"), at("IQVIMComponent::GetRelations(1)") + 1);
    EXPECT_EQ(calls.back(), "IQVIMComponentCollection::Finish()");
    std::map<CString, CString> sections = {{L"x", L"y"}};
    catalogue.GetSectionCategories(sections);
    EXPECT_TRUE(sections.empty());
}

TEST_F(AttrCatalogue, RebarRepairsAndGeometricComponents)
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_GJ;
    m.floors = {MakeFloor(L"F1", L"1", L"首层")};
    Component column = MakeComponent(L"C1", L"F1", 7, 2001, L"柱1");
    column.attributes.values = {
        {0, {{kSlopingType, L"按放坡角度"}, {kSlopingValue, L"30@0.5"}, {kCutColumnHat, L"0"}}}};
    // The first and last of the geometric types, 3200 and 3213, are used to test both ends of the
    // range.
    Component geometric = MakeComponent(L"G1", L"F1", 0, QVIM::Product::QVIM_COMP_REBAR_GEOMETRIC_FIRST + 13, L"几何1");
    geometric.attributes.values = {{0, {{kHeight, L"450"}}}};
    Component first = MakeComponent(L"G0", L"F1", 0, QVIM::Product::QVIM_COMP_REBAR_GEOMETRIC_FIRST, L"几何0");
    // A negative zero must be shown as a plain 0.
    first.attributes.values = {{0, {{kHeight, L"-0.000"}}}};
    m.components = {column, geometric, first};
    // A map that names the geometric types otherwise: the text still files them under 几何构件.
    const std::string mapPath = os::text::ToUtf8(GetServerPaths()->GetConfigFolder()) + "QVIMCompImport_GJ.txt";
    // The test overwrites an installed file that later runs read too, so its bytes are kept to be
    // written back at the end.
    std::string installed;
    {
        // The inner block closes the reader before the same path is opened for writing.
        std::ifstream in(mapPath, std::ios::binary);
        installed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // Init.
    std::ofstream(mapPath, std::ios::binary)
        << G(L"EQVIMComponentType QVIMRebarColumn 柱 QVIMGeoPoint 点 QVIMGeoOther 其他 EQVIMDomainType 0 结构 7 钢筋");
    CAttributeMng catalogue;
    ASSERT_TRUE(Init(catalogue, m, 0,
                     LR"x(<r><spec name="建筑"><type name="柱"><attr name="放坡">
        <key name="放坡值">SlopingValue</key><key name="切柱帽">CutCloumnHatBySlabEdge</key></attr></type></spec>
        <spec name="结构"><type name="几何构件"><attr name="几何"><key name="高度">Height</key></attr></type></spec></r>)x"));
    EXPECT_EQ(catalogue.Domains(), (std::vector<int>{0, 7}));
    const Texts texts = Floor(catalogue, L"1");
    // 钢筋 reads as 建筑; types 3200 to 3213 are 几何构件.
    const Texts expected = {{L"C1", {L"", L"é#$#é放坡é$#$é放坡值é*$*é30é$#$é切柱帽é*$*é否"}},
                            {L"G0", {L"", L"é#$#é几何é$#$é高度é*$*é0"}},
                            {L"G1", {L"", L"é#$#é几何é$#$é高度é*$*é450"}}};
    EXPECT_EQ(texts, expected);
    // A rebar catalogue finds no section categories.
    std::map<CString, CString> sections = {{L"x", L"y"}};
    catalogue.GetSectionCategories(sections);
    EXPECT_TRUE(sections.empty());
    std::ofstream(mapPath, std::ios::binary) << installed;
}

// Covers refused arguments, the domains chosen for each discipline and the order of Init's calls,
// including repeated Init on one catalogue without Release between.
TEST_F(AttrCatalogue, InitArgumentsDisciplinesAndCalls)
{
    CAttributeMng catalogue;
    QVIMEXPIMP::Interface::IQVIMProjectObject* project = Bind(CivilModel());
    EXPECT_FALSE(catalogue.Init(nullptr, project, 1));
    EXPECT_FALSE(catalogue.Init(Manager(), nullptr, 1));
    EXPECT_EQ(catalogue.DisciplineCode(), 4);
    // Disciplines 3 and -1 are accepted by Init but have no domains, and so no definitions either.
    const std::pair<int, std::vector<int>> domains[] = {
        {0, {0, 7}}, {1, {0, 6}}, {2, {1, 2, 3, 4, 5}}, {3, {}}, {-1, {}}};
    for (const auto& [discipline, list] : domains) {
        std::vector<std::string> calls;
        QVIMDB::SetCallRecorder([&](const std::string& call) { calls.push_back(call); });
        ASSERT_TRUE(catalogue.Init(Manager(), project, discipline));
        QVIMDB::SetCallRecorder({});
        EXPECT_EQ(catalogue.Domains(), list);
        EXPECT_EQ(catalogue.Floors().size(), 2u);
        EXPECT_EQ(catalogue.Config().Definitions().empty(), discipline < 0 || discipline > 2) << discipline;
        // The templates are read and finished before the floor list is asked.
        const auto finish = std::find(calls.begin(), calls.end(), "IQVIMTemplateSource::Finish()");
        const auto floors = std::find(calls.begin(), calls.end(), "IQVIMRWProjectObject::GetFloorList()");
        // A missing call is found at the end, so this check together with the next proves that
        // both calls were made.
        EXPECT_LT(finish, floors);
        EXPECT_NE(floors, calls.end());
        EXPECT_EQ(calls.front(), "IQVIMProjectObject::GetTemplateSource(1)");
    }
    // Discipline 3 collects nothing.
    EXPECT_TRUE(Floor(catalogue, L"1").empty());
    // A bound catalogue given no manager or no project is left empty.
    for (const bool noManager : {true, false}) {
        // Bound anew in each round, so the emptiness checked below is the work of the refused Init
        // and not left from the round before.
        ASSERT_TRUE(catalogue.Init(Manager(), project, 1));
        ASSERT_FALSE(catalogue.Config().Definitions().empty());
        EXPECT_FALSE(catalogue.Init(noManager ? nullptr : Manager(), noManager ? project : nullptr, 1));
        EXPECT_EQ(catalogue.DisciplineCode(), 4) << noManager;
        EXPECT_TRUE(catalogue.Domains().empty()) << noManager;
        EXPECT_TRUE(catalogue.Floors().empty()) << noManager;
        EXPECT_TRUE(catalogue.Config().Definitions().empty()) << noManager;
        EXPECT_TRUE(Floor(catalogue, L"1").empty()) << noManager;
    }

    Model noTemplates = CivilModel();
    // The fault withholds the template source, the case in which Load gives false, and Init must
    // pass that failure on.
    noTemplates.faults = {"no_template_source"};
    CAttributeMng failing;
    EXPECT_FALSE(Init(failing, noTemplates, 1, nullptr));
}

}  // namespace
