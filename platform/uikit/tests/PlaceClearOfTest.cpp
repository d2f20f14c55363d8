#include <gtest/gtest.h>

#include <optional>

#include "uikit/Application.h"

using namespace uikit;

namespace {

const Rect kScreen{0, 0, 1280, 1024};

}  // namespace

// A window kept clear of another goes beside it on the side with the most room, as tall as that room
// lets it be down to its least height, centred along the other and inside the area.
TEST(PlaceClearOf, TheSideWithTheMostRoomAndNoLowerThanTheLeast)
{
    const struct {
        const char* name;
        Rect keepClear;
        Size outer;
        int least;
        std::optional<Rect> placed;
    } cases[] = {
        // The desk centred on 1280 x 1024 leaves 229 pixels above it, 196 below, 206 at each side: the
        // transfer manager (542 x 291) goes above, 229 high.
        {"above, shortened", {205, 229, 1074, 828}, {542, 291}, 160, Rect{368, 0, 910, 229}},
        // Room enough below: there, whole, centred under it.
        {"below, whole", {400, 100, 800, 400}, {300, 200}, 100, Rect{450, 400, 750, 600}},
        // A window at the top: the room below it.
        {"below, the other at the top", {0, 0, 1280, 300}, {542, 291}, 160, Rect{369, 300, 911, 591}},
        // Wide windows: only a side has room, centred along it and held inside the area.
        {"right", {0, 0, 700, 1024}, {542, 291}, 160, Rect{700, 367, 1242, 658}},
        {"left", {600, 0, 1280, 1024}, {542, 291}, 160, Rect{58, 367, 600, 658}},
        // Centred along a window near the area's edge, the place stays inside the area.
        {"held inside", {1000, 700, 1280, 1024}, {542, 291}, 160, Rect{738, 409, 1280, 700}},
        // Nowhere room for the least height: none.
        {"none", {100, 100, 1180, 924}, {542, 291}, 160, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Rect> placed = PlaceClearOf(c.keepClear, c.outer, c.least, kScreen);
        ASSERT_EQ(placed.has_value(), c.placed.has_value());
        if (!placed) continue;
        EXPECT_EQ(placed->left, c.placed->left);
        EXPECT_EQ(placed->top, c.placed->top);
        EXPECT_EQ(placed->right, c.placed->right);
        EXPECT_EQ(placed->bottom, c.placed->bottom);
        EXPECT_FALSE(Overlap(*placed, c.keepClear));
    }
}
