#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "os/Export.h"
#include "uikit/Types.h"

namespace uikit {
class ItemPainter;
}

namespace uikit {

// The colours the kit's bars are drawn in (the design's visual manager). A program replaces the look
// once at start-up, before its windows go on screen; CLR_DEFAULT keeps the theme's colour.
class KVX_API Look {
public:
    virtual ~Look();
    virtual Colour StatusBarBack() const { return CLR_DEFAULT; }
    virtual Colour RibbonBarBack() const { return Rgb(0xF3, 0xF6, 0xFB); }
    // Lines drawn across the ribbon bar: the y in the bar and the colour.
    virtual std::vector<std::pair<int, Colour>> RibbonBarLines() const { return {}; }
    virtual Colour RibbonPanelCaptionBack() const { return CLR_DEFAULT; }
    virtual Colour RibbonPanelCaptionText() const { return Rgb(0x50, 0x5A, 0x6E); }
    virtual Colour RibbonTabText() const { return CLR_DEFAULT; }
    // True: a category's tab is its caption alone on the bar, no tab shape drawn around it.
    virtual bool FlatRibbonTabs() const { return false; }
    virtual Colour GridHeaderBorder() const { return CLR_DEFAULT; }
    // A progress bar in the rectangle, filled to the fraction (0..1); an endless bar ignores it.
    virtual void DrawProgressBar(ItemPainter& painter, Rect rect, double fraction, bool infinite) const;
};

// Null restores the kit's own look.
KVX_API void SetLook(std::unique_ptr<Look> look);
KVX_API const Look& GetLook();

}  // namespace uikit
