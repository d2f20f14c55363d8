/*
 * Checks how FormView limits scrolling and how a derived class replaces its background. The scroll
 * range is the content size less the window size, never below zero, and the position is held
 * between 0 and that range. The background is checked by erasing a small off-screen cairo surface
 * and reading back one pixel.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include "uikit/FormView.h"

using namespace uikit;

namespace {

class TintedView : public FormView {
protected:
    bool OnEraseBackground(cairo_t* cr, Size size) override
    {
        cairo_set_source_rgb(cr, 0xD7 / 255.0, 0xE3 / 255.0, 0xF3 / 255.0);
        cairo_rectangle(cr, 0, 0, size.cx, size.cy);
        cairo_fill(cr);
        return true;
    }
};

unsigned PixelAfterErase(FormView& view)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
    cairo_t* cr = cairo_create(s);
    view.EraseBackground(cr, Size{4, 4});
    cairo_destroy(cr);
    cairo_surface_flush(s);
    // RGB24 keeps each pixel in 32 bits with the top 8 unused, hence the mask. The flush must come
    // before this direct read, and the destroy after it, since the surface owns the data.
    unsigned px = *reinterpret_cast<const unsigned*>(cairo_image_surface_get_data(s)) & 0xFFFFFF;
    cairo_surface_destroy(s);
    return px;
}

}  // namespace

TEST(FormView, ScrollSizesGiveTheRangeAndKeepThePositionInside)
{
    FormView view;
    view.MoveWindow(Rect{0, 0, 400, 300});
    struct Case {
        Size total;
        Size range;
        Point askFor;
        Point pos;
    } cases[] = {
        {{800, 600}, {400, 300}, {50, 60}, {50, 60}},
        {{800, 600}, {400, 300}, {900, -5}, {400, 0}},
        {{300, 900}, {0, 600}, {20, 700}, {0, 600}},
        {{0, 0}, {0, 0}, {20, 20}, {0, 0}},  // scrolling off
    };
    // For example 800 - 400 = 400, so asking for 900 gives 400; a 300 wide content in a 400 wide
    // window gives 0.
    for (const Case& c : cases) {
        view.SetScrollSizes(c.total.cx, c.total.cy);
        EXPECT_EQ(view.GetScrollRange().cx, c.range.cx);
        EXPECT_EQ(view.GetScrollRange().cy, c.range.cy);
        view.ScrollToPosition(c.askFor);
        EXPECT_EQ(view.GetScrollPosition().x, c.pos.x);
        EXPECT_EQ(view.GetScrollPosition().y, c.pos.y);
    }
    view.SetScrollSizes(800, 600);
    view.ScrollToPosition(Point{300, 250});
    // The new range is 500 - 400 and 400 - 300, so (300, 250) becomes (100, 100) without another
    // scroll call.
    view.SetScrollSizes(500, 400);  // a smaller content pulls the position back in
    EXPECT_EQ(view.GetScrollPosition().x, 100);
    EXPECT_EQ(view.GetScrollPosition().y, 100);
}

TEST(FormView, EraseBackgroundHookDraws)
{
    FormView plain;
    TintedView tinted;
    // A new image surface starts out all zero, which reads as black, so white shows that the
    // default erase painted.
    EXPECT_EQ(PixelAfterErase(plain), 0xFFFFFFu);
    EXPECT_EQ(PixelAfterErase(tinted), 0xD7E3F3u);
}
