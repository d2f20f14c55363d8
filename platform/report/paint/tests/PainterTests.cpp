/*
 * Tests text measuring and drawing by looking at results: pixels of in-memory images, bytes of
 * in-memory PDF pages, and heights from a measurer. FindInk reduces an image region to the bounds
 * of its dark pixels, while PdfPage and Drawn return whole outputs as strings for exact
 * comparison. The last test also registers a font for the process and compares listings of the
 * font folders taken before and after. Its fallback drawing has to come before the registration,
 * because nothing here undoes that step.
 */
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PaintKit/FontTable.h"
#include "PaintKit/Painter.h"
#include "TestKit/ProgramRun.h"

namespace {

using paint::Color;
using paint::FontSpec;
using paint::RectF;
using paint::TextStyle;

// Columns of a white image that hold ink inside the given rows.
struct Ink {
    // -1 means no ink was found, so a negative left is the test for an empty region.
    int left = -1, right = -1, top = -1, bottom = -1;
};

// The ranges are half-open, x0 to x1 - 1 and y0 to y1 - 1, and must lie inside the image because
// nothing here clamps them.
Ink FindInk(cairo_surface_t* s, int x0, int y0, int x1, int y1)
{
    // Cairo requires a flush before the pixels are read directly, or pending drawing could be
    // missed.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // RGB24 keeps each pixel in a native-endian 32-bit word with blue in the low byte, so
            // the mask works on either byte order. Rows are stepped by stride, which may exceed
            // four bytes per pixel times the width.
            auto px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            if ((px & 0xFF) > 0x80) continue;  // blue channel: light pixels are paper
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            // Rows are scanned downwards, so the first inked row is the top and the last one
            // assigned is the bottom.
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

const std::string kLongChinese = "钢筋汇总表按楼层和构件统计重量，箍筋单独列出小计与合计";

TEST(PaintKit, ColorRefIsBgr)
{
    // The low byte is red: 0xD7 is 215, 0xE3 is 227 for green and 0xF3 is 243 for blue, each
    // scaled to 0..1.
    Color c = Color::FromColorRef(0xF3E3D7);
    EXPECT_NEAR(c.r, 215 / 255.0, 1e-9);
    EXPECT_NEAR(c.g, 227 / 255.0, 1e-9);
    EXPECT_NEAR(c.b, 243 / 255.0, 1e-9);
}

TEST(PaintKit, DesignFontsMapToTheCjkFaceAndTheSymbolFontKeepsItsName)
{
    for (const char* name : {"宋体", "微软雅黑", "MS Shell Dlg", "Tahoma", ""})
        EXPECT_EQ(paint::MapFontName(name), paint::CjkFace()) << name;
    EXPECT_EQ(paint::MapFontName("QVIIFONT"), "QVIIFONT");
}

TEST(PaintKit, WrappedChineseTakesSeveralLinesAndMeasuresStayCached)
{
    paint::TextMeasurer m;
    FontSpec f{"宋体", 12, false};
    // The 27 full-width characters take roughly 27 x 12 = 324 units, so 1000 holds them on one
    // line. A width of 80 holds about six, giving around five lines, comfortably over the three
    // required below.
    double one = m.Height(kLongChinese, f, 1000, true);
    double narrow = m.Height(kLongChinese, f, 80, true);
    EXPECT_GT(one, 0);
    EXPECT_GE(narrow, 3 * one);
    // Compared without a tolerance: the same text, font, width and wrapping must give the
    // identical number again.
    EXPECT_EQ(m.Height(kLongChinese, f, 80, true), narrow);
    EXPECT_EQ(m.Height(kLongChinese, f, 80, false), one) << "no wrap ignores the width";
    EXPECT_GT(m.Width(kLongChinese, f), 80);
}

// Draws the picture a person can look at (PaintKitText.png in the program folder) and checks where
// the ink fell: right-aligned wrapped text hugs the right edge, left-aligned the left one, and
// nothing leaves its box.
TEST(PaintKit, AlignedWrappedTextStaysInItsBox)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 200);
    cairo_t* cr = cairo_create(s);
    paint::Painter p(cr);
    p.FillRect({0, 0, 400, 200}, Color::FromColorRef(0xFFFFFF));
    RectF left{10, 10, 120, 180}, right{200, 10, 120, 180};
    // The frame grey has blue 0xC0, above FindInk's limit of 0x80, so the frames do not count as
    // ink.
    p.StrokeRect(left, Color::FromColorRef(0xC0C0C0), 1);
    p.StrokeRect(right, Color::FromColorRef(0xC0C0C0), 1);
    TextStyle st;
    st.font = {"宋体", 12, false};
    st.wordWrap = true;
    st.align = paint::kAlignLeft | paint::kAlignTop;
    // The text box sits 2 units inside the frame and ends at x = 128 and y = 188, the same region
    // FindInk searches below.
    p.DrawText({12, 12, 116, 176}, kLongChinese, st);
    st.align = paint::kAlignRight | paint::kAlignBottom;
    p.DrawText({202, 12, 116, 176}, kLongChinese, st);
    st.wordWrap = false;
    st.align = paint::kAlignCenter | paint::kAlignMiddle;
    // Centred on one line, about 324 units of text would overrun this 60-unit box by some 130 on
    // each side, reaching both strips checked at the end.
    p.DrawText({330, 90, 60, 20}, kLongChinese, st);  // clipped, not spilled
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, (std::string(KVX_BIN_DIR) + "/../PaintKitText.png").c_str()),
              CAIRO_STATUS_SUCCESS);

    Ink l = FindInk(s, 12, 12, 128, 188);
    Ink r = FindInk(s, 202, 12, 318, 188);
    // Without this, an empty region would report left as -1 and pass the "less than 16" check.
    ASSERT_GE(l.left, 0);
    ASSERT_GE(r.left, 0);
    EXPECT_LT(l.left, 16);
    EXPECT_LT(l.top, 20);
    EXPECT_GT(r.right, 310);
    EXPECT_GT(r.bottom, 175);
    EXPECT_GT(l.bottom - l.top, 30) << "three lines of 12-unit text";
    // This strip lies between the right frame, which ends at x = 320, and the clipped box, which
    // starts at 330.
    Ink outside = FindInk(s, 322, 0, 330, 200);
    EXPECT_LT(outside.left, 0) << "clipped text leaves no ink beside its box";
    Ink beyond = FindInk(s, 391, 0, 400, 200);
    EXPECT_LT(beyond.left, 0);
    cairo_surface_destroy(s);
}

