/*
 * Drives Kit through its text-based calls on the small test scene and checks both the answers and
 * the scene beneath, which Kit edits directly. Most calls act on the open segment, so the tests
 * pair each successful open with a close. Searches likewise run from a begin through repeated
 * finds to an end, and the tests end even those whose begin was refused.
 */
#include <gtest/gtest.h>

#include "SceneKit/Kit.h"
#include "SceneKitTestScene.h"

using namespace scene;

namespace {

// Keeps a call recorder installed for as long as it lives. The callback captures this object, so
// the destructor puts an empty one in its place before the list goes away.
struct Recording {
    std::vector<std::string> calls;
    Recording()
    {
        SetCallRecorder([this](const std::string& c) { calls.push_back(c); });
    }
    ~Recording() { SetCallRecorder({}); }
};

// Runs one search to its end and returns the finds in the order given, as pairs of type and key. A
// refused begin is reported with its scope, and the search is ended all the same.
std::vector<std::pair<std::string, Key>> Contents(Kit& kit, const std::string& scope, const std::string& types)
{
    std::vector<std::pair<std::string, Key>> out;
    EXPECT_TRUE(kit.BeginContentsSearch(scope, types)) << scope << " " << types;
    std::string type;
    Key key;
    while (kit.FindContents(type, key)) out.emplace_back(type, key);
    kit.EndContentsSearch();
    return out;
}

}  // namespace

TEST(SceneKit, CallsAreRecordedWithTheirKeyAndText)
{
    Scene s = MakeSmallScene();
    Kit kit(s);
    const Key wall = s.Find("/include library/model/0/墙/Q1");
    // Created after the lookups, so that just the three calls below are in the list.
    Recording rec;
    ASSERT_EQ(kit.OpenSegmentByKey(wall), wall);
    ASSERT_TRUE(kit.SetVisibility("faces = off, lines = off, edges = off, text = off, markers = off"));
    kit.CloseSegment();
    const std::string k = std::to_string(wall);
    // The record adds the open segment's key to calls that were not given it, such as
    // SetVisibility and CloseSegment.
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{
                  "OpenSegmentByKey(" + k + ")",
                  "SetVisibility(" + k + ", faces = off, lines = off, edges = off, text = off, markers = off)",
                  "CloseSegment(" + k + ")"}));
    EXPECT_EQ(s.Get(wall)->attrs.visible[kFace], std::optional<bool>(false));
}

TEST(SceneKit, ColoursSetUnsetAndShown)
{
    Scene s = MakeSmallScene();
    Kit kit(s);
    const Key wall = s.Find("/include library/model/0/墙/Q1");
    const std::string before = kit.ShowColor(wall);
    // Nine significant digits are enough to read a float back exactly, which is why 0.8f shows as
    // 0.800000012.
    EXPECT_EQ(before, "face=(R=0.800000012 G=0.5 B=0.25),edge=none,line=none,marker=none,text=none");
    kit.OpenSegmentByKey(wall);
    // One colour goes to four channels at once, and a space before the equals sign is accepted.
    ASSERT_TRUE(kit.SetColor("face=markers=polylines=text =(diffuse=R=1.000000 G=0.000000 B=0.000000)"));
    EXPECT_EQ(s.Get(wall)->attrs.colour[kFace], (Rgb{1, 0, 0}));
    // A shown description sets back exactly those colours, the channels painted since included.
    ASSERT_TRUE(kit.SetColor(before));
    EXPECT_FALSE(s.Get(wall)->attrs.colour[kText]);
    EXPECT_EQ(kit.ShowColor(wall), before);
    kit.UnSetColor();
    kit.CloseSegment();
    // With no colour left the description is empty, not a list of five times none.
    EXPECT_EQ(kit.ShowColor(wall), "");
    EXPECT_EQ(kit.ShowColorByPath("/include library/model/0/墙/Q1"), "");

    // A refused text changes nothing and is reported.
    kit.OpenSegmentByKey(wall);
    // The segment has no colour at this point, so HasColour staying false shows that nothing of
    // the refused text was applied.
    const Status st = kit.SetColor("face=(R=2 G=0 B=0)");
    EXPECT_FALSE(st);
    EXPECT_NE(st.error.find("face=(R=2 G=0 B=0)"), std::string::npos);
    EXPECT_FALSE(s.Get(wall)->attrs.HasColour());
    kit.CloseSegment();

    // The window background goes on the view's segment.
    const Key view = kit.OpenSegment("/driver/view");
    ASSERT_TRUE(kit.SetColor("windows = white"));
    kit.CloseSegment();
    EXPECT_EQ(s.Get(view)->attrs.window, (Rgb{1, 1, 1}));
}

