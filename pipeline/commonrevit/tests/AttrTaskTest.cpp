/*
 * Runs the attribute step over small public data and checks the three files it leaves in the
 * upload folder, and the lines it reports, down to bytes and order. The fixture supplies the
 * folder, StepFrame a frame already holding the data, and the step is called directly on the
 * test's thread with no worker. The edge cases look for fragments of the files, while the worked
 * example compares them whole. The last test needs no frame: it builds the same values with the
 * module's own JSON writer and with jsoncpp and compares the texts.
 */
#include <climits>
#include <iterator>

#include <json/json.h>

#include "JsonText.h"
#include "RevitAttrTask.h"
#include "RevitKit.h"

using CommonRevit::CRevitAttrTask;

namespace {

// The worked example: project 25, enterprise "1001", template "W", "G", "C" with group D of L (3000 mm,
// both flags) and B (200, no unit, no flags); floor F1 with one component of the template holding L.
REVIT_PUB::PublicData WorkedExample(const CString& uploadDir)
{
    // The component holds L but not B, so the two catalogues differ: the template line lists L and
    // B, the component line L alone. A step that mixed the two sources would show in
    // revit.attrList.
    REVIT_PUB::PublicData d;
    d.uploadDir = uploadDir;
    const REVIT_PUB::StItemAttr l = Item(L"L", L"3000", L"mm", true, true), b = Item(L"B", L"200", L"", false, false);
    d.templates.push_back({L"0123456789abcdef0123456789abcdef", L"W", L"G", L"C", {{L"D", {l, b}}}});
    d.floors.push_back({L"F1", {{L"W", L"G", L"C", L"0123456789abcdef0123456789abcdef", L"e1", {{L"D", {l}}}}}});
    return d;
}

std::string Read(const std::string& path)
{
    return fs::exists(path) ? TestKit::FileBytes(path) : std::string("<none>");
}

}  // namespace

class RevitAttrTask : public ScriptedRevit {};

TEST_F(RevitAttrTask, TheWorkedExampleByteForByte)
{
    StepFrame f(WorkedExample(data_.uploadDir));
    ASSERT_TRUE(CRevitAttrTask(&f.frame).Run());
    // "st" is the position from 1 within the parent, while the members are sorted by key. B was
    // given second, so it is printed first and still carries "st":2. B has no unit and therefore
    // no "un", and the enterprise "1001" is written as a number.
    EXPECT_EQ(Read(Upload() + "revit.templateAttr"),
              "{\"at\":{\"D\":{\"sa\":{\"B\":{\"iu\":false,\"st\":2,\"va\":\"200\"},\"L\":{\"iu\":true,\"st\":1,\"un\":"
              "\"mm\","
              "\"va\":\"3000\"}},\"st\":1}},\"epid\":1001,\"fa\":\"W\",\"ppid\":25,\"sf\":\"G\","
              "\"ti\":\"0123456789abcdef0123456789abcdef\",\"tp\":\"C\"}\n");
    // A component line adds three things to a template line: "ic" in each item, the floor key as
    // "fl" and the element's own id as "gu". "ti" repeats the template's id, which ties the two
    // files together.
    EXPECT_EQ(
        Read(Upload() + "revit.componentAttr"),
        "{\"at\":{\"D\":{\"sa\":{\"L\":{\"ic\":true,\"iu\":true,\"st\":1,\"un\":\"mm\",\"va\":\"3000\"}},\"st\":1}},"
        "\"epid\":1001,\"fa\":\"W\",\"fl\":\"F1\",\"gu\":\"e1\",\"ppid\":25,\"sf\":\"G\","
        "\"ti\":\"0123456789abcdef0123456789abcdef\",\"tp\":\"C\"}\n");
    // Digests of "25$2$D", "25$2$true$true$D$L", "25$2$false$false$D$B", "25$1$D", "25$1$true$true$D$L".
    EXPECT_EQ(Read(Upload() + "revit.attrList"),
              "{\"at\":[{\"ik\":\"058bbe5b81342d4043a1e361e5542b2e\",\"nm\":\"D\",\"sa\":["
              "{\"ic\":true,\"ik\":\"982be1d5409953d13517d6b68063d38a\",\"iu\":true,\"nm\":\"L\"},"
              "{\"ic\":false,\"ik\":\"e65bd87ef1d22c6eefb467f64774b5ed\",\"iu\":false,\"nm\":\"B\"}]}],"
              "\"epid\":1001,\"it\":2,\"ppid\":25}\n"
              "{\"at\":[{\"ik\":\"11448e408db72bac102be242d69ffdcd\",\"nm\":\"D\",\"sa\":["
              "{\"ic\":true,\"ik\":\"81312b8f42b84383f36007e9aa7a4d72\",\"iu\":true,\"nm\":\"L\"}]}],"
              "\"epid\":1001,\"it\":1,\"ppid\":25}\n");
    const CString folder = os::text::FromUtf8(Upload());
    // Each part reports its begin, its count, the file written and its end. The list is compared
    // whole, so an added, lost or moved line fails the test.
    const std::vector<CString> expected = {L"[开始]处理模板属性",
                                           L"模板属性共1条",
                                           L"生成文件：" + folder + L"revit.templateAttr",
                                           L"[结束]处理模板属性",
                                           L"[开始]处理构件属性",
                                           L"构件属性共1条",
                                           L"生成文件：" + folder + L"revit.componentAttr",
                                           L"[结束]处理构件属性",
                                           L"[开始]处理聚合属性",
                                           L"模板聚合属性共1条",
                                           L"构件聚合属性共1条",
                                           L"生成文件：" + folder + L"revit.attrList",
                                           L"[结束]处理聚合属性"};
    EXPECT_EQ(f.recorder.Lines(), expected);
}