// A PDF page made in memory by `paint`, with a fixed creation date so two pages compare as bytes.
std::string PdfPage(const std::function<void(cairo_t*)>& paint)
{
    // Cairo appends to this string through the closure pointer, so it must stay in place until the
    // surface is finished.
    std::string bytes;
    cairo_surface_t* s = cairo_pdf_surface_create_for_stream(
        [](void* out, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes, 300, 200);
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATE_DATE, "2026-01-01T00:00:00Z");
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    // The remaining PDF data is written here, so the bytes are complete only after this call.
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    return bytes;
}

// A text measured with its glyphs kept and drawn from them is the PDF the painter draws of it
// otherwise, byte for byte: wrapped lines, alignment, clusters, a hyphen at a break within a word,
// right-to-left text, a clip, and a text whose glyphs cannot be kept.
TEST(PaintKit, KeptGlyphsDrawTheSamePdfAsTheText)
{
    struct Case {
        const char* name;
        std::string text;
        FontSpec font;
        int align;
        RectF box;
        bool kept;  // whether the glyphs are kept
    };
    const int top = paint::kAlignTop, middle = paint::kAlignMiddle;
    // The boxes are chosen to force each situation. In the clipped case, for example, 80 units
    // hold about six characters of 12, so the text needs about five lines in a box only 20 high.
    const Case cases[] = {
        {"wrapped Chinese", kLongChinese, {"宋体", 9, false}, paint::kAlignLeft | middle, {10, 10, 80, 120}, true},
        {"centred", kLongChinese, {"宋体", 12, true}, paint::kAlignCenter | top, {10, 10, 95, 150}, true},
        {"right, at the bottom",
         "C25混凝土 12.5m³ 第3层 基础梁",
         {"宋体", 9, false},
         paint::kAlignRight | paint::kAlignBottom,
         {20.3, 7.7, 61.9, 90},
         true},
        {"a word broken with a hyphen",
         "Reinforcementschedulesupercalifragilistic",
         {"Tahoma", 10, false},
         paint::kAlignLeft | top,
         {10, 10, 50, 150},
         true},
        {"paragraphs",
         "第一行\n第二行 second line",
         {"宋体", 9, false},
         paint::kAlignLeft | middle,
         {10, 10, 100, 80},
         true},
        {"right to left",
         "مرحبا بالعالم 123 abc",
         {"宋体", 11, false},
         paint::kAlignLeft | middle,
         {10, 10, 60, 90},
         true},
        {"clipped", kLongChinese, {"宋体", 12, false}, paint::kAlignLeft | middle, {10, 10, 80, 20}, true},
        {"a glyph no font has",
         "编号\xf3\xbf\xbf\xbd",
         {"宋体", 9, false},
         paint::kAlignLeft | middle,
         {10, 10, 80, 40},
         false},
    };
    for (const Case& c : cases) {
        TextStyle st;
        st.font = c.font;
        st.align = c.align;
        st.wordWrap = true;
        st.color = Color::FromColorRef(0x402010);
        const std::string laid = PdfPage([&](cairo_t* cr) { paint::Painter(cr).DrawText(c.box, c.text, st); });
        paint::TextMeasurer m;
        std::string shaped;
        const double height = m.HeightShaped(c.text, st, c.box.w, shaped);
        // A fresh measurer computes the expected height, so the comparison cannot be answered from
        // what m already holds.
        EXPECT_EQ(height, paint::TextMeasurer().Height(c.text, c.font, c.box.w, true)) << c.name;
        EXPECT_EQ(!shaped.empty(), c.kept) << c.name;
        // The original text is passed along with the glyphs, and the page must match even in the
        // case where shaped is empty.
        const std::string kept =
            PdfPage([&](cairo_t* cr) { paint::Painter(cr).DrawShaped(c.box, c.text, shaped, st, m); });
        EXPECT_TRUE(kept == laid) << c.name << ": " << kept.size() << " bytes against " << laid.size();
        // A repeated call returns the height but no glyphs, so a caller that wants to draw from
        // them must keep the string from the first call.
        std::string again;
        EXPECT_EQ(m.HeightShaped(c.text, st, c.box.w, again), height) << c.name;
        EXPECT_TRUE(again.empty()) << c.name << ": a height known already is not laid out again";
    }
}

}  // namespace

