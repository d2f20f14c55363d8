#pragma once

#include "uikit/Controls.h"

namespace uikit {

// A static text used as a link (the design's rich text with the link cursor): the hand cursor on
// screen, and a click sends its id as a command up the parent chain (nothing when disabled). Its
// colour and font are the window's (`SetColours`, `SetFont`).
class KVX_API LinkText : public StaticText {
public:
    explicit LinkText(int id = 0, const CString& text = L"");
    // The user's click (headless; on screen a left click does the same).
    void Click();

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;
};

}  // namespace uikit
