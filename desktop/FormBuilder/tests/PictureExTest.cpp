#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FormBuilder/PictureEx.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct GifFrame {
    bool control = true;
    unsigned delay = 10;
    unsigned disposal = 1;
    int x = 0;
    int colourIndex = 0;  // 0 red, 1 blue
};

// A 2 x 1 GIF89a of 1 x 1 frames over a red and blue colour table, with a comment and an
// application extension in front, as cameras and editors write them.
Bytes MakeGif(const std::vector<GifFrame>& frames, const char* version = "89a")
{
    Bytes b = {'G',  'I', 'F', std::uint8_t(version[0]), std::uint8_t(version[1]), std::uint8_t(version[2]), 2, 0, 1, 0,
               0x80, 0,   0};
    b.insert(b.end(), {255, 0, 0, 0, 0, 255});
    b.insert(b.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    b.insert(b.end(), {0x21, 0xFE, 3, 'k', 'v', 'x', 0});
    for (const GifFrame& f : frames) {
        if (f.control)
            b.insert(b.end(), {0x21, 0xF9, 4, std::uint8_t(f.disposal << 2), std::uint8_t(f.delay & 0xFF),
                               std::uint8_t(f.delay >> 8), 0, 0});
        b.insert(b.end(), {0x2C, std::uint8_t(f.x), 0, 0, 0, 1, 0, 1, 0, 0});
        // LZW with code size 2: clear, the colour index, end of information.
        b.insert(b.end(), {2, 2, std::uint8_t(f.colourIndex ? 0x4C : 0x44), 1, 0});
    }
    b.push_back(0x3B);
    return b;
}

std::uint32_t Pixel(const uikit::Picture& p, int x, int y)
{
    const std::uint8_t* s = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
    return uikit::Rgb(s[0], s[1], s[2]);
}

}  // namespace

TEST(PictureEx, FramesTheirDelaysAndWaits)
{
    CPictureEx picture;
    ASSERT_TRUE(
        picture.Load(MakeGif({{true, 3, 1, 0, 0}, {true, 10, 1, 1, 1}, {true, 25, 1, 0, 1}, {false, 0, 0, 1, 0}})));
    EXPECT_TRUE(picture.IsAnimatedGIF());
    ASSERT_EQ(picture.GetFrameCount(), 4);
    std::vector<unsigned> delays;
    for (const auto& f : picture.GetFrames()) delays.push_back(f.delay);
    EXPECT_EQ(delays, (std::vector<unsigned>{3, 10, 25, 0xFFFFFFFF}));
    EXPECT_EQ(picture.GetFrames()[1].offset.x, 1);

    EXPECT_FALSE(picture.Draw()) << "an animation answers false";
    EXPECT_TRUE(picture.IsPlaying());
    EXPECT_FALSE(picture.Draw()) << "one animation at a time";
    std::vector<unsigned> waits{picture.GetCurrentWait()};
    EXPECT_EQ(Pixel(picture.GetCanvas(), 0, 0), uikit::Rgb(255, 0, 0));
    for (int i = 0; i < 3; ++i) {
        picture.FireTimer(CPictureEx::kAnimationTimer);
        waits.push_back(picture.GetCurrentWait());
    }
    EXPECT_EQ(waits, (std::vector<unsigned>{100, 100, 250, 4294967286u}));
    EXPECT_EQ(Pixel(picture.GetCanvas(), 1, 0), uikit::Rgb(255, 0, 0));
    EXPECT_FALSE(picture.HasTimer(CPictureEx::kAnimationTimer)) << "the frame without a delay rests";
    picture.Stop();
    EXPECT_FALSE(picture.IsPlaying());
}

