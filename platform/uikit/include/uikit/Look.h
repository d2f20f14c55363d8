#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "os/Export.h"
#include "uikit/ImageList.h"
#include "uikit/Types.h"

namespace uikit {
class ItemPainter;
}

namespace uikit {

// The pixels of a theme's main-button pictures that a main-button colour replaces.
constexpr Colour kMainButtonKeyColour = Rgb(0, 0, 192);
// No main-button colour of the look's own: the picture is shown as it is.
constexpr Colour kNoMainButtonColour = 0xFFFFFFFF;

// The system's colour of a window's content (where the design asks for the system window colour): the
// theme's background of text boxes and lists.
KVX_API Colour SystemWindowColour();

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
    // The chosen category's caption (drawn bold besides).
    virtual Colour RibbonActiveTabText() const { return RibbonTabText(); }
    // True: a category's tab is its caption alone on the bar, no tab shape drawn around it.
    virtual bool FlatRibbonTabs() const { return false; }
    virtual Colour GridHeaderBorder() const { return CLR_DEFAULT; }
    // The colour the ribbon's main-button picture shows in place of its RGB(0,0,192) pixels
    // (kNoMainButtonColour: the picture as it is). Asked at each drawing of the button; the
    // picture is recoloured only when the answer changes (RibbonMainButton::GetShownPicture).
    virtual Colour MainButtonColour() const { return kNoMainButtonColour; }
    // The ground of a splitter bar inside its 3-D border.
    virtual Colour SplitterBack() const { return Rgb(240, 240, 240); }
    // A progress bar in the rectangle, filled to the fraction (0..1); an endless bar ignores it.
    virtual void DrawProgressBar(ItemPainter& painter, Rect rect, double fraction, bool infinite) const;
};

// The picture with every pixel of the key colour RGB(0,0,192) turned into the colour, its
// transparency kept; the other pixels as they were.
KVX_API Picture RecolourMainButton(const Picture& picture, Colour colour);

// Null restores the kit's own look.
KVX_API void SetLook(std::unique_ptr<Look> look);
KVX_API const Look& GetLook();

}  // namespace uikit
