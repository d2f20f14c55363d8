#pragma once

#include "os/Export.h"
#include "uikit/ImageList.h"
#include "uikit/Types.h"

namespace GUI {

// The themes' main (application) button recoloured: every RGB(0,0,192) pixel of the theme's
// main-button images becomes the custom colour, once per colour change. Each theme class has its own
// colour and refresh flag, shared by its instances.
template <typename Theme>
class MainButtonRecolour {
public:
    static constexpr uikit::Colour kNone = 0xFFFFFFFF;
    static constexpr uikit::Colour kThemeBlue = uikit::Rgb(0, 0, 192);

    explicit MainButtonRecolour(uikit::Picture themeImages) : m_theme(std::move(themeImages)), m_images(m_theme) {}
    static void SetDefaultMainButtonColor(uikit::Colour colour)
    {
        m_clrDefaultMainBtn = colour;
        m_bRefresh = true;
    }
    void SetMainButtonColor(uikit::Colour colour) { SetDefaultMainButtonColor(colour); }
    static uikit::Colour GetDefaultMainButtonColor() { return m_clrDefaultMainBtn; }
    // Before the main button is drawn: the images made again from the theme's when the colour
    // changed (or never were); answers whether they were.
    bool OnDrawRibbonMainButton()
    {
        if (m_clrDefaultMainBtn == kNone || (m_done && !m_bRefresh)) return false;
        m_images = m_theme;
        const std::uint8_t r = m_clrDefaultMainBtn & 0xFF, g = (m_clrDefaultMainBtn >> 8) & 0xFF, b = (m_clrDefaultMainBtn >> 16) & 0xFF;
        for (size_t i = 0; i + 3 < m_images.rgba.size(); i += 4) {
            std::uint8_t* p = &m_images.rgba[i];
            if (p[0] == 0 && p[1] == 0 && p[2] == 192) {
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
        }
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
