/*
 * Shows a tip as a shaped popup whose outline is a list of polygons. SetTipText measures the text
 * and builds a balloon with a tail from it, and ShowAt uses the box of that outline to put the
 * tail's tip on a point, so the text has to be set first. The same region cuts the popup's shape
 * and is drawn when it paints. Without a user interface, positions and visibility are still
 * recorded but no popup is made, and the cursor is a stored point.
 */
#include "uikit/TipWindow.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/popupwin.h>
#include <wx/region.h>
#include <wx/utils.h>

#include "CairoWx.h"
#include "PaintKit/Painter.h"
#include "UiState.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/UiThread.h"

namespace uikit {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kArcSteps = 6;

// One point shared by GetCursorPos and SetCursorPos, so a position set without a user interface
// can be read back.
Point& HeadlessCursor()
{
    static Point cursor;
    return cursor;
}

bool Inside(const std::vector<Point>& poly, Point p)
{
    // Even-odd rule at the pixel's centre.
    double px = p.x + 0.5, py = p.y + 0.5;
    bool in = false;
    // j trails i by one vertex and starts at the last, which brings in the closing edge. With no
    // vertices the loop never runs, so the wrapped start value of j is not used.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // The first test holds only where the edge crosses the point's row, so yi and yj differ
        // and the division cannot be by zero. Each crossing to the right of the point flips the
        // result.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

}  // namespace

void Region::AddRoundRect(const Rect& r, int ellipseWidth, int ellipseHeight)
{
    // Radii are held to half the rectangle, so opposite corners meet at most: an ellipse width of
    // 20 on a rectangle 12 wide gives a radius of 6.
    double rx = std::min(ellipseWidth, r.Width()) / 2.0, ry = std::min(ellipseHeight, r.Height()) / 2.0;
    // Corners run clockwise on screen from the top right, with y growing downwards. Each has its
    // centre and the angle its quarter turn starts from, so the end of one arc joins the start of
    // the next.
    struct Corner {
        double cx, cy, from;
    } corners[] = {{r.right - rx, r.top + ry, -kPi / 2},
                   {r.right - rx, r.bottom - ry, 0},
                   {r.left + rx, r.bottom - ry, kPi / 2},
                   {r.left + rx, r.top + ry, kPi}};
    std::vector<Point> poly;
    for (const Corner& c : corners)
        for (int s = 0; s <= kArcSteps; ++s) {
            // Six steps of 15 degrees give seven points a corner and 28 for the whole outline.
            double a = c.from + kPi / 2 * s / kArcSteps;
            poly.push_back(Point{static_cast<int>(std::lround(c.cx + rx * std::cos(a))),
                                 static_cast<int>(std::lround(c.cy + ry * std::sin(a)))});
        }
    m_parts.push_back(std::move(poly));
}

void Region::AddPolygon(const std::vector<Point>& points)
{
    // Fewer than three points enclose no area and are dropped.
    if (points.size() >= 3) m_parts.push_back(points);
}

bool Region::Contains(Point p) const
{
    // Each part is tested by itself, so a point where two parts overlap still counts as inside.
    return std::any_of(m_parts.begin(), m_parts.end(), [p](const auto& poly) { return Inside(poly, p); });
}

Rect Region::GetBox() const
{
    // Without this the extreme start values below would come back as the box of an empty region.
    if (m_parts.empty()) return Rect{};
    Rect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const auto& poly : m_parts)
        for (Point p : poly) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
    // Right and bottom are the largest vertex coordinates themselves, not one past them.
    return box;
}

Point GetCursorPos()
{
    if (!HasUi()) return HeadlessCursor();
    wxPoint p = wxGetMousePosition();
    return Point{p.x, p.y};
}

void SetCursorPos(Point screen)
{
    if (HasUi()) SimulateMouseMove(screen);
    else HeadlessCursor() = screen;
}

TipWindow::TipWindow() : Window(0) { m_visible = false; }

TipWindow::~TipWindow() = default;

void TipWindow::SetTipText(const CString& text)
{
    SetWindowText(text);
    Size extent = GetTextExtent(text);  // lines included: PaintKit lays the breaks out
    m_body = Size{extent.cx + 2 * kPadding, extent.cy + 2 * kPadding};
    Region balloon;
    balloon.AddRoundRect(Rect{0, 0, m_body.cx, m_body.cy}, kCorner, kCorner);
    // The tail starts one row inside the body, so the two parts overlap and no gap shows between
    // them. Its tip lies straight below its left end.
    int base = m_body.cy - 1;
    balloon.AddPolygon(
        {Point{kTailLeft, base}, Point{kTailLeft, m_body.cy + kTailHeight}, Point{kTailLeft + kTailWidth, base}});
    SetWindowRgn(balloon);
}

void TipWindow::SetWindowRgn(const Region& region)
{
    m_region = region;
    if (GetPeer()) SyncPeer();
}