// Each case: the public data's templates and floors, then a text each file must hold (or "<none>").
TEST_F(RevitAttrTask, EdgeCases)
{
    using G = REVIT_PUB::StGroupAttr;
    // The two items have opposite flags, so a swap of "ic" and "iu" shows: a must give "ic":true
    // with "iu":false, and b the reverse.
    const REVIT_PUB::StItemAttr a = Item(L"长度", L"1", L"", true, false), b = Item(L"B", L"2", L"m", false, true);
    struct Case {
        const char* what;
        std::vector<REVIT_PUB::StTmplAttr> templates;
        std::vector<REVIT_PUB::StFloorAttr> floors;
        const char* templateText;
        const char* componentText;
        const char* listText;
    };
    // Two cases need tracing. With B in both templates, the catalogue keeps the flags of its first
    // appearance (false, true), not the second's (true, false), and the digest is made with those.
    // In the component with group A twice, the second A replaces the first in the component line,
    // so only B is left there with "st":1, but the group has "st":2 because both were counted. The
    // catalogue still gathers from both, starting with the item of the first.
    const Case cases[] = {
        {"no groups: at null; a group without items: sa null in the line and the catalogue",
         {{L"t1", L"", L"", L"", {}}, {L"t2", L"", L"", L"", {G{L"E", {}}}}},
         {},
         "{\"at\":null,\"epid\":1001,\"fa\":\"\",\"ppid\":25,\"sf\":\"\",\"ti\":\"t1\",\"tp\":\"\"}\n"
         "{\"at\":{\"E\":{\"sa\":null,\"st\":1}},",
         "<none>",
         "\"nm\":\"E\",\"sa\":null}],\"epid\":1001,\"it\":2,\"ppid\":25}\n"},
        {"no unit: no un; template lines have no ic",
         {{L"t1", L"", L"", L"", {G{L"A", {a}}}}},
         {},
         "{\"at\":{\"A\":{\"sa\":{\"长度\":{\"iu\":false,\"st\":1,\"va\":\"1\"}},\"st\":1}}",
         "<none>",
         "\"sa\":[{\"ic\":true,\"ik\":"},
        {"one group name in two templates: one catalogue group, items in first-appearance order with first flags",
         {{L"t1", L"", L"", L"", {G{L"A", {b}}}},
          {L"t2", L"", L"", L"", {G{L"A", {Item(L"B", L"9", L"", true, false), a}}}}},
         {},
         "\"st\":1}},\"epid\":1001,\"fa\":\"\",\"ppid\":25,\"sf\":\"\",\"ti\":\"t2\",\"tp\":\"\"}\n",
         "<none>",
         "\"nm\":\"A\",\"sa\":[{\"ic\":false,\"ik\":\"98bad319f81e34ca65a7d541ae11bdf0\",\"iu\":true,\"nm\":\"B\"},"
         "{\"ic\":true,\"ik\":"},
        {"components of two floors share the catalogue; a repeated name replaces and still counts",
         {},
         {{L"一层", {{L"", L"", L"", L"t", L"g1", {G{L"A", {a, a}}, G{L"A", {b}}}}}},
          {L"2", {{L"", L"", L"", L"t", L"g2", {G{L"Z", {}}}}}}},
         "<none>",
         "{\"at\":{\"A\":{\"sa\":{\"B\":{\"ic\":false,\"iu\":true,\"st\":1,\"un\":\"m\",\"va\":\"2\"}},\"st\":2}},"
         "\"epid\":1001,\"fa\":\"\",\"fl\":\"一层\",\"gu\":\"g1\"",
         "{\"at\":[{\"ik\":\"7217de17e62ba1028ef5966a52b1bbcc\",\"nm\":\"A\",\"sa\":[{\"ic\":true,\"ik\":"},
        {"Chinese keys follow their UTF-8 bytes",
         {{L"t1",
           L"",
           L"",
           L"",
           {G{L"组", {Item(L"乙", L"", L"", false, false), Item(L"Z", L"", L"", false, false)}}, G{L"A", {}}}}},
         {},
         "{\"at\":{\"A\":{\"sa\":null,\"st\":2},\"组\":{\"sa\":{\"Z\":{\"iu\":false,\"st\":2,\"va\":\"\"},\"乙\":",
         "<none>",
         "\"nm\":\"组\",\"sa\":[{\"ic\":false,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Upload());
        fs::create_directories(Upload());
        REVIT_PUB::PublicData d;
        d.uploadDir = data_.uploadDir;
        d.templates = c.templates;
        d.floors = c.floors;
        StepFrame f(d);
        ASSERT_TRUE(CRevitAttrTask(&f.frame).Run());
        const std::pair<const char*, const char*> files[] = {{"revit.templateAttr", c.templateText},
                                                             {"revit.componentAttr", c.componentText},
                                                             {"revit.attrList", c.listText}};
        for (const auto& [name, text] : files)
            EXPECT_NE(Read(Upload() + name).find(text), std::string::npos) << name << "\n" << Read(Upload() + name);
    }
}

TEST_F(RevitAttrTask, CountsAndCatalogueLines)
{
    using G = REVIT_PUB::StGroupAttr;
    REVIT_PUB::PublicData d;
    d.uploadDir = data_.uploadDir;
    // Three templates hold the groups A, B, A and none, so the template count is 3 and the
    // catalogue count 2. The components lie on two floors, 1 + 2 = 3, and have no groups at all.
    d.templates = {{L"t1", L"", L"", L"", {G{L"A", {}}, G{L"B", {}}}},
                   {L"t2", L"", L"", L"", {G{L"A", {}}}},
                   {L"t3", L"", L"", L"", {}}};
    d.floors = {{L"1", {{L"", L"", L"", L"t1", L"g1", {}}}},
                {L"2", {{L"", L"", L"", L"t1", L"g2", {}}, {L"", L"", L"", L"t1", L"g3", {}}}}};
    StepFrame f(d);
    ASSERT_TRUE(CRevitAttrTask(&f.frame).Run());
    EXPECT_TRUE(f.recorder.Logged(L"模板属性共3条"));
    EXPECT_TRUE(f.recorder.Logged(L"构件属性共3条"));
    EXPECT_TRUE(f.recorder.Logged(L"模板聚合属性共2条")) << "distinct group names";
    EXPECT_FALSE(f.recorder.Logged(L"构件聚合属性共0条")) << "an empty catalogue has no line";
    // With no component groups there is no line of kind 1, not one with an empty list, so the file
    // holds the template line alone.
    EXPECT_EQ(Read(Upload() + "revit.attrList").find("\"it\":1"), std::string::npos);
}

TEST_F(RevitAttrTask, NothingToWriteWritesNoFileAndKeepsOlderOnes)
{
    // The older file is planted to show that an empty catalogue does not even open its file:
    // opening it for writing would have cut its content.
    ASSERT_TRUE(DimsScripted::WriteText(Upload() + "revit.attrList", "older"));
    StepFrame f(data_);
    ASSERT_TRUE(CRevitAttrTask(&f.frame).Run());
    EXPECT_FALSE(fs::exists(Upload() + "revit.templateAttr"));
    EXPECT_FALSE(fs::exists(Upload() + "revit.componentAttr"));
    EXPECT_EQ(Read(Upload() + "revit.attrList"), "older");
    // Templates and components report a count of 0, but the catalogue part reports no count, and
    // no part names a file.
    const std::vector<CString> expected = {L"[开始]处理模板属性", L"模板属性共0条",     L"[结束]处理模板属性",
                                           L"[开始]处理构件属性", L"构件属性共0条",     L"[结束]处理构件属性",
                                           L"[开始]处理聚合属性", L"[结束]处理聚合属性"};
    EXPECT_EQ(f.recorder.Lines(), expected);
}

TEST_F(RevitAttrTask, FailsWithoutAFrameOrAWritableFolder)
{
    // A null frame makes the step return false before it touches any data.
    EXPECT_FALSE(CRevitAttrTask(nullptr).Run());
    // The folder is never created, and the step does not create it either: the first file cannot
    // be opened and Run returns false.
    REVIT_PUB::PublicData d = WorkedExample(Relative(temp_.Path() + "missing/"));
    StepFrame f(d);
    EXPECT_FALSE(CRevitAttrTask(&f.frame).Run());
}

TEST_F(RevitAttrTask, EnterpriseCodesThatAreNoNumberGiveZero)
{
    // The number is read from the front of the code and stops at the first character that does not
    // belong to it: "1001abc" gives 1001, "x1" has no leading digits and gives 0, and a minus sign
    // is kept.
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"1001abc", "\"epid\":1001"}, {L"x1", "\"epid\":0"}, {L"", "\"epid\":0"}, {L"-7", "\"epid\":-7"}};
    for (const auto& [code, text] : cases) {
        StepFrame f(WorkedExample(data_.uploadDir), code);
        ASSERT_TRUE(CRevitAttrTask(&f.frame).Run());
        EXPECT_NE(Read(Upload() + "revit.templateAttr").find(text), std::string::npos) << os::text::ToUtf8(code);
    }
}

