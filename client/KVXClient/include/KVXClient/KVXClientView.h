#pragma once

#include "uikit/PictureView.h"

// The main window's view. Until the reports library is installed there is no report to show, and
// the view shows the welcome picture "xuexi.bmp" of the common folder on white; without the
// picture it stays empty on the default background.
class CKVXClientView : public uikit::PictureView {
public:
    CKVXClientView();
    // True when a report covers the view (or no picture could be loaded): nothing of its own is drawn.
    bool HasReport() const { return m_report; }

    // Where a picture goes in the view: at its natural size, centred, 35 pixels from the top when it
    // is narrower than the view; otherwise fitted with a 10-pixel margin, centred the other way.
    static uikit::Rect PlacePicture(uikit::Size area, uikit::Size picture);

private:
    bool m_report = false;
};
