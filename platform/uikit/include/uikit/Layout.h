#pragma once

#include <memory>
#include <vector>

#include "os/Export.h"
#include "uikit/Types.h"

namespace uikit {

class GroupBox;
class Window;

// How an item takes its place in its line.
struct Fit {
    int grow = 0;       // its share of the line's length beyond what the items need (0: its own length)
    bool fill = false;  // as deep as its line across (a list as high as its row, a field as wide as its column)
    Size least{0, 0};   // never smaller (the design's size of the control), larger when its contents need it
};

// A line of controls and of other lines, across (a row, left to right) or down (a column, top to bottom).
// On screen each control takes the size its contents need (a label its text in its font, a grid its
// columns, a list its headings and texts, a tree its items), so a longer text or a larger font grows the
// control, its line and the window instead of cutting the text; headless the line is plain state. A window
// lays its children out by one (Window::SetLayout).
class KVX_API Line {
public:
    enum Direction { kAcross, kDown };
    static constexpr int kGap = 6;  // pixels between two items of a line, as between two rows of a dialog

    static Line Across(int gap = kGap) { return Line(kAcross, gap); }
    static Line Down(int gap = kGap) { return Line(kDown, gap); }

    Line& Add(Window& control, Fit fit = {});
    Line& Add(Line line, Fit fit = {});
    // Room that takes the line's spare length (its share as an item's grow).
    Line& AddStretch(int grow = 1);
    // A fixed gap of its own between the items before and after it.
    Line& AddSpace(int pixels);
    // The line stands in the group box, under its caption and inside its frame (the box is a child of the
    // same window, made before the controls it frames, so it stands behind them).
    Line& InGroup(GroupBox& box);
    // Pixels left free around the line's items (inside its group box, when it has one).
    Line& Margin(int pixels);

    struct Item {
        Window* control = nullptr;   // a control, or
        std::shared_ptr<Line> line;  // a line, or neither: a stretch (grow) or a space (pixels)
        int pixels = 0;
        Fit fit;
    };
    Direction GetDirection() const { return m_direction; }
    int GetGap() const { return m_gap; }
    int GetMargin() const { return m_margin; }
    GroupBox* GetGroup() const { return m_group; }
    const std::vector<Item>& GetItems() const { return m_items; }
    // Each control of the line and of its lines, its group boxes among them.
    std::vector<Window*> Controls() const;

private:
    Line(Direction direction, int gap) : m_direction(direction), m_gap(gap) {}
    Direction m_direction;
    int m_gap;
    int m_margin = 0;
    GroupBox* m_group = nullptr;
    std::vector<Item> m_items;
};

}  // namespace uikit
