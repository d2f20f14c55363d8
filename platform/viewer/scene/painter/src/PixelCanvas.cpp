// The painter's pictures straight into their pixels. A shape is cut into the picture's rows; in a row each
// edge adds its signed share of every cell it crosses (the part of the cell's square on its inner side, as
// a font rasterizer accumulates), so the running sum along the row is the area of each pixel the shape
// covers. A convex shape's sums in a row lie within the cells its edges cross and the run between them,
// and come back to zero after its last cell: the sweep walks only those cells. The sums are linear, so a
// shape of the other winding takes its area away: the lines of one stroke are their own areas less where
// two of them meet, plus where three do.
#include "ScenePaint/PixelCanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scene {
namespace {

constexpr uint32_t kOpaque = 0xff000000u;

#if defined(__SSE2__)
// The colour over the pixel by `a` of 255, as cairo blends an opaque colour: each channel of each times its
// weight, rounded, in 16-bit lanes (the colour's below the pixel's), the two added and held at 255 by the pack.
inline uint32_t Over(uint32_t pixel, uint32_t colour, uint32_t a)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lanes = _mm_unpacklo_epi64(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(colour)), zero),
                                             _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), zero));
    // a in the colour's lanes, 255 - a (a's bits flipped) in the pixel's
    const __m128i weights = _mm_xor_si128(_mm_set1_epi16(short(a)), _mm_set_epi16(255, 255, 255, 255, 0, 0, 0, 0));
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(lanes, weights), _mm_set1_epi16(128));
    t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    t = _mm_add_epi16(t, _mm_unpackhi_epi64(t, t));
    return kOpaque | (uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(t, t))) & 0xffffffu);
}
#else
// A pixel's blue, green and red in 16-bit lanes, so that one multiply scales all three.
inline uint64_t Lanes(uint32_t pixel)
{
    return (pixel & 0xffu) | uint64_t(pixel & 0xff00u) << 8 | uint64_t(pixel & 0xff0000u) << 16;
}

// Each lane times a / 255, rounded, as cairo's image compositor multiplies a channel by a coverage.
inline uint64_t Times(uint64_t lanes, uint32_t a)
{
    constexpr uint64_t kHalf = 0x0000008000800080u, kLow = 0x000000ff00ff00ffu;
    const uint64_t t = lanes * a + kHalf;
    return ((t + ((t >> 8) & kLow)) >> 8) & kLow;
}

// The colour over the pixel by `a` of 255, each channel's sum held at 255, as cairo blends an opaque colour.
inline uint32_t Over(uint32_t pixel, uint32_t colour, uint32_t a)
{
    uint64_t t = Times(Lanes(colour), a) + Times(Lanes(pixel), 255 - a);
    t = (t | ((t >> 8) & 0x0000000100010001u) * 0xff) & 0x000000ff00ff00ffu;
    return kOpaque | uint32_t(t & 0xff) | uint32_t(t >> 8 & 0xff00) | uint32_t(t >> 16 & 0xff0000);
}
#endif

// An edge's piece within one row, from x0 to x1 (0 <= x <= the picture's width) and `d` of signed height:
// the area it adds to each cell it crosses and to the cell after (its height, shared by where it crosses
// each cell). The cells it reaches widen [lo, hi].
inline void AddCells(double* cells, double x0, double x1, double d, int& lo, int& hi)
{
    const double left = std::min(x0, x1), right = std::max(x0, x1);
    const int first = int(left);
    lo = std::min(lo, first);
    if (right <= first + 1) {
        const double middle = 0.5 * (x0 + x1) - first;
        cells[first] += d - d * middle;
        cells[first + 1] += d * middle;
        hi = std::max(hi, first + 1);
        return;
    }
    // The share of the edge's width a cell holds: a triangle in the first and last, a band between.
    const int last = int(right) + (int(right) < right);
    const double s = 1 / (right - left), x0f = left - first, x1f = right - last + 1;
    const double a0 = 0.5 * s * (1 - x0f) * (1 - x0f), am = 0.5 * s * x1f * x1f;
    cells[first] += d * a0;
    if (last - first == 2) {
        cells[first + 1] += d * (1 - a0 - am);
    } else {
        const double a1 = s * (1.5 - x0f);
        cells[first + 1] += d * (a1 - a0);
        for (int c = first + 2; c <= last - 2; ++c) cells[c] += d * s;
        cells[last - 1] += d * (1 - (a1 + (last - first - 3) * s) - am);
    }
    cells[last] += d * am;
    hi = std::max(hi, last);
}

}  // namespace

