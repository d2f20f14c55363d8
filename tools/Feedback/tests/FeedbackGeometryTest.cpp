// The dialog's placement formulas, the strip's cells and the picture fits as numbers.
#include <gtest/gtest.h>

#include <map>

#include "FeedbackLayout.h"

namespace {

using namespace feedback;

std::string Text(const uikit::Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
           std::to_string(r.Height());
}

}  // namespace

TEST(FeedbackGeometry, DialogLayoutWithAndWithoutPictures)
{
    // W = 484, H = 412: L = 116 with pictures, B = H - L - 45, R = B - 35, S = 152.
    struct Case {
        bool pictures;
        std::map<int, std::string> rects;
    } cases[] = {
        {false,
         {{kIdContent, "10,70 464x252"},
          {kIdContactLabel, "10,332 60x25"},
          {kIdContact, "80,332 200x25"},
          {kIdScreenshot, "304,332 80x25"},
          {kIdAddPicture, "394,332 80x25"},
          {kIdPictures, "10,367 464x0"},
          {kIdSubmit, "152,377 80x25"},
          {kIdCancel, "252,377 80x25"},
          {kIdType, "120,7 160x23"},
          {kIdTypeWarning, "290,10 90x20"},
          {kIdContentWarning, "120,40 320x20"}}},
        {true,
         {{kIdContent, "10,70 464x136"},
          {kIdContactLabel, "10,216 60x25"},
          {kIdScreenshot, "304,216 80x25"},
          {kIdPictures, "10,251 464x116"},
          {kIdSubmit, "152,377 80x25"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        std::map<int, std::string> got;
        for (const Placement& p : DialogLayout(484, 412, c.pictures)) got[p.id] = Text(p.rect);
        EXPECT_EQ(got.size(), 13u);
        for (const auto& [id, rect] : c.rects) EXPECT_EQ(got[id], rect) << id;
    }
    EXPECT_EQ(ResizedHeight(500, 480, true), 360);
    EXPECT_EQ(ResizedHeight(500, 360, false), 480);
    EXPECT_EQ(ResizedHeight(503, 400, false), 520);  // int(483 * 0.25) = 120
}

TEST(FeedbackGeometry, StripCellsAndPictureFits)
{
    const uikit::Rect strip{0, 0, 464, 116};
    EXPECT_EQ(Text(StripCell(strip, 0)), "4,4 108x108");
    EXPECT_EQ(Text(StripCell(strip, 3)), "352,4 108x108");
    const uikit::Rect cell{0, 0, 108, 108};
    struct Case {
        const char* what;
        int w, h;
        std::string thumbnail;
    } fits[] = {
        {"portrait: by height, centred across", 50, 100, "28,1 52x106"},
        {"landscape: by width, centred down", 200, 100, "1,28 106x52"},
        {"square: by width", 300, 300, "1,1 106x106"},
    };
    for (const auto& f : fits) EXPECT_EQ(Text(FitThumbnail(cell, f.w, f.h)), f.thumbnail) << f.what;
    const uikit::Rect preview{0, 0, 1184, 861};
    EXPECT_EQ(Text(FitPreview(preview, 640, 480)), "272,190 640x480");  // natural size, centred
    EXPECT_EQ(Text(FitPreview(preview, 2368, 861)), "0,215 1184x430");  // wider: by width
    EXPECT_EQ(Text(FitPreview(preview, 1000, 1722)), "342,0 500x861");  // taller: by height
}
