#pragma once

#include "os/CString.h"
#include "uikit/TipWindow.h"

// The chart views' balloon tooltip: shown 200 ms after Show with its tail's point on the anchor, and
// hidden once the pointer leaves that very point (checked every 100 ms).
class KVX_API CXInfoTip : public uikit::TipWindow {
public:
    static constexpr unsigned kShowTimer = 100;
    static constexpr unsigned kHideTimer = 101;
    static constexpr unsigned kShowDelay = 200;
    static constexpr unsigned kHidePoll = 100;
    static constexpr uikit::Colour kBalloonFill = uikit::Rgb(213, 228, 242);
    static constexpr uikit::Colour kBalloonFrame = uikit::Rgb(157, 189, 216);
    // The text's inset and the tail below the body.
    static constexpr int kInsetX = 12;
    static constexpr int kInsetY = 10;
    static constexpr int kTail = 25;

    // The tip font ("宋体" 9 point) and colours; the window itself comes on screen with the first tip.
    void Create(uikit::Window* parent);
    // The anchor is the point, or the pointer without one; a new text is painted again.
    void Show(const CString& text, const uikit::Point* point = nullptr);
    uikit::Point GetAnchor() const { return m_anchor; }
    // The balloon of a text: its body W x H (the text's extent grown by the insets on every side) with
    // elliptic corners, and the tail down to (W - 12, H + 15); the window is W x (H + 25).
    uikit::Region Balloon(const CString& text, uikit::Size& window) const;

private:
    void OnShowTimer();
    void OnHideTimer();

    CString m_text;
    uikit::Point m_anchor{0, 0};
};