TEST(PictureEx, DisposalToBackgroundAndTheNewCycle)
{
    CPictureEx picture;
    ASSERT_TRUE(picture.Load(MakeGif({{true, 10, 2, 0, 1}, {true, 10, 1, 1, 1}})));
    picture.Draw();
    EXPECT_EQ(Pixel(picture.GetCanvas(), 0, 0), uikit::Rgb(0, 0, 255));
    picture.FireTimer(CPictureEx::kAnimationTimer);
    EXPECT_EQ(Pixel(picture.GetCanvas(), 0, 0), picture.GetBkColor()) << "disposal 2 clears the first frame's area";
    EXPECT_EQ(Pixel(picture.GetCanvas(), 1, 0), uikit::Rgb(0, 0, 255));
    picture.FireTimer(CPictureEx::kAnimationTimer);
    EXPECT_EQ(picture.GetCurrentFrame(), 0);
    EXPECT_EQ(Pixel(picture.GetCanvas(), 1, 0), picture.GetBkColor()) << "a new cycle starts on the background";
}

TEST(PictureEx, StillPicturesAndFailures)
{
    CPictureEx picture;
    ASSERT_TRUE(picture.Load(MakeGif({{true, 10, 1, 0, 1}})));
    EXPECT_TRUE(picture.IsGIF());
    EXPECT_FALSE(picture.IsAnimatedGIF());
    EXPECT_EQ(picture.GetFrameCount(), 0);
    EXPECT_TRUE(picture.Draw()) << "a one-frame GIF is drawn at once";
    EXPECT_EQ(picture.GetSize().cx, 2);

    Bytes other = MakeGif({{true, 10, 1, 0, 0}, {true, 10, 1, 1, 1}}, "90a");
    picture.Load(other);
    EXPECT_FALSE(picture.IsGIF()) << "another version goes to the still loader";

    Bytes truncated = MakeGif({{true, 10, 1, 0, 0}, {true, 10, 1, 1, 1}});
    truncated.resize(40);
    EXPECT_FALSE(picture.Load(truncated));
    EXPECT_FALSE(picture.Load(Bytes{'x', 'y'}));
    EXPECT_FALSE(picture.Draw());

    CPictureEx fresh;
    fresh.SetBkColor(uikit::Rgb(1, 2, 3));
    EXPECT_NE(fresh.GetBkColor(), uikit::Rgb(1, 2, 3)) << "no colour before a picture is loaded";
    // Once loaded, a new background paints the whole picture area at once.
    CPictureEx painted;
    ASSERT_TRUE(painted.Load(MakeGif({{true, 10, 1, 0, 0}, {true, 10, 1, 1, 1}})));
    painted.SetBkColor(uikit::Rgb(0, 200, 0));
    EXPECT_EQ(painted.GetBkColor(), uikit::Rgb(0, 200, 0));
    for (int x = 0; x < 2; ++x) EXPECT_EQ(Pixel(painted.GetCanvas(), x, 0), uikit::Rgb(0, 200, 0)) << x;

    // A resource by name and type from the program's resources.
    ASSERT_TRUE(fresh.Load(L"IDB_BTN_NORMAL", L"PNG"));
    EXPECT_EQ(fresh.GetSize().cx, 100);
    EXPECT_EQ(fresh.GetSize().cy, 25);
    EXPECT_FALSE(fresh.Load(L"NO_SUCH_PICTURE", L"PNG"));
    EXPECT_FALSE(fresh.Load(L"IDB_BTN_NORMAL", L""));
}

// A paint rectangle wider than 0 shows that part of the picture at the control's top left; an
// empty one, and an unloaded picture, the whole.
TEST(PictureEx, ThePaintRectangleShowsItsPart)
{
    CPictureEx picture;
    ASSERT_TRUE(picture.Load(MakeGif({{true, 10, 1, 1, 1}})));
    ASSERT_TRUE(picture.Draw());
    const uikit::Picture whole = picture.GetPicture();
    ASSERT_EQ(whole.width, 2);
    uikit::Rect rect{5, 5, 6, 6};
    EXPECT_TRUE(picture.GetPaintRect(rect));
    EXPECT_EQ(rect.Width(), 0);

    EXPECT_TRUE(picture.SetPaintRect(uikit::Rect{1, 0, 2, 1}));
    EXPECT_TRUE(picture.GetPaintRect(rect));
    EXPECT_EQ(rect.left, 1);
    ASSERT_EQ(picture.GetPicture().width, 1);
    ASSERT_EQ(picture.GetPicture().height, 1);
    EXPECT_EQ(Pixel(picture.GetPicture(), 0, 0), Pixel(whole, 1, 0));

    picture.SetPaintRect(uikit::Rect{1, 0, 1, 1});
    EXPECT_EQ(picture.GetPicture().width, 2) << "a rectangle 0 wide paints the whole picture";
    picture.SetPaintRect(uikit::Rect{1, 0, 2, 1});
    picture.UnLoad();
    picture.GetPaintRect(rect);
    EXPECT_EQ(rect.Width(), 0);
}

