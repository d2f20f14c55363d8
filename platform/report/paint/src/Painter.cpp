#include "PaintKit/Painter.h"

#include <pango/pangocairo.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <tuple>

#include "PaintKit/FontTable.h"

namespace paint {
namespace {

// Unhinted metrics keep line heights the same on every surface and at every scale.
void Unhint(PangoContext* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

double ToUnits(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

}  // namespace

Color Color::FromColorRef(std::uint32_t colorRef)
{
    return Color{(colorRef & 0xFF) / 255.0, ((colorRef >> 8) & 0xFF) / 255.0, ((colorRef >> 16) & 0xFF) / 255.0};
}

void ConfigureLayout(PangoLayout* layout, const std::string& utf8, const FontSpec& font, double width, bool wordWrap)
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, MapFontName(font.face).c_str());
    pango_font_description_set_absolute_size(desc, font.size * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    if (wordWrap && width > 0) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else {
        pango_layout_set_width(layout, -1);
    }
}

TextMeasurer::TextMeasurer() : context_(pango_font_map_create_context(pango_cairo_font_map_get_default()))
{
    Unhint(context_);
}

TextMeasurer::~TextMeasurer()
{
    for (auto& entry : layouts_) g_object_unref(entry.second);
    g_object_unref(context_);
}

PangoLayout* TextMeasurer::LayoutFor(const FontSpec& font, double width, bool wordWrap)
{
    PangoLayout*& layout = layouts_[std::make_tuple(font, wordWrap && width > 0 ? width : -1.0, wordWrap)];
    if (!layout) {
        layout = pango_layout_new(context_);
        ConfigureLayout(layout, std::string(), font, width, wordWrap);
    }
    return layout;
}

std::size_t TextMeasurer::HeightKeyHash::operator()(const HeightKey& k) const
{
    std::size_t h = std::hash<std::string>()(k.text);
    for (const std::size_t part :
         {std::hash<std::string>()(k.font.face), std::hash<double>()(k.font.size), std::hash<double>()(k.width),
          static_cast<std::size_t>(k.font.bold) * 2 + static_cast<std::size_t>(k.wordWrap)})
        h ^= part + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

double TextMeasurer::Height(const std::string& utf8, const FontSpec& font, double width, bool wordWrap)
{
    // A generation holds the distinct cell texts of a few thousand rows: a grouped report repeats a
    // value rows apart, and one table emptied whenever full measured those again.
    constexpr std::size_t kGeneration = 1 << 12;
    HeightKey key{utf8, font, wordWrap ? width : 0.0, wordWrap};
    if (auto it = heights_.find(key); it != heights_.end()) return it->second;
    double height = 0;
    if (auto it = older_.find(key); it != older_.end()) {
        height = it->second;
    } else {
        PangoLayout* layout = LayoutFor(font, width, wordWrap);
        if (utf8.empty()) pango_layout_set_text(layout, " ", 1);
        else pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        height = ToUnits(h);
    }
    if (heights_.size() >= kGeneration) {
        older_ = std::move(heights_);
        heights_.clear();
        heights_.reserve(kGeneration);
    }
    return heights_[std::move(key)] = height;
}

double TextMeasurer::Width(const std::string& utf8, const FontSpec& font)
{
    PangoLayout* layout = LayoutFor(font, -1, false);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    return ToUnits(w);
}

// Reports repeat texts in every row (a unit, a price, the column titles of every page): a style
// keeps the layouts of its last few texts, and a text laid out already is drawn again unshaped.
constexpr std::size_t kTextsPerStyle = 16;

struct Painter::Layouts {
    struct Laid {
        PangoLayout* layout = nullptr;
        std::string text;
        std::uint64_t used = 0;
    };
    PangoContext* context = nullptr;
    // What the context was last told of the cairo context; told again only when they change.
    cairo_matrix_t matrix{};
    cairo_font_options_t* options = nullptr;
    cairo_font_options_t* seen = nullptr;
    std::map<std::tuple<FontSpec, double, bool, int>, std::vector<Laid>> byStyle;
    std::uint64_t clock = 0;
    ~Layouts()
    {
        for (auto& entry : byStyle)
            for (Laid& laid : entry.second) g_object_unref(laid.layout);
        if (context) g_object_unref(context);
        if (options) cairo_font_options_destroy(options);
        if (seen) cairo_font_options_destroy(seen);
    }
};

Painter::Painter(cairo_t* cr) : cr_(cr) {}
Painter::~Painter() = default;
Painter::Painter(Painter&&) noexcept = default;
Painter& Painter::operator=(Painter&&) noexcept = default;

void Painter::FollowContext()
{
    Layouts& l = *layouts_;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    if (!l.context) {
        l.context = pango_cairo_create_context(cr_);
        Unhint(l.context);
        l.options = cairo_font_options_create();
        l.seen = cairo_font_options_create();
        cairo_get_font_options(cr_, l.options);
        l.matrix = matrix;
        return;
    }
    // Telling pango of the same transformation again would lay every kept layout out anew.
    cairo_get_font_options(cr_, l.seen);
    if (std::memcmp(&matrix, &l.matrix, sizeof matrix) == 0 && cairo_font_options_equal(l.seen, l.options)) return;
    pango_cairo_update_context(cr_, l.context);
    l.matrix = matrix;
    std::swap(l.options, l.seen);
}

PangoLayout* Painter::LayoutFor(const TextStyle& style, double width, const std::string& utf8)
{
    if (!layouts_) layouts_ = std::make_unique<Layouts>();
    FollowContext();
    const bool wrap = style.wordWrap && width > 0;
    const PangoAlignment alignment = !style.wordWrap                ? PANGO_ALIGN_LEFT
                                     : (style.align & kAlignRight)  ? PANGO_ALIGN_RIGHT
                                     : (style.align & kAlignCenter) ? PANGO_ALIGN_CENTER
                                                                    : PANGO_ALIGN_LEFT;
    std::vector<Layouts::Laid>& laid =
        layouts_
            ->byStyle[std::make_tuple(style.font, wrap ? width : -1.0, style.wordWrap, static_cast<int>(alignment))];
    const std::uint64_t now = ++layouts_->clock;
    Layouts::Laid* oldest = nullptr;
    for (Layouts::Laid& l : laid) {
        if (l.text == utf8) {
            l.used = now;
            return l.layout;
        }
        if (!oldest || l.used < oldest->used) oldest = &l;
    }
    if (laid.size() < kTextsPerStyle) {
        PangoLayout* layout = pango_layout_new(layouts_->context);
        ConfigureLayout(layout, std::string(), style.font, width, style.wordWrap);
        pango_layout_set_alignment(layout, alignment);
        laid.push_back(Layouts::Laid{layout, std::string(), 0});
        oldest = &laid.back();
    }
    oldest->text = utf8;
    oldest->used = now;
    pango_layout_set_text(oldest->layout, utf8.c_str(), static_cast<int>(utf8.size()));
    return oldest->layout;
}

void Painter::FillRect(const RectF& r, const Color& c)
{
    cairo_set_source_rgb(cr_, c.r, c.g, c.b);
    cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
    cairo_fill(cr_);
}

void Painter::StrokeRect(const RectF& r, const Color& c, double lineWidth)
{
    cairo_set_source_rgb(cr_, c.r, c.g, c.b);
    cairo_set_line_width(cr_, lineWidth);
    cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
    cairo_stroke(cr_);
}

void Painter::StrokeRects(const std::vector<RectF>& rects, const Color& c, double lineWidth)
{
    if (rects.empty()) return;
    cairo_set_source_rgb(cr_, c.r, c.g, c.b);
    cairo_set_line_width(cr_, lineWidth);
    for (const RectF& r : rects) cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
    cairo_stroke(cr_);
}

void Painter::Line(double x1, double y1, double x2, double y2, const Color& c, double lineWidth)
{
    cairo_set_source_rgb(cr_, c.r, c.g, c.b);
    cairo_set_line_width(cr_, lineWidth);
    cairo_move_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
    cairo_stroke(cr_);
}

void Painter::PushClip(const RectF& r)
{
    cairo_save(cr_);
    cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
    cairo_clip(cr_);
}

void Painter::PopClip() { cairo_restore(cr_); }

void Painter::DrawText(const RectF& r, const std::string& utf8, const TextStyle& style)
{
    if (utf8.empty()) return;
    PangoLayout* layout = LayoutFor(style, r.w, utf8);
    PangoRectangle ink{}, logical{};
    pango_layout_get_extents(layout, &ink, &logical);
    double w = ToUnits(logical.width), h = ToUnits(logical.height);
    double x = r.x;
    if (!style.wordWrap) {
        if (style.align & kAlignRight) x = r.x + r.w - w;
        else if (style.align & kAlignCenter) x = r.x + (r.w - w) / 2;
    }
    double y = r.y;
    if (style.align & kAlignBottom) y = r.y + r.h - h;
    else if (!(style.align & kAlignTop)) y = r.y + (r.h - h) / 2;
    // The clip is only set where the ink would leave the rectangle: most cells' texts fit.
    const double inkLeft = x + ToUnits(ink.x), inkTop = y + ToUnits(ink.y);
    const bool fits = ink.width == 0 || (inkLeft >= r.x && inkTop >= r.y && inkLeft + ToUnits(ink.width) <= r.x + r.w &&
                                         inkTop + ToUnits(ink.height) <= r.y + r.h);
    if (!fits) PushClip(r);
    cairo_set_source_rgb(cr_, style.color.r, style.color.g, style.color.b);
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout);
    if (!fits) PopClip();
}

}  // namespace paint
