#pragma once

#include <utility>

#include "os/Export.h"
#include "uikit/ImageList.h"
#include "uikit/Look.h"
#include "uikit/Types.h"

namespace GUI {

// The themes' main (application) button recoloured: every RGB(0,0,192) pixel of the theme's
// main-button images becomes the custom colour, once per colour change. Each theme class has its own
// colour and refresh flag, shared by its instances. A theme is a kit look: given to uikit::SetLook,
// the kit's ribbon draws its main button in the theme's colour.
template <typename Theme>
class MainButtonRecolour : public uikit::Look {
public:
    static constexpr uikit::Colour kNone = uikit::kNoMainButtonColour;
    static constexpr uikit::Colour kThemeBlue = uikit::kMainButtonKeyColour;

    MainButtonRecolour() = default;
    explicit MainButtonRecolour(uikit::Picture themeImages) : m_theme(std::move(themeImages)), m_images(m_theme) {}
    static void SetDefaultMainButtonColor(uikit::Colour colour)
    {
        m_clrDefaultMainBtn = colour;
        m_bRefresh = true;
    }
    void SetMainButtonColor(uikit::Colour colour) { SetDefaultMainButtonColor(colour); }
    static uikit::Colour GetDefaultMainButtonColor() { return m_clrDefaultMainBtn; }
    uikit::Colour MainButtonColour() const override { return m_clrDefaultMainBtn; }
    // Before the main button is drawn: the images made again from the theme's when the colour
    // changed (or never were); answers whether they were.
    bool OnDrawRibbonMainButton()
    {
        if (m_clrDefaultMainBtn == kNone || (m_done && !m_bRefresh)) return false;
        m_images = uikit::RecolourMainButton(m_theme, m_clrDefaultMainBtn);
        m_done = true;
        m_bRefresh = false;
        return true;
    }
    const uikit::Picture& GetMainButtonImages() const { return m_images; }

private:
    static inline uikit::Colour m_clrDefaultMainBtn = kNone;
    static inline bool m_bRefresh = false;
    uikit::Picture m_theme;
    uikit::Picture m_images;
    bool m_done = false;
};

struct ScenicTheme {};
struct Office2010Theme {};
using GUIVisualManagerScenic = MainButtonRecolour<ScenicTheme>;
using GUIVisialManager2010Custom = MainButtonRecolour<Office2010Theme>;

}  // namespace GUI
