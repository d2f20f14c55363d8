#pragma once

#include "uikit/BitmapButton.h"

namespace uikit {
class Frame;
}

// The small bitmap button on the workspace pane's slider: a click collapses the pane to one pixel,
// the next gives it back its width. The collapsed state is one flag for the whole process.
class CSliderButton : public uikit::BitmapButton {
public:
    static constexpr int IDC = 11111;
    static constexpr int IDB_OPEN = 233;       // shown while the pane is open
    static constexpr int IDB_COLLAPSED = 232;  // shown while it is collapsed
    static constexpr int kInitialWidth = 310;

    CSliderButton();
    // The pane whose slider the button sits on, in its frame.
    void SetTarget(uikit::Frame* frame, uikit::Window* pane);
    // Collapses or restores the target pane; a pane closed by its close box is shown again.
    void Click() override;

    static bool IsCollapsed();
    int GetRememberedWidth() const { return m_rememberedWidth; }
    int GetBitmapId() const { return m_bitmap; }
    // The button's place on a slider: at its left edge, from half its height, 7 × 43 pixels.
    static uikit::Rect PlaceOnSlider(const uikit::Rect& slider);

private:
    void LoadBitmap(int id);

    uikit::Frame* m_frame = nullptr;
    uikit::Window* m_pane = nullptr;
    int m_rememberedWidth = kInitialWidth;
    int m_bitmap = 0;
};

// The slider of the frame's docked panes: a drag never makes its pane narrower than 80 pixels
// (code may still collapse it).
class CMyBCGPSlider {
public:
    static constexpr int kMinPaneWidth = 80;
    static void Attach(uikit::Frame& frame, uikit::Window* pane);
};