PixelCanvas::PixelCanvas(unsigned char* pixels, int width, int height, int stride, int band, int bands)
    : pixels_(pixels), width_(std::max(width, 0)), height_(std::max(height, 0)), stride_(stride),
      band_(std::clamp(band, 0, std::max(bands, 1) - 1)), bands_(std::max(bands, 1)), rowsTo_(height_),
      cells_(size_t(width_) + 2), crowdShare_(size_t(width_) + 1, -1.0)
{}

void PixelCanvas::SetRows(int from, int to)
{
    rowsFrom_ = std::clamp(from, 0, height_);
    rowsTo_ = std::clamp(to, rowsFrom_, height_);
}

// The picture's height once past the rows drawn, so every loop over rows ends there.
int PixelCanvas::BandRow(int y) const
{
    y = std::max(y, rowsFrom_);
    const int block = y / kBandRows, ahead = (band_ - block % bands_ + bands_) % bands_;
    const int row = ahead == 0 ? y : (block + ahead) * kBandRows;
    return row < rowsTo_ ? row : height_;
}

bool PixelCanvas::InBand(double top, double bottom) const
{
    const int first = int(std::max(0.0, std::floor(top))), end = int(std::min(std::ceil(bottom), double(height_)));
    return first < end && BandRow(first) < end;
}

