#pragma once

#include <functional>
#include <memory>

#include "uikit/Frame.h"
#include "uikit/ImageList.h"

namespace uikit {

// A view that shows one picture on a background of its own (the design's views that draw a bitmap
// in their OnDraw). Where the picture goes, and at what size, is the owner's placement rule, asked
// with the view's size at every paint; the picture is stretched smoothly into that rectangle. A
// size change on screen sends the view WM_SIZE (Dialog.h's packing), so an owner can fit the
// windows it placed over the picture.
class KVX_API PictureView : public View {
public:
    using Placement = std::function<Rect(Size area, Size picture)>;
    explicit PictureView(int id = 0);
    ~PictureView() override;

    void SetPicture(const Picture& picture);
    const Picture& GetPicture() const { return m_picture; }
    void SetPlacement(Placement placement);
    // Painted behind the picture; CLR_DEFAULT leaves the theme's background.
    void SetBackground(Colour colour);
    Colour GetBackground() const { return m_background; }
    // Where the picture goes in a view of that size; empty without a picture or a rule.
    Rect GetPictureRect(Size area) const;
    // The view's size: the window's on screen, else the rectangle it was last moved to.
    Size GetClientSize() const;
    // Paints again (after the owner's state changed).
    void Invalidate();

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;

private:
    Picture m_picture;
    Placement m_placement;
    Colour m_background = CLR_DEFAULT;
    // Cleared when the view goes: the toolkit may still paint the peer while the base class tears it
    // down, after the picture and the rule are gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace uikit
