#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AttrConfigMng.h"
#include "AttrKeyTable.h"
#include "AttrValues.h"
#include "NestedDefinitions.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace {

using AttrCatalog::AttrDefKey;
using AttrCatalog::CAttrConfigMng;

class AttrDefinitions : public ::testing::Test {
protected:
    // A GBK definition file in the temporary folder.
    std::string Write(const std::wstring& body)
    {
        const std::string path = temp_.Path() + "AttributeDefinition.xml";
        std::ofstream(path, std::ios::binary) << os::text::ToGbk(L"<?xml version=\"1.0\" encoding=\"GBK\"?>\n" + body);
        return path;
    }
    const AttrCatalog::AttrDefEntry* Find(const CAttrConfigMng& config, const wchar_t* domain, const wchar_t* component,
                                          const char* key)
    {
        return config.Find(AttrDefKey{os::text::ToGbk(domain), os::text::ToGbk(component), key});
    }

    TestKit::TempFolder temp_{"attrdefs"};
};

TEST_F(AttrDefinitions, KeysAreNamedByTheirOutermostSpecAndType)
{
    CAttrConfigMng config;
    config.LoadDefinitionFile(Write(kNestedDefinitions));
    const auto* height = Find(config, L"建筑", L"墙", "Height");
    const auto* thickness = Find(config, L"建筑", L"墙", "Thickness");
    const auto* grade = Find(config, L"建筑", L"墙", "ConcreteGrade");
    const auto* length = Find(config, L"", L"", "Length");
    const auto* width = Find(config, L"结构", L"", "Width");
    ASSERT_TRUE(height && thickness && grade && length && width);
    EXPECT_EQ(height->group, os::text::ToGbk(L"几何"));
    EXPECT_EQ(height->label, os::text::ToGbk(L"高度(mm)"));
    EXPECT_EQ(grade->group, os::text::ToGbk(L"材料"));
    EXPECT_EQ(thickness->number, height->number + 1);
    EXPECT_EQ(grade->number, thickness->number + 1);
    // Post-order: a group nested in another is read before it.
    const auto* depth = Find(config, L"", L"", "Depth");
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth->group, os::text::ToGbk(L"内"));
    EXPECT_EQ(length->number, depth->number + 1);
    // A missing name is an empty one; a key without a text node is skipped.
    EXPECT_EQ(width->group, "");
    EXPECT_EQ(width->label, "");
    EXPECT_EQ(config.Definitions().size(), 6u);
    // Each key's group decoded as its own, the groups following one another in reading order.
    const std::pair<const AttrCatalog::AttrDefEntry*, const wchar_t*> groups[] = {
        {height, L"几何"}, {thickness, L"几何"}, {grade, L"材料"}, {depth, L"内"}, {length, L"散"}, {width, L""}};
    for (const auto& [entry, group] : groups) {
        EXPECT_EQ(entry->wideGroup, group) << entry->number;
        EXPECT_EQ(entry->groupPrefix, AttrCatalog::kGroupMarker + std::wstring(group)) << entry->number;
    }
}

TEST_F(AttrDefinitions, ALaterKeyReplacesTheEarlierWithAHigherNumber)
{
    CAttrConfigMng config;
    const std::string path = Write(
        LR"x(<r><spec name="S"><type name="T">
      <attr name="A"><key name="first">Height</key></attr>
      <attr name="B"><key name="second">Height</key></attr></type></spec></r>)x");
    config.LoadDefinitionFile(path);
    ASSERT_EQ(config.Definitions().size(), 1u);
    const auto first = *Find(config, L"S", L"T", "Height");
    EXPECT_EQ(first.group, "B");
    EXPECT_EQ(first.label, "second");
    // A second load gives the same definitions, numbered after the first load's.
    config.LoadDefinitionFile(path);
    const auto second = *Find(config, L"S", L"T", "Height");
    EXPECT_EQ(second.label, "second");
    EXPECT_EQ(second.number, first.number + 2);
    // The counter is shared by every definition catalogue.
    CAttrConfigMng other;
    other.LoadDefinitionFile(path);
    EXPECT_EQ(Find(other, L"S", L"T", "Height")->number, first.number + 4);
    // The same file rewritten to the same length is read again.
    Write(
        LR"x(<r><spec name="S"><type name="T">
      <attr name="A"><key name="first">Height</key></attr>
      <attr name="B"><key name="latest">Height</key></attr></type></spec></r>)x");
    other.LoadDefinitionFile(path);
    EXPECT_EQ(Find(other, L"S", L"T", "Height")->label, "latest");
}