#include "FormBuilder/NotifyPicture.h"
#include "RectPrint.h"

TEST(PictureWrappers, FitAndTileArithmetic)
{
    struct Fit {
        int w, h, cw, ch;
        uikit::Rect rect;
    } fits[] = {{400, 200, 100, 100, {0, 25, 100, 75}},
                {200, 400, 100, 100, {25, 0, 75, 100}},
                {50, 50, 100, 60, {20, 0, 80, 60}}};
    for (const Fit& f : fits) EXPECT_EQ(GUI::FitPictureRect(f.w, f.h, f.cw, f.ch), f.rect) << f.w << "x" << f.h;

    std::vector<uikit::Rect> tiles = GUI::PictureTiles(30, 20, 70, 50);
    std::vector<int> widths, heights;
    for (const auto& t : tiles) {
        if (t.top == 0) widths.push_back(t.Width());
        if (t.left == 0) heights.push_back(t.Height());
    }
    EXPECT_EQ(widths, (std::vector<int>{30, 30, 10}));
    EXPECT_EQ(heights, (std::vector<int>{20, 20, 10}));
    EXPECT_EQ(tiles.size(), 9u);
}

#include "FormBuilder/GraphDialogMgr.h"
#include "LayoutFixture.h"
#include "ListenerFactory.h"

// A "pictureex" control keeps its picture centred when it is moved or resized, and raises no size event.
TEST(PictureWrappers, APictureExKeepsItsPictureCentredWithoutASizeEvent)
{
    struct Sizes : GUI::INotifyWidgetEvent {
        int sized = 0;
        void OnSizeChanged(AutoUI::IControlBase*) override { ++sized; }
    } sizes;
    ListenerFactory events{&sizes};
    LayoutFolder folder;
    const Bytes gif = MakeGif({{true, 10, 1, 0, 0}, {true, 10, 1, 1, 1}});
    const CString path = folder.Write("a.gif", std::string(gif.begin(), gif.end()));
    AutoUI::CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(
                  folder.Write("p.xml", LayoutFolder::Dialog("width=\"300\" height=\"200\" style=\"DT_Modeless\"",
                                                             "<Page type=\"Dialog\" width=\"100%\" height=\"100%\">"
                                                             "<Control type=\"pictureex\" identity=\"p\" width=\"100\" "
                                                             "height=\"60\"/></Page>")),
                  &events, nullptr, nullptr, nullptr, nullptr),
              1);
    auto* control = dynamic_cast<GUI::CNotifyPictureEx*>(mgr.GetControl(L"p"));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->Load(path));
    EXPECT_EQ(control->GetPicture().GetWindowRect().left, 49) << "a 2-pixel picture centred in 100";
    control->Move_Window(AutoUI::CRect{0, 0, 200, 100});
    EXPECT_EQ(control->GetPicture().GetWindowRect().left, 99);
    EXPECT_EQ(sizes.sized, 0);
}