namespace {

// A text drawn in a face on a white image, as bytes to compare.
std::string Drawn(const std::string& text, const std::string& face)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 60);
    cairo_t* cr = cairo_create(s);
    paint::Painter p(cr);
    p.FillRect(RectF{0, 0, 160, 60}, Color::FromColorRef(0xFFFFFF));
    TextStyle st;
    st.font = FontSpec{face, 28, false};
    p.DrawText(RectF{4, 4, 150, 52}, text, st);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    // The pixels belong to the surface, so they are copied before it is destroyed; the copy covers
    // full strides for all 60 rows.
    std::string bytes(reinterpret_cast<const char*>(cairo_image_surface_get_data(s)),
                      static_cast<size_t>(cairo_image_surface_get_stride(s)) * 60);
    // The sample is named after the text alone, so drawing the same text in another face
    // overwrites the earlier picture.
    if (std::getenv("KVX_KEEP_FONT_SAMPLES")) cairo_surface_write_to_png(s, ("/tmp/qvii-" + text + ".png").c_str());
    cairo_surface_destroy(s);
    return bytes;
}

// Every entry under a folder with its size and time; empty when there is no such folder.
std::string FolderListing(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::string out;
    std::error_code ec;
    // The error-code forms keep a missing or unreadable folder from throwing; the walk just ends
    // and what was gathered is returned.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        out += it->path().string();
        if (it->is_regular_file(ec)) out += " " + std::to_string(it->file_size(ec));
        out += " " + std::to_string(it->last_write_time(ec).time_since_epoch().count()) + "\n";
    }
    return out;
}

}  // namespace

TEST(PaintKit, TheRebarFontIsItsOwnFamilyAndDrawsOnlyInThisProcess)
{
    const std::string font = std::string(KVX_BIN_DIR) + "/common/" + paint::kRebarFontFile;
    // The family is read from the font file itself, which ties the constant used for drawing to
    // the name the font really carries.
    TestKit::ProgramRun scan =
        TestKit::RunProgram("/usr/bin/fc-scan", {"--format", "%{family}", font}, {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(scan.output, paint::kRebarFontFamily);

    const char* home = std::getenv("HOME");
    std::vector<std::string> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (home)
        for (const char* sub : {"/.fonts", "/.local/share/fonts", "/.cache/fontconfig"})
            folders.push_back(home + std::string(sub));
    // Taken before the registration; a folder that does not exist yet lists as empty, so entries
    // appearing in it later would show as a difference.
    std::vector<std::string> before;
    for (const auto& f : folders) before.push_back(FolderListing(f));

    const std::string fallback = Drawn("A12", paint::kRebarFontFamily);  // another face stands in
    ASSERT_TRUE(paint::RegisterPrivateFont(font));
    EXPECT_FALSE(paint::RegisterPrivateFont(font + ".missing"));
    // The two texts differ only in their first letter, so unequal pixels mean A and B have
    // different glyphs.
    const std::string a = Drawn("A12", paint::kRebarFontFamily), b = Drawn("B12", paint::kRebarFontFamily);
    EXPECT_NE(a, b) << "each grade has its own mark";
    EXPECT_NE(a, fallback) << "the symbol font, not the face that stood in";
    for (size_t i = 0; i < folders.size(); ++i) EXPECT_EQ(FolderListing(folders[i]), before[i]) << folders[i];
}
