#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "os/Export.h"

namespace scene {

// Opaque flat shapes drawn straight into 32-bit xRGB pixels (a cairo RGB24 image surface's data), each
// pixel blended by the share of its square the shape covers, in 8 bits and rounded as cairo's image
// compositor blends an opaque colour: the painter's pictures are flat faces and thin lines, for which
// cairo's general rasterizer cost some 60 instructions a pixel of a face. The shares are exact areas where
// cairo samples 15 lines a pixel, so an edge pixel may differ from cairo's by a few levels; a pixel inside
// a shape is its colour exactly.
class KVX_API PixelCanvas {
public:
    // `stride` bytes from a row to the next; the pixels stay the caller's. A canvas of band `band` of
    // `bands` draws that band's rows alone (the rows in blocks of kBandRows, block k in band k % bands),
    // each pixel as the whole picture's canvas draws it: a row's pixels come from the shapes in that row
    // only, so the bands of one picture drawn on canvases of their own (on threads of their own) give the
    // picture, each about as much of its drawing as the others wherever the shapes lie.
    PixelCanvas(unsigned char* pixels, int width, int height, int stride, int band = 0, int bands = 1);
    static constexpr int kBandRows = 16;
    // From now on only the band's rows from `from` up to `to` are drawn (all of them at first), each as
    // before: a picture's rows drawn a part after another, each part's shapes in their order, are the
    // picture drawn at once.
    void SetRows(int from, int to);

    // A colour of 0 to 1 a channel as cairo makes its source pixel of it (16 bits, then the high byte).
    static uint32_t Colour(double r, double g, double b);

    void Fill(uint32_t colour);
    void Triangle(const double x[3], const double y[3], uint32_t colour);
    // Line segments x0 y0 x1 y1 ... of `width` with flat ends, as one stroke: a pixel two of them cover is
    // blended once, by the sum of their shares (at most all of it).
    void Lines(const std::vector<double>& xy, double width, uint32_t colour);

private:
    static constexpr int kMostPoints = 12;                    // two quadrilaterals' common part and a third's cut of it
    static constexpr size_t kMostMeetings = size_t(1) << 16;  // pairs and threes of one stroke's lines tried
    static constexpr size_t kMostCrowds = 4096;               // places where four or more of them meet
    struct Point {
        double x, y;
    };
    struct Shape {
        Point p[kMostPoints];
        int n;
        double top, bottom, left, right;
        size_t firstEdge, endEdge;
        bool line = false;  // one of a stroke's lines (not a part where they meet)
    };
    struct Edge {
        double top, bottom, x, slope;  // x at the top, and its change down a unit
        double sign;                   // 1 going down, -1 going up
    };
    struct Span {
        int lo, hi;
    };
    // Pixels where four or more lines of a stroke meet, which take the part under any of them on 15 lines a
    // pixel, as cairo samples them.
    struct Crowd {
        int left, right, top, bottom;  // pixels left to right, rows top to bottom, each inclusive
    };
    struct Run {
        double left, right;
    };
    // A shape's points turned to the one winding, its bounds set; false for none of it in the picture.
    bool Oriented(Shape& s) const;
    bool Common(const Shape& a, const Shape& b, Shape& out) const;
    // Whether shapes from `top` to `bottom` reach a row of the band; the band's first row from y on.
    bool InBand(double top, double bottom) const;
    int BandRow(int y) const;
    // The shapes made, of one colour, blended as one.
    void Shapes(uint32_t colour);
    // An edge's piece within a row: from x0 to x1, `d` of signed height.
    void AddEdge(double x0, double x1, double d, int& lo, int& hi);
    void Blend(uint32_t* row, int from, int to, uint32_t colour, bool crowded);
    void Cover(int y, int from, int to);
    void AddCrowd(const Crowd& crowd);

    unsigned char* pixels_;
    int width_, height_, stride_;
    int band_, bands_;           // the rows drawn
    int rowsFrom_ = 0, rowsTo_;  // of those, the ones drawn now
    std::vector<double> cells_;  // one row's area a cell, from the shapes' edges; zero between rows
    std::vector<Shape> shapes_;
    std::vector<Edge> edges_;
    std::vector<const Shape*> active_;
    std::vector<Span> spans_;  // the cells each shape's edges reach in the row
    std::vector<Crowd> crowds_;
    std::vector<double> crowdShare_;  // the row's shares in its crowds, -1 elsewhere
    std::vector<Run> runs_;
    std::vector<const Shape*> near_;  // a crowd's lines
    std::vector<Span> crowdSpans_;    // the row's crowds, joined where they touch
};

}  // namespace scene
