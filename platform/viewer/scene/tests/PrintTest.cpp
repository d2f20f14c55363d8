/*
 * Covers Kit's system options, user options and colours by value, then the two written forms of a
 * scene: the metafile text and a one-page PDF. The metafile is compared in memory first and then
 * as written to disk, so both routes must give the same bytes. Output goes to the test program's
 * temporary folder.
 */
#include <gtest/gtest.h>

#include "SceneKit/Kit.h"
#include "SceneKit/Print.h"
#include "SceneKit/ViewState.h"
#include "SceneKitTestScene.h"
#include "TestKit/TempFolder.h"

using namespace scene;

TEST(SceneKitPrint, SystemOptionsAndHandednessTakeTheirTextsOnly)
{
    Scene s = MakeSmallScene();
    Kit kit(s);
    EXPECT_TRUE(kit.DefineSystemOptions("no warnings"));
    EXPECT_TRUE(kit.DefineSystemOptions("font directory = C:\\Windows\\Fonts"));
    EXPECT_FALSE(kit.DefineSystemOptions("no sound"));
    // Handedness belongs to a segment, so the same call fails here and succeeds once the root is
    // open.
    EXPECT_FALSE(kit.SetHandedness("right")) << "no open segment";
    kit.OpenSegmentByKey(s.Root());
    EXPECT_TRUE(kit.SetHandedness("right"));
    EXPECT_FALSE(kit.SetHandedness("left"));
    // Both "lines" and "polyline" name the line channel, and spaces around the equals sign may be
    // left out.
    EXPECT_TRUE(kit.SetVisibility("lines=on,polyline=on,text=off"));
    EXPECT_EQ(s.Get(s.Root())->attrs.visible[kText], std::optional<bool>(false));
    EXPECT_EQ(s.Get(s.Root())->attrs.visible[kLine], std::optional<bool>(true));
    EXPECT_EQ(kit.ShowKeyStatus(s.Root()), "valid");
    EXPECT_EQ(kit.ShowKeyStatus(100000), "invalid");
}

TEST(SceneKitPrint, UserOptionsAndColoursByValueOfTheOpenSegment)
{
    Scene s = MakeSmallScene();
    Kit kit(s);
    kit.OpenSegment("/object");
    // The answer is a count: 0 for none, 1 after one option is set, and -1 for a word it does not
    // count.
    EXPECT_EQ(kit.ShowExistence("user options"), 0);
    ASSERT_TRUE(kit.SetUserOptions("type=土建"));
    EXPECT_EQ(kit.ShowExistence("user options"), 1);
    EXPECT_EQ(kit.ShowOneUserOption("type"), "土建");
    // An option that is not set reads as an empty text, not as a failure.
    EXPECT_EQ(kit.ShowOneUserOption("handle"), "");
    EXPECT_EQ(kit.ShowExistence("color"), 0);
    EXPECT_EQ(kit.ShowExistence("bounding"), -1);
    kit.CloseSegment();

    kit.OpenSegmentByKey(s.Find("/include library/model/0/墙/Q1"));
    ASSERT_TRUE(kit.SetColorByValue("lines", "RGB", 250 / 255.0f, 245 / 255.0f, 241 / 255.0f));
    // The second colour is the face colour the wall already had from the test scene.
    EXPECT_EQ(kit.ShowExistence("color"), 2);
    const auto colours = kit.ShowColorByValue();
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].which, "faces");
    EXPECT_EQ(colours[1].which, "lines");
    EXPECT_EQ(colours[1].space, "RGB");
    EXPECT_FLOAT_EQ(colours[1].c * 255, 241);
    // What ShowColorByValue returned goes back in unchanged, so its channel and colour space names
    // must be accepted as input.
    ASSERT_TRUE(kit.SetColorByValue(colours[1].which, colours[1].space, 0, 0, 0));
    EXPECT_EQ(s.Get(kit.Current())->attrs.colour[kLine], (Rgb{0, 0, 0}));
    // A known channel with another colour space, a component above 1, and an unknown channel are
    // each refused.
    EXPECT_FALSE(kit.SetColorByValue("lines", "HLS", 0, 0, 0));
    EXPECT_FALSE(kit.SetColorByValue("lines", "RGB", 0, 2, 0));
    EXPECT_FALSE(kit.SetColorByValue("glass", "RGB", 0, 0, 0));
}

TEST(SceneKitPrint, MetafileIsTheSameTextForTheSameSceneAndNeverHoldsAnEndOfFileByte)
{
    Scene s = MakeSmallScene();
    // Puts the bytes that need escaping into one label: 0x1A, a quote, a backslash, a carriage
    // return and a line feed.
    s.Get(s.Find("/include library/model/0/axis/A"))->labels.push_back({1, 2, 3, "a\x1a\"b\\\r\n"});
    const std::string text = MetafileText(s, s.Find("/object"));
    // Key 0 names no segment, so just the header line is written.
    EXPECT_EQ(MetafileText(s, 0), ";; KVX scene metafile 1\n");
    EXPECT_EQ(text.find('\x1a'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // Control bytes become \x and two hex digits, while the quote and the backslash get a
    // backslash before them.
    EXPECT_NE(text.find("(Text 1 2 3 \"a\\x1A\\\"b\\\\\\x0D\\x0A\")"), std::string::npos) << text;
    // Cross-references are followed: the model the object includes, and the door block inside it.
    EXPECT_NE(text.find("(Segment \"/include library/model/0/墙/Q1\""), std::string::npos);
    EXPECT_NE(text.find("(Segment \"/include library/block/door\""), std::string::npos);
    EXPECT_EQ(text.find("(Segment \"/include library/block\"\n"), std::string::npos) << "only what is included";
    // A second run must match the first, so nothing that varies between runs may enter the text.
    EXPECT_EQ(MetafileText(s, s.Find("/object")), text);

    Kit kit(s);
    kit.OpenSegment("/object");
    const std::string dir = TestKit::ProgramTempFolder() + "/SceneKitPrint";
    std::filesystem::create_directories(dir);
    // The "." is the open segment, so "/object" must be open for the file to match the text above.
    // The directory option names the folder for f.hmf.
    ASSERT_TRUE(kit.WriteMetafile(
        ".", "f.hmf", "use color names, follow cross-references, save state = texture, directory=\"" + dir + "\""));
    // Binary mode keeps line ends as written, so the comparison is byte for byte.
    std::ifstream in(dir + "/f.hmf", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    // An option it does not know makes the call fail.
    EXPECT_FALSE(kit.WriteMetafile(".", "g.hmf", "compress"));
}

TEST(SceneKitPrint, PdfOfOnePage)
{
    const Scene s = MakeBuilding();
    const std::string pdf = TestKit::ProgramTempFolder() + "/SceneKitPrint.pdf";
    std::string error;
    // The page size is in points, 612 by 792 being 8.5 by 11 inches, and must show up unchanged in
    // the MediaBox.
    ASSERT_TRUE(WriteScenePdf(s, pdf, 612, 792, kViewTop, error)) << error;
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(bytes.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);
    // View mode 99 is unknown. The call must fail without leaving a file behind, which the next
    // line checks.
    EXPECT_FALSE(WriteScenePdf(s, pdf + "x", 612, 792, 99, error));
    EXPECT_FALSE(std::filesystem::exists(pdf + "x"));
}