TEST_F(AttrDefinitions, KeysOrderByteWise)
{
    CAttrConfigMng config;
    config.LoadDefinitionFile(
        Write(LR"x(<r><spec name="a"><attr name="g"><key name="x">b</key><key name="y">ab</key>
      <key name="z">B</key><key name="w">编号</key></attr></spec></r>)x"));
    std::vector<std::string> keys;
    for (const auto& [key, entry] : config.Definitions()) keys.push_back(key.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "ab", "b", os::text::ToGbk(L"编号")}));
}

TEST_F(AttrDefinitions, UnreadableFilesAndOtherDisciplinesGiveNothing)
{
    CAttrConfigMng config;
    config.LoadDefinitionFile(Write(L"<r><attr name=\"g\"><key name=\"x\">Height</key></attr></r>"));
    ASSERT_EQ(config.Definitions().size(), 1u);
    config.LoadDefinitionFile(Write(L"<r><attr name=\"g\"><key name=\"x\">Height</key></attr>"));
    EXPECT_TRUE(config.Definitions().empty());
    config.LoadDefinitionFile(temp_.Path() + "missing.xml");
    EXPECT_TRUE(config.Definitions().empty());
    config.LoadDefinitions(3);
    EXPECT_TRUE(config.Definitions().empty());
}

// A read ahead leaves the file for the next load of it, which takes the definitions numbered as its own read
// would have numbered them, and an index into its own entries.
TEST_F(AttrDefinitions, ALoadAfterAReadAheadIsTheReadItStandsFor)
{
    const std::wstring body =
        LR"x(<r><spec name="S"><type name="T">
      <attr name="A"><key name="a">Height</key><key name="b">Width</key></attr>
      <attr name="B"><key name="c">Height</key><key name="d">Depth</key></attr></type></spec>
      <spec name="U"><attr name="C"><key name="e">Length</key></attr></spec></r>)x";
    const int count = 5;  // keys in the file; a key given again takes a number too
    enum Step { kAhead, kLoadOther, kRewrite, kLoadSame };
    const struct {
        const char* name;
        std::vector<Step> before;  // between the reference's load and the checked load
        const char* width;         // the label "Width" has then
    } cases[] = {
        {"ahead", {kAhead}, "b"},
        {"ahead twice", {kAhead, kAhead}, "b"},
        {"another file between", {kAhead, kLoadOther}, "b"},
        {"rewritten after", {kAhead, kRewrite}, "longer b"},
        {"rewritten, then ahead", {kRewrite, kAhead}, "longer b"},
        {"taken by another load", {kAhead, kLoadSame}, "b"},
        {"loaded before", {kLoadSame, kAhead}, "b"},
    };
    const std::string other = temp_.Path() + "other.xml";
    std::ofstream(other, std::ios::binary) << "<r><attr name=\"g\"><key name=\"x\">Height</key></attr></r>";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(body);
        CAttrConfigMng reference, between, config, after;
        reference.LoadDefinitionFile(other);  // the running number before the steps
        int taken = 0;                        // by the steps' loads
        for (Step step : c.before) {
            if (step == kAhead) CAttrConfigMng::ReadFileAhead(path);
            if (step == kLoadOther) {
                between.LoadDefinitionFile(other);
                taken += 1;
            }
            if (step == kRewrite) {
                std::wstring longer = body;
                longer.replace(longer.find(L"\"b\""), 3, L"\"longer b\"");
                Write(longer);
            }
            if (step == kLoadSame) {
                between.LoadDefinitionFile(path);
                taken += count;
            }
        }
        config.LoadDefinitionFile(path);
        after.LoadDefinitionFile(other);
        const int last = Find(reference, L"", L"", "Height")->number + taken;
        ASSERT_EQ(config.Definitions().size(), 4u);
        const std::pair<const wchar_t*, const char*> keys[] = {
            {L"T", "Width"}, {L"T", "Height"}, {L"T", "Depth"}, {L"", "Length"}};
        const int numbers[] = {last + 2, last + 3, last + 4, last + 5};
        for (size_t i = 0; i < 4; ++i) {
            const wchar_t* domain = i == 3 ? L"U" : L"S";
            const auto* entry = Find(config, domain, keys[i].first, keys[i].second);
            ASSERT_TRUE(entry) << keys[i].second;
            EXPECT_EQ(entry->number, numbers[i]) << keys[i].second;
            const AttrCatalog::AttrDefGroup* group =
                config.FindGroup(os::text::ToGbk(domain), os::text::ToGbk(keys[i].first));
            ASSERT_TRUE(group) << keys[i].second;
            EXPECT_EQ(group->Find(keys[i].second), entry) << keys[i].second;
        }
        EXPECT_EQ(Find(config, L"S", L"T", "Width")->label, c.width);
        EXPECT_EQ(Find(config, L"S", L"T", "Height")->label, "c");
        EXPECT_EQ(Find(config, L"S", L"T", "Height")->wideGroup, L"B");
        // The load took its numbers, as a read does.
        EXPECT_EQ(Find(after, L"", L"", "Height")->number, last + count + 1);
    }
}

