#pragma once

#include "uikit/Controls.h"
#include "uikit/ImageList.h"

namespace uikit {

// A button that shows a picture instead of a text (the design's owner-drawn bitmap buttons):
// picture, tooltip and hand cursor as plain state; a click sends its id as a command up the parent
// chain. On screen it lies over its siblings.
class KVX_API BitmapButton : public Button {
public:
    explicit BitmapButton(int id = 0);
    void SetPicture(const Picture& picture);
    const Picture& GetPicture() const { return m_picture; }
    void SetTooltip(const CString& tooltip);
    CString GetTooltip() const { return m_tooltip; }
    void SetHandCursor(bool hand);
    bool HasHandCursor() const { return m_hand; }
    // A picture shown while the pointer is over the button (the design's mouse-move swap); the
    // pointer's entering and leaving as the user's input (on screen the toolkit's enter and leave).
    void SetHoverPicture(const Picture& picture);
    void MouseEnter();
    void MouseLeave();
    bool IsHover() const { return m_hover; }
    // The picture shown now: the hover picture while hovered (when there is one), else the picture.
    const Picture& GetShownPicture() const { return m_hover && !m_hoverPicture.IsEmpty() ? m_hoverPicture : m_picture; }

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    Picture m_picture;
    Picture m_hoverPicture;
    CString m_tooltip;
    bool m_hand = false;
    bool m_hover = false;
};

}  // namespace uikit