void TipWindow::ShowAt(Point screen)
{
    Rect box = m_region.GetBox();
    // The tail's tip is at kTailLeft across and at the bottom of the box, and this shift brings it
    // onto the given point. With a box bottom of 40 and a screen y of 300, the window's top goes
    // to 260. The size is taken from the window's origin, not from the box's left and top.
    int left = screen.x - kTailLeft, top = screen.y - box.bottom;
    MoveWindow(Rect{left, top, left + box.right, top + box.bottom});
    m_visible = true;
    if (HasUi()) ShowPeer();
}

void TipWindow::ShowInRect(const Rect& screen)
{
    // The caller's rectangle is used as it stands; the region has no say in the place or size
    // here.
    MoveWindow(screen);
    m_visible = true;
    if (HasUi()) ShowPeer();
}

void TipWindow::SetTipColours(Colour fill, Colour edge)
{
    m_fill = fill;
    m_edge = edge;
    if (GetPeer()) GetPeer()->Refresh();
}

void TipWindow::SetTextOrigin(Point origin)
{
    // From here on painting starts the text at this point and gives it the rest of the window, in
    // place of the padded body.
    m_ownOrigin = true;
    m_textOrigin = origin;
}

void TipWindow::Hide() { ShowWindow(false); }

void TipWindow::ShowPeer()
{
    // The popup is made at the first showing and reused afterwards.
    if (!GetPeer()) Realize(nullptr);
    if (GetPeer()) GetPeer()->Show();  // a popup window is never activated
}

wxWindow* TipWindow::BuildPeer(wxWindow* parentPeer)
{
    // wxFRAME_SHAPED is what lets SyncPeer call SetShape on this window.
    auto* w = new wxPopupWindow(parentPeer, wxBORDER_NONE | wxFRAME_SHAPED);
    w->Bind(wxEVT_PAINT, [this, w](wxPaintEvent&) {
        wxPaintDC dc(w);
        wxSize size = w->GetClientSize();
        if (size.x <= 0 || size.y <= 0) return;
        dc.DrawBitmap(PaintOnCairoImage(size.x, size.y,
                                        [&](cairo_t* cr) {
                                            paint::Painter painter(cr);
                                            // The whole window gets the edge colour first, so a
                                            // pixel within the shape that the fill below misses
                                            // looks like part of the outline.
                                            painter.FillRect(paint::RectF{0, 0, double(size.x), double(size.y)},
                                                             paint::Color::FromColorRef(m_edge));
                                            for (const auto& poly : m_region.Parts()) {
                                                cairo_new_sub_path(cr);
                                                // Half a pixel moves the path onto pixel centres,
                                                // where straight one-pixel lines stay sharp instead
                                                // of spreading over two pixels.
                                                for (Point p : poly) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
                                                cairo_close_path(cr);
                                            }
                                            paint::Color fill = paint::Color::FromColorRef(m_fill);
                                            cairo_set_source_rgb(cr, fill.r, fill.g, fill.b);
                                            // The path is kept for the stroke below; a plain fill
                                            // would clear it.
                                            cairo_fill_preserve(cr);
                                            paint::Color edge = paint::Color::FromColorRef(m_edge);
                                            cairo_set_line_width(cr, 1.0);
                                            cairo_set_source_rgb(cr, edge.r, edge.g, edge.b);
                                            cairo_stroke(cr);
                                            paint::TextStyle style;
                                            style.font.face = os::text::ToUtf8(GetFont().face);
                                            style.font.size = GetFont().pixelHeight;
                                            style.align = paint::kAlignLeft | paint::kAlignTop;
                                            const paint::RectF text =
                                                m_ownOrigin
                                                    ? paint::RectF{double(m_textOrigin.x), double(m_textOrigin.y),
                                                                   double(size.x - m_textOrigin.x),
                                                                   double(size.y - m_textOrigin.y)}
                                                    : paint::RectF{double(kPadding), double(kPadding),
                                                                   double(m_body.cx - 2 * kPadding),
                                                                   double(m_body.cy - 2 * kPadding)};
                                            painter.DrawText(text, os::text::ToUtf8(m_text), style);
                                        }),
                      0, 0);
    });
    return w;
}

void TipWindow::SyncPeer()
{
    wxWindow* w = GetPeer();
    wxRegion shape;
    // The parts are joined into one shape in window coordinates, the same polygons the paint
    // handler draws, so the cut and the drawn outline agree.
    for (const auto& poly : m_region.Parts()) {
        std::vector<wxPoint> points;
        for (Point p : poly) points.emplace_back(p.x, p.y);
        shape.Union(wxRegion(points.size(), points.data()));
    }
    static_cast<wxPopupWindow*>(w)->SetShape(shape);
    w->Refresh();
}

}  // namespace uikit
