#include <gtest/gtest.h>

#include "os/TextCodec.h"
#include "uikit/Bitmaps.h"

using namespace uikit;

namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;

struct BitmapCase {
    int resource;
    Size image;
    int count;
    Colour mask;
};

bool CornerIsClear(const Picture& p) { return p.rgba[3] == 0; }

}  // namespace

TEST(Bitmaps, EachDesignBitmapCutsIntoItsImagesWithItsMaskTransparent)
{
    const BitmapCase cases[] = {
        {40004, {20, 16}, 2, kWhite},
        {40007, {20, 16}, 15, kBlack},
        {40016, {20, 16}, 1, kWhite},
        {40019, {20, 16}, 1, kWhite},
        {40017, {20, 16}, 1, kWhite},
        {40022, {20, 16}, 1, kWhite},
        {40028, {20, 16}, 1, kWhite},
        {40059, {20, 16}, 1, kBlack},
        {40070, {14, 16}, 4, kWhite},
        {40009, {14, 16}, 4, kWhite},
        {9030, {16, 16}, 1, kWhite},
        {9031, {16, 16}, 1, kWhite},
        {9039, {16, 16}, 1, kWhite},
        {9040, {16, 16}, 1, kWhite},
        {40063, {16, 16}, 1, kWhite},
        {40069, {16, 16}, 1, kWhite},
        {40037, {20, 20}, 1, kWhite},
        // the timing plan's
        {19024, {20, 16}, 2, kWhite},
        {19027, {20, 16}, 15, kBlack},
        {19030, {20, 16}, 1, kWhite},
        {19035, {20, 16}, 1, kWhite},
        {19036, {20, 16}, 1, kWhite},
        {19041, {20, 16}, 1, kWhite},
        {19045, {20, 16}, 1, kBlack},
        {19049, {14, 16}, 4, kWhite},
        {19012, {14, 16}, 4, kWhite},
        {19009, {14, 14}, 3, Rgb(255, 0, 255)},
        {19014, {32, 32}, 1, kWhite},
        {5005, {21, 21}, 1, kWhite},
        {5006, {21, 21}, 1, kWhite},
        {5007, {16, 16}, 22, 0xC0C0C0},
        {17002, {16, 16}, 3, 0xC0C0C0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        ImageList list(c.image);
        ASSERT_TRUE(LoadBitmap(list, c.resource, c.mask));
        ASSERT_EQ(list.GetCount(), c.count);
        EXPECT_EQ(list.Get(0)->height, c.image.cy);
        EXPECT_TRUE(CornerIsClear(*list.Get(c.count - 1)));
    }
}

TEST(Bitmaps, TheNodeListTakesIndices0To22InTheDesignsOrder)
{
    ImageList nodes(Size{20, 16});
    const std::pair<int, Colour> order[] = {{40004, kWhite}, {40007, kBlack}, {40016, kWhite}, {40019, kWhite},
                                            {40017, kWhite}, {40022, kWhite}, {40028, kWhite}, {40059, kBlack}};
    for (const auto& [resource, mask] : order) ASSERT_TRUE(LoadBitmap(nodes, resource, mask));
    EXPECT_EQ(nodes.GetCount(), 23);
}

TEST(Bitmaps, TheCheckBoxesShowNothingAtIndex0AndAnOpaqueBoxOtherwise)
{
    ImageList boxes(Size{14, 16});
    ASSERT_TRUE(LoadBitmap(boxes, 40070, kWhite));
    auto opaque = [](const Picture& p) {
        int n = 0;
        for (size_t i = 3; i < p.rgba.size(); i += 4) n += p.rgba[i] != 0;
        return n;
    };
    EXPECT_EQ(opaque(*boxes.Get(0)), 0);
    for (int i = 1; i < 4; ++i) EXPECT_GT(opaque(*boxes.Get(i)), 100) << i;  // the box's inside stays
}

TEST(Bitmaps, AMissingBitmapAppendsNothing)
{
    ImageList list(Size{16, 16});
    EXPECT_FALSE(LoadBitmap(list, 1, kWhite));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(LoadBitmapPicture(1, kWhite).IsEmpty());
    Picture cube = LoadBitmapPicture(40037, kWhite);
    EXPECT_EQ(cube.width, 20);
}

TEST(Bitmaps, NamedPngResourcesLoadAsOneImageEach)
{
    const wchar_t* names[] = {L"IDR_EDIT_PLAN",   L"IDR_VIEW_PLAN",  L"IDR_DEL_PLAN",   L"IDR_TASK_STATUS",
                              L"IDR_SAVE_PNG",    L"IDR_IMPORT_PNG", L"IDR_INFO_PNG",   L"IDR_REL_PNG",
                              L"IDR_DISPLAY_SET", L"IDR_QUIT_PNG",   L"IDR_TIME_LOCATE"};
    for (const wchar_t* name : names) {
        ImageList list(Size{16, 16});
        ASSERT_TRUE(LoadPngResource(list, name)) << os::text::ToUtf8(name);
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_TRUE(CornerIsClear(*list.Get(0)));
    }
    ImageList none(Size{16, 16});
    EXPECT_FALSE(LoadPngResource(none, L"IDR_NO_SUCH"));
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(Bitmaps, TheGradeGlyphsAreTwentyTwoDistinctPictures)
{
    ImageList glyphs(Size{16, 16});
    ASSERT_TRUE(LoadBitmap(glyphs, 5007, 0xC0C0C0));
    ASSERT_EQ(glyphs.GetCount(), 22);
    for (int i = 0; i < 22; ++i)
        for (int j = i + 1; j < 22; ++j) EXPECT_NE(glyphs.Get(i)->rgba, glyphs.Get(j)->rgba) << i << " " << j;
    // The clear button's hover picture differs from its picture.
    EXPECT_NE(LoadBitmapPicture(5005, 0xFFFFFF).rgba, LoadBitmapPicture(5006, 0xFFFFFF).rgba);
}
