/*
 * Describes a window's arrangement as a tree of lines, whose items are controls, nested lines,
 * stretches or fixed spaces. The adding calls return the line itself, so they chain. Controls are
 * held by plain pointer and must outlive the line's use.
 */
#include "uikit/Layout.h"

#include "uikit/Controls.h"

namespace uikit {

Line& Line::Add(Window& control, Fit fit)
{
    Item item;
    item.control = &control;
    item.fit = fit;
    m_items.push_back(std::move(item));
    return *this;
}

Line& Line::Add(Line line, Fit fit)
{
    Item item;
    // The nested line is moved in whole, so it must be complete by now; copies of the outer line
    // share it.
    item.line = std::make_shared<Line>(std::move(line));
    item.fit = fit;
    m_items.push_back(std::move(item));
    return *this;
}

Line& Line::AddStretch(int grow)
{
    Item item;
    item.fit.grow = grow;
    m_items.push_back(std::move(item));
    return *this;
}

Line& Line::AddSpace(int pixels)
{
    Item item;
    item.pixels = pixels;
    m_items.push_back(std::move(item));
    return *this;
}

Line& Line::InGroup(GroupBox& box)
{
    m_group = &box;
    return *this;
}

Line& Line::Margin(int pixels)
{
    m_margin = pixels;
    return *this;
}

std::vector<Window*> Line::Controls() const
{
    std::vector<Window*> controls;
    // The group box comes ahead of the controls inside it, and nested lines follow in place, depth
    // first.
    if (m_group) controls.push_back(m_group);
    for (const Item& item : m_items) {
        if (item.control) controls.push_back(item.control);
        if (item.line)
            for (Window* w : item.line->Controls()) controls.push_back(w);
    }
    return controls;
}

}  // namespace uikit
