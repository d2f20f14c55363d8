/*
 * Checks the parsers that turn option texts into an OptionSet, and the description that turns
 * colours back into text. Accepted texts must set the channels they name and leave the others
 * unset, and refused visibility texts must leave the set as it was. The colour description has to
 * parse back to the same colours.
 */
#include <gtest/gtest.h>

#include "SceneKit/Kit.h"

using namespace scene;

namespace {

// The wanted values are indexed by channel constant, not by the order of words in the text.
struct VisCase {
    const char* text;
    std::array<int, kChannelCount> want;  // 1 on, 0 off, -1 unset
};

// The columns are face, edge, line, marker and text. In the first row "edges = off" stands third
// in the text but is the second value, 0.
const VisCase kVisCases[] = {
    {"faces = on, lines = on, edges = off, text = on, markers = off", {1, 0, 1, 0, 1}},
    {"faces = off, lines = on, edges = on, text = on, markers = off", {0, 1, 1, 0, 1}},
    {"faces = off, lines = off, edges = off, text = off, markers = off", {0, 0, 0, 0, 0}},
    {"edges=on", {-1, 1, -1, -1, -1}},
    {"FACES = ON", {1, -1, -1, -1, -1}},
};

}  // namespace

TEST(SceneOptions, VisibilityTextsSetTheirChannels)
{
    for (const VisCase& c : kVisCases) {
        OptionSet set;
        ASSERT_TRUE(ParseVisibility(c.text, set)) << c.text;
        for (int ch = 0; ch < kChannelCount; ++ch) {
            // An unnamed channel must hold no value at all, which differs from being switched off.
            if (c.want[ch] < 0) EXPECT_FALSE(set.visible[ch].has_value()) << c.text << " channel " << ch;
            else EXPECT_EQ(set.visible[ch], std::optional<bool>(c.want[ch] == 1)) << c.text << " channel " << ch;
        }
    }
}

TEST(SceneOptions, ColourTextsSetTheirChannels)
{
    OptionSet set;
    ASSERT_TRUE(ParseColour("face=markers=polylines=text =(diffuse=R=0.000000 G=1.000000 B=0.000000)", set));
    for (int ch : {kFace, kMarker, kLine, kText}) EXPECT_EQ(set.colour[ch], (Rgb{0, 1, 0})) << ch;
    EXPECT_FALSE(set.colour[kEdge]);

    // A fresh set, so that colours from the text before can't satisfy the checks that follow.
    set = {};
    // The word diffuse is accepted before the bracket as well as inside it.
    ASSERT_TRUE(ParseColour("edge=diffuse=(R=0.000000 G=0.000000 B=0.000000)", set));
    EXPECT_EQ(set.colour[kEdge], (Rgb{0, 0, 0}));
    EXPECT_FALSE(set.colour[kFace]);

    set = {};
    ASSERT_TRUE(ParseColour("windows = white", set));
    EXPECT_EQ(set.window, (Rgb{1, 1, 1}));
}

TEST(SceneOptions, UnknownTextsAreRefused)
{
    const char* kVisibility[] = {
        "", "faces", "faces = maybe", "faces = on, hats = off", "windows = on", "faces = (on", "faces = on,", "= on"};
    for (const char* t : kVisibility) {
        OptionSet set;
        // Set beforehand so that a parser writing as it reads would be noticed, for example by
        // "faces = (on".
        set.visible[kFace] = true;
        EXPECT_FALSE(ParseVisibility(t, set)) << t;
        EXPECT_EQ(set.visible[kFace], std::optional<bool>(true)) << "a refused text changed the result: " << t;
    }
    // A colour needs R, G and B, in that order, with nothing after them; a component of 2 is
    // refused.
    const char* kColour[] = {"face=(diffuse=R=0 G=1)", "face=(diffuse=R=0 G=1 B=2)", "face=(R=x G=0 B=0)",
                             "face=(R=0 G=0 B=0 A=1)", "face=(diffuse=R=0 G=0 B=0",  "face=chartreuse",
                             "hat=(R=0 G=0 B=0)",      "face=(B=0 G=0 R=0)",         "windows"};
    for (const char* t : kColour) {
        OptionSet set;
        EXPECT_FALSE(ParseColour(t, set)) << t;
    }
}

TEST(SceneOptions, ColourDescriptionReadsBack)
{
    Attributes a;
    EXPECT_EQ(DescribeColour(a), "");
    a.colour[kFace] = Rgb{0.1f, 0.2f, 0.3f};
    a.colour[kEdge] = Rgb{0, 0, 0};
    OptionSet set;
    ASSERT_TRUE(ParseColour(DescribeColour(a), set)) << DescribeColour(a);
    EXPECT_EQ(set.colour, a.colour);
    // Line, marker and text had no colour, so the description says none for them and reading it
    // marks them to be cleared. This differs from a channel the text does not mention.
    EXPECT_EQ(set.cleared, (std::array<bool, kChannelCount>{false, false, true, true, true}));
    set = {};
    EXPECT_FALSE(ParseColour("windows=none", set));
}