TEST(SceneKit, OpenByNameAndShowSegment)
{
    Scene s = MakeSmallScene();
    Kit kit(s);
    const Key object = kit.OpenSegment("/object");
    EXPECT_EQ(object, s.Find("/object"));
    // A name without a leading slash is taken from the open segment, here "/object".
    const Key child = kit.OpenSegment("part");
    EXPECT_EQ(kit.ShowSegment(child), "/object/part");
    kit.CloseSegment();
    kit.CloseSegment();
    // Two closes undo the two opens, and 0 stands for no open segment.
    EXPECT_EQ(kit.Current(), 0);
    EXPECT_EQ(kit.OpenSegmentByKey(9999), 0);
    EXPECT_EQ(kit.ShowSegment(9999), "");
}

TEST(SceneKit, ContentsSearches)
{
    Scene s = MakeSmallScene();
    Kit kit(s);
    const Key floor0 = s.Find("/include library/model/0");
    const Key walls = s.Find("/include library/model/0/墙");
    const Key wall = s.Find("/include library/model/0/墙/Q1");
    const Key axis = s.Find("/include library/model/0/axis/A");
    const Key door = s.Find("/include library/model/0/门/M1");

    // The search gives direct children only: the walls' own children are not listed.
    EXPECT_EQ(Contents(kit, "/include library/model/0", "Segment"),
              (std::vector<std::pair<std::string, Key>>{{"segment", walls},
                                                        {"segment", s.Find("/include library/model/0/门")},
                                                        {"segment", s.Find("/include library/model/0/axis")}}));
    EXPECT_TRUE(Contents(kit, "/include library/model/0/墙/Q1", "Segment").empty());
    EXPECT_EQ(Contents(kit, "/include library/model/0/墙/Q1", "Geometry"),
              (std::vector<std::pair<std::string, Key>>{{"shell", wall}}));
    // Geometry has no keys of its own, so the polyline and the text both report the segment that
    // holds them.
    EXPECT_EQ(Contents(kit, "/include library/model/0/axis/A", "Geometry"),
              (std::vector<std::pair<std::string, Key>>{{"polyline", axis}, {"text", axis}}));
    EXPECT_EQ(Contents(kit, "/include library/model/0/门/M1", "Geometry"),
              (std::vector<std::pair<std::string, Key>>{{"include", door}}));
    // This segment holds only child segments, and their geometry does not count as its own.
    EXPECT_TRUE(Contents(kit, "/include library/model/0/墙", "Geometry").empty());
    // "..." from the open segment: every coloured segment below it.
    kit.OpenSegmentByKey(floor0);
    EXPECT_EQ(Contents(kit, "...", "Color"), (std::vector<std::pair<std::string, Key>>{{"color", wall}}));
    kit.CloseSegment();
    EXPECT_EQ(Contents(kit, "/include library/model/...", "Color"),
              (std::vector<std::pair<std::string, Key>>{{"color", wall}}));
    // Without "..." the scope is the named segment itself.
    EXPECT_TRUE(Contents(kit, "/include library/model/0/墙/Q1", "Color").size() == 1);

    // Searches nest.
    ASSERT_TRUE(kit.BeginContentsSearch("/include library/model/0", "Segment"));
    std::string type;
    Key first;
    ASSERT_TRUE(kit.FindContents(type, first));
    // The inner search runs from begin to end while the outer one is open. The outer one must then
    // go on with its second child instead of starting over or stopping.
    EXPECT_EQ(Contents(kit, "/include library/model/0/墙/Q1", "Geometry").size(), 1u);
    Key second;
    ASSERT_TRUE(kit.FindContents(type, second));
    EXPECT_EQ(second, s.Find("/include library/model/0/门"));
    kit.EndContentsSearch();

    EXPECT_FALSE(kit.BeginContentsSearch("/nowhere", "Segment"));
    kit.EndContentsSearch();
    // One unknown type refuses the whole list, though "Segment" alone is valid.
    EXPECT_FALSE(kit.BeginContentsSearch("/object", "Segment, Hats"));
    kit.EndContentsSearch();
    EXPECT_FALSE(kit.BeginContentsSearch("...", "Segment"));  // nothing open
    kit.EndContentsSearch();
}

TEST(SceneKit, SegmentSearch)
{
    Scene s = MakeSmallScene();
    Kit kit(s);
    // The "..." stands for any number of levels, none included, as "/object" lies directly below
    // the root.
    ASSERT_TRUE(kit.BeginSegmentSearch("/.../object"));
    std::string path;
    ASSERT_TRUE(kit.FindSegment(path));
    EXPECT_EQ(path, "/object");
    EXPECT_FALSE(kit.FindSegment(path));
    kit.EndSegmentSearch();
    ASSERT_TRUE(kit.BeginSegmentSearch("/.../nothing"));
    EXPECT_FALSE(kit.FindSegment(path));
    kit.EndSegmentSearch();
    // Nothing is open here that a name without a leading slash could start from.
    EXPECT_FALSE(kit.BeginSegmentSearch("object"));
}
