#include "uikit/Look.h"

#include <algorithm>

#include "uikit/ItemPaint.h"

namespace uikit {

namespace {
std::unique_ptr<Look>& CurrentLook()
{
    static std::unique_ptr<Look> look = std::make_unique<Look>();
    return look;
}
}  // namespace

Look::~Look() = default;

void Look::DrawProgressBar(ItemPainter& painter, Rect rect, double fraction, bool infinite) const
{
    painter.FillRect(rect, Rgb(230, 230, 230));
    int w = rect.Width();
    if (infinite) {
        // An endless bar shows a block a third of the width at the left.
        painter.FillRect(Rect{rect.left, rect.top, rect.left + w / 3, rect.bottom}, Rgb(6, 176, 37));
        return;
    }
    int filled = static_cast<int>(w * std::clamp(fraction, 0.0, 1.0));
    if (filled > 0) painter.FillRect(Rect{rect.left, rect.top, rect.left + filled, rect.bottom}, Rgb(6, 176, 37));
}

void SetLook(std::unique_ptr<Look> look)
{
    CurrentLook() = look ? std::move(look) : std::make_unique<Look>();
}

const Look& GetLook()
{
    return *CurrentLook();
}

}  // namespace uikit
