/*
 * Exercises the RGB PNG writer by writing pictures held in memory into a temp folder and looking
 * at what lands there. Pictures come from a function of x and y, from seeded noise or from a cairo
 * drawing, and are kept as rows of 32-bit words with a byte stride, the form the writer is handed.
 * Cairo's PNG reader then decodes the file for a comparison of colours. Other checks compare the
 * files of two coding modes, bound the size of a blank picture and expect false for input that
 * cannot be written.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ScenePaint/PngWrite.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using scene::WriteRgbPng;

namespace {

// The stride is in bytes while the pixels are words, so every index divides it by 4: with a stride
// of 152, the pixel (2, 1) is word 1 * 38 + 2 = 40.
struct Picture {
    int width, height, stride;
    std::vector<uint32_t> pixels;  // stride / 4 words a row
    uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(stride / 4) + size_t(x)]; }
};

// Padding is counted in pixels and widens the rows in memory only: width 33 with padding 5 gives a
// stride of 38 * 4 = 152 bytes, while the picture stays 33 wide.
Picture Make(int width, int height, const std::function<uint32_t(int, int)>& pixel, int padding = 0)
{
    Picture p{width, height, (width + padding) * 4, {}};
    // Words in the padding keep this filler, because the loops below write just the visible
    // pixels. A writer that took rows to be width * 4 bytes apart would pull it into the picture,
    // and the comparison would fail.
    p.pixels.assign(size_t(width + padding) * size_t(height), 0xdeadbeefu);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.at(x, y) = pixel(x, y);
    return p;
}

// A drawing as the painter makes them: flat faces and antialiased lines at many slopes.
Picture Drawn(int width, int height)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int i = 0; i < 40; ++i) {
        // Forty steps of 0.157 radians end at 39 * 0.157 = 6.12, a little short of a full turn, so
        // the lines fan out all round the centre.
        const double a = i * 0.157;
        cairo_move_to(cr, width / 2.0, height / 2.0);
        cairo_line_to(cr, width / 2.0 + std::cos(a) * width, height / 2.0 + std::sin(a) * height);
        // The divisors 3, 5 and 7 share no factor, so a colour would come back only after 105
        // passes and the 40 here all differ.
        cairo_set_source_rgb(cr, (i % 3) / 2.0, (i % 5) / 4.0, (i % 7) / 6.0);
        cairo_stroke(cr);
        cairo_move_to(cr, i * 7.3, i * 5.1);
        cairo_line_to(cr, i * 7.3 + 60, i * 5.1 + 13);
        cairo_line_to(cr, i * 7.3 + 20, i * 5.1 + 50);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    Picture p =
        Make(width, height, [&](int x, int y) { return reinterpret_cast<const uint32_t*>(data + y * stride)[x]; });
    cairo_surface_destroy(s);
    return p;
}

// What a PNG reader (cairo's, over libpng) gets back, compared pixel by pixel; the filler byte is not
// a colour.
::testing::AssertionResult ReadsBack(const Picture& p, const std::string& png)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return ::testing::AssertionFailure() << "unreadable";
    }
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    // A wrong size sets the result to failure, which also keeps the loops below from running: they
    // index p with the file's width and height and could run past its end otherwise.
    if (w != p.width || h != p.height) result = ::testing::AssertionFailure() << "size " << w << "x" << h;
    for (int y = 0; result && y < h; ++y)
        for (int x = 0; result && x < w; ++x) {
            const uint32_t got = reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xffffffu;
            const uint32_t want = p.pixels[size_t(y) * size_t(p.stride / 4) + size_t(x)] & 0xffffffu;
            if (got != want)
                result = ::testing::AssertionFailure()
                         << "pixel " << x << "," << y << ": " << std::hex << got << " for " << want;
        }
    cairo_surface_destroy(s);
    return result;
}

// `count` words of noise, the same for a seed every run.
std::vector<uint32_t> Noise(unsigned seed, size_t count)
{
    std::mt19937 random(seed);
    std::vector<uint32_t> noise(count);
    for (uint32_t& v : noise) v = random();
    return noise;
}

// A picture of a table of cases, by its name.
struct PictureCase {
    const char* name;
    Picture picture;
};

std::string FileBytes(const std::string& path)
{
    std::string bytes;
    os::ReadFile(os::text::FromUtf8(path), bytes);
    return bytes;
}

bool Write(const Picture& p, const std::string& png)
{
    return WriteRgbPng(reinterpret_cast<const unsigned char*>(p.pixels.data()), p.width, p.height, p.stride, png);
}

}  // namespace

TEST(PngWrite, ReadersGetTheSamePixels)
{
    const std::vector<uint32_t> noise = Noise(7, 64 * 1024);
    // In the columns and bands the product passes 24 bits from 256 on (256 * 0x010203 =
    // 0x01020300), which only spills into the filler byte. In the repeated row, y = 0, 3, 6 and so
    // on hold the same ramp with two grey rows between.
    const PictureCase cases[] = {
        {"one pixel", Make(1, 1, [](int, int) { return 0x123456u; })},
        {"one flat colour, rows longer than a match", Make(960, 40, [](int, int) { return 0xffffffu; })},
        {"noise: no run, several blocks", Make(150, 130, [&](int x, int y) { return noise[y * 150 + x]; })},
        {"noise of two colours", Make(97, 61, [&](int x, int y) { return noise[y * 97 + x] & 1 ? 0xffu : 0xff00u; })},
        {"columns: each pixel the one above", Make(300, 20, [](int x, int) { return uint32_t(x * 0x010203); })},
        {"bands: each pixel the one before", Make(20, 300, [](int, int y) { return uint32_t(y * 0x030201); })},
        {"a row repeated after others", Make(50, 30, [](int x, int y) { return y % 3 ? 0x808080u : uint32_t(x); })},
        {"the filler byte differs where the colour does not",
         Make(64, 64, [&](int x, int y) { return (noise[y * 64 + x] & 0xff000000u) | (x / 9 == y / 9 ? 0xffu : 0u); })},
        {"rows apart in memory", Make(
                                     33, 17, [&](int x, int y) { return noise[y * 33 + x] & 0x0f0f0fu; }, 5)},
        {"a drawing", Drawn(640, 480)},
        {"the widest row", Make(10922, 3, [&](int x, int y) { return y == 1 ? noise[x] : 0u; })},
    };
    const std::string png = TestKit::ProgramTempFolder() + "/PngWriteTest.png";
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed write ends the test here, because the cases share one file name and the picture
        // of the case before would be read back instead.
        ASSERT_TRUE(Write(c.picture, png));
        EXPECT_TRUE(ReadsBack(c.picture, png));
    }
}

// A picture's blocks coded on the writer's second thread while their matches are found give the file the
// caller's thread alone gives, byte for byte: pictures of a megabyte of rows and more (those coded beside) of one
// block to hundreds, blocks that end in a row or in a match.
TEST(PngWrite, BlocksCodedBesideAreTheFileOfOneThread)
{
    const std::vector<uint32_t> noise = Noise(11, 10922 * 120);
    // The smallest picture here, 960 x 400 at three bytes a pixel, still makes 1,152,000 bytes of
    // rows. Shrinking one below a megabyte would take it out of the range this test is about.
    const PictureCase cases[] = {
        {"a flat picture: one long match, one block", Make(960, 1350, [](int, int) { return 0xffffffu; })},
        {"noise: a block every few rows", Make(960, 400, [&](int x, int y) { return noise[y * 960 + x]; })},
        {"stripes of noise and of flat rows",
         Make(960, 1350, [&](int x, int y) { return y / 37 % 2 ? 0x336699u : noise[y % 1000 * 960 + x] & 0x010101u; })},
        {"the widest rows of noise", Make(10922, 120, [&](int x, int y) { return noise[y * 10922 + x]; })},
        {"a drawing at the big snapshot's size", Drawn(960, 1350)},
    };
    const std::string folder = TestKit::ProgramTempFolder();
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* pixels = reinterpret_cast<const unsigned char*>(c.picture.pixels.data());
        const Picture& p = c.picture;
        ASSERT_TRUE(
            WriteRgbPng(pixels, p.width, p.height, p.stride, folder + "/beside.png", scene::PngCoding::kBeside));
        ASSERT_TRUE(
            WriteRgbPng(pixels, p.width, p.height, p.stride, folder + "/one.png", scene::PngCoding::kOnCallersThread));
        const std::string beside = FileBytes(folder + "/beside.png"), one = FileBytes(folder + "/one.png");
        // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not megabytes of
        // binary data.
        EXPECT_TRUE(beside == one) << beside.size() << " bytes beside, " << one.size() << " on one thread";
        // Equal files could still be wrong in the same way; as they are equal, reading one back
        // covers both.
        EXPECT_TRUE(ReadsBack(p, folder + "/beside.png"));
    }
}

TEST(PngWrite, ABlankPictureIsSmall)
{
    const std::string png = TestKit::ProgramTempFolder() + "/PngWriteBlank.png";
    ASSERT_TRUE(Write(Make(960, 1350, [](int, int) { return 0xffffffu; }), png));
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
    FILE* f = std::fopen(png.c_str(), "rb");
    ASSERT_TRUE(f);
    std::fseek(f, 0, SEEK_END);
    EXPECT_LT(std::ftell(f), 39000);  // a hundredth of its 3.9 MB of pixels: one match after another
    std::fclose(f);
}

TEST(PngWrite, RefusesWhatItCannotWrite)
{
    const std::string png = TestKit::ProgramTempFolder() + "/PngWriteRefused.png";
    // One pixel more than the widest row of the first test: 10922 pixels of three bytes and PNG's
    // filter byte make 32,767 bytes, 10923 make 32,770.
    const Picture wide = Make(10923, 1, [](int, int) { return 0u; });
    EXPECT_FALSE(Write(wide, png));
    // Size and stride fit each other here, which leaves the null pointer as the ground for
    // refusal.
    EXPECT_FALSE(WriteRgbPng(nullptr, 4, 4, 16, png));
    const Picture small = Make(4, 4, [](int, int) { return 0u; });
    EXPECT_FALSE(WriteRgbPng(reinterpret_cast<const unsigned char*>(small.pixels.data()), 0, 4, 16, png));
    // Refused before a pixel is read: there are only 16 here.
    EXPECT_FALSE(WriteRgbPng(reinterpret_cast<const unsigned char*>(small.pixels.data()), 10000, 300000, 16, png));
    EXPECT_FALSE(Write(small, TestKit::ProgramTempFolder() + "/no such folder/x.png"));
}
