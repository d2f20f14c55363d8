#pragma once

#include <vector>

#include "uikit/Window.h"

namespace uikit {

// A window shape: the union of rectangles with elliptic corners and polygons, in the window's own
// pixels. Round corners are kept as polygons of short arcs, so the display and Contains agree.
class KVX_API Region {
public:
    void AddRoundRect(const Rect& rect, int ellipseWidth, int ellipseHeight);
    void AddPolygon(const std::vector<Point>& points);
    bool IsEmpty() const { return m_parts.empty(); }
    bool Contains(Point p) const;
    // The smallest rectangle holding every part (right and bottom exclusive).
    Rect GetBox() const;
    const std::vector<std::vector<Point>>& Parts() const { return m_parts; }

private:
    std::vector<std::vector<Point>> m_parts;
};

// The pointer in screen pixels: the display's with a UI; without one the point last set.
KVX_API Point GetCursorPos();
KVX_API void SetCursorPos(Point screen);

// A balloon tip: a popup shown on top without taking the activation, its tail's point at a screen
// point, shaped by its region and painted with PaintKit (the window font, a pale yellow fill, a grey
// edge).
class KVX_API TipWindow : public Window {
public:
    static constexpr int kPadding = 6;
    static constexpr int kCorner = 12;  // the ellipse of the body's corners
    static constexpr int kTailHeight = 12;
    static constexpr int kTailLeft = 14;  // the tail's point, from the left edge
    static constexpr int kTailWidth = 14;
    static constexpr Colour kFill = 0xE1FFFF;
    static constexpr Colour kEdge = 0x808080;

    TipWindow();
    ~TipWindow() override;
    // The text's lines ("\n" or "\r\n") measured in the window font give the body; the tail hangs
    // below it. Replaces a region set before.
    void SetTipText(const CString& text);
    // The shape, in the window's pixels; a region of one's own replaces the balloon.
    void SetWindowRgn(const Region& region);
    const Region& GetWindowRgn() const { return m_region; }
    // Shows the tip with its tail's point at the screen point, without activating it.
    void ShowAt(Point screen);
    // Shows the tip over the screen rectangle (its region in the rectangle's pixels), without
    // activating it: for owners that place their own balloon.
    void ShowInRect(const Rect& screen);
    void Hide();
    // The fill and edge of the balloon (kFill and kEdge unless set).
    void SetTipColours(Colour fill, Colour edge);
    Colour GetFillColour() const { return m_fill; }
    Colour GetEdgeColour() const { return m_edge; }
    // Where the text starts, in the window's pixels; it runs to the window's right and bottom edges
    // (by default the body's padding on every side).
    void SetTextOrigin(Point origin);

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    void ShowPeer();
    Region m_region;
    Size m_body{0, 0};
    Colour m_fill = kFill;
    Colour m_edge = kEdge;
    bool m_ownOrigin = false;
    Point m_textOrigin{kPadding, kPadding};
};

}  // namespace uikit