// The lines are written by the module itself; jsoncpp (compact, raw UTF-8, as the files were written
// with it) writes the same text for the same values: escapes, control characters, non-ASCII keys and
// their byte order, a replaced key, empty and null members, arrays, numbers at their limits.
TEST(RevitJsonText, TheSameTextAsJsoncpp)
{
    namespace json = CommonRevit::json;
    // An empty indentation puts the value on one line and emitUTF8 leaves non-ASCII text
    // unescaped. The writer adds no line feed of its own, so the helper appends the one JsonLine
    // ends with.
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    const auto jsoncpp = [&builder](const Json::Value& v) { return Json::writeString(builder, v) + "\n"; };

    // Collects the 31 characters from 0x01 to 0x1F, which JSON does not allow unescaped in a
    // string.
    std::string controls;
    for (int c = 1; c < 0x20; ++c) controls += char(c);
    const std::string texts[] = {"",     "plain",   "q\"uote",          "back\\slash", "a/b",        controls,
                                 "\x7f", "长度 mm", "\xF0\x9F\x98\x80", "tab\there",   "line\r\nend"};
    json::Object ours;
    Json::Value theirs(Json::objectValue);
    // Each text is used as key and as value, so escaping is compared in both places, and the keys
    // also test the sorting.
    for (size_t i = 0; i < std::size(texts); ++i) {
        ours[texts[i]] = json::Text(texts[i]);
        theirs[texts[i]] = texts[i];
    }
    ours["长度"] = json::Int(1);  // set again: replaced in its place
    theirs["长度"] = 1;
    // The lowest 64-bit number has no positive counterpart in its type, so a writer that negates
    // first and then prints the digits would fail here.
    ours["n"] = json::Int(LLONG_MIN);
    theirs["n"] = Json::Int64(LLONG_MIN);
    ours["m"] = json::Int(INT_MAX);
    theirs["m"] = INT_MAX;
    ours["b"] = json::Bool(false);
    theirs["b"] = false;
    // The members of our object are JSON text already, so null goes in as a bare literal; passing
    // it through json::Text as a string would put quotes around it.
    ours["null"] = std::string(json::kNull);
    theirs["null"] = Json::Value();
    ours["empty"] = json::Text(json::Object());
    theirs["empty"] = Json::Value(Json::objectValue);
    ours["none"] = json::Array({});
    theirs["none"] = Json::Value(Json::arrayValue);
    // Given as z and then a, but jsoncpp writes object members in key order, so a has to come
    // first on both sides.
    json::Object inner;
    inner["z"] = json::Bool(true);
    inner["a"] = json::Text("x");
    ours["list"] = json::Array({json::Text(inner), json::Int(-3), json::Text("s")});
    Json::Value innerTheirs(Json::objectValue);
    innerTheirs["z"] = true;
    innerTheirs["a"] = "x";
    theirs["list"].append(innerTheirs);
    theirs["list"].append(-3);
    theirs["list"].append("s");

    EXPECT_EQ(CommonRevit::JsonLine(ours), jsoncpp(theirs));
    EXPECT_EQ(CommonRevit::JsonLine(json::Object()), jsoncpp(Json::Value(Json::objectValue)));
}
