/*
 * Lays out text with pango and draws it, with rectangles and lines, on a cairo context.
 * ConfigureLayout sets up the layouts of TextMeasurer and Painter alike, so measured heights match
 * what is drawn. Text takes one of two paths: DrawText lays it out or finds it laid out already,
 * while HeightShaped turns a layout into bytes that DrawShaped replays later. Those bytes name
 * fonts by their index in the measurer that wrote them, so that measurer must still exist when
 * they are drawn. Both paths meet in BeginText, which places, clips and colours the text.
 */
#include "PaintKit/Painter.h"

#include <cairo-pdf.h>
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

// Pango counts in 1024ths of a unit: 9216 becomes 9.0.
double ToUnits(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

// How the painter aligns the lines of a text of `style` within its width.
PangoAlignment AlignmentOf(const TextStyle& style)
{
    // Unwrapped text is left aligned here because its layout has no width to align in; Place moves
    // the whole block instead. Wrapped text is aligned line by line by pango, and right wins when
    // both the right and centre bits are set.
    return !style.wordWrap                ? PANGO_ALIGN_LEFT
           : (style.align & kAlignRight)  ? PANGO_ALIGN_RIGHT
           : (style.align & kAlignCenter) ? PANGO_ALIGN_CENTER
                                          : PANGO_ALIGN_LEFT;
}

// Kept glyphs as bytes: numbers of seven bits a byte, signed ones folded to unsigned first, so the
// common small ones (an offset of 0, a cluster 3 bytes on) take a byte.
void PutNumber(std::string& out, std::int64_t value)
{
    // Folding puts the sign in the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3, so -64 to 63 fit in
    // one byte. A byte's top bit says that more follow, lowest bits first: 300 folds to 600 and is
    // written as 0xD8 0x04.
    std::uint64_t u = (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
    for (; u >= 0x80; u >>= 7) out += static_cast<char>((u & 0x7F) | 0x80);
    out += static_cast<char>(u);
}

std::int64_t GetNumber(const char*& p)
{
    // Undoes PutNumber and leaves `p` just past the number: 0xD8 0x04 gives 0x58 + (4 << 7) = 600,
    // which unfolds to 300. `p` must stand at the first byte of a number PutNumber wrote, as only
    // a clear top bit ends the loop.
    std::uint64_t u = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        u |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
    }
    return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
}

// The most glyphs a text keeps; a longer one is laid out again when drawn.
constexpr int kMostShapedGlyphs = 4096;

}  // namespace

Color Color::FromColorRef(std::uint32_t colorRef)
{
    // Red is the lowest byte: 0x00FF8000 gives r 0, g 128/255 (about 0.502) and b 1. The top byte
    // is ignored.
    return Color{(colorRef & 0xFF) / 255.0, ((colorRef >> 8) & 0xFF) / 255.0, ((colorRef >> 16) & 0xFF) / 255.0};
}

void ConfigureLayout(PangoLayout* layout, const std::string& utf8, const FontSpec& font, double width, bool wordWrap)
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, MapFontName(font.face).c_str());
    // An absolute size is not scaled by the context's resolution, so a size of 9 means 9 user
    // units (9216 pango units) on every surface.
    pango_font_description_set_absolute_size(desc, font.size * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    // Without a positive width there is nothing to wrap in, and only line breaks in the text
    // itself start new lines. WORD_CHAR breaks inside a word only when the word alone is too wide
    // for a line.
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
    for (auto& entry : drawingLayouts_) g_object_unref(entry.second);
    for (PangoFont* font : fonts_) g_object_unref(font);
    if (drawing_) g_object_unref(drawing_);
    g_object_unref(context_);
}

PangoLayout* TextMeasurer::LayoutFor(const FontSpec& font, double width, bool wordWrap)
{
    // Unwrapped requests are all keyed with width -1, so one layout serves a font at every width.
    // The layout comes back holding whatever text it had last; callers set their own before
    // measuring.
    PangoLayout*& layout = layouts_[std::make_tuple(font, wordWrap && width > 0 ? width : -1.0, wordWrap)];
    if (!layout) {
        layout = pango_layout_new(context_);
        ConfigureLayout(layout, std::string(), font, width, wordWrap);
    }
    return layout;
}