uint32_t PixelCanvas::Colour(double r, double g, double b)
{
    auto channel = [](double v) { return uint32_t(uint16_t(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5) >> 8); };
    return kOpaque | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// The first row pixel by pixel, the others copies of it (the library's copy moves a row in wide stores).
void PixelCanvas::Fill(uint32_t colour)
{
    const int first = BandRow(0);
    if (first >= height_) return;
    unsigned char* row = pixels_ + std::ptrdiff_t(first) * stride_;
    std::fill_n(reinterpret_cast<uint32_t*>(row), width_, colour);
    for (int y = BandRow(first + 1); y < height_; y = BandRow(y + 1))
        std::memcpy(pixels_ + std::ptrdiff_t(y) * stride_, row, size_t(width_) * 4);
}

void PixelCanvas::Triangle(const double x[3], const double y[3], uint32_t colour)
{
    shapes_.clear();
    crowds_.clear();
    Shape s;
    s.n = 3;
    for (int i = 0; i < 3; ++i) s.p[i] = {x[i], y[i]};
    if (Oriented(s) && InBand(s.top, s.bottom)) shapes_.push_back(s);
    Shapes(colour);
}

void PixelCanvas::Lines(const std::vector<double>& xy, double width, uint32_t colour)
{
    shapes_.clear();
    crowds_.clear();
    for (size_t i = 0; i + 3 < xy.size(); i += 4) {
        const double x0 = xy[i], y0 = xy[i + 1], x1 = xy[i + 2], y1 = xy[i + 3];
        const double length = std::hypot(x1 - x0, y1 - y0);
        if (!(length > 0)) continue;  // a flat end on a point draws nothing
        const double nx = -(y1 - y0) / length * width / 2, ny = (x1 - x0) / length * width / 2;
        Shape s;
        s.n = 4;
        s.p[0] = {x0 + nx, y0 + ny}, s.p[1] = {x1 + nx, y1 + ny}, s.p[2] = {x1 - nx, y1 - ny},
        s.p[3] = {x0 - nx, y0 - ny};
        s.line = true;
        if (Oriented(s)) shapes_.push_back(s);
    }
    // A stroke none of whose lines reaches the band adds nothing to it (where its lines meet lies within them).
    if (shapes_.empty()) return;
    double top = shapes_.front().top, bottom = shapes_.front().bottom;
    for (const Shape& s : shapes_) top = std::min(top, s.top), bottom = std::max(bottom, s.bottom);
    if (!InBand(top, bottom)) return;
    std::sort(shapes_.begin(), shapes_.end(), [](const Shape& a, const Shape& b) { return a.top < b.top; });
    // Where lines meet, less their common part, plus where a third meets them too; where a fourth does, a
    // crowd of their own (Cover). A stroke of lines that
    // mostly meet one another (a hostile file's fan of thousands) stops at kMostMeetings tried: its other
    // meetings count twice, held at all of a pixel.
    const size_t lines = shapes_.size();
    size_t tried = 0;
    for (size_t i = 0; i < lines && tried < kMostMeetings; ++i)
        for (size_t j = i + 1; j < lines && shapes_[j].top < shapes_[i].bottom && tried < kMostMeetings; ++j) {
            Shape both;
            ++tried;
            if (!Common(shapes_[i], shapes_[j], both)) continue;
            for (size_t k = j + 1; k < lines && shapes_[k].top < both.bottom && tried < kMostMeetings; ++k) {
                Shape three;
                ++tried;
                if (!Common(both, shapes_[k], three)) continue;
                shapes_.push_back(three);
                for (size_t l = k + 1; l < lines && shapes_[l].top < three.bottom && tried < kMostMeetings; ++l) {
                    Shape four;
                    ++tried;
                    if (!Common(three, shapes_[l], four)) continue;
                    AddCrowd({int(std::max(-1.0, std::floor(three.left))), int(std::min(double(width_), three.right)),
                              int(std::max(-1.0, std::floor(three.top))),
                              int(std::min(double(height_), three.bottom))});
                    break;
                }
            }
            std::reverse(both.p, both.p + both.n);
            shapes_.push_back(both);
        }
    Shapes(colour);
}

// A crowd within one already found adds nothing; past kMostCrowds a stroke's further ones are left to the sums.
void PixelCanvas::AddCrowd(const Crowd& crowd)
{
    for (Crowd& c : crowds_)
        if (crowd.left >= c.left && crowd.right <= c.right && crowd.top >= c.top && crowd.bottom <= c.bottom) return;
    if (crowds_.size() < kMostCrowds) crowds_.push_back(crowd);
}

bool PixelCanvas::Oriented(Shape& s) const
{
    double area = 0;
    for (int i = 0; i < s.n; ++i) {
        const Point& a = s.p[i];
        const Point& b = s.p[(i + 1) % s.n];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
        area += a.x * b.y - a.y * b.x;
    }
    if (area == 0) return false;
    if (area > 0) std::reverse(s.p, s.p + s.n);  // the winding whose sums are positive: down its left side
    s.top = s.bottom = s.p[0].y, s.left = s.right = s.p[0].x;
    for (int i = 1; i < s.n; ++i) {
        s.top = std::min(s.top, s.p[i].y), s.bottom = std::max(s.bottom, s.p[i].y);
        s.left = std::min(s.left, s.p[i].x), s.right = std::max(s.right, s.p[i].x);
    }
    return s.bottom > 0 && s.top < height_;
}

// The part two shapes of the same winding have in common (each edge of b cuts away what lies outside it).
bool PixelCanvas::Common(const Shape& a, const Shape& b, Shape& out) const
{
    if (a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top) return false;
    out = a;
    for (int e = 0; e < b.n && out.n; ++e) {
        const Point& p = b.p[e];
        const Point& q = b.p[(e + 1) % b.n];
        auto inside = [&](const Point& v) { return (q.x - p.x) * (v.y - p.y) - (q.y - p.y) * (v.x - p.x) <= 0; };
        Shape cut;
        cut.n = 0;
        for (int i = 0; i < out.n && cut.n < kMostPoints; ++i) {
            const Point& u = out.p[i];
            const Point& v = out.p[(i + 1) % out.n];
            const bool uIn = inside(u), vIn = inside(v);
            if (uIn) cut.p[cut.n++] = u;
            if (uIn != vIn && cut.n < kMostPoints) {
                const double du = (q.x - p.x) * (u.y - p.y) - (q.y - p.y) * (u.x - p.x);
                const double dv = (q.x - p.x) * (v.y - p.y) - (q.y - p.y) * (v.x - p.x);
                const double t = du / (du - dv);
                cut.p[cut.n++] = {u.x + t * (v.x - u.x), u.y + t * (v.y - u.y)};
            }
        }
        out.n = cut.n;
        std::copy(cut.p, cut.p + cut.n, out.p);
    }
    return out.n >= 3 && Oriented(out);
}

void PixelCanvas::Shapes(uint32_t colour)
{
    if (shapes_.empty() || width_ == 0) return;
    std::sort(shapes_.begin(), shapes_.end(), [](const Shape& a, const Shape& b) { return a.top < b.top; });
    edges_.clear();
    double bottom = 0;
    for (Shape& s : shapes_) {
        bottom = std::max(bottom, s.bottom);
        s.firstEdge = edges_.size();
        for (int i = 0; i < s.n; ++i) {
            const Point& a = s.p[i];
            const Point& b = s.p[i + 1 < s.n ? i + 1 : 0];
            if (a.y == b.y) continue;
            const bool down = a.y < b.y;
            const Point& top = down ? a : b;
            edges_.push_back({top.y, down ? b.y : a.y, top.x, (b.x - a.x) / (b.y - a.y), down ? 1.0 : -1.0});
        }
        s.endEdge = edges_.size();
    }
    active_.clear();
    size_t next = 0;
    // The shapes and their meetings are the whole picture's on every canvas; only the rows differ.
    const int end = int(std::min(std::ceil(bottom), double(height_)));
    for (int y = BandRow(int(std::max(0.0, std::floor(shapes_.front().top)))); y < end; y = BandRow(y + 1)) {
        while (next < shapes_.size() && shapes_[next].top < y + 1) active_.push_back(&shapes_[next++]);
        spans_.clear();
        size_t kept = 0;
        for (const Shape* s : active_) {
            if (s->bottom <= y) continue;
            active_[kept++] = s;
            int lo = INT_MAX, hi = INT_MIN;
            for (size_t e = s->firstEdge; e < s->endEdge; ++e) {
                const Edge& edge = edges_[e];
                const double from = std::max(edge.top, double(y)), to = std::min(edge.bottom, y + 1.0);
                if (from >= to) continue;
                const double x0 = edge.x + (from - edge.top) * edge.slope, x1 = edge.x + (to - edge.top) * edge.slope;
                if (std::min(x0, x1) >= 0 && std::max(x0, x1) <= width_)
                    AddCells(cells_.data(), x0, x1, edge.sign * (to - from), lo, hi);
                else AddEdge(x0, x1, edge.sign * (to - from), lo, hi);
            }
            if (lo <= hi) spans_.push_back({lo, std::min(hi, width_ - 1)});
        }
        active_.resize(kept);
        if (spans_.size() > 1)
            std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
        bool crowded = false;
        crowdSpans_.clear();
        for (const Crowd& c : crowds_)
            if (c.top <= y && y <= c.bottom)
                crowdSpans_.push_back({std::max(c.left, 0), std::min(c.right, width_ - 1)});
        std::sort(crowdSpans_.begin(), crowdSpans_.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
        for (size_t i = 0; i < crowdSpans_.size();) {
            Span run = crowdSpans_[i++];
            while (i < crowdSpans_.size() && crowdSpans_[i].lo <= run.hi + 1)
                run.hi = std::max(run.hi, crowdSpans_[i++].hi);
            if (run.lo <= run.hi) Cover(y, run.lo, run.hi), crowded = true;
        }
        auto* row = reinterpret_cast<uint32_t*>(pixels_ + std::ptrdiff_t(y) * stride_);
        for (size_t i = 0; i < spans_.size();) {
            Span run = spans_[i++];
            while (i < spans_.size() && spans_[i].lo <= run.hi) run.hi = std::max(run.hi, spans_[i++].hi);
            Blend(row, run.lo, run.hi, colour, crowded);
        }
        if (crowded) std::fill(crowdShare_.begin(), crowdShare_.end(), -1.0);
    }
}

void PixelCanvas::Blend(uint32_t* row, int from, int to, uint32_t colour, bool crowded)
{
    double sum = 0;
    double* cells = cells_.data();
    auto put = [&](int x, double share) {
        if (share >= 254.5 / 255) row[x] = colour;
        else if (share >= 0.5 / 255) row[x] = Over(row[x], colour, uint32_t(share * 255 + 0.5));
    };
    if (!crowded) {  // most rows: no test of a crowd a pixel
        for (int x = from; x <= to; ++x) {
            sum += cells[x];
            cells[x] = 0;
            put(x, sum);
        }
        return;
    }
    for (int x = from; x <= to; ++x) {
        sum += cells[x];
        cells[x] = 0;
        put(x, crowdShare_[size_t(x)] >= 0 ? crowdShare_[size_t(x)] : sum);
    }
}

// A crowd's pixels in row y, from `from` to `to`: on each of 15 lines across the row, the runs under any of the stroke's lines,
// joined, each pixel's share of them.
void PixelCanvas::Cover(int y, int from, int to)
{
    constexpr int kLines = 15;
    std::fill(crowdShare_.begin() + from, crowdShare_.begin() + to + 1, 0.0);
    near_.clear();
    for (const Shape* s : active_)
        if (s->line && s->right > from && s->left < to + 1) near_.push_back(s);
    for (int k = 0; k < kLines; ++k) {
        const double at = y + (k + 0.5) / kLines;
        runs_.clear();
        for (const Shape* s : near_) {
            if (s->top > at || s->bottom <= at) continue;
            double left = INFINITY, right = -INFINITY;
            for (size_t e = s->firstEdge; e < s->endEdge; ++e) {
                const Edge& edge = edges_[e];
                if (edge.top > at || edge.bottom <= at) continue;
                const double x = edge.x + (at - edge.top) * edge.slope;
                left = std::min(left, x), right = std::max(right, x);
            }
            left = std::max(left, double(from)), right = std::min(right, to + 1.0);
            if (left < right) runs_.push_back({left, right});
        }
        std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.left < b.left; });
        for (size_t i = 0; i < runs_.size();) {
            Run run = runs_[i++];
            while (i < runs_.size() && runs_[i].left <= run.right) run.right = std::max(run.right, runs_[i++].right);
            for (int x = int(run.left); x < run.right; ++x)
                crowdShare_[size_t(x)] += (std::min(run.right, x + 1.0) - std::max(run.left, double(x))) / kLines;
        }
    }
}

// Left of the picture an edge's height goes to the first cell (every pixel's sum), right of it nowhere (no
// pixel's, though the shape's sums reach the last pixel); the cell at the picture's width is never read.
void PixelCanvas::AddEdge(double x0, double x1, double d, int& lo, int& hi)
{
    const double left = std::min(x0, x1), right = std::max(x0, x1), w = width_;
    if (left >= 0 && right <= w) return AddCells(cells_.data(), x0, x1, d, lo, hi);
    if (!std::isfinite(x0) || !std::isfinite(x1)) return;  // points beyond a double's range on the way
    if (left >= w) {                                       // the shape goes on to the picture's last pixel
        hi = std::max(hi, width_ - 1);
        return;
    }
    if (right <= 0) {
        cells_[0] += d;
        lo = std::min(lo, 0), hi = std::max(hi, 0);
        return;
    }
    const double at = left < 0 ? 0 : w, t = (at - x0) / (x1 - x0);  // cut where it leaves the picture
    AddEdge(x0, at, d * t, lo, hi);
    AddEdge(at, x1, d * (1 - t), lo, hi);
}

}  // namespace scene
