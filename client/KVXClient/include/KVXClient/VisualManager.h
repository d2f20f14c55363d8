#pragma once

#include "uikit/Look.h"

// The client's look: a blue status bar, a grey ribbon bar with two light lines, light panel captions,
// dark tab captions, the chosen one blue. The window manager draws the title bar, so there is no frame
// painting here, and the tabs stand on the light bar instead of a caption strip: white captions there
// could not be read.
class CQXBCGPVisualManager2013 : public uikit::Look {
public:
    uikit::Colour StatusBarBack() const override { return uikit::Rgb(99, 155, 207); }
    uikit::Colour RibbonBarBack() const override { return 0xE8E8E8; }
    std::vector<std::pair<int, uikit::Colour>> RibbonBarLines() const override
    {
        return {{51, 0xD4D4D4}, {132, 0xF0F0F0}};
    }
    uikit::Colour RibbonPanelCaptionBack() const override { return 0xF7F7F7; }
    uikit::Colour RibbonTabText() const override { return uikit::Rgb(68, 68, 68); }
    uikit::Colour RibbonActiveTabText() const override { return uikit::Rgb(43, 87, 154); }
    // The manager draws nothing for a tab: only its text shows.
    bool FlatRibbonTabs() const override { return true; }
    uikit::Colour GridHeaderBorder() const override { return 0xC0C0C0; }
};