std::size_t TextMeasurer::HeightKeyHash::operator()(const HeightKey& k) const
{
    // Each part is mixed with shifts of the hash so far. Bold and wordWrap share one part, as bit
    // 1 and bit 0, so their four combinations give 0 to 3.
    std::size_t h = std::hash<std::string>()(k.text);
    for (const std::size_t part :
         {std::hash<std::string>()(k.font.face), std::hash<double>()(k.font.size), std::hash<double>()(k.width),
          static_cast<std::size_t>(k.font.bold) * 2 + static_cast<std::size_t>(k.wordWrap)})
        h ^= part + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

double TextMeasurer::Known(const HeightKey& key)
{
    // A hit in the older generation goes through Keep, which may replace `older_` and destroy the
    // entry just found. That is why Keep gets a copy of the key and the height by value.
    if (auto it = heights_.find(key); it != heights_.end()) return it->second;
    if (auto it = older_.find(key); it != older_.end()) return Keep(HeightKey(key), it->second);
    return -1;
}

double TextMeasurer::Keep(HeightKey&& key, double height)
{
    // A generation holds the distinct cell texts of a few thousand rows: a grouped report repeats a
    // value rows apart, and one table emptied whenever full measured those again.
    constexpr std::size_t kGeneration = 1 << 12;
    // At 4096 entries the newer generation is handed down whole and the former older one is
    // dropped, so at most 8192 heights are held. The clear is needed because a moved-from map has
    // no promised content.
    if (heights_.size() >= kGeneration) {
        older_ = std::move(heights_);
        heights_.clear();
        heights_.reserve(kGeneration);
    }
    return heights_[std::move(key)] = height;
}

double TextMeasurer::Height(const std::string& utf8, const FontSpec& font, double width, bool wordWrap)
{
    // Without wrapping the width cannot change the height, so it is keyed as 0: a text measured at
    // width 50 is found again at 80.
    HeightKey key{utf8, font, wordWrap ? width : 0.0, wordWrap};
    if (const double known = Known(key); known >= 0) return known;
    PangoLayout* layout = LayoutFor(font, width, wordWrap);
    // An empty text is measured as one space and so gets the height of a line; its key still holds
    // the empty text.
    if (utf8.empty()) pango_layout_set_text(layout, " ", 1);
    else pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    return Keep(std::move(key), ToUnits(h));
}

double TextMeasurer::HeightShaped(const std::string& utf8, const TextStyle& style, double width, std::string& shaped)
{
    const bool wrap = style.wordWrap && width > 0;
    // The same key as in Height, so both methods share their heights. Alignment is not part of it:
    // a text measured left aligned returns early when asked for right aligned, with nothing
    // appended, and an empty `shaped` sends DrawShaped to DrawText.
    HeightKey key{utf8, style.font, style.wordWrap ? width : 0.0, style.wordWrap};
    if (const double known = Known(key); known >= 0) return known;
    if (utf8.empty()) return Height(utf8, style.font, width, style.wordWrap);
    if (!drawing_) {
        // The painter's context on a PDF page: the surface's font options, then the unhinted metrics.
        cairo_surface_t* page = cairo_pdf_surface_create_for_stream(nullptr, nullptr, 1, 1);
        cairo_t* cr = cairo_create(page);
        drawing_ = pango_cairo_create_context(cr);
        Unhint(drawing_);
        // The surface only lent its font options and has no write function, so nothing is output.
        // The pango context lives on without it.
        cairo_destroy(cr);
        cairo_surface_destroy(page);
    }
    // Unlike the height's key, the layout's key includes the alignment, because it shifts the
    // lines and with them the glyph positions that are kept.
    const PangoAlignment alignment = AlignmentOf(style);
    PangoLayout*& layout =
        drawingLayouts_[std::make_tuple(style.font, wrap ? width : -1.0, style.wordWrap, static_cast<int>(alignment))];
    if (!layout) {
        layout = pango_layout_new(drawing_);
        ConfigureLayout(layout, std::string(), style.font, width, style.wordWrap);
        pango_layout_set_alignment(layout, alignment);
    }
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    const std::size_t before = shaped.size();
    // Shape may have written the extents before it gave up. Cutting back to the old size removes
    // them and leaves the texts kept earlier in the same string alone.
    if (!Shape(layout, shaped)) shaped.resize(before);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    return Keep(std::move(key), ToUnits(h));
}

// The layout's extents, then each run of each line as the cairo renderer draws it: its font, its
// item, where it stands (pango units from the layout's origin) and its glyphs.
bool TextMeasurer::Shape(PangoLayout* layout, std::string& shaped)
{
    // The extents come first, ink before logical, as DrawShaped reads them back. The bytes carry
    // no field marks, so a change to the order or number of values must be made in both methods.
    PangoRectangle ink{}, logical{};
    pango_layout_get_extents(layout, &ink, &logical);
    for (const int v : {ink.x, ink.y, ink.width, ink.height, logical.x, logical.y, logical.width, logical.height})
        PutNumber(shaped, v);
    // The number of runs stands before the runs but is known only after the walk, so they are
    // gathered here first.
    std::string runs;
    int count = 0, glyphs = 0;
    bool ok = true;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        PangoRectangle extents{};
        pango_layout_iter_get_line_extents(it, nullptr, &extents);
        const int baseline = pango_layout_iter_get_baseline(it);
        // Where the next run starts within the line: the widths and offsets of the runs before it,
        // summed.
        int xOff = 0;
        for (GSList* l = line->runs; l && ok; l = l->next) {
            const auto* run = static_cast<const PangoGlyphItem*>(l->data);
            const PangoItem* item = run->item;
            const PangoGlyphString* g = run->glyphs;
            // Summed over the whole text, so the glyph limit holds for all its runs together.
            glyphs += g->num_glyphs;
            // A run the renderer shifts by its font's extents, or a glyph it draws as a box, is left
            // to the layout.
            if ((item->analysis.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) || glyphs > kMostShapedGlyphs)
                ok = false;
            for (int i = 0; i < g->num_glyphs && ok; ++i)
                if (g->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) ok = false;
            if (!ok) break;
            const int width = pango_glyph_string_get_width(const_cast<PangoGlyphString*>(g));
            xOff += run->start_x_offset;
            // Fonts are matched by pointer and referenced when first met, so a pointer cannot come
            // to mean another font. Entries are only added while the measurer lives, so an index
            // already written stays right.
            std::size_t font = 0;
            while (font < fonts_.size() && fonts_[font] != item->analysis.font) ++font;
            if (font == fonts_.size()) fonts_.push_back(PANGO_FONT(g_object_ref(item->analysis.font)));
            for (const std::int64_t v :
                 {std::int64_t(font), std::int64_t(item->analysis.level), std::int64_t(item->offset),
                  std::int64_t(item->length), std::int64_t(item->num_chars), std::int64_t(extents.x + xOff),
                  std::int64_t(baseline - run->y_offset), std::int64_t(g->num_glyphs)})
                PutNumber(runs, v);
            // A glyph's width and cluster are kept as steps from the glyph before's (a run of Chinese
            // is one width, three bytes a character).
            int cluster = 0, before = 0;
            // Three glyphs 9216 wide at clusters 0, 3 and 6 give width steps 9216, 0, 0 and
            // cluster steps 0, 3, 3. Steps can be negative, as in right-to-left runs, which the
            // folding in PutNumber allows for.
            for (int i = 0; i < g->num_glyphs; ++i) {
                const PangoGlyphInfo& gi = g->glyphs[i];
                PutNumber(runs, gi.glyph);
                PutNumber(runs, gi.geometry.width - before);
                before = gi.geometry.width;
                PutNumber(runs, gi.geometry.x_offset);
                PutNumber(runs, gi.geometry.y_offset);
                // Bit 0 marks the start of a cluster, bit 1 a colour glyph.
                PutNumber(runs, gi.attr.is_cluster_start | (gi.attr.is_color << 1));
                PutNumber(runs, g->log_clusters[i] - cluster);
                cluster = g->log_clusters[i];
            }
            xOff += width + run->end_x_offset;
            ++count;
        }
    } while (ok && pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    if (!ok) return false;
    PutNumber(shaped, count);
    shaped += runs;
    return true;
}

double TextMeasurer::Width(const std::string& utf8, const FontSpec& font)
{
    // Measured unwrapped, so a text with line breaks gives the width of its widest line. Widths
    // are not kept as heights are.
    PangoLayout* layout = LayoutFor(font, -1, false);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    return ToUnits(w);
}

// Reports repeat texts in every row (a unit, a price, the column titles of every page): a style
// keeps the layouts of its last few texts, and a text laid out already is drawn again unshaped.
constexpr std::size_t kTextsPerStyle = 16;

// The painter's text cache: one pango context and, for each style, up to kTextsPerStyle layouts,
// the least recently used giving way to a new text. It is made when text is first drawn, so a
// painter that only fills and strokes goes without it.
struct Painter::Layouts {
    struct Laid {
        PangoLayout* layout = nullptr;
        std::string text;
        // The clock's value when this text was last asked for; the smallest is replaced first.
        std::uint64_t used = 0;
    };
    PangoContext* context = nullptr;
    // What the context was last told of the cairo context; told again only when they change.
    cairo_matrix_t matrix{};
    cairo_font_options_t* options = nullptr;
    // Scratch for the cairo context's present options, so that comparing them on every text needs
    // no new object.
    cairo_font_options_t* seen = nullptr;
    std::map<std::tuple<FontSpec, double, bool, int>, std::vector<Laid>> byStyle;
    // Goes up by one for each layout asked for: an order of use, not a time.
    std::uint64_t clock = 0;
    // A kept run's glyphs and clusters while it is drawn.
    std::vector<PangoGlyphInfo> glyphs;
    std::vector<int> clusters;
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
// The destructor and the moves stand after Layouts because unique_ptr needs its full definition to
// delete it.
Painter::~Painter() = default;
Painter::Painter(Painter&&) noexcept = default;
Painter& Painter::operator=(Painter&&) noexcept = default;

void Painter::FollowContext()
{
    // `layouts_` must exist by now; LayoutFor makes it first.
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
    // The options just read become the ones to compare with next time, and the old ones become
    // scratch.
    std::swap(l.options, l.seen);
}

PangoLayout* Painter::LayoutFor(const TextStyle& style, double width, const std::string& utf8)
{
    if (!layouts_) layouts_ = std::make_unique<Layouts>();
    // Comes before the look-up so that a kept layout is returned for the present transformation
    // and font options, not those of an earlier drawing.
    FollowContext();
    const bool wrap = style.wordWrap && width > 0;
    const PangoAlignment alignment = AlignmentOf(style);
    std::vector<Layouts::Laid>& laid =
        layouts_
            ->byStyle[std::make_tuple(style.font, wrap ? width : -1.0, style.wordWrap, static_cast<int>(alignment))];
    const std::uint64_t now = ++layouts_->clock;
    Layouts::Laid* oldest = nullptr;
    // A text found is returned as it was laid out. Otherwise the scan ends on the least recently
    // used entry, which is overwritten only when the style already holds 16 texts.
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
        // Taken after push_back, which may move the entries and leave earlier pointers dangling.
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
    // The line is centred on the rectangle's edge: a width of 1 reaches 0.5 outside `r` and 0.5
    // inside.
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
    // A cairo clip can only shrink, so the state is saved first and PopClip restores it. That also
    // brings back the colour and line width from before, and every PushClip needs its own PopClip.
    cairo_save(cr_);
    cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
    cairo_clip(cr_);
}

void Painter::PopClip() { cairo_restore(cr_); }

void Painter::Place(const RectF& r, const TextStyle& style, const int ink[4], const int logical[4], double& x,
                    double& y, bool& fits) const
{
    // The logical size places the text. For `r` at x 10, 100 wide, and a text 40 wide, right gives
    // x = 70 and centre x = 40. Wrapped text stays at r.x, since pango has aligned its lines
    // within the width already.
    const double w = ToUnits(logical[2]), h = ToUnits(logical[3]);
    x = r.x;
    if (!style.wordWrap) {
        if (style.align & kAlignRight) x = r.x + r.w - w;
        else if (style.align & kAlignCenter) x = r.x + (r.w - w) / 2;
    }
    y = r.y;
    // With neither the top nor the bottom bit set the text is centred: 12 high in a rectangle 20
    // high, it starts 4 below the top. A text taller than `r` then sticks out evenly above and
    // below, and is clipped.
    if (style.align & kAlignBottom) y = r.y + r.h - h;
    else if (!(style.align & kAlignTop)) y = r.y + (r.h - h) / 2;
    // The clip is only set where the ink would leave the rectangle: most cells' texts fit.
    const double inkLeft = x + ToUnits(ink[0]), inkTop = y + ToUnits(ink[1]);
    // Ink is what is really painted and can reach past the logical box. A text without ink, such
    // as spaces, counts as fitting.
    fits = ink[2] == 0 || (inkLeft >= r.x && inkTop >= r.y && inkLeft + ToUnits(ink[2]) <= r.x + r.w &&
                           inkTop + ToUnits(ink[3]) <= r.y + r.h);
}

void Painter::DrawText(const RectF& r, const std::string& utf8, const TextStyle& style)
{
    if (utf8.empty()) return;
    PangoLayout* layout = LayoutFor(style, r.w, utf8);
    PangoRectangle ink{}, logical{};
    pango_layout_get_extents(layout, &ink, &logical);
    const int inkUnits[4] = {ink.x, ink.y, ink.width, ink.height};
    const int logicalUnits[4] = {logical.x, logical.y, logical.width, logical.height};
    const bool clipped = BeginText(r, style, inkUnits, logicalUnits);
    pango_cairo_show_layout(cr_, layout);
    if (clipped) PopClip();
}

bool Painter::BeginText(const RectF& r, const TextStyle& style, const int ink[4], const int logical[4])
{
    double x = 0, y = 0;
    bool fits = true;
    Place(r, style, ink, logical, x, y, fits);
    // The clip must come before the move: cairo_clip clears the path and with it the current
    // point. The colour is set after the save too, so PopClip takes it back.
    if (!fits) PushClip(r);
    cairo_set_source_rgb(cr_, style.color.r, style.color.g, style.color.b);
    cairo_move_to(cr_, x, y);
    return !fits;
}

// Each run goes to the cairo renderer as pango_cairo_show_layout hands it over, from the same
// current point; where the run stands is added to its glyphs' offsets, which gives the same
// positions to the last bit (every term is a whole number of 1/1024 points).
void Painter::DrawShaped(const RectF& r, const std::string& utf8, std::string_view shaped, const TextStyle& style,
                         const TextMeasurer& measurer)
{
    // HeightShaped appends nothing for a height it knew or glyphs it could not keep, so an empty
    // `shaped` means the text is laid out here.
    if (shaped.empty()) return DrawText(r, utf8, style);
    if (utf8.empty()) return;
    const char* p = shaped.data();
    int ink[4], logical[4];
    for (int& v : ink) v = static_cast<int>(GetNumber(p));
    for (int& v : logical) v = static_cast<int>(GetNumber(p));
    const bool clipped = BeginText(r, style, ink, logical);
    // This path may be the painter's first text and does not go through LayoutFor, so the buffers
    // may still have to be made.
    if (!layouts_) layouts_ = std::make_unique<Layouts>();
    std::vector<PangoGlyphInfo>& glyphInfos = layouts_->glyphs;
    std::vector<int>& clusters = layouts_->clusters;
    const int runs = static_cast<int>(GetNumber(p));
    for (int run = 0; run < runs; ++run) {
        PangoItem item{};
        item.analysis.font = measurer.ShapedFont(static_cast<std::size_t>(GetNumber(p)));
        item.analysis.level = static_cast<guint8>(GetNumber(p));
        // Offset and length count bytes in `utf8`, which must therefore be the very text that was
        // measured.
        item.offset = static_cast<int>(GetNumber(p));
        item.length = static_cast<int>(GetNumber(p));
        item.num_chars = static_cast<int>(GetNumber(p));
        const int runX = static_cast<int>(GetNumber(p)), runY = static_cast<int>(GetNumber(p));
        const int count = static_cast<int>(GetNumber(p));
        // The buffers keep their capacity from run to run, so most runs need no allocation once a
        // long one has been drawn.
        glyphInfos.resize(static_cast<std::size_t>(count));
        clusters.resize(static_cast<std::size_t>(count));
        int cluster = 0, before = 0;
        for (int i = 0; i < count; ++i) {
            PangoGlyphInfo& gi = glyphInfos[i];
            gi.glyph = static_cast<PangoGlyph>(GetNumber(p));
            // Adds the step to the width before: steps 9216, 0, 0 give 9216 three times.
            gi.geometry.width = before += static_cast<int>(GetNumber(p));
            gi.geometry.x_offset = static_cast<int>(GetNumber(p)) + runX;
            gi.geometry.y_offset = static_cast<int>(GetNumber(p)) + runY;
            const auto attr = static_cast<unsigned>(GetNumber(p));
            gi.attr.is_cluster_start = attr & 1;
            gi.attr.is_color = (attr >> 1) & 1;
            cluster += static_cast<int>(GetNumber(p));
            clusters[i] = cluster;
        }
        PangoGlyphString glyphs{};
        glyphs.num_glyphs = count;
        glyphs.glyphs = glyphInfos.data();
        glyphs.log_clusters = clusters.data();
        // The run's own offsets are zero because runX and runY, already in the glyphs, include
        // them.
        PangoGlyphItem glyphItem{&item, &glyphs, 0, 0, 0};
        // A run whose font index the measurer does not know is left out. Its numbers have been
        // read by then, so the next run still starts at the right byte.
        if (item.analysis.font) pango_cairo_show_glyph_item(cr_, utf8.c_str(), &glyphItem);
    }
    if (clipped) PopClip();
}

}  // namespace paint
