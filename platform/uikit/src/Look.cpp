#include "uikit/Look.h"

#include <wx/settings.h>

#include <algorithm>

#include "UiState.h"
#include "uikit/ItemPaint.h"

namespace uikit {

namespace {
std::unique_ptr<Look>& CurrentLook()
{
    static auto* look = new std::unique_ptr<Look>(std::make_unique<Look>());  // windows paint until they go
    return *look;
}
}  // namespace

Colour SystemWindowColour()
{
    // Without a toolkit on screen (the kit's windowless runs) there is no theme: the default theme's white.
    if (!State().hasUi) return Rgb(255, 255, 255);
    const wxColour c = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    return Rgb(c.Red(), c.Green(), c.Blue());
}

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

Picture RecolourMainButton(const Picture& picture, Colour colour)
{
    Picture out = picture;
    const std::uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        std::uint8_t* p = &out.rgba[i];
        if (p[0] == 0 && p[1] == 0 && p[2] == 192) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    }
    return out;
}

void SetLook(std::unique_ptr<Look> look) { CurrentLook() = look ? std::move(look) : std::make_unique<Look>(); }

const Look& GetLook() { return *CurrentLook(); }

}  // namespace uikit
