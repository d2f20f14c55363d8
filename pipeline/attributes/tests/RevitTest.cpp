/*
 * Checks how Revit parameters become grouped attributes and how component records point to
 * template records through generated GUIDs. The table test calls the grouping function directly,
 * while the fixture tests bind a model, initialise the reader with it and then ask for templates
 * and floors. Order matters there: the template call fills the GUID table, and the later floor
 * calls take their template GUIDs from it. Template calls replace the vector they are given,
 * whereas floor calls append to theirs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "AttributeRevit.h"
#include "ModelBinding.h"
#include "QVIMModel/QVIMComponentType.h"

namespace {

using namespace ModelDbTestKit;
using AttrCatalog::CAttributeRevit;
using Parameter = std::map<int, std::wstring>;

TEST(RevitParameterGroups, EntryRules)
{
    // Each case pairs parameter maps, keyed by entry number, with the groups expected from them.
    // An empty groups list means that each parameter of the case is skipped.
    struct Case {
        const char* what;
        std::vector<Parameter> parameters;
        // group: (name, value, third, entry-4 flag, entry-9 flag) ...
        std::vector<
            std::pair<std::wstring, std::vector<std::tuple<std::wstring, std::wstring, std::wstring, bool, bool>>>>
            groups;
    };
    // Entry 8 gives the group, 4 or else 0 the name, 1 the value and 3 the optional third text. A
    // missing entry and an empty one differ: without entry 4 the name comes from entry 0, but an
    // empty entry 4 drops the parameter. Group names are compared with case, so A, B, A, a gives
    // three groups, the first holding items 1 and 3.
    const Case cases[] = {
        {"entry 4 names and sets the flag",
         {{{8, L"G"}, {4, L"宽"}, {0, L"W"}, {1, L"1"}, {3, L"mm"}, {9, L"1"}}},
         {{L"G", {{L"宽", L"1", L"mm", true, true}}}}},
        {"entry 0 names without entry 4",
         {{{8, L"G"}, {0, L"W"}, {1, L"1"}}},
         {{L"G", {{L"W", L"1", L"", false, false}}}}},
        {"an empty entry 4 skips, never entry 0", {{{8, L"G"}, {4, L""}, {0, L"W"}, {1, L"1"}}}, {}},
        {"an empty entry 0 skips", {{{8, L"G"}, {0, L""}, {1, L"1"}}}, {}},
        {"no name skips", {{{8, L"G"}, {1, L"1"}}}, {}},
        {"no value skips", {{{8, L"G"}, {4, L"宽"}}}, {}},
        {"no group skips", {{{4, L"宽"}, {1, L"1"}}}, {}},
        {"an empty group is a group", {{{8, L""}, {4, L"宽"}, {1, L""}}}, {{L"", {{L"宽", L"", L"", true, false}}}}},
        {"entry 9 only for exactly 1",
         {{{8, L"G"}, {4, L"a"}, {1, L"1"}, {9, L"01"}},
          {{8, L"G"}, {4, L"b"}, {1, L"1"}, {9, L" 1"}},
          {{8, L"G"}, {4, L"c"}, {1, L"1"}, {9, L"1"}}},
         {{L"G", {{L"a", L"1", L"", true, false}, {L"b", L"1", L"", true, false}, {L"c", L"1", L"", true, true}}}}},
        {"groups in order of first appearance",
         {{{8, L"A"}, {4, L"1"}, {1, L"x"}},
          {{8, L"B"}, {4, L"2"}, {1, L"y"}},
          {{8, L"A"}, {4, L"3"}, {1, L"z"}},
          {{8, L"a"}, {4, L"4"}, {1, L"w"}}},
         {{L"A", {{L"1", L"x", L"", true, false}, {L"3", L"z", L"", true, false}}},
          {L"B", {{L"2", L"y", L"", true, false}}},
          {L"a", {{L"4", L"w", L"", true, false}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto groups = AttrCatalog::BuildParameterGroups(c.parameters);
        // The size checks are assertions because the loops index the expected lists with the same
        // counters; a mismatch must end the test before an index runs past the end.
        ASSERT_EQ(groups.size(), c.groups.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            EXPECT_EQ(groups[g].name, c.groups[g].first);
            ASSERT_EQ(groups[g].items.size(), c.groups[g].second.size());
            for (size_t i = 0; i < groups[g].items.size(); ++i) {
                const auto& item = groups[g].items[i];
                // The strings are converted to std::wstring so that the tuple has the same type as
                // the expected one and a single comparison covers all five fields.
                EXPECT_EQ(std::make_tuple(std::wstring(item.name), std::wstring(item.value), std::wstring(item.third),
                                          item.nameFromEntry4, item.entry9Set),
                          c.groups[g].second[i]);
            }
        }
    }
}

// The templates cover three outcomes: T1 yields a record, T2 has no parameter set, and T3 has one
// whose only parameter is unusable. The expected counts and indices in the tests below depend on
// this mix, so a template or component added here changes them.
Model RevitModel()
{
    Model m;
    m.product = QVIM::QVIM_PRODUCT_REVIT;
    m.floors = {MakeFloor(L"F1", L"1", L"标高 1"), MakeFloor(L"F2", L"2", L"标高 2")};
    Template wall = MakeTemplate(L"T1", 0, 4001, L"基本墙");
    // The two strings under property 12 come back as category1 and category2 of the record.
    wall.parameters.properties = {{12, {L"墙", L"Walls"}}};
    wall.parameters.list = {{{8, L"尺寸标注"}, {4, L"厚度"}, {1, L"200"}}};
    Template bare = MakeTemplate(L"T2", 0, 4002, L"柱");  // no parameter set
    Template unusable = MakeTemplate(L"T3", 0, 4003, L"楼板");
    // Without entry 8 the parameter belongs to no group, so T3 ends up with no groups and no
    // record, although its parameter set exists.
    unusable.parameters.list = {{{4, L"无组"}, {1, L"1"}}};
    m.templates = {wall, bare, unusable};
    auto component = [](const wchar_t* key, const wchar_t* floor, const wchar_t* templateKey, bool parameters) {
        // The key also serves as the last argument, and the text gets a prefix, so a record that
        // mixed up key and text would be noticed.
        Component c = MakeComponent(key, floor, 0, 4001, key);
        c.text = std::wstring(L"文本") + key;
        c.templateKey = templateKey;
        if (parameters) {
            c.parameters.properties = {{12, {L"墙", L"Walls"}}};
            // The name is under entry 0 and entry 4 is absent, which is why the test expects
            // nameFromEntry4 to be false for this item.
            c.parameters.list = {{{8, L"约束"}, {0, L"底部偏移"}, {1, L"0"}, {3, L"mm"}}};
        }
        return c;
    };
    // C2 names a template without a record, C3 has no parameters, C4 names no template, and C5 is
    // alone on the second floor.
    m.components = {component(L"C1", L"F1", L"T1", true), component(L"C2", L"F1", L"T3", true),
                    component(L"C3", L"F1", L"T1", false), component(L"C4", L"F1", L"", true),
                    component(L"C5", L"F2", L"T2", true)};
    return m;
}

class AttrRevit : public ModelBinding {};

// Accepts exactly 32 lowercase hexadecimal digits; hyphens, braces or capital letters make it
// fail.
bool IsGuid(const CString& guid)
{
    return guid.size() == 32 && std::all_of(guid.begin(), guid.end(), [](wchar_t c) {
               return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
           });
}

TEST_F(AttrRevit, TemplatesGetGuidsThatComponentsName)
{
    CAttributeRevit revit;
    QVIMEXPIMP::Interface::IQVIMProjectObject* project = Bind(RevitModel());
    // A null manager or project is refused, and the same object can still be initialised
    // afterwards.
    EXPECT_FALSE(revit.Init(nullptr, project));
    EXPECT_FALSE(revit.Init(Manager(), nullptr));
    ASSERT_TRUE(revit.Init(Manager(), project));

    std::vector<std::string> calls;
    QVIMDB::SetCallRecorder([&](const std::string& call) { calls.push_back(call); });
    // Starts with three blank elements so that the final size of 1 shows that the call discards
    // old content instead of appending to it.
    std::vector<REVIT_PUB::StTmplAttr> templates(3);
    revit.GetTemplateAttributes(templates);
    // The recorder holds a reference to the local vector and is replaced here, so calls made by
    // the later steps do not disturb the checks on the last entry and the counts.
    QVIMDB::SetCallRecorder({});
    // Every template has a GUID, the ones that yield no record too; only T1 yields one.
    ASSERT_EQ(revit.TemplateGuids().size(), 3u);
    for (const auto& [key, guid] : revit.TemplateGuids()) EXPECT_TRUE(IsGuid(guid)) << os::text::ToUtf8(guid);
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0].guid, revit.TemplateGuids().at(L"T1"));
    EXPECT_EQ(templates[0].category1, L"墙");
    EXPECT_EQ(templates[0].category2, L"Walls");
    EXPECT_EQ(templates[0].text, L"基本墙");
    ASSERT_EQ(templates[0].groups.size(), 1u);
    EXPECT_EQ(templates[0].groups[0].name, L"尺寸标注");
    // The parameter set, then the second call with 1, for each template; the source is finished.
    const auto first = std::find(calls.begin(), calls.end(), "IQVIMTemplate::GetParameterSet(1)");
    ASSERT_NE(first, calls.end());
    EXPECT_EQ(*(first + 1), "IQVIMTemplate::LoadParameters(1)");
    // Three calls for three templates: T2 is asked too, although it has no parameter set.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "IQVIMTemplate::LoadParameters(1)"), 3);
    EXPECT_EQ(calls.back(), "IQVIMTemplateSource::Finish()");

    std::vector<REVIT_PUB::StHandleAttr> components;
    // Floors are requested by the second MakeFloor argument, "1", not by the key "F1" that the
    // components refer to.
    CString floor = L"1";
    revit.GetFloorAttributes(floor, components);
    ASSERT_EQ(components.size(), 3u);  // C3 has no parameter set
    EXPECT_EQ(components[0].key, L"C1");
    EXPECT_EQ(components[0].templateGuid, revit.TemplateGuids().at(L"T1"));
    EXPECT_EQ(components[0].text, L"文本C1");
    EXPECT_EQ(components[0].category2, L"Walls");
    EXPECT_EQ(components[0].groups[0].items[0].name, L"底部偏移");
    EXPECT_FALSE(components[0].groups[0].items[0].nameFromEntry4);
    EXPECT_EQ(components[1].templateGuid, revit.TemplateGuids().at(L"T3"));  // a template without a record
    EXPECT_EQ(components[2].key, L"C4");
    // An empty template key does not drop the component; its record just carries an empty GUID.
    EXPECT_EQ(components[2].templateGuid, L"");
    // A second floor appends; an unknown one leaves the vector.
    floor = L"2";
    revit.GetFloorAttributes(floor, components);
    ASSERT_EQ(components.size(), 4u);
    // T2 yields no template record, yet its GUID is in the table and C5 can name it.
    EXPECT_EQ(components[3].templateGuid, revit.TemplateGuids().at(L"T2"));
    floor = L"9";
    revit.GetFloorAttributes(floor, components);
    EXPECT_EQ(components.size(), 4u);

    // A second call gives new GUIDs, which later component records name.
    const CString old = revit.TemplateGuids().at(L"T1");
    revit.GetTemplateAttributes(templates);
    EXPECT_NE(revit.TemplateGuids().at(L"T1"), old);
    // Floor calls append, so without clearing, index 0 would still be the C1 record with the old
    // GUID.
    components.clear();
    // The assignment yields the variable itself, so the floor is changed and passed on in one
    // expression.
    revit.GetFloorAttributes(floor = L"1", components);
    EXPECT_EQ(components[0].templateGuid, revit.TemplateGuids().at(L"T1"));

    revit.Release();
    // The vector still holds the record from the previous call, so this shows that a released
    // reader empties it. The component vector is cleared by the test instead, since floor calls
    // only add.
    revit.GetTemplateAttributes(templates);
    EXPECT_TRUE(templates.empty());
    components.clear();
    revit.GetFloorAttributes(floor = L"1", components);
    EXPECT_TRUE(components.empty());
}

// The loader's refusal and a project without templates give an empty vector.
TEST_F(AttrRevit, NoLoaderAnswerOrTemplateSourceGivesNoTemplates)
{
    for (const char* fault : {"loader", "no_template_source"}) {
        Model m = RevitModel();
        m.faults = {fault};
        CAttributeRevit revit;
        QVIMEXPIMP::Interface::IQVIMProjectObject* project = Bind(m);
        // Initialisation succeeds under both faults; they show only once the templates are
        // requested.
        ASSERT_TRUE(revit.Init(Manager(), project)) << fault;
        // Two blank elements make the emptiness check meaningful: the vector must be cleared even
        // when there is nothing to read.
        std::vector<REVIT_PUB::StTmplAttr> templates(2);
        revit.GetTemplateAttributes(templates);
        EXPECT_TRUE(templates.empty()) << fault;
        EXPECT_TRUE(revit.TemplateGuids().empty()) << fault;
    }
}

// Templates and components come in UTF-16 unit order of their keys, as the design's maps hand them
// out, so their records do: a key above U+FFFF (a surrogate pair) before one from U+E000 to U+FFFF.
TEST_F(AttrRevit, RecordsComeInUtf16OrderOfTheirKeys)
{
    Model m = RevitModel();
    m.templates.clear();
    m.components.clear();
    // U+10000 is the pair D800 DC00 in UTF-16, and D800 is less than E000, so it comes first.
    // Comparing 32-bit wchar_t values would give the reverse, as would keeping the insertion order
    // used here.
    for (const wchar_t* key : {L"\uE000", L"\U00010000"}) {
        Template t = MakeTemplate(key, 0, 4001, key);
        t.parameters.list = {{{8, L"组"}, {4, L"名"}, {1, L"1"}}};
        m.templates.push_back(t);
        Component c = MakeComponent(key, L"F1", 0, 4001, key);
        c.templateKey = key;
        c.parameters.list = t.parameters.list;
        m.components.push_back(c);
    }
    CAttributeRevit revit;
    ASSERT_TRUE(revit.Init(Manager(), Bind(m)));
    std::vector<REVIT_PUB::StTmplAttr> templates;
    revit.GetTemplateAttributes(templates);
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(templates[0].text, L"\U00010000");
    EXPECT_EQ(templates[1].text, L"\uE000");
    std::vector<REVIT_PUB::StHandleAttr> components;
    CString floor = L"1";
    revit.GetFloorAttributes(floor, components);
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].key, L"\U00010000");
    EXPECT_EQ(components[1].key, L"\uE000");
    // Checks that the GUIDs follow their keys through the reordering, not just that both lists are
    // sorted alike.
    EXPECT_EQ(components[0].templateGuid, templates[0].guid);
}

}  // namespace