namespace {

// A 24-bit BMP of w x h whose pixel (x, y) has the colour colourOf(x, y) (0xRRGGBB).
template <class ColourOf>
std::string Bmp(int w, int h, ColourOf colourOf)
{
    const int row = (w * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h);
    std::string b(size, '\0');
    auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(w), 4);
    put(22, static_cast<std::uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(54 + static_cast<std::size_t>((h - 1 - y) * row + x * 3), colourOf(x, y), 3);
    return b;
}

// The colour (0xRRGGBB) the control shows at (x, y).
std::uint32_t Shown(const uikit::Picture& p, int x, int y)
{
    const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
    return static_cast<std::uint32_t>(px[0]) << 16 | static_cast<std::uint32_t>(px[1]) << 8 | px[2];
}

}  // namespace

// A "picture" control paints its file on white: fitted, a wide picture in a band across the middle and
// a tall one in a band down it; tiled, the last column and row cut from each tile's top left, unscaled.
// A file that does not load leaves the control white and its path kept.
TEST(PictureWrappers, APictureControlPaintsItsFileFittedOrTiledOnWhite)
{
    constexpr std::uint32_t kWhite = 0xFFFFFF, kBlue = 0x0000FF, kRed = 0xFF0000;
    LayoutFolder folder;
    const CString wide = folder.Write("wide.bmp", Bmp(400, 200, [](int, int) { return kBlue; }));
    const CString tall = folder.Write("tall.bmp", Bmp(200, 400, [](int, int) { return kBlue; }));
    // Its first ten columns red, the rest blue.
    const CString tile = folder.Write("tile.bmp", Bmp(30, 20, [](int x, int) { return x < 10 ? kRed : kBlue; }));
    AutoUI::CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(folder.Write("p.xml", LayoutFolder::Dialog(
                                                        "width=\"300\" height=\"200\" style=\"DT_Modeless\"",
                                                        "<Page type=\"Dialog\" width=\"100%\" height=\"100%\">"
                                                        "<Control type=\"picture\" identity=\"fit\" width=\"100\" "
                                                        "height=\"100\"/><Control type=\"picture\" identity=\"tile\" "
                                                        "width=\"70\" height=\"50\"/></Page>")),
                              nullptr, nullptr, nullptr, nullptr, nullptr),
              1);
    auto* fit = dynamic_cast<GUI::CNotifyPicture*>(mgr.GetControl(L"fit"));
    auto* tiled = dynamic_cast<GUI::CNotifyPicture*>(mgr.GetControl(L"tile"));
    ASSERT_TRUE(fit && tiled);
    EXPECT_EQ(fit->GetDrawStyle(), GUI::CNotifyPicture::Fit);

    fit->SetPicFile(wide);
    const uikit::Picture& shown = fit->GetPicture();
    ASSERT_EQ(shown.width, 100);
    ASSERT_EQ(shown.height, 100);
    for (int y : {0, 24, 75, 99}) EXPECT_EQ(Shown(shown, 50, y), kWhite) << y;
    for (int y : {25, 50, 74}) EXPECT_EQ(Shown(shown, 50, y), kBlue) << y;
    fit->SetPicFile(tall);
    for (int x : {0, 24, 75, 99}) EXPECT_EQ(Shown(fit->GetPicture(), x, 50), kWhite) << x;
    for (int x : {25, 50, 74}) EXPECT_EQ(Shown(fit->GetPicture(), x, 50), kBlue) << x;

    tiled->SetDrawStyle(GUI::CNotifyPicture::Tile);
    tiled->SetPicFile(tile);
    const uikit::Picture& tiles = tiled->GetPicture();
    ASSERT_EQ(tiles.width, 70);
    for (int x : {0, 9, 30, 39, 60, 69}) EXPECT_EQ(Shown(tiles, x, 45), kRed) << x;
    for (int x : {10, 29, 40, 59}) EXPECT_EQ(Shown(tiles, x, 45), kBlue) << x;

    const CString gone = folder.Write("gone.bmp", "no picture");
    fit->SetPicFile(gone);
    EXPECT_EQ(fit->GetPicFile(), gone);
    for (int y : {0, 50, 99}) EXPECT_EQ(Shown(fit->GetPicture(), 50, y), kWhite) << y;
}
