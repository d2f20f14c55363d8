#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "os/Export.h"

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFont PangoFont;
typedef struct _PangoLayout PangoLayout;

namespace paint {

// Alignment codes of the design: one horizontal and one vertical bit (0x22 = centred both ways).
enum Align : int {
    kAlignLeft = 0x01,
    kAlignCenter = 0x02,
    kAlignRight = 0x04,
    kAlignTop = 0x10,
    kAlignMiddle = 0x20,
    kAlignBottom = 0x40,
};

struct KVX_API Color {
    double r = 0, g = 0, b = 0;
    // The design's colours are Windows COLORREF values, 0x00BBGGRR.
    static Color FromColorRef(std::uint32_t colorRef);
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct RectF {
    double x = 0, y = 0, w = 0, h = 0;
};

// Sizes are in the painter's user units (points on every surface the reports use).
struct FontSpec {
    std::string face = "宋体";  // a design name; mapped through MapFontName
    double size = 9;
    bool bold = false;
    bool operator<(const FontSpec& o) const { return std::tie(face, size, bold) < std::tie(o.face, o.size, o.bold); }
    bool operator==(const FontSpec& o) const { return std::tie(face, size, bold) == std::tie(o.face, o.size, o.bold); }
};

struct TextStyle {
    FontSpec font;
    int align = kAlignLeft | kAlignMiddle;
    bool wordWrap = false;
    Color color;
};

// Measures wrapped text without a surface. Metrics are unhinted, so what is measured here is what
// a PDF and an image surface draw. Keeps the heights it measured (reports repeat texts a lot).
class KVX_API TextMeasurer {
public:
    TextMeasurer();
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    // Height of `utf8` laid out in `width` (wrapped when `wordWrap`).
    double Height(const std::string& utf8, const FontSpec& font, double width, bool wordWrap);
    double Width(const std::string& utf8, const FontSpec& font);
    // The same height for a text to be drawn with `style` in a rectangle `width` wide. When the
    // height is not known yet, the text is laid out as the painter lays it out on a PDF page and its
    // glyphs are appended to `shaped`, so Painter::DrawShaped draws it later without laying it out
    // again (a long report measures every row before its first page is drawn). `shaped` stays as it
    // was when the height was known or the glyphs cannot be kept (a glyph the font lacks).
    double HeightShaped(const std::string& utf8, const TextStyle& style, double width, std::string& shaped);

private:
    friend class Painter;
    PangoLayout* LayoutFor(const FontSpec& font, double width, bool wordWrap);
    bool Shape(PangoLayout* layout, std::string& shaped);
    // A font of kept glyphs, by the number they name it with.
    PangoFont* ShapedFont(std::size_t index) const { return index < fonts_.size() ? fonts_[index] : nullptr; }

    PangoContext* context_;
    // One layout per font and wrapping width, its text set per measure.
    std::map<std::tuple<FontSpec, double, bool>, PangoLayout*> layouts_;
    // Kept glyphs are laid out on a context like the painter's on a PDF page (its font options), so
    // their fonts are the ones the painter draws with; the fonts they name are held here.
    PangoContext* drawing_ = nullptr;
    std::map<std::tuple<FontSpec, double, bool, int>, PangoLayout*> drawingLayouts_;
    std::vector<PangoFont*> fonts_;
    // The heights measured lately in two generations: when the newer is full it becomes the older and
    // the older goes, and a height found in the older moves to the newer. A text measured again within
    // a few thousand texts is kept however long the report; one of a long report's many new texts goes.
    // Hashed: a long report's texts share long beginnings (an item's name, a code), which a sorted
    // map compared again at every step of every look-up.
    struct HeightKey {
        std::string text;
        FontSpec font;
        double width;
        bool wordWrap;
        bool operator==(const HeightKey& o) const
        {
            return text == o.text && font == o.font && width == o.width && wordWrap == o.wordWrap;
        }
    };
    struct HeightKeyHash {
        std::size_t operator()(const HeightKey& k) const;
    };
    using Heights = std::unordered_map<HeightKey, double, HeightKeyHash>;
    // The height kept for `key`, moved to the newer generation; negative when none is.
    double Known(const HeightKey& key);
    double Keep(HeightKey&& key, double height);
    Heights heights_, older_;
};

// Draws on any cairo context (PDF, image, a window's context). Does not own the context.
class KVX_API Painter {
public:
    explicit Painter(cairo_t* cr);
    ~Painter();
    Painter(Painter&&) noexcept;
    Painter& operator=(Painter&&) noexcept;

    void FillRect(const RectF& r, const Color& c);
    void StrokeRect(const RectF& r, const Color& c, double lineWidth);
    // The frames of several rectangles in one stroke (a table row's cells).
    void StrokeRects(const std::vector<RectF>& rects, const Color& c, double lineWidth);
    void Line(double x1, double y1, double x2, double y2, const Color& c, double lineWidth);
    // Clips drawing to `r` until the matching PopClip.
    void PushClip(const RectF& r);
    void PopClip();
    // Lays `utf8` out in `r` with the style's alignment; wrapped text breaks between words and
    // between CJK characters. Drawing never leaves `r`.
    void DrawText(const RectF& r, const std::string& utf8, const TextStyle& style);
    // The same text from the glyphs `measurer` kept of it (TextMeasurer::HeightShaped with the same
    // style and r.w): the same drawing, without laying the text out again.
    void DrawShaped(const RectF& r, const std::string& utf8, std::string_view shaped, const TextStyle& style,
                    const TextMeasurer& measurer);

private:
    // DrawText's layouts, a few per font, wrapping width and alignment (one per text drawn last),
    // made on first use and kept while the painter lives: a report draws thousands of cells in a
    // handful of column styles, many of them with a text drawn a row or a page before.
    struct Layouts;
    // The layout of the style holding `utf8`, laid out.
    PangoLayout* LayoutFor(const TextStyle& style, double width, const std::string& utf8);
    // The pango context follows the cairo context's transformation and font options.
    void FollowContext();
    // Where a text of these extents (pango units) stands in `r`, and whether its ink stays inside.
    void Place(const RectF& r, const TextStyle& style, const int ink[4], const int logical[4], double& x, double& y,
               bool& fits) const;
    // Places a text of these extents in `r` (clipped to `r` where its ink leaves it), in the style's colour,
    // the current point where it starts; true when it was clipped (PopClip once it is drawn).
    bool BeginText(const RectF& r, const TextStyle& style, const int ink[4], const int logical[4]);

    cairo_t* cr_;
    std::unique_ptr<Layouts> layouts_;
};

// Shared by the painter and the measurer, so both lay text out alike.
KVX_API void ConfigureLayout(PangoLayout* layout, const std::string& utf8, const FontSpec& font, double width,
                             bool wordWrap);

}  // namespace paint
