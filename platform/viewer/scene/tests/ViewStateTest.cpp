#include <gtest/gtest.h>

#include <cmath>

#include "SceneKit/ViewState.h"
#include "SceneKitTestScene.h"

using namespace scene;

namespace {

ViewState FittedView(const Scene& s, int mode)
{
    ViewState v;
    v.SetExtents(s.BoundsOf(s.Find("/object")));
    EXPECT_TRUE(v.SetViewMode(mode));
    return v;
}

}  // namespace

TEST(SceneView, ModesLookTheirWay)
{
    struct Case {
        int mode;
        Vec3 dir;  // towards the model, before normalising
    } const cases[] = {
        {kViewTop, {0, 0, -1}},           {kViewFront, {0, 1, 0}},           {kViewBack, {0, -1, 0}},
        {kViewLeft, {1, 0, 0}},           {kViewRight, {-1, 0, 0}},          {kViewSouthWestIso, {1, 1, -1}},
        {kViewSouthEastIso, {-1, 1, -1}}, {kViewNorthEastIso, {-1, -1, -1}}, {kViewNorthWestIso, {1, -1, -1}},
    };
    const Scene s = MakeSmallScene();
    for (const Case& c : cases) {
        const ViewState v = FittedView(s, c.mode);
        const float l = std::sqrt(c.dir.x * c.dir.x + c.dir.y * c.dir.y + c.dir.z * c.dir.z);
        EXPECT_NEAR(v.Direction().x, c.dir.x / l, 1e-5) << c.mode;
        EXPECT_NEAR(v.Direction().y, c.dir.y / l, 1e-5) << c.mode;
        EXPECT_NEAR(v.Direction().z, c.dir.z / l, 1e-5) << c.mode;
        EXPECT_EQ(v.Mode(), c.mode);
        // Fitted: the whole model inside the view, and it fills it one way.
        const Bounds b = s.BoundsOf(s.Find("/object"));
        float reach = 0;
        for (int k = 0; k < 8; ++k) {
            const ScreenPoint p =
                v.Project({k & 1 ? b.max[0] : b.min[0], k & 2 ? b.max[1] : b.min[1], k & 4 ? b.max[2] : b.min[2]});
            EXPECT_LE(std::fabs(p.x), 1.0f) << c.mode;
            EXPECT_LE(std::fabs(p.y), 1.0f) << c.mode;
            reach = std::max({reach, std::fabs(p.x), std::fabs(p.y)});
        }
        EXPECT_GT(reach, 0.85f) << c.mode;
    }
    ViewState v = FittedView(s, kViewTop);
    EXPECT_FALSE(v.SetViewMode(99));
    EXPECT_EQ(v.Mode(), kViewTop);
}

TEST(SceneView, ZoomPanOrbitAndZoomToRect)
{
    const Scene s = MakeSmallScene();
    ViewState v = FittedView(s, kViewTop);
    const Vec3 corner{6, 0, 0};
    const ScreenPoint before = v.Project(corner);
    v.Zoom(2);
    EXPECT_NEAR(v.Project(corner).x, before.x * 2, 1e-4);
    v.Pan(0.25f, -0.5f);
    EXPECT_NEAR(v.Project(corner).x, before.x * 2 + 0.25f, 1e-4);
    EXPECT_NEAR(v.Project(corner).y, before.y * 2 - 0.5f, 1e-4);
    const Vec3 dir = v.Direction();
    v.Orbit(90, 0);
    v.Orbit(270, 0);
    EXPECT_NEAR(v.Direction().z, dir.z, 1e-5);
    // The rectangle round the corner fills the view afterwards.
    ViewState r = FittedView(s, kViewTop);
    const ScreenPoint c = r.Project(corner);
    r.ZoomToRect(c.x - 0.1f, c.y - 0.1f, c.x + 0.1f, c.y + 0.1f);
    EXPECT_NEAR(r.Project(corner).x, 0, 1e-4);
    EXPECT_NEAR(r.Project(corner).y, 0, 1e-4);
    const float field = r.Field();
    r.ZoomToRect(0.3f, 0.3f, 0.3f, 0.3f);  // a click changes nothing
    EXPECT_EQ(r.Field(), field);
}