// A load while a read ahead of the same file goes on waits for it and takes its definitions.
TEST_F(AttrDefinitions, ALoadBesideAReadAheadTakesTheReadOnce)
{
    std::wstring body = L"<r>";
    for (int i = 0; i < 2000; ++i)
        body += L"<spec name=\"s" + std::to_wstring(i) + L"\"><attr name=\"g\"><key name=\"x\">Height</key>" +
                L"<key name=\"y\">Width</key></attr></spec>";
    const std::string path = Write(body + L"</r>");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string other = temp_.Path() + "other.xml";
        std::ofstream(other, std::ios::binary) << "<r><attr name=\"g\"><key name=\"x\">Height</key></attr></r>";
        CAttrConfigMng reference, config;
        std::thread ahead([&] { CAttrConfigMng::ReadFileAhead(path); });
        config.LoadDefinitionFile(path);
        ahead.join();
        reference.LoadDefinitionFile(other);
        ASSERT_EQ(config.Definitions().size(), 4000u);
        // The load's numbers are the last taken before the reference's: the file was numbered once.
        const int last = Find(reference, L"", L"", "Height")->number;
        EXPECT_EQ(Find(config, L"s1999", L"", "Width")->number, last - 1);
        EXPECT_EQ(Find(config, L"s0", L"", "Height")->number, last - 4000);
        // Rewritten for the next round, so its load reads it again.
        body += L" ";
        Write(body + L"</r>");
    }
}

// The installed definitions are read from "config" beside the running program.
TEST_F(AttrDefinitions, InstalledFilesLieBesideTheProgram)
{
    CAttrConfigMng config;
    EXPECT_EQ(config.ConfigFolder() + L"/", os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/"));
    for (int discipline : {0, 1, 2}) {
        config.LoadDefinitions(discipline);
        EXPECT_FALSE(config.Definitions().empty()) << discipline;
    }
}

TEST(AttrKeyTable, HoldsTheModelsKeys)
{
    const AttrCatalog::AttrKeyTable table = AttrCatalog::BuildAttrKeyTable();
    EXPECT_EQ(AttrCatalog::AttrKeyTableRows(), 459);
    EXPECT_EQ(table.size(), 458u);
    const std::pair<int, const wchar_t*> rows[] = {{0, L"TopHeight"},
                                                   {41, L"QVIMType"},
                                                   {63, L"RotationAngle"},
                                                   {130, L"LineWidth"},
                                                   {6002, L"CutCloumnHatBySlabEdge"},
                                                   {8011, L"CSCategory"},
                                                   {8044, L"BrichWallIntSWG"},
                                                   {9026, L"RigheAngle"},
                                                   {9030, L"WallEffectiveLenght"},
                                                   {20005, L"ConduitPress"},
                                                   {78009, L"DongRelProjSpecialty"}};
    for (const auto& [number, key] : rows) EXPECT_EQ(table.at(number), key) << number;
    EXPECT_EQ(table.count(129), 0u);
    EXPECT_EQ(table.begin()->first, 0);
    EXPECT_EQ(table.rbegin()->first, 78009);
}

// The key names (built from the rows in place) are the table's entries with their GBK bytes, and a
// key's rank is its place among the table's distinct keys in order.
TEST(AttrKeyTable, KeyNamesAreTheTablesEntriesRankedInKeyOrder)
{
    const AttrCatalog::AttrKeyTable table = AttrCatalog::BuildAttrKeyTable();
    std::map<std::wstring, int> ranks;
    for (const auto& [number, key] : table) ranks.emplace(key, 0);
    int next = 0;
    for (auto& entry : ranks) entry.second = next++;
    const std::vector<AttrCatalog::AttrKeyName>& names = AttrCatalog::AttrKeyNames();
    ASSERT_EQ(names.size(), table.size());
    auto row = table.begin();
    for (const AttrCatalog::AttrKeyName& name : names) {
        EXPECT_EQ(name.number, row->first);
        EXPECT_EQ(name.key, row->second) << name.number;
        EXPECT_EQ(name.gbk, os::text::ToGbk(row->second)) << name.number;
        EXPECT_EQ(name.rank, ranks.at(row->second)) << name.number;
        EXPECT_EQ(AttrCatalog::FindAttrKey(name.number), &name);
        int found = 0;
        AttrCatalog::ForEachAttrKeyRank(name.gbk, [&](int rank) {
            EXPECT_EQ(rank, name.rank) << name.number;
            ++found;
        });
        EXPECT_EQ(found, 1) << name.number;
        ++row;
    }
}

}  // namespace