TEST(SceneView, PickAnswersTheNearestShownComponent)
{
    Scene s = MakeSmallScene();
    const Key wall = s.Find("/include library/model/0/墙/Q1");
    const Key door = s.Find("/include library/model/0/门/M1");
    ViewState v = FittedView(s, kViewFront);
    // From the front the wall (y 0..0.2) stands before floor 1's wall at the same place.
    const ScreenPoint onWall = v.Project({3, 0, 2.5f});
    EXPECT_EQ(v.Pick(CollectDrawItems(s), onWall.x, onWall.y), wall);
    // The door block picks as the component that includes it.
    const ScreenPoint onDoor = v.Project({0.5f, 0, 1});
    const std::vector<DrawItem> items = CollectDrawItems(s);
    EXPECT_EQ(v.Pick(items, onDoor.x, onDoor.y), door);
    EXPECT_EQ(v.Pick(items, 0.99f, 0.99f), 0);
    // Hidden faces are not picked.
    s.Get(wall)->attrs.visible[kFace] = false;
    EXPECT_EQ(v.Pick(CollectDrawItems(s), onWall.x, onWall.y), s.Find("/include library/model/1/墙/Q2"));
}

TEST(SceneView, IncludedSegmentsDrawWhereIncluded)
{
    Scene s = MakeSmallScene();
    const std::vector<DrawItem> items = CollectDrawItems(s);
    size_t shells = 0;
    for (const DrawItem& i : items) shells += i.shell != nullptr;
    EXPECT_EQ(shells, 3u);  // two walls and the door, the block itself not again
    // An include cycle ends.
    const Key a = s.Create("/include library/block/a");
    s.Get(a)->includes.push_back(a);
    s.Get(s.Find("/object"))->includes.push_back(a);
    EXPECT_EQ(CollectDrawItems(s).size(), items.size());
}

// The extents take runs of shells four points a step: every point counts, wherever it lies in a
// shell of any size, and shells whose points do not follow each other in the scene's arrays too.
TEST(ViewState, ExtentsTakeEveryPointWhereverItLies)
{
    for (size_t count = 1; count <= 9; ++count)
        for (size_t at = 0; at < count; ++at) {
            Scene s;
            const Key a = s.Create("/object/a"), b = s.Create("/object/b");
            std::vector<float> points(count * 3, 1.0f);
            points[at * 3] = -5.0f - float(count);  // the least x
            points[at * 3 + 1] = 7.0f + float(at);  // the greatest y
            // b's shell is added first, so a's points come after b's in the arrays but before in the walk.
            s.Get(b)->shells.push_back(s.AddShell(std::vector<float>(count * 3, 2.0f), {}));
            s.Get(a)->shells.push_back(s.AddShell(points, {}));
            s.Get(a)->shells.push_back(s.AddShell({0.5f, 0.5f, -3.0f}, {}));
            const Bounds got = s.BoundsOf(s.Find("/object"));
            ASSERT_FALSE(got.empty);
            EXPECT_EQ(got.min[0], -5.0f - float(count)) << count << " " << at;
            EXPECT_EQ(got.max[0], 2.0f) << count << " " << at;
            EXPECT_EQ(got.min[1], 0.5f) << count << " " << at;
            EXPECT_EQ(got.max[1], 7.0f + float(at)) << count << " " << at;
            EXPECT_EQ(got.min[2], -3.0f) << count << " " << at;
            EXPECT_EQ(got.max[2], 2.0f) << count << " " << at;
        }
}

// A model fitted while its view was still narrow (loaded before the window was laid out) is fitted again
// when the view takes its shape, so it fills the view instead of standing small in it; once the user has
// zoomed, the camera keeps the user's choice.
TEST(SceneView, AFittedCameraFitsAgainWhenTheViewChangesShape)
{
    const Scene s = MakeSmallScene();
    ViewState v;
    v.SetAspect(0.1f);
    v.SetExtents(s.BoundsOf(s.Find("/object")));
    ASSERT_TRUE(v.SetViewMode(kViewSouthWestIso));
    const float narrow = v.Field();
    v.SetAspect(1.6f);
    ViewState wide;
    wide.SetAspect(1.6f);
    wide.SetExtents(s.BoundsOf(s.Find("/object")));
    ASSERT_TRUE(wide.SetViewMode(kViewSouthWestIso));
    EXPECT_LT(v.Field(), narrow);
    EXPECT_FLOAT_EQ(v.Field(), wide.Field());

    v.Zoom(2);
    const float zoomed = v.Field();
    v.SetAspect(0.5f);
    EXPECT_FLOAT_EQ(v.Field(), zoomed);
}
